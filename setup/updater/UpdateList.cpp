/*
 * Plain string work without file access or shared state: the list text is cut into lines, each
 * line into a destination prefix and a file name, and the name tested before a path is built.
 */
#include "UpdateList.h"

#include <algorithm>

namespace updater {

std::string ToFsPath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

TUpdateEntry SplitEntry(const std::string& line) {
  const auto eq = line.find('=');
  if (eq == std::string::npos) return {line, {}};
  if (eq + 1 == line.size()) return {line.substr(0, eq), "="};
  return {line.substr(0, eq), line.substr(eq + 1)};
}

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length 3 keeps the NUL in the searched set; a plain literal would end before it.
  return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::vector<std::string> SplitListLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    // Steps over the newline. Blank lines stay in the result, so index + 1 is the line number.
    pos = end + 1;
  }
  return lines;
}

std::string ListFilePath(const std::vector<std::string>& args, const std::string& programPath) {
  if (!args.empty()) return args.front();
  const auto slash = programPath.find_last_of('/');
  return (slash == std::string::npos ? std::string() : programPath.substr(0, slash + 1)) + "update.ini";
}

} // namespace updater
