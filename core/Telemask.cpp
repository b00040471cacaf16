/*
 * Cuts a received byte stream into ";"-separated telegrams, checks them and turns them into
 * numbers, data-set boundaries and live displays. FrameChunk gets telegrams from CutTelegram,
 * DatenGueltig tests their form and checksum, and IsLogData and IsGraphicData judge their use.
 * DatensatzAenderung finds where a data set begins, and KonvertierenGeratedaten fills the values
 * and leaves the display texts for later. These steps share Parse, which keeps split lines and
 * their converted numbers. DatensatzAenderung also compares with the last record of the channel,
 * so records must reach it in order.
 */
#include "Telemask.h"

#include "GlobalUtils.h"
#include "HostServices.h"
#include "LiveHelpers.h"
#include "Log.h"
#include "PlainDecimal.h"
#include "RecordTrailer.h"
#include "SysUtils.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Texts of received data in the framing log are cut to this many bytes (the length is logged too).
constexpr size_t kLogTextLimit = 512;

std::string ReadableForLog(const Bytes& s) {
  if (s.size() <= kLogTextLimit) return StrToReadableAscii(s);
  return StrToReadableAscii(s.substr(0, kLogTextLimit)) + "...";
}

std::string LengthSuffix(const Bytes& s) { return " | Länge: " + std::to_string(s.size()); }

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigitChar(char c) {
  return IsDecimalDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Optional sign and decimal digits that fit 32 bits.
bool IsDecimalInteger32(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  if (i >= s.size()) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (!IsDecimalDigit(s[i])) return false;
    v = v * 10 + (s[i] - '0');
    // Tested after each digit, so v can't overflow however long the text is. 2147483648 passes
    // here because it is valid with a minus sign; the test after the loop rejects it without one.
    if (v > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) return false;
  }
  if (v > std::numeric_limits<int32_t>::max() && s[0] != '-') return false;
  return true;
}

int32_t ClampToInt32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

bool IsHexView(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!(c == ' ' || IsHexDigitChar(c))) return false;
  return true;
}

// "Start" at the 0-based index, as the data-set split and the decoder look for it.
bool StartAt(std::string_view t, size_t index) { return t.size() >= index + 5 && t.compare(index, 5, "Start") == 0; }

// FieldAt returns a reference, so its empty result needs an object that outlives the call.
const std::string kEmpty;

}  // namespace

TQXTelemask::TQXTelemask() : TQXTelemask(nullptr) {}

TQXTelemask::TQXTelemask(const char* derivedClassName) {
  if (derivedClassName)
    SiDevice->LogLazy(TSiLevel::Debug, [&] { return std::string(".Create ") + derivedClassName + " Objekt"; });
  SiDevice->LogDebug(".Create TQXTelemask Objekt");
  IsTelemask = true;
  ResetDefinition();
  // The qualified call says what holds during construction anyway: an override in a derived class
  // isn't reached from here.
  for (uint8_t c = 0; c < kTelemaskMaxChannels; ++c) TQXTelemask::InitValues(c);
}

// A neutral definition: with offsets 0 and factor 1 a value passes through unchanged. The count of
// 4 includes the time, so a telegram carries three values.
void TQXTelemask::ResetDefinition() {
  StatiAnzahl = 1;
  Stati.assign(1, "Unknown State");
  for (auto& row : OffsetWert) row.fill(0.0);
  for (auto& row : OffsetSumme) row.fill(0.0);
  for (auto& row : Faktor) row.fill(1.0);
  WerteAnzahl.fill(4);
  TimeScale = 1.0;
  KanalAnzahl = 1;
  ValuesHex = false;
  ChecksumHex = false;
  ChecksumAdditive = false;
}

// ---- field helpers -------------------------------------------------------------------------

bool TQXTelemask::IsWertIntegerView(std::string_view field) const {
  // Decimal fields must fit 32 bits. Hex fields have no such limit here and may start with "-",
  // which is taken off before the digits are tested; "-" alone fails.
  if (!ValuesHex) return IsDecimalInteger32(field);
  if (field.empty()) return false;
  return IsHexView(field[0] == '-' ? field.substr(1) : field);
}

int64_t TQXTelemask::WertToIntegerView(std::string_view field) const {
  if (!ValuesHex) {
    int64_t v = 0;
    for (char c : field) {
      if (!IsDecimalDigit(c)) continue;
      // Tested before the multiplication, because v * 10 + 9 has to fit. A longer number ends at
      // the largest int64 instead of overflowing.
      if (v > (std::numeric_limits<int64_t>::max() - 9) / 10) return std::numeric_limits<int64_t>::max();
      v = v * 10 + (c - '0');
    }
    return v;
  }
  if (field.empty()) return 0;
  if (field[0] == '-') return -HexToInt(std::string(field.substr(1)));
  return HexToInt(std::string(field));
}

// The result is written to value only when the plain decimal reader succeeds. For hex fields, and
// where IsFloat decides, value stays as it was even if the answer is true.
bool TQXTelemask::IsWertFloatView(std::string_view field, double* value) const {
  if (ValuesHex) return IsWertIntegerView(field);
  double v = 0;
  if (TryPlainDecimal(field, v)) {
    if (value) *value = v;
    return true;
  }
  return IsFloat(std::string(field));
}

double TQXTelemask::WertToFloatView(std::string_view field) const {
  if (ValuesHex) return static_cast<double>(WertToIntegerView(field));
  double v = 0;
  // The plain reader takes the common forms without building a string; what it doesn't convert
  // goes to the tolerant conversion, which needs a copy.
  if (ConvertPlainDecimal(field, v) == TPlainDecimal::Converted) return v;
  return StrToFloatTolerant(std::string(field));
}

