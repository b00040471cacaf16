#pragma once
// The ELV ALC 8500 toolbox without windows: the send table of 121 commands and its sequencer, the
// decoders of the answers, the battery database, the device parameter tables, the logger tables
// and read-out, and the editing rules of the channel, database and parameter pages. The window
// shows `View()` and the models on `Changed` and forwards the clicks. No Qt here.
#include "DeviceUtils.h"
#include "HostServices.h"
#include "ProgramState.h"
#include "SendTable.h"
#include "ToolboxStatus.h"
#include "Types.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Battery types in the charger's order.
enum TQXALC8500BatteryType : int { atNiCD = 0, atNiMH, atLiIon, atLiPo, atPB, atLiFePO, kALC8500Types };

// "NiCD" .. "LiFePO".
std::string ALC8500TypeName(int type);
// Nominal voltage: cells × the type's volts per cell, as float text and " V".
std::string ALC8500NominalVoltage(int type, int cells);
// The functions the type offers ("Laden" .. "Auffrischen").
std::vector<std::string> ALC8500Functions(int type);
// The C-rate presets ("custom", "4C" .. "C/100").
const std::vector<std::string>& ALC8500Presets();
// Current of preset index 1..10 for the capacity (mAh) on channel 0..3: cut to a whole number, at
// least 1, at most 5000 mA on channels 1 and 2 and 1000 mA on channels 3 and 4; 0 for "custom".
int ALC8500PresetCurrent(int preset, int capacityMah, int channel);

// One entry of the charger's battery database (units as the charger keeps them).
struct TQXALC8500Battery {
  std::string Name;
  uint8_t Akkutyp = 0, Zellenzahl = 0;
  int32_t Kapazitaet = 0;    // 0.0001 mAh
  int32_t Entladestrom = 0;  // 0.1 mA
  int32_t Ladestrom = 0;     // 0.1 mA
  int32_t Pause = 0;         // s
  uint8_t Flags = 0;         // bit 0: Aktivator
  uint8_t LadeendeFaktor = 0xFA;  // percent, FAh off
  uint8_t Reserve = 0;
};

// The controls of one channel page.
struct TQXALC8500Channel {
  int Akkutyp = atLiPo;
  int Zellenzahl = 3;
  int Entladestrom = 300;  // mA
  int Ladestrom = 100;     // mA
  int Formierstrom = 200;  // mA
  int Kapazitaet = 800;    // mAh
  int Funktion = 1;        // item index ("Laden" 0)
  int PauseMin = 8;
  bool FaktorOn = false;
  int Faktor = 100;
  bool Aktivator = false;   // channel 2
  bool TempSensor = true;   // channel 1
  bool operator==(const TQXALC8500Channel&) const = default;
};
// The defaults of channel 0..3.
TQXALC8500Channel ALC8500ChannelDefaults(int channel);

// The device parameter tables, one value per battery type.
struct TQXALC8500Params {
  std::array<int, kALC8500Types> ESS{1, 1, 1, 1, 1, 1}, LEEG{1, 1, 1, 1, 1, 1}, LS{1, 1, 1, 1, 1, 1},
      ES{1, 1, 1, 1, 1, 1}, ZZ{}, ZF{}, VP{};
  int LCDKontrast = 0, HExtra = 0, JExtra1 = 0, JExtra2 = 0;
};
struct TQXALC8500Limits {
  std::array<int, kALC8500Types> Min, Max, Default;
};
// Limits of "ESS", "LEEG", "LS", "ES", "ZZ", "ZF", "VP".
const TQXALC8500Limits& ALC8500Limits(const std::string& table);
// Sets the defaults as the "Defaults" button does.
void ALC8500DefaultParams(TQXALC8500Params& p);

// Parameter bytes of "P" after "P", channel, 28h.
Bytes ALC8500ChannelParams(const TQXALC8500Channel& k, int channel, int firmware);
// Parameter bytes of "D" after "D" and the index.
Bytes ALC8500DatabaseBytes(const TQXALC8500Battery& b, int firmware);
// Parameter bytes of "G", "H", "J" after the letter.
Bytes ALC8500ParamG(const TQXALC8500Params& p);
Bytes ALC8500ParamH(const TQXALC8500Params& p);
Bytes ALC8500ParamJ(const TQXALC8500Params& p);

