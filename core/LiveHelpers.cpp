/*
 * Updates gauge and panel models, works out where windows go on the screen, and finds or starts
 * outside programs. A gauge update runs in two steps, number then caption, and the caption reads
 * what the number step stored, so it has to come second. Loading a toolbox takes the stored
 * position first, then corrects it against the screen, then applies the transparency settings.
 * Apart from a constant table of scale steps nothing is kept between calls. The process functions
 * rely on Linux: /proc, fork and exec.
 */
#include "LiveHelpers.h"

#include "HostServices.h"
#include "Log.h"
#include "SysUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <thread>
#include <vector>

namespace {

// 0.001 .. 0.009, 0.01 .. 0.09, ..., 100000 .. 900000, then 1000000: 82 steps.
const std::array<double, 82>& GaugeSteps() {
  // The table ascends, so the first entry that is large enough is also the smallest one. Nine
  // powers of ten with nine steps each fill 81 places and 1000000 takes the last; a different
  // exponent range needs a different array size.
  static const std::array<double, 82> steps = [] {
    std::array<double, 82> a{};
    size_t n = 0;
    for (int exp = -3; exp <= 5; ++exp)
      for (int m = 1; m <= 9; ++m)
        a[n++] = exp < 0 ? m / std::pow(10.0, -exp) : m * std::pow(10.0, exp);
    a[n] = 1000000;
    return a;
  }();
  return steps;
}

// Precision follows the magnitude, so negative values are treated alike: 57.126 gives "57.13". The
// limits lie just below the powers of ten because rounding may add a digit: 99.9995 becomes
// "100.0", not "100.00".
std::string GaugeValueText(double v) {
  const double a = std::fabs(v);
  if (a > 999.99) return Format("%.0f", {v});
  if (a > 99.999) return Format("%.1f", {v});
  if (a > 9.9999) return Format("%.2f", {v});
  return Format("%.3f", {v});
}

std::string BaseName(const std::string& path) {
  auto p = path.find_last_of('/');
  return p == std::string::npos ? path : path.substr(p + 1);
}

}  // namespace

void SetGaugeValue(TGaugeModel& Gauge, double Value) {
  // SetGaugeNumber would skip such a value by itself, but the caption would still be rebuilt.
  if (!std::isfinite(Value)) return;
  SetGaugeNumber(Gauge, Value);
  SetGaugeCaption(Gauge);
}

void SetGaugeNumber(TGaugeModel& Gauge, double Value) {
  if (!std::isfinite(Value)) return;
  const auto& steps = GaugeSteps();
  if (Value > Gauge.ScaleMax) {
    // With ScaleMax 10, a value of 23 passes step 20 and stops at 30. Above 1000000 no step
    // matches: the scale stays as it is, while the value is still stored and tracked.
    for (double s : steps)
      if (s >= Value) {
        Gauge.ScaleMax = s;
        break;
      }
  }
  if (Value < Gauge.ScaleMin) {
    // The same steps mirrored below zero: with ScaleMin 0, a value of -0.25 is not held by -0.2,
    // so the minimum becomes -0.3.
    for (double s : steps)
      if (-s <= Value) {
        Gauge.ScaleMin = -s;
        break;
      }
  }
  Gauge.Value = Value;
  if (Gauge.TrackMinMax) {
    // The first value sets both ends; otherwise numbers left in the fields would count as measured
    // extremes.
    if (!Gauge.MinMaxValid) {
      Gauge.MinTracked = Gauge.MaxTracked = Value;
      Gauge.MinMaxValid = true;
    } else {
      Gauge.MinTracked = std::min(Gauge.MinTracked, Value);
      Gauge.MaxTracked = std::max(Gauge.MaxTracked, Value);
    }
  }
}

// Works from stored fields alone, so a caller can take in many numbers and make the text once.
void SetGaugeCaption(TGaugeModel& Gauge) {
  Gauge.Caption2 = GaugeValueText(Gauge.Value) + " (min : " + Format("%.3f", {Gauge.MinTracked}) + ")" + " (max : " +
                   Format("%.3f", {Gauge.MaxTracked}) + ")";
}

void SetFloatPanel(TFloatPanelModel& Panel, int32_t W, int32_t H, const std::string& Text) {
  if (H > 0) Panel.Height = H;
  if (W > 0) Panel.Width = W;
  Panel.Text = Text;
}

