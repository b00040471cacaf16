/*
 * Drives TQXReceiver with a session, a probe device and fakes for the serial port, the HID port,
 * the window hooks and the host. The tests act through the port click handlers, OnRxCluster,
 * OnRxError or HandleDataString. Bytes then pass through the framing of the session's current
 * device and come out at the Auswertung callback, where the fixture records them. Port changes are
 * read back from the session state, the receive status and what the fakes saw. PortStatus runs 0
 * closed, 1 open, 2 open with recording. The host and the list of device calls are global, so
 * tests set or clear them before relying on them.
 */
#include "DeviceUtils.h"
#include "Framing.h"
#include "Log.h"
#include "ProgramState.h"
#include "LogStream.h"
#include "Messages.h"
#include "Receiver.h"
#include "ReceiveRolesStub.h"
#include "Session.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

namespace {

struct FakeSerial : ISerialPortNG {
  // active is what the receiver sees as the port's state. canOpen = false makes an opening fail
  // without any further signal, and xonxoff turns on software flow control for the handlers.
  bool active = false, canOpen = true, xonxoff = false;
  // Oldest cluster first; the bool is the error flag handed out with the bytes.
  std::deque<std::pair<Bytes, bool>> waiting;
  std::vector<Bytes> sent;
  // dtr and rts start at -1 so that a line never touched can be told from one switched off (0) or
  // on (1).
  int dtr = -1, rts = -1, readRequests = 0, clears = 0;
  bool Active() const override { return active; }
  // There is no return value, so the receiver learns of a refused opening by asking Active()
  // afterwards. Closing works whatever canOpen says.
  void SetActive(bool on) override { active = on && canOpen; }
  int ClustersWaiting() const override { return static_cast<int>(waiting.size()); }
  // Takes the front without checking, so the caller must have seen ClustersWaiting() above 0;
  // front() on an empty deque is undefined.
  Bytes ReadNextCluster(bool& error) override {
    auto c = waiting.front();
    waiting.pop_front();
    error = c.second;
    return c.first;
  }
  void ClearRxQueue() override { ++clears; }
  void SendString(const Bytes& d) override { sent.push_back(d); }
  void SetDTR(bool on) override { dtr = on; }
  void SetRTS(bool on) override { rts = on; }
  bool UsesXonXoff() const override { return xonxoff; }
  void ReadRequest() override { ++readRequests; }
  std::string PortName() const override { return "/dev/pts/9"; }
  TRxErrorMsg openError;
  TRxErrorMsg LastError() const override { return openError; }
};

// Same rule as the serial fake: a refused opening shows as Active() staying false, with the reason
// left in openError.
struct FakeHid : IHidPortNG {
  bool active = false, canOpen = true;
  TRxErrorMsg openError;
  bool Active() const override { return active; }
  void SetActive(bool on) override { active = on && canOpen; }
  TRxErrorMsg LastError() const override { return openError; }
};

struct Hooks : TReceiveRolesStub {
  std::vector<std::string> calls;
  // Answer to the check for a chosen device; false makes the open handler give up even when the
  // port itself could open.
  bool deviceChosen = true;
  bool autoSaveRunning = false;
  bool CheckPortDeviceInComboAgain() override { return deviceChosen; }
  bool AutoSaveEnabled() override { return true; }
  void SetAutoSaveTimer(bool running) override { autoSaveRunning = running; }
  void EnableCombos(bool on) override { calls.push_back(on ? "EnableCombos(1)" : "EnableCombos(0)"); }
  // Lets a test act at the point where the receiver hands control to the event loop. Left empty,
  // ProcessMessages does nothing.
  std::function<void()> onProcessMessages;
  void ProcessMessages() override {
    if (onProcessMessages) onProcessMessages();
  }
};

// Calls that reached a device, with the device's number.
std::vector<std::string>& DeviceCalls() {
  // Kept outside the devices because a test may have its device freed and replaced in the middle
  // of an opening; counters inside the device would go with it. The list outlives single tests, so
  // clear it before comparing.
  static std::vector<std::string> calls;
  return calls;
}

// Device that records what the receive path asks of it.
struct ProbeDevice : TQXDevice {
  // These counters belong to one device object and start again at 0 when CreateDevice makes a new
  // one.
  int stopLive = 0, startLive = 0;
  bool needsLineEnd = false;     // frames telegrams ending in '\n'
  bool consumesNothing = false;  // a faulty device that never frames anything and keeps it all
  // Stays 0 unless a test sets it. It is read when a call is recorded, so entries made before the
  // assignment carry the old number.
  int id = 0;
  void StartLiveabfrage() override {
    ++startLive;
    DeviceCalls().push_back("StartLive " + std::to_string(id));
  }
  void DeviceFirstOpen(IQXDevicePort&) override { DeviceCalls().push_back("FirstOpen " + std::to_string(id)); }
  void RecordingStarted() override { DeviceCalls().push_back("RecordingStarted " + std::to_string(id)); }
  int requests = 0;
  void DatenAnfordernStarten(IQXDevicePort&) override { ++requests; }
  void StopLiveabfrage() override { ++stopLive; }
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override {
    // With neither flag set the base class does the framing, which lets the tests cover the
    // default path with the same device.
    if (!consumesNothing && !needsLineEnd) return TQXDevice::FrameChunk(chunk, rest, port, telegrams);
    // The new bytes are joined to the kept ones before the search, so a telegram split over two
    // chunks is found whole.
    rest += chunk;
    if (consumesNothing) return;
    // Cuts from the front, line end included, and searches again from the start, since erase moved
    // the remaining bytes down. "T1\nT2\nhal" gives "T1\n" and "T2\n" and leaves "hal" in rest.
    for (size_t p = rest.find('\n'); p != std::string::npos; p = rest.find('\n')) {
      telegrams.push_back(rest.substr(0, p + 1));
      rest.erase(0, p + 1);
    }
  }
};

// Wires a fresh session, device and receiver for every test. The receiver gets the session, the
// ports and the hooks at construction, so they must live at least as long as it does.
struct ReceiveFixture : ::testing::Test {
  TFakeHost host;
  TQXSession session;
  FakeSerial serial;
  FakeHid hid;
  Hooks hooks;
  std::unique_ptr<TQXReceiver> rx;
  // Points into the session, which owns the device. After any CreateDevice it must be fetched
  // again before use.
  ProbeDevice* dev = nullptr;
  // Telegram and evaluation mode, in the order they were evaluated.
  std::vector<std::pair<Bytes, int>> evaluated;
  // Runs parallel to evaluated: entry i holds the display suppression flag as it was while
  // telegram i was evaluated.
  std::vector<bool> suppressedAt;
  // Marks the counters so that a reset to 1 shows.
  void MarkCounters() {
    for (int c = 0; c < 10; ++c) session.Stream(c)->TelegramCounter = 9;
  }
  // Looks at the first and last of the ten streams. It means something only after MarkCounters,
  // because a counter could otherwise stand at 1 already.
  bool CountersReset() { return session.Stream(0)->TelegramCounter == 1 && session.Stream(9)->TelegramCounter == 1; }

