#pragma once
// NMEA 0183 GPS receiver (type code 141): gathers the sentences of one position fix into one
// telegram (an RMC, the GGA of the same UTC time wherever it came, the GSA behind that GGA and the
// other sentences up to the next RMC; without a GGA of its time every sentence up to the next RMC
// except a GGA of that RMC's time; talkers GP, GN, GL, GA and GB), checks every checksum,
// records valid fixes and decodes position, course, speed, altitude, satellites and DOP values.
#include "DeviceRoot.h"
#include "ParseRing.h"
#include "Types.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>

constexpr uint8_t kTypeNmea0183 = 141;

class TQXGPS_NMEA : public TQXDevice {
 public:
  TQXGPS_NMEA();

  int32_t DatenelementeAnzahl(int32_t channel) override { return 10; }
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  // Cuts the sentences and hands on every fix they complete (see above); a sentence cut short waits
  // in rest.
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;
  void DeviceFirstOpen(IQXDevicePort& port) override;
  // The fix waiting for the next RMC, when complete (its time and position came).
  void HeldTelegrams(std::vector<Bytes>& telegrams) override;

  // Values 0..9 of a fix and whether the fix carries each (no GGA or GSA, or an empty field: none).
  struct TFix {
    std::array<double, 10> V{};
    std::array<bool, 10> Has{};
    bool Rmc = false, Gga = false, Gsa = false;
  };
  static TFix DecodeFix(const Bytes& fixText);

  // The data-set split of fixes: the last fix judged, its telegram counter, and the first fix of
  // the data set it belongs to.
  struct TFixSplit {
    int32_t LastCounter = 0;
    TDateTime LastFixTime = 0;
    TDateTime SetStart = 0;
    // Judges the next fix (its date-time, marker and counter) and takes it as the last one; true
    // when it starts a data set.
    bool Next(TDateTime t, uint32_t marker, int32_t counter, bool first, int32_t allowance);
  };

  // Complete sentences (each with CR LF) not yet handed on in a fix telegram.
  std::deque<std::string> Sentences;
  // The split of the stored fixes (the data-set update's).
  TFixSplit Split;
  // How far the counter may run ahead within a data set, and the data sets' name.
  int32_t CounterAllowance = 5;
  std::string SetName = "NMEA";

  // Longest sentence kept; longest rest kept while waiting for a sentence's end; most
  // sentences one fix may gather before it is given up.
  static constexpr size_t kMaxSentenceLength = 255;
  static constexpr size_t kMaxRestLength = 10000;
  static constexpr size_t kMaxSentencesPerFix = 200;

 private:
  // The next whole fix of Sentences (empty when none is whole yet).
  // atEnd: no more sentences come; the fix of the last RMC ends with the sentences held.
  Bytes NextFix(bool atEnd = false);
  // Moves the complete sentences at the front of rest into Sentences; atEnd: no more data comes,
  // a sentence ends with its checksum.
  void CutSentences(Bytes& rest, bool atEnd);
  // What every operation reads of one fix telegram, worked out once for its bytes.
  struct TParsed {
    bool Valid = false;  // lines present, every checksum right
    bool Log = false;    // the first RMC reports a valid position ("A")
    TFix Fix;            // Fix.V[0]: the first RMC's date and time (0 without one)
  };
  const TParsed& Parsed(const Bytes& fixText);
  static TParsed Parse(const Bytes& fixText);
  // The live row "Sekunden": seconds from the first fix of the data set the fix goes into (what
  // the time axis shows); NaN for a fix without date-time.
  double LiveSeconds(TDateTime t, const Bytes& telegram, uint32_t counter);
  TQXParseRing<TParsed> parsed_;
  // The split the live display keeps while the port does not record.
  TFixSplit liveSplit_;
};

// The lines of a fix telegram (split at LF, an empty last entry dropped; each line keeps its CR).
TStringList NmeaTelegramLines(const Bytes& telegram);
