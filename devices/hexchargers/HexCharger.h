#pragma once
// What the chargers with form-feed/hex/carriage-return telegrams share: the FF...CR framer, the
// split of a telegram that carries several busy outputs, the command frame, tables of active and
// recorded statuses, the measuring-pause counter of one output and driver state that outlives a
// device object.
#include "PauseSmoother.h"
#include "Types.h"

#include <bitset>
#include <cstdint>
#include <functional>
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

// Cuts telegrams of a fixed length that start with FF. Text before the first FF is dropped, and so
// is a piece that the next FF cuts short (hex digits hold no FF), so that stray bytes cost only
// themselves; the piece is taken whole whatever its last character is (validity judges that).
class TQXFixedHexFramer {
 public:
  explicit TQXFixedHexFramer(size_t length) : length_(length) {}
  // The next whole piece from the front of text (removed there); empty when none is whole yet.
  Bytes Next(Bytes& text) const;

 private:
  size_t length_;
};

// One telegram per active output, in the order of the fields: in each copy the status digits of
// the other active outputs are zeroed (inactive outputs keep theirs). Empty when none is active.
std::vector<Bytes> CascadeOutputs(const Bytes& telegram, const std::vector<TQXStatusField>& fields,
                                  const std::function<bool(uint8_t)>& active);

// A driver's own telegram counter with its time: within windowMs of the last count it steps by
// 1, otherwise it starts again at reset. Returns the "%6d" prefix text.
struct TQXOwnCounter {
  int32_t Zaehler = 0;
  TDateTime Zeit = 0;
  std::string Step(int windowMs, int reset);
};

// The decimal counter in front of the FF of a prefixed telegram (blanks allowed); ok is false and
// the result 0 when there is no FF or no number before it.
int64_t PrefixCounter(const Bytes& telegram, bool* ok = nullptr);

// Seconds of a telegram counter times the time step in milliseconds (multiplied in 64 bits).
inline double CounterSeconds(uint32_t counter, int32_t timeStepMs) {
  return static_cast<double>(static_cast<int64_t>(counter) * static_cast<int64_t>(timeStepMs)) / 1000.0;
}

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

// The voltage, current and power of an output's last filled record, which a measuring pause repeats.
struct TQXLastVIP {
  double V = 0, I = 0, P = 0;
  // Fill path: when replace, the record takes the last values; then its values become the last.
  void Carry(bool replace, double& v, double& i, double& p) {
    if (replace) {
      v = V;
      i = I;
      p = P;
    }
    V = v;
    I = i;
    P = p;
  }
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
