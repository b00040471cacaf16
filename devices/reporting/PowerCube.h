#pragma once
// The PowerCube charger (type code 17): text lines. Data lines begin with "1:" and carry the
// device time, voltage and current; status lines containing "TEMA" carry the charge mode; lines
// containing "SCD300" are recorded but not drawn. The toolbox command reads out the charger's
// memory through the main window; there is no toolbox window.
#include "DeviceRoot.h"
#include "Framing.h"
#include "HostServices.h"
#include "PauseSmoother.h"
#include "RecordView.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

// The fields of a data line; NumbersOk is false when time, voltage or current do not convert.
struct TQXPowerCubeLine {
  bool NumbersOk = false;
  int32_t TimeValue = 0;  // seconds
  double Volt = 0;
  double Ampere = 0;
  bool Laden = false;     // ':' at the sign position
  char SignChar = '\0';
};

TQXPowerCubeLine ParsePowerCubeLine(const Bytes& line);
// The mode character of a status line ("TEMA" plus 18 characters); '\0' when there is none.
char PowerCubeModusOf(const Bytes& telegram);
// "NIMH 1", "NIMH 2", "NiCD", "PB", "LiXxx", else "UNBEKANNTER MODUS: " and the decimal code.
std::string PowerCubeModusText(char mode);
// Charge step in mAh per line for current I in A; 0 for an unknown mode.
double PowerCubeChargeStep(char mode, bool laden, double ampere);
// Divisor turning the sum of the power values into Wh; 0 for an unknown mode.
double PowerCubeEnergyDivisor(char mode, bool laden);

class TQXPowerCube : public TQXDevice {
 public:
  static constexpr int kValues = 6;

  TQXPowerCube();

  void InitValues(uint8_t channel) override;
  int32_t DatenelementeAnzahl(int32_t channel) override { return kValues; }
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  void KonvertierenNoGraphicDaten(const Bytes& telegram, int32_t counter) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  TQXSplitState SplitState() override { return TQXSplitState::Of(Modus, Split, LastTimeValue, startModus_); }
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  bool IsGraphicData(const Bytes& telegram) override;
  // The toolbox command reads out the charger's memory: the port is opened with recording when
  // needed, the cluster size set to 3000 and "U" sent. Pressed again while the charger's dump
  // comes it is refused (a second "U" would cut its lines); a "U" that got no byte back yet may be
  // sent again.
  bool GeraeteToolboxClick(TQXToolboxCommand& command) override;
  // A read-out that receives nothing for this long ends as the port's close ends it (the charger
  // has no end of its own for a dump cut short, nor an answer when it ignored the "U").
  static constexpr int kSilenceMs = 5000;
  // The port's cluster sizes of the live lines and of the memory read-out.
  static constexpr int kLineCluster = 30;
  static constexpr int kReadOutCluster = 3000;
  // A memory read-out cut short leaves nothing for the next one to take as its end.
  void CutTransfer() override { StopReadOut(); }
  bool TransferRunning() const override { return readOut_; }
  // A read-out cut by the port's close gives the port back its line cluster and drops its half line.
  void DeviceCleanupOnClose(IQXDevicePort& port) override;
  // Two modes by the port's cluster size: 30 live lines (repaired at CR LF when cut or glued),
  // 3000 the memory read-out (cut at line feeds; its end sets the cluster size back to 30).
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;


  char Modus = '\0';  // mode character of the last status line
  TQXCounterSplit Split{2};
  int32_t LastTimeValue = 0;
  double LiveCharge = 0;
  double ChargeSum = 0;
  double EnergySum = 0;
  // Current, voltage and power; the pause counter lives here.
  TQXPauseSmoother Pause{0.001, 3};

 private:
  bool TakeModus(const Bytes& telegram, const char* where);
  // The read-out's state ends (its end mark, the cut, the close, the silence).
  void StopReadOut();
  // Nothing came for kSilenceMs: the port gets its line cluster back, the half line goes and the
  // lines that came form their data sets.
  void ReadOutSilent();
  // Mode in force at the first record of each data set not opened by a status line, so that
  // a redraw of that data set decodes with the same mode whatever was drawn before.
  std::map<Bytes, char> startModus_;
  // The last bytes received during a memory read-out: its end mark may come in a chunk of its own.
  Bytes readOutTail_;
  bool readOut_ = false;  // "U" sent, the end mark not yet seen
  bool answered_ = false;  // bytes came since the "U"
  std::unique_ptr<ITimer> silence_;
};
