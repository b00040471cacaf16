#pragma once
// The program's main window with its hooks object, started on a fresh user folder that holds the
// test charger's INI file and an empty Settings.xml, as a first start after the wizard leaves it.
#include "DeviceUtils.h"
#include "GeraetPort_Form.h"
#include "HostServices.h"
#include "LogStream.h"
#include "OmniXML_INI.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "QXApp.h"
#include "QXMain.h"
#include "ProgramWindow.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

// The fake host of the program's window: a test may let time pass while a box is shown, as a
// modal box's own event loop lets the program's timers tick (not again for a box shown meanwhile).
struct TWindowFakeHost : TFakeHost {
  std::function<void()> whileShown;
  int MessageBox(TMsgKind kind, const std::string& text, const std::string& caption, int buttons) override {
    const int answer = TFakeHost::MessageBox(kind, text, caption, buttons);
    if (whileShown && !boxOpen_) {
      boxOpen_ = true;
      whileShown();
      boxOpen_ = false;
    }
    return answer;
  }

 private:
  bool boxOpen_ = false;
};

class TProgramWindowFixture : public ::testing::Test, protected TProgramWindow {
 protected:
  // Name part of the temporary user folder.
  virtual std::string FolderTag() const { return "qx_window"; }
  // Runs before the window is created (device registrations and the like).
  virtual void BeforeWindow() {}
  // The host the program runs on (a test may give one that answers message boxes its own way).
  virtual TFakeHost& ProgramHost() { return host; }

  // The user folder a test's child program runs on (another run of the program on the same
  // folder as the test's own window); null in an ordinary test run.
  static const char* GivenUserFolder() { return std::getenv("QX_TEST_USER_FOLDER"); }

  void SetUp() override {
    namespace fs = std::filesystem;
    if (GivenUserFolder()) {
      root = GivenUserFolder();  // made by the parent test, kept as it is
    } else {
      // One folder per test; a parameterised test's name carries "/", which would leave the folder
      // above the test's behind.
      std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
      std::replace(name.begin(), name.end(), '/', '_');
      root = fs::temp_directory_path() / (FolderTag() + "_" + std::to_string(::getpid()) + "_" + name);
      fs::remove_all(root);
      fs::create_directories(root / "Geraete");
      fs::copy_file(fs::path(QX_SOURCE_DIR) / "data" / "Geraete" / "Testformat Lader.ini",
                    root / "Geraete" / "Testformat Lader.ini");
      std::ofstream(root / "Settings.xml", std::ios::binary)
          << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Quorvix_Settings/>\n";
    }
    SetHost(&ProgramHost());
    OpenWindow(root.string(), root.string(), [this] {
      RegisterCoreDevices();
      BeforeWindow();
    });
    form->show();
  }

  void TearDown() override {
    CloseWindow();
    SetHost(nullptr);
    if (!GivenUserFolder()) std::filesystem::remove_all(root);
  }

  // Grabs a window as drawn and keeps it as <build>/screenshots/<suite>_<test>_<name>.png to look at.
  QImage Screenshot(QWidget* w, const std::string& name) {
    const QImage image = w->grab().toImage();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString dir = QStringLiteral(QX_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    // Parameterised tests carry "/" in their names.
    QString file = QString::fromStdString(std::string(info->test_suite_name()) + "_" + info->name() + "_" + name);
    file.replace('/', '_');
    image.save(dir + "/" + file + ".png");
    return image;
  }

  // Types a serial port name into the device dialog's port list, as a user does.
  void ChooseSerialPort(const std::string& name) {
    app->CreateDeviceDialog();
    ASSERT_NE(app->DeviceDialog(), nullptr);
    app->DeviceDialog()->COMComboBox->setEditText(QString::fromStdString(name));
    emit app->DeviceDialog()->COMComboBox->lineEdit()->editingFinished();
  }
  // Records of all data sets of a channel's stream.
  static int RecordCount(const TQXLogMemoryStream& s) {
    int n = 0;
    for (const auto& ds : s.DataSet) n += ds->RecordCount;
    return n;
  }

  std::filesystem::path root;
  TWindowFakeHost host;
};
