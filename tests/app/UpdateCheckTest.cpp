// The update check against a local server on 127.0.0.1, and the hand-over to the Installer.
#include "HelpController.h"
#include "HostServices.h"
#include "LogStream.h"
#include "ProgramState.h"
#include "QXApp.h"
#include "QXMain.h"
#include "UpdateCheck.h"
#include "UpdateForm.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <httplib.h>

#include "ProgramWindowFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 10000;

TEST(UpdateVersions, SplitPadAndCompareEachPartInTurn) {
  struct Case {
    const char* a;
    const char* b;
    int want;
  };
  const Case cases[] = {
      {"2.7.6.9", "2.7.10.0", -1},   // 9 < 10 in the third part, not as packed digits
      {"2.100.0.0", "21.0.0.0", -1}, // packed digits would call these equal
      {"2.7.6.0", "2.7.6", 0},       // the missing part is 0
      {"2,7,6,15", "2.7.6.15", 0},   // commas split too
      {"3.0", "2.99.99.9999", 1},
  };
  for (const Case& c : cases) {
    std::array<int64_t, 4> a{}, b{};
    ASSERT_TRUE(ParseVersion(c.a, a)) << c.a;
    ASSERT_TRUE(ParseVersion(c.b, b)) << c.b;
    EXPECT_EQ(CompareVersions(a, b), c.want) << c.a << " vs " << c.b;
  }
  std::array<int64_t, 4> v{};
  EXPECT_FALSE(ParseVersion("2.x.1", v));
  for (const char* bad : {"", "not found", "1.2.3.4.5.6.7"}) EXPECT_FALSE(UsableVersionText(bad)) << bad;
  EXPECT_TRUE(UsableVersionText("2.7.10.0"));
}

TEST(UpdateVersions, TheProgramsEntryIsFoundByFileNameIgnoringCase) {
  const std::string xml =
      "<Install_Data><F1><Filename>Installer</Filename><FileVersion>9.9.9.9</FileVersion></F1>"
      "<F2><Filename>QUORVIX</Filename><FileVersion>2.8.0.1</FileVersion></F2>"
      "<F3><Filename>quorvix</Filename><FileVersion>1.0</FileVersion></F3></Install_Data>";
  EXPECT_EQ(OnlineVersionFromInstallXml(xml), "2.8.0.1");
  EXPECT_EQ(OnlineVersionFromInstallXml("Status:404"), "");
  EXPECT_EQ(OnlineVersionFromInstallXml("<Install_Data/>"), "");
}

TEST(UpdateServer, PlainHttpOnlyForLoopbackHosts) {
  for (const char* h : {"127.0.0.1:8080", "localhost", "[::1]:99", "127.1.2.3"}) EXPECT_TRUE(IsLoopbackServer(h)) << h;
  for (const char* h : {"update.quorvix.org", "128.0.0.1", "127.example.org", "localhost.evil.org", "127.0.0.1.evil.org"})
    EXPECT_FALSE(IsLoopbackServer(h)) << h;
}

// A local update server that answers with a body set by the test.
class LocalServer {
 public:
  explicit LocalServer(std::string body) : body_(std::move(body)) {
    server_.Get("/Update/Quorvix V2/Install.xml", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(body_, "text/xml");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~LocalServer() {
    server_.stop();
    thread_.join();
  }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  std::string body_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

std::string InstallXml(const std::string& version) {
  return "<Install_Data><File><Filename>Quorvix</Filename><FileVersion>" + version +
         "</FileVersion></File></Install_Data>";
}

TEST(UpdateServer, ReplyIsBoundedInSize) {
  LocalServer server(std::string(kMaxInstallXmlBytes + 10, 'x'));
  const TFetchResult r = FetchFromUpdateServer(server.Address(), kUpdatePath);
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.Error, "Antwort zu groß");
}

class UpdateWindowTest : public TProgramWindowFixture {
 protected:
  std::string FolderTag() const override { return "qx_update"; }
  void SetUp() override {
    TProgramWindowFixture::SetUp();
    form->FormActivate();
    savedServer_ = UpdateServer;
  }
  void TearDown() override {
    UpdateServer = savedServer_;
    TProgramWindowFixture::TearDown();
  }
  // Runs a check with the installed version against a server offering `online`.
  TUpdateForm* Check(const std::string& installed, const std::string& online) {
    server_ = std::make_unique<LocalServer>(InstallXml(online));
    UpdateServer = server_->Address();
    if (TUpdateForm* old = app->Help().UpdateWindow()) {
      old->setAttribute(Qt::WA_DeleteOnClose, false);
      delete old;
    }
    app->MenuNeueVersionVerfuegbarClick();
    TUpdateForm* w = app->Help().UpdateWindow();
    EXPECT_TRUE(w);
    if (!w) return nullptr;
    // The first check (with the build's version) runs; its result is waited for, then ours.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->CheckRunning(); }, kWaitMs));
    w->InstalledVersion = installed;
    w->FormShow();
    EXPECT_EQ(w->ResultLabel->text(), "Bitte warten ...");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->CheckRunning(); }, kWaitMs));
    return w;
  }
  std::unique_ptr<LocalServer> server_;
  std::string savedServer_;
};

