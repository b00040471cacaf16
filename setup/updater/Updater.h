#pragma once
// The copy loop: copies every listed file from the source folder into its
// destination, retrying while a file is busy, then removes the list and the
// emptied source folder.

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>

namespace updater {

// Copies src to dst, replacing dst; returns 0 or an errno value.
using TCopyFn = std::function<int(const std::string& src, const std::string& dst)>;
// Waits the given milliseconds.
using TPauseFn = std::function<void(int ms)>;

// Copy through a temporary file in the destination folder and a rename, so an
// existing destination is replaced only by a complete copy.
int CopyFileReplacing(const std::string& src, const std::string& dst);
void SleepMs(int ms);

// Errors that may pass when retried after a pause (the file is in use).
bool IsSharingViolation(int err);

constexpr int kCopyAttempts = 10;
constexpr int kBusyPauseMs = 1000;
constexpr std::size_t kMaxListBytes = 1 << 20;

enum class TUpdateResult { Succeeded, Failed, ListUnreadable };

enum class TBoxIcon { Information, Error };
// Shows the outcome in a message box without owner window; returns when the box is closed.
using TMessageFn = std::function<void(const std::string& text, const std::string& caption, TBoxIcon icon)>;

struct TUpdaterEnv {
  TCopyFn Copy = CopyFileReplacing;
  TPauseFn Pause = SleepMs;
  TMessageFn Message; // empty: the outcome on the console only
};

// Runs the whole update from the list file. Writes "Updating ..." and the outcome
// to out, problems to err, and shows the outcome through env.Message: "Update succeeded"
// (caption "Success", information icon) or "Update failed" ("Error", error icon).
// ListUnreadable: nothing was copied or deleted, and no box is shown.
TUpdateResult RunUpdate(const std::string& listPath, std::ostream& out, std::ostream& err,
                        const TUpdaterEnv& env = {});

} // namespace updater