  void SetUp() override {
    SetHost(&host);
    // CreateDevice(177, ...) goes through this factory, which is why the casts of
    // Session().Device() to ProbeDevice hold.
    RegisterDeviceClass(177, [] { return std::make_unique<ProbeDevice>(); });
    session.CreateDevice(177, "");
    dev = static_cast<ProbeDevice*>(session.Device());
    rx = std::make_unique<TQXReceiver>(session, serial, hid, hooks);
    session.CreateStreams();
    rx->Auswertung = [this](const Bytes& t, uint8_t mode) {
      evaluated.push_back({t, mode});
      // Must be read inside the callback: the receiver changes the flag between telegrams, so a
      // look after the run would show just the last value.
      suppressedAt.push_back(session.State().AnzeigeUnterdruecken);
      return true;
    };
  }
  void TearDown() override {
    // The receiver goes first because it was built on the session and the fakes. The host is
    // unhooked last, since it is a member of this fixture and must not stay registered once the
    // fixture is gone.
    rx.reset();
    session.FreeStreams();
    session.FreeDevice();
    SetHost(nullptr);
  }
};

}  // namespace

TEST_F(ReceiveFixture, OpenWithRecordingFromClosedPassesThroughOpen) {
  serial.waiting.push_back({"old", false});
  MarkCounters();
  rx->PortOffenMitAufzeichnungClick(true);
  EXPECT_EQ(session.State().PortStatus, 2);
  // The previous status is 1 and not 0, which shows that opening with recording first went to
  // plain open and from there to recording.
  EXPECT_EQ(session.State().PortStatusVorher, 1);
  EXPECT_TRUE(CountersReset());
  EXPECT_TRUE(serial.waiting.empty());  // clusters left in the port were discarded
  EXPECT_EQ(dev->startLive, 1);
  // 2 -> 1 keeps the port open and stops recording; 1 -> 2 keeps the counters.
  MarkCounters();
  rx->PortOffenKeineAufzeichnungClick(false);
  EXPECT_EQ(session.State().PortStatus, 1);
  EXPECT_TRUE(CountersReset());
  MarkCounters();
  rx->PortOffenMitAufzeichnungClick(false);
  EXPECT_EQ(session.State().PortStatus, 2);
  // The counters still stand at the 9 set by MarkCounters. Switching recording on while the port
  // is already open counts on.
  EXPECT_FALSE(CountersReset());
  EXPECT_EQ(dev->startLive, 1);
}

