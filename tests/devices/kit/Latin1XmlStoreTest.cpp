// The XML document kept in an ISO-8859-1 file.
#include "Latin1XmlStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Reads in binary mode so the tests can compare the stored bytes as they are. A file that cannot
// be opened gives an empty string.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Latin1XmlStoreTest : ::testing::Test {
  // The test's name is part of the path, so the tests of one run do not share files.
  fs::path dir = fs::temp_directory_path() / ("qx_latin1_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(Latin1XmlStoreTest, WritesLatin1AndReadsItBackAsUtf8) {
  TQXLatin1XmlStore s;
  s.SetValue("Root/A/B", "Größe");
  s.Ensure("Root/A").append_attribute("Name") = "Müller";
  const fs::path file = dir / "s.xml";
  ASSERT_TRUE(s.Save(file.string()));
  const std::string raw = ReadAll(file);
  EXPECT_NE(raw.find("encoding=\"ISO-8859-1\""), std::string::npos);
  // The literal is split before "e" because a hex escape swallows every hex digit that follows:
  // \xDFe would be one escape, not ß and e.
  EXPECT_NE(raw.find("Gr\xF6\xDF" "e"), std::string::npos);  // one byte per letter
  // In UTF-8 the letters ö, ß and ü all start with byte C3, so its absence covers both the element
  // text and the attribute.
  EXPECT_EQ(raw.find("\xC3"), std::string::npos);

  TQXLatin1XmlStore back;
  std::string error;
  ASSERT_TRUE(back.Load(file.string(), error)) << error;
  EXPECT_EQ(back.Value("Root/A/B"), "Größe");
  EXPECT_EQ(std::string(back.Find("Root/A").attribute("Name").value()), "Müller");
  // Asked before Find, so the null node below also shows that reading a missing path does not
  // create it.
  EXPECT_EQ(back.Value("Root/X"), "");
  EXPECT_FALSE(back.Find("Root/X"));
}

TEST_F(Latin1XmlStoreTest, MissingOrBrokenFilesGiveAnEmptyDocument) {
  TQXLatin1XmlStore s;
  std::string error;
  EXPECT_FALSE(s.Load((dir / "none.xml").string(), error));
  EXPECT_TRUE(error.empty());
  for (const std::string text : {"<a><b></a>", "\xFF\xFE<<", ""}) {
    std::ofstream(dir / "bad.xml", std::ios::binary) << text;
    // Fills the document before each load; otherwise the check for no first child could pass just
    // because nothing was ever in it.
    s.SetValue("X", "1");
    EXPECT_FALSE(s.Load((dir / "bad.xml").string(), error)) << text;
    EXPECT_FALSE(s.Doc().first_child()) << text;
  }
}

TEST_F(Latin1XmlStoreTest, AFailedSaveLeavesTheOldFile) {
  TQXLatin1XmlStore s;
  s.SetValue("Root", "alt");
  const fs::path file = dir / "s.xml";
  ASSERT_TRUE(s.Save(file.string()));
  const std::string before = ReadAll(file);
  // The temporary file cannot be made: a directory stands in its place.
  fs::create_directories(dir / "s.xml.tmp");
  // Changes the content in memory, so a save that touched s.xml would show up as a difference from
  // the bytes read before.
  s.SetValue("Root", "neu");
  EXPECT_FALSE(s.Save(file.string()));
  EXPECT_EQ(ReadAll(file), before);
}

}  // namespace
