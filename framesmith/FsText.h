// Small text helpers of Framesmith: trimming, integer parsing and whole-file access. Strings are
// UTF-8 in memory. The codec, number text and line split are the program's own (text/), so that
// Framesmith reads a definition file as the program does.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "text/Codec.h"
#include "text/Lines.h"
#include "text/NumberText.h"

namespace fs {

// Removes every character up to and including the blank at both ends.
std::string Trim(const std::string& s);
// Number of characters of a UTF-8 text.
std::size_t Utf8Length(const std::string& s);
std::string PadRight(const std::string& s, std::size_t width);

std::string IntToStr(long long v);
// v with leading zeros to at least `width` digits.
std::string ZeroPad(int v, int width);

// Files larger than maxBytes are refused.
bool ReadFileBytes(const std::string& path, std::string& out, std::string& error,
                   std::size_t maxBytes = 8u << 20);
// Writes through a temporary file beside the target and renames it.
bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::string& error);
bool FileExists(const std::string& path);
std::string ExtractFileName(const std::string& path);

}  // namespace fs
