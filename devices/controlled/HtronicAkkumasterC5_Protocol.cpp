/*
 * Keeps the ordered table of requests to the charger, sends them one after another and turns the
 * information answers into status texts for the view. The poll timer sets the send pointer back to
 * the start, and SendeSequenz then moves on through the entries marked for use. Marking the
 * read-out entries adds them behind the live requests of a pass. A flag records whether the
 * charger was sent into DF mode, so that closing the port or releasing the device keeps the exit
 * request when it is still owed.
 */
#include "HtronicAkkumasterC5_Protocol.h"

#include "DeviceUtils.h"
#include "FieldReader.h"
#include "GlobalUtils.h"
#include "Log.h"
#include "Messages.h"
#include "ReceiveContext.h"
#include "SlipFrame.h"
#include "SysUtils.h"
#include "ToolboxPort.h"

namespace {

constexpr uint8_t kTypeC5 = 101;

struct Entry {
  uint8_t code;
  const char* text;
};
// The rows stand in sending order, not in code order: 0 to 3 are the polled requests, 4 to 8 the
// read-out from entering DF mode to leaving it. Other methods address entries by position, so
// moving a row changes what they send or drop.
constexpr Entry kTable[TQXAkkumasterC5Link::kEntries] = {
    {0x0A, "Get Device Name"}, {0x0B, "Get Device Version"}, {0x0C, "Get Service Info"},
    {0x1D, "Get Service Data"}, {0x0E, "Enter DF Mode"},     {0x11, "DF Get Info"},
    {0x12, "DF Prepare Data"},  {0x14, "DF Get Data Bulk"},  {0x10, "DF Exit"},
};

const char* const kStates[5] = {"NO ACTIVITY", "SERVICE PAUSE", "SERVICE RUNNING", "MANUAL CHARGE PAUSE",
                                "MANUAL CHARGE RUNNING"};
const char* const kPrograms[6] = {"charge", "discharge", "discharge-charge", "charge-discharge-charge", "cycle",
                                  "forming"};
const char* const kTypes[5] = {"NICD", "NIMH", "PB", "LI_ION", "LI_POLYMER"};

// A name from a table; the number itself for one outside it.
template <size_t N>
std::string Lookup(const char* const (&table)[N], int index) {
  return index >= 0 && static_cast<size_t>(index) < N ? table[index] : "? (" + std::to_string(index) + ")";
}

const char* const kNichtBereit = QX_TRANSLATE_NOOP("TQXAkkumasterC5Link", "Device not ready !");

}  // namespace

TQXAkkumasterC5Link::TQXAkkumasterC5Link(IQXReceiveContext& session, ICoreHost& host)
    : table_({}, host), poll_(host.CreateTimer()), session_(session) {
  std::vector<Command> t(kEntries);
  // The requests carry no data, so each frame is built once here and reused for every pass.
  for (int i = 0; i < kEntries; ++i) t[static_cast<size_t>(i)].cmd = Frame(kTable[i].code);
  table_.SetTable(std::move(t));
  table_.SetTimeout(kTimeoutMs);
  table_.onTimeout = [this] { TimeoutTimer(); };
  table_.send = [this](size_t i, const Command& c) {
    SiDevice->LogMessage("SendPointer für nächste Anforderung : " + std::to_string(i));
    if (CheckPortStatus()) {
      SiDevice->LogLazy(TSiLevel::Message, [&] { return "WRITE : " + StrToHex(c.cmd); });
      if (IToolboxPort* port = ToolboxPort()) {
        const bool written = port->Write(c.cmd);
        port->ShowSending();
        // The DF flag follows successful writes only. A failed "DF Exit" leaves it set, and the
        // exit entry is then kept by PortClosed and Release.
        if (written && static_cast<int>(i) == kEnterDf) inDf_ = true;
        if (written && static_cast<int>(i) == kDfExit) inDf_ = false;
      }
    }
    Caption(kTable[i].text);
    // Polling stops for the read-out, because a poll tick would set the send pointer back to 0
    // while records are still arriving.
    if (static_cast<int>(i) == kDataBulk) poll_->SetEnabled(false);
  };
  poll_->SetInterval(kPollMs);
  poll_->SetOnTimer([this] { DatenHolenTimer(); });
  poll_->SetEnabled(true);
}

Bytes TQXAkkumasterC5Link::Frame(uint8_t command) { return CreateSlipFrame(command, Bytes(), kInitCrc); }

