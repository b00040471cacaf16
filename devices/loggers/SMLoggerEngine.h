#pragma once
// The command engine of the SM logger toolboxes (UniLog, LipoWatch): one action at a time as a
// session. Every session wakes the logger ("T" until "F"), then runs its commands with answer
// time-outs and repeats: memory read-out, live query, settings read, write and clear, start and
// stop of the logger's own recording. Records reach the engine through the receive path (the
// driver's framing and evaluation steps); every other answer through HandleNonDataRx. What
// differs between the loggers (frames, settings block, cluster size per command, RTS/DTR before
// a send, progress by records or bytes) is the policy's. No Qt here: the toolbox windows show the
// engine's View and call its buttons.
#include "HostServices.h"
#include "ReceiveContext.h"
#include "SMLoggerToolbox.h"
#include "ToolboxPort.h"
#include "UniLog.h"

#include <functional>
#include <memory>
#include <string>

// The UniLog's own settings (the settings page). Item indexes; -1: no item.
struct TQXUniLogSettings {
  int Speicherrate = 2;
  bool Pole = false;
  int Blattzahl = 1;
  int Polzahl = 2;
  bool Autostart = false;
  int Startstrom = 3;
  bool AutostartS = false;
  int AutostartSekunden = 15;
  bool RxStart = false;
  int RxImpuls = -1;  // 0..8: 1.1..1.9 ms, 9: "Rx an"
  int Stromsensor = 0;
  int A1Modus = 0;
  int A2Modus = 0;
  int A3Modus = 0;
  double Getriebe = 1.0;
  bool Limiter = false;
  int LimiterWert = 3000;
  bool operator==(const TQXUniLogSettings&) const = default;
};
// What a settings block says besides the page.
struct TQXSMLoggerInfo {
  uint32_t InMemory = 0;  // records (UniLog) or bytes (LipoWatch)
  std::string Speicher;   // memory use as shown
  int32_t SWVersion = 0;
  int32_t SerialNo = 0;
};
// 15-byte write frame of the settings (no speicherrate item: item 2).
Bytes UniLogWriteFrame(const TQXUniLogSettings& s);
// Decodes a 24-byte settings block into the page (fields the block does not set keep theirs).
TQXSMLoggerInfo DecodeUniLogSettings(const Bytes& block, TQXUniLogSettings& s);
// Memory use text: records / 25920 with two decimals and " %", or the clear request above 100 %.
std::string UniLogMemoryText(uint32_t records, bool countInvalid);

// The LipoWatch's own settings.
struct TQXLipoWatchSettings {
  int Speicherrate = -1;
  int MessModus = -1;
  bool AutostartS = false;
  int AutostartSekunden = 15;
  int Schwelle = -1;  // 2.0 V + 0.1 V per item
  bool RxStart = false;
  int RxImpuls = -1;
  int Abregelung = -1;
  bool AutostartUAbsinken = false;
  int Zellentyp = -1;
  bool operator==(const TQXLipoWatchSettings&) const = default;
};
// 21-byte write frame; the autostart seconds are first rounded down to a multiple of 5 (and the
// settings keep the rounded value), missing items take their first choice.
Bytes LipoWatchWriteFrame(TQXLipoWatchSettings& s);
TQXSMLoggerInfo DecodeLipoWatchSettings(const Bytes& block, TQXLipoWatchSettings& s);
std::string LipoWatchMemoryText(uint32_t bytes, bool countInvalid);

class TQXSMLoggerEngine;

