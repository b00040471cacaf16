/*
 * Loads device definitions from INI files and from images in memory, then checks what reaches the
 * device, the port settings, the log and the message boxes. LoadGeraeteIni starts from a path,
 * keeps the text in the device's DeviceIni and reports failure in a box and in the log, while
 * LoadGeraeteMemIni takes a parsed image and logs a refusal without a box. The LoaderTest fixture
 * puts a fake host and a memory log sink in place before a test and takes them out afterwards, and
 * TempDir supplies written files. Plain devices convert bad numbers tolerantly, whereas Telemask
 * devices refuse the definition and then take no telegrams.
 */
#include "text/Codec.h"
#include "DeviceIniLoader.h"
#include "DeviceUtils.h"
#include "HostServices.h"
#include "IniFile.h"
#include "Log.h"
#include "Session.h"
#include "SysUtils.h"
#include "Telemask.h"
#include "text/Lines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

const std::string kFixtures = std::string(QX_FIXTURES_DIR) + "/ini";
// Points at the definitions in the data folder rather than at test copies, so an edit to one of
// those files can fail a test here.
const std::string kShipped = std::string(QX_FIXTURES_DIR) + "/../../data/Geraete";

// A driver with four elements per record on every one of the ten channels.
class TFourValueDevice : public TQXDevice {
 public:
  // This is the highest channel index, not a count: 9 stands for channels 0 to 9.
  uint8_t GetMaxKanal() override { return 9; }
  int32_t DatenelementeAnzahl(int32_t) override { return 4; }
};

// Owns a folder for the length of a test. The name comes from the seed and the test name, so a
// second object in the same test would get the same folder and wipe it.
class TempDir {
 public:
  TempDir() {
    path_ = fs::temp_directory_path() / ("qx_ini_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  // Writes text as Windows-1252 with CR LF line ends.
  std::string Write(const std::string& name, const std::string& text) const {
    // Expects plain LF in the text; a CR LF passed in would come out as CR CR LF.
    std::string crlf;
    for (char c : text) {
      if (c == '\n') crlf += "\r\n";
      else crlf += c;
    }
    const fs::path p = path_ / name;
    fs::create_directories(p.parent_path());
    // Binary mode keeps the line ends as built above. The unnamed stream closes at the end of the
    // statement, so the file is complete when its path is returned.
    std::ofstream(p, std::ios::binary) << Utf8ToWin1252(crlf);
    return p.string();
  }
  std::string Path() const { return path_.string(); }

 private:
  fs::path path_;
};

// The host, the log object and its Common session are global, so the fixture saves the levels it
// changes and puts them back for later tests.
class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetHost(&host);
    sink = std::make_shared<TSiMemorySink>();
    Si().AddSink(sink);
    // The loader's debug lines are looked for: whatever level an earlier test left.
    wasLevel = Si().Level;
    // Must run before the next line overwrites both levels, or the teardown would restore the
    // debug level instead of the earlier one.
    wasCommon = {SiCommon->Active, SiCommon->Level};
    Si().Level = SiCommon->Level = static_cast<int>(TSiLevel::Debug);
    SiCommon->Active = true;
    Si().Enabled = true;
  }
  void TearDown() override {
    Si().Enabled = false;
    Si().Level = wasLevel;
    SiCommon->Active = wasCommon.first;
    SiCommon->Level = wasCommon.second;
    Si().RemoveSink(sink);
    // The fake host is a member of the fixture and dies with it, so the global pointer has to be
    // cleared here.
    SetHost(nullptr);
  }
  TFakeHost host;
  std::shared_ptr<TSiMemorySink> sink;
  int wasLevel = 0;
  std::pair<bool, int> wasCommon;
};

}  // namespace

