// Answer time of the HTTP server for a page request from 127.0.0.1 while clients from other
// loopback addresses (127.0.0.10, 127.0.0.11, ...) hold slow connections: each sends its request
// one byte every 200 ms and never finishes it; a connection the server closes is opened again at
// the next byte. The clients stop with the benchmark.
#include "HostServices.h"
#include "WebServer.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int ConnectFrom(const char* from, int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in src{};
  src.sin_family = AF_INET;
  ::inet_pton(AF_INET, from, &src.sin_addr);
  sockaddr_in dst{};
  dst.sin_family = AF_INET;
  dst.sin_port = htons(static_cast<uint16_t>(port));
  dst.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&src), sizeof src) != 0 ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&dst), sizeof dst) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The i-th loopback client address.
std::string SlowAddress(size_t i) { return "127.0.0." + std::to_string(10 + i); }

// n slow connections spread over a number of loopback addresses, kept up by one thread.
class TSlowClients {
 public:
  TSlowClients(int port, int n, int addresses) : port_(port), fds_(static_cast<size_t>(n), -1) {
    for (size_t i = 0; i < fds_.size(); ++i) from_.push_back(SlowAddress(i % static_cast<size_t>(std::max(addresses, 1))));
    for (size_t i = 0; i < fds_.size(); ++i) fds_[i] = ConnectFrom(from_[i].c_str(), port_);
    thread_ = std::thread([this] { Run(); });
  }
  ~TSlowClients() {
    stop_ = true;
    thread_.join();
    for (int fd : fds_)
      if (fd >= 0) ::close(fd);
  }

 private:
  void Run() {
    const std::string text = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
    size_t step = 0;
    while (!stop_) {
      for (size_t i = 0; i < fds_.size(); ++i) {
        int& fd = fds_[i];
        pollfd p{fd, POLLIN, 0};
        const bool closed = fd < 0 || ::poll(&p, 1, 0) > 0;
        if (closed) {
          if (fd >= 0) ::close(fd);
          fd = ConnectFrom(from_[i].c_str(), port_);
          if (fd >= 0) (void)::send(fd, text.data(), 1, MSG_NOSIGNAL);
        } else {
          const char c = step < text.size() ? text[step] : 'a';
          (void)::send(fd, &c, 1, MSG_NOSIGNAL);
        }
      }
      ++step;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }
  int port_;
  std::vector<int> fds_;
  std::vector<std::string> from_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Args: slow connections, client addresses they come from.
void BM_PageWhileSlowClientsHoldConnections(benchmark::State& state) {
  TFakeHost host;
  SetHost(&host);
  const auto root = std::filesystem::temp_directory_path() / ("qx_bench_web_" + std::to_string(::getpid()));
  {
    TQX_HTTP_Server server(root.string());
    server.BoundPort = 0;
    if (!server.StartServer()) {
      state.SkipWithError("server did not start");
      return;
    }
    TSlowClients slow(server.ActualPort(), static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // all connected and dripping
    httplib::Client c("127.0.0.1", server.ActualPort());
    c.set_read_timeout(60);
    double worst = 0;
    for (auto _ : state) {
      const auto t0 = Clock::now();
      auto r = c.Get("/");
      const double s = std::chrono::duration<double>(Clock::now() - t0).count();
      if (!r || r->status != 200) {
        state.SkipWithError("no answer");
        break;
      }
      state.SetIterationTime(s);
      worst = std::max(worst, s);
    }
    state.counters["worst_ms"] = worst * 1000;
    state.counters["open"] = static_cast<double>(server.OpenConnections());
    server.StopServer();
  }
  std::filesystem::remove_all(root);
  SetHost(nullptr);
}

}  // namespace

BENCHMARK(BM_PageWhileSlowClientsHoldConnections)
    ->Args({0, 1})
    ->Args({32, 4})
    ->Args({150, 20})
    ->Args({300, 40})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

BENCHMARK_MAIN();
