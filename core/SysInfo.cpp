/*
 * Gathers facts about the running Linux machine from /proc, the os-release file, environment
 * variables and libc calls, and joins them into a block of German text lines. The parsers take
 * their text as a parameter, and thin wrappers read the file and hand it over, so parsing can be
 * tried on any input. A file that cannot be opened reads as empty text, which the parsers turn
 * into their own fallback. Two routines stand apart from the block: one finds the size of a file
 * by pattern, the other reads the link stamp from the headers of a Windows program.
 */
#include "SysInfo.h"

#include "IniFile.h"
#include "SysUtils.h"
#include "text/Lines.h"

#include <fmt/format.h>
#include <glob.h>
#include <gnu/libc-version.h>
#include <pugixml.hpp>
#include <pwd.h>
#include <spdlog/version.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

namespace {

// Reads in blocks until the end instead of asking for the size first, because files under /proc
// report a size of 0.
std::string ReadSmallFile(const std::string& path) {
  std::string data;
  std::ifstream f(path, std::ios::binary);
  if (!f) return data;
  char buf[4096];
  // The last, partly filled block makes read fail but still leaves its bytes in buf; the gcount
  // test keeps them. The pass after it gets 0 bytes and ends the loop.
  while (f.read(buf, sizeof buf) || f.gcount() > 0) {
    data.append(buf, static_cast<size_t>(f.gcount()));
    if (data.size() > (1u << 20)) break;  // these files are small; never read without bound
  }
  return data;
}

// Quotes go only as a matching pair; the length test keeps a lone quote character from counting as
// both ends.
std::string Unquote(std::string v) {
  v = Trim(v);
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  return v;
}

// Rounds up to whole KB: 1025 bytes give (1025 + 1023) / 1024 = 2.
std::string KiloText(int64_t bytes) {
  return fmt::format("{} Bytes ({} KB)", bytes, (bytes + 1023) / 1024);
}

// Built byte by byte, so neither the host's byte order nor the alignment of p matters. The top
// byte is widened first, since a value from 0x80 up shifted by 24 would not fit an int.
uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Days from 1970-01-01 for a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, so January and February belong to the year before and a leap
  // day falls at its very end.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era is 400 years of 146097 days in all; 719468 moves day 0 to 1970-01-01. For that date y
  // is 1969, era 4, yoe 369, doy 306 and doe 135080, so 584388 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// True only when all n bytes were read. The clear comes first because a short read before leaves
// error bits set, and seekg would then fail.
bool ReadAt(std::ifstream& f, uint64_t pos, unsigned char* buf, size_t n) {
  f.clear();
  f.seekg(static_cast<std::streamoff>(pos));
  if (!f) return false;
  f.read(reinterpret_cast<char*>(buf), static_cast<std::streamsize>(n));
  return static_cast<size_t>(f.gcount()) == n;
}

}  // namespace

// ---- pieces -------------------------------------------------------------------------------

std::string FormatTimeZoneBias(int biasMinutes) { return "GMT " + IntToStr(-biasMinutes / 60); }

// Parts of a second are dropped: 90061999 ms give 1 day, 1 hour, 1 minute and 1 second.
std::string FormatUptime(uint64_t ms) {
  uint64_t s = ms / 1000;
  const uint64_t d = s / 86400;
  s %= 86400;
  const uint64_t h = s / 3600;
  s %= 3600;
  const uint64_t m = s / 60;
  s %= 60;
  return fmt::format("{} Tage {} Stunden {} Minuten {} Sekunden", d, h, m, s);
}

std::string CPUNameFromCpuInfo(const std::string& cpuinfo) {
  // x86 names the model "model name"; other architectures use other keys.
  static const char* const kKeys[] = {"model name", "Model", "Hardware", "cpu model", "cpu", "Processor"};
  const TStringList lines = SplitLines(cpuinfo);
  // The keys form the outer loop, so their order decides and not the order of the lines: a "model
  // name" further down wins over a "cpu" near the top. An empty value is passed over and the
  // search goes on.
  for (const char* key : kKeys)
    for (const auto& line : lines) {
      auto colon = line.find(':');
      if (colon == std::string::npos) continue;
      if (Trim(line.substr(0, colon)) == key) {
        std::string v = Trim(line.substr(colon + 1));
        if (!v.empty()) return v;
      }
    }
  return "Unbekannter Prozessor";
}

// The first line whose text before the colon equals key exactly decides the result. "kB" counts as
// 1024 bytes, so "MemTotal: 16 kB" gives 16384; a negative or unreadable number gives -1, as a
// missing key does.
int64_t MemInfoBytes(const std::string& meminfo, const std::string& key) {
  for (const auto& line : SplitLines(meminfo)) {
    auto colon = line.find(':');
    if (colon == std::string::npos || line.substr(0, colon) != key) continue;
    std::istringstream in(line.substr(colon + 1));
    int64_t v = 0;
    std::string unit;
    if (!(in >> v) || v < 0) return -1;
    in >> unit;
    return unit == "kB" ? v * 1024 : v;
  }
  return -1;
}

