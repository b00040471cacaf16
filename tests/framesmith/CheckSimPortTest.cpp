/*
 * Tests the check of a device definition, its way to a file and back, the simulated telegrams, the
 * serial port list with its settings, and the text conversions. The definition tests start from
 * one that passes, spoil a copy and compare the report line by line, so wording, padding and order
 * of the report are fixed here. The telegram tests keep one builder over several ticks; its
 * counters carry over, so the order of the calls matters. Tests that need files create them in the
 * temporary directory and remove them afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

#include "DefinitionCheck.h"
#include "DefinitionFile.h"
#include "text/Codec.h"
#include "FsText.h"
#include "SerialPortNames.h"
#include "SimTelegram.h"
#include "text/IniLines.h"

using namespace fs;

namespace {

// Forms a report line as the check writes it: the label filled to 40 characters, " : " and the
// verdict. The tests compare whole lines, so the padding has to match exactly.
std::string L(const std::string& label, const char* verdict) { return PadRight(label, 40) + " : " + verdict; }

// A definition as it starts out: channel 1 in use with three values, and one state, with the names
// still empty.
TTelemaskDefinition NewDefinition() {
  TTelemaskDefinition d;
  MakeChannelLayout(d);
  return d;
}

// Names one value by zero-based indexes: {2, 1, "P"} is value 2 of channel 3 in the report.
struct TNamedValue {
  int channel, value;
  const char* name;
};

// A definition that passes the check: device "Dev" of "Ven", the state "Laden", the channels'
// counts and the values named.
TTelemaskDefinition ValidDefinition(const std::array<int, kChannels>& counts, std::initializer_list<TNamedValue> names) {
  TTelemaskDefinition d = NewDefinition();
  d.GeraetName = "Dev";
  d.GeraetHersteller = "Ven";
  d.KanalCount = counts;
  for (const TNamedValue& n : names) d.Kanal[static_cast<size_t>(n.channel)][static_cast<size_t>(n.value)].Name = n.name;
  d.Stati[0] = "Laden";
  // The layout is made again because the counts have changed since NewDefinition; the names
  // entered above survive it.
  MakeChannelLayout(d);
  return d;
}

}  // namespace

TEST(DefinitionCheck, NewDefinitionReportsEveryMissingName) {
  TTelemaskDefinition d = NewDefinition();
  // Date and time are handed in, which keeps the heading of the report the same on every run.
  TCheckReport report{"24.12.2024", "18:30:05", {}};
  EXPECT_FALSE(CheckDefinition(d, &report));
  const std::vector<std::string> expected = {
      "Konfig Check ... (24.12.2024 - 18:30:05)",
      "",
      L("Projectname", "FAILED"),
      L("Vendor", "FAILED"),
      "",
      "Check Channel -1- ...",
      L("Value 1 name", "FAILED"),
      L("Value 2 name", "FAILED"),
      L("Value 3 name", "FAILED"),
      "",
      "Stati Check ...",
      L("State 1 name", "FAILED"),
      "",
      "Please doublecheck the following settings to make sure that they are correct:",
      "(Note : This settings will not be checked by this Editor !)",
      "      -> TimeStep / Time given",
      "      -> Checksum",
      "      -> Port Settings",
      "",
      L("Overall Check Result", "FAILED")};
  // Compares the entire report, blank lines and order included. Channels that are not in use have
  // no block, and number fields that pass add no line.
  EXPECT_EQ(report.Lines, expected);
  // The report is optional; without it the verdict must be the same.
  EXPECT_FALSE(CheckDefinition(d));
}

TEST(DefinitionCheck, EachFaultOnItsOwn) {
  // A valid definition, then one name emptied at a time.
  TTelemaskDefinition ok = ValidDefinition({1, 0, 2, 0, 0, 0, 0, 0}, {{0, 0, "U"}, {2, 0, "I"}, {2, 1, "P"}});
  // A second state is in use, so that a fault beyond the first one can be tested.
  ok.StatiCount = 2;
  ok.Stati[1] = "Entladen";
  ASSERT_TRUE(CheckDefinition(ok));

  struct Case {
    const char* what;
    // Empties one field in a copy of the valid definition. The lambdas capture nothing, which is
    // what lets them convert to a plain function pointer.
    void (*spoil)(TTelemaskDefinition&);
    std::string failedLine;
  } cases[] = {
      {"name", [](TTelemaskDefinition& d) { d.GeraetName.clear(); }, L("Projectname", "FAILED")},
      {"vendor", [](TTelemaskDefinition& d) { d.GeraetHersteller.clear(); }, L("Vendor", "FAILED")},
      {"value", [](TTelemaskDefinition& d) { d.Kanal[2][1].Name.clear(); }, L("Value 2 name", "FAILED")},
      {"state", [](TTelemaskDefinition& d) { d.Stati[1].clear(); }, L("State 2 name", "FAILED")},
  };
  for (const Case& c : cases) {
    // Each case works on a fresh copy, so faults do not add up from one case to the next.
    TTelemaskDefinition d = ok;
    c.spoil(d);
    TCheckReport r;
    EXPECT_FALSE(CheckDefinition(d, &r)) << c.what;
    int failed = 0;
    for (const auto& line : r.Lines)
      if (line.find("FAILED") != std::string::npos) ++failed;
    EXPECT_EQ(failed, 2) << c.what;  // the field and the overall result
    EXPECT_NE(std::find(r.Lines.begin(), r.Lines.end(), c.failedLine), r.Lines.end()) << c.what;
    EXPECT_EQ(r.Lines.back(), L("Overall Check Result", "FAILED"));
  }

  // Hidden records and states do not count; each channel by its own count.
  TTelemaskDefinition d = ok;
  // These three lie just outside the counts: channel 1 shows one value, channel 2 none, and two
  // states are in use. Emptying them must leave the verdict at OK.
  d.Kanal[0][1].Name.clear();
  d.Kanal[1][0].Name.clear();
  d.Stati[2].clear();
  TCheckReport r;
  EXPECT_TRUE(CheckDefinition(d, &r));
  EXPECT_EQ(r.Lines.back(), L("Overall Check Result", "OK"));
  EXPECT_EQ(std::count(r.Lines.begin(), r.Lines.end(), "Check Channel -3- ..."), 1);
  EXPECT_EQ(std::count(r.Lines.begin(), r.Lines.end(), "Check Channel -2- ..."), 0);

  // No channel in use: name, vendor and states decide.
  d.KanalCount.fill(0);
  d.Kanal[0][0].Name.clear();
  EXPECT_TRUE(CheckDefinition(d));
}

// Factor and offsets of every shown value must be numbers as Quorvix reads them exactly; a text
// such as "1.0.001" fails the check with a line that names the field, its channel and value.
TEST(DefinitionCheck, NumberFieldsMustBeNumbers) {
  const TTelemaskDefinition ok = ValidDefinition({1, 0, 2, 0, 0, 0, 0, 0}, {{0, 0, "U"}, {2, 0, "I"}, {2, 1, "P"}});
  ASSERT_TRUE(CheckDefinition(ok));

  // Dot or comma may mark the decimals, a sign and blanks around the number are allowed, and the
  // digits on one side of the mark may be left out.
  const char* good[] = {"1.0", "0.001", "0,001", "-2", "+3", " 5 ", ".5", "5.", "1000", "-0,25"};
  // Refused are a second separator, empty or blank text, exponents, units, hex notation, a sign or
  // dot alone, and a sign that is doubled or in the middle.
  const char* bad[] = {"1.0.001", "", " ", "abc", "1e-3", "12 V", "1,000.5", "1.000,5", "-", ".", "0x10", "1-2", "--1"};
  const char* captions[3] = {"Faktor", "OffsetWert", "OffsetSumme"};
  for (int f = 0; f < 3; ++f) {
    // Picks the field under test in the copy it is given. The reference return type is needed: by
    // value, the assignments below would change only a temporary string.
    auto field = [f](TTelemaskDefinition& d) -> std::string& {
      TValueRecord& v = d.Kanal[2][1];  // channel 3, value 2
      return f == 0 ? v.Faktor : f == 1 ? v.OffsetWert : v.OffsetSumme;
    };
    for (const char* text : good) {
      TTelemaskDefinition d = ok;
      field(d) = text;
      EXPECT_TRUE(CheckDefinition(d)) << captions[f] << " \"" << text << "\"";
    }
    for (const char* text : bad) {
      SCOPED_TRACE(std::string(captions[f]) + " \"" + text + "\"");
      TTelemaskDefinition d = ok;
      field(d) = text;
      // Checked without and with a report, since both ways must refuse the text.
      EXPECT_FALSE(CheckDefinition(d));
      TCheckReport r{"24.12.2024", "18:30:05", {}};
      EXPECT_FALSE(CheckDefinition(d, &r));
      const std::string label = L(std::string("Value 2 ") + captions[f], "FAILED");
      const std::string message = std::string("      -> Kanal 3, Wert 2: ") + captions[f] + " \"" + text +
                                  "\" ist keine Zahl (Beispiele: 0.001 oder 0,001)";
      const auto at = std::find(r.Lines.begin(), r.Lines.end(), label);
      ASSERT_NE(at, r.Lines.end());
      // The explanation must follow its FAILED line directly, so there has to be a next line
      // before it is read.
      ASSERT_NE(at + 1, r.Lines.end());
      EXPECT_EQ(*(at + 1), message);
      // Within channel 3's block, after the name of value 2.
      const auto block = std::find(r.Lines.begin(), r.Lines.end(), "Check Channel -3- ...");
      const auto name2 = std::find(block, r.Lines.end(), L("Value 2 name", "OK"));
      // The labels do not name the channel, so the position shows which one is meant: heading of
      // channel 3, name of value 2, then the failed field. A heading that is not found gives the
      // end iterator and fails here too.
      EXPECT_LT(block, name2);
      EXPECT_LT(name2, at);
      int failed = 0;
      for (const auto& line : r.Lines)
        if (line.find("FAILED") != std::string::npos) ++failed;
      EXPECT_EQ(failed, 2);  // the field and the overall result
      EXPECT_EQ(r.Lines.back(), L("Overall Check Result", "FAILED"));
    }
  }

  // The user's case: the factor of channel 1's first value typed over "1.0".
  TTelemaskDefinition d = ok;
  d.Kanal[0][0].Faktor = "1.0.001";
  TCheckReport r{"24.12.2024", "18:30:05", {}};
  EXPECT_FALSE(CheckDefinition(d, &r));
  const std::vector<std::string> channel1 = {"Check Channel -1- ...", L("Value 1 name", "OK"),
                                             L("Value 1 Faktor", "FAILED"),
                                             "      -> Kanal 1, Wert 1: Faktor \"1.0.001\" ist keine Zahl "
                                             "(Beispiele: 0.001 oder 0,001)"};
  const auto block = std::find(r.Lines.begin(), r.Lines.end(), channel1[0]);
  ASSERT_NE(block, r.Lines.end());
  // Four lines from the heading on: the heading, the name that passes, the failed factor and its
  // explanation.
  EXPECT_EQ(std::vector<std::string>(block, block + 4), channel1);

  // Hidden value records are not examined, whatever they hold.
  d = ok;
  d.Kanal[0][1].Faktor = "1.0.001";  // channel 1 shows one value
  d.Kanal[1][0].OffsetWert = "x";    // channel 2 is not in use
  EXPECT_TRUE(CheckDefinition(d));
}

// Every character of a field reaches the file: a definition whose texts Windows-1252 holds is
// written in that code page, one with a character it lacks as UTF-8, and both read back as typed.
// Neither is named by the check.
TEST(DefinitionCheck, EveryCharacterIsSavedAsTyped) {
  const TTelemaskDefinition ok = ValidDefinition({2, 0, 1, 0, 0, 0, 0, 0}, {{0, 0, "U"}, {0, 1, "R"}, {2, 0, "I"}});
  struct TCase {
    const char* What;
    std::function<void(TTelemaskDefinition&)> Edit;
    // True when the file is expected in Windows-1252, false when a character forces UTF-8.
    bool Win1252;
  };
  const TCase cases[] = {
      {"unit of channel 1, value 2", [](auto& d) { d.Kanal[0][1].Einheit = "mΩ"; }, false},
      {"symbol", [](auto& d) { d.Kanal[0][0].Symbol = "U✓"; }, false},
      {"device name", [](auto& d) { d.GeraetName = "Lader Ω"; }, false},
      {"state", [](auto& d) { d.Stati[0] = "Laden → voll"; }, false},
      {"Windows-1252 holds these", [](auto& d) { d.Kanal[0][1].Einheit = "µ€äß°Š‰?"; }, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TTelemaskDefinition d = ok;
    c.Edit(d);
    TCheckReport r{"24.12.2024", "18:30:05", {}};
    EXPECT_TRUE(CheckDefinition(d, &r));
    EXPECT_EQ(r.Lines.back(), L("Overall Check Result", "OK"));
    const std::string bytes = EncodeDefinitionFile(d);
    if (c.Win1252) EXPECT_EQ(Utf8ToWin1252(Win1252ToUtf8(bytes)), bytes) << "no longer Windows-1252";
    else EXPECT_TRUE(IsValidUtf8(bytes)) << "a character the code page lacks, not written as UTF-8";
    // The process id in the name keeps test runs at the same time from writing to each other's
    // file. The cases of one run reuse it one after the other.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("fs_chars_" + std::to_string(::getpid()) + ".ini");
    std::string error;
    ASSERT_TRUE(WriteDefinitionIni(file.string(), d, error)) << error;
    TTelemaskDefinition back;
    // The definition to read into gets its channel layout first, as a new one does.
    MakeChannelLayout(back);
    ASSERT_TRUE(ReadDefinitionIni(file.string(), back).Ok);
    std::filesystem::remove(file);
    // All four fields are compared in every case, so those that were not edited must come back
    // unchanged as well.
    EXPECT_EQ(back.Kanal[0][1].Einheit, d.Kanal[0][1].Einheit);
    EXPECT_EQ(back.Kanal[0][0].Symbol, d.Kanal[0][0].Symbol);
    EXPECT_EQ(back.GeraetName, d.GeraetName);
    EXPECT_EQ(back.Stati[0], d.Stati[0]);
  }
}

TEST(SimTelegram, ExampleBytes) {
  TTelemaskDefinition d = NewDefinition();
  d.GeraetInklZeit = true;
  // The step is in milliseconds and the telegram shows seconds, so the second tick carries the
  // time 1.
  d.GeraetTimeStep = 1000;
  TSimTelegramBuilder b;
  // Only the first element is set by this; the other channels start as false.
  std::array<bool, kChannels> send{true};
  std::vector<TSimLine> lines;
  // The first tick of a channel puts a Start line before the data. The data line holds channel,
  // status, time, the three values and the checksum field.
  EXPECT_EQ(b.Tick(d, send, &lines), "$1;Start\r\n$1;1;0; 0.123; 0.159; 0.280;0\r\n");
  // One entry for the channel, although its text holds both the Start line and the data line.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(ControlCharsToNames(lines[0].Text), "$1;Start<CR><LF>$1;1;0; 0.123; 0.159; 0.280;0<CR><LF>");
  EXPECT_EQ(b.Tick(d, send), "$1;1;1; 0.245; 0.314; 0.531;0\r\n");
}

TEST(SimTelegram, ChannelsTimeAndSwitching) {
  TTelemaskDefinition d = NewDefinition();
  // Channel 3 has no values, yet it is switched on below: being switched on is not enough to be
  // sent. Channel 8 with 40 values is used at the end.
  d.KanalCount = {3, 2, 0, 0, 0, 0, 0, 40};
  d.GeraetInklZeit = false;
  d.GeraetPruefsumme = "XOR";
  TSimTelegramBuilder b;
  std::array<bool, kChannels> send{true, true, true};

  // Both channels in one buffer, channel 1 first, each with its Start line.
  std::string first = b.Tick(d, send);
  // Without a time the field stays in place but empty, hence the two semicolons.
  EXPECT_EQ(first.rfind("$1;Start\r\n$1;1;;", 0), 0u);
  const auto ch2 = first.find("$2;Start\r\n$2;1;;");
  ASSERT_NE(ch2, std::string::npos);
  EXPECT_GT(ch2, first.find("$1;1;;"));
  EXPECT_EQ(first.find("$3;"), std::string::npos);  // channel 3 not in use

  // Switched off: no line and its counter restarts.
  send[1] = false;
  std::string second = b.Tick(d, send);
  EXPECT_EQ(second.find("$2;"), std::string::npos);
  // Counter takes the zero-based index, so 1 is channel 2.
  EXPECT_EQ(b.Counter(1), 0);
  send[1] = true;
  d.GeraetInklZeit = true;
  std::string third = b.Tick(d, send);
  // Channel 2 begins anew with a Start line and time 0. Channel 1 kept counting while no time was
  // sent, so its third tick shows 2.
  EXPECT_NE(third.find("$2;Start\r\n$2;1;0;"), std::string::npos);
  EXPECT_NE(third.find("$1;1;2;"), std::string::npos);

  // Nothing switched on: nothing to send.
  EXPECT_EQ(b.Tick(d, std::array<bool, kChannels>{}), "");

  // 40 values, each at least six characters, checksum field "0".
  std::array<bool, kChannels> only8{};
  only8[7] = true;
  std::string line = b.Tick(d, only8);
  // Cuts off the Start line, which comes first because channel 8 has not been sent before.
  line = line.substr(line.find("\r\n") + 2);
  ASSERT_EQ(line.rfind("$8;1;0;", 0), 0u);
  std::vector<std::string> fields;
  std::size_t start = 0, p;
  // Collects each field that ends in a semicolon. What remains after the last one is the checksum
  // field with CR LF, so start must not be moved past it.
  while ((p = line.find(';', start)) != std::string::npos) {
    fields.push_back(line.substr(start, p - start));
    start = p + 1;
  }
  EXPECT_EQ(line.substr(start), "0\r\n");
  // Channel, status and time come before the 40 values.
  ASSERT_EQ(fields.size(), 3u + 40u);
  for (std::size_t i = 3; i < fields.size(); ++i) EXPECT_GE(fields[i].size(), 6u) << fields[i];
}

TEST(SimTelegram, Formatting) {
  // Each pair is the step in milliseconds and the counter; their product is shown in seconds
  // without trailing zeros: 110 * 7 = 770 ms gives "0.77".
  const std::pair<std::pair<long long, long long>, const char*> times[] = {
      {{1000, 0}, "0"}, {{1000, 1}, "1"}, {{2500, 1}, "2.5"}, {{100, 3}, "0.3"}, {{110, 7}, "0.77"},
      {{1234, 1}, "1.234"}};
  for (const auto& [in, out] : times) EXPECT_EQ(FormatSimTime(in.first, in.second), out);
  EXPECT_EQ(FormatSimTime(2500, 1, ','), "2,5");
  // Values are rounded to three decimals and filled with blanks on the left to six characters.
  // Longer ones are not cut: 123.4567 becomes "123.457" with seven.
  EXPECT_EQ(FormatSimValue(0.1234), " 0.123");
  EXPECT_EQ(FormatSimValue(-1.5), "-1.500");
  EXPECT_EQ(FormatSimValue(123.4567), "123.457");
  EXPECT_EQ(FormatSimValue(0.5, ','), " 0,500");

  std::string all;
  for (int c = 0; c < 32; ++c) all += static_cast<char>(c);
  // DEL is named like the 32 codes before it, while a byte above it and a plain letter pass
  // through unchanged. The escape \xE4 ends before the "x", which is no hex digit.
  all += "\x7F\xE4x";
  EXPECT_EQ(ControlCharsToNames(all),
            "<NUL><SOH><STX><ETX><EOT><ENQ><ACK><BEL><BS><TAB><LF><VT><FF><CR><SO><SI>"
            "<DLE><DC1><DC2><DC3><DC4><NAK><SYN><ETB><CAN><EM><SUB><Esc><FS><GS><RS><US><DEL>\xE4x");
}

TEST(SerialPortNames, ListIncludesConfiguredVirtualPorts) {
  // mkdtemp replaces the six X in place, so this has to be a writable array and not a pointer to a
  // literal.
  char tmpl[] = "/tmp/fsportsXXXXXX";
  const std::string dir = ::mkdtemp(tmpl);
  const std::string ini = dir + "/Framesmith.ini";
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // it is loaded. Blanks around the key and the value are dropped; Port3, with a blank inside, and
  // the empty Port4 must not appear in the list.
  std::ofstream(ini) << "[VirtualPorts]\nPort1=/dev/pts/7\nPort2 = /tmp/vport \nPort3=with blank\nPort4=\n";
  const TFramesmithSettings s = LoadFramesmithSettings(ini);
  const std::vector<TSerialPortEntry> system = {{"/dev/ttyUSB0", "FT232R USB UART", "FTDI"},
                                                {"/dev/ttyS0", "", ""}};
  const auto lines = BuildPortLines(system, s.VirtualPorts);
  // System ports come first, then the virtual ones in file order. Empty descriptions keep their
  // separators, which leaves "/dev/ttyS0 -  - ".
  const std::vector<std::string> expected = {"/dev/ttyUSB0 - FT232R USB UART - FTDI", "/dev/ttyS0 -  - ",
                                             "/dev/pts/7 - Virtual port", "/tmp/vport - Virtual port"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(PortNameOfLine(lines[0]), "/dev/ttyUSB0");
  EXPECT_EQ(PortNameOfLine(lines[2]), "/dev/pts/7");
  // Text without a description is taken as the name itself, and empty text stays empty.
  EXPECT_EQ(PortNameOfLine("COM3"), "COM3");
  EXPECT_EQ(PortNameOfLine(""), "");

  // A missing settings file gives an empty list of ports.
  EXPECT_TRUE(LoadFramesmithSettings(dir + "/missing.ini").VirtualPorts.empty());
  std::filesystem::remove_all(dir);
}

TEST(SerialPortNames, SettingsPathFollowsXdgConfigHome) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // Copied at once, because the setenv calls below may invalidate the pointer from getenv.
  const std::string saved = old ? old : "";
  ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
  EXPECT_EQ(DefaultSettingsPath(), "/tmp/cfg/Quorvix/Framesmith.ini");
  ::setenv("XDG_CONFIG_HOME", "relative", 1);
  ::setenv("HOME", "/home/u", 1);
  // A relative XDG_CONFIG_HOME is ignored and the path falls back to .config below HOME.
  EXPECT_EQ(DefaultSettingsPath(), "/home/u/.config/Quorvix/Framesmith.ini");
  // A variable that was not set before is removed again, since an empty one would not be the same
  // state.
  if (old) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else ::unsetenv("XDG_CONFIG_HOME");
}

TEST(FsText, CodecAndParsing) {
  // The same word as UTF-8 and, in the next line, as Windows-1252; both must decode alike. The
  // literal is split because "e" is a hex digit and would otherwise become part of the escape.
  EXPECT_EQ(DecodeTolerant("Gr\xC3\xB6\xC3\x9F" "e"), "Größe");
  EXPECT_EQ(DecodeTolerant("Gr\xF6\xDF" "e"), "Größe");
  // The euro sign has the code 0x80 in Windows-1252; a character the code page lacks turns into a
  // question mark.
  EXPECT_EQ(Utf8ToWin1252("€ ä ´ 漢"), "\x80 \xE4 \xB4 ?");
  std::string all;
  // All bytes except zero, including the few to which Windows-1252 assigns no character, must
  // survive the way to UTF-8 and back.
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  EXPECT_EQ(Utf8ToWin1252(Win1252ToUtf8(all)), all);
  // Names are compared without regard to case, and that includes umlauts, not just ASCII letters.
  EXPECT_TRUE(SameIniName("Parität", "PARITÄT"));
}
