// Every shipped device file through the reader that loads it in the program: data/Geraete with its
// Telemask and CSV Import folders, and data/DeviceIni (files kept under their type code).
#include "AllDevices.h"
#include "DeviceIniLoader.h"
#include "DeviceUtils.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "IniFile.h"
#include "Session.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kData = QX_DATA_DIR;

struct ShippedFile {
  std::string path;
  std::string deviceName;  // as the program names the device ("Telemask\name" in the sub-folder)
  uint8_t type = 0;
};

std::vector<ShippedFile> ShippedFiles() {
  std::vector<ShippedFile> out;
  const fs::path geraete = fs::path(kData) / "Geraete";
  for (const auto& e : fs::recursive_directory_iterator(geraete)) {
    if (!e.is_regular_file() || e.path().extension() != ".ini") continue;
    const fs::path rel = fs::relative(e.path(), geraete);
    std::string name = rel.parent_path().empty() ? rel.stem().string()
                                                  : rel.parent_path().string() + "\\" + rel.stem().string();
    out.push_back({e.path().string(), name, DeviceNameToType(name)});
  }
  for (const auto& e : fs::directory_iterator(fs::path(kData) / "DeviceIni")) {
    if (!e.is_regular_file() || e.path().extension() != ".ini") continue;
    const auto type = static_cast<uint8_t>(std::atoi(e.path().stem().string().c_str()));
    out.push_back({e.path().string(), DeviceTypeToName(type), type});
  }
  std::sort(out.begin(), out.end(), [](const ShippedFile& a, const ShippedFile& b) { return a.path < b.path; });
  return out;
}

std::string TestName(const ::testing::TestParamInfo<ShippedFile>& info) {
  std::string n = fs::path(info.param.path).parent_path().filename().string() + "_" + info.param.deviceName;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n + "_" + std::to_string(info.index);
}

// Values without a unit: counts, states, precision ratios, and raw values whose unit the device
// does not give (placeholders the drivers or the user name, sensor raw words).
bool Unitless(const std::string& name) {
  static const char* const kParts[] = {"zyklus", "zellen",   "satelliten", "phase",    "mode",   "dop",   "regen",
                                       "puls",   "wert",     "analog",     "reserve",  "n/a",    "user daten",
                                       "unilog", "smgps",    "gyro",       "acc ",     "integral", "winkel", "motor",
                                       "tempout"};
  const std::string lc = LowerCase(name);
  if (lc == "a1" || lc == "a2" || lc == "a3") return true;
  for (const char* p : kParts)
    if (lc.find(p) != std::string::npos) return true;
  return false;
}

void PrintTo(const ShippedFile& f, std::ostream* os) { *os << f.path; }

class ShippedDeviceFiles : public ::testing::TestWithParam<ShippedFile> {
 protected:
  static void SetUpTestSuite() { RegisterAllDevices(); }
  void SetUp() override { SetHost(&host); }
  void TearDown() override {
    ActiveSession().FreeDevice();
    SetHost(nullptr);
  }
  // The device of the file, loaded as the program loads it.
  TQXDevice& Load() {
    const ShippedFile& f = GetParam();
    ActiveSession().CreateDevice(f.type, f.deviceName);
    TQXDevice* dev = ActiveSession().Device();
    EXPECT_EQ(GeraeteIniPath(kData + "/Geraete", f.deviceName).empty(), false) << f.deviceName;
    TDevicePortSettings port;
    EXPECT_TRUE(LoadGeraeteIni(*dev, f.path, &port)) << f.path;
    EXPECT_TRUE(host.shown.empty()) << f.path;
    return *dev;
  }
  TFakeHost host;
};

}  // namespace

TEST_P(ShippedDeviceFiles, NamesAKnownDevice) {
  const ShippedFile& f = GetParam();
  ASSERT_NE(f.type, 0) << f.path;
  TMemIniFile ini;
  ASSERT_TRUE(ini.LoadFromFile(f.path));
  EXPECT_TRUE(ini.SectionExists("Gerät")) << f.path;
}

