// Connections of the HTTP server: requests read without a worker, deadlines per connection,
// caps per client address and in total, and a stop that closes them.
#include "WebConnections.h"

#include "Log.h"
#include "SysUtils.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {
using Clock = std::chrono::steady_clock;

// The time limits of one connection.
struct TConnTimes {
  Clock::time_point deadline;  // of the request, then of the answer
  Clock::duration idle{};      // longest wait for the next request byte; zero: none
  Clock::duration answer{};
};

// Times of the connection the current worker serves.
thread_local TConnTimes* tCurrentTimes = nullptr;

void PeerText(int sock, bool remote, std::string& ip, int& port) {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  const int rc = remote ? ::getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &len)
                        : ::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len);
  ip.clear();
  port = 0;
  if (rc != 0) return;
  char buf[INET6_ADDRSTRLEN] = {};
  if (addr.ss_family == AF_INET) {
    const auto* a = reinterpret_cast<const sockaddr_in*>(&addr);
    ::inet_ntop(AF_INET, &a->sin_addr, buf, sizeof buf);
    port = ntohs(a->sin_port);
  } else if (addr.ss_family == AF_INET6) {
    const auto* a = reinterpret_cast<const sockaddr_in6*>(&addr);
    ::inet_ntop(AF_INET6, &a->sin6_addr, buf, sizeof buf);
    port = ntohs(a->sin6_port);
  }
  ip = buf;
}

// A socket whose every wait ends at the connection's deadline; a read also ends when no byte
// came within the idle time. The bytes read before (the request) come first.
class TDeadlineStream : public httplib::Stream {
 public:
  TDeadlineStream(int sock, const TConnTimes& times, std::string read = {})
      : sock_(sock), times_(times), read_(std::move(read)) {}
  bool is_readable() const override { return pos_ < read_.size() || Wait(POLLIN); }
  bool is_writable() const override { return Wait(POLLOUT); }
  ssize_t read(char* ptr, size_t size) override {
    if (pos_ < read_.size()) {
      const size_t n = std::min(size, read_.size() - pos_);
      std::copy_n(read_.data() + pos_, n, ptr);
      pos_ += n;
      return static_cast<ssize_t>(n);
    }
    if (!Wait(POLLIN)) return -1;
    ssize_t n;
    do n = ::recv(sock_, ptr, size, 0);
    while (n < 0 && errno == EINTR);
    return n;
  }
  ssize_t write(const char* ptr, size_t size) override {
    if (!Wait(POLLOUT)) return -1;
    ssize_t n;
    do n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    return n;
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override { PeerText(sock_, true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { PeerText(sock_, false, ip, port); }
  socket_t socket() const override { return sock_; }

 private:
  bool Wait(short events) const {
    auto until = times_.deadline;
    if (events == POLLIN && times_.idle > Clock::duration::zero()) until = std::min(until, Clock::now() + times_.idle);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0) return false;
      pollfd p{sock_, events, 0};
      const int rc = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 1000)));
      if (rc > 0) return true;  // ready, or closed: the next call tells which
      if (rc < 0 && errno != EINTR) return false;
    }
  }
  int sock_;
  const TConnTimes& times_;
  std::string read_;
  size_t pos_ = 0;
};

// A request held in memory; the answer is collected.
class TMemoryStream : public httplib::Stream {
 public:
  explicit TMemoryStream(const std::string& in) : in_(in) {}
  bool is_readable() const override { return pos_ < in_.size(); }
  bool is_writable() const override { return out.size() < (4u << 20); }
  ssize_t read(char* ptr, size_t size) override {
    const size_t n = std::min(size, in_.size() - pos_);
    std::copy_n(in_.data() + pos_, n, ptr);
    pos_ += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    out.append(ptr, size);
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 40000;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 80;
  }
  socket_t socket() const override { return INVALID_SOCKET; }
  std::string out;

 private:
  const std::string& in_;
  size_t pos_ = 0;
};

// Ranges are not offered: the whole file is the answer.
void NoRanges(httplib::Request& req) { req.ranges.clear(); }

