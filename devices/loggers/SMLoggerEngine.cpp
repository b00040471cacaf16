/*
 * Runs sessions with a UniLog or LipoWatch logger over the toolbox port as a state machine:
 * command_ holds what the user wants, status_ which answer is due. A session sends "T" until the
 * logger reports ready, then the command's own request goes out. SendStr arms the answer timer for
 * requests that expect an answer; answers come in through HandleNonDataRx and the record methods,
 * silence through AnswerTimeout. CloseTransceiving ends a session and frees the buttons. A policy
 * object holds what differs between the two loggers, and the codecs turn settings into frames and
 * back.
 */
#include "SMLoggerEngine.h"

#include "DeviceServices.h"
#include "DeviceUtils.h"
#include "FieldReader.h"
#include "GlobalUtils.h"
#include "LipoWatch.h"
#include "Log.h"
#include "Messages.h"
#include "SMLoggerKit.h"
#include "SysUtils.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int kAnswerMs = 700;
constexpr int kWakeUpMs = 500;
constexpr int kWakeUpLimitMs = 5000;
constexpr int kMaxRetries = 4;
constexpr uint16_t kMaxInvalidSettings = 50;
constexpr int kUniLogRecordsFull = 25920;
constexpr uint32_t kLipoWatchBytesFull = 1048320;

const char* const kCtx = "TQXSMLoggerEngine";

std::string Fixed(double v, const char* pattern) { return FormatFloat(pattern, v); }
int Bit7(uint8_t b) { return (b & 0x80) != 0; }
// Halves go to the even number in the default rounding mode: 2.5 becomes 2, 3.5 becomes 4.
int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// Exactly 100 is still shown as a percentage; only more than that turns into the request to clear
// the memory, for example 26000 records of 25920.
std::string MemoryText(double p, const char* pattern) {
  if (p > 100) return TranslateText("TQXSMLoggerEngine", "Error! Bitte Speicher löschen!");
  return Fixed(p, pattern) + " %";
}

// Counts one more record and shows the progress: every 10th record or when all are in, the
// measurement, what was read, the amount in memory and the percentage; with nothing known in
// memory the measurement and what was read (separated by sep) and the bar at half.
void ShowProgress(TQXSMLoggerEngine& e, const char* sep) {
  // The policy has already moved NormalRead and CurrentMeasurement when it calls this; only
  // Received is counted here, in records for both loggers.
  ++e.Received;
  if (e.InMemory > 0) {
    if (e.Received % 10 == 0 || e.NormalRead == e.InMemory) {
      // With 130 of 400 read this is 32.5, rounded to 32, and the German text for measurement 3 is
      // "3 / 130 von 400 (32%)".
      const int p = RoundEven(100.0 * e.NormalRead / e.InMemory);
      e.view.AusleseStatus = std::to_string(e.CurrentMeasurement) + " / " + std::to_string(e.NormalRead) +
                             TranslateText("TQXSMLoggerEngine", " von ") + std::to_string(e.InMemory) + " (" + std::to_string(p) + "%)";
      e.view.Progress = p;
    }
  } else {
    e.view.AusleseStatus = std::to_string(e.CurrentMeasurement) + sep + std::to_string(e.NormalRead);
    e.view.Progress = 50;
  }
}

// What both loggers' policies do alike through their driver: the version and serial number of
// the settings block, the validity check and the error counters.
template <class TDriver>
class TSMDriverPolicy : public ISMLoggerPolicy {
 public:
  explicit TSMDriverPolicy(IQXReceiveContext& session) : session_(session) {}
  bool Valid(const Bytes& b) override { return Driver() && Driver()->DatenGueltig(b); }
  uint16_t ConsecutiveInvalid() const override { return Driver() ? Driver()->ConsecutiveInvalid : 0; }
  uint16_t TotalInvalid() const override { return Driver() ? Driver()->TotalInvalid : 0; }
  void ResetInvalid() override {
    if (auto* d = Driver()) d->ConsecutiveInvalid = d->TotalInvalid = 0;
  }

 protected:
  TDriver* Driver() const { return DeviceService<TDriver>(session_); }
  TQXSMLoggerInfo Told(const TQXSMLoggerInfo& info) {
    if (auto* d = Driver()) {
      d->SWVersion = info.SWVersion;
      d->SWVersionValid = true;
      d->SerialNo = info.SerialNo;
      d->SerialNoValid = true;
    }
    return info;
  }

 private:
  IQXReceiveContext& session_;
};

// --- UniLog ----------------------------------------------------------------------------------

class TUniLogPolicy : public TSMDriverPolicy<TQXUniLog> {
 public:
  using TSMDriverPolicy::TSMDriverPolicy;
  uint8_t Type() const override { return kTypeUniLog; }
  const char* Name() const override { return "UniLog"; }
  // The second byte is the request: 0x01 reads the settings, 0x03 clears the memory, and
  // UniLogWriteFrame sends 0x02. The LipoWatch uses the same numbers after its own 0x04.
  Bytes ReadFrame() const override { return SMFixedFrame(0x03, 0x01, {}, 11); }
  Bytes ClearFrame() const override { return SMFixedFrame(0x03, 0x03, {}, 11); }
  Bytes WriteFrame() override { return UniLogWriteFrame(UniLog); }
  void BeforeSend(const Bytes&, IToolboxPort&) override {}
  // The live value is the whole wait, not an addition: InitWakeUp waits 200 ms first and then the
  // missing 300 ms.
  int WakeUpWaitMs(bool live) const override { return live ? 500 : 200; }
  void LiveStart(IToolboxPort&) override {}
  TQXSMLoggerInfo DecodeSettings(const Bytes& block) override { return Told(DecodeUniLogSettings(block, UniLog)); }
  void Progress(TQXSMLoggerEngine& e, const Bytes& r) override {
    const TQXFieldReader f(r);
    // Byte 5 carries the measurement in its upper five bits, and only records whose lower three
    // bits are zero count as normal. 0x10 has them zero and 0x10 >> 3 is 2, so it is a normal
    // record of measurement 3; 0x13 counts only in Received and shows measurement 0.
    if ((f.Byte(5) & 7) == 0) {
      e.CurrentMeasurement = static_cast<uint8_t>((f.Byte(5) >> 3) + 1);
      ++e.NormalRead;
    } else {
      e.CurrentMeasurement = 0;
    }
    ShowProgress(e, "/");
  }
  // InMemory is a number of records here, and it is compared with Received because NormalRead
  // leaves some records out. With InMemory 0 nothing counts as missing.
  bool Missing(const TQXSMLoggerEngine& e) const override { return e.Received < e.InMemory; }
  bool StopSwitchesPortFirst() const override { return true; }
  bool PollNeedsActivePort() const override { return false; }
  bool ClearResetsCounters() const override { return true; }
};

