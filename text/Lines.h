#pragma once
// Line split of text files.
#include <string>
#include <vector>

// Splits text into lines at CR LF, LF or CR; a last line without a line end counts, an empty one
// does not.
std::vector<std::string> SplitLines(const std::string& text);
