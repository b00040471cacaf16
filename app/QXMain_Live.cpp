// Main window: its widgets and menus; the live displays go through the live page controller.
#include "QXMain.h"

#include "Session.h"
#include "QXObjekte.h"
#include "platform/QtText.h"

#include "ChartContainer.h"
#include "DeviceUtils.h"
#include "GlobalSettings_Form.h"
#include "LiveHelpers.h"
#include "Log.h"
#include "ProgramSettings.h"
#include "platform/QXChart.h"
#include "platform/LiveWidgets.h"
#include "platform/Retranslate.h"

#include <QAction>
#include <QActionGroup>
#include <QDockWidget>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>


// Builds the main window's widgets in a fixed order and feeds the live displays. Pages come first,
// then menus, then the live page controller, because the object page set up afterwards takes the
// tab widget, group boxes and history actions made by those steps. Status text, chart clearing and
// retranslation write into the LiveDisplays object from MainLiveDisplays(), which the controller
// was also given, and then refresh at once; in between, a timer refreshes ten times a second.
// Fonts and colours from the program settings go directly to the widgets.
void TForm1::BuildWidgets() {
  BuildPages();
  BuildMenus();
  BuildLiveDocks();
  // Collects what TQXObjekte needs from the window. The two group boxes come from BuildPages and
  // the history actions from BuildMenus; built earlier, the page would receive pointers not yet
  // set.
  TObjectPage page;
  page.Window = this;
  page.Pages = MainPages;
  page.Index = pgObjekt;
  page.InfoBox = GroupBox6;
  page.ExtraBox = GroupBox9;
  page.HistoryEntries = Objekt_Hist;
  // A pointer to the window's own list, so the list must outlive the use TQXObjekte makes of it.
  page.History = &ObjektHistorie;
  // Handed over as a function, so the path is asked for at each call, while ProgramDir() below is
  // evaluated once, here.
  page.UserRootPath = [this] { return UserRootPath(); };
  page.ProgramDir = ProgramDir();
  page.SwitchView = [this](int p) { SwitchView(p); };
  page.ResetMenuButtons = [this] { ResetMenuButtons(); };
  page.LayoutInfoPage = [this] { LayoutObjectPage(); };
  // The settings are moved out of page, so nothing may read it after this line.
  Objekte = new TQXObjekte(std::move(page));
  // hooks_.File is looked up when a recording is loaded, not when this is assigned, so it need not
  // be set yet while the widgets are built.
  Objekte->LoadRecording = [this](const std::string& file, int dataSet) { hooks_.File->Datei_Laden_ext(file, dataSet); };
  LiveRefreshTimer = new QTimer(this);
  LiveRefreshTimer->setObjectName("LiveRefreshTimer");
  LiveRefreshTimer->setInterval(100);  // live displays and status bar at 10 Hz, not per telegram
  connect(LiveRefreshTimer, &QTimer::timeout, this, [this] { RefreshLiveDisplays(); });
  LiveRefreshTimer->start();
}

