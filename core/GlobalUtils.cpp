/*
 * Provides free helper functions for hex and byte conversion, tolerant number parsing, text and
 * time formatting, XDG folder lookup, folder removal, INI layout and desktop file types. They keep
 * no state of their own, but number and date texts depend on the separators in FormatSettings(),
 * and failures are logged through SiCoreHandling, which must exist before a failing call. Number
 * parsing tries the exact conversion of TryPlainDecimal first and falls back to
 * NormalizeNumberStr, which cuts a number out of surrounding text. The file type functions derive
 * their paths from the same two name builders, so registering, querying and removing a type agree
 * on the files. Bad input mostly yields a neutral result such as 0, an empty text or false instead
 * of an exception.
 */
#include "GlobalUtils.h"
#include "PlainDecimal.h"

#include "DateTime.h"
#include "HostServices.h"
#include "IniFile.h"
#include "Log.h"
#include "Messages.h"
#include "QxVersion.h"
#include "SysUtils.h"
#include "text/Lines.h"
#include "text/Markup.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool IsDig(char c) { return c >= '0' && c <= '9'; }
bool IsSep(char c) { return c == ',' || c == '.'; }

void LogCore(const std::string& text) { SiCoreHandling->LogError(text); }

// Copy of count characters from a 0-based position, clipped to the text; negative positions give "".
std::string Sub(const std::string& text, int pos, int count) {
  // The sign is tested before the cast, because a negative position would turn into a huge
  // unsigned one. A count that runs past the end is clipped by substr.
  if (pos < 0 || count <= 0 || static_cast<size_t>(pos) >= text.size()) return {};
  return text.substr(static_cast<size_t>(pos), static_cast<size_t>(count));
}

// Searching backwards from position 0 can match at the start only, so the rest of a long text is
// not scanned.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Walks back from index `from` to the start: every fourth character must be t. On a break,
// false with lastT the index of the last t met (-1 when none).
bool GroupingValid(const std::string& w, int from, char t, int& lastT) {
  // For "1.234.567" with from = 8 and t = '.', the fourth characters are at indexes 5 and 1; both
  // are points, so the result is true. For "12.34.567" index 5 fits but index 1 holds '2', so it
  // is false with lastT = 5, and the caller can keep the "567" behind it. A negative from checks
  // nothing and gives true.
  lastT = -1;
  int j = 0;
  for (int i = from; i >= 0; --i) {
    if (++j == 4) {
      if (w[static_cast<size_t>(i)] != t) return false;
      j = 0;
      lastT = i;
    }
  }
  return true;
}

std::string LowerAscii(std::string s) { return LowerCase(s); }

// HOME wins when it is an absolute path; otherwise the home folder in the user database is used.
// Callers must handle an empty result, which means neither source gave an absolute path.
std::string HomeDir() {
  const char* h = std::getenv("HOME");
  if (h && h[0] == '/') return h;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
  return {};
}

// The size test keeps the root folder "/" from shrinking to an empty text.
std::string StripSlash(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

// A relative value counts as not set, as the XDG base directory rules demand, so callers move on
// to their default.
std::string EnvFolder(const char* name) {
  const char* v = std::getenv(name);
  if (v && v[0] == '/') return StripSlash(v);
  return {};
}

// A folder of the user's user-dirs.dirs (XDG_DOCUMENTS_DIR, XDG_DESKTOP_DIR), else HOME/fallback.
std::string XdgUserDir(const char* key, const char* fallback) {
  // The environment variable takes precedence over the entry in user-dirs.dirs.
  if (auto e = EnvFolder(key); !e.empty()) return e;
  const std::string home = HomeDir();
  if (home.empty()) return {};
  const std::string cfg = XdgConfigHome();
  std::string bytes;
  if (!cfg.empty() && ReadFileBytes(cfg + "/user-dirs.dirs", bytes, 1u << 16)) {
    for (const auto& raw : SplitLines(bytes)) {
      std::string line = Trim(raw);
      // This is a prefix test only; the check for '=' behind the key then rejects longer names
      // that merely begin with it.
      if (!StartsWith(line, key) || line.size() <= std::char_traits<char>::length(key)) continue;
      std::string rest = Trim(line.substr(std::char_traits<char>::length(key)));
      if (rest.empty() || rest[0] != '=') continue;
      rest = Trim(rest.substr(1));
      if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
      // The file usually stores values like "$HOME/Documents". Dropping the five characters of
      // "$HOME" leaves "/Documents", which is joined to the real home folder.
      if (StartsWith(rest, "$HOME")) rest = home + rest.substr(5);
      // The first absolute entry wins. A relative or empty value is skipped, and the search goes
      // on to later lines and finally the fallback.
      if (!rest.empty() && rest[0] == '/') return StripSlash(rest);
    }
  }
  return home + "/" + fallback;
}

}  // namespace

std::string XdgDataHome() {
  if (auto e = EnvFolder("XDG_DATA_HOME"); !e.empty()) return e;
  const std::string home = HomeDir();
  return home.empty() ? std::string() : home + "/.local/share";
}

std::string XdgConfigHome() {
  if (auto e = EnvFolder("XDG_CONFIG_HOME"); !e.empty()) return e;
  const std::string home = HomeDir();
  return home.empty() ? std::string() : home + "/.config";
}

// ---------------------------------------------------------------------------------------------
// Hex and byte routines

int64_t HexToInt(const std::string& text) {
  // An empty text is logged and gives 0, so a caller cannot tell it from a real zero by the result
  // alone.
  if (text.empty()) {
    LogCore("GlobalUtils - HexToInt -> Leerstring!");
    return 0;
  }
  std::string s = UpperCase(text);
  // One trailing H, the assembler notation for hex, is accepted: "1Fh" gives 31.
  if (s.back() == 'H') s.pop_back();
  uint64_t v = 0;  // wraps like the 64-bit original for over-long texts
  for (char c : s) {
    v *= 16;
    if (c >= '0' && c <= '9') v += static_cast<uint64_t>(c - '0');
    else if (c >= 'A' && c <= 'F') v += static_cast<uint64_t>(c - 'A' + 10);
    else {
      LogCore("GlobalUtils - HexToInt -> " + StrToReadableAscii(std::string(1, c)) + " : kein Hex-Zeichen!");
      return 0;
    }
  }
  // Sixteen digits fill the full 64 bits, so "FFFFFFFFFFFFFFFF" comes back as -1.
  return static_cast<int64_t>(v);
}