// The client's address without port; an IPv4 address in IPv6 form as plain IPv4.
std::string ClientAddress(int sock) {
  std::string ip;
  int port = 0;
  PeerText(sock, true, ip, port);
  if (ip.rfind("::ffff:", 0) == 0 && ip.find('.') != std::string::npos) ip.erase(0, 7);
  return ip;
}

// Ends a connection after its answer: request bytes already received but not read are
// discarded first, so that the close is no reset that could make the client lose the answer.
void CloseAfterAnswer(int sock) {
  ::shutdown(sock, SHUT_WR);
  char buf[4096];
  for (int i = 0; i < 16 && ::recv(sock, buf, sizeof buf, MSG_DONTWAIT) > 0; ++i) {
  }
  ::close(sock);
}

// A short answer without a body, if the socket takes it at once.
void SendStatus(int sock, const char* statusLine) {
  const std::string text =
      std::string("HTTP/1.1 ") + statusLine + "\r\nConnection: close\r\nRetry-After: 1\r\nContent-Length: 0\r\n\r\n";
  (void)::send(sock, text.data(), text.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
}

// A connection over the cap gets a short refusal and is closed.
void Refuse(int sock) {
  SendStatus(sock, "503 Service Unavailable");
  CloseAfterAnswer(sock);
}

// Longest request head (request line and headers) taken.
constexpr size_t kMaxHead = 16 * 1024;

enum class TRequestState { Incomplete, Complete, HeadTooLarge, BodyTooLarge, BadLength };

// Whether the bytes hold a whole request: the head up to its empty line and as many body bytes
// as its Content-Length says. A request with a body of another kind is complete with its head
// (the routes refuse it without reading on). A Content-Length that is no plain decimal number
// is refused here: handed on, it would hold a worker waiting for a body that never comes.
TRequestState RequestState(const std::string& bytes, size_t maxBody) {
  size_t end = bytes.find("\r\n\r\n");
  size_t sep = 4;
  if (const size_t lf = bytes.find("\n\n"); lf != std::string::npos && (end == std::string::npos || lf < end)) {
    end = lf;
    sep = 2;
  }
  if (end == std::string::npos)
    return bytes.size() > kMaxHead ? TRequestState::HeadTooLarge : TRequestState::Incomplete;
  if (end > kMaxHead) return TRequestState::HeadTooLarge;
  size_t length = 0;
  size_t pos = bytes.find('\n');
  while (pos != std::string::npos && pos < end) {
    const size_t next = bytes.find('\n', pos + 1);
    const std::string line = bytes.substr(pos + 1, std::min(next, end) - pos - 1);
    const std::string name = "content-length:";
    if (line.size() > name.size() && LowerCase(line.substr(0, name.size())) == name) {
      const std::string v = Trim(line.substr(name.size()));
      if (v.empty() || v.size() > 12 || !std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return TRequestState::BadLength;
      length = static_cast<size_t>(std::strtoull(v.c_str(), nullptr, 10));
      if (length > maxBody) return TRequestState::BodyTooLarge;
    }
    pos = next;
  }
  return bytes.size() >= end + sep + length ? TRequestState::Complete : TRequestState::Incomplete;
}

// The accept loop hands each connection straight on: taking it in never waits.
class TInlineQueue : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> fn) override { fn(); }
  void shutdown() override {}
};
}  // namespace

TWebHttpServer::TWebHttpServer(const TWebLimits& limits) : limits_(limits) {
  new_task_queue = [] { return new TInlineQueue; };
  set_default_headers({{"Accept-Ranges", "none"}});
}

TWebHttpServer::~TWebHttpServer() {
  CloseConnections();
  StopReader();
  if (answers_) answers_->shutdown();  // the answers under way end at their closed sockets
}

void TWebHttpServer::AnswerStarts() {
  if (!tCurrentTimes) return;
  tCurrentTimes->deadline = Clock::now() + tCurrentTimes->answer;
  tCurrentTimes->idle = Clock::duration::zero();
}

