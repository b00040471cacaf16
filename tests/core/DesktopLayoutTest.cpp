// Desktop layout files: round trip, refusal of damaged files, template names and the list.
#include "DesktopLayout.h"

#include "IniFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Builds a length field the way the file stores it, low byte first. The cast to unsigned keeps the
// shift well defined for negative input, so -1 becomes FF FF FF FF and 17 becomes 11 00 00 00.
Bytes Le32(int32_t v) {
  Bytes b(4, '\0');
  for (int i = 0; i < 4; ++i) b[static_cast<size_t>(i)] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  return b;
}

// 27 bytes, written without a terminating zero. With the two four-byte lengths this gives 35 bytes
// of fixed overhead, the constant used in the size checks.
const Bytes kHeader = "Quorvix Desktop Layout V2.6";

TEST(DesktopLayoutFile, EncodesHeaderLengthsAndBlocksInOrder) {
  TDesktopLayout l;
  l.BarLayout = "[Bars]\r\nCount=1\r\n";
  // The explicit length of 11 (4 + 1 + 5 + 1) is needed because the block holds a zero byte. Built
  // from the bare literal, it would end after "dock" and no longer show that blocks may be binary.
  l.DockingLayout = Bytes("dock\0state\xff", 11);
  const Bytes data = EncodeDesktopLayout(l);
  // Guards the literal 35 below: a header of another length fails here first, with a clear cause.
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
  // The target still held both blocks of the first decode, so empty strings here show that
  // decoding replaces the old content rather than leaving it when a length is 0.
  EXPECT_TRUE(back.BarLayout.empty());
  EXPECT_TRUE(back.DockingLayout.empty());
}

TEST(DesktopLayoutFile, RefusesDamagedFilesAndLeavesTheTargetAlone) {
  // A complete file with two short blocks. Cutting its last byte leaves a docking length of 4 with
  // three bytes behind it.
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
  // Both target fields start with marker texts. In the cases where the bar block is intact and the
  // docking part is damaged, a decoder that stored the bar block early would overwrite "kept" and
  // fail here, so the target may be filled only after the whole file has been checked.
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

// Shared by the round trip and the refusal test. Two docks have the same place but differ in
// geometry and in their last flag, so mixing them up would show in the comparison.
TDesktopArrangement SampleArrangement() {
  TDesktopArrangement a;
  a.ToolBars = {{"ToolbarDatei", kDeskAreaTop, 0, 0, true},
                {"ToolbarDesktop", kDeskAreaTop, 1, 0, false},
                {"ToolbarKanal", kDeskAreaLeft, 0, 3, true}};
  TDockPlacement live{"DockLiveDaten", kDeskAreaLeft, 0, 1, false, 10, 20, 300, 400, 250, 300, true};
  TDockPlacement mess{"DockMesswerte", kDeskAreaLeft, 0, 1, false, 0, 0, 0, 0, 250, 300, false};
  // The negative coordinate and 32767 must be accepted: a dock may lie left of or above the
  // origin, and tighter bounds in the parser would break the round trip.
  TDockPlacement cells{"DockZellenanzeige", kDeskAreaBottom, 2, 0, true, -200, 32767, 640, 480, 0, 0, true};
  a.Docks = {live, mess, cells};
  return a;
}

TEST(DesktopArrangement, RoundTripsThroughBothBlocks) {
  const TDesktopArrangement a = SampleArrangement();
  const TDesktopLayout l = DesktopLayoutOf(a);
  // A search backwards from position 0 can match only at the start, so a result of 0 means the
  // block begins with its section name.
  EXPECT_EQ(l.BarLayout.rfind("[ToolBars]", 0), 0u);
  EXPECT_EQ(l.DockingLayout.rfind("[Docks]", 0), 0u);
  TDesktopArrangement back;
  std::string msg;
  ASSERT_TRUE(ParseDesktopArrangement(l, back, msg)) << msg;
  EXPECT_EQ(back, a);
  // Through a whole file as well; empty blocks list nothing.
  TDesktopLayout fromFile;
  ASSERT_EQ(DecodeDesktopLayout(EncodeDesktopLayout(l), fromFile, msg), TDesktopLayoutStatus::Ok);
  ASSERT_TRUE(ParseDesktopArrangement(fromFile, back, msg));
  EXPECT_EQ(back, a);
  // The target still holds the sample arrangement, so equality with an empty one shows that two
  // empty blocks clear the lists and count as success.
  ASSERT_TRUE(ParseDesktopArrangement(TDesktopLayout{}, back, msg));
  EXPECT_EQ(back, TDesktopArrangement{});
}

TEST(DesktopArrangement, RefusesEveryValueOutsideItsBoundsAndOtherForms) {
  const TDesktopLayout good = DesktopLayoutOf(SampleArrangement());
  // Changes one key of the good docking text and keeps the bar block intact, so a refusal can come
  // only from the value put in. The bar variant below works the other way round.
  auto withDocks = [&](const char* section, const char* key, const std::string& value) {
    TMemIniFile ini;
    ini.SetText(good.DockingLayout);
    ini.WriteString(section, key, value);
    return TDesktopLayout{good.BarLayout, ini.GetText()};
  };
  auto withDock = [&](const char* key, const std::string& value) { return withDocks("Dock2", key, value); };
  auto withBar = [&](const char* section, const char* key, const std::string& value) {
    TMemIniFile ini;
    ini.SetText(good.BarLayout);
    ini.WriteString(section, key, value);
    return TDesktopLayout{ini.GetText(), good.DockingLayout};
  };
  // Where a case has an empty bar block, that block is valid by itself, as the round trip shows,
  // so the docking block is what gets refused. A count of 4 fails because the sample lists three
  // docks.
  const struct {
    const char* what;
    TDesktopLayout layout;
  } cases[] = {
      {"binary window state", {"", Bytes("\0\0\0\xff\0\0\0\x1a\xfd", 9)}},
      {"text of another kind", {"", "[Layout]\r\nDocks=3\r\n"}},
      {"bar block of another kind", {Bytes("\0\0\0\x01", 4), good.DockingLayout}},
      {"block beyond its size", {good.BarLayout, "[Docks]\r\n" + Bytes(kDeskMaxBlockSize, ';')}},
      {"dock count too large", {good.BarLayout, "[Docks]\r\nCount=65\r\n"}},
      {"dock count negative", {good.BarLayout, "[Docks]\r\nCount=-1\r\n"}},
      {"dock count more than listed", withDocks("Docks", "Count", "4")},
      {"bar count not a number", withBar("ToolBars", "Count", "drei")},
      {"area not a side", withDock("Area", "3")},
      {"area far out", withDock("Area", "2147483647")},
      {"order out of range", withDock("Order", "64")},
      {"tab group negative", withDock("TabGroup", "-1")},
      {"floating neither 0 nor 1", withDock("Floating", "2")},
      {"left beyond the screen range", withDock("Left", "-2147483648")},
      {"width negative", withDock("Width", "-5")},
      {"docked height too large", withDock("DockedHeight", "40000")},
      {"number too long", withDock("Top", "99999999999999999999")},
      {"visible missing", withDock("Visible", "")},
      {"name empty", withDock("Name", "")},
      {"name with path characters", withDock("Name", "../Dock")},
      {"name too long", withDock("Name", std::string(65, 'a'))},
      {"name twice", withDock("Name", "DockLiveDaten")},
      {"bar line out of range", withBar("ToolBar2", "Line", "64")},
      {"bar position negative", withBar("ToolBar3", "Position", "-1")},
      {"bar area not a side", withBar("ToolBar1", "Area", "0")},
  };
  for (const auto& c : cases) {
    TDesktopArrangement out = SampleArrangement();
    // The target must differ from the sample. Many cases are the sample with one bad value, so a
    // parser that filled the target before finding it could otherwise leave something equal to the
    // old content and go unnoticed.
    out.Docks.pop_back();
    const TDesktopArrangement before = out;
    std::string msg;
    EXPECT_FALSE(ParseDesktopArrangement(c.layout, out, msg)) << c.what;
    EXPECT_FALSE(msg.empty()) << c.what;
    EXPECT_EQ(out, before) << c.what;
  }
}

// Gives a test its own empty folder and deletes it with its contents afterwards, whether the test
// passed or failed.
class DesktopLayoutFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep test programs running at the same time out of each other's
    // folders.
    dir = fs::temp_directory_path() / ("qx_desktop_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A crashed run may have left a folder under the same name, and old files would falsify the
    // listing test.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(DesktopLayoutFolder, FileRoundTripAndUnreadableFiles) {
  TDesktopLayout l;
  l.BarLayout = "";
  // 70000 does not fit in 16 bits, so the block's length needs more than the low two bytes of its
  // field.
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
    // Seeking past the end and writing one byte gives a file of the maximum plus 11 bytes without
    // producing the data between. It starts with a good header, so its size is the reason for
    // refusal. The enclosing block closes the stream before the read.
    f.seekp(static_cast<std::streamoff>(kDesktopLayoutMaxFileSize) + 10);
    f << 'x';
  }
  EXPECT_EQ(ReadDesktopLayoutFile(big, back, msg), TDesktopLayoutStatus::Unreadable);
  // Neither of the two failed reads has touched the layout read before them.
  EXPECT_EQ(back.DockingLayout, l.DockingLayout);
  // No folder to write into.
  EXPECT_FALSE(WriteDesktopLayoutFile((dir / "no" / "such" / "x.qxd").string(), l));
}

