#pragma once
// Shared helper routines: hex and number parsing, text splitting, time texts, files and
// file-type registration. Stateless; none raises for bad input: number routines give 0 or "0",
// file-type routines false, and the reason is logged to SiCoreHandling.
//
// Positions are 0-based indexes into the text (the first character is position 0).
#include "StringGrid.h"
#include "Types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Hex and byte routines

// Hexadecimal text (optional trailing "H" or "h") to a number; 0 for an empty text or one with
// a character that is no hex digit (both logged).
int64_t HexToInt(const std::string& text);
// Each byte as two upper-case hex digits ("AB" gives "4142").
std::string StrToHex(const std::string& text);
// The first two characters as a hex pair, without validation; a missing character counts as "0".
uint8_t HexPairToByte(const std::string& text);
// Hex pairs to the bytes they denote; a single character left over at the end is ignored.
std::string HexStrToStr(const std::string& text);
// HexToInt of the 2 / 4 characters at pos (clipped to the text).
int32_t HexByteAt(const std::string& text, int pos);
int32_t HexWordAt(const std::string& text, int pos);
double HexWordAtDiv1000(const std::string& text, int pos);
// Replaces the 4 characters at pos by the value as 4 upper-case hex digits.
void ReplaceHexWordAt(std::string& text, int pos, uint16_t value);

// ---------------------------------------------------------------------------------------------
// Number routines

bool IsDigits(const std::string& text);
// The text-to-integer conversion (32 bit, decimal or $/0x hex) accepts it.
bool IsInteger(const std::string& text);
bool IsFloat(const std::string& text);
// Not empty, only blanks and hex digits.
bool IsHexString(const std::string& text);
std::string DigitsOnly(const std::string& text);
int32_t CountChar(const std::string& text, char c);
// Bit 0..15 of value; other bit numbers give false.
bool BitSet(uint16_t value, int bit);
// KiB rounded up.
int64_t BytesToKB(int64_t bytes);
// The first number in free text in a form TryStrToFloat accepts with the current decimal
// separator ("1.234.567,89" gives "1234567.89" with "." as decimal separator), or "0".
std::string NormalizeNumberStr(const std::string& text);
// TryStrToFloat of NormalizeNumberStr; 0 when nothing can be read.
double StrToFloatTolerant(const std::string& text);
// The same value for a plain decimal ("-12", "3.5", "3,5": optional "-", digits, optionally one
// "." or "," and digits); false for any other text, which needs the full rules above.
bool TryPlainDecimal(std::string_view text, double& value);
// The first number with decimal character decimalChar, written with the current decimal
// separator; the other of "." and "," is skipped as thousands separator; "0" when none.
std::string ExtractNumber(const std::string& text, char decimalChar);
void DropLeadingMinus(std::string& text);
// Drops trailing "0" characters, then one trailing "," or ".".
void StripTrailingZeros(std::string& text);
// Stores the positions of the first maxCount ";" into positions from element 0 on (growing the
// vector when it is too short) and returns how many it stored.
int32_t GetSemicolonPositions(const std::string& text, std::vector<int32_t>& positions, int32_t maxCount);

// ---------------------------------------------------------------------------------------------
// Text routines

std::string ReplaceAll(const std::string& text, const std::string& searched, const std::string& replacement);
// "%1" .. "%9" of a pattern replaced by args in one pass (a replaced text is not searched again).
std::string Substitute(const std::string& pattern, const std::vector<std::string>& args);
// Position of the last c in text; -1 when it does not occur.
int32_t LastPos(char c, const std::string& text);
// The text before the first blank; the whole text when it has none.
std::string FirstWord(const std::string& text);
// Fields between delimiters; empty fields kept; the text behind the last delimiter gives a field
// only when it is not empty before trimming. trim drops blanks and control characters at both
// ends of each field; quoted lets a double quote toggle quoting (the quotes are dropped).
TStringList SplitString(const std::string& text, char delimiter, bool trim, bool quoted);
// Bytes 0..31 and 127 written as "<NUL>" .. "<US>", "<DEL>".
std::string StrToReadableAscii(const std::string& text);

enum TDuplicates { dupIgnore, dupAccept, dupError };
// Sorts in place without regard to case; duplicates already in the list stay.
void SortStringList(TStringList& list, TDuplicates duplicates);
// Sorts the rows below the fixed first row by the column's text without regard to case; rows
// with equal text by the rest of their row.
void SortStringGrid(TStringGrid& grid, int col);

// ---------------------------------------------------------------------------------------------
// Time routines (the current time is the host's clock)

// "hh:nn:ss,zzz" of a time.
std::string TimeString(TDateTime t);
// Milliseconds since midnight, right-aligned in 8 characters.
std::string TimeOfDayTicks();
TDateTime SecondsToDateTime(uint16_t seconds);
// "01h 02m 05s 500ms"; "00s" for no time at all.
std::string DurationToStr(double seconds);
// Applies a time-axis pattern ("R_", "Z_", "D_" prefix + body) to value, a number of seconds as
// text; value becomes the display text. base is the date-time that "D_" patterns count from.
void FormatDateTimePattern(const std::string& pattern, std::string& value, TDateTime base);

// ---------------------------------------------------------------------------------------------
// Files, INI files and file types

bool IsDirectory(const std::string& path);

// Special folder ids (the values of the Windows shell's CSIDL numbers).
constexpr int CSIDL_DESKTOP = 0x0000;
constexpr int CSIDL_PERSONAL = 0x0005;  // documents
constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;
constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
constexpr int CSIDL_PROGRAM_FILES = 0x0026;
// The folder's path (XDG folders; program files is the program's own folder), without creating
// it and without a trailing "/"; empty when it cannot be determined or the id is unknown.
std::string GetSpecialFolderPath(int csidl);
// The program's version as "a.b.c.d".
std::string GetExeVersion();
// Deletes the folder with everything below it. Symbolic links are removed, never followed.
void DirPurge(const std::string& folder);
// Lays out an existing INI file with FormatIniLines.
void FormatIniFile(const std::string& path);
TStringList FormatIniLines(const TStringList& lines);

// File types: a shared-mime-info file per extension and a desktop entry per type name in
// $XDG_DATA_HOME. All give false on any failure.
bool RegisterFileType(const std::string& ext, const std::string& typeName, const std::string& description,
                      const std::string& programPath, const std::string& argument, int iconIndex);
bool UnregisterFileType(const std::string& ext, const std::string& typeName);
bool FileTypeRegistered(const std::string& ext);
// $XDG_DATA_HOME and $XDG_CONFIG_HOME (absolute values only), else their defaults below $HOME;
// empty when no home folder is known.
std::string XdgDataHome();
std::string XdgConfigHome();

// Where the files of a file type go (empty for names that cannot be used as file names).
std::string FileTypeMimeFile(const std::string& ext);
std::string FileTypeDesktopFile(const std::string& typeName);
