// Start-up of Quorvix beside Framesmith: each program is started headless, pinned to one core,
// until it has painted its first window and gone idle; then it is killed and its CPU time
// (user + sys) and peak resident memory are taken from the kernel. Every build named is measured
// in the same run, the runs of all programs interleaved, and the medians printed with the ratio
// Quorvix / Framesmith of each build.
//
//   qx_bench_startup [--runs 5] [--cpu 5] [--quiet 1000] [--timeout 30000] [--platform offscreen]
//                    [--xvfb 1600x1000x24] [--build DIR]...
//
// --xvfb starts an X server of its own with that screen and runs the programs on it (platform
// xcb); without it they run on --platform. Default builds: this one, then /work/ref/build when
// present.
//
// A build folder holds app/quorvix and framesmith/framesmith. Each build gets a user folder of
// its own (XDG_DATA_HOME in a temporary folder) with settings, the default desktop layout as the
// working layout and the shipped files; one start before the measured ones fills it, as a
// program that has run before finds it. "Idle" is the first stretch of --quiet ms in which the
// process used no CPU; the time printed is the wall time up to its beginning.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Options {
  int runs = 5;
  int cpu = 5;
  int quietMs = 1000;
  int timeoutMs = 30000;
  std::string platform = "offscreen";
  std::string xvfb;  // screen of an own X server ("1600x1000x24"); empty: none
  std::vector<std::string> builds;
};

struct Sample {
  double cpuMs = 0;     // user + sys
  double peakMb = 0;    // peak resident set, MiB
  double idleMs = 0;    // wall time until the quiet stretch began
  bool timedOut = false;
  bool ended = false;  // ended by itself before it went idle
};

struct Program {
  std::string label;  // "quorvix" or "framesmith"
  std::string build;
  std::string exe;
  std::string home;  // XDG_DATA_HOME of this build
  std::vector<Sample> samples;
};

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return a + " " + b + " " + c;
}

// utime + stime of a live process in clock ticks, -1 when it has ended.
long long CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(in, text)) return -1;
  const auto close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  long long utime = 0, stime = 0;
  // Fields after the command: state(3) ... utime(14) stime(15).
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 3 && (field == "Z" || field == "X")) return -1;  // ended, not yet collected
    if (i == 14) utime = std::atoll(field.c_str());
    if (i == 15) stime = std::atoll(field.c_str());
  }
  return utime + stime;
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A user folder as a program that has been used finds it: settings that skip the first-start
// wizard, the default arrangement as the working one.
void PrepareUserFolder(const std::string& home, const std::string& build) {
  const fs::path root = fs::path(home) / "Quorvix";
  fs::create_directories(root);
  WriteFile(root / "Settings.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Quorvix_Settings><Language><Lang_Tag>1</Lang_Tag></Language>"
            "</Quorvix_Settings>\n");
  const fs::path layout = fs::path(build) / "app" / "DesktopDefault.qxd";
  std::error_code ec;
  if (fs::is_regular_file(layout, ec)) fs::copy_file(layout, root / "DesktopWork.qxd", fs::copy_options::overwrite_existing, ec);
}