TEST_F(LoaderTest, FullFixtureFillsEveryFieldWithItsClamps) {
  TFourValueDevice d;
  TDevicePortSettings port;
  const std::string path = kFixtures + "/FullDevice.ini";
  ASSERT_TRUE(LoadGeraeteIni(d, path, &port));
  EXPECT_TRUE(host.shown.empty());

  EXPECT_EQ(d.IniFileName, path);
  EXPECT_EQ(d.PortKind, pkUsbHid);
  EXPECT_EQ(d.TimeStep_ms, 250);
  EXPECT_EQ(d.ImportTimeStep_ms, 500);
  EXPECT_EQ(d.DateTimeFormat, "Z_%hh%:%nn%:%ss");
  EXPECT_EQ(d.ClusterSize, -42);
  // The device's cluster size keeps its sign, here -42; the port settings further down receive the
  // absolute value, 42.
  EXPECT_EQ(d.ClusterErweiterung, 6);
  EXPECT_TRUE(d.UseLineEndChar);
  EXPECT_EQ(d.LineEndChar, '\r');
  EXPECT_FALSE(d.SetDTR);
  EXPECT_TRUE(d.SetRTS);
  EXPECT_TRUE(d.UseRxDoubleBuffer);
  // The order of the two clamps matters: the buffer time goes from 20 to 50 first, and only then
  // is 30 raised to it. Compared with the unclamped 20, the second value would have stayed 30.
  EXPECT_EQ(d.RxDoubleBufferTime, 50);  // 20 raised to the minimum
  EXPECT_EQ(d.RxDoubleBfrTimeExt, 50);  // 30 raised to the buffer time
  EXPECT_EQ(d.HidName, "Testwerk HID");
  EXPECT_EQ(d.UsbClusterSize, 64);

  EXPECT_EQ(port.Port, "COM7");
  EXPECT_EQ(port.BaudRate, 57600);
  EXPECT_EQ(port.DataBits, 7);
  EXPECT_EQ(port.StopBits, 2);
  EXPECT_EQ(port.Parity, 2);
  EXPECT_EQ(port.FlowControl, TDeviceFlowControl::RtsCts);
  EXPECT_FALSE(port.SetDTR);
  EXPECT_TRUE(port.SetRTS);
  EXPECT_TRUE(port.UseEventChar);
  // The port's event character is the device's line end character, and the flag for its use goes
  // along with it.
  EXPECT_EQ(port.EventChar, '\r');
  EXPECT_EQ(port.ClusterSize, 42);
  EXPECT_EQ(port.RTOCharDelayTime, 1500u);
  // 70000 - 65536 = 4464 is what remains in 16 bits. The axis group further down is cut in the
  // same way and stays positive, because 4464 also fits in a signed 16-bit value.
  EXPECT_EQ(port.RTOExtraDelayTime, static_cast<uint16_t>(70000));  // taken as 16 bits
  EXPECT_EQ(port.WTOCharDelayTime, 25u);
  EXPECT_EQ(port.WTOExtraDelayTime, 300);

  // Channel numbers in section names start at 1 and DataInfo at 0, so channel 1 is entry 0.
  const TQXDataInfo& k1 = d.DataInfo[0];
  EXPECT_EQ(k1.Zeitbasis, "Laufzeit");
  EXPECT_EQ(k1.Einheit, "min");
  EXPECT_EQ(k1.Symbol, "T");
  ASSERT_EQ(k1.WertVorgaben.size(), 4u);
  // Element 0 of a channel is its time axis and repeats the time base's name and unit; the
  // measured values start at element 1.
  EXPECT_EQ(k1.WertVorgaben[0].Name, "Laufzeit");
  EXPECT_EQ(k1.WertVorgaben[0].Einheit, "min");
  const TQXWertVorgabe& u = k1.WertVorgaben[1];
  EXPECT_EQ(u.Name, "Spannung");
  EXPECT_EQ(u.Einheit, "V");
  EXPECT_EQ(u.Symbol, "U");
  EXPECT_DOUBLE_EQ(u.OffsetWert, 0.5);
  EXPECT_DOUBLE_EQ(u.Faktor, 2.5);
  EXPECT_DOUBLE_EQ(u.OffsetSumme, -1.25);
  EXPECT_EQ(u.FilterAnzahl, 60);
  EXPECT_EQ(u.OneAxisName, "Spannungen");
  EXPECT_EQ(u.OneAxisGroup, static_cast<int16_t>(70000));
  EXPECT_EQ(u.MinWert, -5);
  EXPECT_EQ(u.MaxWert, 30);
  const TQXWertVorgabe& t = k1.WertVorgaben[2];
  EXPECT_EQ(t.Einheit, "°C");           // Windows-1252 on disk, UTF-8 in memory
  EXPECT_DOUBLE_EQ(t.Faktor, 1.0);      // empty text gives the default
  EXPECT_EQ(t.FilterAnzahl, 12);
  EXPECT_EQ(t.OneAxisGroup, 2);
  EXPECT_EQ(t.MaxWert, 3);
  // The fixture has the text "abc" here. A plain device still loads and gets 0, while a Telemask
  // device refuses its definition for such a text.
  EXPECT_DOUBLE_EQ(k1.WertVorgaben[3].Faktor, 0.0);  // not a number: tolerant conversion
  EXPECT_EQ(k1.GaugeWertNr, (std::vector<int32_t>{3, 1, 2, 2}));
  EXPECT_EQ(k1.BigLetterWertNr, (std::vector<int32_t>{2, 3, 1}));

  // Channel 10 reads the section named with "10"; channel 2 has no section.
  EXPECT_EQ(d.DataInfo[9].Zeitbasis, "Zeit Kanal zehn");
  EXPECT_EQ(d.DataInfo[9].WertVorgaben[1].Name, "Druck");
  EXPECT_EQ(d.DataInfo[9].WertVorgaben[1].Einheit, "hPa");
  // A channel without a section still gets its four elements, because their number comes from the
  // driver and not from the file.
  EXPECT_EQ(d.DataInfo[1].Zeitbasis, "Zeit");
  EXPECT_EQ(d.DataInfo[1].WertVorgaben.size(), 4u);
}

TEST_F(LoaderTest, DeviceIniKeepsEveryLineOfTheFile) {
  TFourValueDevice d;
  const std::string path = kFixtures + "/FullDevice.ini";
  // The port argument is optional; without it the load still succeeds and fills the device.
  ASSERT_TRUE(LoadGeraeteIni(d, path));
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(path, bytes));
  // The expected lines are decoded from the file independently of the loader, so a line dropped or
  // rewritten while loading shows up.
  EXPECT_EQ(d.DeviceIni.GetStrings(), SplitLines(DecodeTolerant(bytes)));
  EXPECT_EQ(d.DeviceIni.ReadString("Propeller", "Blaetter", ""), "2");  // sections of drivers stay
  EXPECT_EQ(Utf8ToWin1252(d.DeviceIni.GetText()), bytes);               // written back byte for byte
}

