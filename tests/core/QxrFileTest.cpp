/*
 * Checks how recordings in the .qxr format are read, written and refused, for format versions 1 to
 * 5. Tests describe a file as a FileSpec, BuildQxr lays out its bytes, and a load fills a stream
 * slot and, if it is a full load, the device as well. In the other direction LogStream_WriteHeader
 * must run first, because saving writes the header it has built, followed by the data sets and
 * Daten. Failing loads are bracketed by Before::Set and Before::Check, which prove that slot and
 * device are left alone. The host and the driver registry are shared by the whole process, so the
 * fixture and a scope object put them back.
 */
#include "QxrFile.h"

#include "DeviceIniLoader.h"
#include "DeviceUtils.h"
#include "HostServices.h"
#include "IniFile.h"
#include "QxrTestSupport.h"
#include "RecordTrailer.h"
#include "RtfCodec.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace qxtest;
namespace fs = std::filesystem;

namespace {

// One stored record of 31 bytes: 20 for the cluster, 3 for the device's extension and 8 for the
// trailer. The length is given explicitly because the text contains zero bytes; without it the
// string would end after 23 bytes.
const Bytes kImported("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17"
                      "\x00\x00\x00\x14"
                      "\x07\x00\x00\x00",
                      31);

// A full version-5 file: two data sets, the second one asking for the device's fallbacks.
FileSpec FullV5() {
  FileSpec f;
  f.version = 5;
  f.comment = "{\\rtf1 Kommentar}";
  f.info = {"Kanal=2", "Akku=LiPo 3S"};
  f.port = "/dev/ttyUSB0";
  f.baud = 13, f.dataBits = 3, f.parity = 2, f.stopBits = 0;
  f.device = "unilog";  // an alias
  f.cluster = 20, f.timeStep = 1000;
  // The umlaut is the single Windows-1252 byte E4, as in a file on disk. After the load the
  // section is found under its UTF-8 name "Gerät".
  f.ini = {"[Ger\xe4t]", "Name=UniLog", "[serielle Schnittstelle]", "ClusterSize=20"};
  SetSpec a;
  a.start = 0;
  a.name = "Ladung 1";
  a.view3d = 1, a.legend = 1;
  a.chart = "QXCHART-bytes";
  a.listA = {"a1", "a2"};
  a.dataChanged = 1;
  a.yAxisReduce = 1;
  a.records = 1, a.graphicRecords = 1;
  a.reservedInts[0] = 7, a.reservedInts[1] = 8, a.reservedInts[2] = 9;
  a.chartTitle = "Titel \xfc";
  a.params = {"Mode=2", "Strom=1,5"};
  a.comment = "{\\rtf1 Satz}";
  // The length 2 is needed here too, as the first byte is zero.
  a.reservedStream = Bytes("\x00\xff", 2);
  a.listC = {"c"};
  a.reservedBytes[0] = 1, a.reservedBytes[1] = 2, a.reservedBytes[2] = 3;
  a.reservedDisplay[0] = 1, a.reservedDisplay[1] = 2, a.reservedDisplay[2] = 3, a.reservedDisplay[3] = 4;
  a.swVersion = 123, a.elementCount = 9, a.clusterSize = 20;
  a.created = 45000.25;
  a.dateTimeFormat = "%hh:%nn";
  a.timeBase = 45000.5;
  SetSpec b;
  // The second set begins right behind the first record, so each set owns one of the two 31-byte
  // records in Daten.
  b.start = 31;
  b.name = "Ladung 2";
  b.swVersion = 250;   // given to the device while the block's fallbacks are computed
  b.elementCount = 0;  // -> device's element count for channel 1 at SW 2.50
  b.clusterSize = 0;   // -> device's cluster size
  b.dateTimeFormat = "";
  f.sets = {a, b};
  f.daten = kImported + kImported;
  return f;
}

// Known state of the channel and device, to see that a failed load leaves both alone.
struct Before {
  // The texts are UTF-8 with CRLF line ends, so that GetText returns them unchanged and Check can
  // compare whole strings.
  std::string devName = "Gerät vorher";
  std::string iniText = "[Gerät]\r\nName=vorher\r\n";
  std::string recText = "[X]\r\nY=1\r\n";
  // Each value differs from what the files built here contain, so even a partial takeover by a
  // failed load is seen. It has to be called again before each load, because a load that succeeds
  // replaces these values.
  void Set(TQXLogStreamSlot& slot, TQXDevice& dev) const {
    slot = std::make_unique<TQXLogMemoryStream>();
    slot->Header = "alter Kopf";
    slot->Info.DeviceName = "vorher";
    slot->Info.InfoLines = {"Kanal=3"};
    slot->DataSet.push_back(std::make_unique<TQXDataSet>());
    slot->DataSet[0]->Name = "alt";
    slot->Daten = "alte Daten";
    dev.DeviceName = devName;
    dev.DeviceType = kTestDeviceCode;
    dev.ClusterSize = 5;
    dev.TimeStep_ms = 77;
    dev.DeviceIni.SetText(iniText);
    dev.RecordingIni.SetText(recText);
  }
  // An ASSERT in here leaves only this method, not the calling test. The caller goes on, and the
  // trace text tells which case failed.
  void Check(const TQXLogStreamSlot& slot, TQXDevice& dev, const std::string& what) const {
    SCOPED_TRACE(what);
    // Stops before the slot is dereferenced, should a failed load have emptied it.
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->Header, "alter Kopf");
    EXPECT_EQ(slot->Info.DeviceName, "vorher");
    EXPECT_EQ(slot->Info.InfoLines, TStringList{"Kanal=3"});
    // The size has to be right before element 0 is read below.
    ASSERT_EQ(slot->DataSet.size(), 1u);
    EXPECT_EQ(slot->DataSet[0]->Name, "alt");
    EXPECT_EQ(slot->Daten, "alte Daten");
    EXPECT_EQ(dev.DeviceName, devName);
    EXPECT_EQ(dev.DeviceType, kTestDeviceCode);
    EXPECT_EQ(dev.ClusterSize, 5);
    EXPECT_EQ(dev.TimeStep_ms, 77);
    EXPECT_EQ(dev.DeviceIni.GetText(), iniText);
    EXPECT_EQ(dev.RecordingIni.GetText(), recText);
  }
};

// Gives each test a host, a session with the test device and a folder of its own. Tests reach the
// device through the pointer dev, so what one load leaves in it is still there for the next load
// of the same test.
class QxrFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The host is registered before the device is set up, and TearDown takes it out again before
    // the member is destroyed; otherwise the global pointer would dangle between tests.
    SetHost(&host);
    dev = &UseTestDevice(session);
    dir = fs::temp_directory_path() / ("qxr_test_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override {
    // With an error code a folder that cannot be removed does not throw out of TearDown, and
    // SetHost(nullptr) is still reached.
    std::error_code ec;
    fs::remove_all(dir, ec);
    SetHost(nullptr);
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }

  TFakeHost host;
  TQXSession session;
  TQXDevice* dev = nullptr;
  fs::path dir;
};

}  // namespace