// What differs between the loggers.
class ISMLoggerPolicy {
 public:
  virtual ~ISMLoggerPolicy() = default;
  virtual uint8_t Type() const = 0;
  virtual const char* Name() const = 0;  // "UniLog", "LipoWatch"
  virtual Bytes ReadFrame() const = 0;
  virtual Bytes ClearFrame() const = 0;
  virtual Bytes WriteFrame() = 0;
  // Before each write: modem lines and the cluster size for the command's answer.
  virtual void BeforeSend(const Bytes& command, IToolboxPort& port) = 0;
  // Waits after the port was brought into its state (live query: the second value).
  virtual int WakeUpWaitMs(bool live) const = 0;
  // The live query starts polling: the port and the driver set for its first record.
  virtual void LiveStart(IToolboxPort& port) = 0;
  // The settings block: decoded into the page and the driver; InMemory for the read-out end.
  virtual TQXSMLoggerInfo DecodeSettings(const Bytes& block) = 0;
  // Read-out progress of one record: fills the engine's counters and the status label.
  virtual void Progress(TQXSMLoggerEngine& e, const Bytes& record) = 0;
  // The read-out still misses data (records or bytes).
  virtual bool Missing(const TQXSMLoggerEngine& e) const = 0;
  // The driver's validity and error counters.
  virtual bool Valid(const Bytes& block) = 0;
  virtual uint16_t ConsecutiveInvalid() const = 0;
  virtual uint16_t TotalInvalid() const = 0;
  virtual void ResetInvalid() = 0;
  // The live query's stop also switches the port to open without recording (UniLog first).
  virtual bool StopSwitchesPortFirst() const = 0;
  // Live polls only while the serial port is open.
  virtual bool PollNeedsActivePort() const = 0;
  // Counters of a read-out cleared after a memory clear.
  virtual bool ClearResetsCounters() const = 0;

  TQXUniLogSettings UniLog;
  TQXLipoWatchSettings LipoWatch;
};
std::unique_ptr<ISMLoggerPolicy> MakeUniLogPolicy(IQXReceiveContext& session);
std::unique_ptr<ISMLoggerPolicy> MakeLipoWatchPolicy(IQXReceiveContext& session);

class TQXSMLoggerEngine : public ISMLoggerToolbox {
 public:
  explicit TQXSMLoggerEngine(std::unique_ptr<ISMLoggerPolicy> policy);
  ~TQXSMLoggerEngine() override;

  // What the window shows; Changed runs after every change.
  struct View {
    std::string AusleseStatus;  // LabelAusleseStatus
    int Progress = 0;
    std::string GesamtFehler;
    std::string Speicher = "...";
    std::string Version;
    std::string Seriennr;
    std::string AuslesenCaption = "Start Auslesen";
    std::string LiveCaption = "Start Live-Aufzeichnung";
    std::string LoggingCaption = "Start Logging";
    std::string SetzenCaption = "Setzen";
    bool SetzenBold = false;
    bool LoggingStarted = false;  // tag of ButtonStartStopLogging
    // Enabled states.
    bool Auslesen = true, Live = true, Logging = true, ReadSettings = true, WriteSettings = true, Clear = true;
    bool LiveZyklus = true, Schliessen = true, LabelsActive = false;
  };
  View view;
  std::function<void()> Changed;
  // The settings page was filled from a block.
  std::function<void()> SettingsDecoded;

  ISMLoggerPolicy& Policy() { return *policy_; }

  // ISMLoggerToolbox
  uint8_t SessionState() const override { return status_; }
  uint8_t Command() const override { return command_; }
  void StopAnswerTimer() override;
  void RearmAnswerTimer() override;
  void HandleNonDataRx(const Bytes& data) override;
  void LesenWertesatz() override;
  void UpdateReadDataCounters(const Bytes& record) override;
  void Wiederholen() override;
  void RecordRefused(uint16_t consecutiveInvalid) override;
  void CloseTransceiving() override;
  void StartLiveabfrage() override;
  void StopLiveabfrage() override;
  // A memory read-out whose port closed ends at once with the records received (with the port
  // still open the release ends it and takes the record on its way). Other commands tell their
  // next send.
  void Cut() override;
  int LiveZyklusMs() const override { return liveCycle_; }
  int A1ModusIndex() const override { return policy_->UniLog.A1Modus; }
  // The window is released: a running session ends with its end step, nothing ticks any more and
  // the main window's port entries are free. A read-out first takes the answer to the request
  // already sent (within the answer time), so that every record the logger answered is kept.
  void Release() override;
  // The port closed: a session waiting for an answer (wake-up, settings read, write or clear)
  // ends at once without a word (a read-out ended with its message in Cut); no time-out speaks
  // for the closed port. A live query goes on to tell its failed send once.
  void PortClosed() override;
  // Only the memory read-out transfers stored data; "Start Logging" keeps its session (and the
  // display hold) open but transfers nothing.
  bool TransferRunning() const override { return active_ && command_ == smCommandReadData; }

