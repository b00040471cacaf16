/*
 * Helpers for file checksums, display texts, paths, folders and files, kept as free functions that
 * hold no state between calls. Failures come back as false or an empty string, and the path and
 * tree functions build on each other: folder creation, listing and removal look at entries with
 * lstat, so a symbolic link is seen as a link and not as what it leads to. Copying is a full read
 * followed by the atomic write. The standard folders are worked out from environment variables,
 * with HOME as the base of most fallbacks.
 */
#include "InstallUtils.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace installer {

namespace {
// The high half of a byte comes first, so the byte 0xAF gives "AF" and 0x05 keeps its leading
// zero.
std::string HexUpper(const unsigned char* d, unsigned n) {
  static const char* k = "0123456789ABCDEF";
  std::string s;
  for (unsigned i = 0; i < n; ++i) {
    s += k[d[i] >> 4];
    s += k[d[i] & 15];
  }
  return s;
}
} // namespace

// Reads in 64 KB pieces, so a large file never has to fit in memory. An empty result means the
// file could not be opened or read to its end; an empty file still yields a full digest of 32
// digits.
std::string FileMD5Hex(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
  char buf[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) { ok = false; break; }
    if (n == 0) break;
    EVP_DigestUpdate(ctx, buf, static_cast<size_t>(n));
  }
  ::close(fd);
  unsigned char d[EVP_MAX_MD_SIZE];
  unsigned len = 0;
  EVP_DigestFinal_ex(ctx, d, &len);
  EVP_MD_CTX_free(ctx);
  return ok ? HexUpper(d, len) : std::string();
}

// Gives the same upper-case form as FileMD5Hex, so the two results can be compared as strings.
std::string BytesMD5Hex(const std::string& bytes) {
  unsigned char d[EVP_MAX_MD_SIZE];
  unsigned len = 0;
  EVP_Digest(bytes.data(), bytes.size(), d, &len, EVP_md5(), nullptr);
  return HexUpper(d, len);
}

// The value -1 stands for an unknown size and gives the error word. Trailing zeros are dropped:
// 2048 gives "2 KB", 1536 gives "1.5 KB", and 1100 is 107 hundredths, so "1.07 KB". Rounding comes
// after the unit is chosen, so 1048575 shows as "1024 KB".
std::string SizeToText(int64_t n, const std::string& decimalSeparator) {
  if (n == -1) return "Fehler";
  if (n < 1024) return std::to_string(n) + " Byte";
  double unit = 1024.0;
  const char* name = " KB";
  if (n >= 1073741824LL) { unit = 1073741824.0; name = " GB"; }
  else if (n >= 1048576LL) { unit = 1048576.0; name = " MB"; }
  // Digits made here, not by the C library, whose separator follows the process's locale.
  const auto hundredths = static_cast<int64_t>(std::nearbyint(static_cast<double>(n) / unit * 100.0)); // halves to even
  std::string s = std::to_string(hundredths / 100);
  const int frac = static_cast<int>(hundredths % 100);
  if (frac != 0) {
    s += decimalSeparator;
    s += static_cast<char>('0' + frac / 10);
    if (frac % 10 != 0) s += static_cast<char>('0' + frac % 10);
  }
  return s + name;
}

// Unlike SizeToText it keeps both decimals, so 12.5 gives "12.50 KB/s". Negative, infinite and NaN
// speeds show as zero.
std::string SpeedText(double kbPerSecond, const std::string& decimalSeparator) {
  const auto hundredths = static_cast<int64_t>(std::isfinite(kbPerSecond) && kbPerSecond > 0 ? std::llround(kbPerSecond * 100.0) : 0);
  const int frac = static_cast<int>(hundredths % 100);
  return std::to_string(hundredths / 100) + decimalSeparator + static_cast<char>('0' + frac / 10) +
         static_cast<char>('0' + frac % 10) + " KB/s";
}