// --- LipoWatch -------------------------------------------------------------------------------

class TLipoWatchPolicy : public TSMDriverPolicy<TQXLipoWatch> {
 public:
  using TSMDriverPolicy::TSMDriverPolicy;
  uint8_t Type() const override { return kTypeLipoWatch; }
  const char* Name() const override { return "LipoWatch"; }
  Bytes ReadFrame() const override { return SMCountedFrame(0x04, 0x01, {}); }
  Bytes ClearFrame() const override { return SMCountedFrame(0x04, 0x03, {}); }
  Bytes WriteFrame() override { return LipoWatchWriteFrame(LipoWatch); }
  // Sets the port's cluster size for the coming answer, so it must run before the command is
  // written. The answer to "T" is taken letter by letter, "l" is answered by a record of the
  // length the driver expects, and "v" keeps the size LiveStart has set.
  void BeforeSend(const Bytes& c, IToolboxPort& port) override {
    port.SetRTS(true);
    port.SetDTR(true);
    TQXLipoWatch* d = Driver();
    if (c == "T") port.SetClusterSize(1);
    else if (c == "rl") {
      if (d) d->ExpectedLength = TQXLipoWatch::kMaxRecord;
      port.SetClusterSize(TQXLipoWatch::kMaxRecord);
    } else if (c == "l") {
      port.SetClusterSize(d ? d->ExpectedLength : TQXLipoWatch::kMaxRecord);
    } else if (c == "w") {
      // The repeated record may be longer than announced: it must arrive whole.
      port.SetClusterSize(TQXLipoWatch::kMaxRecord);
    } else if (c != "v") {
      port.SetClusterSize(TQXLipoWatch::kMaxRecord);
    }
  }
  int WakeUpWaitMs(bool) const override { return 0; }
  // The wake-up left the cluster size at 1: a live record must arrive whole.
  void LiveStart(IToolboxPort& port) override {
    if (TQXLipoWatch* d = Driver()) d->ExpectedLength = TQXLipoWatch::kMaxRecord;
    port.SetClusterSize(TQXLipoWatch::kMaxRecord);
  }
  TQXSMLoggerInfo DecodeSettings(const Bytes& block) override {
    return Told(DecodeLipoWatchSettings(block, LipoWatch));
  }
  void Progress(TQXSMLoggerEngine& e, const Bytes& r) override {
    const TQXFieldReader f(r);
    e.CurrentMeasurement = static_cast<uint8_t>(f.Byte(10) + 1);
    // NormalRead counts bytes here, as InMemory does: the lower seven bits of byte 0 less 7, so
    // 0x1B, which is 27, adds 20. A value below 7 adds nothing instead of moving the count back.
    e.NormalRead += static_cast<uint32_t>(std::max(0, (f.Byte(0) & 0x7F) - 7));
    ShowProgress(e, " / ");
  }
  bool Missing(const TQXSMLoggerEngine& e) const override { return e.NormalRead < e.InMemory; }
  bool StopSwitchesPortFirst() const override { return false; }
  bool PollNeedsActivePort() const override { return true; }
  bool ClearResetsCounters() const override { return false; }
};

}  // namespace

// --- Settings codecs -------------------------------------------------------------------------

Bytes UniLogWriteFrame(const TQXUniLogSettings& s) {
  // Builds the payload from the fields DecodeUniLogSettings reads, though at other offsets: d[0]
  // to d[5] correspond to bytes 10 to 15 of the settings block, d[6] to d[9] to bytes 18 to 21,
  // and d[10] to bytes 4 and 5. A Speicherrate of -1, unknown, goes out as 2.
  Bytes d(11, '\0');
  d[0] = static_cast<char>(s.Speicherrate < 0 ? 2 : s.Speicherrate);
  // The top bit tells poles from blades, and poles travel as pairs: 14 poles give 7 | 0x80 = 0x87,
  // 3 blades give 0x03. An odd pole number loses one, so 13 is sent like 12.
  d[1] = static_cast<char>(s.Pole ? ((s.Polzahl / 2) | 0x80) : s.Blattzahl);
  d[2] = static_cast<char>((s.Startstrom & 0x7F) | (s.Autostart ? 0x80 : 0));
  // Items 0 to 8 are sent as 11 to 19; item 9 and the unknown -1 both become 0.
  const int rx = s.RxImpuls >= 0 && s.RxImpuls <= 8 ? s.RxImpuls + 11 : 0;
  d[3] = static_cast<char>(rx | (s.RxStart ? 0x80 : 0));
  d[4] = static_cast<char>((s.AutostartSekunden & 0x7F) | (s.AutostartS ? 0x80 : 0));
  d[5] = static_cast<char>(s.Stromsensor & 0xFF);
  d[6] = static_cast<char>(s.A1Modus & 0xFF);
  // The limit takes 15 bits, high byte first, and the on flag the 16th: 1500 with the limiter on
  // gives 0x85 and 0xDC.
  d[7] = static_cast<char>(((s.LimiterWert / 256) & 0x7F) | (s.Limiter ? 0x80 : 0));
  d[8] = static_cast<char>(s.LimiterWert % 256);
  // Sent in tenths in one byte, so 6.7 goes out as 67 and 25.5 is the largest ratio that fits.
  d[9] = static_cast<char>(RoundEven(s.Getriebe * 10.0) & 0xFF);
  // Items 1 and 2 are sent as codes 2 and 3, others as 0. A3 sits in the upper half of the byte:
  // A3 item 1 with A2 item 2 gives 0x23.
  auto code = [](int item) { return item == 1 || item == 2 ? item + 1 : 0; };
  d[10] = static_cast<char>(code(s.A3Modus) * 16 + code(s.A2Modus));
  return SMFixedFrame(0x03, 0x02, d, 11);
}

std::string UniLogMemoryText(uint32_t records, bool countInvalid) {
  const double p = countInvalid ? 0 : records == kUniLogRecordsFull ? 100.0 : 100.0 * records / kUniLogRecordsFull;
  return MemoryText(p, "0.00");
}