std::string ProductNameFromOsRelease(const std::string& osRelease) {
  std::string name, version;
  for (const auto& line : SplitLines(osRelease)) {
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string k = Trim(line.substr(0, eq));
    // Keys are compared whole, so PRETTY_NAME is not taken for NAME. If a key occurs twice, the
    // later line wins.
    if (k == "NAME") name = Unquote(line.substr(eq + 1));
    else if (k == "VERSION_ID") version = Unquote(line.substr(eq + 1));
  }
  if (name.empty()) return "Unbekanntes System";
  return name + " (version " + (version.empty() ? "unbekannt" : version) + ")";
}

// ---- routines -----------------------------------------------------------------------------

std::string GetWindowsVersionName() {
  utsname u{};
  if (uname(&u) != 0) return "Unbekannte Version";
  return std::string(u.sysname) + " " + u.release;
}

std::string GetWindowsProductName() {
  std::string text = ReadSmallFile("/etc/os-release");
  // The second path also serves when the first file exists but is empty.
  if (text.empty()) text = ReadSmallFile("/usr/lib/os-release");
  return ProductNameFromOsRelease(text);
}

int64_t GetTotalPhysMemory() {
  int64_t v = MemInfoBytes(ReadSmallFile("/proc/meminfo"), "MemTotal");
  // The parser's -1 becomes 0, the value that GetSystemInfoBlock shows as not available.
  return v < 0 ? 0 : v;
}

int64_t GetAvailPhysMemory() {
  int64_t v = MemInfoBytes(ReadSmallFile("/proc/meminfo"), "MemAvailable");
  return v < 0 ? 0 : v;
}

std::string GetCPUName() { return CPUNameFromCpuInfo(ReadSmallFile("/proc/cpuinfo")); }

bool IsAdmin() { return geteuid() == 0; }

std::string GetBootMode() { return "Modus kann nicht festgestellt werden"; }

std::string GetSystemLanguage() {
  // The order is the precedence POSIX gives these variables; one that is set but empty counts as
  // unset.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return v;
  }
  return "C";
}

std::string GetTempDir() {
  const char* t = std::getenv("TMPDIR");
  // An empty TMPDIR is replaced too, so dir has at least one character when back() is called.
  std::string dir = t && *t ? t : "/tmp";
  if (dir.back() != '/') dir += '/';
  return dir;
}

std::string GetColorDepth(int bits) {
  switch (bits) {
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      return std::to_string(bits) + "-Bit";
    default:
      return "";
  }
}

std::string GetTimeZone() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return "GMT 0";
  // tm_gmtoff counts seconds east of UTC, while the bias has the opposite sign and counts minutes.
  // 3600 becomes -60, which FormatTimeZoneBias turns back into "GMT 1".
  return FormatTimeZoneBias(static_cast<int>(-local.tm_gmtoff / 60));
}

std::string GetComputerNameStr() {
  char buf[256] = {};
  // One byte less than the zeroed buffer is offered, so a name that fills it still ends in a zero.
  if (gethostname(buf, sizeof buf - 1) != 0) return "";
  return buf;
}

std::string GetUserNameStr() {
  passwd pw{};
  passwd* res = nullptr;
  char buf[4096];
  // The call can succeed without finding an entry, and res is null then. The name lies in buf, so
  // it has to be copied into the returned string before the function ends.
  if (getpwuid_r(geteuid(), &pw, buf, sizeof buf, &res) == 0 && res && res->pw_name) return res->pw_name;
  const char* u = std::getenv("USER");
  return u ? u : "";
}

std::string GetUptimeStr() {
  double secs = 0;
  std::istringstream in(ReadSmallFile("/proc/uptime"));
  // Converting a negative or non-finite double to an unsigned integer is undefined, so such values
  // become 0 before the cast.
  if (!(in >> secs) || secs < 0 || !std::isfinite(secs)) secs = 0;
  return FormatUptime(static_cast<uint64_t>(secs * 1000));
}

// Matches come unsorted, so the first one is not the first by name. Directories and other
// non-regular matches are skipped, and stat follows symbolic links.
int64_t GetFileSizeByName(const std::string& path) {
  glob_t g{};
  int64_t size = -1;
  if (glob(path.c_str(), GLOB_NOSORT, nullptr, &g) == 0) {
    for (size_t i = 0; i < g.gl_pathc; ++i) {
      struct stat st {};
      if (stat(g.gl_pathv[i], &st) == 0 && S_ISREG(st.st_mode)) {
        size = st.st_size;
        break;
      }
    }
  }
  globfree(&g);
  return size;
}