std::string ToLower(std::string s) {
  // tolower is undefined for negative values, which a plain char can hold for bytes above 127,
  // hence the cast.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool EqualsNoCase(const std::string& a, const std::string& b) { return ToLower(a) == ToLower(b); }

std::string ToFsPath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// Resolves the text alone, without asking the file system, so links are not followed. With HOME as
// /home/u, both "~/a/../b" and "b" become "/home/u/b/". A ".." at the root is dropped, and empty
// input stays empty instead of becoming the home folder.
std::string UserFolderPath(const std::string& typed) {
  if (typed.empty()) return {};
  std::string path = typed;
  if (path == "~" || path.rfind("~/", 0) == 0) path = HomeFolder() + path.substr(1);
  else if (path[0] != '/') path = HomeFolder() + "/" + path;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out;
  for (const auto& p : parts) out += "/" + p;
  return out.empty() ? "/" : out + "/";
}

bool IsSafeRelativePath(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos) return false;
  // Backslashes are turned first, so "..\x" is caught by the same part check as "../x".
  std::string p = ToFsPath(name);
  if (p[0] == '/') return false;
  if (p.size() >= 2 && p[1] == ':') return false;
  size_t start = 0;
  while (start <= p.size()) {
    size_t end = p.find('/', start);
    if (end == std::string::npos) end = p.size();
    std::string part = p.substr(start, end - start);
    if (part == "." || part == "..") return false;
    if (part.empty() && end != p.size()) return false; // "a//b" or a leading empty part
    start = end + 1;
  }
  // The empty part after a trailing slash passes the loop and is refused here, since such a name
  // means a folder and not a file.
  return p.back() != '/';
}

bool FileExists(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder that cannot be opened counts as not empty.
bool IsFolderEmpty(const std::string& folder) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return false;
  bool empty = true;
  while (dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) { empty = false; break; }
  }
  ::closedir(d);
  return empty;
}

// Parents are made first, so created lists them before their children and can be undone from back
// to front. It holds just the folders made here, including those made before a later step failed.
bool CreateFolderPath(const std::string& path, std::vector<std::string>* created) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (p.empty()) return false;
  if (FolderExists(p)) return true;
  size_t slash = p.rfind('/');
  if (slash != std::string::npos && slash > 0 && !CreateFolderPath(p.substr(0, slash), created)) return false;
  // EEXIST covers another process making the folder after the check above; it then counts as
  // success but is not added to created.
  if (::mkdir(p.c_str(), 0755) != 0) return errno == EEXIST && FolderExists(p);
  if (created) created->push_back(p);
  return true;
}

// The filter is an extension with its dot, compared without case against the last one in the name:
// "a.tar.gz" matches ".gz". Empty or "*" lets every extension through. A folder comes before its
// contents, and a linked folder is listed like a file, not entered.
void ListFilesRecursive(std::vector<std::string>& list, const std::string& folder,
                        const std::string& filter, bool withFiles, bool withFolders) {
  std::string base = WithSlash(folder);
  DIR* d = ::opendir(base.c_str());
  if (!d) return;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
  }
  ::closedir(d);
  // readdir gives no fixed order; sorting makes the list repeatable.
  std::sort(names.begin(), names.end());
  const std::string lf = ToLower(filter);
  for (const auto& n : names) {
    std::string full = base + n;
    struct stat st{};
    if (::lstat(full.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (withFolders) list.push_back(full);
      ListFilesRecursive(list, full, filter, withFiles, withFolders);
    } else if (withFiles) {
      std::string ln = ToLower(n);
      if (ln == "make.exe" || ln == "install.xml") continue;
      if (!filter.empty() && filter != "*") {
        size_t dot = ln.rfind('.');
        if (dot == std::string::npos || ln.substr(dot) != lf) continue;
      }
      list.push_back(full);
    }
  }
}

bool ReadFileBytes(const std::string& path, std::string& out, uint64_t maxBytes) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // The negative result is tested first, because cast to size_t it would become a huge number. A
    // file of exactly maxBytes is still accepted.
    if (n < 0 || out.size() + static_cast<size_t>(n) > maxBytes) { ::close(fd); out.clear(); return false; }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

