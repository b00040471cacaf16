/*
 * Runs the log sinks against real sockets and FIFOs on the local machine and checks that logging
 * does not hold up the caller. A sink connects and retries in its own thread, so the tests first
 * wait for a connection or a number of attempts, then write, then look at what the peer received
 * or at the counters. Entries written without a connection are dropped and not kept for later. The
 * last test goes through the connection string, which replaces the whole set of sinks on each
 * call.
 */
#include "LogSinks.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Short retry pauses let several connection attempts fit into a test within milliseconds.
TLogStreamOptions FastRetry() {
  TLogStreamOptions o;
  o.RetryMinMs = 5;
  o.RetryMaxMs = 20;
  o.TimeoutMs = 2000;
  return o;
}

// A listening socket on 127.0.0.1 with an ephemeral port.
struct Listener {
  // -1 marks a closed socket. A test that closes it early must set this value, or the destructor
  // closes the number a second time.
  int fd = -1;
  int port = 0;
  Listener() {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    // The zeroed address leaves the port at 0, which makes bind choose a free one.
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, 4);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    // getsockname has filled in the port chosen by the system, in network byte order.
    port = ntohs(a.sin_port);
  }
  ~Listener() {
    if (fd >= 0) ::close(fd);
  }
  // Returns -1 on a timeout or error. Otherwise the descriptor belongs to the caller, who has to
  // close it.
  int Accept(int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return -1;
    return ::accept(fd, nullptr, nullptr);
  }
};

// A port on 127.0.0.1 where nobody listens.
int ClosedPort() {
  Listener l;
  return l.port;  // closed when l goes
}

// Reads from fd until text holds `needle` or timeoutMs passed.
std::string ReadUntil(int fd, const std::string& needle, int timeoutMs) {
  // Text is collected over several reads, so a needle split between two of them is still found.
  std::string text;
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (text.find(needle) == std::string::npos && Clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    // Waiting in slices of 50 ms lets the loop check its deadline even if nothing arrives.
    if (::poll(&p, 1, 50) <= 0) continue;
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) text.append(buf, static_cast<size_t>(n));
    // At the end of the stream the text so far is returned, perhaps without the needle, so callers
    // check it again.
    if (n == 0) break;
  }
  return text;
}

TSiLogEntry Entry(const std::string& title) {
  TSiLogEntry e;
  e.Session = "Common";
  e.Title = title;
  return e;
}

class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the X characters in place and so needs a writable array, not a string
    // literal.
    char tmpl[] = "/tmp/qx_logsinks_XXXXXX";
    path_ = ::mkdtemp(tmpl);
  }
  ~TempDir() {
    // With an error code remove_all reports failures without throwing, which a destructor must not
    // do.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

long long MsSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

}  // namespace

TEST(LogConnectionsParse, PartsAndOptions) {
  struct Case {
    std::string text;
    std::vector<std::string> protocols;
  } cases[] = {
      {"", {}},
      {"pipe()", {"pipe"}},
      {"pipe(),file(filename=\"/a/b, c (x).lsi\")", {"pipe", "file"}},
      {"tcp(host=\"localhost\", port=4228, timeout=30000),file(filename=\"/x.lsi\")", {"tcp", "file"}},
      {"TCP(host=h)", {"tcp"}},
      {"garbage, pipe()", {"pipe"}},
      {"tcp(host=\"unclosed", {}},
  };
  for (const auto& c : cases) {
    // A part that cannot be read is skipped without losing the ones after it: "garbage, pipe()"
    // still gives pipe. An unclosed quote gives no part at all. Protocol names come back in lower
    // case.
    const auto parts = ParseLogConnections(c.text);
    std::vector<std::string> got;
    for (const auto& p : parts) got.push_back(p.Protocol);
    EXPECT_EQ(got, c.protocols) << c.text;
  }
  // Commas and brackets inside quotes belong to the value, and the quotes themselves are removed.
  // Numbers stay text at this stage, so the port is compared with "4228".
  const auto p = ParseLogConnections("tcp(host=\"localhost\", port=4228, timeout=30000),file(filename=\"/a, (b).lsi\")");
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].Options.at("host"), "localhost");
  EXPECT_EQ(p[0].Options.at("port"), "4228");
  EXPECT_EQ(p[0].Options.at("timeout"), "30000");
  EXPECT_EQ(p[1].Options.at("filename"), "/a, (b).lsi");
}