// Must run before BuildFileMenu, which connects the ten Datei_Hist actions made here and inserts
// its own entries above the first one of this menu.
void TForm1::BuildMenus() {
  QMenu* datei = menuBar()->addMenu(QString());
  tx_->Add([=, this] { datei->setTitle(tr("Datei")); });
  // BuildFileMenu finds the menu by this name; under another name it would add a second menu.
  datei->setObjectName("Datei");
  for (int n = 1; n <= 10; ++n) {
    Datei_Hist[n - 1] = new QAction(this);
    Datei_Hist[n - 1]->setObjectName(QString("Datei_Hist%1").arg(n));
    // Hidden until there is something to show: DateiHistorieAnzeigen sets the text and shows the
    // entries that are not empty. Names count from 1, slots from 0, so "Datei_Hist1" is slot 0.
    Datei_Hist[n - 1]->setVisible(false);
  }
  for (int n = 1; n <= 10; ++n) {
    Objekt_Hist[n - 1] = new QAction(this);
    Objekt_Hist[n - 1]->setObjectName(QString("Objekt_Hist%1").arg(n));
    Objekt_Hist[n - 1]->setVisible(false);
  }
  QMenu* hist = datei->addMenu(QString());
  tx_->Add([=, this] { hist->setTitle(tr("Zuletzt geöffnete Dateien")); });
  for (auto* a : Datei_Hist) hist->addAction(a);
  QMenu* objHist = datei->addMenu(QString());
  tx_->Add([=, this] { objHist->setTitle(tr("Zuletzt geöffnete Objekte")); });
  for (auto* a : Objekt_Hist) objHist->addAction(a);
  datei->addSeparator();
  QAction* settings = datei->addAction(QString());
  tx_->Add([=, this] { settings->setText(tr("Programmeinstellungen")); });
  settings->setObjectName("Datei_GlobalSettings");
  connect(settings, &QAction::triggered, this, [this] { Datei_GlobalSettingsClick(); });
  Datei_Sprache = datei->addMenu(QString());
  tx_->Add([=, this] { Datei_Sprache->setTitle(tr("Sprache")); });
  Datei_Sprache->setObjectName("Datei_Sprache");
  // The group has no entries yet. LanguageMenuItemClick reads the language number from an entry's
  // data, so whoever adds an entry must store it there.
  LanguageGroup = new QActionGroup(this);
  LanguageGroup->setExclusive(true);
  QAction* printer = datei->addAction(QString());
  tx_->Add([=, this] { printer->setText(tr("Drucker einrichten")); });
  printer->setObjectName("DruckerEinrichten");
  connect(printer, &QAction::triggered, this, [this] { DruckerEinrichtenClick(); });
  datei->addSeparator();
  QAction* quit = datei->addAction(QString());
  tx_->Add([=, this] { quit->setText(tr("Beenden")); });
  quit->setObjectName("Datei_ProgrammBeenden");
  connect(quit, &QAction::triggered, this, [this] { Datei_ProgrammBeendenClick(); });

  QMenu* grafik = menuBar()->addMenu(QString());
  tx_->Add([=, this] { grafik->setTitle(tr("Grafik")); });
  GrafikLabelWerteAnzeigen = grafik->addAction(QString());
  tx_->Add([=, this] { GrafikLabelWerteAnzeigen->setText(tr("Grafik Label zeigen")); });
  GrafikLabelWerteAnzeigen->setObjectName("GrafikLabelWerteAnzeigen");
  GrafikLabelWerteAnzeigen->setCheckable(true);
  // toggled also fires when code changes the check, so the label follows a restored setting as
  // well as a click.
  connect(GrafikLabelWerteAnzeigen, &QAction::toggled, this, [this](bool on) { FloatPanel->setVisible(on); });
  GrafikLabelRahmen = grafik->addAction(QString());
  tx_->Add([=, this] { GrafikLabelRahmen->setText(tr("Rahmen anzeigen")); });
  GrafikLabelRahmen->setObjectName("GrafikLabelRahmen");
  GrafikLabelRahmen->setCheckable(true);
  GrafikReduzierung = grafik->addAction(QString());
  tx_->Add([=, this] { GrafikReduzierung->setText(tr("Grafik Reduzierung")); });
  GrafikReduzierung->setObjectName("GrafikReduzierung");
  GrafikReduzierung->setCheckable(true);
  // Connected to toggled for the same reason: the session's setting stays equal to the check,
  // whoever changes it.
  connect(GrafikReduzierung, &QAction::toggled, this, [this](bool on) { session_.Settings().GrafikReduzierung = on; });
  Tools_ChartTemplateBeibehalten = grafik->addAction(QString());
  tx_->Add([=, this] { Tools_ChartTemplateBeibehalten->setText(tr("Kurveneinstellungen beibehalten")); });
  Tools_ChartTemplateBeibehalten->setObjectName("Tools_ChartTemplateBeibehalten");
  Tools_ChartTemplateBeibehalten->setCheckable(true);
}

