// Every read-out and bulk transfer of the registered devices, cut short in the whole program: at
// its start (during its first requests), in its middle (the device fell silent) and with an
// answer on its way, by each way out a user has (the port's close, the cable pulled, another
// device chosen with "Ja", the program's end with "Ja", its stop where it has one). What reached
// the program is saved in data sets and comes back when the file is opened again, also the answer
// on its way for a release or a stop; the display hold is lifted, the start button enabled again,
// no time-out speaks for a port the user closed, and another device chosen then records into a
// data set with its live display. A driver registered with a read-out gets its rows here; one
// without a script fails until it is given one.
// Beside the cuts: the device falls silent and the read-out's own time-out ends it (what came is
// kept in data sets, and "Öffnen" then asks to save it); "Geräte Toolbox..." pressed again during
// the PowerCube's read-out and the IISI Cockpit's fetch; the file commands after an SM logger's
// "Start Logging", which keeps its session open but transfers nothing. The buttons are walked on
// every page of the window, once between the device's answers and once with an answer on its way,
// and with them every command of the main window that changes a channel's records (the imports of
// the file menu and "Datensatz löschen" of the channel bar); so is a live query's window. A
// read-out is started while another command's last answer is on its way; "Datensatz löschen" of
// the only data set, the last of two and an earlier one is pressed during a transfer. After each,
// every record the device sent is in exactly one data set, the data sets follow each other without
// a gap or an overlap, the file saved holds the same and the window is usable again.
// And every read-out of two measurements whose data sets carry settings (each whose toolbox
// writes its settings into new data sets has one, found from the registry), saved in its middle
// by "Speichern unter" and an AutoSave: the file and the AutoSave's copy recovered after a kill
// hold every record in the data set, with the settings, the time and the values, that the file
// written at the transfer's end gives it.
#include "ALC8500_Toolbox.h"
#include "DPR_Logger.h"
#include "DPR_Protocol.h"
#include "DPR_Toolbox.h"
#include "DatasetDisplay.h"
#include "DevicePeers.h"
#include "DeviceServices.h"
#include "ELV_GLOG1_Toolbox.h"
#include "ELV_WTDL1_Toolbox.h"
#include "EventLoopHost.h"
#include "HidDeviceScripts.h"
#include "IISI_Cockpit_Toolbox.h"
#include "JunsiDollarLines.h"
#include "Picolario_Toolbox.h"
#include "QxrFile.h"
#include "RecordingFiles.h"
#include "ShownNumbers.h"
#include "SMLoggerForm_Toolbox.h"
#include "Session.h"
#include "ToolboxLifeFixture.h"
#include "UniTest2_Toolbox.h"
#include "platform/HidPort.h"
#include "platform/SerialPortNG.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using fakehid::TBus;
using namespace device_peers;
using namespace hid_devices;

namespace {

enum class TCut { Start, Middle, InFlight };
enum class TWay {
  PortClose, Unplug, OtherDevice, ProgramEnd, Stop, Neu, Oeffnen, History, Drop, Buttons, ButtonsAnswering, Timeout, Again
};
// The file commands that would clear or replace the channel the read-out fills: refused while it
// runs, then the read-out is ended by the port's close.
bool RefusedCommand(TWay w) { return w == TWay::Neu || w == TWay::Oeffnen || w == TWay::History || w == TWay::Drop; }

const char* CutName(TCut c) { return c == TCut::Start ? "AtStart" : c == TCut::Middle ? "InTheMiddle" : "AnswerOnItsWay"; }
const char* WayName(TWay w) {
  switch (w) {
    case TWay::PortClose: return "PortClosed";
    case TWay::Unplug: return "Unplugged";
    case TWay::OtherDevice: return "OtherDeviceYes";
    case TWay::ProgramEnd: return "ProgramEndYes";
    case TWay::Neu: return "NeuRefused";
    case TWay::Oeffnen: return "OeffnenRefused";
    case TWay::History: return "HistoryEntryRefused";
    case TWay::Drop: return "DroppedFileRefused";
    case TWay::Buttons: return "EveryOtherButtonOnEveryPageAndRecordCommand";
    case TWay::ButtonsAnswering: return "EveryOtherButtonOnEveryPage";
    case TWay::Timeout: return "DeviceFellSilent";
    case TWay::Again: return "StartedAgain";
    default: return "Stopped";
  }
}

// How the device behaves once the read-out started, shared by the device and the case.
struct TCutPlan {
  TCut cut = TCut::Middle;
  bool armed = false;               // the read-out was started
  std::function<int64_t()> reached;  // records that reached the program
  int64_t middle = 1;               // records the device gives before it falls silent
  Bytes held;                       // the answer on its way, kept back
  bool heldOnce = false;
  std::shared_ptr<int> memory;      // records the device holds (null: it answers every request)
  int requests = 0;                 // read-out requests the device got (where it counts them)
  // Another command's answer kept back: the first answer to bytes holdFor accepts.
  std::function<bool(const Bytes& asked)> holdFor;
  Bytes heldOther;
  // A device asked: it answers before the read-out, and in it until `middle` records came.
  bool Answers() const { return !armed || (cut != TCut::Start && reached() < middle); }
};
using TPlan = std::shared_ptr<TCutPlan>;

// A serial device that answers as `inner` does, but keeps back the answer another command's last
// request gets (plan->holdFor).
TToolboxPeer Holding(TToolboxPeer inner, TPlan plan) {
  return [inner, plan](Bytes& pending) {
    const Bytes asked = pending;
    Bytes a = inner(pending);
    if (!a.empty() && plan->holdFor && plan->holdFor(asked)) {
      plan->holdFor = nullptr;
      plan->heldOther = a;
      return Bytes();
    }
    return a;
  };
}

// A serial device that answers as `inner` does while the plan lets it; the first answer it keeps
// back after that is the answer on its way (with a cut that has one).
TToolboxPeer Gated(TToolboxPeer inner, TPlan plan) {
  inner = Holding(std::move(inner), plan);
  return [inner, plan](Bytes& pending) {
    const bool answers = plan->Answers();
    Bytes a = inner(pending);
    if (a.empty() || answers) return a;
    if (plan->cut == TCut::InFlight && !plan->heldOnce) {
      plan->held = a;
      plan->heldOnce = true;
    }
    return Bytes();
  };
}

class TReadOutCut;

// A device with a read-out or a bulk transfer as a user meets it.
struct TReadOut {
  std::string device;   // its name in the device list
  std::string product;  // USB HID: its entry in the device dialog's USB list; empty: serial
  int64_t middle = 1;   // records that reach the program before the middle cut
  int flight = 0;       // records of the answer on its way; 0: no such cut (a stream or a bulk)
  std::function<TToolboxPeer(TPlan)> peer;                    // serial
  std::function<fakehid::TDeviceScript(TPlan)> hidDevice;     // USB HID
  std::function<void(TReadOutCut&)> prepare;                  // before the read-out
  std::function<void(TReadOutCut&)> start;                    // starts it as the user does
  std::function<bool(TReadOutCut&)> running;                  // it still runs (default: the display held)
  std::function<bool(TReadOutCut&)> midway;                   // the middle reached (default: `middle` records)
  std::function<QAbstractButton*(TReadOutCut&)> button;       // its start button; null: none
  std::function<void(TReadOutCut&)> stop;                     // its stop; null: none
  std::function<int64_t(TReadOutCut&)> expected;              // records a cut keeps (default: those stored)
  bool locksPortEntries = false;  // the main window's port entries wait while it runs
  // Every push button of its window is refused with a message holding this while it runs, and
  // nothing is sent for it; empty: each may also wait its turn.
  std::string refusal;
  // Its start pressed again while it runs: refused once the device answered (naming againRefusal),
  // sent again before (where its button is free before the device answered).
  bool again = false;
  bool againAtStart = true;
  std::string againRefusal = "Port schließen";
  // The button of its window's live query; null: none.
  std::function<QAbstractButton*(TReadOutCut&)> live;
  // Another command of its window and its last request: the read-out is started while the answer
  // to that request is on its way. Refused naming otherRefusal meanwhile, or (empty) taken.
  std::function<QAbstractButton*(TReadOutCut&)> other;
  std::function<bool(const Bytes& asked)> otherLast;
  std::string otherRefusal;
  std::function<void(TReadOutCut&)> otherPrepare;  // what the user does before it
  int64_t records = 0;  // records of its whole read-out (for `other`)
  // Rows that press "Datensatz löschen" during it with data sets made before it (RunDelete).
  bool deleteRows = false;
  // The button that starts a session which holds the display but transfers nothing.
  std::function<QAbstractButton*(TReadOutCut&)> logging;
  bool Hid() const { return !product.empty(); }
};

std::map<std::string, TReadOut> Scripts();

// The USB HID name a model's shipped device file gives (its entry in the device dialog).
std::string HidNameOf(const std::string& model, const std::string& fallback) {
  std::ifstream in(std::string(QX_SOURCE_DIR) + "/data/Geraete/" + model + ".ini");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("HidName=", 0) == 0) {
      line.erase(0, 8);
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
      return line;
    }
  return fallback;
}

struct TCase {
  std::string driver;
  TCut cut;
  TWay way;
  std::string device;  // the model walked (every model of the driver's family gets its rows)
};

class TReadOutCut : public TToolboxLifeSession {
 public:
  using TSessionFixture::Open;
  using TSessionFixture::SaveAs;
  using TProgramWindowFixture::RecordCount;
  static TBus& Bus() { return TBus::Get(); }

  // Records of every channel the program stored (in a data set or still outside one).
  int64_t Reached() const {
    int64_t n = 0;
    for (int c = 0; c < kChannelCount; ++c)
      if (const TQXLogMemoryStream* s = ActiveSession().Stream(c)) n += LogStream_RecordCount(*s);
    return n;
  }
  template <class T>
  T* WindowOf() const {
    return dynamic_cast<T*>(Window());
  }
  void ChooseHid(const std::string& product) {
    ChooseHidEntry(app->DeviceDialog(), product);
    Settle();
  }
  void StartHidRecording() {
    Trigger("Geraet_PortAufzeichnung");
    ASSERT_EQ(PortStatus(), 2);
    ASSERT_TRUE(Bus().IsOpen(path));
  }
  bool WaitUntil(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }
  // The program ended (its window closed before) and what it holds freed.
  void EndProgram() { CloseWindow(); }
  // The program started again on the same folder; the boxes of the start (a recovery offer) take
  // host.answers.
  void StartAgain() {
    PortMadeAnew();
    OpenWindow(root.string(), root.string(), [] { RegisterAllDevices(); });
    form->show();
    form->FormActivate();
    Settle();
  }
  // The bytes under way arrive; a USB HID device's reports too: read by the port's thread and
  // taken in on the main thread (also within Pump).
  void Settle() override {
    TToolboxLifeSession::Settle();
    if (path.empty()) return;
    Bus().WaitRead(path);
    if (!QTest::qWaitFor([this] { return app->Ports().UsbQueueHandled(); }, 5000))
      ADD_FAILURE() << "the USB HID reports read are not taken in";
    TToolboxLifeSession::Settle();
  }
  // The device sends by itself.
  void HidSend(const fakehid::Bytes& report) {
    Bus().Send(path, report);
    Settle();
  }

  std::string path;  // the USB HID device's node
  TPlan plan = std::make_shared<TCutPlan>();
  TEventLoopHost loopHost{host};

 protected:
  std::string FolderTag() const override { return "qx_readout_cut"; }
  TFakeHost& ProgramHost() override { return loopHost; }
  void BeforeWindow() override {
    Bus().Reset();
    SetHidrawClassDir(Bus().ClassDir());
    TToolboxLifeSession::BeforeWindow();
  }
  void TearDown() override {
    loopHost.whileDelayed = nullptr;
    TToolboxLifeSession::TearDown();
    Bus().Reset();
    SetHidrawClassDir("/sys/class/hidraw");
  }
};

// ---- the devices