// Expects a block the driver has already found valid, as HandleNonDataRx makes sure. The user's
// settings go into s, the facts about the device into the result. Words come high byte first here,
// low byte first in the LipoWatch block.
TQXSMLoggerInfo DecodeUniLogSettings(const Bytes& b, TQXUniLogSettings& s) {
  SiDeviceMethode->LogDebug("procedure TForm_UniLog_Toolbox.DecodeSetting");
  const TQXFieldReader f(b);
  TQXSMLoggerInfo info;
  info.InMemory = f.WordBE(6);
  info.SWVersion = f.Byte(8);
  const bool invalidCount = f.Byte(9) != 0;
  // A count marked invalid becomes 0, which the progress display and Missing treat as an unknown
  // amount.
  if (invalidCount) info.InMemory = 0;
  info.Speicher = UniLogMemoryText(info.InMemory, invalidCount);
  s.Speicherrate = f.Byte(10) < 12 ? f.Byte(10) : -1;
  const uint8_t b12 = f.Byte(11);
  s.Pole = Bit7(b12);
  // Only the number that was sent is replaced; the other one keeps its last value in s.
  if (s.Pole) s.Polzahl = (b12 & 0x7F) * 2;
  else s.Blattzahl = b12 & 0x7F;
  s.Autostart = Bit7(f.Byte(12));
  s.Startstrom = f.Byte(12) & 0x7F;
  s.RxStart = Bit7(f.Byte(13));
  const int rx = f.Byte(13) & 0x7F;
  // Reverses the write side: 0 is item 9, 11 to 19 are items 0 to 8, so 15 gives 4, and other
  // codes become -1 for unknown.
  s.RxImpuls = rx == 0 ? 9 : (rx >= 11 && rx <= 19 ? rx - 11 : -1);
  s.AutostartS = Bit7(f.Byte(14));
  s.AutostartSekunden = f.Byte(14) & 0x7F;
  s.Stromsensor = f.Byte(15) < 4 ? f.Byte(15) : 0;
  info.SerialNo = f.WordBE(16);
  s.A1Modus = f.Byte(18) < 4 ? f.Byte(18) : 0;
  auto item = [](uint8_t code) { return code > 3 ? 0 : code == 0 ? 0 : code - 1; };
  s.A2Modus = item(f.Byte(4));
  s.A3Modus = item(f.Byte(5));
  const uint16_t lim = f.WordBE(19);
  s.Limiter = (lim & 0x8000) != 0;
  s.LimiterWert = lim & 0x7FFF;
  s.Getriebe = f.Byte(21) / 10.0;
  return info;
}

// Changes s itself: unknown selections become defaults and the seconds are rounded down, so that
// the settings held equal what is sent. StartWriteSetting refreshes the page afterwards for this
// reason.
Bytes LipoWatchWriteFrame(TQXLipoWatchSettings& s) {
  if (s.Speicherrate < 0) s.Speicherrate = 2;
  if (s.MessModus < 0) s.MessModus = 1;
  if (s.Schwelle < 0) s.Schwelle = 0;
  if (s.RxImpuls < 0) s.RxImpuls = 0;
  if (s.Abregelung < 0) s.Abregelung = 0;
  if (s.Zellentyp < 0) s.Zellentyp = 0;
  // Integer division drops the rest: 23 seconds become 20.
  s.AutostartSekunden = s.AutostartSekunden / 5 * 5;
  // The first eight bytes stay zero; d[8] to d[15] correspond to bytes 13 to 20 of the settings
  // block.
  Bytes d(16, '\0');
  d[8] = static_cast<char>(s.Speicherrate);
  d[9] = static_cast<char>(s.MessModus);
  d[10] = static_cast<char>((s.AutostartSekunden & 0x7F) | (s.AutostartS ? 0x80 : 0));
  d[11] = static_cast<char>(s.Schwelle + 20);
  d[12] = static_cast<char>((s.RxImpuls == 9 ? 0 : s.RxImpuls + 11) | (s.RxStart ? 0x80 : 0));
  d[13] = static_cast<char>(s.Abregelung);
  d[14] = static_cast<char>(s.AutostartUAbsinken ? 1 : 0);
  d[15] = static_cast<char>(s.Zellentyp);
  return SMCountedFrame(0x04, 0x02, d);
}

std::string LipoWatchMemoryText(uint32_t bytes, bool countInvalid) {
  const double p = countInvalid ? 0 : bytes == kLipoWatchBytesFull ? 100.0 : 100.0 * bytes / kLipoWatchBytesFull;
  return MemoryText(p, "0.000");
}

TQXSMLoggerInfo DecodeLipoWatchSettings(const Bytes& b, TQXLipoWatchSettings& s) {
  SiDeviceMethode->LogDebug("procedure TForm_LipoWatch_Toolbox.DecodeSetting");
  const TQXFieldReader f(b);
  TQXSMLoggerInfo info;
  info.InMemory = f.DWordLE(5);
  info.SerialNo = f.WordLE(9);
  info.SWVersion = f.Byte(11);
  const bool invalidCount = f.Byte(12) != 0;
  if (invalidCount) info.InMemory = 0;
  info.Speicher = LipoWatchMemoryText(info.InMemory, invalidCount);
  s.Speicherrate = f.Byte(13) < 6 ? f.Byte(13) : -1;
  s.MessModus = f.Byte(14) < 2 ? f.Byte(14) : -1;
  s.AutostartS = Bit7(f.Byte(15));
  s.AutostartSekunden = f.Byte(15) & 0x7F;
  const int th = f.Byte(16) - 20;
  s.Schwelle = th >= 0 && th < 18 ? th : -1;
  s.RxStart = Bit7(f.Byte(17));
  const int rx = f.Byte(17) & 0x7F;
  s.RxImpuls = rx == 0 ? 9 : (rx >= 11 && rx <= 19 ? rx - 11 : -1);
  s.Abregelung = f.Byte(18) < 3 ? f.Byte(18) : -1;
  s.AutostartUAbsinken = f.Byte(19) != 0;
  s.Zellentyp = f.Byte(20) < 2 ? f.Byte(20) : -1;
  return info;
}

std::unique_ptr<ISMLoggerPolicy> MakeUniLogPolicy(IQXReceiveContext& session) {
  return std::make_unique<TUniLogPolicy>(session);
}
std::unique_ptr<ISMLoggerPolicy> MakeLipoWatchPolicy(IQXReceiveContext& session) {
  return std::make_unique<TLipoWatchPolicy>(session);
}

// --- Engine ----------------------------------------------------------------------------------

TQXSMLoggerEngine::TQXSMLoggerEngine(std::unique_ptr<ISMLoggerPolicy> policy) : policy_(std::move(policy)) {
  answerTimer_ = Host().CreateTimer();
  answerTimer_->SetInterval(kWakeUpMs);
  answerTimer_->SetOnTimer([this] { AnswerTimeout(); });
  liveTimer_ = Host().CreateTimer();
  liveTimer_->SetOnTimer([this] { LiveTick(); });
  setzenTimer_ = Host().CreateTimer();
  setzenTimer_->SetInterval(2000);
  setzenTimer_->SetOnTimer([this] {
    setzenTimer_->SetEnabled(false);
    ButtonSetzenReset();
  });
}

