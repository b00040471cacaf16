#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "DefinitionFile.h"
#include "FsText.h"
#include "text/FileLock.h"

using namespace fs;

namespace {

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/fsdefXXXXXX";
    path_ = ::mkdtemp(tmpl);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::string& path) {
  std::string b, e;
  EXPECT_TRUE(ReadFileBytes(path, b, e)) << e;
  return b;
}

// Lines of the written file in UTF-8.
std::vector<std::string> FileLines(const TTelemaskDefinition& d) {
  return SplitLines(Win1252ToUtf8(EncodeDefinitionFile(d)));
}

int IndexOfLine(const std::vector<std::string>& lines, const std::string& prefix) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
  return -1;
}

std::string Key(const std::string& key, const std::string& value) { return PadRight(key, 32) + "= " + value; }

TTelemaskDefinition FullDefinition() {
  TTelemaskDefinition d;
  d.GeraetName = "Lader Größe 3";
  d.GeraetHersteller = "Hersteller & Söhne";
  d.GeraetLink1 = "https://a.example/1";
  d.GeraetLink2 = "https://b.example/2?x=1";
  d.GeraetQXLink = "https://q.example";
  d.GeraetTimeStep = 2500;
  d.GeraetInklZeit = true;
  d.GeraetWerteformat = "ASCII";
  d.GeraetPruefsumme = "XOR";
  d.GeraetPruefsummeFormat = "HEX";
  d.COMBaudrate = "115200";
  d.COMDatenbits = "7";
  d.COMStopbits = 2;
  d.COMParitaet = 3;
  d.COMFlusskontrolle = 1;
  d.COMDtr = true;
  d.COMRts = false;
  d.COMClusterSize = 42;
  d.COMRTOCharDelayTime = 11;
  d.COMRTOExtraDelayTime = 12;
  d.COMWTOCharDelayTime = 13;
  d.COMWTOExtraDelayTime = 14;
  d.StatiCount = 5;
  for (int s = 0; s < 5; ++s) d.Stati[s] = "Zustand " + std::to_string(s + 1) + " €";
  d.KanalCount = {3, 0, 2, 0, 0, 0, 0, 40};
  for (int n : {0, 2, 7})
    for (int i = 0; i < d.KanalCount[n]; ++i) {
      TValueRecord& v = d.Kanal[n][i];
      const std::string t = std::to_string(n) + "_" + std::to_string(i);
      v = {"Spannung " + t, "V" + t, "U" + t, "0.00" + t, "-1," + t, "1e3" + t};
    }
  MakeChannelLayout(d);
  return d;
}

}  // namespace

TEST(DefinitionFile, WrittenAndReadBackEqualFieldByField) {
  TempDir dir;
  const TTelemaskDefinition written = FullDefinition();
  std::string error;
  ASSERT_TRUE(WriteDefinitionIni(dir.File("dev.ini"), written, error)) << error;

  TTelemaskDefinition read;  // an editor in its start state
  MakeChannelLayout(read);
  TReadResult r = ReadDefinitionIni(dir.File("dev.ini"), read);
  ASSERT_TRUE(r.Ok) << r.Error;
  EXPECT_FALSE(r.StatiCountBelowOne);

  EXPECT_EQ(read.GeraetName, written.GeraetName);
  EXPECT_EQ(read.GeraetHersteller, written.GeraetHersteller);
  EXPECT_EQ(read.GeraetLink1, written.GeraetLink1);
  EXPECT_EQ(read.GeraetLink2, written.GeraetLink2);
  EXPECT_EQ(read.GeraetQXLink, written.GeraetQXLink);
  EXPECT_EQ(read.GeraetTimeStep, written.GeraetTimeStep);
  EXPECT_EQ(read.GeraetInklZeit, written.GeraetInklZeit);
  EXPECT_EQ(read.GeraetWerteformat, written.GeraetWerteformat);
  EXPECT_EQ(read.GeraetPruefsumme, written.GeraetPruefsumme);
  EXPECT_EQ(read.GeraetPruefsummeFormat, written.GeraetPruefsummeFormat);
  EXPECT_EQ(read.COMBaudrate, written.COMBaudrate);
  EXPECT_EQ(read.COMDatenbits, written.COMDatenbits);
  EXPECT_EQ(read.COMStopbits, written.COMStopbits);
  EXPECT_EQ(read.COMParitaet, written.COMParitaet);
  EXPECT_EQ(read.COMFlusskontrolle, written.COMFlusskontrolle);
  EXPECT_EQ(read.COMDtr, written.COMDtr);
  EXPECT_EQ(read.COMRts, written.COMRts);
  EXPECT_EQ(read.COMClusterSize, written.COMClusterSize);
  EXPECT_EQ(read.COMRTOCharDelayTime, written.COMRTOCharDelayTime);
  EXPECT_EQ(read.COMRTOExtraDelayTime, written.COMRTOExtraDelayTime);
  EXPECT_EQ(read.COMWTOCharDelayTime, written.COMWTOCharDelayTime);
  EXPECT_EQ(read.COMWTOExtraDelayTime, written.COMWTOExtraDelayTime);
  EXPECT_EQ(read.StatiCount, written.StatiCount);
  EXPECT_EQ(read.ShownStati, written.ShownStati);
  EXPECT_EQ(read.Stati, written.Stati);
  EXPECT_EQ(read.KanalCount, written.KanalCount);
  for (int n = 0; n < kChannels; ++n)
    for (int i = 0; i < kMaxValues; ++i) EXPECT_EQ(read.Kanal[n][i], written.Kanal[n][i]) << n << "/" << i;
  EXPECT_TRUE(read == written);
}