TReadOut SMLoggerReadOut(const std::string& device, bool lipo) {
  TReadOut r;
  r.device = device;
  r.middle = lipo ? 1 : 2;
  r.flight = 1;
  r.peer = [lipo](TPlan p) { return Gated(SMLogger(lipo, p->memory), p); };
  r.prepare = [](TReadOutCut& s) {
    s.OpenToolbox();
    s.Pump(1500, 500);  // the settings read on show
  };
  r.live = [](TReadOutCut& s) -> QAbstractButton* {
    auto* w = s.WindowOf<TQXSMLoggerForm>();
    return w ? w->ButtonLiveabfrage : nullptr;
  };
  // "Check": the settings block answers its read frame.
  r.other = [](TReadOutCut& s) -> QAbstractButton* {
    auto* w = s.WindowOf<TQXSMLoggerForm>();
    return w ? w->Button_CheckSettings : nullptr;
  };
  r.otherLast = [](const Bytes& asked) { return !asked.empty() && static_cast<uint8_t>(asked[0]) == 0xC0; };
  r.otherRefusal = "Es läuft gerade \"Check\"";
  // "Check" asks the logger at once: the port is opened first.
  r.otherPrepare = [](TReadOutCut& s) {
    s.Trigger("Geraet_PortOeffnen");
    s.Pump(500, 100);
  };
  r.records = 4;  // the memory the settings block announces
  r.button = [](TReadOutCut& s) -> QAbstractButton* {
    auto* w = s.WindowOf<TQXSMLoggerForm>();
    return w ? w->ButtonDatenspeicherAuslesen : nullptr;
  };
  r.start = r.stop = [b = r.button](TReadOutCut& s) { b(s)->click(); };
  r.locksPortEntries = true;
  r.logging = [](TReadOutCut& s) -> QAbstractButton* {
    auto* w = s.WindowOf<TQXSMLoggerForm>();
    return w ? w->ButtonStartStopLogging : nullptr;
  };
  return r;
}

TReadOut PicolarioReadOut() {
  TReadOut r;
  r.device = "Picolario";
  r.middle = 10;  // the first block
  r.flight = 3;   // the block answering its acceptance
  r.peer = [](TPlan p) { return Gated(Picolario(), p); };
  r.prepare = [](TReadOutCut& s) {
    ASSERT_NE(s.OpenToolbox(), nullptr);
    auto* w = s.WindowOf<TForm_Picolario_Toolbox>();
    ASSERT_NE(w, nullptr);
    w->Picolario_AnzahlLogsLesen->click();
    // Until the count came (a loaded machine answers late), within the count's own 20 s.
    for (int t = 0; t < 20000 && w->AufzeichnungCombo->count() == 0; t += 100) s.Pump(100, 100);
    ASSERT_EQ(w->AufzeichnungCombo->count(), 2);
  };
  r.other = [](TReadOutCut& s) -> QAbstractButton* {
    auto* w = s.WindowOf<TForm_Picolario_Toolbox>();
    return w ? w->Picolario_AnzahlLogsLesen : nullptr;
  };
  r.otherLast = [](const Bytes& asked) { return !asked.empty() && static_cast<uint8_t>(asked.back()) == 0xAA; };
  r.otherRefusal = "Es läuft gerade \"Anzahl Aufzeichnungen auslesen\"";
  r.records = 13;
  r.button = [](TReadOutCut& s) -> QAbstractButton* {
    auto* w = s.WindowOf<TForm_Picolario_Toolbox>();
    return w ? w->Picolario_AufzeichnungLesen : nullptr;
  };
  r.start = [b = r.button](TReadOutCut& s) { b(s)->click(); };
  return r;
}

TReadOut UniTest2ReadOut() {
  TReadOut r;
  r.device = "SM UniTest 2";
  r.middle = 2;
  r.flight = 1;
  r.peer = [](TPlan p) { return Gated(UniTest2(), p); };
  // Read out while the port records: a cut port stays closed.
  r.prepare = [](TReadOutCut& s) {
    s.OpenToolbox();
    s.StartRecording(s.PortName());
    s.Pump(500, 250);
  };
  r.button = [](TReadOutCut& s) -> QAbstractButton* {
    auto* w = s.WindowOf<TForm_UniTest2_Toolbox>();
    return w ? w->ButtonDatenspeicherAuslesen : nullptr;
  };
  r.start = r.stop = [b = r.button](TReadOutCut& s) { b(s)->click(); };
  return r;
}

TReadOut Alc8500ReadOut() {
  TReadOut r;
  r.device = "ELV ALC 8500";
  r.middle = 50;   // records 50 to 99 of block 12
  r.flight = 100;  // block 13
  r.peer = [](TPlan p) { return Gated(ElvCharger(Alc8500LoggerAnswer), p); };
  r.prepare = [](TReadOutCut& s) {
    ASSERT_NE(s.OpenToolbox(), nullptr);
    s.Pump(2000, 500);  // the first walk
    auto* w = s.WindowOf<TForm_ELV_ALC8500_Toolbox>();
    ASSERT_NE(w, nullptr);
    w->Logger_Abfragen->click();
    s.Pump(2000, 500);
    ASSERT_TRUE(w->Logger_Satz[0]->isEnabled()) << "no data set to read";
    w->Logger_Satz[0]->setChecked(true);
  };
  // "Abrufen" of the device parameters: its walk's last request is "j".
  r.other = [](TReadOutCut& s) -> QAbstractButton* {
    auto* w = s.WindowOf<TForm_ELV_ALC8500_Toolbox>();
    return w ? w->Param_Read : nullptr;
  };
  r.otherLast = [](const Bytes& asked) { return asked.find("\x02j\x03") != Bytes::npos; };
  r.otherRefusal = "Es läuft gerade \"Abrufen\"";
  r.records = 201;  // data set 1: 1250 to 1450
  r.button = [](TReadOutCut& s) -> QAbstractButton* {
    auto* w = s.WindowOf<TForm_ELV_ALC8500_Toolbox>();
    return w ? w->Logger_DatenLesen : nullptr;
  };
  r.start = [b = r.button](TReadOutCut& s) { b(s)->click(); };
  return r;
}

// A DPR logger: current and voltage at one sample a second, two bytes a record; the memory image
// comes in as far as the plan lets it (600 bytes before the middle cut).
constexpr size_t kDprPart = 600;
TReadOut DprReadOut(const std::string& device, int version) {
  TReadOut r;
  r.device = device;
  r.peer = [version](TPlan plan) -> TToolboxPeer {
    return Holding([version, plan](Bytes& pending) {
      Bytes answer;
      if (pending.rfind("??????????", 0) == 0) {
        pending.erase(0, 10);
        answer = "!";
      } else if (!pending.empty()) {
        const char c = pending[0];
        pending.erase(0, 1);
        if (plan->armed && plan->cut == TCut::Start) return answer;
        if (c == 'F') answer = Bytes{1, 2};
        else if (c == 'E') answer = Bytes{0, 50};
        else if (c == 'V') {
          answer = Bytes(DPRSettingsLength(version), '\0');
          answer[2] = 0x03;  // current and voltage
        } else if (c == 'U') {
          answer = Bytes(kDprPart, '\x40');
        }
      }
      return answer;
    }, plan);
  };
  // "Ausführen": version and settings, its last request "V"; the read-out ends by its time-out.
  r.other = [](TReadOutCut& s) -> QAbstractButton* {
    auto* w = dynamic_cast<TForm_DPR_Toolbox*>(s.Window());
    return w ? w->Button1 : nullptr;
  };
  r.otherLast = [](const Bytes& asked) { return asked.rfind("V", 0) == 0; };
  r.otherRefusal = "Es läuft gerade \"Version und Einstellungen auslesen\"";
  r.records = 1 + static_cast<int64_t>(kDprPart / 2);
  r.prepare = [](TReadOutCut& s) { s.OpenToolbox(); };
  r.refusal = "Es läuft gerade";
  r.button = [](TReadOutCut& s) -> QAbstractButton* {
    auto* w = dynamic_cast<TForm_DPR_Toolbox*>(s.Window());
    return w ? w->ButtonDatenspeicherAuslesen : nullptr;
  };
  r.start = [b = r.button](TReadOutCut& s) { b(s)->click(); };
  const auto protocol = [](TReadOutCut& s) {
    return ToolboxService<TQXDPRProtocol>(ActiveSession().Device()->DeviceType);
  };
  r.running = [protocol](TReadOutCut& s) {
    const TQXDPRProtocol* p = protocol(s);
    return p && p->LastCommand() == TQXDPRProtocol::kSpeicher;
  };
  r.midway = [protocol](TReadOutCut& s) {
    const TQXDPRProtocol* p = protocol(s);
    return p && p->ImageSize() >= kDprPart;
  };
  // The image's records come only with the cut: the settings answer and one record for every two
  // bytes that came.
  r.expected = [protocol](TReadOutCut& s) -> int64_t {
    const TQXDPRProtocol* p = protocol(s);
    return p && p->ImageSize() > 0 ? 1 + static_cast<int64_t>(p->ImageSize() / 2) : 0;
  };
  return r;
}

// The PowerCube's memory read-out: "U", then its lines (five before the middle cut).
Bytes CubeLine(int t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "1:%05d %05d %05d:00000\r\n", t, 12000 + t, 1800);
  return buf;
}
TReadOut PowerCubeReadOut() {
  TReadOut r;
  r.device = "PowerCube";
  r.middle = 5;
  r.peer = [](TPlan plan) -> TToolboxPeer {
    return [plan](Bytes& pending) {
      Bytes answer;
      plan->requests += static_cast<int>(std::count(pending.begin(), pending.end(), 'U'));
      if (pending.find('U') != Bytes::npos && !(plan->armed && plan->cut == TCut::Start))
        for (int k = 1; k <= 5; ++k) answer += CubeLine(10 * k);
      pending.clear();
      return answer;
    };
  };
  r.start = [](TReadOutCut& s) { s.Trigger("Geraet_GeraeteToolbox"); };  // the note answered OK
  r.running = [](TReadOutCut& s) { return s.app->SerialPort().ClusterSize() == 3000; };
  r.again = true;
  return r;
}

// ---- USB HID loggers

fakehid::TDeviceScript Silent(fakehid::TDeviceScript d, TPlan plan) {
  auto inner = d.Answer;
  d.Answer = [inner, plan](const fakehid::Bytes& w) -> std::vector<fakehid::Bytes> {
    if (plan->armed && plan->cut == TCut::Start) return {};
    return inner(w);
  };
  return d;
}

TReadOut Wtdl1ReadOut() {
  TReadOut r;
  r.device = "ELV WTDL1";
  r.product = "WTDL1";
  r.middle = 37;
  r.hidDevice = [](TPlan p) { return Silent(Wtdl1(false), p); };
  r.prepare = [](TReadOutCut& s) { ASSERT_NE(s.OpenToolbox(), nullptr); };
  r.deleteRows = true;
  r.button = [](TReadOutCut& s) -> QAbstractButton* {
    auto* w = s.WindowOf<TForm_ELV_WTDL1_Toolbox>();
    return w ? w->SendButton : nullptr;
  };
  r.start = [b = r.button](TReadOutCut& s) { b(s)->click(); };
  return r;
}

TReadOut Glog1ReadOut() {
  TReadOut r;
  r.device = "ELV GLOG1";
  r.product = "GLOG1";
  r.middle = kGlog1Records;
  r.hidDevice = [](TPlan p) { return Silent(Glog1(), p); };
  r.prepare = [](TReadOutCut& s) { ASSERT_NE(s.OpenToolbox(), nullptr); };
  r.button = [](TReadOutCut& s) -> QAbstractButton* {
    auto* w = s.WindowOf<TForm_ELV_GLOG1_Toolbox>();
    return w ? w->Get_Data : nullptr;
  };
  r.start = [b = r.button](TReadOutCut& s) { b(s)->click(); };
  return r;
}

// The IISI Cockpit: a memory of four pieces (a header and 27 records), the last two never sent.
TReadOut IisiReadOut() {
  TReadOut r;
  r.device = "IISI Cockpit";
  r.product = "IISI Cockpit";
  r.middle = 1;
  r.hidDevice = [](TPlan plan) {
    Bytes memory = Bytes{'\xAA', 0, 0, 0} + "AB12" + Bytes{0, 0, 5, 0, '\xFA', 3, 0, 0};
    for (int k = 0; k < 27; ++k) memory += Bytes{'\x90', 0, 1, 2, 3, 4, 5, 6};
    fakehid::TDeviceScript d = Device(0x16C0, 0x05DF, "", "IISI Cockpit", "IISI");
    d.Answer = [memory, plan](const fakehid::Bytes& w) -> std::vector<fakehid::Bytes> {
      if (!w.empty() && w[0] == 0x02) ++plan->requests;
      if (plan->armed && plan->cut == TCut::Start) return {};
      // Reports numbered 00h reach the device without their number.
      if (!w.empty() && w[0] == 0x02) {
        Bytes q(64, '\0');
        q[0] = 0x02;
        q[1] = 0x3A;
        q[26] = static_cast<char>(memory.size());
        return {q};
      }
      if (w.size() > 5 && w[0] == 0x08) {
        const uint32_t a = static_cast<uint8_t>(w[1]) | (static_cast<uint8_t>(w[2]) << 8) |
                           (static_cast<uint8_t>(w[3]) << 16) | (static_cast<uint32_t>(static_cast<uint8_t>(w[4])) << 24);
        const uint32_t k = (a - 0x80000000u) / 58;
        if (k >= 2) return {};
        Bytes piece = Bytes{0x08, static_cast<char>(a & 0xFF), static_cast<char>((a >> 8) & 0xFF),
                            static_cast<char>((a >> 16) & 0xFF), static_cast<char>(a >> 24), 0x3A} +
                      memory.substr(58 * k, 58);
        piece.resize(64, '\0');
        return {piece};
      }
      return {};
    };
    return d;
  };
  r.prepare = [](TReadOutCut& s) { ASSERT_NE(s.OpenToolbox(), nullptr); };
  r.button = [](TReadOutCut& s) -> QAbstractButton* {
    auto* w = s.WindowOf<TForm_IISI_Cockpit_Toolbox>();
    return w ? w->SendButton : nullptr;
  };
  r.start = [b = r.button](TReadOutCut& s) { b(s)->click(); };
  // "Daten abholen" is free again once the query is answered (a double click reaches it).
  r.again = true;
  r.againAtStart = false;
  r.againRefusal = "Es läuft gerade \"Daten abholen\"";
  return r;
}

