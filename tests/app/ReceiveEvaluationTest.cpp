/*
 * Drives TQXReceiver with hand-made telegrams and checks what ends up in the channel streams, the
 * counters, the log sink and the questions put to the host. A telegram passed to
 * DatenempfangAuswertung is judged by EvalDevice, which also names its channel, and is then stored
 * in that stream as a fixed or length-prefixed record. Port state, mode and RecordEnabled decide
 * whether it is stored. The save tests set the modified flags directly and script the host's
 * answers in order.
 */
#include "DeviceUtils.h"
#include "Log.h"
#include "LogStream.h"
#include "ProgramState.h"
#include "Receiver.h"

#include "FakePorts.h"
#include "ReceiveRolesStub.h"
#include "Session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {


// Stands in for the window side: it notes which channel was to be saved and reports saveResult, so
// a failing save can be played through.
struct EvalHooks : TReceiveRolesStub {
  std::vector<int> saveCalls;
  bool saveResult = true;
  int updates = 0;
  bool SaveChannel(int ch) override {
    saveCalls.push_back(ch);
    return saveResult;
  }
};

// Valid unless the telegram starts with "X"; channel from a leading digit; "N" is not logged.
struct EvalDevice : TQXDevice {
  bool DatenGueltig(const Bytes& t) override { return t.empty() || t[0] != 'X'; }
  uint8_t GetDatenKanal(const Bytes& t) override { return (t[0] >= '0' && t[0] <= '9') ? t[0] - '0' : 0; }
  bool IsLogData(const Bytes& t) override { return t[0] != 'N'; }
  uint8_t GetMaxKanal() override { return 2; }
};

// Reads four bytes as a little-endian number: 0F 00 00 00 gives 15. The inner cast to uint8_t
// keeps bytes from 0x80 up from being sign-extended into the higher bits. There is no range check,
// so callers assert the stream size first.
uint32_t LE32(const Bytes& b, size_t pos) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(b[pos + i])) << (8 * i);
  return v;
}

struct EvalFixture : ::testing::Test {
  TFakeHost host;
  TQXSession session;
  NullSerial serial;
  NullHid hid;
  EvalHooks hooks;
  std::unique_ptr<TQXReceiver> rx;
  // Not owned: points at the session's device and is valid until FreeDevice.
  EvalDevice* dev = nullptr;
  std::shared_ptr<TSiMemorySink> sink = std::make_shared<TSiMemorySink>();

  void SetUp() override {
    SetHost(&host);
    // Must come before CreateDevice, and makes the static_cast below valid, since type 176 now
    // yields an EvalDevice.
    RegisterDeviceClass(176, [] { return std::make_unique<EvalDevice>(); });
    session.CreateDevice(176, "");
    dev = static_cast<EvalDevice*>(session.Device());
    session.CreateStreams();
    for (int ch = 0; ch < 10; ++ch) session.Stream(ch)->RecordEnabled = 1;
    rx = std::make_unique<TQXReceiver>(session, serial, hid, hooks);
    rx->ResetTelegramCounters();
    Si().AddSink(sink);
    Si().Enabled = true;
  }
  void TearDown() override {
    Si().RemoveSink(sink);
    Si().Enabled = false;
    // The receiver works on the session's streams and device, so it goes before them.
    rx.reset();
    session.FreeStreams();
    session.FreeDevice();
    SetHost(nullptr);
  }
  TQXLogMemoryStream& Ch(int c) { return *session.Stream(c); }
};

}  // namespace

TEST_F(EvalFixture, FixedRecordsCarryMarkerAndCounter) {
  dev->ClusterSize = 20;
  dev->ClusterErweiterung = 6;
  session.State().PortStatus = 2;
  const Bytes t26(26, 'a');
  EXPECT_TRUE(rx->DatenempfangAuswertung(t26, 0));
  EXPECT_FALSE(rx->DatenempfangAuswertung(Bytes(25, 'a'), 0));
  EXPECT_TRUE(sink->Contains("ACHTUNG: Falsche Clustersize! Datenlänge der INI passt nicht zu den empfangenen Daten!"));
  EXPECT_FALSE(rx->DatenempfangAuswertung("X" + Bytes(25, 'a'), 0));  // invalid: no gap in the counter
  EXPECT_TRUE(rx->DatenempfangAuswertung(t26, 0));
  const Bytes& d = Ch(0).Daten;
  // Two records of 26 data bytes, 4 marker bytes and 4 counter bytes: 2 * 34 = 68. The second
  // counter therefore sits at 34 + 30.
  ASSERT_EQ(d.size(), 68u);
  EXPECT_EQ(d.substr(0, 26), t26);
  EXPECT_EQ(LE32(d, 26), 0u);
  EXPECT_EQ(LE32(d, 30), 1u);
  EXPECT_EQ(LE32(d, 34 + 30), 2u);
  // Holds the next number to hand out, so 3 after records 1 and 2.
  EXPECT_EQ(Ch(0).TelegramCounter, 3);
  EXPECT_TRUE(Ch(0).Info.DataModified);
  std::string kanal;
  EXPECT_TRUE(StringListValue(Ch(0).Info.InfoLines, "Kanal", kanal));
  EXPECT_EQ(kanal, "1");
}

