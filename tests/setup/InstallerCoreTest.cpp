// The Installer's routines and runs without windows, against a local update server.

#include "InstallerFixture.h"

#include "Archive.h"
#include "Download.h"
#include "InstallRun.h"
#include "InstallUtils.h"
#include "InstallXml.h"
#include "Manifest.h"
#include "Place.h"
#include "StartUp.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

using namespace installer;
using qxtest::TEnvFolders;
using qxtest::TUpdateServer;

namespace {

// Tests the installer library from single routines up to complete runs, with files in a private
// folder tree and a local server. A run test makes the folders, publishes a release, and lets a
// runner write an installer file and start the run; the outcome is then read from disk, from the
// log and from the manifest, which the uninstall takes as its input. Description and packages are
// generated from one list of files, so a test can spoil a single piece. The folders must exist
// before a runner does, because the default locations are resolved inside them.
std::string Slurp(const std::string& path) {
  std::string s;
  ReadFileBytes(path, s);
  return s;
}

// The archive with a byte of its first entry's compressed data changed.
std::string WithFirstEntryDamaged(std::string zip) {
  // A ZIP local header has 30 fixed bytes, with the name length at 26 and the extra length at 28,
  // both little-endian; name, extra field and data follow. For "a.txt" without an extra field the
  // data starts at 35 and byte 36 is changed. The casts keep lengths above 127 from turning
  // negative.
  const size_t data = 30 + (uint8_t(zip[26]) | uint8_t(zip[27]) << 8) + (uint8_t(zip[28]) | uint8_t(zip[29]) << 8);
  // XOR with a non-zero value changes the byte whatever it was. The headers stay intact, so the
  // archive still opens and the damage shows only when the entry is unpacked. The entry needs at
  // least two bytes of data.
  zip[data + 1] = char(zip[data + 1] ^ 0x55);
  return zip;
}

// Matches a part of a line, so a test can leave out whatever stands before or after the text it
// looks for.
bool Contains(const std::vector<std::string>& lines, const std::string& part) {
  for (const auto& l : lines) if (l.find(part) != std::string::npos) return true;
  return false;
}

// Only the server varies. All tests therefore publish under the same update folder and install
// under the same names, and each needs its own folder tree to stay apart from the others.
TAppInfo Info(const std::string& server) {
  return {"Quorvix V2", "Quorvix V2", "Quorvix Team", "2", server, "/Update"};
}

// One file of a release, from which both the description entry and the package are made. Props is
// pasted as attribute text into the Properties element. MD5 is set only where a test wants a
// digest that differs from the real one, in value or in letter case.
struct TRelFile {
  std::string Name;  // as in Install.xml ("\" allowed)
  std::string Bytes;
  std::string Props = "";
  std::string StartMenuName = "";
  std::string MD5 = ""; // default: the real digest
};

// Builds the description with elements File1, File2 and so on, in list order. Nothing is escaped,
// so names and Props have to be valid XML already. The size is taken from Bytes even when the
// digest is overridden, so such an entry is wrong in its digest alone.
std::string InstallXmlFor(const std::vector<TRelFile>& files) {
  std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Install_Data>\n";
  int i = 0;
  for (const auto& f : files) {
    std::string md5 = f.MD5.empty() ? BytesMD5Hex(f.Bytes) : f.MD5;
    const std::string el = "File" + std::to_string(++i);
    x += "<" + el + "><Filename>" + f.Name + "</Filename><MD5>" + md5 + "</MD5><FileSize>" +
         std::to_string(f.Bytes.size()) + "</FileSize><StartMenuName>" + f.StartMenuName + "</StartMenuName><Properties " +
         f.Props + "/></" + el + ">\n";
  }
  return x + "</Install_Data>\n";
}

// The double slash is what MakeAddress produces from the server and an update folder that begins
// with a slash. The space stands here as a plain character, while the address carries it as %20.
const std::string kBase = "//Update/Quorvix V2/";

// Puts a whole release on the server; a second call replaces the description and the packages of
// the same names. "/" and "/version.txt" are the pages the connection check needs. A package keeps
// the backslash in its address but not inside: "Geraete\Akku.ini.qxzip" holds the entry
// "Geraete/Akku.ini".
void Publish(TUpdateServer& srv, const std::vector<TRelFile>& files) {
  srv.Put(kBase + "Install.xml", InstallXmlFor(files));
  srv.Put("/", "ok");
  srv.Put("/version.txt", "1");
  for (const auto& f : files) srv.Put(kBase + f.Name + ".qxzip", BuildZip({{ToFsPath(f.Name), f.Bytes}}));
}

// Writes program text followed by an archive whose comment is the AppInfo XML. Without entries
// only an end record follows, which makes a web installer; with entries the file counts as an
// offline setup. The bare record is told the length of the program in front of it.
std::string FakeInstaller(const std::string& folder, const TAppInfo& info,
                          const std::vector<std::pair<std::string, std::string>>& entries = {}) {
  std::string prefix = "#!/bin/false\nprogram bytes\n";
  std::string bytes = entries.empty() ? prefix + BareEndRecord(prefix.size(), AppInfoXml(info))
                                      : prefix + BuildZip(entries, AppInfoXml(info));
  std::string path = WithSlash(folder) + "Installer";
  WriteFileAtomic(path, bytes, 0755);
  return path;
}

// One installer file with its settings, used for any number of runs. The cancel flag and the
// progress pairs belong to the runner and not to a run, so pairs pile up until a test clears them,
// and a cancel flag once set also holds for later runs.
struct TRunner {
  TAppInfo info;
  std::string installer;
  std::atomic<bool> cancel{false};
  std::vector<std::pair<int, int>> overall;
  TInstallerSettings settings;

  TRunner(const TEnvFolders& env, const std::string& host, const std::vector<std::pair<std::string, std::string>>& entries = {})
      : info(Info(host)) {
    installer = FakeInstaller(env.Root + "home", info, entries);
    settings.CreateDesktopIcon = true;
  }
  // Asks for the manifest anew on each call, so the same runner installs the first time and
  // updates afterwards. When a manifest is found, its InstallLocation replaces the default folder.
  TRunSetup Setup() {
    TRunSetup s;
    s.Info = info;
    s.InstallerFile = installer;
    s.InstallFolder = DefaultInstallFolder(info);
    s.ProgramFolder = DefaultProgramFolder(info);
    s.Settings = settings;
    TManifest m;
    std::string p;
    s.UpdateMode = FindManifest(info, m, p);
    if (s.UpdateMode) s.InstallFolder = m.InstallLocation;
    // Decided by the installer file itself: archive entries in it make the run an offline one,
    // whatever server the info names.
    s.Offline = IsOfflineSetup(installer);
    return s;
  }
  // The callback holds a pointer to this runner, which must therefore outlive the run that
  // received the events.
  TRunEvents Events() {
    TRunEvents e;
    e.Overall = [this](int a, int b) { overall.emplace_back(a, b); };
    return e;
  }
  // Uses a new run object each time, since its log belongs to one run. The caller's log is
  // replaced, not appended to, so a search in it finds lines of the latest run only.
  TRunResult Install(std::vector<std::string>* log = nullptr) {
    TInstallRun run(Setup(), Events(), &cancel);
    TRunResult r = run.Run();
    if (log) *log = run.LogLines();
    return r;
  }
};

} // namespace

// ---- routines ----

