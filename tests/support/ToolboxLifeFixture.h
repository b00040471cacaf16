#pragma once
// A toolbox window and the device it drives through one life, in the whole program: the device
// behind a pseudo-terminal answers what the program writes; the program's timers run on the fake
// clock, which the walk moves on in steps while the port's bytes flow for real. Each row of the
// table names its device and the steps that apply to it; the walk (SessionToolboxLifeTest.cpp)
// runs them in order and each step asserts what is sent, recorded and enabled.
#include "DeviceServices.h"
#include "DeviceUtils.h"
#include "PtyPair.h"
#include "QxrFile.h"
#include "platform/SerialPortNG.h"
#include "SessionFixture.h"
#include "ToolboxFrame.h"
#include "ToolboxWindows.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class TToolboxLifeSession;

// The device at the far end: takes what the program wrote (whole commands or pieces of them, in
// `pending`), removes what it has answered and gives its answer bytes (empty: silent).
using TToolboxPeer = std::function<Bytes(Bytes& pending)>;

struct TToolboxLifeStep {
  std::string name;
  std::function<void(TToolboxLifeSession&)> run;
};

struct TToolboxLifeRow {
  std::string name;                 // the case's name (letters and digits)
  std::string device;               // the device's name in the device list
  std::vector<std::string> files;   // further device files the walk chooses (other models)
  std::function<TToolboxPeer()> peer;  // a fresh device for each walk; empty: a silent one
  std::vector<TToolboxLifeStep> steps;
  // The row made anew for one walk (set by toolbox_life::Table): what its device and steps keep
  // between calls (a count, a stage, a plan) starts afresh whichever walk ran before.
  std::function<TToolboxLifeRow()> fresh;
};

inline void PrintTo(const TToolboxLifeRow& row, std::ostream* os) { *os << row.name; }

class TToolboxLifeSession : public TSessionFixture, public ::testing::WithParamInterface<TToolboxLifeRow> {
 public:
  using TSessionFixture::Action;
  using TSessionFixture::ChooseDevice;
  using TProgramWindowFixture::ChooseSerialPort;
  using TSessionFixture::StartRecording;
  using TSessionFixture::StopRecording;
  using TSessionFixture::Trigger;
  using TProgramWindowFixture::app;
  using TProgramWindowFixture::form;
  using TProgramWindowFixture::host;
  using TProgramWindowFixture::root;
  using TSessionFixture::ChartPoints;
  using TSessionFixture::PickDataSet;

  // ---- the device side

