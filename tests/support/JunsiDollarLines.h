#pragma once
// The "$" lines of the Junsi chargers and loggers as the devices send them.
#include "Types.h"

#include <cstdint>
#include <string>

namespace junsi_lines {

// `body` from "$" through its last ";" with its decimal XOR sum and CR LF; `padded`: a one-digit
// sum behind a blank (the b-series writes two characters).
inline Bytes DollarLine(const std::string& body, bool padded = false) {
  unsigned x = 0;
  for (char c : body) x ^= static_cast<uint8_t>(c);
  std::string sum = std::to_string(x);
  if (padded && sum.size() == 1) sum = " " + sum;
  return body + sum + "\r\n";
}

// A b-series line with `cells` cells: status, input 12.0 V, output 8.4 V, 1.5 A, the cells from
// 4.000 V, temperatures 25.0 and 20.0 °C, the capacity in mAh (moved on where the sum would take
// three characters).
inline Bytes BSeriesLine(int cells, int status = 1, char channel = '1', int capacity = 100) {
  for (;; ++capacity) {
    std::string body = std::string("$") + channel + ";" + std::to_string(status) + ";0;12000;8400;150";
    for (int i = 0; i < cells; ++i) body += ";" + std::to_string(4000 + i);
    body += ";250;200;" + std::to_string(capacity) + ";";
    const Bytes line = DollarLine(body, true);
    if (line.size() == body.size() + 4) return line;
  }
}

}  // namespace junsi_lines
