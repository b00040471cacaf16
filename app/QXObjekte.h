#pragma once
// The main window's objects: page 6 "Objektverwaltung" with its information page and file
// manager, the menu "Objekt", the tool bar "Objekt Tools", the wizard and the chooser. The object
// files themselves are core's (ObjectStore, ObjectFiles).
#include "ObjectStore.h"
#include "RecordingFiles.h"
#include "StringGrid.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class QTextEdit;
class QTabWidget;
class QToolBar;
class QWidget;
class TObjektAuswaehlen;
class TObjektWizardForm;
struct ProgramSettings;

// The parts of the main window the object page works in.
struct TObjectPage {
  QMainWindow* Window = nullptr;  // parent of the dialogs, the menu "Objekt" and the tool bar "Objekt Tools"
  QTabWidget* Pages = nullptr;    // the main pages; the object page is page `Index`
  int Index = 0;
  QGroupBox* InfoBox = nullptr;   // " Objektinformationen "
  QGroupBox* ExtraBox = nullptr;  // " zusätzliche Informationen "
  std::array<QAction*, 10> HistoryEntries{};  // "Objekt_Hist1" .. "Objekt_Hist10"
  std::array<std::string, 10>* History = nullptr;
  std::function<std::string()> UserRootPath;
  std::string ProgramDir;
  // The window's page switch and its menu buttons after a page change.
  std::function<void(int page)> SwitchView;
  std::function<void()> ResetMenuButtons;
  // The window lays out the two group boxes when the information page changes size.
  std::function<void()> LayoutInfoPage;
};

// Serves the recording files' object role: the object a recording is saved for.
class TQXObjekte : public QObject, public IRecordingObjects {
  Q_OBJECT
 public:
  // Builds into the window's object page (its two group boxes) and adds menu and tool bar.
  explicit TQXObjekte(TObjectPage page);
  ~TQXObjekte() override;

  // What the commands need from outside; the defaults use Qt's dialogs and the desktop.
  std::function<std::string(const QString& caption, const std::string& start)> ChooseFolder;
  std::function<std::optional<std::string>(const QString& caption, const QString& prompt)> AskText;
  std::function<void(const std::string& file, int dataSet)> LoadRecording;
  std::function<bool(const std::string& file)> OpenDocument;
  // Runs the dialogs modally (tests drive them directly).
  std::function<void(TObjektWizardForm&)> RunWizard;
  std::function<void(TObjektAuswaehlen&)> RunChooser;

  // ---- the current object (the page's fields)
  bool Offen() const;
  std::string ObjektTyp() const;
  std::string ObjektName() const;
  std::string ObjektPfad() const;
  std::string ObjektNummer() const;
  // Name, number and folder of the current object.
  TObjektInfo Objekt() const override;
  void SetKopf(const std::string& typ, const std::string& name, const std::string& pfad);
  // The object as the fields show it, and showing one.
  TObjekt FromFields() const;
  void ToFields(const TObjekt& o);
  TObjektSeite AktiveSeite() const;
  void SetAktiveSeite(TObjektSeite s);
  std::array<std::string, 10>& Historie();

  // ---- commands of the menu "Objekt"
  void ObjektNeuClick();
  void ObjektLadenClick();
  void ObjektLadenListeClick();
  void ObjektSpeichernClick();
  void ObjektSchliessenClick();
  void ObjektUmbenennenClick();
  void ObjektLoeschenClick();
  void Objekt_HistClick(int n);
  // Opens the object of a folder or of its "~Objekt.qxo"; false when it was refused.
  bool ObjektLaden_ext(const std::string& path);
  void ObjektResetFelder();
  void ObjektHistorieAdd(const std::string& path);
  void ObjektHistorieAnzeigen();
  // The information page (true) or the file manager; switchPage also makes page 6 current.
  void ObjektTabWechsel(bool info, bool switchPage = true);
  // The chooser, modal (the recording save asks for an object).
  void ChooseObjekt() override;
  void ResetMenuButtons();

