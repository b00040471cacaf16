// The built-in HTTP server: paths, form commands, the generated page and the running server.
#include "DeviceUtils.h"
#include "HostServices.h"
#include "LogStream.h"
#include "OmniXML_INI.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "QXApp.h"
#include "QXMain.h"
#include "platform/QXChart.h"
#include "platform/QtHost.h"
#include "SysUtils.h"
#include "WebServer.h"
#include "controllers/WebController.h"

#include "GlobalSettings_Form.h"
#include "ProgramWindowFixture.h"
#include "PtyPair.h"
#include "SessionFixture.h"
#include "SettingsDialogs.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// A second client address: Linux routes all of 127/8 to the loopback interface.
constexpr const char* kOtherAddress = "127.0.0.2";

bool BindSource(int fd, const char* ip) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  return ::inet_pton(AF_INET, ip, &a.sin_addr) == 1 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
}

bool OtherAddressUsable() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  const bool ok = fd >= 0 && BindSource(fd, kOtherAddress);
  if (fd >= 0) ::close(fd);
  return ok;
}

// A plain TCP connection from a given loopback address to the server.
class TRawConnection {
 public:
  TRawConnection(int port, const char* from) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected = fd_ >= 0 && BindSource(fd_, from) && ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~TRawConnection() {
    if (fd_ >= 0) ::close(fd_);
  }
  TRawConnection(const TRawConnection&) = delete;
  TRawConnection& operator=(const TRawConnection&) = delete;
  bool Send(const std::string& s) { return ::send(fd_, s.data(), s.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(s.size()); }
  // Reads until the server closes the connection or waitMs pass without a byte; true when closed.
  bool ReadToClose(int waitMs) {
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, waitMs) <= 0) return false;
      char buf[4096];
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n == 0 || (n < 0 && errno != EINTR)) return true;
      if (n > 0) received.append(buf, static_cast<size_t>(n));
    }
  }
  // Nothing arrived and the server has not closed it.
  bool StillOpen() const {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, 0) == 0;
  }
  bool connected = false;
  std::string received;

 private:
  int fd_ = -1;
};

// Hang guard for waits that end at once when the server works.
constexpr int kHangGuardMs = 10000;

