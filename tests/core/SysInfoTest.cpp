/*
 * Checks the system information texts in three ways: parsers and formatters are fed fixed input,
 * the complete block is read on the running machine, and build times are taken from program images
 * assembled in memory. Expected values are exact for fixed input, while for the machine's own data
 * mostly labels, patterns and relations are checked. ProgramImage uses Put16 and Put32 to set the
 * header fields the build time lookup depends on, and the last test writes such images to a
 * temporary folder.
 */
#include "SysInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(SysInfo, TimeZoneAndUptimeTexts) {
  // The bias is in minutes and counts against the zone's sign, so -60 reads as GMT 1. Part hours
  // are cut off: -90 also gives 1.
  EXPECT_EQ(FormatTimeZoneBias(-60), "GMT 1");
  EXPECT_EQ(FormatTimeZoneBias(-90), "GMT 1");
  EXPECT_EQ(FormatTimeZoneBias(0), "GMT 0");
  EXPECT_EQ(FormatTimeZoneBias(300), "GMT -5");
  // 26 hours and 3 minutes are 1563 minutes, or 93780000 ms; the last 4000 ms are the 4 seconds.
  const uint64_t t = ((1ull * 24 + 2) * 60 + 3) * 60 * 1000 + 4000;
  EXPECT_EQ(FormatUptime(t), "1 Tage 2 Stunden 3 Minuten 4 Sekunden");
  // No wrap after 49.7 days.
  EXPECT_EQ(FormatUptime(60ull * 86400 * 1000), "60 Tage 0 Stunden 0 Minuten 0 Sekunden");
  EXPECT_EQ(GetColorDepth(24), "24-Bit");
  // A depth without a text of its own gives an empty string.
  EXPECT_EQ(GetColorDepth(30), "");
}

TEST(SysInfo, ParsersOfSystemFiles) {
  EXPECT_EQ(CPUNameFromCpuInfo("processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i5\n"),
            "Intel(R) Core(TM) i5");
  // Without a "model name" line the "Model" line serves as the name.
  EXPECT_EQ(CPUNameFromCpuInfo("processor : 0\nBogoMIPS : 48.00\nModel : Raspberry Pi 4 Model B\n"),
            "Raspberry Pi 4 Model B");
  EXPECT_EQ(CPUNameFromCpuInfo(""), "Unbekannter Prozessor");
  EXPECT_EQ(CPUNameFromCpuInfo("\x01\xFF:::\n:"), "Unbekannter Prozessor");
  const std::string mem = "MemTotal:       16318480 kB\nMemFree:  100 kB\nMemAvailable:   8000000 kB\n";
  EXPECT_EQ(MemInfoBytes(mem, "MemTotal"), 16318480LL * 1024);
  EXPECT_EQ(MemInfoBytes(mem, "MemAvailable"), 8000000LL * 1024);
  // The label must match as a whole: "Mem" is only the beginning of the labels present, so the
  // result is -1, as it is for a value that is not a number.
  EXPECT_EQ(MemInfoBytes(mem, "Mem"), -1);
  EXPECT_EQ(MemInfoBytes("MemTotal: x kB", "MemTotal"), -1);
  // NAME and VERSION_ID make up the text, although PRETTY_NAME stands first.
  EXPECT_EQ(ProductNameFromOsRelease("PRETTY_NAME=\"Debian GNU/Linux 12\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n"),
            "Debian GNU/Linux (version 12)");
  EXPECT_EQ(ProductNameFromOsRelease(""), "Unbekanntes System");
}

TEST(SysInfo, BlockOnThisMachine) {
  TSysInfoExtra extra;
  extra.QtVersion = "6.4.2";
  extra.ScreenWidth = 1920;
  extra.ScreenHeight = 1080;
  extra.ColorDepth = 32;
  const TStringList b = GetSystemInfoBlock(extra);
  ASSERT_GE(b.size(), 15u);
  EXPECT_EQ(b[0], "Systeminformationen");
  // Returns the rest of the first line that begins with the label, or a marker text if there is
  // none, so an absent line differs from one with an empty value.
  auto line = [&](const std::string& label) {
    for (const auto& l : b)
      if (l.rfind(label, 0) == 0) return l.substr(label.size());
    return std::string("<fehlt>");
  };
  EXPECT_EQ(line("Betriebssystem       : ").rfind("Linux ", 0), 0u);
  EXPECT_NE(line("Prozessor            : "), "<fehlt>");
  EXPECT_NE(line("Speichergrösse       : ").find(" Bytes ("), std::string::npos);
  EXPECT_EQ(line("Bildschirm Auflösung : "), "1920 * 1080");
  EXPECT_EQ(line("Bildschirm Farbtiefe : "), "32-Bit");
  EXPECT_EQ(line("Benutzer ist Admin   : "), geteuid() == 0 ? "JA" : "NEIN");
  EXPECT_NE(line("Bibliotheken         : ").find("Qt 6.4.2"), std::string::npos);
  EXPECT_NE(line("Startart             : ").find("Modus kann nicht festgestellt werden"), std::string::npos);
  EXPECT_GT(GetTotalPhysMemory(), 0);
  // Both values are read afresh, and available memory can never exceed the total.
  EXPECT_GE(GetTotalPhysMemory(), GetAvailPhysMemory());
  EXPECT_EQ(GetTempDir().back(), '/');

  // Without the window side's values the block says so.
  const TStringList plain = GetSystemInfoBlock();
  bool said = false;
  for (const auto& l : plain) said |= l == "Bildschirm Auflösung : nicht verfügbar";
  EXPECT_TRUE(said);
}

