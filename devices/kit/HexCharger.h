#pragma once
// What the chargers with form-feed/hex/carriage-return telegrams share: the FF...CR framer, the
// split of a telegram that carries several busy outputs, the command frame, tables of active and
// recorded statuses, the measuring-pause counter of one output and driver state that outlives a
// device object.
#include "PauseSmoother.h"
#include "Types.h"

#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

constexpr char kHexFF = '\x0C';
constexpr char kHexCR = '\x0D';
constexpr char kHexACK = '\x06';
constexpr char kHexNAK = '\x15';

struct TQXHexFraming {
  bool RemoveAck = false;    // every 06h is taken out of the text before framing
  bool SideChannel = false;  // lone ACK and NAK bytes are handed on separately, in order
  size_t MinLength = 0;      // shorter FF...CR pieces are dropped (logged)
};

// Cuts FF...CR pieces out of a text. Text before an FF is dropped only up to that FF; a second FF
// before the CR starts the piece anew; a piece without its CR waits in the text.
class TQXHexFramer {
 public:
  explicit TQXHexFramer(TQXHexFraming options = {}) : opt_(options) {}
  // The next whole piece from the front of text (removed there); empty when none is whole yet.
  // With the side channel, ACK and NAK bytes met on the way are appended to side, one each.
  Bytes Next(Bytes& text, std::vector<Bytes>* side = nullptr) const;

 private:
  void TakeSignals(Bytes& text, size_t end, std::vector<Bytes>* side) const;
  TQXHexFraming opt_;
};

// The status digits of one output in a telegram (0-based offset).
struct TQXStatusField {
  int Offset = 0;
  int Width = 2;
};
// The field's digits replaced by '0' (clipped to the telegram).
void ZeroStatusDigits(Bytes& telegram, TQXStatusField field);
// A telegram with several busy outputs split into one telegram per output, in the order given:
// in each, the other outputs' status digits are zeroed. The first becomes telegram; the copies
// for the others are put in front of rest, so that the framing hands them on next.
void SplitOutputs(Bytes& telegram, Bytes& rest, const std::vector<TQXStatusField>& order);

// A command frame: FF, payload, byte sum of the payload as at least four upper-case hex digits, CR.
std::string CreateData(const std::string& payload);

// A driver's statuses that mark an output busy and those that are recorded.
class TQXStatusTable {
 public:
  TQXStatusTable(std::initializer_list<uint8_t> active, std::initializer_list<uint8_t> recorded);
  bool Active(uint8_t status) const { return active_.test(status); }
  bool Recorded(uint8_t status) const { return recorded_.test(status); }

 private:
  std::bitset<256> active_, recorded_;
};

// The measuring-pause counter of one output: 65535 until the first pause, 0 at a current below
// the threshold (every call, live ones included); on the fill path from the second record of a
// data set on, a record is replaced while the counter is below the setting, and each replacement
// counts. ResetAtFirst: the first record of a data set sets the counter back to 65535.
struct TQXPauseCounter {
  static constexpr uint16_t kNoPause = 65535;
  uint16_t Count = kNoPause;
  bool ResetAtFirst = false;

  // True when the record's values are to be replaced by the previous record's.
  bool Step(bool store, int32_t recordIndex, double current, double threshold, const TQXPauseSettings& settings);
};

// A driver family's state that lives for the program's run, across device objects; tests reset it.
template <class T>
T& LastingState() {
  static T state;
  return state;
}
template <class T>
void ResetLastingState() {
  LastingState<T>() = T{};
}
