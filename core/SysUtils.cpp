/*
 * Turns numbers into text and back and offers small string helpers in the manner of the Delphi
 * run-time library. Number text is made and read with to_chars and from_chars, which ignore the
 * process locale; the program's own decimal mark is put in afterwards. Format and FormatV share
 * one loop that reads a specifier, converts its argument and pads the result, while FormatFloat
 * picks a pattern section by sign, parses it and lays the digits out. The separators live in one
 * shared settings object, so a change there affects later conversions in both directions. The
 * string helpers work on bytes and change the case of ASCII letters only.
 */
#include "SysUtils.h"

#include "text/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>

// The object is made on the first call, so it can be used while globals of other files are being
// initialised. Callers get a reference and may change it; nothing here locks it against use from
// several threads.
TFormatSettings& FormatSettings() {
  static TFormatSettings fs = [] {
    TFormatSettings s;
    return s;
  }();
  return fs;
}

namespace {

// Expects bare digits, since a sign would be counted as a digit. A separator follows a digit when
// a multiple of three remains: "1234567" is split after the 1 and after the 4.
std::string GroupThousands(const std::string& digits, char sep) {
  std::string out;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    out += digits[i];
    const int rest = n - 1 - i;
    if (rest > 0 && rest % 3 == 0) out += sep;
  }
  return out;
}

// Fixed-point text of |v| with 'dec' decimals, '.' as decimal mark. Rounds half away from zero
// on the 17-digit decimal form of the value, as the run-time library does.
std::string FixedAbs(double v, int dec) {
  // The limit of 30 decimals is part of the size reckoning for the digits buffer below.
  if (dec < 0) dec = 0;
  if (dec > 30) dec = 30;
  v = std::fabs(v);
  if (v == 0) return dec > 0 ? "0." + std::string(static_cast<size_t>(dec), '0') : "0";
  // 17 significant digits: d.dddddddddddddddde[+-]x
  char sci[40];
  // A precision of 16 counts the digits after the point, which makes 17 with the one before it.
  const auto r = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific, 16);
  char digits[420];  // at most 17 digits + 309 + 30 zeros and one carry
  int nd = 0;
  const char* p = sci;
  for (; p < r.ptr && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits[nd++] = *p;
  int exp10 = 0;
  if (p < r.ptr && *p == 'e') {
    ++p;
    const bool neg = p < r.ptr && *p == '-';
    // from_chars accepts no plus sign, so the sign is stepped over here and a minus is applied
    // afterwards.
    if (p < r.ptr && (*p == '+' || *p == '-')) ++p;
    std::from_chars(p, r.ptr, exp10);
    if (neg) exp10 = -exp10;
  }
  // 1234.5 has exponent 3 and so 4 integer digits; 0.05 has exponent -2 and gets -1, meaning one
  // zero between the point and its first digit.
  int intDigits = exp10 + 1;  // digits before the decimal point
  const int keep = intDigits + dec;
  // The first digit lies beyond the place that decides rounding, so the result is zero: 0.004 with
  // one decimal has keep = -2 + 1 = -1.
  if (keep < 0) return dec > 0 ? "0." + std::string(static_cast<size_t>(dec), '0') : "0";
  int first = 0;  // a carry goes in front of digits[1..]
  char* d = digits + 1;
  // Moves the digits up by one place, which leaves digits[0] free for a carry. The two ranges
  // overlap, hence memmove.
  std::memmove(d, digits, static_cast<size_t>(nd));
  if (keep < nd) {
    // The first dropped digit alone decides. keep may be 0: 0.05 with one decimal keeps no digit,
    // the 5 rounds up, and the carry alone gives "0.1".
    const bool up = d[keep] >= '5';
    nd = keep;
    if (up) {
      int k = keep - 1;
      while (k >= 0 && d[k] == '9') d[k--] = '0';
      if (k >= 0) {
        ++d[k];
      } else {
        // The carry ran through all kept digits and adds one in front: 9.996 with two decimals
        // keeps 999, which becomes 1000, and with intDigits now 2 gives "10.00".
        digits[0] = '1';
        first = -1;
        ++intDigits;
      }
    }
  } else {
    std::memset(d + nd, '0', static_cast<size_t>(keep - nd));
    nd = keep;
  }
  const char* all = d + first;
  const int total = nd - first;
  std::string out;
  out.reserve(static_cast<size_t>(std::max(intDigits, 1) + dec + 2));
  if (intDigits <= 0) {
    out += '0';
    if (dec > 0) {
      out += '.';
      // The zeros between the point and the first digit, but no more than dec of them. 0.05 with
      // three decimals gets one zero and then the kept digits 50, giving "0.050".
      out.append(static_cast<size_t>(std::min(-intDigits, dec)), '0');
      out.append(all, static_cast<size_t>(std::max(0, std::min(total, dec + intDigits))));
    }
  } else {
    out.append(all, static_cast<size_t>(std::min(intDigits, total)));
    if (dec > 0) {
      out += '.';
      out.append(all + intDigits, static_cast<size_t>(total - intDigits));
    }
  }
  if (dec > 0) {
    const size_t dot = out.find('.');
    const size_t want = dot + 1 + static_cast<size_t>(dec);
    // Whichever branch built the text, the fraction ends up with at least dec digits.
    if (out.size() < want) out.append(want - out.size(), '0');
  }
  return out;
}

