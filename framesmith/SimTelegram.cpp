/*
 * Produces the simulator's output: for each active channel a telegram line with a channel number,
 * an optional time and computed values. Tick walks the channels, uses the counter of each as its
 * time base and calls the formatting functions for the fields. The counters persist between ticks
 * and decide when a channel announces itself with a "Start" line. ControlCharsToNames stands apart
 * and makes such bytes readable.
 */
#include "SimTelegram.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace fs {

namespace {

struct Divisors {
  double A, B, C, D;
};
constexpr Divisors kDivisors[kChannels] = {
    {35, 10, 20, 200}, {40, 15, 25, 205}, {45, 14, 30, 210}, {42, 15, 25, 215},
    {43, 16, 25, 220}, {44, 17, 25, 225}, {45, 18, 25, 230}, {46, 19, 25, 235}};

}  // namespace

// Every channel has its own divisors, so the curves differ. k must not be 0, because the counter
// is divided by it. The arctangent stays within ±1.571 and the two other terms within ±1 each, so
// the result stays below 3.572 in magnitude and fits the six characters of FormatSimValue.
double SimValue(int n, long long counter, int k) {
  const Divisors& d = kDivisors[n];
  const double c = static_cast<double>(counter);
  const double kk = static_cast<double>(k);
  return std::atan((c / d.A) * kk * kk) + std::sin((c / kk) / d.B) * std::cos(c / d.C) -
         std::sin(c / d.D);
}

std::string FormatSimValue(double v, char sep) {
  char buf[64];
  // to_chars writes a point whatever the locale; the separator is exchanged afterwards. 1.5
  // becomes "1.500" and then " 1.500".
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
  std::string s = res.ec == std::errc() ? std::string(buf, res.ptr) : std::string("0.000");
  if (sep != '.')
    for (char& ch : s)
      if (ch == '.') ch = sep;
  if (s.size() < 6) s.insert(0, 6 - s.size(), ' ');
  return s;
}

std::string FormatSimTime(long long stepMs, long long counter, char sep) {
  const long long q = stepMs * counter;
  const long long whole = q / 1000;
  long long frac = std::llabs(q % 1000);
  // Integer division drops the sign when the whole part is 0: -500 ms gives whole 0 and frac 500,
  // so the minus is added here to get "-0.5".
  std::string s = (q < 0 && whole == 0 ? "-" : "") + std::to_string(whole);
  if (frac != 0) {
    std::string f = std::to_string(frac);
    // Leading zeros are restored before trailing ones are cut: 1050 ms leaves 50, which becomes
    // "050", then "05", and the result is "1.05".
    f.insert(0, 3 - f.size(), '0');
    while (!f.empty() && f.back() == '0') f.pop_back();
    s += sep;
    s += f;
  }
  return s;
}

std::string TSimTelegramBuilder::Tick(const TTelemaskDefinition& def,
                                      const std::array<bool, kChannels>& send,
                                      std::vector<TSimLine>* lines) {
  std::string buffer;
  for (int n = 0; n < kChannels; ++n) {
    const int count = def.KanalCount[n];
    if (count <= 0) continue;
    if (!send[n]) {
      // A channel switched off starts over, so its next telegram has the "Start" line again.
      counters_[n] = 0;
      continue;
    }
    const std::string ch = std::to_string(n + 1);
    std::string line;
    if (counters_[n] == 0) line = "$" + ch + ";Start\r\n";
    line += "$" + ch + ";1;";
    // The time uses the counter before it is raised and the values use it afterwards. The first
    // telegram of channel index 0 is thus "$1;Start", then "$1;1;0;" followed by the values for
    // counter 1.
    if (def.GeraetInklZeit) line += FormatSimTime(def.GeraetTimeStep, counters_[n], sep_) + ";";
    else line += ";";
    const long long c = ++counters_[n];
    for (int k = 1; k <= count && k <= kMaxValues; ++k) line += FormatSimValue(SimValue(n, c, k), sep_) + ";";
    line += "0\r\n";
    if (lines) lines->push_back(TSimLine{n, line});
    buffer += line;
  }
  return buffer;
}

std::string ControlCharsToNames(const std::string& text) {
  static const char* const kNames[32] = {
      "<NUL>", "<SOH>", "<STX>", "<ETX>", "<EOT>", "<ENQ>", "<ACK>", "<BEL>",
      "<BS>",  "<TAB>", "<LF>",  "<VT>",  "<FF>",  "<CR>",  "<SO>",  "<SI>",
      "<DLE>", "<DC1>", "<DC2>", "<DC3>", "<DC4>", "<NAK>", "<SYN>", "<ETB>",
      "<CAN>", "<EM>",  "<SUB>", "<Esc>", "<FS>",  "<GS>",  "<RS>",  "<US>"};
  std::string out;
  out.reserve(text.size());
  // The bytes are read as unsigned so that those of UTF-8 characters, 128 and above, pass through
  // and never become a negative index.
  for (unsigned char b : text) {
    if (b < 32) out += kNames[b];
    else if (b == 127) out += "<DEL>";
    else out += static_cast<char>(b);
  }
  return out;
}

}  // namespace fs
