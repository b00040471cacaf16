#pragma once
// Whole numbers of plain digits, as dates and times in text carry them.
#include <string>

// Digits only (no sign, no blanks); false for an empty text or more than nine digits.
inline bool DigitsToInt(const std::string& s, int& out) {
  if (s.empty() || s.size() > 9) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}
