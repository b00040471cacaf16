// The KML export entry of the file menu: enabled by the device's GPS data, refused for other
// devices, and writing the track of the main chart's series to the chosen file.
#include "DeviceUtils.h"
#include "HostServices.h"
#include "OmniXML_INI.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "QXApp.h"
#include "platform/QXChart.h"
#include "platform/QXChartMain.h"
#include "QXMain.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include "ProgramWindowFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Links the registration in BeforeWindow to the CreateDevice call in the export test; both must
// use the same number.
constexpr uint8_t kFakeGpsType = 141;

// A device with GPS data: series 0 latitude, 1 longitude, 2 speed, 3 height.
class TFakeGpsDevice : public TQXDevice {
 public:
  int32_t DatenelementeAnzahl(int32_t) override { return 5; }
};

class KmlExportMenuTest : public TProgramWindowFixture {
 protected:
  std::string FolderTag() const override { return "qx_kmlmenu"; }
  // Registered before the window is built. The index list names the series in the order longitude,
  // latitude, height, speed: {1, 0, 3, 2} takes longitude from series 1 and latitude from series
  // 0.
  void BeforeWindow() override { RegisterDeviceClass(kFakeGpsType, [] { return std::make_unique<TFakeGpsDevice>(); },
                                                          {.HasGPSData = true, .GPSSeriesIndex = {1, 0, 3, 2}}); }
  void SetUp() override {
    TProgramWindowFixture::SetUp();
    form->FormActivate();
  }
};

}  // namespace

TEST_F(KmlExportMenuTest, TheEntryFollowsTheDeviceAndRefusesDevicesWithoutGpsData) {
  auto* datei = form->findChild<QMenu*>("Datei");
  ASSERT_NE(datei, nullptr);
  QAction* kml = app->Output().Datei_ExportToKML();
  ASSERT_NE(kml, nullptr);
  EXPECT_TRUE(datei->actions().contains(kml));
  EXPECT_EQ(kml->text(), QString::fromUtf8("Google Earth Export (KML)"));

  // Only the second argument changes between the two calls, so it alone accounts for the entry's
  // state.
  app->Output().SetDeviceMenuStates(false, true, false);
  EXPECT_TRUE(kml->isEnabled());
  app->Output().SetDeviceMenuStates(false, false, false);
  EXPECT_FALSE(kml->isEnabled());

  // The click handler is called directly, past the disabled entry, so the refusal has to come from
  // the handler itself.
  Session().CreateDevice(31, "Testformat Lader");
  host.shown.clear();
  app->Output().Datei_ExportToKMLClick();
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].text, "No KML export for this device !");
}

TEST_F(KmlExportMenuTest, ExportsTheTrackOfTheMainChart) {
  Session().CreateDevice(kFakeGpsType, "NMEA 0183");
  TQXDataInfo info;
  // Five entries, matching the count the fake device reports and the count passed to the series
  // creation below.
  info.WertVorgaben.resize(5);
  ::CreateNewChartSeries(*form->MainChart, 0, info, 5, false);
  // The points below go to series 0 to 3, so fewer than four must stop the test here.
  ASSERT_GE(form->MainChart->SeriesCount(), 4);
  // Each quantity has its own range of values, so a mix-up of two series shows in the exported
  // text.
  const double lat[3] = {48.1, 48.2, 48.3}, lon[3] = {11.5, 11.6, 11.7}, v[3] = {10, 20, 30}, h[3] = {500, 510, 520};
  for (int i = 0; i < 3; ++i) {
    form->MainChart->AddPoint(0, i, lat[i]);
    form->MainChart->AddPoint(1, i, lon[i]);
    form->MainChart->AddPoint(2, i, v[i]);
    form->MainChart->AddPoint(3, i, h[i]);
  }
  // Given without an extension; the export is expected to append ".kml".
  const std::string file = (root / "track").string();
  host.fileAnswers = {file};
  app->Output().Datei_ExportToKMLClick();
  ASSERT_TRUE(fs::exists(file + ".kml"));
  std::ifstream in(file + ".kml", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Each point is written as longitude, latitude, height. The expected element begins with the
  // second point, 11.6,48.2,510, and ends with the third.
  EXPECT_NE(text.str().find("<coordinates>11.6,48.2,510 11.7,48.3,520</coordinates>"), std::string::npos);
  // The largest of the speeds 10, 20 and 30 in series 2.
  EXPECT_NE(text.str().find("<tr><td>Maximum speed</td><td>30 km/h</td></tr>"), std::string::npos);

  // A cancelled file choice writes nothing.
  fs::remove(file + ".kml");
  host.fileAnswers = {""};
  app->Output().Datei_ExportToKMLClick();
  // The earlier export was removed first, so a file found here could only come from this second
  // click.
  EXPECT_FALSE(fs::exists(file + ".kml"));
}
