/*
 * Pins the shared helper routines for hex text, numbers, strings, times, folders, ini files and
 * file types, largely through tables of input and expected result. Many results depend on the
 * global FormatSettings, the environment or the host, so small guard objects change these for a
 * scope and put them back at its end; a guard must therefore exist before the call it should
 * affect. UtilsFixture adds a memory log sink and a fake host, which lets a test check what was
 * logged or shown to the user. Tests that write files do so in a fresh temporary folder.
 */
#include "DateTime.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "Log.h"
#include "QxVersion.h"
#include "ShownNumbers.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>

namespace fs = std::filesystem;

namespace {

// Sets four separators for the life of the object and then restores the complete settings. The
// member saved is initialised before the constructor body runs, so it holds the old values.
struct SettingsGuard {
  TFormatSettings saved = FormatSettings();
  SettingsGuard(char dec, char thou, char time = ':', char date = '.') {
    auto& f = FormatSettings();
    f.DecimalSeparator = dec;
    f.ThousandSeparator = thou;
    f.TimeSeparator = time;
    f.DateSeparator = date;
  }
  ~SettingsGuard() { FormatSettings() = saved; }
};

// Sets an environment variable, or removes it when value is null, until the scope ends. old stays
// without a value if the variable did not exist, so the destructor can tell "not set" from "set to
// an empty text".
struct EnvGuard {
  std::string name;
  std::optional<std::string> old;
  EnvGuard(std::string n, const char* value) : name(std::move(n)) {
    // The text is copied at once, because a later setenv can invalidate the pointer that getenv
    // returned.
    if (const char* v = std::getenv(name.c_str())) old = v;
    if (value) ::setenv(name.c_str(), value, 1);
    else ::unsetenv(name.c_str());
  }
  ~EnvGuard() {
    if (old) ::setenv(name.c_str(), old->c_str(), 1);
    else ::unsetenv(name.c_str());
  }
};

// A folder for one object: the process id keeps parallel runs apart, and the counter keeps several
// objects in one process apart. Leftovers under the same name are removed first, so a test starts
// with an empty folder.
struct UtilsTempDir {
  fs::path path;
  UtilsTempDir() {
    static int n = 0;
    path = fs::temp_directory_path() / ("qx_gu_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~UtilsTempDir() {
    std::error_code ec;
    // Without the owner's rights the folder could not be emptied. The error_code forms are used
    // because an exception leaving a destructor would end the program.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path, ec);
  }
  std::string operator/(const std::string& p) const { return (path / p).string(); }
};

void WriteFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  // The temporary stream is destroyed at the end of the statement, so the bytes are written before
  // the function returns. Binary mode keeps \r\n and \n exactly as given.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Captures CoreHandling and installs a fake host.
struct UtilsFixture : ::testing::Test {
  std::shared_ptr<TSiMemorySink> sink = std::make_shared<TSiMemorySink>();
  TFakeHost host;
  // The logger is global, so sinks left by others are cleared before this one is added. Logger and
  // session are both set to Debug level so that no entry is held back for its level.
  void SetUp() override {
    Si().ClearSinks();
    Si().AddSink(sink);
    Si().Enabled = true;
    Si().Level = static_cast<int>(TSiLevel::Debug);
    SiCoreHandling->Active = true;
    SiCoreHandling->Level = static_cast<int>(TSiLevel::Debug);
    SetHost(&host);
  }
  // The global host pointer refers to a member of this fixture, so it has to be reset before the
  // fixture is destroyed.
  void TearDown() override {
    SetHost(nullptr);
    Si().ClearSinks();
    Si().Enabled = false;
  }
  // True if an error of the CoreHandling session has the text anywhere in its title. Entries from
  // earlier calls count too, so a test has to clear the sink first when it means one particular
  // call.
  bool LoggedError(const std::string& text) const {
    for (const auto& e : sink->Entries())
      if (e.Session == "CoreHandling" && e.Level == TSiLevel::Error && e.Title.find(text) != std::string::npos)
        return true;
    return false;
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Hex and byte routines

TEST_F(UtilsFixture, HexToIntReadsDigitsAndRefusesTheRest) {
  struct Case { std::string in; int64_t want; };
  // One trailing h or H is accepted as a hex mark, so "1FH" is 31, while "H" alone has no digits
  // left and gives 0. A single wrong character makes the whole result 0, as the x in "0x10" does.
  // Sixteen F fill all 64 bits, which int64_t shows as -1.
  std::vector<Case> cases = {{"FF", 255},  {"ff", 255},   {"ffh", 255}, {"1FH", 31}, {"0", 0},
                             {"7fff", 32767}, {"0x10", 0}, {"1G", 0},    {"H", 0},   {"FFFFFFFFFFFFFFFF", -1}};
  for (const auto& c : cases) EXPECT_EQ(HexToInt(c.in), c.want) << c.in;

  // The table above also contains bad input; without clearing, its errors could satisfy the checks
  // that follow.
  sink->Clear();
  EXPECT_EQ(HexToInt(""), 0);
  EXPECT_TRUE(LoggedError("GlobalUtils - HexToInt -> Leerstring!"));
  EXPECT_EQ(HexToInt("1G"), 0);
  EXPECT_TRUE(LoggedError("GlobalUtils - HexToInt -> G : kein Hex-Zeichen!"));
  // A control character appears in the log by its name, so byte 2 is reported as <STX>.
  EXPECT_EQ(HexToInt(std::string("1\x02", 2)), 0);
  EXPECT_TRUE(LoggedError("GlobalUtils - HexToInt -> <STX> : kein Hex-Zeichen!"));
}

TEST_F(UtilsFixture, HexFieldsAtPositions) {
  // Positions count from 0: the two characters from position 2 are "1F", which is 31.
  EXPECT_EQ(HexByteAt("0C1F", 2), 31);
  EXPECT_EQ(HexByteAt("0C1F", 0), 12);
  EXPECT_EQ(HexWordAt("xx1A2Bxx", 2), 0x1A2B);
  // 0FA0 is 4000, and 4000 / 1000 is 4.0.
  EXPECT_DOUBLE_EQ(HexWordAtDiv1000("0FA0", 0), 4.0);
  // Past the end the text is clipped: a short field reads what is there, none reads 0 and logs.
  EXPECT_EQ(HexByteAt("0C1", 2), 1);
  sink->Clear();
  EXPECT_EQ(HexWordAt("0C1F", 9), 0);
  EXPECT_EQ(HexByteAt("0C1F", -1), 0);
  EXPECT_TRUE(LoggedError("Leerstring"));

  std::string t = "AA0000BB";
  ReplaceHexWordAt(t, 2, 0xBEEF);
  EXPECT_EQ(t, "AABEEFBB");
  // The number is written as four upper-case digits with leading zeros: 10 becomes 000A, so the
  // length of the text does not change.
  ReplaceHexWordAt(t, 0, 10);
  EXPECT_EQ(t, "000AEFBB");
  std::string shortText = "12";
  // Only the "2" can be replaced from position 1, but four digits are still written, so the text
  // grows from two characters to five.
  ReplaceHexWordAt(shortText, 1, 0xFFFF);
  EXPECT_EQ(shortText, "1FFFF");
}

TEST(GlobalUtils, HexTextConversions) {
  EXPECT_EQ(StrToHex("AB"), "4142");
  // The length is passed because the text begins with a zero byte, which would otherwise end the
  // literal at once.
  EXPECT_EQ(StrToHex(std::string("\x00\xff\x0a", 3)), "00FF0A");
  EXPECT_EQ(HexStrToStr("4142"), "AB");
  EXPECT_EQ(HexStrToStr("00ff0A"), std::string("\x00\xff\x0a", 3));
  EXPECT_EQ(HexStrToStr(""), "");
  // "41" gives A; the lone "4" has no partner.
  EXPECT_EQ(HexStrToStr("414"), "A");  // a single character left over is ignored
  EXPECT_EQ(HexPairToByte("ff"), 255);
  EXPECT_EQ(HexPairToByte("7e"), 0x7E);
  // 16 * 16 + 0 is 256, which leaves 0 in 8 bits; in "0G" the 16 stands in the low place and
  // survives.
  EXPECT_EQ(HexPairToByte("G0"), 0);    // no validation: G counts 16, kept to 8 bits
  EXPECT_EQ(HexPairToByte("0G"), 16);
  EXPECT_EQ(HexPairToByte(""), 0);
}

// ---------------------------------------------------------------------------------------------
// Number routines

TEST(GlobalUtils, NumberPredicates) {
  SettingsGuard g('.', ',');
  EXPECT_TRUE(IsDigits("0123"));
  EXPECT_FALSE(IsDigits(""));
  EXPECT_FALSE(IsDigits("12a"));
  EXPECT_FALSE(IsDigits("-1"));

  EXPECT_TRUE(IsInteger("-12"));
  // A leading $ marks a hexadecimal number, as in Pascal.
  EXPECT_TRUE(IsInteger("$1F"));
  EXPECT_FALSE(IsInteger("1.5"));
  // 4294967296 is 2 to the power of 32, one more than 32 bits can hold.
  EXPECT_FALSE(IsInteger("4294967296"));
  EXPECT_FALSE(IsInteger(""));

  EXPECT_TRUE(IsFloat("0"));
  EXPECT_FALSE(IsFloat("abc"));
  // Looser than IsInteger: a comma counts although it is the thousands separator here, and "U= 3V"
  // counts because a number can be picked out of it. A digit is still required, so "-" fails.
  EXPECT_TRUE(IsFloat("0,0"));
  EXPECT_TRUE(IsFloat("12.5"));
  EXPECT_TRUE(IsFloat("U= 3V"));
  EXPECT_FALSE(IsFloat("-"));
  EXPECT_FALSE(IsFloat(""));
}

TEST(GlobalUtils, CharacterAndBitHelpers) {
  EXPECT_TRUE(IsHexString("0A ff"));
  EXPECT_FALSE(IsHexString(""));
  EXPECT_FALSE(IsHexString("0x1"));
  EXPECT_EQ(DigitsOnly("a1-2.3 b"), "123");
  EXPECT_EQ(DigitsOnly("abc"), "");
  EXPECT_EQ(CountChar("a;b;;c", ';'), 3);
  EXPECT_EQ(CountChar("", ';'), 0);
  // 0x8001 has exactly its lowest and highest bit set, numbers 0 and 15.
  EXPECT_TRUE(BitSet(0x8001, 0));
  EXPECT_TRUE(BitSet(0x8001, 15));
  EXPECT_FALSE(BitSet(0x8001, 1));
  // All 16 bits are set in 0xFFFF, so false can only come from the bit number lying outside 0 to
  // 15.
  EXPECT_FALSE(BitSet(0xFFFF, 16));
  EXPECT_FALSE(BitSet(0xFFFF, -1));
  EXPECT_EQ(BytesToKB(0), 0);
  // Started kilobytes count in full: 1 byte is 1 KB, 1024 bytes are still 1, and 1025 are 2.
  EXPECT_EQ(BytesToKB(1), 1);
  EXPECT_EQ(BytesToKB(1024), 1);
  EXPECT_EQ(BytesToKB(1025), 2);
  // INT64_MAX is not a multiple of 1024, so the quotient is rounded up by 1. Adding 1023 before
  // the division would overflow here.
  EXPECT_EQ(BytesToKB(INT64_MAX), INT64_MAX / 1024 + 1);
}

TEST(NormalizeNumberStr, ExamplesWithPoint) {
  SettingsGuard g('.', ',');
  struct Case { std::string in, want; };
  // A lone separator is the decimal sign, so "1.234" stays as it is, while a repeated one between
  // groups of three is grouping, so "1.234.567" is 1234567. In "1.234.567,89" and "1,234,567.89"
  // the other, later sign is the decimal one. Text in front is skipped and reading ends where the
  // number does: "12-5" gives 12. A missing zero before the sign is added, and input without
  // digits gives "0".
  std::vector<Case> cases = {
      {"12,5", "12.5"},         {"U= -3,75V", "-3.75"},      {"abc", "0"},           {".5", "0.5"},
      {"-.5", "-0.5"},          {"1.234.567,89", "1234567.89"}, {"1,234,567.89", "1234567.89"},
      {"12..5", "12"},          {"0.5.6", "0.5"},            {"", "0"},              {"-", "0"},
      {"- 5", "-5"},            {"12-5", "12"},              {"x-,5", "-0.5"},       {"1.234", "1.234"},
      {"1.234.567", "1234567"}, {"1.234.567 V", "1234567"}, {"12345.678,9", "678.9"}, {"9.1234,5", "0.5"},
      {"1,5 V", "1.5"},         {"T 12 34", "12"},           {"1.2,3.4", "12.3"},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeNumberStr(c.in), c.want) << "in: " << c.in;
}

TEST(NormalizeNumberStr, FollowsTheDecimalSeparator) {
  // Input may use either sign, but the result is written with the program's own DecimalSeparator,
  // a comma here.
  SettingsGuard g(',', '.');
  EXPECT_EQ(NormalizeNumberStr("12.5"), "12,5");
  EXPECT_EQ(NormalizeNumberStr("12,5"), "12,5");
  EXPECT_EQ(NormalizeNumberStr("1,234,567.89"), "1234567,89");
  EXPECT_EQ(NormalizeNumberStr("-.5"), "-0,5");
}

TEST(GlobalUtils, StrToFloatTolerantNeverFails) {
  // The expected values are the same under both settings; dec is printed so that a failure shows
  // which one was active.
  for (char dec : {'.', ','}) {
    SettingsGuard g(dec, dec == '.' ? ',' : '.');
    EXPECT_DOUBLE_EQ(StrToFloatTolerant("abc"), 0) << dec;
    EXPECT_DOUBLE_EQ(StrToFloatTolerant("1,5 V"), 1.5) << dec;
    EXPECT_DOUBLE_EQ(StrToFloatTolerant("1.5"), 1.5) << dec;
    EXPECT_DOUBLE_EQ(StrToFloatTolerant("I=-0,25A"), -0.25) << dec;
    EXPECT_DOUBLE_EQ(StrToFloatTolerant(""), 0) << dec;
    // A number of 100000 nines is far beyond the largest double, about 1.8e308; the answer is 0,
    // neither infinity nor an exception.
    EXPECT_DOUBLE_EQ(StrToFloatTolerant(std::string(100000, '9')), 0) << dec;  // out of range
    // The length 8 keeps the three zero bytes and the control byte in the text; the number has to
    // end at the first of them.
    EXPECT_DOUBLE_EQ(StrToFloatTolerant(std::string("12.5\0\0\0\x14", 8)), 12.5) << dec;
  }
}

TEST(GlobalUtils, ExtractNumber) {
  SettingsGuard g(',', '.');
  struct Case { std::string in; char dec; std::string want; };
  // The character argument names the decimal sign of the input, and the other sign is dropped as
  // grouping: "1,234.5" read with '.' becomes 1234,5. The result uses the program's comma. A
  // second decimal sign ends the number, so "1.2.3" gives 1,2.
  std::vector<Case> cases = {
      {"U: 12.5 V", '.', "12,5"}, {"1,234.5", '.', "1234,5"}, {"- 3.2", '.', "-3,2"},  {"abc", '.', "0"},
      {"-", '.', "0"},            {"1.2.3", '.', "1,2"},      {"12,5V", ',', "12,5"},  {"1.234,5", ',', "1234,5"},
      {"  7 8", '.', "7"},        {"", '.', "0"},             {"x-5y", '.', "-5"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtractNumber(c.in, c.dec), c.want) << c.in;
}

TEST(GlobalUtils, SignZerosAndSemicolons) {
  std::string s = "-12";
  DropLeadingMinus(s);
  EXPECT_EQ(s, "12");
  // Empty text has no first character to look at and must come back unchanged.
  s = "";
  DropLeadingMinus(s);
  EXPECT_EQ(s, "");

  struct Case { std::string in, want; };
  // The routine looks at the text, not at the value. A separator left at the end goes too, so
  // "2.000" becomes "2", but "100" becomes "1" and "000" becomes empty; it suits only texts that
  // have decimals.
  for (const auto& c : std::vector<Case>{{"1.500", "1.5"}, {"2.000", "2"}, {"000", ""}, {"2,50", "2,5"},
                                         {"100", "1"}, {"", ""}, {"1.05", "1.05"}}) {
    std::string t = c.in;
    StripTrailingZeros(t);
    EXPECT_EQ(t, c.want) << c.in;
  }

  // The -7 marks entries that were not written. The text has three semicolons, at 2, 4 and 5
  // counted from 0, so pos[3] must still hold it.
  std::vector<int32_t> pos(10, -7);
  EXPECT_EQ(GetSemicolonPositions("$1;2;;3", pos, 10), 3);
  EXPECT_EQ(pos[0], 2);
  EXPECT_EQ(pos[1], 4);
  EXPECT_EQ(pos[2], 5);
  EXPECT_EQ(pos[3], -7);
  // Four semicolons but a limit of 2: the count stops at the limit.
  EXPECT_EQ(GetSemicolonPositions(";;;;", pos, 2), 2);
  EXPECT_EQ(GetSemicolonPositions("", pos, 10), 0);
  // An empty vector grows to the number of positions found, so the caller need not size it.
  std::vector<int32_t> small;
  EXPECT_EQ(GetSemicolonPositions("a;b;c", small, 10), 2);
  EXPECT_EQ(small, (std::vector<int32_t>{1, 3}));
}

// ---------------------------------------------------------------------------------------------
// Text routines

TEST(GlobalUtils, TextRoutines) {
  EXPECT_EQ(ReplaceAll("1,5;2,5", ",", "."), "1.5;2.5");
  EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");  // replacement is not searched again
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
  // Positions count from 0, so the last semicolon of "a;b;c" is at 3 and "not found" has to be -1.
  EXPECT_EQ(LastPos(';', "a;b;c"), 3);
  EXPECT_EQ(LastPos('x', "a;b;c"), -1);
  EXPECT_EQ(LastPos(';', ""), -1);
  EXPECT_EQ(FirstWord("Akkumatik V2 test"), "Akkumatik");
  EXPECT_EQ(FirstWord("single"), "single");
  // The word is whatever stands before the first blank; with a blank in front that is nothing.
  EXPECT_EQ(FirstWord(" lead"), "");
}

TEST(GlobalUtils, SplitStringFields) {
  struct Case { std::string in; char d; bool trim, quoted; TStringList want; };
  // The two flags are trim and quoted. An empty last field is dropped, so ";" gives one empty
  // field and "a;;b;" gives three fields. With quoted set, a delimiter between quotes belongs to
  // its field and the quotes are removed; an empty pair of quotes at the end is dropped like an
  // empty field.
  std::vector<Case> cases = {
      {"", ';', true, false, {}},
      {"a;b", ';', true, false, {"a", "b"}},
      {";", ';', true, false, {""}},
      {"a;;b;", ';', false, false, {"a", "", "b"}},
      {" a ; b ", ';', true, false, {"a", "b"}},
      {" a ; b ", ';', false, false, {" a ", " b "}},
      {"a; ", ';', true, false, {"a", ""}},  // not empty before trimming
      {"a;\t\r\n", ';', true, false, {"a", ""}},
      {"\"x;y\";z", ';', false, true, {"x;y", "z"}},
      {"\"x;y\";z", ';', false, false, {"\"x", "y\"", "z"}},
      {"a;\"\"", ';', false, true, {"a"}},
      {"V:1 A:2  B:3", ' ', false, false, {"V:1", "A:2", "", "B:3"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitString(c.in, c.d, c.trim, c.quoted), c.want) << c.in;
}

TEST(GlobalUtils, ReadableAscii) {
  // The literal is split after \xe4 because the A would otherwise be read as another hex digit.
  // Bytes from 0x80 up pass through unchanged, while 0x7F gets a name like the control characters
  // below 32.
  EXPECT_EQ(StrToReadableAscii(std::string("\x00\x1b\x7f\xe4" "A\r\n", 7)), "<NUL><Esc><DEL>\xe4" "A<CR><LF>");
  std::string all;
  for (int c = 0; c < 32; ++c) all += static_cast<char>(c);
  EXPECT_EQ(StrToReadableAscii(all),
            "<NUL><SOH><STX><ETX><EOT><ENQ><ACK><BEL><BS><TAB><LF><VT><FF><CR><SO><SI><DLE><DC1><DC2><DC3><DC4>"
            "<NAK><SYN><ETB><CAN><EM><SUB><Esc><FS><GS><RS><US>");
  EXPECT_EQ(StrToReadableAscii(" ~\x80\xff"), " ~\x80\xff");
}

TEST(GlobalUtils, SortingListsAndGrids) {
  TStringList l = {"b", "A", "c", "a", "B"};
  // dupAccept keeps entries that differ only in case. A came before a, and b before B, and both
  // pairs keep that order.
  SortStringList(l, dupAccept);
  EXPECT_EQ(l, (TStringList{"A", "a", "b", "B", "c"}));  // without regard to case, stable

  TStringGrid g;
  g.Resize(2, 5);
  g.SetRow(0, {"Name", "Wert"});
  g.SetRow(1, {"beta", "2"});
  g.SetRow(2, {"Alpha", "9"});
  g.SetRow(3, {"alpha", "1"});
  g.SetRow(4, {"Gamma", "0"});
  // Row 0 is the heading and stays on top; sorting concerns rows 1 to 4.
  SortStringGrid(g, 0);
  EXPECT_EQ(g.Row(0), (std::vector<std::string>{"Name", "Wert"}));
  // "Alpha" and "alpha" tie without regard to case, so the second column decides: 1 comes before
  // 9, although the 9 was entered first.
  EXPECT_EQ(g.Row(1), (std::vector<std::string>{"alpha", "1"}));  // equal names ordered by the rest
  EXPECT_EQ(g.Row(2), (std::vector<std::string>{"Alpha", "9"}));
  EXPECT_EQ(g.Row(3), (std::vector<std::string>{"beta", "2"}));
  EXPECT_EQ(g.Row(4), (std::vector<std::string>{"Gamma", "0"}));
  // Column 1 holds 0, 1, 2 and 9, so Gamma moves directly under the heading and Alpha goes to the
  // end.
  SortStringGrid(g, 1);
  EXPECT_EQ(g.Cell(1, 1), "0");
  EXPECT_EQ(g.Cell(1, 4), "9");
  SortStringGrid(g, 7);  // no such column: left as it is
  EXPECT_EQ(g.Cell(1, 1), "0");
}

// Grid numbers with a unit known only at run time and blocks of bytes in hex make the texts the
// drivers made themselves; odd values never make garbage.
TEST(GlobalUtils, GridNumberForms) {
  const std::string unit = "Schritte/min";
  const std::string longUnit = "Umdrehungen pro Minute";
  // Trim removes zeros at the end of the decimals but no blanks in front: 11.5 in %6.2f is "
  // 11.50" and becomes " 11.5", and 7 in %3.1f is "7.0" and becomes "7". A whole number outside
  // the 64-bit range is limited, so -1e30 gives INT64_MIN, and NaN gives 0. With HexBytes the
  // bytes of Prefix are shown as hex and Value is not used, so without a Prefix the text is empty.
  const struct {
    TGridNumber number;
    std::string text;
  } cases[] = {
      {{.Value = 4.5, .Suffix = " " + unit, .Trim = true, .Fmt = "%3.1f"}, qxtest::Shown("4.5 Schritte/min")},
      {{.Value = 7, .Suffix = " " + unit, .Trim = true, .Fmt = "%3.1f"}, "7 Schritte/min"},
      {{.Value = 11.5, .Trim = true, .Fmt = "%6.2f"}, qxtest::Shown(" 11.5")},
      {{.Value = -0.25, .Suffix = " A", .Trim = true, .Fmt = "%6.3f"}, qxtest::Shown("-0.25 A")},
      {{.Value = 100, .Whole = true, .Trim = true}, "100"},  // a whole number keeps its zeros
      {{.Value = 1234, .Suffix = " " + longUnit, .Whole = true}, "1234 Umdrehungen pro Minute"},
      {{.Value = -1e30, .Whole = true}, std::to_string(INT64_MIN)},
      {{.Value = std::nan(""), .Whole = true}, "0"},
      {{.Prefix = std::string("\x16\x08\0\xFFg", 5), .Suffix = " !", .HexBytes = true}, "160800FF67 !"},
      {{.Value = 5, .HexBytes = true}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.number.Text(), c.text) << c.text;

  // A cell keeps its own unit, made when read; the newest write wins, number or text.
  TStringGrid g;
  g.Resize(2, 3);
  std::string u = "m/s";
  g.SetCellNumber(1, 0, {.Value = 12.3, .Suffix = " " + u, .Trim = true, .Fmt = "%6.3f"});
  // Changing u now must not reach the first cell: its suffix was built as a text of its own and
  // still reads m/s.
  u = "km/h";
  g.SetCellNumber(1, 1, {.Value = 1, .Whole = true});
  g.SetCellNumber(1, 1, {.Value = 171, .Whole = true});
  g.SetCellNumber(1, 2, {.Value = 3, .Suffix = " " + longUnit, .Whole = true});
  g.SetCell(1, 2, "leer");
  EXPECT_EQ(g.Row(0), (std::vector<std::string>{"", qxtest::Shown("12.3 m/s")}));
  EXPECT_EQ(g.Cell(1, 1), "171");
  EXPECT_EQ(g.Cell(1, 2), "leer");
  g.SetCell(1, 1, "x");
  g.SetCellNumber(1, 1, {.Value = -4096, .Suffix = " " + longUnit, .Whole = true});
  EXPECT_EQ(g.Cell(1, 1), "-4096 Umdrehungen pro Minute");
}

// ---------------------------------------------------------------------------------------------
// Time routines

TEST_F(UtilsFixture, TimeOfDayFromTheHostClock) {
  // The time separator is set to '-' here, so the colons expected below cannot come from the
  // settings.
  SettingsGuard g(',', '.', '-');
  host.now = EncodeDateTime(2024, 1, 2, 3, 4, 5, 67);
  EXPECT_EQ(TimeString(HostNow()), "03:04:05,067");  // fixed characters, not the locale's
  // Milliseconds since midnight: 3 * 3600000 + 4 * 60000 + 5 * 1000 + 67 = 11045067.
  EXPECT_EQ(TimeOfDayTicks(), "11045067");
  host.now = EncodeDateTime(2024, 1, 2, 0, 0, 1, 500);
  EXPECT_EQ(TimeString(HostNow()), "00:00:01,500");
  // Blanks fill the text to 8 characters, the width of the largest value of a day, 86399999.
  EXPECT_EQ(TimeOfDayTicks(), "    1500");
  // A TDateTime counts in days, so 43200 of 86400 seconds are 0.5.
  EXPECT_DOUBLE_EQ(SecondsToDateTime(43200), 0.5);
  EXPECT_DOUBLE_EQ(SecondsToDateTime(65535), 65535.0 / 86400.0);
}

TEST(GlobalUtils, DurationToStr) {
  for (char dec : {'.', ','}) {
    SettingsGuard g(dec, dec == '.' ? ',' : '.');
    struct Case { double s; std::string want; };
    // Parts that are zero are left out, so 60 gives only minutes, and hours run on past a day:
    // 360000 s is 100h. Milliseconds are filled with blanks to three places, and the 0.4 ms in
    // 1.0004 are too little to show. Negative values, NaN and infinity give the same text as 0.
    std::vector<Case> cases = {{3725.5, "01h 02m 05s 500ms"}, {60, "01m "},      {0.005, "  5ms"},
                               {0, "00s"},                    {59.999, "59s 999ms"}, {360000, "100h "},
                               {86400, "24h "},               {1.0004, "01s "},   {NAN, "00s"},
                               {INFINITY, "00s"},             {-5, "00s"}};
    for (const auto& c : cases) EXPECT_EQ(DurationToStr(c.s), c.want) << c.s << " " << dec;
  }
}

TEST(FormatDateTimePattern, ExamplesWithComma) {
  SettingsGuard g(',', '.', ':', '.');
  struct Case { std::string pattern, value, want; };
  const std::string hms = "R_%hh\"h\" %nn\"m\" %ss\"s\"";
  // R_ drops leading parts that are zero and the leading zero of the first part shown, so 125 s
  // has no hours and begins with 2m; Z_ keeps them. A name ending in sum shows the whole duration
  // in that unit: 90 s in %nsum is 1,50 minutes, and 1,5 s in %zsum is 1500. The separators %: and
  // %/ come from the settings, and a minus goes in front of the first part.
  std::vector<Case> cases = {
      {hms, "3725,5", " 1h 02m 05s "},
      {hms, "125", " 2m 05s "},
      {hms, "0", " 0 "},
      {hms, "-5", " -5s "},
      {"Z_%hh%:%nn%:%ss", "3725", " 01:02:05 "},
      {"R_%ssum", "12,5", " 12,500 "},
      {"Z_%hh%:%nn%:%ss,%zzz", "3725,5", " 01:02:05,500 "},
      {"Z_%d%/%hh", "90000", " 1.01 "},
      {"Z_%dd %h", "90000", " 01 1 "},
      {"R_%ss,%zzz", "0,5", " 0,500 "},
      {"R_%ss,%zzz", "0,05", " 0,050 "},
      {"R_%ss,%zzz", "0,1234", " 0,123 "},
      {"Z_%hh%:%nn", "1.234.567", " 06:56 "},  // thousands separators removed
      {"R_", "12,5", " 12,500 "},              // empty body: whole part, separator, fraction
      {"R_%zsum", "1,5", " 1500 "},
      {"R_%nsum", "90", " 1,50 "},
      {"R_%hsumr h", "7200", " 2 h "},
      {"Z_%hh%:%nn%:%ss", "-3725", " -01:02:05 "},
      {"XX%hh", "-1.234.567", "1234567"},  // other prefixes only lose the sign and the grouping
  };
  for (const auto& c : cases) {
    // The value is replaced in place, so each case works on its own copy.
    std::string v = c.value;
    FormatDateTimePattern(c.pattern, v, 0);
    EXPECT_EQ(v, c.want) << c.pattern << " / " << c.value;
  }
}

// The seconds text is the program's own number text, never grouped: a lone "," or "." is its
// decimal sign under either settings, so 74.9 s is never read as 749 s.
TEST(FormatDateTimePattern, TheSecondsAreReadWholeWithEitherDecimalSign) {
  const std::string hms = "R_%hh\"h\" %nn\"m\" %ss\"s\"";
  struct Case { std::string pattern, value, want; };
  // 1234567 s are 14 days, 6 hours, 56 minutes and 7 seconds. Without %d in the pattern the days
  // do not appear, which leaves 06:56.
  const std::vector<Case> cases = {
      {hms, "74.9", " 1m 14s "},          {hms, "74,9", " 1m 14s "},           {hms, "75", " 1m 15s "},
      {hms, "75.1", " 1m 15s "},          {hms, "3725.5", " 1h 02m 05s "},     {hms, "3725,5", " 1h 02m 05s "},
      {"R_%ss,%zzz", "0.1", " 0,100 "},   {"R_%ss,%zzz", "0,1", " 0,100 "},    {"R_%ss,%zzz", "1,1", " 1,100 "},
      {"Z_%hh%:%nn", "1.234.567", " 06:56 "}, {"Z_%hh%:%nn", "1,234,567", " 06:56 "},
      {"Z_%hh%:%nn", "1.234.567,5", " 06:56 "}, {"Z_%hh%:%nn", "1,234,567.5", " 06:56 "},
  };
  for (const auto& [dec, thou] : {std::pair{',', '.'}, std::pair{'.', ','}}) {
    SettingsGuard g(dec, thou, ':', '.');
    for (const auto& c : cases) {
      std::string v = c.value;
      FormatDateTimePattern(c.pattern, v, 0);
      EXPECT_EQ(v, c.want) << c.pattern << " / " << c.value << " under " << dec;
    }
    // Reading ignores the settings, but writing follows them: the same 12.5 comes out as 12,500 or
    // 12.500.
    std::string fraction = "12.5";
    FormatDateTimePattern("R_%ssum", fraction, 0);
    EXPECT_EQ(fraction, std::string(" 12") + dec + "500 ") << dec;
  }
}

TEST(FormatDateTimePattern, DateAndTimeFromABase) {
  SettingsGuard g(',', '.', ':', '.');
  const TDateTime base = EncodeDateTime(2026, 3, 7, 9, 0, 0);
  std::string v = "3725,9";
  // 3725 s are 1 h 2 min 5 s, added to the base of 09:00:00. The ",9" is cut off; rounding would
  // give 06 seconds.
  FormatDateTimePattern("D_dd.mm.yyyy hh:nn:ss", v, base);
  EXPECT_EQ(v, "07.03.2026 10:02:05");  // seconds only, no blanks added
  v = "-60";
  FormatDateTimePattern("D_%hh:%nn \"Uhr\"", v, base);
  EXPECT_EQ(v, "09:01 Uhr");  // the sign is not used
  v = "99999999999999999999";  // not a 64-bit number: -1 seconds
  FormatDateTimePattern("D_hh:nn:ss", v, base);
  EXPECT_EQ(v, "08:59:59");
  v = "92233720368547758";  // limited; must not crash
  FormatDateTimePattern("D_yyyy", v, base);
  EXPECT_FALSE(v.empty());
  v = "abc";  // unreadable: counts as -1 second, must not crash
  FormatDateTimePattern("R_%ss", v, 0);
  EXPECT_FALSE(v.empty());
  v = "5";
  // An empty pattern has no prefix to choose a form by, so the value stays as it is, without added
  // blanks.
  FormatDateTimePattern("", v, 0);
  EXPECT_EQ(v, "5");
}

// ---------------------------------------------------------------------------------------------
// Files

TEST(GlobalUtils, SpecialFoldersFollowXdg) {
  UtilsTempDir t;
  // HOME and both XDG folders point into the temporary folder, and the two user folder variables
  // are removed, so the real user's settings cannot influence the results and the defaults below
  // HOME apply.
  EnvGuard home("HOME", t.path.c_str());
  // The temporary string lives until the guard is constructed, and setenv copies the value.
  EnvGuard data("XDG_DATA_HOME", (t / "data").c_str());
  EnvGuard cfg("XDG_CONFIG_HOME", (t / "cfg").c_str());
  EnvGuard docs("XDG_DOCUMENTS_DIR", nullptr);
  EnvGuard desk("XDG_DESKTOP_DIR", nullptr);
  EXPECT_EQ(GetSpecialFolderPath(CSIDL_APPDATA), t / "data");
  EXPECT_EQ(GetSpecialFolderPath(CSIDL_LOCAL_APPDATA), t / "data");
  EXPECT_EQ(GetSpecialFolderPath(CSIDL_PERSONAL), t / "Documents");
  EXPECT_EQ(GetSpecialFolderPath(CSIDL_DESKTOPDIRECTORY), t / "Desktop");
  EXPECT_FALSE(fs::exists(t / "Documents"));  // never created
  // An unknown folder number gives an empty text, not a fallback folder.
  EXPECT_EQ(GetSpecialFolderPath(9999), "");
  EXPECT_FALSE(GetSpecialFolderPath(CSIDL_PROGRAM_FILES).empty());
  EXPECT_TRUE(IsDirectory(GetSpecialFolderPath(CSIDL_PROGRAM_FILES)));

  // From here the file replaces the defaults for both user folders. $HOME is expanded, and the
  // slash at the end of /srv/docs/ is dropped.
  WriteFile(t / "cfg/user-dirs.dirs", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_DOCUMENTS_DIR=\"/srv/docs/\"\n");
  EXPECT_EQ(GetSpecialFolderPath(CSIDL_DESKTOP), t / "Schreibtisch");
  EXPECT_EQ(GetSpecialFolderPath(CSIDL_PERSONAL), "/srv/docs");
  {
    // The environment variable takes precedence over the entry in user-dirs.dirs. The guard ends
    // with this block.
    EnvGuard d2("XDG_DOCUMENTS_DIR", "/mnt/dokumente");
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_PERSONAL), "/mnt/dokumente");
  }
  {
    EnvGuard rel("XDG_DATA_HOME", "relative/path");  // only absolute values count
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_APPDATA), t / ".local/share");
  }
}

TEST(GlobalUtils, ExeVersionHasFourParts) {
  const std::string v = GetExeVersion();
  EXPECT_TRUE(std::regex_match(v, std::regex("[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+"))) << v;
  // rfind from position 0 can match only at the start, so this checks that the version begins with
  // QX_VERSION.
  EXPECT_EQ(v.rfind(std::string(QX_VERSION), 0), 0u) << v;
}

TEST(GlobalUtils, IsDirectory) {
  UtilsTempDir t;
  WriteFile(t / "f.txt", "x");
  EXPECT_TRUE(IsDirectory(t.path.string()));
  EXPECT_FALSE(IsDirectory(t / "f.txt"));
  EXPECT_FALSE(IsDirectory(t / "missing"));
  EXPECT_FALSE(IsDirectory(""));
}

TEST_F(UtilsFixture, DirPurgeRemovesTreeButNeverFollowsLinks) {
  UtilsTempDir t;
  const std::string victim = t / "purge";
  WriteFile(victim + "/a.txt", "a");
  WriteFile(victim + "/sub/b.txt", "b");
  WriteFile(victim + "/sub/deeper/c.txt", "c");
  WriteFile(t / "outside/keep.txt", "keep");
  // Following this link would delete keep.txt outside the purged tree. The two links after it
  // cover a link to a file and a link whose target does not exist.
  fs::create_directory_symlink(t / "outside", victim + "/sub/linkdir");
  fs::create_symlink(t / "outside/keep.txt", victim + "/linkfile");
  fs::create_symlink(t / "nowhere", victim + "/dangling");

  DirPurge(victim);
  // symlink_status looks at the entry itself. A plain exists would follow a link and report one
  // without a target as missing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(victim)));
  EXPECT_EQ(ReadFile(t / "outside/keep.txt"), "keep");
  EXPECT_TRUE(host.shown.empty());

  // A folder that is itself a link: the link goes, the target stays.
  fs::create_directory_symlink(t / "outside", t / "linkedroot");
  DirPurge(t / "linkedroot");
  EXPECT_FALSE(fs::exists(fs::symlink_status(t / "linkedroot")));
  EXPECT_EQ(ReadFile(t / "outside/keep.txt"), "keep");

  DirPurge(t / "missing");  // nothing to do, nothing shown
  DirPurge(t / "outside/keep.txt");  // not a folder
  EXPECT_TRUE(fs::exists(t / "outside/keep.txt"));
  EXPECT_TRUE(host.shown.empty());
}

TEST_F(UtilsFixture, DirPurgeReportsAFolderItCannotEmpty) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  UtilsTempDir t;
  const std::string victim = t / "purge";
  WriteFile(victim + "/locked/x.txt", "x");
  WriteFile(victim + "/z.txt", "z");
  // Read and execute rights still allow the folder to be listed, but without the write right its
  // entries cannot be removed.
  fs::permissions(victim + "/locked", fs::perms::owner_read | fs::perms::owner_exec);
  DirPurge(victim);
  // The rights return before the checks, because a failing ASSERT leaves the test and the cleanup
  // could not empty this folder.
  fs::permissions(victim + "/locked", fs::perms::owner_all);
  ASSERT_EQ(host.shown.size(), 1u);  // one message for the folder that failed, none for its parent
  EXPECT_EQ(host.shown[0].text.rfind("Verzeichnis löschen - Exception\r\nFehlermeldung: ", 0), 0u);
  EXPECT_NE(host.shown[0].text.find("\r\nVerzeichnis: " + victim + "/locked"), std::string::npos);
  // The message shown has a line break before "Fehlermeldung"; in the log entry a blank stands
  // there.
  EXPECT_TRUE(LoggedError("GlobalUtils - DirPurge -> Verzeichnis löschen - Exception Fehlermeldung: "));
  EXPECT_FALSE(fs::exists(victim + "/z.txt"));  // the enclosing purge went on
  EXPECT_TRUE(fs::exists(victim + "/locked/x.txt"));
}

TEST(GlobalUtils, FormatIniLinesLayout) {
  // Text in front of the first section and the blank lines of the input are dropped. Keys are
  // filled to 32 characters before "= "; a longer key is not cut, and the sign follows it
  // directly. An empty line is put in front of the second section, and another one after
  // OffsetSumme1.
  TStringList in = {"  stray text  ", "[Gerät]", "Name=Test ", "  # comment", "", "Device_Typ = SERIAL",
                    "[Kanal 1]", "OffsetSumme1=0", "AVeryLongKeyNameThatIsLongerThan32=x", "Leer="};
  TStringList want = {"[Gerät]",
                      "Name                            = Test",
                      "# comment",
                      "Device_Typ                      = SERIAL",
                      "",
                      "[Kanal 1]",
                      "OffsetSumme1                    = 0",
                      "",
                      "AVeryLongKeyNameThatIsLongerThan32= x",
                      "Leer                            = "};
  EXPECT_EQ(FormatIniLines(in), want);

  // WerteAnzahl gets its empty line only from the 32nd input line on.
  TStringList early = {"[S]", "WerteAnzahl=3"};
  EXPECT_EQ(FormatIniLines(early).size(), 2u);
  TStringList late(30, "");
  late.push_back("[S]");
  late.push_back("WerteAnzahl=3");
  late.push_back("OneAxisGroup=1");
  EXPECT_EQ(FormatIniLines(late), (TStringList{"[S]", "WerteAnzahl                     = 3", "",
                                               "OneAxisGroup                    = 1", ""}));
}

TEST(GlobalUtils, FormatIniFileRewritesInPlace) {
  UtilsTempDir t;
  const std::string f = t / "dev.ini";
  // The byte \xe4 is not valid UTF-8 here and must come through unchanged. The bare \n after [B]
  // and the missing line end after x=1 both become \r\n.
  WriteFile(f, "[Ger\xe4t]\r\nName=W\xe4rme\r\n\r\n[B]\nx=1");
  FormatIniFile(f);
  EXPECT_EQ(ReadFile(f), "[Ger\xe4t]\r\nName" + std::string(28, ' ') + "= W\xe4rme\r\n\r\n[B]\r\nx" +
                            std::string(31, ' ') + "= 1\r\n");
  FormatIniFile(t / "missing.ini");
  EXPECT_FALSE(fs::exists(t / "missing.ini"));
  FormatIniFile(t.path.string());  // a folder is left alone
  EXPECT_TRUE(IsDirectory(t.path.string()));
}

// The output of a shell command line.
static std::string Shell(const std::string& command) {
  std::string out;
  // popen gives null when the command cannot be started, and the result is then empty. Only
  // standard output is collected.
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[512];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

TEST_F(UtilsFixture, FileTypeRegistration) {
  UtilsTempDir t;
  // Registration writes below these folders, so the guards keep it away from the real user's file
  // types.
  EnvGuard data("XDG_DATA_HOME", (t / "share").c_str());
  EnvGuard config("XDG_CONFIG_HOME", (t / "config").c_str());
  EXPECT_FALSE(FileTypeRegistered(".qxr"));
  // The program path contains a blank and a dollar sign on purpose, to exercise the quoting
  // checked further down.
  ASSERT_TRUE(RegisterFileType(".qxr", "Quorvix-Datei", "Quorvix-Datei", "/opt/Quorvix $1/quorvix", "%1", 0));
  EXPECT_TRUE(FileTypeRegistered(".qxr"));
  EXPECT_TRUE(FileTypeRegistered(".QXR"));
  EXPECT_FALSE(FileTypeRegistered(".qxo"));

  const std::string mime = ReadFile(t / "share/mime/packages/quorvix-qxr.xml");
  EXPECT_NE(mime.find("<mime-type type=\"application/x-quorvix-datei\">"), std::string::npos);
  EXPECT_NE(mime.find("<glob pattern=\"*.qxr\"/>"), std::string::npos);
  const std::string desktop = ReadFile(t / "share/applications/quorvix-datei.desktop");
  EXPECT_NE(desktop.find("[Desktop Entry]\n"), std::string::npos);
  // The blank makes quotes necessary. Inside them the dollar sign needs a backslash, and the
  // string rules of desktop files double that backslash, so the file holds two. The argument %1 is
  // written as %f, the desktop placeholder for one file.
  EXPECT_NE(desktop.find("Exec=\"/opt/Quorvix \\\\$1/quorvix\" %f\n"), std::string::npos) << desktop;
  EXPECT_NE(desktop.find("MimeType=application/x-quorvix-datei;\n"), std::string::npos);
  // The user's MIME cache knows the type at once, as a desktop asks for it, and Quorvix opens it.
  const bool tools = Shell("for t in xdg-mime update-mime-database mimetype; do command -v $t; done | wc -l") == "3\n";
  // tools is true if command -v printed one line for each of the three programs. A missing one
  // makes the test fail with a hint instead of passing without these checks.
  if (tools) {
    WriteFile(t / "Ladung 1.qxr", "QX");
    EXPECT_EQ(Shell("XDG_CURRENT_DESKTOP= xdg-mime query filetype '" + (t / "Ladung 1.qxr") + "'"),
              "application/x-quorvix-datei\n");
    EXPECT_EQ(Shell("XDG_CURRENT_DESKTOP= xdg-mime query default application/x-quorvix-datei"), "quorvix-datei.desktop\n");
  } else {
    ADD_FAILURE() << "xdg-mime, update-mime-database or mimetype is missing: bash scripts/install-deps.sh";
  }

  // The extension is accepted without its dot as well, and an argument other than %1 is passed on
  // in quotes. The description goes into XML, so its angle brackets have to be escaped.
  ASSERT_TRUE(RegisterFileType("qxo", "Quorvix-Objekt", "Quorvix <Objekt>", "/opt/q", "-o", 0));
  EXPECT_NE(ReadFile(t / "share/mime/packages/quorvix-qxo.xml").find("Quorvix &lt;Objekt&gt;"), std::string::npos);
  EXPECT_NE(ReadFile(t / "share/applications/quorvix-objekt.desktop").find("Exec=\"/opt/q\" \"-o\""),
            std::string::npos);

  EXPECT_TRUE(UnregisterFileType(".qxr", "Quorvix-Datei"));
  EXPECT_FALSE(FileTypeRegistered(".qxr"));
  EXPECT_FALSE(fs::exists(t / "share/applications/quorvix-datei.desktop"));
  EXPECT_FALSE(UnregisterFileType(".qxr", "Quorvix-Datei"));  // nothing left to delete
  // Removing one type must leave the other one registered.
  EXPECT_TRUE(FileTypeRegistered(".qxo"));
  EXPECT_TRUE(UnregisterFileType(".qxo", "Quorvix-Objekt"));

  // Names that would leave the folders, and texts that would add lines, are refused.
  EXPECT_FALSE(RegisterFileType("../../x", "T", "d", "/p", "%1", 0));
  EXPECT_FALSE(RegisterFileType(".qxr", "../T", "d", "/p", "%1", 0));
  EXPECT_FALSE(RegisterFileType(".qxr", "T", "d\nExec=evil", "/p", "%1", 0));
  EXPECT_FALSE(RegisterFileType(".qxr", "T", "d", "", "%1", 0));
  EXPECT_FALSE(FileTypeRegistered("../../x"));
  EXPECT_FALSE(FileTypeRegistered(""));
  EXPECT_TRUE(LoggedError("GlobalUtils - RegisterFileType -> "));
  // The file for .qxr was deleted above, so it would exist now only if one of the refused calls
  // had written it.
  EXPECT_FALSE(fs::exists(t / "share/mime/packages/quorvix-qxr.xml"));
}

TEST_F(UtilsFixture, FileTypeRegistrationFailsQuietly) {
  UtilsTempDir t;
  // A plain file stands where a folder is needed, so nothing can be created below it, not even by
  // root; missing rights would not stop root.
  WriteFile(t / "blocker", "a file where the data folder should be");
  EnvGuard data("XDG_DATA_HOME", (t / "blocker").c_str());
  EXPECT_FALSE(RegisterFileType(".qxr", "Quorvix-Datei", "Quorvix-Datei", "/opt/q", "%1", 0));
  EXPECT_FALSE(FileTypeRegistered(".qxr"));
  EXPECT_FALSE(UnregisterFileType(".qxr", "Quorvix-Datei"));
  EXPECT_TRUE(LoggedError("GlobalUtils - RegisterFileType -> Datei kann nicht geschrieben werden"));
}

// The plain-decimal shortcut gives what the full tolerant rules give, with either decimal
// separator of the program, and leaves every other text to those rules.
TEST(GlobalUtilsNumbers, PlainDecimalsMatchTheTolerantConversion) {
  const char saved = FormatSettings().DecimalSeparator;
  for (char sep : {'.', ','}) {
    FormatSettings().DecimalSeparator = sep;
    for (const char* t : {"0", "-0", "7", "-12", "0012", "3.5", "3,5", "-0.25", "-0,25", "12345678901234567890",
                          "0.1", "123456.789012345678", "1.0000000000000002"}) {
      double fast = 0, full = 0;
      ASSERT_TRUE(TryPlainDecimal(t, fast)) << t;
      ASSERT_TRUE(TryStrToFloat(NormalizeNumberStr(t), full)) << t;
      // The comparison is exact: the shortcut has to give the same double as the long way, not
      // just a close one.
      EXPECT_EQ(fast, full) << t << " sep " << sep;
      EXPECT_TRUE(IsFloat(t)) << t;
    }
    // The plain form is an optional minus, digits, and at most one separator with digits on both
    // sides. "1,234.5" has two separators and needs the grouping rules, so the shortcut has to
    // refuse it.
    for (const char* t : {"", "-", ".5", "5.", "+5", "1.2.3", "1,234.5", " 5", "5 ", "1e5", "12V", "--1", "1.-2"}) {
      double v = 0;
      EXPECT_FALSE(TryPlainDecimal(t, v)) << t;
    }
  }
  FormatSettings().DecimalSeparator = saved;
}

// A plain decimal gives the correctly rounded double bit for bit, whichever way it is converted:
// the cases around the limits of exact integers and powers of ten, then random decimals.
TEST(GlobalUtilsNumbers, PlainDecimalsAreCorrectlyRounded) {
  // from_chars serves as the reference because it rounds correctly and ignores the locale. It
  // accepts only a point, so a comma is replaced in a copy while TryPlainDecimal gets the original
  // text.
  auto expectExact = [](const std::string& t) {
    std::string dotted = t;
    std::replace(dotted.begin(), dotted.end(), ',', '.');
    double want = 0, got = 0;
    ASSERT_EQ(std::from_chars(dotted.data(), dotted.data() + dotted.size(), want).ec, std::errc()) << t;
    ASSERT_TRUE(TryPlainDecimal(t, got)) << t;
    // Comparing the bytes also tells -0 from 0, which count as equal when compared as doubles.
    EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << t << ": " << want << " against " << got;
  };
  // 9007199254740993 is 2 to the power of 53 plus 1, the first whole number a double cannot hold;
  // it lies halfway between two doubles and rounds to the even one, 9007199254740992.
  for (const char* t : {"0", "-0", "-0.000", "0.1", "0.2", "0.3", "-0.7", "11000.5", "11.0005", "2.675", "1.005",
                        "9007199254740992", "9007199254740993", "900719925474099.3", "9007199254740993.5",
                        "1.0000000000000000000001", "0.0000000000000000000001", "0.00000000000000000000001",
                        "1234567890123456789", "12345678901234567890", "99999999999999999999.9",
                        "0000000000000000000000000001.5", "4.9406564584124654", "179769313486231570000000000000",
                        "3,14159", "-273,15"})
    expectExact(t);
  // The fixed seed gives the same decimals on each run, so a failure can be repeated.
  std::mt19937_64 rng(62);
  for (int k = 0; k < 200000; ++k) {
    // The shift by 0 to 63 bits spreads the lengths from one digit to twenty. Without it nearly
    // all numbers would have 19 or 20 digits.
    const uint64_t whole = rng() >> (rng() % 64);
    const uint64_t frac = rng() >> (rng() % 64);
    std::string t = (rng() % 2 ? "-" : "") + std::to_string(whole);
    if (rng() % 4 != 0) {
      std::string f = std::to_string(frac);
      // Up to three zeros go in front, because to_string gives no fractions such as 05.
      f.insert(0, rng() % 4, '0');
      t += (rng() % 2 ? "." : ",") + f;
    }
    expectExact(t);
    // A failing ASSERT leaves only the lambda, so the loop has to look for the failure itself;
    // otherwise one fault could be reported up to 200000 times.
    if (HasFailure()) break;
  }
}
