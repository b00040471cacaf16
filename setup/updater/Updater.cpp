/*
 * Carries out the update that a list file describes. RunUpdate reads the list, takes the source
 * folder from its first line, then copies and deletes one source file per entry, stopping at the
 * first error. Copying, pausing and the message box come in through TUpdaterEnv, while reading the
 * list and deleting go straight to the system. Errors travel as errno values, with 0 for success.
 */
#include "Updater.h"

#include "UpdateList.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <ostream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace updater {

namespace {

// Refused list entries are reported with this code (no retries).
constexpr int kRefusedEntry = EINVAL;

// An earlier error wins over a failing close, since it is the cause. Callers pass errno as an
// argument, so it is read before close can overwrite it.
int CloseKeepingError(int fd, int err) {
  if (::close(fd) != 0 && err == 0) err = errno;
  return err;
}

int CopyContents(int in, int out) {
  std::vector<char> buf(1 << 16);
  for (;;) {
    const ssize_t n = ::read(in, buf.data(), buf.size());
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    ssize_t done = 0;
    // write may take fewer bytes than asked, so the rest is sent from where it stopped.
    while (done < n) {
      const ssize_t w = ::write(out, buf.data() + done, static_cast<size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      done += w;
    }
  }
}

// Reads the list, at most kMaxListBytes long; returns 0 or an errno value.
int ReadListFile(const std::string& path, std::string& text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  // The type is checked on the open descriptor, so it belongs to the very file that is read.
  if (::fstat(fd, &st) != 0) return CloseKeepingError(fd, errno);
  if (!S_ISREG(st.st_mode)) return CloseKeepingError(fd, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  text.clear();
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return CloseKeepingError(fd, errno);
    }
    // Tested before appending, so text never grows past the limit; exactly 1048576 bytes still
    // pass.
    if (text.size() + static_cast<std::size_t>(n) > kMaxListBytes) return CloseKeepingError(fd, EFBIG);
    text.append(buf, static_cast<std::size_t>(n));
  }
  return CloseKeepingError(fd, 0);
}

// Compares device and inode, so links and different spellings of one path match too. A target that
// does not exist yet gives false, which lets new files be installed.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

} // namespace

int CopyFileReplacing(const std::string& src, const std::string& dst) {
  const int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  struct stat st {};
  if (::fstat(in, &st) != 0) return CloseKeepingError(in, errno);
  if (!S_ISREG(st.st_mode)) return CloseKeepingError(in, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);

  const auto slash = dst.find_last_of('/');
  // The temporary file goes into the destination's own folder because rename cannot cross file
  // systems.
  const std::string dir = slash == std::string::npos ? std::string(".") : dst.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? dst : dst.substr(slash + 1);
  if (base.empty()) return CloseKeepingError(in, EISDIR);
  // "/opt/app/a.so" gives "/opt/app/.a.so.upd-XXXXXX". mkstemp overwrites the X's in place, so tmp
  // afterwards holds the real name for rename and unlink.
  std::string tmp = dir + (dir.back() == '/' ? "" : "/") + "." + base + ".upd-XXXXXX";
  const int out = ::mkstemp(tmp.data());
  if (out < 0) return CloseKeepingError(in, errno);

  int err = CopyContents(in, out);
  // mkstemp creates the file for its owner alone; the source's permission bits are restored,
  // without set-user-ID, set-group-ID and sticky.
  if (err == 0 && ::fchmod(out, st.st_mode & 0777) != 0) err = errno;
  // The data must reach the disk before the rename, or a crash could leave the final name on
  // incomplete contents.
  if (err == 0 && ::fsync(out) != 0) err = errno;
  err = CloseKeepingError(out, err);
  err = CloseKeepingError(in, err);
  if (err == 0 && ::rename(tmp.c_str(), dst.c_str()) != 0) err = errno;
  if (err != 0) ::unlink(tmp.c_str());
  return err;
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool IsSharingViolation(int err) {
  return err == EBUSY || err == ETXTBSY || err == EAGAIN || err == EWOULDBLOCK;
}

TUpdateResult RunUpdate(const std::string& listPath, std::ostream& out, std::ostream& err,
                        const TUpdaterEnv& env) {
  out << "Updating ...\n" << std::flush;

  std::string text;
  if (const int rc = ReadListFile(listPath, text); rc != 0) {
    err << "I/O error " << rc << ": cannot read list file \"" << listPath << "\": " << std::strerror(rc)
        << "\n";
    return TUpdateResult::ListUnreadable;
  }
  const std::vector<std::string> lines = SplitListLines(text);

  int errorCode = 0;
  std::string sourceDir = lines.empty() ? std::string() : ToFsPath(lines.front());
  if (sourceDir.empty()) {
    err << "The list file names no source folder\n";
    errorCode = kRefusedEntry;
  } else if (sourceDir.back() != '/') {
    sourceDir += '/';
  }

  for (std::size_t i = 1; errorCode == 0 && i < lines.size(); ++i) {
    if (lines[i].empty()) continue; // blank lines carry no entry
    const TUpdateEntry entry = SplitEntry(lines[i]);
    if (!IsPlainFileName(entry.FileName)) {
      err << "Refused list line " << (i + 1) << ": \"" << entry.FileName
          << "\" is not a file name inside the source folder\n";
      errorCode = kRefusedEntry;
      break;
    }
    const std::string source = sourceDir + entry.FileName;
    // The destination is a plain prefix and gets no separator added: "/opt/app" with "a.so" would
    // give "/opt/appa.so".
    const std::string target = ToFsPath(entry.Destination) + entry.FileName;
    if (SameFile(source, target)) {
      // Copying a file onto itself and then deleting the source would lose it.
      err << "Refused list line " << (i + 1) << ": \"" << target << "\" is the source file itself\n";
      errorCode = kRefusedEntry;
      break;
    }
    // Only busy errors pause; others are tried again at once. No pause follows the last attempt,
    // so a file that stays busy costs 9 pauses of 1000 ms.
    for (int attempt = 1; attempt <= kCopyAttempts; ++attempt) {
      errorCode = env.Copy(source, target);
      if (errorCode == 0) break;
      if (IsSharingViolation(errorCode) && attempt < kCopyAttempts) env.Pause(kBusyPauseMs);
    }
    if (errorCode != 0) {
      err << "Cannot copy \"" << source << "\" to \"" << target << "\": " << std::strerror(errorCode)
          << "\n";
      break;
    }
    ::unlink(source.c_str());
  }

  ::unlink(listPath.c_str());
  // rmdir removes only an empty folder, so one that still holds files stays.
  if (!sourceDir.empty()) ::rmdir(sourceDir.c_str());

  const bool ok = errorCode == 0;
  out << (ok ? "Update succeeded" : "Update failed") << "\n" << std::flush;
  // Calling an empty std::function would throw.
  if (env.Message) {
    if (ok) env.Message("Update succeeded", "Success", TBoxIcon::Information);
    else env.Message("Update failed", "Error", TBoxIcon::Error);
  }
  return ok ? TUpdateResult::Succeeded : TUpdateResult::Failed;
}

} // namespace updater