double TQXTelemask::GetZeitWertView(std::string_view field) const {
  if (field.empty()) return 0;
  // Mode 0 reads the time like a value, so it is hex when the values are. Mode 2 reads it as
  // decimal even then. Other modes give 0; in mode 1 KonvertierenGeratedaten computes the time
  // from the counter.
  if (TimeMode == 0) return WertToFloatView(field);
  if (TimeMode == 2) {
    double v = 0;
    return ConvertPlainDecimal(field, v) == TPlainDecimal::Converted ? v : StrToFloatTolerant(std::string(field));
  }
  return 0;
}

bool TQXTelemask::IsWertInteger(const std::string& field) const { return IsWertIntegerView(field); }
bool TQXTelemask::IsWertFloat(const std::string& field) const { return IsWertFloatView(field, nullptr); }
int64_t TQXTelemask::WertToInteger(const std::string& field) const { return WertToIntegerView(field); }
double TQXTelemask::WertToFloat(const std::string& field) const { return WertToFloatView(field); }
double TQXTelemask::GetZeitWert(const std::string& field) const { return GetZeitWertView(field); }

// ---- the parse shared by the operations ----------------------------------------------------

const TQXTelemask::TParsed& TQXTelemask::Parse(const Bytes& t) const {
  // The decimal sign is part of the cache's identity, since kept numbers depend on it; a change in
  // the settings must lead to a new parse.
  const char dec = FormatSettings().DecimalSeparator;
  // The same line as last time (decoding reads the telegram the checks have just read): its first
  // CR LF sits where the last one's did, or neither has one.
  if (const TParsed* q = lastParsed_) {
    const size_t last = q->Line.size();
    // Also ensures that t has at least last bytes, so the memcmp below stays inside it.
    const bool sameEnd = q->Crlf ? t.size() >= last + 2 && t[last] == '\r' && t[last + 1] == '\n' : t.size() == last;
    if (q->Hex == ValuesHex && q->TimeMode == TimeMode && q->Decimal == dec && sameEnd &&
        std::memcmp(q->Line.data(), t.data(), last) == 0)
      return *q;
  }
  // Else one of the last lines (the display routine reads the records of a batch again), or a new
  // parse.
  const size_t crlf = t.find("\r\n");
  const bool hasCrlf = crlf != std::string::npos;
  const size_t len = hasCrlf ? crlf : t.size();
  // Packs what the numbers depend on besides the line: bit 0 hex, bit 1 the CR LF, bits 2 to 9 the
  // decimal sign, and from bit 10 the time mode. A new setting that affects conversion belongs
  // here and in the quick test above.
  const int tag = (ValuesHex ? 1 : 0) | (hasCrlf ? 2 : 0) | (static_cast<unsigned char>(dec) << 2) |
                  static_cast<int>(static_cast<unsigned>(TimeMode) << 10);
  // Cleared first, so that an exception during the split leaves no pointer to a half-filled entry.
  lastParsed_ = nullptr;
  const TParsed& parsed = parsed_.Get(std::string_view(t.data(), len), tag, [&](const Bytes& line, TParsed& p) {
    // Has to be set before Split, which cuts the fields as views from this line at offsets found
    // in t.
    p.Line = line;
    p.Crlf = hasCrlf;
    p.Hex = ValuesHex;
    p.TimeMode = TimeMode;
    p.Decimal = dec;
    Split(p, std::string_view(t.data(), len));
  });
  lastParsed_ = &parsed;
  return parsed;
}

void TQXTelemask::Split(TParsed& p, std::string_view line) {
  // The bytes are scanned where they were read from: the copy the parse keeps was written just
  // now, and reading it in wide blocks would wait for those writes.
  const size_t len = line.size();
  p.Fields.clear();
  // Counts the fields ended by a ";". "$1;2;0.5" has three fields but two closed ones; "$1;2;" has
  // two of each, as nothing follows its last ";". WholeField relies on the difference.
  p.Closed = 0;
  size_t start = 0;
  // The field [from, to) trimmed, as a view into the kept line.
  auto field = [&](size_t from, size_t to) __attribute__((always_inline)) {
    while (from < to && static_cast<unsigned char>(line[from]) <= ' ') ++from;
    while (to > from && static_cast<unsigned char>(line[to - 1]) <= ' ') --to;
    p.Fields.push_back(p.Line.substr(from, to - from));
  };
  auto cut = [&](size_t i) __attribute__((always_inline)) {
    field(start, i);
    start = i + 1;
    ++p.Closed;
  };
  size_t base = 0;
#if defined(__SSE2__)
  // The ";" of 16 characters at a time as bits, read in place; the last (partial) block is the
  // line's last 16 characters with those seen before shifted out.
  const __m128i semi = _mm_set1_epi8(';');
  auto semicolons = [&](size_t at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + at));
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, semi)));
  };
  // bits &= bits - 1 clears the lowest set bit, so the cuts come from left to right, which start
  // depends on.
  for (; base + 16 <= len; base += 16)
    for (uint32_t bits = semicolons(base); bits != 0; bits &= bits - 1) cut(base + static_cast<size_t>(std::countr_zero(bits)));
  // With 20 characters, base is 16 and the block covers 4 to 19. Shifting by 16 - 4 = 12 drops
  // those already handled, and bit 0 then stands for character 16.
  if (base < len && len >= 16) {
    for (uint32_t bits = semicolons(len - 16) >> (base - (len - 16)); bits != 0; bits &= bits - 1)
      cut(base + static_cast<size_t>(std::countr_zero(bits)));
    base = len;
  }
#endif
  // Handles lines shorter than 16 characters, and whole lines in builds without SSE2.
  for (; base < len; ++base)
    if (line[base] == ';') cut(base);
  if (start < len) field(start, len);
  // A field's numbers count only once converted (Done): the rest of the entry may stay.
  p.Numbers.resize(p.Fields.size());
  for (TFieldNumbers& n : p.Numbers) n.Done = 0;
}