// Set a carries a value of its own in nearly every field, so two fields read in the wrong order
// would show. Set b leaves fields at zero or empty, and these must be filled from the device.
TEST_F(QxrFile, HandBuiltVersion5LoadsEveryField) {
  const B file = BuildQxr(FullV5());
  TQXLogStreamSlot slot;
  std::string err;
  ASSERT_TRUE(LogStream_LoadFromBytes(slot, file.b, true, dev, &err)) << err;
  const auto& info = slot->Info;
  EXPECT_EQ(info.Version, 5);
  EXPECT_EQ(info.MagicText, "Quorvix-Stream:V5");
  EXPECT_EQ(info.ProgramVersion, "V2.7.6");
  EXPECT_EQ(info.CreatedText, "01.02.2024, 10:11:12");
  EXPECT_EQ(info.SavedText, "02.02.2024, 11:12:13");
  EXPECT_EQ(info.Comment, "{\\rtf1 Kommentar}");
  EXPECT_EQ(info.InfoLines, (TStringList{"Kanal=2", "Akku=LiPo 3S"}));
  EXPECT_EQ(info.ComPort, "/dev/ttyUSB0");
  EXPECT_EQ(info.BaudIndex, 13);
  EXPECT_EQ(info.DataBitsIndex, 3);
  EXPECT_EQ(info.ParityIndex, 2);
  EXPECT_EQ(info.StopBitsIndex, 0);
  EXPECT_EQ(info.DeviceName, "SM UniLog");  // alias resolved to the display name
  EXPECT_EQ(info.DeviceType, 43);
  EXPECT_EQ(info.ClusterSize, 20);
  EXPECT_EQ(info.TimeStepValue, 1000);
  // The file starts with an 8-byte header size and the reserved block follows the header, so the
  // header's length is that block's position less 8.
  EXPECT_EQ(slot->Header.size(), static_cast<size_t>(file.at.at("reserved") - 8));
  // The info line "Kanal=2" counts from one, GetKanal from zero.
  EXPECT_EQ(slot->GetKanal(), 1);

  // The device takes the device part and the header's INI.
  EXPECT_EQ(dev->DeviceName, "SM UniLog");
  EXPECT_EQ(dev->DeviceType, 43);
  EXPECT_EQ(dev->ClusterSize, 20);
  EXPECT_EQ(dev->TimeStep_ms, 1000);
  EXPECT_EQ(dev->DeviceIni.ReadString("Gerät", "Name", ""), "UniLog");
  EXPECT_EQ(dev->DeviceIni.ReadInteger("serielle Schnittstelle", "ClusterSize", 0), 20);
  EXPECT_EQ(dev->SWVersion, 0);  // restored after each block

  ASSERT_EQ(slot->DataSet.size(), 2u);
  const TQXDataSet& a = *slot->DataSet[0];
  EXPECT_EQ(a.StartOffset, 0);
  EXPECT_EQ(a.Name, "Ladung 1");
  EXPECT_EQ(a.Chart.View3D, 1);
  EXPECT_EQ(a.Chart.LegendVisible, 1);
  EXPECT_EQ(a.Chart.ChartStream, "QXCHART-bytes");
  EXPECT_EQ(a.ReservedListA, (TStringList{"a1", "a2"}));
  EXPECT_EQ(a.DataChanged, 1);
  EXPECT_EQ(a.YAxisReduce, 1);
  EXPECT_EQ(a.RecordCount, 1);
  EXPECT_EQ(a.GraphicRecordCount, 1);
  EXPECT_EQ(a.ReservedInts, (std::array<int32_t, 3>{7, 8, 9}));
  EXPECT_EQ(a.ChartTitle, "Titel ü");
  EXPECT_EQ(a.Parameters, (TStringList{"Mode=2", "Strom=1,5"}));
  EXPECT_EQ(a.Comment, "{\\rtf1 Satz}");
  EXPECT_EQ(a.ReservedStream, Bytes("\x00\xff", 2));
  EXPECT_EQ(a.ReservedListC, TStringList{"c"});
  EXPECT_EQ(a.ReservedBytes, (std::array<uint8_t, 3>{1, 2, 3}));
  EXPECT_EQ(a.ReservedDisplay, (std::array<int32_t, 4>{1, 2, 3, 4}));
  EXPECT_EQ(a.SWVersion, 123);
  EXPECT_EQ(a.ElementCount, 9);
  EXPECT_EQ(a.ClusterSize, 20);
  EXPECT_DOUBLE_EQ(a.Created, 45000.25);
  EXPECT_EQ(a.DateTimeFormat, "%hh:%nn");
  EXPECT_DOUBLE_EQ(a.TimeBase, 45000.5);
  EXPECT_EQ(a.DeviceType, 43);
  EXPECT_EQ(a.ClusterErweiterung, 3);
  EXPECT_EQ(a.ShownRecords, 0);
  EXPECT_EQ(a.ViewChanged, 0);

  const TQXDataSet& b = *slot->DataSet[1];
  EXPECT_EQ(b.StartOffset, 31);
  EXPECT_EQ(b.SWVersion, 250);
  // The sum is the test device's count: 5 as its base, 1 for channel 1 and 10 for software 2.50.
  // Had the set's version not been lent to the device during the block, the 10 would be missing.
  EXPECT_EQ(b.ElementCount, 5 + 1 + 10);  // channel 1, SW 2.50 given to the device for this block
  EXPECT_EQ(b.ClusterSize, 20);
  // An empty format in the file is replaced by the device's own.
  EXPECT_EQ(b.DateTimeFormat, dev->DateTimeFormat);
  EXPECT_EQ(b.ReservedDisplay, (std::array<int32_t, 4>{50, 150, 40, 100}));

  // Imported records keep their marker.
  ASSERT_EQ(slot->Daten.size(), 62u);
  EXPECT_EQ(slot->Daten, kImported + kImported);
  EXPECT_EQ(slot->Daten.substr(23, 4), Bytes("\x00\x00\x00\x14", 4));
  EXPECT_FALSE(info.ListChanged);
}

// With false as third argument only the header part of the slot is replaced. The device keeps its
// name, sizes and DeviceIni; the INI text of the file goes to RecordingIni, so looking at a
// recording does not reconfigure the device.
TEST_F(QxrFile, HeaderOnlyLoadKeepsDataAndStoresTheIniAsRecordingIni) {
  Before before;
  TQXLogStreamSlot slot;
  before.Set(slot, *dev);
  const B file = BuildQxr(FullV5());
  ASSERT_TRUE(LogStream_LoadFromBytes(slot, file.b, false, dev));
  EXPECT_EQ(slot->Info.DeviceName, "SM UniLog");
  EXPECT_EQ(slot->Info.Version, 5);
  EXPECT_EQ(slot->Header.size(), static_cast<size_t>(file.at.at("reserved") - 8));
  EXPECT_EQ(slot->DataSet.size(), 1u);  // untouched
  EXPECT_EQ(slot->Daten, "alte Daten");
  EXPECT_EQ(dev->DeviceName, before.devName);  // the device keeps its part
  EXPECT_EQ(dev->ClusterSize, 5);
  EXPECT_EQ(dev->DeviceIni.GetText(), before.iniText);
  EXPECT_EQ(dev->RecordingIni.ReadString("Gerät", "Name", ""), "UniLog");
}

