#pragma once
// Basic value types shared by every layer.
#include <cstdint>
#include <string>
#include <vector>

// Telegrams, stored records and file contents are byte strings.
using Bytes = std::string;

// Days since 1899-12-30, fraction = time of day (as stored in files).
using TDateTime = double;

using TStringList = std::vector<std::string>;