void TWebHttpServer::WidenListenQueue() {
  const socket_t s = svr_sock_;
  if (s != INVALID_SOCKET) ::listen(s, 256);
}

void TWebHttpServer::CloseConnections() {
  {
    std::lock_guard<std::mutex> g(lock_);
    closing_ = true;
    for (socket_t s : open_) ::shutdown(s, SHUT_RDWR);
  }
  if (wake_[1] >= 0) (void)::write(wake_[1], "x", 1);
}

size_t TWebHttpServer::OpenConnections() const {
  std::lock_guard<std::mutex> g(lock_);
  return open_.size();
}

void TWebHttpServer::StartReader() {
  if (reader_.joinable()) return;
  if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
  answers_ = std::make_unique<httplib::ThreadPool>(std::max<size_t>(limits_.Workers, 1));
  reader_ = std::thread([this] { ReadLoop(); });
}

void TWebHttpServer::StopReader() {
  {
    std::lock_guard<std::mutex> g(lock_);
    readerStop_ = true;
  }
  if (wake_[1] >= 0) (void)::write(wake_[1], "x", 1);
  if (reader_.joinable()) reader_.join();
  for (int& fd : wake_) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

bool TWebHttpServer::process_and_close_socket(socket_t sock) {
  const std::string client = ClientAddress(sock);
  {
    std::unique_lock<std::mutex> g(lock_);
    if (closing_ || readerStop_) {
      ::close(sock);
      return false;
    }
    TAddressUse& use = perAddress_[client];
    if (use.open >= std::max<size_t>(limits_.PerAddress, 1)) {
      // Logged once while the address stays at its cap, so a flood does not fill the log.
      const bool log = !use.refusalLogged;
      use.refusalLogged = true;
      g.unlock();
      Refuse(sock);
      if (log)
        SiCommon->LogWarning("Webserver : zu viele Verbindungen von " + client + ", weitere werden abgewiesen");
      return false;
    }
    ++use.open;
    open_.insert(sock);
    const auto now = Clock::now();
    inbox_.push_back({sock, client, {}, now + limits_.RequestTime,
                      limits_.IdleTime > Clock::duration::zero() ? now + limits_.IdleTime : Clock::time_point::max()});
    StartReader();
  }
  if (wake_[1] >= 0) (void)::write(wake_[1], "x", 1);
  return true;
}

bool TWebHttpServer::ReadSome(TReading& r) {
  char buf[4096];
  ssize_t n;
  do n = ::recv(r.sock, buf, sizeof buf, MSG_DONTWAIT);
  while (n < 0 && errno == EINTR);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
  if (n <= 0) {  // closed by the client (or by a stop)
    Release(r.sock, r.client);
    return false;
  }
  r.bytes.append(buf, static_cast<size_t>(n));
  if (limits_.IdleTime > Clock::duration::zero()) r.idleUntil = Clock::now() + limits_.IdleTime;
  switch (RequestState(r.bytes, payload_max_length_)) {
    case TRequestState::Incomplete:
      return true;
    case TRequestState::HeadTooLarge:
      SendStatus(r.sock, "431 Request Header Fields Too Large");
      Release(r.sock, r.client);
      return false;
    case TRequestState::BodyTooLarge:
      SendStatus(r.sock, "413 Payload Too Large");
      Release(r.sock, r.client);
      return false;
    case TRequestState::BadLength:
      SendStatus(r.sock, "400 Bad Request");
      Release(r.sock, r.client);
      return false;
    case TRequestState::Complete:
      break;
  }
  answers_->enqueue([this, sock = r.sock, client = r.client, bytes = std::move(r.bytes)]() mutable {
    Answer(sock, client, std::move(bytes));
  });
  return false;
}

void TWebHttpServer::ReadLoop() {
  std::vector<TReading> reading;  // in the order they came, the oldest first
  std::vector<pollfd> fds;
  bool evictionLogged = false;
  for (;;) {
    {
      std::lock_guard<std::mutex> g(lock_);
      if (readerStop_) break;
      for (TReading& r : inbox_) reading.push_back(std::move(r));
      inbox_.clear();
    }
    // Bounded in total: the oldest incomplete requests give way, so a new one is always read.
    const size_t cap = std::max<size_t>(limits_.Reading, 1);
    if (reading.size() > cap) {
      const size_t over = reading.size() - cap;
      for (size_t i = 0; i < over; ++i) Release(reading[i].sock, reading[i].client);
      reading.erase(reading.begin(), reading.begin() + static_cast<std::ptrdiff_t>(over));
      if (!evictionLogged)
        SiCommon->LogWarning("Webserver : zu viele unvollständige Anfragen, die ältesten werden geschlossen");
      evictionLogged = true;
    } else if (reading.size() < cap / 2) {
      evictionLogged = false;
    }

    auto next = Clock::time_point::max();
    fds.assign(1, pollfd{wake_[0], POLLIN, 0});
    for (const TReading& r : reading) {
      fds.push_back(pollfd{r.sock, POLLIN, 0});
      next = std::min({next, r.deadline, r.idleUntil});
    }
    int waitMs = 1000;
    if (next != Clock::time_point::max())
      waitMs = static_cast<int>(std::clamp<long long>(
          std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count() + 1, 0, 1000));
    const int rc = ::poll(fds.data(), fds.size(), waitMs);
    if (rc < 0 && errno != EINTR) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (fds[0].revents & POLLIN) {
      char drain[64];
      while (::read(wake_[0], drain, sizeof drain) > 0) {
      }
    }
    const auto now = Clock::now();
    std::vector<TReading> kept;
    kept.reserve(reading.size());
    for (size_t i = 0; i < reading.size(); ++i) {
      TReading& r = reading[i];
      if (rc > 0 && fds[i + 1].revents != 0 && !ReadSome(r)) continue;
      if (now >= r.deadline || now >= r.idleUntil) {  // too slow: closed without an answer
        Release(r.sock, r.client);
        continue;
      }
      kept.push_back(std::move(r));
    }
    reading.swap(kept);
  }
  for (TReading& r : reading) Release(r.sock, r.client);
  std::lock_guard<std::mutex> g(lock_);
  for (TReading& r : inbox_) {
    open_.erase(r.sock);
    ::close(r.sock);
  }
  inbox_.clear();
  perAddress_.clear();
}

void TWebHttpServer::Answer(socket_t sock, const std::string& client, std::string request) {
  TConnTimes times;
  times.answer = limits_.AnswerTime;
  times.deadline = Clock::now() + times.answer;
  tCurrentTimes = &times;
  TDeadlineStream strm(sock, times, std::move(request));
  bool closed = false;
  process_request(strm, true, closed, NoRanges);
  tCurrentTimes = nullptr;
  Release(sock, client);
}

void TWebHttpServer::Release(socket_t sock, const std::string& client) {
  {
    // Taken out before closing, so that a stop never shuts a reused descriptor.
    std::lock_guard<std::mutex> g(lock_);
    open_.erase(sock);
    const auto it = perAddress_.find(client);
    if (it != perAddress_.end() && it->second.open > 0 && --it->second.open == 0) perAddress_.erase(it);
  }
  CloseAfterAnswer(sock);
}

std::string TWebHttpServer::ServeBytes(const std::string& request) {
  // Answers are only written while the server counts as listening: an unbound socket stands in.
  const socket_t stand = ::socket(AF_INET, SOCK_STREAM, 0);
  if (stand < 0) return {};
  const socket_t before = svr_sock_.exchange(stand);
  TMemoryStream strm(request);
  TConnTimes times;
  times.answer = limits_.AnswerTime;
  times.deadline = Clock::now() + times.answer;
  tCurrentTimes = &times;
  bool closed = false;
  process_request(strm, true, closed, NoRanges);
  tCurrentTimes = nullptr;
  svr_sock_ = before;
  ::close(stand);
  return strm.out;
}