  // Buttons. "Stop Auslesen" takes the answer to the request already sent, as the release does.
  void ButtonDatenspeicherAuslesenClick();
  void ButtonLiveabfrageClick();
  // Refused, naming it, while a session waits for the logger.
  void ButtonStartReadSettingsClick();
  // The settings read as the window's show starts it (it judges what may give way to it).
  void StartReadSettings();
  void ButtonStartWriteSettingsClick();
  // Asks first; only Yes clears.
  void ButtonSpeicherLoeschenClick();
  void ButtonStartStopLoggingClick();
  // "Check": the read frame at once, no wake-up; refused while a session waits for the logger.
  void Button_CheckSettingsClick();
  // The session that waits for the logger, or "Check" while its answer is due, as the window names
  // it ("" when none: also while "Start Logging" keeps its session open after the logger took the
  // "S"). A button that would start another is refused meanwhile, naming it.
  std::string Running() const;
  // A settings control changed: "Setzen !" in bold until the next write or read.
  void Register_SetzenErforderlich();
  // Shows the refusal of `pressed` while something runs; true when refused.
  bool RefusedNow(const char* pressed);
  void ButtonSetzenReset();

  // ComboBox_LiveZyklus item (0..5: 1/4, 1/2, 1, 2, 5, 10 s; others 1 s).
  int LiveIndex = 2;
  // The port state when the window was shown (restored on close).
  int RememberedPortStatus = 0;
  bool SessionActive() const { return active_; }

  // Counters of the read-out (the policy's Progress fills them).
  uint8_t CurrentMeasurement = 0;
  uint32_t NormalRead = 0;  // UniLog: normal records; LipoWatch: bytes
  uint32_t InMemory = 0;    // UniLog: records; LipoWatch: bytes
  uint16_t Received = 0;
  uint16_t Retries = 0;
  uint8_t WakePhase = 0;
  int WakeWaitMs = 0;

 private:
  void Start(uint8_t command);
  // 0 started, 3 the port could not be set (the session fails), kCutDuringWakeUp released or
  // stopped during one of its waits (the session is over already).
  static constexpr int kCutDuringWakeUp = 4;
  int InitWakeUp();
  bool SendStr(const Bytes& command, int timeoutMs);
  void EnableAnswerTimer();
  void Fail();
  // The wake-up was given up: the session fails first, then its one box.
  void WakeUpFailed();
  // The host's tick when the wake-up began or the logger last said "W".
  int64_t wakeSince_ = 0;
  // Bytes that are no readiness letter came since the last "T" (another device talks).
  bool lineTalks_ = false;
  bool TestBereitschaft();
  void StartReadoutData();
  void LesenLivedaten();
  void StartReadoutSetting();
  void StartWriteSetting();
  void StartClearMemory();
  void StartLogging();
  void StopLogging();
  void StartTestLiveData();
  void TakePendingAnswer();
  void AnswerTimeout();
  void LiveTick();
  void WriteSettingsDone();
  void DisableCommandButtons();
  void EnableCommandButtons();
  void Notify();
  // The main window's port entries locked while a command other than the live query runs.
  void LockMainPortEntries(bool locked);
  std::string Text(const char* german) const;

  std::unique_ptr<ISMLoggerPolicy> policy_;
  std::unique_ptr<ITimer> answerTimer_, liveTimer_, setzenTimer_;
  uint8_t status_ = smStatusNone;
  uint8_t command_ = smCommandNone;
  bool active_ = false;
  bool portEntriesLocked_ = false;
  bool awaiting_ = false;  // a release waits for the answer to the last request
  int liveCycle_ = 250;
};