const char* TQXAkkumasterC5Link::Description(int entry) {
  return entry >= 0 && entry < kEntries ? kTable[entry].text : "";
}

uint8_t TQXAkkumasterC5Link::CommandCode(int entry) { return entry >= 0 && entry < kEntries ? kTable[entry].code : 0; }

void TQXAkkumasterC5Link::Caption(const std::string& text) {
  if (IAkkumasterC5View* v = Sink()) v->CaptionChanged(text);
}

void TQXAkkumasterC5Link::ShowStatus() {
  if (IAkkumasterC5View* v = Sink()) v->StatusChanged(status_);
}

void TQXAkkumasterC5Link::SendeSequenz() {
  // A pointer at the end of the table means the sequence was ended, as PortClosed and Release do.
  // Later calls then send nothing until the pointer is set back to 0.
  if (SendPointer() >= kEntries) {
    table_.StopTimeout();
    SiDevice->LogMessage("Abbruch Weil SendPointer = " + std::to_string(SendPointer()));
    Caption("");
    return;
  }
  const int sent = table_.Step();
  if (sent == TQXSendTable::kNone) SiDevice->LogMessage("Nichts mehr zu senden ...");
  if (table_.Finished()) Caption("");
}

bool TQXAkkumasterC5Link::CheckPortStatus() { return ToolboxCheckPortStatus(); }

void TQXAkkumasterC5Link::DecodeAnswer(const Bytes& a) {
  // Any answer ends the wait, even an empty one or one with an unknown code.
  table_.StopTimeout();
  if (a.empty()) return;
  const TQXFieldReader f(a);
  switch (f.Byte(0)) {
    case 0x0A:
      SiDevice->LogMessage("CALC 10 : Device Name    -> \"" + (a.size() > 2 ? a.substr(2) : Bytes()) + "\"");
      break;
    case 0x0B:
      if (a.size() < 4) return;
      // The major number is the later byte: 5 at byte 2 and 1 at byte 3 read as "1.5".
      SiDevice->LogMessage("CALC 11 : Version Number -> \"" + std::to_string(f.Byte(3)) + "." +
                           std::to_string(f.Byte(2)) + "\"");
      // From now on DatenHolenTimer leaves out the name and version requests.
      versionKnown_ = true;
      break;
    case 0x0C: {
      if (a.size() < 3) return;
      const int state = f.Byte(2);
      status_.Status = Lookup(kStates, state);
      // The lengths cover the last byte read in each branch: byte 15 needs 16 bytes, byte 11 needs
      // 12. In the manual states the limits go to the log only, and the other status fields keep
      // their earlier texts.
      if ((state == 1 || state == 2) && a.size() >= 16) {
        // Program and battery type count from 1, the state from 0: program 1 gives "charge", and a
        // 0 byte gives "? (-1)".
        status_.ProgName = Lookup(kPrograms, f.Byte(3) - 1);
        status_.Akkutyp = Lookup(kTypes, f.Byte(4) - 1);
        status_.Spannung = FloatToStr(f.WordLE(5) / 1000.0) + " V";
        status_.Kapazitaet = FloatToStr(static_cast<int32_t>(f.DWordLE(7))) + " mAh";
        status_.Ladestrom = FloatToStr(f.WordLE(11) / 1000.0) + " A";
        status_.Entladestrom = FloatToStr(f.WordLE(13) / 1000.0) + " A";
        status_.Temperatur = FloatToStr(f.Byte(15)) + " °C";
      } else if ((state == 3 || state == 4) && a.size() >= 12) {
        SiDevice->LogMessage("CALC 12 : U accu max.            -> " + FloatToStr(f.WordLE(3) / 1000.0) + " V");
        SiDevice->LogMessage("CALC 12 : I accu max.            -> " + FloatToStr(f.WordLE(5) / 1000.0) + " A");
        SiDevice->LogMessage("CALC 12 : charge time max.       -> " +
                             std::to_string(static_cast<int32_t>(f.DWordLE(7))) + " sec.");
        SiDevice->LogMessage("CALC 12 : accu temperature max   -> " + std::to_string(f.Byte(11)) + " °C");
      }
      ShowStatus();
      break;
    }
    default: break;
  }
}

