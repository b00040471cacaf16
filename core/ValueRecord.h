#pragma once
// One channel's last decoded record: element 0 is the time, 1..50 the values.
#include <array>
#include <cstdint>

struct TQXValueElement {
  double Value = 0;
  std::array<double, 21> Rows{};
  uint8_t RowCount = 0;  // only element 0's count is consulted; 0 = one value per element
  bool Valid = false;
};

constexpr int kValueElementCount = 51;
using TQXValues = std::array<TQXValueElement, kValueElementCount>;
