#pragma once
// The fixture of the report-only charger tests: logging into memory, a fake clock for receive
// times and counter windows, the telegram counters and the pause settings reset around each test.
#include "HostServices.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "ReceiveHarness.h"
#include "ReportingTestSupport.h"
#include "Session.h"

constexpr double kDay0 = 46000.5;  // the clock at the start, a day number
constexpr double kSecond = 1.0 / 86400.0;

struct FakeClockFixture : ReportingLogFixture {
  TFakeHost host;
  void SetUp() override {
    ReportingLogFixture::SetUp();
    host.now = kDay0;
    SetHost(&host);
    Reset();
  }
  void TearDown() override {
    SetHost(nullptr);
    Reset();
    ReportingLogFixture::TearDown();
  }
  void After(int ms) { host.now += ms / 86400000.0; }

 private:
  static void Reset() {
    ActiveSession().State().TelegrammZaehler = {0, 0, 0, 0};
    ActiveSession().State().TelegrammZeit = {0, 0, 0, 0};
    GlobalSettings().Checkbox_MesspausenAusblendung = false;
    GlobalSettings().Messpausenersatz_Wert = 1;
  }
};
