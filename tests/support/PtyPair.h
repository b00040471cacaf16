#pragma once
// A pseudo-terminal pair in raw mode: the test plays the device at the master side, the program
// opens the slave by name.
#include "Types.h"

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

constexpr int kPtyWaitMs = 5000;

struct PtyPair {
  int master = -1;
  int slave = -1;
  std::string name;

  PtyPair() {
    char buf[256] = {};
    if (openpty(&master, &slave, buf, nullptr, nullptr) != 0) return;
    termios t{};
    tcgetattr(slave, &t);
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    name = buf;
  }
  ~PtyPair() {
    CloseMaster();
    if (slave >= 0) ::close(slave);
  }
  void CloseMaster() {
    if (master >= 0) ::close(master);
    master = -1;
  }
  bool Send(const Bytes& b) const { return ::write(master, b.data(), b.size()) == static_cast<ssize_t>(b.size()); }
  // Reads at the device side until n bytes came or the deadline passed.
  Bytes Receive(size_t n) const {
    Bytes out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPtyWaitMs);
    while (out.size() < n && std::chrono::steady_clock::now() < deadline) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      char buf[256];
      const ssize_t r = ::read(master, buf, sizeof buf);
      if (r > 0) out.append(buf, static_cast<size_t>(r));
    }
    return out;
  }
  // Appends what the program has written so far at the device side, without waiting.
  void ReadAvailable(Bytes& into) const {
    char buf[256];
    pollfd p{master, POLLIN, 0};
    while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;
      into.append(buf, static_cast<size_t>(n));
    }
  }
};

