#pragma once
// What the receive path and the recording model do with a reporting driver, in short, for the
// driver tests: valid telegrams are counted per channel and decoded live, logged ones recorded
// with marker and counter; each channel's records are split into named data sets, and a data set
// is drawn as the display routine does (flags set before each record, one value array reused).
#include "DeviceRoot.h"
#include "Log.h"
#include "ProgramState.h"
#include "RecordView.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

struct ReportingLogFixture : ::testing::Test {
  std::shared_ptr<TSiMemorySink> sink = std::make_shared<TSiMemorySink>();
  void SetUp() override {
    FormatSettings().DecimalSeparator = '.';
    QXState().ShownChannel = 0;
    Si().ClearSinks();
    Si().AddSink(sink);
    Si().Enabled = true;
    Si().Level = static_cast<int>(TSiLevel::Debug);
    SiDevice->Active = true;
    SiDevice->Level = static_cast<int>(TSiLevel::Debug);
  }
  void TearDown() override {
    Si().ClearSinks();
    Si().Enabled = false;
    QXState().ShownChannel = 0;
  }
};

// One drawn value: absent values are NaN so that rows compare as a whole.
using DrawnRow = std::vector<double>;

struct MiniRecorder {
  struct DataSet {
    std::string name;
    std::vector<Bytes> records;
  };
  TQXDevice& dev;
  int32_t timeStepMs = 1000;
  std::array<uint32_t, 10> counter{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  std::array<std::vector<Bytes>, 10> records;
  std::array<std::vector<DataSet>, 10> sets;
  std::array<size_t, 10> judged{};
  LiveDisplays live;

  // The receive path for one telegram; false when refused.
  bool Receive(const Bytes& telegram) {
    if (!dev.DatenGueltig(telegram)) return false;
    const uint8_t ch = dev.GetDatenKanal(telegram);
    TQXValues none{};
    dev.KonvertierenGeratedaten(true, false, telegram, -1, counter[ch], timeStepMs, live, none);
    for (const auto& v : none) EXPECT_FALSE(v.Valid);
    if (dev.IsLogData(telegram)) records[ch].push_back(MakeStoredRecord(telegram, 0, counter[ch]));
    ++counter[ch];
    return true;
  }
  // The data-set update of a channel for the records not judged yet.
  void Update(int ch) {
    auto& s = sets[static_cast<size_t>(ch)];
    auto& r = records[static_cast<size_t>(ch)];
    for (size_t& i = judged[static_cast<size_t>(ch)]; i < r.size(); ++i) {
      if (dev.DatensatzAenderung(r[i], s.empty())) {
        s.push_back({});
        dev.DatensatzName(r[i], s.back().name);
      }
      if (s.empty()) {
        ADD_FAILURE() << "the first record opened no data set";
        return;
      }
      s.back().records.push_back(r[i]);
    }
  }
  std::vector<DrawnRow> Draw(const DataSet& s) {
    LiveDisplays fill;
    TQXValues values{};
    std::vector<DrawnRow> out;
    const int n = dev.DatenelementeAnzahl(0);
    for (size_t i = 0; i < s.records.size(); ++i) {
      for (auto& v : values) {
        v.RowCount = 0;
        v.Valid = true;
      }
      const TQXRecordView view(s.records[i]);
      dev.KonvertierenGeratedaten(false, true, s.records[i], static_cast<int32_t>(i), view.Counter(), timeStepMs, fill,
                                  values);
      DrawnRow row;
      for (int k = 0; k < n; ++k) {
        const auto& v = values[static_cast<size_t>(k)];
        row.push_back(v.Valid ? v.Value : std::nan(""));
      }
      out.push_back(row);
    }
    return out;
  }
};

// Rows with NaN compare equal where both are NaN.
inline bool SameRows(const std::vector<DrawnRow>& a, const std::vector<DrawnRow>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].size() != b[i].size()) return false;
    for (size_t k = 0; k < a[i].size(); ++k) {
      const double x = a[i][k], y = b[i][k];
      if (!(x == y || (std::isnan(x) && std::isnan(y)))) return false;
    }
  }
  return true;
}

// Feeds cut-short copies of good telegrams and random bytes through every operation of a driver,
// on both paths and with each channel shown; nothing may crash, read past the end (the sanitizer
// and the bounds-checked readers see to that) or produce a value that is not finite.
inline void FuzzDriver(TQXDevice& dev, const std::vector<Bytes>& good, int rounds, unsigned seed) {
  Si().Enabled = false;
  std::mt19937 rng(seed);
  for (int round = 0; round < rounds; ++round) {
    Bytes t;
    const Bytes& g = good[static_cast<size_t>(round) % good.size()];
    switch (round % 4) {
      case 0: t = g.substr(0, rng() % (g.size() + 1)); break;
      case 1: t = MakeStoredRecord(g, rng() & 0xFF, rng()).substr(0, rng() % (g.size() + 9)); break;
      case 2:
        t = g;
        for (int k = 0; k < 4 && !t.empty(); ++k) t[rng() % t.size()] = static_cast<char>(rng() & 0xFF);
        break;
      default:
        t.resize(rng() % 70);
        for (auto& c : t) c = static_cast<char>(rng() & 0xFF);
    }
    QXState().ShownChannel = static_cast<int>(rng() % 10);
    LiveDisplays live;
    TQXValues values{};
    dev.DatenGueltig(t);
    ASSERT_LE(dev.GetDatenKanal(t), dev.GetMaxKanal());
    dev.IsLogData(t);
    dev.DatensatzAenderung(t, rng() % 2 == 0);
    std::string name;
    dev.DatensatzName(t, name);
    dev.KonvertierenGeratedaten(true, true, t, static_cast<int32_t>(round % 5) - 1, rng(), 1000, live, values);
    for (const auto& v : values) ASSERT_TRUE(std::isfinite(v.Value));
  }
  QXState().ShownChannel = 0;
}
