// Main window: menus, the live displays (value grid, gauges, big digits, cell bars) and their refresh.
#include "QXMain.h"

#include "DeviceUtils.h"
#include "LiveWidgets.h"

#include <QAction>
#include <QActionGroup>
#include <QDockWidget>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

void TwoColumnGrid(QTableView* v) {
  v->horizontalHeader()->setStretchLastSection(false);
  v->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  v->horizontalHeader()->hide();
  v->verticalHeader()->hide();
  v->verticalHeader()->setDefaultSectionSize(20);
  v->setSelectionMode(QAbstractItemView::NoSelection);
  v->setEditTriggers(QAbstractItemView::NoEditTriggers);
}
}  // namespace

void TForm1::BuildWidgets() {
  BuildPages();
  BuildMenus();
  BuildLiveDocks();
  LiveRefreshTimer = new QTimer(this);
  LiveRefreshTimer->setObjectName("LiveRefreshTimer");
  LiveRefreshTimer->setInterval(100);  // live displays and status bar at 10 Hz, not per telegram
  connect(LiveRefreshTimer, &QTimer::timeout, this, [this] { RefreshLiveDisplays(); });
  LiveRefreshTimer->start();
}

void TForm1::BuildMenus() {
  QMenu* datei = menuBar()->addMenu("Datei");
  datei->setObjectName("Datei");
  for (int n = 1; n <= 10; ++n) {
    Datei_Hist[n - 1] = new QAction(this);
    Datei_Hist[n - 1]->setObjectName(QString("Datei_Hist%1").arg(n));
    Datei_Hist[n - 1]->setVisible(false);
  }
  for (int n = 1; n <= 10; ++n) {
    Objekt_Hist[n - 1] = new QAction(this);
    Objekt_Hist[n - 1]->setObjectName(QString("Objekt_Hist%1").arg(n));
    Objekt_Hist[n - 1]->setVisible(false);
  }
  QMenu* hist = datei->addMenu("Zuletzt geöffnete Dateien");
  for (auto* a : Datei_Hist) hist->addAction(a);
  QMenu* objHist = datei->addMenu("Zuletzt geöffnete Objekte");
  for (auto* a : Objekt_Hist) objHist->addAction(a);
  datei->addSeparator();
  QAction* settings = datei->addAction("Programmeinstellungen");
  settings->setObjectName("Datei_GlobalSettings");
  connect(settings, &QAction::triggered, this, [this] { Datei_GlobalSettingsClick(); });
  Datei_Sprache = datei->addMenu("Sprache");
  Datei_Sprache->setObjectName("Datei_Sprache");
  LanguageGroup = new QActionGroup(this);
  LanguageGroup->setExclusive(true);
  QAction* printer = datei->addAction("Drucker einrichten");
  printer->setObjectName("DruckerEinrichten");
  connect(printer, &QAction::triggered, this, [this] { DruckerEinrichtenClick(); });
  datei->addSeparator();
  QAction* quit = datei->addAction("Beenden");
  quit->setObjectName("Datei_ProgrammBeenden");
  connect(quit, &QAction::triggered, this, [this] { Datei_ProgrammBeendenClick(); });

  QMenu* grafik = menuBar()->addMenu("Grafik");
  GrafikLabelWerteAnzeigen = grafik->addAction("Grafik Label zeigen");
  GrafikLabelWerteAnzeigen->setObjectName("GrafikLabelWerteAnzeigen");
  GrafikLabelWerteAnzeigen->setCheckable(true);
  connect(GrafikLabelWerteAnzeigen, &QAction::toggled, this, [this](bool on) { FloatPanel->setVisible(on); });
  GrafikLabelRahmen = grafik->addAction("Rahmen anzeigen");
  GrafikLabelRahmen->setObjectName("GrafikLabelRahmen");
  GrafikLabelRahmen->setCheckable(true);
  GrafikReduzierung = grafik->addAction("Grafik Reduzierung");
  GrafikReduzierung->setObjectName("GrafikReduzierung");
  GrafikReduzierung->setCheckable(true);
  Tools_ChartTemplateBeibehalten = grafik->addAction("Kurveneinstellungen beibehalten");
  Tools_ChartTemplateBeibehalten->setObjectName("Tools_ChartTemplateBeibehalten");
  Tools_ChartTemplateBeibehalten->setCheckable(true);
}

