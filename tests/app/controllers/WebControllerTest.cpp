// The web and pass-through controller built without the main window: the page's commands reach
// the host only where they may, the page follows the settings as they are at the time, and the
// pass-through lines reach the port the settings dialog opened.
#include "controllers/WebController.h"

#include "HostServices.h"
#include "ProgramSettings.h"
#include "PtyPair.h"
#include "platform/QXChart.h"
#include "platform/SerialPortNG.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Drives the web controller through its host callbacks, which read and write plain fields of this
// fixture. A test changes the device, the port status or the pass-through port and the next call
// sees it, without building the controller again. Effects show up as recorded channel switches,
// start and stop counts, page time stamps and bytes on a pseudo-terminal. Time is the fake host's
// clock, moved by hand, so the page interval is tested without waiting. The host is installed
// before the controller is built and removed only after the controller is gone.
class WebControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetHost(&host);
    dir = fs::temp_directory_path() / ("qx_webctl_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    TQXWebController::THost h;
    h.Device = [this] { return device; };
    h.SwitchAllowed = [this] { return switchAllowed; };
    h.SwitchToChannel = [this](int c) { switched.push_back(c); };
    h.PortStatus = [this] { return portStatus; };
    h.StartRecording = [this] { ++starts; };
    h.StopRecording = [this] { ++stops; };
    h.PassthroughPort = [this] { return passthrough; };
    web = std::make_unique<TQXWebController>(settings, std::move(h));
  }
  void TearDown() override {
    web.reset();
    SetHost(nullptr);
    // With an error code, a folder that cannot be removed does not throw out of TearDown.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // A running server on a free loopback port, drawing the test's chart.
  void StartServer() {
    web->CreateWebServer(dir.string(), &chart);
    // Port 0 lets the system pick a free port, so no fixed number can already be taken.
    web->StartWebServer("127.0.0.1", 0);
    ASSERT_TRUE(web->WebServerRunning());
  }

  TFakeHost host;
  fs::path dir;
  ProgramSettings settings;
  // The channel here is counted from 0: the device shows index 1 of 4 channels, which the page
  // calls channel 2.
  TQXWebController::TDeviceState device{true, "Testlader", 1, 4};
  bool switchAllowed = true;
  std::vector<int> switched;
  int portStatus = 0;
  int starts = 0, stops = 0;
  TSerialPortNG* passthrough = nullptr;
  TQXChart chart;
  // Declared after the chart and the settings it works with, so it would be destroyed before them
  // even without the reset in TearDown.
  std::unique_ptr<TQXWebController> web;
};

}  // namespace

TEST_F(WebControllerTest, SetChannelSwitchesOnlyToAnotherChannelOfTheDeviceAfterStartUp) {
  struct Case {
    const char* what;
    bool present;
    bool allowed;
    int channel;   // 1-based, as the page sends it
    int expected;  // 0-based channel switched to; -1: none
  } cases[] = {
      {"another channel", true, true, 3, 2},
      {"the last channel", true, true, 4, 3},
      {"the channel shown", true, true, 2, -1},
      {"below the first", true, true, 0, -1},
      {"past the last", true, true, 5, -1},
      {"before the first activation", true, false, 3, -1},
      {"without a device", false, true, 3, -1},
  };
  // The page's number less one is the index: 3 becomes 2 and is switched to, 2 becomes 1, which is
  // already shown, and 5 becomes 4, past the last index 3.
  for (const Case& c : cases) {
    device.Present = c.present;
    switchAllowed = c.allowed;
    switched.clear();
    web->Command({c.channel, "SetChannel"});
    // Comparing whole lists also catches a second switch for one command, not just a wrong
    // channel.
    const std::vector<int> expected = c.expected < 0 ? std::vector<int>{} : std::vector<int>{c.expected};
    EXPECT_EQ(switched, expected) << c.what;
  }
  EXPECT_EQ(starts + stops, 0);
}

// The option guards stopping only: a start goes through with it off, unless the status is already
// 2. A stop needs the option on and a status of 1 or 2; an unknown command does neither.
TEST_F(WebControllerTest, RecordCommandsFollowTheRecordOptionReadAtTheCommand) {
  struct Case {
    bool option;
    int status;
    const char* command;
    int starts, stops;
  } cases[] = {
      {false, 0, "START_RECORDING", 1, 0}, {false, 2, "START_RECORDING", 0, 0},
      {false, 2, "STOP_RECORDING", 0, 0},  {true, 2, "STOP_RECORDING", 0, 1},
      {true, 1, "STOP_RECORDING", 0, 1},   {true, 0, "STOP_RECORDING", 0, 0},
      {true, 1, "START_RECORDING", 1, 0},  {true, 1, "unknown", 0, 0},
  };
  for (const auto& c : cases) {
    // The option changes after the controller was made: it is read when the command arrives.
    settings.WebserverRecordOption = c.option;
    portStatus = c.status;
    starts = stops = 0;
    web->Command({-1, c.command});
    EXPECT_EQ(starts, c.starts) << c.command << " option " << c.option << " status " << c.status;
    EXPECT_EQ(stops, c.stops) << c.command << " option " << c.option << " status " << c.status;
  }
}