std::string StrToHex(const std::string& text) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 2);
  // The loop variable must be unsigned: with a signed char, bytes from 0x80 up would give a
  // negative index into the digit table.
  for (unsigned char c : text) {
    out += digits[c >> 4];
    out += digits[c & 0x0F];
  }
  return out;
}

// Unlike HexToInt this neither checks nor logs. A missing character counts as '0', so "A" gives
// 0xA0 (160) and an empty text gives 0.
uint8_t HexPairToByte(const std::string& text) {
  auto nibble = [](char ch) {
    unsigned char c = static_cast<unsigned char>(ch);
    // Lower case is folded to upper case first: 'a' (97) becomes 65, and 65 - 55 gives 10.
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
    return c > '9' ? static_cast<int>(c) - 55 : static_cast<int>(c) - 48;
  };
  const int hi = nibble(text.size() > 0 ? text[0] : '0');
  const int lo = nibble(text.size() > 1 ? text[1] : '0');
  return static_cast<uint8_t>((hi * 16 + lo) & 0xFF);
}

// Works on pairs, so the last character of a text with odd length is ignored: "4142" gives "AB",
// and "414" gives "A".
std::string HexStrToStr(const std::string& text) {
  std::string out;
  out.reserve(text.size() / 2);
  for (size_t i = 0; i + 1 < text.size(); i += 2) out += static_cast<char>(HexPairToByte(text.substr(i, 2)));
  return out;
}

// The position is 0-based. Outside the text Sub returns an empty text, which HexToInt logs and
// turns into 0; at the very end fewer digits are read.
int32_t HexByteAt(const std::string& text, int pos) { return static_cast<int32_t>(HexToInt(Sub(text, pos, 2))); }

// The word is unsigned: "FFFF" gives 65535, not -1.
int32_t HexWordAt(const std::string& text, int pos) { return static_cast<int32_t>(HexToInt(Sub(text, pos, 4))); }

// Reads a value stored in thousandths: "04D2" is 1234 and gives 1.234.
double HexWordAtDiv1000(const std::string& text, int pos) {
  return static_cast<double>(HexToInt(Sub(text, pos, 4))) / 1000.0;
}

void ReplaceHexWordAt(std::string& text, int pos, uint16_t value) {
  if (pos < 0) return;
  // A position behind the end is moved to the end, so the digits are appended there instead of
  // leaving a gap. Near the end fewer than four characters are erased and the text grows.
  const size_t p = std::min(static_cast<size_t>(pos), text.size());
  text.erase(p, 4);
  text.insert(p, IntToHex(value, 4));
}

// ---------------------------------------------------------------------------------------------
// Number routines

bool IsDigits(const std::string& text) {
  // The test for empty is needed because all_of is true for an empty range.
  return !text.empty() && std::all_of(text.begin(), text.end(), IsDig);
}

bool IsInteger(const std::string& text) {
  int32_t v;
  return TryStrToInt(text, v);
}

// Tolerant like StrToFloatTolerant: "12 km" counts as a number because NormalizeNumberStr reduces
// it to "12".
bool IsFloat(const std::string& text) {
  if (double v; TryPlainDecimal(text, v)) return true;
  const std::string n = NormalizeNumberStr(text);
  // NormalizeNumberStr returns "0" both for a zero and for text without a number. That result
  // therefore proves nothing, and just the literal text "0" is accepted then.
  if (n != "0") {
    double v;
    return TryStrToFloat(n, v);
  }
  return text == "0";
}

