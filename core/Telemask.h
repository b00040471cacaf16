#pragma once
// Devices described by a Telemask definition: one text line per record,
// "$" channel ";" status ";" time ";" value 1 ";" ... ";" checksum CR LF.
#include "DeviceRoot.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kTelemaskMaxWerte = 50;     // elements per record including the time
constexpr int kTelemaskMaxChannels = 10;  // definition tables hold channels 1..10
constexpr size_t kTelemaskMaxFrame = 255; // "$" .. CR LF of one telegram

class TQXTelemask : public TQXDevice {
 public:
  TQXTelemask();

  // Definition, filled by the device INI loader.
  uint8_t StatiAnzahl = 1;
  std::vector<std::string> Stati{"Unknown State"};
  // Scaling per value 1..50 (first index) and channel 1..10 (second index).
  using TScaleTable = std::array<std::array<double, kTelemaskMaxChannels + 1>, kTelemaskMaxWerte + 1>;
  TScaleTable OffsetWert{};
  TScaleTable OffsetSumme{};
  TScaleTable Faktor{};
  std::array<uint8_t, kTelemaskMaxChannels + 1> WerteAnzahl{};  // per channel 1..10
  double TimeScale = 1.0;
  uint8_t KanalAnzahl = 1;
  bool ValuesHex = false;
  bool ChecksumHex = false;
  bool ChecksumAdditive = false;

  // Puts every definition field back to its default.
  void ResetDefinition();

  void InitValues(uint8_t channel) override;
  uint8_t GetMaxKanal() override;
  int32_t DatenelementeAnzahl(int32_t channel) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  void SetTimeStamp(Bytes& telegram, TDateTime time) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& telegram, bool first) override;
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  bool IsGraphicData(const Bytes& telegram) override;
  uint8_t GetDatenKanal(const Bytes& telegram) override;
  bool ExtractNextData(const Bytes& buffer, Bytes& telegram, Bytes& rest) override;
  bool CanImportGeraetedaten() override { return true; }

  // Field helpers in the definition's value format (decimal or hexadecimal).
  bool IsWertInteger(const std::string& field) const;
  bool IsWertFloat(const std::string& field) const;
  int64_t WertToInteger(const std::string& field) const;
  double WertToFloat(const std::string& field) const;
  double GetZeitWert(const std::string& field) const;

 protected:
  // For derived drivers: logs ".Create <derivedClass> Objekt" before the Telemask creation.
  explicit TQXTelemask(const char* derivedClassName);

  // The fields of a telegram split at ";" and trimmed (the CR LF and what follows stay in the last).
  static std::vector<std::string> Fields(const Bytes& telegram);
  static const std::string& FieldAt(const std::vector<std::string>& fields, size_t index);
  // "$" c ";Start" CR LF, as validity, recording and drawing test it.
  static bool IsStartTelegram(const Bytes& telegram);
  // Channel number 1..8 from the second character ("1" or ";" give 1), 0 when there is none.
  static int ChannelNumberOf(const Bytes& telegram);
  // WerteAnzahl of channel number 1..10 (0 outside).
  int WerteOf(int channelNumber) const;
  // Status of a record for drawing and naming: WertToInteger of the field, 1 when it is empty.
  int32_t GraphicStatus(const std::string& field) const;

  // Per channel index 0..9.
  std::array<int32_t, kTelemaskMaxChannels> LastTicker{};
  std::array<double, kTelemaskMaxChannels> LastTime{};
  std::array<int32_t, kTelemaskMaxChannels> LastStatus{};
};

// Flightcommand GSU: a Telemask device with its own definition file and nothing of its own.
class TQXFLIGHTCOMMAND_GSU : public TQXTelemask {
 public:
  TQXFLIGHTCOMMAND_GSU() : TQXTelemask("TQXFLIGHTCOMMAND_GSU") {}
};