TEST_F(WebControllerTest, PageShowsTheDeviceAndTheCurrentRecordOption) {
  settings.WebserverRecordOption = false;
  TWebPageInfo info = web->PageInfo();
  EXPECT_EQ(info.DeviceName, "Testlader");
  EXPECT_EQ(info.Channel, 2);
  EXPECT_FALSE(info.RecordButtons);
  EXPECT_EQ(info.Time, host.now);
  settings.WebserverRecordOption = true;
  device.Present = false;
  info = web->PageInfo();
  EXPECT_EQ(info.DeviceName, "");
  // The device state still holds index 1, which would give 2; without a device the page falls back
  // to channel 1 and an empty name.
  EXPECT_EQ(info.Channel, 1);
  EXPECT_TRUE(info.RecordButtons);
}

TEST_F(WebControllerTest, PageIsWrittenOnlyWhileRunningAndOfferedAtMostEveryInterval) {
  // Without a server nothing happens.
  web->PageOffer();
  web->UpdateWebPage();
  web->Command({-1, "START_RECORDING"});
  EXPECT_EQ(web->Server(), nullptr);

  StartServer();
  // Every command regenerates the page.
  host.now += 1.0 / 86400.0;
  // Times count in days, so 1.0 / 86400.0 is one second. The command has to stamp the page with
  // the moved clock.
  web->Command({3, "SetChannel"});
  EXPECT_EQ(web->Server()->LastPageUpdate, host.now);
  const TDateTime stamped = host.now;
  host.now += 2.0 / 86400.0;
  // Two seconds after the last page the offer is declined; four more make six, and the next offer
  // is taken. A direct update one second later is not held back by the interval.
  web->PageOffer();
  EXPECT_EQ(web->Server()->LastPageUpdate, stamped);
  host.now += 4.0 / 86400.0;
  web->PageOffer();
  EXPECT_EQ(web->Server()->LastPageUpdate, host.now);
  // The data-set switch writes at once.
  host.now += 1.0 / 86400.0;
  web->UpdateWebPage();
  EXPECT_EQ(web->Server()->LastPageUpdate, host.now);
  EXPECT_TRUE(fs::exists(dir / "WebServer" / "TEMP_index.html"));
  EXPECT_TRUE(fs::exists(dir / "WebServer" / "TEMP_mychart.jpg"));

  web->StopWebServer();
  EXPECT_FALSE(web->WebServerRunning());
  // Stopping keeps the server object, so its last stamp can still be read. Ten seconds pass before
  // the next update, so the interval cannot be what holds it back.
  const TDateTime stopped = web->Server()->LastPageUpdate;
  host.now += 10.0 / 86400.0;
  web->UpdateWebPage();
  EXPECT_EQ(web->Server()->LastPageUpdate, stopped);
}

TEST_F(WebControllerTest, PassthroughLinesReachOnlyAnOpenPort) {
  EXPECT_FALSE(web->PassthroughOpen());
  web->PassthroughSend("ohne Port\r\n");  // no port: nothing happens

  PtyPair pty;
  ASSERT_FALSE(pty.name.empty()) << "openpty failed";
  TSerialPortNG port;
  passthrough = &port;
  EXPECT_FALSE(web->PassthroughOpen());
  // The port object exists but is not open: the line is dropped, not kept for later, or it would
  // come out ahead of the one read below.
  web->PassthroughSend("geschlossen\r\n");
  TPortSettings ps;
  ps.PortName = pty.name;
  ps.BaudRate = 57600;
  ASSERT_TRUE(port.Open(ps)) << port.LastError().Msg;
  ASSERT_TRUE(web->PassthroughOpen());
  web->PassthroughSend("12.6;3.2\r\n");
  // The line is 8 characters plus \r\n, so 10 bytes are awaited.
  EXPECT_EQ(pty.Receive(10), "12.6;3.2\r\n");
  port.Close();
  EXPECT_FALSE(web->PassthroughOpen());
  web->PassthroughSend("danach\r\n");
  Bytes rest;
  pty.ReadAvailable(rest);
  EXPECT_EQ(rest, "");
}
