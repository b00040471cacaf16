#pragma once
// The list file: line 1 the source folder, then "<destination>=<file name>" lines.

#include <string>
#include <vector>

namespace updater {

struct TUpdateEntry {
  std::string Destination; // prefix, normally a folder ending with a separator
  std::string FileName;
};

// Backslashes of the list become slashes for the file system.
std::string ToFsPath(std::string path);

// Destination is everything before the first "=", the file name everything after it.
// A line without "=" is all destination; a line whose only "=" is its last character
// has the file name "=".
TUpdateEntry SplitEntry(const std::string& line);

// A file name must name a file directly inside the source folder: not empty, no
// separator of either kind, not "." or "..", no NUL byte.
bool IsPlainFileName(const std::string& name);

// Splits list text into lines (LF or CR LF); a final line end opens no further line.
std::vector<std::string> SplitListLines(const std::string& text);

// The list file to read: the first argument when given, else "update.ini" in the
// folder of the program path.
std::string ListFilePath(const std::vector<std::string>& args, const std::string& programPath);

} // namespace updater