// The port may still hold the callback that captures this engine, so it is taken back before the
// engine goes.
TQXSMLoggerEngine::~TQXSMLoggerEngine() { LockMainPortEntries(false); }

void TQXSMLoggerEngine::LockMainPortEntries(bool locked) {
  if (locked == portEntriesLocked_) return;
  portEntriesLocked_ = locked;
  IToolboxPort* port = ToolboxPort();
  if (!port) return;
  // Another port chosen meanwhile ends the session as "Stop Auslesen" does.
  if (locked) port->LockPortEntries([this] {
      // Without the test for a running session this click would start a read-out instead of
      // stopping one.
      if (active_) ButtonDatenspeicherAuslesenClick();
    });
  else port->LockPortEntries(nullptr);
}

std::string TQXSMLoggerEngine::Text(const char* german) const { return TranslateText(kCtx, german); }

void TQXSMLoggerEngine::Notify() {
  if (Changed) Changed();
}

// Switching off first makes the full interval start again. Interval 0 stands for a command without
// an answer and leaves the timer off.
void TQXSMLoggerEngine::EnableAnswerTimer() {
  answerTimer_->SetEnabled(false);
  if (answerTimer_->Interval() == 0) {
    SiDevice->LogDebug("---> AnswerTimer disabled");
    return;
  }
  SiDevice->LogDebug("--> Start AnswerTimer");
  answerTimer_->SetEnabled(true);
}

void TQXSMLoggerEngine::StopAnswerTimer() { answerTimer_->SetEnabled(false); }

void TQXSMLoggerEngine::RearmAnswerTimer() {
  // While TakePendingAnswer waits, the timer must stay off, because that wait has its own limit.
  if (active_ && !awaiting_) EnableAnswerTimer();
}

// Sends one command and starts the wait for its answer. False means that the user has been told
// and the session is already closed; a caller that goes on to Fail then marks it failed and closes
// the port.
bool TQXSMLoggerEngine::SendStr(const Bytes& command, int timeoutMs) {
  const std::string who = std::string(policy_->Name()) + "SendStr -> ";
  SiMain().LogLazy(TSiLevel::Debug, [&] { return "Daten als ASCII = " + StrToReadableAscii(command); });
  SiMain().LogLazy(TSiLevel::Debug, [&] { return "Daten als HEX = " + StrToHex(command); });
  SiMain().LogLazy(TSiLevel::Debug, [&] { return "Länge der Daten = " + std::to_string(command.size()); });
  IToolboxPort* port = ToolboxPort();
  const std::string head = Text(QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "Kommando: \"")) + StrToReadableAscii(command) +
                           Text(QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "\"  konnte nicht gesendet werden!"));
  bool ok = false;
  std::string fault;
  if (port && port->Active()) {
    policy_->BeforeSend(command, *port);
    answerTimer_->SetEnabled(false);
    const bool written = port->Write(command);
    port->ShowSending();
    SiDevice->LogDebug(who + "Daten an SerialPort übergeben");
    answerTimer_->SetInterval(timeoutMs);
    EnableAnswerTimer();
    ok = written;
    std::string text;
    if (!written || port->CommunicationError(text)) {
      ok = false;
      fault = text.empty() ? Text(QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "Fehler bei Ansprache des ComPorts!")) : Text(QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "Fehler: ")) + text;
    }
  } else {
    fault = Text(QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "Fehler: ComPort nicht geöffnet!"));
  }
  if (!ok) {
    // Nothing ticks behind the box: a live poll or a time-out would send again and stack a box
    // for every tick while this one waits.
    answerTimer_->SetEnabled(false);
    liveTimer_->SetEnabled(false);
    ShowMessageBox(TMsgKind::Error, head + "\n\r\n\r" + fault, "Quorvix", mbOK);
    SiDevice->LogError(who + head + " " + fault);
    CloseTransceiving();
  }
  return ok;
}

void TQXSMLoggerEngine::Fail() {
  // The status has to be set first: CloseTransceiving reads it, closes the port and leaves out the
  // read-out's final message.
  status_ = smSessionFehler;
  CloseTransceiving();
}

bool TQXSMLoggerEngine::TestBereitschaft() {
  lineTalks_ = false;
  return SendStr("T", kWakeUpMs);
}

void TQXSMLoggerEngine::StartReadoutData() {
  // The return matters: going on would overwrite the failed status with a running read-out. The
  // counters start at zero because ShowProgress and Missing compare them with InMemory.
  if (!SendStr("rl", kAnswerMs)) return Fail();
  status_ = smSessionSpeicher;
  CurrentMeasurement = 0;
  NormalRead = 0;
  Received = 0;
}

void TQXSMLoggerEngine::LesenWertesatz() {
  // The answer a release waited for came: nothing more is asked.
  if (std::exchange(awaiting_, false)) return;
  // A record came, so the repeat limit starts over; it counts only time-outs in a row.
  Retries = 0;
  if (!SendStr("l", kAnswerMs)) Fail();
}

// Asks for the last record again, after a time-out or a refused record. Retries is left alone
// here; the time-out counts it, while refused records have their own limit in RecordRefused.
void TQXSMLoggerEngine::Wiederholen() {
  if (std::exchange(awaiting_, false)) return;
  SiDeviceMethode->LogDebug(std::string("procedure TForm_") + policy_->Name() + "_Toolbox.Wiederholen, Retry: " +
                            std::to_string(Retries));
  if (!SendStr("w", kAnswerMs)) Fail();
}

void TQXSMLoggerEngine::LesenLivedaten() {
  if (!SendStr("v", kAnswerMs)) {
    liveTimer_->SetEnabled(false);
    Fail();
  }
}

// Used inside a session and also by "Check", which opens none: active_ stays as it is, and only
// status_ and the running timer show that an answer is due.
void TQXSMLoggerEngine::StartReadoutSetting() {
  status_ = smStatusReadSettings;
  if (!SendStr(policy_->ReadFrame(), kAnswerMs)) Fail();
}

void TQXSMLoggerEngine::StartWriteSetting() {
  SiDeviceMethode->LogDebug(std::string("procedure TForm_") + policy_->Name() + "_Toolbox.StartWriteSetting");
  const Bytes frame = policy_->WriteFrame();
  if (SettingsDecoded) SettingsDecoded();  // the page shows rounded values
  status_ = smStatusWriteSettings;
  if (!SendStr(frame, kAnswerMs)) Fail();
}

