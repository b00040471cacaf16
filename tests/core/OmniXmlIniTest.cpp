/*
 * Tests TOmniXML_INI, a settings store with INI-like sections and keys kept as XML elements, and
 * its conversion of names into element names. Most tests write through one object and save, then
 * examine the file as text, parse it with pugixml or open it with a second object, so an error
 * that cancels out between writer and reader still shows. Files that can't be used make the object
 * inactive: reads then give defaults, and saving must leave the file as it was. The name tests at
 * the end call static functions and need no file.
 */
#include "DateTime.h"
#include "IniFile.h"
#include "OmniXML_INI.h"
#include "SysUtils.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The root element expected by the objects below; a file with any other root is not accepted.
const char* kRoot = "Quorvix_Settings";

struct OmniXmlIniTest : ::testing::Test {
  fs::path dir;
  std::string file;
  void SetUp() override {
    // Process id and test name together make the folder unique. The test name is available because
    // gtest has already set the current test when SetUp runs.
    dir = fs::temp_directory_path() /
          ("qx_omnixml_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = (dir / "Settings.xml").string();
  }
  void TearDown() override {
    // The separator is global state that one test changes to a comma. Resetting it here also works
    // when that test stops early at a failed ASSERT.
    FormatSettings().DecimalSeparator = '.';
    fs::remove_all(dir);
  }
  // Binary mode, because some tests compare the file byte for byte afterwards.
  void WriteFile(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  std::string FileText() {
    std::string s;
    ReadFileBytes(file, s);
    return s;
  }
};

}  // namespace

TEST_F(OmniXmlIniTest, CreatingOnMissingFileWritesEmptySettingsAtOnce) {
  TOmniXML_INI ini(file, kRoot);
  EXPECT_TRUE(ini.Active());
  EXPECT_EQ(ini.Logging(), "");
  pugi::xml_document doc;
  // pugixml drops the XML declaration unless parse_declaration is set; without it first_child
  // would be the root element and the version check would fail.
  ASSERT_TRUE(doc.load_file(file.c_str(), pugi::parse_default | pugi::parse_declaration));
  EXPECT_STREQ(doc.first_child().attribute("version").value(), "1.0");
  EXPECT_STREQ(doc.first_child().attribute("encoding").value(), "UTF-8");
  EXPECT_STREQ(doc.document_element().name(), kRoot);
  // The root has no children yet: creating the object writes an empty document.
  EXPECT_FALSE(doc.document_element().first_child());

  // Nothing else reaches the disk before the explicit save.
  const std::string before = FileText();
  // The write stays in memory until Save, so the file must still equal the copy taken before.
  ini.WriteString("Fenster Einstellungen", "Left", "40");
  EXPECT_EQ(FileText(), before);
  ASSERT_TRUE(ini.Save());
  // The blank in the section name is written as an underscore, since an element name can't hold a
  // blank.
  EXPECT_NE(FileText().find("<Fenster_Einstellungen>"), std::string::npos);
  EXPECT_NE(FileText().find("<Left>40</Left>"), std::string::npos);
}

TEST_F(OmniXmlIniTest, WriteReplacesTextAndReadsConvert) {
  TOmniXML_INI ini(file, kRoot);
  ini.WriteString("Fenster Einstellungen", "Left", "40");
  ini.WriteString("Fenster Einstellungen", "Left", "41");
  ASSERT_TRUE(ini.Save());
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(file.c_str()));
  auto sec = doc.document_element().child("Fenster_Einstellungen");
  // Counts the elements, because a second write that added another Left instead of changing the
  // first could still read back as 41.
  int keys = 0;
  for (auto k : sec.children("Left")) {
    ++keys;
    EXPECT_STREQ(k.text().get(), "41");
  }
  EXPECT_EQ(keys, 1);
  // Read from the same object, using the original names with their blanks.
  EXPECT_EQ(ini.ReadString("Fenster Einstellungen", "Left", ""), "41");
  EXPECT_EQ(ini.ReadInteger("Fenster Einstellungen", "Left", 0), 41);
  EXPECT_TRUE(ini.SectionExists("Fenster Einstellungen"));
  EXPECT_FALSE(ini.SectionExists("Gerät"));
}

