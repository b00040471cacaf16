#pragma once
// ELV ALC 7000 (type code 88): a four-channel charger that sends only what it is asked. The
// toolbox (TQXALC7000Link) asks; the driver frames each answer from STX to ETX, unescapes it and
// hands it to the toolbox by the pending command. A measurement answer of a started channel
// becomes the 27-character telegram: channel digit, state digit, program digit, the 8-byte answer
// (STX, voltage mV, current mA, charge 10 mAh, ETX; words high byte first) and the receive time
// as a day number "0.0000000000", written with "." under any locale.
#include "DeviceRoot.h"

#include <array>
#include <string>
#include <vector>

struct TQXALC7000Values {
  int Kanal = -1;  // 0..3; -1: no channel digit
  int Status = 0;
  int Programm = 0;
  double Zeit = 0;  // day number
  double Volt = 0;
  double Ampere = 0;
  double Mah = 0;
  double Power = 0;
  uint16_t StromWort = 0;
};

// "Laden" .. "Auffrischen" for 0..5; "UNBEKANNTER MODUS: n" otherwise.
std::string ALC7000ProgramName(int program);

class TQXELV_ALC7000 : public TQXDevice {
 public:
  static constexpr int kTelegram = 27;
  static constexpr size_t kMaxFrame = 64;  // the longest answer escaped is 14 bytes
  TQXELV_ALC7000();

  uint8_t GetMaxKanal() override { return 3; }
  int32_t DatenelementeAnzahl(int32_t channel) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  uint8_t GetDatenKanal(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

  // The telegram of a measurement answer (unescaped, 8 bytes) for channel k with its state and
  // program bytes, received at time.
  static Bytes MakeTelegram(int k, uint8_t status, uint8_t program, const Bytes& answer, TDateTime time);
  // The values of a telegram or of a stored record (its trailer is not read).
  const TQXALC7000Values& Decode(const Bytes& telegram);

 private:
  struct ChannelState {
    int LastProgramm = 0;
    double LastZeit = 0;
    uint32_t LastCounter = 0;
    double Energy = 0;
  };
  void HandleAnswer(const Bytes& answer, std::vector<Bytes>& telegrams);

  std::array<ChannelState, 4> state_{};
  Bytes parsedFrom_;
  TQXALC7000Values parsed_;
};
