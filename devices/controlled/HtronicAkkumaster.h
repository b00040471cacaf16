#pragma once
// Htronic Akkumaster C3 (type code 44, one channel) and C4 (34, four channels). The charger answers
// one-byte requests of the toolbox; the C4 carries the channel in the top two bits of every code
// but the version code 16h. The framing keeps the newest answers to 11h, 21h and 12h of each
// channel and joins them into a 43-byte telegram: 11h answer (14 bytes), 21h answer (5), 12h
// answer (16), CR LF and the time in seconds "%6d" (+5 s per telegram on the C3, +10 s on the C4).
#include "AnswerFramer.h"
#include "DeviceRoot.h"
#include "HtronicAkkumaster_Protocol.h"
#include "RecordView.h"

#include <array>
#include <string>
#include <vector>

// The decoded telegram.
struct TQXAkkumasterValues {
  int Time = 0;
  uint8_t Status = 0;
  uint8_t Error = 0;
  double Volt = 0;
  double Ampere = 0;
  double Charge = 0;  // mAh
  double Power = 0;
};

// Text of an error code; empty above 17.
std::string AkkumasterErrorText(uint8_t code);
// "Laden", "Entladen", "Erhaltungsladen" (the later bit wins) and " [aktiv]" or " [inaktiv]".
std::string AkkumasterStatusText(uint8_t status);

class TQXHtronicAkkumaster : public TQXDevice, public IAkkumasterAnswers {
 public:
  static constexpr int kTelegram = 43;
  explicit TQXHtronicAkkumaster(bool c4);

  bool C4() const { return c4_; }
  int Channels() const { return c4_ ? 4 : 1; }

  uint8_t GetMaxKanal() override { return c4_ ? 3 : 0; }
  int32_t DatenelementeAnzahl(int32_t channel) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  bool IsGraphicData(const Bytes& telegram) override;
  uint8_t GetDatenKanal(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;
  void DeviceCleanupOnClose(IQXDevicePort& port) override;

  // Channel index of an answer or telegram by its first byte (C3: always 0).
  int ChannelOf(uint8_t first) const;
  TQXAkkumasterValues Decode(const Bytes& telegram) const;

  // Ends recording of channel k (0..3): the toolbox's box is unchecked (its handler runs when it
  // was checked) and the channel's time count restarts.
  void ResetKanal(int k) override;
  const Bytes& StatusAnswer(int k) const override { return AntwortA.at(static_cast<size_t>(k)); }

  // The newest answers per channel (C3: channel 0) and the newest version answer.
  std::array<Bytes, 4> AntwortA;  // 11h
  std::array<Bytes, 4> AntwortB;  // 21h
  std::array<Bytes, 4> AntwortC;  // 12h
  Bytes AntwortVersion;           // 16h

 private:
  struct ChannelState {
    TQXCounterSplit Split{2};
    bool LastCharging = false;
    int LastTime = 0;
    double Energy = 0;
  };
  void HandleAnswer(const Bytes& answer, std::vector<Bytes>& telegrams);

  bool c4_;
  const char* tag_;
  std::array<ChannelState, 4> state_{};
  TQXAnswerFramer framer_;
};

class TQXHtronicAkkumasterC3 : public TQXHtronicAkkumaster {
 public:
  TQXHtronicAkkumasterC3() : TQXHtronicAkkumaster(false) {}
};
class TQXHtronicAkkumasterC4 : public TQXHtronicAkkumaster {
 public:
  TQXHtronicAkkumasterC4() : TQXHtronicAkkumaster(true) {}
};