namespace {

// Stores the lowest byte first, as the program format requires, whatever the byte order of the
// machine. The string is not enlarged, so at + 3 must lie inside it.
void Put32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& s, size_t at, uint16_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8);
}

// A minimal 32-bit program image: DOS header, PE header at 0x80, one section holding the resources.
std::string ProgramImage(uint32_t stamp, uint32_t resourceStamp) {
  std::string s(0x400, '\0');
  s[0] = 'M';
  s[1] = 'Z';
  Put32(s, 60, 0x80);
  const size_t nt = 0x80;
  // The length is given explicitly because the signature contains zero bytes that would end a
  // plain C string.
  s.replace(nt, 4, std::string("PE\0\0", 4));
  Put16(s, nt + 6, 1);        // sections
  Put32(s, nt + 8, stamp);    // time stamp
  Put16(s, nt + 20, 224);     // optional header size
  Put16(s, nt + 24, 0x10B);   // PE32
  // In a PE32 header the directory entries start 96 bytes into the optional header and take 8
  // bytes each; resources are entry 2, hence 96 + 16 = 112.
  Put32(s, nt + 24 + 112, 0x2000);  // resource directory address
  Put32(s, nt + 24 + 116, 0x20);    // and size
  const size_t sec = nt + 24 + 224;
  Put32(s, sec + 12, 0x2000);  // virtual address
  Put32(s, sec + 16, 0x100);   // raw size
  Put32(s, sec + 20, 0x300);   // file position
  // The resource address 0x2000 is the section's own start, so it maps to file position 0x300. The
  // directory's time stamp is 4 bytes into it.
  Put32(s, 0x300 + 4, resourceStamp);
  return s;
}

}  // namespace

TEST(SysInfo, ExeBuildTimeAndFileSize) {
  const fs::path dir = fs::temp_directory_path() / ("qx_sysinfo_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const auto write = [&](const std::string& name, const std::string& data) {
    std::ofstream((dir / name).string(), std::ios::binary) << data;
    return (dir / name).string();
  };
  EXPECT_EQ(GetExeBuildTime(write("plain.exe", ProgramImage(0x5F5E1000, 0))), 0x5F5E1000);
  // 2010-06-15 12:30:20 as a DOS date and time.
  const uint32_t dos = ((30u << 9 | 6u << 5 | 15u) << 16) | (12u << 11 | 30u << 5 | 10u);
  EXPECT_EQ(GetExeBuildTime(write("delphi.exe", ProgramImage(0x2A425E19, dos))), 1276605020);
  // All bits set would mean month 15, which is no valid date, so the header's stamp is returned.
  EXPECT_EQ(GetExeBuildTime(write("baddos.exe", ProgramImage(0x2A425E19, 0xFFFFFFFF))), 0x2A425E19);
  EXPECT_EQ(GetExeBuildTime(write("text.txt", "not a program at all")), 0);
  EXPECT_EQ(GetExeBuildTime(write("empty.exe", "")), 0);
  std::string farOffset = ProgramImage(1, 0);
  // The header offset points far past the end of the file, and adding to it in 32 bits would wrap
  // around; the result must be 0.
  Put32(farOffset, 60, 0xFFFFFFF0);
  EXPECT_EQ(GetExeBuildTime(write("far.exe", farOffset)), 0);
  EXPECT_EQ(GetExeBuildTime((dir / "missing.exe").string()), 0);

  EXPECT_EQ(GetFileSizeByName((dir / "text.txt").string()), 20);
  // A pattern gives the size of the matching file, here the 20 characters of text.txt.
  EXPECT_EQ(GetFileSizeByName((dir / "te*.txt").string()), 20);
  EXPECT_EQ(GetFileSizeByName((dir / "none*.bin").string()), -1);
  fs::remove_all(dir);
}
