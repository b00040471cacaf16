#pragma once
// Shared pieces of the hex-charger driver tests.
#include "HostServices.h"
#include "ProgramSettings.h"
#include "ReceiveHarness.h"
#include "ReportingTestSupport.h"

#include <cstring>
#include <string>

// The logging fixture with the measuring-pause settings off before and after each test.
struct HexChargerFixture : ReportingLogFixture {
  void SetUp() override {
    ReportingLogFixture::SetUp();
    ResetPauseSettings();
  }
  void TearDown() override {
    ResetPauseSettings();
    ReportingLogFixture::TearDown();
  }
  static void ResetPauseSettings() {
    GlobalSettings().Checkbox_MesspausenAusblendung = false;
    GlobalSettings().Messpausenersatz_Wert = 1;
  }
};

// The same with a fake clock as the host (telegram counters and their time windows).
struct HexChargerClockFixture : HexChargerFixture {
  TFakeHost host;
  void SetUp() override {
    HexChargerFixture::SetUp();
    SetHost(&host);
  }
  void TearDown() override {
    SetHost(nullptr);
    HexChargerFixture::TearDown();
  }
};

// The value of the live grid's row with that label; "<none>" without such a row.
inline std::string GridValue(TQXReceiveHarness& rx, const std::string& label) {
  const TStringGrid& g = rx.Live().LiveDatenGrid;
  for (int r = 0; r < g.RowCount(); ++r)
    if (g.Cell(0, r) == label) return g.Cell(1, r);
  return "<none>";
}

// A telegram FF, '0' digits, CR of the given length; Put writes text at a 1-based position.
struct HexTele {
  Bytes t;
  explicit HexTele(int length) : t(static_cast<size_t>(length), '0') {
    t.front() = '\f';
    t.back() = '\r';
  }
  HexTele& Put(int pos, const char* text) {
    t.replace(static_cast<size_t>(pos - 1), std::strlen(text), text);
    return *this;
  }
  operator const Bytes&() const { return t; }
};

// Output 1 charges (3 telegrams), output 2 balances beside it (10, longer than the 7 s counter
// window), output 1 charges on alone (3): one telegram a second into the harness.
inline void FeedChargeBesideBalancing(TQXReceiveHarness& rx, TFakeHost& host, const Bytes& charging,
                                      const Bytes& besideBalancing) {
  const struct {
    const Bytes& t;
    int count;
  } phases[] = {{charging, 3}, {besideBalancing, 10}, {charging, 3}};
  for (const auto& p : phases)
    for (int i = 0; i < p.count; ++i) {
      rx.Feed(p.t);
      host.Advance(1000);
    }
}