TEST_F(LoaderTest, FileWithoutChannelSectionsGivesDefaults) {
  TempDir dir;
  TFourValueDevice d;
  // The port kind and the baud rate start with values that are not the defaults. A loader that
  // skipped a missing key instead of setting its default would leave them and fail.
  d.PortKind = pkUsb;
  TDevicePortSettings port;
  port.BaudRate = 1;
  ASSERT_TRUE(LoadGeraeteIni(d, dir.Write("Leer.ini", "[Gerät]\nName=Leer\n"), &port));
  EXPECT_EQ(d.PortKind, pkSerial);  // "SERIAL" is the default
  EXPECT_EQ(d.TimeStep_ms, 1000);
  EXPECT_EQ(d.ImportTimeStep_ms, 1000);
  EXPECT_EQ(d.DateTimeFormat, "R_%hh\"h\" %nn\"m\" %ss\"s\"");
  EXPECT_EQ(d.ClusterSize, 0);
  EXPECT_FALSE(d.UseLineEndChar);
  EXPECT_TRUE(d.SetDTR);
  EXPECT_FALSE(d.SetRTS);
  EXPECT_FALSE(d.UseRxDoubleBuffer);
  EXPECT_EQ(d.RxDoubleBufferTime, 100);
  EXPECT_EQ(d.RxDoubleBfrTimeExt, 2000);
  EXPECT_EQ(d.HidName, "NO DEVICE");
  EXPECT_EQ(d.UsbClusterSize, -1);
  EXPECT_EQ(port.Port, "---");
  EXPECT_EQ(port.BaudRate, 9600);
  EXPECT_EQ(port.DataBits, 8);
  EXPECT_EQ(port.StopBits, 0);
  EXPECT_EQ(port.Parity, 0);
  EXPECT_EQ(port.FlowControl, TDeviceFlowControl::None);
  EXPECT_EQ(port.ClusterSize, -1);  // cluster size 0: any length
  EXPECT_FALSE(port.UseEventChar);
  EXPECT_EQ(port.EventChar, 0);
  EXPECT_EQ(port.RTOCharDelayTime, 2000u);
  EXPECT_EQ(port.RTOExtraDelayTime, 400);
  EXPECT_EQ(port.WTOCharDelayTime, 50u);
  EXPECT_EQ(port.WTOExtraDelayTime, 500);
  for (int c = 0; c < 10; ++c) {
    const TQXDataInfo& info = d.DataInfo[static_cast<size_t>(c)];
    EXPECT_EQ(info.Zeitbasis, "Zeit");
    EXPECT_EQ(info.Einheit, "s");
    EXPECT_EQ(info.Symbol, "t");
    ASSERT_EQ(info.WertVorgaben.size(), 4u);
    // Starts at 1 because element 0 is the time axis, which takes its name from the time base and
    // not from a value key.
    for (int n = 1; n < 4; ++n) {
      const TQXWertVorgabe& v = info.WertVorgaben[static_cast<size_t>(n)];
      EXPECT_EQ(v.Name, "");
      EXPECT_DOUBLE_EQ(v.OffsetWert, 0);
      EXPECT_DOUBLE_EQ(v.Faktor, 1);
      EXPECT_DOUBLE_EQ(v.OffsetSumme, 0);
      EXPECT_EQ(v.OneAxisGroup, -1);
      EXPECT_EQ(v.MinWert, 0);
      EXPECT_EQ(v.MaxWert, 3);
    }
    EXPECT_EQ(info.GaugeWertNr, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(info.BigLetterWertNr, (std::vector<int32_t>{1, 2, 3}));
  }
}

TEST_F(LoaderTest, BaseDeviceGetsOneElementPerChannel) {
  TempDir dir;
  TQXDevice d;
  ASSERT_TRUE(LoadGeraeteIni(d, dir.Write("Basis.ini", "[Gerät]\n")));
  ASSERT_EQ(d.DataInfo[0].WertVorgaben.size(), 1u);
  // With one element per channel only the time axis is left, named by the default time base.
  EXPECT_EQ(d.DataInfo[0].WertVorgaben[0].Name, "Zeit");
  EXPECT_TRUE(d.DataInfo[1].WertVorgaben.empty());  // only channels 0..GetMaxKanal
}

TEST_F(LoaderTest, SingleKeyVariations) {
  struct Case {
    const char* lines;
    // The kind before loading matters: an unknown type such as "Bluetooth" keeps it, whereas a
    // missing key sets serial. The SERIAL row therefore starts from USB HID, so that the change is
    // visible.
    uint8_t portKindBefore;
    uint8_t portKind;
    TDeviceFlowControl flow;
    // The flag is separate from the character because code 0 is a valid line end. 300 does not fit
    // in a byte and "zehn" is no number, so both leave the line end switched off.
    bool useLineEnd;
    char lineEnd;
  };
  const Case cases[] = {
      {"[Gerät]\nDevice_Typ=usb hid\n", pkSerial, pkUsbHid, TDeviceFlowControl::None, false, 0},
      {"[Gerät]\nDevice_Typ=USB HID\n", pkSerial, pkUsbHid, TDeviceFlowControl::None, false, 0},
      {"[Gerät]\nDevice_Typ=Usb\n", pkSerial, pkUsb, TDeviceFlowControl::None, false, 0},
      {"[Gerät]\nDevice_Typ=SERIAL\n", pkUsbHid, pkSerial, TDeviceFlowControl::None, false, 0},
      {"[Gerät]\nDevice_Typ=Bluetooth\n", pkUsb, pkUsb, TDeviceFlowControl::None, false, 0},
      {"[serielle Schnittstelle]\nFlusskontrolle=1\n", pkSerial, pkSerial, TDeviceFlowControl::XonXoff, false, 0},
      {"[serielle Schnittstelle]\nFlusskontrolle=3\n", pkSerial, pkSerial, TDeviceFlowControl::None, false, 0},
      {"[serielle Schnittstelle]\nLineEndChar=13\n", pkSerial, pkSerial, TDeviceFlowControl::None, true, '\r'},
      {"[serielle Schnittstelle]\nLineEndChar=0\n", pkSerial, pkSerial, TDeviceFlowControl::None, true, '\0'},
      {"[serielle Schnittstelle]\nLineEndChar=300\n", pkSerial, pkSerial, TDeviceFlowControl::None, false, 0},
      {"[serielle Schnittstelle]\nLineEndChar=zehn\n", pkSerial, pkSerial, TDeviceFlowControl::None, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    TMemIniFile ini;
    // Text set in memory is UTF-8 already, so the section names with umlauts need no conversion as
    // they do in a written file.
    ini.SetText(c.lines);
    TQXDevice d;
    d.PortKind = c.portKindBefore;
    TDevicePortSettings port;
    LoadGeraeteMemIni(d, ini, port);
    EXPECT_EQ(d.PortKind, c.portKind);
    EXPECT_EQ(port.FlowControl, c.flow);
    EXPECT_EQ(d.UseLineEndChar, c.useLineEnd);
    EXPECT_EQ(port.UseEventChar, c.useLineEnd);
    EXPECT_EQ(port.EventChar, c.lineEnd);
    // With the line end switched off, the device's own character is left unchecked; only the
    // port's must then be 0.
    if (c.useLineEnd) {
      EXPECT_EQ(d.LineEndChar, c.lineEnd);
    }
  }
}

// A driver whose telegram length is its own (the Akkumatik's follows its firmware) overrides the
// device file's, and the port's cluster size follows it.
TEST_F(LoaderTest, ADriversOwnClusterSizeWinsOverTheDeviceFiles) {
  struct TOwnLength : TQXDevice {
    int32_t own = 0;
    // The loader passes in the value it read and uses what comes back. Returning the argument
    // keeps the file's value, which is what 0 stands for here.
    int32_t IniClusterSize(int32_t fromIni) override { return own != 0 ? own : fromIni; }
  };
  TMemIniFile ini;
  ini.SetText("[serielle Schnittstelle]\nClusterSize=10\n");
  // With 0 the file's 10 stays, 77 replaces it, and -69 keeps its sign in the device while the
  // port gets 69.
  for (auto [own, expected] : {std::pair{0, 10}, std::pair{77, 77}, std::pair{-69, -69}}) {
    TOwnLength d;
    // Must be set before loading, since the loader asks for the length while it runs.
    d.own = own;
    TDevicePortSettings port;
    LoadGeraeteMemIni(d, ini, port);
    EXPECT_EQ(d.ClusterSize, expected);
    EXPECT_EQ(port.ClusterSize, std::abs(expected));
  }
}

TEST_F(LoaderTest, LogsTheSettingsToCommon) {
  TFourValueDevice d;
  d.DeviceName = "Prüfgerät";
  ASSERT_TRUE(LoadGeraeteIni(d, kFixtures + "/FullDevice.ini"));
  EXPECT_TRUE(sink->Contains("Geräteeinstellungen laden"));
  EXPECT_TRUE(sink->Contains("Gerätename           : Prüfgerät"));
  EXPECT_TRUE(sink->Contains("TimeStemp (ms)       : 250"));
  EXPECT_TRUE(sink->Contains("ImportTimeStemp (ms)       : 500"));
  EXPECT_TRUE(sink->Contains("DateTimeFormat       : Z_%hh%:%nn%:%ss"));
  EXPECT_TRUE(sink->Contains("0 = 1 Stopbit, 1 = 1.5 Stopbits, 2 = 2 Stopbits"));
  EXPECT_TRUE(sink->Contains("0 = None, 1 = Odd, 2 = Even, 3 = Mark, 4 = Space"));
  // These words match the fixture's settings: DTR false is logged as AUS and RTS true as AN.
  EXPECT_TRUE(sink->Contains("DTR Status           : AUS"));
  EXPECT_TRUE(sink->Contains("RTS Status           : AN"));
  // Looks at titles that begin with the label. The loop would pass on an empty log, but the checks
  // above have already required such an entry.
  for (const auto& e : sink->Entries())
    if (e.Title.find("Gerätename") == 0) {
      EXPECT_EQ(e.Session, "Common");
    }
}

TEST_F(LoaderTest, MissingOrUnreadableFileChangesNothing) {
  TempDir dir;
  TFourValueDevice d;
  // A good load first gives the device known content, so the failed loads below have something
  // they could damage.
  ASSERT_TRUE(LoadGeraeteIni(d, kFixtures + "/FullDevice.ini"));
  const auto linesBefore = d.DeviceIni.GetStrings();
  TDevicePortSettings port;
  // 4800 is neither the fixture's 57600 nor the default 9600, so finding it again proves that the
  // port settings were not touched.
  port.BaudRate = 4800;
  // Three ways to fail with the same result: a file that does not exist, a folder in place of a
  // file, and an empty path.
  for (const std::string& path : {dir.Path() + "/Fehlt.ini", dir.Path(), std::string()}) {
    SCOPED_TRACE(path);
    // Cleared on each round, so that the count of one below belongs to this load alone.
    host.shown.clear();
    sink->Clear();
    EXPECT_FALSE(LoadGeraeteIni(d, path, &port));
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].kind, TMsgKind::Error);
    // The box puts the path on a new line, while the log entry puts a blank before it.
    EXPECT_EQ(host.shown[0].text, "Geräte-Ini-Datei nicht gefunden!\n\r" + path);
    EXPECT_TRUE(sink->Contains("Fehler               : Geräte-Ini-Datei nicht gefunden! " + path));
    EXPECT_EQ(d.IniFileName, kFixtures + "/FullDevice.ini");
    EXPECT_EQ(d.DeviceIni.GetStrings(), linesBefore);
    EXPECT_EQ(d.TimeStep_ms, 250);
    EXPECT_EQ(d.DataInfo[0].Zeitbasis, "Laufzeit");
    EXPECT_EQ(port.BaudRate, 4800);
  }
}

