#pragma once
// Numbers of the Junsi reports: little-endian words and longs, the signed ones in two's
// complement (FFFFh is -1, 8000h -32768).
#include "FieldReader.h"
#include "ValueRecord.h"

#include <cstddef>
#include <cstdint>

inline int32_t JunsiSignedWord(const TQXFieldReader& r, int offset) {
  return static_cast<int16_t>(r.WordLE(offset));
}
inline int64_t JunsiSignedLong(const TQXFieldReader& r, int offset) {
  return static_cast<int32_t>(r.DWordLE(offset));
}
inline int32_t JunsiWord(const TQXFieldReader& r, int offset) { return r.WordLE(offset); }

// Value i of the output record (ignored beyond its end).
inline void SetJunsiValue(TQXValues& values, size_t i, double v) {
  if (i >= values.size()) return;
  values[i].Value = v;
  values[i].Valid = true;
}
