#pragma once
// Shared pieces of the reporting driver tests: the logging fixture and the fuzzing of a driver's
// operations. The receive path itself is driven through ReceiveHarness.h.
#include "DeviceRoot.h"
#include "Log.h"
#include "ProgramState.h"
#include "ReceiveHarness.h"
#include "RecordView.h"
#include "Session.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

// Writes value as width upper-case hex digits at pos, counted from 1 as the chargers count.
inline void PutHex(Bytes& b, int pos, int width, int value) {
  static const char* digits = "0123456789ABCDEF";
  for (int i = width - 1; i >= 0; --i, value >>= 4) b[static_cast<size_t>(pos - 1 + i)] = digits[value & 0xF];
}

struct ReportingLogFixture : ::testing::Test {
  std::shared_ptr<TSiMemorySink> sink = std::make_shared<TSiMemorySink>();
  void SetUp() override {
    FormatSettings().DecimalSeparator = '.';
    ActiveSession().State().ShownChannel = 0;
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
    ActiveSession().State().ShownChannel = 0;
  }
};


// Feeds cut-short copies of good telegrams and random bytes through every operation of a driver,
// on both paths and with each channel shown; nothing may crash, read past the end (the sanitizer
// and the bounds-checked readers see to that) or produce a value that is not finite.
inline void FuzzDriver(IQXTelegramDecoder& dev, const std::vector<Bytes>& good, int rounds, unsigned seed) {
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
    ActiveSession().State().ShownChannel = static_cast<int>(rng() % 10);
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
  ActiveSession().State().ShownChannel = 0;
}