TEST_F(LoaderTest, IniPathFindsNamesWithoutRegardToCaseAndStaysInItsFolder) {
  const std::string geraete = kFixtures;
  EXPECT_EQ(GeraeteIniPath(geraete, "FullDevice"), geraete + "/FullDevice.ini");
  EXPECT_EQ(GeraeteIniPath(geraete, "fulldevice"), geraete + "/FullDevice.ini");
  // Device names separate folders with a backslash, which becomes a slash. Folder and file name
  // are both matched without regard to case, and the spelling on disk is returned.
  EXPECT_EQ(GeraeteIniPath(geraete, "telemask\\prüfling hex"), geraete + "/Telemask/Prüfling Hex.ini");
  // A name without a file still gives a path, so the load that follows can name the file it did
  // not find.
  EXPECT_EQ(GeraeteIniPath(geraete, "Gibt es nicht"), geraete + "/Gibt es nicht.ini");
  // Absolute names and names that climb out of the folder give an empty path, which the loader
  // then reports as not found.
  for (const char* bad : {"", "..\\..\\etc\\passwd", "Telemask\\..\\..\\x", "/etc/passwd", "\\etc\\passwd"})
    EXPECT_EQ(GeraeteIniPath(geraete, bad), "") << bad;
}

TEST_F(LoaderTest, TelemaskDefinitionFillsTheTelemaskDevice) {
  TQXTelemask d;
  d.DeviceName = "Telemask\\Prüfling Hex";
  ASSERT_TRUE(LoadGeraeteIni(d, GeraeteIniPath(kFixtures, d.DeviceName)));
  EXPECT_TRUE(sink->Contains("QXMain - procedure TForm1.LoadGeraeteIniExtraWerte (Telemask)"));
  EXPECT_EQ(d.PortKind, pkSerial);  // no Device_Typ: a serial device
  EXPECT_EQ(d.TimeMode, 2);         // TimeGiven "0" and TimeStep_ms 0
  EXPECT_DOUBLE_EQ(d.TimeScale, 0.5);
  EXPECT_EQ(d.KanalAnzahl, 3);
  // Three channels make 2 the highest index.
  EXPECT_EQ(d.GetMaxKanal(), 2);
  EXPECT_TRUE(d.ValuesHex);
  EXPECT_TRUE(d.ChecksumHex);
  EXPECT_TRUE(d.ChecksumAdditive);
  EXPECT_EQ(d.StatiAnzahl, 3);
  EXPECT_EQ(d.Stati, (std::vector<std::string>{"Laden", "Entladen", "Unknown State"}));
  // Indexed by channel number from 1, so entry 1 belongs to DataInfo[0]. The count includes the
  // time element.
  EXPECT_EQ(d.WerteAnzahl[1], 3);
  EXPECT_EQ(d.WerteAnzahl[2], 50);  // 60 clamped
  EXPECT_EQ(d.WerteAnzahl[3], 2);
  EXPECT_DOUBLE_EQ(d.OffsetWert[1][1], 1);
  // The first index is the value and the second the channel, both counted from 1. Faktor[49][2]
  // below is therefore the last value of channel 2, whose 50 elements include the time at 0.
  EXPECT_DOUBLE_EQ(d.Faktor[1][1], 0.001);
  EXPECT_DOUBLE_EQ(d.OffsetSumme[1][1], 2);
  EXPECT_DOUBLE_EQ(d.Faktor[2][1], 1);
  EXPECT_DOUBLE_EQ(d.Faktor[49][2], 3);
  // The display descriptions take the element counts of the definition.
  EXPECT_EQ(d.DataInfo[0].WertVorgaben.size(), 3u);
  EXPECT_EQ(d.DataInfo[1].WertVorgaben.size(), 50u);
  EXPECT_EQ(d.DataInfo[2].WertVorgaben.size(), 2u);
  EXPECT_EQ(d.DataInfo[2].WertVorgaben[1].Einheit, "°C");
  EXPECT_TRUE(d.DataInfo[3].WertVorgaben.empty());
}