std::string WithDecimal(std::string s, char dec) {
  for (auto& c : s)
    if (c == '.') c = dec;
  return s;
}

std::string Pad(const std::string& s, int width, bool left) {
  // The width counts bytes, and longer text is never cut. A width of -1, meaning none was given,
  // returns the text as it is.
  if (width <= 0 || static_cast<int>(s.size()) >= width) return s;
  std::string pad(static_cast<size_t>(width) - s.size(), ' ');
  return left ? s + pad : pad + s;
}

// printf's %.*E / %.*G in the C locale, whatever the process's locale: "." as decimal mark,
// upper-case exponent. The caller puts in the program's decimal mark.
std::string CText(double v, std::chars_format form, int prec) {
  char buf[128];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, form, prec);
  // If the text does not fit the buffer, the result is empty rather than a part of a number.
  std::string s(buf, r.ec == std::errc() ? r.ptr : buf);
  for (auto& c : s)
    if (c == 'e') c = 'E';
  return s;
}

// Delphi %e: d.ddddE+ddd with prec significant digits (default 15).
std::string SciText(double v, int prec) {
  if (prec <= 0 || prec > 18) prec = 15;
  // The scientific form counts digits after the point, so one is taken off for the digit before
  // it. With prec 5, 12345 becomes "1.2345E+004" once the exponent has been filled to three
  // digits.
  std::string s = CText(v, std::chars_format::scientific, prec - 1);
  auto e = s.find('E');
  // Infinity and NaN have no exponent and go back as they came.
  if (e == std::string::npos) return s;
  std::string mant = s.substr(0, e);
  std::string ex = s.substr(e + 1);
  char sign = '+';
  if (!ex.empty() && (ex[0] == '+' || ex[0] == '-')) {
    sign = ex[0];
    ex = ex.substr(1);
  }
  while (ex.size() < 3) ex = "0" + ex;
  return WithDecimal(mant, FormatSettings().DecimalSeparator) + "E" + sign + ex;
}

std::string GeneralText(double v, int prec) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
  if (prec <= 0 || prec > 18) prec = 15;
  std::string s = CText(v, std::chars_format::general, prec);
  auto e = s.find('E');
  if (e != std::string::npos) {
    std::string mant = s.substr(0, e);
    std::string ex = s.substr(e + 1);
    bool neg = !ex.empty() && ex[0] == '-';
    if (!ex.empty() && (ex[0] == '+' || ex[0] == '-')) ex = ex.substr(1);
    while (ex.size() > 1 && ex[0] == '0') ex = ex.substr(1);
    // The exponent loses its plus sign and leading zeros: "1E+20" becomes "1E20" and "1E-07"
    // becomes "1E-7".
    s = mant + "E" + (neg ? "-" : "") + ex;
  }
  return WithDecimal(s, FormatSettings().DecimalSeparator);
}

// A double loses its fraction, and a non-finite one gives 0 because the cast would be undefined. A
// string clears ok, which ConvertArg turns into "?".
int64_t AsInt(const FmtArg& a, bool& ok) {
  ok = true;
  const auto& v = a.value();
  if (auto p = std::get_if<int64_t>(&v)) return *p;
  if (auto p = std::get_if<double>(&v)) return std::isfinite(*p) ? static_cast<int64_t>(*p) : 0;
  ok = false;
  return 0;
}