void TQXAkkumasterC5Link::DatenHolenTimer() {
  const IToolboxPort* port = ToolboxPort();
  if (!port || !port->Active()) return;
  // The window outlives its device: another device's port gets no C5 requests.
  if (const TQXDevice* d = session_.Device(); !d || d->DeviceType != kTypeC5) return;
  SiDevice->LogMessage("Anforderungtimer ausgelöst ...");
  SetSendPointer(0);
  for (int i = 0; i < 4; ++i) {
    Command& c = table_[static_cast<size_t>(i)];
    // Requests 0 and 1 are repeated until a version answer has come; 2 and 3 go out in every pass.
    // Entries from 4 on are not touched, so a read-out marked by Auslesen follows in the same
    // pass.
    c.use = i >= 2 || !versionKnown_;
  }
  SendeSequenz();
}

void TQXAkkumasterC5Link::TimeoutTimer() {
  // Only the display changes here. Pointer and marks stay as they are, and a later poll tick
  // starts again at entry 0.
  table_.StopTimeout();
  status_.Status = TranslateText("TQXAkkumasterC5Link", kNichtBereit);
  ShowStatus();
  Caption("");
}

void TQXAkkumasterC5Link::PortClosed() {
  table_.StopWaiting();
  // The text must be built before the entries are dropped, because UnsentLine works from their use
  // marks and would find nothing afterwards.
  const std::string unsent = UnsentLine();
  table_.DropRange(kEnterDf, kDfExit - 1);
  // The exit request stays marked while the charger is in DF mode, so that a later pass can still
  // take it out of that mode.
  if (!inDf_) table_.Drop(kDfExit);
  SetSendPointer(kEntries);
  Caption("");
  if (!unsent.empty()) TellUnsent(PortClosedCause(), {unsent});
}

std::string TQXAkkumasterC5Link::UnsentLine() const {
  std::vector<std::string> sent, unsent;
  // "DF Exit" is not counted, so the read-out consists of four entries. All four still marked
  // gives the line for nothing sent, two of four the line for partly sent, and none an empty text.
  for (int i = kEnterDf; i < kDfExit; ++i) {
    const Command& c = table_[static_cast<size_t>(i)];
    (c.use ? unsent : sent).push_back(kTable[i].text);
  }
  if (unsent.empty()) return "";
  const std::string auslesen = TranslateText("TQXAkkumasterC5Link", "Auslesen");
  return unsent.size() == static_cast<size_t>(kDfExit - kEnterDf) ? NotSentLine(auslesen) : PartlySentLine(auslesen, sent, unsent);
}

// Only marks the entries; they are sent when the running or next pass reaches them. After Release
// the call does nothing.
void TQXAkkumasterC5Link::Auslesen() {
  if (released_) return;
  for (size_t i = 4; i < static_cast<size_t>(kEntries); ++i) table_.Use(i, true);
}

void TQXAkkumasterC5Link::Livemode() {
  if (released_) return;
  // Drops bytes left from a read-out, which would otherwise be put in front of the first live
  // answer. The type test keeps another device's buffer untouched.
  if (TQXDevice* d = session_.Device(); d && d->DeviceType == kTypeC5) d->RestBuffer.clear();
  SetSendPointer(0);
  poll_->SetEnabled(false);
  poll_->SetEnabled(true);
}

void TQXAkkumasterC5Link::StopTimers() {
  table_.StopTimeout();
  poll_->SetEnabled(false);
}

void TQXAkkumasterC5Link::Release() {
  // Set first, so that Auslesen and Livemode refuse from here on until Bind.
  released_ = true;
  const std::string unsent = UnsentLine();
  StopTimers();
  // Unlike PortClosed, this drops the live requests as well; the first poll tick after Bind marks
  // them again.
  table_.DropRange(0, kDfExit - 1);
  if (!inDf_) table_.Drop(kDfExit);
  SetSendPointer(kEntries);
  Caption("");
  if (IAkkumasterC5View* v = Sink()) v->BoundChanged(false);
  if (!unsent.empty()) TellUnsent(DeviceLeftCause(), {unsent});
}

void TQXAkkumasterC5Link::Bind() {
  // Acts only after a Release, so a repeated call cannot set the pointer back in a running pass.
  // An exit request kept by Release goes out in the first pass after this.
  if (!released_) return;
  released_ = false;
  SetSendPointer(0);
  poll_->SetEnabled(true);
  if (IAkkumasterC5View* v = Sink()) v->BoundChanged(true);
}
