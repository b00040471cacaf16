#pragma once
// The fields of a text line split at a separator, up to the line's end (a stored record's trailer
// behind it is no field). Every separator counts; empty fields stay.
#include "Types.h"

#include <string_view>
#include <vector>

std::vector<std::string_view> LineFields(const Bytes& telegram, char separator);
