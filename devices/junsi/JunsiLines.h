#pragma once
// Reading the Junsi "$" lines: fields split at ";" with blanks trimmed, whole numbers, keywords.
#include "BulkTransfer.h"
#include "DollarLine.h"
#include "Types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The text up to its first CR LF (all of it without one).
std::string_view JunsiLineOf(const Bytes& t);
std::vector<std::string_view> JunsiFields(std::string_view line);
// A whole decimal number (sign allowed); false for anything else.
bool JunsiInt(std::string_view field, int64_t& value);
// Digits only, as a number; -1 for an empty field or any other character.
int64_t JunsiDigits(std::string_view field);
// The text holds the keyword (lower case) in any case.
bool JunsiHasKeyword(const Bytes& t, std::string_view keyword);
// A line holding "$startbulk" starts the bulk transfer, one holding "$endbulk" ends it.
void JunsiBulkMarks(TQXBulkTransfer& bulk, const Bytes& t);

// A counted "$" line: "$" right behind the counter's ";", CR LF at the end and a matching
// checksum. When not, logs invalidText and the reasons; sum, when given, gets the checksum test.
bool JunsiCountedLineValid(const Bytes& t, TQXDollarSumField field, const std::string& invalidText,
                           TQXDollarSum* sum = nullptr);
