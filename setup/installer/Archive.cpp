/*
 * Reads, builds, strips and unpacks zip archives, including one appended to a program file, and
 * converts the small XML record that describes an application. For an appended archive, a scan
 * backwards from the end of the file finds the end record, from which the archive's start and the
 * program's end are computed; libzip then opens just that range. Stripping uses these positions to
 * cut the archive off and puts a bare end record with the same comment in its place. Extraction
 * takes a start offset and sorts trouble into two kinds: entries it refuses and skips, and a first
 * failure that ends the run.
 */
#include "Archive.h"

#include "InstallUtils.h"
#include "InstallXml.h"

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace installer {

// Every listed element must be present, though it may be empty as far as this loop is concerned.
// The fields are filled one after the other, so after a false return info may hold some of the new
// values and must not be used.
bool ParseAppInfo(const std::string& xml, TAppInfo& info) {
  pugi::xml_document doc;
  if (xml.empty() || !doc.load_buffer(xml.data(), xml.size())) return false;
  pugi::xml_node root = doc.child("AppInfo");
  if (!root) return false;
  std::pair<const char*, std::string*> fields[] = {
      {"GUID", &info.GUID}, {"AppName", &info.AppName}, {"AppVendor", &info.AppVendor},
      {"AppMajorVersion", &info.AppMajorVersion}, {"AppUpdateServer", &info.AppUpdateServer},
      {"AppUpdateFolder", &info.AppUpdateFolder}};
  for (auto& [name, target] : fields) {
    pugi::xml_node n = root.child(name);
    if (!n) return false;
    *target = n.text().get();
  }
  // GUID and AppName name files and folders.
  return IsSafeRelativePath(info.GUID) && info.GUID.find_first_of("/\\") == std::string::npos &&
         IsSafeRelativePath(info.AppName) && info.AppName.find_first_of("/\\") == std::string::npos;
}

// Writes the same elements ParseAppInfo requires; one left out here would make the result
// unreadable there. The output has no indentation and no XML declaration.
std::string AppInfoXml(const TAppInfo& info) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("AppInfo");
  root.append_child("GUID").text() = info.GUID.c_str();
  root.append_child("AppName").text() = info.AppName.c_str();
  root.append_child("AppVendor").text() = info.AppVendor.c_str();
  root.append_child("AppMajorVersion").text() = info.AppMajorVersion.c_str();
  root.append_child("AppUpdateServer").text() = info.AppUpdateServer.c_str();
  root.append_child("AppUpdateFolder").text() = info.AppUpdateFolder.c_str();
  return XmlText(doc, "", pugi::format_raw | pugi::format_no_declaration);
}

namespace {
// The top byte is widened to unsigned before the shift, since a value of 128 or more shifted by 24
// does not fit a signed int.
uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void Put16(std::string& s, uint16_t v) { s += char(v & 0xFF); s += char(v >> 8); }
void Put32(std::string& s, uint32_t v) { for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF); }

