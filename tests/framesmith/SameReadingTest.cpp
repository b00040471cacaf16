// Framesmith and the program read one definition file alike: names through the same codec, factors
// and offsets through the same number text. Each row is a file's bytes; both readers must agree.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "DefinitionCheck.h"
#include "DefinitionFile.h"
#include "FsIni.h"
#include "FsText.h"
#include "core/DeviceIniLoader.h"
#include "core/IniFile.h"
#include "text/Codec.h"
#include "text/Markup.h"
#include "text/NumberText.h"

namespace {

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/fssameXXXXXX";
    path_ = ::mkdtemp(tmpl);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

fs::TTelemaskDefinition NewDefinition() {
  fs::TTelemaskDefinition d;
  fs::MakeChannelLayout(d);
  return d;
}

// A definition file as Framesmith writes it (Windows-1252), with the device name and the first
// factor of channel 1 replaced by raw bytes.
std::string DefinitionBytes(const std::string& nameBytes, const std::string& factorBytes) {
  fs::TTelemaskDefinition d = NewDefinition();
  d.GeraetName = "@NAME@";
  d.GeraetHersteller = "Werkstatt";
  d.Kanal[0][0].Name = "U";
  d.Kanal[0][1].Name = "I";
  d.Kanal[0][2].Name = "Q";
  d.Kanal[0][0].Faktor = "@FAKTOR@";
  d.Stati[0] = "Laden";
  fs::MakeChannelLayout(d);
  std::string bytes = fs::EncodeDefinitionFile(d);
  for (auto [mark, with] : {std::pair<std::string, std::string>{"@NAME@", nameBytes}, {"@FAKTOR@", factorBytes}}) {
    const auto at = bytes.find(mark);
    if (at == std::string::npos) ADD_FAILURE() << mark;
    else bytes.replace(at, mark.size(), with);
  }
  return bytes;
}

struct TRow {
  const char* What;
  std::string Name;       // bytes of the device name in the file
  std::string Factor;     // bytes of Faktor1 in the file
  std::string NameUtf8;   // the name both programs read
  bool FactorIsNumber;    // both accept the factor
  double FactorValue;     // the factor the program records with when accepted
};

}  // namespace

TEST(SameReading, FramesmithAndTheProgramAgreeOnEachDefinitionFile) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::vector<TRow> rows = {
      {"plain", "Lader", "0.001", "Lader", true, 0.001},
      {"comma", "Lader", "0,001", "Lader", true, 0.001},
      {"sign and blanks", "Lader", " -2 ", "Lader", true, -2},
      {"leading separator", "Lader", ".5", "Lader", true, 0.5},
      {"empty factor: the default", "Lader", "", "Lader", true, 1.0},
      {"blank factor: the default", "Lader", "   ", "Lader", true, 1.0},
      {"two separators", "Lader", "1.0.001", "Lader", false, 0},
      {"exponent", "Lader", "1e-3", "Lader", false, 0},
      {"unit", "Lader", "12 V", "Lader", false, 0},
      {"thousands", "Lader", "1,000.5", "Lader", false, 0},
      {"sign alone", "Lader", "-", "Lader", false, 0},
      {"separator alone", "Lader", ".", "Lader", false, 0},
      {"hex", "Lader", "0x10", "Lader", false, 0},
      {"Windows-1252 name", "Gr\xF6\xDF" "e \x80", "1", "Größe €", true, 1},
      {"UTF-8 name in a Windows-1252 file is read byte by byte", "Gr\xC3\xB6\xC3\x9F" "e", "1", "GrÃ¶ÃŸe", true, 1},
      {"encoded surrogate", "A\xED\xA0\x80Z", "1", "A\xC3\xAD\xC2\xA0\xE2\x82\xAC" "Z", true, 1},
      {"code point above 10FFFFh", "A\xF4\x90\x80\x80Z", "1", "A\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC" "Z", true, 1},
      {"overlong encoding", "A\xC0\xAFZ", "1", "A\xC3\x80\xC2\xAFZ", true, 1},
      {"truncated sequence", "A\xE2\x82", "1", "A\xC3\xA2\xE2\x80\x9A", true, 1},
      {"undefined Windows-1252 byte", "A\x81Z", "1", "A\xC2\x81Z", true, 1},
      {"invalid bytes and a bad factor", "\xFF", "1.0.001", "\xC3\xBF", false, 0},
  };
  TempDir dir;
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.What);
    for (bool utf8 : {false, true}) {
      SCOPED_TRACE(utf8 ? "file as UTF-8 with BOM" : "file as Windows-1252");
      std::string bytes = DefinitionBytes(row.Name, row.Factor);
      // The UTF-8 form of the same file: only where the Windows-1252 file decodes the same way.
      if (utf8) {
        if (IsValidUtf8(row.Name)) continue;
        bytes = bom + Win1252ToUtf8(bytes);
      }
      const std::string path = dir.File("def.ini");
      std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

      fs::TTelemaskDefinition fsDef = NewDefinition();
      ASSERT_TRUE(fs::ReadDefinitionIni(path, fsDef).Ok);
      TMemIniFile ini(path);

      EXPECT_EQ(fsDef.GeraetName, row.NameUtf8);
      EXPECT_EQ(ini.ReadString("Gerät", "Name", "?"), row.NameUtf8);

      TIniNumberFault fault;
      const bool programRefuses = FindTelemaskNumberFault(ini, fault);
      EXPECT_EQ(programRefuses, !row.FactorIsNumber);
      EXPECT_EQ(fs::CheckDefinition(fsDef), row.FactorIsNumber);
      if (row.FactorIsNumber) {
        EXPECT_DOUBLE_EQ(ReadIniFloatTolerant(ini, fs::ChannelSection(0), "Faktor1", 1.0), row.FactorValue);
        // What the editor shows is the number the program records with.
        std::string shown = fsDef.Kanal[0][0].Faktor;
        for (char& c : shown)
          if (c == ',') c = '.';
        double read = 0;
        std::from_chars(shown.data(), shown.data() + shown.size(), read);
        EXPECT_DOUBLE_EQ(read, row.FactorValue) << shown;
      } else {
        EXPECT_EQ(fault.Key, "Faktor1");
      }
    }
  }
}

