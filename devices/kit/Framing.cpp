/*
 * Supplies the steps drivers build their framing from: stepping a counter by elapsed time, cutting
 * pieces off a buffer, bounding that buffer and locking out chunks that follow too soon.
 * Unfinished bytes stay in the caller's rest buffer, and counters with their times in the TQXState
 * passed in; only TQXFilterLock keeps state of its own.
 */
#include "Framing.h"

#include "DateTime.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "ProgramState.h"
#include "SysUtils.h"

#include <climits>
#include <cmath>

int64_t MsSinceNow(TDateTime t) {
  const double ms = std::fabs(HostNow() - t) * 86400000.0;
  // Keeps the cast below within int64_t; NaN needs its own test because it would pass the
  // comparison.
  if (!std::isfinite(ms) || ms > 9.0e15) return INT64_MAX;
  // A difference computed as 979.9995 becomes 980 instead of being cut to 979.
  return static_cast<int64_t>(ms + 1e-2);  // whole milliseconds, robust against rounding
}

std::string CounterText(int value) { return Format("%6d", {value}); }

std::string TelegramCounterText(const TQXState& state, int k) {
  return CounterText(state.TelegrammZaehler[static_cast<size_t>(k - 1)]);
}

std::string CountTelegram(TQXState& st, int k, int windowMs, int step, int reset) {
  // k counts from 1 and is not checked, so 0 would index far outside the array.
  const size_t i = static_cast<size_t>(k - 1);
  int& z = st.TelegrammZaehler[i];
  if (MsSinceNow(st.TelegrammZeit[i]) <= windowMs && z <= INT32_MAX - step) z += step;
  else z = reset;
  st.TelegrammZeit[i] = HostNow();
  return TelegramCounterText(st, k);
}

Bytes CutAfter(Bytes& buffer, char separator) {
  const size_t p = buffer.find(separator);
  if (p == Bytes::npos) return Bytes();
  Bytes piece = buffer.substr(0, p + 1);
  buffer.erase(0, p + 1);
  return piece;
}

void FrameLines(char separator, const Bytes& chunk, Bytes& rest, std::vector<Bytes>& telegrams) {
  rest += chunk;
  // A piece includes its separator, so even a lone separator is one byte long and an empty piece
  // can only mean that none is left.
  for (Bytes piece = CutAfter(rest, separator); !piece.empty(); piece = CutAfter(rest, separator))
    telegrams.push_back(std::move(piece));
}

bool BoundRestBuffer(Bytes& rest, const char* what) {
  if (rest.size() <= kMaxRestBuffer) return false;
  SiDevice->LogError(std::string(what) + " zu lang, verworfen | Länge: " + std::to_string(rest.size()));
  rest.clear();
  return true;
}

// The sign test keeps the idle value -1 from looking like a recent start while the tick count is
// still small. At exactly 980 ms the lock is open again.
bool TQXFilterLock::Locked() const { return started_ >= 0 && Host().TickMs() - started_ < kLockMs; }

void TQXFilterLock::Start() { started_ = Host().TickMs(); }

bool TQXFilterLock::Admit(const Bytes& chunk, size_t length) {
  if (chunk.size() == length && !Locked()) {
    Start();
    return true;
  }
  // A chunk dropped here does not restart the lock, so steady traffic cannot prolong it.
  if (Locked()) return false;
  Start();
  LogFramingHex(SiSerialData, "", chunk);
  return false;
}

std::string ReceiveTimeText(TDateTime time, const char* pattern) {
  // FloatToStr's (or the pattern's) digits, with "." whatever the program's decimal separator.
  std::string text = pattern ? FormatFloat(pattern, time) : FloatToStr(time);
  const char sep = FormatSettings().DecimalSeparator;
  if (sep != '.')
    for (char& c : text)
      if (c == sep) c = '.';
  return text;
}

TDateTime ReceiveTimeOf(const std::string& text) { return StrToFloatTolerant(text); }

// In these patterns nn is the minute.
std::string ClockText(TDateTime time) { return FormatDateTime("hh:nn:ss", time); }

void LogFramingHex(TSiSession* s, const std::string& prefix, const Bytes& d) {
  s->LogLazy(TSiLevel::Verbose, [&] { return prefix + StrToHex(d) + " | Länge: " + std::to_string(d.size()); });
}

void LogFramingText(TSiSession* s, const std::string& prefix, const Bytes& d) {
  s->LogLazy(TSiLevel::Verbose,
             [&] { return prefix + StrToReadableAscii(d) + " | Länge: " + std::to_string(d.size()); });
}