TEST(InstallerRoutines, DigestSizeTextAndNames) {
  TEnvFolders env;
  WriteFileAtomic(env.Root + "abc", "abc");
  // The expected text is the published MD5 test value for "abc". FileMD5Hex gives upper-case
  // digits, so digests from elsewhere go through DigestEquals, which ignores case. A file that
  // does not exist gives an empty text instead of a digest.
  EXPECT_EQ(FileMD5Hex(env.Root + "abc"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_TRUE(DigestEquals("900150983cd24fb0d6963f7d28e17f72", FileMD5Hex(env.Root + "abc")));
  EXPECT_EQ(FileMD5Hex(env.Root + "missing"), "");

  // The unit is chosen before rounding: 1048575 is one byte short of a megabyte, so it stays in KB
  // and its 1023.999 rounds up to "1024 KB". Of the negative values only -1 means an error; -5 is
  // printed as a plain number of bytes.
  const std::pair<int64_t, const char*> sizes[] = {{1023, "1023 Byte"}, {1024, "1 KB"}, {1048575, "1024 KB"}, {-5, "-5 Byte"},
                                                   {-1, "Fehler"}, {1536, "1.5 KB"}, {2097152, "2 MB"}, {1073741824, "1 GB"}};
  for (auto [n, text] : sizes) EXPECT_EQ(SizeToText(n), text) << n;
  // With a decimal comma: whole sizes without a separator, the hundredths behind the comma.
  const std::pair<int64_t, const char*> commaSizes[] = {{2097152, "2 MB"}, {20480, "20 KB"},   {1048575, "1024 KB"},
                                                        {1536, "1,5 KB"},  {1034, "1,01 KB"},  {1023, "1023 Byte"}};
  // 1034 / 1024 is 1.0098, which rounds to 1,01. The separator appears only where there are
  // decimals to show, so 20480 stays "20 KB".
  for (auto [n, text] : commaSizes) EXPECT_EQ(SizeToText(n, ","), text) << n;
  // Unlike sizes, speeds keep two decimals even when these are zero. 12.346 rounds up to 12,35,
  // and a tiny value must not slip into exponent notation.
  const std::tuple<double, const char*, const char*> speeds[] = {
      {0, ".", "0.00 KB/s"}, {1.5, ",", "1,50 KB/s"}, {12.346, ",", "12,35 KB/s"}, {1e-9, ",", "0,00 KB/s"}};
  for (auto [kb, sep, text] : speeds) EXPECT_EQ(SpeedText(kb, sep), text) << kb;

  // Both separators count, so a name written for Windows is judged like a Unix one. Refused are
  // absolute paths, drive letters, "..", "." and empty parts, wherever they stand; the last covers
  // a doubled and a trailing slash as well as the empty name.
  const std::pair<const char*, bool> names[] = {
      {"quorvix", true},   {"Geraete\\a.ini", true}, {"a/b/c.txt", true}, {"../evil", false}, {"..\\x", false},
      {"a\\..\\..\\x", false}, {"/etc/passwd", false}, {"\\abs", false}, {"C:\\x", false}, {"", false},
      {"a//b", false},     {"./a", false},           {"dir/", false}};
  for (auto [n, ok] : names) EXPECT_EQ(IsSafeRelativePath(n), ok) << n;
}

TEST(InstallerRoutines, FoldersAndListing) {
  TEnvFolders env;
  std::vector<std::string> created;
  ASSERT_TRUE(CreateFolderPath(env.Root + "a/b/c/", &created));
  // Each level that had to be made is reported, parents first and without the trailing slash.
  EXPECT_EQ(created, (std::vector<std::string>{env.Root + "a", env.Root + "a/b", env.Root + "a/b/c"}));
  EXPECT_FALSE(IsFolderEmpty(env.Root + "a/b")); // holds only an empty folder
  EXPECT_TRUE(IsFolderEmpty(env.Root + "a/b/c"));
  WriteFileAtomic(env.Root + "a/x.lnk", "1");
  WriteFileAtomic(env.Root + "a/b/readme.txt", "1");
  WriteFileAtomic(env.Root + "a/b/INSTALL.XML", "1");
  WriteFileAtomic(env.Root + "a/b/c/y.LNK", "1");
  std::vector<std::string> lnk, dirs;
  // The extension is compared without regard to case, which is why y.LNK is found. The two flags
  // choose files and folders: the first call wants files only, the second folders only.
  ListFilesRecursive(lnk, env.Root + "a", ".lnk", true, false);
  EXPECT_EQ(lnk, (std::vector<std::string>{env.Root + "a/b/c/y.LNK", env.Root + "a/x.lnk"}));
  ListFilesRecursive(dirs, env.Root + "a", "", false, true);
  // The folder the search starts in is not part of its own listing, and the empty extension
  // filters nothing out.
  EXPECT_EQ(dirs, (std::vector<std::string>{env.Root + "a/b", env.Root + "a/b/c"}));
}

TEST(InstallerRoutines, AddressesAndRanges) {
  // A loopback host is addressed with http, any other with https. Spaces are escaped, while a
  // backslash in the name goes out unchanged, as the packages are stored under it.
  EXPECT_EQ(MakeAddress(Info("127.0.0.1:8080"), "Install.xml"), "http://127.0.0.1:8080//Update/Quorvix%20V2/Install.xml");
  EXPECT_EQ(MakeAddress(Info("update.example.org"), "Geraete\\a b.ini.qxzip"),
            "https://update.example.org//Update/Quorvix%20V2/Geraete\\a%20b.ini.qxzip");
  // The host must be a loopback name as a whole. "127.0.0.1.evil.org" only begins like one; a
  // comparison of the beginning would send its requests over plain http.
  const std::pair<const char*, bool> hosts[] = {{"127.0.0.1:8080", true}, {"localhost", true}, {"[::1]:80", true},
                                                {"127.0.0.1.evil.org", false}, {"10.0.0.1", false}, {"example.org", false}};
  for (auto [h, loop] : hosts) EXPECT_EQ(IsLoopbackHost(h), loop) << h;
  // A range covers 20480 bytes. With 20481 bytes the first request ends at 20479 and the second,
  // holding the one byte left, has an open end. Exactly 20480 bytes fit into one request, which is
  // then open-ended at once.
  EXPECT_EQ(RangeFor(0, 20481), "bytes=0-20479");
  EXPECT_EQ(RangeFor(20480, 20481), "bytes=20480-");
  EXPECT_EQ(RangeFor(0, 20480), "bytes=0-");
}

TEST(InstallerRoutines, SpeedMeanBuildsUpOverThirtySamples) {
  TSpeedMeter m;
  // Times are in milliseconds, and the byte count passed to Work is a running total since Begin.
  m.Begin(1000);
  EXPECT_FALSE(m.Work(1000, 500).has_value()); // same tick: no sample
  auto kb = m.Work(1010, 3000);                 // 3000 bytes in 10 ms, the tick's first 500 too
  ASSERT_TRUE(kb.has_value());
  // 3000 bytes in 10 ms are 300 bytes per ms, or 300 KB/s. One sample weighs a thirtieth of the
  // mean, so the first one shows as 10.
  EXPECT_NEAR(*kb, 300.0 / 30.0, 1e-6);
  // A whole body within one tick, measured over that tick: above zero.
  TSpeedMeter fresh;
  fresh.Begin(2000);
  EXPECT_FALSE(fresh.Work(2000, 5000).has_value());
  // The total has not grown since the previous call, yet the 5000 bytes of the tick without a
  // sample are still to be counted: 5000 bytes in 1 ms, divided by 30.
  kb = fresh.Work(2001, 5000);
  ASSERT_TRUE(kb.has_value());
  EXPECT_NEAR(*kb, 5000.0 / 30.0, 1e-6);
}

// ---- descriptions ----

TEST(InstallDescription, ReadsEachEntryAndRefusesBadOnes) {
  TEnvFolders env;
  const std::string path = env.Root + "Install.xml";
  // The first digest is 40 characters long on purpose and is expected back cut to 32.
  // DesktopLink="true" is there to show that only "1" switches a property on.
  WriteFileAtomic(path,
                  "<Install_Data>"
                  "<F><Filename>quorvix</Filename><MD5>" + std::string(40, 'a') + "</MD5><FileSize>3</FileSize>"
                  "<StartMenuName>Quorvix</StartMenuName><Properties DesktopLink=\"true\" StartMenuLink=\"1\"/></F>"
                  "<F><Filename>Geraete\\b.ini</Filename><MD5>X</MD5><FileSize>7</FileSize>"
                  "<StartMenuName></StartMenuName><Properties Delete=\"1\"/></F>"
                  "</Install_Data>");
  std::vector<TFiles> files;
  std::string err;
  ASSERT_TRUE(ReadInstallXml(path, files, err)) << err;
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].Filename, "quorvix"); // two elements named "F": each keeps its own values
  EXPECT_EQ(files[1].Filename, "Geraete\\b.ini");
  EXPECT_EQ(files[0].MD5, std::string(32, 'a'));
  EXPECT_FALSE(files[0].DesktopLink);
  EXPECT_TRUE(files[0].StartMenuLink);
  EXPECT_TRUE(files[1].Delete);
  EXPECT_EQ(files[1].FileSize, 7);

  // One bad entry refuses the whole description, and the message must name the cause.
  // StartMenuName is checked like a path because it becomes the file name of a desktop entry.
  const std::pair<std::string, std::string> bad[] = {
      {"<F><Filename>a</Filename><MD5/><FileSize>1</FileSize><StartMenuName/></F>", "no Properties"},
      {"<F><MD5/><FileSize>1</FileSize><StartMenuName/><Properties/></F>", "no Filename"},
      {"<F><Filename>a</Filename><MD5/><FileSize>x1</FileSize><StartMenuName/><Properties/></F>", "FileSize"},
      {"<F><Filename>..\\x</Filename><MD5/><FileSize>1</FileSize><StartMenuName/><Properties/></F>", "refused Filename"},
      {"<F><Filename>/etc/x</Filename><MD5/><FileSize>1</FileSize><StartMenuName/><Properties/></F>", "refused Filename"},
      {"<F><Filename>a</Filename><MD5/><FileSize>1</FileSize><StartMenuName>../../x</StartMenuName><Properties DesktopLink=\"1\"/></F>",
       "refused StartMenuName"}};
  for (const auto& [entry, reason] : bad) {
    WriteFileAtomic(path, "<Install_Data>" + entry + "</Install_Data>");
    EXPECT_FALSE(ReadInstallXml(path, files, err)) << entry;
    EXPECT_NE(err.find(reason), std::string::npos) << err;
    // The list still held entries from the successful read above, so a refused description has to
    // clear it; otherwise a caller could go on with old files.
    EXPECT_TRUE(files.empty());
  }
  EXPECT_FALSE(ReadInstallXml(env.Root + "none.xml", files, err));
  WriteFileAtomic(path, "<Install_Data><unclosed>");
  EXPECT_FALSE(ReadInstallXml(path, files, err));
  // A release without files is valid and gives an empty list, in contrast to the unclosed XML
  // before it. Callers must tell the two apart by the return value, not by the list.
  WriteFileAtomic(path, "<Install_Data/>");
  EXPECT_TRUE(ReadInstallXml(path, files, err));
  EXPECT_TRUE(files.empty());
}

TEST(InstallerArchive, AppInfoFromOwnFileAndStrippedCopy) {
  TEnvFolders env;
  TAppInfo info = Info("update.example.org");
  std::string web = FakeInstaller(env.Root + "home", info);
  TOwnArchive a = ReadOwnArchive(web);
  ASSERT_TRUE(a.Found);
  // A web installer has an archive with nothing in it: Found is true for the sake of the comment,
  // and zero entries is what separates it from an offline setup.
  EXPECT_EQ(a.Entries, 0);
  TAppInfo back;
  ASSERT_TRUE(ParseAppInfo(a.Comment, back));
  EXPECT_EQ(back.AppUpdateFolder, "/Update");
  EXPECT_EQ(back.GUID, "Quorvix V2");

  std::string offline = FakeInstaller(env.Root + "tmp", info, {{"Install.xml", "<Install_Data/>"}, {"sub/a.txt", "A"}});
  a = ReadOwnArchive(offline);
  ASSERT_TRUE(a.Found);
  EXPECT_EQ(a.Entries, 2);
  EXPECT_TRUE(IsOfflineSetup(offline));
  std::vector<std::string> refused;
  // The archive begins behind the program text, so its start has to be passed along; 0 is right
  // only for a file that is nothing but an archive.
  ASSERT_TRUE(ExtractArchive(offline, a.Start, env.Root + "x", refused, nullptr));
  EXPECT_EQ(Slurp(env.Root + "x/sub/a.txt"), "A");

  // The copy drops the entries but keeps program and comment, so it can still run and still knows
  // its update server. It has to stay executable too.
  ASSERT_TRUE(WriteStrippedCopy(offline, env.Root + "copy"));
  TOwnArchive c = ReadOwnArchive(env.Root + "copy");
  EXPECT_TRUE(c.Found);
  EXPECT_EQ(c.Entries, 0);
  EXPECT_EQ(c.Comment, a.Comment);
  EXPECT_EQ(Slurp(env.Root + "copy").substr(0, 13), "#!/bin/false\n");
  EXPECT_EQ(::access((env.Root + "copy").c_str(), X_OK), 0);

  EXPECT_FALSE(ParseAppInfo("", back));
  // An AppInfo with only some of its elements is refused as a whole, not filled up with empty
  // values.
  EXPECT_FALSE(ParseAppInfo("<AppInfo><GUID>x</GUID></AppInfo>", back)); // elements missing
  EXPECT_FALSE(ReadOwnArchive(env.Root + "x/sub/a.txt").Found);
}

TEST(InstallerArchive, TheProgramInFrontOfTheArchiveIsKept) {
  TEnvFolders env;
  const std::string comment = AppInfoXml(Info("update.example.org"));
  // The program text contains the signature of an end record, so a search that stops at the first
  // match would cut the program short. The literal is split after \x7f because the E that follows
  // would otherwise be read as another hex digit.
  const std::string prefix = "\x7f" "ELF program bytes, some of them PK\x05\x06 lookalikes";
  struct Case {
    const char* name;
    std::string archive;
  };
  // The two forms reach the same end in different ways: the bare record is given the program
  // length, while BuildZip knows nothing of the text that will be put in front of it.
  const Case cases[] = {
      {"bare end record (built web installer)", BareEndRecord(prefix.size(), comment)},
      {"archive with entries (offline setup)", BuildZip({{"Install.xml", "<Install_Data/>"}, {"a/b", "B"}}, comment)}};
  for (const auto& c : cases) {
    const std::string file = env.Root + "prog";
    WriteFileAtomic(file, prefix + c.archive, 0755);
    TOwnArchive a = ReadOwnArchive(file);
    ASSERT_TRUE(a.Found) << c.name;
    EXPECT_EQ(a.ProgramEnd, prefix.size()) << c.name;
    EXPECT_EQ(a.Comment, comment) << c.name;
    // The copy the run installs for updates and the uninstall keeps the whole program.
    ASSERT_TRUE(WriteStrippedCopy(file, env.Root + "copy")) << c.name;
    // Comparing whole contents shows that both cases yield the same copy, byte for byte: the
    // program followed by an empty archive with the comment.
    EXPECT_EQ(Slurp(env.Root + "copy"), prefix + BareEndRecord(prefix.size(), comment)) << c.name;
  }
  // Permission bits travel with an entry: an executable stays one.
  const std::string zip = env.Root + "modes.zip";
  WriteFileAtomic(zip, BuildZipWithModes({{"bin/prog", "x", 0755}, {"data", "d", 0644}}));
  std::vector<std::string> refused;
  ASSERT_TRUE(ExtractArchive(zip, 0, env.Root + "m", refused, nullptr));
  EXPECT_EQ(::access((env.Root + "m/bin/prog").c_str(), X_OK), 0);
  EXPECT_NE(::access((env.Root + "m/data").c_str(), X_OK), 0);
}

TEST(InstallerArchive, EntriesOutsideTheFolderAreRefused) {
  TEnvFolders env;
  const std::string zip = env.Root + "p.qxzip";
  // The last entry is harmless. It shows that a refused entry does not stop the extraction: the
  // call succeeds, the caller learns the refused names from the list, and the rest is unpacked.
  WriteFileAtomic(zip, BuildZip({{"../evil", "E"}, {"/abs", "A"}, {"ok/file", "F"}}));
  std::vector<std::string> refused;
  ASSERT_TRUE(ExtractArchive(zip, 0, env.Root + "dest", refused, nullptr));
  EXPECT_EQ(refused, (std::vector<std::string>{"../evil", "/abs"}));
  EXPECT_FALSE(FileExists(env.Root + "evil"));
  EXPECT_EQ(Slurp(env.Root + "dest/ok/file"), "F");
  // A link entry would let a later entry write through it.
  {
    int err = 0;
    zip_t* za = zip_open((env.Root + "l.zip").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    static const char target[] = "/tmp";
    // The final 0 tells libzip not to free the buffer. It reads the bytes only when the archive is
    // closed, so they must live until then; the static array does.
    zip_int64_t i = zip_file_add(za, "link", zip_source_buffer(za, target, 4, 0), 0);
    // The upper 16 bits of the external attributes carry the Unix mode, hence the shift. The file
    // type S_IFLNK in it is what turns the entry into a symbolic link with the buffer's text as
    // target.
    zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFLNK | 0777) << 16);
    ASSERT_EQ(zip_close(za), 0);
  }
  refused.clear();
  ASSERT_TRUE(ExtractArchive(env.Root + "l.zip", 0, env.Root + "dest3", refused, nullptr));
  EXPECT_EQ(refused, (std::vector<std::string>{"link"}));
  struct stat st{};
  // lstat looks at the link itself. stat would follow it and report on the target instead.
  EXPECT_NE(::lstat((env.Root + "dest3/link").c_str(), &st), 0);
  WriteFileAtomic(zip, "PK\x05\x06 garbage");
  refused.clear();
  EXPECT_FALSE(ExtractArchive(zip, 0, env.Root + "dest2", refused, nullptr));
}