zip_t* OpenAt(const std::string& path, uint64_t start, uint64_t length, std::string* why = nullptr) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_file_create(path.c_str(), start, static_cast<zip_int64_t>(length), &err);
  zip_t* za = src ? zip_open_from_source(src, ZIP_RDONLY, &err) : nullptr;
  // An opened archive owns its source and frees it itself. Only when opening fails does the source
  // still belong to this function.
  if (src && !za) zip_source_free(src);
  if (!za && why) *why = zip_error_strerror(&err);
  zip_error_fini(&err);
  return za;
}
// The file in front of an archive ends at its first local header (offsets count from start,
// whether they are relative to the archive or to the file), or at the central directory when
// the archive has no entries: a bare end record names its own offset.
uint64_t ProgramEndBefore(const std::string& path, uint64_t start, uint64_t cdStart, uint64_t cdSize) {
  if (cdSize == 0) return cdStart;
  // Returns the computed start instead of loading a directory of more than 64 MiB into memory.
  if (cdSize > (64u << 20)) return start;
  std::string cd(cdSize, '\0');
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return start;
  ssize_t got = ::pread(fd, cd.data(), cd.size(), static_cast<off_t>(cdStart));
  ::close(fd);
  if (got != static_cast<ssize_t>(cd.size())) return start;
  const auto* b = reinterpret_cast<const unsigned char*>(cd.data());
  uint64_t end = cdStart;
  // Walks the directory records: 46 fixed bytes, then name, extra field and comment, whose lengths
  // stand at 28, 30 and 32. With a 9-byte name and nothing else the next record is 55 bytes on.
  // The local header offset stands at 42, and the smallest one wins because the records need not
  // be in file order.
  for (size_t i = 0; i + 46 <= cd.size() && std::memcmp(b + i, "PK\x01\x02", 4) == 0;) {
    const uint32_t local = Le32(b + i + 42);
    if (local == 0xFFFFFFFFu) return start; // ZIP64: not needed for an Installer's archive
    end = std::min<uint64_t>(end, start + local);
    i += 46 + size_t(Le16(b + i + 28)) + Le16(b + i + 30) + Le16(b + i + 32);
  }
  return end;
}
} // namespace

TOwnArchive ReadOwnArchive(const std::string& path) {
  TOwnArchive a;
  struct stat st{};
  // An end record without a comment takes 22 bytes, so a shorter file cannot hold an archive.
  if (::stat(path.c_str(), &st) != 0 || st.st_size < 22) return a;
  uint64_t size = static_cast<uint64_t>(st.st_size);
  // The comment's length is a 16-bit field, so the end record begins within the last 22 + 65535
  // bytes.
  uint64_t tail = std::min<uint64_t>(size, 22 + 65535);
  std::string buf(tail, '\0');
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return a;
  ssize_t got = ::pread(fd, buf.data(), tail, static_cast<off_t>(size - tail));
  ::close(fd);
  if (got != static_cast<ssize_t>(tail)) return a;
  const auto* b = reinterpret_cast<const unsigned char*>(buf.data());
  // Scans from the back with a signed index, so the loop can end below 0. A signature that occurs
  // by chance inside a comment or other data is passed over by the checks on length and offsets.
  for (int64_t i = static_cast<int64_t>(tail) - 22; i >= 0; --i) {
    if (std::memcmp(b + i, "PK\x05\x06", 4) != 0) continue;
    uint16_t commentLen = Le16(b + i + 20);
    if (static_cast<uint64_t>(i) + 22 + commentLen != tail) continue; // the comment must end the file
    uint64_t eocd = size - tail + static_cast<uint64_t>(i);
    uint32_t cdSize = Le32(b + i + 12), cdOffset = Le32(b + i + 16);
    // Keeps the subtraction for start from wrapping below zero.
    if (uint64_t(cdSize) + cdOffset > eocd) continue;
    // The scan finds where the archive starts; libzip reads it from there.
    const uint64_t start = eocd - cdSize - cdOffset;
    // Take 1000 program bytes, 200 bytes of entries, a directory of 100 and the end record at
    // 1300. Offsets relative to the archive give cdOffset 200 and start 1000, with the first local
    // header at 0. Offsets relative to the file give cdOffset 1200 and start 0, with that header
    // at 1000. ProgramEnd is 1000 both ways.
    zip_t* za = OpenAt(path, start, size - start);
    if (!za) return a;
    int len = 0;
    const char* comment = zip_get_archive_comment(za, &len, ZIP_FL_ENC_RAW);
    a.Found = true;
    a.EndRecord = eocd;
    a.Start = start;
    a.Entries = zip_get_num_entries(za, 0);
    // The comment's memory belongs to the open archive, so it is copied before zip_discard.
    if (comment && len > 0) a.Comment.assign(comment, size_t(len));
    zip_discard(za);
    a.ProgramEnd = ProgramEndBefore(path, start, eocd - cdSize, cdSize);
    return a;
  }
  return a;
}

