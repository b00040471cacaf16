// The live displays of a main window and their refresh.
#include "QXLivePageController.h"

#include "platform/LiveWidgets.h"
#include "Log.h"
#include "platform/QtText.h"
#include "platform/Retranslate.h"

#include <QAction>
#include <QActionGroup>
#include <QDockWidget>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Column widths are set by ApplyColumnWidths and ColumnResized, so Qt must not stretch the last
// column itself. Interactive mode keeps the sections open to dragging, which reports back through
// sectionResized.
void TwoColumnGrid(QTableView* v) {
  v->horizontalHeader()->setStretchLastSection(false);
  v->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  v->horizontalHeader()->hide();
  v->verticalHeader()->hide();
  v->verticalHeader()->setDefaultSectionSize(20);
  v->setSelectionMode(QAbstractItemView::NoSelection);
  v->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

QDockWidget* Dock(QMainWindow& window, const char* name, const char* title) {
  auto* dock = new QDockWidget(&window);
  // The title is kept as a pointer and translated again on each run, so it must be a literal. A
  // free function has no tr of the class, hence the explicit context.
  RetranslateOf(dock)->Add([dock, title] { dock->setWindowTitle(QCoreApplication::translate("TForm1", title)); });
  dock->setObjectName(name);
  return dock;
}
}  // namespace

TQXLivePageController::TQXLivePageController(QMainWindow& window, QTabWidget& pages, int bigLetterPage,
                                             int analogPage, LiveDisplays& live)
    : live_(live) {
  // Big digits and gauges on their pages.
  QWidget* big = pages.widget(bigLetterPage);
  auto* bl = new QVBoxLayout(big);
  for (int i = 0; i < 3; ++i) {
    Digits[i] = new TBigDigitWidget(&live.LCDTexts[i], big);
    Digits[i]->setObjectName(QString("LCDText%1").arg(i + 1));
    bl->addWidget(Digits[i]);
  }
  QWidget* analog = pages.widget(analogPage);
  auto* al = new QGridLayout(analog);
  for (int i = 0; i < 4; ++i) {
    Gauges[i] = new TGaugeWidget(&live.Gauges[i], analog);
    Gauges[i]->setObjectName(QString("Gauge%1").arg(i + 1));
    // Fills a 2 by 2 grid row by row: gauge 3 lands in row 3 / 2 = 1, column 3 % 2 = 1.
    al->addWidget(Gauges[i], i / 2, i % 2);
  }

  // "Live Daten": the live value grid.
  LiveDock = Dock(window, "DockLiveDaten", QT_TR_NOOP("Live Daten"));
  LiveGrid = new QTableView(LiveDock);
  LiveGrid->setObjectName("LiveDatenGrid");
  // The model is a child of the view, so Qt deletes it together with the grid.
  liveGridModel_ = new TStringGridModel(&live.LiveDatenGrid, LiveGrid);
  LiveGrid->setModel(liveGridModel_);
  TwoColumnGrid(LiveGrid);
  LiveGrid->horizontalHeader()->show();  // the grid's first row is its fixed row
  QObject::connect(LiveGrid->horizontalHeader(), &QHeaderView::sectionResized, guard_.Context(), [this](int i, int, int size) {
    // applyingColumns_ keeps out the signals caused by our own resizing. The column count is
    // checked because the handler also resizes column 1, which the model may not have yet.
    if (!applyingColumns_ && i < 2 && liveGridModel_->columnCount() >= 2) ColumnResized(LiveGrid, i, size);
  });
  LiveDock->setWidget(LiveGrid);
  window.addDockWidget(Qt::LeftDockWidgetArea, LiveDock);

  // "Messwerte": the measuring table (filled by the measuring cursors).
  QDockWidget* dockMess = Dock(window, "DockMesswerte", QT_TR_NOOP("Messwerte"));
  // Two columns exist from the start, so the handler below needs no column count check, unlike the
  // live grid's.
  MessGrid = new QTableWidget(0, 2, dockMess);
  MessGrid->setObjectName("MessGrid");
  TwoColumnGrid(MessGrid);
  QObject::connect(MessGrid->horizontalHeader(), &QHeaderView::sectionResized, guard_.Context(), [this](int i, int, int size) {
    if (!applyingColumns_ && i < 2) ColumnResized(MessGrid, i, size);
  });
  dockMess->setWidget(MessGrid);
  window.addDockWidget(Qt::LeftDockWidgetArea, dockMess);

  // "Zellenanzeige": the cell-voltage bars.
  QDockWidget* dockCells = Dock(window, "DockZellenanzeige", QT_TR_NOOP("Zellenanzeige"));
  Cells = new TCellBarsWidget(&live.LipoZellanzeige, dockCells);
  Cells->setObjectName("LipoZellanzeige");
  Cells->setMinimumHeight(140);
  dockCells->setWidget(Cells);
  window.addDockWidget(Qt::LeftDockWidgetArea, dockCells);
  // Has to come after the gauges and the cell bars exist, because the menus are connected to them.
  BuildMenus(window);
  window.resizeDocks({LiveDock}, {260}, Qt::Horizontal);
}