// Section and key names, found alike by both readers as the program reads them: without regard to
// case, the umlauts included; a line is a section header only when it ends with its "]", so the
// keys after "[Gerät] ; x" still belong to the section before it. Each file as UTF-8 text and as
// Windows-1252 bytes on disk.
TEST(SameReading, SectionAndKeyNamesOfTheSameFile) {
  struct TName {
    const char* What;
    std::string Text;
    const char* Section;
    const char* Key;
    const char* Value;  // null: not found
  };
  const std::vector<TName> rows = {
      {"as written", "[Gerät]\nName=Lader\n", "Gerät", "Name", "Lader"},
      {"ASCII letters in another case", "[GERäT]\nNAME=Lader\n", "gerät", "name", "Lader"},
      {"Ä in another case", "[GERÄT]\nName=Lader\n", "Gerät", "Name", "Lader"},
      {"Ü of a key in another case", "[Stati]\nÜberlast=2\n", "STATI", "überlast", "2"},
      {"Ä and Ö of keys", "[serielle Schnittstelle]\nPARITÄT=1\nMESSGRÖßE1=U\n", "serielle Schnittstelle",
       "Messgröße1", "U"},
      {"ß is not SS", "[Gerät]\nMessgröße1=U\n", "Gerät", "MESSGRÖSSE1", nullptr},
      {"Ä is not A", "[Gerät]\nÄ=1\n", "Gerät", "A", nullptr},
      {"comment after the header: no header", "[Gerät] ; x\nName=Lader\n", "Gerät", "Name", nullptr},
      {"keys after it stay in the section before", "[Stati]\n001=Laden\n[Gerät] ; x\nName=Lader\n", "Stati", "Name",
       "Lader"},
      {"text after the header: no header", "[Gerät]x\nName=Lader\n", "Gerät", "Name", nullptr},
      {"header without its bracket", "[Gerät\nName=Lader\n", "Gerät", "Name", nullptr},
      {"blanks around the header", "  [Gerät]  \nName=Lader\n", "Gerät", "Name", "Lader"},
      {"key before any section", "Name=Lader\n[Gerät]\n", "Gerät", "Name", nullptr},
      {"commented key", "[Gerät]\n ;Name=Lader\n", "Gerät", "Name", nullptr},
      {"blanks around key and value", "[Gerät]\n  Name  =  Lader  \n", "Gerät", "Name", "Lader"},
      {"equals sign in the value", "[Gerät]\nName=a=b\n", "Gerät", "Name", "a=b"},
      {"the first of two keys", "[Gerät]\nName=A\nNAME=B\n", "Gerät", "Name", "A"},
      {"the first of two sections", "[Gerät]\nName=A\n[GERÄT]\nName=B\n", "Gerät", "Name", "A"},
  };
  TempDir dir;
  for (const TName& row : rows) {
    SCOPED_TRACE(row.What);
    for (bool onDisk : {false, true}) {
      SCOPED_TRACE(onDisk ? "Windows-1252 file" : "UTF-8 text");
      TMemIniFile program;
      fs::TFsIniImage framesmith;
      if (onDisk) {
        const std::string path = dir.File("names.ini");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << Utf8ToWin1252(row.Text);
        ASSERT_TRUE(program.LoadFromFile(path));
        std::string bytes, error;
        ASSERT_TRUE(fs::ReadFileBytes(path, bytes, error)) << error;
        framesmith.Parse(DecodeTolerant(bytes));
      } else {
        program.SetText(row.Text);
        framesmith.Parse(row.Text);
      }
      const bool found = row.Value != nullptr;
      EXPECT_EQ(program.ValueExists(row.Section, row.Key), found);
      EXPECT_EQ(framesmith.ValueExists(row.Section, row.Key), found);
      EXPECT_EQ(program.ReadString(row.Section, row.Key, "?"), found ? row.Value : "?");
      EXPECT_EQ(framesmith.ReadString(row.Section, row.Key, "?"), found ? row.Value : "?");
    }
  }
}