TEST(DesktopTemplateNames, CleansUserNamesToSafeFileNames) {
  // The rows show the steps: the text up to the last slash or backslash goes, then a .qxd ending
  // in any case, forbidden and control characters become underscores, and dots and blanks at both
  // ends are trimmed. An empty result means that no usable name is left.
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
  // The two-byte character fills bytes 120 and 121. A cut between them would leave half of it, so
  // the whole character is dropped and 119 bytes remain.
  const std::string cut = CleanDesktopTemplateName(longName);
  EXPECT_EQ(cut, std::string(119, 'a'));

  EXPECT_TRUE(IsPlainDesktopTemplateName("Laden"));
  // This check refuses where the cleaning function repairs: "a/b" is turned down, not shortened to
  // "b".
  for (const char* bad : {"", ".", "..", "a/b", "..\\x"}) EXPECT_FALSE(IsPlainDesktopTemplateName(bad)) << bad;
}

TEST_F(DesktopLayoutFolder, ListsQxdFilesSortedWithoutExtension) {
  // A folder that does not exist gives an empty list, the same as an empty folder.
  EXPECT_TRUE(ListDesktopTemplates((dir / "none").string()).empty());
  EXPECT_TRUE(ListDesktopTemplates(dir.string()).empty());
  for (const char* f : {"zeta.qxd", "Alpha.qxd", "beta.QXD", ".hidden.qxd", "notes.txt", "qxd"})
    std::ofstream(dir / f) << "x";
  // A folder with the right ending must not be listed, since it cannot be read as a layout.
  fs::create_directories(dir / "folder.qxd");
  // This order holds bytewise as well as without regard to case, so the test does not fix which of
  // the two the sorting uses.
  EXPECT_EQ(ListDesktopTemplates(dir.string()), (TStringList{".hidden", "Alpha", "beta", "zeta"}));
}

}  // namespace
