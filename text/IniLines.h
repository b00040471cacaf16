#pragma once
// The line reader of INI files (device files, Telemask definitions): one for the program's INI
// image and Framesmith's, so that both find the same sections and keys in a file.
#include <string_view>

// One line. A section header is a line that, without the blanks around it, begins with "[" and
// ends with "]" ("[Gerät] ; x" is none, and the keys after it stay in the section before); a key
// line holds "=" and does not begin with ";"; every other line is neither.
struct TIniLine {
  enum TKind { Other, Section, Key };
  TKind Kind = Other;
  std::string_view Name;   // the section's name between its brackets, or the key, without blanks around it
  std::string_view Value;  // after the first "=", without blanks around it
};
// The views look into `line`.
TIniLine ReadIniLine(std::string_view line);

// Section and key names compared without regard to case: the ASCII letters and, in UTF-8, the
// letters "À" to "Þ" (among them "Ä", "Ö", "Ü") with their small forms.
bool SameIniName(std::string_view a, std::string_view b);