TEST(WebServerPaths, ResolvesInsideTheRootAndRefusesEscapes) {
  const std::string root = "/r/WebServer";
  struct Case {
    const char* path;
    const char* want;  // empty: refused
  } cases[] = {
      {"/", "/r/WebServer/index.html"},
      {"/PageResult", "/r/WebServer/index.html"},
      {"/index.html", "/r/WebServer/index.html"},
      {"/css/style.css", "/r/WebServer/css/style.css"},
      {"/../Settings.xml", ""},
      {"/a/../../Settings.xml", ""},
      {"/..", ""},
      {"/./index.html", ""},
      {"//etc/passwd", ""},
      {"index.html", ""},
      {"", ""},
      {"/..\\Settings.xml", ""},
      {"/C:/x", ""},
      {"/a\nb", ""},
      {"/dir/", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveWebPath(root, c.path), c.want) << c.path;
  EXPECT_EQ(ResolveWebPath(root, std::string("/a\0b", 4)), "");
}

TEST(WebServerHost, OnlyNamesOfThisServerAreAnswered) {
  const std::vector<std::string> names = {"werkbank", "werkbank.lan", "werkbank.local"};
  struct Case {
    const char* host;
    const char* local;
    const char* bound;
    bool allowed;
  } cases[] = {
      {"127.0.0.1:81", "127.0.0.1", "127.0.0.1", true},
      {"127.0.0.1", "127.0.0.1", "127.0.0.1", true},  // any port: a forwarded one as well
      {"localhost:81", "127.0.0.1", "127.0.0.1", true},
      {"LOCALHOST.:81", "127.0.0.1", "127.0.0.1", true},
      {"[::1]:81", "::1", "::1", true},
      {"localhost:81", "::1", "::1", true},
      {"192.168.1.5:81", "192.168.1.5", "0.0.0.0", true},
      {"192.168.1.5:81", "::ffff:192.168.1.5", "0.0.0.0", true},
      {"10.0.0.7", "192.168.1.5", "10.0.0.7", true},  // the bound address
      {"werkbank:81", "192.168.1.5", "0.0.0.0", true},
      {"Werkbank.LAN", "192.168.1.5", "0.0.0.0", true},
      {"werkbank.local:81", "127.0.0.1", "127.0.0.1", true},
      {"", "127.0.0.1", "127.0.0.1", true},  // a script without Host
      // a foreign name rebound to this machine
      {"evil.example:81", "127.0.0.1", "127.0.0.1", false},
      {"evil.example", "192.168.1.5", "0.0.0.0", false},
      {"localhost.evil.example:81", "127.0.0.1", "127.0.0.1", false},
      {"werkbank.evil.example", "192.168.1.5", "0.0.0.0", false},
      {"127.0.0.1.evil.example", "127.0.0.1", "127.0.0.1", false},
      {"localhost:81", "192.168.1.5", "0.0.0.0", false},  // localhost only on loopback
      {"127.0.0.2:81", "127.0.0.1", "127.0.0.1", false},
      {"0.0.0.0:81", "192.168.1.5", "0.0.0.0", false},
      {"127.0.0.1:81x", "127.0.0.1", "127.0.0.1", false},
      {"127.0.0.1:", "127.0.0.1", "127.0.0.1", false},
      {"[::1", "::1", "::1", false},
      {":81", "127.0.0.1", "127.0.0.1", false},
      {"user@127.0.0.1", "127.0.0.1", "127.0.0.1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(WebHostAllowed(c.host, c.local, c.bound, names), c.allowed) << c.host << " | " << c.local;
  // The machine's own names are among those offered.
  char buf[256] = {};
  ASSERT_EQ(::gethostname(buf, sizeof buf - 1), 0);
  const auto own = LocalHostNames();
  EXPECT_NE(std::find(own.begin(), own.end(), LowerCase(buf)), own.end());
}

TEST(WebServerForm, CommandsFromFormBodies) {
  struct Case {
    const char* body;
    bool ok;
    std::vector<std::pair<int, std::string>> want;
  } cases[] = {
      {"", true, {}},
      {"SelectChannel_3=3", true, {{3, "SetChannel"}}},
      {"SelectChannel_10=10", true, {{10, "SetChannel"}}},
      {"SelectChannel_1=0", true, {}},
      {"SelectChannel_1=11", true, {}},
      {"SelectChannel_1=x", false, {}},
      {"SelectChannel_1=%24A", false, {}},
      {"SelectChannel_1=-1", false, {}},
      {"SelectChannel_1=", false, {}},
      {"START_RECORDING=START", true, {{-1, "START_RECORDING"}}},
      {"STOP_RECORDING=STOP", true, {{-1, "STOP_RECORDING"}}},
      {"STOP_RECORDING=STOP&START_RECORDING=START&SelectChannel_2=2",
       true,
       {{2, "SetChannel"}, {-1, "START_RECORDING"}, {-1, "STOP_RECORDING"}}},
      // A command word as a value or inside another name is no command.
      {"x=START_RECORDING&MySTOP_RECORDING=1", true, {}},
      // A bad channel rejects the whole request, commands included.
      {"START_RECORDING=START&SelectChannel_1=abc", false, {}},
  };
  for (const Case& c : cases) {
    std::vector<TWebserverCommand> got;
    EXPECT_EQ(WebCommandsFromForm(c.body, got), c.ok) << c.body;
    std::vector<std::pair<int, std::string>> g;
    for (const auto& x : got) g.emplace_back(x.Channel, x.Command);
    EXPECT_EQ(g, c.want) << c.body;
  }
  const auto p = ParseFormParams("a=1+2&b=%41%zz&c&=v");
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0], std::make_pair(std::string("a"), std::string("1 2")));
  EXPECT_EQ(p[1], std::make_pair(std::string("b"), std::string("A%zz")));
  EXPECT_EQ(p[2], std::make_pair(std::string("c"), std::string()));
}

TEST(WebServerForm, CommandOriginMustNameTheServer) {
  struct Case {
    const char* origin;
    const char* referer;
    const char* local;
    int port;
    bool allowed;
  } cases[] = {
      {"http://127.0.0.1:8081", "", "127.0.0.1", 8081, true},
      {"HTTP://127.0.0.1:8081", "", "127.0.0.1", 8081, true},
      {"http://localhost:8081", "", "127.0.0.1", 8081, true},
      {"http://192.168.1.20", "", "192.168.1.20", 80, true},
      {"http://192.168.1.20:80", "", "192.168.1.20", 80, true},
      {"http://[::1]:8081", "", "::1", 8081, true},
      {"http://localhost:8081", "", "::1", 8081, true},
      {"http://192.168.1.20:8081", "", "::ffff:192.168.1.20", 8081, true},
      {"", "http://127.0.0.1:8081/PageResult?x=1", "127.0.0.1", 8081, true},
      {"", "", "127.0.0.1", 8081, true},  // a script: neither header
      // Another port or address of the same machine, another scheme, another host.
      {"http://127.0.0.1:8082", "", "127.0.0.1", 8081, false},
      {"http://127.0.0.1", "", "127.0.0.1", 8081, false},
      {"http://127.0.0.2:8081", "", "127.0.0.1", 8081, false},
      {"https://127.0.0.1:8081", "", "127.0.0.1", 8081, false},
      {"http://localhost:8081", "", "192.168.1.20", 8081, false},
      {"http://evil.example:8081", "", "127.0.0.1", 8081, false},
      {"null", "", "127.0.0.1", 8081, false},
      {"http://127.0.0.1:8081@evil.example", "", "127.0.0.1", 8081, false},
      {"http://127.0.0.1:8081.evil.example", "", "127.0.0.1", 8081, false},
      {"http://127.0.0.1.evil.example:8081", "", "127.0.0.1", 8081, false},
      {"http://:8081", "", "127.0.0.1", 8081, false},
      {"http://[::1", "", "::1", 8081, false},
      {"", "http://evil.example/page.html", "127.0.0.1", 8081, false},
      // The Origin decides when both are there.
      {"http://evil.example", "http://127.0.0.1:8081/", "127.0.0.1", 8081, false},
      {"http://127.0.0.1:8081", "http://evil.example/", "127.0.0.1", 8081, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WebCommandOriginAllowed(c.origin, c.referer, c.local, c.port), c.allowed)
        << c.origin << " | " << c.referer << " | " << c.local << ":" << c.port;
}

TEST(WebServerPage, PageWithAndWithoutImageAndButtons) {
  TWebPageInfo info;
  info.DeviceName = "Lader <A&B>";
  info.Channel = 3;
  info.Time = 45000.5;
  info.RecordButtons = true;
  const std::string page = BuildIndexHtml(info, 15, true);
  EXPECT_EQ(page.rfind("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"", 0), 0u);
  EXPECT_NE(page.find("<meta http-equiv=\"refresh\" content=\"15\">\r\n"), std::string::npos);
  EXPECT_NE(page.find("<input value=START type=submit name=START_RECORDING>"), std::string::npos);
  EXPECT_NE(page.find("  <input value=8 type=submit name=SelectChannel_8> \r\n"), std::string::npos);
  EXPECT_EQ(page.find("SelectChannel_9"), std::string::npos);
  EXPECT_NE(page.find("<td>Device : Lader &lt;A&amp;B&gt; <br>Channel : 3</td>"), std::string::npos);
  EXPECT_NE(page.find("Site generated : 12:00:00<br>Auto Refresh Cycle : 15 </td> "), std::string::npos);
  EXPECT_NE(page.find("<img alt=\"actual Quorvix Chart\" src=\"mychart.jpg\">"), std::string::npos);
  EXPECT_EQ(page.find("Problem :"), std::string::npos);
  EXPECT_EQ(page.substr(page.size() - 14), "</body></html>");

  info.DeviceName.clear();
  info.RecordButtons = false;
  const std::string first = BuildIndexHtml(info, 15, false);
  EXPECT_EQ(first.find("START_RECORDING"), std::string::npos);
  EXPECT_NE(first.find("Device : No Device selected <br>"), std::string::npos);
  EXPECT_NE(first.find("Actually there are no charts available.<br>\r\n"), std::string::npos);
  EXPECT_EQ(first.find("<img"), std::string::npos);
}

TEST(WebServerPage, UpdateIsDueAfterWholeIntervalSeconds) {
  const fs::path root = fs::temp_directory_path() / ("qx_webdue_" + std::to_string(::getpid()));
  TFakeHost host;
  SetHost(&host);
  {
    TQX_HTTP_Server s(root.string());
    EXPECT_EQ(s.LastPageUpdate, host.now);
    const double sec = 1.0 / 86400.0;
    EXPECT_FALSE(s.PageUpdateDue(host.now + 4.9 * sec));
    EXPECT_TRUE(s.PageUpdateDue(host.now + 5 * sec));
    EXPECT_TRUE(s.PageUpdateDue(host.now - sec));  // clock set back
    // The first page is written at once and shows no image.
    const std::string page = Slurp(root / "WebServer" / "index.html");
    EXPECT_NE(page.find("Actually there are no charts available."), std::string::npos);
    // No chart: nothing is generated.
    s.UpdateWebPage({});
    EXPECT_FALSE(fs::exists(root / "WebServer" / "TEMP_index.html"));
  }
  SetHost(nullptr);
  fs::remove_all(root);
}

class WebServerRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("qx_web_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    SetHost(&qtHost);
    server = std::make_unique<TQX_HTTP_Server>(root.string());
    server->BoundIP = "127.0.0.1";
    server->BoundPort = 0;
    server->OnCommand = [this](const TWebserverCommand& c) {
      std::lock_guard<std::mutex> g(mu);
      commands.push_back(c);
      onMainThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
    };
    ASSERT_TRUE(server->StartServer());
    ASSERT_GT(server->ActualPort(), 0);
  }
  void TearDown() override {
    server.reset();
    QCoreApplication::processEvents();
    SetHost(nullptr);
    fs::remove_all(root);
  }
  httplib::Client Client() {
    httplib::Client c("127.0.0.1", server->ActualPort());
    c.set_connection_timeout(2);
    c.set_read_timeout(5);
    return c;
  }
  // A client whose connections come from another loopback address.
  httplib::Client ClientFrom(const char* from) {
    httplib::Client c = Client();
    c.set_socket_options([from](socket_t s) { BindSource(s, from); });
    return c;
  }
  // The server started again with other connection limits.
  void Restart(const TWebLimits& limits) {
    server->StopServer();
    server->Limits = limits;
    ASSERT_TRUE(server->StartServer());
  }
  // Waits until the server serves n connections; false when the hang guard ran out.
  bool WaitForOpen(size_t n) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangGuardMs);
    while (server->OpenConnections() != n) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  // Lets posted commands run; waits until n arrived or a deadline passed.
  size_t WaitForCommands(size_t n) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
      QCoreApplication::processEvents();
      std::lock_guard<std::mutex> g(mu);
      if (commands.size() >= n || std::chrono::steady_clock::now() > until) return commands.size();
    }
  }

  fs::path root;
  TQtHost qtHost;
  std::unique_ptr<TQX_HTTP_Server> server;
  std::mutex mu;
  std::vector<TWebserverCommand> commands;
  std::vector<bool> onMainThread;
};

