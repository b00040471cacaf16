/*
 * Opens the file by path, tries the lock without blocking and keeps the descriptor only if the
 * path still names the locked file.
 */
#include "text/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

TFileUpdateLock::TFileUpdateLock(const std::string& path) {
  for (int waited = 0; waited < 2000;) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      ::usleep(10000);
      // Only a busy lock counts as waiting: 200 tries of 10 ms.
      waited += 10;
      continue;
    }
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
        held.st_dev == named.st_dev) {
      fd_ = fd;
      return;
    }
    ::close(fd);  // replaced meanwhile: the lock goes to the file the path names now
  }
}

TFileUpdateLock::~TFileUpdateLock() {
  if (fd_ >= 0) ::close(fd_);
}
