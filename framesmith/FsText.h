// Small text helpers of Framesmith: the Windows-1252 codec, trimming, integer
// parsing and whole-file access. Strings are UTF-8 in memory.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace fs {

std::string Win1252ToUtf8(const std::string& bytes);
// Characters without a Windows-1252 byte become '?'.
std::string Utf8ToWin1252(const std::string& text);
bool IsValidUtf8(const std::string& bytes);
// Valid UTF-8 stays (a BOM is dropped), anything else is read as Windows-1252.
std::string DecodeTolerant(const std::string& bytes);

// Removes every character up to and including the blank at both ends.
std::string Trim(const std::string& s);
// Number of characters of a UTF-8 text.
std::size_t Utf8Length(const std::string& s);
std::string PadRight(const std::string& s, std::size_t width);
// Lower case for comparing INI names: ASCII and the Latin-1 letters.
std::string FoldCase(const std::string& s);
bool SameText(const std::string& a, const std::string& b);

// Whole text as a decimal integer with optional sign, blanks around allowed.
bool TryParseInt(const std::string& s, int& out);
std::string IntToStr(long long v);
// A number as a Telemask definition's number fields (factor, offsets) hold it, the way Quorvix
// reads them exactly: blanks around allowed, an optional sign, digits and at most one decimal
// separator, "." or ",", with at least one digit ("0.001", "0,001", "-2", ".5"). Empty text,
// "1.0.001", "1e-3" and "12 V" are no numbers.
bool IsDecimalNumber(const std::string& s);
// v with leading zeros to at least `width` digits.
std::string ZeroPad(int v, int width);

std::vector<std::string> SplitLines(const std::string& text);

// Files larger than maxBytes are refused.
bool ReadFileBytes(const std::string& path, std::string& out, std::string& error,
                   std::size_t maxBytes = 8u << 20);
// Writes through a temporary file beside the target and renames it.
bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::string& error);
bool FileExists(const std::string& path);
std::string ExtractFileName(const std::string& path);

}  // namespace fs
