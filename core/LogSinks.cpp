/*
 * Carries log lines to a TCP peer or a FIFO without holding up the threads that log. Writers only
 * append to a bounded queue; one worker thread per sink connects, takes the whole queue as a batch
 * and sends it. What the two sides share lives in a separately owned state object, which lets a
 * slow worker outlive its sink. A connection string is parsed into parts, from which the pipe and
 * TCP sinks are built and added to the logger once those of the previous call are removed.
 */
#include "LogSinks.h"

#include "StartupLogic.h"
#include "SysUtils.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSliceMs = 100;  // longest wait before the stop flag is looked at again

// Waits for POLLOUT on fd in short slices; false on stop, error or when timeoutMs passed.
bool WaitWritable(int fd, int timeoutMs, const std::atomic<bool>& stop) {
  // The deadline is fixed once, so slices and interrupted polls cannot stretch it: 250 ms are
  // waited as at most 100, 100 and 50 ms.
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!stop) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLOUT, 0};
    const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, kSliceMs)));
    if (r < 0 && errno != EINTR) return false;
    // An error reported together with POLLOUT still counts as writable: the caller's next call on
    // the descriptor (getsockopt, send or write) then yields the actual error.
    if (r > 0) return (p.revents & (POLLERR | POLLNVAL)) == 0 || (p.revents & POLLOUT);
  }
  return false;
}

// Resetting to -1 makes a second call harmless, as when the destructor follows Disconnect;
// otherwise it could close a number the system has since given to another file.
void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Removes a SIGPIPE that a write on this thread left pending (the signal is blocked here).
void ConsumeSigpipe() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  // The zero timeout only polls, and the loop ends once no SIGPIPE is pending. It works only while
  // the signal is blocked on this thread, which Run sees to.
  timespec zero{0, 0};
  while (sigtimedwait(&set, nullptr, &zero) > 0) {
  }
}

// Non-blocking TCP client. fd_ is -1 while no connection stands, and Send relies on a successful
// Connect before it.
class TTcpTransport {
 public:
  TTcpTransport(std::string host, int port, int timeoutMs) : host_(std::move(host)), port_(port), timeout_(timeoutMs) {}
  ~TTcpTransport() { CloseFd(fd_); }

  bool Connect(const std::atomic<bool>& stop) {
    CloseFd(fd_);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    // The look-up blocks and cannot see the stop flag, so the loop below checks the flag before
    // each address. AF_UNSPEC admits IPv4 and IPv6 results, tried in the order returned.
    if (::getaddrinfo(host_.c_str(), std::to_string(port_).c_str(), &hints, &list) != 0 || !list) return false;
    for (addrinfo* a = list; a && !stop; a = a->ai_next) {
      int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
      if (fd < 0) continue;
      int r = ::connect(fd, a->ai_addr, a->ai_addrlen);
      // A non-blocking connect normally reports EINPROGRESS. The socket turns writable when the
      // attempt ends, well or badly, so SO_ERROR has to tell which before the descriptor is kept.
      if (r != 0 && errno == EINPROGRESS && WaitWritable(fd, timeout_, stop)) {
        int err = 0;
        socklen_t len = sizeof err;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0) r = 0;
      }
      if (r == 0) {
        fd_ = fd;
        break;
      }
      ::close(fd);
    }
    ::freeaddrinfo(list);
    return fd_ >= 0;
  }

  bool Send(const std::string& bytes, const std::atomic<bool>& stop) {
    size_t off = 0;
    while (off < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        // The kernel may take only part: of 5000 bytes with 3000 accepted, the next round sends
        // the remaining 2000 from offset 3000.
        off += static_cast<size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        // The timeout starts anew at each stall, so it limits the time without progress, not the
        // length of the whole send.
        if (!WaitWritable(fd_, timeout_, stop)) return false;
      } else {
        return false;
      }
    }
    return true;
  }

  void Disconnect() { CloseFd(fd_); }

 private:
  std::string host_;
  int port_;
  int timeout_;
  int fd_ = -1;
};

