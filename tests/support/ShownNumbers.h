#pragma once
// Number texts as the program shows them under the locale the test runs in (its start takes the
// desktop's decimal sign, see ApplyDesktopNumberFormat): an expectation is written with "." and
// read here in the program's sign.
#include "SysUtils.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <string>

namespace qxtest {

// Every "." between two digits becomes the program's decimal sign ("12.34 V" -> "12,34 V").
inline std::string Shown(std::string text) {
  const char dec = FormatSettings().DecimalSeparator;
  for (size_t i = 1; i + 1 < text.size(); ++i)
    if (text[i] == '.' && std::isdigit(static_cast<unsigned char>(text[i - 1])) &&
        std::isdigit(static_cast<unsigned char>(text[i + 1])))
      text[i] = dec;
  return text;
}

// A number text the program wrote, read whole with either decimal sign whatever the process's
// C locale is (blanks around it are skipped); nothing when the text is no number.
inline std::optional<double> ReadNumber(std::string text) {
  const size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
  if (b == std::string::npos) return std::nullopt;
  text = text.substr(b, e - b + 1);
  if (!text.empty() && text[0] == '+') text.erase(0, 1);
  for (char& c : text)
    if (c == ',') c = '.';
  double v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

}  // namespace qxtest