void TQXSMLoggerEngine::StartClearMemory() {
  status_ = smStatusClearMemory;
  if (!SendStr(policy_->ClearFrame(), kAnswerMs)) Fail();
}

void TQXSMLoggerEngine::StartLogging() {
  status_ = smStatusStartLogging;
  if (!SendStr("S", 0)) Fail();
}

void TQXSMLoggerEngine::StopLogging() {
  status_ = smStatusStopLogging;
  if (SendStr("s", 0)) {
    status_ = smStatusDone;
    // The close comes first: it clears active_ and the command, otherwise the button call below
    // would be refused because a session still runs.
    CloseTransceiving();
    // The settings are read again at once; that session keeps its own active flag.
    ButtonStartReadSettingsClick();
  } else {
    Fail();
    active_ = false;
  }
}

void TQXSMLoggerEngine::StartTestLiveData() {
  static const int cycles[] = {250, 500, 1000, 2000, 5000, 10000};
  // An index outside the six periods falls back to 2, a poll every 1000 ms.
  if (LiveIndex < 0 || LiveIndex > 5) LiveIndex = 2;
  liveCycle_ = cycles[LiveIndex];
  if (IToolboxPort* port = ToolboxPort()) policy_->LiveStart(*port);
  status_ = smSessionLive;
  liveTimer_->SetInterval(liveCycle_);
  liveTimer_->SetEnabled(true);
}

void TQXSMLoggerEngine::LiveTick() {
  if (status_ == smSessionFehler) return;
  // The LipoWatch's polls are skipped quietly while the port is closed; the UniLog's go on to
  // SendStr, which reports the failure and ends the query.
  if (policy_->PollNeedsActivePort() && !(ToolboxPort() && ToolboxPort()->Active())) return;
  LesenLivedaten();
}

// Sets the port to the status the command needs and sends the first "T". Returns 0 when the
// wake-up is under way, not yet answered; 3 when the port did not reach that status;
// kCutDuringWakeUp when the session ended during a wait and must not be closed a second time.
int TQXSMLoggerEngine::InitWakeUp() {
  SiDeviceMethode->LogDebug(std::string("TForm_") + policy_->Name() + "_Toolbox.InitWakeUp");
  // A new session takes the logger: a live query's polls would mix their records into its answers.
  liveTimer_->SetEnabled(false);
  active_ = true;
  status_ = smStatusNone;
  IToolboxPort* port = ToolboxPort();
  const bool recording = command_ == smCommandReadData || command_ == smCommandLiveData;
  // Records are kept only at port status 2, so the read-out and the live query need it; the other
  // commands do with 1.
  const int want = recording ? 2 : 1;
  if (port && port->PortStatus() != want) port->SetPortStatus(want);
  if (const int w = policy_->WakeUpWaitMs(false)) Delay(w);
  const bool right = port && port->PortStatus() == want;
  if (right && command_ == smCommandLiveData)
    if (const int w = policy_->WakeUpWaitMs(true) - policy_->WakeUpWaitMs(false); w > 0) Delay(w);
  // Released or stopped during a wait: the session is over, nothing is held or asked.
  if (!active_) return kCutDuringWakeUp;
  if (!right) {
    SiDevice->LogError(std::string("TForm_") + policy_->Name() +
                       "_Toolbox.InitWakeUp -> Übertragung konnte nicht aktiviert werden! Fehler bei Öffnen des ComPorts!");
    active_ = false;
    return 3;
  }
  if (command_ != smCommandLiveData) port->SetAnzeigeUnterdruecken(true);
  if (command_ == smCommandReadData) view.AuslesenCaption = "Stop Auslesen";
  if (command_ == smCommandLiveData) {
    view.LiveCaption = "Stop Live-Aufzeichnung";
    view.LiveZyklus = false;
  }
  view.Schliessen = false;
  Notify();
  status_ = smStatusWakeUp;
  // WakePhase is 0 before an answer, 1 after a busy reply, 2 when ready and 3 when given up; above
  // 1 further wake-up answers are ignored.
  WakePhase = 0;
  WakeWaitMs = 0;
  wakeSince_ = Host().TickMs();
  TestBereitschaft();
  return 0;
}

void TQXSMLoggerEngine::Start(uint8_t command) {
  // The command is set first because the button states, the port status and the reaction to the
  // ready letter all depend on it.
  command_ = command;
  DisableCommandButtons();
  if (InitWakeUp() == 3) Fail();  // cut during the wake-up: already ended
}