TEST_F(WebServerRunTest, ServesThePageUnderEveryNameAndStaticFiles) {
  std::ofstream(root / "WebServer" / "style.css", std::ios::binary) << "body { color: red; }";
  auto c = Client();
  const std::string expected = Slurp(root / "WebServer" / "index.html");
  for (const char* path : {"/", "/PageResult", "/index.html"}) {
    auto r = c.Get(path);
    ASSERT_TRUE(r) << path;
    EXPECT_EQ(r->status, 200) << path;
    EXPECT_EQ(r->body, expected) << path;
    EXPECT_EQ(r->get_header_value("Content-Type"), "text/html; charset=utf-8");
  }
  auto css = c.Get("/style.css");
  ASSERT_TRUE(css);
  EXPECT_EQ(css->status, 200);
  EXPECT_EQ(css->body, "body { color: red; }");
  EXPECT_EQ(css->get_header_value("Content-Type"), "text/css");
  auto missing = c.Get("/nothing.html");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
}

TEST_F(WebServerRunTest, NothingOutsideTheFolderIsServed) {
  std::ofstream(root / "secret.txt", std::ios::binary) << "SECRET";
  std::error_code ec;
  fs::create_symlink(root / "secret.txt", root / "WebServer" / "link.txt", ec);
  ASSERT_FALSE(ec);
  fs::create_directory_symlink(root, root / "WebServer" / "up", ec);
  ASSERT_FALSE(ec);
  auto c = Client();
  for (const char* path : {"/../secret.txt", "/%2e%2e/secret.txt", "/..%2fsecret.txt", "/link.txt", "/up/secret.txt",
                           "//" /* empty segment */}) {
    auto r = c.Get(path);
    ASSERT_TRUE(r) << path;
    EXPECT_NE(r->status, 200) << path;
    EXPECT_EQ(r->body.find("SECRET"), std::string::npos) << path;
  }
}

TEST_F(WebServerRunTest, CommandsReachTheMainThreadAndBadOnesNothing) {
  auto c = Client();
  auto r1 = c.Post("/", "START_RECORDING=START", "application/x-www-form-urlencoded");
  ASSERT_TRUE(r1);
  EXPECT_EQ(r1->status, 200);
  EXPECT_NE(r1->body.find("Quorvix Webserver"), std::string::npos);  // the page as it stood
  auto r2 = c.Post("/PageResult", "STOP_RECORDING=STOP&SelectChannel_3=3", "application/x-www-form-urlencoded");
  ASSERT_TRUE(r2);
  EXPECT_EQ(r2->status, 200);
  ASSERT_EQ(WaitForCommands(3), 3u);
  {
    std::lock_guard<std::mutex> g(mu);
    EXPECT_EQ(commands[0].Command, "START_RECORDING");
    EXPECT_EQ(commands[1].Command, "SetChannel");
    EXPECT_EQ(commands[1].Channel, 3);
    EXPECT_EQ(commands[2].Command, "STOP_RECORDING");
    for (bool b : onMainThread) EXPECT_TRUE(b);
  }
  // Refused: a bad channel, commands in the query string, an oversized body.
  auto bad = c.Post("/", "SelectChannel_1=x&START_RECORDING=START", "application/x-www-form-urlencoded");
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->status, 400);
  auto query = c.Get("/?START_RECORDING=START");
  ASSERT_TRUE(query);
  auto big = c.Post("/", "START_RECORDING=START&x=" + std::string(100000, 'a'), "application/x-www-form-urlencoded");
  if (big) {
    EXPECT_NE(big->status, 200);
  }
  auto channel0 = c.Post("/", "SelectChannel_1=0", "application/x-www-form-urlencoded");
  ASSERT_TRUE(channel0);
  EXPECT_EQ(channel0->status, 200);
  // Commands are posted before the answer is sent: whatever was posted is queued by now.
  QCoreApplication::processEvents();
  std::lock_guard<std::mutex> g(mu);
  EXPECT_EQ(commands.size(), 3u);
}

TEST_F(WebServerRunTest, GeneratedFilesAreSwappedInWholeWhileRequestsRun) {
  TQXChart chart;
  chart.resize(300, 200);
  server->Chart = &chart;
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0}, good{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t)
    readers.emplace_back([&] {
      auto c = Client();
      while (!stop) {
        auto r = c.Get(good % 2 ? "/" : "/mychart.jpg");
        if (!r) continue;
        if (r->status == 404) continue;  // no image before the first swap
        const bool whole = r->body.size() > 14 && (r->body.substr(r->body.size() - 14) == "</body></html>" ||
                                                   (r->body.substr(0, 2) == "\xFF\xD8" &&
                                                    r->body.substr(r->body.size() - 2) == "\xFF\xD9"));
        whole ? ++good : ++bad;
      }
    });
  TWebPageInfo info;
  info.DeviceName = "Testlader";
  for (int i = 0; i < 10; ++i) {
    info.Channel = i % 3 + 1;
    server->UpdateWebPage(info);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  stop = true;
  for (auto& t : readers) t.join();
  EXPECT_EQ(bad, 0);
  EXPECT_GT(good, 0);

  auto c = Client();
  auto page = c.Get("/");
  ASSERT_TRUE(page);
  EXPECT_NE(page->body.find("src=\"mychart.jpg\""), std::string::npos);
  EXPECT_NE(page->body.find("Device : Testlader"), std::string::npos);
  auto img = c.Get("/mychart.jpg");
  ASSERT_TRUE(img);
  EXPECT_EQ(img->get_header_value("Content-Type"), "image/jpeg");
  QImage decoded;
  ASSERT_TRUE(decoded.loadFromData(reinterpret_cast<const uchar*>(img->body.data()), static_cast<int>(img->body.size()), "JPG"));
  EXPECT_EQ(decoded.size(), QSize(800, 480));
  EXPECT_FALSE(fs::exists(root / "WebServer" / "TEMP_index.html"));
  EXPECT_FALSE(fs::exists(root / "WebServer" / "TEMP_mychart.jpg"));
}

TEST_F(WebServerRunTest, StopIsPromptAndThePortCanBeBoundAgain) {
  auto c = Client();
  ASSERT_TRUE(c.Get("/"));
  const int port = server->ActualPort();
  const auto t0 = std::chrono::steady_clock::now();
  server->StopServer();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
  EXPECT_FALSE(server->Running());
  httplib::Client after("127.0.0.1", port);
  after.set_connection_timeout(1);
  EXPECT_FALSE(after.Get("/"));

  // Started again on the same port without restarting the program.
  server->BoundPort = port;
  ASSERT_TRUE(server->StartServer());
  EXPECT_TRUE(server->Running());
  httplib::Client again("127.0.0.1", port);
  auto r = again.Get("/");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
}

