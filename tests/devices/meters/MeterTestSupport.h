#pragma once
// The fixture of the meter driver tests: logging, a fake clock for counters, lock-outs and
// timers, the measuring-pause settings off, and Settings.xml gone afterwards.
#include "HostServices.h"
#include "OmniXML_INI.h"
#include "ProgramSettings.h"
#include "ReportingTestSupport.h"

struct MeterFixture : ReportingLogFixture {
  TFakeHost host;
  void SetUp() override {
    ReportingLogFixture::SetUp();
    SetHost(&host);
    GlobalSettings().Checkbox_MesspausenAusblendung = false;
    GlobalSettings().Messpausenersatz_Wert = 1;
  }
  void TearDown() override {
    ReportingLogFixture::TearDown();
    SetHost(nullptr);
    SettingsFile.reset();
    GlobalSettings().Checkbox_MesspausenAusblendung = false;
  }
};
