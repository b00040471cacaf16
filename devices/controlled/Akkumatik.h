#pragma once
// Akkumatik (type code 12): a two-channel charger that sends one text line per channel and
// measurement and takes framed commands on the same line. Its firmware number, learned from the
// answer "A" + three digits + blank, decides the line layout: up to 121 a fixed 77-character
// line with 1Fh separators, from 122 on 69 + 5n characters with FFh separators and n cell
// voltages. The framing runs the handshake and cuts lines at LF once the firmware is known.
#include "DeviceRoot.h"
#include "Integrators.h"
#include "ParseRing.h"
#include "PauseSmoother.h"
#include "RetryQueue.h"
#include "ToolboxSink.h"

#include <array>
#include <cstdint>
#include <string>

// What the toolbox shows of the command queue and the live status; empty defaults.
class IAkkumatikToolboxSink {
 public:
  virtual ~IAkkumatikToolboxSink() = default;
  // Enables Senden/START/STOP when remote control is possible; true then.
  virtual bool EnableFBCommandButtons() { return false; }
  virtual void DisableFBCommandButtons() {}
  // A command result ("<text>: OK" or "<text>: Fehler!").
  virtual void FB_ShowSuccess(const std::string& text, bool success) {}
  virtual void FB_ClearSuccess() {}
  // The charger's status of a channel (0 or 1): its message ("OK" or an error) and phase text.
  virtual void FB_ShowStatus(int channel, const std::string& message, const std::string& phase) {}
  // A command goes out ("<description>...").
  virtual void ShowSending(const std::string& text) {}
  // Share of the retries used, 0..100.
  virtual void ShowProgress(int percent) {}
};

// The battery parameters of the commands "1" and "2".
struct TQXAkkuParams {
  uint8_t AkkuTyp = 0;
  uint8_t Programm = 0;
  uint8_t LadeArt = 0;
  uint8_t Stromwahl = 0;
  uint8_t StopMode = 0;
  uint16_t Zellenzahl = 0;
  uint16_t Kapazitaet = 0;
  uint16_t LadeStrom = 0;
  uint16_t EntladeStrom = 0;
  uint16_t Menge = 0;
  uint16_t Zyklenzahl = 0;
};
// The 34-character payload.
Bytes AkkuParamsToStr(const TQXAkkuParams& p);

// One command waiting or in progress.
struct TQXAMCommand {
  char Code = 0;
  Bytes Payload;
  int32_t Timeout = 0;
  // Copies another command; none: code 0, no payload, no time-out.
  void Assign(const TQXAMCommand* source);
  // The command's description (empty for an unknown code).
  std::string GetCommandText() const;
};

// One line, read once.
struct TQXAkkumatikLine {
  bool Valid = false;
  int Channel = 0;  // 0 or 1
  int Seconds = 0;  // charger clock
  double Voltage = 0, Current = 0, Charge = 0, Supply = 0;  // V, A, mAh, V
  char CurrentSign = '+', ChargeSign = '+';
  int Resistance = 0, Temperature = 0, CellField = 0, Phase = 0, Cycle = 0, Memory = 0;
  int AkkuTyp = 0, Programm = 0, LadeArt = 0, Stromwahl = 0, StopMethode = 0;
  // Firmware up to 121.
  int Entladereduzierung = 0, Erhaltungsladen = 0, StopDelay = 0, DeltaPeakLevel = 0;
  // Firmware from 122 on.
  int HeatSink = 0;
  int Cells = 0;
  std::array<double, 12> Cell{};
  double Balance = 0;  // mV
};

class TQXAkkumatik : public TQXDevice, public TQXSinkSlot<IAkkumatikToolboxSink> {
 public:
  static constexpr int kDefaultFirmware = 117;

  TQXAkkumatik();
  ~TQXAkkumatik() override;

  void InitValues(uint8_t channel) override;
  uint8_t GetMaxKanal() override { return 1; }
  int32_t DatenelementeAnzahl(int32_t channel) override { return channel == 0 ? 27 : 18; }
  int32_t GetClusterSize() override { return SWVersion <= 121 ? 77 : -69; }
  // The telegram length follows the firmware, whatever the device file says.
  int32_t IniClusterSize(int32_t) override { return GetClusterSize(); }
  void DataLabels(TQXDataInfo& info, const Bytes& telegram, uint8_t allDataSets) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  uint8_t GetDatenKanal(const Bytes& telegram) override;
  // The shortest line: 77 characters up to firmware 1.21, 69 from 1.22 on (also when not known).
  static size_t ShortestTelegram(int32_t firmware);
  // Takes the firmware answers out of what waited and the chunk (TakeAnswers), then cuts lines at
  // LF once the firmware is known and at least a cluster's worth of bytes is there.
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;
  void DeviceFirstOpen(IQXDevicePort& port) override;
  void DeviceCleanupOnClose(IQXDevicePort& port) override;
  // The toolbox goes: no command waits for its answer any more.
  void ToolboxClose() override { SetAnswerTimerEnabled(false); }