void TQXLivePageController::BuildMenus(QMainWindow& window) {
  // The cell display's ranges: axis ends and labels; "3 - 4,3V" at start.
  CellRangeMenu = new QMenu(&window);
  CellRangeMenu->setObjectName("Popup_Zellenanzeige");
  TRetranslate* tx = RetranslateOf(CellRangeMenu);
  auto* ranges = new QActionGroup(&window);
  ranges->setExclusive(true);
  const char* captions[] = {QT_TR_NOOP("0 - 2,0V"), QT_TR_NOOP("0 - 4,3V"), QT_TR_NOOP("3 - 4,3V"),
                            QT_TR_NOOP("4 - 4,3V"), QT_TR_NOOP("0 - 255")};
  // Index i ties three lists together: captions, CellRanges and the ranges table in
  // CellRangeClick. A new range must be added at the same position in all of them.
  for (size_t i = 0; i < CellRanges.size(); ++i) {
    QAction* a = CellRangeMenu->addAction(QString());
    // The lambda copies this pointer to the literal; the captions array itself is gone once the
    // function returns.
    const char* caption = captions[i];
    tx->Add([a, caption] { a->setText(tr(caption)); });
    a->setObjectName(QString("ZellenAnzeige_Set%1").arg(i + 1));
    a->setCheckable(true);
    // setChecked does not emit triggered, so building the menu does not run CellRangeClick.
    a->setChecked(i == 2);
    ranges->addAction(a);
    QObject::connect(a, &QAction::triggered, guard_.Context(), [this] { CellRangeClick(); });
    CellRanges[i] = a;
  }
  // The plot leaves the context menu event to the cell display.
  Cells->setContextMenuPolicy(Qt::CustomContextMenu);
  // The position arrives in widget coordinates, while popup expects screen coordinates.
  QObject::connect(Cells, &QWidget::customContextMenuRequested, guard_.Context(),
                   [this](const QPoint& at) { CellRangeMenu->popup(Cells->mapToGlobal(at)); });

  // The gauges' menu: its entries have no action in this program and are shown disabled.
  GaugeMenu = new QMenu(&window);
  GaugeMenu->setObjectName("Popup_Gauges");
  TRetranslate* gx = RetranslateOf(GaugeMenu);
  const std::pair<const char*, const char*> gaugeEntries[] = {
      {QT_TR_NOOP("Min Wert auf 0"), "Gauges_MinNull"},
      {QT_TR_NOOP("Max Wert auf 1"), "Gauges_MaxEins"},
      {QT_TR_NOOP("Minzeiger zurücksetzen"), "Gauges_MinZeigerReset"},
      {QT_TR_NOOP("Maxzeiger zurücksetzen"), "Gauges_MaxZeigerReset"}};
  for (const auto& [caption, name] : gaugeEntries) {
    QAction* a = GaugeMenu->addAction(QString());
    gx->Add([a, caption = caption] { a->setText(tr(caption)); });
    a->setObjectName(name);
    a->setEnabled(false);
  }
  for (TGaugeWidget* g : Gauges) {
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(g, &QWidget::customContextMenuRequested, guard_.Context(),
                     [this, g](const QPoint& at) { GaugeMenu->popup(g->mapToGlobal(at)); });
  }
}

void TQXLivePageController::CellRangeClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.ZellenAnzeige_SetClick");
  struct TRange {
    double Min, Max;
    int Decimals;
    const char* Unit;
  };
  static const TRange ranges[] = {{0, 2, 1, " V"}, {0, 4.3, 1, " V"}, {3, 4.3, 1, " V"}, {4, 4.3, 1, " V"}, {0, 255, 0, ""}};
  // The action group is exclusive, so at most one entry matches. With the second one checked the
  // axis runs from 0 to 4.3 with one decimal and " V"; the last gives 0 to 255 without decimals or
  // unit.
  for (size_t i = 0; i < CellRanges.size(); ++i)
    if (CellRanges[i]->isChecked()) {
      const TRange& r = ranges[i];
      Cells->SetAxis(r.Min, r.Max, r.Decimals, r.Unit);
    }
}