// Blanks are allowed, so a spaced byte list such as "0A FF" passes. HexToInt rejects blanks, so
// they have to be removed before converting.
bool IsHexString(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!(c == ' ' || IsDig(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string DigitsOnly(const std::string& text) {
  std::string out;
  for (char c : text)
    if (IsDig(c)) out += c;
  return out;
}

int32_t CountChar(const std::string& text, char c) {
  return static_cast<int32_t>(std::count(text.begin(), text.end(), c));
}

// The range test comes first because shifting by a negative count or by more than the width of the
// type is undefined.
bool BitSet(uint16_t value, int bit) { return bit >= 0 && bit <= 15 && ((value >> bit) & 1u) != 0; }

// Rounds up to whole units of 1024 bytes: 1 and 1024 give 1, 1025 gives 2.
int64_t BytesToKB(int64_t bytes) {
  // Adding 1023 would overflow here. These values all lie above the last multiple of 1024 that
  // fits the type, so the quotient plus one is exactly the rounded-up result.
  if (bytes > INT64_MAX - 1023) return bytes / 1024 + 1;  // no overflow near the top of the range
  return (bytes + 1023) / 1024;
}

// Each step works on what the previous one left in w, so their order matters. "abc -1.234,56 kg"
// becomes "-1.234,56 " after step 2 and "-1234" plus decimal sign plus "56" after step 9, written
// with the decimal separator of the settings. Failure is not reported separately; it gives "0".
std::string NormalizeNumberStr(const std::string& text) {
  // 1. from the first character that can start a number
  std::string w;
  size_t i = 0;
  while (i < text.size() && !(IsDig(text[i]) || IsSep(text[i]) || text[i] == '-')) ++i;
  if (i < text.size()) w = text.substr(i);
  // 2. up to the first character that cannot be part of it
  size_t k = 0;
  while (k < w.size() && (w[k] == ' ' || IsSep(w[k]) || w[k] == '-' || IsDig(w[k]))) ++k;
  // Blanks survive this cut on purpose, because a sign may stand apart from its number as in "-
  // 5"; steps 4 and 5 deal with them.
  w.resize(k);
  // 3. start at the first digit, keeping a sign or separator right before it
  if (!w.empty()) {
    const size_t f = w.find_first_of("0123456789");
    if (f == std::string::npos) {
      w = "0";
    } else if (f >= 2 && w[f - 2] == '-' && IsSep(w[f - 1])) {
      // Keeps both characters before the digit, as in "-.5" or "-,5"; step 7 then adds the missing
      // zero.
      w = w.substr(f - 2);
    } else if (f >= 1 && (IsSep(w[f - 1]) || w[f - 1] == '-')) {
      w = w.substr(f - 1);
    } else {
      // Walks back over blanks from the first digit. In "- 5" it reaches the minus and keeps it;
      // in ", 5" it meets the comma first and starts at the digit instead.
      for (size_t b = f; b-- > 0;) {
        if (w[b] == '-') {
          w = w.substr(b);
          break;
        }
        if (w[b] != ' ') {
          w = w.substr(f);
          break;
        }
      }
    }
  }
  // 4. no blanks between sign and number
  if (!w.empty() && w[0] == '-') {
    size_t e = 1;
    while (e < w.size() && w[e] == ' ') ++e;
    w.erase(1, e - 1);
  }
  // 5. the number ends after its first blank
  if (auto bl = w.find(' '); bl != std::string::npos) w.resize(bl + 1);
  // 6. a second sign ends it
  if (auto m = w.find('-', (!w.empty() && w[0] == '-') ? 1 : 0); m != std::string::npos) w.resize(m);
  // 7. numbers below one have at most one separator; complete a missing leading zero
  if (StartsWith(w, "-0.") || StartsWith(w, "-0,") || StartsWith(w, "-.") || StartsWith(w, "-,") ||
      StartsWith(w, "0,") || StartsWith(w, "0.") || StartsWith(w, ".") || StartsWith(w, ",")) {
    // A leading zero cannot begin a thousands group, so the first separator is taken as the
    // decimal sign and a second one ends the number: "0.123.456" becomes "0.123". Afterwards ",5"
    // becomes "0,5" and "-.5" becomes "-0.5".
    int n = 0;
    for (size_t q = 0; q < w.size(); ++q)
      if (IsSep(w[q]) && ++n == 2) {
        w.resize(q);
        break;
      }
    if (StartsWith(w, "-.") || StartsWith(w, "-,")) w.insert(1, "0");
    else if (StartsWith(w, ".") || StartsWith(w, ",")) w.insert(0, "0");
  }
  // 8. two separators in a row end the number
  w += ' ';
  // "1..5" is cut to "1" here. Without this step two neighbouring separators would reach the
  // grouping logic of step 9.
  for (size_t q = 0; q + 1 < w.size(); ++q)
    if (IsSep(w[q]) && IsSep(w[q + 1])) {
      w.resize(q);
      break;
    }
  // The blank appended above is already gone if the loop cut the text, hence the test before
  // removing it.
  if (!w.empty() && w.back() == ' ') w.pop_back();
  // 9. thousands and decimal separators
  // A blank left behind the number is not part of it (it would break the grouping check).
  while (!w.empty() && w.back() == ' ') w.pop_back();
  if (!w.empty()) {
    if (w.find('.') != std::string::npos && w.find(',') != std::string::npos) {
      // Once both kinds have been seen, the next separator of either kind ends the number:
      // "1.234,5.6" becomes "1.234,5". After this the kind that comes second occurs exactly once.
      bool point = false, comma = false;
      for (size_t q = 0; q < w.size(); ++q) {
        if (!IsSep(w[q])) continue;
        if (point && comma) {
          w.resize(q);
          break;
        }
        (w[q] == '.' ? point : comma) = true;
      }
    }
    // The counts are taken after the cut above. A lone separator of one kind leaves t at 0 and is
    // read as the decimal sign, so "1.234" means a little over one.
    const int P = CountChar(w, '.');
    const int C = CountChar(w, ',');
    char t = 0;
    if (P > 0 && C > 0) {
      // The kind that occurs more often separates thousands. With one of each, the first one does:
      // in "1.234,5" it is the point.
      if (C < P) t = '.';
      else if (P < C) t = ',';
      else t = w.find('.') < w.find(',') ? '.' : ',';
      const char dec = t == '.' ? ',' : '.';
      const size_t b = w.find(dec);
      int lastT;
      // Just the digits before the decimal sign are checked. If the grouping breaks, the part
      // behind the last fitting separator is kept, so "12.34.567,8" becomes "567,8"; if none
      // fitted, a zero and the fraction remain.
      if (!GroupingValid(w, static_cast<int>(b) - 1, t, lastT))
        w = lastT >= 0 ? w.substr(static_cast<size_t>(lastT) + 1) : "0" + w.substr(b);
    } else if ((P > 1 && C == 0) || (P == 0 && C > 1)) {
      // One kind occurring several times can only be grouping, so "1.234.567" is a whole number. A
      // trailing separator goes first because it would shift the groups of three. A text such as
      // "1.2.3" has no fitting group at all, becomes empty and ends as "0".
      t = P > 1 ? '.' : ',';
      if (!w.empty() && w.back() == t) w.pop_back();
      int lastT;
      if (!GroupingValid(w, static_cast<int>(w.size()) - 1, t, lastT))
        w = lastT >= 0 ? w.substr(static_cast<size_t>(lastT) + 1) : std::string();
    }
    if (t) w.erase(std::remove(w.begin(), w.end(), t), w.end());
    const char ds = FormatSettings().DecimalSeparator;
    // At most one separator is left by now, the decimal sign. Whichever character it is, it
    // becomes the one of the settings, which TryStrToFloat expects.
    if (auto q = w.find('.', 1); q != std::string::npos && !w.empty()) w[q] = ds;
    if (auto q = w.find(',', 1); q != std::string::npos && !w.empty()) w[q] = ds;
  }
  // 10.
  double v;
  if (w.empty() || !TryStrToFloat(w, v)) return "0";
  return w;
}

bool TryPlainDecimal(std::string_view text, double& value) {
  switch (ConvertPlainDecimal(text, value)) {
    case TPlainDecimal::Converted: return true;
    case TPlainDecimal::NotPlain: return false;
    case TPlainDecimal::Long: break;
  }
  // Too many digits for the shortcut: the full conversion of the same text with a "." separator.
  constexpr size_t kMax = 64;
  char buf[kMax];
  std::memcpy(buf, text.data(), text.size());
  // from_chars ignores the locale and knows only the point as decimal sign, so a comma is
  // exchanged in the copy and the caller's text stays as it is.
  if (const size_t sepAt = text.find_first_of(".,"); sepAt != std::string_view::npos) buf[sepAt] = '.';
  double v = 0;
  const auto r = std::from_chars(buf, buf + text.size(), v);
  // The whole text must have been consumed and the result must be finite. On failure this path
  // leaves value unassigned.
  if (r.ec != std::errc() || r.ptr != buf + text.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

double StrToFloatTolerant(const std::string& text) {
  if (double v; TryPlainDecimal(text, v)) return v;
  double v = 0;
  // Text without a number, infinity and NaN all give 0, so callers that must tell them from a real
  // zero need IsFloat as well.
  if (!TryStrToFloat(NormalizeNumberStr(text), v) || !std::isfinite(v)) return 0;
  return v;
}

// The caller names the decimal sign, and the other separator is skipped as grouping: "1,234.5"
// with '.' gives 1234, the decimal separator of the settings, and 5. Text before the number is
// ignored.
std::string ExtractNumber(const std::string& text, char decimalChar) {
  const char other = decimalChar == '.' ? ',' : '.';
  std::string out;
  bool started = false, haveDecimal = false;
  for (char c : text) {
    if (c == '-' || IsDig(c) || c == decimalChar) {
      if (c == decimalChar) {
        // A second decimal sign ends the number.
        if (haveDecimal) break;
        haveDecimal = true;
        out += FormatSettings().DecimalSeparator;
      } else {
        out += c;
      }
      started = true;
    } else if (c == ' ') {
      // A blank ends the number only once a digit or decimal sign has been taken. Leading blanks
      // and those after a lone minus are passed over, so "- 5 m" gives "-5".
      if (!out.empty() && (out[0] != '-' || out.size() >= 2)) break;
    } else if (started) {
      if (c != other) break;
    }
  }
  if (out.empty() || out == "-") return "0";
  return out;
}

void DropLeadingMinus(std::string& text) {
  if (!text.empty() && text[0] == '-') text.erase(0, 1);
}

// Expects a text with a decimal part: "1,500" becomes "1,5", and "2,00" becomes "2" because the
// bare separator goes too.
void StripTrailingZeros(std::string& text) {
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && IsSep(text.back())) text.pop_back();
}

// The positions are 0-based. The vector grows when needed but does not shrink, so entries from the
// returned count on may be left over from an earlier call and must not be read.
int32_t GetSemicolonPositions(const std::string& text, std::vector<int32_t>& positions, int32_t maxCount) {
  int32_t n = 0;
  for (size_t i = 0; i < text.size() && n < maxCount; ++i) {
    if (text[i] != ';') continue;
    if (static_cast<size_t>(n) >= positions.size()) positions.resize(static_cast<size_t>(n) + 1);
    positions[static_cast<size_t>(n++)] = static_cast<int32_t>(i);
  }
  return n;
}

// ---------------------------------------------------------------------------------------------
// Text routines

std::string ReplaceAll(const std::string& text, const std::string& searched, const std::string& replacement) {
  return StringReplaceAll(text, searched, replacement);
}

// Replaces %1 to %9: "%2-%1" with "a" and "b" gives "b-a". Inserted text goes straight to the
// output and is not searched again, so an argument may itself contain "%1". A placeholder without
// an argument stays as it is.
std::string Substitute(const std::string& pattern, const std::vector<std::string>& args) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
      const auto a = static_cast<size_t>(pattern[i + 1] - '1');
      if (a < args.size()) {
        out += args[a];
        ++i;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}

int32_t LastPos(char c, const std::string& text) {
  const auto p = text.rfind(c);
  return p == std::string::npos ? -1 : static_cast<int32_t>(p);
}

// Without a blank, find returns npos and substr then yields the whole text.
std::string FirstWord(const std::string& text) { return text.substr(0, text.find(' ')); }

TStringList SplitString(const std::string& text, char delimiter, bool trim, bool quoted) {
  TStringList out;
  std::string field;
  bool inQuotes = false;
  auto add = [&] { out.push_back(trim ? Trim(field) : field); };
  for (char c : text) {
    if (quoted && c == '"') {
      // Quote characters switch the mode and are not copied into the field; a delimiter between
      // them is ordinary text.
      inQuotes = !inQuotes;
    } else if (c == delimiter && !inQuotes) {
      add();
      field.clear();
    } else {
      field += c;
    }
  }
  // An empty field at the end is not added, while empty fields in between are: "a;b;" gives two
  // entries and "a;;b" three.
  if (!field.empty()) add();
  return out;
}

std::string StrToReadableAscii(const std::string& text) {
  static const char* names[32] = {"<NUL>", "<SOH>", "<STX>", "<ETX>", "<EOT>", "<ENQ>", "<ACK>", "<BEL>",
                                  "<BS>",  "<TAB>", "<LF>",  "<VT>",  "<FF>",  "<CR>",  "<SO>",  "<SI>",
                                  "<DLE>", "<DC1>", "<DC2>", "<DC3>", "<DC4>", "<NAK>", "<SYN>", "<ETB>",
                                  "<CAN>", "<EM>",  "<SUB>", "<Esc>", "<FS>",  "<GS>",  "<RS>",  "<US>"};
  std::string out;
  out.reserve(text.size());
  // Bytes from 128 up pass unchanged, which keeps UTF-8 text intact. The unsigned type stops them
  // from counting as below 32.
  for (unsigned char c : text) {
    if (c < 32) out += names[c];
    else if (c == 127) out += "<DEL>";
    else out += static_cast<char>(c);
  }
  return out;
}

void SortStringList(TStringList& list, TDuplicates duplicates) {
  (void)duplicates;  // a plain list keeps what it holds; the mode only matters for later inserts
  // The comparison ignores case, and the stable sort leaves entries that differ only in case in
  // their previous order.
  std::stable_sort(list.begin(), list.end(),
                   [](const std::string& a, const std::string& b) { return LowerAscii(a) < LowerAscii(b); });
}

void SortStringGrid(TStringGrid& grid, int col) {
  if (col < 0 || col >= grid.ColCount()) {
    LogCore("GlobalUtils - SortStringGrid -> Spalte " + std::to_string(col) + " nicht vorhanden!");
    return;
  }
  struct Row {
    std::string key, rest;
    std::vector<std::string> cells;
  };
  std::vector<Row> rows;
  // Row 0 is left out of the sort and keeps its place as the heading.
  for (int r = 1; r < grid.RowCount(); ++r) {
    Row row;
    row.cells = grid.Row(r);
    row.key = LowerAscii(grid.Cell(col, r));
    // All cells together decide between rows with equal keys. The tab keeps cell borders apart, so
    // "ab" and "c" do not compare equal to "a" and "bc".
    for (const auto& c : row.cells) row.rest += LowerAscii(c) + '\t';
    rows.push_back(std::move(row));
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return a.key != b.key ? a.key < b.key : a.rest < b.rest;
  });
  // The rows were copied out in full before, so overwriting the grid in place loses nothing. The
  // offset of 1 skips the heading.
  for (size_t i = 0; i < rows.size(); ++i) grid.SetRow(static_cast<int>(i) + 1, rows[i].cells);
}

// ---------------------------------------------------------------------------------------------
// Time routines

std::string TimeString(TDateTime t) {
  const TDateParts p = DecodeDateTime(t);
  return Format("%.2d:%.2d:%.2d,%.3d", {p.Hour, p.Minute, p.Second, p.MilliSecond});
}

std::string TimeOfDayTicks() {
  const TDateParts p = DecodeDateTime(HostNow());
  // Milliseconds since midnight, padded on the left to eight places. The largest value,
  // 23:59:59.999, is 86399999 and fills them exactly, so all results have equal length.
  return Format("%8d", {p.Hour * 3600000 + p.Minute * 60000 + p.Second * 1000 + p.MilliSecond});
}

// A TDateTime counts in days, so 43200 seconds give 0.5. The 16-bit argument ends at 65535
// seconds, a little over 18 hours.
TDateTime SecondsToDateTime(uint16_t seconds) { return static_cast<double>(seconds) / 86400.0; }

std::string DurationToStr(double seconds) {
  // The limit keeps the whole seconds within a 64-bit integer, whose maximum is about 9.22e18.
  if (!std::isfinite(seconds) || std::fabs(seconds) >= 9.0e18) {
    LogCore("GlobalUtils - DurationToStr -> ungültige Dauer!");
    return "00s";
  }
  const auto& fs = FormatSettings();
  // The value is split as text: 3661.5 becomes "3661.500000", of which "3661" and the first three
  // decimals "500" are used, giving "01h 01m 01s 500ms". Further decimals are cut off, not rounded
  // to milliseconds.
  std::string t = Format("%10.6f", {seconds});
  // If both separators are the same character, removing one would also remove the decimal sign, so
  // nothing is erased then.
  if (fs.ThousandSeparator != fs.DecimalSeparator) t.erase(std::remove(t.begin(), t.end(), fs.ThousandSeparator), t.end());
  size_t p = t.find(',');
  if (p == std::string::npos) p = t.find('.');
  const std::string whole = Trim(t.substr(0, p));
  const std::string frac = p == std::string::npos ? std::string() : t.substr(p + 1);
  int64_t n = 0;
  if (!TryStrToInt64(whole, n)) {
    LogCore("GlobalUtils - DurationToStr -> ungültige Dauer!");
    return "00s";
  }
  const int64_t ms = StrToIntDef(frac.substr(0, 3), 0);
  const int64_t s = n % 60, m = (n / 60) % 60, h = n / 3600;
  std::string out;
  // Units that are zero are left out. Each unit but the last brings its own trailing blank, so
  // 3600 seconds give "01h " with the blank.
  if (h > 0) out += Format("%.2dh ", {h});
  if (m > 0) out += Format("%.2dm ", {m});
  if (s > 0) out += Format("%.2ds ", {s});
  if (ms > 0) out += Format("%3dms", {ms});
  return out.empty() ? "00s" : out;
}

void FormatDateTimePattern(const std::string& pattern, std::string& value, TDateTime base) {
  const auto& fs = FormatSettings();
  // The first two characters select the mode: R_ and Z_ print a duration in units, with R_
  // dropping leading zeros, and D_ prints a date counted from base. value carries the seconds in
  // and the finished text out.
  const std::string prefix = pattern.substr(0, 2);
  std::string body = pattern.size() > 2 ? pattern.substr(2) : std::string();

  // 2. sign and thousands separators
  bool negative = false;
  // The sign is taken off so that the arithmetic below works on a plain amount; the duration modes
  // put it back at the end.
  if (!value.empty() && value[0] == '-') {
    negative = true;
    value.erase(0, 1);
  }
  // The seconds text is the program's own (never grouped) and comes with either decimal sign,
  // whatever the thousands separator of the settings is: a lone "," or "." is the decimal sign.
  // Only a text that holds both signs, or one sign more than once, is grouped; its grouping goes.
  const size_t commas = static_cast<size_t>(std::count(value.begin(), value.end(), ','));
  const size_t points = static_cast<size_t>(std::count(value.begin(), value.end(), '.'));
  if (commas > 0 && points > 0) {
    // With both signs present the later one is the decimal sign: "1.234,5" becomes "1234,5".
    const char dec = value[value.find_last_of(",.")];
    value.erase(std::remove(value.begin(), value.end(), dec == ',' ? '.' : ','), value.end());
  } else if (commas > 1 || points > 1) {
    value.erase(std::remove(value.begin(), value.end(), commas > 1 ? ',' : '.'), value.end());
  }

  // 3. whole part and three fraction digits
  std::string whole = value, frac = "000";
  // The fraction is brought to exactly three digits, so it reads as milliseconds: "12,5" gives
  // "500", and "12.3456" gives "345".
  if (auto d = value.find_first_of(",."); d != std::string::npos) {
    whole = value.substr(0, d);
    frac = value.substr(d + 1);
  }
  if (frac.size() < 3) frac.append(3 - frac.size(), '0');
  else frac.resize(3);

  // 4.
  const int64_t secs = StrToInt64Def(whole, -1);
  const int64_t millis = StrToInt64Def(DigitsOnly(frac), 0);

  // 5. running totals
  if (body.find("sum") != std::string::npos) {
    // Totals are replaced before the single units, since the later replacement of "%d" or "%h"
    // would otherwise tear tokens like "%dsum" apart.
    const double total = static_cast<double>(secs) * 1000.0 + static_cast<double>(millis);
    struct Sum {
      const char* token;
      double divisor;
      const char* fmt;
    };
    // Each token ending in "sumr" stands before its shorter partner; in the other order "%dsum"
    // would match inside "%dsumr" and leave an "r" behind. The divisor is the unit's length in
    // milliseconds: 5400000 ms with "%hsum" give 1.5, shown with three decimals.
    static const Sum sums[] = {{"%dsumr", 86400000.0, "%.0f"}, {"%dsum", 86400000.0, "%.3f"},
                               {"%hsumr", 3600000.0, "%.0f"},  {"%hsum", 3600000.0, "%.3f"},
                               {"%nsumr", 60000.0, "%.0f"},    {"%nsum", 60000.0, "%.2f"},
                               {"%ssumr", 1000.0, "%.0f"},     {"%ssum", 1000.0, "%.3f"},
                               {"%zsum", 1.0, "%.0f"}};
    for (const auto& s : sums)
      if (body.find(s.token) != std::string::npos) body = ReplaceAll(body, s.token, Format(s.fmt, {total / s.divisor}));
  }

  if (prefix == "R_" || prefix == "Z_") {
    // Splits the total into days and the remaining hours, minutes and seconds: 90061 seconds are 1
    // day, 1 hour, 1 minute and 1 second.
    const int64_t s = secs % 60, n = (secs / 60) % 60, h = (secs / 3600) % 24, d = secs / 86400;
    std::string r = body;
    // The long tokens must come first; replacing "%d" before "%dd" would leave a stray "d" in the
    // text.
    r = ReplaceAll(r, "%dd", Format("%2.2d", {d}));
    r = ReplaceAll(r, "%d", Format("%1d", {d}));
    r = ReplaceAll(r, "%hh", Format("%2.2d", {h}));
    r = ReplaceAll(r, "%h", Format("%1d", {h}));
    r = ReplaceAll(r, "%nn", Format("%2.2d", {n}));
    r = ReplaceAll(r, "%n", Format("%1d", {n}));
    r = ReplaceAll(r, "%ss", Format("%2.2d", {s}));
    r = ReplaceAll(r, "%s", Format("%1d", {s}));
    r = ReplaceAll(r, "%zzz", Format("%3.3d", {millis}));
    r = ReplaceAll(r, "%z", Format("%1d", {millis}));
    r = ReplaceAll(r, "%/", std::string(1, fs.DateSeparator));
    r = ReplaceAll(r, "%:", std::string(1, fs.TimeSeparator));
    // Double quotes just enclose literal text in the pattern and are not printed.
    r.erase(std::remove(r.begin(), r.end(), '"'), r.end());
    if (prefix == "R_" && !r.empty()) {
      // drop leading zero units
      bool kept = false;
      // Cuts to the first digit from 1 to 9 or to the character right before a decimal sign:
      // "00:05:07" becomes "5:07", and "00:00,250" becomes "0,250". If neither is found, the
      // result is "0".
      for (size_t i = 0; i < r.size(); ++i) {
        const bool nextIsSep = i + 1 < r.size() && IsSep(r[i + 1]);
        if ((r[i] >= '1' && r[i] <= '9') || nextIsSep) {
          r = r.substr(i);
          kept = true;
          break;
        }
      }
      if (!kept) r = "0";
    }
    // A pattern that leaves nothing falls back to the plain seconds with their three decimals.
    if (r.empty()) r = whole + fs.DecimalSeparator + frac;
    else if (negative) r = "-" + r;
    value = " " + r + " ";
  } else if (prefix == "D_") {
    // Turns the body into a FormatDateTime pattern: the percent signs go, and literal text gets
    // single quotes instead of double ones.
    body.erase(std::remove(body.begin(), body.end(), '%'), body.end());
    std::replace(body.begin(), body.end(), '"', '\'');
    const int64_t limited = std::min<int64_t>(secs, 92233720368547LL);
    value = FormatDateTime(body, base + static_cast<double>(limited) / 86400.0);
  }
}

// ---------------------------------------------------------------------------------------------
// Files, INI files and file types

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  // The overload with an error code does not throw; a missing or unreadable path gives false.
  // Links are followed, so a link to a folder counts as one.
  return !path.empty() && fs::is_directory(path, ec);
}

// Maps the Windows folder numbers to their Linux counterparts. Roaming and local application data
// share one folder, as XDG makes no such distinction.
std::string GetSpecialFolderPath(int csidl) {
  try {
    switch (csidl) {
      case CSIDL_APPDATA:
      case CSIDL_LOCAL_APPDATA:
        return XdgDataHome();
      case CSIDL_PERSONAL:
        return XdgUserDir("XDG_DOCUMENTS_DIR", "Documents");
      case CSIDL_DESKTOP:
      case CSIDL_DESKTOPDIRECTORY:
        return XdgUserDir("XDG_DESKTOP_DIR", "Desktop");
      case CSIDL_PROGRAM_FILES: {
        std::error_code ec;
        // There is no common program folder here, so the folder of the running executable takes
        // its place.
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        if (ec) return {};
        return exe.parent_path().string();
      }
      default:
        LogCore("GlobalUtils - GetSpecialFolderPath -> unbekannter Ordner " + std::to_string(csidl));
        return {};
    }
  } catch (const std::exception& e) {
    LogCore(std::string("GlobalUtils - GetSpecialFolderPath -> ") + e.what());
    return {};
  }
}

std::string GetExeVersion() {
  const std::string v = QX_VERSION;
  if (v.empty()) return {};
  std::vector<std::string> parts;
  for (const auto& p : SplitString(v, '.', true, false)) {
    if (parts.size() == 4) break;
    // Five digits are enough for a 16-bit part. Larger numbers are reduced to their low 16 bits,
    // so 70000 would become 4464.
    const std::string digits = DigitsOnly(p).substr(0, 5);
    parts.push_back(std::to_string(digits.empty() ? 0 : (StrToIntDef(digits, 0) & 0xFFFF)));
  }
  while (parts.size() < 4) parts.push_back("0");
  return parts[0] + "." + parts[1] + "." + parts[2] + "." + parts[3];
}

namespace {

void ReportPurgeError(const std::string& folder, const std::string& message) {
  ShowMessageBox(TMsgKind::Error, TranslateText("GlobalUtils", "Verzeichnis löschen - Exception") + "\r\n" +
                                      TranslateText("GlobalUtils", "Fehlermeldung: ") + message + "\r\n" +
                                      TranslateText("GlobalUtils", "Verzeichnis: ") + folder);
  LogCore("GlobalUtils - DirPurge -> Verzeichnis löschen - Exception Fehlermeldung: " + message +
          " Verzeichnis: " + folder);
}

// False when something below or the folder itself could not be removed.
bool PurgeFolder(const fs::path& folder) {
  // Remembers that a folder below failed and has been reported, so its parents do not show a
  // further message for the same cause.
  bool nestedFailed = false;
  try {
    // The entries are collected before the first removal, because changing a folder while
    // iterating over it leaves open which entries still turn up.
    std::vector<fs::directory_entry> entries;
    for (const auto& e : fs::directory_iterator(folder)) entries.push_back(e);
    for (const auto& e : entries) {
      // symlink_status: a link to a folder is removed as a link, never entered
      if (fs::is_directory(e.symlink_status())) {
        if (!PurgeFolder(e.path())) nestedFailed = true;
      } else {
        // An exception here ends the work on this folder, and its remaining entries stay. The
        // parent just gets false and goes on with its other entries.
        fs::remove(e.path());
      }
    }
  } catch (const fs::filesystem_error& ex) {
    ReportPurgeError(folder.string(), ex.code().message());
    return false;
  } catch (const std::exception& ex) {
    ReportPurgeError(folder.string(), ex.what());
    return false;
  }
  std::error_code ec;
  fs::remove(folder, ec);
  if (ec) {
    // a failure below was reported already; the folder is then still in use
    if (!nestedFailed) ReportPurgeError(folder.string(), ec.message());
    return false;
  }
  return !nestedFailed;
}

}  // namespace

void DirPurge(const std::string& folder) {
  if (folder.empty()) return;
  std::error_code ec;
  // symlink_status looks at the path itself, so a link is recognised before any folder behind it
  // could be entered. Empty, missing and non-folder paths are ignored silently.
  const auto st = fs::symlink_status(folder, ec);
  if (ec || !fs::exists(st)) return;
  if (fs::is_symlink(st)) {
    // the folder is only a link: remove the link, leave its target alone
    fs::remove(folder, ec);
    if (ec) ReportPurgeError(folder, ec.message());
    return;
  }
  if (!fs::is_directory(st)) return;
  PurgeFolder(folder);
}

// Rebuilds the layout from trimmed lines. Existing blank lines are dropped and set anew, lines
// starting with '#' are kept, and other lines without '=' outside section headers are left out.
TStringList FormatIniLines(const TStringList& lines) {
  TStringList out;
  bool firstSection = true;
  for (size_t idx = 0; idx < lines.size(); ++idx) {
    const std::string t = Trim(lines[idx]);
    if (t.empty()) continue;
    if (t[0] == '[') {
      if (!firstSection) out.push_back("");
      firstSection = false;
      out.push_back(t);
      continue;
    }
    if (t[0] == '#') {
      out.push_back(t);
      continue;
    }
    // Just the first '=' separates key and value, so a value may contain further ones.
    const auto eq = t.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = Trim(t.substr(0, eq));
    const std::string val = Trim(t.substr(eq + 1));
    std::string line = key;
    // Pads the key so that the equals signs line up in one column; keys of 32 or more characters
    // push theirs to the right.
    if (line.size() < 32) line.append(32 - line.size(), ' ');
    out.push_back(line + "= " + val);
    // Closes certain groups of keys with a blank line. For the last of the three the position in
    // the input counts as well: it applies from the 32nd line on, with blank lines included.
    if (StartsWith(key, "OffsetSumme") || StartsWith(key, "OneAxisGroup") ||
        (StartsWith(key, "WerteAnzahl") && idx + 1 >= 32))
      out.push_back("");
  }
  return out;
}

void FormatIniFile(const std::string& path) {
  std::error_code ec;
  // A missing file or a path that is no regular file is left alone without a log entry.
  if (path.empty() || !fs::is_regular_file(path, ec)) return;
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) {
    LogCore("GlobalUtils - FormatIniFile -> Datei kann nicht gelesen werden: " + path);
    return;
  }
  std::string text;
  for (const auto& l : FormatIniLines(SplitLines(bytes))) text += l + "\r\n";
  if (!WriteFileAtomic(path, text)) LogCore("GlobalUtils - FormatIniFile -> Datei kann nicht geschrieben werden: " + path);
}

// ---------------------------------------------------------------------------------------------
// File types

namespace {

// Letters, digits, '-' and '_' exclude slashes and points, so a checked name cannot lead out of
// the folder it is built into, and it needs no escaping in the XML text.
bool NameChar(char c) {
  return IsDig(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
}

// ".qxr" or "qxr" -> "qxr"; empty when the extension cannot be used in a file name.
std::string ExtName(const std::string& ext) {
  std::string e = (!ext.empty() && ext[0] == '.') ? ext.substr(1) : ext;
  if (e.empty() || e.size() > 32 || !std::all_of(e.begin(), e.end(), NameChar)) return {};
  return LowerAscii(e);
}

// "Quorvix-Datei" -> "quorvix-datei"; empty when unusable.
std::string TypeName(const std::string& typeName) {
  if (typeName.empty() || typeName.size() > 64 || !std::all_of(typeName.begin(), typeName.end(), NameChar)) return {};
  return LowerAscii(typeName);
}

// Needs a usable type name, or only the prefix comes back. RegisterFileType ensures this by
// testing the desktop file path first.
std::string MimeTypeOf(const std::string& typeName) { return "application/x-" + TypeName(typeName); }

// A line break in a value would start a new line in the desktop entry. The cast keeps UTF-8 bytes,
// negative as signed chars, from counting as control characters.
bool HasControl(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; });
}

// A desktop-entry string value: backslashes doubled.
std::string DesktopString(const std::string& s) { return ReplaceAll(s, "\\", "\\\\"); }

// One quoted argument of an Exec line, escaped for quoting and then as a string value.
std::string ExecArg(const std::string& s) {
  // The two layers must run in this order: '$' first becomes a backslash and '$' for the quoting,
  // then the backslash is doubled as a string value. A '%' is doubled so that it is not read as a
  // field code.
  std::string q = "\"";
  for (char c : s) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') q += '\\';
    if (c == '%') q += '%';
    q += c;
  }
  q += '"';
  return DesktopString(q);
}