// One escape for the HTML pages (table export, web page) and the XML files (KML, desktop MIME
// entries): the same five characters, the apostrophe in each language's own spelling.
// Integer keys (port settings, channel counts, colours) read alike by both programs' INI readers.
TEST(SameReading, IntegerKeysOfTheSameFile) {
  struct TKey {
    const char* Text;
    int Value;  // -777: the key's default (the text is no integer)
  };
  const std::vector<TKey> keys = {
      {"12", 12},          {"-12", -12},         {"+7", 7},          {"$1F", 31},
      {"0x1f", 31},        {"x10", 16},          {"$FFFFFFFF", -1},  {"2147483647", 2147483647},
      {"2147483648", -777}, {"99999999999", -777}, {"", -777},         {"1.5", -777},
      {"12a", -777},        {"-", -777},          {"$", -777},        {"0x", -777},
      {"1 2", -777},        {"\xC3\xA4", -777},
  };
  std::string text = "[Keys]\n";
  for (size_t k = 0; k < keys.size(); ++k) text += "K" + std::to_string(k) + "=" + keys[k].Text + "\n";
  TMemIniFile program;
  program.SetText(text);
  fs::TFsIniImage framesmith;
  framesmith.Parse(text);
  for (size_t k = 0; k < keys.size(); ++k) {
    const std::string key = "K" + std::to_string(k);
    EXPECT_EQ(program.ReadInteger("Keys", key, -777), keys[k].Value) << keys[k].Text;
    EXPECT_EQ(framesmith.ReadInteger("Keys", key, -777), keys[k].Value) << keys[k].Text;
  }
}

TEST(SameReading, MarkupEscape) {
  const std::string text = "a<b>&\"c'\r\nd\xC3\xA4";
  EXPECT_EQ(HtmlEscape(text), "a&lt;b&gt;&amp;&quot;c&#39;\r\nd\xC3\xA4");
  EXPECT_EQ(XmlEscape(text), "a&lt;b&gt;&amp;&quot;c&apos;\r\nd\xC3\xA4");
  EXPECT_EQ(HtmlEscape(""), "");
}

// Code points that UTF-8 cannot carry are written as U+FFFD, never as bytes no reader accepts.
TEST(SameReading, AppendUtf8KeepsTheOutputValid) {
  for (uint32_t cp : {0xD800u, 0xDFFFu, 0x110000u, 0xFFFFFFFFu}) {
    std::string out;
    AppendUtf8(out, cp);
    EXPECT_EQ(out, "\xEF\xBF\xBD") << std::hex << cp;
  }
  std::string out;
  AppendUtf8(out, 0x10FFFF);
  EXPECT_EQ(out, "\xF4\x8F\xBF\xBF");
  EXPECT_TRUE(IsValidUtf8(out));
}

// A character Windows-1252 lacks, written by either program, is read back by both: a definition
// Framesmith saves with "Ω", "ł", "€" and "°", and a device file the program writes with them.
TEST(SameReading, CharactersBeyondTheCodePageWrittenByEitherProgram) {
  TempDir dir;
  const std::string name = "Lader \xCE\xA9 \xC5\x82 \xE2\x82\xAC \xC2\xB0" "C";
  fs::TTelemaskDefinition d = NewDefinition();
  d.GeraetName = name;
  d.Kanal[0][0].Name = "U";
  d.Kanal[0][0].Einheit = "m\xCE\xA9";
  fs::MakeChannelLayout(d);
  std::string error;
  ASSERT_TRUE(fs::WriteDefinitionIni(dir.File("fs.ini"), d, error)) << error;
  TMemIniFile program(dir.File("fs.ini"));
  EXPECT_EQ(program.ReadString("Gerät", "Name", ""), name);
  EXPECT_EQ(program.ReadString(fs::ChannelSection(0), "Einheit1", ""), "m\xCE\xA9");

  program.WriteString("Gerät", "Hersteller", "Werkstatt \xC5\x81\xC3\xB3\xC5\xBA");
  ASSERT_TRUE(program.SaveToFile(dir.File("program.ini")));
  fs::TTelemaskDefinition read = NewDefinition();
  ASSERT_TRUE(fs::ReadDefinitionIni(dir.File("program.ini"), read).Ok);
  EXPECT_EQ(read.GeraetName, name);
  EXPECT_EQ(read.GeraetHersteller, "Werkstatt \xC5\x81\xC3\xB3\xC5\xBA");
}