// ---- bulk transfers the device starts: its start mark, then its records (three before the
// middle cut), no end mark.

TReadOut HidBulk(const std::string& device, const std::string& product, uint16_t pid,
                 std::function<fakehid::Bytes(int k)> record) {
  TReadOut r;
  r.device = device;
  r.product = product;
  r.middle = 3;  // every record sent before the cut has been evaluated
  r.hidDevice = [product, pid](TPlan) { return Device(0x0483, pid, "", product, "Junsi"); };
  r.prepare = [](TReadOutCut& s) { s.StartHidRecording(); };
  r.start = [record](TReadOutCut& s) {
    fakehid::Bytes mark(64, '\0');
    mark[0] = 0x0B;
    mark[1] = mark[2] = 0x20;
    s.HidSend(mark);
    if (s.plan->cut == TCut::Start) return;
    for (int k = 0; k < 3; ++k) s.HidSend(record(k));
  };
  return r;
}

fakehid::Bytes DuoRecord(int k) {
  return IChargerReport("$1;1;" + std::to_string(1000 * (k + 1)) + ";1;0;150;12000;8400;500;250;0;4200;4200;0;0;0;0;0;0;0;0");
}

TReadOut SerialBulk(const std::string& device, Bytes start, std::function<Bytes(int k)> line) {
  TReadOut r;
  r.device = device;
  r.middle = 3;  // every record sent before the cut has been evaluated
  r.prepare = [](TReadOutCut& s) { s.StartRecording(s.PortName()); };
  r.start = [start, line](TReadOutCut& s) {
    s.SendFromDevice(start);
    if (s.plan->cut == TCut::Start) return;
    for (int k = 0; k < 3; ++k) s.SendFromDevice(line(k));
  };
  return r;
}

std::map<std::string, TReadOut> Scripts() {
  std::map<std::string, TReadOut> m;
  m["TQXUniLog"] = SMLoggerReadOut("SM UniLog", false);
  m["TQXLipoWatch"] = SMLoggerReadOut("SM LipoWatch", true);
  m["TQXPicolario"] = PicolarioReadOut();
  m["TQXUniTestII"] = UniTest2ReadOut();
  m["TQXELV_ALC8500"] = Alc8500ReadOut();
  m["TQXDPR_V1"] = DprReadOut("DPR-50 V1", 1);
  m["TQXDPR_V2"] = DprReadOut("DPR-50 V2", 2);
  m["TQXPowerCube"] = PowerCubeReadOut();
  m["TQXELV_WTDL1"] = Wtdl1ReadOut();
  m["TQXELV_GLOG1"] = Glog1ReadOut();
  m["TQXIISI_Cockpit"] = IisiReadOut();
  m["TQXJunsi_iCharger_4010DUO"] = HidBulk("Junsi iCharger 4010 DUO", "iCharger 4010 DUO", 0x5751, DuoRecord);
  m["TQXJunsi_iCharger_406DUO"] = HidBulk("Junsi iCharger 406 DUO", "iCharger 406 DUO", 0x5752, DuoRecord);
  m["TQXJunsi_iCharger_308DUO"] = HidBulk("Junsi iCharger 308 DUO", "iCharger 308 DUO", 0x5753, DuoRecord);
  m["TQXJunsi_PowerLog_6S"] =
      HidBulk("Junsi PowerLog 6S", "PowerLog 6S", 0x5750, [](int k) { return PowerLogValues(2200 + k, 150); });
  m["TQXJunsi_CellLog_8S"] = SerialBulk("Junsi CellLog 8S", junsi_lines::DollarLine("$startbulk;;500;"), [](int) {
    return junsi_lines::DollarLine("$1;1;0;3901;3902;3903;3904;3905;3906;3907;3908;12500;0;");
  });
  m["TQXJunsi_CellLog_8S"].deleteRows = true;
  const auto bSeries = [](const std::string& device, int cells) {
    return SerialBulk(device, "$startbulk;1;0\r\n",
                      [cells](int k) { return junsi_lines::BSeriesLine(cells, 1, '1', 100 + k); });
  };
  m["TQXiCharger1010bPlus"] = bSeries("Junsi iCharger 1010B+", 10);
  m["TQXiCharger206b"] = bSeries("Junsi iCharger 206B", 6);
  m["TQXiCharger208b"] = bSeries("Junsi iCharger 208B", 8);
  return m;
}

}  // namespace

namespace {

constexpr int kStartCutMs = 100;  // the cut at the start comes during the first requests
constexpr int kSilenceLimitMs = 60000;  // the longest a read-out may wait for a silent device

bool StillRunning(TReadOutCut& s, const TReadOut& r) {
  return r.running ? r.running(s) : ActiveSession().State().AnzeigeUnterdruecken;
}

bool Refusal(const std::string& told) { return told.find("Das Gerät überträgt gerade gespeicherte Daten") != std::string::npos; }

// Every visible, enabled button of the window's shown page clicked as the user clicks it, except
// its own start (and `also`) and its close: none loses a record or ends what runs (`running`, by
// default the read-out); each tells at most once.
void ClickEveryButton(TReadOutCut& s, const TReadOut& r, TQXToolboxFrame* w, int64_t before,
                      std::function<bool()> running = {}, QAbstractButton* also = nullptr) {
  QAbstractButton* own = r.button ? r.button(s) : nullptr;
  for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
    if (b == own || b == also || !b->isVisible() || !b->isEnabled() || b == w->ButtonSchliessen) continue;
    if (qobject_cast<QTabBar*>(b->parentWidget())) continue;  // the tab bar's scroll arrows
    SCOPED_TRACE(b->objectName().toStdString() + " \"" + b->text().toStdString() + "\"");
    s.TakeMessages();
    s.TakeSent();
    QTest::mouseClick(b, Qt::LeftButton);
    s.Settle();
    const std::vector<std::string> told = s.TakeMessages();
    EXPECT_LE(told.size(), 1u) << ::testing::PrintToString(told);
    if (!r.refusal.empty() && qobject_cast<QPushButton*>(b)) {
      ASSERT_EQ(told.size(), 1u) << "taken during the read-out";
      EXPECT_NE(told[0].find(r.refusal), std::string::npos) << told[0];
      EXPECT_EQ(s.TakeSent(), Bytes()) << "sent to the device during the read-out";
    }
    EXPECT_EQ(s.Reached(), before) << "records lost";
    if (running) EXPECT_TRUE(running()) << "the click ended what runs";
    else EXPECT_TRUE(StillRunning(s, r) || ActiveSession().Device()->TransferRunning()) << "the click ended the read-out";
    if (!w->isVisible()) w->show();
  }
}

// The same on every page of the window, each shown by a click on its tab.
void ClickEveryButtonOnEveryPage(TReadOutCut& s, const TReadOut& r, int64_t before, std::function<bool()> running = {},
                                 QAbstractButton* also = nullptr) {
  const bool hasWindow = ToolboxDescriptor(ActiveSession().Device()->DeviceType) != nullptr;
  TQXToolboxFrame* w = hasWindow ? s.Window() : nullptr;
  if (!w) return;
  w->show();
  s.Settle();
  const QList<QTabWidget*> pages = w->findChildren<QTabWidget*>();
  if (pages.isEmpty()) ClickEveryButton(s, r, w, before, running, also);
  for (QTabWidget* t : pages)
    for (int i = 0; i < t->count(); ++i) {
      if (!t->isVisible() || !t->isEnabled() || !t->isTabEnabled(i)) continue;
      SCOPED_TRACE("page \"" + t->tabText(i).toStdString() + "\"");
      QTest::mouseClick(t->tabBar(), Qt::LeftButton, {}, t->tabBar()->tabRect(i).center());
      s.Settle();
      EXPECT_EQ(t->currentIndex(), i) << "the page does not show";
      ClickEveryButton(s, r, w, before, running, also);
      if (::testing::Test::HasFatalFailure()) return;
    }
}

// The page that holds `b` shown by a click on its tab, as the user reaches the button.
void ShowPageOf(TReadOutCut& s, QWidget* b) {
  for (QWidget* w = b; w; w = w->parentWidget())
    if (auto* pages = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr)) {
      const int i = pages->indexOf(w);
      if (i < 0) continue;
      QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(i).center());
      s.Settle();
    }
}

// Where each data set of a channel starts (its records' positions): what a command must keep.
std::vector<std::vector<int64_t>> DataSetStarts() {
  std::vector<std::vector<int64_t>> starts;
  for (int c = 0; c < kChannelCount; ++c) {
    starts.emplace_back();
    if (const TQXLogMemoryStream* st = ActiveSession().Stream(c))
      for (const auto& ds : st->DataSet) starts.back().push_back(ds->StartOffset);
  }
  return starts;
}

// The data sets of a recording follow each other over its records: each starts where the one
// before ends after its own records, the first at the first record and the last ends with the
// last; so no record is in two data sets or in none.
void ExpectDataSetsTile(const TQXLogMemoryStream& st) {
  size_t pos = 0;
  Bytes rec;
  for (int i = 0; i < st.DataSetCount(); ++i) {
    const TQXDataSet& ds = *st.DataSet[static_cast<size_t>(i)];
    EXPECT_EQ(ds.StartOffset, static_cast<int64_t>(pos)) << "data set " << i + 1 << " does not start where the one before ends";
    pos = static_cast<size_t>(std::max<int64_t>(0, ds.StartOffset));
    const int64_t recLen = st.Info.ClusterSize >= 1 ? int64_t{st.Info.ClusterSize} + ds.ClusterErweiterung + 8 : 0;
    for (int k = 0; k < ds.RecordCount; ++k)
      if (!LogStream_ReadRecord(st.Daten, pos, recLen, rec)) {
        ADD_FAILURE() << "data set " << i + 1 << " counts records the recording does not hold";
        return;
      }
  }
  EXPECT_EQ(pos, st.Daten.size()) << "records behind the last data set";
}

// A device file to import: one line of an iCharger DUO (other devices drop it).
std::string ImportFileOf(TReadOutCut& s) {
  const std::string file = (s.root / "Geraetedaten.txt").string();
  std::ofstream(file) << "$1;1;9000;1;0;150;12000;8400;500;250;0;4200;4200;0;0;0;0;0;0;0;0\r\n";
  return file;
}

// Every command of the main window that changes a channel's records, found from the file menu
// (its imports) and the channel bar ("Datensatz löschen"), taken as the user takes it while the
// transfer runs: each refused with the file commands' message, nothing of the recording changed,
// the transfer running on. Answered "Ja" and with a file where one asks.
void RecordCommands(TReadOutCut& s, const TReadOut& r) {
  std::vector<QAction*> commands;
  if (auto* datei = s.form->findChild<QMenu*>("Datei"))
    for (QAction* a : datei->actions())
      if (a->text().contains("import", Qt::CaseInsensitive)) commands.push_back(a);
  ASSERT_GE(commands.size(), 1u) << "no import in the file menu";
  if (QAction* del = s.form->findChild<QAction*>("DatensatzLoeschen")) commands.push_back(del);
  const std::string file = ImportFileOf(s);
  for (QAction* a : commands) {
    if (!a->isEnabled()) continue;
    SCOPED_TRACE(a->text().toStdString());
    const int64_t before = s.Reached();
    const auto starts = DataSetStarts();
    s.TakeMessages();
    s.host.fileAnswers = {file};
    s.host.answers = {mrYes};
    a->trigger();
    s.Settle();
    s.host.fileAnswers.clear();
    s.host.answers.clear();
    const std::vector<std::string> told = s.TakeMessages();
    ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
    EXPECT_TRUE(Refusal(told[0])) << told[0];
    EXPECT_EQ(s.Reached(), before) << "the recording changed";
    EXPECT_EQ(DataSetStarts(), starts) << "the data sets changed";
    EXPECT_TRUE(StillRunning(s, r) || ActiveSession().Device()->TransferRunning()) << "the command ended the transfer";
  }
}

