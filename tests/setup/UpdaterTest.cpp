/*
 * Checks the Updater from its list parser up to the built program. The first tests feed lines,
 * names and paths to the parsing functions; the UpdaterRun tests write a list file in a throwaway
 * folder, run the update and look at the result, the console text and what is left on disk. A list
 * holds the source folder on its first line and destination=name entries after it. TUpdaterEnv
 * lets a test replace copying, pausing and the message, so busy files and boxes need no real ones.
 * A run deletes its list after success and after a failed copy alike, so repeated runs write it
 * anew.
 */
#include "UpdateList.h"
#include "Updater.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>

namespace fs = std::filesystem;
using namespace updater;

namespace {

// A file that cannot be opened reads as empty text, so comparing it with expected content fails
// without a separate existence check.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary that closes at the end of the statement, so the text is in the file
// before the next line runs. The folder must exist already.
void WriteAll(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// Windows-style spelling of a path, as a list file holds it.
std::string Win(const fs::path& p) {
  std::string s = p.string();
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

// Gives each test its own folder tree and an environment whose pauses are recorded instead of
// slept. The streams and the pause list keep growing over several runs, so a test that runs more
// than once clears what it compares.
class UpdaterRun : public ::testing::Test {
protected:
  void SetUp() override {
    // Process id and test name together keep tests apart that run at the same time in separate
    // processes.
    root = fs::temp_directory_path() /
           ("updater-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted earlier run with the same process id may have left.
    fs::remove_all(root);
    src = root / "src";
    dest1 = root / "prog";
    dest2 = root / "prog" / "lang";
    fs::create_directories(src);
    // Creates dest1 on the way, as it is the parent folder.
    fs::create_directories(dest2);
    list = root / "update.ini";
    env.Pause = [this](int ms) { pauses.push_back(ms); };
  }
  void TearDown() override { fs::remove_all(root); }

  TUpdateResult Run() { return RunUpdate(list.string(), out, err, env); }

  fs::path root, src, dest1, dest2, list;
  TUpdaterEnv env;
  std::vector<int> pauses;
  std::ostringstream out, err;
};

} // namespace

// The first "=" splits the line, so later ones belong to the name: "a=b.txt" stays whole. When
// nothing follows the separator, the name is "=" itself, which is why one and two trailing signs
// give the same entry. Without any "=" the whole line is the destination and the name is empty.
TEST(UpdateList, SplitEntry) {
  struct Case {
    std::string line, dest, name;
  } cases[] = {
      {"C:\\Prog\\=a.exe", "C:\\Prog\\", "a.exe"},
      {"C:\\Prog\\=a=b.txt", "C:\\Prog\\", "a=b.txt"},
      {"no equals sign", "no equals sign", ""},
      {"C:\\Prog\\=", "C:\\Prog\\", "="},
      {"C:\\Prog\\==", "C:\\Prog\\", "="},
      {"=a.exe", "", "a.exe"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    const TUpdateEntry e = SplitEntry(c.line);
    EXPECT_EQ(e.Destination, c.dest) << c.line;
    EXPECT_EQ(e.FileName, c.name) << c.line;
  }
}

TEST(UpdateList, LinesAndNames) {
  EXPECT_EQ(SplitListLines("a\r\nb\nc"), (std::vector<std::string>{"a", "b", "c"}));
  // The last line end closes a line and does not open another: two line ends after "a" give "a"
  // and one empty line, not two.
  EXPECT_EQ(SplitListLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
  EXPECT_TRUE(SplitListLines("").empty());
  EXPECT_EQ(ToFsPath("C:\\Prog\\x"), "C:/Prog/x");

  // "=" has to pass because SplitEntry can return it as a name. Dots matter only when they are the
  // whole name or sit beside a separator, so "a..b" is fine.
  for (const char* ok : {"a.exe", "=", "a..b", ".hidden"}) EXPECT_TRUE(IsPlainFileName(ok)) << ok;
  // The explicit length 3 keeps the zero byte in the string. Built from a plain literal it would
  // end at "a" and be a valid name.
  for (const std::string& bad : std::vector<std::string>{"", ".", "..", "..\\x", "../x", "sub/x",
                                                         "sub\\x", "/etc/passwd", std::string("a\0b", 3)})
    EXPECT_FALSE(IsPlainFileName(bad)) << bad;
}

// A given argument wins; otherwise the list is expected beside the program. A program path without
// a folder gives the bare file name.
TEST(UpdateList, ListFilePath) {
  EXPECT_EQ(ListFilePath({}, "/opt/q/Updater"), "/opt/q/update.ini");
  EXPECT_EQ(ListFilePath({"/tmp/other.ini"}, "/opt/q/Updater"), "/tmp/other.ini");
  EXPECT_EQ(ListFilePath({}, "Updater"), "update.ini");
}

TEST_F(UpdaterRun, CopiesEveryFileAndCleansUp) {
  WriteAll(src / "a.exe", "new a");
  WriteAll(src / "de.lng", "new de");
  ::chmod((src / "a.exe").c_str(), 0755);
  // Longer than the new content, so a copy that overwrote without shortening the file would leave
  // a tail behind and be noticed.
  WriteAll(dest1 / "a.exe", "old a, a longer content");
  // Windows spelling, CR LF line ends, a source line without trailing separator.
  WriteAll(list, Win(src) + "\r\n" + Win(dest1) + "\\=a.exe\r\n" + Win(dest2) + "\\=de.lng\r\n");

  EXPECT_EQ(Run(), TUpdateResult::Succeeded) << err.str();
  EXPECT_EQ(out.str(), "Updating ...\nUpdate succeeded\n");
  EXPECT_EQ(ReadAll(dest1 / "a.exe"), "new a");
  EXPECT_EQ(ReadAll(dest2 / "de.lng"), "new de");
  // Masked to the one bit of interest, since the other permissions may depend on the system's
  // settings.
  EXPECT_EQ(fs::status(dest1 / "a.exe").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
  EXPECT_FALSE(fs::exists(list));
  EXPECT_FALSE(fs::exists(src));
  EXPECT_TRUE(pauses.empty());
  // No temporary files stay behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dest2), fs::directory_iterator()), 1);
}

// No separator is inserted between destination and name: "prog" and "a.exe" become "proga.exe"
// next to the folder, not a file inside it.
TEST_F(UpdaterRun, DestinationPrefixIsJoinedAsItStands) {
  WriteAll(src / "a.exe", "x");
  WriteAll(list, Win(src) + "\\\n" + Win(dest1) + "=a.exe\n");
  EXPECT_EQ(Run(), TUpdateResult::Succeeded) << err.str();
  EXPECT_EQ(ReadAll(root / "proga.exe"), "x");
}

// Empty lines between and after the entries are skipped, not treated as entries without a name,
// which would fail the run.
TEST_F(UpdaterRun, BlankLinesAndSourceOnlyListSucceed) {
  WriteAll(src / "a.exe", "x");
  WriteAll(list, Win(src) + "\\\n\n" + Win(dest1) + "\\=a.exe\n\n");
  EXPECT_EQ(Run(), TUpdateResult::Succeeded) << err.str();
  EXPECT_EQ(ReadAll(dest1 / "a.exe"), "x");

  // The first run removed the source folder and the list, so both are made again.
  fs::create_directories(src);
  WriteAll(list, Win(src) + "\\\r\n");
  out.str("");
  EXPECT_EQ(Run(), TUpdateResult::Succeeded);
  EXPECT_EQ(out.str(), "Updating ...\nUpdate succeeded\n");
  EXPECT_FALSE(fs::exists(list));
  EXPECT_FALSE(fs::exists(src));
}

// The run stops at the first entry that cannot be copied. Entries before it stay done and are not
// rolled back; entries after it are not tried.
TEST_F(UpdaterRun, MissingFileStopsTheRun) {
  WriteAll(src / "a.exe", "a");
  WriteAll(src / "c.exe", "c");
  WriteAll(list, Win(src) + "\\\n" + Win(dest1) + "\\=a.exe\n" + Win(dest1) + "\\=missing.exe\n" +
                     Win(dest1) + "\\=c.exe\n");
  int attempts = 0;
  // Counts the attempts and still copies for real, so the files on disk can be checked as well.
  env.Copy = [&](const std::string& s, const std::string& d) {
    ++attempts;
    return CopyFileReplacing(s, d);
  };

  EXPECT_EQ(Run(), TUpdateResult::Failed);
  EXPECT_EQ(out.str(), "Updating ...\nUpdate failed\n");
  EXPECT_EQ(attempts, 1 + kCopyAttempts); // a.exe once, missing.exe ten times, c.exe never
  EXPECT_TRUE(pauses.empty());            // a missing file is no sharing violation
  EXPECT_EQ(ReadAll(dest1 / "a.exe"), "a");
  // A copied file is removed from the source folder even though the run fails later.
  EXPECT_FALSE(fs::exists(src / "a.exe"));
  EXPECT_FALSE(fs::exists(dest1 / "c.exe"));
  EXPECT_TRUE(fs::exists(src / "c.exe"));
  EXPECT_FALSE(fs::exists(list));
  EXPECT_TRUE(fs::exists(src)); // not empty, so it stays
}

// Every error is tried again up to the limit, but only the busy ones cause a pause. A pause lies
// between two attempts, so ten busy attempts make nine pauses.
TEST_F(UpdaterRun, RetriesWithPausesOnlyForBusyFiles) {
  struct Case {
    const char* what;
    // Once the list is used up, the real copy runs: three errors mean success on the fourth
    // attempt, after three pauses.
    std::vector<int> errors; // results of the attempts before success; a 0 stops
    bool succeeds;
    int attempts;
    std::size_t pauses;
  } cases[] = {
      {"busy three times", {EBUSY, ETXTBSY, EAGAIN}, true, 4, 3},
      {"busy for ever", std::vector<int>(10, EBUSY), false, 10, 9},
      {"access denied", std::vector<int>(10, EACCES), false, 10, 0},
      {"denied then fine", {EACCES, EACCES}, true, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A successful case has removed the folder and a failed one has left it; this call copes with
    // both.
    fs::create_directories(src);
    WriteAll(src / "a.exe", "a");
    WriteAll(list, Win(src) + "\\\n" + Win(dest1) + "\\=a.exe\n");
    pauses.clear();
    int attempts = 0;
    // Set anew for each case because it refers to attempts and c, which end with the loop round.
    env.Copy = [&](const std::string& s, const std::string& d) {
      const std::size_t i = static_cast<std::size_t>(attempts++);
      return i < c.errors.size() ? c.errors[i] : CopyFileReplacing(s, d);
    };
    EXPECT_EQ(Run(), c.succeeds ? TUpdateResult::Succeeded : TUpdateResult::Failed);
    EXPECT_EQ(attempts, c.attempts);
    EXPECT_EQ(pauses.size(), c.pauses);
    for (int ms : pauses) EXPECT_EQ(ms, kBusyPauseMs);
    EXPECT_EQ(fs::exists(src / "a.exe"), !c.succeeds);
    EXPECT_FALSE(fs::exists(list));
  }
}

// A name that is not a plain file name must fail the run before anything is copied. The last case
// leaves a line with a destination only, whose empty name is refused in the same way.
TEST_F(UpdaterRun, FileNamesLeavingTheSourceFolderAreRefused) {
  fs::create_directories(root / "secret");
  WriteAll(root / "secret" / "key", "do not move");
  // What follows the destination; the last line has no "=" and so no file name.
  for (const std::string& rest : std::vector<std::string>{"=..\\secret\\key", "=../secret/key", "=..", "=.", ""}) {
    SCOPED_TRACE(rest);
    fs::create_directories(src);
    WriteAll(list, Win(src) + "\\\n" + Win(dest1) + "\\" + rest + "\n");
    // The replacement copy reports success, so an entry that slipped through would show both in
    // this flag and in the result.
    bool copied = false;
    env.Copy = [&](const std::string&, const std::string&) {
      copied = true;
      return 0;
    };
    out.str("");
    EXPECT_EQ(Run(), TUpdateResult::Failed);
    EXPECT_FALSE(copied);
    EXPECT_EQ(out.str(), "Updating ...\nUpdate failed\n");
    EXPECT_EQ(ReadAll(root / "secret" / "key"), "do not move");
    EXPECT_FALSE(fs::exists(list));
  }
}

// A successful copy is followed by deleting the source file. With the same file on both sides that
// would destroy the only copy, so such an entry has to fail.
TEST_F(UpdaterRun, DestinationThatIsTheSourceItselfIsRefused) {
  WriteAll(src / "a.exe", "only copy");
  WriteAll(list, Win(src) + "\\\n" + Win(src) + "\\=a.exe\n");
  EXPECT_EQ(Run(), TUpdateResult::Failed);
  EXPECT_EQ(ReadAll(src / "a.exe"), "only copy");
}

TEST_F(UpdaterRun, FailedCopyLeavesTheWorkingFileIntact) {
  // A folder in place of the file makes the real copy fail without depending on permissions, which
  // would not hold back a test run as root.
  fs::create_directories(src / "a.exe"); // unreadable as a file
  WriteAll(dest1 / "a.exe", "working");
  WriteAll(list, Win(src) + "\\\n" + Win(dest1) + "\\=a.exe\n");
  EXPECT_EQ(Run(), TUpdateResult::Failed);
  EXPECT_EQ(ReadAll(dest1 / "a.exe"), "working");
  // A third entry would be a temporary file left by the failed copy.
  EXPECT_EQ(std::distance(fs::directory_iterator(dest1), fs::directory_iterator()), 2); // a.exe, lang
}

// Separates a list that cannot be read, which leaves list and source files in place, from one that
// was read but names no source folder and counts as a failed update.
TEST_F(UpdaterRun, UnreadableListsChangeNothing) {
  WriteAll(src / "a.exe", "a");
  EXPECT_EQ(Run(), TUpdateResult::ListUnreadable); // missing
  // Error 2 is ENOENT, no such file.
  EXPECT_NE(err.str().find("I/O error 2"), std::string::npos) << err.str();
  EXPECT_EQ(out.str(), "Updating ...\n");

  // The filler alone is as long as the limit, so the source line in front of it pushes the file
  // over. The first line is valid, and still nothing may be done.
  WriteAll(list, Win(src) + "\\\n" + std::string(kMaxListBytes, 'x'));
  EXPECT_EQ(Run(), TUpdateResult::ListUnreadable); // too long
  EXPECT_TRUE(fs::exists(list));
  EXPECT_TRUE(fs::exists(src / "a.exe"));

  WriteAll(list, ""); // no source folder
  EXPECT_EQ(Run(), TUpdateResult::Failed);
  EXPECT_TRUE(fs::exists(src / "a.exe"));
}

// The outcome goes to the message function as the box shows it: "Update succeeded" with the caption
// "Success" and the information icon, "Update failed" with "Error" and the error icon; the console
// line comes all the same. A list that cannot be read shows no box.
TEST_F(UpdaterRun, TheOutcomeIsShownInABox) {
  struct TShown {
    std::string Text, Caption;
    TBoxIcon Icon;
  };
  std::vector<TShown> shown;
  // Records each call instead of opening a window, so the number of boxes can be checked too.
  env.Message = [&](const std::string& text, const std::string& caption, TBoxIcon icon) {
    shown.push_back({text, caption, icon});
  };
  struct TCase {
    const char* What;
    const char* Entry;
    TUpdateResult Result;
    const char* Text;
    const char* Caption;
    TBoxIcon Icon;
  };
  const TCase cases[] = {
      {"copied", "a.exe", TUpdateResult::Succeeded, "Update succeeded", "Success", TBoxIcon::Information},
      {"missing source", "missing.exe", TUpdateResult::Failed, "Update failed", "Error", TBoxIcon::Error},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    shown.clear();
    out.str("");
    fs::create_directories(src);
    WriteAll(src / "a.exe", "a");
    WriteAll(list, Win(src) + "\\\n" + Win(dest1) + "\\=" + c.Entry + "\n");
    EXPECT_EQ(Run(), c.Result);
    EXPECT_EQ(out.str(), std::string("Updating ...\n") + c.Text + "\n");
    // Must hold before the first element is read; it also rules out a second box for the same run.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, c.Text);
    EXPECT_EQ(shown[0].Caption, c.Caption);
    EXPECT_EQ(shown[0].Icon, c.Icon);
  }
  shown.clear();
  // Removing a file that is already gone is no error, so this works whatever the last case left.
  fs::remove(list);
  EXPECT_EQ(Run(), TUpdateResult::ListUnreadable);
  EXPECT_TRUE(shown.empty());
}

// The built Updater where no box can be seen (no display named, or Qt told to draw nowhere): the
// console lines and the exit code come, and the program does not wait for a box.
TEST_F(UpdaterRun, WithoutADisplayTheConsoleLineAndExitCodeStillCome) {
  // Env is the command prefix that sets up the variables for the child process only; the test's
  // own environment stays as it is.
  struct TCase {
    const char* What;
    const char* Env;
    const char* Entry;
    int Code;
    const char* Last;
  };
  const TCase cases[] = {
      {"no display, copied", "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM", "a.exe", 0, "Update succeeded"},
      {"no display, failed", "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM", "missing.exe", 1, "Update failed"},
      {"offscreen platform", "env DISPLAY=:4242 QT_QPA_PLATFORM=offscreen", "a.exe", 0, "Update succeeded"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    fs::create_directories(src);
    WriteAll(src / "a.exe", "a");
    WriteAll(list, Win(src) + "\\\n" + Win(dest1) + "\\=" + c.Entry + "\n");
    const fs::path output = root / "output.txt";
    // If the program waited for a box, timeout would end it after 60 seconds with code 124, and
    // the test would fail instead of hanging. The quotes keep paths with spaces in one piece.
    const std::string command = std::string("timeout 60 ") + c.Env + " '" + QX_UPDATER_BIN + "' '" + list.string() +
                                "' >'" + output.string() + "' 2>/dev/null";
    // The return value is a wait status, not the exit code, so it has to be taken apart with the
    // macros below.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), c.Code);
    EXPECT_EQ(ReadAll(output), std::string("Updating ...\n") + c.Last + "\n");
    EXPECT_FALSE(fs::exists(list));
  }
}
