/*
 * Checks the conversions between Windows-1252 and UTF-8 and the INI class that holds its text as
 * UTF-8. The tests set text or load a file, read or change values, then compare the whole text or
 * the saved bytes, so lost spacing, comments or characters show up. Loading accepts either
 * encoding and saving picks one, which the last two tests check with real files in temporary
 * folders named by process id.
 */
#include "text/Codec.h"
#include "IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(Codec, Win1252RoundTripAndTolerantRead) {
  std::string cp = "Ger\xE4t \x80 \x9F";  // ä, euro sign, Ÿ
  std::string utf = Win1252ToUtf8(cp);
  EXPECT_EQ(utf, "Ger\xC3\xA4t \xE2\x82\xAC \xC5\xB8");
  EXPECT_EQ(Utf8ToWin1252(utf), cp);
  EXPECT_EQ(DecodeTolerant(utf), utf);  // valid UTF-8 stays
  EXPECT_EQ(DecodeTolerant(cp), utf);   // anything else is Windows-1252
  // The three bytes form one character, so a single question mark replaces them.
  EXPECT_EQ(Utf8ToWin1252("\xE4\xB8\xAD"), "?");  // no Windows-1252 form
  std::string all;
  // The counter is an int because an unsigned char would never reach 256. Bytes that Windows-1252
  // leaves undefined, such as 0x81, must survive the round trip too.
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  EXPECT_EQ(Utf8ToWin1252(Win1252ToUtf8(all)), all);
}

TEST(MemIniFile, ReadsCaseInsensitiveAndKeepsEveryLine) {
  TMemIniFile ini;
  ini.SetText("; comment\r\n[Ger\xC3\xA4t]\r\nName   = Lader 1 \r\nWert=12\r\n\r\n[Kanal]\r\nFaktor=1,5\r\nJunk line\r\n");
  EXPECT_EQ(ini.ReadString("GERäT", "name", "x"), "Lader 1");
  EXPECT_EQ(ini.ReadString("gerät", "NAME", "x"), "Lader 1");
  EXPECT_EQ(ini.ReadInteger("Gerät", "Wert", 0), 12);
  // "Lader 1" is not a number as a whole, so the default comes back.
  EXPECT_EQ(ini.ReadInteger("Gerät", "Name", -1), -1);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("Kanal", "Faktor", 0), 1.5);
  EXPECT_EQ(ini.ReadSections(), (TStringList{"Gerät", "Kanal"}));
  // A line without an equals sign is no key, yet GetText below must still return it.
  EXPECT_EQ(ini.ReadSection("Kanal"), TStringList{"Faktor"});
  EXPECT_EQ(ini.GetText(),
            "; comment\r\n[Ger\xC3\xA4t]\r\nName   = Lader 1 \r\nWert=12\r\n\r\n[Kanal]\r\nFaktor=1,5\r\nJunk line\r\n");
}

TEST(MemIniFile, WritesIntoSectionsAndNewSections) {
  TMemIniFile ini;
  ini.SetText("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
  ini.WriteString("A", "z", "3");
  ini.WriteInteger("A", "x", 5);
  ini.WriteFloat("C", "f", 2.5);
  ini.WriteBool("C", "b", true);
  // The new key z lands before the blank line that closes [A], and the new section C gets a blank
  // line in front.
  EXPECT_EQ(ini.GetText(), "[A]\r\nx=5\r\nz=3\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nf=2.5\r\nb=1\r\n");
  ini.DeleteKey("A", "X");
  ini.EraseSection("b");
  EXPECT_FALSE(ini.ValueExists("A", "x"));
  EXPECT_FALSE(ini.SectionExists("B"));
}

TEST(MemIniFile, FileRoundTripIsByteForByte) {
  fs::path dir = fs::temp_directory_path() / ("qx_ini_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The literal is split after \xDF because the following "e1" would otherwise be read as more hex
  // digits of the escape.
  const std::string bytes = "[Ger\xE4t]\r\nDevice_Typ=SERIAL\r\n  Messgr\xF6\xDF" "e1 = Spannung\r\n; c\r\n\r\n[Leer]\r\n";
  std::string path = (dir / "dev.ini").string();
  ASSERT_TRUE(WriteFileAtomic(path, bytes));
  TMemIniFile ini(path);
  EXPECT_EQ(ini.ReadString("Gerät", "Messgröße1", ""), "Spannung");
  ASSERT_TRUE(ini.SaveToFile((dir / "out.ini").string()));
  std::string back;
  ASSERT_TRUE(ReadFileBytes((dir / "out.ini").string(), back));
  EXPECT_EQ(back, bytes);
  EXPECT_FALSE(TMemIniFile().LoadFromFile((dir / "missing.ini").string()));
  fs::remove_all(dir);
}

// Every INI file keeps every character: one holding only Windows-1252 characters is written in
// that code page as ever; one holding a character the code page lacks is written whole as UTF-8,
// which the tolerant reader takes back.
TEST(MemIniFile, NoCharacterBecomesAQuestionMark) {
  fs::path dir = fs::temp_directory_path() / ("qx_ini_chars_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  struct Case {
    const char* name;  // UTF-8
    bool win1252;
  };
  for (const Case& c : {Case{"Akku \xC2\xB0" "C \xE2\x82\xAC \xC3\xA4", true},  // °, €, ä
                        Case{"Lipo \xC5\x81o\xC5\x9B", false},                  // Łoś
                        Case{"Modell \xCE\xA9", false},                          // Ω
                        Case{"/home/pawe\xC5\x82/Objekte \xE2\x82\xAC\xC2\xB0", false}}) {
    SCOPED_TRACE(c.name);
    TMemIniFile ini;
    ini.WriteString("Objekt", "Name", c.name);
    ini.WriteString("Gerät", "Einheit6", "\xC2\xB0" "C");
    const std::string path = (dir / "t.ini").string();
    ASSERT_TRUE(ini.SaveToFile(path));
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(path, bytes));
    EXPECT_EQ(bytes.find('?'), std::string::npos) << bytes;
    // In the last case only the ł lacks a Windows-1252 form, but the euro and degree signs beside
    // it must then be UTF-8 too, as one file has one encoding.
    if (c.win1252) EXPECT_EQ(bytes, Utf8ToWin1252(ini.GetText())) << "no longer Windows-1252";
    else EXPECT_TRUE(IsValidUtf8(bytes));
    TMemIniFile back(path);
    EXPECT_EQ(back.ReadString("Objekt", "Name", ""), c.name);
    EXPECT_EQ(back.ReadString("Gerät", "Einheit6", ""), "\xC2\xB0" "C");
    EXPECT_EQ(DecodeTolerant(EncodeFileText(c.name)), c.name);
  }
  fs::remove_all(dir);
}
