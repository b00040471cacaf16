#pragma once
// ELV ALM 700X (85, one channel), ALM 7010 (86) and ALM 9010 (87, two channels). The charger
// answers the toolbox's polls: the channel answer "1"/"2" sets the channel of the data answers
// that follow, a data answer of 19 characters beginning "E" or "L" becomes the 26-character
// telegram: the channel's seconds counter "%6d" (2 per answer within 5 s, else 0), a blank and
// the answer (mode, "vvvvv,iiiii,ccccc", ETX). No Qt here.
#include "DeviceRoot.h"
#include "DeviceServices.h"

#include <array>
#include <cstdint>
#include <string>

// The ALM toolbox's protocol object as the framing reaches it.
class IALMToolbox : public virtual IToolboxProtocol {
 public:
  // The channel answer came: sends the data poll "w".
  virtual void DatenAbfragen() {}
  // A data answer came: the time-out starts again.
  virtual void RestartTimeOut() {}
};

struct TQXAlmValues {
  double Seconds = 0;
  double Volt = 0;
  double Ampere = 0;
  double Mah = 0;
  double Watt = 0;
  char Mode = 0;  // ' ', 'E', 'L'
};

// "Laden", "Entladen", "Akku Spannungsmessung" by the mode character; other: empty.
const char* AlmModeText(char mode);

class TQXELV_ALMXXXX : public TQXDevice {
 public:
  static constexpr int kTelegram = 26;
  TQXELV_ALMXXXX();

  uint8_t GetMaxKanal() override { return DeviceType == 85 ? 0 : 1; }
  int32_t DatenelementeAnzahl(int32_t) override { return 6; }
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  uint8_t GetDatenKanal(const Bytes&) override { return kanal_ == 2 ? 1 : 0; }
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

  // The channel answer: channel 1, or the answer's digit when it is two characters "1x"/"2x".
  void SetKanal(const Bytes& answer);
  uint8_t GetKanal() const { return kanal_; }

  // The telegram's numbers (parsed once per telegram).
  const TQXAlmValues& Decode(const Bytes& telegram);

 private:
  struct Channel {
    char lastMode = 0;
    uint32_t lastCounter = 0;
    double lastVolt = 0, lastAmpere = 0, lastWatt = 0;
    uint16_t hold = 65535;
    double energy = 0;
  };
  // The channel (0, 1) a record call draws: that of the stream being drawn, else the current one.
  int ChannelIndex(bool replay) const;

  uint8_t kanal_ = 1;
  std::array<Channel, 2> ch_{};
  Bytes parsedOf_;
  TQXAlmValues parsed_;
};
