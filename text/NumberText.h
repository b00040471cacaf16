#pragma once
// Number text of definition files (factors, offsets, time scale), read alike by the program and
// Framesmith.
#include <cstdint>
#include <string>

// Blanks around allowed, an optional sign, digits and at most one decimal separator, "." or ",",
// with at least one digit ("0.001", "0,001", "-2", ".5"). Empty text, "1.0.001", "1e-3" and
// "12 V" are no numbers.
bool IsDecimalNumber(const std::string& text);
// A number field of a definition file: empty or blank (the key's default applies) or a decimal
// number as above. Anything else is refused, never guessed.
bool IsDefinitionNumberText(const std::string& text);
// True when the text holds nothing but blanks and control characters.
bool IsBlankText(const std::string& text);

// An integer key of a definition or settings file: leading blanks, an optional sign, then decimal
// digits or a hex number written "$1F", "0x1F" or "x1F". Nothing may follow the digits. False
// (out untouched) for empty text, other characters or a value outside 64 bits.
bool TryParseInteger64(const std::string& text, int64_t& out);
// As above within 32 bits; a hex number may name the whole 32-bit pattern ("$FFFFFFFF" is -1).
bool TryParseInteger(const std::string& text, int32_t& out);
