// Connections of the HTTP server: deadlines per connection, a cap per client address and a
// stop that closes them.
#include "WebConnections.h"

#include "Log.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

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
// came within the idle time.
class TDeadlineStream : public httplib::Stream {
 public:
  TDeadlineStream(int sock, const TConnTimes& times) : sock_(sock), times_(times) {}
  bool is_readable() const override { return Wait(POLLIN); }
  bool is_writable() const override { return Wait(POLLOUT); }
  ssize_t read(char* ptr, size_t size) override {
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

// A connection over the cap gets a short refusal, if the socket takes it at once, and is closed.
void Refuse(int sock) {
  static const char kBusy[] =
      "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nRetry-After: 1\r\nContent-Length: 0\r\n\r\n";
  (void)::send(sock, kBusy, sizeof kBusy - 1, MSG_DONTWAIT | MSG_NOSIGNAL);
  CloseAfterAnswer(sock);
}
}  // namespace

TWebHttpServer::TWebHttpServer(const TWebLimits& limits) : limits_(limits) {
  new_task_queue = [n = std::max<size_t>(limits_.Workers, 1)] { return new httplib::ThreadPool(n); };
  set_default_headers({{"Accept-Ranges", "none"}});
}

TWebHttpServer::~TWebHttpServer() = default;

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
  std::lock_guard<std::mutex> g(lock_);
  closing_ = true;
  for (socket_t s : open_) ::shutdown(s, SHUT_RDWR);
}

size_t TWebHttpServer::OpenConnections() const {
  std::lock_guard<std::mutex> g(lock_);
  return open_.size();
}

bool TWebHttpServer::process_and_close_socket(socket_t sock) {
  const std::string client = ClientAddress(sock);
  {
    std::unique_lock<std::mutex> g(lock_);
    if (closing_) {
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
  }
  TConnTimes times;
  times.deadline = Clock::now() + limits_.RequestTime;
  times.idle = limits_.IdleTime;
  times.answer = limits_.AnswerTime;
  tCurrentTimes = &times;
  TDeadlineStream strm(sock, times);
  bool closed = false;
  const bool ok = process_request(strm, true, closed, NoRanges);
  tCurrentTimes = nullptr;
  {
    // Taken out before closing, so that a stop never shuts a reused descriptor.
    std::lock_guard<std::mutex> g(lock_);
    open_.erase(sock);
    const auto it = perAddress_.find(client);
    if (it != perAddress_.end() && --it->second.open == 0) perAddress_.erase(it);
  }
  CloseAfterAnswer(sock);
  return ok;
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