TEST_F(LoaderTest, TelemaskTimeKeys) {
  struct Case {
    const char* lines;
    // Mode 0 follows from any TimeGiven text here other than "0", as "ja" shows. Otherwise a step
    // of 0 gives mode 2 and another step mode 1; a missing TimeGiven counts as "0".
    uint8_t timeMode;
    double timeScale;
  };
  const Case cases[] = {
      {"TimeGiven=0\nTimeStep_ms=0\n", 2, 1.0},
      {"TimeGiven=0\nTimeStep_ms=1\n", 1, 1.0},
      {"TimeGiven=0\n", 1, 1.0},  // TimeStep_ms defaults to 1000
      {"TimeGiven=1\nTimeStep_ms=0\n", 0, 1.0},
      {"TimeGiven=ja\nTimeStep_ms=500\n", 0, 1.0},
      {"TimeScale=0\n", 1, 1.0},
      {"TimeScale=-2\n", 1, 1.0},
      {"TimeScale=0,5\n", 1, 0.5},
      {"TimeScale=\n", 1, 1.0},
      {"TimeScale=2.5\n", 1, 2.5},
      {"KanalAnzahl=9\n", 1, 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    TMemIniFile ini;
    ini.SetText(std::string("[Gerät]\n") + c.lines);
    TQXTelemask d;
    TDevicePortSettings port;
    LoadGeraeteMemIni(d, ini, port);
    EXPECT_EQ(d.TimeMode, c.timeMode);
    EXPECT_DOUBLE_EQ(d.TimeScale, c.timeScale);
    // Also holds for the row with KanalAnzahl=9: that count is not taken over, and the device
    // stays at one channel, index 0.
    EXPECT_EQ(d.GetMaxKanal(), 0);
    EXPECT_FALSE(d.ChecksumAdditive);
  }
  TMemIniFile ini;
  ini.SetText("[Gerät]\nPrüfsummenberechnung=keine\n");
  TQXTelemask d;
  // Runs the Telemask part alone, without the general device and port settings.
  LoadGeraeteMemIniExtraWerte(d, ini);
  EXPECT_TRUE(d.ChecksumAdditive);  // "keine" is the additive checksum, not none
}

TEST_F(LoaderTest, ShippedTelemaskDefinitionsLoadAndAreWindows1252) {
  int count = 0;
  for (const auto& e : fs::directory_iterator(kShipped + "/Telemask")) {
    if (e.path().extension() != ".ini") continue;
    ++count;
    SCOPED_TRACE(e.path().string());
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(e.path().string(), bytes));
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\n') {
        // The test for i > 0 comes first so that a line feed at the very start fails instead of
        // reading before the text.
        ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r');
      }
    }
    EXPECT_NE(bytes.find("Ger\xe4t"), std::string::npos);  // Windows-1252, not UTF-8
    // In UTF-8 the byte E4 opens a three-byte character, and the "t" after it cannot continue one,
    // so a file with this word in Windows-1252 is never valid UTF-8.
    EXPECT_FALSE(IsValidUtf8(bytes));
    TQXTelemask d;
    ASSERT_TRUE(LoadGeraeteIni(d, e.path().string()));
    EXPECT_GE(d.KanalAnzahl, 1);
    EXPECT_GE(d.StatiAnzahl, 1);
    EXPECT_EQ(d.DeviceIni.ReadString("Gerät", "Device_ID", ""), "ID_TELEMASK");
  }
  // Without this, a folder holding no definitions would pass without a single check.
  EXPECT_GE(count, 1);
}