TEST(DefinitionFile, NewDefinitionFileLayout) {
  TTelemaskDefinition d;
  MakeChannelLayout(d);
  const std::string bytes = EncodeDefinitionFile(d);
  // Windows-1252 key names, CR LF line ends.
  EXPECT_EQ(bytes.rfind("[Ger\xE4t]\r\n", 0), 0u);
  EXPECT_NE(bytes.find("Pr\xFC" "fsummenberechnung"), std::string::npos);
  EXPECT_NE(bytes.find("Messgr\xF6\xDF" "e1"), std::string::npos);
  EXPECT_EQ(bytes.find('\n', 0), bytes.find("\r\n") + 1);

  const auto lines = FileLines(d);
  const std::vector<std::string> head = {
      "[Gerät]", Key("Name", ""), Key("Hersteller", ""), Key("Gruppe", "09"), Key("Device_ID", "ID_TELEMASK"),
      Key("Used", "1"), Key("Abbildung", "Telemask.jpg"), Key("ChangeSettings", "1"), Key("HerstellerLink1", ""),
      Key("HerstellerLink2", ""), Key("QuorvixLink", kDefaultQXLink), Key("TimeStep_ms", "1000"),
      Key("TimeGiven", "0"), Key("KanalAnzahl", "1"), Key("WerteFormat", "ASCII"),
      Key("Prüfsummenberechnung", "keine"), Key("PrüfsummenFormat", "ASCII"), "", "[Stati]",
      Key("StatiAnzahl", "1"), Key("001", ""), "", "[serielle Schnittstelle]", Key("Port", "COM1"),
      Key("Baudrate", "9600"), Key("Datenbits", "8"), Key("Stopbits", "0"), Key("Parität", "0"),
      Key("Flusskontrolle", "0"), Key("ClusterSize", "-10"), Key("SetDTR", "0"), Key("SetRTS", "0"), "",
      "[Schnittstelle TimeOuts]", Key("RTOCharDelayTime", "290"), Key("RTOExtraDelayTime", "100"),
      Key("WTOCharDelayTime", "290"), Key("WTOExtraDelayTime", "100"), "", "[Anzeige Einstellungen Kanal 01]",
      Key("Zeitbasis", "Zeit"), Key("Einheit", "s"), Key("Symbol", "t"), Key("WerteAnzahl", "4"), "",
      Key("Messgröße1", ""), Key("Einheit1", ""), Key("Symbol1", ""), Key("Faktor1", "1.0"),
      Key("OffsetWert1", "0.0"), Key("OffsetSumme1", "0.0"), ""};
  ASSERT_GE(lines.size(), head.size());
  for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(lines[i], head[i]) << "line " << i;
  EXPECT_EQ(lines.back(), "");
  EXPECT_EQ(lines[lines.size() - 2], Key("OffsetSumme3", "0.0"));
  EXPECT_EQ(IndexOfLine(lines, "Messgröße4"), -1);
}