TEST_F(OmniXmlIniTest, StoredTextsReadAsThePartSays) {
  WriteFile(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Quorvix_Settings>\n<S>\n"
      "<Empty></Empty><Akku>  Akku </Akku><One>1</One><Zero>0</Zero><True>true</True><Ja>ja</Ja>"
      "<I12a>12a</I12a><INone></INone><IBig>4294967296</IBig><INeg>-17</INeg><F>2.25</F><FComma>2,25</FComma>"
      "<Big>9223372036854775807</Big><Bad64>@@@</Bad64>"
      "</S>\n</Quorvix_Settings>\n");
  TOmniXML_INI ini(file, kRoot);
  ASSERT_TRUE(ini.Active());
  // An element that exists but is empty gives an empty text; the default is only for a missing
  // section or key.
  EXPECT_EQ(ini.ReadString("S", "Empty", "def"), "");
  // Blanks around the stored text are cut off on reading.
  EXPECT_EQ(ini.ReadString("S", "Akku", "def"), "Akku");
  EXPECT_EQ(ini.ReadString("S", "Missing", "def"), "def");
  EXPECT_EQ(ini.ReadString("Missing", "Akku", "def"), "def");
  EXPECT_TRUE(ini.ReadBool("S", "One", false));
  EXPECT_FALSE(ini.ReadBool("S", "Zero", true));
  // Only 1 and 0 are understood here. For "true" the default comes back, which is why it is read
  // with both defaults: once true, once false.
  EXPECT_TRUE(ini.ReadBool("S", "True", true));
  EXPECT_FALSE(ini.ReadBool("S", "True", false));
  EXPECT_TRUE(ini.ReadBool("S", "Ja", true));
  // A number followed by other characters is not read in part: "12a" gives the default 7, not 12.
  EXPECT_EQ(ini.ReadInteger("S", "I12a", 7), 7);
  EXPECT_EQ(ini.ReadInteger("S", "INone", 7), 7);
  EXPECT_EQ(ini.ReadInteger("S", "IBig", 7), 7);  // does not fit 32 bits
  // 4294967296 is 2 to the power of 32, too large for ReadInteger but read in full as 64 bits.
  EXPECT_EQ(ini.ReadInt64("S", "IBig", 7), 4294967296LL);
  EXPECT_EQ(ini.ReadInteger("S", "INeg", 7), -17);
  EXPECT_EQ(ini.ReadInt64("S", "Big", 0), INT64_MAX);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "F", 0), 2.25);
  // The decimal sign in the file is the point; a comma makes the value unreadable and gives the
  // default.
  EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "FComma", -1), -1);
  // Text that is not Base64 must leave the caller's bytes as they were, not empty them.
  Bytes stream = "kept";
  ini.ReadBinaryStrem("S", "Bad64", stream);
  EXPECT_EQ(stream, "kept");
  // Readers never create elements.
  ini.Save();
  EXPECT_EQ(FileText().find("Missing"), std::string::npos);
}