// Why an extraction stopped: a destination that cannot take an entry is a write fault with the
// system's error; an archive whose content is damaged or unreadable is none.
TEST(InstallerArchive, AWriteFaultIsToldApartFromDamagedContent) {
  TEnvFolders env;
  const std::string good = BuildZip({{"sub/a.txt", "A"}});
  // The 4096 equal letters leave compressed data long enough for its second byte to be changed; a
  // one-letter file could be too short for that.
  const std::string damaged = WithFirstEntryDamaged(BuildZip({{"a.txt", std::string(4096, 'a')}}));
  WriteFileAtomic(env.Root + "blocked", "a file where the folder would go");
  struct Case {
    const char* what;
    std::string zip, dest;
    std::string entry;
    int errnoWanted;  // 0: no write fault
  } cases[] = {
      {"folder that cannot be made", good, env.Root + "blocked", "sub/a.txt", EEXIST},
      {"damaged entry", damaged, env.Root + "d1", "a.txt", 0},
      {"no archive", "PK\x05\x06 garbage", env.Root + "d2", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileAtomic(env.Root + "p.zip", c.zip);
    std::vector<std::string> refused;
    TExtractFault fault;
    EXPECT_FALSE(ExtractArchive(env.Root + "p.zip", 0, c.dest, refused, nullptr, &fault));
    // The entry named is the one at which the extraction stopped. It is empty for a file that
    // could not be opened as an archive, since no entry was reached.
    EXPECT_EQ(fault.Entry, c.entry);
    EXPECT_EQ(fault.Errno, c.errnoWanted);
    if (c.errnoWanted) {
      EXPECT_EQ(fault.Reason, std::strerror(c.errnoWanted));
    }
    // A reason is required in all three cases, also where no system error stands behind it.
    EXPECT_FALSE(fault.Reason.empty());
  }
}

TEST(InstallerSettings, FileIsPrivateAndPortChecked) {
  TEnvFolders env;
  TInstallerSettings s;
  s.ProxyUse = true;
  s.ProxyServer = "proxy";
  s.ProxyPort = "3128";
  s.ProxyPassword = "geheim\nX=1";
  s.CreateStartMenu = false;
  const std::string path = SettingsPath("Quorvix V2");
  ASSERT_TRUE(SaveSettings(path, s));
  struct stat st{};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The file holds the proxy password, so only its owner may read or write it.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  TInstallerSettings b = LoadSettings(path);
  EXPECT_TRUE(b.ProxyUse);
  EXPECT_EQ(b.ProxyPort, "3128");
  EXPECT_EQ(b.ProxyPassword, "geheimX=1"); // a line break cannot add keys
  EXPECT_FALSE(b.CreateStartMenu);
  // Not set by this test, so it has to come back with its default.
  EXPECT_TRUE(b.StartAfterInstall);
  // A settings file that does not exist gives the defaults rather than an error, so a first start
  // needs no special case.
  TInstallerSettings d = LoadSettings(env.Root + "none.ini");
  EXPECT_TRUE(d.CreateStartMenu);
  EXPECT_EQ(d.ProxyPort, "0");

  const std::pair<const char*, int> ports[] = {{"0", 0}, {"8080", 8080}, {"65535", 65535}};
  for (auto [t, v] : ports) EXPECT_EQ(ParseProxyPort(t), v);
  // The text has to be digits from end to end: no sign, no blank, nothing behind the number. 65536
  // is one above the largest port, and the last value is too large for a 32-bit integer, so it
  // must fail without wrapping round to a valid port.
  for (const char* t : {"", "80a", "-1", "65536", " 80", "99999999999"}) EXPECT_FALSE(ParseProxyPort(t).has_value()) << t;
  s.ProxyPort = "abc";
  // A port that cannot be read switches the proxy off, although ProxyUse is still true.
  EXPECT_FALSE(ProxyFrom(s).Use);
}

TEST(InstallerDesktopEntries, ExecIsQuoted) {
  std::string t = DesktopEntryText("Quorvix", "/home/u/.local/opt/Quorvix V2/quorvix", "", "/home/u/.local/opt/Quorvix V2", true);
  // The path contains a space, so it has to be quoted. %F stands outside the quotes, because the
  // desktop replaces it with the files to open.
  EXPECT_NE(t.find("Exec=\"/home/u/.local/opt/Quorvix V2/quorvix\" %F\n"), std::string::npos) << t;
  EXPECT_NE(t.find("MimeType=application/x-quorvix-datei;application/x-quorvix-objekt;"), std::string::npos);
  std::string u = DesktopEntryText("X Deinstallation", "/opt/a\"b$c%/Installer", "/uninstall", "/opt", false);
  // Two rules apply one after the other. Quoting the argument turns a quote sign into backslash
  // and quote; writing it as a string value of the entry doubles that backslash. A percent sign is
  // doubled because a single one starts a field code such as %F.
  EXPECT_NE(u.find("Exec=\"/opt/a\\\\\"b\\\\$c%%/Installer\" \"/uninstall\"\n"), std::string::npos) << u;
  EXPECT_EQ(u.find("MimeType"), std::string::npos);
  EXPECT_EQ(QuoteArg("/opt/Quorvix V2/Installer"), "\"/opt/Quorvix V2/Installer\"");
  std::string i = DesktopEntryText("Quorvix", "/opt/q/quorvix", "", "/opt/q", true, "/opt/q/desktop/quorvix.svg",
                                   DesktopCategories("quorvix"));
  EXPECT_NE(i.find("Icon=/opt/q/desktop/quorvix.svg\nCategories=Science;Electronics;\n"), std::string::npos) << i;
  EXPECT_EQ(u.find("Icon="), std::string::npos);
  // The last part of the name decides, so the folder in front of it plays no role.
  EXPECT_EQ(DesktopCategories("Tools\\framesmith"), "Development;Electronics;");
  EXPECT_EQ(DesktopCategories("Installer"), "System;");
  EXPECT_EQ(DesktopCategories("Updater"), "Utility;");
}

TEST(InstallerStartUp, CommandLine) {
  struct Case { std::vector<std::string> args; const char* prog; TStartAction want; };
  // Without arguments the program's own name decides, ignoring case: "Installer" asks what to do,
  // another name opens the language window. "/uninstall" is also recognised in any case and with
  // more arguments behind it. The temporary copy, named QX_ and .tmp, is started with the path of
  // the Installer it is to remove and shows the uninstall window.
  const Case cases[] = {
      {{}, "/opt/x/Installer", TStartAction::AskQuestions},
      {{}, "/opt/x/INSTALLER", TStartAction::AskQuestions},
      {{}, "/home/u/Downloads/quorvix-setup", TStartAction::LanguageWindow},
      {{"/webupdate"}, "/opt/x/Installer", TStartAction::LanguageWindow},
      {{"anything"}, "/opt/x/Installer", TStartAction::LanguageWindow},
      {{"/UNINSTALL", "more"}, "/opt/x/Installer", TStartAction::StartUninstall},
      {{"/opt/x/Installer"}, "/tmp/QX_a/QX_abc123.tmp", TStartAction::UninstallWindow},
      {{"--place", "/tmp/p"}, "/opt/x/Installer", TStartAction::PlaceMode}};
  for (const auto& c : cases) EXPECT_EQ(DecideStart(c.args, c.prog), c.want) << c.prog;
}

TEST(InstallerStartUp, UninstallCopyWaitIsBounded) {
  TEnvFolders env;
  CreateFolderPath(env.Root + "tmp/QX_1");
  WriteFileAtomic(env.Root + "tmp/QX_1/QX_a.tmp", "copy");
  int pauses = 0;
  // Something that never goes away: the wait still ends.
  CreateFolderPath(env.Root + "held/x");
  // The folder "held" contains another one and so cannot be removed as an empty folder. All four
  // attempts are used up, and the own copy with its folder is cleaned away nevertheless. The
  // callback counts only pauses of 1000 ms, so the expected 4 also checks their length.
  FinishUninstallCopy(env.Root + "held", env.Root + "tmp/QX_1/QX_a.tmp", [&](int ms) { pauses += ms == 1000; }, 4);
  EXPECT_EQ(pauses, 4);
  EXPECT_FALSE(FileExists(env.Root + "tmp/QX_1/QX_a.tmp"));
  EXPECT_FALSE(FolderExists(env.Root + "tmp/QX_1"));
  WriteFileAtomic(env.Root + "inst", "x");
  pauses = 0;
  // This file can be removed, so the wait ends after a single pause instead of using all four.
  FinishUninstallCopy(env.Root + "inst", env.Root + "tmp/none.tmp", [&](int) { ++pauses; }, 4);
  EXPECT_EQ(pauses, 1);
  EXPECT_FALSE(FileExists(env.Root + "inst"));
  // An uninstall that removed nothing (no manifest): the copy goes, the Installer stays.
  WriteFileAtomic(env.Root + "inst", "x");
  CreateFolderPath(env.Root + "tmp/QX_2");
  WriteFileAtomic(env.Root + "tmp/QX_2/QX_b.tmp", "copy");
  // With zero attempts the Installer is not touched at all; only the copy and its folder go.
  FinishUninstallCopy(env.Root + "inst", env.Root + "tmp/QX_2/QX_b.tmp", [&](int) { ++pauses; }, 0);
  EXPECT_TRUE(FileExists(env.Root + "inst"));
  EXPECT_FALSE(FolderExists(env.Root + "tmp/QX_2"));
}

// ---- downloads ----

namespace {
// The members are initialised in the order they are declared, so info and cancel have to stand
// before the downloader that receives them. The log callback points into this object, which is why
// the object must stay where it is while the downloader is in use.
struct TDl {
  TAppInfo info;
  std::atomic<bool> cancel{false};
  std::vector<std::string> log;
  TDownloader dl;
  explicit TDl(const std::string& host) : info(Info(host)), dl(info, &cancel) {
    dl.Log = [this](const std::string& s, bool) { log.push_back(s); };
  }
};
// Letters that depend on the position, so that misplaced data is noticed. The text repeats after
// 169 bytes, because 13 steps of i / 13 together with the factor 7 come out at a multiple of 26. A
// range of 20480 bytes is 121 such periods and 31 bytes, so two swapped ranges would not look
// alike.
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = char('a' + (i * 7 + i / 13) % 26);
  return s;
}
} // namespace

TEST(InstallerDownload, RangesAndFaultsStillGiveAnIntactFile) {
  TEnvFolders env;
  TUpdateServer srv;
  // 50000 bytes need three ranges: two of 20480 bytes and a last one of 9040.
  const std::string body = Pattern(50000);
  const std::string small = Pattern(20481);
  srv.Put(kBase + "small", small);
  struct Case { const char* name; std::function<void()> knob; };
  const Case cases[] = {
      {"plain", [] {}},
      {"dropped", [&] { srv.DropFirst[kBase + "dropped"] = 2; }},
      {"ignored", [&] { srv.IgnoreRange.insert(kBase + "ignored"); }},
      {"shifted", [&] { srv.WrongRangeFirst[kBase + "shifted"] = 1; }},
      {"nolength", [&] { srv.NoLength.insert(kBase + "nolength"); }}};
  for (const auto& c : cases) {
    srv.Put(kBase + c.name, body);
    // The knob is keyed by the file's name and is set before the download begins; each case has
    // its own name, so the faults do not reach one another.
    c.knob();
    TDl d(srv.Host());
    EXPECT_EQ(d.dl.DownloadFile(c.name, env.Root + "dl"), kSaved) << c.name;
    // Compared inside EXPECT_TRUE, so a failure does not print both 50000-byte texts.
    EXPECT_TRUE(Slurp(env.Root + "dl/" + c.name) == body) << c.name;
  }
  TDl d(srv.Host());
  ASSERT_EQ(d.dl.DownloadFile("small", env.Root + "dl"), kSaved);
  std::vector<std::string> ranges;
  for (const auto& r : srv.Requests())
    if (r.Method == "GET" && r.Path == kBase + "small") ranges.push_back(r.Range);
  // One byte more than a range: the smallest size that takes two requests, and the second must
  // begin exactly where the first ended.
  EXPECT_EQ(ranges, (std::vector<std::string>{"bytes=0-20479", "bytes=20480-"}));
}

