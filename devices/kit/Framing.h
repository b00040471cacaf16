#pragma once
// Pieces the drivers' framings share: the telegram counter put in front of a telegram, cutting
// at a separator, the line framer, the filter lock-out, the bound of the rest buffer and the
// receive-time text some drivers put behind a telegram.
#include "Log.h"
#include "ProgramState.h"
#include "Types.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// No telegram is this long: a rest or assembly buffer beyond it is discarded.
constexpr size_t kMaxRestBuffer = 65536;

// Whole milliseconds from t to now (absolute); INT64_MAX for a time that makes no sense.
int64_t MsSinceNow(TDateTime t);

// The telegram counters 1..4 of the program state. Step of counter k: when at most windowMs
// passed since its time, add step, else set it to reset; its time becomes now. Returns the
// counter text.
std::string CountTelegram(TQXState& state, int k, int windowMs, int step, int reset);
// Counter k formatted "%6d".
std::string TelegramCounterText(const TQXState& state, int k);
// A counter value formatted "%6d" (a prefix that counts nothing, as "     0").
std::string CounterText(int value);

// Removes and returns the text up to and including the first separator; empty when there is none.
Bytes CutAfter(Bytes& buffer, char separator);
// Appends the chunk to rest and moves every piece up to and including the separator to telegrams;
// the remainder stays in rest.
void FrameLines(char separator, const Bytes& chunk, Bytes& rest, std::vector<Bytes>& telegrams);

// Appends the chunk to rest and cuts telegrams off its front with cut(text, telegram), which is
// shown what is not yet cut and returns how many bytes from its front it used up (the telegram and
// whatever it dropped in front of it), setting telegram when one was whole. Framing ends when a cut
// uses up nothing; what is left waits in rest. Nothing is copied but the telegrams.
template <class Cut>
void FrameWithCutter(const Bytes& chunk, Bytes& rest, std::vector<Bytes>& telegrams, Cut&& cut) {
  rest += chunk;
  size_t pos = 0;
  while (pos < rest.size()) {
    Bytes telegram;
    const size_t used = cut(std::string_view(rest).substr(pos), telegram);
    if (!telegram.empty()) telegrams.push_back(std::move(telegram));
    if (used == 0) break;
    pos += std::min(used, rest.size() - pos);
  }
  rest.erase(0, pos);
}

// Empties a rest buffer that has grown past kMaxRestBuffer (logged with what); true when it did.
bool BoundRestBuffer(Bytes& rest, const char* what = "Restpuffer");

// A lock-out of 980 ms: while it runs, chunks are dropped; it stops by itself.
class TQXFilterLock {
 public:
  static constexpr int64_t kLockMs = 980;
  // True while locked.
  bool Locked() const;
  // Starts (or restarts) the lock.
  void Start();
  // A chunk of the given length while unlocked is taken (and starts the lock); any other chunk
  // while unlocked starts the lock and is logged (session "SerialData"); while locked, dropped.
  bool Admit(const Bytes& chunk, size_t length);
  // Releases the lock at once (port closed).
  void Stop() { started_ = -1; }

 private:
  int64_t started_ = -1;
};

// The receive time as a day number (days since 1899-12-30) written with "." (in the FormatFloat
// pattern when one is given); read back with "." or ",". 0 when the text is no number.
std::string ReceiveTimeText(TDateTime time, const char* pattern = nullptr);
TDateTime ReceiveTimeOf(const std::string& text);
// The time of day as "HH:mm:ss", whatever the program's time format.
std::string ClockText(TDateTime time);

// Hex text and length of a chunk or telegram for the framing logs.
void LogFramingHex(TSiSession* session, const std::string& prefix, const Bytes& data);
// Readable text and length.
void LogFramingText(TSiSession* session, const std::string& prefix, const Bytes& data);
