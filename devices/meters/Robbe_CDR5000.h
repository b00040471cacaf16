#pragma once
// Robbe CDR 5000 (type code 7): a two-output charger that reports both outputs in one binary
// 109-byte telegram; the framing appends the receive time of day ("%8d" ms) and hands a telegram
// with both outputs active on twice, once per output. Channel 1 also carries six cell voltages,
// whose order depends on the cell-tap cable ("5 Pin Harness").
#include "DeviceRoot.h"
#include "Framing.h"
#include "PauseSmoother.h"

#include <array>
#include <cstdint>
#include <string>

// What the toolbox may ask of the driver: the cable option. The driver reads it from
// Settings.xml when it is created, so it decodes correctly with no window.
class ICdrOptions {
 public:
  virtual ~ICdrOptions() = default;
  virtual bool Use5PinHarness() const { return false; }
  virtual void SetUse5PinHarness(bool on) {}
};

class TQXCDR5000 : public TQXDevice, public ICdrOptions {
 public:
  static constexpr int kRawLength = 109;
  static constexpr int kLength = 117;
  // Section in Settings.xml (the toolbox's caption) and the option's key.
  static constexpr const char* kSection = "CDR 5000 Toolbox";
  static constexpr const char* kHarnessKey = "5 Pin Harness";

  TQXCDR5000();

  // 1 for each of bit values 1 and 2 at position 7, plus 2 for each at position 90.
  int GetKanalInString(const Bytes& telegram) const;

  void InitValues(uint8_t channel) override;
  uint8_t GetMaxKanal() override { return 1; }
  int32_t DatenelementeAnzahl(int32_t channel) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  uint8_t GetDatenKanal(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;
  void DeviceCleanupOnClose(IQXDevicePort&) override { Filter.Stop(); }

  bool Use5PinHarness() const override { return use5Pin_; }
  void SetUse5PinHarness(bool on) override { use5Pin_ = on; }

  TQXFilterLock Filter;
  struct ChannelState {
    int64_t LastZeit = 0;  // receive time of the previous record, ms since midnight
    int LastMode = 0;
    int LastZyklus = 0;
    int32_t LastCounter = 0;
  };
  std::array<ChannelState, 2> Last;

 private:
  bool use5Pin_ = false;
  std::array<TQXPauseSmoother, 2> pause_{TQXPauseSmoother(0.001, 3), TQXPauseSmoother(0.001, 3)};
  std::array<double, 2> energy_{};
};

// The state text of an output's flags and cycle number ("Laden Zyklus : 3").
std::string CdrStateText(int flags, int cycle);
