/*
 * Drives the logging settings dialog against a temporary XML settings file and compares three
 * views of it: the controls after show(), the keys stored by accept(), and the process-wide logger
 * behind Si(). The dialog tests hand over SettingsIni before show(), since the controls are
 * expected to carry the stored values from then on. The last test calls LoggingAktivieren
 * directly, without a dialog. As the logger outlives each test, the fixture records its state
 * first and puts it back afterwards.
 */
#include "LoggingSettings_Form.h"

#include "DateTime.h"
#include "Log.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class LoggingSettingsFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id plus test name keep parallel runs and neighbouring tests out of each other's
    // folder.
    dir_ = fs::temp_directory_path() / ("qx_logset_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Creates dir_ as the parent too, so Settings.xml has a place to go.
    fs::create_directories(dir_ / "Debug");
    ini_ = std::make_unique<TOmniXML_INI>((dir_ / "Settings.xml").string(), "Quorvix_Settings");
    wasEnabled_ = Si().Enabled;
    wasLevel_ = Si().Level;
    // Saved in SiSessions() order; TearDown restores by index and so relies on the session list
    // staying the same.
    for (auto* s : SiSessions()) wasActive_.push_back(s->Active);
  }
  void TearDown() override {
    // Empty connections go in first, while the folder with the FIFO and log file still exists. The
    // saved switch and level are written afterwards so that they have the last word.
    TLogSinkOptions none;
    ApplyLoggingConnections("", none);
    Si().Enabled = wasEnabled_;
    Si().Level = wasLevel_;
    for (size_t i = 0; i < SiSessions().size(); ++i) SiSessions()[i]->Active = wasActive_[i];
    // With an error code, a folder that cannot be removed does not throw and fail the test.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string LogFolder() const { return (dir_ / "Debug").string(); }

  fs::path dir_;
  std::unique_ptr<TOmniXML_INI> ini_;
  bool wasEnabled_ = false;
  int wasLevel_ = 0;
  std::vector<bool> wasActive_;
};

}  // namespace

TEST_F(LoggingSettingsFormTest, NoKeysShowsDefaultsAndClosingAppliesPipe) {
  TLoggingSettings d;
  d.LogFolder = LogFolder();
  d.SettingsIni = ini_.get();
  d.show();
  EXPECT_TRUE(d.LoggingOn());  // pipe defaults to on in the dialog
  EXPECT_FALSE(d.AdvancedShown());
  EXPECT_FALSE(d.Logging_File_LogToFile->isChecked());
  EXPECT_FALSE(d.Logging_LogToNetwork->isChecked());
  EXPECT_TRUE(d.Logging_TCPLocalHost->isChecked());
  EXPECT_EQ(d.Logging_TCPHostnameIP_Input->text(), "127.0.0.1");
  EXPECT_EQ(d.Logging_TCPPort->value(), 4228);
  EXPECT_EQ(d.Logging_LogLevel->currentIndex(), 0);
  for (auto* s : d.Logging_Session) EXPECT_TRUE(s->isChecked());
  EXPECT_EQ(d.Logging_File_FilePath->text().toStdString(), LogFolder());
  EXPECT_FALSE(d.Logging_AksForConsole->isEnabled());

  d.accept();
  // The fallback is the opposite of the expected value, so a key that was never written fails the
  // check.
  EXPECT_TRUE(ini_->ReadBool("Pipe Logging", "Enabled", false));
  EXPECT_TRUE(ini_->ReadBool("TCP Logging", "Local TCP Logging", false));
  EXPECT_EQ(Si().Connections, "pipe()");
  EXPECT_TRUE(Si().Enabled);
  ASSERT_TRUE(CurrentPipeLogSink());  // FIFO in the Debug folder; no reader, so nothing waits
}

TEST_F(LoggingSettingsFormTest, ControlsRoundTripAndApplyToSessions) {
  // These values differ from the defaults, for example level 3 instead of 0 and port 5000 instead
  // of 4228, so a control that ignores its key is noticed.
  ini_->WriteInteger("Debug Sessions", "SetLogLevel", 3);
  ini_->WriteBool("Debug Sessions", "LogSerialData", false);
  ini_->WriteBool("Debug Sessions", "LogCoreHandling", false);
  ini_->WriteBool("TCP Logging", "Enabled", true);
  ini_->WriteBool("TCP Logging", "Local TCP Logging", false);
  ini_->WriteBool("TCP Logging", "Hostname Logging", true);
  ini_->WriteString("TCP Logging", "Hostname", "10.1.2.3");
  ini_->WriteInteger("TCP Logging", "Port", 5000);
  ini_->WriteBool("Pipe Logging", "Enabled", true);
  TLoggingSettings d;
  d.LogFolder = LogFolder();
  d.SettingsIni = ini_.get();
  d.show();
  EXPECT_EQ(d.Logging_LogLevel->currentIndex(), 3);
  // Index 5 belongs to LogSerialData and 7 to LogCoreHandling. Only 5 is switched back on below,
  // so 7 must stay off through accept().
  EXPECT_FALSE(d.Logging_Session[5]->isChecked());
  EXPECT_FALSE(d.Logging_Session[7]->isChecked());
  EXPECT_TRUE(d.Logging_TCPHostnameIP->isChecked());
  EXPECT_EQ(d.Logging_TCPHostnameIP_Input->text(), "10.1.2.3");
  EXPECT_EQ(d.Logging_TCPPort->value(), 5000);

  // Edit: host 127.0.0.1 (nobody listens there on this port), level Error, Common off.
  d.Logging_TCPHostnameIP_Input->setText("127.0.0.1");
  d.Logging_TCPPort->setValue(1);
  d.Logging_LogLevel->setCurrentIndex(4);
  d.Logging_Session[0]->setChecked(false);
  d.Logging_Session[5]->setChecked(true);
  d.accept();

  EXPECT_EQ(ini_->ReadInteger("Debug Sessions", "SetLogLevel", -1), 4);
  EXPECT_FALSE(ini_->ReadBool("Debug Sessions", "LogCommon", true));
  EXPECT_EQ(ini_->ReadString("TCP Logging", "Hostname", ""), "127.0.0.1");
  EXPECT_EQ(ini_->ReadInteger("TCP Logging", "Port", 0), 1);
  EXPECT_EQ(Si().Level, 4);
  EXPECT_FALSE(SiCommon->Active);
  EXPECT_TRUE(SiSerialData->Active);
  EXPECT_FALSE(SiCoreHandling->Active);
  // TCP wins over the pipe.
  EXPECT_EQ(Si().Connections, "tcp(host=\"127.0.0.1\", port=1, timeout=30000)");
  // The sink exists even though nothing answers on the port.
  EXPECT_TRUE(CurrentTcpLogSink());
  EXPECT_FALSE(CurrentPipeLogSink());
}

