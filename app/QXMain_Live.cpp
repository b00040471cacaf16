// Main window: menus, the live displays (value grid, gauges, big digits, cell bars) and their refresh.
#include "QXMain.h"

#include "QXObjekte.h"
#include "QtText.h"

#include "DeviceUtils.h"
#include "Log.h"
#include "LiveWidgets.h"
#include "Retranslate.h"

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

namespace {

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
  Objekte = new TQXObjekte(*this);
  Objekte->LoadRecording = [this](const std::string& file, int dataSet) { hooks_->Datei_Laden_ext(file, dataSet); };
  LiveRefreshTimer = new QTimer(this);
  LiveRefreshTimer->setObjectName("LiveRefreshTimer");
  LiveRefreshTimer->setInterval(100);  // live displays and status bar at 10 Hz, not per telegram
  connect(LiveRefreshTimer, &QTimer::timeout, this, [this] { RefreshLiveDisplays(); });
  LiveRefreshTimer->start();
}

void TForm1::BuildMenus() {
  QMenu* datei = menuBar()->addMenu(QString());
  tx_->Add([=, this] { datei->setTitle(tr("Datei")); });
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
  connect(GrafikLabelWerteAnzeigen, &QAction::toggled, this, [this](bool on) { FloatPanel->setVisible(on); });
  GrafikLabelRahmen = grafik->addAction(QString());
  tx_->Add([=, this] { GrafikLabelRahmen->setText(tr("Rahmen anzeigen")); });
  GrafikLabelRahmen->setObjectName("GrafikLabelRahmen");
  GrafikLabelRahmen->setCheckable(true);
  GrafikReduzierung = grafik->addAction(QString());
  tx_->Add([=, this] { GrafikReduzierung->setText(tr("Grafik Reduzierung")); });
  GrafikReduzierung->setObjectName("GrafikReduzierung");
  GrafikReduzierung->setCheckable(true);
  Tools_ChartTemplateBeibehalten = grafik->addAction(QString());
  tx_->Add([=, this] { Tools_ChartTemplateBeibehalten->setText(tr("Kurveneinstellungen beibehalten")); });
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
  auto* dockLive = new QDockWidget(this);
  tx_->Add([=, this] { dockLive->setWindowTitle(tr("Live Daten")); });
  dockLive->setObjectName("DockLiveDaten");
  LiveDatenGrid = new QTableView(dockLive);
  LiveDatenGrid->setObjectName("LiveDatenGrid");
  liveGridModel_ = new TStringGridModel(&live.LiveDatenGrid, LiveDatenGrid);
  LiveDatenGrid->setModel(liveGridModel_);
  TwoColumnGrid(LiveDatenGrid);
  LiveDatenGrid->horizontalHeader()->show();  // the grid's first row is its fixed row
  connect(LiveDatenGrid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int i, int, int size) {
    if (!applyingColumns_ && i < 2 && liveGridModel_->columnCount() >= 2) GridColumnResized(LiveDatenGrid, i, size);
  });
  dockLive->setWidget(LiveDatenGrid);
  addDockWidget(Qt::LeftDockWidgetArea, dockLive);

  // "Messwerte": the measuring table (filled by the measuring cursors).
  auto* dockMess = new QDockWidget(this);
  tx_->Add([=, this] { dockMess->setWindowTitle(tr("Messwerte")); });
  dockMess->setObjectName("DockMesswerte");
  MessGrid = new QTableWidget(0, 2, dockMess);
  MessGrid->setObjectName("MessGrid");
  TwoColumnGrid(MessGrid);
  connect(MessGrid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int i, int, int size) {
    if (!applyingColumns_ && i < 2) GridColumnResized(MessGrid, i, size);
  });
  dockMess->setWidget(MessGrid);
  addDockWidget(Qt::LeftDockWidgetArea, dockMess);

  // "Zellenanzeige": the cell-voltage bars.
  auto* dockCells = new QDockWidget(this);
  tx_->Add([=, this] { dockCells->setWindowTitle(tr("Zellenanzeige")); });
  dockCells->setObjectName("DockZellenanzeige");
  LipoZellanzeige = new TCellBarsWidget(&live.LipoZellanzeige, dockCells);
  LipoZellanzeige->setObjectName("LipoZellanzeige");
  LipoZellanzeige->setMinimumHeight(140);
  dockCells->setWidget(LipoZellanzeige);
  addDockWidget(Qt::LeftDockWidgetArea, dockCells);
  BuildLiveMenus();
  resizeDocks({dockLive}, {260}, Qt::Horizontal);
}

TGridColumns GridColumnsAfterResize(int col0, int gridWidth) {
  TGridColumns c;
  c.Col0 = std::max(30, col0);
  if (c.Col0 > gridWidth - 34) c.Col0 = gridWidth - 34;
  c.Col1 = gridWidth - c.Col0 - 4;
  return c;
}

void TForm1::GridColumnResized(QTableView* grid, int column, int size) {
  std::array<int, 2>& kept = grid == LiveDatenGrid ? liveCols_ : messCols_;
  QHeaderView* h = grid->horizontalHeader();
  applyingColumns_ = true;
  if (column == 1) {
    // Column 1 is not resized by hand; it only follows column 0.
    h->resizeSection(1, kept[1]);
  } else {
    const TGridColumns c = GridColumnsAfterResize(size, grid->width());
    h->resizeSection(0, c.Col0);
    h->resizeSection(1, c.Col1);
    kept = {c.Col0, c.Col1};
  }
  applyingColumns_ = false;
}

