#pragma once
// The trailer the recording puts behind every stored telegram: a 4-byte marker and the channel's
// telegram counter, both 32-bit little-endian. The trailer is always the last 8 bytes.
#include "Types.h"

#include <cstdint>
#include <string_view>

constexpr int kRecordTrailerSize = 8;
// Marker of a telegram received live and of one imported from a file.
constexpr uint32_t kMarkerLive = 0;
constexpr uint32_t kMarkerImported = 0x14000000;
// Bit value of the marker's first byte that forces a new data set.
constexpr uint32_t kMarkerNewDataSet = 0x08;

struct TQXRecordTrailer {
  uint32_t Marker = 0;
  uint32_t Counter = 0;
};

// Appends marker and counter.
void AppendRecordTrailer(Bytes& record, uint32_t marker, uint32_t counter);
// Telegram, marker and counter as one stored record.
Bytes MakeStoredRecord(const Bytes& telegram, uint32_t marker, uint32_t counter);
// Appends one stored record to a recording's bytes: for variable-length records (sized) first
// the record's length (telegram and trailer, 32-bit little-endian), then telegram and trailer.
void AppendStoredRecord(Bytes& recording, std::string_view telegram, bool sized, uint32_t marker, uint32_t counter);
// True when the record is long enough to carry a trailer.
inline bool HasRecordTrailer(const Bytes& record) { return record.size() >= static_cast<size_t>(kRecordTrailerSize); }
// Marker and counter of a record; both 0 for a record too short to carry them.
TQXRecordTrailer ReadRecordTrailer(const Bytes& record);
// Reads marker and counter at pos (the telegram's length); both 0 where the record ends early.
TQXRecordTrailer ReadRecordTrailerAt(const Bytes& record, size_t pos);
