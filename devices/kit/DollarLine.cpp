/*
 * Cuts "$" lines out of a growing buffer, checks their XOR sum and adds or reads a counter in
 * front of them. CutDollarLine and FrameDollarLines share one search that only moves a start
 * position; the buffer itself is shortened once, afterwards. An unfinished line stays in the
 * caller's buffer for the next call.
 */
#include "DollarLine.h"

#include "Framing.h"
#include "HostServices.h"
#include "Log.h"

#include <cctype>
#include <climits>
#include <string_view>

namespace {

// The next "$" line from position start on; start moves behind every line looked at.
Bytes NextDollarLine(const Bytes& buffer, size_t& start, const TQXDollarLineCut& cut, size_t* dropped) {
  const std::string_view all(buffer);
  while (all.size() - start >= cut.minBuffer) {
    const size_t end = all.find(cut.lineEnd, start);
    if (end == std::string_view::npos) break;
    size_t length = end + 1 - start;
    // The limit applies before the "$" is looked for, so a "$" behind the first maxLine characters
    // counts as none.
    if (cut.maxLine > 0 && length > cut.maxLine) length = cut.maxLine;
    const std::string_view kept = all.substr(start, length);
    const size_t dollar = kept.find('$');
    const size_t lineStart = start;
    // Moves behind the line end even when the line was shortened, so the cut-off tail is not taken
    // for the next line.
    start = end + 1;
    if (dollar != std::string_view::npos) return Bytes(kept.substr(dollar));
    LogFramingText(SiDevice, "Zeile ohne \"$\" verworfen: ", buffer.substr(lineStart, start - lineStart));
    if (dropped) ++*dropped;
  }
  return Bytes();
}

}  // namespace

Bytes CutDollarLine(Bytes& buffer, const TQXDollarLineCut& cut, size_t* dropped) {
  size_t start = 0;
  Bytes line = NextDollarLine(buffer, start, cut, dropped);
  buffer.erase(0, start);
  return line;
}

void FrameDollarLines(const Bytes& chunk, Bytes& rest, std::vector<Bytes>& lines, const TQXDollarLineCut& cut,
                      size_t* dropped) {
  rest += chunk;
  size_t start = 0;
  for (Bytes line = NextDollarLine(rest, start, cut, dropped); !line.empty();
       line = NextDollarLine(rest, start, cut, dropped))
    lines.push_back(std::move(line));
  rest.erase(0, start);
}

TQXDollarSum CheckDollarSum(const Bytes& t, size_t dollar, TQXDollarSumField field) {
  TQXDollarSum r;
  const size_t semi = t.rfind(';');
  if (dollar >= t.size() || semi == Bytes::npos || semi < dollar || t.size() < semi + 3) return r;
  // Leaves out the last two bytes, the place of CR LF. In "$1;2;39" plus CR LF the last ";" is at
  // 4 and the size is 9, so two characters remain, "39"; the XOR of "$1;2;" is 0x27, which is 39.
  const std::string_view sum = std::string_view(t).substr(semi + 1, t.size() - semi - 3);
  unsigned x = 0;
  for (size_t i = dollar; i <= semi; ++i) x ^= static_cast<uint8_t>(t[i]);
  r.computed = static_cast<int>(x);
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  if (field == TQXDollarSumField::Digits1To3) {
    r.formatOk = !sum.empty() && sum.size() <= 3;
    for (char c : sum) r.formatOk = r.formatOk && isDigit(c);
  } else {
    r.formatOk = sum.size() == 2;
    for (char c : sum) r.formatOk = r.formatOk && (std::isxdigit(static_cast<unsigned char>(c)) || c == ' ');
  }
  if (!r.formatOk) return r;
  // Decimal reading: leading blanks, then digits only.
  size_t i = sum.find_first_not_of(' ');
  if (i == std::string_view::npos) return r;
  int v = 0;
  for (; i < sum.size(); ++i) {
    // A field can pass the form test and still end here with sent at -1: "1F" does, and so does "7
    // ", while " 7" reads as 7.
    if (!isDigit(sum[i])) return r;
    v = v * 10 + (sum[i] - '0');
  }
  r.sent = v;
  r.matches = v == r.computed;
  return r;
}

Bytes TQXLineCounter::Prefix(const Bytes& line) {
  // The limit is tested before adding, so the counter restarts at reset_ instead of overflowing.
  if (MsSinceNow(time_) <= windowMs_ && value_ <= INT32_MAX - step_) value_ += step_;
  else value_ = reset_;
  time_ = HostNow();
  return CounterText(value_) + ";" + line;
}

TQXCountedLine ReadCountedLine(const Bytes& t) {
  TQXCountedLine r;
  const size_t semi = t.find(';');
  // At most 12 characters may precede the ";", so the counter cannot overflow. "    10;$" gives
  // counter 10 and dollar 7.
  if (semi == Bytes::npos || semi > 12 || semi + 1 >= t.size() || t[semi + 1] != '$') return r;
  for (size_t i = 0; i < semi; ++i)
    if (t[i] >= '0' && t[i] <= '9') r.counter = r.counter * 10 + (t[i] - '0');
    else if (t[i] != ' ') return r;
  r.ok = true;
  r.dollar = semi + 1;
  return r;
}