TEST_F(UpdateWindowTest, ResultsAgainstALocalServer) {
  struct Case {
    std::string installed, online, result, label5, label6;
    bool updateEnabled;
  };
  const Case cases[] = {
      {"2.7.6.9", "2.7.10.0", "Eine neuere Version ist verfügbar!", "2.7.6.9", "2.7.10.0", true},
      {"2.7.6.15", "2,7,6,15", "Sie setzen die aktuelle Version ein!", "2.7.6.15", "2,7,6,15", false},
      {"2.8.0.0", "2.7.10.0", "Die Online Version ist veraltet!", "2.8.0.0", "2.7.10.0", false},
      {"2.7.6.0", "not found", "Fehler - keine Versionsinfo gefunden !", "N/A", "N/A", false},
  };
  for (const Case& c : cases) {
    TUpdateForm* w = Check(c.installed, c.online);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->ResultLabel->text().toStdString(), c.result) << c.online;
    EXPECT_EQ(w->Label5->text().toStdString(), c.label5);
    EXPECT_EQ(w->Label6->text().toStdString(), c.label6);
    EXPECT_EQ(w->UpdateAnzeigen->isEnabled(), c.updateEnabled) << c.online;
    if (c.updateEnabled) Screenshot(w, "newer");
  }
}

TEST_F(UpdateWindowTest, OneWindowAtMostAndAClosedWindowGetsNoResult) {
  server_ = std::make_unique<LocalServer>(InstallXml("2.7.10.0"));
  UpdateServer = server_->Address();
  app->MenuNeueVersionVerfuegbarClick();
  QPointer<TUpdateForm> first = app->Help().UpdateWindow();
  app->MenuNeueVersionVerfuegbarClick();
  EXPECT_EQ(app->Help().UpdateWindow(), first.data());
  // Closed while its check runs: the window goes, the late result touches nothing.
  first->Button2Click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, kWaitMs));
  QTest::qWait(200);
  app->MenuNeueVersionVerfuegbarClick();
  EXPECT_NE(app->Help().UpdateWindow(), nullptr);
}

TEST_F(UpdateWindowTest, StartingTheUpdateAsksToSaveThenStartsTheInstallerWithWebupdate) {
  bool quit = false;
  app->QuitProgram = [&] { quit = true; };
  TQXLogMemoryStream* s = Session().Stream(0);
  ASSERT_TRUE(s);
  s->Info.SetDataModified(true);
  s->Info.SetModified(true);

  // Without an Installer beside the program the user is told so and nothing closes.
  host.shown.clear();
  EXPECT_FALSE(app->Help().StartWebUpdate());
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_NE(host.shown[0].text.find("Installer"), std::string::npos);
  EXPECT_TRUE(form->isVisible());

  // A stand-in Installer that notes its arguments.
  const fs::path installer = fs::path(cfg.ProgramDir) / "Installer";
  const fs::path noted = root / "installer_args.txt";
  std::ofstream(installer) << "#!/bin/sh\nprintf '%s|' \"$@\" > '" << noted.string() << "'\n";
  ::chmod(installer.c_str(), 0755);

  // Cancel in the save question: the program stays and nothing starts.
  TUpdateForm w;
  w.StartUpdate = [&] { app->Help().StartWebUpdate(); };
  host.shown.clear();
  host.answers = {mrOk, mrCancel};
  w.UpdateAnzeigenClick();
  ASSERT_EQ(host.shown.size(), 2u);
  EXPECT_EQ(host.shown[0].caption, "Bitte Daten speichern ...");
  EXPECT_EQ(host.shown[1].buttons, mbYes | mbNo | mbCancel);
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(quit);
  QTest::qWait(300);
  EXPECT_FALSE(fs::exists(noted));

  // Cancel in the update warning: not even the save question comes.
  host.shown.clear();
  host.answers = {mrCancel};
  w.UpdateAnzeigenClick();
  EXPECT_EQ(host.shown.size(), 1u);

  // OK, then "No" to saving: the window closes and the Installer runs with "/webupdate".
  host.shown.clear();
  host.answers = {mrOk, mrNo};
  w.UpdateAnzeigenClick();
  EXPECT_EQ(host.shown.size(), 2u);
  EXPECT_TRUE(quit);
  ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(noted) && fs::file_size(noted) > 0; }, kWaitMs));
  std::ifstream in(noted);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "/webupdate|");
}

}  // namespace