// The window shows what the port handlers leave in the receive status; a refused open leaves it
// closed.
TEST_F(ReceiveFixture, PortHandlersLeaveTheirStateInTheReceiveStatus) {
  // Taken once and read after every handler, so the test depends on Status() returning a reference
  // to the one object the handlers update.
  const TReceiveStatus& st = rx->Status();
  serial.canOpen = false;
  // Revision tells the window that something changed. The refused open below must leave it as it
  // is, while each successful step has to raise it.
  unsigned seen = st.Revision;
  rx->PortOffenMitAufzeichnungClick(false);
  EXPECT_EQ(st.PortImage, imgPortClosed);
  EXPECT_EQ(st.PortButtons, TPortButton::Geschlossen);
  EXPECT_EQ(st.Revision, seen);
  serial.canOpen = true;

  struct Step {
    std::function<void()> act;
    int portImage;
    TPortButton buttons;
    int startStopImage, startStopTag;
  };
  // The steps build on each other, closed to open, open to recording, recording to closed, so
  // their order matters. Image 35 with tag 1 belongs to the recording step; the other two expect
  // 34 with tag 0.
  const Step steps[] = {
      {[&] { rx->PortOffenKeineAufzeichnungClick(false); }, imgPortOpen, TPortButton::OffenKeineAufzeichnung, 34, 0},
      {[&] { rx->PortOffenMitAufzeichnungClick(false); }, imgPortOpen, TPortButton::OffenMitAufzeichnung, 35, 1},
      {[&] { rx->PortGeschlossenClick(false); }, imgPortClosed, TPortButton::Geschlossen, 34, 0},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    steps[i].act();
    // Asks for greater, not for exactly one more, so a handler may raise the revision several
    // times in one step.
    EXPECT_GT(st.Revision, seen);
    seen = st.Revision;
    EXPECT_EQ(st.PortImage, steps[i].portImage);
    EXPECT_EQ(st.PortButtons, steps[i].buttons);
    EXPECT_EQ(st.StartStop.Image, steps[i].startStopImage);
    EXPECT_EQ(st.StartStop.Tag, steps[i].startStopTag);
    EXPECT_FALSE(st.StartStop.Caption.empty());
  }
  EXPECT_EQ(st.RxImage, imgRxIdle);
  EXPECT_EQ(st.TxImage, imgTxIdle);
}

TEST_F(ReceiveFixture, ClosingCallsStopLiveOnlyForTheMainWindow) {
  rx->PortOffenKeineAufzeichnungClick(false);
  // The argument tells whether the main window closes the port. With false the port closes just
  // the same, but the device is not told to stop its live query; the second round with true brings
  // stopLive to 1.
  rx->PortGeschlossenClick(false);
  EXPECT_EQ(dev->stopLive, 0);
  EXPECT_FALSE(serial.active);
  EXPECT_EQ(session.State().PortStatus, 0);
  EXPECT_EQ(session.State().PortStatusVorher, 1);
  rx->PortOffenKeineAufzeichnungClick(false);
  rx->PortGeschlossenClick(true);
  EXPECT_EQ(dev->stopLive, 1);
}

