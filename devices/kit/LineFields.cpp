/*
 * Cuts the telegram's first line into views on its own bytes, so the telegram must outlive the
 * fields; an empty line gives one empty field.
 */
#include "LineFields.h"

std::vector<std::string_view> LineFields(const Bytes& telegram, char separator) {
  std::string_view l(telegram);
  l = l.substr(0, l.find_first_of("\r\n"));
  std::vector<std::string_view> out;
  for (size_t start = 0;;) {
    const size_t p = l.find(separator, start);
    out.push_back(l.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
    if (p == std::string_view::npos) break;
    start = p + 1;
  }
  return out;
}
