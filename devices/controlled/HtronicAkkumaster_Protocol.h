#pragma once
// The request side of the Akkumaster C3 and C4 toolboxes: the send sequence over the step pointer
// (`HexZeigerStand`: 1 the version request, then per channel 2 stop, 3 parameters, 4 repetitions,
// 5 start, 6 start at once, 7 unused, 8-10 the data requests 11h, 21h, 12h; the C4 runs the nine
// channel steps for each channel at 2-10, 11-19, 20-28 and 29-37), one request at a time with a
// 4000 ms answer time-out, a poll every 5 s (C4 10 s), the parameter and repetition blocks and the
// version block. The window is a thin view over it. No Qt here.
#include "DeviceServices.h"
#include "HostServices.h"
#include "RequestLink.h"
#include "ToolboxSink.h"

#include <array>
#include <string>
#include <vector>

// The controls of a channel page.
struct TQXAkkumasterPage {
  bool PCStart = true;       // "PC initiierter Start"; false: "Direktstart"
  int Programm = 0;          // list index: "(1) Nur laden" .. "(8) Auffrischen"
  int FormierenTage = 1;     // 1..30
  int AkkuTyp = 0;           // 0 NiCd, 1 NiMH, 2 PB
  int ZellenIndex = 5;       // "6 Zellen"
  int Kapazitaet = 800;      // 100..16000 mAh
  int Entladestrom = 100;    // 10..2000 mA
  int Ladestrom = 100;       // 10..2000 mA
  bool Extra = false;        // repetitions on
  int Wiederholungen = 1;    // 1..9
  int Wartezeit = 10;        // 0..43200 min
  int Speicher = 0;          // 0..7
};

// What the window shows of the protocol.
class IAkkumasterView {
 public:
  virtual ~IAkkumasterView() = default;
  // The box "Daten aufzeichnen" of channel k changed without a click.
  virtual void StartStopChanged(int k, bool on) {}
  // "Gesamtladestrom" and "Gesamtentladestrom".
  virtual void TotalsChanged(const std::string& charge, const std::string& discharge) {}
  // The status memo.
  virtual void StatusChanged(const std::vector<std::string>& lines) {}
  // The version answer told the current variant (0: 0,5 A, 1: 2 A). `refused`: the channels whose
  // "PC initiierter Start", pressed before the variant was known, asked for a current the variant
  // does not take; nothing was sent for them after the version request.
  virtual void VariantLearned(int variant, const std::vector<int>& refused) {}
};

// The answers the framing keeps (answer store of the driver).
class IAkkumasterAnswers {
 public:
  virtual ~IAkkumasterAnswers() = default;
  virtual const Bytes& StatusAnswer(int k) const = 0;  // newest 11h answer of channel k
  virtual void ResetKanal(int k) = 0;
};

class IQXReceiveContext;

class TQXAkkumasterLink : public IToolboxProtocol, public TQXSinkSlot<IAkkumasterView> {
 public:
  static constexpr int kTimeoutMs = 4000;
  // Works for the current device of the session.
  TQXAkkumasterLink(IQXReceiveContext& session, bool c4, ICoreHost& host = Host());

  bool C4() const { return c4_; }
  int Channels() const { return c4_ ? 4 : 1; }
  // Pointer value past the last step.
  int LastStep() const { return c4_ ? 37 : 10; }

  // --- the receive path
  bool Wartet() const { return link_.Waiting(); }
  // An answer came while waiting: kept as the answer, time-out off, waiting off.
  void ReceiveDone(const Bytes& answer);
  // The version answer (16h): the status memo and the current variant. A start pressed before the
  // variant was known waits for it (its request goes out first): a current above what the variant
  // takes sends nothing more for that channel, and its box "Daten aufzeichnen" goes off.
  void CheckVersion(const Bytes& version);
  // Sends the next due request, at most one.
  void SendeSequenz();