// Runs a program found on PATH with its output discarded and waits for it; false when it is
// missing or fails.
bool RunTool(std::vector<std::string> args) {
  // The pointers refer to the strings in args, which is why it is taken by value and must not
  // change until the program has been started.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  // A signal may interrupt the wait, so it is repeated on EINTR. Waiting also clears away the
  // finished child process.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The desktop reads file types and the programs for them from caches: both are brought up to
// date for the user's data folder, and the program of a registered type becomes its default.
void UpdateFileTypeCaches(const std::string& data, const std::string& desktopFile, const std::string& mime) {
  if (!RunTool({"update-mime-database", data + "/mime"}))
    LogCore("GlobalUtils - Dateitypen: update-mime-database fehlt oder schlug fehl für " + data + "/mime");
  // The result is ignored here, so a missing tool leaves no log entry.
  RunTool({"update-desktop-database", data + "/applications"});
  // Without a desktop file, as when a type is being removed, no default program is set. xdg-mime
  // expects the bare file name of the entry, not its path.
  if (!desktopFile.empty() && !RunTool({"xdg-mime", "default", fs::path(desktopFile).filename().string(), mime}))
    LogCore("GlobalUtils - Dateitypen: xdg-mime fehlt oder schlug fehl für " + mime);
}

bool WriteWithFolder(const std::string& path, const std::string& bytes) {
  std::error_code ec;
  // A folder that exists already is not an error, so this also works for repeated registration.
  fs::create_directories(fs::path(path).parent_path(), ec);
  if (ec) return false;
  return WriteFileAtomic(path, bytes);
}

}  // namespace

