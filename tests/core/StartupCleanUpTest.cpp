/*
 * Checks the clean-up that is driven by a CleanUp.xml in the program's root folder.
 * GetCleanUpVersion reads the version number from it, and DoCleanUp deletes the files and folder
 * contents whose flags are switched on, choosing files by mask in some folders. Each case builds a
 * small tree in a temp folder, writes the XML, runs the function and then looks at what is left.
 * What must survive is tested as closely as what must go.
 */
#include "StartupCleanUp.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct CleanUpDir {
  fs::path root;
  // One test has two of these alive at once, so the counter is needed besides the process id to
  // keep their roots apart.
  CleanUpDir() {
    static int n = 0;
    root = fs::temp_directory_path() / ("qx_cleanup_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
    fs::remove_all(root);
    fs::create_directories(root);
  }
  ~CleanUpDir() {
    // The error code keeps remove_all from throwing, which in a destructor would end the program.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  fs::path Put(const std::string& rel, const std::string& text = "x") const {
    const fs::path p = root / rel;
    fs::create_directories(p.parent_path());
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the tested function opens it.
    std::ofstream(p) << text;
    return p;
  }
  void Xml(const std::string& body) const { Put("CleanUp.xml", "<?xml version=\"1.0\"?>\n<CleanUp>" + body + "</CleanUp>"); }
  bool Has(const std::string& rel) const {
    std::error_code ec;
    // Looks at the entry itself and not at a link's target, so a link counts as present even when
    // its target is gone.
    return fs::exists(fs::symlink_status(root / rel, ec));
  }
};

std::string AllFlags(const std::string& value) {
  std::string s = "<Version>1</Version>";
  for (const char* f : {"EmptyDir_Device", "EmptyDir_Debug", "EmptyDir_DesktopTemplates", "EmptyDir_GrafikTemplates",
                        "EmptyDir_WebServer", "DeleteFile_DesktopDefault", "DeleteFile_DesktopWork",
                        "DeleteFile_SettingsXML"})
    s += std::string("<") + f + ">" + value + "</" + f + ">";
  return s;
}

TEST(CleanUpVersion, ReadsVersionOrMinusOne) {
  struct Case {
    const char* content;  // nullptr: no file
    int want;
  };
  // Blanks around the number are accepted. A missing file, a wrong root element, a missing or
  // non-numeric version and XML that does not parse all give the same -1.
  const Case cases[] = {
      {nullptr, -1},
      {"<?xml version=\"1.0\"?><CleanUp><Version>7</Version></CleanUp>", 7},
      {"<CleanUp><Version> 12 </Version></CleanUp>", 12},
      {"<CleanUp><Version>abc</Version></CleanUp>", -1},
      {"<CleanUp><EmptyDir_Debug>1</EmptyDir_Debug></CleanUp>", -1},
      {"<Other><Version>3</Version></Other>", -1},
      {"<CleanUp><Version>3</Version>", -1},  // does not parse
      {"", -1},
  };
  for (const auto& c : cases) {
    CleanUpDir d;
    if (c.content) d.Put("CleanUp.xml", c.content);
    EXPECT_EQ(GetCleanUpVersion(d.root.string()), c.want) << (c.content ? c.content : "(none)");
    EXPECT_EQ(GetCleanUpVersion(d.root.string() + "/"), c.want) << "trailing separator";
  }
}

TEST(CleanUpMask, CaseInsensitiveWildcards) {
  EXPECT_TRUE(MatchesMask("Akku.ini", "*.INI"));
  EXPECT_TRUE(MatchesMask("A.B.JPG", "*.jpg"));
  // The mask must cover the whole name, so text after ".ini" rules it out. The bare "ini" below
  // fails because the dot is missing.
  EXPECT_FALSE(MatchesMask("Akku.ini.bak", "*.INI"));
  EXPECT_FALSE(MatchesMask("ini", "*.INI"));
  EXPECT_TRUE(MatchesMask("x", "*"));
  EXPECT_TRUE(MatchesMask("a1.qxt", "a?.QXT"));
}

TEST(DoCleanUp, NoFileGivesFalseAndUnparsableRemovesNothing) {
  CleanUpDir d;
  d.Put("Settings.xml");
  EXPECT_FALSE(DoCleanUp(d.root.string()));
  d.Put("CleanUp.xml", "<CleanUp><DeleteFile_SettingsXML>1</DeleteFile_SettingsXML>");
  // True only says that the file was there. Its root element is not closed, so no flag is read and
  // nothing is deleted.
  EXPECT_TRUE(DoCleanUp(d.root.string()));
  EXPECT_TRUE(d.Has("Settings.xml"));
}