TEST_F(QxrFile, EmptyStreamAndEmptyDataSetHaveTheLayoutSizes) {
  TQXLogMemoryStream s;
  // Without INI text the header is short, but its length is still taken from s.Header and not
  // assumed.
  dev->DeviceIni.Clear();
  LogStream_WriteHeader(s, dev, "V2.7.6", TQXPortSettings{});
  const Bytes empty = LogStream_SaveToBytes(s);
  // In order: 8 bytes header size, the header, 80 reserved bytes, 4 for the number of data sets
  // and 8 for the size of Daten, which is empty.
  EXPECT_EQ(empty.size(), 8 + s.Header.size() + 80 + 4 + 8);

  auto ds = std::make_unique<TQXDataSet>();
  // Comment and date format are emptied so that they add nothing but their length fields to the
  // sum below.
  ds->Comment.clear();
  ds->DateTimeFormat.clear();
  s.DataSet.push_back(std::move(ds));
  const Bytes one = LogStream_SaveToBytes(s);
  // 8 + 4 + (1+1+8) + 4 + 1 + 7 + 4 + 96 + 4 + 4 + 12 + 4 + 4 + 8 + 8 + 4 + 3 + 16 + 72 + 4 + 4 + 4 + 8 + 4 + 8 + 48
  EXPECT_EQ(one.size() - empty.size(), 353u);

  TQXLogStreamSlot slot;
  ASSERT_TRUE(LogStream_LoadFromBytes(slot, empty, true, dev));
  EXPECT_TRUE(slot->DataSet.empty());
  EXPECT_TRUE(slot->Daten.empty());
}

// Texts with umlauts and "½" go through the whole path: UTF-8 in memory, Windows-1252 on disk and
// UTF-8 again after the load.
TEST_F(QxrFile, SaveAndLoadRoundTripThroughAFile) {
  TQXLogMemoryStream s;
  s.Info.InfoLines = {"Kanal=4", "Notiz=Gerät äöü"};
  s.Info.Comment = RtfFromLines({"Datei", "Kommentar"});
  dev->DeviceName = "Testformat Lader";
  dev->ClusterSize = 20;
  dev->TimeStep_ms = 500;
  dev->DeviceIni.SetText("[Gerät]\r\nName=Testformat Lader\r\nMessgröße1=Spannung\r\n");
  auto ds = std::make_unique<TQXDataSet>();
  ds->Name = "Entladung ½";
  ds->Parameters = {"Kapazität=2200"};
  ds->Chart.ChartStream = "QXCHART1";
  ds->ElementCount = 4;
  ds->ClusterSize = 20;
  s.DataSet.push_back(std::move(ds));
  // Three records of 20 + 8 bytes, 84 in all.
  s.Daten = Bytes(28 * 3, 'x');
  // Takes device name, type, cluster size and time step from dev into s.Info and builds s.Header,
  // so the device must be fully set up before this call.
  LogStream_WriteHeader(s, dev, "V2.7.6", TQXPortSettings{"/dev/ttyS0", 57600, 8, sbTwo, ptMark});
  EXPECT_EQ(s.Info.DeviceType, kTestDeviceCode);
  EXPECT_EQ(s.Info.TimeStepValue, 500);

  const std::string path = Path("rec.qxr");
  std::string err;
  int64_t lastDone = -1;
  ASSERT_TRUE(LogStream_SaveToFile(s, path, &err, [&](int64_t d, int64_t) { lastDone = d; })) << err;
  // Progress counts the bytes of Daten alone: it ends at 84 although the file is longer.
  EXPECT_EQ(lastDone, 84);
  EXPECT_EQ(fs::file_size(path), LogStream_SaveToBytes(s).size());

  // On disk the texts are Windows-1252.
  std::string disk;
  ASSERT_TRUE(ReadFileBytes(path, disk));
  EXPECT_NE(disk.find("[Ger\xe4t]"), std::string::npos);
  // The UTF-8 spelling must be absent, or the text would have been written unconverted.
  EXPECT_EQ(disk.find("[Gerät]"), std::string::npos);

  TQXLogStreamSlot slot;
  ASSERT_TRUE(LogStream_LoadFromFile(slot, path, true, dev, &err)) << err;
  EXPECT_EQ(slot->Info.InfoLines, s.Info.InfoLines);
  EXPECT_EQ(RtfRead(slot->Info.Comment).Lines(), (TStringList{"Datei", "Kommentar"}));
  // 57600 baud is entry 12 of the table tested in PortIndexTables, and two stop bits are entry 2.
  EXPECT_EQ(slot->Info.BaudIndex, 12);
  EXPECT_EQ(slot->Info.StopBitsIndex, 2);
  EXPECT_EQ(slot->Info.ParityIndex, 0);  // mark is stored as none
  EXPECT_EQ(slot->Info.DeviceName, "Testformat Lader");
  EXPECT_EQ(dev->DeviceIni.ReadString("Gerät", "Messgröße1", ""), "Spannung");
  ASSERT_EQ(slot->DataSet.size(), 1u);
  EXPECT_EQ(slot->DataSet[0]->Name, "Entladung ½");
  EXPECT_EQ(slot->DataSet[0]->Parameters, TStringList{"Kapazität=2200"});
  EXPECT_EQ(slot->DataSet[0]->Comment, s.DataSet[0]->Comment);
  EXPECT_EQ(slot->DataSet[0]->Chart.ChartStream, "QXCHART1");
  EXPECT_EQ(slot->Daten, s.Daten);
  // Loaded and saved again, the file is the same byte for byte.
  LogStream_WriteHeader(*slot, dev, "V2.7.6", TQXPortSettings{"/dev/ttyS0", 57600, 8, sbTwo, ptMark});
  slot->Info.CreatedText = s.Info.CreatedText;
  EXPECT_EQ(LogStream_SaveToBytes(*slot), LogStream_SaveToBytes(s));
}

