#pragma once
// A test device whose telegrams are: channel, data-set start flag, two value bytes; each channel
// shows "Zeit", "Spannung" [V] and "Strom" [A]; every data set is named "Flug".
#include "DeviceUtils.h"

#include <memory>

class TFakeFlightDevice : public TQXDevice {
 public:
  // Channels 0..maxChannel; with 0 every telegram goes to the first channel.
  explicit TFakeFlightDevice(uint8_t maxChannel) : maxChannel_(maxChannel) {
    ClusterSize = 4;
    for (auto& info : DataInfo) {
      info.WertVorgaben.resize(3);
      info.WertVorgaben[0].Name = "Zeit";
      info.WertVorgaben[1].Name = "Spannung";
      info.WertVorgaben[1].Einheit = "V";
      info.WertVorgaben[2].Name = "Strom";
      info.WertVorgaben[2].Einheit = "A";
    }
  }
  uint8_t GetMaxKanal() override { return maxChannel_; }
  int32_t DatenelementeAnzahl(int32_t) override { return 3; }
  bool DatensatzAenderung(const Bytes& t, bool first) override { return first || (t.size() > 1 && t[1] == 1); }
  void DatensatzName(const Bytes&, std::string& name) override { name = "Flug"; }
  uint8_t GetDatenKanal(const Bytes& t) override {
    return maxChannel_ == 0 || t.empty() ? 0 : static_cast<uint8_t>(t[0]);
  }

 private:
  uint8_t maxChannel_;
};