TEST(DefinitionFile, ChannelSectionsCarryTheirOwnNumber) {
  TTelemaskDefinition d;
  d.KanalCount = {0, 2, 0, 0, 0, 0, 0, 0};
  MakeChannelLayout(d);
  const auto lines = FileLines(d);
  // The channel count is the highest channel in use; the unused one below it is there, empty.
  EXPECT_NE(IndexOfLine(lines, Key("KanalAnzahl", "2")), -1);
  const int first = IndexOfLine(lines, "[Anzeige Einstellungen Kanal 01]");
  const int second = IndexOfLine(lines, "[Anzeige Einstellungen Kanal 02]");
  ASSERT_NE(first, -1);
  ASSERT_GT(second, first);
  EXPECT_EQ(lines[static_cast<std::size_t>(first) + 4], Key("WerteAnzahl", "1"));
  EXPECT_EQ(lines[static_cast<std::size_t>(second) + 4], Key("WerteAnzahl", "3"));
  EXPECT_NE(IndexOfLine(lines, "Messgröße2 "), -1);
  EXPECT_EQ(IndexOfLine(lines, "Messgröße3"), -1);
  EXPECT_EQ(IndexOfLine(lines, "[Anzeige Einstellungen Kanal 03]"), -1);
  // Read back: the same channels.
  TTelemaskDefinition back;
  ASSERT_TRUE(ApplyDefinitionImage(BuildDefinitionImage(d), back));
  EXPECT_EQ(back.KanalCount, d.KanalCount);
}

TEST(DefinitionFile, ClusterSizeStandsOnceAfterFlusskontrolle) {
  TTelemaskDefinition d;
  d.COMClusterSize = 17;
  MakeChannelLayout(d);
  const auto lines = FileLines(d);
  int count = 0;
  for (const auto& l : lines)
    if (l.rfind("ClusterSize", 0) == 0) ++count;
  EXPECT_EQ(count, 1);
  const int flow = IndexOfLine(lines, "Flusskontrolle");
  ASSERT_GE(flow, 0);
  EXPECT_EQ(lines[flow + 1], Key("ClusterSize", "17"));
}

TEST(DefinitionFile, ValuesAreSingleTrimmedLines) {
  TTelemaskDefinition d;
  d.GeraetName = "  Logger  ";
  d.GeraetHersteller = "two\r\nlines";
  MakeChannelLayout(d);
  const auto lines = FileLines(d);
  EXPECT_EQ(lines[1], Key("Name", "Logger"));
  EXPECT_EQ(lines[2], Key("Hersteller", "two  lines"));
}

TEST(DefinitionFile, FormatPass) {
  std::vector<std::string> in;
  in.push_back("[A]");
  in.push_back("# comment = kept");
  in.push_back("  Name =  Logger  ");
  in.push_back("no equals sign");
  in.push_back("");
  in.push_back("AVeryLongKeyNameThatIsLongerThan32Chars=x");
  in.push_back("WerteAnzahl=3");  // index 6: no empty line after it
  in.push_back("[B]");
  in.push_back("OffsetSumme7=0.0");
  in.push_back("a=b=c");
  const auto out = FormatDefinitionIni(in);
  // A line that is neither section nor key is a comment: it stays as it is.
  const std::vector<std::string> expected = {
      "[A]", "# comment = kept", Key("Name", "Logger"), "no equals sign", "AVeryLongKeyNameThatIsLongerThan32Chars= x",
      Key("WerteAnzahl", "3"), "", "[B]", Key("OffsetSumme7", "0.0"), "", Key("a", "b=c")};
  EXPECT_EQ(out, expected);

  std::vector<std::string> late(1, "[A]");
  late.resize(31, "#");
  late.push_back("WerteAnzahl=5");
  const auto out2 = FormatDefinitionIni(late);
  EXPECT_EQ(out2.back(), "");
  EXPECT_EQ(out2[out2.size() - 2], Key("WerteAnzahl", "5"));
}