TEST_F(OmniXmlIniTest, EveryValueFormRoundTripsThroughTheFile) {
  // A comma as the local separator must not reach the file: the test expects "1.5" there and reads
  // it back while the comma is still set.
  FormatSettings().DecimalSeparator = ',';
  const TDateTime when = EncodeDateTime(2024, 3, 9, 14, 5, 7, 89);
  // Day zero of TDateTime is 1899-12-30, so this value lies below 1 and counts as a time without a
  // date. It is stored as "T06:30:00.005".
  const TDateTime timeOnly = EncodeDateTime(1899, 12, 30, 6, 30, 0, 5);
  TQXFont font;
  font.Name = "Courier New";
  font.Charset = 0;
  font.Color = 0xFF00;
  font.Height = -13;
  font.Pitch = 2;
  font.Size = 10;
  font.Style = fsBold | fsUnderline;
  // The length is given because the data starts with a zero byte, where a plain C string would
  // end: 4 bytes plus the 7 letters make 11.
  const Bytes binary("\x00\x01\xFF\xFEQuorvix", 11);
  {
    // The writer lives only in this block, so the reading object further down gets its values from
    // the file alone.
    TOmniXML_INI ini(file, kRoot);
    ini.WriteString("V", "Text", "Gerät <&> \"x\"");
    // The smallest 32-bit int, written as a subtraction because 2147483648 by itself doesn't fit
    // an int.
    ini.WriteInteger("V", "Int", -2147483647 - 1);
    ini.WriteInt64("V", "Int64", -1234567890123LL);
    ini.WriteBool("V", "BoolT", true);
    ini.WriteBool("V", "BoolF", false);
    ini.WriteFloat("V", "Float", 1.5);
    ini.WriteFloat("V", "FloatBig", 1.25e20);
    ini.WriteFloat("V", "FloatSmall", -3e-12);
    ini.WriteDateTime("V", "DateTime", when);
    ini.WriteDateTime("V", "TimeOnly", timeOnly);
    ini.WriteDate("V", "Date", when);
    ini.WriteTime("V", "Time", when);
    ini.WriteBinaryStrem("V", "Bin", binary);
    ini.WriteBinaryStrem("V", "BinEmpty", "");
    ini.WriteFont("V", "Font", font);
    // "]]>" ends a CDATA section in XML, so this text can't be stored as it stands in a single
    // section, yet must come back unchanged.
    ini.WriteCData("V", "CData", "a]]>b <tag/> ünd");
    ASSERT_TRUE(ini.Save());
  }
  const std::string text = FileText();
  // Fixes the exact spelling in the file, which a round trip alone would not: numbers with a point
  // and a capital E, booleans as 1 and 0, milliseconds with three digits, and bold with underline
  // as 5.
  for (const char* piece : {"<Float>1.5</Float>", "<FloatBig>1.25E20</FloatBig>", "<FloatSmall>-3E-12</FloatSmall>",
                            "<BoolT>1</BoolT>", "<BoolF>0</BoolF>", "<DateTime>2024-03-09T14:05:07.089</DateTime>",
                            "<TimeOnly>T06:30:00.005</TimeOnly>", "<Date>2024-03-09</Date>", "<Time>14:05:07.089</Time>",
                            "<Bin>AAH//lF1b3J2aXg=</Bin>", "Style=\"5\"", "<Name>Courier New</Name>"})
    EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;

  TOmniXML_INI ini(file, kRoot);
  ASSERT_TRUE(ini.Active());
  EXPECT_EQ(ini.ReadString("V", "Text", ""), "Gerät <&> \"x\"");
  EXPECT_EQ(ini.ReadInteger("V", "Int", 0), -2147483647 - 1);
  EXPECT_EQ(ini.ReadInt64("V", "Int64", 0), -1234567890123LL);
  EXPECT_TRUE(ini.ReadBool("V", "BoolT", false));
  EXPECT_FALSE(ini.ReadBool("V", "BoolF", true));
  EXPECT_DOUBLE_EQ(ini.ReadFloat("V", "Float", 0), 1.5);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("V", "FloatBig", 0), 1.25e20);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("V", "FloatSmall", 0), -3e-12);
  // The unit is the day, so 1e-9 is about 0.09 ms: rounding passes, a lost millisecond does not.
  EXPECT_NEAR(ini.ReadDateTime("V", "DateTime", 0), when, 1e-9);
  EXPECT_NEAR(ini.ReadDateTime("V", "TimeOnly", -1), timeOnly, 1e-9);
  EXPECT_LT(ini.ReadDateTime("V", "TimeOnly", -1), 1.0);
  EXPECT_DOUBLE_EQ(ini.ReadDate("V", "Date", 0), EncodeDateTime(2024, 3, 9));
  // Reading a date from a value that has both parts drops the time.
  EXPECT_DOUBLE_EQ(ini.ReadDate("V", "DateTime", 0), EncodeDateTime(2024, 3, 9));
  EXPECT_NEAR(ini.ReadTime("V", "Time", 0), when - EncodeDateTime(2024, 3, 9), 1e-9);
  // Text that is no date gives the default.
  EXPECT_DOUBLE_EQ(ini.ReadDateTime("V", "Text", -5), -5);
  // Starts with content, to show that a stored empty stream does empty the target, unlike
  // unreadable Base64.
  Bytes b, e = "x";
  ini.ReadBinaryStrem("V", "Bin", b);
  EXPECT_EQ(b, binary);
  ini.ReadBinaryStrem("V", "BinEmpty", e);
  EXPECT_EQ(e, "");
  TQXFont f2;
  ini.ReadFont("V", "Font", f2);
  EXPECT_EQ(f2.Name, "Courier New");
  EXPECT_EQ(f2.Charset, 0);
  EXPECT_EQ(f2.Color, 0xFF00);
  EXPECT_EQ(f2.Height, -13);
  EXPECT_EQ(f2.Pitch, 2);
  EXPECT_EQ(f2.Size, 10);
  EXPECT_EQ(f2.Style, fsBold | fsUnderline);
  EXPECT_EQ(ini.ReadCData("V", "CData", ""), "a]]>b <tag/> ünd");
  // Ordinary text is not accepted as CDATA, so the default comes back although the key exists.
  EXPECT_EQ(ini.ReadCData("V", "Text", "def"), "def");
}