// Converts on demand: what names the numbers wanted, and Done records those already there, so
// repeated questions about a field cost nothing. The entry changes although p is const, and no
// lock is taken here.
const TQXTelemask::TFieldNumbers& TQXTelemask::NumbersOf(const TParsed& p, size_t i, uint8_t what) const {
  auto& n = const_cast<TFieldNumbers&>(p.Numbers[i]);
  const std::string_view f = p.Fields[i];
  const uint8_t todo = static_cast<uint8_t>(what & ~n.Done);
  if (todo == 0) return n;
  if (todo & kNumIsInt) n.IsInt = IsWertIntegerView(f);
  if (todo & kNumInt) n.Int = WertToIntegerView(f);
  if (todo & (kNumIsFloat | kNumFloat)) {
    double v = 0;
    // A plain decimal answers both float questions at once, so both bits are set even if one was
    // asked for.
    if (!ValuesHex && ConvertPlainDecimal(f, v) == TPlainDecimal::Converted) {
      n.IsFloat = true;
      n.Float = v;
      n.Done |= kNumIsFloat | kNumFloat;
    } else {
      if (todo & kNumIsFloat) n.IsFloat = IsWertFloatView(f, nullptr);
      if (todo & kNumFloat) n.Float = WertToFloatView(f);
    }
  }
  if (todo & kNumZeit) n.Zeit = GetZeitWertView(f);
  n.Done |= todo;
  return n;
}

// A field closed by ";" is the same in the line and in the whole telegram. The last one may run on
// past the first CR LF, where the parse stops, so it is split anew from t. The returned view may
// then point into spill, which must outlive it.
std::string_view TQXTelemask::WholeField(const TParsed& p, const Bytes& t, size_t i, std::string& spill) const {
  if (i < p.Closed) return p.Fields[i];
  spill = FieldAt(Fields(t), i);
  return spill;
}

// This and the readers below use the kept numbers for closed fields and convert the others afresh
// from the whole telegram.
bool TQXTelemask::WholeIsInt(const TParsed& p, const Bytes& t, size_t i) const {
  if (i < p.Closed) return NumbersOf(p, i, kNumIsInt).IsInt;
  std::string spill;
  return IsWertIntegerView(WholeField(p, t, i, spill));
}

int64_t TQXTelemask::WholeInt(const TParsed& p, const Bytes& t, size_t i) const {
  if (i < p.Closed) return NumbersOf(p, i, kNumInt).Int;
  std::string spill;
  return WertToIntegerView(WholeField(p, t, i, spill));
}

bool TQXTelemask::WholeIsFloat(const TParsed& p, const Bytes& t, size_t i) const {
  if (i < p.Closed) return NumbersOf(p, i, kNumIsFloat).IsFloat;
  std::string spill;
  return IsWertFloatView(WholeField(p, t, i, spill), nullptr);
}

double TQXTelemask::WholeZeit(const TParsed& p, const Bytes& t, size_t i) const {
  if (i < p.Closed) return NumbersOf(p, i, kNumZeit).Zeit;
  std::string spill;
  return GetZeitWertView(WholeField(p, t, i, spill));
}

// ---- telegram helpers ----------------------------------------------------------------------

std::vector<std::string> TQXTelemask::Fields(const Bytes& telegram) { return SplitString(telegram, ';', true, false); }

const std::string& TQXTelemask::FieldAt(const std::vector<std::string>& fields, size_t index) {
  return index < fields.size() ? fields[index] : kEmpty;
}

// Matches "$1;Start" with its CR LF, ten bytes in all. The two bytes after "$" are not looked at,
// and bytes after the line end are allowed.
bool TQXTelemask::IsStartTelegram(const Bytes& t) {
  return t.size() >= 10 && t[0] == '$' && t.compare(3, 5, "Start") == 0 && t[8] == '\r' && t[9] == '\n';
}

// Counts from 1, with 0 for an invalid channel. A telegram that begins "$;" leaves the number out
// and means channel 1.
int TQXTelemask::ChannelNumberOf(const Bytes& t) {
  if (t.size() < 2) return 0;
  if (t[1] == '1' || t[1] == ';') return 1;
  if (t[1] >= '2' && t[1] <= '8') return t[1] - '0';
  return 0;
}

// WerteAnzahl is indexed by the channel number counted from 1, and its counts include the time;
// callers therefore loop over values 1 to n - 1. An invalid channel gives 0, which makes those
// loops empty.
int TQXTelemask::WerteOf(int channelNumber) const {
  if (channelNumber < 1 || channelNumber > kTelemaskMaxChannels) return 0;
  return std::min<int>(WerteAnzahl[static_cast<size_t>(channelNumber)], kTelemaskMaxWerte);
}

int32_t TQXTelemask::GraphicStatus(const std::string& field) const {
  return field.empty() ? 1 : ClampToInt32(WertToInteger(field));
}

// ---- virtual operations --------------------------------------------------------------------

void TQXTelemask::InitValues(uint8_t channel) {
  TQXDevice::InitValues(channel);
  // The base class gets the call for any channel number; the arrays here are reached only within
  // their bounds.
  if (channel >= kTelemaskMaxChannels) return;
  LastTicker[channel] = 0;
  LastTime[channel] = 0;
  // 0 differs from the valid statuses, which start at 1, so the next such record begins a new data
  // set in DatensatzAenderung. A value of -1 would suppress that.
  LastStatus[channel] = 0;
}

// The highest channel counted from 0: four channels give 3. A count outside 2 to 8 is treated as
// one channel.
uint8_t TQXTelemask::GetMaxKanal() { return (KanalAnzahl >= 2 && KanalAnzahl <= 8) ? KanalAnzahl - 1 : 0; }

