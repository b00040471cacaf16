#pragma once
// A pseudo-terminal pair in raw mode: the test writes at the master side, the program opens the slave.
#include "Types.h"

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>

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
    if (master >= 0) ::close(master);
    if (slave >= 0) ::close(slave);
  }
  bool Send(const Bytes& b) const { return ::write(master, b.data(), b.size()) == static_cast<ssize_t>(b.size()); }
};