TEST_F(ReceiveFixture, XonOnFirstOpenXoffOnClose) {
  serial.xonxoff = true;
  rx->PortOffenKeineAufzeichnungClick(false);
  rx->PortGeschlossenClick(false);
  // ASSERT and not EXPECT, because the next two lines index into sent. Opening must send exactly
  // one byte, XON (0x11), and closing exactly one, XOFF (0x13).
  ASSERT_EQ(serial.sent.size(), 2u);
  EXPECT_EQ(serial.sent[0], "\x11");
  EXPECT_EQ(serial.sent[1], "\x13");
}

TEST_F(ReceiveFixture, PortThatCannotOpenLeavesTheStateAlone) {
  serial.canOpen = false;
  rx->PortOffenMitAufzeichnungClick(true);
  EXPECT_EQ(session.State().PortStatus, 0);
  ASSERT_FALSE(host.shown.empty());
  // openError is left at its default here, so the message ends with the port taken from PortName()
  // and gives no reason.
  EXPECT_EQ(host.shown[0].text, "ComPort kann nicht geöffnet werden!\r\n\r\nPort: /dev/pts/9");
  // Now the port could open but no device is chosen, and the status still has to stay 0.
  hooks.deviceChosen = false;
  serial.canOpen = true;
  rx->PortOffenKeineAufzeichnungClick(false);
  EXPECT_EQ(session.State().PortStatus, 0);
}

TEST_F(ReceiveFixture, PortOpenErrorNamesThePortAndTheReason) {
  // The first three cases carry no system text, so their reason must come from the fault kind.
  // Other has no wording of its own and has to pass the system text through.
  const struct {
    TPortFault fault;
    std::string msg, reason;
  } cases[] = {
      {TPortFault::Busy, "", "von einem anderen Programm benutzt"},
      {TPortFault::NoPermission, "", "Gruppe \"dialout\""},
      {TPortFault::Missing, "", "nicht vorhanden"},
      {TPortFault::Other, "Input/output error", "Grund: Input/output error"},
  };
  serial.canOpen = false;
  for (const auto& c : cases) {
    host.shown.clear();
    // Code 13 is the same in every case, so it cannot be what selects the reason. The port name
    // differs from the fake's PortName(), which shows that the message takes it from the error.
    serial.openError = {13, c.msg, "/dev/ttyUSB3", c.fault};
    rx->PortOffenKeineAufzeichnungClick(false);
    ASSERT_EQ(host.shown.size(), 1u);
    const std::string& text = host.shown[0].text;
    // rfind with start position 0 can match only at the very beginning, so this is a "starts with"
    // check.
    EXPECT_EQ(text.rfind("ComPort kann nicht geöffnet werden!", 0), 0u) << text;
    EXPECT_NE(text.find("/dev/ttyUSB3"), std::string::npos) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
  }
}

TEST_F(ReceiveFixture, UsbHidPathLeavesPortStatusVorherAndRefusesAFailedOpen) {
  // Sends the port handlers to the HID fake in place of the serial one.
  dev->PortKind = pkUsbHid;
  // A status never takes the value 7 in these tests, so finding it again at the end shows that
  // opening and closing over HID did not write the field.
  session.State().PortStatusVorher = 7;
  hid.canOpen = false;
  hid.openError = {0, "Failed to open a device: Permission denied", "16C0:05DF/SN:0815", TPortFault::NoPermission};
  rx->PortOffenMitAufzeichnungClick(false);
  EXPECT_EQ(session.State().PortStatus, 0);  // not shown as open and recording
  // The message names the device and why it could not be opened.
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_NE(host.shown[0].text.find("16C0:05DF/SN:0815"), std::string::npos) << host.shown[0].text;
  EXPECT_NE(host.shown[0].text.find("udev-Regel"), std::string::npos) << host.shown[0].text;
  hid.canOpen = true;
  rx->PortOffenMitAufzeichnungClick(false);
  EXPECT_EQ(session.State().PortStatus, 2);
  EXPECT_TRUE(hid.active);
  rx->PortGeschlossenClick(true);
  EXPECT_EQ(session.State().PortStatus, 0);
  EXPECT_FALSE(hid.active);
  EXPECT_EQ(session.State().PortStatusVorher, 7);
  // Unlike on the serial path, closing with true does not stop the live query here.
  EXPECT_EQ(dev->stopLive, 0);
}