// A recording read without its device (what the recovery offer counts) measures a fixed record
// with the extension of the device file it carries, for every shipped device with one.
TEST_F(QxrFile, ARecordingReadWithoutItsDeviceCountsFixedRecordsWithTheirExtension) {
  // Counts the device files that really went through the check, as the loop skips others.
  int devices = 0;
  for (const auto& e : fs::directory_iterator(fs::path(QX_SOURCE_DIR) / "data" / "Geraete")) {
    if (e.path().extension() != ".ini") continue;
    TQXDevice d;
    // Skipped are files that do not load, devices with records of variable length and devices
    // without an extension, where counting with or without it gives the same result.
    if (!LoadGeraeteIni(d, e.path().string()) || d.ClusterSize < 1 || d.ClusterErweiterung == 0) continue;
    SCOPED_TRACE(e.path().filename().string());
    d.DeviceName = e.path().stem().string();
    TQXLogMemoryStream s;
    auto ds = std::make_unique<TQXDataSet>();
    ds->ClusterSize = d.ClusterSize;
    ds->RecordCount = 8;
    s.DataSet.push_back(std::move(ds));
    // Eight records at full length: cluster, extension and trailer. The content does not matter,
    // since the count comes from the lengths alone.
    s.Daten = Bytes(static_cast<size_t>(8 * (d.ClusterSize + d.ClusterErweiterung + kRecordTrailerSize)), 'x');
    LogStream_WriteHeader(s, &d, "V2.7.6", TQXPortSettings{});
    const std::string path = Path("fixed.qxr");
    ASSERT_TRUE(LogStream_SaveToFile(s, path));
    TQXLogStreamSlot peek;
    // No device is passed, so the extension can only come from what the recording itself carries.
    ASSERT_TRUE(LogStream_PeekFile(path, peek));
    EXPECT_EQ(LogStream_RecordCount(*peek), 8);
    ++devices;
  }
  // Without this floor the test would also pass if the loop had skipped every file.
  EXPECT_GE(devices, 2);  // the Pegasus Profi 02 and the GMVIS Commander among them
}

// A long header is written first and a short one over it. Any remainder of the long one would
// either keep the size up or be read back as further INI lines.
TEST_F(QxrFile, WriteHeaderWritesExactlyItsOwnLength) {
  TQXLogMemoryStream s;
  dev->DeviceIni.SetText("[Gerät]\r\nLang=" + std::string(500, 'x') + "\r\n");
  LogStream_WriteHeader(s, dev, "V2.7.6", {});
  const size_t longSize = s.Header.size();
  dev->DeviceIni.SetText("[Gerät]\r\n");
  LogStream_WriteHeader(s, dev, "V2.7.6", {});
  // The dropped line held 5 + 500 + 2 characters, so the new header must be more than 500 bytes
  // shorter.
  EXPECT_LT(s.Header.size(), longSize - 500);
  // Read with false, the INI lines land in RecordingIni, where exactly the one section line may
  // appear.
  ASSERT_TRUE(LogStream_ReadHeader(s, dev, false));
  EXPECT_EQ(dev->RecordingIni.GetStrings(), TStringList{"[Gerät]"});
  // Nothing follows the device part.
  Bytes again = s.Header;
  LogStream_WriteHeader(s, dev, "V2.7.6", {});
  EXPECT_EQ(again.size(), s.Header.size());
}

TEST_F(QxrFile, PortIndexTables) {
  struct {
    int baud;
    int idx;
  } bauds[] = {{110, 1},   {300, 2},    {600, 3},     {1200, 4},    {2400, 5},     {4800, 6},   {9600, 7},
               {14400, 8}, {19200, 9},  {38400, 10},  {56000, 11},  {57600, 12},   {115200, 13}, {128000, 14},
               {256000, 15}, {250000, 7}, {0, 7}};
  // The last two table entries are rates without an index of their own; 250000 and 0 both take 7,
  // the entry of 9600.
  for (auto c : bauds) EXPECT_EQ(BaudToIndex(c.baud), c.idx) << c.baud;
  EXPECT_EQ(DataBitsToIndex(5), 0);
  EXPECT_EQ(DataBitsToIndex(6), 1);
  EXPECT_EQ(DataBitsToIndex(7), 2);
  EXPECT_EQ(DataBitsToIndex(8), 3);
  EXPECT_EQ(StopBitsToIndex(sbOne), 0);  // one stop bit is stored as 0
  EXPECT_EQ(StopBitsToIndex(sbOneAndHalf), 1);
  EXPECT_EQ(StopBitsToIndex(sbTwo), 2);
  EXPECT_EQ(ParityToIndex(ptNone), 0);
  EXPECT_EQ(ParityToIndex(ptOdd), 1);
  EXPECT_EQ(ParityToIndex(ptEven), 2);
  // Mark and space have no index of their own and share 0 with none, so they do not survive a
  // save.
  EXPECT_EQ(ParityToIndex(ptMark), 0);
  EXPECT_EQ(ParityToIndex(ptSpace), 0);
}

// The text after "Quorvix-Stream:" is not compared with the version, so V9 loads, but it must not
// be missing altogether. What decides is the version number at the start of the header, which has
// to lie between 1 and 5.
TEST_F(QxrFile, MagicPrefixAndVersionRange) {
  FileSpec f = FullV5();
  f.magic = "Quorvix-Stream:V9";
  TQXLogStreamSlot slot;
  EXPECT_TRUE(LogStream_LoadFromBytes(slot, BuildQxr(f).b, true, dev));
  for (int v : {0, 6, -1}) {
    B b = BuildQxr(FullV5());
    // Overwrites the version number, the first four bytes of the header, and leaves the magic text
    // as it is.
    PutI32(b.b, b.at.at("header"), v);
    std::string err;
    EXPECT_FALSE(LogStream_LoadFromBytes(slot, b.b, true, dev, &err)) << v;
    EXPECT_NE(err.find("Version"), std::string::npos) << err;
  }
  f.magic = "Quorvix-Stream:";
  EXPECT_FALSE(LogStream_LoadFromBytes(slot, BuildQxr(f).b, true, dev));
}

// Version 1 stores no record counts, so they come from the distance between data sets. With 20 + 8
// bytes per record the first set holds 560 / 28 = 20 records and the second 56 / 28 = 2. The
// device's extension of 3 does not enter into this count.
TEST_F(QxrFile, Version1CountsRecordsFromTheHeaderClusterSize) {
  FileSpec f;
  f.version = 1;
  f.commentLines = {"Erste Zeile", "Zweite Zeile \xe4"};
  f.info = {"Kanal=1"};
  f.cluster = 20;
  SetSpec a;
  a.start = 0;
  a.name = "Satz 1";
  a.commentLines = {"empfangen: gestern"};
  SetSpec b;
  b.start = 560;
  b.name = "Satz 2";
  f.sets = {a, b};
  f.daten = Bytes(560 + 2 * 28, 'r');
  TQXLogStreamSlot slot;
  std::string err;
  ASSERT_TRUE(LogStream_LoadFromBytes(slot, BuildQxr(f).b, true, dev, &err)) << err;
  EXPECT_EQ(slot->Info.Version, 1);
  EXPECT_EQ(RtfRead(slot->Info.Comment).Lines(), (TStringList{"Erste Zeile", "Zweite Zeile ä"}));
  ASSERT_EQ(slot->DataSet.size(), 2u);
  const auto& s0 = *slot->DataSet[0];
  EXPECT_EQ(s0.RecordCount, 20);
  EXPECT_EQ(s0.GraphicRecordCount, 20);
  EXPECT_EQ(slot->DataSet[1]->RecordCount, 2);
  // Fields this version does not have get fixed values: -1 for these numbers, empty text and zero
  // for others.
  EXPECT_EQ(s0.ReservedInts, (std::array<int32_t, 3>{-1, -1, -1}));
  EXPECT_EQ(s0.ChartTitle, "");
  EXPECT_EQ(RtfRead(s0.Comment).Lines(), TStringList{"empfangen: gestern"});
  EXPECT_EQ(s0.SWVersion, 0);
  EXPECT_EQ(s0.ElementCount, 5);  // device, channel 0
  EXPECT_EQ(s0.ClusterSize, 20);  // the device took the header's cluster size
  EXPECT_EQ(s0.Created, 0);
  EXPECT_EQ(s0.TimeBase, 0);
  EXPECT_EQ(s0.DateTimeFormat, dev->DateTimeFormat);
  EXPECT_EQ(s0.ClusterErweiterung, 3);
}