TEST_F(OmniXmlIniTest, FontKeepsPropertiesThatAreMissingOrBad) {
  // One bad and one good attribute, and no name at all. Each property is taken by itself: Color
  // becomes 12, while Size and Name keep the values a new TQXFont starts with.
  WriteFile("<Quorvix_Settings><S><F Size=\"x\" Color=\"12\"/></S></Quorvix_Settings>");
  TOmniXML_INI ini(file, kRoot);
  TQXFont f;
  ini.ReadFont("S", "F", f);
  EXPECT_EQ(f.Color, 12);
  EXPECT_EQ(f.Size, 8);
  EXPECT_EQ(f.Name, "MS Sans Serif");
}

TEST_F(OmniXmlIniTest, CommentOnlyWhenTheKeyIsCreated) {
  TOmniXML_INI ini(file, kRoot);
  ini.WriteInteger("S", "A", 1);
  ini.WriteInteger("S", "B", 2, "zweiter Wert");
  // The key exists by now, so only its value changes; the sequence below would show a second
  // comment.
  ini.WriteInteger("S", "B", 3, "zweiter Wert");
  // XML forbids "--" inside a comment and "-" at its end, so blanks are put in: "a--b-" is stored
  // as "a- -b- ".
  ini.WriteString("S", "C", "x", "a--b-");
  ASSERT_TRUE(ini.Save());
  pugi::xml_document doc;
  // Comments are skipped by default, hence the extra flag.
  ASSERT_TRUE(doc.load_file(file.c_str(), pugi::parse_default | pugi::parse_comments));
  std::vector<std::string> seq;
  // Comments get a "#" in front, so that one list shows the order: each comment stands directly
  // before its key.
  for (auto n : doc.document_element().child("S").children())
    seq.push_back(n.type() == pugi::node_comment ? std::string("#") + n.value() : std::string(n.name()));
  EXPECT_EQ(seq, (std::vector<std::string>{"A", "#zweiter Wert", "B", "#a- -b- ", "C"}));
  TOmniXML_INI again(file, kRoot);
  EXPECT_EQ(again.ReadInteger("S", "B", 0), 3);
}

TEST_F(OmniXmlIniTest, ForeignRootIsInactiveAndUntouched) {
  // The file is well-formed and even has the section and key asked for, so only the name of its
  // root makes the object inactive.
  const std::string foreign = "<?xml version=\"1.0\"?>\n<Other><Gerät><Typ>5</Typ></Gerät></Other>\n";
  WriteFile(foreign);
  TOmniXML_INI ini(file, kRoot);
  EXPECT_FALSE(ini.Active());
  EXPECT_EQ(ini.Logging(), "Wrong RootElement - Not the correct file !");
  EXPECT_EQ(ini.ReadInteger("Gerät", "Typ", 9), 9);
  ini.WriteString("Gerät", "Typ", "7");
  EXPECT_FALSE(ini.Save());
  EXPECT_EQ(FileText(), foreign);
  // SectionExists still looks into the loaded document, while ReadInteger gives the default. It
  // can't be used to tell whether the object is active.
  EXPECT_TRUE(ini.SectionExists("Gerät"));
}

TEST_F(OmniXmlIniTest, UnparsableFilesGiveTheReportAndDefaults) {
  struct Case {
    std::string text;
    int line;
  };
  for (const Case& c : {Case{"", 1}, Case{"<Quorvix_Settings><A>1</A>", 1},
                        Case{"<?xml version=\"1.0\"?>\n<Quorvix_Settings>\n  <A>1</B>\n</Quorvix_Settings>", 3},
                        Case{std::string("\xFF\xFE\x00<\x00", 5), 1}}) {
    WriteFile(c.text);
    TOmniXML_INI ini(file, kRoot);
    EXPECT_FALSE(ini.Active());
    const std::string& log = ini.Logging();
    // rfind with position 0 tests whether the text starts with the prefix, without searching
    // further.
    EXPECT_EQ(log.rfind("Loading failed !\r\nError code: ", 0), 0u) << log;
    EXPECT_NE(log.find("\r\nLine: " + std::to_string(c.line) + "\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\r\nURL: " + file + "\r\n"), std::string::npos);
    EXPECT_NE(log.find("\r\n        "), std::string::npos);
    // The report closes with a caret on its last line and has no line break after it.
    EXPECT_EQ(log.back(), '^');
    EXPECT_EQ(ini.ReadString("A", "B", "d"), "d");
    EXPECT_FALSE(ini.SectionExists("A"));
    ini.WriteString("A", "B", "x");
    EXPECT_FALSE(ini.Save());
    // The refused save must leave even a broken file byte for byte as it was.
    EXPECT_EQ(FileText(), c.text);
  }
}

