#pragma once
// The main window: creation, showing, first activation, closing and destruction, the main
// pages and the live displays. Steps that belong to other parts of the program go through the
// hook groups of their owners (TMainWindowHookSet) in the order the life cycle fixes.
#include "DatasetDisplay.h"
#include "DesktopLayout.h"
#include "DevicePortLogic.h"
#include "DevicePortSettings.h"
#include "QXMainHooks.h"
#include "QXMessen.h"
#include "ReceiveHooks.h"
#include "RecordingFiles.h"
#include "QxVersion.h"
#include "controllers/QXLivePageController.h"
#include "Types.h"

#include <QMainWindow>
#include <QPoint>
#include <QSize>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ProgramSettings;
class QAction;
class QActionGroup;
class QComboBox;
class QDialog;
class QDoubleSpinBox;
class QSpinBox;
class QTextEdit;
class QDockWidget;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTimer;
class QToolBar;
class TBigDigitWidget;
class TCellBarsWidget;
class TGaugeWidget;
class TStringGridModel;
class TQXChart;
class TQXChart3D;
class TQXCurveList;
class TQXValueTable;
class TQXRecordingFiles;
class TQXObjekte;
class TIniEditorForm;
class TQXChannelBarController;
class TQXDesktopController;
class TQXMeasuringController;
class TQXSession;

struct TMainWindowConfig {
  std::string UserRootPath;             // without trailing separator
  std::string ProgramDir;               // folder of the program (dictionary, help, pictures)
  std::vector<std::string> Arguments;   // command line without the program name
  std::string VersionText = kQxVersionText;
  QSize ScreenSize;                     // invalid: the primary screen's size
};

// Main pages by index.
enum TMainPage : int {
  pgGrafik = 0, pgTabelle = 1, pgBigLetter = 2, pgAnalog = 3, pgGrafik3D = 4, pgKurvenvergleich = 5, pgObjekt = 6
};

// Column widths of a two-column grid at first activation: stored widths (or their defaults),
// the grid width and the column-0 width that replaces a stored width below 30.
TGridColumns InitialGridColumns(int storedCol0, int storedCol1, int gridWidth, int narrowCol0Replacement);

// "Zoom Info": the lines of the help window.
QStringList ZoomInfoLines();
// "kopiere Messergebnisse": the measuring table as text; empty with fewer than two rows.
QString MeasurementResultsText(const QTableWidget& grid);

// Pre-release notice: due when the version text contains "alpha", "beta", "test" or "pre" (any case).
bool IsPreReleaseVersion(const std::string& version);
std::string PreReleaseNoticeText(const std::string& version);
// The low-resolution message: due for screens at most 640 pixels wide.
bool ResolutionMessageDue(int screenWidth);
std::string ResolutionMessageText(int width, int height);

// The five visual styles: caption of the view menu entry and the Qt style it uses.
struct TStyleEntry {
  const char* Caption;
  const char* StyleKey;
};
const std::array<TStyleEntry, 5>& StyleEntries();
// Applies style 0..4 to the whole program; false (nothing changed) for any other number. The
// style and palette it put in place last are not put in place again.
bool ApplyProgramStyle(int n);

class TRetranslate;

