// Desktop layout files: round trip, refusal of damaged files, template names and the list.
#include "DesktopLayout.h"

#include "IniFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

Bytes Le32(int32_t v) {
  Bytes b(4, '\0');
  for (int i = 0; i < 4; ++i) b[static_cast<size_t>(i)] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  return b;
}

const Bytes kHeader = "Quorvix Desktop Layout V2.6";

TEST(DesktopLayoutFile, EncodesHeaderLengthsAndBlocksInOrder) {
  TDesktopLayout l;
  l.BarLayout = "[Bars]\r\nCount=1\r\n";
  l.DockingLayout = Bytes("dock\0state\xff", 11);
  const Bytes data = EncodeDesktopLayout(l);
  ASSERT_EQ(kHeader.size(), 27u);
  EXPECT_EQ(data, kHeader + Le32(17) + l.BarLayout + Le32(11) + l.DockingLayout);
  EXPECT_EQ(data.size(), 35u + l.BarLayout.size() + l.DockingLayout.size());

  TDesktopLayout back;
  std::string msg;
  ASSERT_EQ(DecodeDesktopLayout(data, back, msg), TDesktopLayoutStatus::Ok) << msg;
  EXPECT_EQ(back.BarLayout, l.BarLayout);
  EXPECT_EQ(back.DockingLayout, l.DockingLayout);

  // Empty blocks are a valid layout; bytes behind the docking block are ignored.
  ASSERT_EQ(DecodeDesktopLayout(kHeader + Le32(0) + Le32(0) + "tail", back, msg), TDesktopLayoutStatus::Ok);
  EXPECT_TRUE(back.BarLayout.empty());
  EXPECT_TRUE(back.DockingLayout.empty());
}

TEST(DesktopLayoutFile, RefusesDamagedFilesAndLeavesTheTargetAlone) {
  const Bytes good = kHeader + Le32(3) + "bar" + Le32(4) + "dock";
  struct Case {
    const char* what;
    Bytes data;
    TDesktopLayoutStatus expected;
  } cases[] = {
      {"empty file", "", TDesktopLayoutStatus::NoHeader},
      {"header cut short", kHeader.substr(0, 26), TDesktopLayoutStatus::NoHeader},
      {"older version", "Quorvix Desktop Layout V2.5" + Le32(0) + Le32(0), TDesktopLayoutStatus::NoHeader},
      {"other file type", Bytes(64, 'x'), TDesktopLayoutStatus::NoHeader},
      {"header only", kHeader, TDesktopLayoutStatus::Damaged},
      {"bar length cut", kHeader + "\x03\x00", TDesktopLayoutStatus::Damaged},
      {"bar block cut", kHeader + Le32(3) + "ba", TDesktopLayoutStatus::Damaged},
      {"docking length missing", kHeader + Le32(3) + "bar", TDesktopLayoutStatus::Damaged},
      {"docking block cut", good.substr(0, good.size() - 1), TDesktopLayoutStatus::Damaged},
      {"negative bar length", kHeader + Le32(-1) + Le32(0), TDesktopLayoutStatus::Damaged},
      {"negative docking length", kHeader + Le32(0) + Le32(INT32_MIN), TDesktopLayoutStatus::Damaged},
      {"huge bar length", kHeader + Le32(INT32_MAX) + Bytes(100, 'a'), TDesktopLayoutStatus::Damaged},
      {"docking length past the end", kHeader + Le32(0) + Le32(5) + "dock", TDesktopLayoutStatus::Damaged},
  };
  for (const Case& c : cases) {
    TDesktopLayout out;
    out.BarLayout = "kept";
    out.DockingLayout = "kept too";
    std::string msg;
    EXPECT_EQ(DecodeDesktopLayout(c.data, out, msg), c.expected) << c.what;
    EXPECT_FALSE(msg.empty()) << c.what;
    EXPECT_EQ(out.BarLayout, "kept") << c.what;
    EXPECT_EQ(out.DockingLayout, "kept too") << c.what;
  }
}

class DesktopLayoutFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("qx_desktop_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(DesktopLayoutFolder, FileRoundTripAndUnreadableFiles) {
  TDesktopLayout l;
  l.BarLayout = "";
  l.DockingLayout = Bytes(70000, '\x5a');
  const std::string path = (dir / "a.qxd").string();
  ASSERT_TRUE(WriteDesktopLayoutFile(path, l));
  EXPECT_EQ(fs::file_size(path), 35u + 70000u);
  TDesktopLayout back;
  std::string msg;
  ASSERT_EQ(ReadDesktopLayoutFile(path, back, msg), TDesktopLayoutStatus::Ok);
  EXPECT_EQ(back.DockingLayout, l.DockingLayout);

  EXPECT_EQ(ReadDesktopLayoutFile((dir / "missing.qxd").string(), back, msg), TDesktopLayoutStatus::Unreadable);
  EXPECT_NE(msg.find("missing.qxd"), std::string::npos);
  // Larger than any layout: refused unread.
  const std::string big = (dir / "big.qxd").string();
  {
    std::ofstream f(big, std::ios::binary);
    f << kHeader;
    f.seekp(static_cast<std::streamoff>(kDesktopLayoutMaxFileSize) + 10);
    f << 'x';
  }
  EXPECT_EQ(ReadDesktopLayoutFile(big, back, msg), TDesktopLayoutStatus::Unreadable);
  EXPECT_EQ(back.DockingLayout, l.DockingLayout);
  // No folder to write into.
  EXPECT_FALSE(WriteDesktopLayoutFile((dir / "no" / "such" / "x.qxd").string(), l));
}

TEST(DesktopTemplateNames, CleansUserNamesToSafeFileNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"Mein Layout", "Mein Layout"},
      {"Mein Layout.qxd", "Mein Layout"},
      {"Mein Layout.QXD", "Mein Layout"},
      {"/home/u/Templates Desktop/Laden.qxd", "Laden"},
      {"C:\\Daten\\Laden.qxd", "Laden"},
      {"../../etc/passwd", "passwd"},
      {"..", ""},
      {"  . ", ""},
      {"", ""},
      {"a<b>c:d\"e|f?g*h", "a_b_c_d_e_f_g_h"},
      {"tab\there", "tab_here"},
      {" .versteckt. ", "versteckt"},
      {"Ansicht für Flug", "Ansicht für Flug"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(CleanDesktopTemplateName(in), out) << in;

  // Long names are cut without splitting a UTF-8 character.
  const std::string longName = std::string(119, 'a') + "\xc3\xbc" + "zzz";
  const std::string cut = CleanDesktopTemplateName(longName);
  EXPECT_EQ(cut, std::string(119, 'a'));

  EXPECT_TRUE(IsPlainDesktopTemplateName("Laden"));
  for (const char* bad : {"", ".", "..", "a/b", "..\\x"}) EXPECT_FALSE(IsPlainDesktopTemplateName(bad)) << bad;
}

TEST_F(DesktopLayoutFolder, ListsQxdFilesSortedWithoutExtension) {
  EXPECT_TRUE(ListDesktopTemplates((dir / "none").string()).empty());
  EXPECT_TRUE(ListDesktopTemplates(dir.string()).empty());
  for (const char* f : {"zeta.qxd", "Alpha.qxd", "beta.QXD", ".hidden.qxd", "notes.txt", "qxd"})
    std::ofstream(dir / f) << "x";
  fs::create_directories(dir / "folder.qxd");
  EXPECT_EQ(ListDesktopTemplates(dir.string()), (TStringList{".hidden", "Alpha", "beta", "zeta"}));
}

}  // namespace