TEST(InstallerDownload, FailuresEndTheAttemptAndWriteNothing) {
  TEnvFolders env;
  TUpdateServer srv;
  srv.Put(kBase + "short", Pattern(20481));
  srv.HeadLength[kBase + "short"] = 30000; // the server delivers less than it announced
  srv.Put(kBase + "alwaysdrop", Pattern(30000));
  // Far more drops than the downloader has reconnects, so it has to give up by itself.
  srv.DropFirst[kBase + "alwaysdrop"] = 1000;
  for (const char* name : {"missing", "short", "alwaysdrop"}) {
    TDl d(srv.Host());
    EXPECT_EQ(d.dl.DownloadFile(name, env.Root + "dl"), kNotSaved) << name;
    EXPECT_FALSE(FileExists(env.Root + "dl/" + name)) << name;
  }
  // The size is asked for with HEAD first. A status such as 404 is an answer and ends the attempt
  // there, with no GET after it; only lost connections are tried again.
  EXPECT_EQ(srv.Count("HEAD", kBase + "missing"), 1); // a status is not retried
  EXPECT_EQ(srv.Count("GET", kBase + "missing"), 0);
  // The first request plus the permitted reconnects is the upper bound.
  EXPECT_LE(srv.Count("GET", kBase + "alwaysdrop"), kMaxReconnects + 1);

  TDl c(srv.Host());
  // Set before the download starts, so it must be noticed without waiting for a first block, and
  // no file may appear.
  c.cancel = true;
  srv.Put(kBase + "big", Pattern(100000));
  EXPECT_EQ(c.dl.DownloadFile("big", env.Root + "dl"), kNotSaved);
  EXPECT_FALSE(FileExists(env.Root + "dl/big"));

  // Nothing is expected to listen on port 1 of this machine, which gives a refused connection
  // without waiting for a time limit.
  TDl nobody("127.0.0.1:1");
  EXPECT_EQ(nobody.dl.DownloadFile("x", env.Root + "dl"), kNotSaved);
  EXPECT_TRUE(Contains(nobody.log, "[Connection Error] Reload File ..."));
  EXPECT_FALSE(nobody.dl.CheckInternet());

  TDl ok(srv.Host());
  srv.Put("/", "ok");
  srv.Put("/version.txt", "1");
  EXPECT_TRUE(ok.dl.CheckInternet());
  EXPECT_TRUE(Contains(ok.log, "Internet Connection OK"));
}

TEST(InstallerDownload, ReconnectLogNamesTheLostRange) {
  TEnvFolders env;
  TUpdateServer srv;
  srv.Put(kBase + "f", Pattern(30000));
  srv.DropFirst[kBase + "f"] = 1;
  TDl d(srv.Host());
  // A lost connection inside a download is repaired by the downloader itself: the result is still
  // kSaved, and only the log tells of the reconnect.
  ASSERT_EQ(d.dl.DownloadFile("f", env.Root + "dl"), kSaved);
  EXPECT_TRUE(Contains(d.log, "[Reconnect 1] Connection lost (-20480 - 0) ..."));
}

// ---- runs ----

namespace {
// The smallest release that has each kind of file. Tests reach into it by index, with 0 the
// program, 1 the device file, 2 the language file and 3 a file to be deleted, so further files are
// appended at the end. The deleted one also checks that entries to remove are not downloaded.
std::vector<TRelFile> Release() {
  return {{"quorvix", "main program v1", "StartMenuLink=\"1\" DesktopLink=\"1\"", "Quorvix V2"},
          {"Geraete\\Akku.ini", "[Geraet]\nA=1\n"},
          {"Language\\en.qm", Pattern(45000)},
          {"old.dll", "old", "Delete=\"1\""}};
}
} // namespace

// Installed into a folder that is also Quorvix's user folder (Settings.xml beside the program): an
// update replaces a device file only where the release changed it since the last run placed it; a
// device file the user or the program changed is kept and the log names it.
TEST(InstallerRun, AnUpdateInTheUsersFolderKeepsTheDeviceFilesChangedThere) {
  TEnvFolders env;
  TUpdateServer srv;
  auto rel = Release();
  rel.push_back({"Geraete\\Lader.ini", "[Geraet]\nL=1\n"});
  Publish(srv, rel);
  TRunner r(env, srv.Host());
  const std::string inst = DefaultInstallFolder(r.info);
  // A first installation without Settings.xml. It has to come before the changes below, because
  // "changed" is measured against what a previous run placed.
  ASSERT_EQ(r.Install(), TRunResult::Done);
  WriteFileAtomic(inst + "Settings.xml", "<Settings/>");
  // Quorvix wrote its AutoStart into the Akku's file; nobody touched the Lader's.
  const std::string mine = "[Geraet]\nA=1\nAutoStart=1\n";
  WriteFileAtomic(inst + "Geraete/Akku.ini", mine);
  // Both device files change in the release as well. The only difference between them is then the
  // user's edit, and that alone must decide which is kept.
  rel[1].Bytes = "[Geraet]\nA=2\n";
  rel.back().Bytes = "[Geraet]\nL=2\n";
  rel[0].Bytes = "main program v2";
  Publish(srv, rel);
  std::vector<std::string> log;
  ASSERT_EQ(r.Install(&log), TRunResult::Done) << testing::PrintToString(log);
  EXPECT_EQ(Slurp(inst + "Geraete/Akku.ini"), mine);
  EXPECT_TRUE(Contains(log, "  Kept : Geraete\\Akku.ini - changed in the user folder")) << testing::PrintToString(log);
  EXPECT_EQ(Slurp(inst + "Geraete/Lader.ini"), "[Geraet]\nL=2\n") << "the release's change is placed";
  EXPECT_EQ(Slurp(inst + "quorvix"), "main program v2");
  // Updated again, the kept file stays kept.
  rel[1].Bytes = "[Geraet]\nA=3\n";
  Publish(srv, rel);
  // The edit must still be recognised after an update that kept the file; if that update had
  // recorded the release's version as placed, this run could take the user's file for an outdated
  // one.
  ASSERT_EQ(r.Install(&log), TRunResult::Done);
  EXPECT_EQ(Slurp(inst + "Geraete/Akku.ini"), mine);
  // Without Settings.xml the folder is the program's alone: the release's file replaces it.
  ::unlink((inst + "Settings.xml").c_str());
  ASSERT_EQ(r.Install(&log), TRunResult::Done);
  EXPECT_EQ(Slurp(inst + "Geraete/Akku.ini"), "[Geraet]\nA=3\n");
}

TEST(InstallerRun, WebInstallUpdateAndUninstall) {
  TEnvFolders env;
  TUpdateServer srv;
  auto rel = Release();
  Publish(srv, rel);
  TRunner r(env, srv.Host());
  const std::string inst = DefaultInstallFolder(r.info);
  EXPECT_EQ(inst, env.Root + "home/.local/opt/Quorvix V2/");
  CreateFolderPath(inst);
  // Two leftovers from before the run: a file that the release deletes, and a package that was not
  // downloaded by this run. The first must go, the second must stay unopened.
  WriteFileAtomic(inst + "old.dll", "stale");
  WriteFileAtomic(inst + "stray.qxzip", BuildZip({{"stray.txt", "not from this run"}}));

  std::vector<std::string> log;
  ASSERT_EQ(r.Install(&log), TRunResult::Done) << testing::PrintToString(log);
  EXPECT_EQ(Slurp(inst + "quorvix"), "main program v1");
  EXPECT_EQ(Slurp(inst + "Geraete/Akku.ini"), "[Geraet]\nA=1\n");
  EXPECT_TRUE(Slurp(inst + "Language/en.qm") == Pattern(45000));
  EXPECT_FALSE(FileExists(inst + "old.dll"));
  EXPECT_TRUE(FileExists(inst + "stray.qxzip")); // only this run's packages are opened
  EXPECT_FALSE(FileExists(inst + "stray.txt"));
  // HEAD and GET are both counted, as either would show that the run had asked for a file it is
  // only meant to remove.
  EXPECT_EQ(srv.Count("GET", kBase + "old.dll.qxzip") + srv.Count("HEAD", kBase + "old.dll.qxzip"), 0);
  EXPECT_TRUE(FileExists(inst + "Install.xml"));
  // What lies in the folder afterwards is a copy of the installer without archive entries, so its
  // next start is a web update.
  EXPECT_EQ(ReadOwnArchive(inst + "Installer").Entries, 0);
  EXPECT_EQ(::access((inst + "Installer").c_str(), X_OK), 0);
  EXPECT_NE(Slurp(inst + "Installer.log").find("Installation / Update done successfully !"), std::string::npos);
  // Three of the four files are fetched; the one to delete does not count as work.
  EXPECT_EQ(r.overall.back(), std::make_pair(3, 3));

  TManifest m;
  std::string mpath;
  ASSERT_TRUE(FindManifest(r.info, m, mpath));
  EXPECT_EQ(mpath, env.Root + "data/quorvix-installer/Quorvix V2.ini");
  EXPECT_EQ(m.DisplayName, "Quorvix V2");
  // The path contains a space, so it is quoted within the command.
  EXPECT_EQ(m.UninstallString, "\"" + inst + "Installer\" /uninstall");
  EXPECT_EQ(m.InstallLocation, inst);
  // Installer and description are in the list as well, because the uninstall goes by the manifest
  // and would otherwise leave them behind.
  for (const char* f : {"quorvix", "Geraete/Akku.ini", "Installer", "Install.xml"})
    EXPECT_NE(std::find(m.Files.begin(), m.Files.end(), inst + f), m.Files.end()) << f;
  const std::string apps = env.Root + "data/applications/Quorvix V2/";
  EXPECT_EQ(m.LinkDirectory, apps);
  // Three entries in the menu folder and one on the desktop. The last depends both on the file's
  // DesktopLink property and on the runner's CreateDesktopIcon setting.
  for (const std::string& e : {apps + "Quorvix V2.desktop", apps + "Quorvix V2 Deinstallation.desktop",
                              apps + "Quorvix V2 Webupdate.desktop", env.Root + "desktop/Quorvix V2.desktop"}) {
    EXPECT_TRUE(FileExists(e)) << e;
    EXPECT_NE(std::find(m.DesktopEntries.begin(), m.DesktopEntries.end(), e), m.DesktopEntries.end()) << e;
  }
  EXPECT_NE(Slurp(apps + "Quorvix V2 Webupdate.desktop").find("\"/webupdate\""), std::string::npos);
  EXPECT_NE(Slurp(apps + "Quorvix V2.desktop").find("MimeType=application/x-quorvix-datei;"), std::string::npos);

  // Update with equal digests: nothing fetched, records written again.
  auto packageGets = [&] {
    int n = 0;
    // Only GET requests for packages count. The description itself is fetched on an update too and
    // must not disturb the comparison.
    for (const auto& q : srv.Requests()) n += q.Method == "GET" && q.Path.find(".qxzip") != std::string::npos;
    return n;
  };
  r.overall.clear();
  const int gets = packageGets();
  ::unlink((inst + "Installer.log").c_str());
  ASSERT_EQ(r.Install(&log), TRunResult::Done);
  // With nothing to fetch the progress starts at 0 of 0, so a display that divides by the total
  // has to expect zero.
  EXPECT_EQ(r.overall.front(), std::make_pair(0, 0));
  EXPECT_EQ(packageGets(), gets);
  EXPECT_TRUE(Contains(log, "Starting UPDTAE ..."));
  // Deleted just before the run, so its presence proves that this run wrote it.
  EXPECT_TRUE(FileExists(inst + "Installer.log"));
  EXPECT_TRUE(FileExists(apps + "Quorvix V2 Deinstallation.desktop"));

  // One changed file (a lower-case digest counts as equal): exactly one package.
  rel[0].Bytes = "main program v2";
  // Only the letter case of the digest differs from the installed state. Were the comparison
  // exact, this file would be fetched too and the count below would be 2.
  rel[1].MD5 = ToLower(BytesMD5Hex(rel[1].Bytes));
  Publish(srv, rel);
  // The server counts over its whole life, so the run's share is the difference between two
  // readings.
  int before = srv.Count("GET", kBase + "quorvix.qxzip") + srv.Count("GET", kBase + "Geraete\\Akku.ini.qxzip");
  ASSERT_EQ(r.Install(&log), TRunResult::Done);
  EXPECT_EQ(srv.Count("GET", kBase + "quorvix.qxzip") + srv.Count("GET", kBase + "Geraete\\Akku.ini.qxzip") - before, 1);
  EXPECT_EQ(r.overall.back(), std::make_pair(1, 1));
  EXPECT_EQ(Slurp(inst + "quorvix"), "main program v2");

  // Uninstall keeps what it did not place.
  WriteFileAtomic(inst + "Geraete/user.ini", "mine");
  WriteFileAtomic(apps + "other.desktop", "not ours");
  WriteFileAtomic(env.Root + "desktop/mine.desktop", "[Desktop Entry]\nExec=\"" + inst + "quorvix\"\n");
  // Read again, since the updates have rewritten the manifest in the meantime.
  ASSERT_TRUE(FindManifest(r.info, m, mpath));
  // The empty events leave all callbacks unset; a run has to work without anyone listening.
  TInstallRun un(r.Setup(), {}, &r.cancel);
  ASSERT_EQ(un.Uninstall(m, mpath), TRunResult::Done);
  EXPECT_TRUE(Contains(un.LogLines(), inst + " -> not empty"));
  EXPECT_EQ(Slurp(inst + "Geraete/user.ini"), "mine");
  EXPECT_FALSE(FileExists(inst + "quorvix"));
  EXPECT_FALSE(FileExists(inst + "Installer"));
  EXPECT_FALSE(FileExists(inst + "Installer.log"));
  // This folder became empty and goes, while Geraete stays because of the user's file in it.
  EXPECT_FALSE(FolderExists(inst + "Language"));
  EXPECT_TRUE(FileExists(apps + "other.desktop"));
  // Ownership comes from the manifest's list and not from where an entry points.
  EXPECT_TRUE(FileExists(env.Root + "desktop/mine.desktop")); // points into the folder, but not listed
  EXPECT_FALSE(FileExists(apps + "Quorvix V2.desktop"));
  EXPECT_FALSE(FileExists(env.Root + "desktop/Quorvix V2.desktop"));
  EXPECT_FALSE(FileExists(mpath));
  EXPECT_FALSE(FindManifest(r.info, m, mpath));
}

