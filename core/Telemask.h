#pragma once
// Devices described by a Telemask definition: one text line per record,
// "$" channel ";" status ";" time ";" value 1 ";" ... ";" checksum CR LF.
#include "DeviceRoot.h"
#include "ParseRing.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

constexpr int kTelemaskMaxWerte = 50;     // elements per record including the time
constexpr int kTelemaskMaxChannels = 10;  // definition tables hold channels 1..10
constexpr size_t kTelemaskMaxFrame = 255; // "$" .. CR LF of one telegram

class TQXTelemask : public TQXDevice {
 public:
  TQXTelemask();
  ~TQXTelemask() override;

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

  // Set when the device INI loader refused this device's definition file (a number key whose text
  // is no number); cleared when a definition file loads. While it is set no telegram is valid, so
  // nothing is shown or recorded with a scaling the definition does not give. ResetDefinition
  // leaves it alone.
  bool DefinitionRefused = false;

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
  // Cuts "$" lines (and "End" lines) ending in CR LF: text in front of a "$" is dropped, a "$"
  // before the line end drops what came before it, a line without end after kTelemaskMaxFrame
  // characters is dropped; a line cut short waits in rest.
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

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

  // A telegram split once: the trimmed fields of its line (the bytes before the first CR LF) as
  // views, with their numbers converted on first use. Validity, channel, recording decision,
  // data-set split, naming, drawing and decoding of the same bytes all read this one parse.
  static constexpr uint8_t kNumIsInt = 1, kNumInt = 2, kNumIsFloat = 4, kNumFloat = 8, kNumZeit = 16;
  struct TFieldNumbers {
    uint8_t Done = 0;  // kNum* bits of what has been converted
    bool IsInt = false;
    bool IsFloat = false;
    int64_t Int = 0;
    double Float = 0;
    double Zeit = 0;
  };
  struct TParsed {
    std::string_view Line;                 // the line as the parse ring keeps it
    std::vector<std::string_view> Fields;  // as SplitString(Line, ';', trim) gives them
    size_t Closed = 0;                     // fields ended by a ";" inside the line
    std::vector<TFieldNumbers> Numbers;
    bool Hex = false;
    int TimeMode = -1;
    char Decimal = 0;
    bool Crlf = false;  // the line ended at a CR LF
  };
  const TParsed& Parse(const Bytes& telegram) const;
  // Fields, Closed and Numbers of p.Line; line holds the same characters where they were read.
  static void Split(TParsed& p, std::string_view line);
  // Field i as the whole telegram split at ";" and trimmed gives it (fields that end inside the
  // line come from the parse, others from spill), and its numbers.
  std::string_view WholeField(const TParsed& p, const Bytes& telegram, size_t i, std::string& spill) const;
  bool WholeIsInt(const TParsed& p, const Bytes& telegram, size_t i) const;
  int64_t WholeInt(const TParsed& p, const Bytes& telegram, size_t i) const;
  bool WholeIsFloat(const TParsed& p, const Bytes& telegram, size_t i) const;
  double WholeZeit(const TParsed& p, const Bytes& telegram, size_t i) const;
  // Numbers of line field i, converting what the bits ask for on first use.
  const TFieldNumbers& NumbersOf(const TParsed& p, size_t i, uint8_t what) const;

  // Per channel index 0..9.
  std::array<int32_t, kTelemaskMaxChannels> LastTicker{};
  std::array<double, kTelemaskMaxChannels> LastTime{};
  std::array<int32_t, kTelemaskMaxChannels> LastStatus{};

 private:
  // The next telegram from the front of buffer; returns the bytes used up (0: it waits for more).
  static size_t CutTelegram(std::string_view buffer, Bytes& telegram);
  bool IsWertIntegerView(std::string_view field) const;
  int64_t WertToIntegerView(std::string_view field) const;
  bool IsWertFloatView(std::string_view field, double* value) const;
  double WertToFloatView(std::string_view field) const;
  double GetZeitWertView(std::string_view field) const;
  // A line longer than a telegram from the port (from a file) is parsed every time.
  mutable TQXParseRing<TParsed, kTelemaskMaxFrame> parsed_;
  mutable const TParsed* lastParsed_ = nullptr;  // what Parse answered last
  struct TLiveTexts;
  void MakeLiveTexts(const TLiveTexts& texts, LiveDisplays& live) const;
  // The newest live numbers; their texts are made when the displays are read.
  std::shared_ptr<TLiveTexts> liveTexts_;
};

// Flightcommand GSU: a Telemask device with its own definition file and nothing of its own.
class TQXFLIGHTCOMMAND_GSU : public TQXTelemask {
 public:
  TQXFLIGHTCOMMAND_GSU() : TQXTelemask("TQXFLIGHTCOMMAND_GSU") {}
};
