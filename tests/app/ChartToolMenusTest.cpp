// The curve menu and the chart tools in the program's main window: their entries, the curve
// list's context menu and the windows they open.
#include "ChartTools.h"
#include "platform/CurveList.h"
#include "CurveMenu.h"
#include "DatenManipulieren_Toolbox.h"
#include "DeviceUtils.h"
#include "LogStream.h"
#include "Session.h"
#include "EndwerteAssistent_Toolbox.h"
#include "platform/QXChart.h"
#include "XAchse_ZeitDatum_Toolbox.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTabWidget>

#include "ProgramWindowFixture.h"

namespace {

// Opens the curve menu and the tool windows of the running program through the main form's own
// actions, and checks which chart, device and data set they work on. The tool windows come from
// the tools object found with the main chart, the actions from the form by their object names. The
// time tool tests first put a device, and in one case streams with data sets, into the session,
// because the window takes its format and start time from there when it opens. They then read back
// the window, the device and the chart.
class ChartToolMenusTest : public TProgramWindowFixture {
 protected:
  std::string FolderTag() const override { return "qx_charttools"; }
};

TEST_F(ChartToolMenusTest, TheChartMenusOfferTheToolsAndTheCurveListItsMenu) {
  for (const char* name : {"Grafik_EndwerteAssistent", "Grafik_EditDataTable", "dxBarButton1", "Grafik_ZeitFormatXAchse"}) {
    bool inPopup = false;
    for (QAction* a : form->Popup_Grafik->actions()) inPopup |= a->objectName() == name;
    EXPECT_TRUE(inPopup) << name;
  }
  ASSERT_NE(TQXChartTools::Of(app->Chart()), nullptr);
  // The curve menu belongs to the tools object, so it can be checked without a right click on the
  // list.
  TQXCurveMenu* menu = TQXChartTools::Of(app->Chart())->CurveMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(form->ChartListBox->contextMenuPolicy(), Qt::CustomContextMenu);
  // The template commands of the chart menu, in "Vorlage".
  EXPECT_EQ(menu->Vorlage->actions().size(), 3);
  // The four placeholders stay hidden and do nothing.
  int hidden = 0;
  // Each action that is both invisible and disabled adds 1; a hidden but enabled one would not
  // count.
  for (QAction* a : menu->actions()) hidden += !a->isVisible() && !a->isEnabled();
  EXPECT_EQ(hidden, 4);
  Screenshot(form, "MainWindow");
}

TEST_F(ChartToolMenusTest, TheToolWindowsAreMadeOnceAndActOnTheMainChart) {
  TQXChartTools& tools = *TQXChartTools::Of(app->Chart());
  TDatenManipulieren_Toolbox* m = tools.DatenManipulieren();
  ASSERT_NE(m, nullptr);
  // The second request must return the same pointer: the window is kept, not built anew.
  EXPECT_EQ(tools.DatenManipulieren(), m);
  form->findChild<QAction*>("dxBarButton1")->trigger();
  EXPECT_TRUE(m->isVisible());
  EXPECT_FALSE(m->isModal());
  // One entry per curve of the main chart shows which chart the window was bound to.
  EXPECT_EQ(m->MinMaxSelect->count(), form->MainChart->SeriesCount());
  m->close();
  TEndwerteAssistent_Toolbox* e = tools.EndwerteAssistent();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(tools.EndwerteAssistent(), e);
}

TEST_F(ChartToolMenusTest, TheTimeToolOpensWithTheDevicesFormatWithoutADataSet) {
  TQXSession& session = app->Session();
  // The device has to exist before the trigger, since without a data set its format is what the
  // window shows.
  session.CreateDevice(31, DeviceTypeToName(31));
  TQXDevice* dev = session.Device();
  ASSERT_NE(dev, nullptr);
  dev->DateTimeFormat = "R_%h%:%n%:%s";
  form->findChild<QAction*>("Grafik_ZeitFormatXAchse")->trigger();
  TXAchse_ZeitDatum_Toolbox* w = TQXChartTools::Of(app->Chart())->XAchseZeitDatum();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->FormatCombo->currentText(), "R_%h%:%n%:%s");
  // With no data set there is no stored start time, so the picker takes the host's clock; 1e-6
  // days is about 0.09 s.
  EXPECT_NEAR(w->PickerTime(), host.now, 1e-6);
  // Typing reaches the device and the chart at once; the cancel below has to bring back the format
  // found at opening.
  w->FormatCombo->setEditText("Z_%hh%:%nn");
  EXPECT_EQ(dev->DateTimeFormat, "Z_%hh%:%nn");
  EXPECT_EQ(form->MainChart->TimePattern(), "Z_%hh%:%nn");
  w->Button_Abbrechen->click();
  EXPECT_EQ(dev->DateTimeFormat, "R_%h%:%n%:%s");
}

TEST_F(ChartToolMenusTest, TheTimeToolTakesTheShownDataSetOfTheCurrentChannelOnly) {
  TQXSession& session = app->Session();
  session.CreateDevice(31, DeviceTypeToName(31));
  TQXDevice* dev = session.Device();
  ASSERT_NE(dev, nullptr);
  dev->DateTimeFormat = "R_%h%:%n%:%s";
  dev->CurrentChannel = 1;
  session.CreateStreams();
  TQXLogMemoryStream* other = session.Stream(0);
  TQXLogMemoryStream* shown = session.Stream(1);
  ASSERT_NE(other, nullptr);
  ASSERT_NE(shown, nullptr);
  // Both channels show a set at index 0, so only CurrentChannel can decide between "A_%s" and
  // "B_%n".
  for (TQXLogMemoryStream* s : {other, shown}) {
    s->DataSet.push_back(std::make_unique<TQXDataSet>());
    s->ShownDataSet = 0;
  }
  other->DataSet[0]->DateTimeFormat = "A_%s";
  shown->DataSet[0]->DateTimeFormat = "B_%n";
  shown->DataSet[0]->TimeBase = 45000.25;
  form->findChild<QAction*>("Grafik_ZeitFormatXAchse")->trigger();
  TXAchse_ZeitDatum_Toolbox* w = TQXChartTools::Of(app->Chart())->XAchseZeitDatum();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->FormatCombo->currentText(), "B_%n");
  EXPECT_NEAR(w->PickerTime(), 45000.25, 1e-6);
  w->Button_Abbrechen->click();
  // A shown set that is no longer there: the device's values again.
  shown->ShownDataSet = 5;
  form->findChild<QAction*>("Grafik_ZeitFormatXAchse")->trigger();
  // Index 5 with a single set in the list counts as no set. The pointer w is still good because
  // the window outlives its closing.
  EXPECT_EQ(w->FormatCombo->currentText(), "R_%h%:%n%:%s");
  w->Button_Abbrechen->click();
}

}  // namespace