// The desktop entries name the shipped icon and their menu categories, and a desktop accepts them.
TEST(InstallerRun, DesktopEntriesCarryIconAndCategories) {
  TEnvFolders env;
  TUpdateServer srv;
  auto rel = Release();
  rel.push_back({"framesmith", "editor", "StartMenuLink=\"1\"", "Framesmith"});
  // The release has to ship the picture: the Icon line checked below names this file in the
  // install folder.
  rel.push_back({"desktop\\quorvix.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"});
  Publish(srv, rel);
  TRunner r(env, srv.Host());
  ASSERT_EQ(r.Install(), TRunResult::Done);
  const std::string inst = DefaultInstallFolder(r.info);
  const std::string apps = env.Root + "data/applications/Quorvix V2/";
  const std::pair<std::string, const char*> entries[] = {
      {apps + "Quorvix V2.desktop", "Categories=Science;Electronics;\n"},
      {env.Root + "desktop/Quorvix V2.desktop", "Categories=Science;Electronics;\n"},
      {apps + "Framesmith.desktop", "Categories=Development;Electronics;\n"},
      {apps + "Quorvix V2 Deinstallation.desktop", "Categories=System;\n"},
      {apps + "Quorvix V2 Webupdate.desktop", "Categories=System;\n"}};
  // The external checker is optional. The texts are compared in either case, and the skip at the
  // end only reports that the checker did not take part.
  const bool validate = std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0;
  for (const auto& [entry, categories] : entries) {
    const std::string text = Slurp(entry);
    EXPECT_NE(text.find("Icon=" + inst + "desktop/quorvix.svg\n"), std::string::npos) << entry << "\n" << text;
    EXPECT_NE(text.find(categories), std::string::npos) << entry << "\n" << text;
    if (validate) {
      EXPECT_EQ(std::system(("desktop-file-validate " + QuoteArg(entry)).c_str()), 0) << entry;
    }
  }
  if (!validate) GTEST_SKIP() << "desktop-file-validate is missing (bash scripts/install-deps.sh)";
}

// The uninstall removes every folder the Installer made, once it is empty: the install folder and
// those made on the way to it (~/.local/opt), the start-menu folder and the applications folder,
// the folders of its uninstall entry and of its settings. Folders that were there before, or that
// hold something else now, stay.
TEST(InstallerRun, UninstallOfACleanInstallRemovesTheFoldersItMade) {
  for (bool othersThere : {false, true}) {
    SCOPED_TRACE(othersThere ? "the folders hold other files" : "a fresh home");
    TEnvFolders env;
    TUpdateServer srv;
    Publish(srv, Release());
    TRunner r(env, srv.Host());
    // What the run makes in a fresh home.
    const std::vector<std::string> made = {env.Root + "home/.local",      env.Root + "home/.local/opt",
                                           env.Root + "data/applications", env.Root + "data/quorvix-installer",
                                           env.Root + "config/quorvix-installer"};
    const std::vector<std::string> others = {env.Root + "home/.local/opt/other/a", env.Root + "data/applications/other.desktop"};
    if (othersThere) {
      for (const auto& f : others) ASSERT_TRUE(CreateFolderPath(f.substr(0, f.rfind('/'))) && WriteFileAtomic(f, "x"));
    }
    // The runner passes its settings in memory, so the settings folder exists only because the
    // file is saved here, as the Installer's window would leave it.
    ASSERT_TRUE(SaveSettings(SettingsPath(r.info.GUID), r.settings));
    ASSERT_EQ(r.Install(), TRunResult::Done);
    TManifest m;
    std::string mpath;
    ASSERT_TRUE(FindManifest(r.info, m, mpath));
    TInstallRun un(r.Setup(), {}, &r.cancel);
    ASSERT_EQ(un.Uninstall(m, mpath), TRunResult::Done);
    EXPECT_TRUE(un.UninstallFolderRemoved());
    EXPECT_FALSE(FolderExists(m.InstallLocation));
    EXPECT_FALSE(FolderExists(env.Root + "data/applications/Quorvix V2"));
    for (const auto& f : made) {
      // A file under opt/other keeps .local and .local/opt, and the foreign entry keeps the
      // applications folder. The two folders that belong to the Installer alone go in both rounds.
      const bool holdsOthers = othersThere && (f == env.Root + "home/.local" || f == env.Root + "home/.local/opt" ||
                                               f == env.Root + "data/applications");
      EXPECT_EQ(FolderExists(f), holdsOthers) << f;
    }
    for (const auto& f : others) EXPECT_EQ(FileExists(f), othersThere) << f;
    // These were there before the installation. Removing empty parents must stop at them although
    // they may be empty now.
    for (const char* kept : {"home", "data", "config", "desktop"}) EXPECT_TRUE(FolderExists(env.Root + kept)) << kept;
  }
}

TEST(InstallerRun, BadPackagesAndDescriptionsEndAsFailed) {
  struct Case {
    const char* name;
    std::function<void(TUpdateServer&, std::vector<TRelFile>&)> spoil;
    TRunResult want;
    int tries = 0;  // attempts at the package (0: not looked at)
  };
  // Each case spoils one thing in an otherwise good release. The first package is a valid archive
  // with other content, so only the digest gives it away; the next two fail while unpacking. A
  // faulty package is fetched again, five attempts in all, before the file counts as failed.
  const Case cases[] = {
      {"corrupt package",
       [](TUpdateServer& s, std::vector<TRelFile>&) { s.Put(kBase + "Geraete\\Akku.ini.qxzip", BuildZip({{"Geraete/Akku.ini", "tampered"}})); },
       TRunResult::Failed, 5},
      {"damaged zip", [](TUpdateServer& s, std::vector<TRelFile>&) { s.Put(kBase + "Geraete\\Akku.ini.qxzip", "PK\x03\x04 broken"); },
       TRunResult::Failed, 5},
      {"damaged entry",
       [](TUpdateServer& s, std::vector<TRelFile>& rel) {
         s.Put(kBase + "Geraete\\Akku.ini.qxzip", WithFirstEntryDamaged(BuildZip({{"Geraete/Akku.ini", rel[1].Bytes}})));
       },
       TRunResult::Failed, 5},
      {"404", [](TUpdateServer& s, std::vector<TRelFile>&) { s.Remove(kBase + "Geraete\\Akku.ini.qxzip"); },
       TRunResult::Failed, 5},  // each attempt ended by the status
      {"evil entry",
       [](TUpdateServer& s, std::vector<TRelFile>& rel) {
         // The right file is in the package too, with a matching digest. The entry that climbs out
         // of the folder is thus the only reason to refuse it.
         s.Put(kBase + "Geraete\\Akku.ini.qxzip", BuildZip({{"Geraete/Akku.ini", rel[1].Bytes}, {"../../../../outside/evil", "E"}}));
       },
       TRunResult::Failed, 5},
      {"bad Filename",
       [](TUpdateServer& s, std::vector<TRelFile>& rel) {
         // The name is refused while the description is read, so the run ends before it looks at
         // any package; hence no number of tries for this case.
         rel.push_back({"..\\..\\..\\..\\outside\\x", "X"});
         s.Put(kBase + "Install.xml", InstallXmlFor(rel));
       },
       TRunResult::DescriptionError}};
  for (const auto& c : cases) {
    TEnvFolders env;
    TUpdateServer srv;
    auto rel = Release();
    Publish(srv, rel);
    c.spoil(srv, rel);
    TRunner r(env, srv.Host());
    // The run is made by hand here, because Install returns only result and log, while this test
    // also asks for the failed files.
    TInstallRun run(r.Setup(), r.Events(), &r.cancel);
    EXPECT_EQ(run.Run(), c.want) << c.name;
    const std::vector<std::string> log = run.LogLines();
    const std::string inst = DefaultInstallFolder(r.info);
    if (c.want == TRunResult::Failed) {
      EXPECT_FALSE(run.FailedFiles().empty()) << c.name;
      EXPECT_TRUE(Contains(log, "Installation / Update failed")) << c.name;
      EXPECT_FALSE(Contains(log, "done successfully")) << c.name;
    }
    EXPECT_FALSE(FolderExists(inst)) << c.name; // a fresh installation that fails places nothing
    std::vector<std::string> outside;
    ListFilesRecursive(outside, env.Root + "outside", "", true, true);
    EXPECT_TRUE(outside.empty()) << c.name;
    std::vector<std::string> tmp;
    ListFilesRecursive(tmp, env.Root + "tmp", "", true, true);
    // Downloads and unpacked files pass through a work folder under tmp, which a run has to clear
    // away on failure as well.
    EXPECT_TRUE(tmp.empty()) << c.name << ": work folder left behind";
    if (c.tries > 0) {
      // An attempt begins with one HEAD request, so their number is the number of attempts.
      EXPECT_EQ(srv.Count("HEAD", kBase + "Geraete\\Akku.ini.qxzip"), c.tries) << c.name;
    }
  }
}