void TQXLivePageController::Refresh() {
  live_.FlushTexts();
  // What a device reports of itself (firmware, retries) in the status text and the progress bar.
  if (deviceText_ && live_.StatusText != deviceTextShown_) {
    deviceTextShown_ = live_.StatusText;
    deviceText_->setText(Q(deviceTextShown_));
  }
  // A negative progress leaves the bar at its last value. progressShown_ starts at -1, so a first
  // value of 0 is still passed on.
  if (progress_ && live_.Progress >= 0 && live_.Progress != progressShown_) {
    progressShown_ = live_.Progress;
    progress_->setValue(progressShown_);
  }
  // The grid counts its own revisions and is handled before the early return below, so a change in
  // the grid alone is still shown.
  if (live_.LiveDatenGrid.Revision() != gridSeen_) {
    gridSeen_ = live_.LiveDatenGrid.Revision();
    liveGridModel_->Refresh();
    // New contents can have wider texts, and the live grid's widths depend on them, so they are
    // worked out again.
    ApplyColumnWidths(LiveGrid, liveCols_);
  }
  // Everything after this line updates only when live_.Revision has moved; a display that depends
  // on another counter belongs above it.
  if (live_.Revision == liveSeen_) return;
  liveSeen_ = live_.Revision;
  for (auto* g : Gauges) g->Refresh();
  for (auto* d : Digits) d->Refresh();
  Cells->Refresh();
  if (floatPanel_) floatPanel_->setText(Q(live_.FloatPanel.Text));
}

// ---------------------------------------------------------------------------------------------
// Column widths

TGridColumns GridColumnsAfterResize(int col0, int gridWidth) {
  TGridColumns c;
  c.Col0 = std::max(30, col0);
  // Applied after the lower limit, so it wins in a narrow grid, and it leaves column 1 at least
  // 30. With width 200, a drag to 190 gives 166 and 30, a drag to 10 gives 30 and 166; with width
  // 50 column 0 gets only 16.
  if (c.Col0 > gridWidth - 34) c.Col0 = gridWidth - 34;
  c.Col1 = gridWidth - c.Col0 - 4;
  return c;
}

void TQXLivePageController::SetColumns(const std::array<int, 2>& live, const std::array<int, 2>& mess) {
  // These are the wished widths. The live grid may be drawn wider to fit its texts, but that is
  // not written back here.
  liveCols_ = live;
  messCols_ = mess;
  ApplyColumnWidths(LiveGrid, liveCols_);
  ApplyColumnWidths(MessGrid, messCols_);
}

void TQXLivePageController::ColumnResized(QTableView* grid, int column, int size) {
  std::array<int, 2>& kept = grid == LiveGrid ? liveCols_ : messCols_;
  QHeaderView* h = grid->horizontalHeader();
  // resizeSection emits sectionResized at once, which would lead straight back into this method;
  // the flag stops that.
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

void TQXLivePageController::ApplyColumnWidths(QTableView* grid, const std::array<int, 2>& widths) {
  QHeaderView* h = grid->horizontalHeader();
  // With fewer than two columns nothing is applied. The widths stay stored, and for the live grid
  // Refresh tries again when its revision changes.
  if (h->count() < 2) return;
  applyingColumns_ = true;
  int w0 = widths[0], w1 = widths[1];
  if (grid == LiveGrid) {
    // Names and values read whole: no column narrower than its widest text.
    auto widest = [grid](int col) {
      const QFontMetrics cells(grid->font()), head(grid->horizontalHeader()->font());
      const QAbstractItemModel* m = grid->model();
      // The extra 16 for the header and 12 for cells leave room around the text. All rows are
      // measured, so the cost grows with the grid.
      int w = head.horizontalAdvance(m->headerData(col, Qt::Horizontal).toString()) + 16;
      for (int r = 0; r < m->rowCount(); ++r)
        w = std::max(w, cells.horizontalAdvance(m->index(r, col).data().toString()) + 12);
      return w;
    };
    // For the live grid the stored width is only a lower bound: 30 stored and a widest text of 120
    // gives 120.
    w0 = std::max(w0, widest(0));
    // The dock grows to show both columns without scrolling (within reason).
    const int both = w0 + widest(1) + 2 * grid->frameWidth() + grid->verticalScrollBar()->sizeHint().width();
    // With columns of 120 and 80, a frame of 1 and a scroll bar of 16 the minimum is 120 + 80 + 2
    // + 16 = 218. Above 420 the grid scrolls instead of pushing the dock wider.
    grid->setMinimumWidth(std::min(both, 420));
    // Column 1 takes the rest of the viewport but never less than its text: with w0 120 and a text
    // width of 80, a viewport of 260 gives 140 and one of 180 gives 80.
    w1 = std::max(widest(1), grid->viewport()->width() - w0);
  }
  h->resizeSection(0, w0);
  h->resizeSection(1, w1);
  applyingColumns_ = false;
}
