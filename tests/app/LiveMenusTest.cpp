// Live display menus and the smaller main window entries: grid columns, cell display ranges and
// statistics, the gauge menu, the request tick, device stepping, the large start/stop button,
// the data-set list on drop-down and the help menu.
#include "DeviceRoot.h"
#include "DeviceUtils.h"
#include "GeraetPort_Form.h"
#include "platform/LiveWidgets.h"
#include "Log.h"
#include "LogStream.h"
#include "LoggerDevices.h"
#include "MeterDevices.h"
#include "ProgramState.h"
#include "PtyPair.h"
#include "QXApp.h"
#include "QXMain.h"
#include "controllers/QXChannelBarController.h"
#include "ShownNumbers.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QUrl>
#include <qcustomplot.h>

#include "ProgramWindowFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Drives the main window through its menu actions, grid headers and controllers, then checks what
// the widgets show, what the session state holds or what was logged. The fixture registers a
// memory sink with the shared logger, lets the base class build the window and activates the form
// before each test. Tests that change the live displays write the model, call Touch and refresh;
// others trigger an action or call a port method and read the result at once. The sink is taken
// out again after each test, so it gets no entries of the next one.
class LiveMenusTest : public TProgramWindowFixture {
 protected:
  std::string FolderTag() const override { return "qx_livemenus"; }
  void BeforeWindow() override {
    Si().AddSink(sink);
    Si().Enabled = true;
  }
  void SetUp() override {
    TProgramWindowFixture::SetUp();
    form->FormActivate();
  }
  // The base class goes first, so that anything logged while the window is torn down still reaches
  // the sink.
  void TearDown() override {
    TProgramWindowFixture::TearDown();
    Si().RemoveSink(sink);
    Si().Enabled = false;
  }
  std::shared_ptr<TSiMemorySink> sink = std::make_shared<TSiMemorySink>();
};

// The two widths add up to the grid width less 4 and neither falls below 30, which holds column 0
// within 30 to width - 34. At width 300 a drag to 400 is cut to 266 and leaves 30; a drag to 120
// is kept and leaves 176.
TEST(GridColumns, ColumnZeroStaysInBoundsAndColumnOneFillsTheRest) {
  struct Case {
    int col0, width, want0, want1;
  };
  const Case cases[] = {{10, 300, 30, 266}, {400, 300, 266, 30}, {120, 300, 120, 176}, {30, 300, 30, 266}};
  for (const Case& c : cases) {
    const TGridColumns g = GridColumnsAfterResize(c.col0, c.width);
    EXPECT_EQ(g.Col0, c.want0) << c.col0;
    EXPECT_EQ(g.Col1, c.want1) << c.col0;
  }
}

TEST_F(LiveMenusTest, DraggingGridColumnsKeepsBothColumnsFillingTheGrid) {
  // The cast gives both entries the same pointer type, without which the braced list has no single
  // element type to loop over.
  for (QTableView* grid : {static_cast<QTableView*>(form->Live().MessGrid), form->Live().LiveGrid}) {
    QHeaderView* h = grid->horizontalHeader();
    if (h->count() < 2) continue;  // the live grid has its columns only with a device's values
    const int w = grid->width();
    // resizeSection emits sectionResized just as a mouse drag does, so the column rule has already
    // run when the sizes are read.
    h->resizeSection(0, 10);
    EXPECT_EQ(h->sectionSize(0), 30);
    EXPECT_EQ(h->sectionSize(1), w - 34);
    h->resizeSection(0, w + 50);
    EXPECT_EQ(h->sectionSize(0), w - 34);
    EXPECT_EQ(h->sectionSize(1), 30);
    // Column 1 is not resized by hand.
    h->resizeSection(1, 5);
    EXPECT_EQ(h->sectionSize(1), 30);
  }
}

