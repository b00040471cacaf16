#pragma once
// The X-axis time tool's preview: a date-time format ("Z_", "R_" or "D_" prefix and body) applied
// to a sample time in milliseconds.
#include "SysUtils.h"
#include "Types.h"

#include <cstdint>
#include <optional>
#include <string>

// The preview text of `format` for a sample of `ms` milliseconds; "D_" formats show `start`
// advanced by the sample. Separators come from `fs`. nullopt for a format without a known prefix.
std::optional<std::string> TimeFormatPreview(const std::string& format, int64_t ms, TDateTime start,
                                             const TFormatSettings& fs);

// The preview's next sample: advanced by `step` (0..99999); from 2147383647 on it starts again at
// `restart` (below 100000).
int64_t NextPreviewSample(int64_t ms, int step, int restart);