std::string BuildZip(const std::vector<std::pair<std::string, std::string>>& entries, const std::string& comment) {
  std::vector<TZipEntry> e;
  e.reserve(entries.size());
  // The mode is left out, so each entry takes the default of TZipEntry.
  for (const auto& [name, data] : entries) e.push_back({name, data});
  return BuildZipWithModes(e, comment);
}

// Builds the archive as a file in a temporary folder, reads it back and removes the folder. An
// empty result means that it could not be made.
std::string BuildZipWithModes(const std::vector<TZipEntry>& entries, const std::string& comment) {
  std::string tmp = MakePrivateTempFolder("qxzip-");
  if (tmp.empty()) return {};
  std::string file = tmp + "a.zip";
  int err = 0;
  std::string out;
  if (zip_t* za = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err)) {
    for (const auto& [name, data, mode] : entries) {
      // libzip does not copy the buffer and reads it only in zip_close, so the entries must stay
      // alive and unchanged until then.
      zip_source_t* s = zip_source_buffer(za, data.data(), data.size(), 0);
      if (name.size() > 1 && name.back() == '/') {
        // A name ending in a slash becomes a folder entry, which takes no data, so the unused
        // source is freed here.
        zip_source_free(s);
        zip_dir_add(za, name.c_str(), ZIP_FL_ENC_UTF_8);
        continue;
      }
      const zip_int64_t i = zip_file_add(za, name.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
      if (i < 0) zip_source_free(s);
      else zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFREG | (mode & 0777)) << 16);
    }
    if (!comment.empty()) zip_set_archive_comment(za, comment.data(), static_cast<zip_uint16_t>(comment.size()));
    if (zip_close(za) == 0) ReadFileBytes(file, out);
    else zip_discard(za);
  }
  RemoveTree(tmp);
  return out;
}

// Makes the 22-byte end record of an archive without entries: signature, four 16-bit zeros for
// disk numbers and entry counts, directory size 0, the offset, and the comment's length and text.
// The offset must be the record's own position in the file. ReadOwnArchive then computes start 0
// and takes that position as the program's end.
std::string BareEndRecord(uint64_t offset, const std::string& comment) {
  std::string s = "PK\x05\x06";
  Put16(s, 0); Put16(s, 0); Put16(s, 0); Put16(s, 0);
  Put32(s, 0);
  Put32(s, static_cast<uint32_t>(offset));
  Put16(s, static_cast<uint16_t>(std::min<size_t>(comment.size(), 65535)));
  s += comment.substr(0, 65535);
  return s;
}

// Without an archive the whole file counts as the program and the comment is empty. For a program
// of 1000 bytes the record lands at 1000 and names 1000, so stripping the copy again cuts at the
// same place.
bool WriteStrippedCopy(const std::string& src, const std::string& dst) {
  TOwnArchive a = ReadOwnArchive(src);
  std::string bytes;
  if (!ReadFileBytes(src, bytes)) return false;
  if (a.Found) bytes.resize(a.ProgramEnd);
  bytes += BareEndRecord(bytes.size(), a.Comment);
  return WriteFileAtomic(dst, bytes, 0755);
}