  // Everything the program wrote to the device since the last call.
  Bytes TakeSent() {
    Bytes s;
    s.swap(sent_);
    return s;
  }
  // Moves the fake clock on by `ms` in steps of `step` ms; after each step the bytes in flight
  // settle (the program's writes reach the device, its answers reach the program).
  void Pump(int ms, int step = 50) {
    for (int t = 0; t < ms; t += step) {
      host.Advance(std::min(step, ms - t));
      if (chatter_ && PortStatus() != 0) {
        const Bytes b = chatter_();
        if (!b.empty()) SendToProgram(b);
      }
      Settle();
    }
    Settle();
  }
  // Lets the bytes under way arrive without moving the clock: until every byte the program wrote
  // has reached the device and is answered, and every byte the device sent has been handed on to
  // the program, with nothing left for the program to do (a loaded machine delivers late, and an
  // answer taken after the next step began would be taken as that step's). Bounded, for bytes that
  // can never arrive (a port closed under them). A session over another port (a USB HID device)
  // waits for its own traffic too.
  virtual void Settle() {
    QElapsedTimer total;
    total.start();
    for (int calm = 0; calm < 2 && total.elapsed() < kSettleBoundMs;) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      const bool moved = ServeDevice();
      calm = moved || !Arrived() ? 0 : calm + 1;
      // Not there yet: the processor is left to the port's thread until the program's next bytes
      // reach the device, a moment at most.
      if (calm == 0 && !moved) {
        pollfd p{pty_.master, POLLIN, 0};
        if (pty_.master < 0 || ::poll(&p, 1, 1) < 0) std::this_thread::yield();
      }
    }
  }
  // Nothing is under way between the program's port and the device (on another port, or none,
  // only what the port holds is waited for).
  bool Arrived() {
    TSerialPortNG& port = app->SerialPort();
    const TSerialPortNG::TTraffic t = FollowOpening();
    if (t.Held > 0) return false;
    if (!port.Active() || port.PortName() != pty_.name) return true;
    return (pty_.master < 0 || readByDevice_ + t.Unsent >= t.Written) && t.Received >= sentToProgram_;
  }
  // Reads what the program wrote and answers it; true when anything moved.
  bool ServeDevice() {
    if (pty_.master < 0) return false;
    Bytes in;
    FollowOpening();
    pty_.ReadAvailable(in);
    if (in.empty()) return false;
    readByDevice_ += in.size();
    sent_ += in;
    pending_ += in;
    if (peer_) {
      // An answer into a port the program has closed is lost, as on a line (the terminal would
      // keep it and hand it to the next opening as if it answered what is sent then).
      const Bytes answer = peer_(pending_);
      if (!answer.empty() && PortStatus() != 0) SendToProgram(answer);
    } else {
      pending_.clear();
    }
    return true;
  }
  // The device sends by itself; what it sent has arrived when this returns.
  void SendFromDevice(const Bytes& bytes) {
    SendToProgram(bytes);
    Settle();
  }
  // Lets bytes settle until `done` holds (bounded by real time); what a step awaits from the
  // device is waited for with this, as a loaded machine may deliver late.
  bool WaitFor(const std::function<bool()>& done, int realMs = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
      if (t.elapsed() > realMs) return false;
      Settle();
    }
    return true;
  }
  // The device's cable pulled: the far end of the port is gone.
  void Unplug() { pty_.CloseMaster(); }
  // The program is started again: the port of the new program counts its traffic from its own
  // first opening (its numbers may repeat those of the program before).
  void PortMadeAnew() {
    opening_ = std::numeric_limits<uint64_t>::max();
    readByDevice_ = sentToProgram_ = 0;
  }
  // The device stops answering (it is switched off); a new peer can be set later.
  void Silence() { peer_ = nullptr; }
  void SetPeer(TToolboxPeer peer) { peer_ = std::move(peer); }
  // The device also sends by itself (a supply reporting its state): what `talk` gives is sent
  // after every step of the clock while the program's port is open (into a closed port the bytes
  // would pile up in the terminal).
  void SetChatter(std::function<Bytes()> talk) { chatter_ = std::move(talk); }

  // The row this walk runs: made anew for it when the table can.
  const TToolboxLifeRow& Row() const { return row_; }
  // Runs the row's steps in order; a step's fatal failure ends the walk.
  void RunSteps() {
    for (const TToolboxLifeStep& step : row_.steps) {
      SCOPED_TRACE(step.name);
      step.run(*this);
      if (HasFatalFailure()) return;
    }
  }

  // ---- the program side

  const TQXToolboxDescriptor& Descriptor() const {
    const TQXToolboxDescriptor* t = ToolboxDescriptor(ActiveSession().Device()->DeviceType);
    EXPECT_NE(t, nullptr);
    static const TQXToolboxDescriptor none;
    return t ? *t : none;
  }
  // The current device's toolbox window (not one on its way out); null while it has none.
  TQXToolboxFrame* Window() const {
    const std::string cls = Descriptor().ClassName;
    // A window may name itself (its object name) other than its class.
    for (TQXToolboxFrame* f : form->findChildren<TQXToolboxFrame*>())
      if (!f->Released() && (f->objectName().toStdString() == cls || cls == f->metaObject()->className())) return f;
    return nullptr;
  }
  template <class T>
  T* Control(const char* name) const {
    TQXToolboxFrame* w = Window();
    T* c = w ? w->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // "Geräte Toolbox..." of the device menu.
  TQXToolboxFrame* OpenToolbox() {
    Trigger("Geraet_GeraeteToolbox");
    Settle();
    TQXToolboxFrame* w = Window();
    EXPECT_NE(w, nullptr);
    if (w) {
      EXPECT_TRUE(w->isVisible());
    }
    return w;
  }
  // The window's close box: the window hides, the instance stays.
  void CloseToolbox() {
    TQXToolboxFrame* w = Window();
    ASSERT_NE(w, nullptr);
    w->close();
    Settle();
    EXPECT_EQ(Window(), w) << "the window must stay";
    EXPECT_FALSE(w->isVisible());
  }
  // Chooses the row's device again (or another one) with the test's port.
  void Choose(const std::string& device) {
    ChooseDevice(device);
    ChooseSerialPort(pty_.name);
    app->DeviceDialog()->WriteComPort();  // stored as the dialog's OK stores it
    Settle();
  }
  // Chooses the row's device with "Automatisch Toolbox öffnen" set as given in the device dialog
  // (kept in its device file). `anew`: the other device is chosen first, so that the device's
  // window is made anew (and never shown while that is off).
  void ChooseAutoOpen(bool autoOpen, bool anew = false) {
    if (anew) ChooseDevice(kOtherDevice);
    if (HasFatalFailure()) return;
    host.answers.assign(10, mrNo);
    SelectDeviceEntry(GetParam().device);
    host.answers.clear();
    if (HasFatalFailure()) return;
    app->DeviceDialog()->CheckBoxOeffneToolbox->setChecked(autoOpen);
    app->DeviceDialog()->Button_OKClick();
    ASSERT_EQ(ActiveSession().Device()->DeviceName, GetParam().device);
    ChooseSerialPort(pty_.name);
    Settle();
  }
  void ChooseNoPort() {
    ChooseSerialPort("");
    Settle();
  }
  int RecordsOf(int channel) const { return RecordCount(*ActiveSession().Stream(channel)); }
  int AllRecords() const {
    int n = 0;
    for (int c = 0; c < kChannelCount; ++c)
      if (const TQXLogMemoryStream* s = ActiveSession().Stream(c)) n += RecordCount(*s);
    return n;
  }
  int PortStatus() const { return ActiveSession().State().PortStatus; }
  const std::string& PortName() const { return pty_.name; }
  // The device the walk leaves for (its file lies in every walk's device folder).
  static constexpr const char* kOtherDevice = "Testformat Lader";
  // Picks another device in the device dialog with these answers to the questions asked, and
  // closes the dialog with its close box (OK would open the port and the toolbox as the device's
  // file asks, as after any visit of the dialog).
  void PickOther(std::deque<int> answers, const std::string& other = kOtherDevice) {
    PickDevice(other, std::move(answers));
    if (HasFatalFailure()) return;
    app->DeviceDialog()->close();
    Settle();
  }
  // A recording of another device (its header only), written into the user folder.
  std::string OtherDeviceRecording() {
    TQXLogMemoryStream s;
    s.Info.DeviceName = kOtherDevice;
    s.Info.DeviceType = DeviceNameToType(kOtherDevice);
    LogStream_WriteHeader(s, nullptr, "V1", {});
    const std::string file = (root / "Andere.qxr").string();
    EXPECT_TRUE(LogStream_SaveToFile(s, file));
    return file;
  }
  // A file dropped onto the main window (also possible while a read-out runs) with these answers:
  // dragged in, then dropped, as a drop from the desktop arrives.
  void DropFile(const std::string& file, std::deque<int> answers) {
    host.answers = std::move(answers);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.data(), &enter);
    EXPECT_TRUE(enter.isAccepted()) << "the window refuses the file";
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.data(), &drop);
    EXPECT_TRUE(drop.isAccepted()) << "the drop did not reach the main window";
    host.answers.clear();
    Settle();
  }
  // A channel with unsaved records: the save question comes only for one. The current channel is
  // marked when nothing that ran has recorded.
  void KeepUnsaved() {
    for (int c = 0; c < kChannelCount; ++c)
      if (const TQXLogMemoryStream* s = ActiveSession().Stream(c); s && s->Info.Modified) return;
    ActiveSession().Stream(ActiveSession().Device()->CurrentChannel)->Info.SetDataModified(true);
  }
  // Message boxes shown since the last call (text of each).
  std::vector<std::string> TakeMessages() {
    std::vector<std::string> out;
    for (size_t i = messagesSeen_; i < host.shown.size(); ++i) out.push_back(host.shown[i].text);
    messagesSeen_ = host.shown.size();
    return out;
  }

 protected:
  static constexpr int kSettleBoundMs = 20000;

  std::string FolderTag() const override { return "qx_toolbox_life"; }
  std::vector<std::string> DeviceFiles() const override {
    std::vector<std::string> files{GetParam().device, kOtherDevice};
    for (const std::string& f : GetParam().files) files.push_back(f);
    return files;
  }
  void SetUp() override {
    TSessionFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_FALSE(pty_.name.empty()) << "openpty failed";
    row_ = GetParam().fresh ? GetParam().fresh() : GetParam();
    if (row_.peer) peer_ = row_.peer();
    Choose(GetParam().device);
    TakeSent();
  }
  // The program ends: the toolbox's protocol lets go of what it runs and its timers, which the
  // test's host would otherwise outlive.
  void TearDown() override {
    if (app && ActiveSession().Device())
      if (IToolboxProtocol* p = ToolboxProtocol(ActiveSession().Device()->DeviceType)) p->Release();
    TSessionFixture::TearDown();
  }

 private:
  // What the port moved; the device's counts start again with each opening of the port.
  TSerialPortNG::TTraffic FollowOpening() {
    const TSerialPortNG::TTraffic t = app->SerialPort().Traffic();
    if (t.Opening != opening_) {
      opening_ = t.Opening;
      readByDevice_ = sentToProgram_ = 0;
    }
    return t;
  }
  void SendToProgram(const Bytes& bytes) {
    FollowOpening();
    if (pty_.Send(bytes)) sentToProgram_ += bytes.size();
  }

  TToolboxLifeRow row_;
  PtyPair pty_;
  // Since the port's opening numbered opening_: bytes the device read, bytes it sent.
  uint64_t opening_ = 0, readByDevice_ = 0, sentToProgram_ = 0;
  TToolboxPeer peer_;
  std::function<Bytes()> chatter_;
  Bytes sent_, pending_;
  size_t messagesSeen_ = 0;
};