TEST(InstallerRun, OfflineSetupVerifiesAndCancelLeavesNothing) {
  TEnvFolders env;
  auto rel = Release();
  rel[2].MD5 = std::string(32, '0'); // a file of the archive that does not match its digest
  std::vector<std::pair<std::string, std::string>> entries{{"Install.xml", InstallXmlFor(rel)}};
  for (const auto& f : rel) entries.emplace_back(ToFsPath(f.Name), f.Bytes);
  // No server answers at this address, so whatever the run uses must come from the setup file.
  TRunner r(env, "127.0.0.1:1", entries);
  std::vector<std::string> log;
  ASSERT_EQ(r.Install(&log), TRunResult::Failed);
  const std::string inst = DefaultInstallFolder(r.info);
  // A single file with a wrong digest stops the whole installation, though the other files are
  // good.
  EXPECT_FALSE(FolderExists(inst));
  EXPECT_TRUE(Contains(log, "Error : Installation / Update failed - Language\\en.qm"));
  EXPECT_TRUE(Contains(log, "Error : Installation incomplete - nothing placed"));

  TEnvFolders env2;
  TRunner c(env2, "127.0.0.1:1", entries);
  TRunEvents ev = c.Events();
  // Cancels at the first moment the run allows it. The wrong digest is still in the archive, so
  // the result Cancelled also shows that the run stopped before it judged the files.
  ev.CancelEnabled = [&](bool on) { if (on) c.cancel = true; }; // "OK" pressed as soon as it can be
  TInstallRun run(c.Setup(), ev, &c.cancel);
  EXPECT_EQ(run.Run(), TRunResult::Cancelled);
  EXPECT_FALSE(FolderExists(DefaultInstallFolder(c.info)));
  EXPECT_TRUE(Contains(run.LogLines(), "Cansel installation done !"));
}

TEST(InstallerRun, OfflineReleaseHoldingTheServersPackageInstalls) {
  TEnvFolders env;
  auto rel = Release();
  std::vector<std::pair<std::string, std::string>> entries{{"Install.xml", InstallXmlFor(rel)}};
  // The main program as the update server keeps it, the rest as plain files.
  entries.emplace_back("quorvix.qxzip", BuildZip({{"quorvix", rel[0].Bytes}}));
  for (size_t i = 1; i < rel.size(); ++i) entries.emplace_back(ToFsPath(rel[i].Name), rel[i].Bytes);
  TRunner r(env, "127.0.0.1:1", entries);
  std::vector<std::string> log;
  ASSERT_EQ(r.Install(&log), TRunResult::Done) << testing::PrintToString(log);
  const std::string inst = DefaultInstallFolder(r.info);
  EXPECT_EQ(Slurp(inst + "quorvix"), "main program v1");
  // The package is only a means of transport and must not arrive in the install folder.
  EXPECT_FALSE(FileExists(inst + "quorvix.qxzip"));
  TManifest m;
  std::string p;
  ASSERT_TRUE(FindManifest(r.info, m, p));
  EXPECT_NE(std::find(m.Files.begin(), m.Files.end(), inst + "quorvix"), m.Files.end());
  EXPECT_TRUE(FileExists(env.Root + "desktop/Quorvix V2.desktop"));
}

// A failed installation leaves the system as it was: no file of its own, no uninstall entry, no
// manifest and no desktop entries; what the chosen folder held before stays. The next run is an
// installation again.
TEST(InstallerRun, AFailedInstallationLeavesNoFileAndNoEntryBehind) {
  // A case sets either offline, which changes the setup's entries, or web, which changes the
  // server; an unset offline selects the web route. Before runs first, so that its files count as
  // the user's.
  struct Case {
    const char* name;
    std::function<void(std::vector<std::pair<std::string, std::string>>&)> offline; // unset: web
    std::function<void(TUpdateServer&)> web;
    std::function<void(const std::string& inst)> before; // the folder's content before the run
  };
  const Case cases[] = {
      {"offline, program missing",
       [](auto& e) { e.erase(std::remove_if(e.begin(), e.end(), [](auto& x) { return x.first == "quorvix"; }), e.end()); }, {}},
      {"offline, damaged package instead of the program",
       [](auto& e) {
         for (auto& x : e)
           if (x.first == "quorvix") x = std::make_pair(std::string("quorvix.qxzip"), BuildZip({{"quorvix", "tampered"}}));
       },
       {}},
      {"web, package missing", {}, [](TUpdateServer& s) { s.Remove(kBase + "quorvix.qxzip"); }},
      {"web, a file that cannot be placed", {}, [](TUpdateServer&) {},
       [](const std::string& inst) {
         WriteFileAtomic(inst + "mine.txt", "the user's");
         // The folder bears the name of a file to be placed and is not empty, so placing fails
         // after earlier files have already been copied. They have to be taken back without harm
         // to mine.txt.
         CreateFolderPath(inst + "Language/en.qm/x"); // a folder where the third file goes
       }}};
  for (const auto& c : cases) {
    TEnvFolders env;
    TUpdateServer srv;
    const std::string opt = env.Root + "home/.local/opt";
    std::vector<std::string> before;
    if (c.before) {
      // Called before the listing, because the comparison at the end needs the folder's state just
      // before the run.
      c.before(opt + "/Quorvix V2/");
      ListFilesRecursive(before, opt, "", true, true);
    }
    auto rel = Release();
    std::vector<std::pair<std::string, std::string>> entries;
    if (c.offline) {
      entries.emplace_back("Install.xml", InstallXmlFor(rel));
      for (const auto& f : rel) entries.emplace_back(ToFsPath(f.Name), f.Bytes);
      c.offline(entries);
    } else {
      Publish(srv, rel);
      c.web(srv);
    }
    TRunner r(env, srv.Host(), entries);
    // Menu entries are asked for explicitly, so their absence afterwards is due to the failure and
    // not to a setting.
    r.settings.CreateStartMenu = true;
    std::vector<std::string> log;
    EXPECT_EQ(r.Install(&log), TRunResult::Failed) << c.name;
    EXPECT_TRUE(Contains(log, "Installation / Update failed")) << c.name;
    TManifest m;
    std::string p;
    EXPECT_FALSE(FindManifest(r.info, m, p)) << c.name;
    EXPECT_FALSE(FileExists(ManifestPath(UserManifestFolder(), r.info.GUID))) << c.name;
    std::vector<std::string> entriesLeft;
    ListFilesRecursive(entriesLeft, env.Root + "desktop", "", true, true);
    ListFilesRecursive(entriesLeft, env.Root + "data/applications", "", true, true);
    EXPECT_TRUE(entriesLeft.empty()) << c.name << ": " << testing::PrintToString(entriesLeft);
    EXPECT_FALSE(r.Setup().UpdateMode) << c.name;
    std::vector<std::string> after;
    ListFilesRecursive(after, opt, "", true, true);
    // The listing holds names only: nothing may have been added and nothing may be gone.
    EXPECT_EQ(after, before) << c.name;
    if (!c.before) {
      // Even the folder above the install folder was made by the run and has to go again.
      EXPECT_FALSE(FolderExists(opt)) << c.name;
    }
  }
}

TEST(InstallerRun, SystemWideWithoutPkexecPlacesNothing) {
  // Root writes into a folder without write permission, so the refusal this test waits for would
  // not come.
  if (::geteuid() == 0) GTEST_SKIP() << "root can write every folder";
  TEnvFolders env;
  TUpdateServer srv;
  Publish(srv, Release());
  TRunner r(env, srv.Host());
  CreateFolderPath(env.Root + "system-opt");
  ::chmod((env.Root + "system-opt").c_str(), 0555);
  // PATH is replaced by a folder without pkexec, so the request for administrator rights fails at
  // once and no dialog can open. The old value and the folder's permissions are restored before
  // the first check.
  const char* oldPath = std::getenv("PATH");
  std::string saved = oldPath ? oldPath : "";
  ::setenv("PATH", (env.Root + "outside").c_str(), 1);
  TRunSetup s = r.Setup();
  // The parent folder is read-only, which makes the run take the route for system-wide folders.
  s.InstallFolder = env.Root + "system-opt/Quorvix V2/";
  TInstallRun run(s, r.Events(), &r.cancel);
  TRunResult res = run.Run();
  ::setenv("PATH", saved.c_str(), 1);
  ::chmod((env.Root + "system-opt").c_str(), 0755);
  EXPECT_EQ(res, TRunResult::PlaceRefused);
  EXPECT_EQ(run.PlaceError(), "pkexec not available");
  EXPECT_FALSE(FolderExists(s.InstallFolder));
  TManifest m;
  std::string p;
  EXPECT_FALSE(FindManifest(r.info, m, p));
}

TEST(InstallerPlace, PlanFileRefusesUnsafeLines) {
  TPlan plan;
  std::string err;
  // Fields are separated by tabs: operation, target below the install folder, source, and the mode
  // as a decimal number. 493 is 0755, as 7*64 + 5*8 + 5.
  const std::string good = "installdir\t/opt/Q/\ncopy\tbin/q\t/tmp/s/stage/q\t493\nmanifest\tQuorvix V2\t/tmp/s/manifest.ini\n";
  ASSERT_TRUE(ParsePlan(good, "/tmp/s", plan, err)) << err;
  EXPECT_EQ(plan.Ops.size(), 1u);
  EXPECT_EQ(plan.Ops[0].Mode, 0755u);
  // In turn: an install folder that is not absolute, a target that climbs out, a source outside
  // the staging folder, a manifest name with a path in it, an unknown operation, and a copy before
  // any install folder is named. These limits matter because a plan may be carried out with
  // administrator rights.
  for (const char* bad : {"installdir\trelative\n", "installdir\t/opt/Q/\ncopy\t../x\t/tmp/s/a\t420\n",
                                "installdir\t/opt/Q/\ncopy\tx\t/etc/shadow\t420\n", "installdir\t/opt/Q/\nmanifest\t../x\t/tmp/s/m\n",
                                "installdir\t/opt/Q/\nrun\tsomething\n", "copy\tx\t/tmp/s/a\t420\n"})
    EXPECT_FALSE(ParsePlan(bad, "/tmp/s", plan, err)) << bad;
  TPlaceResult r;
  r.Started = true;
  r.CreatedFiles = {"/opt/Q/a"};
  r.Log = {"Copy File : /opt/Q/a"};
  // The result travels as text between two processes, so what is written must parse back to the
  // same lists.
  TPlaceResult back = ParsePlaceResult(PlaceResultText(r));
  EXPECT_TRUE(back.Started);
  EXPECT_EQ(back.CreatedFiles, r.CreatedFiles);
}

TEST(InstallerPlace, AnIncompleteInstallationRemovesWhatItPlaced) {
  TEnvFolders env;
  const std::string staging = env.Root + "tmp/stage/";
  CreateFolderPath(staging);
  WriteFileAtomic(staging + "a", "A");
  WriteFileAtomic(staging + "manifest.ini", "[Uninstall]\nDisplayName=Quorvix V2\n");
  TPlan plan;
  plan.InstallFolder = env.Root + "home/inst/";
  // The second source does not exist. The first file is therefore already in place when the plan
  // fails, and there is something to roll back.
  plan.Ops = {{TPlanOp::Copy, staging + "a", "a", 0644}, {TPlanOp::Copy, staging + "gone", "b", 0644}};
  plan.ManifestGuid = "Quorvix V2";
  plan.ManifestFile = staging + "manifest.ini";
  plan.ManifestNeedsAllFiles = true;
  TPlan back;
  std::string err;
  // The plan goes through its text form here to show that the demand for all files is not lost on
  // the way to the placing process.
  ASSERT_TRUE(ParsePlan(PlanText(plan), env.Root + "tmp/stage", back, err)) << err;
  EXPECT_TRUE(back.ManifestNeedsAllFiles);
  TPlaceResult r = ExecutePlan(plan);
  EXPECT_EQ(r.FailedFiles, std::vector<std::string>{"b"});
  EXPECT_TRUE(r.RolledBack);
  EXPECT_TRUE(ParsePlaceResult(PlaceResultText(r)).RolledBack);
  // Neither manifest nor install folder may remain; a manifest left behind would make the next run
  // an update of nothing.
  EXPECT_FALSE(FileExists(ManifestPath(UserManifestFolder(), "Quorvix V2")));
  EXPECT_FALSE(FolderExists(plan.InstallFolder));
  // Without the operation that cannot succeed the same plan is complete, and now the manifest
  // stays.
  plan.Ops.pop_back();
  r = ExecutePlan(plan);
  EXPECT_TRUE(r.FailedFiles.empty());
  TManifest m;
  ASSERT_TRUE(m.Parse(ManifestPath(UserManifestFolder(), "Quorvix V2")));
  EXPECT_EQ(m.DisplayName, "Quorvix V2");
  EXPECT_EQ(m.Files, std::vector<std::string>{plan.InstallFolder + "a"});
  // Folders are listed without the trailing slash, unlike the install folder in the plan.
  EXPECT_EQ(m.Folders, std::vector<std::string>{env.Root + "home/inst"});
}

