// Every number field of every device's toolbox window, as a user meets it in the whole program:
// the device chosen with a pseudo-terminal as its port (a device that stays silent), its window
// opened from the device menu once whatever it asks on its own has run out of time, then each
// field walked (tests/support/NumberFieldWalk.h): its page's tab clicked, the field clicked into,
// a number beyond its limits or finer than the device takes typed into the focused widget is kept
// as typed, named when the edit ends, and no click of any button of the window acts on it or sends
// anything. The devices are every registered model with a window (each model of a family), so a
// model added later is walked too.
#include "DefaultLocale.h"
#include "DeviceUtils.h"
#include "NumberFieldWalk.h"
#include "PtyPair.h"
#include "QxrFile.h"
#include "Registry.h"
#include "SessionFixture.h"
#include "ShippedDeviceIni.h"
#include "ToolboxFrame.h"
#include "ToolboxWindowRegistry.h"
#include "controllers/ToolboxController.h"

#include <QApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr const char* kOtherDevice = "Testformat Lader";

class SessionNumberFields : public TSessionFixture {
 protected:
  std::string FolderTag() const override { return "qx_number_walk"; }
  std::vector<std::string> DeviceFiles() const override {
    RegisterAllDevices();
    std::vector<std::string> names;
    for (const uint8_t code : ShippedToolboxModels()) names.push_back(DeviceTypeToName(code));
    names.push_back(kOtherDevice);
    return names;
  }
  // What the program wrote to the device since the last call, after the bytes in flight settled.
  Bytes TakeSent() {
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 60) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      Bytes in;
      pty_.ReadAvailable(in);
      if (!in.empty()) quiet.restart();
      sent_ += in;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Bytes s;
    s.swap(sent_);
    return s;
  }
  // The fake clock moved on: what the device was asked on its own runs out of time.
  void Pump(int ms) {
    for (int t = 0; t < ms; t += 500) {
      host.Advance(500);
      QCoreApplication::processEvents();
      pty_.ReadAvailable(sent_);
    }
    TakeSent();
  }
  TQXToolboxFrame* OpenToolbox(const std::string& className) {
    if (!app->Toolbox().Action()->isEnabled()) return nullptr;
    app->Toolbox().Action()->trigger();
    QCoreApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* tb = qobject_cast<TQXToolboxFrame*>(w); tb && tb->isVisible() && !tb->Released() &&
                                                         (className == tb->metaObject()->className() ||
                                                          tb->objectName().toStdString() == className))
        return tb;
    return nullptr;
  }

  PtyPair pty_;
  Bytes sent_;
};

}  // namespace