int32_t TQXTelemask::DatenelementeAnzahl(int32_t channel) {
  // The argument counts from 0 while WerteOf counts from 1.
  const int n = (channel >= 0 && channel < kTelemaskMaxChannels) ? WerteOf(channel + 1) : 0;
  SiDevice->LogLazy(TSiLevel::Debug, [&] {
    return "DatenelementeAnzahl, Kanal " + std::to_string(channel + 1) + " : " + std::to_string(n) + " (Telemask)";
  });
  return n;
}

// Counts from 0: '2' gives 1. Anything else, even an invalid channel or a telegram too short,
// gives 0, so the result can index the channel arrays. ChannelNumberOf is the one that tells
// invalid channels apart.
uint8_t TQXTelemask::GetDatenKanal(const Bytes& telegram) {
  uint8_t c = 0;
  if (telegram.size() >= 2 && telegram[1] >= '2' && telegram[1] <= '8') c = static_cast<uint8_t>(telegram[1] - '1');
  SiDevice->LogLazy(TSiLevel::Debug,
                    [&] { return "GetDatenKanal --> Kanal " + std::to_string(c + 1) + " (Telemask)"; });
  return c;
}

// Takes at most one telegram from the front of buffer and returns how many bytes are done with. An
// empty telegram means none was complete; the bytes from the returned position on must then be
// kept and offered again with more data behind them.
size_t TQXTelemask::CutTelegram(std::string_view buffer, Bytes& telegram) {
  SiDevice->LogLazy(TSiLevel::Debug, [&] { return "Data: " + ReadableForLog(Bytes(buffer)) + LengthSuffix(Bytes(buffer)); });
  size_t used = 0;
  size_t p = buffer.find('$');
  // An end telegram ("End" at the start of a line) ahead of the next "$" is a telegram of its own,
  // so that its check (the beep) sees it.
  size_t e = buffer.find("End");
  while (e != std::string_view::npos && e > 0 && buffer[e - 1] != '\n') e = buffer.find("End", e + 1);
  if (e != std::string_view::npos && e < p) {
    const size_t crlf = buffer.find("\r\n", e);
    // The line must end before the next "$" and within the frame limit. "End", CR LF and then
    // "$1;" returns 5 and leaves the "$" for the next call.
    if (crlf != std::string_view::npos && crlf < p && crlf - e < kTelemaskMaxFrame) {
      telegram = buffer.substr(e, crlf + 2 - e);
      SiDevice->LogLazy(TSiLevel::Debug, [&] { return "Result: True (Endekennung)\r\nLogData: " + ReadableForLog(telegram); });
      return crlf + 2;
    }
    if (crlf == std::string_view::npos && p == std::string_view::npos && buffer.size() - e < kTelemaskMaxFrame)
      return e;  // the line end may still come
  }
  // Bytes ahead of the first "$" are noise and count as used; without a "$" that is the whole
  // buffer.
  used = p == std::string_view::npos ? buffer.size() : p;
  while (p != std::string_view::npos) {
    // One telegram is at most kTelemaskMaxFrame characters from its "$" through its LF.
    const size_t limit = std::min(buffer.size(), p + kTelemaskMaxFrame);
    size_t crlf = std::string_view::npos;
    for (size_t i = p + 1; i + 1 < limit; ++i) {
      if (buffer[i] == '\r' && buffer[i + 1] == '\n') {
        crlf = i;
        break;
      }
    }
    // A "$" before the line end breaks the packet: continue with the last one.
    const size_t searchEnd = crlf == std::string_view::npos ? limit : crlf;
    size_t d = std::string_view::npos;
    // In "$1;1;2$1;1;3;9" with CR LF the line ends at 14 and the last "$" stands at 6, so the
    // first six bytes are dropped. On the next pass rfind meets p itself, d > p fails and the
    // telegram is cut.
    if (searchEnd > p + 1) d = buffer.rfind('$', searchEnd - 1);
    if (d != std::string_view::npos && d > p) {
      SiDevice->LogLazy(TSiLevel::Error, [&] {
        return ".ExtractNextData --> Paket-Error: " + ReadableForLog(Bytes(buffer.substr(p, limit - p)));
      });
      p = d;
      used = p;
      // Starts over from the new "$", because the frame limit counts from there.
      continue;
    }
    if (crlf != std::string_view::npos) {
      telegram = buffer.substr(p, crlf + 2 - p);
      used = crlf + 2;
      break;
    }
    // Everything from this "$" on stays with the caller while the line end can still arrive.
    used = p;
    if (buffer.size() - p < kTelemaskMaxFrame) break;  // the line end may still come
    // No line end within the limit: this "$" can never become a telegram.
    SiDevice->LogLazy(TSiLevel::Warning, [&] {
      return ".ExtractNextData --> Telegramm ohne Zeilenende verworfen: " +
             ReadableForLog(Bytes(buffer.substr(p, limit - p)));
    });
    // The search may start at limit: the rfind above has shown that no further "$" lies before it.
    p = buffer.find('$', limit);
    used = p == std::string_view::npos ? buffer.size() : p;
  }
  SiDevice->LogLazy(TSiLevel::Debug, [&] {
    const Bytes rest(buffer.substr(used));
    return std::string("Result: ") + (telegram.empty() ? "False" : "True") + "\r\nLogData: " + ReadableForLog(telegram) +
           LengthSuffix(telegram) + "\r\nRestString: " + ReadableForLog(rest) + LengthSuffix(rest);
  });
  return used;
}