class TPipeTransport {
 public:
  TPipeTransport(std::string path, int timeoutMs) : path_(std::move(path)), timeout_(timeoutMs) {}
  ~TPipeTransport() { CloseFd(fd_); }

  bool Connect(const std::atomic<bool>&) {
    // O_NOFOLLOW below makes the open fail if the path itself is a symbolic link. The open never
    // waits, so the stop flag is not needed here.
    CloseFd(fd_);
    // Non-blocking: fails at once with ENXIO while no reader has the FIFO open.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    // Checked on the opened descriptor rather than the path, so the verdict holds for the very
    // object written to. Nothing has been written or truncated if it is refused.
    if (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode) || st.st_uid != ::geteuid()) {
      ::close(fd);
      return false;
    }
    fd_ = fd;
    return true;
  }

  bool Send(const std::string& bytes, const std::atomic<bool>& stop) {
    size_t off = 0;
    while (off < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.data() + off, bytes.size() - off);
      if (n > 0) {
        off += static_cast<size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && errno == EAGAIN) {
        if (!WaitWritable(fd_, timeout_, stop)) return false;
      } else {
        // The reader has gone. The failed write also raised SIGPIPE, which is removed here so that
        // it does not stay pending on the worker thread.
        if (errno == EPIPE) ConsumeSigpipe();
        return false;
      }
    }
    return true;
  }

  void Disconnect() { CloseFd(fd_); }

 private:
  std::string path_;
  int timeout_;
  int fd_ = -1;
};

}  // namespace

// ---- queue and worker

TStreamLogSink::TStreamLogSink(std::unique_ptr<TTransport> transport, const TLogStreamOptions& options)
    : state_(std::make_shared<TState>()), options_(options) {
  // A limit of 0 would drop every line, and a first pause of 0 would stay 0 when doubled and make
  // the worker retry without rest.
  options_.QueueLimit = std::max<size_t>(options_.QueueLimit, 1);
  options_.RetryMinMs = std::max(options_.RetryMinMs, 1);
  options_.RetryMaxMs = std::max(options_.RetryMaxMs, options_.RetryMinMs);
  options_.TimeoutMs = std::clamp(options_.TimeoutMs, 1, 600000);
  try {
    worker_ = std::thread(&TStreamLogSink::Run, state_, std::move(transport), options_);
  } catch (...) {
    // no thread: every entry is dropped
    state_->peerAbsent = true;
    // With no worker to set these, peerAbsent makes WriteText drop at once, and the destructor
    // returns early because the thread is not joinable.
    state_->done = true;
  }
}

TStreamLogSink::~TStreamLogSink() {
  {
    std::lock_guard<std::mutex> g(state_->mu);
    // Set under the mutex so that the worker cannot test the flag, miss the notification and then
    // fall asleep on the condition variable.
    state_->stop = true;
  }
  state_->cv.notify_all();
  if (!worker_.joinable()) return;
  // The worker looks at the stop flag at least every slice; a name look-up may take longer, and
  // then the thread is left to finish on its own (it owns what it touches).
  std::unique_lock<std::mutex> lk(state_->mu);
  const bool done = state_->cv.wait_for(lk, std::chrono::milliseconds(2000), [&] { return state_->done; });
  lk.unlock();
  if (done)
    worker_.join();
  else
    worker_.detach();
}

void TStreamLogSink::Write(const TSiLogEntry& e) {
  // A stream already sent cannot be cleared, so the request is neither queued nor counted as
  // dropped.
  if (e.Kind == TSiEntryKind::Clear) return;
  WriteText(FormatLogEntry(e) + "\n");
}