void TForm1::BuildLiveMenus() {
  // The cell display's ranges: axis ends and labels; "3 - 4,3V" at start.
  Popup_Zellenanzeige = new QMenu(this);
  Popup_Zellenanzeige->setObjectName("Popup_Zellenanzeige");
  auto* ranges = new QActionGroup(this);
  ranges->setExclusive(true);
  const char* captions[] = {QT_TR_NOOP("0 - 2,0V"), QT_TR_NOOP("0 - 4,3V"), QT_TR_NOOP("3 - 4,3V"),
                            QT_TR_NOOP("4 - 4,3V"), QT_TR_NOOP("0 - 255")};
  for (size_t i = 0; i < ZellenAnzeige_Set.size(); ++i) {
    QAction* a = Popup_Zellenanzeige->addAction(QString());
    const char* caption = captions[i];
    tx_->Add([=, this] { a->setText(tr(caption)); });
    a->setObjectName(QString("ZellenAnzeige_Set%1").arg(i + 1));
    a->setCheckable(true);
    a->setChecked(i == 2);
    ranges->addAction(a);
    connect(a, &QAction::triggered, this, [this] { ZellenAnzeige_SetClick(); });
    ZellenAnzeige_Set[i] = a;
  }
  // The plot leaves the context menu event to the cell display.
  LipoZellanzeige->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(LipoZellanzeige, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { Popup_Zellenanzeige->popup(LipoZellanzeige->mapToGlobal(at)); });

  // The gauges' menu: its entries have no action in this program and are shown disabled.
  Popup_Gauges = new QMenu(this);
  Popup_Gauges->setObjectName("Popup_Gauges");
  const std::pair<const char*, const char*> gaugeEntries[] = {
      {QT_TR_NOOP("Min Wert auf 0"), "Gauges_MinNull"},
      {QT_TR_NOOP("Max Wert auf 1"), "Gauges_MaxEins"},
      {QT_TR_NOOP("Minzeiger zurücksetzen"), "Gauges_MinZeigerReset"},
      {QT_TR_NOOP("Maxzeiger zurücksetzen"), "Gauges_MaxZeigerReset"}};
  for (const auto& [caption, name] : gaugeEntries) {
    QAction* a = Popup_Gauges->addAction(QString());
    tx_->Add([=, this, caption = caption] { a->setText(tr(caption)); });
    a->setObjectName(name);
    a->setEnabled(false);
  }
  for (TGaugeWidget* g : Gauges) {
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this,
            [this, g](const QPoint& at) { Popup_Gauges->popup(g->mapToGlobal(at)); });
  }
}

void TForm1::ZellenAnzeige_SetClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.ZellenAnzeige_SetClick");
  struct TRange {
    double Min, Max;
    int Decimals;
    const char* Unit;
  };
  static const TRange ranges[] = {{0, 2, 1, " V"}, {0, 4.3, 1, " V"}, {3, 4.3, 1, " V"}, {4, 4.3, 1, " V"}, {0, 255, 0, ""}};
  for (size_t i = 0; i < ZellenAnzeige_Set.size(); ++i)
    if (ZellenAnzeige_Set[i]->isChecked()) {
      const TRange& r = ranges[i];
      LipoZellanzeige->SetAxis(r.Min, r.Max, r.Decimals, r.Unit);
    }
}

void TForm1::RefreshLiveDisplays() {
  LiveDisplays& live = MainLiveDisplays();
  live.FlushTexts();
  // What a device reports of itself (firmware, retries) in status panel 0 and the progress bar.
  if (StatusPanelDevice && live.StatusText != deviceTextShown_) {
    deviceTextShown_ = live.StatusText;
    StatusPanelDevice->setText(Q(deviceTextShown_));
  }
  if (StatusBarProgress && live.Progress >= 0 && live.Progress != deviceProgressShown_) {
    deviceProgressShown_ = live.Progress;
    StatusBarProgress->setValue(deviceProgressShown_);
  }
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
  int w0 = widths[0], w1 = widths[1];
  if (grid == LiveDatenGrid) {
    // Names and values read whole: no column narrower than its widest text.
    auto widest = [grid](int col) {
      const QFontMetrics cells(grid->font()), head(grid->horizontalHeader()->font());
      const QAbstractItemModel* m = grid->model();
      int w = head.horizontalAdvance(m->headerData(col, Qt::Horizontal).toString()) + 16;
      for (int r = 0; r < m->rowCount(); ++r)
        w = std::max(w, cells.horizontalAdvance(m->index(r, col).data().toString()) + 12);
      return w;
    };
    w0 = std::max(w0, widest(0));
    // The dock grows to show both columns without scrolling (within reason).
    const int both = w0 + widest(1) + 2 * grid->frameWidth() + grid->verticalScrollBar()->sizeHint().width();
    grid->setMinimumWidth(std::min(both, 420));
    w1 = std::max(widest(1), grid->viewport()->width() - w0);
  }
  h->resizeSection(0, w0);
  h->resizeSection(1, w1);
  applyingColumns_ = false;
}
