#pragma once
// Windows-1252 <-> UTF-8: the one codec for files that are fixed byte by byte or exchanged by users,
// shared by the program and Framesmith.
#include <cstdint>
#include <string>
#include <vector>

bool IsValidUtf8(const std::string& s);
std::string Win1252ToUtf8(const std::string& s);
// Characters without a Windows-1252 form become '?'.
std::string Utf8ToWin1252(const std::string& s);
// How a text file of ours is written: in Windows-1252 when it has a byte for every character, else
// the whole text as UTF-8 (which DecodeTolerant reads back), so that no character is lost.
std::string EncodeFileText(const std::string& utf8);
// Tolerant reader: valid UTF-8 stays as it is (a leading BOM is dropped), anything else is read
// as Windows-1252.
std::string DecodeTolerant(const std::string& bytes);

// Appends one code point as UTF-8 (surrogates and values past U+10FFFF as U+FFFD).
void AppendUtf8(std::string& out, uint32_t cp);
// The code points of a text read tolerantly (see DecodeTolerant).
std::vector<uint32_t> CodePoints(const std::string& text);