void TStreamLogSink::WriteText(const std::string& line) {
  TState& st = *state_;
  // Checked without the lock to keep dropping cheap. peerAbsent starts out false, so lines written
  // before the first connect attempt has ended are queued and not lost if it succeeds.
  if (st.peerAbsent || st.stop) {
    ++st.dropped;
    return;
  }
  {
    std::lock_guard<std::mutex> g(st.mu);
    // When full, the new line is dropped and the older ones keep their place.
    if (st.queue.size() >= options_.QueueLimit) {
      ++st.dropped;
      return;
    }
    st.queue.push_back(line);
  }
  // One condition variable serves the worker and the Wait functions; waking just one thread might
  // reach a waiter and leave the worker asleep.
  st.cv.notify_all();
}

// An empty queue alone is not enough, since the worker may still be sending the batch it took. A
// queue emptied by a failed connect counts as idle too, so Sent and Dropped tell what became of
// the lines.
bool TStreamLogSink::WaitIdle(int timeoutMs) const {
  std::unique_lock<std::mutex> lk(state_->mu);
  return state_->cv.wait_for(lk, std::chrono::milliseconds(timeoutMs),
                             [&] { return state_->queue.empty() && !state_->busy; });
}

bool TStreamLogSink::WaitConnected(int timeoutMs) const {
  std::unique_lock<std::mutex> lk(state_->mu);
  return state_->cv.wait_for(lk, std::chrono::milliseconds(timeoutMs), [&] { return state_->connected.load(); });
}

bool TStreamLogSink::WaitAttempts(uint64_t n, int timeoutMs) const {
  std::unique_lock<std::mutex> lk(state_->mu);
  return state_->cv.wait_for(lk, std::chrono::milliseconds(timeoutMs), [&] { return state_->attempts >= n; });
}

// The worker holds its own reference to the state and owns the transport, so it touches nothing of
// the sink object and may go on after being detached.
void TStreamLogSink::Run(std::shared_ptr<TState> st, std::unique_ptr<TTransport> tr, TLogStreamOptions opt) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  // Writing to a FIFO without a reader raises SIGPIPE, which by default ends the process. Blocked
  // on this thread, it lets the write return EPIPE instead.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);

  int pause = opt.RetryMinMs;
  std::vector<std::string> batch;
  while (!st->stop) {
    if (!st->connected) {
      bool ok = false;
      try {
        ok = tr->Connect(st->stop);
      } catch (...) {
      }
      {
        std::unique_lock<std::mutex> lk(st->mu);
        ++st->attempts;
        if (ok) {
          st->connected = true;
          st->peerAbsent = false;
          pause = opt.RetryMinMs;
        } else {
          // Nobody listens: what waits is dropped, and so is what comes until the next try.
          st->peerAbsent = true;
          st->dropped += st->queue.size();
          st->queue.clear();
        }
        st->cv.notify_all();
        if (!ok) {
          // The wait releases the mutex, so writers are not held up, and a stop cuts it short.
          // With the default options the pauses run 250, 500, 1000, 2000, 4000, 8000 and then
          // 10000 ms; a successful connect starts again at 250.
          st->cv.wait_for(lk, std::chrono::milliseconds(pause), [&] { return st->stop.load(); });
          pause = std::min(pause * 2, opt.RetryMaxMs);
          continue;
        }
      }
    }
    {
      std::unique_lock<std::mutex> lk(st->mu);
      st->cv.wait(lk, [&] { return st->stop || !st->queue.empty(); });
      if (st->stop) break;
      batch.assign(std::make_move_iterator(st->queue.begin()), std::make_move_iterator(st->queue.end()));
      st->queue.clear();
      // Set in the same locked section that empties the queue, so WaitIdle never finds an empty
      // queue while the batch is still unsent and unmarked.
      st->busy = true;
    }
    std::string bytes;
    for (const auto& b : batch) bytes += b;
    bool ok = false;
    try {
      // Sent without the lock, so writers can go on queueing while the peer is slow.
      ok = tr->Send(bytes, st->stop);
    } catch (...) {
    }
    {
      std::lock_guard<std::mutex> g(st->mu);
      if (ok) {
        st->sent += batch.size();
      } else {
        // A batch counts as a whole: if sending three lines fails after the first went out, three
        // are counted as dropped and none is sent again.
        st->dropped += batch.size();
        st->connected = false;
        st->peerAbsent = true;
        tr->Disconnect();
      }
      st->busy = false;
    }
    st->cv.notify_all();
    batch.clear();
  }
  try {
    tr->Disconnect();
  } catch (...) {
  }
  {
    std::lock_guard<std::mutex> g(st->mu);
    st->connected = false;
    st->busy = false;
    // The last step under the lock: the destructor waits for it before joining, so the join has at
    // most the thread's final return to wait for.
    st->done = true;
  }
  st->cv.notify_all();
}

