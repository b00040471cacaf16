#pragma once
// What a logger's own lines write into the data sets of channel 1: only into the one its
// recording fills, in cases run on a harness that already holds two recorded data sets.
#include "LogStream.h"
#include "ReceiveHarness.h"
#include "Session.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// A parameter of a channel-1 data set ("" without).
inline std::string Param(int set, const std::string& name) {
  std::string v;
  StringListValue(ActiveSession().Stream(0)->DataSet[static_cast<size_t>(set)]->Parameters, name, v);
  return v;
}

struct TFilledParam {
  int set;
  const char* name;
  const char* value;
};

struct TFilledDataSetCase {
  const char* name;
  std::function<void(TQXReceiveHarness&)> then;
  int sets;       // data sets afterwards
  int untouched;  // the first data sets, whose parameters stay as recorded
  std::vector<TFilledParam> filled;
};

// Each case on a new harness of `deviceType` that `recordTwo` fills with two data sets.
inline void RunFilledDataSetCases(uint8_t deviceType, const std::function<void(TQXReceiveHarness&)>& recordTwo,
                                  const std::vector<TFilledDataSetCase>& cases) {
  for (const TFilledDataSetCase& c : cases) {
    SCOPED_TRACE(c.name);
    TQXReceiveHarness rx(deviceType);
    recordTwo(rx);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(rx.DataSets(0).size(), 2u);
    const TQXLogMemoryStream& s = *ActiveSession().Stream(0);
    std::vector<TStringList> recorded;
    for (const auto& d : s.DataSet) recorded.push_back(d->Parameters);
    c.then(rx);
    ASSERT_EQ(s.DataSetCount(), c.sets);
    for (int i = 0; i < c.untouched; ++i)
      EXPECT_EQ(s.DataSet[static_cast<size_t>(i)]->Parameters, recorded[static_cast<size_t>(i)]) << "data set " << i;
    for (const TFilledParam& p : c.filled) EXPECT_EQ(Param(p.set, p.name), p.value) << p.set << " " << p.name;
    if (c.sets == 2 && c.untouched == 2) {
      EXPECT_FALSE(s.Info.DataModified) << "the loaded recording marked changed";
    }
  }
}