// Walks from the DOS header to the PE header and takes the link stamp there, or, for one fixed
// stamp, the time of the resource directory. Once the PE signature has been found, any later
// failure returns the header's stamp instead of 0.
int64_t GetExeBuildTime(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return 0;
  unsigned char dos[64];
  uint32_t ntOffset = 0;
  if (ReadAt(f, 0, dos, sizeof dos) && dos[0] == 'M' && dos[1] == 'Z') ntOffset = Le32(dos + 60);
  // 248 bytes cover the signature (4), the file header (20) and a 32-bit optional header (224).
  // Without an "MZ" start, ntOffset stays 0 and the signature is looked for at the start of the
  // file.
  unsigned char nt[248];
  if (!ReadAt(f, ntOffset, nt, sizeof nt)) return 0;
  if (nt[0] != 'P' || nt[1] != 'E' || nt[2] != 0 || nt[3] != 0) return 0;
  const uint32_t stamp = Le32(nt + 8);
  if (stamp != 0x2A425E19) return stamp;

  // That fixed stamp comes from linkers that leave the real time in the resource directory.
  const uint16_t sections = Le16(nt + 6);
  const uint16_t optSize = Le16(nt + 20);
  // 0x10B marks the 32-bit optional header; the fixed offsets of the resource entry below hold for
  // that layout only.
  if (optSize < 224 || Le16(nt + 24) != 0x10B) return stamp;
  const uint32_t resStart = Le32(nt + 24 + 112);
  const uint32_t resSize = Le32(nt + 24 + 116);
  const uint64_t table = uint64_t(ntOffset) + 24 + optSize;
  for (uint32_t i = 0; i < sections; ++i) {
    unsigned char sh[40];
    if (!ReadAt(f, table + uint64_t(i) * 40, sh, sizeof sh)) return stamp;
    const uint64_t va = Le32(sh + 12), raw = Le32(sh + 16), filePos = Le32(sh + 20);
    // The section must hold the whole resource directory within its bytes in the file, or the
    // address cannot be turned into a file position.
    if (va > resStart || va + raw < uint64_t(resStart) + resSize) continue;
    unsigned char dir[16];
    if (!ReadAt(f, filePos + (resStart - va), dir, sizeof dir)) return stamp;
    const uint32_t dosStamp = Le32(dir + 4);
    // The stamp is in DOS form, with the date in the upper half and the time in the lower, counted
    // in steps of two seconds. A date of 0x2821 gives year 1980 + 20, month 1, day 1.
    const unsigned date = dosStamp >> 16, time = dosStamp & 0xFFFF;
    const unsigned year = 1980 + (date >> 9), month = (date >> 5) & 15, day = date & 31;
    const unsigned hour = time >> 11, minute = (time >> 5) & 63, second = (time & 31) * 2;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59) return stamp;
    return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
  }
  return stamp;
}

// ---- the block ----------------------------------------------------------------------------

std::string GetLibraryVersions(const std::string& qtVersion) {
  // The macros pack a version into one number: 1130 for pugixml gives 1 and 13. glibc is asked at
  // run time, so its number is that of the system the program runs on.
  return fmt::format("Qt {}, pugixml {}.{}, fmt {}.{}.{}, spdlog {}.{}.{}, glibc {}",
                     qtVersion.empty() ? std::string("(nicht angegeben)") : qtVersion, PUGIXML_VERSION / 1000,
                     (PUGIXML_VERSION % 1000) / 10, FMT_VERSION / 10000, (FMT_VERSION / 100) % 100, FMT_VERSION % 100,
                     SPDLOG_VER_MAJOR, SPDLOG_VER_MINOR, SPDLOG_VER_PATCH, gnu_get_libc_version());
}

// The labels are padded by hand to 21 characters so that the colons line up; a new label has to
// keep that width.
TStringList GetSystemInfoBlock(const TSysInfoExtra& extra) {
  const std::string none = "nicht verfügbar";
  TStringList b;
  b.push_back("Systeminformationen");
  b.push_back("Betriebssystem       : " + GetWindowsVersionName() + " (" + GetSystemLanguage() + ")");
  b.push_back("Distribution         : " + GetWindowsProductName());
  b.push_back("Zeitzone             : " + GetTimeZone());
  b.push_back("System Uptime        : " + GetUptimeStr());
  b.push_back("Startart             : " + GetBootMode() + " (unter Linux keine Angabe)");
  b.push_back("Temp-Verzeichnis     : " + GetTempDir());
  b.push_back("Prozessor            : " + GetCPUName());
  const int64_t total = GetTotalPhysMemory(), avail = GetAvailPhysMemory();
  b.push_back("Speichergrösse       : " + (total > 0 ? KiloText(total) : none));
  b.push_back("verfügbarer Speicher : " + (avail > 0 ? KiloText(avail) : none));
  b.push_back("Bildschirm Auflösung : " + (extra.ScreenWidth > 0 && extra.ScreenHeight > 0
                                               ? fmt::format("{} * {}", extra.ScreenWidth, extra.ScreenHeight)
                                               : none));
  const std::string depth = GetColorDepth(extra.ColorDepth);
  b.push_back("Bildschirm Farbtiefe : " + (depth.empty() ? none : depth));
  b.push_back("Computername         : " + GetComputerNameStr());
  b.push_back("Benutzername         : " + GetUserNameStr());
  b.push_back(std::string("Benutzer ist Admin   : ") + (IsAdmin() ? "JA" : "NEIN"));
  b.push_back("Bibliotheken         : " + GetLibraryVersions(extra.QtVersion));
  return b;
}