// The bytes go to a temporary file beside the target, so the rename stays within one file system
// and readers see either the old content or the new. The temporary name is fixed, so two writers
// must not work on the same path at once.
bool WriteFileAtomic(const std::string& path, const std::string& bytes, unsigned mode) {
  std::string tmp = path + ".qxpart";
  ::unlink(tmp.c_str());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
  if (fd < 0) return false;
  size_t done = 0;
  // On failure errno tells why (a full disk, no right to write), not the clean-up after it.
  auto fail = [&](int err, bool open) {
    if (open) ::close(fd);
    ::unlink(tmp.c_str());
    errno = err;
    return false;
  };
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(n < 0 ? errno : ENOSPC, true);
    done += static_cast<size_t>(n);
  }
  ::fchmod(fd, mode);
  // Synced before the rename, so that a crash does not leave the final name on data that never
  // reached the disk.
  if (::fsync(fd) != 0) return fail(errno, true);
  if (::close(fd) != 0) return fail(errno, false);
  if (::rename(tmp.c_str(), path.c_str()) != 0) return fail(errno, false);
  return true;
}

// The whole file is held in memory, and the target is untouched if the source cannot be read.
// Permissions come from mode, not from the source.
bool CopyFileReplacing(const std::string& src, const std::string& dst, unsigned mode) {
  std::string bytes;
  if (!ReadFileBytes(src, bytes)) return false;
  return WriteFileAtomic(dst, bytes, mode);
}

// A path that is already gone counts as success, and a link is removed without touching its
// target.
bool RemoveTree(const std::string& path) {
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return ::unlink(path.c_str()) == 0;
  bool ok = true;
  if (DIR* d = ::opendir(path.c_str())) {
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    }
    ::closedir(d);
    // The call stands before "&& ok" so that the remaining entries are still removed after one has
    // failed.
    for (const auto& n : names) ok = RemoveTree(WithSlash(path) + n) && ok;
  }
  return ::rmdir(path.c_str()) == 0 && ok;
}

// A variable set to an empty text is treated as unset.
std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return (v && *v) ? std::string(v) : fallback;
}

std::string HomeFolder() { return EnvOr("HOME", "/tmp"); }
std::string XdgDataHome() { return EnvOr("XDG_DATA_HOME", HomeFolder() + "/.local/share"); }
std::string XdgConfigHome() { return EnvOr("XDG_CONFIG_HOME", HomeFolder() + "/.config"); }
std::string TempFolder() { return WithSlash(EnvOr("TMPDIR", "/tmp")); }

std::string XdgDesktopDir() {
  std::string env = EnvOr("XDG_DESKTOP_DIR", "");
  if (!env.empty()) return env;
  std::ifstream in(XdgConfigHome() + "/user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("XDG_DESKTOP_DIR=", 0) != 0) continue;
    std::string v = line.substr(16);
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    // A line with "$HOME/Arbeit" in quotes becomes the home folder plus "/Arbeit". Values that are
    // then not absolute, or contain "..", are passed over.
    if (v.rfind("$HOME", 0) == 0) v = HomeFolder() + v.substr(5);
    if (!v.empty() && v[0] == '/' && v.find("..") == std::string::npos) return v;
  }
  return HomeFolder() + "/Desktop";
}

std::string MakePrivateTempFolder(const std::string& prefix) {
  std::string tpl = TempFolder() + prefix + "XXXXXX";
  // mkdtemp writes the generated name over the six X characters, so it needs a writable,
  // terminated buffer. The folder it makes is open to its owner alone.
  std::vector<char> buf(tpl.begin(), tpl.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) return {};
  return WithSlash(buf.data());
}

std::string NowText() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  // localtime_r fills the caller's struct, not a static one shared between threads.
  localtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%d.%m.%Y %H:%M:%S", &tm);
  return buf;
}

} // namespace installer
