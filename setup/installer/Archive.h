#pragma once
// The application description and the ZIP archives of the Installer (libzip).

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace installer {

struct TAppInfo {
  std::string GUID, AppName, AppVendor, AppMajorVersion, AppUpdateServer, AppUpdateFolder;
};

// Parses the comment text; false when it is no AppInfo document or an element is missing.
bool ParseAppInfo(const std::string& xml, TAppInfo& info);
std::string AppInfoXml(const TAppInfo& info);

// The archive appended to a file: where it starts, how many entries it has, its comment.
struct TOwnArchive {
  bool Found = false;
  uint64_t Start = 0;      // file offset the archive's offsets count from
  uint64_t EndRecord = 0;  // file offset of the end-of-central-directory record
  uint64_t ProgramEnd = 0; // where the file in front of the archive ends (its first entry or,
                           // without entries, its central directory or end record)
  int64_t Entries = 0;
  std::string Comment;
};
TOwnArchive ReadOwnArchive(const std::string& path);

// A ZIP archive in memory; names with "/" as separator.
std::string BuildZip(const std::vector<std::pair<std::string, std::string>>& entries,
                     const std::string& comment = {});
// The same with the files' permission bits kept (an executable stays one when extracted).
struct TZipEntry {
  std::string Name, Data;
  unsigned Mode = 0644;
};
std::string BuildZipWithModes(const std::vector<TZipEntry>& entries, const std::string& comment = {});
// A bare end record at file offset `offset` with the comment (no entries).
std::string BareEndRecord(uint64_t offset, const std::string& comment);
// Copies the file in front of its archive and ends it with a bare end record holding the
// archive's comment: the web installer / uninstaller form.
bool WriteStrippedCopy(const std::string& src, const std::string& dst);

// Why an extraction stopped: the entry (empty: the archive itself) and the reason. Errno is the
// system's error when writing into the destination failed (a full disk); 0 when the archive's
// content is damaged or cannot be read.
struct TExtractFault {
  std::string Entry, Reason;
  int Errno = 0;
};
// Extracts the archive at path (starting at `start`) into destFolder. Entries that would
// land outside destFolder (absolute, "..", links, devices) are refused: reported through
// refused and not written. Returns false when the archive cannot be read or a write fails
// (fault, when given, tells why).
using TLogFn = std::function<void(const std::string&)>;
bool ExtractArchive(const std::string& path, uint64_t start, const std::string& destFolder,
                    std::vector<std::string>& refused, const TLogFn& logEntry, TExtractFault* fault = nullptr,
                    uint64_t maxEntryBytes = (1ull << 31));

} // namespace installer