TEST_F(LoaderTest, FactoryDevicesTakeTheirDefinition) {
  // Registration comes first, so that the session can create a device from the number 173.
  RegisterCoreDevices();
  ActiveSession().CreateDevice(173, "egal");
  TQXDevice* d = ActiveSession().Device();
  // The cast also gives null for a null device, so stopping here protects the member accesses
  // below.
  ASSERT_NE(dynamic_cast<TQXFLIGHTCOMMAND_GSU*>(d), nullptr);
  EXPECT_TRUE(d->IsTelemask);
  EXPECT_EQ(d->DeviceName, "Flightcommand GSU");
  TMemIniFile ini;
  ini.SetText("[Gerät]\nKanalAnzahl=2\n[Anzeige Einstellungen Kanal 02]\nWerteAnzahl=7\n");
  TDevicePortSettings port;
  LoadGeraeteMemIni(*d, ini, port);
  EXPECT_EQ(d->GetMaxKanal(), 1);
  // Index 1 is the second channel, whose 7 comes from the section ending in 02. The first channel
  // has no section in this image.
  EXPECT_EQ(d->DatenelementeAnzahl(1), 7);
  EXPECT_EQ(d->DataInfo[1].WertVorgaben.size(), 7u);
  // The session is global and keeps the device, which would otherwise still be there for the next
  // test.
  ActiveSession().FreeDevice();
}

