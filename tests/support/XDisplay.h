#pragma once
// An X server of a test's own (Xvfb) with a window manager (openbox), for tests that run the
// program as a user meets it, and the helpers to start and stop the programs around it.
#include "SessionFixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace xdisplay {

namespace fs = std::filesystem;

// A program in PATH; empty when there is none.
inline std::string InPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string d; std::getline(dirs, d, ':');)
    if (!d.empty() && ::access((fs::path(d) / program).c_str(), X_OK) == 0) return (fs::path(d) / program).string();
  return {};
}

// This program's environment with `extra` (NAME=value) replacing what it names.
inline std::vector<std::string> EnvironmentWith(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    bool replaced = false;
    for (const std::string& x : extra) replaced = replaced || v.rfind(x.substr(0, x.find('=') + 1), 0) == 0;
    if (!replaced) env.push_back(v);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// A program started with posix_spawn: its environment with `extra` (NAME=value) replacing what it
// names, its output into `log` (or nowhere), `keepFd` handed on as it is.
inline pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra, const std::string& log,
                   int keepFd = -1) {
  std::vector<std::string> env = EnvironmentWith(extra);
  std::vector<char*> envp, args;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> a = argv;
  for (auto& s : a) args.push_back(s.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, log.empty() ? "/dev/null" : log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  if (keepFd >= 0) posix_spawn_file_actions_adddup2(&fa, keepFd, keepFd);  // clears close-on-exec
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], &fa, nullptr, args.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

inline void Stop(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 50 && ::waitpid(pid, nullptr, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  pid = -1;
}

// An X server of its own with a window manager, ended with the object.
struct TXDisplay {
  pid_t server = -1, manager = -1;
  std::string display;  // ":N"
  std::string problem;  // why there is none

  explicit TXDisplay(const fs::path& logs) {
    const std::string xvfb = InPath("Xvfb"), openbox = InPath("openbox");
    if (xvfb.empty() || openbox.empty()) {
      problem = "Xvfb and openbox are needed (scripts/install-deps.sh installs them)";
      return;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      problem = "no pipe";
      return;
    }
    // The server picks a free display and writes its number when it is ready.
    server = Spawn({xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1920x1200x24", "-nolisten", "tcp"}, {},
                   (logs / "xvfb.log").string(), fds[1]);
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    for (char c = 0; server > 0 && ::poll(&p, 1, 20000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n';) number += c;
    ::close(fds[0]);
    if (number.empty()) {
      problem = "Xvfb did not start: " + session::ReadText(logs / "xvfb.log");
      Stop(server);
      return;
    }
    display = ":" + number;
    // The manager touches `ready` once it manages the screen: a window mapped before that would
    // be framed and placed late, or not at all.
    const fs::path ready = logs / "wm-ready";
    manager = Spawn({openbox, "--sm-disable", "--startup", "touch " + ready.string()}, {"DISPLAY=" + display},
                    (logs / "openbox.log").string());
    if (manager <= 0) {
      problem = "openbox did not start";
      return;
    }
    for (int i = 0; i < 600 && !fs::exists(ready); ++i) {
      if (::waitpid(manager, nullptr, WNOHANG) == manager) {
        manager = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!fs::exists(ready)) problem = "openbox took no charge of the screen: " + session::ReadText(logs / "openbox.log");
  }
  ~TXDisplay() {
    Stop(manager);
    Stop(server);
  }
};

}  // namespace xdisplay