void SetFloatPanel(LiveDisplays& Displays, int32_t W, int32_t H, const std::string& Text) {
  SetFloatPanel(Displays.FloatPanel, W, H, Text);
  // The overload for a bare panel model has no Revision to bump and leaves signalling the change
  // to its caller.
  Displays.Touch();
}

// ---- tool windows -------------------------------------------------------------------------

bool IsWindowOffScreen(const TWindowGeometry& w, const TWindowGeometry& s) {
  // Positions are taken relative to the screen's own corner, so screens that do not start at 0,0
  // work too.
  const int left = w.Left - s.Left, top = w.Top - s.Top;
  return left > s.Width - 100 || top > s.Height - 40 || left < 100 - w.Width || top < 40 - w.Height;
}

TWindowGeometry PlaceMainWindow(const TWindowGeometry& w, const std::vector<TWindowGeometry>& screens) {
  if (screens.empty()) return w;
  constexpr int kTitleBar = 20;
  constexpr int kVisible = 100;  // of the title bar's width, to take hold of it
  for (const TWindowGeometry& s : screens) {
    const int width = std::min(w.Left + w.Width, s.Left + s.Width) - std::max(w.Left, s.Left);
    const int height = std::min(w.Top + kTitleBar, s.Top + s.Height) - std::max(w.Top, s.Top);
    // A window narrower than 100 pixels must show its whole width. The overlap in height cannot
    // exceed 20, so the full title bar has to be on one screen.
    if (width >= std::min(kVisible, w.Width) && height >= kTitleBar) return w;
  }
  const TWindowGeometry& s = screens.front();
  TWindowGeometry p = w;
  if (IsWindowOffScreen(w, s)) {
    p.Left = s.Left + (s.Width - p.Width) / 2;
    // A window taller than the screen starts at the screen's top, which keeps its title bar
    // reachable.
    p.Top = s.Top + std::max(0, (s.Height - p.Height) / 2);
    return p;
  }
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow. On a screen 1080 high at 0, Top ends up within 0..1040.
  p.Top = std::clamp(p.Top, s.Top, std::max(s.Top, s.Top + s.Height - 2 * kTitleBar));
  // Leaves 100 pixels in view on either side: a window 800 wide on a 1920 screen at 0 may have
  // Left from -700 to 1820.
  p.Left = std::clamp(p.Left, s.Left + kVisible - p.Width, std::max(s.Left + kVisible - p.Width, s.Left + s.Width - kVisible));
  return p;
}

TToolboxPlacement LoadToolboxPosition(const TOmniXML_INI& Ini, const ProgramSettings& Settings,
                                      const std::string& Caption, const TWindowGeometry& Window,
                                      const TWindowGeometry& Screen, std::optional<int> Slider) {
  TToolboxPlacement p;
  p.Geometry = Window;
  const bool hasSection = Ini.SectionExists(Caption);
  if (hasSection) {
    p.Geometry.Left = Ini.ReadInteger(Caption, "Left", Window.Left);
    p.Geometry.Top = Ini.ReadInteger(Caption, "Top", Window.Top);
  }
  if (IsWindowOffScreen(p.Geometry, Screen)) {
    p.Geometry.Left = Screen.Left + (Screen.Width - p.Geometry.Width) / 2;
    p.Geometry.Top = Screen.Top + (Screen.Height - p.Geometry.Height) / 2;
  } else if (Screen.Width > 0 && Screen.Height > 0) {
    // A title bar out of reach (above the screen) is brought back onto it.
    p.Geometry = PlaceMainWindow(p.Geometry, {Screen});
  }
  if (Settings.AlphaBlendOnOff) {
    p.AlphaBlend = true;
    if (Slider) {
      p.SliderEnabled = true;
      // The program-wide value applies only while the toolbox has no section yet.
      p.SliderPosition = hasSection ? Ini.ReadInteger(Caption, "AlphaBlend", *Slider) : Settings.AlphaBlendValue;
    }
    p.LabelEnabled = true;
  } else {
    p.AlphaBlend = false;
    p.SliderEnabled = false;
    p.SliderPosition = 0;
    p.LabelEnabled = false;
  }
  return p;
}