// The parameter page for a battery type: which controls are on and their values and ranges.
struct TQXALC8500ParamPage {
  int Type = atLiPo;
  bool NiType = false;          // NiCD or NiMH: LEEG and cycle counts on, LS/ES bars hidden
  bool Fw2 = false;             // LiFePO, LS, ES and contrast enabled
  int ESS = 0, LEEG = 0, LS = 0, ES = 0, ZZ = 0, ZF = 0, VP = 0, LCD = 0;
  std::array<int, 2> RangeESS{}, RangeLEEG{}, RangeLS{}, RangeES{}, RangeZZ{}, RangeZF{}, RangeVP{};
  std::string TextESS, TextLEEG, TextLS, TextES;
};
TQXALC8500ParamPage ALC8500ParamPageOf(const TQXALC8500Params& p, int type, int firmware);
// Stores the page's values into the tables for its type.
void ALC8500StoreParamPage(TQXALC8500Params& p, const TQXALC8500ParamPage& page);

class IQXReceiveContext;

class TQXALC8500Protocol : public IToolboxStatus {
 public:
  static constexpr int kEntries = 121;
  static constexpr uint8_t kType = 45;

  struct TStatus {
    std::string Spannung, Strom, Kapazitaet, Temperatur, State;
  };
  struct TLoggerButton {
    std::string Text = "N / A";
    bool Enabled = false;
    bool Checked = false;
  };
  struct TView {
    std::string Caption = "ELV ALC 8500 Toolbox";
    std::array<TStatus, 4> Status;
    std::string GeraeteTyp, Firmware, SerienNr, NetzteilTemp, KuehlerTemp;
    std::vector<std::string> DBList;  // the database list, in the order the answers came
    bool ParamWriteEnabled = false;  // "Setzen": on at a "g" answer, off when the window closes
    // Counts the "g" and "j" answers: the parameter page is filled from the tables again.
    int ParamsRead = 0;
    bool LoggerGroupEnabled = false;  // on when the logger is queried, off when the window closes
    int LoggerChannel = 0;
    std::array<TLoggerButton, 10> Logger;
  };

  // Works for the current device of the session.
  explicit TQXALC8500Protocol(IQXReceiveContext& session, ICoreHost& host = Host());
  ~TQXALC8500Protocol() override;

  TView& View() { return view_; }
  std::function<void()> Changed;  // the window repaints
  std::function<void()> TimedOut;  // the window resets its start buttons

  // IToolboxStatus: the driver's reads and status texts.
  int FirmwareMain() const override { return firmware_; }
  void SetStatusText(int channel, const std::string& key, const std::string& text) override;

  // The send table.
  const Command& Entry(int i) const { return table_[static_cast<size_t>(i)]; }
  const std::string& Description(int i) const { return descriptions_[static_cast<size_t>(i)]; }
  int SendPointer() const { return static_cast<int>(table_.Position()); }
  const Bytes& PendingCommand() const { return pending_; }
  bool TimeOutArmed() const { return table_.TimeoutArmed(); }
  bool Repeating() const { return table_.Polling(); }
  void SetSendStrings();
  void ResetUse();
  void SendeSequenz();

  // The window's actions (n: channel 1..4). Each answers the message to show, or "". While a
  // logger read-out or a database read or write runs, every other action is refused, naming it:
  // they share the send table, and one would break the other.
  void Shown(bool portChoiceComplete);
  std::string CanStart(int n) const;      // "" when the start may be asked for
  std::string StartQuestion(int n) const;  // the confirmation text
  void StartChannel(int n);                // after the confirmation
  std::string RecordChannel(int n);
  std::string StopChannel(int n);
  std::string ParamRead();
  std::string ParamWrite();
  std::string ReadDB();
  // "" when the database goes out, else why nothing was written: only a database read whole
  // (its 40 entries) is written back.
  std::string WriteDB();
  std::string LoggerQuery();
  // What of the window runs ("" when nothing), and the refusal of an action meanwhile. A
  // database transfer runs from its first request until the answer to its last; with no channel
  // active, so does every walk an action started ("Abrufen", "Setzen", "Logger abfragen", ...).
  std::string Running() const;
  std::string RefusedWhileRunning() const;
  // The window was closed: "Setzen" waits for the next "g" answer, the logger group for the
  // next query of the logger.
  void WindowClosed();
  std::string LoggerRead(int channel, int dataSet);  // channel 0..3, data set 1..10
  // The reset frame of a channel's logger, escaped, written straight to the port while it is
  // open (the window asks first).
  bool LoggerReset(int channel);
  // "geänderte Daten übernehmen" on the database page: the entry the user changed. Only such an
  // entry is written from its fields (a capacity or current of 0 going out as 1); every other
  // entry goes back as the charger sent it.
  std::string TakeOverDB(int index, const TQXALC8500Battery& edited);
  bool EntryChanged(int index) const { return index >= 0 && index < 40 && entryChanged_[static_cast<size_t>(index)]; }
  void SetLoggerView(int channel);
  // The window is released (the device is left): no walk, repeat or time-out runs on; a logger
  // read-out ends with its end step (the display released).
  void Release() override;
  // The port closed: a read-out in progress ends at once with the records received (their data
  // set formed, the display fed again) and its time-out is off; nothing is told as unanswered.
  void Cut();
  // The port closed: the answer the walk waits for will not come. A database read or write ends at
  // once and the window tells which entries went out and were answered before the close; no
  // time-out comes for it. The repeat of the active channels ends (it would open the port the user
  // closed) and they count as stopped; what waits for a walk goes, and what the user gave of it
  // is named. Nothing goes out until the user's next action.
  void PortClosed() override;
  // The device is left: the logger block asked for last is taken when it comes within
  // kBlockAnswerMs, and nothing more is asked.
  void TakeAnswerInFlight();
  static constexpr int kBlockAnswerMs = 1000;
  // A data-logger read-out is under way (blocks asked for or awaited).
  bool ReadOutRunning() const { return LoggerReading || BlockIndex || FirstBlock || LastBlock; }
  bool TransferRunning() const override { return ReadOutRunning(); }