// The window takes the receive path's window role (its pages and data-set list) and serves the
// steps of its own concern objects (desktop layouts, measuring, object page).
class TForm1 : public QMainWindow,
               public IReceiveWindow,
               public TWindowConcernHooks,
               public IDeviceWindowSteps,
               public IDeviceMenuStates,
               public IDisplayWindowSteps,
               public IRecordingChannelSteps,
               public IRecordingFileWindow {
  Q_OBJECT
 public:
  // The window shows and drives the session (its device, channel streams, state and settings).
  // Groups left null do nothing (the window's own concerns: the window); the window owns neither
  // the session nor the groups.
  TForm1(TQXSession& session, TMainWindowConfig cfg, TMainWindowHookSet hooks = {}, QWidget* parent = nullptr);
  ~TForm1() override;

  // Life cycle (the event handlers call these; tests may call them directly).
  void FormShow();
  // The stored place, size and state, the place brought back onto a screen when its title bar
  // would lie outside every one.
  void PlaceWindow();
  // Once the window is framed: its frame at the stored place.
  void KeepStoredPlace();
  void FormActivate();
  // True when the window may close; false keeps the program running.
  bool FormClose();
  // The end the system asks for (SIGTERM, SIGHUP, SIGINT): nobody is asked and no box is shown
  // (questions count as "Nein", messages go to the log); every channel with unsaved records is
  // written into this run's AutoSave temporary file (the user's own files are not written), the
  // toolbox is released, what it changed is written again, the port closed, the settings
  // written, and the program ends with status 0; the run's marker stays for the next start. A box
  // already open is closed as "Abbrechen"; the end follows once the main loop is back.
  void EndBySystem();
  // The session manager's request before a logout. With interaction the save questions come as at
  // the close, nothing is released; false ("Abbrechen"): the logout is to be cancelled. The close
  // that follows asks nothing again: the channels answered "Ja" are saved again into their files,
  // everything else unsaved goes into the AutoSave temporary files. Without interaction the
  // temporary files are written and the program goes on.
  bool CommitSessionData(bool interactionAllowed);
  // The device and the program settings written to Settings.xml at once (after the first
  // activation, before the close), so that a run that does not end keeps them. deviceEntry:
  // the device list entry now current (empty: the device dialog's).
  void WriteSettingsNow(const std::string& deviceEntry = {});

  void SwitchView(int page) override;
  // The page in front (pgGrafik without pages).
  int MainPageIndex() const override;
  // The "3D Grafik" page and its view entry, only for a device with GPS data; the chart page
  // follows when the hidden page was shown.
  void Show3DPage(bool on);
  // After a device change: "Gerätedaten importieren" and the "3D Grafik" page as the device offers.
  void SetDeviceMenuStates(bool toolbox, bool gpsData, bool importGeraetedaten) override;
  void MainPagesChange(int page);
  void LanguageMenuItemClick(QAction* entry);
  void Datei_GlobalSettingsClick();
  void DruckerEinrichtenClick();
  void Datei_ProgrammBeendenClick();

  // Brings the live displays up to date with MainLiveDisplays(); cheap when nothing changed.
  // The receive path calls it after each evaluation; a timer calls it as well.
  void RefreshLiveDisplays();
  // A device change: the live displays emptied; status panel 0 names the device (a device may
  // show more of itself there, firmware, until it changes); Settings.xml keeps the device at once.
  void ResetLiveDisplays() override;
  void SetStatusPanel(int panel, const std::string& text) override;
  void DeviceChanged(const std::string& entry) override { WriteSettingsNow(entry); }

  // File commands (recordings, history, imports); they act through Files when it is set.
  TQXRecordingFiles* Files = nullptr;
  void Datei_LadenClick();
  void Datei_SpeichernClick();
  void Datei_SpeichernAlsClick();
  void Datei_HistClick(int n);
  void Datei_DeviceFileImportClick();
  void Datei_CSVFileImportierenClick();
  // "Neu": empties the current channel (a changed recording is offered for saving) and redraws.
  void Datei_NeuClick();
  // Dropped files: recordings (*.qxr) open as "Öffnen..." does, other files are refused.
  void WMDropFiles(const QStringList& files);
  // Shows the history's entries as the captions of the history buttons.
  void DateiHistorieAnzeigen() override;
  // What the recording files show here: "Speichern" usable, status text, the AutoSave fault,
  // progress (also of a long display), the import buttons, the chart page after opening, a folder in the file manager.
  void SetStatusText(const std::string& text) override;
  void ShowAutoSaveFault(const std::string& reason, const std::string& file) override;
  void SetProgress(int percent) override;
  void SetImportButton(bool csv, bool down) override;
  void ProcessMessages() override;
  void ShowChartPage() override;
  void OpenFolder(const std::string& folder) override;
  QAction* Datei_Neu = nullptr;
  QAction* Datei_Laden = nullptr;
  QAction* Datei_Speichern = nullptr;
  QAction* Datei_SpeichernAls = nullptr;
  QAction* Datei_DeviceFileImportieren = nullptr;
  QAction* Datei_CSVFileImportieren = nullptr;
  QProgressBar* StatusBarProgress = nullptr;
  QLabel* StatusPanelDevice = nullptr;  // status panel 0: the device's name, or what it reports of itself

  // Paths and state.
  TQXSession& Session() const { return session_; }
  const std::string& UserRootPath() const { return userRootPath_; }
  const std::string& SettingsPath() const { return settingsPath_; }
  const std::string& DebugDir() const { return debugDir_; }
  const std::string& GeraeteDir() const { return geraeteDir_; }
  const std::string& TemplatesDesktopDir() const { return templatesDesktopDir_; }
  const std::string& TemplatesGrafikDir() const { return templatesGrafikDir_; }
  const std::string& HelpFile() const { return helpFile_; }
  const std::string& ProgramDir() const { return cfg_.ProgramDir; }
  // Places the two group boxes of the object page in its current size.
  void LayoutObjectPage();
  const std::string& VersionText() const { return cfg_.VersionText; }
  const std::string& DeviceNameFromSettings() const { return geraetName_; }
  // Port settings of the current device's INI file.
  const TDevicePortSettings& DevicePortSettings() const { return portSettings_; }
  // Loads the current device's INI file into it (after a device change).
  void LoadGeraeteIni() { LoadDeviceIni(); }
  // The device dialog's load: the current device's as above, another device's into it only.
  void LoadGeraeteIni(TQXDevice& device, const std::string& iniPath) override;
  int ActiveLanguage() const { return activeLanguage_; }
  int MessenInUse() const { return messenInUse_; }  // 0 main chart, 5 compare chart
  std::array<std::string, 10> DateiHistorie;
  std::array<std::string, 10> ObjektHistorie;
  // Objects: page 6, the menu "Objekt" and its tool bar (QXObjekte.cpp).
  TQXObjekte* Objekte = nullptr;

  // Controls the life cycle touches.
  QTabWidget* MainPages = nullptr;
  TQXValueTable* DatenTabelle = nullptr;
  TQXChart* MainChart = nullptr;
  TQXChart3D* MainChart3D = nullptr;  // page 4 "3D Grafik"
  TQXChart* CompareChart = nullptr;  // page 5 "Kurvenvergleich"
  QLabel* FloatPanel = nullptr;
  QFrame* FloatPanelFrame = nullptr;
  QGroupBox* GroupBox6 = nullptr;
  QGroupBox* GroupBox9 = nullptr;
  QAction* GrafikLabelWerteAnzeigen = nullptr;
  QAction* GrafikLabelRahmen = nullptr;
  QAction* GrafikReduzierung = nullptr;
  QAction* Tools_ChartTemplateBeibehalten = nullptr;
  // ---- chart toolbar, value label and status-bar panels (QXMain_Chart.cpp)
  QToolBar* GrafikBar = nullptr;
  QAction* Grafik_YAxisReduce = nullptr;          // "Achsenanzahl reduzieren"
  QComboBox* ChartRefreshReduction = nullptr;     // "Chart Refresh Reduction"
  QLabel* StatusBarConnect = nullptr;             // "Connect": opens the logging settings
  void Grafik_YAxisReduceClick();
  // Inverts "Grafik Label zeigen" and shows or hides the value label (and its frame).
  void GrafikLabelWerteAnzeigenClick();
  void GrafikLabelRahmenClick();
  void StatusBarPanels2Click();

  // ---- chart interaction (QXMain_Chart.cpp)
  // Run after a view change made here (colours, X axis controls); the hooks object sets it.
  std::function<void()> OnViewChanged;
  QMenu* Popup_Grafik = nullptr;                 // the chart's context menu
  QAction* Grafik_XAxisFlow = nullptr;           // "X Achse fließend"
  QSpinBox* Grafik_XAxisFloxSeconds = nullptr;   // "Sekunden"
  QDoubleSpinBox* X_Achse_Inkrement = nullptr;   // "Inkrement"
  QSpinBox* X_Achse_LabelSpace = nullptr;        // "Abstand"
  QAction* X_Achse_AlleLableZeigen = nullptr;    // "Alles anzeigen"
  QAction* Grafik_AchsnamenInKurvenfarbe = nullptr;
  QAction* GrafikMesspausenAusblendung = nullptr;  // "Messpausenausblendung", shows the setting
  QAction* MessenKopieren = nullptr;             // "kopiere Messergebnisse"
  TQXCurveList* ChartListBox = nullptr;          // the curve list in the panel "Kurven"
  QAction* Tools_ChartListHoover = nullptr;      // "Kurven Hoovereffekt"
  // Flowing window on or off (the button stays as it is).
  void SetXAxisFlow(bool on);
  // What the window shows of the program settings: the fonts of the big digits and of the chart
  // value label with its colour, the measuring-pause entry, the object page. At start and after
  // "OK" in the settings dialog.
  void ApplyProgramSettings(const ProgramSettings& m);
  // True with the seconds while the flowing window is on.
  bool XAxisFlow(double& seconds) const;
  void Grafik_XAxisFlowClick();
  void Popup_GrafikPopup();
  void X_Achse_InkrementApply();
  void X_Achse_LabelSpaceApply();
  void X_Achse_AlleLableZeigenClick();
  void SetBackWallColor(uint32_t rgb);
  void SetPanelColor(uint32_t rgb);
  void Grafik_AchsnamenInKurvenfarbeClick();
  // The chart of the page shown: MainChart on "Grafik", CompareChart on "Kurvenvergleich", else null.
  TQXChart* PageChart() const;
  void Zoom_ResetClick();
  // "Zoom Info": the help window (ZoomInfoWindow makes it, Zoom_InfoClick shows it modally).
  QDialog* ZoomInfoWindow();
  void Zoom_InfoClick();
  // "Min / Max": the statistics window of the chart shown; null (after a message) without one.
  QDialog* MinMaxWindow();
  void Tools_MinMaxClick();
  void GrafikMesspausenAusblendungClick();
  void MessenKopierenClick();
  // "Messfunktionen" (view menu): shows or hides the measuring toolbar with the panel "Messwerte";
  // the entry is down exactly while the toolbar is shown.
  QAction* Grafik_Messen = nullptr;
  void Grafik_MessenClick();
  void BarManagerBarVisibleChange();
  // "Fullscreen": the main chart alone on the screen, and back.
  void Grafik_FullScreenClick();
  bool ChartFullScreen() const;
  QMenu* Datei_Sprache = nullptr;
  QActionGroup* LanguageGroup = nullptr;
  std::array<QAction*, 10> Datei_Hist{};
  std::array<QAction*, 10> Objekt_Hist{};
  QTimer* LiveRefreshTimer = nullptr;

  // ---- channels and data sets (QXMain_Channels.cpp)
  // The channel bar: the channel and data-set lists, their arrows and "Datensatz löschen".
  TQXChannelBarController& ChannelBar() const;
  QTextEdit* RTFEdit_FileComment = nullptr;
  QTextEdit* RTFEdit_DatasetComment = nullptr;
  QLabel* StatusPanelViewModified = nullptr;  // status panel 6: "G"
  QLabel* StatusPanelDataModified = nullptr;  // status panel 7: "D"

  // Fills the channel list "Kanal 1" .. "Kanal n" (n = GetMaxKanal + 1, at most 10) and selects
  // entry 0 without switching.
  void FillKanalCombo(int channelCount) override;
  void KanalComboItemClick();
  void KanalZurueckClick();
  void KanalVorClick();
  void SwitchSettingsToKanal(int ch) override;
  void SwitchDisplaysToKanal(int ch) override;
  void SetGaugesToKanal(int ch);
  void SetBigLetterToKanal(int ch);
  void SwitchGrafikToKanal(int ch);
  void SwitchMemoToKanal(int ch);
  void SetTabelleToKanal(int ch);
  void DatensatzListeClear();
  // Fills the list with names a loaded recording lists; selects the first without showing it.
  void DatensatzListeFuellen(const std::vector<std::string>& names) override;
  void DatensatzStringListeUpdate() override;
  // The list drops down: it is brought up to date first.
  void DatensatzComboDropDown();
  void DatensatzComboItemClick();
  void DatensatzComboKeyUp();
  void DatensatzZurueckClick();
  void DatensatzVorClick();
  int DatensatzGetNamenCount() const;
  void DatensatzSetIdx(int index);
  int Get_DataSetIndex_Selected() const;
  void DatensatzNeuAnzeige();
  void DatensatzNeuAnzeigeIdx(int index);
  void DatensatzLetztenNeuAnzeigen();
  // Data set index of the current channel shown (the list follows).
  void ShowDataSet(int channel, int index) override;
  // After an import: the newest data set and the live displays.
  void ShowImported() override;
  // Opens an object on the object page.
  void ObjektLaden_ext(const std::string& path) override;
  // A new data set of the recording: shown at once when the settings ask so (measuring ends).
  void ShowNewestDataSet(int channel) override;
  // The chart or the table page is shown and the window is not minimised.
  bool DisplayRefreshAllowed() override;
  void DatensatzLoeschenClick();
  void CheckBoxKomplettGrafikClick();
  // False when the user kept the channel (the offer to save it was cancelled or the save failed).
  bool ClearDataStream_Kanal(int ch) override;
  void Caption_Update() override;
  void ResetMenuButtons() override;
  void SetEchtZeitSize();
  void BigLetters_Resize();
  // The comment editors as rich text: what to store, and showing stored text.
  Bytes FileCommentRtf() const override;
  void ShowFileComment(const Bytes& rtf) override;
  Bytes DatasetCommentRtf() const;
  void ShowDatasetComment(const Bytes& rtf) override;
  // Typing in a comment editor marks the recording's data changed (the data-set comment only
  // while a data set is shown).
  void RTFEdit_FileCommentChange();
  void RTFEdit_DatasetCommentChange();
  // The main chart was cleared: the value label reads "letzte Werte ..."; rebuilt for a channel,
  // the live grid and the cell bars are emptied as well.
  void ChartCleared(bool rebuilt);
  void RetranslateValueLabel();

  // ---- desktop layouts and the view menu (QXMain_Desktop.cpp)
  // The desktop layouts and their tool bar with the combo box "Ansicht auswählen".
  TQXDesktopController& Desktop() const;
  QMenu* Menu_Ansicht = nullptr;
  QAction* Menu_Ansicht_GrosseButtons = nullptr;
  // Builds the desktop toolbar and the view menu "Ansicht" over the docks and toolbars that
  // exist by then (once; later calls do nothing).
  void BuildViewMenu();
  // A layout file of the current arrangement; false (reported) when it cannot be written.
  bool SaveLayout(const std::string& fileName);
  // Applies a layout file; a file that is unreadable or damaged is refused with a message and
  // leaves the window as it is.
  bool LoadLayout(const std::string& fileName);
  void SaveDesktopToWorkcopy() override;
  void LoadDesktopFromWorkcopy();
  void LoadDesktopsToCombo() override;
  // Selects text in the combo box (without running its handler) and applies that arrangement.
  void Toolbar_DesktopComboChange(const std::string& text) override;
  void Toolbar_DesktopSpeichernClick();
  void Toolbar_DesktopResetDefaultClick();
  void Toolbar_DesktopLoeschenClick();
  void MainPageChangeClick(int page);
  void Menu_Ansicht_GrosseButtonsClick();
  // Hides a visible dock panel; shows and raises a hidden one.
  void ToggleDockPanel(QDockWidget* dock);
  // ---- the live page: digits, gauges, the live and measuring grids, the cell display and their
  // menus (QXMain_Live.cpp)
  TQXLivePageController& Live() const;
  // ---- tools menu and help menu (QXMain_Tools.cpp)
  // "MemINI betrachten": the device INI editor, made on first use and kept; shown modally.
  TIniEditorForm* IniEditorForm = nullptr;
  TIniEditorForm* IniEditor();
  void Tools_ShowMemINIClick();
  // ---- visual styles and "Menü Designer" (QXMain_Styles.cpp)
  std::array<QAction*, 5> StyleActions{};  // "Style 1 (Standard)" .. "Style 5 (Black)"
  // The style in use (0..4); -1 before the first SetLayout.
  int StyleNumber() const { return styleNumber_; }
  // Style 0..4 for the program; its entry is checked. Other numbers change nothing.
  void SetLayout(int n);
  void Menu_Ansicht_Aendern(QAction* entry);
  // The tool bars' and panels' visibility menu (made on each call; it frees itself when closed).
  QMenu* MenuDesignerMenu();
  void Menu_Ansicht_MenuDesignerClick();
  // ---- measuring toolbar "Messfunktionen" (QXMessen.cpp)
  // The toolbar and its measuring objects (on MainChart and on CompareChart).
  TQXMeasuringController& Measuring() const;
  // The measuring object in use; null while no measured chart is shown.
  TQXMessen* ActiveMessen() const;
  void MessenClick(QAction* button);
  void MessenSeriesDropDown() override;
  void MessenSeriesChange();
  void MessenSeriesCloseUp();
  void MessenPropertyClick();
  void MessenCenterClick();
  // Ends measuring (before a chart rebuild, another data set or channel).
  void MessenAus() override;
  // After a page switch: the toolbar shows the measuring object of the page's chart.
  void RefreshMeasuring(int page) override;

 protected:
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void FormCreate();
  // The stored style before the widgets are made: each is polished once, not again when the
  // create handler sets the style. The settings file read for it becomes SettingsFile.
  void ApplyStoredStyle();
  void FormDestroy();
  // The first activation's jobs, in this order.
  void ActivateLanguageAndView();
  void ActivateProgramSettings();
  void ActivateChannelsAndDevice();
  void ReadHistories();
  void ActivateStartFiles();
  void ActivateReceiving();
  void BuildWidgets();
  void BuildMenus();
  void BuildPages();
  void BuildLiveDocks();
  void BuildFileMenu();
  void BuildChartTools();
  void ApplyValueLabel(bool on);
  void BuildChartInteraction();
  void BuildStyleMenu(QMenu* parent);
  void ViewChanged() {
    if (OnViewChanged) OnViewChanged();
  }
  QSize ScreenSize() const;
  void SplashState(const std::string& text);
  void ApplyGridColumns();
  void ApplyFloatPanelSettings();
  void SelectDevice(const std::string& name);
  std::string DeviceEntryText();
  void StoreDeviceDateTimeFormat();
  // Step 1 of the close: the device left (LeaveDevice over all ten channels); false keeps the
  // program running.
  bool LeaveDeviceAtEnd();
  // Recording model and device INI access of the life cycle.
  void CreateChannelStreams();
  void StopChannelRecording();
  bool FreeChannelStreams();
  void LoadDeviceIni();
  bool ChannelListChanged(bool& liveData, bool& splitPending);
  // Channel and data-set controls, the comment dock and the caption handler.
  void BuildChannelControls();
  void BuildMessBar();
  void RefillDatensatzNamen();
  void SaveShowAktDataSet(bool on);

  TQXSession& session_;
  TMainWindowConfig cfg_;
  TDevicePortSettings portSettings_;
  // The groups' do-nothing stand-ins for a window run alone.
  TWindowSetupHooks noSetup_;
  TWindowSettingsHooks noSettings_;
  TWindowOutputHooks noOutput_;
  TWindowPortHooks noPort_;
  TWindowToolboxHooks noToolbox_;
  TWindowFileHooks noFile_;
  TWindowWebHooks noWeb_;
  TWindowChartHooks noChart_;
  TMainWindowHookSet hooks_;
  std::string userRootPath_, settingsPath_, debugDir_, geraeteDir_, templatesDesktopDir_, templatesGrafikDir_;
  std::unique_ptr<TOmniXML_INI> storedSettings_;  // read for the style, until the create handler takes it
  std::string helpFile_;
  std::string geraetName_;
  std::string storedDeviceEntry_;
  std::string deviceEntry_;
  int activeLanguage_ = 1;
  TRetranslate* tx_ = nullptr;  // window texts in the active language
  std::string valueLabelStart_;  // the value label's start text as last shown
  int messenInUse_ = 0;
  bool shown_ = false;
  std::optional<QPoint> placeToKeep_;  // the frame's stored place, until the frame is known
  bool activating_ = false;
  bool closed_ = false;
  bool closing_ = false;     // the close handler runs
  bool systemEnd_ = false;   // the system ends the program
  // The channels at an end the system asked for (set by EndBySystem or CommitSessionData): the
  // close asks nobody.
  std::unique_ptr<TEndChannelFiles> endFiles_;
  std::array<bool, 10> committedYes_{};  // answered "Ja" to the session manager's questions
  // The live displays, their docks, menus and refresh.
  std::unique_ptr<TQXLivePageController> live_;
  // The tool bar with the channel and data-set lists.
  std::unique_ptr<TQXChannelBarController> channelBar_;
  // The measuring toolbar and its measuring objects.
  std::unique_ptr<TQXMeasuringController> measuring_;
  // The chart of `page` is measured on from now.
  void UseMeasuring(int page);
  Bytes fileCommentShown_;     // the rich text the file comment editor was loaded with
  Bytes datasetCommentShown_;  // likewise for the data-set comment editor
  // Desktop layouts and their tool bar.
  std::unique_ptr<TQXDesktopController> desktop_;
  bool viewMenuBuilt_ = false;
  int styleNumber_ = -1;
  // Value label drag: cursor and label position at the mouse press.
  QPoint dragCursor_, dragLabel_;
};