  // Texts of the firmware in use.
  std::string GetAkkuTypStr(int index) const { return AkkuTypText(index, SWVersion); }
  std::string GetProgrammNameStr(int index) const { return ProgrammText(index, SWVersion); }
  static std::string AkkuTypText(int index, int firmware);
  static std::string ProgrammText(int index, int firmware);
  // The line read under a firmware number (a stored record without its trailer).
  static TQXAkkumatikLine ParseLine(const Bytes& line, int firmware);
  // The firmware a line is read with: the shown data set's own while it is drawn, else the device's.
  int LineFirmware() const;
  // 1, or the share of a pulse or reflex charge.
  static double PowerFactor(const TQXAkkumatikLine& l, int firmware);

  // Commands.
  void ReadSWVersion();
  void SetAkkuParamsKanal1(bool kanal1, const TQXAkkuParams& params);
  void Start(bool kanal1);
  void Stop(bool kanal1);
  bool CheckFBAllowed();
  void PushCommandToQueue(char code, const Bytes& payload, int32_t timeout);
  void ClearCommandQueue();
  // The user's commands in the queue that have not gone out (the firmware query is none).
  std::vector<std::string> UnsentCommands() const;
  void ClearSWVersion();
  bool CheckAndRemoveSWVersion(Bytes& buffer);
  // Takes every firmware answer out of the buffer, asks for the firmware while none is known and
  // applies a firmware that was answered or assumed.
  void TakeAnswers(Bytes& buffer);
  bool Check_DataVersion_Changed(int version) const;
  // The answer timer's tick: resend the command in progress or give it up.
  void HandleCommandTimeOut();

  // The answer timer ("AkkumatikAnswerTimer"): runs while a command waits for its answer.
  bool AnswerTimerEnabled() const { return queue_.AnswerTimerRunning(); }
  int AnswerTimerInterval() const { return queue_.AnswerTimerInterval(); }
  // Off: the command in progress waits without time-out. On: the wait restarts with the command's
  // time-out (nothing happens with no command in progress).
  void SetAnswerTimerEnabled(bool on);

  std::size_t QueuedCommands() const { return queue_.Size(); }
  const TQXAMCommand& CurrentCommand() const { return current_; }
  int RetryCount() const { return queue_.RetryCount(); }
  // The firmware was assumed after unanswered queries, not received.
  bool FirmwareAssumed() const { return firmwareAssumed_; }
  // The status panel text: display name and firmware version.
  const std::string& DeviceStatusText() const { return statusText_; }
  // The retries of the command in progress in percent, also in the live displays' Progress.
  int Progress() const { return progress_; }

  bool VersionAnswered = false;
  bool RetriesExhausted = false;
  bool DataVersionChanged = false;
  std::array<int32_t, 2> LastTimeTicker{};
  std::array<int32_t, 2> LastZeitWert{};

 private:
  const TQXAkkumatikLine& Parsed(const Bytes& line, int firmware);
  bool SendCommand(const TQXAMCommand& command, int timeout);
  bool AkkumatikSendStr(const Bytes& frame);
  void CommandFinished(bool success);
  void RetriesUsedUp(const TQXAMCommand& command);
  // After an answer or the fallback: the INI again when the layout changed, the status text.
  void ApplyFirmware();
  void KeepRecordingsReadable();
  void SetStatusText(const std::string& text);
  void SetProgress(int percent);

  TQXRetryQueue<TQXAMCommand> queue_;
  TQXAMCommand current_;
  bool firmwareAssumed_ = false;
  std::string statusText_;
  int progress_ = 0;

  TQXParseRing<TQXAkkumatikLine> parsed_;

  std::array<TQXPauseSmoother, 2> pause_{TQXPauseSmoother(0.001, 2), TQXPauseSmoother(0.001, 2)};
  std::array<TQXDataSetSum, 2> recordEnergy_{TQXDataSetSum(3600.0), TQXDataSetSum(3600.0)};
  std::array<double, 2> liveEnergy_{};
};