TEST_P(ShippedDeviceFiles, NoSectionOrKeyTwice) {
  const ShippedFile& f = GetParam();
  TMemIniFile ini;
  ASSERT_TRUE(ini.LoadFromFile(f.path));
  std::set<std::string> sections;
  for (const std::string& s : ini.ReadSections()) {
    EXPECT_TRUE(sections.insert(LowerCase(s)).second) << f.path << ": [" << s << "] twice";
    std::set<std::string> keys;
    for (const std::string& k : ini.ReadSection(s))
      EXPECT_TRUE(keys.insert(LowerCase(k)).second) << f.path << ": [" << s << "] " << k << " twice";
  }
}

TEST_P(ShippedDeviceFiles, EveryValueHasANameAndItsUnit) {
  const ShippedFile& f = GetParam();
  TQXDevice& dev = Load();
  const int channels = dev.GetMaxKanal() + 1;
  for (int c = 0; c < channels; ++c) {
    const int n = dev.DatenelementeAnzahl(c);
    const auto& info = dev.DataInfo[static_cast<size_t>(c)];
    ASSERT_GE(static_cast<int>(info.WertVorgaben.size()), n) << f.path << " channel " << c + 1;
    EXPECT_FALSE(info.Zeitbasis.empty()) << f.path << " channel " << c + 1;
    for (int v = 1; v < n; ++v) {
      const TQXWertVorgabe& w = info.WertVorgaben[static_cast<size_t>(v)];
      EXPECT_FALSE(w.Name.empty()) << f.path << " channel " << c + 1 << " value " << v << " has no name";
      if (!w.Name.empty() && !Unitless(w.Name)) {
        EXPECT_FALSE(w.Einheit.empty()) << f.path << " channel " << c + 1 << " value " << v << " (" << w.Name
                                        << ") has no unit";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(All, ShippedDeviceFiles, ::testing::ValuesIn(ShippedFiles()), TestName);

// Devices whose time is the record counter times the time step: the step is the period at which the
// device is polled or sends, so that the time axis runs at its true speed.
TEST(ShippedDeviceTimeSteps, EqualThePollOrSendPeriod) {
  RegisterAllDevices();
  TFakeHost host;
  SetHost(&host);
  const struct {
    const char* device;
    int32_t periodMs;
  } kCases[] = {
      {"ELV ALC 7000", 20000},       // a request cycle every 20 s
      {"ELV ALC 8500", 10000},       // a walk of the send table every 10 s
      {"ELV ALM 700X", 2000},        // polled every 2 s
      {"ELV ALM 7010", 2000},
      {"ELV ALM 9010", 2000},
      {"ELV HET 20", 2000},          // a frame every 2 s
      {"DPS-2010", 500},             // the status recorded every 500 ms
      {"DPS-4005", 500},
      {"DPS-8003", 500},
      {"Multiprofi CAC1", 2000},     // both channels asked every 2 s
      {"MuchMore CTDX V2", 1000},    // a line every second
      {"Orbit Pocketlader", 1000},   // a telegram every second
  };
  for (const auto& c : kCases) {
    const uint8_t type = DeviceNameToType(c.device);
    ASSERT_NE(type, 0) << c.device;
    ActiveSession().CreateDevice(type, c.device);
    TQXDevice& dev = *ActiveSession().Device();
    const std::string path = GeraeteIniPath(kData + "/Geraete", c.device);
    ASSERT_TRUE(LoadGeraeteIni(dev, path)) << c.device;
    EXPECT_EQ(dev.TimeStep_ms, c.periodMs) << c.device;
    EXPECT_EQ(dev.ImportTimeStep_ms, c.periodMs) << c.device;
  }
  ActiveSession().FreeDevice();
  SetHost(nullptr);
}