// The case and a leading point do not matter: ".QXR" and "qxr" lead to the same file. An empty
// result means an unusable extension or no data folder, and callers must check for it.
std::string FileTypeMimeFile(const std::string& ext) {
  const std::string e = ExtName(ext);
  const std::string data = XdgDataHome();
  if (e.empty() || data.empty()) return {};
  return data + "/mime/packages/quorvix-" + e + ".xml";
}

std::string FileTypeDesktopFile(const std::string& typeName) {
  std::string t = TypeName(typeName);
  const std::string data = XdgDataHome();
  if (t.empty() || data.empty()) return {};
  // The prefix is added only where it is missing, so a type name that carries it already does not
  // get it twice.
  if (!StartsWith(t, "quorvix-")) t = "quorvix-" + t;
  return data + "/applications/" + t + ".desktop";
}

bool RegisterFileType(const std::string& ext, const std::string& typeName, const std::string& description,
                      const std::string& programPath, const std::string& argument, int iconIndex) {
  (void)iconIndex;  // desktop entries name no icon index
  try {
    // Both paths are worked out before anything is written; an unusable extension or type name
    // therefore leaves no file behind.
    const std::string mimeFile = FileTypeMimeFile(ext);
    const std::string desktopFile = FileTypeDesktopFile(typeName);
    if (mimeFile.empty() || desktopFile.empty()) {
      LogCore("GlobalUtils - RegisterFileType -> ungültige Dateiendung oder Typname: " + ext + " / " + typeName);
      return false;
    }
    if (HasControl(description) || HasControl(programPath) || HasControl(argument) || programPath.empty()) {
      LogCore("GlobalUtils - RegisterFileType -> ungültige Beschreibung, Programmpfad oder Argument");
      return false;
    }
    const std::string mime = MimeTypeOf(typeName);
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"" + mime + "\">\n"
        "    <comment>" + XmlEscape(description) + "</comment>\n"
        "    <glob pattern=\"*." + ExtName(ext) + "\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n";
    if (!WriteWithFolder(mimeFile, xml)) {
      LogCore("GlobalUtils - RegisterFileType -> Datei kann nicht geschrieben werden: " + mimeFile);
      return false;
    }
    // The Windows placeholder "%1" becomes the field code %f, which must stay outside quotes to be
    // replaced by the file name. Other text is passed as one quoted argument.
    const std::string exec = ExecArg(programPath) + " " + (argument == "%1" ? std::string("%f") : ExecArg(argument));
    const std::string entry =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=" + DesktopString(description) + "\n"
        "Exec=" + exec + "\n"
        "MimeType=" + mime + ";\n"
        "NoDisplay=true\n"
        "Terminal=false\n";
    if (!WriteWithFolder(desktopFile, entry)) {
      LogCore("GlobalUtils - RegisterFileType -> Datei kann nicht geschrieben werden: " + desktopFile);
      return false;
    }
    // Runs after both files are in place, because the tools read them. Their failure does not
    // change the result.
    UpdateFileTypeCaches(XdgDataHome(), desktopFile, mime);
    return true;
  } catch (const std::exception& e) {
    LogCore(std::string("GlobalUtils - RegisterFileType -> ") + e.what());
    return false;
  }
}