TEST(DefinitionReader, DefaultsAndLimits) {
  TempDir dir;
  const std::string text =
      "[Gerät]\r\nName=X\r\nTimeStep_ms=abc\r\n"
      "[serielle Schnittstelle]\r\nStopbits=7\r\nParität=2\r\nClusterSize=big\r\n"
      "[Anzeige Einstellungen Kanal 01]\r\nWerteAnzahl=0\r\n"
      "[anzeige einstellungen kanal 02]\r\nwerteanzahl=45\r\nMessgröße40=last\r\n"
      "[Anzeige Einstellungen Kanal 03]\r\nWerteAnzahl=3\r\n"
      "[Stati]\r\nStatiAnzahl=2\r\n";
  WriteBytes(dir.File("a.ini"), Utf8ToWin1252(text));
  TTelemaskDefinition d;
  d.GeraetHersteller = "old";
  d.Kanal[3][0].Name = "old value";
  TReadResult r = ReadDefinitionIni(dir.File("a.ini"), d);
  ASSERT_TRUE(r.Ok);
  EXPECT_EQ(d.GeraetName, "X");
  EXPECT_EQ(d.GeraetHersteller, "");
  EXPECT_EQ(d.GeraetQXLink, "");
  EXPECT_EQ(d.GeraetTimeStep, 1000);
  EXPECT_TRUE(d.GeraetInklZeit);
  EXPECT_EQ(d.GeraetPruefsumme, "keine");
  EXPECT_EQ(d.COMBaudrate, "9600");
  EXPECT_EQ(d.COMStopbits, 0);
  EXPECT_EQ(d.COMParitaet, 2);
  EXPECT_EQ(d.COMClusterSize, -10);
  EXPECT_TRUE(d.COMDtr);
  EXPECT_TRUE(d.COMRts);
  EXPECT_EQ(d.COMRTOCharDelayTime, 290);
  EXPECT_EQ(d.COMWTOExtraDelayTime, 100);
  const std::array<int, 8> counts{0, 40, 2, 0, 0, 0, 0, 0};
  EXPECT_EQ(d.KanalCount, counts);
  EXPECT_EQ(d.Kanal[1][39].Name, "last");
  EXPECT_EQ(d.Kanal[1][0].Faktor, "1.0");
  EXPECT_EQ(d.Kanal[1][0].OffsetSumme, "0.0");
  EXPECT_EQ(d.Kanal[3][0].Name, "");  // reset before reading
  EXPECT_EQ(d.ShownStati, 2);
  EXPECT_EQ(d.Stati[0], "NO STATE");
  EXPECT_EQ(d.Stati[1], "NO STATE");
  EXPECT_EQ(d.Stati[2], "");
}

TEST(DefinitionReader, EncodingsAndBadFiles) {
  TempDir dir;
  // UTF-8 stays UTF-8, Windows-1252 becomes UTF-8.
  WriteBytes(dir.File("u.ini"), "\xEF\xBB\xBF[Gerät]\nName=Größe\n");
  WriteBytes(dir.File("w.ini"), "[Ger\xE4t]\r\nName=Gr\xF6\xDF" "e \x80\r\n");
  TTelemaskDefinition d;
  ASSERT_TRUE(ReadDefinitionIni(dir.File("u.ini"), d).Ok);
  EXPECT_EQ(d.GeraetName, "Größe");
  ASSERT_TRUE(ReadDefinitionIni(dir.File("w.ini"), d).Ok);
  EXPECT_EQ(d.GeraetName, "Größe €");

  // A missing file changes nothing.
  TTelemaskDefinition before = d;
  TReadResult r = ReadDefinitionIni(dir.File("none.ini"), d);
  EXPECT_TRUE(r.Missing);
  EXPECT_FALSE(r.Ok);
  EXPECT_TRUE(d == before);

  // Random bytes read as defaults, without a crash.
  std::string junk;
  for (int i = 0; i < 5000; ++i) junk += static_cast<char>((i * 7919) & 0xFF);
  WriteBytes(dir.File("j.ini"), junk);
  EXPECT_TRUE(ReadDefinitionIni(dir.File("j.ini"), d).Ok);

  // A file far too large is refused and nothing is changed.
  {
    std::ofstream big(dir.File("big.ini"), std::ios::binary);
    big.seekp((16 << 20) - 1);
    big.put('x');
  }
  before = d;
  r = ReadDefinitionIni(dir.File("big.ini"), d);
  EXPECT_FALSE(r.Ok);
  EXPECT_FALSE(r.Error.empty());
  EXPECT_TRUE(d == before);

  // A state count of 0 keeps the shown states and is reported.
  WriteBytes(dir.File("s.ini"), "[Stati]\r\nStatiAnzahl=0\r\n001=a\r\n");
  TTelemaskDefinition s;
  MakeChannelLayout(s);
  r = ReadDefinitionIni(dir.File("s.ini"), s);
  EXPECT_TRUE(r.Ok);
  EXPECT_TRUE(r.StatiCountBelowOne);
  EXPECT_EQ(s.StatiCount, 0);
  EXPECT_EQ(s.ShownStati, 1);
  EXPECT_EQ(s.Stati[0], "a");
}

