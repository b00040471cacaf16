// Values kept in the device INI file: read from the file, written back key by key.
#include "DeviceIniValue.h"
#include "DeviceRoot.h"
#include "IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

struct DeviceIniValueTest : ::testing::Test {
  std::string dir, path;
  TQXDevice dev;
  void SetUp() override {
    dir = (std::filesystem::temp_directory_path() / ("qx_inivalue_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir);
    path = dir + "/DPS-4005.ini";
    std::ofstream(path, std::ios::binary) << "[Ger\xE4t]\r\nName=DPS-4005\r\n\r\n[Parameter]\r\nKorrekturwert=1.25\r\n";
    dev.DeviceIni.LoadFromFile(path);
    dev.IniFileName = path;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string FileText() {
    std::string s;
    ReadFileBytes(path, s);
    return s;
  }
};

}  // namespace

TEST_F(DeviceIniValueTest, WriteKeepsTheOtherLinesAndTheFileOwnEdits) {
  // Someone changed the file since it was loaded: that change stays.
  std::ofstream(path, std::ios::binary | std::ios::app) << "Extra=1\r\n";
  ASSERT_TRUE(WriteDeviceIniFloat(dev, "Parameter", "Korrekturwert", 0.875));
  EXPECT_EQ(FileText(), "[Ger\xE4t]\r\nName=DPS-4005\r\n\r\n[Parameter]\r\nKorrekturwert=0.875\r\nExtra=1\r\n");
  EXPECT_DOUBLE_EQ(dev.DeviceIni.ReadFloat("Parameter", "Korrekturwert", 0), 0.875);
  EXPECT_DOUBLE_EQ(ReadDeviceIniFloat(dev, "Parameter", "Korrekturwert", 1.0), 0.875);
}

TEST_F(DeviceIniValueTest, FactorsAreClampedAndMustBeNumbers) {
  struct Case {
    const char* text;
    double want;
  } cases[] = {{"1.25", 1.25}, {"0,8", 0.8}, {"7", 2.0}, {"0", 0.5}, {"-3", 0.5}, {"abc", 1.0}, {"nan", 1.0},
               {"inf", 1.0}};
  for (const auto& c : cases) {
    std::ofstream(path, std::ios::binary) << "[Parameter]\r\nKorrekturwert=" << c.text << "\r\n";
    EXPECT_DOUBLE_EQ(ReadDeviceIniFactor(dev, "Parameter", "Korrekturwert", 1.0, 0.5, 2.0), c.want) << c.text;
  }
  // Without a file the image answers; a file that went missing is written from the image.
  std::filesystem::remove(path);
  EXPECT_DOUBLE_EQ(ReadDeviceIniFloat(dev, "Parameter", "Korrekturwert", 1.0), 1.25);
  ASSERT_TRUE(WriteDeviceIniFloat(dev, "Parameter", "Korrekturwert", 1.5));
  EXPECT_NE(FileText().find("Name=DPS-4005"), std::string::npos);
  dev.IniFileName.clear();
  EXPECT_FALSE(WriteDeviceIniFloat(dev, "Parameter", "Korrekturwert", 1.5));
}