  // --- the window
  TQXAkkumasterPage& Page(int k) { return pages_.at(static_cast<size_t>(k)); }
  // The window was activated: the next cycle asks for the version again.
  void FormActivate() { versionRequested_ = false; }
  // The box "Daten aufzeichnen" set through its setter: its handler runs when it changes.
  void SetStartStop(int k, bool on);
  bool StartStop(int k) const { return box_.at(static_cast<size_t>(k)); }
  // "S T O P".
  void StopClick(int k);
  // The repetitions box.
  void SetExtra(int k, bool on);
  // "Ohne Aufzeichnung den Kanal stoppen." (checked and disabled in the window).
  bool OhneAufzeichnungStoppen = true;

  // --- state
  bool Recording(int k) const { return recording_.at(static_cast<size_t>(k)); }
  void RecordingOff(int k) { recording_.at(static_cast<size_t>(k)) = false; }
  int HexZeigerStand() const { return pointer_; }
  void SetHexZeigerStand(int p) { pointer_ = p; }
  TQXRequestLink& Link() { return link_; }
  // The current variant of the version block: 0 (0,5 A), 1 (2 A), -1 unknown.
  int StromVariante() const { return stromVariante_; }
  double LadeTotal(int k) const { return charge_.at(static_cast<size_t>(k)); }
  double EntladeTotal(int k) const { return discharge_.at(static_cast<size_t>(k)); }
  // Channel k's code for a C3 code (16h stays).
  uint8_t Code(uint8_t c3Code, int k) const;

  // Blocks 14h and 24h of channel k; currents clamped to the charger's variant when it is known.
  Bytes ParameterBlock(int k) const;
  Bytes RepetitionBlock(int k) const;
  // The status memo lines of a version answer (16h, at least 11 bytes).
  std::vector<std::string> VersionLines(const Bytes& version) const;

  // --- timers
  void DatenHolenTimer();
  // No answer came: the cut below, told in the box "Es werden keine Daten ... empfangen".
  void TimeOutTimer();
  void StopTimers();
  // The device is left: the timers stop; a start or stop given and not sent is told.
  void Release() override;
  // The port closed: the cut below; no time-out speaks for the closed port. A start or stop given
  // and not sent is told.
  void PortClosed() override;
  // The lines naming what of the starts and stops the user gave has not gone out (empty: all out).
  std::vector<std::string> UnsentLines() const;

  // Where the driver's answer store is (the current device when it is an Akkumaster).
  void SetAnswers(IAkkumasterAnswers* answers) { answers_ = answers; }

 private:
  enum Flag { fStop, fParam, fRepeat, fStart, fStartNow, fStep7, f11, f21, f12, kFlags };
  bool& F(int k, Flag f) { return flags_[static_cast<size_t>(k)][f]; }
  void StartStopClick(int k);
  bool AnyRecording() const;
  int StopStep(int k) const { return 2 + 9 * k; }
  void UpdateTotals(int k);
  void ShowTotals();
  IAkkumasterAnswers* Answers() const;
  bool SendCode(uint8_t code, const char* what);
  // The channels whose held start asks for more current than the variant takes: nothing goes out
  // for them.
  std::vector<int> JudgeHeldStarts();
  // A cut (the answer time-out, the port's close): the cycle, the poll and every request waiting
  // end, each channel stops recording and its box goes off. Nothing goes out until the user's
  // next click, which sends only its own requests. Answers the lines of UnsentLines.
  std::vector<std::string> Cut();
  // One of the requests of a start went out (fStop .. fStartNow).
  void StartRequestSent(int k, Flag f);

  bool c4_;
  TQXRequestLink link_;
  int pointer_ = 1;
  bool versionRequested_ = false;
  int stromVariante_ = -1;
  std::array<TQXAkkumasterPage, 4> pages_{};
  std::array<std::array<bool, kFlags>, 4> flags_{};
  std::array<bool, 4> recording_{};
  std::array<bool, 4> box_{};
  std::array<bool, 4> held_{};  // a start waits for the version answer's current variant
  // A "PC initiierter Start" given and not through, and which of its requests went out.
  std::array<bool, 4> startGiven_{};
  std::array<std::array<bool, kFlags>, 4> startSent_{};
  std::array<double, 4> charge_{};
  std::array<double, 4> discharge_{};
  IAkkumasterAnswers* answers_ = nullptr;
  IQXReceiveContext& session_;
};
