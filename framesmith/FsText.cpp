/*
 * Text padding, whole-file access and path splitting for the rest of the program. The functions
 * share no state. Those that touch files report failure by returning false and filling `error`
 * with a message that names the path. Padding counts UTF-8 characters, not bytes, so that columns
 * line up when a text has umlauts.
 */
#include "FsText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs {

std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// Counts every byte that is not a continuation byte (10xxxxxx), so "Größe" with its 7 bytes gives
// 5. Malformed input is not detected.
std::size_t Utf8Length(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string PadRight(const std::string& s, std::size_t width) {
  std::size_t len = Utf8Length(s);
  if (len >= width) return s;
  return s + std::string(width - len, ' ');
}

std::string IntToStr(long long v) { return std::to_string(v); }

// The width counts digits only and the sign comes on top: ZeroPad(-5, 3) gives "-005".
std::string ZeroPad(int v, int width) {
  std::string s = std::to_string(v < 0 ? -v : v);
  if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), '0');
  return v < 0 ? "-" + s : s;
}

bool ReadFileBytes(const std::string& path, std::string& out, std::string& error,
                   std::size_t maxBytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "Cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  // tellg returns -1 on failure, so the sign is tested before the cast, which would turn -1 into a
  // huge number.
  if (size < 0 || static_cast<unsigned long long>(size) > maxBytes) {
    error = "The file " + path + " is too large.";
    return false;
  }
  in.seekg(0, std::ios::beg);
  out.assign(static_cast<std::size_t>(size), '\0');
  if (size > 0 && !in.read(out.data(), size)) {
    error = "Cannot read " + path;
    return false;
  }
  return true;
}

bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::string& error) {
  // The temporary file lies in the target's folder because rename replaces a file in one step only
  // within one file system.
  const std::string tmp = path + ".tmp~";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    error = "Cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The calls stand left of `&& ok` so that they run even after a failed write; otherwise the file
  // would stay open.
  ok = (std::fflush(f) == 0) && ok;
  ok = (std::fclose(f) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    error = "Cannot write " + path + ": " + std::strerror(errno);
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ExtractFileName(const std::string& path) {
  auto p = path.find_last_of("/\\");
  return p == std::string::npos ? path : path.substr(p + 1);
}

}  // namespace fs