TEST_F(LiveMenusTest, CellDisplayShowsStatisticsAndTheChosenRange) {
  LiveDisplays& live = MainLiveDisplays();
  EXPECT_EQ(form->Live().Cells->TitleText(), "Min:  |  Max:\nDiff:  |  Averg:");
  // Difference 3.4 - 3.2 = 0.2, average 9.9 / 3 = 3.3.
  live.LipoZellanzeige.Values = {3.2, 3.4, 3.3};
  live.Touch();
  form->RefreshLiveDisplays();
  EXPECT_EQ(form->Live().Cells->TitleText().toStdString(), qxtest::Shown("Min: 3.200  |  Max: 3.400\nDiff: 0.200  |  Averg: 3.300"));
  form->findChild<QDockWidget*>("DockZellenanzeige")->show();
  Screenshot(form->Live().Cells, "cells");
  // Without bars the title stays.
  live.LipoZellanzeige.Values.clear();
  live.Touch();
  form->RefreshLiveDisplays();
  EXPECT_EQ(form->Live().Cells->TitleText().toStdString(), qxtest::Shown("Min: 3.200  |  Max: 3.400\nDiff: 0.200  |  Averg: 3.300"));

  QCPAxis* axis = form->Live().Cells->Plot()->yAxis;
  EXPECT_TRUE(form->Live().CellRanges[2]->isChecked());
  EXPECT_DOUBLE_EQ(axis->range().lower, 3.0);
  EXPECT_DOUBLE_EQ(axis->range().upper, 4.3);
  struct Case {
    int entry;
    const char* caption;
    double lo, hi;
    const char* label;  // of the value 3
  };
  // Entry 2 is the one checked at the start, so it comes last: each trigger then has to move the
  // axis to a range other than the one before.
  const Case cases[] = {{0, "0 - 2,0V", 0, 2, "3.0 V"},
                        {1, "0 - 4,3V", 0, 4.3, "3.0 V"},
                        {3, "4 - 4,3V", 4, 4.3, "3.0 V"},
                        {4, "0 - 255", 0, 255, "3"},
                        {2, "3 - 4,3V", 3, 4.3, "3.0 V"}};
  for (const Case& c : cases) {
    QAction* a = form->Live().CellRanges[static_cast<size_t>(c.entry)];
    EXPECT_EQ(a->text(), c.caption);
    a->trigger();
    EXPECT_DOUBLE_EQ(axis->range().lower, c.lo) << c.caption;
    EXPECT_DOUBLE_EQ(axis->range().upper, c.hi) << c.caption;
    // The value 3 is labelled even where the axis starts at 4, so the format follows the chosen
    // entry and not what is visible. Only 0 - 255 drops the decimal and the unit.
    EXPECT_EQ(form->Live().Cells->AxisLabel(3).toStdString(), qxtest::Shown(c.label)) << c.caption;
  }
}

TEST_F(LiveMenusTest, GaugeEntriesAreShownDisabled) {
  QStringList captions;
  for (QAction* a : form->Live().GaugeMenu->actions()) {
    captions << a->text();
    EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
  }
  // Comparing the whole list also catches an added, missing or reordered entry.
  EXPECT_EQ(captions, QStringList({"Min Wert auf 0", "Max Wert auf 1", "Minzeiger zurücksetzen",
                                   "Maxzeiger zurücksetzen"}));
}

TEST_F(LiveMenusTest, RequestTickSendsNothingAndSaysSoOnlyForAnOpenMikroKopter) {
  TQXDevice* dev = Session().Device();
  ASSERT_TRUE(dev);
  // Type and name are copied now because the loop puts other devices in place of this one, and the
  // end of the test creates it again from them.
  const uint8_t type = dev->DeviceType;
  const std::string name = dev->DeviceName;
  RegisterLoggerDevices();
  RegisterMeterDevices();
  struct Case {
    int port;
    uint8_t type;
    bool logged;
  };
  // The notice needs both a port status of 1 or 2 and type 60: status 0 silences type 60, and type
  // 29 stays silent even at status 2.
  const Case cases[] = {{1, 60, true}, {2, 60, true}, {0, 60, false}, {2, 29, false}};
  for (const Case& c : cases) {
    Session().CreateDevice(c.type, DeviceTypeToName(c.type));
    // Cleared after the device is created, so that neither its creation nor the previous case can
    // supply the text looked for.
    sink->Clear();
    Session().State().PortStatus = c.port;
    app->Ports().RequestTick();
    EXPECT_EQ(sink->Contains("keine Anforderung gesendet"), c.logged) << c.port << " " << int(c.type);
  }
  Session().State().PortStatus = 0;
  Session().CreateDevice(type, name);
}

