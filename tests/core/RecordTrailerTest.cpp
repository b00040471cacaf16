// The stored-record trailer: what the evaluation writes, the drivers and Telemask read back.
#include "RecordTrailer.h"

#include <gtest/gtest.h>

TEST(RecordTrailer, WritesMarkerAndCounterLittleEndianAndReadsThemBack) {
  const Bytes r = MakeStoredRecord("abc", kMarkerImported, 0x01020304);
  ASSERT_EQ(r.size(), 3u + kRecordTrailerSize);
  EXPECT_EQ(r.substr(3), Bytes("\x00\x00\x00\x14\x04\x03\x02\x01", 8));
  const TQXRecordTrailer t = ReadRecordTrailer(r);
  EXPECT_EQ(t.Marker, kMarkerImported);
  EXPECT_EQ(t.Counter, 0x01020304u);
  const TQXRecordTrailer at = ReadRecordTrailerAt(r, 3);
  EXPECT_EQ(at.Counter, 0x01020304u);
}

TEST(RecordTrailer, ShortOrCutRecordsReadAsZero) {
  struct Case {
    Bytes record;
    size_t pos;
  };
  for (const Case& c : {Case{Bytes(7, '\xFF'), 0}, Case{Bytes(), 0}, Case{Bytes(12, '\xFF'), 5}, Case{Bytes(8, '\xFF'), 9}}) {
    const TQXRecordTrailer t = ReadRecordTrailerAt(c.record, c.pos);
    EXPECT_EQ(t.Marker, 0u);
    EXPECT_EQ(t.Counter, 0u);
  }
  EXPECT_EQ(ReadRecordTrailer(Bytes(7, '\xFF')).Counter, 0u);
  EXPECT_EQ(ReadRecordTrailer(Bytes(8, '\xFF')).Counter, 0xFFFFFFFFu);
}

TEST(RecordTrailer, StoredRecordsFollowEachOtherInTheRecording) {
  // A recording that already holds bytes: each record goes behind them, a sized one behind its
  // length (telegram and trailer), a fixed one without.
  Bytes rec("old", 3);
  AppendStoredRecord(rec, Bytes("A\0B", 3), true, kMarkerLive, 7);
  AppendStoredRecord(rec, "xy", false, kMarkerImported, 0x0102);
  const Bytes expected = Bytes("old", 3) + Bytes("\x0B\x00\x00\x00", 4) + Bytes("A\0B", 3) + Bytes(4, '\0') +
                         Bytes("\x07\x00\x00\x00", 4) + "xy" + Bytes("\x00\x00\x00\x14\x02\x01\x00\x00", 8);
  EXPECT_EQ(rec, expected);
  EXPECT_EQ(ReadRecordTrailerAt(rec, 3 + 4 + 3).Counter, 7u);
}
