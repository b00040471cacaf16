#pragma once
// Descriptions of the computer and of program files for the diagnostic log. Nothing here changes
// anything or reports an error: each routine gives a fixed fallback text or 0 instead.
#include "Types.h"

#include <cstdint>
#include <string>

// Operating system: kernel name and release ("Linux 6.1.0-18-amd64"); "Unbekannte Version" when
// uname fails.
std::string GetWindowsVersionName();
// Distribution name and version from /etc/os-release: name + " (version " + version + ")".
std::string GetWindowsProductName();
int64_t GetTotalPhysMemory();  // bytes, 0 when unknown
int64_t GetAvailPhysMemory();  // bytes, 0 when unknown
// Processor model from /proc/cpuinfo; "Unbekannter Prozessor" when it cannot be read.
std::string GetCPUName();
// The effective user is root.
bool IsAdmin();
// There is no safe-mode boot to report here: always "Modus kann nicht festgestellt werden".
std::string GetBootMode();
// The locale of the session (LC_ALL, LC_MESSAGES or LANG), "C" when none is set.
std::string GetSystemLanguage();
// The temporary folder ($TMPDIR or /tmp) with a trailing "/".
std::string GetTempDir();
// "4-Bit" .. "32-Bit" for the screen's bits per pixel, empty for other depths.
std::string GetColorDepth(int bitsPerPixel);
// "GMT " + the offset of local time in whole hours ("GMT 1" for Central European winter time).
std::string GetTimeZone();
std::string GetComputerNameStr();
std::string GetUserNameStr();
// Time since the system started: d Tage h Stunden m Minuten s Sekunden.
std::string GetUptimeStr();
// Size of the first file matching the path (wildcards allowed); -1 when there is none.
int64_t GetFileSizeByName(const std::string& path);
// Link time stamp of a Windows program file in seconds since 1970; 0 for other files.
int64_t GetExeBuildTime(const std::string& path);

// Pieces of the routines above, for given inputs.
std::string FormatTimeZoneBias(int biasMinutes);  // bias as Windows counts it: UTC = local + bias
std::string FormatUptime(uint64_t milliseconds);
std::string CPUNameFromCpuInfo(const std::string& cpuinfo);
int64_t MemInfoBytes(const std::string& meminfo, const std::string& key);  // -1 when absent
std::string ProductNameFromOsRelease(const std::string& osRelease);

// What only the window side knows; zero or empty when not known.
struct TSysInfoExtra {
  std::string QtVersion;
  int ScreenWidth = 0;
  int ScreenHeight = 0;
  int ColorDepth = 0;
};

// The "Systeminformationen" block of the diagnostic log, one line per entry.
TStringList GetSystemInfoBlock(const TSysInfoExtra& extra = {});
// Versions of the libraries the program is built with ("Qt 6.4.2, pugixml 1.13, ...").
std::string GetLibraryVersions(const std::string& qtVersion);
