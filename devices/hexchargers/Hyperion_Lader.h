#pragma once
// Hyperion EOS two-channel chargers, 12S (type codes 76, 77, 123; 6 cells per channel), 14S
// (97, 122, 166, 167; 7 cells) and 28S (168; 14 cells, firmware 50-59 only): one telegram FF, hex
// digits (blanks in the oldest firmware), CR for both channels in five firmware layouts. The framing puts a "%6d" counter of the channel the
// telegram is filed under in front and splits a telegram with both channels busy; channel 3 takes
// synchronised operation. Both classes run the same code with their own TQXHyperionVariant.
#include "DeviceRoot.h"
#include "HexCharger.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TQXHyperionVariant {
  const char* Tag;          // " (Hyperion 12S)"
  int Cells;                // per channel
  int MinLength;            // prefixed
  int Layout0Length, Layout0Blanks;
  std::array<int, 2> Layout12Lengths;
  int Layout3Length, Layout4Length;
  std::array<int, 5> Channel2Offset;  // per layout
  std::array<int, 5> BareLengths;
  bool Layout0SignOnlyOne;  // 14S: only sign value 1 is "+"
  bool PowerGauge;          // 12S shows the power on Gauge4 in the channel views
  int ChannelValues, SyncValues;
  int OtherValues;          // DatenelementeAnzahl of any other channel index
  bool Layout4Only;         // 28S: only firmware 50-59 is known, the blank rule does not apply
  int Channel2FirstX;       // X of output 2's first cell bar in the channel-2 view
};

// Status numbers of both channels.
struct TQXHyperionStatus {
  uint8_t S1 = 0, M1 = 0, S2 = 0, M2 = 0;
};

// The decoded values of one channel.
struct TQXHyperionChannel {
  double VIn = 0, V = 0, I = 0, Q = 0, T = 0, RI = 0;
  int32_t TSC = 0;
  char Sign = '\0';
  std::string Unit;
  std::array<double, 14> Cells{};
  double TSigned() const { return Sign == '-' ? -T : T; }
};

class TQXHyperion_Lader : public TQXDevice {
 public:
  static constexpr int kPrefix = 6;

  explicit TQXHyperion_Lader(const TQXHyperionVariant& v);

  uint8_t GetMaxKanal() override { return 2; }
  int32_t DatenelementeAnzahl(int32_t channel) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  uint8_t GetDatenKanal(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

  // Firmware layout 0..5 (5: unknown firmware). Blanks count over the bare telegram only.
  int GetVersion(const Bytes& text, bool prefixed) const;
  // Leaves st as it is for a text too short or without FF and CR.
  void GetKanalStatus(const Bytes& text, bool prefixed, TQXHyperionStatus& st) const;
  static std::string GetStatusStr(uint8_t status);
  static std::string GetOpModeStr(uint8_t status, uint8_t mode);

  const TQXHyperionVariant& Variant() const { return v_; }

  uint8_t LastStatus[3] = {};
  uint8_t LastZelleMode[3] = {};
  int32_t LastTimeTicker[3] = {};
  double LeistungSummeK1 = 0, LeistungSummeK2 = 0, LeistungSummeSync = 0;
  double LastStrom[2] = {}, LastSpannung[2] = {}, LastLeistung[2] = {};

 protected:
  // The device's blocks are exchanged (type 77 on the 12S).
  virtual bool Exchanged() const { return false; }

 private:
  int ChannelIndex(const TQXHyperionStatus& st) const;
  int Decision(const TQXHyperionStatus& st) const;
  TQXStatusField StatusField(int layout, int channel, bool prefixed) const;
  void Decode(const Bytes& t, int layout, TQXHyperionChannel ch[2], float& firmware) const;
  TQXPauseCounter& Pause() const;
  void ShowLive(LiveDisplays& live, int c, const TQXHyperionChannel ch[2], const double p[2], const std::string mode[2],
                const std::string state[2], double seconds, float firmware) const;
  void ChannelRows(LiveDisplays& live, const TQXHyperionChannel& a, double power, const std::string& mode,
                   const std::string& state, double seconds, const TGridNumber& fw, std::vector<double>& cells) const;
  void SyncRows(LiveDisplays& live, const TQXHyperionChannel ch[2], const double p[2], const std::string& mode,
                const std::string& state, double seconds, const TGridNumber& fw, std::vector<double>& cells) const;
  void StoreChannelValues(TQXValues& values, LiveDisplays& live, int c, const TQXHyperionChannel& a, double p[2],
                          bool replace, int32_t recordIndex, double seconds);
  void StoreSyncValues(TQXValues& values, LiveDisplays& live, const TQXHyperionChannel ch[2], double p[2], bool replace,
                       int32_t recordIndex, double seconds);

  const TQXHyperionVariant& v_;
};

class TQXHyperion_Lader_12S : public TQXHyperion_Lader {
 public:
  TQXHyperion_Lader_12S();

 protected:
  bool Exchanged() const override { return DeviceType == 77; }
};

class TQXHyperion_Lader_14S : public TQXHyperion_Lader {
 public:
  TQXHyperion_Lader_14S();
};

class TQXHyperion_Lader_28S : public TQXHyperion_Lader {
 public:
  TQXHyperion_Lader_28S();
};

// The measuring-pause counters of the two classes (each its own), for the program's run.
struct TQXHyperionState {
  TQXPauseCounter Pause12S;
  TQXPauseCounter Pause14S;
  TQXPauseCounter Pause28S;
};