// A recording of `device` (its header only) in the user folder.
std::string RecordingOf(TReadOutCut& s, const std::string& device) {
  TQXLogMemoryStream st;
  st.Info.DeviceName = device;
  st.Info.DeviceType = DeviceNameToType(device);
  LogStream_WriteHeader(st, nullptr, "V1", {});
  const std::string file = (s.root / "Gleiches Geraet.qxr").string();
  EXPECT_TRUE(LogStream_SaveToFile(st, file));
  return file;
}

// The way out taken: with the save question answered "Ja" into `file` where it comes.
void WayOut(TReadOutCut& s, const TReadOut& r, TWay way, const std::string& file) {
  switch (way) {
    case TWay::PortClose:
      if (r.locksPortEntries) {
        // "Port schließen" waits while the read-out runs: another port chosen ends it.
        s.ChooseSerialPort(s.PortName() + "-anderer");
        s.Settle();
        if (s.PortStatus() != 0) s.StopRecording();
      } else {
        s.StopRecording();
      }
      break;
    case TWay::Unplug:
      if (r.Hid()) s.Bus().Unplug(s.path);
      else s.Unplug();
      EXPECT_TRUE(s.WaitUntil([&] { return s.PortStatus() == 0; })) << "the port stays open";
      break;
    case TWay::OtherDevice:
      s.host.fileAnswers = {file};
      s.PickOther({mrYes});
      s.host.fileAnswers.clear();
      EXPECT_EQ(ActiveSession().Device()->DeviceName, TToolboxLifeSession::kOtherDevice);
      break;
    case TWay::ProgramEnd:
      s.host.fileAnswers = {file};
      s.host.answers = {mrYes};
      EXPECT_TRUE(s.form->close());
      s.host.answers.clear();
      s.host.fileAnswers.clear();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_TRUE(s.form.isNull()) << "the window stays";
      break;
    case TWay::Stop: r.stop(s); break;
    case TWay::Neu:
    case TWay::Oeffnen:
    case TWay::History:
    case TWay::Drop: {
      // Refused with one message, the read-out running on and nothing of it lost; then the
      // port's close ends it. What was under way is taken in first (a loaded machine delivers late).
      s.Settle();
      const int64_t before = s.Reached();
      s.TakeMessages();
      const std::string other = s.OtherDeviceRecording();
      if (way == TWay::Neu) s.Trigger("Datei_Neu");
      if (way == TWay::Oeffnen) {
        s.host.fileAnswers = {other};
        s.Trigger("Datei_Laden");
        s.host.fileAnswers.clear();
      }
      if (way == TWay::History) {
        s.form->DateiHistorie[0] = other;
        s.form->DateiHistorieAnzeigen();
        s.form->Datei_Hist[0]->trigger();
      }
      if (way == TWay::Drop) s.DropFile(other, {mrYes});
      s.Settle();
      const std::vector<std::string> told = s.TakeMessages();
      ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
      EXPECT_NE(told[0].find("Das Gerät überträgt gerade gespeicherte Daten"), std::string::npos) << told[0];
      EXPECT_EQ(s.Reached(), before) << "records lost: the channel was emptied";
      WayOut(s, r, TWay::PortClose, file);
      return;
    }
    case TWay::Buttons: {
      // Every other button of the window, on every page (each shown by a click on its tab),
      // clicked while the read-out runs: each is refused with at most one message or waits its
      // turn; none breaks the read-out. Then the port's close ends it with every record.
      const int64_t before = s.Reached();
      ClickEveryButtonOnEveryPage(s, r, before);
      if (::testing::Test::HasFatalFailure()) return;
      RecordCommands(s, r);
      if (::testing::Test::HasFatalFailure()) return;
      WayOut(s, r, TWay::PortClose, file);
      return;
    }
    case TWay::ButtonsAnswering: {
      // The same with an answer on its way (the device answering the request before): then the
      // answer comes, and its records are taken as the read-out's.
      const int64_t before = s.Reached();
      ClickEveryButtonOnEveryPage(s, r, before);
      if (::testing::Test::HasFatalFailure()) return;
      Bytes answer;
      answer.swap(s.plan->held);
      ASSERT_FALSE(answer.empty()) << "no answer on its way";
      s.SendFromDevice(answer);
      s.Settle();
      EXPECT_EQ(s.Reached(), before + r.flight) << "the answer on its way was not taken as records";
      EXPECT_TRUE(StillRunning(s, r)) << "the answer ended the read-out";
      WayOut(s, r, TWay::PortClose, file);
      return;
    }
    case TWay::Timeout: {
      // The device stays silent: the read-out's own time-out ends it (its message, if any, is
      // taken here); what came stays in data sets, and "Öffnen" of another recording asks to save
      // it ("Abbrechen": nothing changes) instead of refusing.
      for (int t = 0; t < kSilenceLimitMs && StillRunning(s, r); t += 500) s.Pump(500, 100);
      ASSERT_FALSE(StillRunning(s, r)) << "the read-out waits for the silent device for ever";
      EXPECT_FALSE(ActiveSession().Device()->TransferRunning()) << "the transfer counts as running";
      s.Pump(1000, 250);
      s.TakeMessages();
      const int64_t before = s.Reached();
      s.KeepUnsaved();
      s.host.fileAnswers = {s.OtherDeviceRecording()};
      s.host.answers = {mrOk, mrCancel};
      s.Trigger("Datei_Laden");
      s.host.answers.clear();
      s.host.fileAnswers.clear();
      s.Settle();
      const std::vector<std::string> told = s.TakeMessages();
      EXPECT_FALSE(told.empty()) << "no save question";
      for (const std::string& m : told) EXPECT_FALSE(Refusal(m)) << m;
      EXPECT_EQ(ActiveSession().Device()->DeviceName, r.device) << "opened without the save question";
      EXPECT_EQ(s.Reached(), before) << "records lost";
      break;
    }
    case TWay::Again: {
      // Its start pressed again: once the device answered, refused with one message naming the
      // port's close and nothing sent; a request that got no answer yet goes again.
      const int64_t before = s.Reached();
      const int asked = s.plan->requests;
      s.TakeMessages();
      r.start(s);
      s.Settle();
      const std::vector<std::string> told = s.TakeMessages();
      ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
      if (s.plan->cut == TCut::Start) {
        EXPECT_EQ(s.plan->requests, asked + 1) << "the unanswered request was not sent again";
      } else {
        EXPECT_NE(told[0].find(r.againRefusal), std::string::npos) << told[0];
        EXPECT_EQ(s.plan->requests, asked) << "the request went again during the answer";
        EXPECT_TRUE(StillRunning(s, r)) << "the read-out ended";
      }
      EXPECT_EQ(s.Reached(), before) << "records lost";
      WayOut(s, r, TWay::PortClose, file);
      return;
    }
  }
  s.Settle();
}

// A way out that takes the answer on its way: the release and the stop.
bool TakesAnswerOnItsWay(const TReadOut& r, TWay way) {
  return way == TWay::OtherDevice || way == TWay::ProgramEnd || way == TWay::Stop ||
         (way == TWay::PortClose && r.locksPortEntries);
}

// Records in the data sets of a stream.
int64_t InDataSets(const TQXLogMemoryStream& s) { return TReadOutCut::RecordCount(s); }

void RunCase(TReadOutCut& s, const TCase& c) {
  const std::map<std::string, TReadOut> scripts = Scripts();
  const auto it = scripts.find(c.driver);
  ASSERT_NE(it, scripts.end()) << c.driver << " has a read-out but no script in this table: give it one";
  TReadOut r = it->second;
  if (!c.device.empty() && c.device != r.device) {
    r.device = c.device;
    if (r.Hid()) r.product = HidNameOf(r.device, r.product);
  }
  TPlan plan = s.plan;
  plan->cut = c.cut;
  plan->middle = r.middle;
  plan->reached = [&s] { return s.Reached(); };
  if (r.Hid()) {
    fakehid::TDeviceScript device = r.hidDevice(plan);
    device.Product = r.product;  // the model's own name on the bus
    s.path = s.Bus().Plug(device);
    s.ChooseHid(r.product);
  }
  if (r.prepare) r.prepare(s);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_EQ(s.Reached(), 0) << "records before the read-out";
  s.TakeMessages();
  const std::string file = (s.root / "Logs" / "Ausgelesen.qxr").string();
  fs::create_directories(s.root / "Logs");
  const bool takes = TakesAnswerOnItsWay(r, c.way) && c.cut == TCut::InFlight;
  if (takes)
    s.loopHost.whileDelayed = [&s, plan] {
      if (plan->held.empty()) return;
      Bytes answer;
      answer.swap(plan->held);
      s.SendFromDevice(answer);
    };
  const auto running = [&] { return StillRunning(s, r); };
  int64_t expected = -1;
  const auto cutNow = [&] {
    expected = (r.expected ? r.expected(s) : s.Reached()) + (takes || c.way == TWay::ButtonsAnswering ? r.flight : 0);
    WayOut(s, r, c.way, file);
  };

  plan->armed = true;
  if (c.cut == TCut::Start) {
    // Cut from the clock while the read-out's first requests wait for their answers.
    std::unique_ptr<ITimer> timer = s.host.CreateTimer();
    timer->SetInterval(kStartCutMs);
    timer->SetOnTimer([&] {
      timer->SetEnabled(false);
      cutNow();
    });
    timer->SetEnabled(true);
    r.start(s);
    for (int t = 0; t < 2000 && expected < 0; t += 50) s.Pump(50, 50);
    ASSERT_GE(expected, 0) << "the cut did not come";
  } else {
    r.start(s);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_TRUE(s.WaitUntil([&] {
      s.Settle();
      const bool midway = r.midway ? r.midway(s) : s.Reached() >= r.middle;
      return midway && (c.cut != TCut::InFlight || !plan->held.empty());
    })) << "the read-out did not come so far: " << s.Reached() << " records";
    s.Pump(300, 100);  // the device is silent: the program waits for it
    ASSERT_TRUE(running()) << "the read-out ended by itself";
    if (c.cut == TCut::InFlight) {
      ASSERT_FALSE(plan->held.empty()) << "no answer on its way";
    }
    cutNow();
  }
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  s.loopHost.whileDelayed = nullptr;

  if (c.way == TWay::ProgramEnd) {
    // Saved while the program ended.
    if (expected == 0) return;
    TQXLogStreamSlot saved;
    ASSERT_TRUE(LogStream_PeekFile(file, saved)) << "not saved";
    EXPECT_EQ(LogStream_RecordCount(*saved), expected) << "records lost";
    EXPECT_EQ(InDataSets(*saved), expected) << "records outside any data set";
    return;
  }

  // Right after the cut, before any time-out could run: the read-out has ended.
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken) << "the display stays held";
  std::string saved = file;
  if (c.way != TWay::OtherDevice) {
    EXPECT_FALSE(running()) << "the read-out goes on";
    if (r.button) {
      QAbstractButton* b = r.button(s);
      ASSERT_NE(b, nullptr);
      EXPECT_TRUE(b->isEnabled()) << "the start button stays disabled";
    }
    EXPECT_EQ(s.Reached(), expected) << "records lost";
    int64_t inSets = 0;
    for (int ch = 0; ch < kChannelCount; ++ch)
      if (const TQXLogMemoryStream* st = ActiveSession().Stream(ch)) {
        inSets += InDataSets(*st);
        ExpectDataSetsTile(*st);
      }
    EXPECT_EQ(inSets, expected) << "records outside any data set";
    // No time-out speaks later for a read-out that was ended.
    s.TakeMessages();
    s.Pump(12000, 2000);
    EXPECT_EQ(s.TakeMessages(), std::vector<std::string>());
    if (c.way == TWay::PortClose || c.way == TWay::Unplug || c.way == TWay::Again) {
      EXPECT_EQ(s.PortStatus(), 0) << "the port was opened again";
    }
    if (expected > 0) saved = s.SaveAs("Ausgelesen.qxr");
  }
  if (expected > 0) {
    // Opened again: every record in its data set.
    s.Open(saved);
    ASSERT_EQ(ActiveSession().Device()->DeviceName, r.device);
    int64_t stored = 0, inSets = 0;
    for (int ch = 0; ch < kChannelCount; ++ch)
      if (const TQXLogMemoryStream* st = ActiveSession().Stream(ch)) {
        stored += LogStream_RecordCount(*st);
        inSets += InDataSets(*st);
        ExpectDataSetsTile(*st);
      }
    EXPECT_EQ(stored, expected) << "the file lost records";
    EXPECT_EQ(inSets, expected) << "records of the file outside any data set";
  } else {
    EXPECT_FALSE(fs::exists(file)) << "saved without records";
  }

  // Another device records into a data set with its live display.
  PtyPair next;
  ASSERT_FALSE(next.name.empty());
  s.ChooseDevice(TToolboxLifeSession::kOtherDevice);
  s.StartRecording(next.name);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_TRUE(next.Send("1 000010 12345 02000 000100  0250    0    \r\n"));
  ASSERT_TRUE(s.WaitUntil([] { return LogStream_RecordCount(*ActiveSession().Stream(0)) == 1; }));
  EXPECT_EQ(InDataSets(*ActiveSession().Stream(0)), 1) << "the next device's record lies outside any data set";
  s.Pump(1000, 500);
  // The live display is refreshed by the window's own timer.
  const QAbstractItemModel* live = s.form->Live().LiveGrid->model();
  const auto shown = [live] {
    for (int row = 0; row < live->rowCount(); ++row)
      if (live->index(row, 1).data().toString().contains(QString::fromStdString(qxtest::Shown("12.3")))) return true;
    return false;
  };
  EXPECT_TRUE(s.WaitUntil(shown)) << "the next device's live display stays empty";
  s.StopRecording();
}