void TQXSMLoggerEngine::HandleNonDataRx(const Bytes& data) {
  if (IToolboxPort* p = ToolboxPort()) p->ShowAnswerReceived();
  switch (status_) {
    case smStatusWakeUp: {
      if (WakePhase > 1) return;
      if (data.empty()) {  // nothing came: the wait goes on
        EnableAnswerTimer();
        break;
      }
      // The logger answers each "T" with one letter and nothing else (two "T"s close together,
      // the port's own at its opening and the session's, come back as "FF"). Bytes of another
      // device on the port (a GPS, its lines cut anywhere) are no answer, even a piece that ends
      // in "F" or "W", and no "T" goes out between them: the next one when the line has been
      // quiet for the answer time, so that letters count only when nothing else came since it.
      const bool letters = data.find_first_not_of("FW") == Bytes::npos && !lineTalks_;
      if (!letters) {
        lineTalks_ = true;
        // Each foreign chunk restarts the timer, so time-outs might never add up; the clock since
        // the wake-up began sets the limit instead.
        if (Host().TickMs() - wakeSince_ > kWakeUpLimitMs) {
          // Another device talks on the port: its bytes count as no answer, however often they come.
          WakeUpFailed();
        } else {
          answerTimer_->SetInterval(kWakeUpMs);
          EnableAnswerTimer();
        }
      } else if (data.back() == 'F') {
        SiDevice->LogDebug(std::string("HandleNonDataRx: ") + policy_->Name() + " bereit");
        WakePhase = 2;
        status_ = smStatusReady;
        policy_->ResetInvalid();
        Retries = 0;
        switch (command_) {
          // A read-out reads the settings first, since they carry the amount in memory that the
          // progress and the end test need.
          case smCommandReadData: case smCommandReadSettings: StartReadoutSetting(); break;
          case smCommandLiveData: StartTestLiveData(); break;
          case smCommandWriteSettings: StartWriteSetting(); break;
          case smCommandClearMemory: StartClearMemory(); break;
          case smCommandStartLogging: StartLogging(); break;
          case smCommandStopLogging: StopLogging(); break;
          default: break;
        }
      } else {
        SiDevice->LogDebug(std::string("HandleNonDataRx: ") + policy_->Name() + " bereit, Flash noch nicht fertig abgesucht");
        WakePhase = 1;
        // A busy logger gets the full 5 seconds again with each reply, so it is waited for as long
        // as it keeps answering, and it is asked again at once.
        WakeWaitMs = 0;
        wakeSince_ = Host().TickMs();
        TestBereitschaft();
      }
      break;
    }
    case smStatusReadSettings:
      if (policy_->Valid(data)) {
        const TQXSMLoggerInfo info = policy_->DecodeSettings(data);
        InMemory = info.InMemory;
        view.Speicher = info.Speicher;
        view.Version = VersionToStr(info.SWVersion);
        view.Seriennr = std::to_string(info.SerialNo);
        if (SettingsDecoded) SettingsDecoded();
        ButtonSetzenReset();
        // A read-out goes on to the records, a plain read ends here. With another command or none,
        // as for "Check", the values are only shown.
        if (command_ == smCommandReadData) {
          StartReadoutData();
        } else if (command_ == smCommandReadSettings) {
          status_ = smStatusDone;
          CloseTransceiving();
        }
        Notify();
      } else if (policy_->ConsecutiveInvalid() < kMaxInvalidSettings) {
        // An invalid block is asked for again at once, without touching Retries; the driver's
        // count of invalid blocks in a row sets the limit.
        StartReadoutSetting();
      } else {
        // Fails before its one box: nothing is asked again while it waits or after it.
        SiDevice->LogError(std::string(policy_->Name()) + ": " + std::to_string(kMaxInvalidSettings) +
                           " ungültige Antworten auf das Lesen der Einstellungen, Abbruch");
        Fail();
        ShowMessageBox(TMsgKind::Error,
                       Text(QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "Keine gültigen Einstellungen vom Gerät erhalten!")) + "\n\r\n\r" +
                           Text(QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "Bitte Verbindung überprüfen!")),
                       "Quorvix", mbOK);
      }
      break;
    case smStatusWriteSettings:
      if (data == "j") {
        status_ = smStatusDone;
        WriteSettingsDone();
      } else {
        status_ = smSessionFehler;
        view.SetzenCaption = "Setzen - Fehler";
        setzenTimer_->SetEnabled(false);
        setzenTimer_->SetEnabled(true);
      }
      // Set after WriteSettingsDone, which clears the bold type through ButtonSetzenReset.
      view.SetzenBold = true;
      CloseTransceiving();
      break;
    case smStatusClearMemory:
      if (data == "j") {
        status_ = smStatusDone;
        ShowMessageBox(TMsgKind::Information,
                       Text(policy_->Type() == kTypeUniLog ? QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "Datenspeicher im UniLog gelöscht!")
                                                          : QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "Datenspeicher im LipoWatch gelöscht!")) +
                           "\n\r\n\r" + Text(QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "(Hinweis: Löschen wird erst bei nächstem Aufzeichnungsstart wirksam.)")),
                       "Quorvix", mbOK);
        CloseTransceiving();
        // The UniLog's settings are read again to show its new state. This has to follow the
        // close, because a running session would refuse it.
        if (policy_->ClearResetsCounters()) {
          ButtonStartReadSettingsClick();
          NormalRead = 0;
          CurrentMeasurement = 0;
          view.AusleseStatus.clear();
        }
      } else {
        Fail();
        ShowMessageBox(TMsgKind::Error, Text(QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "Fehler beim Löschen")), "Quorvix", mbOK);
      }
      break;
    default:
      break;
  }
  Notify();
}

void TQXSMLoggerEngine::UpdateReadDataCounters(const Bytes& record) {
  policy_->Progress(*this, record);
  view.GesamtFehler = std::to_string(policy_->TotalInvalid());
  Notify();
}

void TQXSMLoggerEngine::RecordRefused(uint16_t consecutiveInvalid) {
  // The 49th refused record in a row is still repeated, the 50th ends the read-out.
  if (consecutiveInvalid > 49) {
    status_ = smSessionFehler;
    CloseTransceiving();
    ShowMessageBox(TMsgKind::Error,
                   Text(QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "Übertragung fehlerhaft!\r\n\r\nMaximal erlaubte Fehleranzahl überschritten!\r\n\r\nAuslesen abgebrochen")),
                   "Quorvix", mbOK);
  } else {
    Wiederholen();
  }
}

void TQXSMLoggerEngine::AnswerTimeout() {
  const std::string who = std::string(policy_->Name()) + "AnswerTimerTimer -> ";
  answerTimer_->SetEnabled(false);
  switch (status_) {
    case smStatusWakeUp:
      // The silent waits are added up as well as measured by the clock: at 500 ms each the sum
      // passes 5000 with the eleventh, and whichever is over first ends the wake-up.
      WakeWaitMs += answerTimer_->Interval();
      if (WakeWaitMs > kWakeUpLimitMs || Host().TickMs() - wakeSince_ > kWakeUpLimitMs) {
        WakeUpFailed();
      } else if (WakePhase <= 1) {
        TestBereitschaft();
      }
      break;
    case smStatusReadSettings: case smStatusWriteSettings: case smStatusClearMemory: {
      const std::string text = std::string(policy_->Name()) + ": " + Text(QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "Timeout bei Kommandoantwort!"));
      // Retries starts at 0 and may reach 5, so an unanswered request goes out six times in all;
      // at 700 ms each the session gives up after about 4.2 seconds.
      if (Retries <= kMaxRetries) {
        SiDevice->LogWarning(who + text + ", Retry...");
        ++Retries;
        if (status_ == smStatusReadSettings) StartReadoutSetting();
        else if (status_ == smStatusWriteSettings) StartWriteSetting();
        else StartClearMemory();
      } else {
        SiDevice->LogError(who + text + " --> Abbruch, Status: ERROR");
        Fail();
        ShowMessageBox(TMsgKind::Error, text + " --> Abbruch", "Quorvix", mbOK);
      }
      break;
    }
    case smSessionLive:
      // Nothing is repeated: the live timer sends the next poll anyway.
      SiDevice->LogDebug(who + "TimeOut, Status: STATUS_READ_LIVEDATA");
      break;
    case smSessionSpeicher:
      if (policy_->Missing(*this) && Retries <= kMaxRetries) {
        ++Retries;
        Wiederholen();
        break;
      }
      if (Retries > kMaxRetries) {
        const std::string text = std::string(policy_->Name()) + ": " +
                                 Text(QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "Timeout/Retry Overflow\n\r\n\rError bei Datenantwort!"));
        SiDevice->LogError(who + text + ", Status: ERROR");
        Fail();
        ShowMessageBox(TMsgKind::Error, text, "Quorvix", mbOK);
      } else {
        // With nothing missing, silence is the regular end of a read-out; after an unknown amount,
        // where InMemory is 0, the first silence ends it.
        status_ = smStatusDone;
        SiDevice->LogDebug(who + "TimeOut (alle Daten erhalten), Status: DONE");
        CloseTransceiving();
      }
      break;
    default:
      status_ = smStatusDone;
      SiDevice->LogDebug(who + "TimeOut (Kommando ohne Antwort), Status: DONE");
      CloseTransceiving();
      break;
  }
  Notify();
}