// A client that sends its request one byte at a time and never finishes it.
class TDripClient {
 public:
  explicit TDripClient(int port, const char* from = "127.0.0.1") {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected = BindSource(fd_, from) && ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    thread_ = std::thread([this] {
      const std::string text = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + std::string(200, 'a');
      // At most 60 bytes, 200 ms apart: the test ends by itself even if nobody cuts the client off.
      for (size_t i = 0; i < 60 && !stop; ++i) {
        if (::send(fd_, &text[i], 1, MSG_NOSIGNAL) != 1) {
          cutOff = true;
          return;
        }
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 200) > 0) {  // the server closed the connection
          cutOff = true;
          return;
        }
      }
    });
  }
  ~TDripClient() {
    stop = true;
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }
  void Join() { thread_.join(); }
  bool connected = false;
  std::atomic<bool> cutOff{false};
  std::atomic<bool> stop{false};

 private:
  int fd_ = -1;
  std::thread thread_;
};

TEST_F(WebServerRunTest, SlowClientsNeitherBlockOthersNorTheStop) {
  if (!OtherAddressUsable()) GTEST_SKIP() << "cannot bind a client to " << kOtherAddress;
  std::vector<std::unique_ptr<TDripClient>> slow;
  for (int i = 0; i < 16; ++i) {
    slow.push_back(std::make_unique<TDripClient>(server->ActualPort(), kOtherAddress));
    ASSERT_TRUE(slow.back()->connected);
  }
  // A normal request from another address is answered while all of them drip (bounded wait,
  // well below their time limit).
  auto c = Client();
  c.set_read_timeout(3);
  auto r = c.Get("/");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  // The server ends every one of them: those over the cap for their address at once, the
  // others after their time limit for the request.
  for (auto& s : slow) s->Join();
  for (auto& s : slow) EXPECT_TRUE(s->cutOff);

  // Slow clients connected at the stop are closed by it.
  std::vector<std::unique_ptr<TDripClient>> more;
  for (int i = 0; i < 16; ++i) more.push_back(std::make_unique<TDripClient>(server->ActualPort(), kOtherAddress));
  ASSERT_TRUE(c.Get("/"));
  const auto t0 = std::chrono::steady_clock::now();
  server->StopServer();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3));
  for (auto& s : more) s->Join();
  for (auto& s : more) EXPECT_TRUE(s->cutOff);
}

// Time limits far above the test's waits: whatever closes a connection here is the cap or the
// idle limit under test, never the time limit of the request.
TWebLimits LongLimits() {
  TWebLimits l;
  l.RequestTime = std::chrono::seconds(120);
  l.IdleTime = std::chrono::seconds(120);
  return l;
}

TEST_F(WebServerRunTest, ManySlowConnectionsFromOneAddressLeaveAnotherServed) {
  if (!OtherAddressUsable()) GTEST_SKIP() << "cannot bind a client to " << kOtherAddress;
  Restart(LongLimits());
  std::vector<std::unique_ptr<TRawConnection>> slow;
  for (int i = 0; i < 150; ++i) {
    slow.push_back(std::make_unique<TRawConnection>(server->ActualPort(), kOtherAddress));
    ASSERT_TRUE(slow.back()->connected) << i;
    slow.back()->Send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");  // never finished
  }
  // Without the cap every worker would wait on a slow connection for minutes.
  auto c = Client();
  c.set_read_timeout(kHangGuardMs / 1000);
  auto r = c.Get("/");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_NE(r->body.find("Quorvix Webserver"), std::string::npos);

  // The address keeps its cap of connections; every other one was refused or closed.
  const size_t cap = server->Limits.PerAddress;
  ASSERT_TRUE(WaitForOpen(cap));
  // Refusals may still be under way: counted again until all are in, within the hang guard.
  size_t closed = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangGuardMs);
  for (;;) {
    closed = 0;
    for (auto& s : slow)
      if (!s->StillOpen()) ++closed;
    if (closed >= slow.size() - cap || std::chrono::steady_clock::now() > until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(closed, slow.size() - cap);
  EXPECT_EQ(server->OpenConnections(), cap);
}

TEST_F(WebServerRunTest, AConnectionOverThePerAddressCapIsRefusedAndFreedSlotsServeAgain) {
  if (!OtherAddressUsable()) GTEST_SKIP() << "cannot bind a client to " << kOtherAddress;
  TWebLimits limits = LongLimits();
  limits.PerAddress = 3;
  Restart(limits);
  const int port = server->ActualPort();
  std::vector<std::unique_ptr<TRawConnection>> held;
  for (int i = 0; i < 3; ++i) {
    held.push_back(std::make_unique<TRawConnection>(port, kOtherAddress));
    ASSERT_TRUE(held.back()->connected);
    held.back()->Send("GET / HTTP/1.1\r\n");
  }
  ASSERT_TRUE(WaitForOpen(3));

  TRawConnection over(port, kOtherAddress);
  ASSERT_TRUE(over.connected);
  over.Send("GET / HTTP/1.1\r\n");
  ASSERT_TRUE(over.ReadToClose(kHangGuardMs));
  // Refused with "busy", or the answer was lost when the server closed it: never a page.
  EXPECT_TRUE(over.received.empty() || over.received.rfind("HTTP/1.1 503", 0) == 0) << over.received;
  for (auto& h : held) EXPECT_TRUE(h->StillOpen());
  // The cap is per address: the first address is served meanwhile.
  auto c = Client();
  auto r = c.Get("/");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);

  // A connection that ends gives its slot back.
  held.pop_back();
  ASSERT_TRUE(WaitForOpen(2));
  auto again = ClientFrom(kOtherAddress).Get("/");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 200);
}