// The manifest is written as the files are placed: an installation that ends half way (the
// process ended after two files) is found as one, and its uninstall removes every placed file.
TEST(InstallerRun, AnInterruptedInstallationIsUninstalledWhole) {
  TEnvFolders env;
  TUpdateServer srv;
  Publish(srv, Release());
  TRunner r(env, srv.Host());
  TInstallRun run(r.Setup(), r.Events(), &r.cancel);
  std::vector<std::string> placed;
  // Placer stands in for the placing step. This one places two files for real and then throws, so
  // nothing the run would do after placing takes place, much as if the process had ended there.
  run.Placer = [&](const TPlan& plan, const std::string&, std::string&) -> TPlaceResult {
    TPlan part = plan;
    part.Ops.resize(2);
    part.ManifestNeedsAllFiles = false; // it never gets to its end
    placed = ExecutePlan(part).CreatedFiles;
    throw std::runtime_error("the Installer was ended");
  };
  EXPECT_THROW(run.Run(), std::runtime_error);
  ASSERT_EQ(placed.size(), 2u);
  TManifest m;
  std::string mpath;
  ASSERT_TRUE(FindManifest(r.info, m, mpath));
  // The manifest names exactly the files that were placed, neither the whole plan nor an empty
  // list. That is what allows the uninstall below to remove them all.
  EXPECT_EQ(m.Files, placed);
  for (const auto& f : placed) EXPECT_TRUE(FileExists(f)) << f;

  TInstallRun un(r.Setup(), {}, &r.cancel);
  ASSERT_EQ(un.Uninstall(m, mpath), TRunResult::Done);
  for (const auto& f : placed) EXPECT_FALSE(FileExists(f)) << f;
  EXPECT_FALSE(FolderExists(m.InstallLocation));
  EXPECT_FALSE(FindManifest(r.info, m, mpath));
}

// "/uninstall" where no installation is recorded says so and removes nothing.
TEST(InstallerRun, UninstallWithoutAManifestRemovesNothingAndSaysSo) {
  TEnvFolders env;
  TRunner r(env, "127.0.0.1:1");
  const std::string inst = DefaultInstallFolder(r.info);
  CreateFolderPath(inst);
  WriteFileAtomic(inst + "quorvix", "placed by someone");
  TManifest none;
  TInstallRun un(r.Setup(), {}, &r.cancel);
  // An empty manifest with an empty path is how a search that found nothing looks. The folder
  // exists with a file in it, so removing by the default location instead of by a record would be
  // noticed.
  EXPECT_EQ(un.Uninstall(none, ""), TRunResult::NoManifest);
  EXPECT_TRUE(Contains(un.LogLines(), "Error : No uninstall entry found in " + UserManifestFolder()));
  EXPECT_FALSE(Contains(un.LogLines(), "done successfully"));
  EXPECT_EQ(Slurp(inst + "quorvix"), "placed by someone");
}

TEST(InstallerRun, AShortcutThatCannotBeMadeIsLoggedAndTheRunGoesOn) {
  TEnvFolders env;
  TUpdateServer srv;
  Publish(srv, Release());
  // With a file in place of the desktop folder, the folder cannot be made and the shortcut has
  // nowhere to go.
  WriteFileAtomic(env.Root + "desktop-file", "a file where the desktop folder should be");
  ::setenv("XDG_DESKTOP_DIR", (env.Root + "desktop-file").c_str(), 1);
  TRunner r(env, srv.Host());
  std::vector<std::string> log;
  EXPECT_EQ(r.Install(&log), TRunResult::Done);
  EXPECT_TRUE(Contains(log, "Error in CreateShortcut"));
  EXPECT_TRUE(Contains(log, "Installation / Update done successfully !"));
  TManifest m;
  std::string p;
  ASSERT_TRUE(FindManifest(r.info, m, p));
  // A shortcut that was not made is not recorded either, so the uninstall does not look for it.
  EXPECT_EQ(std::count_if(m.DesktopEntries.begin(), m.DesktopEntries.end(),
                          [&](const std::string& e) { return e.find("desktop-file") != std::string::npos; }),
            0);
}

// An update whose package of a file is missing places the others; its description keeps that
// file's previous entry, so the next run with the release whole places it. A shipped view the
// user saved over is kept like a device file.
TEST(InstallerRun, AFileNotPlacedIsPlacedByTheNextUpdate) {
  TEnvFolders env;
  TUpdateServer srv;
  auto rel = Release();
  rel.push_back({"Templates Desktop\\Live Anzeige.qxd", "view v1"});
  Publish(srv, rel);
  TRunner r(env, srv.Host());
  const std::string inst = DefaultInstallFolder(r.info);
  ASSERT_EQ(r.Install(), TRunResult::Done);
  WriteFileAtomic(inst + "Settings.xml", "<Settings/>");
  WriteFileAtomic(inst + "Templates Desktop/Live Anzeige.qxd", "the user's view");
  rel[1].Bytes = "[Geraet]\nA=2\n";
  rel[2].Bytes = Pattern(46000);
  rel[0].Bytes = "main program v2";
  Publish(srv, rel);
  // Has to follow Publish, which puts all packages on the server, this one included.
  srv.Remove(kBase + "Geraete\\Akku.ini.qxzip");
  std::vector<std::string> log;
  // An update behaves differently from a first installation here: it reports Failed, yet the files
  // that did arrive stay in place.
  EXPECT_EQ(r.Install(&log), TRunResult::Failed) << testing::PrintToString(log);
  EXPECT_EQ(Slurp(inst + "Geraete/Akku.ini"), "[Geraet]\nA=1\n");
  EXPECT_EQ(Slurp(inst + "quorvix"), "main program v2");
  EXPECT_EQ(Slurp(inst + "Templates Desktop/Live Anzeige.qxd"), "the user's view");
  EXPECT_TRUE(Contains(log, "  Kept : Templates Desktop\\Live Anzeige.qxd - changed in the user folder"))
      << testing::PrintToString(log);
  // The same release whole: the file left out is placed, the user's view still kept.
  Publish(srv, rel);
  log.clear();
  ASSERT_EQ(r.Install(&log), TRunResult::Done) << testing::PrintToString(log);
  // Placed only if the run still sees a difference. Had the failed update recorded the new digest
  // for this file, it would now pass as up to date and stay old.
  EXPECT_EQ(Slurp(inst + "Geraete/Akku.ini"), "[Geraet]\nA=2\n");
  EXPECT_EQ(Slurp(inst + "Templates Desktop/Live Anzeige.qxd"), "the user's view");
  EXPECT_TRUE(Slurp(inst + "Language/en.qm") == Pattern(46000));
}

namespace {

// Every file and folder below a folder with its bytes and mode.
std::map<std::string, std::string> TreeOf(const std::string& root) {
  // Gives a snapshot that can be compared as a plain map. Times are not part of it, so a file that
  // was replaced and restored counts as unchanged when bytes and mode agree.
  std::map<std::string, std::string> tree;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    struct stat st{};
    ::lstat(e.path().c_str(), &st);
    // 07777 keeps the permission bits with set-id and sticky and drops the file type, which is
    // told apart in the next step. The number is written in decimal, which is enough for
    // comparing.
    const std::string mode = std::to_string(st.st_mode & 07777) + " ";
    tree[e.path().string()] = S_ISREG(st.st_mode) ? mode + Slurp(e.path().string()) : mode + (S_ISDIR(st.st_mode) ? "folder" : "other");
  }
  return tree;
}

// A release whose data files Quorvix writes in a portable folder: device files, a view, the
// default desktop.
std::vector<TRelFile> PortableRelease() {
  // Three more files are appended, so the indexes of the basic release stay valid.
  auto rel = Release();
  rel.push_back({"Geraete\\Lader.ini", "[Geraet]\nL=1\n"});
  rel.push_back({"Templates Desktop\\Live Anzeige.qxd", "view v1"});
  rel.push_back({"DesktopDefault.qxd", "desktop v1"});
  return rel;
}

// The files as the user and Quorvix changed them in the portable folder.
const std::map<std::string, std::string> kChangedThere = {
    {"Geraete\\Akku.ini", "[Geraet]\nA=1\nAutoStart=1\nPort=/dev/ttyUSB0\n"},
    {"Templates Desktop\\Live Anzeige.qxd", "the user's view"},
    {"DesktopDefault.qxd", "the user's desktop"}};

// A folder installed, then used portably (Settings.xml beside the program, shipped files changed
// there) and taken where its uninstall entry is not: the entry and the desktop entries are gone.
void MakePortableFolderWithoutEntry(TEnvFolders& env, TUpdateServer& srv, std::vector<TRelFile> rel) {
  Publish(srv, rel);
  TRunner first(env, srv.Host());
  // An ASSERT in a helper only leaves the helper. Callers have to look at HasFatalFailure before
  // they go on.
  ASSERT_EQ(first.Install(), TRunResult::Done);
  const std::string inst = DefaultInstallFolder(first.info);
  WriteFileAtomic(inst + "Settings.xml", "<Quorvix_Settings/>");
  for (const auto& [name, bytes] : kChangedThere) WriteFileAtomic(inst + ToFsPath(name), bytes);
  TManifest m;
  std::string p;
  // The manifest has to be read before it is deleted, because it lists the desktop entries to
  // remove.
  ASSERT_TRUE(FindManifest(first.info, m, p));
  ::unlink(p.c_str());
  for (const auto& e : m.DesktopEntries) ::unlink(e.c_str());
  // Confirms the starting point: files in place, but a new run would regard itself as a first
  // installation.
  ASSERT_FALSE(first.Setup().UpdateMode);
}

// The next release: every file changed.
std::vector<TRelFile> NextRelease(std::vector<TRelFile> rel) {
  for (auto& f : rel) {
    if (f.Props.find("Delete") != std::string::npos) continue;
    // Most files get "v2" and a line end appended, so applying this twice gives "v2\nv2\n". The
    // language file becomes the same 46000 bytes each time and hence does not change in a second
    // step.
    f.Bytes = f.Name == "Language\\en.qm" ? Pattern(46000) : f.Bytes + "v2\n";
  }
  return rel;
}

// A file marked for deletion is in the description but has no entry in the archive.
std::vector<std::pair<std::string, std::string>> OfflineEntries(const std::vector<TRelFile>& rel) {
  std::vector<std::pair<std::string, std::string>> entries{{"Install.xml", InstallXmlFor(rel)}};
  for (const auto& f : rel)
    if (f.Props.find("Delete") == std::string::npos) entries.emplace_back(ToFsPath(f.Name), f.Bytes);
  return entries;
}

} // namespace

// A portable folder whose uninstall entry is missing (taken to another machine, a home folder
// restored), with the next release to install into it from the update server (false) or from the
// offline setup (true).
class InstallOverPortableFolder : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    MakePortableFolderWithoutEntry(env, srv, PortableRelease());
    // Without this the test would go on with a half-prepared folder and fail in places that say
    // nothing about the cause.
    if (HasFatalFailure()) return;
    PublishRelease(next);
  }
  // Publishes a release and makes the Installer that installs it.
  void PublishRelease(const std::vector<TRelFile>& rel) {
    // The server gets the release in the offline round as well; there the runner's file has
    // entries, and these decide where the files come from. A new runner is needed because an
    // offline setup carries its release within itself.
    Publish(srv, rel);
    runner = std::make_unique<TRunner>(env, srv.Host(),
                                       GetParam() ? OfflineEntries(rel) : std::vector<std::pair<std::string, std::string>>{});
  }
  TEnvFolders env;
  TUpdateServer srv;
  const std::vector<TRelFile> next = NextRelease(PortableRelease());
  std::unique_ptr<TRunner> runner;
  // The server has no influence on the folder, so it is left empty. The member stands after env,
  // since the default folder lies inside the tree that env makes.
  const std::string inst = DefaultInstallFolder(Info(""));
};

INSTANTIATE_TEST_SUITE_P(Sources, InstallOverPortableFolder, ::testing::Values(false, true),
                         [](const auto& p) { return std::string(p.param ? "Offline" : "Web"); });