TEST_F(ReceiveFixture, ClusterWhilePortClosedIsDroppedWithTheRest) {
  // An unfinished telegram from earlier. It must go together with the cluster, or it would be
  // joined to the first bytes after the next opening.
  dev->RestBuffer = "half";
  rx->OnRxCluster("data", false);
  EXPECT_TRUE(evaluated.empty());
  EXPECT_TRUE(dev->RestBuffer.empty());
}

TEST_F(ReceiveFixture, ClusterWithErrorIsDropped) {
  rx->PortOffenKeineAufzeichnungClick(false);
  dev->RestBuffer = "half";
  // The port is open this time, so the error flag alone causes the drop. The kept half goes as
  // well, because the bytes that should complete it are unreliable.
  rx->OnRxCluster("data", true);
  EXPECT_TRUE(evaluated.empty());
  EXPECT_TRUE(dev->RestBuffer.empty());
  EXPECT_EQ(rx->RxIndicator(), imgRxError);
}

TEST_F(ReceiveFixture, DoubleBufferIntervalsAndSuppression) {
  dev->UseRxDoubleBuffer = true;
  dev->RxDoubleBufferTime = 100;
  dev->RxDoubleBfrTimeExt = 2000;
  rx->PortOffenKeineAufzeichnungClick(false);
  // 551 bytes is the first length that selects the extended time; the 550 bytes further down still
  // get the short one.
  rx->OnRxCluster(Bytes(551, 'a'), false);
  EXPECT_EQ(rx->BufferTimer().Interval(), 2000);
  rx->RxDataBuffer.clear();
  // Fills the buffer by hand to test the limit on waiting clusters. With four waiting a new one
  // gets 100 ms; that one makes five, and the next, although a single byte long, gets 2000 ms.
  for (int i = 0; i < 4; ++i) rx->RxDataBuffer.push_back("x");
  rx->OnRxCluster(Bytes(550, 'a'), false);
  EXPECT_EQ(rx->BufferTimer().Interval(), 100);
  rx->OnRxCluster("y", false);  // five waiting now
  EXPECT_EQ(rx->BufferTimer().Interval(), 2000);
  rx->RxDataBuffer.clear();
  rx->OnRxCluster("A", false);
  rx->OnRxCluster("B", false);
  rx->OnRxCluster("C", false);
  EXPECT_TRUE(evaluated.empty());
  // A, B and C found at most two clusters waiting and are short, so the timer runs with 100 ms and
  // this step is just enough to fire it.
  host.Advance(100);
  ASSERT_EQ(evaluated.size(), 3u);
  // While the buffer is worked off, the display is held back for all telegrams but the last, so
  // three clusters cause one display update.
  EXPECT_EQ(suppressedAt, (std::vector<bool>{true, true, false}));
  EXPECT_FALSE(rx->BufferTimer().Enabled());
  EXPECT_EQ(rx->BufferTimer().Interval(), 100);
}

TEST_F(ReceiveFixture, ErrorsAreKeptAndLoggedByCode) {
  auto sink = std::make_shared<TSiMemorySink>();
  Si().AddSink(sink);
  Si().Enabled = true;
  // Code 0 is a plain notice and is logged at Message level; the code 5 that follows is logged as
  // an error and is what stays in the session state.
  rx->OnRxError(0, "ok", "/dev/ttyUSB0");
  rx->OnRxError(5, "Frame error", "/dev/ttyUSB0");
  EXPECT_EQ(session.State().PortFehlerCode, 5);
  EXPECT_EQ(session.State().PortFehlerText, "Frame error");
  EXPECT_TRUE(host.shown.empty());  // an ordinary error tells nobody and leaves the port alone
  auto e = sink->Entries();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].Level, TSiLevel::Message);
  EXPECT_EQ(e[1].Level, TSiLevel::Error);
  EXPECT_EQ(e[1].Title, "SerialPort /dev/ttyUSB0 Msg : Frame error (Code: 5)");
  // The logger is shared by the whole program, so the sink and the switch are taken back for the
  // tests that follow.
  Si().RemoveSink(sink);
  Si().Enabled = false;
}