TEST_F(QxrFile, Version1WithBrokenOffsetsStopsCounting) {
  FileSpec f;
  f.version = 1;
  SetSpec a;
  a.start = 0;
  SetSpec b;
  b.start = 9999;  // beyond Daten
  f.sets = {a, b};
  // 56 bytes would be two records of 28. They are still not counted, because the limits of the
  // sets do not fit the data.
  f.daten = Bytes(56, 'r');
  TQXLogStreamSlot slot;
  ASSERT_TRUE(LogStream_LoadFromBytes(slot, BuildQxr(f).b, true, dev));
  EXPECT_EQ(slot->DataSet[0]->RecordCount, 0);  // set 0 ends where set 1 starts: beyond Daten
  EXPECT_EQ(slot->DataSet[1]->RecordCount, 0);
}

// The same set is written twice so that a field skipped by the wrong number of bytes in the first
// would shift everything read from the second, which is the one checked.
TEST_F(QxrFile, Version2ReadsCountsAndSkipsTheIgnoredFields) {
  FileSpec f;
  f.version = 2;
  f.commentLines = {"Kopf"};
  f.info = {"Kanal=3"};
  SetSpec a;
  a.name = "V2";
  a.commentLines = {"Satz", "Text"};
  a.records = 12, a.graphicRecords = 10;
  a.reservedInts[0] = 4;
  a.chartTitle = "Chart";
  a.params = {"P=1"};
  f.sets = {a, a};
  f.sets[1].start = 10;
  // Far too short for the 12 records each set claims: from version 2 on the stored counts are
  // taken as they are and not worked out from Daten.
  f.daten = Bytes(20, 'd');
  TQXLogStreamSlot slot;
  std::string err;
  ASSERT_TRUE(LogStream_LoadFromBytes(slot, BuildQxr(f).b, true, dev, &err)) << err;
  ASSERT_EQ(slot->DataSet.size(), 2u);
  const auto& s = *slot->DataSet[1];
  EXPECT_EQ(s.StartOffset, 10);
  EXPECT_EQ(s.RecordCount, 12);
  EXPECT_EQ(s.GraphicRecordCount, 10);
  EXPECT_EQ(s.ReservedInts[0], 4);
  EXPECT_EQ(s.ChartTitle, "Chart");
  EXPECT_EQ(s.Parameters, TStringList{"P=1"});
  EXPECT_EQ(RtfRead(s.Comment).Lines(), (TStringList{"Satz", "Text"}));
  // "Kanal=3" is channel 2 counted from zero, which adds 2 to the device's base of 5.
  EXPECT_EQ(s.ElementCount, 5 + 2);  // channel "Kanal=3"
  EXPECT_EQ(slot->Daten, Bytes(20, 'd'));
}

// In this version each data set brings INI lines, but the device can hold just one text, so those
// of the first set are used and later ones are ignored.
TEST_F(QxrFile, Version3TakesTheDeviceIniOfItsFirstDataSet) {
  FileSpec f;
  f.version = 3;
  SetSpec a;
  a.iniV3 = {"[Gerät]", "Quelle=Satz1"};
  // Only zero asks for the device's cluster size; -1 has a meaning of its own and must not be
  // replaced by 20.
  a.clusterSize = -1;  // variable records stay variable
  SetSpec b;
  b.iniV3 = {"[Gerät]", "Quelle=Satz2"};
  f.sets = {a, b};
  TQXLogStreamSlot slot;
  std::string err;
  ASSERT_TRUE(LogStream_LoadFromBytes(slot, BuildQxr(f).b, true, dev, &err)) << err;
  EXPECT_EQ(dev->DeviceIni.ReadString("Gerät", "Quelle", ""), "Satz1");
  EXPECT_EQ(slot->DataSet[0]->ClusterSize, -1);
  EXPECT_EQ(slot->DataSet[1]->ClusterSize, 20);

  // A first set without INI lines leaves the device's INI.
  f.sets[0].iniV3.clear();
  dev->DeviceIni.SetText("[Gerät]\r\nQuelle=Gerät\r\n");
  // The second set still has its INI lines here. They must not step in for the empty first set.
  ASSERT_TRUE(LogStream_LoadFromBytes(slot, BuildQxr(f).b, true, dev));
  EXPECT_EQ(dev->DeviceIni.ReadString("Gerät", "Quelle", ""), "Gerät");
}

// The version 5 description is written with the number 4. Correct texts and INI values show that
// both are read by the same layout.
TEST_F(QxrFile, Version4HasTheVersion5Layout) {
  FileSpec f = FullV5();
  f.version = 4;
  TQXLogStreamSlot slot;
  std::string err;
  ASSERT_TRUE(LogStream_LoadFromBytes(slot, BuildQxr(f).b, true, dev, &err)) << err;
  EXPECT_EQ(slot->Info.Version, 4);
  EXPECT_EQ(slot->DataSet[0]->ChartTitle, "Titel ü");
  EXPECT_EQ(dev->DeviceIni.ReadString("Gerät", "Name", ""), "UniLog");
}

// Names beginning with these two prefixes are not looked up as devices and stay as stored. Another
// unknown name gives type 0 and the text for an unknown device, and the load succeeds all the
// same.
TEST_F(QxrFile, TelemaskAndCsvNamesStay) {
  for (const char* name : {"Telemask\\Mein Lader", "CSV Import\\Datei"}) {
    FileSpec f = FullV5();
    f.device = name;
    TQXLogStreamSlot slot;
    ASSERT_TRUE(LogStream_LoadFromBytes(slot, BuildQxr(f).b, false, dev));
    EXPECT_EQ(slot->Info.DeviceName, name);
  }
  FileSpec f = FullV5();
  f.device = "kein solches Gerät";
  TQXLogStreamSlot slot;
  ASSERT_TRUE(LogStream_LoadFromBytes(slot, BuildQxr(f).b, false, dev));
  EXPECT_EQ(slot->Info.DeviceType, 0);
  EXPECT_EQ(slot->Info.DeviceName, "unbekanntes Gerät !");
}