Sample RunOnce(const Program& p, const Options& o) {
  Sample s;
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    std::exit(2);
  }
  if (pid == 0) {
    setpgid(0, 0);
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(o.cpu, &set);
    if (sched_setaffinity(0, sizeof(set), &set) != 0) std::perror("sched_setaffinity");
    setenv("XDG_DATA_HOME", p.home.c_str(), 1);
    setenv("QT_QPA_PLATFORM", o.platform.c_str(), 1);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    execl(p.exe.c_str(), p.exe.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  long long last = -1;
  auto lastChange = start;
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto now = Clock::now();
    const long long t = CpuTicks(pid);
    if (t < 0) {
      s.ended = true;
      break;
    }
    if (t != last) {
      last = t;
      lastChange = now;
    } else if (last > 0 && now - lastChange >= std::chrono::milliseconds(o.quietMs)) {
      break;
    }
    if (now - start >= std::chrono::milliseconds(o.timeoutMs)) {
      s.timedOut = true;
      break;
    }
  }
  s.idleMs = std::chrono::duration<double, std::milli>(lastChange - start).count();
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
  int status = 0;
  struct rusage ru {};
  while (wait4(pid, &status, 0, &ru) < 0 && errno == EINTR) {
  }
  s.cpuMs = (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1000.0 + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1000.0;
  s.peakMb = ru.ru_maxrss / 1024.0;
  return s;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

template <class F>
double MedianOf(const Program& p, F f) {
  std::vector<double> v;
  for (const Sample& s : p.samples) v.push_back(f(s));
  return Median(v);
}

// An X server of our own on the first free display from :70; its pid, 0 when none started.
pid_t StartXvfb(const std::string& screen, std::string& display) {
  for (int n = 70; n < 170; ++n) {
    const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    if (access(lock.c_str(), F_OK) == 0) continue;
    display = ":" + std::to_string(n);
    const pid_t pid = fork();
    if (pid == 0) {
      const int null = open("/dev/null", O_WRONLY);
      if (null >= 0) {
        dup2(null, 1);
        dup2(null, 2);
      }
      execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    for (int i = 0; i < 200; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      if (access(socket.c_str(), F_OK) == 0) return pid;
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) break;  // display taken meanwhile: next one
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  return 0;
}

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: qx_bench_startup [--runs N] [--cpu N] [--quiet MS] [--timeout MS] [--platform NAME] "
               "[--build DIR]...\n");
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) Usage();
    const char* v = argv[++i];
    if (a == "--runs") o.runs = std::max(1, std::atoi(v));
    else if (a == "--cpu") o.cpu = std::atoi(v);
    else if (a == "--quiet") o.quietMs = std::max(50, std::atoi(v));
    else if (a == "--timeout") o.timeoutMs = std::max(1000, std::atoi(v));
    else if (a == "--platform") o.platform = v;
    else if (a == "--xvfb") o.xvfb = v;
    else if (a == "--build") o.builds.push_back(v);
    else Usage();
  }
  if (o.builds.empty()) {
    o.builds.push_back(QX_BUILD_DIR);
    if (fs::is_directory("/work/ref/build")) o.builds.push_back("/work/ref/build");
  }

  pid_t xvfb = 0;
  if (!o.xvfb.empty()) {
    std::string display;
    xvfb = StartXvfb(o.xvfb, display);
    if (!xvfb) {
      std::fprintf(stderr, "Xvfb could not be started\n");
      return 2;
    }
    setenv("DISPLAY", display.c_str(), 1);
    o.platform = "xcb";
  }

  char tmpl[] = "/tmp/qx_startup_XXXXXX";
  const char* tmp = mkdtemp(tmpl);
  if (!tmp) {
    std::perror("mkdtemp");
    return 2;
  }

  std::vector<Program> programs;
  for (size_t b = 0; b < o.builds.size(); ++b) {
    const std::string build = fs::absolute(o.builds[b]).lexically_normal().string();
    const std::string home = std::string(tmp) + "/build" + std::to_string(b);
    PrepareUserFolder(home, build);
    for (const auto& [label, rel] : {std::pair<const char*, const char*>{"quorvix", "app/quorvix"},
                                     {"framesmith", "framesmith/framesmith"}}) {
      Program p{label, build, build + "/" + rel, home, {}};
      if (access(p.exe.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "missing: %s\n", p.exe.c_str());
        return 2;
      }
      programs.push_back(std::move(p));
    }
  }

  std::printf("start-up until first paint and idle (%d ms quiet), platform %s%s%s, core %d, median of %d\n",
              o.quietMs, o.platform.c_str(), o.xvfb.empty() ? "" : " on Xvfb ", o.xvfb.c_str(), o.cpu, o.runs);
  std::printf("load before: %s\n", LoadAverage().c_str());
  std::fflush(stdout);
  for (Program& p : programs) RunOnce(p, o);  // fills the user folder, warms the file cache
  for (int r = 0; r < o.runs; ++r)
    for (Program& p : programs) p.samples.push_back(RunOnce(p, o));
  std::printf("load after:  %s\n\n", LoadAverage().c_str());

  std::printf("%-40s %-11s %9s %9s %9s  runs (cpu ms)\n", "build", "program", "cpu ms", "peak MiB", "idle ms");
  for (const Program& p : programs) {
    std::printf("%-40s %-11s %9.0f %9.1f %9.0f ", p.build.c_str(), p.label.c_str(),
                MedianOf(p, [](const Sample& s) { return s.cpuMs; }),
                MedianOf(p, [](const Sample& s) { return s.peakMb; }),
                MedianOf(p, [](const Sample& s) { return s.idleMs; }));
    for (const Sample& s : p.samples) std::printf(" %.0f%s", s.cpuMs, s.timedOut ? "(timeout)" : s.ended ? "(ended)" : "");
    std::printf("\n");
  }
  std::printf("\n");
  for (size_t i = 0; i + 1 < programs.size(); i += 2) {
    const Program& q = programs[i];
    const Program& f = programs[i + 1];
    std::vector<double> ratios;
    for (size_t k = 0; k < q.samples.size(); ++k) ratios.push_back(q.samples[k].cpuMs / std::max(1.0, f.samples[k].cpuMs));
    std::printf("%-40s quorvix / framesmith: cpu %.2fx (median of run ratios %.2fx), peak memory %.2fx\n",
                q.build.c_str(), MedianOf(q, [](const Sample& s) { return s.cpuMs; }) /
                                     std::max(1.0, MedianOf(f, [](const Sample& s) { return s.cpuMs; })),
                Median(ratios),
                MedianOf(q, [](const Sample& s) { return s.peakMb; }) /
                    std::max(1.0, MedianOf(f, [](const Sample& s) { return s.peakMb; })));
  }
  std::error_code ec;
  fs::remove_all(tmp, ec);
  if (xvfb) {
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
  }
  return 0;
}
