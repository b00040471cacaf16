#pragma once
// Cutting "$" lines out of a receive buffer: each line runs from its first "$" through the line
// end; text in front of the "$" is dropped, and a whole line without "$" is dropped so that the
// lines behind it still come through.
#include "Types.h"

#include <cstddef>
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