// Returns true even if entries were refused, so a caller that needs them all must also look at
// refused. Files written before a failure stay in destFolder.
bool ExtractArchive(const std::string& path, uint64_t start, const std::string& destFolder,
                    std::vector<std::string>& refused, const TLogFn& logEntry, TExtractFault* fault,
                    uint64_t maxEntryBytes) {
  TExtractFault none;
  TExtractFault& why = fault ? *fault : none;
  why = {};
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) {
    why.Reason = std::strerror(errno);
    return false;
  }
  // Checked first because the length passed to OpenAt is an unsigned difference that would wrap.
  if (static_cast<uint64_t>(st.st_size) < start) {
    why.Reason = "archive beyond the end of the file";
    return false;
  }
  zip_t* za = OpenAt(path, start, static_cast<uint64_t>(st.st_size) - start, &why.Reason);
  if (!za) return false;
  const std::string base = WithSlash(destFolder);
  bool ok = true;
  zip_int64_t n = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < n && ok; ++i) {
    const char* rawName = zip_get_name(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    std::string name = rawName ? rawName : "";
    bool isDir = !name.empty() && (name.back() == '/' || name.back() == '\\');
    std::string rel = isDir ? name.substr(0, name.size() - 1) : name;
    zip_uint8_t opsys = 0;
    zip_uint32_t attr = 0;
    zip_file_get_external_attributes(za, static_cast<zip_uint64_t>(i), 0, &opsys, &attr);
    mode_t type = static_cast<mode_t>((attr >> 16) & S_IFMT);
    // Type 0 means that no file type was recorded and is accepted. Links, devices and other
    // special Unix entries are refused, as only plain files and folders are created here.
    bool special = opsys == ZIP_OPSYS_UNIX && type != 0 && type != S_IFREG && type != S_IFDIR;
    if (!IsSafeRelativePath(rel) || special) {
      refused.push_back(name);
      continue;
    }
    // The first failure ends the extraction; it names the entry and the reason.
    auto failed = [&](const std::string& reason) {
      why = {name, reason, 0};
      ok = false;
    };
    // Writing into destFolder failed: errno tells why.
    auto writeFailed = [&] {
      const int err = errno ? errno : EIO;
      why = {name, std::strerror(err), err};
      ok = false;
    };
    std::string target = base + ToFsPath(rel);
    // Cleared so that writeFailed cannot report the error of an earlier call; if the failing call
    // sets none, EIO stands in.
    errno = 0;
    if (isDir) {
      if (!CreateFolderPath(target)) writeFailed();
      continue;
    }
    zip_stat_t zs;
    // An entry must state its unpacked size, and that size is checked against the limit before
    // anything is unpacked.
    if (zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &zs) != 0 || !(zs.valid & ZIP_STAT_SIZE) ||
        zs.size > maxEntryBytes) {
      refused.push_back(name);
      continue;
    }
    // The base folder's slash precedes the entry name, so a file at the archive's top level gives
    // the destination folder itself.
    size_t slash = target.rfind('/');
    errno = 0;
    if (!CreateFolderPath(target.substr(0, slash))) { writeFailed(); break; }
    zip_file_t* zf = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
    if (!zf) { failed(zip_strerror(za)); break; }
    std::string data;
    char buf[65536];
    zip_int64_t r;
    while ((r = zip_fread(zf, buf, sizeof buf)) > 0) {
      data.append(buf, static_cast<size_t>(r));
      // Stops as soon as the data outgrows the stated size, so memory use exceeds it by one buffer
      // at most. The size comparison after the loop then reports the mismatch.
      if (data.size() > zs.size) break;
    }
    // The error text belongs to the open entry, so it is copied before zip_fclose.
    const std::string readError = r < 0 ? zip_file_strerror(zf) : std::string();
    zip_fclose(zf);
    if (r < 0) { failed(readError); break; }
    if (data.size() != zs.size) { failed("entry size differs from the archive's directory"); break; }
    errno = 0;
    // Only the execute bits of a Unix entry are used: 0700 is written as 0755 and 0600 as 0644.
    if (!WriteFileAtomic(target, data, (opsys == ZIP_OPSYS_UNIX && ((attr >> 16) & 0111)) ? 0755 : 0644)) {
      writeFailed();
      break;
    }
    // Reached for files only, after the write has succeeded; folder entries are not logged.
    if (logEntry) logEntry(rel);
  }
  zip_discard(za);
  return ok;
}

} // namespace installer
