// The live page controller on a plain window: displays brought up to date from the live model
// only when it changed, texts a device keeps as numbers made when read, the two grids' column
// rules kept across refills of the live grid.
#include "controllers/QXLivePageController.h"

#include "platform/LiveWidgets.h"

#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A device that keeps numbers and makes the status text only when the displays are read.
struct TCountingMaker : ILiveTextMaker {
  int made = 0;
  void MakeTexts(LiveDisplays& live) override {
    ++made;
    live.StatusText = "FW " + std::to_string(made);
  }
};

class LivePageControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pages = new QTabWidget;
    for (int i = 0; i < 4; ++i) pages->addTab(new QWidget, QString::number(i));
    window.setCentralWidget(pages);
    page = std::make_unique<TQXLivePageController>(window, *pages, 2, 3, live);
    page->SetStatusWidgets(&status, &progress);
    page->SetFloatPanel(&floatPanel);
    window.resize(900, 600);
    window.show();
  }
  QHeaderView* Header(QTableView* g) { return g->horizontalHeader(); }

  LiveDisplays live;
  QMainWindow window;
  QTabWidget* pages;
  QLabel status, floatPanel;
  QProgressBar progress;
  std::unique_ptr<TQXLivePageController> page;
};

}  // namespace

TEST_F(LivePageControllerTest, DisplaysFollowTheModelOnlyWhenItChanged) {
  EXPECT_EQ(page->Digits[0]->parentWidget(), pages->widget(2));
  EXPECT_EQ(page->Gauges[3]->parentWidget(), pages->widget(3));
  ASSERT_NE(window.findChild<QDockWidget*>("DockLiveDaten"), nullptr);

  live.StatusText = "Firmware 1.12";
  live.Progress = 40;
  live.FloatPanel.Text = "12,3 V";
  live.Touch();
  page->Refresh();
  EXPECT_EQ(status.text(), "Firmware 1.12");
  EXPECT_EQ(progress.value(), 40);
  EXPECT_EQ(floatPanel.text(), "12,3 V");

  // Without a new revision the panel keeps what it shows; no progress (-1) keeps the bar.
  floatPanel.setText("kept");
  live.FloatPanel.Text = "13,0 V";
  live.Progress = -1;
  page->Refresh();
  EXPECT_EQ(floatPanel.text(), "kept");
  EXPECT_EQ(progress.value(), 40);
  live.Touch();
  page->Refresh();
  EXPECT_EQ(floatPanel.text(), "13,0 V");

  // Texts a device keeps as numbers are made once per refresh, when read.
  auto maker = std::make_shared<TCountingMaker>();
  live.PendingTexts = maker;
  page->Refresh();
  page->Refresh();
  EXPECT_EQ(maker->made, 1);
  EXPECT_EQ(status.text(), "FW 1");
}

TEST_F(LivePageControllerTest, ColumnRulesHoldAcrossRefillsOfTheLiveGrid) {
  QTableWidget* mess = page->MessGrid;
  mess->setFixedWidth(200);
  page->SetColumns({70, 30}, {50, 50});
  // Column 0 dragged: kept within 30 .. width - 34, column 1 fills the rest.
  struct Case {
    int drag, col0, col1;
  };
  for (const Case& c : {Case{10, 30, 166}, Case{120, 120, 76}, Case{190, 166, 30}}) {
    Header(mess)->resizeSection(0, c.drag);
    EXPECT_EQ(Header(mess)->sectionSize(0), c.col0) << c.drag;
    EXPECT_EQ(Header(mess)->sectionSize(1), c.col1) << c.drag;
    EXPECT_EQ(page->MessColumns(), (std::array<int, 2>{c.col0, c.col1}));
  }
  // Column 1 is not resized by hand.
  Header(mess)->resizeSection(1, 10);
  EXPECT_EQ(Header(mess)->sectionSize(1), 30);

  // The live grid: a long name widens column 0 when the grid is refilled; the kept width returns
  // with a short one.
  QTableView* grid = page->LiveGrid;
  live.LiveDatenGrid.Resize(2, 2);
  live.LiveDatenGrid.SetRow(0, {"Name", "Wert"});
  live.LiveDatenGrid.SetRow(1, {"U", "12,1"});
  page->Refresh();
  EXPECT_EQ(Header(grid)->sectionSize(0), 70);
  live.LiveDatenGrid.SetRow(1, {"Eingangsspannung der Zelle 12 am Ausgang 2", "12,1"});
  page->Refresh();
  const int wide = Header(grid)->sectionSize(0);
  EXPECT_GT(wide, grid->fontMetrics().horizontalAdvance("Eingangsspannung der Zelle 12 am Ausgang 2"));
  live.LiveDatenGrid.SetRow(1, {"U", "12,1"});
  page->Refresh();
  EXPECT_EQ(Header(grid)->sectionSize(0), 70);
  EXPECT_EQ(page->LiveColumns()[0], 70);
}
