#pragma once
// ELV ALC 8500 (type code 45), a four-channel charger that answers only what its toolbox asks.
// Each measurement answer "m" and each record read out of the charger's logger becomes a stored
// telegram: "%6d" charge time, the channel's charge state (FFh for a logger record), the
// unescaped answer STX "m" channel U(2) I(2) C(4) ETX, and on channel byte 0 the battery
// temperature "%3.2f". The framing joins split answers and hands them to the toolbox's protocol
// (ALC8500_Protocol.h), which decodes them and moves its sequencer on. No Qt here.
#include "DeviceRoot.h"
#include "Types.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// State text of a charge state byte ("Leerlauf" .. "Notabschaltung").
std::string ALC8500StateText(uint8_t state);
// Data-set name of a state byte ("Entladen", "Laden", "Erhaltungsladung", "Datenlogger", or
// "Status unbekannt : " and the value).
std::string ALC8500DataSetName(uint8_t state);
// States that are recorded: discharging, charging and logger records.
bool ALC8500Recorded(uint8_t state);

// The stored telegram of a measurement answer (12 bytes, STX .. ETX) or a logger record.
Bytes ALC8500Telegram(int ladeZeit, uint8_t state, const Bytes& answer, double temperature);

struct TQXALC8500Values {
  int Channel = 0;  // 0..3
  uint8_t State = 0;
  double Spannung = 0, Strom = 0, Leistung = 0, Temperatur = 0;
  int Ladung = 0;  // mAh
  std::string TemperaturText;
};

class TQXELV_ALC8500 : public TQXDevice {
 public:
  static constexpr uint8_t kType = 45;
  static constexpr int kTelegram = 19;  // without the temperature text
  static constexpr int32_t kLoggerStepMs = 5000;  // time between two records of the data logger
  // An escaped logger block is at most twice its 806 bytes.
  static constexpr size_t kMaxFrame = 2 * 806;

  TQXELV_ALC8500();

  uint8_t GetMaxKanal() override { return 3; }
  int32_t DatenelementeAnzahl(int32_t channel) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  TQXSplitState SplitState() override { return TQXSplitState::Of(lastTimeTicker_, lastLadeZeit_, lastMode_); }
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  uint8_t GetDatenKanal(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;
  // The port closed (or the device left): a data-logger read-out ends at once with what came.
  void CutTransfer() override;
  // The device is left: a data-logger read-out takes the block already asked for.
  void ToolboxClose() override;

  // True when the unescaped answer belongs to the toolbox's pending request.
  bool IsCorrectReturnData(const Bytes& answer) const;

  // The values of a telegram or stored record (replay: the record carries its trailer).
  static TQXALC8500Values Decode(const Bytes& telegram, bool replay);

 private:
  std::array<uint32_t, 4> lastTimeTicker_{};
  std::array<int, 4> lastLadeZeit_{};
  std::array<double, 4> energySum_{};
  std::array<std::string, 4> lastMode_;
};
