/*
 * Reads sensor values and units from M-Link lines. A line is cut into fields by ForEachField, each
 * field into address, value and unit by MLinkField; TQXMLinkUnits keeps the units between lines,
 * while MLinkValues writes one line's numbers into a value record. Both ignore fields whose
 * address is not valid.
 */
#include "MLinkUnits.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// The next "," from pos on that separates fields: the comma of the no-value text "-,-" does not.
size_t NextComma(std::string_view line, size_t pos) {
  // In "1: -,- V,2: 3.5 V" the first comma stands between two minus signs and is passed over; the
  // one after "V" is returned.
  for (size_t p = line.find(',', pos); p != std::string_view::npos; p = line.find(',', p + 1))
    if (!(p > 0 && line[p - 1] == '-' && p + 1 < line.size() && line[p + 1] == '-')) return p;
  return std::string_view::npos;
}

// Calls f for each field of the line after the first.
template <class F>
void ForEachField(std::string_view line, F f) {
  // The line end is cut off first, so it cannot end up in the last unit.
  line = line.substr(0, line.find_first_of("\r\n"));
  size_t p = NextComma(line, 0);
  while (p != std::string_view::npos) {
    const size_t next = NextComma(line, p + 1);
    f(line.substr(p + 1, next == std::string_view::npos ? std::string_view::npos : next - p - 1));
    p = next;
  }
}

}  // namespace

// from_chars takes neither leading blanks nor "+", hence the trimming; it ignores the locale, so
// "." stays the decimal point. It does accept "inf" and "nan", which isfinite turns down.
bool LeadingNumber(std::string_view text, double& v) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  return r.ec == std::errc() && std::isfinite(v);
}

// "3: 12.4 V*5A" gives address 3, value "12.4" and unit "V". Value and Unit point into the
// caller's text, which must outlive the result.
TQXMLinkField MLinkField(std::string_view field) {
  TQXMLinkField f;
  std::string_view parts[3];
  size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    const size_t b = field.find(' ', start);
    parts[i] = field.substr(start, b == std::string_view::npos ? std::string_view::npos : b - start);
    if (b == std::string_view::npos) break;
    start = b + 1;
  }
  if (parts[0].size() >= 2) {
    const std::string_view a = parts[0].substr(0, parts[0].size() - 1);
    int v = -1;
    const auto r = std::from_chars(a.data(), a.data() + a.size(), v);
    // The whole text must be a number: "3x:" and "16:" both leave the address at -1.
    if (r.ec == std::errc() && r.ptr == a.data() + a.size() && v >= 0 && v < kMLinkSensors) f.Address = v;
  }
  f.Value = parts[1];
  f.Unit = parts[2].substr(0, parts[2].find('*'));
  return f;
}

bool IsMLinkLine(std::string_view line) { return line.substr(0, 7) == "$MLINK,"; }

bool TQXMLinkUnits::TakeLine(std::string_view line) {
  if (!IsMLinkLine(line)) return false;
  ForEachField(line, [this](std::string_view field) {
    const TQXMLinkField f = MLinkField(field);
    // Stored as a copy, because the field points into the line. A field without a unit empties the
    // stored one.
    if (f.Address >= 0) units_[static_cast<size_t>(f.Address)] = std::string(f.Unit);
  });
  return true;
}

const std::string& TQXMLinkUnits::Unit(int address) const {
  static const std::string none;
  return address >= 0 && address < kMLinkSensors ? units_[static_cast<size_t>(address)] : none;
}

void TQXMLinkUnits::SetUnit(int address, const std::string& unit) {
  if (address >= 0 && address < kMLinkSensors) units_[static_cast<size_t>(address)] = unit;
}

std::string TQXMLinkUnits::SeriesName(int address) const {
  const std::string& u = Unit(address);
  return u.empty() ? std::string("N/A") : std::to_string(address) + " MLink [" + u + "]";
}

bool MLinkValues(std::string_view line, TQXValues& values, int first) {
  if (!IsMLinkLine(line) || first < 0 || first + kMLinkSensors > kValueElementCount) return false;
  // Clears the flags alone; a sensor without a value keeps its old number, so Valid must be
  // checked before Value is used.
  for (int a = 0; a < kMLinkSensors; ++a) values[static_cast<size_t>(first + a)].Valid = false;
  ForEachField(line, [&](std::string_view field) {
    const TQXMLinkField f = MLinkField(field);
    if (f.Address < 0 || f.Value == "-.-" || f.Value == "-,-") return;
    double v = 0;
    TQXValueElement& e = values[static_cast<size_t>(first + f.Address)];
    if (LeadingNumber(f.Value, v)) {
      e.Value = v;
      e.Valid = true;
    }
  });
  return true;
}