// A save in the middle of a read-out: "Speichern" and "Speichern unter" (their save dialog) and an
// AutoSave (every channel with records not in a file, into its temporary file).
enum class TSave { Speichern, SpeichernUnter, AutoSave };
const char* SaveName(TSave v) {
  return v == TSave::Speichern ? "Speichern" : v == TSave::SpeichernUnter ? "SpeichernUnter" : "AutoSave";
}

// Records of a recording file and those in its data sets, as a file opened shows them; nothing
// for a file that is not there.
struct TFileRecords {
  int64_t stored = 0, inSets = 0;
};
TFileRecords FileRecords(const std::string& file) {
  TFileRecords n;
  if (!fs::exists(file)) return n;
  TQXLogStreamSlot saved;
  EXPECT_TRUE(LogStream_PeekFile(file, saved)) << file;
  if (!saved) return n;
  n.stored = LogStream_RecordCount(*saved);
  n.inSets = InDataSets(*saved);
  return n;
}

// A crash in the middle of the read-out, as the next start meets it: the AutoSave files of the
// middle and the run's marker left behind. The start offers every file; "Ja" opens each, and the
// recording opened holds every record of its file, in data sets.
void RecoverCopies(TReadOutCut& s, const std::vector<std::string>& copies, const std::vector<int>& channels) {
  s.EndProgram();
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  std::vector<int64_t> kept;
  for (size_t i = 0; i < copies.size(); ++i) {
    kept.push_back(FileRecords(copies[i]).stored);
    EXPECT_GT(kept.back(), 0) << copies[i] << " holds no record";
    fs::copy_file(copies[i], AutoSaveTempFile(s.root.string(), channels[i] + 1), fs::copy_options::overwrite_existing);
  }
  std::ofstream(RunMarkerFile(s.root.string())) << gone << "\n";
  s.TakeMessages();
  s.host.answers.assign(copies.size(), mrYes);
  s.StartAgain();
  s.host.answers.clear();
  const std::vector<std::string> told = s.TakeMessages();
  for (size_t i = 0; i < copies.size(); ++i) {
    SCOPED_TRACE("channel " + std::to_string(channels[i] + 1));
    const std::string count = "Datensätze: " + std::to_string(kept[i]);
    EXPECT_TRUE(std::any_of(told.begin(), told.end(), [&](const std::string& t) {
      return t.find("nicht normal beendet") != std::string::npos && t.find(count) != std::string::npos;
    })) << "not offered with " << count << ": " << ::testing::PrintToString(told);
    const TQXLogMemoryStream* st = ActiveSession().Stream(channels[i]);
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(LogStream_RecordCount(*st), kept[i]) << "records of the copy not opened";
    EXPECT_EQ(InDataSets(*st), kept[i]) << "records opened outside any data set";
  }
}

// The read-out up to its middle, saved there, then ended by the port's close, then the program's
// end with "Ja": the file written in the middle and the AutoSave copy hold every record they have
// in data sets; the end asks, and its files hold every record in data sets. After an AutoSave, the
// next start recovers its files as after a crash in the middle.
void RunSaveCase(TReadOutCut& s, const std::string& driver, TSave save) {
  const std::map<std::string, TReadOut> scripts = Scripts();
  const auto it = scripts.find(driver);
  ASSERT_NE(it, scripts.end());
  const TReadOut& r = it->second;
  TPlan plan = s.plan;
  plan->cut = TCut::Middle;
  plan->middle = r.middle;
  plan->reached = [&s] { return s.Reached(); };
  if (r.Hid()) {
    s.path = s.Bus().Plug(r.hidDevice(plan));
    s.ChooseHid(r.product);
  }
  if (r.prepare) r.prepare(s);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_EQ(s.Reached(), 0) << "records before the read-out";
  fs::create_directories(s.root / "Logs");
  const std::string file = (s.root / "Logs" / "Mitte.qxr").string();
  const auto running = [&] { return r.running ? r.running(s) : ActiveSession().State().AnzeigeUnterdruecken; };

  plan->armed = true;
  r.start(s);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_TRUE(s.WaitUntil([&] {
    s.Settle();
    return r.midway ? r.midway(s) : s.Reached() >= r.middle;
  })) << "the read-out did not come so far: " << s.Reached() << " records";
  s.Pump(300, 100);
  ASSERT_TRUE(running()) << "the read-out ended by itself";

  // The save in the middle, with records still waiting for their data set or not.
  bool waiting = false;
  for (int ch = 0; ch < kChannelCount; ++ch)
    if (const TQXLogMemoryStream* st = ActiveSession().Stream(ch)) waiting |= InDataSets(*st) != LogStream_RecordCount(*st);
  const int64_t atSave = s.Reached();
  s.TakeMessages();
  std::vector<std::string> copies;  // the AutoSave files, copied as a crash would leave them
  std::vector<int> copied;          // their channels
  if (save == TSave::AutoSave) {
    s.app->Files().Timer_AutoSpeichernTimer();
    s.app->Files().WaitAutoSave();
    for (int ch = 0; ch < kChannelCount; ++ch) {
      const TQXLogMemoryStream* st = ActiveSession().Stream(ch);
      if (!st || st->Daten.empty()) continue;
      const std::string temp = s.app->Files().TempFile(ch);
      ASSERT_TRUE(fs::exists(temp)) << "no AutoSave of channel " << ch + 1;
      copies.push_back((s.root / ("Kopie_K" + std::to_string(ch + 1) + ".qxr")).string());
      copied.push_back(ch);
      fs::copy_file(temp, copies.back(), fs::copy_options::overwrite_existing);
    }
  } else {
    s.host.fileAnswers = {file};
    s.Trigger(save == TSave::Speichern ? "Datei_Speichern" : "Datei_SpeichernAls");
    s.host.fileAnswers.clear();
  }
  s.Settle();
  EXPECT_TRUE(running()) << "the save ended the read-out";
  // What was written in the middle: every record of it in a data set.
  std::vector<std::string> written = copies;
  if (save != TSave::AutoSave) {
    if (fs::exists(file)) written.push_back(file);
    else EXPECT_EQ(s.TakeMessages().size(), 1u) << "neither saved nor refused";
  }
  for (const std::string& f : written) {
    SCOPED_TRACE(f);
    const TFileRecords n = FileRecords(f);
    EXPECT_EQ(n.inSets, n.stored) << "records of the file outside any data set";
  }

  WayOut(s, r, TWay::PortClose, file);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  EXPECT_FALSE(running()) << "the read-out goes on";
  const int64_t all = s.Reached();

  // The end asks; "Ja" saves each channel (those without a file into the files given).
  std::deque<std::string> ends;
  for (int n = 1; n <= kChannelCount; ++n) ends.push_back((s.root / "Logs" / ("Ende" + std::to_string(n) + ".qxr")).string());
  s.TakeMessages();
  s.host.fileAnswers = ends;
  s.host.answers.assign(2 * kChannelCount, mrYes);
  EXPECT_TRUE(s.form->close());
  s.host.answers.clear();
  s.host.fileAnswers.clear();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(s.form.isNull()) << "the window stays";
  const std::vector<std::string> told = s.TakeMessages();
  // Unless the save took every record in the data sets the program made, something is new.
  if (all > 0 && (save == TSave::AutoSave || waiting || all != atSave)) {
    EXPECT_TRUE(std::any_of(told.begin(), told.end(), [](const std::string& t) { return t.find("speichern ?") != std::string::npos; }))
        << "the end did not ask: " << ::testing::PrintToString(told);
  }
  TFileRecords saved;
  for (const std::string& f : ends) {
    const TFileRecords n = FileRecords(f);
    saved.stored += n.stored;
    saved.inSets += n.inSets;
  }
  if (save != TSave::AutoSave) {
    const TFileRecords n = FileRecords(file);
    saved.stored += n.stored;
    saved.inSets += n.inSets;
  }
  EXPECT_EQ(saved.stored, all) << "records lost at the end";
  EXPECT_EQ(saved.inSets, all) << "records saved at the end outside any data set";
  if (save == TSave::AutoSave) RecoverCopies(s, copies, copied);
}

// A session that holds the display but transfers nothing (an SM logger's "Start Logging", which
// stays open): the file command `way` is taken, not refused; a recording of the same device opens.
void RunLogging(TReadOutCut& s, const TCase& c) {
  TReadOut r = Scripts().at(c.driver);
  if (!c.device.empty()) r.device = c.device;
  r.prepare(s);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  QAbstractButton* b = r.logging(s);
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(b->isVisible() && b->isEnabled());
  s.TakeSent();
  QTest::mouseClick(b, Qt::LeftButton);
  s.Pump(1500, 250);
  ASSERT_NE(s.TakeSent().find('S'), Bytes::npos) << "the logger was not started";
  ASSERT_EQ(b->text().toStdString(), "Stop Logging");
  ASSERT_TRUE(ActiveSession().State().AnzeigeUnterdruecken) << "the session no longer holds the display";
  s.TakeMessages();
  const std::string file = RecordingOf(s, r.device);
  switch (c.way) {
    case TWay::Neu: s.Trigger("Datei_Neu"); break;
    case TWay::Oeffnen:
      s.host.fileAnswers = {file};
      s.Trigger("Datei_Laden");
      s.host.fileAnswers.clear();
      break;
    case TWay::History:
      s.form->DateiHistorie[0] = file;
      s.form->DateiHistorieAnzeigen();
      s.form->Datei_Hist[0]->trigger();
      break;
    default: s.DropFile(file, {mrNo}); break;
  }
  s.Settle();
  for (const std::string& m : s.TakeMessages()) EXPECT_FALSE(Refusal(m)) << m;
  const TQXLogMemoryStream* shown = ActiveSession().Stream(ActiveSession().Device()->CurrentChannel);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(ActiveSession().Device()->DeviceName, r.device);
  if (c.way != TWay::Neu) {
    EXPECT_EQ(shown->Info.FileName, file) << "the recording was not opened";
  }
}

// The recording saved with "Speichern unter" and opened again holds `expected` records, each in
// exactly one data set; so does the channel before the save.
void ExpectKeptInFile(TReadOutCut& s, const std::string& device, int64_t expected, const std::string& name) {
  int64_t inSets = 0;
  for (int ch = 0; ch < kChannelCount; ++ch)
    if (const TQXLogMemoryStream* st = ActiveSession().Stream(ch)) {
      inSets += InDataSets(*st);
      ExpectDataSetsTile(*st);
    }
  EXPECT_EQ(s.Reached(), expected) << "records lost";
  EXPECT_EQ(inSets, expected) << "records outside any data set";
  if (expected == 0) return;
  const std::string saved = s.SaveAs(name);
  s.Open(saved);
  ASSERT_EQ(ActiveSession().Device()->DeviceName, device);
  int64_t stored = 0;
  inSets = 0;
  for (int ch = 0; ch < kChannelCount; ++ch)
    if (const TQXLogMemoryStream* st = ActiveSession().Stream(ch)) {
      stored += LogStream_RecordCount(*st);
      inSets += InDataSets(*st);
      ExpectDataSetsTile(*st);
    }
  EXPECT_EQ(stored, expected) << "the file lost records";
  EXPECT_EQ(inSets, expected) << "records of the file outside any data set";
}

