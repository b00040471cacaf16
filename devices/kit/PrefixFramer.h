#pragma once
// Blocks of one fixed length that begin with a fixed prefix (the Cellpro Multi4 answers "Ram"
// with 97 bytes): a block split over chunks is joined; bytes before a prefix are dropped; a chunk
// that begins with the prefix while a block cut short waits starts a new block and the waiting
// one is dropped. What waits never exceeds one block. No Qt here.
#include "Types.h"

#include <cstddef>
#include <vector>

class TQXPrefixFramer {
 public:
  TQXPrefixFramer(Bytes prefix, size_t length);

  // Joins the chunk to what waited in rest and appends each whole block to blocks; rest keeps
  // the beginning of the next block (or of its prefix).
  void Frame(const Bytes& chunk, Bytes& rest, std::vector<Bytes>& blocks);
  // Bytes dropped so far.
  size_t Dropped() const { return dropped_; }

  const Bytes& Prefix() const { return prefix_; }
  size_t Length() const { return length_; }

 private:
  // Drops what comes before the first prefix; keeps a tail that may begin one.
  void Resync(Bytes& buffer);

  Bytes prefix_;
  size_t length_;
  size_t dropped_ = 0;
};