// Each case breaks one length, count or mark in a good file. The load must fail with a message and
// only then may anything have been left: slot and device have to be as before. Every case runs
// from memory and again through a file, as the two ways read Daten differently in size and
// progress.
TEST_F(QxrFile, CorruptFilesFailAndChangeNothing) {
  const B good = BuildQxr(FullV5());
  const auto& at = good.at;
  using Patch = std::function<void(Bytes&)>;
  // The patch changes a copy of the good file; the text names the case in failure messages.
  struct Case {
    const char* what;
    Patch patch;
  };
  // Limits are tried closely as well as far out: Daten holds 62 bytes, so a size of 63 is one too
  // many, and a header size equal to the file's length is too large because 8 bytes precede the
  // header. A count of 3 makes the reader take the Daten part for a third data set.
  const Case cases[] = {
      {"empty file", [](Bytes& b) { b.clear(); }},
      {"7 bytes", [](Bytes& b) { b.resize(7); }},
      {"negative header size", [&](Bytes& b) { PutI64(b, at.at("headerSize"), -1); }},
      {"header size above 2^31", [&](Bytes& b) { PutI64(b, at.at("headerSize"), 0x80000000LL); }},
      {"header size beyond the file", [&](Bytes& b) { PutI64(b, at.at("headerSize"), b.size()); }},
      {"header cut short", [&](Bytes& b) { PutI64(b, at.at("headerSize"), 30); }},
      {"wrong magic", [&](Bytes& b) { b[at.at("header") + 8 + 5] = 'X'; }},
      {"magic length huge", [&](Bytes& b) { PutI32(b, at.at("header") + 4, 0x7FFFFFFF); }},
      {"magic length negative", [&](Bytes& b) { PutI32(b, at.at("header") + 4, -5); }},
      {"reserved block missing", [&](Bytes& b) { b.resize(at.at("reserved") + 40); }},
      {"negative data-set count", [&](Bytes& b) { PutI32(b, at.at("count"), -1); }},
      {"huge data-set count", [&](Bytes& b) { PutI32(b, at.at("count"), 0x7FFFFFFF); }},
      {"one data set too many", [&](Bytes& b) { PutI32(b, at.at("count"), 3); }},
      {"name length huge", [&](Bytes& b) { PutI32(b, at.at("set0.name"), 0x7FFFFFF0); }},
      {"chart size huge", [&](Bytes& b) { PutI64(b, at.at("set0.chart") + 2, 0x7FFFFFFFFFFFFFFFLL); }},
      {"chart size negative", [&](Bytes& b) { PutI64(b, at.at("set0.chart") + 2, -2); }},
      {"list count huge", [&](Bytes& b) { PutI32(b, at.at("set0.listA"), 0x40000000); }},
      {"parameter count negative", [&](Bytes& b) { PutI32(b, at.at("set1.params"), -3); }},
      {"comment size huge", [&](Bytes& b) { PutI64(b, at.at("set1.comment"), 1LL << 40); }},
      {"Daten size missing", [&](Bytes& b) { b.resize(at.at("datenSize") + 4); }},
      {"Daten size beyond the file", [&](Bytes& b) { PutI64(b, at.at("datenSize"), 63); }},
      {"Daten size negative", [&](Bytes& b) { PutI64(b, at.at("datenSize"), -62); }},
      {"Daten size above 2^31", [&](Bytes& b) { PutI64(b, at.at("datenSize"), 0x80000000LL); }},
      {"Daten cut short", [](Bytes& b) { b.pop_back(); }},
  };
  Before before;
  for (const auto& c : cases) {
    Bytes bad = good.b;
    c.patch(bad);
    TQXLogStreamSlot slot;
    // Set anew for each case, so damage done by one case cannot be blamed on the next.
    before.Set(slot, *dev);
    std::string err;
    EXPECT_FALSE(LogStream_LoadFromBytes(slot, bad, true, dev, &err)) << c.what;
    EXPECT_FALSE(err.empty()) << c.what;
    before.Check(slot, *dev, c.what);
    // Through a file as well.
    const std::string path = Path("bad.qxr");
    ASSERT_TRUE(WriteFileAtomic(path, bad));
    EXPECT_FALSE(LogStream_LoadFromFile(slot, path, true, dev, &err)) << c.what;
    before.Check(slot, *dev, std::string(c.what) + " (file)");
  }
}

// Tries every shorter length and four bit patterns at every position of a version 5 and a version
// 2 file, whose data sets are laid out differently.
TEST_F(QxrFile, TruncatedAndFlippedFilesNeverCrash) {
  FileSpec v2;
  v2.version = 2;
  v2.commentLines = {"k"};
  SetSpec s2;
  s2.commentLines = {"c"};
  s2.params = {"a=b"};
  v2.sets = {s2};
  v2.daten = "0123456789";
  const Bytes files[] = {BuildQxr(FullV5()).b, BuildQxr(v2).b};
  Before before;
  TQXLogStreamSlot slot;
  for (const Bytes& good : files) {
    // The full length is left out, so each length tried lacks at least one byte and must be
    // refused.
    for (size_t len = 0; len < good.size(); ++len) {
      before.Set(slot, *dev);
      ASSERT_FALSE(LogStream_LoadFromBytes(slot, std::string_view(good).substr(0, len), true, dev)) << len;
      // After a first failure the remaining lengths would only repeat it thousands of times.
      if (::testing::Test::HasFailure()) return;
      before.Check(slot, *dev, "truncated at " + std::to_string(len));
    }
    for (size_t pos = 0; pos < good.size(); ++pos) {
      // The masks invert all bits, the top bit, the lowest bit and all but the top bit. In length
      // fields this yields negative, huge and off-by-one values.
      for (unsigned char x : {0xFFu, 0x80u, 0x01u, 0x7Fu}) {
        Bytes bad = good;
        bad[pos] = static_cast<char>(static_cast<unsigned char>(bad[pos]) ^ x);
        for (bool full : {true, false}) {
          before.Set(slot, *dev);
          // A flipped byte inside a text or a record still gives a valid file, so a successful
          // load is accepted. Only a refused one must have changed nothing.
          if (!LogStream_LoadFromBytes(slot, bad, full, dev))
            before.Check(slot, *dev, "flipped at " + std::to_string(pos));
        }
      }
    }
  }
}

