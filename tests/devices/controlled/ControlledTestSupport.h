#pragma once
// Shared pieces of the Schulze and Pulsar driver tests: a fixture with the measuring-pause
// settings reset, one line fed through the real receiver, and random chunks against a driver.
#include "Framing.h"
#include "GlobalUtils.h"
#include "ProgramSettings.h"
#include "ReceiveHarness.h"
#include "ReportingTestSupport.h"

#include "AllDevices.h"
#include "DeviceUtils.h"
#include "IniFile.h"
#include "Session.h"

#include <random>

struct ControlledFixture : ReportingLogFixture {
  void SetUp() override {
    ReportingLogFixture::SetUp();
    Si().Level = static_cast<int>(TSiLevel::Warning);
    PauseOff();
  }
  void TearDown() override {
    PauseOff();
    ReportingLogFixture::TearDown();
  }
  static void PauseOff() {
    GlobalSettings().Checkbox_MesspausenAusblendung = false;
    GlobalSettings().Messpausenersatz_Wert = 1;
  }
  static void PauseOn(int n) {
    GlobalSettings().Checkbox_MesspausenAusblendung = true;
    GlobalSettings().Messpausenersatz_Wert = n;
  }
  // Value k of every drawn row.
  static std::vector<double> Column(const std::vector<DrawnRow>& rows, size_t k) {
    std::vector<double> out;
    for (const auto& r : rows) out.push_back(k < r.size() ? r[k] : std::nan(""));
    return out;
  }
};

// Random and glued chunks of good lines and garbage through the real receive path: nothing
// crashes or hangs, the rest buffer stays bounded, and every data set redraws twice alike.
inline void FeedGarbage(TQXReceiveHarness& rx, const std::vector<Bytes>& good, unsigned seed, size_t restBound) {
  std::mt19937 rng(seed);
  const char alphabet[] = {'\n', '\r', '\0', '\xFF', ':', '-', '1', '2', '3', '0', '#', 'A', ' ', '*', 'c', 'C'};
  for (int i = 0; i < 400; ++i) {
    Bytes chunk;
    switch (i % 4) {
      case 0: chunk = good[rng() % good.size()]; break;
      case 1: {
        const Bytes& g = good[rng() % good.size()];
        chunk = g.substr(0, rng() % (g.size() + 1));
        break;
      }
      case 2: chunk.assign(rng() % 3000, 'x'); break;
      default:
        chunk.resize(rng() % 200);
        for (auto& c : chunk) c = alphabet[rng() % sizeof(alphabet)];
    }
    ActiveSession().State().ShownChannel = static_cast<int>(rng() % 3);
    rx.Feed(chunk);
    ASSERT_LE(rx.Rest().size(), restBound);
  }
  ActiveSession().State().ShownChannel = 0;
  for (int c = 0; c < 3; ++c)
    for (const auto& s : rx.DataSets(c)) {
      const auto a = rx.Draw(s);
      for (const auto& r : a)
        for (double v : r) ASSERT_TRUE(std::isnan(v) || std::isfinite(v));
      EXPECT_TRUE(SameRows(a, rx.Draw(s)));
    }
}

// The factory creates the class for the code, and the shipped device file names the values of
// every channel in slot order (valueNames without the time), with the given cluster size and
// line end (-1: none).
inline void CheckDeviceFile(uint8_t type, const char* className, const std::vector<std::string>& valueNames,
                            int cluster, int lineEnd) {
  RegisterAllDevices();
  ActiveSession().CreateDevice(type, DeviceTypeToName(type));
  ASSERT_NE(ActiveSession().Device(), nullptr);
  EXPECT_STREQ(ActiveSession().Device()->ClassName(), className);
  EXPECT_FALSE(ActiveSession().Device()->Constants.HasToolbox);
  const int channels = ActiveSession().Device()->GetMaxKanal() + 1;
  const std::string path = std::string(QX_DATA_DIR) + "/Geraete/" + DeviceTypeToName(type) + ".ini";
  TMemIniFile ini;
  ASSERT_TRUE(ini.LoadFromFile(path)) << path;
  EXPECT_EQ(ini.ReadString("Gerät", "Name", ""), DeviceTypeToName(type));
  EXPECT_EQ(ini.ReadInteger("serielle Schnittstelle", "BaudRate", 0), 9600);
  EXPECT_EQ(ini.ReadInteger("serielle Schnittstelle", "ClusterSize", 0), cluster);
  EXPECT_EQ(ini.ReadInteger("serielle Schnittstelle", "LineEndChar", -1), lineEnd);
  for (int c = 1; c <= channels; ++c) {
    const std::string section = "Anzeige Einstellungen Kanal 0" + std::to_string(c);
    EXPECT_EQ(static_cast<int>(valueNames.size()) + 1, ActiveSession().Device()->DatenelementeAnzahl(c - 1));
    for (size_t k = 0; k < valueNames.size(); ++k)
      EXPECT_EQ(ini.ReadString(section, "Messgröße" + std::to_string(k + 1), ""), valueNames[k]) << section << k;
    EXPECT_FALSE(ini.ValueExists(section, "Messgröße" + std::to_string(valueNames.size() + 1)));
  }
  EXPECT_FALSE(ini.ValueExists("Anzeige Einstellungen Kanal 0" + std::to_string(channels + 1), "Messgröße1"));
  ActiveSession().FreeDevice();
}
