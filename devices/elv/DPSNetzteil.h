#pragma once
// DPS-2010 (80), DPS-4005 (81) and DPS-8003 (82) laboratory power supplies. The supply sends
// 16-byte status frames (EBh 90h, output voltage, current and power, the three limits, flags);
// the framing hands each one to the toolbox as soon as its 16 bytes are in. The toolbox records
// the last status every 500 ms while the output is on, with one more byte: 80h for the first
// record after it switched the output on, else 00h (17 bytes). One channel. No Qt here.
#include "DeviceRoot.h"
#include "DeviceServices.h"
#include "ParseRing.h"

#include <cstdint>
#include <string>
#include <vector>

// The DPS toolbox's protocol object as the framing reaches it.
class IDPSToolbox : public virtual IToolboxProtocol {
 public:
  // Decodes and keeps a 16-byte status frame; other frames are ignored.
  virtual void Decode_Status(const Bytes& frame) {}
};

// A status frame's numbers: voltages in centivolts, currents in milliamperes, powers in 0.1 W.
struct TQXDpsStatus {
  int32_t VoltCv = 0;
  int32_t AmpereMa = 0;
  int32_t PowerDw = 0;
  int32_t VoltLimitCv = 0;
  int32_t AmpereLimitMa = 0;
  int32_t PowerLimitDw = 0;
  uint8_t Flags = 0;
  bool Remote() const { return Flags & 0x02; }
  bool OutputOn() const { return Flags & 0x04; }
  bool OverTemperature() const { return Flags & 0x08; }
  bool PowerLimited() const { return !(Flags & 0x10); }
  bool CurrentLimited() const { return !(Flags & 0x20); }
  bool VoltageLimited() const { return !(Flags & 0x40); }
  bool Fine() const { return Flags & 0x80; }
  double Volt() const { return VoltCv / 100.0; }
  double Ampere() const { return AmpereMa / 1000.0; }
  double Watt() const { return PowerDw / 10.0; }
  double VoltLimit() const { return VoltLimitCv / 100.0; }
  double AmpereLimit() const { return AmpereLimitMa / 1000.0; }
  double WattLimit() const { return PowerLimitDw / 10.0; }
};

// The numbers of a status frame or recorded telegram (at least 15 bytes; missing bytes read 0).
TQXDpsStatus DecodeDpsStatus(const Bytes& frame);
// Two bytes of power digits: 100 × high nibble + 10 × low nibble of the first, high nibble +
// low nibble / 10 of the second, in 0.1 W (12h 34h: 1234 = 123.4 W).
int32_t DpsPowerDigits(uint8_t hi, uint8_t lo);

class TQXDPSNetzteil : public TQXDevice {
 public:
  static constexpr int kStatus = 16;
  static constexpr int kTelegram = 17;
  static constexpr uint8_t kSwitchedOn = 0x80;
  TQXDPSNetzteil();

  int32_t DatenelementeAnzahl(int32_t) override { return 7; }
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes&) override { return true; }
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

  // Cuts the status frames out of rest + chunk: bytes before a mark are dropped, a frame cut
  // short by the next mark is dropped, a frame is whole with its 16th byte.
  static void CutStatusFrames(const Bytes& chunk, Bytes& rest, std::vector<Bytes>& frames);

 private:
  const TQXDpsStatus& Parsed(const Bytes& telegram);

  uint32_t lastCounter_ = 0;
  TQXParseRing<TQXDpsStatus> parsed_;
};