// It is installed into as new: every shipped file changed there is kept and logged, the others
// become the release's, and the folder is registered again; the next update still keeps them.
TEST_P(InstallOverPortableFolder, KeepsWhatWasChangedThere) {
  std::vector<std::string> log;
  ASSERT_EQ(runner->Install(&log), TRunResult::Done) << testing::PrintToString(log);
  EXPECT_TRUE(Contains(log, "Starting INSTALLATION ..."));
  // The log is checked twice, in memory and as the file in the folder, because the file is what a
  // user can read afterwards.
  const std::string written = Slurp(inst + "Installer.log");
  for (const auto& [name, bytes] : kChangedThere) {
    EXPECT_EQ(Slurp(inst + ToFsPath(name)), bytes) << name;
    EXPECT_TRUE(Contains(log, "  Kept : " + name + " - changed in the user folder")) << name;
    EXPECT_NE(written.find("Kept : " + name + " - changed in the user folder"), std::string::npos) << name;
  }
  EXPECT_EQ(Slurp(inst + "Geraete/Lader.ini"), "[Geraet]\nL=1\nv2\n") << "a shipped file nobody changed";
  EXPECT_EQ(Slurp(inst + "quorvix"), "main program v1v2\n");
  EXPECT_EQ(Slurp(inst + "Settings.xml"), "<Quorvix_Settings/>");
  EXPECT_TRUE(runner->Setup().UpdateMode) << "registered again";
  TManifest m;
  std::string p;
  ASSERT_TRUE(FindManifest(runner->info, m, p));
  // A kept file belongs to the user from now on. It is missing from the manifest so that an
  // uninstall does not delete it.
  EXPECT_EQ(std::count(m.Files.begin(), m.Files.end(), inst + "Geraete/Akku.ini"), 0) << "the user's file";

  // The update after it keeps them as well.
  PublishRelease(NextRelease(next));
  ASSERT_EQ(runner->Install(&log), TRunResult::Done) << testing::PrintToString(log);
  // The first run has registered the folder, so this one finds a manifest and takes the update
  // route; the edits have to survive on that route too.
  EXPECT_TRUE(Contains(log, "Starting UPDTAE ..."));
  for (const auto& [name, bytes] : kChangedThere) EXPECT_EQ(Slurp(inst + ToFsPath(name)), bytes) << name;
  EXPECT_EQ(Slurp(inst + "Geraete/Lader.ini"), "[Geraet]\nL=1\nv2\nv2\n");
}

// Such an installation that fails while placing a file leaves every file as it was: those it had
// replaced and removed (a file the release drops) come back with their bytes and modes, and it
// leaves no entry, no log and nothing of its own.
TEST_P(InstallOverPortableFolder, AFailureWhilePlacingLeavesEveryFileAsItWas) {
  // With this file present, the failing run also has a deletion to undo and not just replacements.
  WriteFileAtomic(inst + "old.dll", "a file the release removes");
  // A folder where the language file goes, placed after the program and before the rest.
  ASSERT_EQ(::unlink((inst + "Language/en.qm").c_str()), 0);
  ASSERT_TRUE(CreateFolderPath(inst + "Language/en.qm/kept"));
  WriteFileAtomic(inst + "Language/en.qm/kept/mine.txt", "the user's");
  // Taken over the whole tree and not just the install folder, so stray entries, manifests or
  // temporary files would show up too.
  const auto before = TreeOf(env.Root);
  std::vector<std::string> log;
  ASSERT_EQ(runner->Install(&log), TRunResult::Failed) << testing::PrintToString(log);
  // Makes sure that files had been replaced before the failure. A run that stopped earlier would
  // pass the comparison without having restored anything.
  EXPECT_TRUE(Contains(log, "Copy File : " + inst + "quorvix")) << "it failed after replacing files";
  EXPECT_TRUE(Contains(log, "Restore File : " + inst + "quorvix")) << testing::PrintToString(log);
  EXPECT_TRUE(Contains(log, "Restore File : " + inst + "old.dll")) << testing::PrintToString(log);
  const auto after = TreeOf(env.Root);
  for (const auto& [path, content] : before) {
    const auto it = after.find(path);
    if (it == after.end()) ADD_FAILURE() << "gone: " << path;
    else EXPECT_TRUE(it->second == content) << "changed: " << path;
  }
  // The other direction of the comparison: the loop above finds lost and changed files, this one
  // finds added ones.
  for (const auto& [path, content] : after) EXPECT_TRUE(before.count(path)) << "left behind: " << path;
  EXPECT_FALSE(runner->Setup().UpdateMode);
}

namespace {
// The Installer's set-aside copies and half-written files below a folder.
std::vector<std::string> PlacingLeftovers(const std::string& folder) {
  // Searches for the two markers anywhere in the name, so it does not depend on what the Installer
  // puts around them.
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name.find(".qxprev") != std::string::npos || name.find(".qxpart") != std::string::npos)
      left.push_back(e.path());
  }
  return left;
}
}  // namespace

// The disk fills while the next release is placed over the portable folder: the two large files
// cannot be written, the run rolls back, and every file is as it was, with no copy kept aside
// beside a file that was never replaced.
TEST_P(InstallOverPortableFolder, AFullDiskWhilePlacingLeavesEveryFileAsItWas) {
  std::vector<TRelFile> large = next;
  for (auto& f : large)
    if (f.Name == "quorvix" || f.Name == "Language\\en.qm") f.Bytes = Pattern(f.Name == "quorvix" ? 70000 : 90000);
  // Comes before the snapshot, because it writes a new installer file into the tree being
  // compared.
  PublishRelease(large);
  const auto before = TreeOf(env.Root);
  TInstallRun run(runner->Setup(), runner->Events(), &runner->cancel);
  run.Placer = [](const TPlan& plan, const std::string&, std::string&) {
    // Lives only as long as the placing step, so downloads and unpacking before it have room. The
    // rollback happens inside ExecutePlan and therefore has to manage while the disk is still
    // full.
    qxtest::TFullDisk full;
    return ExecutePlan(plan);
  };
  ASSERT_EQ(run.Run(), TRunResult::Failed) << testing::PrintToString(run.LogLines());
  EXPECT_TRUE(Contains(run.LogLines(), "Error : Copy failed - " + inst + "quorvix"))
      << testing::PrintToString(run.LogLines());
  EXPECT_EQ(PlacingLeftovers(inst), std::vector<std::string>());
  const auto after = TreeOf(env.Root);
  for (const auto& [path, content] : before) {
    const auto it = after.find(path);
    if (it == after.end()) ADD_FAILURE() << "gone: " << path;
    else EXPECT_TRUE(it->second == content) << "changed: " << path;
  }
  for (const auto& [path, content] : after) EXPECT_TRUE(before.count(path)) << "left behind: " << path;
}

// The Installer is killed half way through placing the next release over the portable folder
// (while it reads a file that never comes); the next run completes the installation as an
// update and leaves no copy the killed run had set aside, nor a half-written file.
TEST_P(InstallOverPortableFolder, AnInstallationKilledHalfWayLeavesNoCopyAfterTheRunThatCompletesIt) {
  // Opening a pipe for reading waits until a writer appears. A plan that copies from it stops at a
  // known file, which makes the moment of the kill repeatable.
  const std::string fifo = env.Root + "tmp/never";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  TInstallRun run(runner->Setup(), runner->Events(), &runner->cancel);
  run.Placer = [&](const TPlan& plan, const std::string&, std::string&) -> TPlaceResult {
    TPlan held = plan;
    for (auto& op : held.Ops)
      if (op.Rel == "Geraete/Lader.ini") op.Src = fifo;  // after the program and the language file
    // The placing runs in a child process so that it can be killed without ending the test. The
    // child leaves through _exit, which skips the destructors and exit handlers it shares with the
    // parent.
    const pid_t child = ::fork();
    if (child == 0) {
      ExecutePlan(held);
      ::_exit(0);
    }
    // The child waits for the file once a reader holds the pipe: then it is killed.
    int fd = -1;
    for (int i = 0; i < 20000 && fd < 0; ++i) {
      // Opening for writing without waiting fails as long as nobody reads from the pipe, so
      // success means that the child has arrived at this file. With 20000 tries a millisecond
      // apart the loop gives up after some 20 seconds.
      fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) ::usleep(1000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // Closed only after the child is gone. Closing earlier would look like the end of an empty
    // file, and the child would go on placing.
    if (fd >= 0) ::close(fd);
    EXPECT_GE(fd, 0) << "the placing step never reached the file";
    throw std::runtime_error("the Installer was killed");
  };
  EXPECT_THROW(run.Run(), std::runtime_error);
  // The precondition of the test: without leftovers from the killed run, finding none later would
  // prove nothing.
  ASSERT_FALSE(PlacingLeftovers(inst).empty()) << "the killed run set nothing aside";
  std::vector<std::string> log;
  ASSERT_EQ(runner->Install(&log), TRunResult::Done) << testing::PrintToString(log);
  // The manifest was already written during the killed run, so the folder counts as installed and
  // the next run is an update.
  EXPECT_TRUE(Contains(log, "Starting UPDTAE ...")) << testing::PrintToString(log);
  EXPECT_EQ(PlacingLeftovers(inst), std::vector<std::string>());
  EXPECT_EQ(Slurp(inst + "quorvix"), "main program v1v2\n");
  EXPECT_EQ(Slurp(inst + "Geraete/Lader.ini"), "[Geraet]\nL=1\nv2\n");
  // Its uninstall leaves nothing of the installation either.
  TManifest m;
  std::string p;
  ASSERT_TRUE(FindManifest(runner->info, m, p));
  TInstallRun un(runner->Setup(), {}, &runner->cancel);
  ASSERT_EQ(un.Uninstall(m, p), TRunResult::Done);
  EXPECT_EQ(PlacingLeftovers(inst), std::vector<std::string>());
}

// A folder typed with "~/" or without a leading "/" is the user's own: it lies in the home folder,
// the run places the files there without asking for administrator rights (no pkexec on PATH), and
// the uninstall entry names the folder where it lies.
TEST(InstallerRun, AFolderTypedWithATildeOrRelativeIsInstalledInTheHomeFolder) {
  TEnvFolders env;
  TUpdateServer srv;
  Publish(srv, Release());
  const std::string home = env.Root + "home/";
  // A leading "~/" and a relative path both lead to the home folder, "." and ".." are resolved,
  // and repeated slashes collapse: "~/a/./b/../Quorvix//" becomes a/Quorvix/ below home.
  const std::pair<const char*, std::string> folders[] = {{"~/Programme/Quorvix V2", home + "Programme/Quorvix V2/"},
                                                         {"Programme/Quorvix", home + "Programme/Quorvix/"},
                                                         {"~/a/./b/../Quorvix//", home + "a/Quorvix/"},
                                                         {"~", home}};
  for (const auto& [typed, where] : folders) EXPECT_EQ(UserFolderPath(typed), where) << typed;
  EXPECT_EQ(UserFolderPath("/opt/../srv/Quorvix"), "/srv/Quorvix/");
  // An empty input stays empty and does not turn into the home folder.
  EXPECT_EQ(UserFolderPath(""), "");
  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath ? oldPath : "";
  ::setenv("PATH", (env.Root + "outside").c_str(), 1);
  for (const auto& [typed, where] : folders) {
    // Only the conversion is tested for the bare home folder; installing there would mix the
    // program with the other folders of the tree.
    if (where == home) continue;
    SCOPED_TRACE(typed);
    TRunner r(env, srv.Host());
    TRunSetup s = r.Setup();
    // Set to the text as typed, so the run itself has to convert it.
    s.InstallFolder = typed;
    TInstallRun run(s, r.Events(), &r.cancel);
    ASSERT_EQ(run.Run(), TRunResult::Done) << testing::PrintToString(run.LogLines());
    EXPECT_EQ(Slurp(where + "quorvix"), "main program v1");
    TManifest m;
    std::string p;
    ASSERT_TRUE(FindManifest(r.info, m, p));
    EXPECT_EQ(m.InstallLocation, where);
    // Uninstalled within the loop, because a manifest left behind would make the next round an
    // update of this folder.
    TInstallRun un(r.Setup(), {}, &r.cancel);
    ASSERT_EQ(un.Uninstall(m, p), TRunResult::Done);
    EXPECT_FALSE(FolderExists(where));
  }
  ::setenv("PATH", savedPath.c_str(), 1);
}