TEST(TcpLogSink, DeliversLinesToListener) {
  Listener l;
  TTcpLogSink sink("127.0.0.1", l.port, FastRetry());
  // The sink starts connecting on construction, without waiting for a first entry.
  const int peer = l.Accept(5000);
  ASSERT_GE(peer, 0);
  ASSERT_TRUE(sink.WaitConnected(5000));
  sink.Write(Entry("erste Zeile"));
  sink.Write(Entry("zweite Zeile"));
  // TCP keeps the order, so once the second line is there the first must be in the text too.
  const std::string text = ReadUntil(peer, "zweite Zeile", 5000);
  EXPECT_NE(text.find("[Common] Message: erste Zeile\n"), std::string::npos) << text;
  EXPECT_NE(text.find("zweite Zeile\n"), std::string::npos);
  // The peer may see the text before the sink has finished its own work, so the counters are read
  // once it is idle.
  EXPECT_TRUE(sink.WaitIdle(5000));
  EXPECT_EQ(sink.Sent(), 2u);
  EXPECT_EQ(sink.Dropped(), 0u);
  ::close(peer);
}

TEST(TcpLogSink, NoListenerReturnsAtOnceAndDrops) {
  const int port = ClosedPort();
  const auto t0 = Clock::now();
  {
    TTcpLogSink sink("127.0.0.1", port, FastRetry());
    // After one failed attempt the sink is known to be without a connection, so all 1000 entries
    // must count as dropped.
    ASSERT_TRUE(sink.WaitAttempts(1, 5000));
    const auto t1 = Clock::now();
    for (int i = 0; i < 1000; ++i) sink.Write(Entry("x"));
    EXPECT_LT(MsSince(t1), 500);
    EXPECT_FALSE(sink.Connected());
    EXPECT_EQ(sink.Dropped(), 1000u);
    EXPECT_EQ(sink.Sent(), 0u);
  }  // the destructor ends the retrying thread
  // This time includes the destructor, which must not wait out a long retry or timeout.
  EXPECT_LT(MsSince(t0), 3000);
}

TEST(TcpLogSink, QueueIsBounded) {
  // A peer that never reads: entries wait up to the limit, the rest is dropped, nothing blocks.
  Listener l;
  TLogStreamOptions o = FastRetry();
  o.QueueLimit = 10;
  TTcpLogSink sink("127.0.0.1", l.port, o);
  ASSERT_TRUE(sink.WaitConnected(5000));
  const int peer = l.Accept(5000);
  ASSERT_GE(peer, 0);
  // Fill faster than anyone could drain: only the bound may wait.
  for (int i = 0; i < 100000; ++i) sink.Write(Entry("Zeile " + std::to_string(i)));
  EXPECT_TRUE(sink.WaitIdle(10000));
  // How many entries get through depends on the speed of the machine, so only the sum is fixed:
  // each entry is either sent or dropped, and none goes missing.
  EXPECT_EQ(sink.Sent() + sink.Dropped(), 100000u);
  ::close(peer);
}

TEST(TcpLogSink, PeerGoneIsDetectedWithoutSignal) {
  Listener l;
  TTcpLogSink sink("127.0.0.1", l.port, FastRetry());
  int peer = l.Accept(5000);
  ASSERT_GE(peer, 0);
  ASSERT_TRUE(sink.WaitConnected(5000));
  ::close(peer);
  ::close(l.fd);
  // The listener is closed as well, so a retry finds nobody and cannot restore the connection
  // during the loop below.
  l.fd = -1;
  // Writes after the close end in a reset; the sink notices, drops and keeps running.
  const auto end = Clock::now() + std::chrono::seconds(5);
  // One write is not enough: the system may still accept the first one after the close, and the
  // error shows up only on a later write. The deadline ends the loop if the loss is never noticed.
  while (sink.Connected() && Clock::now() < end) {
    sink.Write(Entry("nach dem Schliessen"));
    sink.WaitIdle(100);
  }
  EXPECT_FALSE(sink.Connected());
  EXPECT_GT(sink.Dropped(), 0u);
}

TEST(PipeLogSink, WritesIntoFifoWithReader) {
  TempDir dir;
  const std::string path = dir.Path() + "/smartinspect";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // O_NONBLOCK lets the reading end open without a writer; otherwise open would wait for a sink
  // that is created only afterwards.
  const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  TPipeLogSink sink(path, FastRetry());
  ASSERT_TRUE(sink.WaitConnected(5000));
  sink.Write(Entry("ueber die Pipe"));
  const std::string text = ReadUntil(reader, "ueber die Pipe\n", 5000);
  EXPECT_NE(text.find("[Common] Message: ueber die Pipe\n"), std::string::npos) << text;
  ::close(reader);
}