void SaveToolboxPosition(TOmniXML_INI& Ini, const std::string& Caption, const TWindowGeometry& Window, bool Visible,
                         std::optional<int> SliderPosition) {
  if (!Visible) return;
  Ini.WriteInteger(Caption, "Left", Window.Left);
  Ini.WriteInteger(Caption, "Top", Window.Top);
  if (SliderPosition) Ini.WriteInteger(Caption, "AlphaBlend", *SliderPosition);
}

// Clamping comes before the cast, so 300 gives 0 and -5 gives 255 instead of wrapping round.
uint8_t ToolboxOpacity(int SliderPosition) { return static_cast<uint8_t>(255 - std::clamp(SliderPosition, 0, 255)); }

// ---- outside programs -----------------------------------------------------------------------

void StartSmartInspectConsole() {
  // No console viewer exists here; the diagnostic log is read from the files in "Debug".
  SiMethode->LogDebug("GlobalUtils - StartSmartInspectConsole --> kein Konsolenprogramm vorhanden");
}

bool IsProcessRunning(const std::string& Name) {
  if (Name.empty()) return false;
  DIR* d = opendir("/proc");
  if (!d) return false;
  bool found = false;
  while (dirent* e = readdir(d)) {
    const std::string pid = e->d_name;
    // Only the all-digit entries of /proc are processes.
    if (pid.empty() || !std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    std::vector<std::string> candidates;
    char buf[4096];
    // readlink writes no terminating zero, so the string is built from the returned length.
    ssize_t n = readlink(("/proc/" + pid + "/exe").c_str(), buf, sizeof buf - 1);
    if (n > 0) {
      std::string exe(buf, static_cast<size_t>(n));
      // Linux appends this mark when the executable was removed or replaced while running; without
      // the cut such a process would not match.
      const std::string deleted = " (deleted)";
      if (exe.size() > deleted.size() && exe.compare(exe.size() - deleted.size(), deleted.size(), deleted) == 0)
        exe.resize(exe.size() - deleted.size());
      candidates.push_back(exe);
      candidates.push_back(BaseName(exe));
    }
    // Processes of other users hide their executable link; their first argument is readable.
    std::ifstream cmd("/proc/" + pid + "/cmdline", std::ios::binary);
    std::string argv0;
    if (cmd && std::getline(cmd, argv0, '\0') && !argv0.empty()) {
      candidates.push_back(argv0);
      candidates.push_back(BaseName(argv0));
    }
    for (const auto& c : candidates)
      if (SameText(c, Name)) {
        found = true;
        break;
      }
    if (found) break;
  }
  // The search leaves its loop by break rather than return so that the directory is closed on a
  // hit as well.
  closedir(d);
  return found;
}

bool StartProcessAndWait(const std::string& Path, const std::string& Argument, const std::string& Folder) {
  const std::string arg = Trim(Argument);
  std::vector<std::string> args{Path};
  if (!arg.empty()) args.push_back(arg);
  std::vector<char*> argv;
  // These pointers lead into args, which must not change or go away before execv. All strings are
  // prepared before the fork because the child of a threaded program should make only
  // async-signal-safe calls.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string dir = Folder.empty() ? "." : Folder;
  if (Path.empty() || access(Path.c_str(), X_OK) != 0) return false;

  // The program inherits no handles: standard streams go to /dev/null, all others are closed.
  const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (devNull < 0) return false;
  const pid_t pid = fork();
  if (pid < 0) {
    close(devNull);
    return false;
  }
  if (pid == 0) {
    dup2(devNull, 0);
    dup2(devNull, 1);
    dup2(devNull, 2);
    // Also closes devNull itself; the copies on 0 to 2 stay open, since dup2 does not carry over
    // the close-on-exec flag.
    close_range(3, ~0U, 0);
    if (chdir(dir.c_str()) != 0) _exit(127);
    execv(Path.c_str(), argv.data());
    // _exit skips the exit handlers and stream buffers copied from the parent, which exit would
    // run and flush a second time.
    _exit(127);
  }
  close(devNull);
  int running = 0;
  while (running < 10) {
    Delay(100);
    int status = 0;
    // With WNOHANG the result is 0 while the program runs. Any earlier end counts as failure, even
    // with exit status 0.
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid || r < 0) return false;  // ended (or failed to start)
    ++running;
  }
  // Reap the program when it ends some time later.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}