// The live query of a window that has one: a record for each poll. Every button of every page is
// pressed with a record on its way (the poll's answer kept back until then) or between two polls
// (the device silent); then the device answers again and its records keep coming. Stopped by its
// button, every record is in a data set, the file holds them and the window is usable again.
void RunLive(TReadOutCut& s, const TCase& c) {
  TReadOut r = Scripts().at(c.driver);
  if (!c.device.empty()) r.device = c.device;
  r.prepare(s);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  QAbstractButton* live = r.live(s);
  ASSERT_NE(live, nullptr);
  ASSERT_TRUE(live->isVisible() && live->isEnabled());
  const QString idle = live->text();
  const auto running = [live, idle] { return live->text() != idle; };
  TPlan plan = s.plan;
  plan->cut = c.cut;
  plan->middle = 2;
  plan->reached = [&s] { return s.Reached(); };
  s.TakeMessages();
  plan->armed = true;
  QTest::mouseClick(live, Qt::LeftButton);
  const auto midway = [&] { return s.Reached() >= 2 && (c.cut != TCut::InFlight || !plan->held.empty()); };
  for (int t = 0; t < 10000 && !midway(); t += 250) s.Pump(250, 250);
  ASSERT_TRUE(midway()) << "the live query did not come so far: " << s.Reached() << " records";
  ASSERT_TRUE(running()) << "the live query ended by itself";
  const int64_t before = s.Reached();
  ClickEveryButtonOnEveryPage(s, r, before, running, live);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  int64_t now = before;
  if (c.cut == TCut::InFlight) {
    Bytes answer;
    answer.swap(plan->held);
    s.SendFromDevice(answer);
    s.Settle();
    EXPECT_EQ(s.Reached(), before + 1) << "the record on its way was not taken as a record";
    now = s.Reached();
  }
  // The device answers every poll again: the query goes on recording.
  plan->middle = std::numeric_limits<int64_t>::max();
  s.Pump(2500, 250);
  EXPECT_GT(s.Reached(), now) << "the live query records nothing any more";
  EXPECT_TRUE(running()) << "the live query ended";
  plan->middle = 0;  // silent, so that nothing comes between the stop and the count
  s.TakeMessages();
  QTest::mouseClick(live, Qt::LeftButton);
  s.Pump(1500, 250);
  EXPECT_FALSE(running()) << "the live query goes on after its stop";
  EXPECT_TRUE(live->isEnabled());
  EXPECT_EQ(s.TakeMessages(), std::vector<std::string>());
  ExpectKeptInFile(s, r.device, s.Reached(), "Live.qxr");
}

// A read-out started while another command of its window waits for its last answer: refused
// naming that command, or taken. Then the answer comes; the read-out (started again where it was
// refused) runs to its end with every record of the device in one data set, as without the other
// command, and the file holds them.
void RunOther(TReadOutCut& s, const TCase& c) {
  TReadOut r = Scripts().at(c.driver);
  if (!c.device.empty()) r.device = c.device;
  TPlan plan = s.plan;
  plan->cut = TCut::Middle;
  plan->middle = std::numeric_limits<int64_t>::max();
  plan->reached = [&s] { return s.Reached(); };
  if (r.Hid()) {
    s.path = s.Bus().Plug(r.hidDevice(plan));
    s.ChooseHid(r.product);
  }
  r.prepare(s);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  QAbstractButton* other = r.other(s);
  QAbstractButton* start = r.button(s);
  ASSERT_TRUE(other && start);
  ShowPageOf(s, other);
  if (r.otherPrepare) r.otherPrepare(s);
  ASSERT_TRUE(other->isVisible() && other->isEnabled());
  plan->holdFor = r.otherLast;
  s.TakeMessages();
  QTest::mouseClick(other, Qt::LeftButton);
  ASSERT_TRUE(s.WaitUntil([&] {
    s.Settle();
    return !plan->heldOther.empty();
  })) << "the command's last request was not answered: " << ::testing::PrintToString(s.TakeMessages());
  s.TakeMessages();
  const int64_t before = s.Reached();
  ShowPageOf(s, start);
  plan->armed = true;
  QTest::mouseClick(start, Qt::LeftButton);
  s.Settle();
  std::vector<std::string> told = s.TakeMessages();
  if (!r.otherRefusal.empty()) {
    ASSERT_EQ(told.size(), 1u) << "the read-out was taken: " << ::testing::PrintToString(told);
    EXPECT_NE(told[0].find(r.otherRefusal), std::string::npos) << told[0];
    EXPECT_EQ(s.Reached(), before);
  }
  Bytes answer;
  answer.swap(plan->heldOther);
  s.SendFromDevice(answer);
  s.Settle();
  if (!r.otherRefusal.empty()) QTest::mouseClick(start, Qt::LeftButton);
  const auto busy = [&] { return StillRunning(s, r) || ActiveSession().Device()->TransferRunning(); };
  const auto ended = [&] { return s.Reached() > before && !busy(); };
  for (int t = 0; t < kSilenceLimitMs && !ended(); t += 500) s.Pump(500, 100);
  ASSERT_TRUE(ended()) << "the read-out did not end: " << s.Reached() - before << " records";
  s.Pump(1000, 250);
  s.TakeMessages();
  EXPECT_EQ(s.Reached() - before, r.records) << "records of the read-out lost or added";
  EXPECT_TRUE(start->isEnabled());
  ExpectKeptInFile(s, r.device, s.Reached(), "Anderer.qxr");
}

// "Datensatz löschen" of the channel bar during a transfer that fills the channel: of its only
// data set, of the last of two and (the control) of an earlier one. Each is refused as the file
// commands are; the transfer goes on, and after its end every record of the channel is in
// exactly one data set, in the file too.
enum class TDelete { Only, LastOfTwo, Earlier };
const char* DeleteName(TDelete d) {
  return d == TDelete::Only ? "OnlyDataSet" : d == TDelete::LastOfTwo ? "LastOfTwoDataSets" : "EarlierDataSet";
}

// A WTDL1 whose first `ended` read-outs end with their status and the later ones not (yet).
fakehid::TDeviceScript Wtdl1Ending(int ended) {
  fakehid::TDeviceScript d = Wtdl1(true);
  auto inner = d.Answer;
  auto count = std::make_shared<int>(0);
  d.Answer = [inner, count, ended](const fakehid::Bytes& w) {
    std::vector<fakehid::Bytes> a = inner(w);
    if (w.size() >= 5 && static_cast<uint8_t>(w[2]) == 0xF2 && w[3] == 0x03 && ++*count > ended) a.pop_back();
    return a;
  };
  return d;
}

void RunDelete(TReadOutCut& s, const std::string& driver, TDelete which) {
  const TReadOut r = Scripts().at(driver);
  const int sets = which == TDelete::Only ? 1 : 2;
  if (r.Hid()) {
    s.path = s.Bus().Plug(Wtdl1Ending(sets));
    s.ChooseHid(r.product);
    r.prepare(s);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // Read-outs that end: a data set each.
    for (int k = 0; k < sets; ++k) {
      s.Pump(7000, 1000);
      const int64_t at = s.Reached();
      QTest::mouseClick(r.button(s), Qt::LeftButton);
      s.Settle();  // the reports under way arrive before the clock moves
      const auto ended = [&] {
        return !StillRunning(s, r) && InDataSets(*ActiveSession().Stream(0)) == s.Reached() && s.Reached() > at;
      };
      for (int t = 0; t < 10000 && !ended(); t += 250) s.Pump(250, 250);
      ASSERT_TRUE(ended()) << "read-out " << k + 1 << " did not end";
      s.TakeMessages();
    }
  } else {
    r.prepare(s);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // Live lines, then (for two) a bulk that ends.
    const Bytes line = junsi_lines::DollarLine("$1;1;0;3901;3902;3903;3904;3905;3906;3907;3908;12500;0;");
    for (int k = 0; k < 2; ++k) s.SendFromDevice(line);
    if (sets == 2) {
      s.SendFromDevice(junsi_lines::DollarLine("$startbulk;;500;"));
      for (int k = 0; k < 2; ++k) s.SendFromDevice(line);
      s.SendFromDevice(junsi_lines::DollarLine("$endbulk;"));
    }
    s.Pump(500, 250);
  }
  const TQXLogMemoryStream* st = ActiveSession().Stream(0);
  ASSERT_NE(st, nullptr);
  ASSERT_EQ(st->DataSetCount(), sets) << "the data sets before the transfer";
  ASSERT_EQ(InDataSets(*st), s.Reached());
  // The transfer, to its middle, a while after (a new data set of a logger read out again).
  s.Pump(7000, 1000);
  s.plan->armed = true;
  const int64_t atStart = s.Reached();
  r.start(s);
  ASSERT_TRUE(s.WaitUntil([&] {
    s.Settle();
    return StillRunning(s, r) && s.Reached() > atStart;
  })) << "the transfer did not start";
  s.Pump(300, 100);
  // The data set chosen in the channel bar, then "Datensatz löschen" answered "Ja".
  const int shown = which == TDelete::Earlier ? 0 : sets - 1;
  s.form->DatensatzNeuAnzeigeIdx(shown);
  s.Settle();
  const int64_t before = s.Reached();
  const auto starts = DataSetStarts();
  s.TakeMessages();
  s.host.answers = {mrYes};
  s.Trigger("DatensatzLoeschen");
  s.Settle();
  s.host.answers.clear();
  const std::vector<std::string> told = s.TakeMessages();
  ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
  EXPECT_TRUE(Refusal(told[0])) << told[0];
  EXPECT_EQ(s.Reached(), before) << "records deleted";
  EXPECT_EQ(DataSetStarts(), starts) << "data sets changed";
  EXPECT_TRUE(StillRunning(s, r)) << "the transfer ended";
  // The transfer ends.
  if (r.Hid()) {
    s.StopRecording();
  } else {
    s.SendFromDevice(junsi_lines::DollarLine("$1;1;0;3901;3902;3903;3904;3905;3906;3907;3908;12500;0;"));
    s.SendFromDevice(junsi_lines::DollarLine("$endbulk;"));
  }
  s.Pump(1000, 250);
  EXPECT_FALSE(StillRunning(s, r)) << "the transfer goes on";
  EXPECT_EQ(ActiveSession().Stream(0)->DataSetCount(), sets + 1) << "the transfer's records are not one data set of their own";
  ExpectKeptInFile(s, r.device, s.Reached(), "Geloescht.qxr");
}

const char* TakenName(TWay w) {
  switch (w) {
    case TWay::Neu: return "NeuTaken";
    case TWay::Oeffnen: return "OeffnenOpens";
    case TWay::History: return "HistoryEntryOpens";
    default: return "DroppedFileOpens";
  }
}

// ---- A file written in the middle of a read-out of two measurements, as the transfer's end
// writes it: "Speichern unter" and an AutoSave while the records wait behind the split, the
// AutoSave's copy recovered after a kill. For every record a copy holds, its data set, that set's
// parameters, its time and its values (as the value table shows them) are those of the file
// written at the transfer's end; that file holds a data set per measurement with the settings of
// the logger and its toolbox.

// An SM logger's memory record of measurement `messung`: a UniLog's at `time` (seconds when
// `seconds`, else milliseconds), 12.00 V and 10.00 A; a LipoWatch's at `time` ms, three cells,
// 25.00 at A1.
Bytes UniLogMemoryRecord(uint32_t time, bool seconds, int messung) {
  Bytes r = UniLogRecord(time);
  if (seconds) r[4] = static_cast<char>(static_cast<uint8_t>(r[4]) | 0x08);
  r[5] = static_cast<char>((messung - 1) << 3);
  SMSetRecordChecksum(r, 24);
  return r;
}
Bytes LipoWatchMemoryRecord(uint32_t time, int messung) {
  Bytes r = LipoWatchRecord(time);
  r[10] = static_cast<char>(messung - 1);
  SMSetRecordChecksum(r, r.size());
  return r;
}

// The logger: "T" answered "F", its settings frame with a block that tells `firmware` and the
// memory's size, "rl" with the first record, "l" with the next, "w" with the last again.
TToolboxPeer SMLoggerWithMemory(bool lipo, std::vector<Bytes> memory, uint8_t firmware) {
  auto sent = std::make_shared<size_t>(0);
  return [lipo, memory, firmware, sent](Bytes& pending) {
    Bytes answer;
    while (const std::optional<Bytes> command = NextSMLoggerCommand(pending, lipo)) {
      const Bytes& cmd = *command;
      if (cmd == "T") {
        answer += "F";
      } else if (static_cast<uint8_t>(cmd[0]) == 0xC0) {
        if (static_cast<uint8_t>(cmd[3 - (lipo ? 0 : 1)]) != 1) {
          answer += "j";
        } else if (lipo) {
          Bytes block(23, '\0');
          block[0] = 23;
          const uint32_t bytes = static_cast<uint32_t>(16 * memory.size());  // 16 bytes a record
          for (int i = 0; i < 4; ++i) block[static_cast<size_t>(5 + i)] = static_cast<char>((bytes >> (8 * i)) & 0xFF);
          block[11] = static_cast<char>(firmware);
          SMSetRecordChecksum(block, 23);
          answer += block;
        } else {
          Bytes block(24, '\0');
          block[6] = static_cast<char>(memory.size() >> 8);
          block[7] = static_cast<char>(memory.size() & 0xFF);
          block[8] = static_cast<char>(firmware);
          SMSetRecordChecksum(block, 24);
          answer += block;
        }
      } else if (cmd == "rl" || cmd == "l") {
        if (cmd == "rl") *sent = 0;
        if (*sent < memory.size()) answer += memory[(*sent)++];
      } else if (cmd == "w") {
        if (*sent > 0) answer += memory[*sent - 1];
      }
    }
    return answer;
  };
}