  // ---- file manager
  void ObjektDateiListeNeu() override;
  void ObjektDateiHinzufuegenClick();
  void ObjektDateiEntfernenClick();
  void ObjektDateiOeffnenClick();
  void ObjektDateiInformationenClick();
  void ObjektBildClick();
  void ObjektBildEntfernenClick();
  void ObjektVerwNurQuorvixDateienClick();
  void SortByColumn(int col);
  // Name in the first column of the selected row; empty when none.
  std::string SelectedFile() const;
  void SelectRow(int row);

  // The settings: object management on or off, default folder, the combos' and filter's presets.
  void ApplySettings(const ProgramSettings& s);
  void SetVerwendet(bool on);
  // A desktop layout was applied: it may name the tool bar shown, which only object management
  // shows.
  void LayoutApplied();
  // The wizard's finish: its fields go into the window's (see TObjektWizardForm).
  std::string UserRootFolder() const;
  TObjektWizardForm* Wizard();
  TObjektAuswaehlen* Chooser();

  // Controls (names as the window's).
  QLineEdit* ObjektTypEdit = nullptr;
  QLineEdit* ObjektNummerEdit = nullptr;
  QLineEdit* ObjektNameEdit = nullptr;
  QLineEdit* ObjektPfadEdit = nullptr;
  QTextEdit* ObjektRichViewEdit = nullptr;
  QLabel* ObjektBild = nullptr;
  QStackedWidget* ObjektPageControl = nullptr;
  QStackedWidget* ObjektZusatzInfos = nullptr;
  std::array<std::vector<QWidget*>, kObjektSeiten> ZusatzFelder;  // by page, in table order
  QTableWidget* ObjektDateiListe = nullptr;
  QComboBox* ObjektBeiHinzufuegenCombo = nullptr;
  QComboBox* ObjektNachEntfernenCombo = nullptr;
  QMenu* MenuObjekt = nullptr;
  QMenu* PopupObjekt = nullptr;
  QToolBar* ObjektTools = nullptr;
  QAction *ObjektNeu = nullptr, *ObjektLaden = nullptr, *ObjektLadenListe = nullptr, *ObjektSpeichern = nullptr,
          *ObjektSchliessen = nullptr, *ObjektUmbenennen = nullptr, *ObjektLoeschen = nullptr,
          *ObjektDrucken = nullptr;
  QAction *Objekt_DateiInformationen = nullptr, *Objekt_DateiVerwaltung = nullptr, *ObjektDateiHinzufuegen = nullptr,
          *ObjektDateiEntfernen = nullptr, *Objekt_BildHinzufuegen = nullptr, *Objekt_BildEntfernen = nullptr,
          *Objekt_DateiOeffnen = nullptr, *Objekt_DateiInfos = nullptr, *Objekt_NurQuorvixDateienAnzeigen = nullptr;

  // The grid's texts (header row first).
  const TStringGrid& DateiGrid() const { return grid_; }
  // Object page layout after a resize.
  void LayoutFileColumns();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void BuildInfoPage(QWidget* page);
  // Makes the extra fields once.
  void BuildZusatzPages();
  void BuildFilePage(QWidget* page);
  void BuildMenu();
  void ShowGrid();
  void ShowPicture(const std::string& file);
  void LoadNotes(const std::string& folder);
  Bytes NotesRtf() const;
  // Saves the open object (Algorithms "Speichern"); false when nothing was written.
  bool Speichern();
  // Adds a list entry when none has the folder; writes and shows the number.
  void ListeEintragen(const std::string& folder);
  void Message(const std::string& logPrefix, const QString& text);
  std::string StandardPfad() const;

  TObjectPage page_;
  TStringGrid grid_;
  Bytes notesShown_;
  std::string defaultFolder_;
  bool verwendet_ = false;  // object management in use (the settings' "verwenden")
  QPointer<TObjektWizardForm> wizard_;
  QPointer<TObjektAuswaehlen> chooser_;
};