// Integers are accepted as well, so an integer argument can be shown with %f.
double AsDouble(const FmtArg& a, bool& ok) {
  ok = true;
  const auto& v = a.value();
  if (auto p = std::get_if<double>(&v)) return *p;
  if (auto p = std::get_if<int64_t>(&v)) return static_cast<double>(*p);
  ok = false;
  return 0;
}

}  // namespace

namespace {
std::string FormatSpan(const std::string& f, std::span<const FmtArg> args);
}

std::string Format(const std::string& f, std::initializer_list<FmtArg> args) {
  // The span points into the initializer list's own array, which lives until the call is over; it
  // must not be kept longer.
  return FormatSpan(f, std::span<const FmtArg>(args.begin(), args.size()));
}

std::string FormatV(const std::string& f, const std::vector<FmtArg>& args) { return FormatSpan(f, args); }

namespace {
// The text of an integer for %d, %u (prec: at least that many digits).
std::string DecimalText(int64_t v, char type, int prec) {
  char ib[24];
  // A negative number under %u is cut to its low 32 bits, so -1 shows as 4294967295. For %d, 1 is
  // added before the negation and again after it, because the smallest int64_t has no positive
  // counterpart.
  const uint64_t mag = type == 'u' && v < 0 ? static_cast<uint64_t>(static_cast<uint32_t>(v))
                       : v < 0              ? static_cast<uint64_t>(-(v + 1)) + 1ULL
                                            : static_cast<uint64_t>(v);
  std::string digits(ib, std::to_chars(ib, ib + sizeof ib, mag).ptr);
  // The precision counts digits without the sign: -7 with precision 3 gives "-007".
  if (prec > 0 && static_cast<int>(digits.size()) < prec) digits.insert(0, static_cast<size_t>(prec) - digits.size(), '0');
  return (v < 0 && type == 'd') ? "-" + digits : digits;
}

// The text of a number for %f, %n (thousands grouped) and %m.
std::string FixedText(double v, char type, int prec) {
  if (!std::isfinite(v)) return std::isnan(v) ? "NAN" : (v > 0 ? "INF" : "-INF");
  std::string t = FixedAbs(v, prec < 0 ? 2 : prec);
  auto dot = t.find('.');
  std::string ip = t.substr(0, dot);
  std::string fp = dot == std::string::npos ? "" : t.substr(dot + 1);
  if (type != 'f') ip = GroupThousands(ip, FormatSettings().ThousandSeparator);
  std::string s = ip + (fp.empty() ? "" : std::string(1, FormatSettings().DecimalSeparator) + fp);
  // Looks at the rounded text, not at the value, so -0.001 with two decimals shows as "0.00"
  // without a minus.
  bool zero = std::all_of(t.begin(), t.end(), [](char ch) { return ch == '0' || ch == '.'; });
  if (v < 0 && !zero) s = "-" + s;
  return s;
}

// The text of one argument for a conversion (lower-case type); "?" when the argument does not fit it.
std::string ConvertArg(char type, const FmtArg& a, int prec) {
  bool ok = true;
  std::string s;
  switch (type) {
    case 'd':
    case 'u':
      s = DecimalText(AsInt(a, ok), type, prec);
      break;
    case 'x': {
      int64_t v = AsInt(a, ok);
      // A negative number shows its low 32 bits only: -1 gives FFFFFFFF.
      s = fmt::format("{:X}", v < 0 ? static_cast<uint64_t>(static_cast<uint32_t>(v)) : static_cast<uint64_t>(v));
      if (prec > 0 && static_cast<int>(s.size()) < prec) s.insert(0, static_cast<size_t>(prec) - s.size(), '0');
      break;
    }
    case 'p':
      s = fmt::format("{:08X}", static_cast<uint64_t>(AsInt(a, ok)));
      break;
    case 'f':
    case 'n':
    case 'm':
      s = FixedText(AsDouble(a, ok), type, prec);
      break;
    case 'e':
      s = SciText(AsDouble(a, ok), prec);
      break;
    case 'g':
      s = GeneralText(AsDouble(a, ok), prec);
      break;
    case 's': {
      const auto& v = a.value();
      if (auto p = std::get_if<std::string>(&v)) s = *p;
      else ok = false;
      // For text the precision is an upper limit, counted in bytes.
      if (prec >= 0 && static_cast<int>(s.size()) > prec) s.resize(static_cast<size_t>(prec));
      break;
    }
    default:
      ok = false;
  }
  return ok ? s : "?";
}

// A format specifier after its '%': [index:][-][width][.prec]type; width and prec may be '*'.
struct FormatSpec {
  // -1 means not given, which keeps "%f" with its default of two decimals apart from "%.0f" with
  // none.
  bool left = false;
  int width = -1, prec = -1;
};

// Reads the specifier from f at i up to (not including) its type; false when f ends first.
bool ReadSpec(const std::string& f, size_t& i, std::span<const FmtArg> args, size_t& argIndex, FormatSpec& spec) {
  const size_t n = f.size();
  size_t j = i;
  while (j < n && std::isdigit(static_cast<unsigned char>(f[j]))) ++j;
  // The digits are an argument index only if a colon follows. Otherwise i has not moved, and the
  // same digits are read again as the width.
  if (j > i && j < n && f[j] == ':') {
    argIndex = static_cast<size_t>(std::atoi(f.substr(i, j - i).c_str()));
    i = j + 1;
  }
  if (i < n && f[i] == '-') {
    spec.left = true;
    ++i;
  }
  auto readNum = [&](int& dst) {
    if (i < n && f[i] == '*') {
      bool ok = false;
      // A '*' uses up an argument of its own, so the arguments come in the order width, precision,
      // value. A missing one or a text counts as 0.
      dst = argIndex < args.size() ? static_cast<int>(AsInt(args[argIndex++], ok)) : 0;
      ++i;
      return;
    }
    size_t k = i;
    while (k < n && std::isdigit(static_cast<unsigned char>(f[k]))) ++k;
    if (k > i) dst = std::atoi(f.substr(i, k - i).c_str());
    i = k;
  };
  readNum(spec.width);
  if (i < n && f[i] == '.') {
    ++i;
    // Set before reading, because readNum leaves its target alone when no digits follow; a bare
    // "." therefore means precision 0.
    spec.prec = 0;
    readNum(spec.prec);
  }
  return i < n;
}

// Copies plain text and replaces specifiers. For "%8.2f" and 3.14159, ReadSpec finds width 8 and
// precision 2, ConvertArg gives "3.14" and Pad puts four spaces in front.
std::string FormatSpan(const std::string& f, std::span<const FmtArg> args) {
  std::string out;
  size_t argIndex = 0;
  const size_t n = f.size();
  size_t i = 0;
  while (i < n) {
    char c = f[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    ++i;
    if (i < n && f[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    FormatSpec spec;
    // A pattern that ends inside a specifier ends the output there; the unfinished part is not
    // shown.
    if (!ReadSpec(f, i, args, argIndex, spec)) break;
    char type = static_cast<char>(std::tolower(static_cast<unsigned char>(f[i])));
    ++i;
    // A missing argument shows as an unpadded "?", and the rest of the pattern is still worked
    // through.
    if (argIndex >= args.size()) {
      out += "?";
      continue;
    }
    // Counting goes on from an explicit index: "%1:s %s" takes arguments 1 and 2, counted from 0.
    out += Pad(ConvertArg(type, args[argIndex++], spec.prec), spec.width, spec.left);
  }
  return out;
}
}  // namespace

namespace {

// One section of a FormatFloat pattern in parsed form. "0.0##" has intZeros 1, minDec 1 and maxDec
// 3: the value is rounded to maxDec places, then trailing zeros are dropped down to minDec.
struct FloatSection {
  std::string prefix, suffix;
  int intZeros = 0;
  bool thousands = false;
  int minDec = 0, maxDec = 0;
  bool hasDecimalPoint = false;
  bool sci = false;
  bool sciPlus = false;
  int expDigits = 0;
  bool hasPlaceholder = false;
};

std::vector<std::string> SplitSections(const std::string& pattern) {
  // Starts with one section, so the caller can take sections[0] even when nothing is split off.
  std::vector<std::string> out(1);
  char quote = 0;
  for (char c : pattern) {
    if (quote) {
      if (c == quote) quote = 0;
      // The quotes stay in the text because ParseSection needs them to recognise literals; here
      // they only keep a quoted ';' from splitting.
      out.back() += c;
    } else if (c == '"' || c == '\'') {
      quote = c;
      out.back() += c;
    } else if (c == ';') {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

FloatSection ParseSection(const std::string& p) {
  FloatSection s;
  const size_t n = p.size();
  bool afterPoint = false;
  bool started = false;
  int decCount = 0;
  size_t i = 0;
  // Where literal characters go: the prefix until the first placeholder or decimal point, the
  // suffix from then on.
  std::string* lit = &s.prefix;
  while (i < n) {
    char c = p[i];
    if (c == '"' || c == '\'') {
      size_t e = p.find(c, i + 1);
      // A quote that is never closed runs to the end of the section.
      if (e == std::string::npos) e = n;
      *lit += p.substr(i + 1, e - i - 1);
      i = e + 1;
      continue;
    }
    // An E starts an exponent only after a placeholder or point and with a sign behind it;
    // otherwise it is plain text.
    if (!s.sci && (c == 'E' || c == 'e') && i + 1 < n && (p[i + 1] == '+' || p[i + 1] == '-') && started) {
      s.sci = true;
      s.sciPlus = p[i + 1] == '+';
      i += 2;
      while (i < n && p[i] == '0') {
        ++s.expDigits;
        ++i;
      }
      lit = &s.suffix;
      continue;
    }
    if (c == '0' || c == '#') {
      started = true;
      s.hasPlaceholder = true;
      lit = &s.suffix;
      // The suffix starts afresh with each placeholder, so in the end it holds what follows the
      // last one, such as " V" in "0.00 V".
      s.suffix.clear();
      if (afterPoint) {
        ++decCount;
        // The last '0' sets the minimum, so "0.#0" requires two decimals although the first is a
        // '#'.
        if (c == '0') s.minDec = decCount;
        s.maxDec = decCount;
      } else if (c == '0') {
        ++s.intZeros;
      }
    } else if (c == '.' && !afterPoint) {
      afterPoint = true;
      s.hasDecimalPoint = true;
      started = true;
      lit = &s.suffix;
      s.suffix.clear();
    } else if (c == ',' && !afterPoint) {
      if (started) s.thousands = true;
    } else {
      *lit += c;
    }
    ++i;
  }
  return s;
}

}  // namespace

std::string FormatFloat(const std::string& pattern, double value) {
  if (!std::isfinite(value)) return GeneralText(value, 15);
  if (pattern.empty()) return FloatToStr(value);
  auto sections = SplitSections(pattern);
  std::string section = sections[0];
  bool addMinus = false;
  if (value < 0) {
    // A negative section of its own replaces the automatic minus and must show the sign itself. If
    // it is absent or empty, the first section is used with a minus.
    if (sections.size() > 1 && !sections[1].empty()) section = sections[1];
    else addMinus = true;
  } else if (value == 0 && sections.size() > 2 && !sections[2].empty()) {
    section = sections[2];
  }
  FloatSection s = ParseSection(section);
  // A section without placeholders is plain text: with "0;-0;off" a value of 0 gives "off".
  if (!s.hasPlaceholder) return s.prefix + s.suffix;
  const char dec = FormatSettings().DecimalSeparator;
  std::string body;
  bool allZero = true;
  if (s.sci) {
    double a = std::fabs(value);
    int exp = 0;
    int intDigits = std::max(1, s.intZeros);
    if (a != 0) {
      // Chooses the exponent so that the mantissa has intDigits digits before the point: with
      // "0.00E+00", 12345 gets exponent 4 and mantissa 1.2345, shown as "1.23E+04".
      exp = static_cast<int>(std::floor(std::log10(a))) - (intDigits - 1);
      double m = a / std::pow(10.0, exp);
      std::string t = FixedAbs(m, s.maxDec);
      // Rounding can add a digit to the mantissa. 9.996 becomes "10.00" with two decimals, so the
      // exponent goes up by one and the text is "1.00E+01".
      if (t.find('.') != std::string::npos ? static_cast<int>(t.find('.')) > intDigits : static_cast<int>(t.size()) > intDigits) {
        ++exp;
        m = a / std::pow(10.0, exp);
      }
      a = m;
    }
    std::string t = FixedAbs(a, s.maxDec);
    auto dot = t.find('.');
    std::string ip = t.substr(0, dot), fp = dot == std::string::npos ? "" : t.substr(dot + 1);
    while (static_cast<int>(fp.size()) > s.minDec && !fp.empty() && fp.back() == '0') fp.pop_back();
    allZero = std::all_of(t.begin(), t.end(), [](char ch) { return ch == '0' || ch == '.'; });
    std::string ex = std::to_string(std::abs(exp));
    while (static_cast<int>(ex.size()) < s.expDigits) ex = "0" + ex;
    body = ip + (fp.empty() ? "" : std::string(1, dec) + fp) + "E" + (exp < 0 ? "-" : (s.sciPlus ? "+" : "")) + ex;
  } else {
    std::string t = FixedAbs(value, s.maxDec);
    auto dot = t.find('.');
    std::string ip = t.substr(0, dot), fp = dot == std::string::npos ? "" : t.substr(dot + 1);
    allZero = std::all_of(t.begin(), t.end(), [](char ch) { return ch == '0' || ch == '.'; });
    while (static_cast<int>(fp.size()) > s.minDec && !fp.empty() && fp.back() == '0') fp.pop_back();
    // Without a '0' before the point the lone zero is dropped: "#.##" shows 0.5 as ".5", and 0 as
    // an empty text.
    if (ip == "0" && s.intZeros == 0) ip.clear();
    while (static_cast<int>(ip.size()) < s.intZeros) ip = "0" + ip;
    // Grouping comes after the zero padding so that the added zeros are grouped too: "0,000" shows
    // 12 as 0012 and then, with a comma as separator, "0,012".
    if (s.thousands) ip = GroupThousands(ip, FormatSettings().ThousandSeparator);
    body = ip + (fp.empty() ? "" : std::string(1, dec) + fp);
  }
  std::string out = s.prefix + body + s.suffix;
  // The minus goes in front of the prefix as well, and is left out when rounding has left nothing
  // but zeros.
  if (addMinus && !allZero) out = "-" + out;
  return out;
}

// 15 significant digits hide the usual binary noise: 0.1 + 0.2 shows as 0.3. The text therefore
// need not read back as the same double; FloatToStrDot is the routine for that.
std::string FloatToStr(double value) { return GeneralText(value, 15); }

std::string IntToStr(int64_t value) { return std::to_string(value); }

std::string IntToHex(int64_t value, int digits) {
  std::string s = fmt::format("{:X}", static_cast<uint64_t>(value));
  // Up to 8 requested digits, a negative number is shown in 32 bits: -1 gives FFFFFFFF, even for 4
  // digits. The count is a minimum, and longer text is not cut.
  if (value < 0 && digits <= 8) s = fmt::format("{:X}", static_cast<uint32_t>(value));
  while (static_cast<int>(s.size()) < digits) s = "0" + s;
  return s;
}

bool TryStrToInt64(const std::string& str, int64_t& out) { return TryParseInteger64(str, out); }

bool TryStrToInt(const std::string& s, int32_t& out) { return TryParseInteger(s, out); }

int32_t StrToIntDef(const std::string& s, int32_t def) {
  int32_t v;
  return TryStrToInt(s, v) ? v : def;
}

int64_t StrToInt64Def(const std::string& s, int64_t def) {
  int64_t v;
  return TryStrToInt64(s, v) ? v : def;
}

// Rewrites the text with '.' as decimal mark and passes it to from_chars. Blanks around the number
// are allowed, anything else left over makes it fail, and out is written only on success.
bool TryStrToFloat(const std::string& s, double& out, char decimalSeparator) {
  std::string t = Trim(s);
  if (t.empty()) return false;
  std::string norm;
  size_t i = 0;
  if (t[i] == '+' || t[i] == '-') norm += t[i++];
  bool digits = false, sep = false;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (c >= '0' && c <= '9') {
      norm += c;
      digits = true;
    } else if (c == decimalSeparator && !sep) {
      norm += '.';
      sep = true;
    } else {
      break;
    }
  }
  // One digit or a separator is enough: a separator by itself gets a 0 added below and reads as 0.
  if (!digits && !sep) return false;
  if (!digits) norm += "0";
  if (i < t.size()) {
    if (t[i] != 'e' && t[i] != 'E') return false;
    std::string ex = "e";
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ex += t[i++];
    size_t d0 = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ex += t[i++];
    // The exponent needs at least one digit and must end the text, so "1e" and "1e5 V" are both
    // refused.
    if (i == d0 || i != t.size()) return false;
    norm += ex;
  }
  if (norm == "." || norm == "-." || norm == "+.") norm = "0";
  const char* b = norm.data();
  const char* e = norm.data() + norm.size();
  // from_chars does not accept a leading plus sign.
  if (*b == '+') ++b;
  double v = 0;
  auto r = std::from_chars(b, e, v);
  if (r.ec == std::errc::result_out_of_range) return false;
  if (r.ec != std::errc() || r.ptr != e) {
    // from_chars rejects a trailing "." such as "5."; retry without it
    std::string alt(b, e);
    if (!alt.empty() && alt.back() == '.') alt.pop_back();
    auto r2 = std::from_chars(alt.data(), alt.data() + alt.size(), v);
    if (r2.ec != std::errc() || r2.ptr != alt.data() + alt.size()) return false;
  }
  out = v;
  return true;
}

bool TryStrToFloat(const std::string& s, double& out) { return TryStrToFloat(s, out, FormatSettings().DecimalSeparator); }

double StrToFloatDef(const std::string& s, double def) {
  double v;
  return TryStrToFloat(s, v) ? v : def;
}

bool TryStrToFloatAny(const std::string& s, double& out) {
  // The second try finds out as the first left it. "1,5" fails with '.' and reads as 1.5 with ',';
  // text with both marks, such as "1,234.5", fails both times.
  return TryStrToFloat(s, out, '.') || TryStrToFloat(s, out, ',');
}

std::string FloatToStrDot(double value) {
  if (!std::isfinite(value)) return "0";
  char buf[64];
  // Without a precision, to_chars gives the shortest text that reads back as exactly the same
  // double. The '.' is kept whatever FormatSettings says.
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

std::string TrimLeft(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
  return s.substr(i);
}

std::string TrimRight(const std::string& s) {
  size_t e = s.size();
  while (e > 0 && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(0, e);
}

std::string Trim(const std::string& s) { return TrimRight(TrimLeft(s)); }

std::string UpperCase(const std::string& s) {
  std::string r = s;
  for (auto& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return r;
}

std::string LowerCase(const std::string& s) {
  std::string r = s;
  for (auto& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

// Comparing the sizes first is valid because LowerCase never changes the length.
bool SameText(const std::string& a, const std::string& b) { return a.size() == b.size() && LowerCase(a) == LowerCase(b); }

bool StartsText(const std::string& prefix, const std::string& s) {
  return s.size() >= prefix.size() && SameText(s.substr(0, prefix.size()), prefix);
}

bool EndsText(const std::string& suffix, const std::string& s) {
  return s.size() >= suffix.size() && SameText(s.substr(s.size() - suffix.size()), suffix);
}

bool ContainsText(const std::string& s, const std::string& sub) {
  // An empty sub is found in any text, whereas Pos returns 0 for it.
  return LowerCase(s).find(LowerCase(sub)) != std::string::npos;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  // The error_code form reports a path that cannot be examined as false instead of throwing.
  // Directories give false as well.
  return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

std::string StringReplaceAll(const std::string& s, const std::string& from, const std::string& to) {
  // An empty from would match at every position without moving on, and the loop would not end.
  if (from.empty()) return s;
  std::string out;
  size_t pos = 0;
  while (true) {
    size_t f = s.find(from, pos);
    if (f == std::string::npos) break;
    out.append(s, pos, f - pos);
    out += to;
    // The search goes on behind the match in s, so inserted text is not searched again and to may
    // contain from. In "aaa", replacing "aa" by "b" gives "ba".
    pos = f + from.size();
  }
  out.append(s, pos, std::string::npos);
  return out;
}

int Pos(const std::string& sub, const std::string& s) {
  if (sub.empty()) return 0;
  size_t f = s.find(sub);
  // Positions count from 1, as Copy expects them, which leaves 0 free for "not found".
  return f == std::string::npos ? 0 : static_cast<int>(f) + 1;
}

std::string Copy(const std::string& s, int index, int count) {
  if (index < 1) index = 1;
  // The index is checked first because substr throws when the start lies beyond the end. A count
  // that is too large is merely cut: Copy("abc", 2, 10) gives "bc".
  if (count <= 0 || index > static_cast<int>(s.size())) return "";
  return s.substr(static_cast<size_t>(index - 1), static_cast<size_t>(count));
}