void TQXTelemask::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  // rest carries an unfinished telegram from one chunk to the next, so a telegram may arrive in
  // pieces of any size.
  rest += chunk;
  size_t pos = 0;
  while (pos < rest.size()) {
    Bytes telegram;
    const size_t used = CutTelegram(std::string_view(rest).substr(pos), telegram);
    if (!telegram.empty()) telegrams.push_back(std::move(telegram));
    // 0 means that an unfinished telegram stands at the front; without this exit the loop would
    // repeat for ever.
    if (used == 0) break;
    pos += used;
  }
  // Used bytes are removed once at the end, not per telegram, which would move the remaining data
  // each time.
  rest.erase(0, pos);
}

bool TQXTelemask::DatenGueltig(const Bytes& telegram) {
  // A refused definition gives no sound value counts or factors to check against, so every
  // telegram fails, start telegrams included.
  if (DefinitionRefused) {
    SiDevice->LogMessage("Telemask.DatenGueltig --> Daten NICHT gültig");
    SiDevice->LogWarning("Grund für ungültige Daten: Die Telemask-Definition wurde abgelehnt (ein Zahlenwert der "
                         "Definition ist keine Zahl).\r\n");
    return false;
  }
  // The end telegram serves as a signal: it beeps and is reported as not valid, before the channel
  // and delimiter checks could log misleading reasons.
  if (telegram.compare(0, 3, "End") == 0) {
    Host().Beep();
    SiDevice->LogMessage("Endekennung erkannt!");
    SiDevice->LogMessage("Telemask.DatenGueltig --> Daten NICHT gültig");
    return false;
  }
  std::string reasons;
  bool valid = false;
  const int channel = ChannelNumberOf(telegram);
  const bool firstOk = !telegram.empty() && telegram[0] == '$';
  const bool endOk = telegram.size() >= 2 && telegram[telegram.size() - 2] == '\r' && telegram.back() == '\n';
  if (!firstOk) reasons += "Das erste Zeichen des Telegramms ist kein \"$\" (Dollar).\r\n";
  if (!endOk) reasons += "Die letzten beiden Zeichen sind nicht <CR><LF> (#13#10).\r\n";
  if (channel == 0) {
    reasons += "Kanalnummer ungültig (liegt nicht im Bereich 1 bis 8)!\r\n";
  } else if (firstOk && endOk) {
    const int n = WerteOf(channel);
    const auto delimiters = static_cast<int>(std::count(telegram.begin(), telegram.end(), ';'));
    // With n = 4, "$1;1;0.5;10;20;30;77" holds channel, status, time, three values and checksum: 6
    // delimiters, which is n + 2. The message below words the same number as (n - 1) + 3.
    if (delimiters != n + 2) {
      reasons += "Die Anzahl der Delimiter passt nicht zu den angegebenen Werten.\r\n";
      reasons += "Es müssten " + std::to_string(n - 1) + " + 3 sein. Es sind aber " + std::to_string(delimiters) +
                 ".\r\n";
      if (telegram.size() < 3 || telegram[2] != ';') {
        const std::string found = telegram.size() >= 3 ? std::string(1, telegram[2]) : std::string();
        reasons += "Ursache kann ein fascher Delimiter sein...\r\n";
        reasons += "Gefunden wurde: \"" + found + "\", muss aber ein: \";\" sein\r\n";
      }
    } else {
      // Checksum over "$" .. last ";" inclusive.
      const size_t last = telegram.rfind(';');
      const std::string field = Trim(telegram.substr(last + 1, telegram.size() - 2 - (last + 1)));
      bool checksumOk = true;
      bool formatOk = true;
      if (field.empty() || field[0] != '0') {
        if (ChecksumHex)
          formatOk = field.size() == 2 && IsHexDigitChar(field[0]) && IsHexDigitChar(field[1]);
        else
          formatOk = !field.empty() && field.size() <= 3 && std::all_of(field.begin(), field.end(), IsDecimalDigit);
        if (formatOk) {
          unsigned sum = 0;
          for (size_t i = 0; i <= last; ++i) {
            const auto b = static_cast<uint8_t>(telegram[i]);
            // For the three bytes "$1;" (0x24, 0x31, 0x3B) the additive sum is 0x90 = 144 and the
            // exclusive-or is 0x2E = 46. The mask keeps the sum to 8 bits; the exclusive-or can't
            // leave them.
            sum = ChecksumAdditive ? ((sum + b) & 0xFFu) : (sum ^ b);
          }
          SiDevice->LogLazy(TSiLevel::Debug, [&] { return "Checksumme berechnet: " + std::to_string(sum); });
          // stoi can't throw here, as the format test has left one to three decimal digits.
          const int64_t sent = ChecksumHex ? HexToInt(field) : std::stoi(field);
          checksumOk = sent == static_cast<int64_t>(sum);
        } else {
          // A malformed field fails like a wrong sum; formatOk stays false so that the log names
          // the real cause.
          checksumOk = false;
        }
      }
      // Status and values.
      const TParsed& p = Parse(telegram);
      bool statusOk = true;
      bool valuesOk = true;
      std::string spill;
      const std::string_view status = WholeField(p, telegram, 1, spill);
      if (!status.empty() && !WholeIsInt(p, telegram, 1)) {
        statusOk = false;
        SiDevice->LogLazy(TSiLevel::Debug, [&] { return "NICHT konvertierbarer Status: " + std::string(status); });
      }
      // The values are checked whatever the status holds: garbage must not be recorded.
      for (int i = 1; i <= n - 1; ++i) {
        // Fields 0 to 2 are channel, status and time, so value 1 stands in field 3.
        const size_t k = static_cast<size_t>(i) + 2;
        std::string vspill;
        const std::string_view v = WholeField(p, telegram, k, vspill);
        // An empty field is allowed and later becomes an invalid value in KonvertierenGeratedaten.
        if (!v.empty() && !WholeIsFloat(p, telegram, k)) {
          valuesOk = false;
          SiDevice->LogLazy(TSiLevel::Debug, [&] { return "NICHT konvertierbarer Wert: " + std::string(v); });
          break;
        }
      }
      // The status has no vote: an unreadable one adds a reason, but the telegram stays valid if
      // values and checksum are in order. IsLogData then counts it as status 1.
      valid = valuesOk && checksumOk;
      if (!statusOk)
        reasons += "Status ist nicht konvertierbar.\r\n";
      if (!valuesOk)
        reasons += "Mindestens ein Wert ist nicht konvertierbar.\r\n";
      if (valuesOk && !formatOk)
        reasons += "Die Checksumme wurde falsch oder im falschen Format gesendet.\r\n";
      else if (valuesOk && !checksumOk)
        reasons += "Die Checksumme stimmt nicht mit der berechneten Checksumme überein.\r\n";
    }
  }
  // "$1;Start" has one delimiter and no checksum, so the checks above turn it down. This must come
  // after them to overrule their result.
  if (IsStartTelegram(telegram)) {
    valid = true;
    SiDevice->LogLazy(TSiLevel::Debug, [&] {
      return "Start für neuen Datensatz erkannt (Kanal " + std::to_string(channel) + "): " + ReadableForLog(telegram);
    });
  }
  if (valid) {
    SiDevice->LogDebug("Telemask.DatenGueltig --> Daten gültig");
  } else {
    SiDevice->LogMessage("Telemask.DatenGueltig --> Daten NICHT gültig");
    SiDevice->LogWarning("Grund für ungültige Daten: " + reasons);
  }
  return valid;
}