// The serial layer found the device gone and closed the port.
TEST_F(ReceiveFixture, LostDeviceIsReportedOnceClosesThePortAndKeepsTheRecording) {
  rx->PortOffenMitAufzeichnungClick(false);
  ASSERT_EQ(session.State().PortStatus, 2);
  TQXLogMemoryStream& s = *session.Stream(0);
  // Stands for a recording not yet saved. Closing on a loss must leave both the bytes and the
  // modified flag untouched.
  s.Daten = "recorded";
  s.Info.SetDataModified(true);
  serial.waiting.push_back({"last", false});  // arrived just before the loss
  // The port is already inactive when the error is reported, so the receiver must fetch the
  // waiting cluster without relying on Active().
  serial.active = false;
  rx->OnRxError(12, "Gerät nicht mehr vorhanden, Port geschlossen", "/dev/pts/9", TPortFault::Missing);

  ASSERT_EQ(evaluated.size(), 1u);
  EXPECT_EQ(evaluated[0].first, "last");
  EXPECT_EQ(session.State().PortStatus, 0);
  // Goes straight from 2 to 0, without the stop at 1 that opening makes.
  EXPECT_EQ(session.State().PortStatusVorher, 2);
  EXPECT_EQ(rx->Status().PortImage, imgPortClosed);
  EXPECT_EQ(rx->Status().PortButtons, TPortButton::Geschlossen);
  EXPECT_EQ(rx->Status().StartStop.Tag, 0);
  EXPECT_EQ(rx->Status().Message, IDS(206) + " - " + IDS(200) + "/dev/pts/9");
  // The session keeps the program's own text for a loss, not the text passed to OnRxError.
  EXPECT_EQ(session.State().PortFehlerText, IDS(206));
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].kind, TMsgKind::Error);
  EXPECT_NE(host.shown[0].text.find(IDS(205)), std::string::npos);
  EXPECT_NE(host.shown[0].text.find("/dev/pts/9"), std::string::npos);
  EXPECT_EQ(s.Daten, "recorded");
  EXPECT_TRUE(s.Info.DataModified);
  // The auto-save timer keeps running after the port is closed, since the recording is still
  // marked as modified.
  EXPECT_TRUE(hooks.autoSaveRunning);

  // Later reports of the same loss, and a loss while closed, tell nobody again.
  rx->OnRxError(12, "Gerät nicht mehr vorhanden, Port geschlossen", "/dev/pts/9", TPortFault::Missing);
  EXPECT_EQ(host.shown.size(), 1u);
  // Opening again clears the status bar message.
  rx->PortOffenKeineAufzeichnungClick(false);
  EXPECT_EQ(session.State().PortStatus, 1);
  EXPECT_EQ(rx->Status().Message, "");
}

TEST_F(ReceiveFixture, LostDeviceEvaluatesTheDoubleBufferBeforeClosing) {
  dev->UseRxDoubleBuffer = true;
  rx->PortOffenMitAufzeichnungClick(false);
  rx->OnRxCluster("A", false);
  rx->OnRxCluster("B", false);
  ASSERT_TRUE(evaluated.empty());
  // The clock is not advanced, so the buffer timer cannot have fired. The loss itself has to work
  // off A and B before the status goes to 0.
  rx->OnRxError(12, "weg", "/dev/pts/9", TPortFault::Missing);
  ASSERT_EQ(evaluated.size(), 2u);
  EXPECT_EQ(evaluated[1].first, "B");
  EXPECT_TRUE(rx->RxDataBuffer.empty());
  EXPECT_EQ(session.State().PortStatus, 0);
  EXPECT_EQ(host.shown.size(), 1u);
}

TEST_F(ReceiveFixture, DefaultFramingWithBaseOperations) {
  Bytes data = "ABC";
  // HandleDataString is called directly, past the port status check in OnRxCluster, so no port
  // needs to be open. Base framing turns the whole chunk into one telegram.
  rx->HandleDataString(data, dev->RestBuffer);
  ASSERT_EQ(evaluated.size(), 1u);
  EXPECT_EQ(evaluated[0].first, "ABC");
  EXPECT_EQ(evaluated[0].second, 0);
  EXPECT_TRUE(dev->RestBuffer.empty());
}

