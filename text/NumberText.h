#pragma once
// Number text of definition files (factors, offsets, time scale), read alike by the program and
// Framesmith.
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
