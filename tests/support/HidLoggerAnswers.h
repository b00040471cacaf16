#pragma once
// An answer report of the ELV HID loggers as the logger sends it: 64 bytes, number 02h, the count
// of the bytes that follow, the answer kind, its data.
#include <initializer_list>
#include <string>
#include <vector>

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

// A packed GLOG1 sample: range, X/Y/Z raw (-512..511) and 14.07.2015 10:20:second.45.
inline std::string Glog1Sample(int range, int x, int y, int z, int second = 30) {
  const int X = x & 0x3FF, Y = y & 0x3FF, Z = z & 0x3FF;
  const int hour = 10, minute = 20, hundredths = 45, day = 14, month = 7, year = 15;
  std::string s(9, '\0');
  s[0] = static_cast<char>((range << 6) | (X >> 4));
  s[1] = static_cast<char>(((X & 0x0F) << 4) | (Y >> 6));
  s[2] = static_cast<char>(((Y & 0x3F) << 2) | (Z >> 8));
  s[3] = static_cast<char>(Z & 0xFF);
  s[4] = static_cast<char>((hour << 3) | (minute >> 3));
  s[5] = static_cast<char>(((minute & 0x07) << 5) | (second >> 1));
  s[6] = static_cast<char>(((second & 1) << 7) | hundredths);
  s[7] = static_cast<char>((day << 3) | (month >> 1));
  s[8] = static_cast<char>(((month & 1) << 7) | year);
  return s;
}

// A GLOG1 data report (A7h): six sample slots, those beyond `samples` empty (FFh).
inline std::string Glog1Data(const std::vector<std::string>& samples) {
  std::string r = Glog1Report(0xA7);
  for (size_t m = 0; m < 6; ++m) r.replace(3 + 9 * m, 9, m < samples.size() ? samples[m] : std::string(9, '\xFF'));
  return r;
}