void TForm1::BuildLiveDocks() {
  LiveDisplays& live = MainLiveDisplays();

  // Big digits and gauges on their pages.
  QWidget* big = MainPages->widget(pgBigLetter);
  auto* bl = new QVBoxLayout(big);
  for (int i = 0; i < 3; ++i) {
    LCDTexts[i] = new TBigDigitWidget(&live.LCDTexts[i], big);
    LCDTexts[i]->setObjectName(QString("LCDText%1").arg(i + 1));
    bl->addWidget(LCDTexts[i]);
  }
  QWidget* analog = MainPages->widget(pgAnalog);
  auto* al = new QGridLayout(analog);
  for (int i = 0; i < 4; ++i) {
    Gauges[i] = new TGaugeWidget(&live.Gauges[i], analog);
    Gauges[i]->setObjectName(QString("Gauge%1").arg(i + 1));
    al->addWidget(Gauges[i], i / 2, i % 2);
  }

  // "Live Daten": the live value grid.
  auto* dockLive = new QDockWidget("Live Daten", this);
  dockLive->setObjectName("DockLiveDaten");
  LiveDatenGrid = new QTableView(dockLive);
  LiveDatenGrid->setObjectName("LiveDatenGrid");
  liveGridModel_ = new TStringGridModel(&live.LiveDatenGrid, LiveDatenGrid);
  LiveDatenGrid->setModel(liveGridModel_);
  TwoColumnGrid(LiveDatenGrid);
  LiveDatenGrid->horizontalHeader()->show();  // the grid's first row is its fixed row
  connect(LiveDatenGrid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int i, int, int size) {
    if (!applyingColumns_ && i < 2 && liveGridModel_->columnCount() >= 2) liveCols_[static_cast<size_t>(i)] = size;
  });
  dockLive->setWidget(LiveDatenGrid);
  addDockWidget(Qt::LeftDockWidgetArea, dockLive);

  // "Messwerte": the measuring table (filled by the measuring cursors).
  auto* dockMess = new QDockWidget("Messwerte", this);
  dockMess->setObjectName("DockMesswerte");
  MessGrid = new QTableWidget(0, 2, dockMess);
  MessGrid->setObjectName("MessGrid");
  TwoColumnGrid(MessGrid);
  connect(MessGrid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int i, int, int size) {
    if (!applyingColumns_ && i < 2) messCols_[static_cast<size_t>(i)] = size;
  });
  dockMess->setWidget(MessGrid);
  addDockWidget(Qt::LeftDockWidgetArea, dockMess);

  // "Zellenanzeige": the cell-voltage bars.
  auto* dockCells = new QDockWidget("Zellenanzeige", this);
  dockCells->setObjectName("DockZellenanzeige");
  LipoZellanzeige = new TCellBarsWidget(&live.LipoZellanzeige, dockCells);
  LipoZellanzeige->setObjectName("LipoZellanzeige");
  LipoZellanzeige->setMinimumHeight(140);
  dockCells->setWidget(LipoZellanzeige);
  addDockWidget(Qt::LeftDockWidgetArea, dockCells);
  resizeDocks({dockLive}, {260}, Qt::Horizontal);
}

void TForm1::RefreshLiveDisplays() {
  LiveDisplays& live = MainLiveDisplays();
  live.FlushTexts();
  if (live.LiveDatenGrid.Revision() != gridSeen_) {
    gridSeen_ = live.LiveDatenGrid.Revision();
    liveGridModel_->Refresh();
    ApplyColumnWidths(LiveDatenGrid, liveCols_);
  }
  if (live.Revision == liveSeen_) return;
  liveSeen_ = live.Revision;
  for (auto* g : Gauges) g->Refresh();
  for (auto* d : LCDTexts) d->Refresh();
  LipoZellanzeige->Refresh();
  FloatPanel->setText(Q(live.FloatPanel.Text));
}

void TForm1::ApplyColumnWidths(QTableView* grid, const std::array<int, 2>& widths) {
  QHeaderView* h = grid->horizontalHeader();
  if (h->count() < 2) return;
  applyingColumns_ = true;
  h->resizeSection(0, widths[0]);
  h->resizeSection(1, widths[1]);
  applyingColumns_ = false;
}