TEST_F(OmniXmlIniTest, UnreadablePathGivesOpenErrorText) {
  fs::create_directories(file);  // a folder where the file should be
  TOmniXML_INI ini(file, kRoot);
  EXPECT_FALSE(ini.Active());
  // A file that can't be opened is reported differently from one that can't be parsed: with
  // exception class and message, without line or URL.
  EXPECT_EQ(ini.Logging().rfind("Exception class name = ", 0), 0u) << ini.Logging();
  EXPECT_NE(ini.Logging().find("\r\nException message = "), std::string::npos);
}

TEST_F(OmniXmlIniTest, FailedSaveIsReportedAndKeepsTheDocument) {
  const std::string sub = (dir / "gone" / "Settings.xml").string();
  // The folder has to exist at first, because creating the object writes the file at once.
  // Removing it afterwards makes only the later save fail.
  fs::create_directories(dir / "gone");
  TOmniXML_INI ini(sub, kRoot);
  ASSERT_TRUE(ini.Active());
  fs::remove_all(dir / "gone");
  ini.WriteString("S", "K", "v");
  EXPECT_FALSE(ini.Save());
  EXPECT_EQ(ini.Logging().rfind("File in not accessable! Maybe writeprotected, exclusive opened or wrong user rights.\r\n",
                                0),
            0u);
  // Unlike a failed load, a failed save leaves the object active with its values, so they aren't
  // lost to the running program.
  EXPECT_TRUE(ini.Active());
  EXPECT_EQ(ini.ReadString("S", "K", ""), "v");

  ini.SetWriteAlways(true);
  // WriteString has no result that could report the failed save, so with WriteAlways it throws.
  EXPECT_THROW(ini.WriteString("S", "K", "w"), std::runtime_error);

  // Creating on a folder that does not exist: inactive with the same text.
  TOmniXML_INI none((dir / "nope" / "x.xml").string(), kRoot);
  EXPECT_FALSE(none.Active());
  EXPECT_EQ(none.Logging().rfind("File in not accessable!", 0), 0u);
}

TEST_F(OmniXmlIniTest, WriteAlwaysSavesEachWrite) {
  TOmniXML_INI ini(file, kRoot);
  ini.SetWriteAlways(true);
  // No Save follows: the value has to be in the file as soon as the write returns.
  ini.WriteBool("S", "On", true);
  EXPECT_NE(FileText().find("<On>1</On>"), std::string::npos);
}

// Two programs on one user folder: each save takes in what the other saved meanwhile and writes
// only its own keys over it; the later write of one key wins.
TEST_F(OmniXmlIniTest, TwoObjectsOnOneFileKeepEachOthersKeys) {
  // Both objects load the same empty file, so neither learns of the other's keys except through a
  // save.
  TOmniXML_INI a(file, kRoot);
  TOmniXML_INI b(file, kRoot);
  a.WriteString("S", "A", "1");
  a.WriteString("S", "Both", "a");
  b.WriteString("S", "B", "2");
  b.WriteString("T", "Both", "b");
  // The file now has A = 1 and Both = a in section S. Nothing of b is in it yet, as b has not
  // saved.
  ASSERT_TRUE(a.Save());
  // Written after a's save, so this value has to win over "a".
  b.WriteString("S", "Both", "b");
  ASSERT_TRUE(b.Save());
  a.WriteString("T", "A", "3");
  // Here a may write only T/A, which is new since its last save. Writing all it holds would put
  // S/Both back to "a".
  ASSERT_TRUE(a.Save());
  TOmniXML_INI c(file, kRoot);
  EXPECT_EQ(c.ReadString("S", "A", "-"), "1");
  EXPECT_EQ(c.ReadString("S", "B", "-"), "2");
  EXPECT_EQ(c.ReadString("S", "Both", "-"), "b");
  EXPECT_EQ(c.ReadString("T", "Both", "-"), "b");
  EXPECT_EQ(c.ReadString("T", "A", "-"), "3");
  // What the other saved is read after a save.
  EXPECT_EQ(a.ReadString("S", "B", "-"), "2");
}

