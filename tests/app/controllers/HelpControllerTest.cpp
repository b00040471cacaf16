// The help and update controller built without the main window: the help page follows the
// language where an English page exists, a missing page is reported instead of opened, and the
// web update starts the Installer only after the window closed.
#include "controllers/HelpController.h"

#include "HostServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Builds the controller on callbacks that record calls instead of opening pages, starting programs
// or closing anything. The lambdas read the fixture's fields when called, so a test can switch
// language, folder or outcome without building the controller again.
class HelpControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetHost(&host);
    dir = fs::temp_directory_path() / ("qx_helpctl_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir / "Help");
    TQXHelpController::THost h;
    h.ProgramDir = [this] { return programDir; };
    h.ActiveLanguage = [this] { return language; };
    h.OpenUrl = [this](const QUrl& u) {
      opened.push_back(u);
      return true;
    };
    // An attempt is recorded even when it is set to fail, with program and arguments joined by
    // single spaces.
    h.StartProcess = [this](const QString& program, const QStringList& args) {
      started.push_back(program + " " + args.join(' '));
      return startWorks;
    };
    // Counts the request whether or not the window agrees to close.
    h.CloseWindow = [this] {
      ++closes;
      return closeAccepted;
    };
    h.Quit = [this] { ++quits; };
    help = std::make_unique<TQXHelpController>(std::move(h));
  }
  void TearDown() override {
    // The controller holds lambdas that capture this fixture, so it is dropped before the host is
    // unset and the folder removed.
    help.reset();
    SetHost(nullptr);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Creates the file or overwrites it; the parent folder must already exist.
  void Touch(const fs::path& p) { std::ofstream(p) << "x"; }

  TFakeHost host;
  fs::path dir;
  // Still empty after construction: dir gets its path only in SetUp, later than this initializer.
  // Each test therefore assigns programDir itself.
  std::string programDir = dir.string();
  int language = 1;
  std::vector<QUrl> opened;
  std::vector<QString> started;
  bool startWorks = true, closeAccepted = true;
  int closes = 0, quits = 0;
  std::unique_ptr<TQXHelpController> help;
};

}  // namespace

// HelpPage only picks a path. For "Fehlt" in language 2 there is no English file, so the German
// path comes back although that file is missing too. Without a program folder the result is empty.
TEST_F(HelpControllerTest, TheEnglishPageOnlyWhenEnglishIsActiveAndThePageExists) {
  programDir = dir.string();
  const std::string h = programDir + "/Help/";
  Touch(h + "Hilfe.html");
  Touch(h + "Hilfe_en.html");
  Touch(h + "Schnelleinstieg.html");
  struct Case {
    int language;
    const char* name;
    std::string expected;
  } cases[] = {
      {1, "Hilfe", h + "Hilfe.html"},
      {2, "Hilfe", h + "Hilfe_en.html"},
      {2, "Schnelleinstieg", h + "Schnelleinstieg.html"},  // no English page: the German one
      {2, "Fehlt", h + "Fehlt.html"},
  };
  for (const Case& c : cases) {
    language = c.language;
    EXPECT_EQ(help->HelpPage(c.name), c.expected) << c.name << " " << c.language;
  }
  programDir.clear();
  EXPECT_EQ(help->HelpPage("Hilfe"), "");
}

TEST_F(HelpControllerTest, AMissingPageIsReportedNotOpened) {
  programDir = dir.string();
  Touch(dir / "Help" / "Hilfe.html");
  help->ShowHelpPage("Hilfe");
  ASSERT_EQ(opened.size(), 1u);
  // The page is opened as a local file URL, and a successful open shows no message.
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString((dir / "Help" / "Hilfe.html").string())));
  EXPECT_TRUE(host.shown.empty());

  help->ShowHelpPage("Schnelleinstieg");
  // The count stays at 1 from the first page, so nothing was opened for the missing one; the
  // single message names its file.
  EXPECT_EQ(opened.size(), 1u);
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_NE(host.shown[0].text.find("Schnelleinstieg.html"), std::string::npos);

  help->OpenWebAddress("https://quorvix.example.org/forum");
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], QUrl("https://quorvix.example.org/forum"));
}

// The rows stop the update one step later each time: Installer present, window closed, process
// started. A cancelled close ends it silently, with no start and no message. After a failed start
// the window is already closed, so the program still quits, but the result is false and one
// message is shown.
TEST_F(HelpControllerTest, TheInstallerStartsOnlyAfterTheWindowClosed) {
  programDir = dir.string();
  const QString installer = QString::fromStdString(programDir + "/Installer");
  struct Case {
    const char* what;
    bool installer, closeAccepted, startWorks;
    bool result;
    int closes, starts, quits, messages;
  } cases[] = {
      {"no Installer", false, true, true, false, 0, 0, 0, 1},
      {"close cancelled", true, false, true, false, 1, 0, 0, 0},
      {"started", true, true, true, true, 1, 1, 1, 0},
      {"start failed", true, true, false, false, 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    // The folder is shared by all rows, so each row creates or removes the Installer for itself.
    if (c.installer) Touch(dir / "Installer");
    else fs::remove(dir / "Installer");
    closeAccepted = c.closeAccepted;
    startWorks = c.startWorks;
    // Everything recorded is reset, so the expected numbers count for one row and do not add up.
    closes = quits = 0;
    started.clear();
    host.shown.clear();
    EXPECT_EQ(help->StartWebUpdate(), c.result) << c.what;
    EXPECT_EQ(closes, c.closes) << c.what;
    EXPECT_EQ(static_cast<int>(started.size()), c.starts) << c.what;
    // Rows without a start leave the list empty, and indexing it would be undefined.
    if (!started.empty()) {
      EXPECT_EQ(started[0], installer + " /webupdate") << c.what;
    }
    EXPECT_EQ(quits, c.quits) << c.what;
    EXPECT_EQ(static_cast<int>(host.shown.size()), c.messages) << c.what;
  }
  programDir.clear();
  EXPECT_FALSE(help->StartWebUpdate());
}