void TForm1::ApplyProgramSettings(const ProgramSettings& m) {
  // The big digits keep their size.
  for (TBigDigitWidget* lcd : live_->Digits)
    if (lcd) {
      QFont f = ToQFont(m.FontDialogBigLetters);
      // pointSize() is -1 for a font sized in pixels; 30 is used then. Otherwise the widget's size
      // wins over the dialog's: digits at 48 stay at 48 when the settings say 12.
      f.setPointSize(lcd->font().pointSize() > 0 ? lcd->font().pointSize() : 30);
      lcd->setFont(f);
    }
  if (FloatPanel) {
    FloatPanel->setFont(ToQFont(m.FontDialogFloatPanel));
    // "FontColor" is a Windows colour value.
    QPalette pal = FloatPanel->palette();
    // Windows keeps red in the lowest byte, so 0x0000FF is red there and has to be converted
    // before Qt uses it. Only the text role changes; the rest of the palette is kept.
    pal.setColor(QPalette::WindowText, RgbColor(ColorRefToRgb(static_cast<uint32_t>(m.FontDialogFloatPanel.Color))));
    FloatPanel->setPalette(pal);
  }
  if (GrafikMesspausenAusblendung) GrafikMesspausenAusblendung->setChecked(m.Checkbox_MesspausenAusblendung);
  if (Objekte) Objekte->ApplySettings(m);
}

void TForm1::BuildLiveDocks() {
  // Dereferences MainPages, so BuildPages must have run. live_ owns the controller; a second call
  // would destroy the first one.
  live_ = std::make_unique<TQXLivePageController>(*this, *MainPages, pgBigLetter, pgAnalog, MainLiveDisplays());
}

// Valid only after BuildLiveDocks; live_ is not tested here or in RefreshLiveDisplays.
TQXLivePageController& TForm1::Live() const { return *live_; }

void TForm1::ObjektLaden_ext(const std::string& path) {
  if (Objekte) Objekte->ObjektLaden_ext(path);
}

void TForm1::RefreshLiveDisplays() { live_->Refresh(); }

void TForm1::ResetLiveDisplays() {
  MainLiveDisplays().ResetForDevice();
  hooks_.Port->ClearReceiveView();  // the lines of the device left
  // Shows the cleared state at once instead of at the next timer tick, after both the displays and
  // the receive view were emptied.
  RefreshLiveDisplays();
}

void TForm1::SetStatusPanel(int panel, const std::string& text) {
  // Only panel 0 has a text here; calls for other numbers have no effect.
  if (panel != 0) return;
  LiveDisplays& live = MainLiveDisplays();
  live.StatusText = text;
  live.Touch();
  RefreshLiveDisplays();
}

void TForm1::ChartCleared(bool rebuilt) {
  LiveDisplays& live = MainLiveDisplays();
  if (rebuilt) {
    // After a rebuild the grid goes back to two rows with the first two columns blank. SetCell
    // takes the column first, and the ColCount() test keeps a grid with one column from being
    // written outside.
    live.LiveDatenGrid.SetRowCount(2);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c)
        if (c < live.LiveDatenGrid.ColCount()) live.LiveDatenGrid.SetCell(c, r, "");
    // The chart is built for a channel: the cell display's title no longer speaks of the one
    // shown before (it starts again as after a device change).
    live.LipoZellanzeige.Clear();
    ++live.LipoZellanzeige.Resets;
  }
  // The exact text is remembered so that RetranslateValueLabel can tell the start text from real
  // values.
  valueLabelStart_ = S(tr("letzte Werte ..."));
  SetFloatPanel(live, 0, 0, valueLabelStart_);
  RefreshLiveDisplays();
}

void TForm1::RetranslateValueLabel() {
  // The start text follows the language until a data set's values replace it.
  LiveDisplays& live = MainLiveDisplays();
  // Ends here while no start text is stored, which is before live_ is needed, and also when the
  // label shows something else: values of a data set must not be overwritten by a language change.
  if (valueLabelStart_.empty() || !(live.FloatPanel.Text == valueLabelStart_)) return;
  valueLabelStart_ = S(tr("letzte Werte ..."));
  SetFloatPanel(live, 0, 0, valueLabelStart_);
  RefreshLiveDisplays();
}