// ---- steps that many rows share

namespace toolbox_life {

// The rows `rows` makes, each able to make itself anew for a walk.
inline std::vector<TToolboxLifeRow> Table(std::vector<TToolboxLifeRow> (*rows)()) {
  std::vector<TToolboxLifeRow> table = rows();
  for (TToolboxLifeRow& row : table)
    row.fresh = [rows, name = row.name] {
      for (TToolboxLifeRow& made : rows())
        if (made.name == name) return std::move(made);
      return TToolboxLifeRow();
    };
  return table;
}

// Opens the window, starts what it does, closes the window, waits and reopens it: what runs goes
// on while the window is hidden (`running` judges the bytes sent during each wait) and the reopened
// window is the same, in the state `shown` checks. The clock moves in steps of `stepMs`.
inline TToolboxLifeStep CloseAndReopen(std::function<void(TToolboxLifeSession&)> start,
                                       std::function<bool(const Bytes& sent)> running, int waitMs,
                                       std::function<void(TToolboxLifeSession&)> shown = {}, int stepMs = 50) {
  return {"close and reopen", [=](TToolboxLifeSession& s) {
            TQXToolboxFrame* w = s.OpenToolbox();
            ASSERT_NE(w, nullptr);
            start(s);
            s.Pump(waitMs, stepMs);
            ASSERT_TRUE(running(s.TakeSent())) << "nothing runs after the start";
            s.CloseToolbox();
            s.Pump(waitMs, stepMs);
            EXPECT_TRUE(running(s.TakeSent())) << "it stopped when the window was closed";
            EXPECT_EQ(s.OpenToolbox(), w);
            s.Pump(waitMs, stepMs);
            EXPECT_TRUE(running(s.TakeSent())) << "it stopped after the window was reopened";
            if (shown) shown(s);
          }};
}

// Chooses the same device again: the window stays (bound to the new driver); `check` asserts that
// the driver uses what the window shows.
inline TToolboxLifeStep SameDeviceAgain(std::function<void(TToolboxLifeSession&)> check) {
  return {"same device again", [=](TToolboxLifeSession& s) {
            TQXToolboxFrame* before = s.Window();
            ASSERT_NE(before, nullptr);
            s.Choose(s.GetParam().device);
            EXPECT_EQ(s.Window(), before) << "the window stays";
            check(s);
          }};
}

// What a device runs, for the steps that leave it and come back: `start` starts it (from the
// window, opened first, unless `window` is false: then from the main window, the window never
// shown), `running` judges the bytes sent during each wait of `waitMs`, `shown` checks the state
// afterwards.
struct TRunning {
  std::function<void(TToolboxLifeSession&)> start;
  std::function<bool(const Bytes& sent)> running;
  int waitMs = 3000;
  std::function<void(TToolboxLifeSession&)> shown = {};
  int stepMs = 50;
  bool window = true;
};

// Starts what runs, then lets `leave` try to leave the device with "Abbrechen" answered to the save
// question: the device, its window (shown or hidden as it was), the port status and the records
// stay, and what ran goes on.
inline void LeaveCancelled(TToolboxLifeSession& s, const TRunning& r, const std::function<void()>& leave) {
  TQXToolboxFrame* w = r.window ? s.OpenToolbox() : s.Window();
  ASSERT_NE(w, nullptr);
  if (r.start) r.start(s);
  s.Pump(r.waitMs, r.stepMs);
  ASSERT_TRUE(r.running(s.TakeSent())) << "nothing runs after the start";
  s.KeepUnsaved();
  const bool visible = w->isVisible();
  const int status = s.PortStatus();
  const int records = s.AllRecords();
  s.TakeMessages();
  leave();
  EXPECT_FALSE(s.TakeMessages().empty()) << "no save question";
  EXPECT_EQ(ActiveSession().Device()->DeviceName, s.GetParam().device);
  EXPECT_EQ(s.Window(), w) << "the window must stay";
  EXPECT_FALSE(w->Released());
  EXPECT_EQ(w->isVisible(), visible);
  EXPECT_EQ(s.PortStatus(), status);
  EXPECT_GE(s.AllRecords(), records) << "records were emptied";
  s.Pump(r.waitMs, r.stepMs);
  EXPECT_TRUE(r.running(s.TakeSent())) << "it stopped when the change was cancelled";
  if (r.shown) r.shown(s);
}

// Another device chosen in the device dialog, the save question answered "Abbrechen".
inline TToolboxLifeStep OtherDeviceCancelled(TRunning r) {
  return {"another device, cancelled", [=](TToolboxLifeSession& s) {
            LeaveCancelled(s, r, [&] { s.PickOther({mrCancel}); });
          }};
}

// Another device's recording dropped onto the window, the save question answered "Abbrechen"
// (after the note that the device changes).
inline TToolboxLifeStep OtherRecordingCancelled(TRunning r) {
  return {"another device's recording, cancelled", [=](TToolboxLifeSession& s) {
            const std::string file = s.OtherDeviceRecording();
            LeaveCancelled(s, r, [&] { s.DropFile(file, {mrOk, mrCancel}); });
          }};
}

// Another device records on the port stored for the row's device; the row's device chosen then
// keeps the port recording and starts on it as on a port just opened: `check` asserts what it
// started. The port is closed afterwards.
inline TToolboxLifeStep ChosenOnTheOpenPort(std::function<void(TToolboxLifeSession&)> check) {
  return {"chosen while another device records on its port", [=](TToolboxLifeSession& s) {
            if (s.PortStatus() != 0) s.StopRecording();
            s.Choose(TToolboxLifeSession::kOtherDevice);
            s.StartRecording(s.PortName());
            if (s.HasFatalFailure()) return;
            s.Settle();
            s.TakeSent();
            s.ChooseDevice(s.GetParam().device);
            if (s.HasFatalFailure()) return;
            s.Settle();
            ASSERT_EQ(s.PortStatus(), 2) << "the port closed";
            check(s);
            if (s.PortStatus() != 0) s.StopRecording();
          }};
}

// The main window closed, the save question answered "Abbrechen": the program runs on with the
// device, its window, the port and what runs.
inline TToolboxLifeStep EndCancelled(TRunning r) {
  return {"the program's end, cancelled", [=](TToolboxLifeSession& s) {
            LeaveCancelled(s, r, [&] {
              s.host.answers = {mrCancel};
              EXPECT_FALSE(s.form->close());
              s.host.answers.clear();
              s.Settle();
            });
          }};
}

// The main window closed (the program's end) after `start`, the questions answered as given:
// `atEnd` checks what the program wrote to the device until its end and what it saved. The port
// is closed at the end: nothing is written to it afterwards and it is not opened again. The last
// step of a walk (the window is gone).
inline TToolboxLifeStep ProgramEnd(std::function<void(TToolboxLifeSession&)> start, std::deque<int> answers,
                                   std::function<void(TToolboxLifeSession&, const Bytes& sent)> atEnd) {
  return {"the program's end", [=](TToolboxLifeSession& s) {
            if (start) start(s);
            if (::testing::Test::HasFatalFailure()) return;
            s.TakeSent();
            s.TakeMessages();
            s.host.answers = answers;
            EXPECT_TRUE(s.form->close());
            s.host.answers.clear();
            s.host.fileAnswers.clear();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_TRUE(s.form.isNull()) << "the window stays";
            s.ServeDevice();
            if (atEnd) atEnd(s, s.TakeSent());
            for (int i = 0; i < 30; ++i) {
              s.host.Advance(100);
              QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            }
            s.ServeDevice();
            EXPECT_EQ(s.TakeSent(), Bytes()) << "written after the end";
            EXPECT_FALSE(s.app->SerialPort().Active()) << "the port was opened again";
          }};
}

// Shows the window while no port is chosen: nothing is sent, no error box, the port stays closed.
inline TToolboxLifeStep ShownWithoutPort(int waitMs) {
  return {"shown without port", [=](TToolboxLifeSession& s) {
            if (s.PortStatus() != 0) s.StopRecording();
            s.ChooseNoPort();
            s.TakeSent();
            s.TakeMessages();
            s.OpenToolbox();
            s.Pump(waitMs);
            EXPECT_EQ(s.TakeSent(), Bytes()) << "a window without a port sends nothing";
            EXPECT_EQ(s.PortStatus(), 0);
            EXPECT_EQ(s.TakeMessages(), std::vector<std::string>());
            s.CloseToolbox();
            s.Choose(s.GetParam().device);
          }};
}

}  // namespace toolbox_life
