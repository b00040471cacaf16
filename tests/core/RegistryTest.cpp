/*
 * Checks that TQXRegistry keeps a tree of registry keys and string values in an INI file. The
 * fixture gives a test its own path under the temp folder and removes it afterwards; the registry
 * object has to create the folder and the file itself. A key must be opened before its values can
 * be read or written, and the open key then also serves as the base for relative paths. The last
 * test does without the fixture, as it only asks for the default file name.
 */
#include "IniFile.h"
#include "Registry.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace {

struct RegistryTest : ::testing::Test {
  fs::path dir;
  std::string file;
  void SetUp() override {
    static int n = 0;
    // The process id separates test runs in parallel, the counter separates tests within one
    // process. Leftovers of an earlier process with the same id are removed below.
    dir = fs::temp_directory_path() / ("qx_reg_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
    fs::remove_all(dir);
    file = (dir / "Quorvix" / "Registry.ini").string();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

}  // namespace

TEST_F(RegistryTest, WrittenValuesAreSeenByANewInstance) {
  {
    // The inner scope ends this instance before the next one starts, so the values read later must
    // come from the file.
    TQXRegistry reg(file);
    EXPECT_FALSE(reg.OpenKey("Software\\SM-Modellbau\\SM UniLog 2 Tool", false));
    ASSERT_TRUE(reg.OpenKey("Software\\SM-Modellbau\\SM UniLog 2 Tool", true));  // creates folder and file
    EXPECT_EQ(reg.CurrentPath(), "HKEY_CURRENT_USER\\Software\\SM-Modellbau\\SM UniLog 2 Tool");
    EXPECT_TRUE(reg.WriteString("Path", "/opt/unilog/"));
    EXPECT_TRUE(reg.WriteString("", "Standardwert"));
  }
  TQXRegistry reg(file);
  EXPECT_TRUE(reg.KeyExists("\\Software\\SM-Modellbau\\SM UniLog 2 Tool"));
  EXPECT_TRUE(reg.KeyExists("software\\sm-modellbau"));  // parents exist, names ignore case
  EXPECT_FALSE(reg.KeyExists("Software\\Other"));
  ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\SM-Modellbau\\SM UniLog 2 Tool"));
  EXPECT_EQ(reg.ReadString("Path"), "/opt/unilog/");
  EXPECT_EQ(reg.ReadString(""), "Standardwert");
  EXPECT_TRUE(reg.ValueExists("path"));
  EXPECT_FALSE(reg.ValueExists("Missing"));
  EXPECT_EQ(reg.ReadString("Missing"), "");
  EXPECT_FALSE(reg.WriteString("Path", "x"));  // read-only
  EXPECT_EQ(reg.ReadString("Path"), "/opt/unilog/");
}

TEST_F(RegistryTest, RootsAndRelativeKeysAreSeparate) {
  TQXRegistry reg(file);
  ASSERT_TRUE(reg.OpenKey("Software\\Quorvix", true));
  ASSERT_TRUE(reg.OpenKey("Uninstall", true));  // relative to the open key
  EXPECT_EQ(reg.CurrentPath(), "HKEY_CURRENT_USER\\Software\\Quorvix\\Uninstall");
  ASSERT_TRUE(reg.OpenKey("\\Software", false));  // absolute
  EXPECT_EQ(reg.CurrentPath(), "HKEY_CURRENT_USER\\Software");
  reg.CloseKey();
  EXPECT_EQ(reg.ReadString("x"), "");
  EXPECT_FALSE(reg.WriteString("x", "y"));  // no key open

  // Both roots live in the same file. Switching only changes which tree is searched, so the keys
  // are found again after switching back.
  reg.RootKey = HKEY_LOCAL_MACHINE;
  EXPECT_FALSE(reg.KeyExists("Software\\Quorvix"));
  reg.RootKey = HKEY_CURRENT_USER;
  EXPECT_TRUE(reg.KeyExists("Software\\Quorvix\\Uninstall"));
}

TEST_F(RegistryTest, DeleteKeyTakesSubkeysAlong) {
  TQXRegistry reg(file);
  ASSERT_TRUE(reg.OpenKey("Software\\Quorvix\\A", true));
  ASSERT_TRUE(reg.WriteString("v", "1"));
  ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvix\\A\\B", true));
  ASSERT_TRUE(reg.OpenKey("\\Software\\QuorvixOther", true));
  ASSERT_TRUE(reg.WriteString("keep", "1"));
  ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvix\\A", false));

  EXPECT_TRUE(reg.DeleteKey("\\Software\\Quorvix"));
  EXPECT_FALSE(reg.KeyExists("Software\\Quorvix"));
  EXPECT_FALSE(reg.KeyExists("Software\\Quorvix\\A\\B"));
  // "Software\Quorvix" is a plain string prefix of this name, so a match on subkeys has to include
  // the separator.
  EXPECT_TRUE(reg.KeyExists("Software\\QuorvixOther"));  // a name that only starts the same stays
  EXPECT_EQ(reg.CurrentPath(), "");                       // the open key was inside
  EXPECT_FALSE(reg.DeleteKey("\\Software\\Quorvix"));     // nothing left
  EXPECT_FALSE(reg.DeleteKey(""));                        // never the whole root

  ASSERT_TRUE(reg.OpenKey("\\Software\\QuorvixOther", false));
  EXPECT_TRUE(reg.DeleteValue("keep"));
  // The value is gone, so a second delete gives false, while the key stays even with no values
  // left.
  EXPECT_FALSE(reg.DeleteValue("keep"));
  EXPECT_TRUE(reg.KeyExists("\\Software\\QuorvixOther"));
}

TEST_F(RegistryTest, NamesThatWouldBreakTheFileAreRefused) {
  TQXRegistry reg(file);
  // The key path becomes a section header, where "]" would end the name early and a line break
  // would split it.
  EXPECT_FALSE(reg.OpenKey("Software\\a]b", true));
  EXPECT_FALSE(reg.OpenKey("Software\\line\nbreak", true));
  ASSERT_TRUE(reg.OpenKey("Software\\Quorvix", true));
  EXPECT_FALSE(reg.WriteString("a=b", "x"));
  EXPECT_FALSE(reg.WriteString("[x]", "x"));
  EXPECT_FALSE(reg.WriteString("v", "two\r\nlines"));
  // An equals sign is allowed in the value, since only the first one on a line separates name and
  // value.
  EXPECT_TRUE(reg.WriteString("Pfad mit Blanks", "C:\\Programme\\Quorvix = ja"));
  TMemIniFile ini(file);
  EXPECT_EQ(ini.SectionExists("HKEY_CURRENT_USER\\Software\\Quorvix"), true);
  // One section means that the refused names left nothing behind, and that the parent "Software"
  // gets no section of its own.
  EXPECT_EQ(ini.ReadSections().size(), 1u);
  EXPECT_EQ(reg.ReadString("Pfad mit Blanks"), "C:\\Programme\\Quorvix = ja");
}

TEST_F(RegistryTest, UnwritableFileGivesFalse) {
  fs::create_directories(dir);
  // A plain file stands where a folder is needed, so creating the path fails even for root, which
  // permission bits would not ensure.
  std::ofstream(dir / "plainfile") << "x";
  TQXRegistry reg((dir / "plainfile" / "Registry.ini").string());
  EXPECT_FALSE(reg.OpenKey("Software\\Quorvix", true));
  EXPECT_FALSE(reg.KeyExists("Software\\Quorvix"));
  EXPECT_FALSE(reg.WriteString("v", "1"));
}

TEST(Registry, DefaultFileLiesInTheConfigFolder) {
  // The environment belongs to the whole process, so the old value is copied before setenv can
  // invalidate the pointer. The optional keeps "unset" apart from "set but empty".
  std::optional<std::string> old;
  if (const char* v = std::getenv("XDG_CONFIG_HOME")) old = v;
  ::setenv("XDG_CONFIG_HOME", "/tmp/qx-config", 1);
  EXPECT_EQ(TQXRegistry::DefaultFileName(), "/tmp/qx-config/Quorvix/Registry.ini");
  EXPECT_EQ(TQXRegistry().FileName(), "/tmp/qx-config/Quorvix/Registry.ini");
  if (old) ::setenv("XDG_CONFIG_HOME", old->c_str(), 1);
  else ::unsetenv("XDG_CONFIG_HOME");
}
