#pragma once
// An answer report of the ELV HID loggers as the logger sends it: 64 bytes, number 02h, the count
// of the bytes that follow, the answer kind, its data.
#include <initializer_list>
#include <string>

inline std::string HidLoggerAnswer(int kind, std::initializer_list<int> data) {
  std::string r(64, '\0');
  r[0] = 0x02;
  r[1] = static_cast<char>(data.size() + 1);
  r[2] = static_cast<char>(kind);
  size_t i = 3;
  for (int b : data) r[i++] = static_cast<char>(b);
  return r;
}

// A GLOG1 report: 57 bytes, number 02h, 36h, the report kind, its data from byte 3 on.
inline std::string Glog1Report(int kind, std::initializer_list<int> from3 = {}) {
  std::string r(57, '\0');
  r[0] = 0x02;
  r[1] = 0x36;
  r[2] = static_cast<char>(kind);
  size_t i = 3;
  for (int b : from3) r[i++] = static_cast<char>(b);
  return r;
}