TEST(DefinitionFile, FailedWriteKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir.File("keep.ini");
  WriteBytes(path, "old");
  TTelemaskDefinition d;
  MakeChannelLayout(d);
  std::string error;
  EXPECT_FALSE(WriteDefinitionIni(dir.File("no/such/dir/x.ini"), d, error));
  EXPECT_FALSE(error.empty());
  ASSERT_TRUE(WriteDefinitionIni(path, d, error));
  EXPECT_EQ(ReadBytes(path), EncodeDefinitionFile(d));
}

namespace {

// A Telemask file as Quorvix leaves it: its own keys among Framesmith's (AutoStart,
// AutoOpenToolbox and DateTimeFormat from its device dialog, "Used" from its device list, the port,
// a hand-set TimeScale and Device_Typ, a section of its own), Windows-1252.
const char* const kQuorvixsFile =
    "[Gerät]\r\nName=Alt\r\nHersteller=Werkstatt\r\nGruppe=07\r\nDevice_ID=ID_TELEMASK_2\r\nUsed=0\r\n"
    "Abbildung=Eigen.jpg\r\nChangeSettings=0\r\nTimeStep_ms=1000\r\nKanalAnzahl=3\r\nAutoStart=1\r\n"
    "AutoOpenToolbox=1\r\nDateTimeFormat=R_%hh\"h\" %nn\"m\"\r\nTimeScale=0.5\r\nDevice_Typ=SERIAL\r\n"
    "[Stati]\r\nStatiAnzahl=3\r\n001=a\r\n002=b\r\n003=c\r\n"
    "[serielle Schnittstelle]\r\nPort=/dev/ttyUSB3\r\nBaudrate=9600\r\n"
    "[Save Check]\r\nKanal1=/home/u/Aufnahme.qxr\r\n"
    "[Anzeige Einstellungen Kanal 01]\r\nZeitbasis=Zeit\r\nEinheit=min\r\nWerteAnzahl=4\r\nMessgröße1=U\r\nFarbe1=255\r\n"
    "Messgröße2=I\r\nMessgröße3=P\r\nOffsetSumme3=0.0\r\n"
    "[Anzeige Einstellungen Kanal 02]\r\nWerteAnzahl=3\r\nMessgröße1=T\r\nEinheit2=°C\r\n"
    "[Anzeige Einstellungen Kanal 03]\r\nWerteAnzahl=2\r\nMessgröße1=h\r\nYAchse=links\r\n";

// The definition saved over it: channel 1 down to two values, channels 2 and 3 no longer in use,
// two states.
TTelemaskDefinition SavedOverIt() {
  TTelemaskDefinition d;
  d.GeraetName = "Neu";
  d.GeraetHersteller = "Werkstatt";
  d.KanalCount = {2, 0, 0, 0, 0, 0, 0, 0};
  d.Kanal[0][0].Name = "Spannung";
  d.Kanal[0][1].Name = "Strom";
  d.StatiCount = 2;
  d.Stati[0] = "Laden";
  d.Stati[1] = "Entladen";
  MakeChannelLayout(d);
  return d;
}

TFsIniImage ImageOf(const std::string& path) {
  TFsIniImage ini;
  ini.Parse(Win1252ToUtf8(ReadBytes(path)));
  return ini;
}

}  // namespace