namespace {
// Binds a concrete transport to the sink's interface.
template <class Impl, class Base>
class TTransportOf : public Base {
 public:
  // TTransport is a protected member of TStreamLogSink and cannot be named here, so the sink
  // constructors, which can, pass it in as Base.
  template <class... A>
  explicit TTransportOf(A&&... a) : impl_(std::forward<A>(a)...) {}
  bool Connect(const std::atomic<bool>& stop) override { return impl_.Connect(stop); }
  bool Send(const std::string& bytes, const std::atomic<bool>& stop) override { return impl_.Send(bytes, stop); }
  void Disconnect() override { impl_.Disconnect(); }

 private:
  Impl impl_;
};
}  // namespace

// The timeout is clamped here as well because the transport is built before the base constructor
// adjusts its own copy of the options.
TTcpLogSink::TTcpLogSink(std::string host, int port, const TLogStreamOptions& options)
    : TStreamLogSink(std::make_unique<TTransportOf<TTcpTransport, TTransport>>(std::move(host), port,
                                                                               std::clamp(options.TimeoutMs, 1, 600000)),
                     options) {}

TPipeLogSink::TPipeLogSink(std::string path, const TLogStreamOptions& options)
    : TStreamLogSink(std::make_unique<TTransportOf<TPipeTransport, TTransport>>(std::move(path),
                                                                                std::clamp(options.TimeoutMs, 1, 600000)),
                     options) {}

// ---- connection string

std::vector<TLogConnection> ParseLogConnections(const std::string& s) {
  // For tcp(host="a,b", port=4228) the comma in quotes does not split, giving host as a,b and port
  // as 4228.
  std::vector<TLogConnection> out;
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    while (i < n && (s[i] == ',' || std::isspace(static_cast<unsigned char>(s[i])))) ++i;
    if (i >= n) break;
    size_t p = i;
    while (p < n && std::isalpha(static_cast<unsigned char>(s[p]))) ++p;
    std::string proto = s.substr(i, p - i);
    while (p < n && std::isspace(static_cast<unsigned char>(s[p]))) ++p;
    if (proto.empty() || p >= n || s[p] != '(') {
      // not a part: skip to the next comma outside quotes
      bool q = false;
      while (p < n && (q || s[p] != ',')) {
        if (s[p] == '"') q = !q;
        ++p;
      }
      i = p;
      continue;
    }
    ++p;
    // options up to the closing parenthesis outside quotes
    std::vector<std::string> opts;
    std::string cur;
    bool q = false, closed = false;
    for (; p < n; ++p) {
      const char c = s[p];
      if (c == '"') {
        q = !q;
        cur += c;
      } else if (!q && c == ')') {
        closed = true;
        ++p;
        break;
      } else if (!q && c == ',') {
        opts.push_back(cur);
        cur.clear();
      } else {
        cur += c;
      }
    }
    i = p;
    // The closing parenthesis is missing and the text is used up; the unfinished part is left out,
    // those before it are kept.
    if (!closed) break;
    // The last option has no comma after it. For "pipe()" this adds an empty text, which the
    // search for '=' below passes over.
    opts.push_back(cur);
    TLogConnection c;
    for (char& ch : proto) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    c.Protocol = proto;
    for (const auto& o : opts) {
      const size_t eq = o.find('=');
      if (eq == std::string::npos) continue;
      std::string name = Trim(o.substr(0, eq));
      std::string value = Trim(o.substr(eq + 1));
      for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      // If a name occurs twice in one part, the later value wins.
      if (!name.empty()) c.Options[name] = value;
    }
    out.push_back(std::move(c));
  }
  return out;
}

