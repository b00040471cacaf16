#pragma once
// Pegasus Profi 02 (type code 27): four outputs that report only their battery voltage in a
// 10-byte frame (FFh FFh and four words of 10 mV). The framing makes one 21-character telegram per
// active output with the output's counter and the current and direction the user states in the
// toolbox; the driver integrates charge and energy per output.
#include "DeviceRoot.h"
#include "RxIndicatorDevice.h"
#include "ToolboxSink.h"

#include <array>
#include <cstdint>
#include <string>

// Where the charge sums go (the toolbox's labels); nothing happens without a window.
class IPegasusSink {
 public:
  virtual ~IPegasusSink() = default;
  // Fill-path and live charge of outputs 1..4 in mAh.
  virtual void ShowCharges(const std::array<double, 4>& filled, const std::array<double, 4>& live) {}
};

// The current text of an output: exactly "d,ddd".
bool IsPegasusAmpText(const std::string& text);
// The key filter of a current box: digits, and one comma.
bool PegasusKeyAccepted(const std::string& text, char key);
// Digits 1..4 of a "d,ddd" text (positions 1, 3, 4, 5); -1 where there is no digit.
std::array<int, 4> PegasusDigits(const std::string& text);
// The text with digit 1..4 set to value (0..9); a text that is not "d,ddd" is taken as "1,000".
std::string PegasusSetDigit(const std::string& text, int digit, int value);

class TQXPegasusProfi02 : public TQXDevice, public TQXSinkSlot<IPegasusSink>, public IQXRxIndicatorDevice {
 public:
  static constexpr int kLength = 21;
  TQXPegasusProfi02();

  uint8_t GetMaxKanal() override { return 3; }
  int32_t DatenelementeAnzahl(int32_t) override { return 6; }
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  bool IsGraphicData(const Bytes& telegram) override;
  uint8_t GetDatenKanal(const Bytes& telegram) override;
  // A frame of the wrong size or head is dropped without starting the receive indicator timer.
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;
  bool RxTimerAfterFrame() const override { return frameTaken_; }

  // The user's statement per output k (1..4): charging, and the current as "d,ddd".
  bool Laden(int k) const;
  void SetLaden(int k, bool on);
  std::string AmpText(int k) const;
  // Refused (false, nothing changed) unless the text is "d,ddd".
  bool SetAmpText(int k, const std::string& text);


  struct Output {
    bool Laden = true;
    std::string Amp = "1,000";
    int32_t LastCounter = 0;
    int LastTimeValue = 0;
    double LiveCharge = 0;
    double ChargeSum = 0;
    double EnergySum = 0;
  };
  std::array<Output, 4> Outputs;

 private:
  bool frameTaken_ = true;

 private:
};
