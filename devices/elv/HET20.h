#pragma once
// ELV HET 20 (type code 30): a discharge tester that sends one frame of STX, five 16-bit values
// (high byte first) and ETX, 05h-escaped as the ELV link escapes (12 bytes unescaped, up to 22
// on the line). Each chunk is one telegram. Recording may wait for a rising current (the
// toolbox's option); a discharge is a data set.
#include "DeviceRoot.h"

#include <string>

struct TQXHET20Values {
  double Ladung = 0;            // mAh
  double Strom = 0;             // A
  double Leerlaufspannung = 0;  // V
  double Lastspannung = 0;      // V
  double Innenwiderstand = 0;   // mOhm
  uint16_t StromWort = 0;       // current in units of 10 mA
  bool Valid = false;           // the unescaped frame has its 12 bytes
};

class TQXELV_HET20 : public TQXDevice {
 public:
  static constexpr int kFrame = 12;      // unescaped
  static constexpr int kMaxOnLine = 22;  // every value byte escaped
  TQXELV_HET20();

  int32_t DatenelementeAnzahl(int32_t channel) override { return 8; }
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  void LoggerTelegram(Bytes& telegram, int channel, int32_t counter) override;
  void RecordingStarted() override { AufzeichnungGestartet = 1; }

  // The frame with its escapes removed.
  static Bytes MakeCorrectString(const Bytes& telegram);
  // The values of a telegram or of a stored record (its trailer is not part of the frame).
  const TQXHET20Values& Decode(const Bytes& telegram);

  // "Start der Aufzeichnung mit steigendem Strom": record only above 20 mA (on by default).
  bool Startselect = true;
  // Set when the port is opened with recording.
  uint8_t AufzeichnungGestartet = 0;
  bool Entladung() const { return discharge_; }

 private:
  uint32_t lastCounter_ = 0;
  bool discharge_ = false;
  double energySum_ = 0;
  Bytes parsedFrom_;
  TQXHET20Values parsed_;
};