// A UniTest 2 memory record of measurement `messung` at `tenths` (0.1 s): 12.00 V, 10.00 A,
// 3000 rpm; and the head of a measurement, whose propeller constant its data set takes.
Bytes UniTest2MemoryRecord(uint8_t messung, uint32_t tenths) {
  Bytes r = UniTest2Record(messung, tenths);
  r[5] = static_cast<char>(1200 & 0xFF);
  r[6] = static_cast<char>(1200 >> 8);
  r[7] = static_cast<char>(1000 & 0xFF);
  r[8] = static_cast<char>(1000 >> 8);
  r[9] = static_cast<char>(3000 & 0xFF);
  r[10] = static_cast<char>(3000 >> 8);
  return r;
}
Bytes UniTest2Head(uint8_t messung, int n100W) {
  Bytes r(21, '\0');
  r[0] = '\xFF';
  r[1] = static_cast<char>(n100W >> 8);
  r[2] = static_cast<char>(n100W & 0xFF);
  r[4] = static_cast<char>(messung);
  return r;
}
// The test stand: "rl" gets the first record of its memory, every "l" the next one.
TToolboxPeer UniTest2WithMemory(std::vector<Bytes> memory) {
  return UniTest2(std::make_shared<bool>(true), std::make_shared<size_t>(0), std::move(memory));
}

// A read-out of stored measurements and where it is saved in its middle.
struct TMeasurements {
  std::string device;
  int64_t saveAt = 0;  // records that reached the program when it is saved
  int64_t all = 0;     // records of the whole memory
  std::function<TToolboxPeer()> peer;
  std::function<void(TReadOutCut&)> prepare;  // the settings typed, before the read-out
  std::function<void(TReadOutCut&)> start;
  std::function<bool(TReadOutCut&)> running;
  // The file of the end: its data sets' last times, and settings every data set carries.
  std::vector<double> lastTimes;
  TStringList params;
};

// The control of the toolbox's option pages bound to the data-set parameter `param`, its page
// shown by a click on its tab.
template <class T>
T* OptionControl(TReadOutCut& s, const char* param) {
  TQXToolboxFrame* w = s.Window();
  if (!w) return nullptr;
  T* control = nullptr;
  for (T* c : w->findChildren<T*>())
    if (c->property("qxOption").toString() == QLatin1String(param)) control = c;
  if (!control) return nullptr;
  for (QWidget* p = control->parentWidget(); p; p = p->parentWidget())
    if (auto* tabs = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
      if (const int i = tabs->indexOf(p); i >= 0) {
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(i).center());
      }
  return control;
}

// A field of the toolbox's option pages (bound to the data-set parameter `param`) typed into as a
// user does: its page's tab clicked, the field clicked, its text replaced key by key, Enter.
void TypeOption(TReadOutCut& s, const char* param, const QString& text) {
  QAbstractSpinBox* field = OptionControl<QAbstractSpinBox>(s, param);
  ASSERT_NE(field, nullptr) << param;
  ASSERT_TRUE(field->isVisible()) << param;
  QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, field->rect().center());
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(focus, text);
  QTest::keyClick(focus, Qt::Key_Return);
  s.Settle();
}
// A check box of the option pages (bound to `param`) clicked.
void CheckOption(TReadOutCut& s, const char* param) {
  QAbstractButton* box = OptionControl<QAbstractButton>(s, param);
  ASSERT_NE(box, nullptr) << param;
  ASSERT_TRUE(box->isVisible()) << param;
  QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(4, box->height() / 2));
  ASSERT_TRUE(box->isChecked()) << param;
  s.Settle();
}

TMeasurements UniLogMeasurements(bool seconds, int first, int second, int64_t saveAt) {
  TMeasurements m;
  m.device = "SM UniLog";
  m.saveAt = saveAt;
  m.all = first + second;
  std::vector<Bytes> memory;
  const uint32_t step = seconds ? 1 : 100;  // 1 s, or 10 Hz in milliseconds
  for (int k = 0; k < first; ++k) memory.push_back(UniLogMemoryRecord(step * static_cast<uint32_t>(k), seconds, 1));
  for (int k = 0; k < second; ++k) memory.push_back(UniLogMemoryRecord(step * static_cast<uint32_t>(k), seconds, 2));
  m.peer = [memory] { return SMLoggerWithMemory(false, memory, 112); };
  m.prepare = [](TReadOutCut& s) {
    ASSERT_NE(s.OpenToolbox(), nullptr);
    s.Pump(1500, 500);  // the settings read on show: firmware 1.12
    TypeOption(s, "AnzahlZellen", "3");
    TypeOption(s, "Stromoffset", "150");
  };
  m.start = [](TReadOutCut& s) { s.WindowOf<TQXSMLoggerForm>()->ButtonDatenspeicherAuslesen->click(); };
  const double last = seconds ? 1.0 : 0.1;
  m.lastTimes = {last * (first - 1), last * (second - 1)};
  m.params = {"SW_Version=112", "AnzahlZellen=3", "Stromoffset=150"};
  return m;
}

TMeasurements LipoWatchMeasurements() {
  TMeasurements m;
  m.device = "SM LipoWatch";
  m.saveAt = 55;
  m.all = 70;
  std::vector<Bytes> memory;
  for (int k = 0; k < 40; ++k) memory.push_back(LipoWatchMemoryRecord(1000 * static_cast<uint32_t>(k), 1));
  for (int k = 0; k < 30; ++k) memory.push_back(LipoWatchMemoryRecord(1000 * static_cast<uint32_t>(k), 2));
  m.peer = [memory] { return SMLoggerWithMemory(true, memory, 100); };
  m.prepare = [](TReadOutCut& s) {
    ASSERT_NE(s.OpenToolbox(), nullptr);
    s.Pump(1500, 500);
    CheckOption(s, "A1Checked");
    TypeOption(s, "A1Faktor", "2");
  };
  m.start = [](TReadOutCut& s) { s.WindowOf<TQXSMLoggerForm>()->ButtonDatenspeicherAuslesen->click(); };
  m.lastTimes = {39, 29};
  m.params = {"A1Checked=-1", "A1Faktor=2"};
  return m;
}

TMeasurements UniTest2Measurements() {
  TMeasurements m;
  m.device = "SM UniTest 2";
  m.saveAt = 30;
  std::vector<Bytes> memory{UniTest2Head(1, 5000)};
  for (uint32_t k = 1; k <= 20; ++k) memory.push_back(UniTest2MemoryRecord(1, k));
  memory.push_back(UniTest2Head(2, 6000));
  for (uint32_t k = 1; k <= 15; ++k) memory.push_back(UniTest2MemoryRecord(2, k));
  m.all = static_cast<int64_t>(memory.size());
  m.peer = [memory] { return UniTest2WithMemory(memory); };
  m.prepare = [](TReadOutCut& s) {
    ASSERT_NE(s.OpenToolbox(), nullptr);
    s.StartRecording(s.PortName());
    s.Pump(500, 250);
  };
  m.start = [](TReadOutCut& s) { s.WindowOf<TForm_UniTest2_Toolbox>()->ButtonDatenspeicherAuslesen->click(); };
  m.lastTimes = {2.0, 1.5};
  return m;
}

TMeasurements PicolarioMeasurements() {
  TMeasurements m;
  m.device = "Picolario";
  m.saveAt = 10;  // the first block
  m.all = 13;
  m.peer = [] { return Picolario(); };
  m.prepare = [](TReadOutCut& s) {
    ASSERT_NE(s.OpenToolbox(), nullptr);
    auto* w = s.WindowOf<TForm_Picolario_Toolbox>();
    ASSERT_NE(w, nullptr);
    w->Picolario_AnzahlLogsLesen->click();
    s.Pump(600, 100);
    QTest::mouseClick(w->HoeheUmXxVerringern, Qt::LeftButton, Qt::NoModifier, QPoint(4, w->HoeheUmXxVerringern->height() / 2));
    TypeOption(s, "HoeheVerringerung", "20");
  };
  m.start = [](TReadOutCut& s) { s.WindowOf<TForm_Picolario_Toolbox>()->Picolario_AufzeichnungLesen->click(); };
  m.params = {"Hoehenberechnung=2", "HoeheVerringerung=20"};
  return m;
}

// The read-outs of two measurements whose data sets carry settings, each by its driver's class:
// every driver whose toolbox writes its settings into new data sets has one here.
struct TMeasurementRow {
  std::string driver, name;
  TMeasurements m;
};
std::vector<TMeasurementRow> MeasurementRows() {
  TMeasurements after = UniLogMeasurements(true, 60, 40, 100);  // saved once the transfer ended
  return {{"TQXUniLog", "UniLog_SecondsMode900And600_SavedAt779", UniLogMeasurements(true, 900, 600, 779)},
          {"TQXUniLog", "UniLog_10Hz300And300_SavedInMeasurement2", UniLogMeasurements(false, 300, 300, 450)},
          {"TQXUniLog", "UniLog_SecondsMode_SavedAfterTheEnd", after},
          {"TQXLipoWatch", "LipoWatch_TwoMeasurements_SavedInMeasurement2", LipoWatchMeasurements()},
          {"TQXUniTestII", "UniTestII_TwoMeasurements_SavedInMeasurement2", UniTest2Measurements()},
          {"TQXPicolario", "Picolario_SettingsOfTheFlight_SavedAfterTheFirstBlock", PicolarioMeasurements()}};
}

// A data set as the program shows it: its start, its records, its parameters and its table rows
// (the time, then each value; NaN where a cell stays empty).
struct TShownSet {
  int64_t start = 0;
  int records = 0;
  TStringList params;
  std::vector<std::vector<double>> rows;
};

// Every data set of the channel, each picked in the data-set list.
std::vector<TShownSet> ShowEverySet(TReadOutCut& s, int channel) {
  std::vector<TShownSet> sets;
  const TQXLogMemoryStream* st = ActiveSession().Stream(channel);
  EXPECT_NE(st, nullptr);
  if (!st) return sets;
  for (int d = 0; d < st->DataSetCount(); ++d) {
    s.PickDataSet(d);
    s.Settle();
    TShownSet shown;
    const TQXDataSet& ds = *st->DataSet[static_cast<size_t>(d)];
    shown.start = ds.StartOffset;
    shown.records = ds.RecordCount;
    shown.params = ds.Parameters;
    std::sort(shown.params.begin(), shown.params.end());
    const TQXValueTableModel& table = s.form->DatenTabelle->Model();
    for (int r = 0; r < table.DataRowCount(); ++r) {
      std::vector<double> row{table.Time(r)};
      for (int c = 1; c < table.ColCount(); ++c) row.push_back(table.Valid(c, r) ? table.Value(c, r) : std::nan(""));
      shown.rows.push_back(std::move(row));
    }
    sets.push_back(std::move(shown));
  }
  return sets;
}

// Each record of the copy in the data set of the end's file that holds it, with that set's
// parameters, its time and its values.
void ExpectAsTheEnd(const std::vector<TShownSet>& copy, const std::vector<TShownSet>& end, int64_t records,
                    const std::string& what) {
  SCOPED_TRACE(what);
  int64_t held = 0;
  for (const TShownSet& c : copy) held += c.records;
  EXPECT_EQ(held, records) << "records of the copy outside its data sets";
  ASSERT_LE(copy.size(), end.size()) << "more data sets than the end's file";
  ASSERT_FALSE(copy.empty());
  for (size_t d = 0; d < copy.size(); ++d) {
    SCOPED_TRACE("data set " + std::to_string(d + 1));
    const TShownSet &c = copy[d], &e = end[d];
    EXPECT_EQ(c.start, e.start) << "the data set starts elsewhere";
    if (d + 1 < copy.size()) {
      EXPECT_EQ(c.records, e.records);
    } else {
      EXPECT_LE(c.records, e.records);
    }
    EXPECT_EQ(c.params, e.params);
    ASSERT_LE(c.rows.size(), e.rows.size());
    for (size_t r = 0; r < c.rows.size(); ++r) {
      bool same = c.rows[r].size() == e.rows[r].size();
      for (size_t k = 0; same && k < c.rows[r].size(); ++k)
        same = c.rows[r][k] == e.rows[r][k] || (std::isnan(c.rows[r][k]) && std::isnan(e.rows[r][k]));
      if (!same) {
        ADD_FAILURE() << "row " << r << ": " << ::testing::PrintToString(c.rows[r]) << " where the end's file shows "
                      << ::testing::PrintToString(e.rows[r]);
        break;
      }
    }
  }
}