namespace {
// The device of the recordings built here (FileSpec::device) sends no telegram shorter than 11
// characters while registered; the firmware numbers it was asked with.
std::vector<int32_t> gShortestAsked;
// The descriptor takes a plain function pointer, which cannot capture anything; hence the list of
// firmware numbers is a global.
size_t ElevenOrMore(int32_t firmware) {
  gShortestAsked.push_back(firmware);
  return 11;
}
// Swaps the driver entry of the device for the life of one scope. The registry outlives the test,
// so the destructor has to run even when an ASSERT leaves early.
struct TShortestTelegramRegistered {
  explicit TShortestTelegramRegistered(bool on) {
    // Each scope starts with an empty list, so the numbers checked later belong to the loads made
    // within it.
    gShortestAsked.clear();
    if (const TQXDriverDescriptor* d = DriverDescriptor(Type())) before = *d;
    TQXDriverDescriptor with = before;
    // With false the limit is taken away rather than left as it was, so those cases depend on
    // trailer and data-set bounds alone.
    with.Constants.ShortestTelegram = on ? &ElevenOrMore : nullptr;
    RegisterDriver(with);
  }
  // The driver as it was (a plain one where there was none: it makes the same device).
  ~TShortestTelegramRegistered() { RegisterDriver(before); }
  static uint8_t Type() { return DeviceNameToType(FileSpec{}.device); }
  // This initial value stays in place if no driver is registered for the type; otherwise the
  // constructor overwrites it with the registered one.
  TQXDriverDescriptor before{{Type()}, "", [] { return std::make_unique<TQXDevice>(); }, {}, {}};
};
}  // namespace

// Records of variable length carry their length in front. A length no record can have (shorter
// than its trailer or than the device's shortest telegram, or reaching beyond its data set) ends
// the records read: what precedes it is kept, the data sets that begin there or later go, and the
// damage says where it is.
TEST_F(QxrFile, ADamagedRecordLengthKeepsWhatPrecedesItAndSaysWhere) {
  // Two data sets of length-prefixed records: three in the first, four in the second.
  Bytes daten;
  // Start of each record within Daten, noted before the record is appended; this is where its
  // length field stands.
  std::vector<size_t> at;
  for (int i = 0; i < 7; ++i) {
    at.push_back(daten.size());
    AppendStoredRecord(daten, "Telegramm " + std::to_string(i), true, 0, static_cast<uint32_t>(i + 1));
  }
  FileSpec f;
  f.cluster = -1;
  SetSpec a, b;
  a.name = "A", b.name = "B";
  // Record index 3, the fourth, opens the second data set.
  a.start = 0, b.start = static_cast<int64_t>(at[3]);
  a.records = a.graphicRecords = 3;
  b.records = b.graphicRecords = 4;
  a.clusterSize = b.clusterSize = -1;
  f.sets = {a, b};
  f.daten = daten;
  const Bytes good = BuildQxr(f).b;
  // Daten is the last part of the file, so its start follows from the two sizes.
  const size_t datenAt = good.size() - daten.size();
  // The stored length does not include its own four bytes, which are therefore subtracted from the
  // distance to the next record.
  const uint32_t third = static_cast<uint32_t>(at[3] - at[2] - 4);  // the length of record 3

  // Index 5 over the file is the third record of set 2, so both sets stay and the second keeps 2
  // records. Index 3 is the first of set 2: that set would be empty and goes, which leaves one set
  // with 3 records. Set and record numbers told to the user count from one.
  struct Case {
    const char* what;
    size_t record;  // 0-based over the file
    uint32_t length;
    int set, number;  // where the damage is told
    size_t keptSets;
    int keptRecords;  // of the last data set kept
    bool shortest = false;  // the device's shortest telegram is 11 characters
  } cases[] = {
      {"0x7FFFFFFF", 5, 0x7FFFFFFFu, 2, 3, 2, 2},
      {"-100", 5, static_cast<uint32_t>(-100), 2, 3, 2, 2},
      {"0", 1, 0u, 1, 2, 1, 1},
      {"shorter than its trailer", 3, 7u, 2, 1, 1, 3},
      {"into the next data set", 2, third + 4, 1, 3, 1, 2},
      // "Telegramm 4" (11 characters) cut to 5: the rest of it would be read as the next record.
      {"shorter than the device's shortest telegram", 4, 5 + kRecordTrailerSize, 2, 2, 2, 1, true},
  };
  TQXLogStreamSlot slot;
  std::string err;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bad = good;
    // Changes the length field only; the telegram and everything behind it stay in the file.
    PutI32(bad, datenAt + at[c.record], static_cast<int32_t>(c.length));
    TQxrDamage damage;
    const TShortestTelegramRegistered shortest(c.shortest);
    // A damaged length does not make the load fail. The call succeeds with what could be read and
    // reports the rest through the last argument.
    ASSERT_TRUE(LogStream_LoadFromBytes(slot, bad, true, dev, &err, &damage)) << err;
    EXPECT_EQ(damage.DataSet, c.set);
    EXPECT_EQ(damage.Record, c.number);
    // The offset counts within Daten, not within the file.
    EXPECT_EQ(damage.Offset, static_cast<int64_t>(at[c.record]));
    EXPECT_EQ(damage.Length, c.length);
    ASSERT_EQ(slot->DataSet.size(), c.keptSets);
    EXPECT_EQ(slot->DataSet.back()->RecordCount, c.keptRecords);
    EXPECT_EQ(slot->DataSet.back()->GraphicRecordCount, c.keptRecords);
    EXPECT_EQ(slot->Daten, daten.substr(0, at[c.record]));
    // What was kept is whole: saved and read again it tells no damage.
    EXPECT_EQ(FindDamagedRecord(*slot).DataSet, 0);
    TQXLogStreamSlot again;
    TQxrDamage none;
    ASSERT_TRUE(LogStream_LoadFromBytes(again, LogStream_SaveToBytes(*slot), true, dev, &err, &none)) << err;
    EXPECT_EQ(none.DataSet, 0);
    EXPECT_EQ(again->Daten, slot->Daten);
  }
  // The whole file tells none, also to a device whose shortest telegram its records just reach,
  // asked with each data set's firmware; records of fixed length carry no length to damage.
  TQxrDamage damage;
  ASSERT_TRUE(LogStream_LoadFromBytes(slot, good, true, dev, &err, &damage)) << err;
  EXPECT_EQ(damage.DataSet, 0);
  EXPECT_EQ(slot->Daten, daten);
  {
    const TShortestTelegramRegistered shortest(true);
    f.sets[0].swVersion = 121, f.sets[1].swVersion = 122;
    ASSERT_TRUE(LogStream_LoadFromBytes(slot, BuildQxr(f).b, true, dev, &err, &damage)) << err;
    EXPECT_EQ(damage.DataSet, 0);
    EXPECT_EQ(slot->Daten, daten);
    // Two entries for seven records: the limit is asked for once per data set and not for each
    // record.
    EXPECT_EQ(gShortestAsked, (std::vector<int32_t>{121, 122}));
  }
  f.sets[0].clusterSize = f.sets[1].clusterSize = 5;
  Bytes fixed = BuildQxr(f).b;
  // The same bytes that were a length field in the first case are now ordinary content of fixed
  // records, so a huge value there means nothing.
  PutI32(fixed, fixed.size() - daten.size() + at[5], 0x7FFFFFFF);
  ASSERT_TRUE(LogStream_LoadFromBytes(slot, fixed, true, dev, &err, &damage)) << err;
  EXPECT_EQ(damage.DataSet, 0);
  EXPECT_EQ(slot->Daten.size(), daten.size());
}