bool UnregisterFileType(const std::string& ext, const std::string& typeName) {
  try {
    const std::string mimeFile = FileTypeMimeFile(ext);
    const std::string desktopFile = FileTypeDesktopFile(typeName);
    if (mimeFile.empty() || desktopFile.empty()) {
      LogCore("GlobalUtils - UnregisterFileType -> ungültige Dateiendung oder Typname: " + ext + " / " + typeName);
      return false;
    }
    std::error_code ec;
    // remove also returns false when the file did not exist, so a type that was not registered
    // gives false and the desktop file is then not touched.
    if (!fs::remove(mimeFile, ec) || ec) return false;
    if (!fs::remove(desktopFile, ec) || ec) return false;
    // The empty arguments skip setting a default program; the caches are still rebuilt so that the
    // type disappears.
    UpdateFileTypeCaches(XdgDataHome(), {}, {});
    return true;
  } catch (const std::exception& e) {
    LogCore(std::string("GlobalUtils - UnregisterFileType -> ") + e.what());
    return false;
  }
}

bool FileTypeRegistered(const std::string& ext) {
  try {
    const std::string mimeFile = FileTypeMimeFile(ext);
    std::error_code ec;
    // Just the MIME package file counts; whether the desktop entry exists or is the default
    // program is not checked.
    return !mimeFile.empty() && fs::is_regular_file(mimeFile, ec);
  } catch (const std::exception&) {
    return false;
  }
}
