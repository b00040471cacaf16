#pragma once
// The command side of the ELV ALC 7000 toolbox: a table of 68 commands (stop, start and the six
// parameter writes of each channel, the permanent state, program and measurement requests, the
// parameter reads and the "S" requests), walked one command per answer, a 10 s answer time-out
// and a new walk every 20 s while a channel runs. Commands go out framed and escaped as the ELV
// link does; the driver hands each answer to `Decode_Parameter` by the pending command. The window
// shows the pages and the progress and passes clicks on. No Qt here.
#include "DeviceServices.h"
#include "HostServices.h"
#include "SendTable.h"
#include "ToolboxSink.h"

#include <array>
#include <memory>
#include <string>

// The controls of a channel page ("Kanal 1" .. "Kanal 4").
struct TQXALC7000Page {
  int Funktion = 2;      // 0 "Laden" .. 5 "Auffrischen"
  int Zellen = 6;        // 1..20
  int Ladestrom = 100;   // mA, 1..3500 (K3, K4: 1..1000)
  int Entladestrom = 100;  // mA, 1..3500
  int Kapazitaet = 100;  // mAh, 1..99999
  int AkkuTyp = 0;       // 0 "NC/ NiMH", 1 "Blei"
};

// The controls of a page, each set by the answer to its own read.
enum class TQXALC7000Field { Funktion, Zellen, Ladestrom, Entladestrom, Kapazitaet, AkkuTyp };

// What the driver keeps per channel from the answers.
struct TQXALC7000Channel {
  uint8_t Status = 0;   // "a" answer
  uint8_t Programm = 0;  // "f" answer
  Bytes Messung;        // the whole unescaped "w" answer
  bool Aktiv = false;   // started from the toolbox and not stopped since
};

class IALC7000View {
 public:
  virtual ~IALC7000View() = default;
  // The description of the command being sent; empty: the window's own caption.
  virtual void CaptionChanged(const std::string& description) {}
  // Progress bar position and "n / 68".
  virtual void ProgressChanged(int position, const std::string& text) {}
  // The channel pages are usable (not during the first read-out).
  virtual void PagesEnabled(bool on) {}
  // A read answer set one control of channel k.
  virtual void FieldChanged(int k, TQXALC7000Field field) {}
  // The first read-out starts: the page of channel 1 comes to the front.
  virtual void ShowFirstPage() {}
};

class TQXALC7000Link : public IToolboxProtocol, public TQXSinkSlot<IALC7000View> {
 public:
  static constexpr int kEntries = 68;
  static constexpr int kTimeoutMs = 10000;
  static constexpr int kPollMs = 20000;
  // The charger keeps the capacity in tens of mAh.
  static constexpr int kCapacityStep = 10;
  static constexpr int kMinCapacity = 10;
  static constexpr int kMaxCapacity = 99990;
  explicit TQXALC7000Link(ICoreHost& host = Host());

  // --- the table
  // Rebuilds the commands from the pages and marks the permanent requests 32..43. A parameter
  // write waiting for the next cycle keeps the value it was built with, except those of
  // `setzenChannel` (its "Setzen" builds them anew).
  void SetSendStrings(int setzenChannel = -1);
  const Command& Entry(int i) const { return table_[static_cast<size_t>(i)]; }
  const std::string& Description(int i) const { return descriptions_.at(static_cast<size_t>(i)); }
  int SendPointer() const { return static_cast<int>(table_.Position()); }
  void SetSendPointer(int p) { table_.SetPosition(static_cast<size_t>(p)); }
  // The command sent last (letter, channel byte, parameters); empty before the first.
  const Bytes& Pending() const { return pending_; }
  TQXSendTable& Table() { return table_; }

  // --- the pages and what the answers set
  TQXALC7000Page& Page(int k) { return pages_.at(static_cast<size_t>(k)); }
  TQXALC7000Channel& Channel(int k) { return channels_.at(static_cast<size_t>(k)); }
  // The user changed a control of channel k: until the channel's next "Setzen" or "Auslesen" the
  // answers leave it as the user has it.
  void Edited(int k, TQXALC7000Field field);
  bool IsEdited(int k, TQXALC7000Field field) const;
  bool AuslesenGestartet() const { return auslesenGestartet_; }
  bool Polling() const { return poll_->Enabled(); }
  bool TimeoutRunning() const { return table_.TimeoutArmed(); }

  // --- the sequencer
  // Sends the next marked command, at most one.
  void SendeSequenz();
  // Opens the port with recording when it is not; false (and a message) when that fails.
  bool CheckPortStatus();
  // True when the unescaped answer has the shape the pending command is answered with
  // ("a" "f" "u" "t": one byte, "i" "e" "k": a word, "w": three words); other commands' answers
  // are not examined.
  bool AnswerFits(const Bytes& answer) const;
  // Keeps a fitting answer by the pending command (controls and channel records).
  void Decode_Parameter(const Bytes& answer);

  // --- the window
  void FormShow(bool portAndDeviceChosen = true);
  void AuslesenClick(int k);
  void SetzenClick(int k);
  void StartClick(int k);
  void StopClick(int k);
  void DatenHolenTimer();
  void TimeOutTimer();
  // Every timer off (the window is released; hiding it stops nothing).
  void StopTimers();
  // The device is left: the timers stop; a command given and not sent is told.
  void Release() override;
  // The port closed: the walk ends and waits for no answer, the channels count as stopped and the
  // poll ends (it would open the port the user closed), "Auslesen" ends, and what the user gave
  // and did not go out is told as the time-out tells it (what went out, what not); no time-out
  // comes for it. Nothing goes out until the user's next click.
  void PortClosed() override;

 private:
  void Restart(bool poll);
  // Ends the exchange waiting (the time-out's or the port's close): the walk, "Auslesen" and the
  // "Setzen" writes not sent; answers the lines naming what of each channel's "Setzen" went out.
  std::string EndExchange();
  // The lines naming the commands the user gave that wait and what of each channel's last
  // "Setzen" went out (empty: nothing waits), each after an empty line.
  std::string UnsentText() const;
  void Progress(int position);
  void Caption(const std::string& text);
  void Mark(int from, int to);
  bool AnyActive() const;

  TQXSendTable table_;
  std::unique_ptr<ITimer> poll_;
  std::array<std::string, kEntries> descriptions_;
  std::array<TQXALC7000Page, 4> pages_{};
  std::array<TQXALC7000Channel, 4> channels_{};
  std::array<std::array<bool, 6>, 4> edited_{};
  // Changed before a "Setzen" whose write of the control has not gone out yet: still the user's.
  std::array<std::array<bool, 6>, 4> setPending_{};
  // The writes of each channel's last "Setzen" that went out.
  std::array<std::array<bool, 6>, 4> setzenSent_{};
  // "Auslesen" of the channel clicked; its reads are named while they wait.
  std::array<bool, 4> auslesenAsked_{};
  Bytes pending_;
  bool auslesenGestartet_ = false;
};