TEST(DoCleanUp, AllFlagsRemoveOnlyTheirMasksAndFolders) {
  CleanUpDir d;
  for (const char* f : {"Geraete/A.INI", "Geraete/b.ini", "Geraete/c.Jpg", "Geraete/keep.txt", "Geraete/.hidden.ini",
                        "Geraete/Telemask/t.ini", "Debug/1.lsi", "Debug/crash.txt", "Templates Desktop/t.QXD",
                        "Templates Desktop/t.png", "Templates Desktop/keep.txt", "Templates Grafik/g.qxt",
                        "Templates Grafik/g.qxt_ra", "WebServer/index.html", "WebServer/sub/deep/f.jpg",
                        "DesktopDefault.qxd", "DesktopWork.qxd", "Settings.xml", "DevicePort.ini"})
    d.Put(f);
  fs::create_directories(d.root / "WebServer/empty");
  d.Xml(AllFlags("1"));
  ASSERT_TRUE(DoCleanUp(d.root.string()));

  // WebServer loses its subfolders too, even the empty one, but the folder itself stays. In the
  // other folders only files directly inside that fit a mask go, in upper or lower case.
  for (const char* gone : {"Geraete/A.INI", "Geraete/b.ini", "Geraete/c.Jpg", "Debug/1.lsi", "Templates Desktop/t.QXD",
                           "Templates Desktop/t.png", "Templates Grafik/g.qxt", "WebServer/index.html",
                           "WebServer/sub", "WebServer/empty", "DesktopDefault.qxd", "DesktopWork.qxd", "Settings.xml"})
    EXPECT_FALSE(d.Has(gone)) << gone;
  // The .ini in the Telemask subfolder and the hidden one both fit the mask by name and still
  // stay. The CleanUp.xml is not removed by its own run.
  for (const char* kept : {"Geraete/keep.txt", "Geraete/.hidden.ini", "Geraete/Telemask/t.ini", "Debug/crash.txt",
                           "Templates Desktop/keep.txt", "Templates Grafik/g.qxt_ra", "WebServer", "DevicePort.ini",
                           "CleanUp.xml"})
    EXPECT_TRUE(d.Has(kept)) << kept;
}

TEST(DoCleanUp, OnlyExactOneCountsAsOn) {
  // The flag text is compared untrimmed, so " 1" counts as off, although the version accepts
  // blanks around its number.
  for (const char* value : {"0", "true", "", " 1", "yes"}) {
    CleanUpDir d;
    d.Put("Settings.xml");
    d.Put("Geraete/a.ini");
    d.Xml(AllFlags(value));
    EXPECT_TRUE(DoCleanUp(d.root.string()));
    EXPECT_TRUE(d.Has("Settings.xml")) << "'" << value << "'";
    EXPECT_TRUE(d.Has("Geraete/a.ini")) << "'" << value << "'";
  }
}

TEST(DoCleanUp, NeverFollowsLinksOutOfTheRoot) {
  CleanUpDir d;
  CleanUpDir outside;
  outside.Put("victim.ini");
  outside.Put("page.html");
  outside.Put("tpl.qxt");
  outside.Put("Settings.xml");
  outside.Put("sub/deep.jpg");
  fs::create_directories(d.root / "Geraete");
  fs::create_directories(d.root / "WebServer");
  fs::create_symlink(outside.root / "victim.ini", d.root / "Geraete/link.ini");
  fs::create_directory_symlink(outside.root, d.root / "WebServer/linkdir");
  // Following this link would delete tpl.qxt outside the root, since its name fits the mask for
  // this folder. The link inside WebServer tests the same for the recursive removal.
  fs::create_directory_symlink(outside.root, d.root / "Templates Grafik");  // whole target folder is a link
  fs::create_directory_symlink(outside.root, d.root / "Debug");
  fs::create_symlink(outside.root / "Settings.xml", d.root / "Settings.xml");
  d.Xml(AllFlags("1"));

  ASSERT_TRUE(DoCleanUp(d.root.string()));
  for (const char* f : {"victim.ini", "page.html", "tpl.qxt", "Settings.xml", "sub/deep.jpg"})
    EXPECT_TRUE(outside.Has(f)) << f;
  // The links themselves stay as well: they are skipped, not deleted in place of their targets.
  EXPECT_TRUE(d.Has("Geraete/link.ini"));
  EXPECT_TRUE(d.Has("WebServer/linkdir"));
  EXPECT_TRUE(d.Has("Templates Grafik"));
}

}  // namespace