TEST_F(EvalFixture, VariableRecordsAreLengthPrefixed) {
  dev->ClusterSize = -1;
  session.State().PortStatus = 2;
  EXPECT_TRUE(rx->DatenempfangAuswertung("1abcdef", 0));
  const Bytes& d = Ch(1).Daten;
  ASSERT_EQ(d.size(), 19u);
  // The prefix doesn't count itself: 7 telegram bytes + 4 marker + 4 counter = 15, and 19 with the
  // prefix.
  EXPECT_EQ(LE32(d, 0), 15u);
  EXPECT_EQ(d.substr(4, 7), "1abcdef");
  EXPECT_EQ(LE32(d, 15), 1u);
}

TEST_F(EvalFixture, RecordingDependsOnPortStateAndMode) {
  dev->ClusterSize = -1;
  session.State().PortStatus = 1;
  EXPECT_TRUE(rx->DatenempfangAuswertung("0live", 0));  // decoded and counted, not stored
  EXPECT_TRUE(Ch(0).Daten.empty());
  EXPECT_EQ(Ch(0).TelegramCounter, 2);
  EXPECT_FALSE(rx->DatenempfangAuswertung("N", 0));  // not logged: counter still moves
  EXPECT_EQ(Ch(0).TelegramCounter, 3);
  session.State().PortStatus = 0;
  EXPECT_TRUE(rx->DatenempfangAuswertung("0imp", 3));  // imported: stored with the port closed
  ASSERT_EQ(Ch(0).Daten.size(), 4u + 4 + 8);
  // The marker follows the 4-byte prefix and the 4 telegram bytes. The explicit length is needed
  // because the literal begins with NUL bytes.
  EXPECT_EQ(Ch(0).Daten.substr(8, 4), Bytes("\x00\x00\x00\x14", 4));
  Ch(0).RecordEnabled = 0;
  EXPECT_TRUE(rx->DatenempfangAuswertung("0imp", 3));
  EXPECT_EQ(Ch(0).Daten.size(), 16u);
}

TEST_F(EvalFixture, ClusterSizeZeroStoresNothing) {
  dev->ClusterSize = 0;
  dev->ClusterErweiterung = 3;
  session.State().PortStatus = 2;
  // The length fits 0 + 3, so the telegram is accepted and counted although no record is written.
  EXPECT_TRUE(rx->DatenempfangAuswertung("0ab", 0));
  EXPECT_TRUE(Ch(0).Daten.empty());
  EXPECT_EQ(Ch(0).TelegramCounter, 2);
}

TEST_F(EvalFixture, SaveChangedStreamsAsksPerChannelAndHonoursCancel) {
  Ch(0).Info.SetDataModified(true);
  Ch(2).Info.SetViewModified(true);
  host.answers = {mrCancel};
  // Cancel ends the round at once: channel 2 is changed too but isn't asked about.
  EXPECT_FALSE(rx->SaveChangedStreams(176, 10));
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].text, "Kanal 1: Geänderte Aufzeichung (Datenänderung) speichern ?");
  host.shown.clear();
  host.answers = {mrNo, mrYes};
  EXPECT_TRUE(rx->SaveChangedStreams(176, 10));
  EXPECT_EQ(host.shown.size(), 2u);
  // Stream indexes count from 0, while the question text counts from 1. Channel 0 was declined, so
  // just 2 is saved.
  EXPECT_EQ(hooks.saveCalls, std::vector<int>{2});
  // A save that fails must not let the caller go on.
  hooks.saveResult = false;
  host.answers = {mrYes};
  // Declining left channel 0 marked as changed, so it is asked about again here.
  EXPECT_FALSE(rx->SaveChangedStreams(176, 0));
}

TEST_F(EvalFixture, DeclinedSaveKeepsTheAutoSaveFileAsBackup) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("qx_eval_" + std::to_string(::getpid()));
  fs::create_directories(root);
  rx->UserRootPath = root.string();
  { std::ofstream(root / "QX_AutoSave_Tempfile_K1.qxr") << "new"; }
  { std::ofstream(root / "QX_AutoSave_Tempfile_K1.bak") << "old"; }
  Ch(0).Info.SetDataModified(true);
  // Answering No moves the auto-save file over the older .bak, so the declined data can still be
  // recovered.
  host.answers = {mrNo};
  EXPECT_TRUE(rx->SaveChangedStreams(176, 0));
  EXPECT_FALSE(fs::exists(root / "QX_AutoSave_Tempfile_K1.qxr"));
  std::ifstream f(root / "QX_AutoSave_Tempfile_K1.bak");
  std::string s;
  f >> s;
  EXPECT_EQ(s, "new");
  fs::remove_all(root);
}