// The save keeps every section and key it has no field for, keeps the file's value of the keys it
// writes with a fixed value, and leaves out its own entries beyond the counts it writes.
TEST(DefinitionSave, KeepsWhatTheFileHoldsBeyondTheDefinition) {
  TempDir dir;
  const std::string path = dir.File("Lader.ini");
  WriteBytes(path, Utf8ToWin1252(kQuorvixsFile));
  std::string error;
  ASSERT_TRUE(SaveDefinitionFile(path, SavedOverIt(), "", error)) << error;
  const TFsIniImage saved = ImageOf(path);

  const char* const kAbsent = nullptr;
  struct TKey {
    const char* Section;
    const char* Key;
    const char* Value;  // kAbsent: not in the file
  };
  const TKey keys[] = {
      // without a field
      {"Gerät", "AutoStart", "1"},
      {"Gerät", "AutoOpenToolbox", "1"},
      {"Gerät", "DateTimeFormat", "R_%hh\"h\" %nn\"m\""},
      {"Gerät", "TimeScale", "0.5"},
      {"Gerät", "Device_Typ", "SERIAL"},
      {"Save Check", "Kanal1", "/home/u/Aufnahme.qxr"},
      {"Anzeige Einstellungen Kanal 01", "Farbe1", "255"},
      {"Anzeige Einstellungen Kanal 03", "YAchse", "links"},
      // written with a fixed value: the file's
      {"Gerät", "Used", "0"},
      {"Gerät", "Gruppe", "07"},
      {"Gerät", "Device_ID", "ID_TELEMASK_2"},
      {"Gerät", "Abbildung", "Eigen.jpg"},
      {"Gerät", "ChangeSettings", "0"},
      {"serielle Schnittstelle", "Port", "/dev/ttyUSB3"},
      {"Anzeige Einstellungen Kanal 01", "Einheit", "min"},
      {"Anzeige Einstellungen Kanal 01", "Symbol", "t"},
      // the definition's
      {"Gerät", "Name", "Neu"},
      {"Gerät", "KanalAnzahl", "1"},
      {"Gerät", "TimeGiven", "0"},
      {"Stati", "StatiAnzahl", "2"},
      {"Stati", "002", "Entladen"},
      {"Anzeige Einstellungen Kanal 01", "WerteAnzahl", "3"},
      {"Anzeige Einstellungen Kanal 01", "Messgröße2", "Strom"},
      // its own entries beyond the counts
      {"Stati", "003", kAbsent},
      {"Anzeige Einstellungen Kanal 01", "Messgröße3", kAbsent},
      {"Anzeige Einstellungen Kanal 01", "OffsetSumme3", kAbsent},
      {"Anzeige Einstellungen Kanal 02", "WerteAnzahl", kAbsent},
      {"Anzeige Einstellungen Kanal 02", "Einheit2", kAbsent},
      {"Anzeige Einstellungen Kanal 03", "Messgröße1", kAbsent},
      {"Anzeige Einstellungen Kanal 03", "WerteAnzahl", kAbsent},
  };
  for (const TKey& k : keys) {
    SCOPED_TRACE(std::string(k.Section) + " / " + k.Key);
    EXPECT_EQ(saved.ValueExists(k.Section, k.Key), k.Value != kAbsent);
    if (k.Value) {
      EXPECT_EQ(saved.ReadString(k.Section, k.Key, "(none)"), k.Value);
    }
  }
  // A section that held only Framesmith's entries goes with them; the others keep their place.
  std::vector<std::string> sections;
  for (const auto& s : saved.Sections()) sections.push_back(s.Name);
  const std::vector<std::string> order = {"Gerät", "Stati", "serielle Schnittstelle", "Save Check",
                                          "Anzeige Einstellungen Kanal 01", "Anzeige Einstellungen Kanal 03",
                                          "Schnittstelle TimeOuts"};
  EXPECT_EQ(sections, order);
  // Read back, the definition is the one saved.
  TTelemaskDefinition back;
  ASSERT_TRUE(ReadDefinitionIni(path, back).Ok);
  EXPECT_TRUE(back == SavedOverIt());
}

