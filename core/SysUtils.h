#pragma once
// The run-time library's text and number semantics that the program relies on.
#include "Types.h"

#include <fmt/format.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct TFormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  char DateSeparator = '.';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "dd/mm/yyyy";
  std::string LongTimeFormat = "hh:nn:ss";
};

// The one program-wide format settings object. The program's start sets its decimal and thousands
// signs to the desktop's (ApplyDesktopNumberFormat, platform/DesktopNumbers.h); until then, and in
// programs without that start, "." and ",".
TFormatSettings& FormatSettings();

// Argument of Format: integer, floating value or text.
class FmtArg {
 public:
  FmtArg(int v) : v_(static_cast<int64_t>(v)) {}
  FmtArg(unsigned v) : v_(static_cast<int64_t>(v)) {}
  FmtArg(long v) : v_(static_cast<int64_t>(v)) {}
  FmtArg(unsigned long v) : v_(static_cast<int64_t>(v)) {}
  FmtArg(long long v) : v_(static_cast<int64_t>(v)) {}
  FmtArg(unsigned long long v) : v_(static_cast<int64_t>(v)) {}
  FmtArg(double v) : v_(v) {}
  FmtArg(float v) : v_(static_cast<double>(v)) {}
  FmtArg(const char* v) : v_(std::string(v ? v : "")) {}
  FmtArg(std::string v) : v_(std::move(v)) {}
  const std::variant<int64_t, double, std::string>& value() const { return v_; }

 private:
  std::variant<int64_t, double, std::string> v_;
};

// Delphi Format: %[index:][-][width][.prec]type with d u x e f g n m s p and %%.
// "%f" gives two decimals; "%.2d" pads with zeros; the decimal mark comes from FormatSettings.
// A mismatched or missing argument is written as "?" (never throws).
std::string Format(const std::string& fmt, std::initializer_list<FmtArg> args);
std::string FormatV(const std::string& fmt, const std::vector<FmtArg>& args);

// Delphi FormatFloat: 0 # . , E+ E- e+ e-, "..." '...' literals, up to three sections separated by ";".
std::string FormatFloat(const std::string& pattern, double value);
// Delphi FloatToStr: general format with 15 significant digits, FormatSettings decimal mark.
std::string FloatToStr(double value);
std::string IntToStr(int64_t value);
std::string IntToHex(int64_t value, int digits);

// Text to integer: leading blanks, sign, decimal, or hex after $ x X 0x 0X; must fit 32 bits.
bool TryStrToInt(const std::string& s, int32_t& out);
bool TryStrToInt64(const std::string& s, int64_t& out);
int32_t StrToIntDef(const std::string& s, int32_t def);
int64_t StrToInt64Def(const std::string& s, int64_t def);
// Text to float with the FormatSettings decimal mark (blanks around, sign, exponent; no thousands).
bool TryStrToFloat(const std::string& s, double& out);
bool TryStrToFloat(const std::string& s, double& out, char decimalSeparator);
double StrToFloatDef(const std::string& s, double def);
// For values read back from files: accepts "." and "," as decimal mark.
bool TryStrToFloatAny(const std::string& s, double& out);
// Writes a floating value for files: "." as decimal mark, shortest round-trip form.
std::string FloatToStrDot(double value);

// Text helpers with Delphi semantics (ASCII case mapping; Trim drops bytes <= ' ').
std::string Trim(const std::string& s);
std::string TrimLeft(const std::string& s);
std::string TrimRight(const std::string& s);
std::string UpperCase(const std::string& s);
std::string LowerCase(const std::string& s);
bool SameText(const std::string& a, const std::string& b);
bool StartsText(const std::string& prefix, const std::string& s);
bool EndsText(const std::string& suffix, const std::string& s);
bool ContainsText(const std::string& s, const std::string& sub);
// A regular file (or a link to one) at path; false for an empty path or any error.
bool FileExists(const std::string& path);

std::string StringReplaceAll(const std::string& s, const std::string& from, const std::string& to);
// 1-based Pos as the run-time library: 0 when not found.
int Pos(const std::string& sub, const std::string& s);
// 1-based Copy: out-of-range parts are clipped.
std::string Copy(const std::string& s, int index, int count);
