#pragma once
// Answers of a device that answers each one-byte request with a block whose length follows from
// its first byte. Each received chunk is expected to hold one or more whole answers; an answer cut
// short waits for the next chunk. No Qt here.
#include "Types.h"

#include <cstddef>
#include <functional>
#include <vector>

struct TQXAnswerLength {
  enum Kind { Unknown, Exact, AtLeast, Rest };
  Kind kind = Unknown;
  size_t bytes = 0;
  static TQXAnswerLength Exactly(size_t n) { return {Exact, n}; }
  // The rest of the chunk, at least n bytes.
  static TQXAnswerLength AtLeastRest(size_t n) { return {AtLeast, n}; }
  // The rest of the chunk, whatever its length.
  static TQXAnswerLength WholeRest() { return {Rest, 1}; }
};

class TQXAnswerFramer {
 public:
  using LengthOf = std::function<TQXAnswerLength(uint8_t first)>;
  explicit TQXAnswerFramer(LengthOf lengthOf) : lengthOf_(std::move(lengthOf)) {}

  // Joins the chunk to what waited in rest and appends each whole answer to answers. A chunk that
  // is one whole answer by itself replaces an answer that waited (that one is dropped). Bytes of an
  // unknown code are dropped with the rest of their chunk.
  void Frame(const Bytes& chunk, Bytes& rest, std::vector<Bytes>& answers);
  size_t Dropped() const { return dropped_; }

 private:
  bool WholeAnswer(const Bytes& chunk) const;
  LengthOf lengthOf_;
  size_t dropped_ = 0;
};