TEST_F(SessionNumberFields, NoWindowTakesOrSendsANumberItsFieldDoesNotShowAsTaken) {
  ASSERT_FALSE(pty_.name.empty()) << "openpty failed";
  int fields = 0, windows = 0;
  for (const uint8_t code : ShippedToolboxModels()) {
    const std::string device = DeviceTypeToName(code);
    SCOPED_TRACE(device);
    const TQXToolboxDescriptor* d = ToolboxDescriptor(code);
    ASSERT_NE(d, nullptr);
    ChooseDevice(device);
    if (HasFatalFailure()) return;
    ChooseSerialPort(pty_.name);
    app->DeviceDialog()->WriteComPort();
    TQXToolboxFrame* w = OpenToolbox(d->ClassName);
    if (!w) continue;
    host.answers.assign(50, mrNo);
    Pump(30000);
    host.answers.clear();
    TakeSent();
    number_walk::TWalked walked;
    number_walk::WalkNumberFields(w, host, device, walked);
    if (HasFatalFailure()) return;
    EXPECT_EQ(TakeSent(), Bytes()) << "a refused number reached the device";
    number_walk::WalkAcceptedTexts(w, host, device, walked);
    if (HasFatalFailure()) return;
    TakeSent();
    std::cout << "[ walked ] " << device << ": " << walked.fields << " of "
              << w->findChildren<QAbstractSpinBox*>().size() << " fields, " << walked.clicks << " clicks, "
              << walked.taken << " texts taken\n";
    fields += walked.fields;
    windows += walked.fields > 0 ? 1 : 0;
    app->Toolbox().GeraeteToolboxClose(code);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  std::cout << "[ walked ] " << fields << " number fields in " << windows << " windows\n";
  EXPECT_GT(windows, 5);
}

// Under a German locale every field takes either decimal sign and the German grouping of a whole
// number ("2.200"), in every window.
TEST_F(SessionNumberFields, UnderAGermanLocaleEveryFieldTakesWhatIsTypedAsTyped) {
  ASSERT_FALSE(pty_.name.empty()) << "openpty failed";
  qxtest::TDefaultLocale german{QLocale(QLocale::German, QLocale::Germany)};
  int taken = 0;
  for (const uint8_t code : ShippedToolboxModels()) {
    const std::string device = DeviceTypeToName(code);
    SCOPED_TRACE(device);
    const TQXToolboxDescriptor* d = ToolboxDescriptor(code);
    ASSERT_NE(d, nullptr);
    ChooseDevice(device);
    if (HasFatalFailure()) return;
    ChooseSerialPort(pty_.name);
    app->DeviceDialog()->WriteComPort();
    TQXToolboxFrame* w = OpenToolbox(d->ClassName);
    if (!w) continue;
    host.answers.assign(50, mrNo);
    Pump(30000);
    host.answers.clear();
    TakeSent();
    number_walk::TWalked walked;
    number_walk::WalkAcceptedTexts(w, host, device, walked);
    if (HasFatalFailure()) return;
    taken += walked.taken;
    TakeSent();
    app->Toolbox().GeraeteToolboxClose(code);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  std::cout << "[ walked ] " << taken << " texts taken under de_DE\n";
  EXPECT_GT(taken, 100);
}

// ---- the close of an option window

namespace {

// The ways a user leaves an option window; the program's end comes last, once per program.
enum class TCloseWay { CloseBox, Schliessen, DeviceChange, ProgramEnd };

const char* NameOf(TCloseWay way) {
  switch (way) {
    case TCloseWay::CloseBox: return "close box";
    case TCloseWay::Schliessen: return "Schliessen";
    case TCloseWay::DeviceChange: return "device change";
    case TCloseWay::ProgramEnd: return "program's end";
  }
  return "";
}

class SessionOptionWindowClose : public SessionNumberFields, public ::testing::WithParamInterface<int> {
 protected:
  // The drivers whose window asks about changed options at its close.
  std::vector<const TQXDriverDescriptor*> OptionDrivers() {
    std::vector<const TQXDriverDescriptor*> out;
    for (const TQXDriverDescriptor* d : ShippedToolboxDrivers()) {
      ChooseDevice(DeviceTypeToName(d->Codes.front()));
      if (TQXToolboxFrame* w = OpenToolbox(d->Toolbox.ClassName); w && w->Config().HasOptions) out.push_back(d);
      app->Toolbox().GeraeteToolboxClose(d->Codes.front());
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return out;
  }
  // The device chosen, a data set on its channel (as a recording leaves one), its window opened.
  TQXToolboxFrame* Open(const TQXDriverDescriptor* d) {
    ChooseDevice(DeviceTypeToName(d->Codes.front()));
    TQXLogMemoryStream* s = ActiveSession().Stream(ActiveSession().Device()->CurrentChannel);
    if (s->DataSetCount() == 0) s->DataSet.push_back(std::make_unique<TQXDataSet>());
    s->ShownDataSet = 0;
    return OpenToolbox(d->Toolbox.ClassName);
  }
};

int Questions(const TFakeHost& host) {
  int n = 0;
  for (const TFakeHost::Shown& m : host.shown) n += m.text == "Geänderte Einstellungen übernehmen ?";
  return n;
}

}  // namespace

// A valid number typed into an option field (the edit still open) and the window closed: the
// question comes and "Ja" takes the number into the data set, whichever way the window goes.
TEST_P(SessionOptionWindowClose, ANumberStillBeingTypedGetsTheQuestion) {
  const std::vector<const TQXDriverDescriptor*> drivers = OptionDrivers();
  ASSERT_GE(drivers.size(), 3u) << "the Emeter, UniTest 2 and SM logger windows";
  if (GetParam() >= static_cast<int>(drivers.size())) GTEST_SKIP() << "no option window " << GetParam();
  const TQXDriverDescriptor* d = drivers[static_cast<size_t>(GetParam())];
  SCOPED_TRACE(d->Toolbox.ClassName);
  for (TCloseWay way : {TCloseWay::CloseBox, TCloseWay::Schliessen, TCloseWay::DeviceChange, TCloseWay::ProgramEnd}) {
    SCOPED_TRACE(NameOf(way));
    TQXToolboxFrame* w = Open(d);
    ASSERT_NE(w, nullptr);
    if (way == TCloseWay::Schliessen && !w->ButtonSchliessen) continue;
    // The first option field that can be reached: a number inside its limits typed, no Enter.
    QAbstractSpinBox* field = nullptr;
    for (QAbstractSpinBox* s : w->findChildren<QAbstractSpinBox*>())
      if (s->property("qxOption").isValid() && number_walk::BringForward(s)) {
        field = s;
        break;
      }
    ASSERT_NE(field, nullptr) << "no number option";
    const std::string param = field->property("qxOption").toString().toStdString();
    // A number inside the limits other than the one shown.
    const double lo = field->property("minimum").toDouble(), now = field->property("value").toDouble();
    const int typed = static_cast<int>(std::ceil(lo)) + (now == std::ceil(lo) + 7 ? 8 : 7);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    number_walk::Type(field, QString::number(typed));
    host.shown.clear();
    host.answers = {mrYes};
    switch (way) {
      case TCloseWay::CloseBox: w->close(); break;
      case TCloseWay::Schliessen: QTest::mouseClick(w->ButtonSchliessen, Qt::LeftButton); break;
      case TCloseWay::DeviceChange:
      case TCloseWay::ProgramEnd: {
        // The release writes the option into the data set; the channel's save question that follows
        // ("Ja") keeps it in a file.
        const std::string file = (root / (std::string("kept_") + NameOf(way) + ".qxr")).string();
        ActiveSession().Stream(ActiveSession().Device()->CurrentChannel)->Info.SetModified(false);  // saved before
        host.fileAnswers = {file};
        if (way == TCloseWay::DeviceChange) {
          PickDevice(kOtherDevice, {mrYes, mrYes});
          app->DeviceDialog()->Button_OKClick();
        } else {
          host.answers = {mrYes, mrYes};
          EXPECT_TRUE(form->close());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        host.answers.clear();
        host.fileAnswers.clear();
        EXPECT_EQ(Questions(host), 1);
        // A window whose options go into the data set marks the channel changed: its file holds them
        // (the LipoWatch's inputs are kept as its defaults instead).
        if (host.shown.size() > 1) {
          TQXLogStreamSlot saved;
          ASSERT_TRUE(LogStream_PeekFile(file, saved)) << "not saved";
          ASSERT_GT(saved->DataSetCount(), 0);
          std::string kept;
          StringListValue(saved->DataSet.front()->Parameters, param, kept);
          EXPECT_EQ(kept, std::to_string(typed));
        }
        if (way == TCloseWay::ProgramEnd) return;
        continue;
      }
    }
    QCoreApplication::processEvents();
    host.answers.clear();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(Questions(host), 1);
    // Shown again, the window shows what "Ja" took.
    ASSERT_EQ(OpenToolbox(d->Toolbox.ClassName), w);
    number_walk::BringForward(field);
    EXPECT_EQ(field->property("value").toDouble(), typed);
    app->Toolbox().GeraeteToolboxClose(d->Codes.front());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

INSTANTIATE_TEST_SUITE_P(OptionWindows, SessionOptionWindowClose, ::testing::Range(0, 4));