bool TQXTelemask::IsLogData(const Bytes& telegram) {
  if (IsStartTelegram(telegram)) {
    SiDevice->LogDebug("Telemask - IsLogData --> Daten werden aufgezeichnet");
    return true;
  }
  const TParsed& p = Parse(telegram);
  // An empty or unreadable status counts as 1, the first state, so that devices without a status
  // are recorded.
  const int64_t status = WholeIsInt(p, telegram, 1) ? WholeInt(p, telegram, 1) : 1;
  const int channel = GetDatenKanal(telegram) + 1;
  std::string reasons;
  if (channel > KanalAnzahl) reasons += "Die gesendete Kanalnummer ist zu gross oder falsch.\r\n";
  if (status < 1) reasons += "Der gesendete Status ist = 0 -> UNGÜLTIG. Status muss minimal 1 sein!\r\n";
  if (status > StatiAnzahl) reasons += "Der gesendete Status ist nicht definiert oder zu gross.\r\n";
  if (reasons.empty()) {
    SiDevice->LogDebug("Telemask - IsLogData --> Daten werden aufgezeichnet");
    return true;
  }
  SiDevice->LogMessage("Telemask - IsLogData --> KEINE Aufzeichnung");
  SiDevice->LogMessage("Grund für nicht verwertbare Logdaten: " + reasons);
  return false;
}

bool TQXTelemask::IsGraphicData(const Bytes& telegram) {
  if (IsStartTelegram(telegram)) {
    SiDevice->LogDebug("Telemask - IsGraphicData --> False (Starttelegramm für Datensatz)");
    return false;
  }
  const TParsed& p = Parse(telegram);
  std::string spill;
  const int32_t status =
      WholeField(p, telegram, 1, spill).empty() ? 1 : ClampToInt32(WholeInt(p, telegram, 1));
  // An empty time reads as 0 and passes. So does a telegram in time mode 1, where GetZeitWertView
  // returns 0.
  if (WholeZeit(p, telegram, 2) >= 0 && status >= 1) return true;
  SiDevice->LogDebug("Telemask - IsGraphicData --> False (Telegramm nicht grafikfähig) !");
  return false;
}

void TQXTelemask::SetTimeStamp(Bytes& telegram, TDateTime time) {
  TQXDevice::SetTimeStamp(telegram, time);
  // The third ";"-separated field is the time.
  const size_t first = telegram.find(';');
  // A start telegram such as "$1;Start" has a single ";" and so no time field; it keeps its form.
  if (first == std::string::npos) return;
  const size_t second = telegram.find(';', first + 1);
  if (second == std::string::npos) return;
  const size_t third = telegram.find(';', second + 1);
  const size_t end = third == std::string::npos ? telegram.size() : third;
  // Written with "." whatever the desktop's decimal sign is.
  telegram.replace(second + 1, end - (second + 1), FloatToStrDot(time));
}