// The save keeps every comment line unchanged, above the line it stood above: also a ";" line
// holding "=", a "#" line, the lines before the first section and the comments above a section
// header; the comment of a key no longer written goes above the next key of its section, else to
// the section's end.
TEST(DefinitionSave, KeepsTheFilesCommentLinesInTheirPlaces) {
  TempDir dir;
  const std::string path = dir.File("Lader.ini");
  const std::string file =
      "; Lader der Werkstatt\r\nVersion=3\r\n"
      "[Gerät]\r\n; der Name im Menü\r\nName=Alt\r\nHersteller=Werkstatt\r\n;Gruppe=05 war falsch\r\nGruppe=07\r\n"
      "# Port nach Bedarf\r\n#Kalibriert = 2026-11-02  \r\n   #Geeicht = 2026-11-03\r\n\t# Port = ttyUSB0\r\n"
      "KanalAnzahl=3\r\n"
      "; die Stati des Laders\r\n[Stati]\r\nStatiAnzahl=3\r\n001=a\r\n002=b\r\n; der dritte geht\r\n003=c\r\n"
      "[Anzeige Einstellungen Kanal 01]\r\nWerteAnzahl=4\r\nMessgröße1=U\r\nMessgröße2=I\r\n"
      "; die Leistung\r\nMessgröße3=P\r\n; Ende Kanal 1\r\n";
  WriteBytes(path, Utf8ToWin1252(file));
  std::string error;
  ASSERT_TRUE(SaveDefinitionFile(path, SavedOverIt(), "", error)) << error;
  std::vector<std::string> lines;
  for (const std::string& l : SplitLines(Win1252ToUtf8(ReadBytes(path)))) lines.push_back(l);
  // The line right below a comment, without the blanks the layout puts around "=".
  auto below = [&](const std::string& comment) -> std::string {
    for (size_t i = 0; i + 1 < lines.size(); ++i)
      if (lines[i] == comment) return lines[i + 1];
    return "(missing)";
  };
  auto bare = [](std::string line) {
    line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
    return line;
  };
  struct TCase {
    const char* Comment;
    const char* Below;  // "": the last line of its section
  };
  const TCase cases[] = {
      {"; Lader der Werkstatt", "Version=3"},
      {"Version=3", "[Gerät]"},
      {"; der Name im Menü", "Name=Neu"},
      {";Gruppe=05 war falsch", "Gruppe=07"},
      {"# Port nach Bedarf", "#Kalibriert=2026-11-02"},
      {"#Kalibriert = 2026-11-02  ", "#Geeicht=2026-11-03"},  // byte for byte, its blanks too
      {"   #Geeicht = 2026-11-03", "\t#Port=ttyUSB0"},      // blanks or a tab before the "#" too
      {"\t# Port = ttyUSB0", "KanalAnzahl=1"},
      {"; die Stati des Laders", "[Stati]"},
      {"; der dritte geht", ""},  // state 3 is no longer written
      {"; die Leistung", ""},      // value 3 is no longer written
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Comment);
    const std::string next = bare(below(c.Comment));
    if (*c.Below) EXPECT_EQ(next, c.Below);
    else EXPECT_TRUE(next.empty() || next[0] == '[' || next[0] == ';') << next;
  }
  EXPECT_EQ(below("; die Leistung"), "; Ende Kanal 1") << "comments keep their order";
  EXPECT_EQ(lines.front(), "; Lader der Werkstatt");
  // Saved again, the file stays as it is.
  const std::string once = ReadBytes(path);
  ASSERT_TRUE(SaveDefinitionFile(path, SavedOverIt(), "", error)) << error;
  EXPECT_EQ(ReadBytes(path), once);
  // The keys read as before.
  EXPECT_EQ(ImageOf(path).ReadString("Gerät", "Gruppe", ""), "07");
  EXPECT_FALSE(ImageOf(path).ValueExists("Gerät", ";Gruppe"));
  EXPECT_FALSE(ImageOf(path).ValueExists("Gerät", "#Kalibriert"));
}

