#pragma once
// The LipoControl balancer family (type codes 33 "Simprop Lipo-Control", 36 "Jamara Intelli
// Balancer" and 120 "Hyperion LBA10"): one CR-terminated line per report with a mode character
// and four hex digits per cell (2 to 12 cells). Every telegram starts with a six-character
// counter ("%6d") in front of the balancer's line, put there by the driver's framing.
#include "DeviceRoot.h"
#include "Framing.h"
#include "RecordView.h"

#include <array>
#include <cstdint>
#include <string>

// The fields of one telegram; fields that do not read (cut short, no hex digits) are 0.
struct TQXLipoControlLine {
  static constexpr int kMaxCells = 12;
  int32_t TimeValue = 0;
  char Mode = '\0';
  int Cells = 0;  // cell-count character minus 48, as sent
  std::array<double, kMaxCells> Cell{};  // V
  double Total = 0;
  double Balance = 0;  // minimum / maximum x 100, 0 without both
  float Maximum = 0;
  float Minimum = 0;
};

TQXLipoControlLine DecodeLipoControlLine(const Bytes& telegram);
// The text of a mode character, "UNKNOWN MODE !" for any other.
std::string LipoControlModusText(char mode);

class TQXLipoControl : public TQXDevice {
 public:
  static constexpr int kMinLength = 24;  // two cells
  static constexpr int kCounterWidth = 6;
  // Longest balancer line without the counter (12 cells); a rest without CR beyond it is noise.
  static constexpr size_t kMaxLineWithoutCounter = 4 * 12 + 16 - kCounterWidth;
  // A pause longer than this between chunks restarts the line counter.
  static constexpr int kCounterPauseMs = 4000;

  TQXLipoControl();

  int32_t DatenelementeAnzahl(int32_t channel) override { return 15; }
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& record, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  // Each chunk restarts the line counter (telegram counter 1) after a pause, and each line up to
  // its CR gets the counter in front; a part line waits for its CR, text too long for a line
  // without one is dropped.
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;


  // The previous stored record judged: its counter (a step of one keeps the data set), its time
  // value and its mode character.
  TQXCounterSplit Split{1};
  int32_t LastTimeValue = 0;
  char LastMode = '\0';
};