bool TQXTelemask::DatensatzAenderung(const Bytes& record, bool first) {
  const uint8_t c = GetDatenKanal(record);
  const TParsed& p = Parse(record);
  std::string spill;
  // An empty status means 1, an unreadable one -1. The -1 is stored below and has a meaning of its
  // own in the comparison with the next record.
  const int32_t status = WholeField(p, record, 1, spill).empty() ? 1
                         : WholeIsInt(p, record, 1)               ? ClampToInt32(WholeInt(p, record, 1))
                                                                  : -1;
  // "$1;Start" has the word at index 3; without a channel number, "$;Start", it is at index 2.
  const bool start = (record.size() >= 2 && record[1] >= '1' && record[1] <= '8' && StartAt(record, 3)) ||
                     (c == 0 && record.size() >= 2 && record[1] == ';' && StartAt(record, 2));
  // A start record stores time 0, so the first measured time after it doesn't look like a step
  // back.
  const double time = start ? 0.0 : WholeZeit(p, record, 2);
  const TQXRecordTrailer trailer = ReadRecordTrailer(record);
  const uint32_t marker = trailer.Marker;
  const uint32_t counter = trailer.Counter;
  const int64_t last = LastTicker[c];
  const bool timeBack = time < LastTime[c];
  // After a record with an unreadable status (-1) the next status is accepted as no change.
  const bool statusChanged = !(LastStatus[c] == status || LastStatus[c] == -1);
  const bool forced = (marker & kMarkerNewDataSet) != 0;
  const bool tickerBack = static_cast<int64_t>(counter) < last;
  // One lost record is tolerated: after counter 10, both 11 and 12 continue the data set and 13
  // starts a new one. An equal counter also continues it.
  const bool tickerGap = static_cast<int64_t>(counter) > last + 2;
  const bool neu = first || start || timeBack || statusChanged || forced || tickerBack || tickerGap;
  if (neu) {
    SiDevice->LogLazy(TSiLevel::Debug, [&] {
      std::string s = "DatensatzAenderung --> Neuer Datensatz Kanal" + std::to_string(c + 1) + " (Telemask)";
      if (first) s += "\r\nUrsache --> IsFirst";
      if (start) s += "\r\nUrsache : Startframe erkannt";
      if (timeBack) s += "\r\nUrsache : ZeitWert < LastZeitWert";
      if (statusChanged) s += "\r\nUrsache : Status <> LastStatus";
      if (forced) s += "\r\nUrsache : ForceBit Datensatztrennung";
      if (tickerBack) s += "\r\nUrsache : TimeTicker Sprung";
      if (tickerGap) s += "\r\nUrsache : TimeTicker unterbrochen";
      return s;
    });
  }
  // Updated on every call, whether or not a data set began, so passing a record twice or out of
  // order shifts the comparison for the next one.
  LastTime[c] = time;
  LastStatus[c] = status;
  LastTicker[c] = static_cast<int32_t>(counter);
  return neu;
}

void TQXTelemask::DatensatzName(const Bytes& record, std::string& name) {
  const TParsed& p = Parse(record);
  std::string spill;
  const int32_t status = WholeField(p, record, 1, spill).empty() ? 1 : ClampToInt32(WholeInt(p, record, 1));
  // Status 1 names the first entry, Stati[0]. StatiAnzahl and the list are separate fields, so
  // both are tested before indexing.
  if (status >= 1 && status <= StatiAnzahl && static_cast<size_t>(status) <= Stati.size())
    name = Stati[static_cast<size_t>(status) - 1];
  else
    name = "UNKNOWN STATUS (" + std::to_string(status) + ")";
  SiDevice->LogLazy(TSiLevel::Debug, [&] { return "DatensatzName --> " + name + " Telemask()"; });
}

// Collects the newest numbers between two reads of the displays, so that text is formatted once
// per read and not once per telegram. The device owns it through a shared pointer and the displays
// refer to it weakly; as a lock can keep it alive a little longer than the device, Dev is cleared
// in the destructor.
struct TQXTelemask::TLiveTexts : ILiveTextMaker {
  explicit TLiveTexts(TQXTelemask* d) : Dev(d) {}
  TQXTelemask* Dev;  // cleared when the device goes
  int Channel = 0;
  int Count = 0;
  double Time = 0;
  std::array<bool, 4> GaugeSet{};
  std::array<bool, kTelemaskMaxWerte + 1> Has{};  // a valid value arrived since the texts were made
  std::array<double, kTelemaskMaxWerte + 1> Value{};
  // The newest telegram left the value empty: its old text stays, in grey.
  std::array<bool, kTelemaskMaxWerte + 1> Stale{};

  // Clearing the flags is enough: Value is read only where Has is set.
  void Reset() {
    GaugeSet.fill(false);
    Has.fill(false);
    Stale.fill(false);
  }
  void MakeTexts(LiveDisplays& live) override {
    if (Dev) Dev->MakeLiveTexts(*this, live);
    Reset();
  }
};

