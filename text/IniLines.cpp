#include "text/IniLines.h"

#include <cstddef>
#include <cstdint>

namespace {

// Every character up to the blank off both ends.
std::string_view Trimmed(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// The character at i folded to its small form; returns the number of bytes it takes. The capitals
// U+00C0 to U+00DE (not U+00D7, the multiplication sign) are C3 80 to C3 9E in UTF-8, their small
// forms 20h further.
std::size_t Folded(std::string_view s, std::size_t i, std::uint32_t& c) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b >= 'A' && b <= 'Z') {
    c = b + 32u;
    return 1;
  }
  if (b == 0xC3 && i + 1 < s.size()) {
    auto d = static_cast<unsigned char>(s[i + 1]);
    if (d >= 0x80 && d <= 0x9E && d != 0x97) d = static_cast<unsigned char>(d + 0x20);
    c = 0xC300u | d;
    return 2;
  }
  c = b;
  return 1;
}

}  // namespace

TIniLine ReadIniLine(std::string_view line) {
  TIniLine l;
  const std::string_view t = Trimmed(line);
  if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
    l.Kind = TIniLine::Section;
    l.Name = t.substr(1, t.size() - 2);
    return l;
  }
  const std::size_t eq = t.find('=');
  if (t.empty() || t[0] == ';' || eq == std::string_view::npos) return l;
  l.Kind = TIniLine::Key;
  l.Name = Trimmed(t.substr(0, eq));
  l.Value = Trimmed(t.substr(eq + 1));
  return l;
}

bool SameIniName(std::string_view a, std::string_view b) {
  // Folding keeps the number of bytes.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0, j = 0; i < a.size() && j < b.size();) {
    std::uint32_t x = 0, y = 0;
    i += Folded(a, i, x);
    j += Folded(b, j, y);
    if (x != y || (i == a.size()) != (j == b.size())) return false;
  }
  return true;
}
