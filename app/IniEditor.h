#pragma once
// "INI Editor": the current device's in-memory INI (DeviceIni) as plain text. "Übernehmen" puts
// an edited text back into the device only; the device INI file on disk is never written here.
#include <QDialog>
#include <QStringList>

#include <functional>
#include <string>

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TQXSession;

class TIniEditorForm : public QDialog {
  Q_OBJECT
 public:
  // Edits the INI of the session's current device.
  explicit TIniEditorForm(TQXSession& session, QWidget* parent = nullptr);

  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* Button_Uebernehmen = nullptr;  // "Übernehmen"
  QPushButton* Button2 = nullptr;             // "Abbrechen"
  QAction* Laden1 = nullptr;
  QAction* Speichernunter1 = nullptr;
  QAction* Suchen1 = nullptr;
  QLineEdit* FindText = nullptr;  // the search line ("Su&chen...")
  QAction* FindUp = nullptr;      // checked: search upwards

  // Run after an applied change (the chart is redrawn).
  std::function<void()> OnApplied;

  // Takes the device's INI text (laid out) as the opening text; keeps the old text without one.
  void FormShow();
  void Button_UebernehmenClick();
  void Button2Click();
  void Laden1Click();
  void Speichernunter1Click();
  void Suchen1Click();
  // Searches line by line from the line after (before, upwards) the caret's line; selects the
  // first occurrence; true when found.
  bool FindDialog1Find(const QString& text, bool down);

  const QStringList& OpeningText() const { return opening_; }
  QStringList EditorLines() const;
  // Where "Laden" and "Speichern unter ..." start: the user folder's device files.
  std::string DeviceFolder() const;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  TQXSession& session_;
  QStringList opening_;
};