TEST_F(WebServerRunTest, IdleConnectionsCloseEarlyWhileAStreamingRequestIsServed) {
  TWebLimits limits = LongLimits();
  limits.IdleTime = std::chrono::milliseconds(1000);
  Restart(limits);
  const int port = server->ActualPort();
  TRawConnection silent(port, "127.0.0.1");
  TRawConnection stalled(port, "127.0.0.1");
  ASSERT_TRUE(silent.connected);
  ASSERT_TRUE(stalled.connected);
  stalled.Send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
  // Closed long before the request's time limit of two minutes.
  EXPECT_TRUE(silent.ReadToClose(kHangGuardMs));
  EXPECT_TRUE(stalled.ReadToClose(kHangGuardMs));
  EXPECT_EQ(stalled.received.find("200 OK"), std::string::npos);

  // Pauses shorter than the idle limit are fine.
  TRawConnection streaming(port, "127.0.0.1");
  ASSERT_TRUE(streaming.connected);
  for (const char* part : {"GET /index.html HT", "TP/1.1\r\nHost: 127.0.0.1\r\n", "\r\n"}) {
    streaming.Send(part);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(streaming.ReadToClose(kHangGuardMs));
  EXPECT_EQ(streaming.received.rfind("HTTP/1.1 200", 0), 0u);
  EXPECT_NE(streaming.received.find("Quorvix Webserver"), std::string::npos);
}

TEST_F(WebServerRunTest, CommandsOnlyFromThePagesOwnOrigin) {
  const std::string port = std::to_string(server->ActualPort());
  const std::string own = "http://127.0.0.1:" + port;
  struct Case {
    std::string origin, referer;
    bool carried;
  } cases[] = {
      {own, own + "/", true},  // the page's own button
      {"http://localhost:" + port, "", true},
      {"", own + "/PageResult", true},
      {"", "", true},  // a script sends neither
      {"http://127.0.0.1:" + std::to_string(server->ActualPort() + 1), "", false},  // another port here
      {"http://evil.example", own + "/", false},
      {"null", "", false},
      {"", "http://evil.example/form.html", false},
  };
  auto c = Client();
  size_t carried = 0;
  for (const Case& k : cases) {
    httplib::Headers h;
    if (!k.origin.empty()) h.emplace("Origin", k.origin);
    if (!k.referer.empty()) h.emplace("Referer", k.referer);
    auto r = c.Post("/PageResult", h, "STOP_RECORDING=STOP", "application/x-www-form-urlencoded");
    ASSERT_TRUE(r) << k.origin << " | " << k.referer;
    EXPECT_EQ(r->status, k.carried ? 200 : 403) << k.origin << " | " << k.referer;
    if (k.carried) ++carried;
  }
  // Channel buttons are commands too.
  auto ch = c.Post("/", {{"Origin", "http://evil.example"}}, "SelectChannel_2=2", "application/x-www-form-urlencoded");
  ASSERT_TRUE(ch);
  EXPECT_EQ(ch->status, 403);
  // A plain page load from a foreign page is no command and is served.
  auto get = c.Get("/", {{"Referer", "http://evil.example/"}});
  ASSERT_TRUE(get);
  EXPECT_EQ(get->status, 200);

  EXPECT_EQ(WaitForCommands(carried), carried);
  QCoreApplication::processEvents();
  std::lock_guard<std::mutex> g(mu);
  EXPECT_EQ(commands.size(), carried);
  for (const auto& cmd : commands) EXPECT_EQ(cmd.Command, "STOP_RECORDING");
}

TEST_F(WebServerRunTest, ABodyWithoutLengthIsRefusedAtOnce) {
  TRawConnection conn(server->ActualPort(), "127.0.0.1");
  ASSERT_TRUE(conn.connected);
  conn.Send("POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n\r\nSTOP_RECORDING=STOP");
  ASSERT_TRUE(conn.ReadToClose(kHangGuardMs));
  EXPECT_EQ(conn.received.rfind("HTTP/1.1 411", 0), 0u) << conn.received;

  struct Case {
    const char* request;
    const char* status;
  } cases[] = {
      {"POST / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "HTTP/1.1 411"},
      {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nx=1\r\n0\r\n\r\n", "HTTP/1.1 411"},
      {"PUT /index.html HTTP/1.1\r\n\r\nabc", "HTTP/1.1 411"},
      {"DELETE /index.html HTTP/1.1\r\n\r\n", "HTTP/1.1 411"},
      {"POST / HTTP/1.1\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 200"},
      {"GET / HTTP/1.1\r\n\r\n", "HTTP/1.1 200"},
  };
  for (const Case& k : cases) EXPECT_EQ(server->ServeRequestBytes(k.request).rfind(k.status, 0), 0u) << k.request;
  QCoreApplication::processEvents();
  std::lock_guard<std::mutex> g(mu);
  EXPECT_TRUE(commands.empty());
}

// Sends one request on a new connection from the loopback address and reads the answer.
std::string RawRequest(int port, const std::string& request, const char* from = "127.0.0.1") {
  TRawConnection conn(port, from);
  if (!conn.connected || !conn.Send(request)) return {};
  conn.ReadToClose(kHangGuardMs);
  return conn.received;
}

// A length that is no plain number is refused by the reader: handed to a worker it would hold
// the worker for the whole answer time, and a few addresses under their cap would hold them all.
TEST_F(WebServerRunTest, BadLengthsAreRefusedAndHoldNoWorker) {
  if (!OtherAddressUsable()) GTEST_SKIP() << "cannot bind a client to " << kOtherAddress;
  const int port = server->ActualPort();
  const auto post = [](const std::string& length) {
    return "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
           "Content-Length: " + length + "\r\n\r\nSTOP_RECORDING=STOP";
  };
  // Lengths read as a huge number wait for a body that never comes.
  const char* holding[] = {"-100", "1234567890123"};
  const std::vector<std::string> from = {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5",
                                         "127.0.0.6", "127.0.0.7", "127.0.0.8", "127.0.0.9"};
  // Five connections from each of eight addresses: under the cap per address, over the workers.
  std::vector<std::unique_ptr<TRawConnection>> bad;
  for (size_t i = 0; i < 5 * from.size(); ++i) {
    bad.push_back(std::make_unique<TRawConnection>(port, from[i % from.size()].c_str()));
    ASSERT_TRUE(bad.back()->connected) << i;
    bad.back()->Send(post(holding[i % std::size(holding)]));
  }
  // Each is answered and closed; waited for together, within a bound.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(3000);
  for (auto& b : bad) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    b->ReadToClose(static_cast<int>(std::max<long long>(left.count(), 1)));
  }
  // A normal request meanwhile is answered within a second.
  auto c = Client();
  c.set_connection_timeout(1);
  c.set_read_timeout(1);
  auto r = c.Get("/");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  for (size_t i = 0; i < bad.size(); ++i)
    EXPECT_EQ(bad[i]->received.rfind("HTTP/1.1 400", 0), 0u) << holding[i % std::size(holding)] << ": " << bad[i]->received;
  // Every other length that is no plain decimal number is refused the same way.
  for (const char* length : {"", "19x", "1 9", "+19", "0x13", "99999999999999999999"})
    EXPECT_EQ(RawRequest(port, post(length)).rfind("HTTP/1.1 400", 0), 0u) << "\"" << length << "\"";
  QCoreApplication::processEvents();
  std::lock_guard<std::mutex> g(mu);
  EXPECT_TRUE(commands.empty());
}

TEST_F(WebServerRunTest, AForeignHostIsRefusedAndTheMachinesNameServed) {
  const int port = server->ActualPort();
  const std::string p = std::to_string(port);
  std::ofstream(root / "WebServer" / "mychart.jpg", std::ios::binary) << "JPEG";
  char buf[256] = {};
  ASSERT_EQ(::gethostname(buf, sizeof buf - 1), 0);
  struct Case {
    std::string host;
    bool served;
  } cases[] = {
      {"127.0.0.1:" + p, true},
      {"localhost:" + p, true},
      {std::string(buf) + ":" + p, true},  // the machine's host name
      {"evil.example:" + p, false},         // a name rebound to 127.0.0.1
      {"localhost.evil.example:" + p, false},
  };
  for (const Case& c : cases) {
    for (const char* path : {"/", "/mychart.jpg"}) {
      const std::string answer = RawRequest(port, "GET " + std::string(path) + " HTTP/1.1\r\nHost: " + c.host + "\r\n\r\n");
      EXPECT_EQ(answer.rfind(c.served ? "HTTP/1.1 200" : "HTTP/1.1 421", 0), 0u) << c.host << path << "\n" << answer;
      if (!c.served) {
        EXPECT_EQ(answer.find("Quorvix Webserver"), std::string::npos);
        EXPECT_EQ(answer.find("JPEG"), std::string::npos);
      }
    }
  }
  // A command under a foreign name is not carried out.
  const std::string post = RawRequest(port,
                                      "POST / HTTP/1.1\r\nHost: evil.example:" + p +
                                          "\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                                          "Content-Length: 19\r\n\r\nSTOP_RECORDING=STOP");
  EXPECT_EQ(post.rfind("HTTP/1.1 421", 0), 0u) << post;
  // Two Host headers are no way around it.
  const std::string twice = RawRequest(port, "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nHost: evil.example\r\n\r\n");
  EXPECT_EQ(twice.rfind("HTTP/1.1 421", 0), 0u) << twice;
  QCoreApplication::processEvents();
  std::lock_guard<std::mutex> g(mu);
  EXPECT_TRUE(commands.empty());
}

TEST_F(WebServerRunTest, RequestsAreReadWholeWhateverTheirPieces) {
  const int port = server->ActualPort();
  // Head and body in pieces with pauses: answered once the body is complete.
  TRawConnection pieces(port, "127.0.0.1");
  ASSERT_TRUE(pieces.connected);
  for (const char* part : {"POST /PageResult HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-",
                           "urlencoded\r\nContent-Length: 19\r\n", "\r\nSTOP_REC", "ORDING=STOP"}) {
    pieces.Send(part);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    if (std::string(part) != "ORDING=STOP") {
      EXPECT_TRUE(pieces.StillOpen());  // nothing answered early
    }
  }
  ASSERT_TRUE(pieces.ReadToClose(kHangGuardMs));
  EXPECT_EQ(pieces.received.rfind("HTTP/1.1 200", 0), 0u) << pieces.received;
  EXPECT_EQ(WaitForCommands(1), 1u);

  // Too large to be read: refused at once.
  const std::string big = RawRequest(port, "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 999999\r\n\r\nx");
  EXPECT_EQ(big.rfind("HTTP/1.1 413", 0), 0u) << big;
  const std::string head = RawRequest(port, "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Long: " + std::string(20000, 'a'));
  EXPECT_EQ(head.rfind("HTTP/1.1 431", 0), 0u) << head.substr(0, 100);
  EXPECT_TRUE(WaitForOpen(0));
}

// The i-th of many loopback client addresses: 127.0.0.10, 127.0.0.11, ...
std::string SlowAddress(int i) { return "127.0.0." + std::to_string(10 + i); }

TEST_F(WebServerRunTest, SlowClientsFromManyAddressesLeaveTheWorkersFree) {
  if (!OtherAddressUsable()) GTEST_SKIP() << "cannot bind a client to " << kOtherAddress;
  Restart(LongLimits());
  const int port = server->ActualPort();
  // 150 connections over 20 addresses, each within its address's cap, each with a request that
  // never ends: more than all the workers together.
  constexpr int kAddresses = 20, kSlow = 150;
  std::vector<std::unique_ptr<TRawConnection>> slow;
  for (int i = 0; i < kSlow; ++i) {
    const std::string from = SlowAddress(i % kAddresses);
    slow.push_back(std::make_unique<TRawConnection>(port, from.c_str()));
    ASSERT_TRUE(slow.back()->connected) << from;
    slow.back()->Send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
  }
  ASSERT_TRUE(WaitForOpen(kSlow));
  ASSERT_GT(static_cast<size_t>(kSlow), server->Limits.Workers);
  // A request from another address is answered at once, several times over.
  auto c = Client();
  c.set_read_timeout(kHangGuardMs / 1000);
  for (int i = 0; i < 5; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    auto r = c.Get("/");
    ASSERT_TRUE(r) << i;
    EXPECT_EQ(r->status, 200);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
  }
  // The slow ones are all still held, none was answered or refused.
  for (auto& s : slow) EXPECT_TRUE(s->StillOpen());
  // One of them that finishes its request is answered as well.
  ASSERT_TRUE(slow.front()->Send("1\r\n\r\n"));
  ASSERT_TRUE(slow.front()->ReadToClose(kHangGuardMs));
  EXPECT_EQ(slow.front()->received.rfind("HTTP/1.1 200", 0), 0u);
}

TEST_F(WebServerRunTest, IncompleteRequestsAreBoundedInTotalAndTheOldestGiveWay) {
  if (!OtherAddressUsable()) GTEST_SKIP() << "cannot bind a client to " << kOtherAddress;
  TWebLimits limits = LongLimits();
  limits.Reading = 12;
  Restart(limits);
  const int port = server->ActualPort();
  std::vector<std::unique_ptr<TRawConnection>> slow;
  for (int i = 0; i < 18; ++i) {
    const std::string from = SlowAddress(i % 6);
    slow.push_back(std::make_unique<TRawConnection>(port, from.c_str()));
    ASSERT_TRUE(slow.back()->connected);
    slow.back()->Send("GET / HTTP/1.1\r\n");
    ASSERT_TRUE(WaitForOpen(std::min<size_t>(i + 1, 12)));  // one after the other: their age is known
  }
  // The six oldest were closed for the newer ones.
  for (size_t i = 0; i < slow.size(); ++i) {
    if (i < 6) EXPECT_TRUE(slow[i]->ReadToClose(kHangGuardMs)) << i;
    else EXPECT_TRUE(slow[i]->StillOpen()) << i;
  }
  // A new request still gets its turn.
  auto r = Client().Get("/");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
}

TEST_F(WebServerRunTest, RangeRequestsGetTheWholeFile) {
  std::ofstream(root / "WebServer" / "data.txt", std::ios::binary) << "0123456789";
  auto c = Client();
  for (const char* range : {"bytes=999999999-", "bytes=2-4", "bytes=-3", "bytes=0-0,5-6"}) {
    auto r = c.Get("/data.txt", {{"Range", range}});
    ASSERT_TRUE(r) << range;
    EXPECT_EQ(r->status, 200) << range;
    EXPECT_EQ(r->body, "0123456789") << range;
    EXPECT_EQ(r->get_header_value("Content-Length"), "10") << range;
  }
  auto bad = c.Get("/data.txt", {{"Range", "bytes=x-y"}});
  ASSERT_TRUE(bad);
  EXPECT_NE(bad->status, 206);
}

TEST(WebServerBytes, RequestsAnsweredWithoutASocket) {
  const fs::path root = fs::temp_directory_path() / ("qx_webbytes_" + std::to_string(::getpid()));
  fs::remove_all(root);
  TFakeHost host;
  SetHost(&host);
  {
    TQX_HTTP_Server server(root.string());
    const std::string page = server.ServeRequestBytes("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_EQ(page.rfind("HTTP/1.1 200", 0), 0u);
    EXPECT_NE(page.find("Quorvix Webserver"), std::string::npos);
    EXPECT_EQ(server.ServeRequestBytes("GET /../x HTTP/1.1\r\n\r\n").rfind("HTTP/1.1 403", 0), 0u);
    EXPECT_EQ(server.ServeRequestBytes("GARBAGE\r\n\r\n").rfind("HTTP/1.1 400", 0), 0u);
    EXPECT_EQ(server.ServeRequestBytes("").size(), 0u);
  }
  SetHost(nullptr);
  fs::remove_all(root);
}

TEST_F(WebServerRunTest, ATakenPortIsReportedAndLeavesTheServerStopped) {
  TFakeHost fake;
  SetHost(&fake);
  TQX_HTTP_Server second((root / "second").string());
  second.BoundIP = "127.0.0.1";
  second.BoundPort = server->ActualPort();
  EXPECT_FALSE(second.StartServer());
  EXPECT_FALSE(second.Running());
  ASSERT_EQ(fake.shown.size(), 1u);
  EXPECT_EQ(fake.shown[0].text.rfind("Exception ESocketError in Activate. Error is:\"", 0), 0u);
  second.StopServer();  // harmless when never started
  SetHost(&qtHost);
}

// The program's main window whose Settings.xml holds the WebServer section WebSection().
class WebServerWindow : public TProgramWindowFixture {
 protected:
  std::string FolderTag() const override { return "qx_webwin"; }
  virtual std::string WebSection() const {
    return "<Active>1</Active><BoundIP>127.0.0.1</BoundIP><BoundPort>0</BoundPort>";
  }
  void BeforeWindow() override {
    std::ofstream(root / "Settings.xml", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Quorvix_Settings><WebServer>" << WebSection()
        << "</WebServer></Quorvix_Settings>\n";
  }
  void SetUp() override {
    TProgramWindowFixture::SetUp();
    form->FormActivate();
    ASSERT_TRUE(Session().State().InitialisierungBeendet);
  }
  void TearDown() override {
    app->Web().StopWebServer();
    TProgramWindowFixture::TearDown();
  }
};

// A port another program holds.
class WebServerWindowPortTaken : public WebServerWindow {
 protected:
  httplib::Server other;
  int port = other.bind_to_any_port("127.0.0.1");
  std::string WebSection() const override {
    return "<Active>1</Active><BoundIP>127.0.0.1</BoundIP><BoundPort>" + std::to_string(port) + "</BoundPort>";
  }
};

// The server made at first activation, started from Settings.xml.
TEST_F(WebServerWindow, FirstActivationCreatesAndStartsTheServerAndCommandsAreChecked) {
  ASSERT_NE(app->Web().Server(), nullptr);
  EXPECT_EQ(app->Web().Server()->Chart, form->MainChart);
  ASSERT_TRUE(app->Web().WebServerRunning());
  httplib::Client c("127.0.0.1", app->Web().Server()->ActualPort());
  auto r = c.Get("/");
  ASSERT_TRUE(r);
  EXPECT_NE(r->body.find("Actually there are no charts available."), std::string::npos);

  // Channel outside the device's channels and STOP with the port closed change nothing;
  // every command regenerates the page.
  TQXDevice* dev = Session().Device();
  ASSERT_NE(dev, nullptr);
  const int count = (dev->GetMaxKanal() & 0x7F) + 1;
  app->Web().Command({count + 1, "SetChannel"});
  EXPECT_EQ(dev->CurrentChannel, 0);
  app->Web().Command({-1, "STOP_RECORDING"});
  EXPECT_EQ(Session().State().PortStatus, 0);
  EXPECT_TRUE(fs::exists(root / "WebServer" / "TEMP_index.html"));
  EXPECT_TRUE(fs::exists(root / "WebServer" / "TEMP_mychart.jpg"));
  // The live display offers the page at most every PageUpdateInterval seconds.
  const TDateTime stamped = app->Web().Server()->LastPageUpdate;
  host.now += 2.0 / 86400.0;
  app->Web().PageOffer();
  EXPECT_EQ(app->Web().Server()->LastPageUpdate, stamped);
  host.now += 3.0 / 86400.0;
  app->Web().PageOffer();
  EXPECT_EQ(app->Web().Server()->LastPageUpdate, host.now);

  // The data-set switch regenerates the page and its picture at once.
  fs::remove(root / "WebServer" / "TEMP_mychart.jpg");
  host.now += 1.0 / 86400.0;
  app->Web().UpdateWebPage();
  EXPECT_EQ(app->Web().Server()->LastPageUpdate, host.now);
  EXPECT_TRUE(fs::exists(root / "WebServer" / "TEMP_mychart.jpg"));

  app->Web().StopWebServer();
  EXPECT_FALSE(app->Web().WebServerRunning());
}

// "Benutzer kann die Aufzeichnung stoppen" off: the page has no START and STOP; a request that
// sends STOP anyway does not stop the recording, START is still carried out.
TEST_F(WebServerWindow, RecordCommandsFollowTheRecordOption) {
  PtyPair pty;
  ASSERT_FALSE(pty.name.empty()) << "openpty failed";
  ChooseSerialPort(pty.name);
  struct Step {
    bool option;
    const char* command;
    int status;  // PortStatus afterwards
  } steps[] = {
      {false, "START_RECORDING", 2},
      {false, "STOP_RECORDING", 2},
      {true, "STOP_RECORDING", 0},
      {true, "START_RECORDING", 2},
      {true, "STOP_RECORDING", 0},
  };
  for (const Step& s : steps) {
    Session().Settings().WebserverRecordOption = s.option;
    app->Web().Command({-1, s.command});
    EXPECT_EQ(Session().State().PortStatus, s.status) << s.command << " with the option " << s.option;
  }
  Session().Settings().WebserverRecordOption = false;
  app->Web().UpdateWebPage();
  EXPECT_EQ(Slurp(root / "WebServer" / "TEMP_index.html").find("STOP_RECORDING"), std::string::npos);
}

// A port another program holds is reported when the server starts with the program.
TEST_F(WebServerWindowPortTaken, APortInUseAtStartIsReported) {
  ASSERT_GT(port, 0);
  EXPECT_FALSE(app->Web().WebServerRunning());
  const std::string where = "127.0.0.1:" + std::to_string(port);
  EXPECT_TRUE(std::any_of(host.shown.begin(), host.shown.end(),
                          [&](const auto& m) { return m.text.find(where) != std::string::npos; }))
      << host.shown.size() << " messages";
}


// ---- the device the page names

class WebServerSession : public TSessionFixture {
 protected:
  std::string FolderTag() const override { return "qx_websession"; }
  std::vector<std::string> DeviceFiles() const override {
    return {"Robbe PowerPeak B6EQ BID", "Junsi iCharger 106B+"};
  }
  void TearDown() override {
    if (app) app->Web().StopWebServer();
    TSessionFixture::TearDown();
  }
  std::string Page() {
    httplib::Client c("127.0.0.1", app->Web().Server()->ActualPort());
    c.set_read_timeout(5);
    auto r = c.Get("/");
    EXPECT_TRUE(r);
    return r ? r->body : std::string();
  }
};

// A device chosen while the server runs: the page's next load names it (not only once records
// arrive or a command comes), and the page keeps its eight channel buttons whatever the device's
// channels.
TEST_F(WebServerSession, TheNextLoadAfterADeviceChangeNamesTheNewDevice) {
  app->Web().StartWebServer("127.0.0.1", 0);
  ASSERT_TRUE(app->Web().WebServerRunning());
  for (const char* device : {"Junsi iCharger 106B+", "Robbe PowerPeak B6EQ BID"}) {
    SCOPED_TRACE(device);
    ChooseDevice(device);
    ASSERT_FALSE(HasFatalFailure());
    const std::string page = Page();
    EXPECT_NE(page.find(std::string("<td>Device : ") + device + " <br>Channel : 1</td>"), std::string::npos) << page;
    EXPECT_EQ(session::Count(page, "type=submit name=SelectChannel_"), 8u);
    EXPECT_NE(page.find("name=SelectChannel_8>"), std::string::npos);
  }
}

// ---- the default ports for a user without privileges

constexpr const char* kUnprivilegedChild = "WebServerUnprivilegedChild.ServesOnTheDefaultPorts";
constexpr int kChildSkipped = 77;  // the default port is held by another program of this machine
constexpr int kOutOfReach = 78;    // the user without privileges cannot run this test program

// The lowest port a user without privileges may bind.
int UnprivilegedPortStart() {
  std::ifstream f("/proc/sys/net/ipv4/ip_unprivileged_port_start");
  int port = 1024;
  f >> port;
  return f ? port : 1024;
}

// This test program run again as the child test on the folder, as a user without privileges
// (root's child drops to "nobody", in a network of its own where the system allows it, so that
// no other program holds the ports); its exit status.
int RunUnprivileged(const fs::path& folder, int waitSeconds = 120) {
  const bool root = ::geteuid() == 0;
  // The folder becomes the user's.
  int owned = 0;
  if (root) {
    owned += ::chown(folder.c_str(), 65534, 65534);
    for (const auto& e : fs::recursive_directory_iterator(folder)) owned += ::chown(e.path().c_str(), 65534, 65534);
  }
  if (owned != 0) return -2;
  std::string exe = fs::read_symlink("/proc/self/exe").string();
  std::string filter = std::string("--gtest_filter=") + kUnprivilegedChild;
  char* argv[] = {exe.data(), filter.data(), nullptr};
  // Everything the child needs is made before the fork: between fork and exec it only makes
  // system calls.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back("QX_TEST_USER_FOLDER=" + folder.string());
  env.push_back("QX_CHILD_ROLE=webserver");
  std::vector<std::string> ownNet = env, sharedNet = env;
  ownNet.push_back("QX_CHILD_NETWORK=own");
  sharedNet.push_back("QX_CHILD_NETWORK=shared");
  auto pointers = [](std::vector<std::string>& v) {
    std::vector<char*> p;
    for (auto& s : v) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
  };
  std::vector<char*> envOwn = pointers(ownNet), envShared = pointers(sharedNet);
  const std::string log = (folder / "child.log").string();
  ifreq lo{};
  std::strncpy(lo.ifr_name, "lo", IFNAMSIZ - 1);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    char** envp = envShared.data();
    if (root) {
      if (::unshare(CLONE_NEWNET) == 0) {
        const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
        if (s >= 0 && ::ioctl(s, SIOCGIFFLAGS, &lo) == 0) {
          lo.ifr_flags |= IFF_UP;
          if (::ioctl(s, SIOCSIFFLAGS, &lo) == 0) envp = envOwn.data();
        }
      }
      if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(126);
      // A build below a folder closed to others (a private temporary folder) is out of its reach.
      if (::access(exe.c_str(), X_OK) != 0) ::_exit(kOutOfReach);
    }
    ::execve(exe.c_str(), argv, envp);
    ::_exit(127);
  }
  if (pid < 0) return -1;
  for (int i = 0; i < waitSeconds * 20; ++i) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return -1;
}

// A user without privileges starts the program with the web server on and no port stored (a
// new user's Settings.xml): it serves on its default port; the settings dialog's default port
// serves too; when another program holds the default port, the message names the port and why.
TEST(WebServerDefaults, AUserWithoutPrivilegesServesOnTheDefaultPorts) {
  const fs::path folder = fs::temp_directory_path() / ("qx_web_unprivileged_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "Geraete");
  fs::copy_file(fs::path(QX_SOURCE_DIR) / "data" / "Geraete" / "Testformat Lader.ini",
                folder / "Geraete" / "Testformat Lader.ini");
  std::ofstream(folder / "Settings.xml", std::ios::binary)
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Quorvix_Settings><WebServer><Active>1</Active>"
         "<BoundIP>127.0.0.1</BoundIP></WebServer></Quorvix_Settings>\n";
  const int rc = RunUnprivileged(folder);
  const std::string log = Slurp(folder / "child.log");
  fs::remove_all(folder);
  if (rc == kChildSkipped) GTEST_SKIP() << "the default port is held by another program here:\n" << log;
  if (rc == kOutOfReach)
    GTEST_SKIP() << "a user without privileges cannot run " << fs::read_symlink("/proc/self/exe").string()
                 << " (a folder above it is closed to others)";
  EXPECT_EQ(rc, 0) << log;
}

class WebServerUnprivilegedChild : public TProgramWindowFixture {
 protected:
  std::string FolderTag() const override { return "qx_web_unprivileged_child"; }
  void SetUp() override {
    const char* role = std::getenv("QX_CHILD_ROLE");
    if (!role || std::string(role) != "webserver" || !GivenUserFolder())
      GTEST_SKIP() << "started by WebServerDefaults as a program of its own";
    TProgramWindowFixture::SetUp();
    form->FormActivate();
  }
  void TearDown() override {
    if (!app) return;  // skipped: no window was made
    TProgramWindowFixture::TearDown();
  }
  bool OwnNetwork() const {
    const char* n = std::getenv("QX_CHILD_NETWORK");
    return n && std::string(n) == "own";
  }
  // The message that the last start failed with ("" when none).
  std::string LastMessage() const { return host.shown.empty() ? std::string() : host.shown.back().text; }
};

TEST_F(WebServerUnprivilegedChild, ServesOnTheDefaultPorts) {
  EXPECT_NE(::geteuid(), 0u) << "the child runs without privileges";
  // Started with the program: the default port.
  if (!app->Web().WebServerRunning() && !OwnNetwork() && LastMessage().find(std::strerror(EADDRINUSE)) != std::string::npos) {
    CloseWindow();
    std::_Exit(kChildSkipped);
  }
  ASSERT_TRUE(app->Web().WebServerRunning()) << LastMessage();
  EXPECT_EQ(app->Web().Server()->ActualPort(), 8081);
  EXPECT_GE(app->Web().Server()->ActualPort(), UnprivilegedPortStart());
  {
    httplib::Client c("127.0.0.1", app->Web().Server()->ActualPort());
    auto r = c.Get("/");
    ASSERT_TRUE(r);
    EXPECT_NE(r->body.find("Quorvix Webserver"), std::string::npos);
  }

  // "OK" in the settings dialog with no port stored: the dialog's default port.
  app->SettingsDialogs().CreateGlobalSettings();
  TGlobalSettings* dlg = app->SettingsDialogs().GlobalSettingsDialog();
  ASSERT_NE(dlg, nullptr);
  dlg->show();
  EXPECT_EQ(dlg->WebserverPort->value(), 8099);
  EXPECT_GE(dlg->WebserverPort->value(), UnprivilegedPortStart());
  dlg->ButtonOKClick();
  ASSERT_TRUE(app->Web().WebServerRunning()) << LastMessage();
  EXPECT_EQ(app->Web().Server()->ActualPort(), 8099);

  // Another program holds the default port: the start fails and says where and why.
  app->Web().StopWebServer();
  if (OwnNetwork()) {
    httplib::Server other;
    // The program's own connections on the port may still wait out TIME_WAIT.
    other.set_socket_options([](socket_t sock) {
      int yes = 1;
      ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    ASSERT_TRUE(other.bind_to_port("127.0.0.1", 8081));
    const size_t before = host.shown.size();
    app->Web().StartWebServer("127.0.0.1", 8081);
    EXPECT_FALSE(app->Web().WebServerRunning());
    ASSERT_EQ(host.shown.size(), before + 1);
    EXPECT_NE(LastMessage().find("127.0.0.1:8081"), std::string::npos) << LastMessage();
    EXPECT_NE(LastMessage().find(std::strerror(EADDRINUSE)), std::string::npos) << LastMessage();
  }
  // A port below the unprivileged range (one stored before) is refused with its reason.
  if (UnprivilegedPortStart() > 99) {
    app->Web().StartWebServer("127.0.0.1", 99);
    EXPECT_FALSE(app->Web().WebServerRunning());
    EXPECT_NE(LastMessage().find("127.0.0.1:99"), std::string::npos) << LastMessage();
    EXPECT_NE(LastMessage().find(std::strerror(EACCES)), std::string::npos) << LastMessage();
  }
  app->Web().StopWebServer();
  dlg->reject();
  const bool failed = HasFailure();
  CloseWindow();
  std::_Exit(failed ? 1 : 0);
}

}  // namespace
