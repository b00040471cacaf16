#include "text/Lines.h"

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  const size_t n = text.size();
  const char* const d = text.data();
  size_t start = 0;
  while (start < n) {
    size_t end = start;
    while (end < n && d[end] != '\r' && d[end] != '\n') ++end;
    lines.emplace_back(d + start, end - start);  // the last one, without a line end, is not empty here
    if (end == n) break;
    start = end + 1;
    if (d[end] == '\r' && start < n && d[start] == '\n') ++start;
  }
  return lines;
}
