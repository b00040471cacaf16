#pragma once
// Cutting "$" lines out of a receive buffer: each line runs from its first "$" through the line
// end; text in front of the "$" is dropped, and a whole line without "$" is dropped so that the
// lines behind it still come through.
#include "Types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct TQXDollarLineCut {
  // Nothing is cut while the buffer holds fewer characters than this.
  size_t minBuffer = 0;
  // A line longer than this keeps only its first maxLine characters (0: no limit); the cut-off
  // tail, line end included, is dropped.
  size_t maxLine = 0;
  char lineEnd = '\n';
};

// Cuts the next "$" line from buffer; empty when no complete line with "$" is there (the buffer
// then keeps what waits for more). Lines without "$" on the way are dropped and logged; dropped,
// when given, is increased by their number.
Bytes CutDollarLine(Bytes& buffer, const TQXDollarLineCut& cut = {}, size_t* dropped = nullptr);

// Appends chunk to rest and moves every "$" line to lines; the rest keeps what waits for more.
void FrameDollarLines(const Bytes& chunk, Bytes& rest, std::vector<Bytes>& lines,
                      const TQXDollarLineCut& cut = {}, size_t* dropped = nullptr);

// The checksum of a "$" line: the XOR of every byte from the "$" through the last ";", sent as a
// decimal number behind the last ";" and in front of CR LF.
enum class TQXDollarSumField {
  Digits1To3,    // one to three digits
  TwoHexOrBlank  // exactly two characters, each a hex digit or a blank; read as a decimal number
};
struct TQXDollarSum {
  bool formatOk = false;  // the field has the form asked for
  bool matches = false;   // and reads as the computed value
  int computed = 0;
  int sent = -1;          // -1 when the field reads as no decimal number
};
// dollar: the position of the "$" in the telegram.
TQXDollarSum CheckDollarSum(const Bytes& telegram, size_t dollar, TQXDollarSumField field);

// A running counter put in front of each line as "%6d;": within windowMs of the previous line
// it steps by step, otherwise it starts again at reset.
class TQXLineCounter {
 public:
  TQXLineCounter(int windowMs, int step, int reset, TDateTime start = 0)
      : windowMs_(windowMs), step_(step), reset_(reset), time_(start) {}
  // Counts the line and returns counter, ";" and the line.
  Bytes Prefix(const Bytes& line);
  int32_t Value() const { return value_; }
  void Reset(int32_t value = 0) { value_ = value; }

 private:
  int windowMs_;
  int step_;
  int reset_;
  int32_t value_ = 0;
  TDateTime time_;
};

// A line with a counter in front, read up to the first ";" (a counter of seven and more digits
// included): the counter's digits as a number and the position of the line's "$" behind the ";".
struct TQXCountedLine {
  bool ok = false;       // a ";" within the first 12 characters with a "$" right behind it
  int64_t counter = 0;   // the digits in front of the ";"
  size_t dollar = 0;
};
TQXCountedLine ReadCountedLine(const Bytes& telegram);
