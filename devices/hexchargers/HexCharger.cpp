/*
 * Cuts FF-framed telegrams out of a growing text, splits those with several busy outputs, and
 * builds command frames in the same form. Both framers work on the caller's text in place: they
 * remove what they hand out or drop, and leave an unfinished piece at the front for the next call.
 * The rest is small state and lookup code for drivers, such as counting telegrams or bridging
 * measuring pauses.
 */
#include "HexCharger.h"

#include "FieldReader.h"
#include "Framing.h"
#include "HostServices.h"
#include "Log.h"

#include <climits>
#include <cstdio>

namespace {
bool IsSignal(char c) { return c == kHexACK || c == kHexNAK; }

// Drops the text before its first FF (logged); false, with the text emptied, when it has none.
bool DropToFF(Bytes& text) {
  const size_t start = text.find(kHexFF);
  if (start == Bytes::npos) {
    if (!text.empty()) LogFramingText(SiDevice, "DATA DELETE : kein <FF> -> verwerfen: ", text);
    text.clear();
    return false;
  }
  if (start > 0) {
    LogFramingText(SiDevice, "DATA DELETE : bis <FF> verwerfen: ", text.substr(0, start));
    text.erase(0, start);
  }
  return true;
}
}  // namespace

// Takes ACK and NAK out of the first end characters and closes the gap, so positions the caller
// found earlier in the text no longer hold. Without a side list the signals are removed all the
// same. An end of npos means the whole text.
void TQXHexFramer::TakeSignals(Bytes& text, size_t end, std::vector<Bytes>* side) const {
  if (!opt_.SideChannel) return;
  end = std::min(end, text.size());
  Bytes kept;
  kept.reserve(end);
  for (size_t i = 0; i < end; ++i) {
    if (IsSignal(text[i]) && side) side->push_back(Bytes(1, text[i]));
    else if (!IsSignal(text[i])) kept += text[i];
  }
  text.replace(0, end, kept);
}

Bytes TQXHexFramer::Next(Bytes& text, std::vector<Bytes>* side) const {
  // Runs before the side channel, so with both options set only NAK bytes can still reach side.
  if (opt_.RemoveAck) std::erase(text, kHexACK);
  for (;;) {
    const size_t ff = text.find(kHexFF);
    TakeSignals(text, ff, side);
    if (!DropToFF(text)) return Bytes();
    const size_t cr = text.find(kHexCR);
    const size_t again = text.find(kHexFF, 1);
    // The search starts at 1 because DropToFF has put an FF at 0. A second FF before the CR means
    // the first telegram broke off, and joining the two would mix their digits.
    if (again != Bytes::npos && (cr == Bytes::npos || again < cr)) {
      LogFramingText(SiDevice, "DATA DELETE : neues <FF> -> verwerfen: ", text.substr(0, again));
      text.erase(0, again);
      continue;
    }
    if (cr == Bytes::npos) {
      TakeSignals(text, text.size(), side);
      return Bytes();
    }
    TakeSignals(text, cr, side);
    // Searched again, since TakeSignals may have moved the CR forward.
    const size_t end = text.find(kHexCR) + 1;
    Bytes piece = text.substr(0, end);
    text.erase(0, end);
    if (piece.size() < opt_.MinLength) {
      LogFramingText(SiDevice, "DATA DELETE : zu kurz: ", piece);
      continue;
    }
    return piece;
  }
}

void ZeroStatusDigits(Bytes& telegram, TQXStatusField f) {
  // Writes the character '0' and not a zero byte, so the field still reads as hex digits. The
  // position is computed in 64 bits so that a large offset cannot overflow.
  for (int i = 0; i < f.Width; ++i) {
    const int64_t p = static_cast<int64_t>(f.Offset) + i;
    if (p >= 0 && p < static_cast<int64_t>(telegram.size())) telegram[static_cast<size_t>(p)] = '0';
  }
}