// The read-out up to `saveAt` records (the logger keeps the answer to the next request back),
// there an AutoSave (its copy kept as a crash leaves it) and "Speichern unter"; the rest of the
// memory, then "Speichern unter" after the transfer's end. The end's file holds a data set per
// measurement with the settings; the file of the middle, opened, and the AutoSave's copy,
// recovered at the next start after a kill, hold their records as the end's file does.
// Waits until `done`, as long as records keep coming (a loaded machine delivers late).
bool WhileRecordsCome(TReadOutCut& s, const std::function<bool()>& done) {
  QElapsedTimer quiet;
  quiet.start();
  for (int64_t last = s.Reached(); !done();) {
    if (s.Reached() != last) {
      last = s.Reached();
      quiet.restart();
    } else if (quiet.elapsed() > 10000) {
      return false;
    }
  }
  return true;
}

void RunMeasurementsCase(TReadOutCut& s, const TMeasurements& m) {
  TPlan plan = s.plan;
  plan->cut = TCut::InFlight;
  plan->middle = m.saveAt;
  plan->reached = [&s] { return s.Reached(); };
  m.prepare(s);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_EQ(s.Reached(), 0);
  const int channel = ActiveSession().Device()->CurrentChannel;
  const auto ended = [&] {
    if (s.Reached() >= m.all) s.Pump(1000, 250);  // the logger falls silent: the read-out ends
    else s.Settle();
    return !ActiveSession().State().AnzeigeUnterdruecken;
  };
  const bool afterTheEnd = m.saveAt >= m.all;
  plan->armed = true;
  if (afterTheEnd) plan->middle = std::numeric_limits<int64_t>::max();
  m.start(s);
  if (afterTheEnd) {
    ASSERT_TRUE(WhileRecordsCome(s, ended)) << "the read-out does not end: " << s.Reached() << " records";
  } else {
    ASSERT_TRUE(WhileRecordsCome(s, [&] {
      s.Settle();
      return s.Reached() >= m.saveAt && !plan->held.empty();
    })) << "the read-out did not come so far: " << s.Reached() << " records";
    ASSERT_TRUE(ActiveSession().State().AnzeigeUnterdruecken) << "the read-out ended by itself";
    const TQXLogMemoryStream* st = ActiveSession().Stream(channel);
    ASSERT_NE(st, nullptr);
    ASSERT_NE(InDataSets(*st), LogStream_RecordCount(*st)) << "no record waits behind the split";
  }
  ASSERT_EQ(s.Reached(), m.saveAt);

  s.TakeMessages();
  s.app->Files().Timer_AutoSpeichernTimer();
  s.app->Files().WaitAutoSave();
  const std::string temp = s.app->Files().TempFile(channel);
  ASSERT_TRUE(fs::exists(temp)) << "no AutoSave";
  const std::string copy = (s.root / "Kopie.qxr").string();
  fs::copy_file(temp, copy, fs::copy_options::overwrite_existing);
  const std::string middle = s.SaveAs("Mitte.qxr");
  EXPECT_EQ(s.Reached(), m.saveAt);
  if (!afterTheEnd) {
    EXPECT_TRUE(ActiveSession().State().AnzeigeUnterdruecken) << "the saves ended the read-out";
    // The rest: the answer kept back, then the logger answers every request.
    plan->middle = std::numeric_limits<int64_t>::max();
    Bytes held;
    held.swap(plan->held);
    s.SendFromDevice(held);
    ASSERT_TRUE(WhileRecordsCome(s, ended)) << "the read-out does not end: " << s.Reached() << " records";
  }
  ASSERT_EQ(s.Reached(), m.all);
  const std::string end = s.SaveAs("Ende.qxr");

  // The end's file: a data set per measurement, each with the settings.
  s.Open(end);
  const std::vector<TShownSet> atTheEnd = ShowEverySet(s, channel);
  if (!m.lastTimes.empty()) {
    ASSERT_EQ(atTheEnd.size(), m.lastTimes.size()) << "data sets of the end's file";
    for (size_t d = 0; d < atTheEnd.size(); ++d) {
      ASSERT_FALSE(atTheEnd[d].rows.empty());
      EXPECT_NEAR(atTheEnd[d].rows.back()[0], m.lastTimes[d], 1e-6) << "last time of data set " << d + 1;
    }
  }
  for (const TShownSet& e : atTheEnd)
    for (const std::string& p : m.params)
      EXPECT_NE(std::find(e.params.begin(), e.params.end(), p), e.params.end()) << p << " not in the end's data set";

  s.Open(middle);
  ExpectAsTheEnd(ShowEverySet(s, channel), atTheEnd, m.saveAt, "Speichern unter in the middle");
  RecoverCopies(s, {copy}, {channel});
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ExpectAsTheEnd(ShowEverySet(s, channel), atTheEnd, m.saveAt, "the AutoSave's copy recovered");
}

// Every driver registered with a read-out, each cut with each way out that applies; one without a
// script here gets one row that fails.
std::vector<TToolboxLifeRow> Rows() {
  RegisterAllDevices();
  const std::map<std::string, TReadOut> scripts = Scripts();
  std::vector<TToolboxLifeRow> rows;
  // A row that runs `run` with its own plan (`setUp` prepares the plan before the device is made).
  const auto row = [&rows](const std::string& name, const std::string& device, std::function<TToolboxPeer(TPlan)> peer,
                           std::function<void(TReadOutCut&)> run, std::function<void(TPlan)> setUp = {}) {
    auto plan = std::make_shared<TCutPlan>();
    if (setUp) setUp(plan);
    TToolboxLifeRow made;
    made.name = name;
    made.device = device;
    if (peer) made.peer = [peer, plan] { return peer(plan); };
    made.steps = {{"run", [run, plan](TToolboxLifeSession& s) {
                     auto& cut = static_cast<TReadOutCut&>(s);
                     cut.plan = plan;
                     run(cut);
                   }}};
    rows.push_back(std::move(made));
  };
  const auto add = [&row](const std::string& name, const std::string& device, std::function<TToolboxPeer(TPlan)> peer,
                          const TCase& c, bool logging = false) {
    row(name, device, peer, [c, logging](TReadOutCut& s) {
      if (logging) RunLogging(s, c);
      else RunCase(s, c);
    });
  };
  // Every read-out whose toolbox writes its settings into new data sets, and the others of two
  // measurements: written in the middle as at the end.
  const std::vector<TMeasurementRow> measurements = MeasurementRows();
  for (const TQXDriverDescriptor* d : RegisteredDrivers()) {
    if (!d->Constants.ReadOut) continue;
    bool scripted = false;
    for (const TMeasurementRow& m : measurements) {
      if (m.driver != d->ClassName) continue;
      scripted = true;
      auto plan = std::make_shared<TCutPlan>();
      TToolboxLifeRow row;
      row.name = m.name + "_FilesHoldWhatTheEndsFileHolds";
      row.device = m.m.device;
      row.peer = [peer = m.m.peer, plan] { return Gated(peer(), plan); };
      row.steps = {{"saved in the middle", [mm = m.m, plan](TToolboxLifeSession& s) {
                      auto& cut = static_cast<TReadOutCut&>(s);
                      cut.plan = plan;
                      RunMeasurementsCase(cut, mm);
                    }}};
      rows.push_back(std::move(row));
    }
    if (!scripted && d->Toolbox.WritesNewDataSets)
      add(d->ClassName.substr(3) + "_WithoutMeasurementsScript", TToolboxLifeSession::kOtherDevice, {},
          {d->ClassName, TCut::Start, TWay::PortClose});
  }
  for (const TQXDriverDescriptor* d : RegisteredDrivers()) {
    if (!d->Constants.ReadOut) continue;
    const std::string name = d->ClassName.substr(3);
    const auto it = scripts.find(d->ClassName);
    if (it == scripts.end()) {
      add(name + "_WithoutScript", TToolboxLifeSession::kOtherDevice, {}, {d->ClassName, TCut::Start, TWay::PortClose});
      continue;
    }
    const TReadOut& r = it->second;
    for (TSave save : {TSave::Speichern, TSave::SpeichernUnter, TSave::AutoSave}) {
      auto plan = std::make_shared<TCutPlan>();
      TToolboxLifeRow row;
      row.name = name + "_InTheMiddle_" + SaveName(save) + "_PortClosedThenEndYes";
      row.device = r.device;
      if (r.peer) row.peer = [peer = r.peer, plan] { return peer(plan); };
      row.steps = {{"save in the middle", [driver = d->ClassName, save, plan](TToolboxLifeSession& s) {
                      auto& cut = static_cast<TReadOutCut&>(s);
                      cut.plan = plan;
                      RunSaveCase(cut, driver, save);
                    }}};
      rows.push_back(std::move(row));
    }
    // Every model of the family: the script's own first, then the others by their names.
    std::vector<std::string> models{r.device};
    for (uint8_t code : d->Codes)
      if (const std::string m = DeviceTypeToName(code); !m.empty() && m != r.device) models.push_back(m);
    for (const std::string& model : models) {
      std::string rowName = name;
      if (model != r.device) {
        rowName += "_";
        for (char ch : model) rowName += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      }
      for (TCut cut : {TCut::Start, TCut::Middle, TCut::InFlight}) {
        if (cut == TCut::InFlight && r.flight == 0) continue;
        for (TWay way : {TWay::PortClose, TWay::Unplug, TWay::OtherDevice, TWay::ProgramEnd, TWay::Stop, TWay::Neu,
                         TWay::Oeffnen, TWay::History, TWay::Drop, TWay::Buttons, TWay::ButtonsAnswering, TWay::Timeout,
                         TWay::Again}) {
          const bool midwayOnly = RefusedCommand(way) || way == TWay::Buttons || way == TWay::Timeout;
          bool applies = way == TWay::Stop ? bool(r.stop) : true;
          if (way == TWay::Again) applies = r.again && cut != TCut::InFlight && (cut != TCut::Start || r.againAtStart);
          if (way == TWay::ButtonsAnswering) applies = cut == TCut::InFlight;
          if (applies && (!midwayOnly || cut == TCut::Middle))
            add(rowName + "_" + CutName(cut) + "_" + WayName(way), model, r.peer, {d->ClassName, cut, way, model});
        }
      }
      if (r.logging)
        for (TWay way : {TWay::Neu, TWay::Oeffnen, TWay::History, TWay::Drop})
          add(rowName + "_StartLogging_" + TakenName(way), model, r.peer, {d->ClassName, TCut::Middle, way, model}, true);
      if (r.live)
        for (TCut cut : {TCut::Middle, TCut::InFlight})
          row(rowName + "_LiveQuery_" + (cut == TCut::Middle ? "BetweenAnswers" : "AnswerOnItsWay") + "_EveryOtherButtonOnEveryPage",
              model, r.peer, [c = TCase{d->ClassName, cut, TWay::Buttons, model}](TReadOutCut& s) { RunLive(s, c); });
      if (r.other)
        row(rowName + "_StartedWhileAnotherCommandsLastAnswerIsOnItsWay", model, r.peer,
            [c = TCase{d->ClassName, TCut::Middle, TWay::Buttons, model}](TReadOutCut& s) { RunOther(s, c); },
            [n = r.records](TPlan p) { p->memory = std::make_shared<int>(static_cast<int>(n)); });
    }
    // "Datensatz löschen" during the transfer, with data sets made before it.
    if (r.deleteRows)
      for (TDelete which : {TDelete::Only, TDelete::LastOfTwo, TDelete::Earlier})
        row(name + "_DatensatzLoeschen_" + DeleteName(which) + "_Refused", r.device, r.peer,
            [driver = d->ClassName, which](TReadOutCut& s) { RunDelete(s, driver, which); });
  }
  return rows;
}

}  // namespace

TEST_P(TReadOutCut, KeepsWhatReachedTheProgram) {
  RunSteps();
}

INSTANTIATE_TEST_SUITE_P(ReadOuts, TReadOutCut, ::testing::ValuesIn(toolbox_life::Table(Rows)),
                         [](const ::testing::TestParamInfo<TToolboxLifeRow>& info) { return info.param.name; });
