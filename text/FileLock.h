#pragma once
// The lock of a read-change-write of one file shared by several programs (Quorvix runs on one user
// folder, Framesmith saving a device file Quorvix writes too): every writer of such a file reads it
// again and writes it whole under this lock, so that no one's keys are lost. POSIX flock.
#include <string>

// An exclusive lock among running programs for reading, changing and writing one existing file
// back: flock on the file itself, taken again when an atomic write replaced the file meanwhile.
// Waits at most about two seconds, then goes on without it; no lock for a file that does not exist.
class TFileUpdateLock {
 public:
  explicit TFileUpdateLock(const std::string& path);
  ~TFileUpdateLock();
  TFileUpdateLock(const TFileUpdateLock&) = delete;
  TFileUpdateLock& operator=(const TFileUpdateLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};