// The session has failed before its box is shown: nothing it runs asks again, and no further box
// comes, while the box waits for the user.
void TQXSMLoggerEngine::WakeUpFailed() {
  const std::string who = std::string(policy_->Name()) + "AnswerTimerTimer -> ";
  // Read before WakePhase is overwritten; it chooses between no answer at all and a logger that
  // answered but did not get ready.
  const bool answered = WakePhase != 0;
  WakePhase = 3;
  Fail();
  if (!answered) {
    SiDevice->LogWarning(who + "Keine Antwort vom Gerät erhalten!");
    ShowMessageBox(TMsgKind::Warning,
                   Text(QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "Keine Antwort vom Gerät erhalten!")) + "\n\r\n\r" + Text(QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "Bitte Verbindung überprüfen!")),
                   "Quorvix", mbOK);
  } else {
    SiDevice->LogWarning(who + "Keine Bereitmeldung erhalten!");
    ShowMessageBox(TMsgKind::Warning, Text(QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "Keine Antwort vom Gerät erhalten!")), "Quorvix", mbOK);
  }
}

// Ends a session however it went; status_ tells how. Failure closes the port, a read-out otherwise
// shows its result, marked as broken off unless the status is done.
void TQXSMLoggerEngine::CloseTransceiving() {
  SiDeviceMethode->LogDebug(std::string("procedure TForm_") + policy_->Name() + "_Toolbox.CloseTransceiving");
  // Cleared first, so that what runs while a message box waits finds no session to stop or
  // continue.
  active_ = false;
  IToolboxPort* port = ToolboxPort();
  if (port) port->SetAnzeigeUnterdruecken(false);
  answerTimer_->SetEnabled(false);
  liveTimer_->SetEnabled(false);
  view.GesamtFehler = std::to_string(policy_->TotalInvalid());
  if (command_ == smCommandReadData && port) port->DatensatzLetztenNeuAnzeigen();
  if (status_ == smSessionFehler) {
    if (port) port->SetPortStatus(0);
  } else if (command_ == smCommandReadData) {
    std::string text = Text(QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "Datenübertragung beendet!")) + "\n\r\n\r";
    if (status_ != smStatusDone) text += Text(QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "(Abbruch)")) + "\n\r\n\r";
    // The records received, then the number of the last measurement among them.
    text += std::to_string(Received) + Text(QX_TRANSLATE_NOOP("TQXSMLoggerEngine", " Datensätze eingelesen")) +
            ReplaceAll(Text(QX_TRANSLATE_NOOP("TQXSMLoggerEngine", " (Messungen: %1)")), "%1",
                       std::to_string(CurrentMeasurement));
    view.Progress = 100;
    Notify();
    ShowMessageBox(TMsgKind::Information, text, "Quorvix", mbOK);
    SiDevice->LogMessage(std::string("procedure TForm_") + policy_->Name() + "_Toolbox.CloseTransceiving -> " + text);
  }
  EnableCommandButtons();
  view.Progress = 0;
  // Cleared only now, since the branches above test it; a second close, as after a failed send,
  // then shows no result box again.
  command_ = smCommandNone;
  view.Schliessen = true;
  Notify();
}

// A read-out, a live query and "Start Logging" keep their own button, which also stops them. A
// live query does not lock the port entries, and "Start Logging" leaves reading the settings
// possible.
void TQXSMLoggerEngine::DisableCommandButtons() {
  if (command_ != smCommandLiveData) LockMainPortEntries(true);
  if (command_ != smCommandStartLogging && command_ != smCommandStopLogging) view.Logging = false;
  if (command_ != smCommandReadData) view.Auslesen = false;
  if (command_ != smCommandLiveData) {
    view.Live = false;
    view.LabelsActive = true;
  } else {
    view.LabelsActive = false;
  }
  view.Clear = false;
  view.WriteSettings = false;
  if (command_ != smCommandStartLogging) view.ReadSettings = false;
  Notify();
}

void TQXSMLoggerEngine::EnableCommandButtons() {
  view.Logging = true;
  view.AuslesenCaption = "Start Auslesen";
  view.Auslesen = true;
  view.LabelsActive = false;
  view.LiveCaption = "Start Live-Aufzeichnung";
  view.Live = true;
  view.LiveZyklus = true;
  view.Clear = view.ReadSettings = view.WriteSettings = true;
  LockMainPortEntries(false);
}

// Waits for the one record already asked for, at most one answer interval. LesenWertesatz or
// Wiederholen ends the wait early by clearing awaiting_ and then asks for nothing more. The timer
// is off meanwhile, so that no time-out sends a repeat.
void TQXSMLoggerEngine::TakePendingAnswer() {
  if (status_ != smSessionSpeicher || !answerTimer_->Enabled()) return;
  const int ms = answerTimer_->Interval();
  answerTimer_->SetEnabled(false);
  awaiting_ = true;
  DelayWhile([this] { return awaiting_ && active_; }, ms);
  awaiting_ = false;
}

void TQXSMLoggerEngine::Release() {
  if (active_) {
    TakePendingAnswer();
    // The range test relies on the order of the status values; a status outside the range is kept
    // for CloseTransceiving to judge.
    if (status_ >= smStatusWakeUp && status_ <= smStatusClearMemory) status_ = smStatusAbort;
    CloseTransceiving();
  }
  answerTimer_->SetEnabled(false);
  liveTimer_->SetEnabled(false);
  setzenTimer_->SetEnabled(false);
  LockMainPortEntries(false);
}

void TQXSMLoggerEngine::Cut() {
  if (!active_ || command_ != smCommandReadData || !CutByPortClose()) return;
  if (status_ >= smStatusWakeUp && status_ <= smStatusClearMemory) status_ = smStatusAbort;
  CloseTransceiving();
}

