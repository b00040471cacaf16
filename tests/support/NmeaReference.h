#pragma once
// The reference reports of the receiver logs in ../shared/testdata/nmea: each ".log.chk" repeats
// the log's sentences with the JSON reports a reference decoder made of them (class TPV: time,
// lat, lon, altMSL, speed in m/s). Tests read them beside the source tree and skip without them.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace nmearef {

inline std::filesystem::path LogDir() {
  return std::filesystem::path(QX_SOURCE_DIR) / ".." / "shared" / "testdata" / "nmea";
}

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A JSON number at `p` (always with "."), whatever the process's locale; NaN when none is there.
inline double NumberAt(const std::string& json, size_t p) {
  double v = std::nan("");
  if (p < json.size()) std::from_chars(json.data() + p, json.data() + json.size(), v);
  return v;
}

// A number member of a one-line JSON object; NaN when absent.
inline double Member(const std::string& json, const std::string& key) {
  const size_t p = json.find("\"" + key + "\":");
  if (p == std::string::npos) return std::nan("");
  return NumberAt(json, p + key.size() + 3);
}

struct Reference {
  double lat, lon, alt, speed;  // speed in m/s; NaN where the report has none
};

// Milliseconds of the day of a report's time "...Thh:mm:ss[.sss]Z"; -1 when it has none.
inline int64_t DayMs(const std::string& json) {
  const size_t p = json.find("\"time\":\"");
  if (p == std::string::npos) return -1;
  const size_t t = json.find('T', p + 8);
  if (t == std::string::npos || t + 9 > json.size()) return -1;
  const int h = std::atoi(json.c_str() + t + 1), m = std::atoi(json.c_str() + t + 4);
  const double s = NumberAt(json, t + 7);
  return std::llround((h * 3600 + m * 60 + s) * 1000);
}

// The last report with a position of each time of day (reports without one say nothing of the
// fix; the date is not compared, the reference dates one log decades off).
inline std::map<int64_t, Reference> References(const std::string& chk) {
  std::map<int64_t, Reference> out;
  std::istringstream in(chk);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("{\"class\":\"TPV\"", 0) != 0) continue;
    const int64_t ms = DayMs(line);
    const double lat = Member(line, "lat"), lon = Member(line, "lon");
    if (ms < 0 || std::isnan(lat) || std::isnan(lon)) continue;
    double alt = Member(line, "altMSL");
    if (std::isnan(alt)) alt = Member(line, "alt");
    out[ms] = {lat, lon, alt, Member(line, "speed")};
  }
  return out;
}

// Milliseconds of the day of a date-time (days since 1899-12-30).
inline int64_t DayMsOf(double dateTime) {
  const double frac = dateTime - std::floor(dateTime);
  return std::llround(frac * 86400000.0) % 86400000;
}

}  // namespace nmearef
