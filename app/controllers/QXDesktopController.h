#pragma once
// Desktop layouts of a main window: layout files (qxd), the working copy, named arrangements in
// the templates folder and the tool bar that picks them. A layout file lists the tool bars and
// dock panels of the window and where they sit; the window's own binary state is never read.
#include "DesktopLayout.h"

#include "ControllerGuard.h"

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QAction;
class QComboBox;
class QMainWindow;
class QToolBar;

class TQXDesktopController {
  // Its texts belong to the main window's dictionary.
  Q_DECLARE_TR_FUNCTIONS(TForm1)

 public:
  // userRoot holds the working copy and the default file; templatesDir the named arrangements.
  TQXDesktopController(QMainWindow& window, std::string userRoot, std::string templatesDir);

  // The tool bar "Ansicht" with its commands and the combo box "Ansicht auswählen" (once).
  QToolBar* BuildToolBar();
  QToolBar* ToolBar() const { return bar_; }
  QComboBox* Combo() const { return combo_; }
  QAction* ResetAction() const { return reset_; }
  QAction* SaveAction() const { return save_; }
  QAction* DeleteAction() const { return delete_; }

  // A layout file of the current arrangement; false (reported) when it cannot be written.
  bool SaveLayout(const std::string& fileName);
  // Applies a layout file; a file that is unreadable or damaged is refused with a message and
  // leaves the window as it is.
  bool LoadLayout(const std::string& fileName);
  void SaveToWorkcopy();
  // The working copy, else the default file, else the arrangement the window was built with.
  void LoadFromWorkcopy();
  // The name an arrangement's file name is shown under: the shipped ones in the user's language.
  static QString ShownName(const std::string& fileName);
  // Refills the combo box: "< Work >" and the named arrangements; the entry shown stays.
  void LoadToCombo();
  // Selects the arrangement of that file name ("< Work >" or a name in the templates folder)
  // in the combo box (without running its handler) and applies it.
  void ComboChange(const std::string& text);
  // File name of the arrangement the combo box shows.
  std::string CurrentEntry() const;
  // "Ansicht speichern": asks for a name and stores the arrangement under it.
  void SaveClick();
  // "Ansicht zurücksetzen": the default file (or the built arrangement), kept as working copy.
  void ResetDefaultClick();
  // "Ansicht löschen": removes the named arrangement shown ("< Work >" stays).
  void DeleteClick();

  // Runs after every arrangement applied: a bar or panel that a setting hides stays hidden,
  // whatever the layout says.
  std::function<void()> Applied;

 private:
  void RememberBuiltIn();
  bool ApplyBuiltIn();
  void SelectEntry(const std::string& text);
  std::string WorkFile() const;
  std::string DefaultFile() const;

  QMainWindow& window_;
  std::string userRoot_, templatesDir_;
  // The arrangement the window was built with (stands in for a missing default).
  std::optional<TDesktopArrangement> builtIn_;
  QToolBar* bar_ = nullptr;
  QComboBox* combo_ = nullptr;
  QAction *reset_ = nullptr, *save_ = nullptr, *delete_ = nullptr;
  TControllerGuard guard_;
};