namespace {
// gApplyMu lets one apply run at a time. gCurrentMu guards just the two pointers and is held
// briefly, so the debug view need not wait for a running apply.
std::mutex gApplyMu;
std::shared_ptr<TStreamLogSink> gPipeSink, gTcpSink;
std::mutex gCurrentMu;
}  // namespace

std::shared_ptr<TStreamLogSink> CurrentPipeLogSink() {
  std::lock_guard<std::mutex> g(gCurrentMu);
  return gPipeSink;
}

std::shared_ptr<TStreamLogSink> CurrentTcpLogSink() {
  std::lock_guard<std::mutex> g(gCurrentMu);
  return gTcpSink;
}

void ApplyLoggingConnections(const std::string& Connections, const TLogSinkOptions& Options) {
  std::lock_guard<std::mutex> g(gApplyMu);
  std::shared_ptr<TStreamLogSink> oldPipe, oldTcp, pipe, tcp;
  {
    std::lock_guard<std::mutex> c(gCurrentMu);
    oldPipe = std::move(gPipeSink);
    oldTcp = std::move(gTcpSink);
    gPipeSink.reset();
    gTcpSink.reset();
  }
  if (oldPipe) Si().RemoveSink(oldPipe);
  if (oldTcp) Si().RemoveSink(oldTcp);
  // Released outside gCurrentMu, since the last reference runs the sink's destructor, which can
  // wait up to two seconds for its worker.
  oldPipe.reset();
  oldTcp.reset();

  for (const auto& part : ParseLogConnections(Connections)) {
    // An option given with an empty value counts as not given.
    auto opt = [&](const char* name, const std::string& def) {
      const auto it = part.Options.find(name);
      return it == part.Options.end() || it->second.empty() ? def : it->second;
    };
    try {
      // The first usable pipe part wins and later ones are ignored; the same holds for tcp.
      if (part.Protocol == "pipe" && !pipe) {
        const std::string name = opt("pipename", kDefaultPipeName);
        std::string path = name;
        // A name with a slash is taken as a path. A bare name needs the pipe folder, and without
        // one the part is skipped.
        if (name.find('/') == std::string::npos) {
          if (Options.PipeFolder.empty()) continue;
          path = Options.PipeFolder + "/" + name;
        }
        pipe = std::make_shared<TPipeLogSink>(path, Options.Stream);
      } else if (part.Protocol == "tcp" && !tcp) {
        const int port = StrToIntDef(opt("port", "4228"), 4228);
        if (port < 1 || port > 65535) continue;
        // A copy, so that a timeout given in the tcp part does not carry over to the pipe sink.
        TLogStreamOptions so = Options.Stream;
        so.TimeoutMs = std::clamp(StrToIntDef(opt("timeout", std::to_string(so.TimeoutMs)), so.TimeoutMs), 1, 600000);
        tcp = std::make_shared<TTcpLogSink>(opt("host", "127.0.0.1"), port, so);
      }
    } catch (...) {
      // a destination that cannot be set up is left out
    }
  }
  if (pipe) Si().AddSink(pipe);
  if (tcp) Si().AddSink(tcp);
  {
    std::lock_guard<std::mutex> c(gCurrentMu);
    gPipeSink = pipe;
    gTcpSink = tcp;
  }
  // The file part and the record of the string.
  ::ApplyLoggingConnections(Connections);
}
