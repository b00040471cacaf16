#pragma once
// M-Link telemetry in "$MLINK," lines: each field after the first is "<address><sep> <value>
// <unit>" (the last with "*" and the checksum behind the unit), for sensor addresses 0..15. The
// value "-.-" or "-,-" means no value; the comma of "-,-" separates no fields.
#include "ValueRecord.h"

#include <array>
#include <string>
#include <string_view>

constexpr int kMLinkSensors = 16;

// One field split at blanks: the address (its text less the last character; -1 when that is no
// number in 0..15), the value text and the unit text (cut before "*").
struct TQXMLinkField {
  int Address = -1;
  std::string_view Value;
  std::string_view Unit;
};
TQXMLinkField MLinkField(std::string_view field);

// The leading number of a text with "." as decimal point, text behind it ignored; false when
// there is none.
bool LeadingNumber(std::string_view text, double& value);

// True for a line that starts with "$MLINK," (the units and values of no other sentence count).
bool IsMLinkLine(std::string_view line);

// The unit of each sensor address, taken from "$MLINK," lines alone.
class TQXMLinkUnits {
 public:
  // Takes the units of the line's fields when it is an M-Link line; true when it was one.
  bool TakeLine(std::string_view line);
  void Clear() { units_.fill(std::string()); }
  const std::string& Unit(int address) const;
  void SetUnit(int address, const std::string& unit);
  // The series name of a sensor: "<a> MLink [<unit>]", or "N/A" without a unit.
  std::string SeriesName(int address) const;

 private:
  std::array<std::string, kMLinkSensors> units_;
};

// The sensor values of an M-Link line into values[first + address]: every sensor's has-value flag
// is cleared, then set for each field whose value converts ("-.-" and "-,-" are no value).
// Nothing happens for a line that is no M-Link line; true when it was one.
bool MLinkValues(std::string_view line, TQXValues& values, int first);
