#pragma once
// Telegram builders of the e-Station BC6 and BC8DX tests.
#include "FakeClockFixture.h"

#include <initializer_list>
#include <utility>

// Writes a base-100 pair (80h + digit each) at the 0-based offset.
inline void PutPair(Bytes& b, size_t offset, int value) {
  b[offset] = static_cast<char>(0x80 + value / 100);
  b[offset + 1] = static_cast<char>(0x80 + value % 100);
}

// A telegram of n bytes, every data byte 80h (digit 0), with the bytes given put at their offsets.
inline Bytes BraceTelegram(size_t n, std::initializer_list<std::pair<size_t, int>> bytes) {
  Bytes b(n, static_cast<char>(0x80));
  b.front() = '{';
  b.back() = '}';
  for (const auto& [at, v] : bytes) b[at] = static_cast<char>(v);
  return b;
}

using EStationFixture = FakeClockFixture;