// The fields should be those of busy outputs only, as no status is tested here. For outputs A, B
// and C, telegram keeps A, and rest begins with the copy for B, then C, then its old text. An
// empty order changes nothing.
void SplitOutputs(Bytes& telegram, Bytes& rest, const std::vector<TQXStatusField>& order) {
  std::vector<Bytes> parts;
  for (size_t keep = 0; keep < order.size(); ++keep) {
    Bytes t = telegram;
    for (size_t other = 0; other < order.size(); ++other)
      if (other != keep) ZeroStatusDigits(t, order[other]);
    parts.push_back(std::move(t));
  }
  if (parts.empty()) return;
  Bytes front;
  for (size_t i = 1; i < parts.size(); ++i) front += parts[i];
  rest.insert(0, front);
  telegram = std::move(parts[0]);
}

std::string CreateData(const std::string& payload) {
  uint64_t sum = 0;
  // The cast keeps characters above 7Fh from counting as negative. The payload "10" gives 31h +
  // 30h = 61h and so the digits 0061.
  for (const char c : payload) sum += static_cast<uint8_t>(c);
  char digits[24];
  std::snprintf(digits, sizeof digits, "%04llX", static_cast<unsigned long long>(sum));
  return std::string(1, kHexFF) + payload + digits + kHexCR;
}

TQXStatusTable::TQXStatusTable(std::initializer_list<uint8_t> active, std::initializer_list<uint8_t> recorded) {
  for (const uint8_t s : active) active_.set(s);
  for (const uint8_t s : recorded) recorded_.set(s);
}

bool TQXPauseCounter::Step(bool store, int32_t recordIndex, double current, double threshold,
                           const TQXPauseSettings& settings) {
  if (ResetAtFirst && recordIndex == 0) Count = kNoPause;
  // Comes after the reset and before the test, so a pause in the first record still counts for the
  // second. With ErsatzWert 3 the last low record is replaced and leaves Count at 1, the next two
  // normal ones are replaced as well, and the third is kept.
  if (current < threshold) Count = 0;
  const bool replace = store && recordIndex > 0 && settings.Enabled && Count < settings.ErsatzWert;
  if (replace) ++Count;
  return replace;
}

Bytes TQXFixedHexFramer::Next(Bytes& text) const {
  for (;;) {
    if (!DropToFF(text)) return Bytes();
    const size_t again = text.find(kHexFF, 1);
    // An FF exactly at length_ already belongs to the next telegram and does not disturb this one.
    if (again != Bytes::npos && again < length_) {
      LogFramingText(SiDevice, "DATA DELETE : neues <FF> -> verwerfen: ", text.substr(0, again));
      text.erase(0, again);
      continue;
    }
    if (text.size() < length_) return Bytes();
    Bytes piece = text.substr(0, length_);
    text.erase(0, length_);
    return piece;
  }
}

std::vector<Bytes> CascadeOutputs(const Bytes& telegram, const std::vector<TQXStatusField>& fields,
                                  const std::function<bool(uint8_t)>& active) {
  const TQXFieldReader f(telegram);
  std::vector<bool> on;
  // All statuses are read from the untouched telegram first, since the loops below need to know
  // which of the others are active.
  for (const TQXStatusField& s : fields) on.push_back(active(static_cast<uint8_t>(f.Hex(s.Offset, s.Width) & 0xFF)));
  std::vector<Bytes> out;
  for (size_t keep = 0; keep < fields.size(); ++keep) {
    if (!on[keep]) continue;
    Bytes t = telegram;
    for (size_t other = 0; other < fields.size(); ++other)
      if (other != keep && on[other]) ZeroStatusDigits(t, fields[other]);
    out.push_back(std::move(t));
  }
  return out;
}

std::string TQXOwnCounter::Step(int windowMs, int reset) {
  // At the largest value the counter starts again at reset instead of overflowing. Zeit is renewed
  // at each call, so the window measures the gap between neighbouring telegrams, not the time
  // since the first.
  if (MsSinceNow(Zeit) <= windowMs && Zaehler < INT32_MAX) ++Zaehler;
  else Zaehler = reset;
  Zeit = HostNow();
  return CounterText(Zaehler);
}

int64_t PrefixCounter(const Bytes& telegram, bool* ok) {
  const size_t ff = telegram.find(kHexFF);
  if (ok) *ok = false;
  // The prefix must be 1 to 12 characters long; an FF further back is not taken as the end of a
  // counter. Four blanks and "42" before the FF give 42.
  if (ff == Bytes::npos || ff == 0 || ff > 12) return 0;
  return TQXFieldReader(telegram).Decimal(0, static_cast<int>(ff), ok);
}
