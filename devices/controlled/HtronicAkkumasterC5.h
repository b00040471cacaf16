#pragma once
// Htronic Akkumaster C5 (type code 101). The toolbox polls the charger with SLIP-escaped frames;
// the answer to "Get Service Data" (1Dh) without its C0h and CRC, followed by the receive time
// "%5.13f", is the 34-byte live telegram; each data-flash record of a read-out (C0h 14h, length,
// ten bytes, CRC: 14 bytes unescaped) is a read-out telegram. One channel.
#include "DeviceRoot.h"
#include "SlipFrame.h"

#include <string>
#include <vector>

struct TQXAkkumasterC5Values {
  bool ReadOut = false;
  double Time = 0;       // live: date-time (days); read-out: seconds
  double UnterLast = 0;  // "Accu load", V
  double OhneLast = 0;   // "Accu unload", V
  double Ampere = 0;
  double Capacity = 0;   // mAh, magnitude
  double Power = 0;
  int Temperature = 0;
  int Mode = 0;          // 1 charging, 2 discharging
};

// "Charging", "Discharging" or "UNKNOWN MODE".
std::string AkkumasterC5ModeText(int mode);
// A current word in mA as A: above 32 A it reads 65.535 A minus the value.
double AkkumasterC5Current(uint16_t word);

class TQXHtronicAkkumasterC5 : public TQXDevice {
 public:
  static constexpr int kLive = 34;
  static constexpr int kReadOut = 14;
  TQXHtronicAkkumasterC5();

  int32_t DatenelementeAnzahl(int32_t channel) override { return 8; }
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

  // A telegram or stored record of 14 or 22 bytes with 14h second is a read-out record.
  static bool IsReadOut(const Bytes& telegram);
  TQXAkkumasterC5Values Decode(const Bytes& telegram, uint32_t counter) const;

 private:
  TQXSlipFramer framer_{0x14, kReadOut};
  uint32_t lastCounter_ = 0;
  double lastSeconds_ = 0;
  int lastMode_ = 0;
  double energy_ = 0;
};