namespace {

// A Telemask definition of two channels (two values each) with one text put in place of the
// number key `key` of `section`.
std::string DefinitionWith(const std::string& section, const std::string& key, const std::string& text) {
  // Sound in itself, so that the text put in is the only possible reason for a refusal.
  std::string ini =
      "[Gerät]\nName=Zahlenprüfung\nTimeGiven=1\nTimeScale=1.0\nKanalAnzahl=2\n"
      "[Stati]\nStatiAnzahl=1\n001=Laden\n";
  for (int c = 1; c <= 2; ++c) {
    // The function takes an index from 0, so c = 1 asks for index 0 and gets the section ending in
    // 01. WerteAnzahl=3 below counts the time element and two values.
    const std::string sec = ChannelSectionName(c - 1);
    ini += "[" + sec + "]\nWerteAnzahl=3\n";
    for (int n = 1; n <= 2; ++n) {
      const std::string k = std::to_string(n);
      ini += "Messgröße" + k + "=Wert " + k + "\n";
      for (const char* stem : {"Faktor", "OffsetWert", "OffsetSumme"}) {
        const std::string name = stem + k;
        // The factor 2.5 differs from the default 1, so a factor that was not read would be
        // noticed.
        std::string value = std::string(stem) == "Faktor" ? "2.5" : "0";
        // Both names must match exactly. A misspelt one replaces nothing, and the caller gets a
        // good definition.
        if (sec == section && name == key) value = text;
        ini += name + "=" + value + "\n";
      }
    }
  }
  // Keys of the device section lie outside the loop and are replaced by text search. This finds
  // only a key written with the value 1.0, which here is TimeScale.
  if (section == "Gerät") ini = StringReplaceAll(ini, key + "=1.0\n", key + "=" + text + "\n");
  return ini;
}

// These must equal what ChannelSectionName returns for 0 and 1, or the replacement above would not
// find its section.
const std::string kKanal1 = "Anzeige Einstellungen Kanal 01";
const std::string kKanal2 = "Anzeige Einstellungen Kanal 02";

// Holds the part shared by box and log. The callers append the path, after a line break for the
// box and after a blank for the log.
std::string Refusal(const std::string& section, const std::string& key, const std::string& text) {
  return "Telemask-Definition abgelehnt! Der Wert von " + key + " im Abschnitt [" + section +
         "] ist keine Zahl: \"" + text + "\"";
}

}  // namespace