// Where the kept lines come from: the file written, else (a new path) the file opened; a new file
// with neither gets the fixed values and nothing else.
TEST(DefinitionSave, KeptLinesComeFromTheFileWrittenOrTheFileOpened) {
  TempDir dir;
  const std::string opened = dir.File("Lader.ini");
  WriteBytes(opened, Utf8ToWin1252(kQuorvixsFile));
  const std::string original = ReadBytes(opened);
  std::string error;

  // "Save As" to a new path: from the file opened, which stays as it was.
  const std::string copy = dir.File("Kopie.ini");
  ASSERT_TRUE(SaveDefinitionFile(copy, SavedOverIt(), opened, error)) << error;
  EXPECT_EQ(ReadBytes(opened), original);
  EXPECT_EQ(ImageOf(copy).ReadString("Gerät", "AutoStart", ""), "1");
  EXPECT_EQ(ImageOf(copy).ReadString("Gerät", "Used", ""), "0");

  // "Save As" over another file: that file's lines, not the opened one's.
  const std::string other = dir.File("Anderer.ini");
  WriteBytes(other, "[Gerät]\r\nUsed=1\r\nDateTimeFormat=%ss\r\n");
  ASSERT_TRUE(SaveDefinitionFile(other, SavedOverIt(), opened, error)) << error;
  EXPECT_EQ(ImageOf(other).ReadString("Gerät", "DateTimeFormat", ""), "%ss");
  EXPECT_FALSE(ImageOf(other).ValueExists("Gerät", "AutoStart"));

  // A new definition to a new path, or an opened file gone meanwhile: the file as written alone.
  for (const std::string& keepFrom : {std::string(), dir.File("weg.ini")}) {
    const std::string fresh = dir.File("Neu.ini");
    std::remove(fresh.c_str());
    ASSERT_TRUE(SaveDefinitionFile(fresh, SavedOverIt(), keepFrom, error)) << error;
    EXPECT_EQ(ReadBytes(fresh), EncodeDefinitionFile(SavedOverIt()));
    EXPECT_EQ(ImageOf(fresh).ReadString("Gerät", "Used", ""), "1");
    EXPECT_EQ(ImageOf(fresh).ReadString("serielle Schnittstelle", "Port", ""), "COM1");
  }

  // A file to keep that cannot be read is not written over.
  const std::string big = dir.File("gross.ini");
  {
    std::ofstream f(big, std::ios::binary);
    f.seekp((16 << 20) - 1);
    f.put('x');
  }
  EXPECT_FALSE(SaveDefinitionFile(big, SavedOverIt(), "", error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(std::filesystem::file_size(big), 16u << 20);
}

// The kept lines are read under the lock Quorvix's device-file writes take: a key Quorvix writes
// while holding it is in the saved file, and Quorvix's write does not replace Framesmith's.
TEST(DefinitionSave, ReadsAndWritesUnderQuorvixsFileLock) {
  TempDir dir;
  const std::string path = dir.File("Lader.ini");
  WriteBytes(path, Utf8ToWin1252("[Gerät]\r\nName=Alt\r\nUsed=1\r\n"));
  std::string error;
  bool saved = false;
  std::thread framesmith;
  {
    TFileUpdateLock quorvix(path);
    ASSERT_TRUE(quorvix.Held());
    framesmith = std::thread([&] { saved = SaveDefinitionFile(path, SavedOverIt(), "", error); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(WriteFileAtomic(path, Utf8ToWin1252("[Gerät]\r\nName=Alt\r\nUsed=1\r\nAutoStart=1\r\n"), error));
  }
  framesmith.join();
  ASSERT_TRUE(saved) << error;
  const TFsIniImage ini = ImageOf(path);
  EXPECT_EQ(ini.ReadString("Gerät", "Name", ""), "Neu");
  EXPECT_EQ(ini.ReadString("Gerät", "AutoStart", ""), "1");
}