TEST_F(ReceiveFixture, DefaultFramingKeepsIncompleteTelegrams) {
  dev->needsLineEnd = true;
  Bytes a = "T1\nT2\nhal";
  rx->HandleDataString(a, dev->RestBuffer);
  EXPECT_EQ(dev->RestBuffer, "hal");
  Bytes b = "XY\n";
  // Set between the two chunks: the telegram begun before the import and completed during it is
  // evaluated with mode 3, not 0.
  rx->ImportActive = true;
  rx->HandleDataString(b, dev->RestBuffer);
  ASSERT_EQ(evaluated.size(), 3u);
  EXPECT_EQ(evaluated[0].first, "T1\n");
  EXPECT_EQ(evaluated[1].first, "T2\n");
  EXPECT_EQ(evaluated[2].first, "halXY\n");
  EXPECT_EQ(evaluated[2].second, 3);
  EXPECT_TRUE(dev->RestBuffer.empty());
}

// Whatever a driver keeps waiting, the receiver drops it once it is longer than any telegram.
TEST_F(ReceiveFixture, AnEndlessRestIsDroppedWithBoundedMemory) {
  dev->consumesNothing = true;
  const Bytes piece(1000, 'x');
  // Offers 200,000 bytes in total. The limit is checked after every piece, so the rest may not
  // exceed it even for a moment between calls.
  for (int i = 0; i < 200; ++i) {
    Bytes data = piece;
    rx->HandleDataString(data, dev->RestBuffer);
    ASSERT_LE(dev->RestBuffer.size(), kMaxRestBuffer);
  }
  EXPECT_TRUE(evaluated.empty());
  dev->consumesNothing = false;
  Bytes data = "ok";
  rx->HandleDataString(data, dev->RestBuffer);
  ASSERT_EQ(evaluated.size(), 1u);
  // What was left in the rest may come out in front of "ok", hence the two bytes on top of the
  // limit.
  EXPECT_LE(evaluated[0].first.size(), kMaxRestBuffer + 2) << "reception goes on";
}

TEST_F(ReceiveFixture, ADeviceChangeWhileThePortOpensReachesTheNewDevice) {
  // Opening lets the event loop run; a device choice queued meanwhile frees the device the open
  // started with. Everything after that goes to the new device.
  DeviceCalls().clear();
  // The ids tell the two devices apart in the call list; an entry ending in 1 would mean that the
  // freed device was still addressed.
  dev->id = 1;
  hooks.onProcessMessages = [&] {
    hooks.onProcessMessages = nullptr;
    session.CreateDevice(177, "");
    static_cast<ProbeDevice*>(session.Device())->id = 2;
  };
  rx->PortOffenMitAufzeichnungClick(true);
  dev = static_cast<ProbeDevice*>(session.Device());
  EXPECT_EQ(session.State().PortStatus, 2);
  // Order counts as well: first-open steps, then the live query, then the start of recording.
  EXPECT_EQ(DeviceCalls(), (std::vector<std::string>{"FirstOpen 2", "StartLive 2", "RecordingStarted 2"}));
}


// A device made current on the serial port that stayed open (a device change) starts on it as on a
// port just opened: DTR and RTS as it wants them, its first-open steps and requests, and while
// recording its recording start; the live query stays with the window's commands. Nothing on a
// closed port.
TEST_F(ReceiveFixture, ADeviceOnThePortThatStayedOpenStartsAsAfterAnOpening) {
  struct Case {
    int status;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {0, {}},
      {1, {"FirstOpen 3"}},
      {2, {"FirstOpen 3", "RecordingStarted 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // Port and status are set by hand and not through the click handlers, because an opening would
    // already make the device calls this test wants to see from DeviceOnOpenPort.
    serial.active = c.status != 0;
    session.State().PortStatus = c.status;
    session.CreateDevice(177, "");
    dev = static_cast<ProbeDevice*>(session.Device());
    dev->id = 3;
    // The two lines get different values so that a mix-up of DTR and RTS would show.
    dev->SetDTR = true;
    dev->SetRTS = false;
    // Back to "never touched", otherwise the values of the previous case could pass for those of
    // this one.
    serial.dtr = serial.rts = -1;
    DeviceCalls().clear();
    rx->DeviceOnOpenPort();
    EXPECT_EQ(DeviceCalls(), c.calls);
    EXPECT_EQ(dev->requests, c.status != 0 ? 1 : 0);
    EXPECT_EQ(serial.dtr, c.status != 0 ? 1 : -1);
    EXPECT_EQ(serial.rts, c.status != 0 ? 0 : -1);
    EXPECT_TRUE(serial.sent.empty()) << "no XON: the port never stopped";
  }
}