TEST(PipeLogSink, NoReaderDropsThenReconnectsWhenReaderComes) {
  TempDir dir;
  const std::string path = dir.Path() + "/smartinspect";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  const auto t0 = Clock::now();
  TPipeLogSink sink(path, FastRetry());
  // The FIFO exists but has no reader yet, so this first attempt must fail and the entry below is
  // lost.
  ASSERT_TRUE(sink.WaitAttempts(1, 5000));
  sink.Write(Entry("verloren"));
  EXPECT_LT(MsSince(t0), 1000);  // an open without reader never blocks
  EXPECT_FALSE(sink.Connected());
  EXPECT_GE(sink.Dropped(), 1u);

  const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  // The same sink has to find the new reader through its retries; nothing restarts it.
  ASSERT_TRUE(sink.WaitConnected(5000));
  sink.Write(Entry("angekommen"));
  const std::string text = ReadUntil(reader, "angekommen\n", 5000);
  EXPECT_NE(text.find("angekommen"), std::string::npos);
  // The entry from before the connection must not be delivered late.
  EXPECT_EQ(text.find("verloren"), std::string::npos);

  // The reader leaves: the write fails with EPIPE (no signal ends the test) and entries are dropped.
  ::close(reader);
  const auto end = Clock::now() + std::chrono::seconds(5);
  while (sink.Connected() && Clock::now() < end) {
    sink.Write(Entry("niemand liest"));
    sink.WaitIdle(100);
  }
  EXPECT_FALSE(sink.Connected());
}

TEST(PipeLogSink, RefusesMissingPathAndRegularFile) {
  TempDir dir;
  const std::string missing = dir.Path() + "/fehlt";
  const std::string regular = dir.Path() + "/datei";
  std::ofstream(regular) << "";
  for (const std::string& path : {missing, regular}) {
    TPipeLogSink sink(path, FastRetry());
    // Waiting for the second attempt shows that the sink keeps trying after a refusal.
    ASSERT_TRUE(sink.WaitAttempts(2, 5000)) << path;
    sink.Write(Entry("nicht hier"));
    EXPECT_FALSE(sink.Connected()) << path;
  }
  // The sink must neither write log text into an ordinary file nor create the missing path.
  EXPECT_EQ(fs::file_size(regular), 0u);
  EXPECT_FALSE(fs::exists(missing));
}

TEST(ApplyLoggingConnections, SinksFollowTheString) {
  TempDir dir;
  Listener l;
  const std::string fifo = dir.Path() + "/smartinspect";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  TLogSinkOptions opts;
  // pipe() names no path in the connection string, so its folder comes from these options.
  opts.PipeFolder = dir.Path();
  opts.Stream = FastRetry();

  const std::string file = dir.Path() + "/2013_12_5_9_3_7 - Logging.lsi";
  // The file name contains blanks and is therefore quoted.
  const std::string conn = "pipe(),file(filename=\"" + file + "\")";
  const auto t0 = Clock::now();
  ApplyLoggingConnections(conn, opts);  // no reader on the FIFO: must not wait for one
  EXPECT_LT(MsSince(t0), 1000);
  EXPECT_EQ(Si().Connections, conn);
  ASSERT_TRUE(CurrentPipeLogSink());
  EXPECT_FALSE(CurrentTcpLogSink());
  EXPECT_TRUE(fs::exists(file));

  const std::string tcp = "tcp(host=\"127.0.0.1\", port=" + std::to_string(l.port) + ", timeout=2000)";
  ApplyLoggingConnections(tcp, opts);
  // The new string names only tcp, so the pipe sink of the previous call has to be gone.
  EXPECT_FALSE(CurrentPipeLogSink());
  ASSERT_TRUE(CurrentTcpLogSink());
  const int peer = l.Accept(5000);
  ASSERT_GE(peer, 0);
  ASSERT_TRUE(CurrentTcpLogSink()->WaitConnected(5000));
  // Logger and session are global. Their switches are saved here and put back before the check, so
  // that other tests find them unchanged.
  const bool wasEnabled = Si().Enabled;
  const bool wasActive = SiCommon->Active;
  Si().Enabled = true;
  SiCommon->Active = true;
  SiCommon->LogError("ueber TCP angewandt");
  Si().Enabled = wasEnabled;
  SiCommon->Active = wasActive;
  EXPECT_NE(ReadUntil(peer, "ueber TCP angewandt", 5000).find("ueber TCP angewandt"), std::string::npos);
  ::close(peer);

  // Unreachable destinations return at once as well.
  const auto t1 = Clock::now();
  // The timeout of 30 seconds in the string must not be spent in the call; all three calls
  // together get 3 seconds.
  ApplyLoggingConnections("tcp(host=\"127.0.0.1\", port=" + std::to_string(ClosedPort()) + ", timeout=30000)", opts);
  ApplyLoggingConnections("tcp(host=\"127.0.0.1\", port=99999)", opts);  // port out of range: no sink
  // The rejected port also ends the sink of the call before, so no old connection stays behind.
  EXPECT_FALSE(CurrentTcpLogSink());
  ApplyLoggingConnections("", opts);
  EXPECT_LT(MsSince(t1), 3000);
  EXPECT_FALSE(CurrentTcpLogSink());
  EXPECT_FALSE(CurrentPipeLogSink());
  EXPECT_EQ(Si().Connections, "");
}