void TQXTelemask::KonvertierenGeratedaten(bool updateLive, bool, const Bytes& telegram, int32_t, uint32_t counter,
                                          int32_t timeStepMs, LiveDisplays& live, TQXValues& values) {
  const TParsed& p = Parse(telegram);
  const std::string_view line(p.Line);
  auto field = [&](size_t i) { return i < p.Fields.size() ? p.Fields[i] : std::string_view(); };
  // Unlike GetDatenKanal, an unknown channel stays -1 here, so its telegram gives no values
  // instead of landing in the first channel.
  int r = -1;
  if (line.size() >= 2) {
    if (line[1] == '1' || line[1] == ';') r = 0;
    else if (line[1] >= '2' && line[1] <= '8') r = line[1] - '1';
  }
  const bool start = StartAt(line, 3) || StartAt(line, 2);
  // Status and time both "0" mark a telegram without data. The fields are compared as text, so
  // "0.0" doesn't count as such.
  if (r < 0 || start || (field(1) == "0" && field(2) == "0")) {
    for (auto& e : values) e.Valid = false;
    return;
  }
  // The offset and factor tables count channels from 1, DataInfo and CurrentChannel from 0.
  const size_t ch = static_cast<size_t>(r) + 1;
  const int n = WerteOf(r + 1);

  double time;
  if (TimeMode == 1)
    time = static_cast<double>(counter) * timeStepMs / 1000.0;
  else
    time = p.Fields.size() > 2 ? NumbersOf(p, 2, kNumZeit).Zeit : 0.0;
  // Mode 2 is left out because its time is a date-time value, which MakeLiveTexts formats with
  // DateTimeFormat.
  if (TimeMode == 0 || TimeMode == 1) time *= TimeScale;

  values[0].Valid = true;
  values[0].Value = time;
  values[0].RowCount = 0;
  for (int i = 1; i <= n - 1; ++i) {
    auto& e = values[static_cast<size_t>(i)];
    const size_t k = static_cast<size_t>(i) + 2;
    e.RowCount = 0;
    // Empty means not measured, not zero: the entry is marked invalid and the displays keep their
    // old text.
    if (field(k).empty()) {
      e.Valid = false;
      e.Value = 0;
      continue;
    }
    const auto vi = static_cast<size_t>(i);
    e.Valid = true;
    // A reading of 100 with OffsetWert 2, Faktor 0.5 and OffsetSumme 1 gives (100 + 2) * 0.5 + 1 =
    // 52.
    e.Value = (NumbersOf(p, k, kNumFloat).Float + OffsetWert[vi][ch]) * Faktor[vi][ch] + OffsetSumme[vi][ch];
  }

  // The values are complete at this point; only the channel on show goes on to the displays.
  if (!updateLive || r != CurrentChannel) return;
  // Gauges take the number now (their minimum and maximum see every telegram); texts are made
  // when the displays are read.
  const TQXDataInfo& info = DataInfo[static_cast<size_t>(r)];
  if (!liveTexts_) liveTexts_ = std::make_shared<TLiveTexts>(this);
  TLiveTexts& lt = *liveTexts_;
  // If these displays aren't waiting for this object's texts, flags left from earlier telegrams
  // would bring up outdated values.
  if (live.PendingTexts.lock() != liveTexts_) lt.Reset();
  lt.Channel = r;
  lt.Count = n;
  lt.Time = time;
  auto shows = [&](int w) { return w >= 1 && w <= n - 1 && values[static_cast<size_t>(w)].Valid; };
  for (size_t k = 0; k < live.Gauges.size() && k < info.GaugeWertNr.size(); ++k) {
    const int w = info.GaugeWertNr[k];
    if (!shows(w)) continue;
    SetGaugeNumber(live.Gauges[k], values[static_cast<size_t>(w)].Value);
    lt.GaugeSet[k] = true;
  }
  for (int i = 1; i <= n - 1; ++i) {
    const auto& e = values[static_cast<size_t>(i)];
    // Stale follows the newest telegram, while Has stays set until the texts are made. If 5
    // arrives and then an empty field, the text shows 5 in grey.
    lt.Stale[static_cast<size_t>(i)] = !e.Valid;
    if (!e.Valid) continue;  // an invalid value keeps its old text
    lt.Has[static_cast<size_t>(i)] = true;
    lt.Value[static_cast<size_t>(i)] = e.Value;
  }
  live.PendingTexts = liveTexts_;
}

TQXTelemask::~TQXTelemask() {
  // The displays may still hold the text maker for a moment; with Dev cleared, its MakeTexts does
  // nothing but reset.
  if (liveTexts_) liveTexts_->Dev = nullptr;
}

void TQXTelemask::MakeLiveTexts(const TLiveTexts& lt, LiveDisplays& live) const {
  const int n = lt.Count;
  const TQXDataInfo& info = DataInfo[static_cast<size_t>(std::clamp(lt.Channel, 0, kTelemaskMaxChannels - 1))];
  auto unitOf = [&](int w) -> std::string {
    return w >= 0 && static_cast<size_t>(w) < info.WertVorgaben.size() ? info.WertVorgaben[static_cast<size_t>(w)].Einheit
                                                                         : std::string();
  };
  auto nameOf = [&](int w) -> std::string {
    return w >= 0 && static_cast<size_t>(w) < info.WertVorgaben.size() ? info.WertVorgaben[static_cast<size_t>(w)].Name
                                                                         : std::string();
  };
  // Value 0 is the time and has its own row, so numbers below 1 are refused, as are those past the
  // channel's count.
  auto has = [&](int w) { return w >= 1 && w <= n - 1 && lt.Has[static_cast<size_t>(w)]; };
  for (size_t k = 0; k < live.Gauges.size(); ++k)
    if (lt.GaugeSet[k]) SetGaugeCaption(live.Gauges[k]);
  for (size_t k = 0; k < live.LCDTexts.size() && k < info.BigLetterWertNr.size(); ++k) {
    const int w = info.BigLetterWertNr[k];
    if (!has(w)) continue;
    std::string text = Format("%5.3f", {lt.Value[static_cast<size_t>(w)]});
    const std::string unit = unitOf(w);
    if (!unit.empty()) text += " " + unit;
    live.LCDTexts[k].Text = text;
  }
  TStringGrid& grid = live.LiveDatenGrid;
  // The grid grows but doesn't shrink, so rows of a channel with more values stay in place.
  if (grid.RowCount() < n) grid.SetRowCount(n);
  if (grid.ColCount() < 2) grid.SetColCount(2);
  std::string timeText;
  if (TimeMode == 2) {
    timeText = "0";
    FormatDateTimePattern(DateTimeFormat, timeText, lt.Time);
  } else {
    timeText = Format("%6.3f", {lt.Time}) + " " + info.Einheit;
  }
  StripTrailingZeros(timeText);
  grid.SetCell(0, 0, info.Zeitbasis);
  grid.SetCell(1, 0, timeText);
  for (int i = 1; i <= n - 1; ++i) {
    grid.SetCell(0, i, nameOf(i));
    const bool stale = lt.Stale[static_cast<size_t>(i)];
    if (!has(i)) {
      // An invalid value keeps its old text, greyed.
      if (stale) grid.SetCellStyle(1, i, TCellStyle::Grey);
      continue;
    }
    std::string text = Format("%6.3f", {lt.Value[static_cast<size_t>(i)]});
    StripTrailingZeros(text);
    text += " " + unitOf(i);
    // A value whose text changed shows in bold, an unchanged one regular.
    const bool changed = grid.Cell(1, i) != text;
    grid.SetCell(1, i, text);
    grid.SetCellStyle(1, i, stale ? TCellStyle::Grey : changed ? TCellStyle::Bold : TCellStyle::Normal);
  }
  live.Touch();
}