  // The receive path: a whole unescaped answer; measurement answers and logger records become
  // telegrams counted in the state of the driver's session. Then the sequencer moves on (not for a
  // refused logger block).
  void Received(const Bytes& answer, TQXState& state, std::vector<Bytes>& telegrams);
  // Bytes arrived: the silence time-out starts again.
  void DataArrived() { table_.Touch(); }

  // Decoders of LastAnswer.
  void Decode_Firmware();
  void Decode_LadeStufe();
  void Decode_Temp();
  void Decode_Parameter();
  void Decode_Param_G();
  void Decode_Param_H();
  void Decode_Param_J();
  void Decode_DataBase();
  void Decode_LoggerInfo();

  // State shared with the receive path and the decoders.
  Bytes LastAnswer;
  double Akkutemperatur = 0;
  std::array<uint8_t, 4> LadeStufe{};
  std::array<Bytes, 4> LastTelegram;
  std::array<bool, 4> KanalAktiv{}, KanalBusy{};
  bool LoggerReading = false;
  int BlockCount = 0, BlockIndex = 0, FirstBlock = 0, LastBlock = 0, StartPos = 0, EndPos = 0;
  std::array<TQXALC8500Battery, 40> AkkuDatenbank;
  TQXALC8500Params Params;
  std::array<std::array<uint16_t, 12>, 4> LoggerInfo{};
  std::array<std::array<uint16_t, 10>, 4> LoggerStart{}, LoggerEnd{};
  std::array<TQXALC8500Channel, 4> Channels;
  void SetFirmwareMain(int v) { firmware_ = v; }

 private:
  IQXReceiveContext& session_;
  ICoreHost& host_;
  bool AnyActive() const;
  enum class TDbTransfer { None, Read, Write };
  // The database transfer that runs: one of its entries marked or its answer awaited.
  TDbTransfer DbTransfer() const;
  // Which entries of the transfer were answered, asked without answer, and not asked.
  // `byClose`: the port's close ended it; else another cut (the time-out, the device left).
  std::string DbTransferState(TDbTransfer t, bool byClose) const;
  // Marks an entry for one walk as the user's action asked (named when a cut drops it).
  void Ask(int index);
  // The commands the user's actions marked that have not gone out.
  std::vector<std::string> UnsentCommands() const;
  void StartWalk();
  void WriteData(size_t index, const Command& c);
  bool CheckPortStatus();
  void AfterStep(int sent);
  void OnTimeout();
  void EndReadOut();
  void LoggerBlock(const Bytes& block, TQXState& state, std::vector<Bytes>& telegrams);
  // The channel 0..3 whose measurement was asked for last, or -1.
  int PendingMeasurement() const;
  // A whole measurement answer to the pending request.
  bool FitsMeasurement(const Bytes& answer) const;
  // A measurement answer becomes the channel's next telegram and its last one.
  void Measurement(const Bytes& answer, TQXState& state, std::vector<Bytes>& telegrams);
  void Notify() {
    if (Changed) Changed();
  }

  TQXSendTable table_;
  std::array<std::string, kEntries> descriptions_;
  // Each database entry's bytes as the charger sent them, and whether the user changed it since.
  std::array<Bytes, 40> entryRead_;
  std::array<bool, 40> entryChanged_{};
  Bytes pending_;
  std::array<bool, kEntries> asked_{};  // marked by a user's action, not sent yet
  int firmware_ = 0;
  TView view_;
  std::unique_ptr<ITimer> finish_;  // releases the display after the last block's records
  bool blockAsked_ = false;         // a logger block was asked for and has not come yet
  bool leaving_ = false;            // the device is left: a block that comes asks for no other
  int64_t sentAt_ = 0;              // when the last command went out (host clock)
};