TEST(OmniXmlName, PlainNamesStayAsWritten) {
  // Blanks become underscores; letters with umlauts are allowed in XML names and stay.
  EXPECT_EQ(TOmniXML_INI::XmlName("Fenster Einstellungen"), "Fenster_Einstellungen");
  EXPECT_EQ(TOmniXML_INI::XmlName("Gerät"), "Gerät");
  EXPECT_EQ(TOmniXML_INI::XmlName("Messpausenausblendung_Anzahl"), "Messpausenausblendung_Anzahl");
  EXPECT_EQ(TOmniXML_INI::XmlName("Pfad für Logdateien"), "Pfad_für_Logdateien");
  EXPECT_EQ(TOmniXML_INI::XmlName("Quorvix_Settings"), "Quorvix_Settings");
}

TEST(OmniXmlName, CaptionsBecomeValidReversibleNames) {
  struct Case {
    std::string name, element;
  };
  // Characters not allowed in a name become _xHHHH_ with their UTF-16 value in hex, so "(" gives
  // _x0028_. A leading digit is escaped too, an empty name becomes _x0000_, and a character beyond
  // 16 bits takes two escapes, one for each surrogate. An underscore that would itself look like
  // the start of an escape is written as _x005F_.
  for (const Case& c : {Case{"Lipo(Profi)Bal 8 / 14 - Toolbox", "Lipo_x0028_Profi_x0029_Bal_8__x002F__14_-_Toolbox"},
                        Case{"1. Kanal", "_x0031_._Kanal"}, Case{"a:b", "a_x003A_b"}, Case{"Wert_x0041_", "Wert_x005F_x0041_"},
                        Case{"Einstellungen ...", "Einstellungen_..."}, Case{"", "_x0000_"},
                        Case{"Grad °C", "Grad__x00B0_C"}, Case{"\xF3\xB0\x80\x80", "_xDB80__xDC00_"}}) {
    EXPECT_EQ(TOmniXML_INI::XmlName(c.name), c.element) << c.name;
    // Names with an underscore are left out, because a plain one decodes to a blank and would not
    // match.
    if (c.name.find('_') == std::string::npos) {
      EXPECT_EQ(TOmniXML_INI::XmlNameDecode(c.element), c.name);
    }
  }
  // An escaped "_" reads back as "_"; a plain one as the blank it stands for.
  EXPECT_EQ(TOmniXML_INI::XmlNameDecode("Wert_x005F_x0041_"), "Wert_x0041 ");
  // Invalid UTF-8 is taken as Windows-1252 ("\xE4" is "ä").
  EXPECT_EQ(TOmniXML_INI::XmlName("Ger\xE4t"), "Gerät");
}

TEST_F(OmniXmlIniTest, WindowCaptionsSurviveSaveAndReload) {
  // Window titles with characters that are special in XML, an empty one, and one with a tab and a
  // line break.
  const std::vector<std::string> captions = {"Lipo(Profi)Bal 8 / 14 - Toolbox", "Ultra Duo Plus 50/60 - Einstellungen",
                                             "Größe & <Prüfung> \"x\"", "Akkumatik: Befehle", "100% [Test] {1}", "",
                                             "Grad °C; a=b, c?!", "Tab\tund\nZeile"};
  {
    TOmniXML_INI ini(file, kRoot);
    int i = 0;
    for (const auto& c : captions) {
      // Each caption serves once as a section and once as a key, since both become element names.
      // The counter goes up only in the second write, so caption 0 has 100 and 0, caption 1 has
      // 101 and 1.
      ini.WriteInteger(c, "Left", 100 + i);
      ini.WriteInteger("Fenster", c, i++);
    }
    ASSERT_TRUE(ini.Save());
  }
  TOmniXML_INI ini(file, kRoot);
  // Active again means that the saved file is well-formed: a single invalid element name would
  // have made the load fail.
  ASSERT_TRUE(ini.Active()) << ini.Logging();
  int i = 0;
  for (const auto& c : captions) {
    EXPECT_TRUE(ini.SectionExists(c)) << c;
    // The values differ for each caption, so two captions sharing an element would show up as a
    // wrong number. -1 is never stored and marks a key that wasn't found.
    EXPECT_EQ(ini.ReadInteger(c, "Left", -1), 100 + i) << c;
    EXPECT_EQ(ini.ReadInteger("Fenster", c, -1), i++) << c;
  }
  // Distinct captions never share an element.
  EXPECT_NE(TOmniXML_INI::XmlName("a/b"), TOmniXML_INI::XmlName("a(b"));
}
