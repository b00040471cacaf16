#pragma once
// The shortcut of TryPlainDecimal (GlobalUtils.h), inline for the decoders that convert every
// field of every record: a plain decimal (an optional "-", digits, optionally "." or "," and
// digits, nothing else) of at most 19 digits whose digits form an integer exact in a double.
#include <cstddef>
#include <cstdint>
#include <string_view>

enum class TPlainDecimal {
  Converted,  // value holds the correctly rounded double
  NotPlain,   // the text is no plain decimal
  Long,       // a plain decimal the shortcut does not convert exactly (TryPlainDecimal does)
};

inline TPlainDecimal ConvertPlainDecimal(std::string_view text, double& value) {
  constexpr size_t kMax = 64;
  const size_t n = text.size();
  if (n == 0 || n > kMax) return TPlainDecimal::NotPlain;
  const char* s = text.data();
  const bool negative = s[0] == '-';
  size_t i = negative ? 1 : 0;
  const size_t intStart = i;
  // The digits as one integer while it is exact in a double: the decimal is then that integer
  // divided by a power of ten that is exact as well, one correctly rounded division, the same
  // double as the full conversion gives. Past 19 digits the integer wraps and is not used.
  uint64_t mantissa = 0;
  auto digitAt = [s](size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(s[k])) - unsigned{'0'}; };
  for (unsigned d = 0; i < n && (d = digitAt(i)) <= 9; ++i) mantissa = mantissa * 10 + d;
  if (i == intStart) return TPlainDecimal::NotPlain;
  size_t digits = i - intStart;
  size_t places = 0;
  if (i < n) {
    if (s[i] != '.' && s[i] != ',') return TPlainDecimal::NotPlain;
    const size_t fracStart = ++i;
    for (unsigned d = 0; i < n && (d = digitAt(i)) <= 9; ++i) mantissa = mantissa * 10 + d;
    if (i == fracStart || i != n) return TPlainDecimal::NotPlain;
    places = n - fracStart;
    digits += places;
  }
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (digits > 19 || mantissa > (uint64_t{1} << 53) || places >= std::size(kPow10)) return TPlainDecimal::Long;
  const double m = static_cast<double>(mantissa);
  const double v = places == 0 ? m : m / kPow10[places];
  value = negative ? -v : v;
  return TPlainDecimal::Converted;
}