TEST_F(LiveMenusTest, DeviceSteppingGoesThroughTheDeviceDialogsList) {
  // A second device file gives the list two entries.
  fs::copy_file(fs::path(QX_SOURCE_DIR) / "data" / "Geraete" / "Testformat Lader.ini",
                root / "Geraete" / "Zweites Testformat.ini");
  app->CreateDeviceDialog();
  // Filled after the second file is in place, otherwise the list would have no other entry to step
  // to.
  app->DeviceDialog()->FillDeviceComboBox();
  const std::string first = app->Ports().DeviceComboBoxText();
  app->Ports().NextDevice();
  const std::string second = app->Ports().DeviceComboBoxText();
  EXPECT_NE(second, first);
  app->Ports().NextDevice();
  EXPECT_EQ(app->Ports().DeviceComboBoxText(), first);  // round the list
  // Stepping back from the first entry wraps to the last, which in a list of two is the second.
  app->Ports().PreviousDevice();
  EXPECT_EQ(app->Ports().DeviceComboBoxText(), second);
}

TEST_F(LiveMenusTest, BigButtonOpensAPseudoTerminalWithRecordingAndClosesIt) {
  PtyPair pty;
  ASSERT_FALSE(pty.name.empty()) << "openpty failed";
  ChooseSerialPort(pty.name);
  QAction* big = app->BigStartStopButton();
  ASSERT_TRUE(big);
  EXPECT_EQ(big->text(), "  Aufzeichnung starten");
  // One action serves both ways: the first trigger opens the chosen port and sets status 2, the
  // next closes it and returns to 0.
  big->trigger();
  EXPECT_EQ(Session().State().PortStatus, 2);
  EXPECT_TRUE(app->Ports().SerialPortOpen());
  EXPECT_EQ(big->text(), "  Aufzeichnung stoppen");
  EXPECT_EQ(big->data().toInt(), 1);
  big->trigger();
  EXPECT_EQ(Session().State().PortStatus, 0);
  EXPECT_FALSE(app->Ports().SerialPortOpen());
  EXPECT_EQ(big->text(), "  Aufzeichnung starten");
}

TEST_F(LiveMenusTest, DataSetListIsRefreshedWhenItDropsDown) {
  TQXLogMemoryStream* s = Session().Stream(Session().State().ShownChannel);
  ASSERT_TRUE(s);
  const int before = form->ChannelBar().DataSetCombo->count();
  auto ds = std::make_unique<TQXDataSet>();
  ds->Name = "neu abgeteilt";
  s->DataSet.push_back(std::move(ds));
  // The data set is put into the stream directly, so this flag is what tells the window that its
  // list is out of date.
  s->Info.ListChanged = true;
  // Called directly, showPopup takes the path a click on the combo box takes; the new entry must
  // be there once it returns.
  form->ChannelBar().DataSetCombo->showPopup();
  form->ChannelBar().DataSetCombo->hidePopup();
  EXPECT_EQ(form->ChannelBar().DataSetCombo->count(), before + 1);
}

TEST_F(LiveMenusTest, HelpEntriesOpenTheShippedPagesAndTheWebAddresses) {
  std::vector<QUrl> opened;
  // Stands in for the desktop's opener, so no browser starts; returning true reports each address
  // as opened.
  app->OpenUrl = [&](const QUrl& u) {
    opened.push_back(u);
    return true;
  };
  fs::create_directories(root / "Help");
  for (const char* f : {"Hilfe.html", "Schnelleinstieg.html"})
    fs::copy_file(fs::path(QX_SOURCE_DIR) / "data" / "Help" / f, root / "Help" / f);
  // The order here fixes the indexes checked below: two local pages first, then two web addresses.
  for (const char* name : {"MenuHilfeAufrufen", "MenuHilfeSchnelleinstieg", "QuorvixHomepage", "QuorvixForum"})
    form->findChild<QAction*>(name)->trigger();
  ASSERT_EQ(opened.size(), 4u);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString((root / "Help" / "Hilfe.html").string())));
  EXPECT_EQ(opened[1].fileName(), "Schnelleinstieg.html");
  for (size_t i : {2u, 3u}) EXPECT_EQ(opened[i].scheme(), "https");
  // A missing page is reported, not opened.
  fs::remove(root / "Help" / "Hilfe.html");
  host.shown.clear();
  form->findChild<QAction*>("MenuHilfeAufrufen")->trigger();
  EXPECT_EQ(opened.size(), 4u);
  EXPECT_EQ(host.shown.size(), 1u);
}

}  // namespace
