#pragma once
// Schulze LipoBal 8 / 14 and LipoProfiBal 8 / 14 (type codes 64 to 67): cell balancers that send
// text lines ending in CR LF: measurement lines for cells 1-7 ("1:") and 8-14 ("2:"), and message
// lines, among them the cells being balanced ("* Balancer:") and their balancing times
// ("* Bal-Time"). The ProfiBal models also report the current.
#include "DeviceRoot.h"
#include "ToolboxSink.h"

#include <array>
#include <cstdint>
#include <string>

// What the driver shows in its toolbox; nothing happens without a window.
class ILipoBalSink {
 public:
  virtual ~ILipoBalSink() = default;
  // LED of cell n (1..14).
  virtual void SetBalancerLed(int n, bool on) {}
  // Balancing time of cell n (1..14) in seconds.
  virtual void SetBalanceTime(int n, int seconds) {}
  virtual void AddMessage(const std::string& line) {}
  // A new data set: times "0", no messages.
  virtual void ClearAll() {}
};

// The live mode text of the mode character.
std::string LipoBalModeText(char mode);

class TQXSchulzeLipoBal : public TQXDevice, public TQXSinkSlot<ILipoBalSink> {
 public:
  TQXSchulzeLipoBal();

  int32_t DatenelementeAnzahl(int32_t channel) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  void KonvertierenNoGraphicDaten(const Bytes& record, int32_t counter) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  bool IsGraphicData(const Bytes& telegram) override;
  // Cuts after each LF; a line cut short waits in rest.
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;


  int32_t LastCounter = 0;
  int32_t LastTimeValue = 0;
  int32_t TimeValue = 0;
  // Cells 1..14 in V as the live lines left them.
  std::array<double, 14> CellVoltages{};
  uint16_t PauseCount = 65535;
  double LiveCharge = 0;
  double ChargeSum = 0;
  double EnergySum = 0;

 private:
  bool Pro() const { return DeviceType == 66 || DeviceType == 67; }
  bool Fourteen() const { return DeviceType == 65 || DeviceType == 67; }
  // A message line (telegram without its trailer) into the toolbox.
  void ShowMessage(const Bytes& line);

  std::array<double, 14> fillCells_{};
  double lastCurrent_ = 0, lastVoltage_ = 0, lastPower_ = 0;
  int64_t shownLive_ = -1;  // counter of the message line shown on the live path
};