TEST_F(QxrFile, MissingFileAndFailedSaveKeepThePreviousFile) {
  TQXLogStreamSlot slot;
  std::string err;
  EXPECT_FALSE(LogStream_LoadFromFile(slot, Path("nicht da.qxr"), true, dev, &err));
  EXPECT_NE(err.find("geöffnet"), std::string::npos);
  // A folder can be opened by some file calls, so it has to be refused as such.
  EXPECT_FALSE(LogStream_LoadFromFile(slot, dir.string(), true, dev, &err));  // a folder

  TQXLogMemoryStream s;
  LogStream_WriteHeader(s, dev, "V2.7.6", {});
  // A name so long that the temporary file next to it cannot be created.
  const std::string longName = Path(std::string(250, 'a') + ".qxr");
  // The name has 254 characters. Usual Linux file systems allow 255, so the file itself can be
  // created, but no longer one with a suffix added.
  std::ofstream(longName, std::ios::binary) << "alte Datei";
  EXPECT_FALSE(LogStream_SaveToFile(s, longName, &err));
  EXPECT_FALSE(err.empty());
  std::string kept;
  ASSERT_TRUE(ReadFileBytes(longName, kept));
  EXPECT_EQ(kept, "alte Datei");
  // The folder does not exist, and saving must not create it.
  EXPECT_FALSE(LogStream_SaveToFile(s, Path("fehlt/x.qxr"), &err));
  // Nothing but the old file is left in the folder.
  int files = 0;
  // Adds 1 for each regular file. A temporary file left by a failed save would make it 2.
  for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(QxrFile, FixtureFileLoads) {
  const std::string path = std::string(QX_FIXTURES_DIR) + "/qxr/v5_two_sets.qxr";
  TQXLogStreamSlot slot;
  std::string err;
  ASSERT_TRUE(LogStream_LoadFromFile(slot, path, true, dev, &err)) << err;
  EXPECT_EQ(slot->DataSet.size(), 2u);
  EXPECT_EQ(slot->Daten, kImported + kImported);
  EXPECT_EQ(dev->DeviceIni.ReadString("Gerät", "Name", ""), "UniLog");
  // The fixture was laid out apart from the test builder; both follow the same tables.
  std::string disk;
  ASSERT_TRUE(ReadFileBytes(path, disk));
  // Byte equality ties the builder to a file made independently of it, so an error in the builder
  // cannot hide behind the same error in the reader.
  EXPECT_EQ(disk, BuildQxr(FullV5()).b);
}

// Daten larger than the blocks and chunks the reader takes at a time: every byte arrives in its
// place and the progress runs up to the size.
TEST_F(QxrFile, LargeDatenArrivesWholeAcrossReadBlocks) {
  FileSpec f = FullV5();
  f.sets[1].start = 31;
  f.daten.clear();
  const size_t n = (17u << 20) + 5;  // past one 16 MiB chunk, not a multiple of any block
  f.daten.reserve(n);
  // i * 131 alone repeats every 256 bytes, and blocks put in the wrong place would look alike. i /
  // 4099 shifts the pattern at distances that match no power of two.
  for (size_t i = 0; i < n; ++i) f.daten += static_cast<char>((i * 131 + i / 4099) & 0xFF);
  const std::string path = Path("gross.qxr");
  ASSERT_TRUE(WriteFileAtomic(path, BuildQxr(f).b));
  TQXLogStreamSlot slot;
  std::string err;
  std::vector<int64_t> done;
  ASSERT_TRUE(LogStream_LoadFromFile(slot, path, true, dev, &err, [&](int64_t d, int64_t total) {
    EXPECT_EQ(total, static_cast<int64_t>(n));
    done.push_back(d);
  })) << err;
  ASSERT_EQ(slot->Daten.size(), n);
  // Compared with == inside EXPECT_TRUE, because EXPECT_EQ would print both strings of 17 MiB on a
  // failure.
  EXPECT_TRUE(slot->Daten == f.daten);
  ASSERT_FALSE(done.empty());
  // Progress may repeat a value but must not go back.
  EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
  EXPECT_EQ(done.back(), static_cast<int64_t>(n));
  // Telegrams recorded behind the loaded ones find room: the records are not moved for them.
  const char* records = slot->Daten.data();
  for (int i = 0; i < 1000; ++i) slot->Daten.append(40, 'n');
  // 40000 bytes were appended. An unchanged address means that the load had reserved room beyond
  // the size of Daten.
  EXPECT_EQ(slot->Daten.data(), records);
  EXPECT_EQ(slot->Daten.compare(0, n, f.daten), 0);
  // The same from memory.
  TQXLogStreamSlot fromBytes;
  ASSERT_TRUE(LogStream_LoadFromBytes(fromBytes, BuildQxr(f).b, true, dev, &err)) << err;
  EXPECT_TRUE(fromBytes->Daten == f.daten);
}

// A file cut short while it is being read (another program truncating it after its size was
// taken) fails the load with a message naming the data, and the channel and device stay as they were.
TEST_F(QxrFile, FileCutShortDuringTheReadFailsAndChangesNothing) {
  FileSpec f = FullV5();
  f.daten = Bytes((17u << 20) + 5, 'd');
  const B built = BuildQxr(f);
  const std::string path = Path("schrumpft.qxr");
  // The first length ends one byte past the first 16 MiB of Daten, counted behind its 8-byte size
  // field; the second lacks only the last byte of the file.
  for (const size_t keep : {built.at.at("datenSize") + 8 + (16u << 20) + 1, built.b.size() - 1}) {
    // Written anew each time, as the round before has shortened it.
    ASSERT_TRUE(WriteFileAtomic(path, built.b));
    Before before;
    TQXLogStreamSlot slot;
    before.Set(slot, *dev);
    std::string err;
    bool cut = false;
    // The progress call comes while Daten is being read, after the size has been checked, which is
    // just the moment the test needs. The flag limits the cut to the first call.
    EXPECT_FALSE(LogStream_LoadFromFile(slot, path, true, dev, &err, [&](int64_t, int64_t) {
      if (!cut) fs::resize_file(path, keep);
      cut = true;
    })) << keep;
    // Without a progress call the file would never have been cut, and the failure would have
    // another cause.
    EXPECT_TRUE(cut);
    EXPECT_NE(err.find("Daten unvollständig"), std::string::npos) << err;
    before.Check(slot, *dev, "cut to " + std::to_string(keep));
  }
}