// Number keys of a Telemask definition are read as the number they are, with "," as well as "."
// as decimal separator; a text that is no number (the user's "1.0.001", which the tolerant
// conversion read as 10001) refuses the whole definition with a message naming section, key
// and value, and the device then takes no telegram, rather than recording with a guessed factor.
TEST_F(LoaderTest, TelemaskNumberKeysAreNumbersOrTheDefinitionIsRefused) {
  TempDir dir;
  struct Good {
    const char* text;
    double value;
  };
  const Good good[] = {{"1.0", 1.0},  {"0.001", 0.001}, {"0,001", 0.001}, {"-2", -2.0}, {"+3", 3.0},
                       {".5", 0.5},   {"5.", 5.0},      {"1000", 1000.0}, {"-0,25", -0.25},
                       {"", 1.0}};  // empty: the default
  for (const Good& g : good) {
    SCOPED_TRACE(std::string("Faktor1=\"") + g.text + "\"");
    host.shown.clear();
    TQXTelemask d;
    const std::string path = dir.Write("Gut.ini", DefinitionWith(kKanal1, "Faktor1", g.text));
    ASSERT_TRUE(LoadGeraeteIni(d, path));
    EXPECT_TRUE(host.shown.empty());
    EXPECT_FALSE(d.DefinitionRefused);
    EXPECT_DOUBLE_EQ(d.Faktor[1][1], g.value);
    EXPECT_DOUBLE_EQ(d.DataInfo[0].WertVorgaben[1].Faktor, g.value);
    // The neighbouring factor keeps its 2.5, so the text changed one value and no other.
    EXPECT_DOUBLE_EQ(d.Faktor[2][1], 2.5);
  }

  // Exponents, hexadecimal, units, double signs and a separator without digits are all refused. So
  // is a number with both a comma and a point, since it could be read in two ways.
  const char* bad[] = {"1.0.001", "abc", "1e-3", "12 V", "1,000.5", "1.000,5", "-", ".", "0x10", "1-2", "--1"};
  // 0.5 is neither the default 1 nor the 2.5 of the other factors, so finding it after a refused
  // load proves that the old value stayed.
  const std::string goodPath = dir.Write("Vorher.ini", DefinitionWith(kKanal1, "Faktor1", "0,5"));
  const Bytes telegram = "$1;1;1;2;3;0\r\n";
  for (const char* text : bad) {
    SCOPED_TRACE(std::string("Faktor1=\"") + text + "\"");
    TQXTelemask d;
    ASSERT_TRUE(LoadGeraeteIni(d, goodPath));
    // Shows first that the good definition accepts this telegram, so that its later rejection
    // comes from the refused definition and not from its content.
    ASSERT_TRUE(d.DatenGueltig(telegram));
    host.shown.clear();
    sink->Clear();
    const std::string path = dir.Write("Schlecht.ini", DefinitionWith(kKanal1, "Faktor1", text));
    EXPECT_FALSE(LoadGeraeteIni(d, path));
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].kind, TMsgKind::Error);
    EXPECT_EQ(host.shown[0].text, Refusal(kKanal1, "Faktor1", text) + "\n\r" + path);
    EXPECT_TRUE(sink->Contains("Fehler               : " + Refusal(kKanal1, "Faktor1", text) + " " + path));
    // Nothing of the refused file reaches the device, and no telegram is taken.
    EXPECT_EQ(d.IniFileName, goodPath);
    EXPECT_DOUBLE_EQ(d.Faktor[1][1], 0.5);
    EXPECT_DOUBLE_EQ(d.DataInfo[0].WertVorgaben[1].Faktor, 0.5);
    // The old values stay in place but are no longer used for recording: the flag, and not the
    // numbers, tells that the last load failed.
    EXPECT_TRUE(d.DefinitionRefused);
    EXPECT_FALSE(d.DatenGueltig(telegram));
    // A good definition lets telegrams in again.
    ASSERT_TRUE(LoadGeraeteIni(d, goodPath));
    EXPECT_FALSE(d.DefinitionRefused);
    EXPECT_TRUE(d.DatenGueltig(telegram));
  }

  // Every number key of a value in use, and the time scale.
  struct Key {
    std::string section, key, text;
  };
  const Key keys[] = {{kKanal1, "OffsetWert2", "1..5"},
                      {kKanal2, "Faktor2", "1.0.001"},
                      {kKanal2, "OffsetSumme1", "null"},
                      {"Gerät", "TimeScale", "0.5.1"}};
  for (const Key& k : keys) {
    SCOPED_TRACE(k.section + " " + k.key);
    host.shown.clear();
    // Unlike above, this device has never had a good definition, so a refusal at the first load
    // must set the flag too.
    TQXTelemask d;
    const std::string path = dir.Write("Schlecht.ini", DefinitionWith(k.section, k.key, k.text));
    EXPECT_FALSE(LoadGeraeteIni(d, path));
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text, Refusal(k.section, k.key, k.text) + "\n\r" + path);
    EXPECT_TRUE(d.DefinitionRefused);
    EXPECT_FALSE(d.DatenGueltig(telegram));
  }

  // Keys the definition does not read stay unexamined: a value beyond WerteAnzahl, a channel
  // beyond KanalAnzahl.
  {
    // With the count lowered to 1, the bad Faktor2 lies in a channel that is not read. The next
    // line adds Faktor5 to channel 1, where WerteAnzahl=3 uses values 1 and 2 only.
    std::string ini = StringReplaceAll(DefinitionWith(kKanal2, "Faktor2", "x"), "KanalAnzahl=2", "KanalAnzahl=1");
    ini = StringReplaceAll(ini, "[" + kKanal1 + "]\nWerteAnzahl=3\n", "[" + kKanal1 + "]\nWerteAnzahl=3\nFaktor5=1.0.001\n");
    TQXTelemask d;
    host.shown.clear();
    EXPECT_TRUE(LoadGeraeteIni(d, dir.Write("Ungelesen.ini", ini)));
    EXPECT_TRUE(host.shown.empty());
    EXPECT_FALSE(d.DefinitionRefused);
    // The unread text is still kept in the device's copy of the file, so writing that back loses
    // nothing.
    EXPECT_EQ(d.DeviceIni.ReadString(kKanal1, "Faktor5", ""), "1.0.001");
  }
}

// An image applied without its file (the chart's redraw with the device's INI, a recording's INI)
// is refused in the same way, with the reason in the log and without a message box.
TEST_F(LoaderTest, TelemaskImageWithANonNumberChangesNothing) {
  TempDir dir;
  TQXTelemask d;
  ASSERT_TRUE(LoadGeraeteIni(d, dir.Write("Gut.ini", DefinitionWith(kKanal1, "Faktor1", "0,5"))));
  TMemIniFile ini;
  // The bad number sits in channel 2, while channel 1 of this image has a valid 2.5 where the
  // device holds 0.5. A loader that assigned values as it read them would change channel 1 before
  // it met the error.
  ini.SetText(DefinitionWith(kKanal2, "Faktor1", "1.0.001"));
  host.shown.clear();
  sink->Clear();
  TDevicePortSettings port;
  EXPECT_FALSE(LoadGeraeteMemIni(d, ini, port));
  EXPECT_TRUE(host.shown.empty());
  // An image has no file, so the log entry ends after the reason, without a path.
  EXPECT_TRUE(sink->Contains("Fehler               : " + Refusal(kKanal2, "Faktor1", "1.0.001")));
  EXPECT_DOUBLE_EQ(d.Faktor[1][1], 0.5);
  EXPECT_DOUBLE_EQ(d.Faktor[1][2], 2.5);
  // The Telemask step called by itself makes the same check, so a caller that skips the general
  // part is covered as well.
  EXPECT_FALSE(LoadGeraeteMemIniExtraWerte(d, ini));
  EXPECT_DOUBLE_EQ(d.Faktor[1][2], 2.5);
  // A base device's INI keeps the tolerant reading (see FullDevice.ini's "Faktor3=abc").
  TFourValueDevice base;
  // The same image that the Telemask device refused is accepted here.
  EXPECT_TRUE(LoadGeraeteMemIni(base, ini, port));
}