void TQXSMLoggerEngine::PortClosed() {
  // A live query's poll tells its failed send once; "Start Logging" waits for nothing.
  if (!active_ || status_ == smSessionLive || status_ == smStatusStartLogging) return;
  SiDevice->LogMessage(std::string(policy_->Name()) + ": Port geschlossen, die Sitzung ist beendet");
  if (status_ >= smStatusWakeUp && status_ <= smStatusClearMemory) status_ = smStatusAbort;
  CloseTransceiving();
}

void TQXSMLoggerEngine::ButtonDatenspeicherAuslesenClick() {
  // A session starts only when no answer of another is due ("Check"'s settings block would come
  // among the records).
  if (!active_) {
    if (!RefusedNow("Start Auslesen")) Start(smCommandReadData);
    return;
  }
  // Stopped (also by another port chosen): the record already asked for is still taken.
  TakePendingAnswer();
  if (status_ >= smStatusWakeUp && status_ <= smStatusClearMemory) status_ = smStatusAbort;
  CloseTransceiving();
}

void TQXSMLoggerEngine::StartLiveabfrage() {
  view.LabelsActive = false;
  Start(smCommandLiveData);
}

void TQXSMLoggerEngine::StopLiveabfrage() {
  IToolboxPort* port = ToolboxPort();
  // The UniLog's port leaves recording before the session closes, the LipoWatch's after it; a port
  // that is closed, status 0, stays closed.
  if (policy_->StopSwitchesPortFirst() && port && port->PortStatus() != 0) {
    port->SetPortStatus(1);
    if (RememberedPortStatus == 2) RememberedPortStatus = 1;
  }
  status_ = smStatusDone;
  liveTimer_->SetEnabled(false);
  CloseTransceiving();
  if (!policy_->StopSwitchesPortFirst() && port && port->PortStatus() != 0) port->SetPortStatus(1);
}

void TQXSMLoggerEngine::ButtonLiveabfrageClick() {
  if (active_) StopLiveabfrage();
  else if (!RefusedNow("Start Live-Aufzeichnung")) StartLiveabfrage();
}

void TQXSMLoggerEngine::ButtonStartReadSettingsClick() {
  // Enabled beside "Start Logging": while its wake-up waits for the logger, a new session would
  // take the logger's answer and the "S" would never go out.
  if (RefusedNow("Auslesen")) return;
  StartReadSettings();
}

// Skips the refusal test, so the caller has to know that no answer of another session is due.
void TQXSMLoggerEngine::StartReadSettings() { Start(smCommandReadSettings); }
void TQXSMLoggerEngine::ButtonStartWriteSettingsClick() {
  if (!RefusedNow("Setzen")) Start(smCommandWriteSettings);
}

void TQXSMLoggerEngine::ButtonSpeicherLoeschenClick() {
  const std::string q = Text(policy_->Type() == kTypeUniLog
                                   ? QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "Speicher im UniLog wirklich löschen?")
                                   : QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "Speicher im LipoWatch wirklich löschen?"));
  if (RefusedNow("Löschen")) return;
  if (ShowMessageBox(TMsgKind::Confirmation, q, "Quorvix", mbYes | mbNo) != mrYes) return;
  Start(smCommandClearMemory);
}

void TQXSMLoggerEngine::ButtonStartStopLoggingClick() {
  if (RefusedNow(view.LoggingStarted ? "Stop Logging" : "Start Logging")) return;
  if (!view.LoggingStarted) {
    command_ = smCommandStartLogging;
    DisableCommandButtons();
    if (const int r = InitWakeUp(); r == 3) return Fail();
    else if (r == kCutDuringWakeUp) return;
    // The button changes as soon as the wake-up is under way, before the logger has answered; a
    // wake-up that returns failed or cut leaves it as it was.
    view.LoggingStarted = true;
    view.LoggingCaption = "Stop Logging";
  } else {
    command_ = smCommandStopLogging;
    if (const int r = InitWakeUp(); r == 3) return Fail();
    else if (r == kCutDuringWakeUp) return;
    view.LoggingStarted = false;
    view.LoggingCaption = "Start Logging";
  }
  Notify();
}

std::string TQXSMLoggerEngine::Running() const {
  // "Check" runs no session: its answer is due while its read frame's time-out runs.
  if (!active_ && status_ == smStatusReadSettings && answerTimer_->Enabled())
    return Text(QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "Check"));
  // "Start Logging" holds its session open once the logger has taken the "S": nothing is awaited.
  if (!active_ || (command_ == smCommandStartLogging && status_ == smStatusStartLogging)) return "";
  switch (command_) {
    case smCommandReadData: return Text(QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "Datenspeicher Auslesen"));
    case smCommandLiveData: return Text(QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "Live-Aufzeichnung"));
    case smCommandWriteSettings: return Text(QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "Einstellungen setzen"));
    case smCommandClearMemory: return Text(QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "Datenspeicher löschen"));
    case smCommandStartLogging: return Text(QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "Start Logging"));
    case smCommandStopLogging: return Text(QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "Stop Logging"));
    default: return Text(QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "Einstellungen auslesen"));
  }
}

bool TQXSMLoggerEngine::RefusedNow(const char* pressed) {
  const std::string running = Running();
  if (running.empty()) return false;
  SiUseractions->LogWarning(std::string(policy_->Name()) + ": \"" + pressed + "\" abgelehnt, es läuft " + running);
  ShowMessageBox(TMsgKind::Information, RefusedWhileRunning(running), "Quorvix", mbOK);
  return true;
}

void TQXSMLoggerEngine::Button_CheckSettingsClick() {
  // The read frame would be answered into the session that runs: a read-out's logger starts again
  // at its first record, a live query's records stop coming. Refused, naming what runs.
  if (RefusedNow("Check")) return;
  if (policy_->PollNeedsActivePort() && !(ToolboxPort() && ToolboxPort()->Active())) return;
  StartReadoutSetting();
}

void TQXSMLoggerEngine::Register_SetzenErforderlich() {
  // A pending 2-second reset would wipe the new request off the button.
  setzenTimer_->SetEnabled(false);
  view.SetzenCaption = "Setzen !";
  view.SetzenBold = true;
  Notify();
}

void TQXSMLoggerEngine::ButtonSetzenReset() {
  view.SetzenBold = false;
  view.SetzenCaption = "Setzen";
  Notify();
}

void TQXSMLoggerEngine::WriteSettingsDone() {
  // The reset comes first because it would overwrite the caption; switching the timer off and on
  // makes the 2 seconds start again from here.
  ButtonSetzenReset();
  view.SetzenCaption = "Setzen - OK";
  setzenTimer_->SetEnabled(false);
  setzenTimer_->SetEnabled(true);
}