TEST_F(LoggingSettingsFormTest, MasterSwitchClearsOutputsAndDisablesLogging) {
  ini_->WriteBool("File Logging", "Enabled", true);
  ini_->WriteBool("TCP Logging", "Enabled", true);
  ini_->WriteBool("Debug", "Start SmartInspect Console", true);
  TLoggingSettings d;
  d.LogFolder = LogFolder();
  d.SettingsIni = ini_.get();
  d.show();
  EXPECT_TRUE(d.Logging_AksForConsole->isEnabled());
  // The dialog starts switched on, although no pipe key is stored.
  d.LoggingOnOffMouseDown();  // off
  d.LoggingOnOffMouseDown();  // on again: the boxes stay cleared
  EXPECT_TRUE(d.LoggingOn());
  EXPECT_FALSE(d.Logging_File_LogToFile->isChecked());
  EXPECT_FALSE(d.Logging_LogToNetwork->isChecked());
  EXPECT_FALSE(d.Logging_StartConsole->isChecked());
  EXPECT_FALSE(d.Logging_AksForConsole->isEnabled());
  // The third click leaves the switch off for accept().
  d.LoggingOnOffMouseDown();  // off
  d.accept();
  EXPECT_FALSE(ini_->ReadBool("Pipe Logging", "Enabled", true));
  EXPECT_EQ(Si().Connections, "");
  EXPECT_FALSE(Si().Enabled);
}

TEST_F(LoggingSettingsFormTest, AdvancedOptionsToggle) {
  TLoggingSettings d;
  d.SettingsIni = ini_.get();
  d.show();
  d.Logging_ShowAdvancedOptionsClick();
  EXPECT_TRUE(d.AdvancedShown());
  EXPECT_EQ(d.Logging_ShowAdvancedOptions->text(), "Remove advanced Logging options ...");
  d.Logging_ShowAdvancedOptionsClick();
  EXPECT_FALSE(d.AdvancedShown());
  EXPECT_EQ(d.Logging_ShowAdvancedOptions->text(), "Show advanced Logging options ...");
  d.reject();
}

TEST_F(LoggingSettingsFormTest, ActivationRules) {
  // Pipe and file, applied at 09:03:07 on 5 December 2013; an invalid level keeps the old one.
  ini_->WriteBool("Pipe Logging", "Enabled", true);
  ini_->WriteBool("File Logging", "Enabled", true);
  // Level 7 is rejected, so the 2 set beforehand must survive.
  ini_->WriteInteger("Debug Sessions", "SetLogLevel", 7);
  Si().Level = 2;
  // Single digits get no leading zero in the file name: 5, 9, 3 and 7 give "2013_12_5_9_3_7".
  const TDateTime t = EncodeDateTime(2013, 12, 5, 9, 3, 7, 0);
  const std::string conn = TLoggingSettings::LoggingAktivieren(*ini_, LogFolder(), t, true);
  EXPECT_EQ(conn, "pipe(),file(filename=\"" + LogFolder() + "/2013_12_5_9_3_7 - Logging.lsi\")");
  EXPECT_EQ(Si().Level, 2);
  EXPECT_TRUE(Si().Enabled);
  // The file is there straight after activation, before the test logs anything.
  EXPECT_TRUE(fs::exists(LogFolder() + "/2013_12_5_9_3_7 - Logging.lsi"));

  // Nothing enabled (pipe default off at start-up): disabled, empty string.
  TOmniXML_INI empty((dir_ / "Empty.xml").string(), "Quorvix_Settings");
  EXPECT_EQ(TLoggingSettings::LoggingAktivieren(empty, LogFolder(), t, false), "");
  EXPECT_FALSE(Si().Enabled);
  // The pipe sink of the first activation must be gone after the second.
  EXPECT_FALSE(CurrentPipeLogSink());
}
