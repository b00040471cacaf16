/*
 * BuildQxr lays out a FileSpec as the bytes of a recording file and chooses the fields by version.
 * The header grows in a builder of its own, because its length has to stand in front of it; it is
 * then copied into the outer builder, followed by the set count, the sets and the data block. The
 * outer builder notes offsets under names on the way, so that a test can overwrite a field in
 * place with PutI32 or PutI64. UseTestDevice puts a device with predictable answers into a
 * session: it registers the class under a code, then creates the device through that code.
 */
#pragma once
// Helpers for the recording tests: a byte builder that lays out qxr files field by field (apart
// from the program's own writer), and a device whose answers the tests can see.
#include "DeviceUtils.h"
#include "LogStream.h"
#include "Session.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qxtest {

// Append-only, and the methods return the builder itself, so the order of a call chain is the
// order of the bytes. Integers go out low byte first by shifting, whatever the byte order of the
// host.
struct B {
  Bytes b;
  std::map<std::string, size_t> at;  // named offsets
  // Notes the offset of the next byte to be written, so it has to be called before the field it
  // names. A name used twice keeps the later offset.
  B& mark(const std::string& name) {
    at[name] = b.size();
    return *this;
  }
  B& u8(uint8_t v) {
    b += static_cast<char>(v);
    return *this;
  }
  B& i32(int32_t v) {
    // The cast to unsigned makes the shift of a negative value well defined: -2 gives FE FF FF FF,
    // 1000 gives E8 03 00 00.
    for (int i = 0; i < 4; ++i) b += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return *this;
  }
  B& i64(int64_t v) {
    for (int i = 0; i < 8; ++i) b += static_cast<char>((static_cast<uint64_t>(v) >> (8 * i)) & 0xFF);
    return *this;
  }
  B& dbl(double v) {
    int64_t x;
    // Copies the bit pattern instead of converting the number, so 1.0 goes out as 00 00 00 00 00
    // 00 F0 3F.
    std::memcpy(&x, &v, 8);
    return i64(x);
  }
  // The prefix counts bytes, not characters, and no terminator follows: "ab" becomes 02 00 00 00
  // 61 62.
  B& str(const std::string& raw) {  // raw bytes as on disk
    i32(static_cast<int32_t>(raw.size()));
    b += raw;
    return *this;
  }
  B& strs(const std::vector<std::string>& l) {
    i32(static_cast<int32_t>(l.size()));
    for (const auto& s : l) str(s);
    return *this;
  }
  // Unlike str, the length prefix here has 64 bits.
  B& stream(const Bytes& d) {
    i64(static_cast<int64_t>(d.size()));
    b += d;
    return *this;
  }
  B& zeros(size_t n) {
    b.append(n, '\0');
    return *this;
  }
  B& raw(const Bytes& d) {
    b += d;
    return *this;
  }
};

// Overwrites four bytes and never grows b. The index is not checked, so pos + 3 has to lie inside
// b already.
inline void PutI32(Bytes& b, size_t pos, int32_t v) {
  for (int i = 0; i < 4; ++i) b[pos + i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}
inline void PutI64(Bytes& b, size_t pos, int64_t v) {
  for (int i = 0; i < 8; ++i) b[pos + i] = static_cast<char>((static_cast<uint64_t>(v) >> (8 * i)) & 0xFF);
}

// One data set as a file carries it (raw on-disk texts).
struct SetSpec {
  // Written as given, without a check against the size of daten, so files with impossible offsets
  // can be built too.
  int64_t start = 0;
  std::string name;
  uint8_t view3d = 0, legend = 0;
  Bytes chart;
  std::vector<std::string> listA;
  uint8_t dataChanged = 0;
  int32_t yAxisReduce = 0;
  int32_t records = 0, graphicRecords = 0;
  int32_t reservedInts[3] = {0, 0, 0};
  std::string chartTitle;
  std::vector<std::string> params;
  std::vector<std::string> iniV3;       // version 3 only
  std::vector<std::string> commentLines;  // versions 1 and 2
  Bytes comment;                         // version 3 on
  Bytes reservedStream;
  std::vector<std::string> listC;
  uint8_t reservedBytes[3] = {0, 0, 0};
  int32_t reservedDisplay[4] = {50, 150, 40, 100};
  int32_t swVersion = 0, elementCount = 0, clusterSize = 0;
  double created = 0;
  std::string dateTimeFormat;
  double timeBase = 0;
};

struct FileSpec {
  int32_t version = 5;
  std::string magic;  // empty: "Quorvix-Stream:V" + version
  std::string program = "V2.7.6", created = "01.02.2024, 10:11:12", saved = "02.02.2024, 11:12:13";
  Bytes comment;                            // version 3 on
  std::vector<std::string> commentLines;   // versions 1 and 2
  std::vector<std::string> info;
  std::string port = "/dev/ttyUSB0";
  uint8_t baud = 7, dataBits = 3, parity = 0, stopBits = 0;
  std::string device = "Testformat Lader";
  int32_t cluster = 20, timeStep = 1000;
  std::vector<std::string> ini;  // version 4 on
  std::vector<SetSpec> sets;
  Bytes daten;
};

// The order of the calls is the file layout; moving one shifts everything behind it. Fields that a
// version does not have are skipped without a placeholder, so filling iniV3 for a version 5 file
// has no effect on the bytes.
inline B BuildQxr(const FileSpec& f) {
  const int v = f.version;
  B h;
  h.i32(v).str(f.magic.empty() ? "Quorvix-Stream:V" + std::to_string(v) : f.magic);
  h.str(f.program).str(f.created).str(f.saved);
  if (v >= 3) h.stream(f.comment);
  else h.strs(f.commentLines);
  h.strs(f.info);
  h.str(f.port).u8(f.baud).u8(f.dataBits).u8(f.parity).u8(f.stopBits);
  h.str(f.device).i32(f.cluster).i32(f.timeStep);
  if (v >= 4) h.strs(f.ini);

  B o;
  // Counts the header bytes alone, without the eight bytes of this size field.
  o.mark("headerSize").i64(static_cast<int64_t>(h.b.size()));
  o.mark("header");
  for (const auto& [k, pos] : h.at) o.at["h." + k] = pos;
  o.raw(h.b);
  if (v >= 3) o.mark("reserved").zeros(80);
  o.mark("count").i32(static_cast<int32_t>(f.sets.size()));
  int n = 0;
  for (const auto& s : f.sets) {
    // Prefixes the marks of a set with its index, so the name of the second set is found under
    // "set1.name".
    const std::string p = "set" + std::to_string(n++) + ".";
    o.mark(p + "start").i64(s.start).mark(p + "name").str(s.name);
    if (v >= 3) {
      o.mark(p + "chart").u8(s.view3d).u8(s.legend).stream(s.chart);
      o.mark(p + "listA").strs(s.listA).u8(s.dataChanged).zeros(7).i32(s.yAxisReduce).zeros(96);
      o.i32(s.records).i32(s.graphicRecords);
      for (int32_t r : s.reservedInts) o.i32(r);
      o.str(s.chartTitle).mark(p + "params").strs(s.params);
      if (v == 3) o.strs(s.iniV3);
      o.mark(p + "comment").stream(s.comment).stream(s.reservedStream).strs(s.listC);
      for (uint8_t r : s.reservedBytes) o.u8(r);
      for (int32_t r : s.reservedDisplay) o.i32(r);
      o.zeros(72).i32(s.swVersion).i32(s.elementCount).i32(s.clusterSize).dbl(s.created);
      o.mark(p + "format").str(s.dateTimeFormat).dbl(s.timeBase).zeros(48);
    } else {
      // A version 1 set ends after this zero; a version 2 set goes on with the counts, the title
      // and the parameters.
      o.mark(p + "comment").strs(s.commentLines).i32(0);
      if (v == 2) {
        o.i32(s.records).i32(s.graphicRecords);
        for (int32_t r : s.reservedInts) o.i32(r);
        o.str(s.chartTitle).strs(s.params).i32(0).i32(0);
      }
    }
  }
  // The size has a mark apart from the data, so a test can make the two disagree by patching the
  // size alone.
  o.mark("datenSize").i64(static_cast<int64_t>(f.daten.size())).mark("daten").raw(f.daten);
  return o;
}

// A device with visible answers: the element count depends on the channel and the software version.
class TTestDevice : public TQXDevice {
 public:
  TTestDevice() { ClusterErweiterung = 3; }
  // Channel 2 gives 7 below software version 200 and 17 from 200 on, so a test can tell from the
  // number which channel and version were in force.
  int32_t DatenelementeAnzahl(int32_t channel) override { return 5 + channel + (SWVersion >= 200 ? 10 : 0); }
  uint8_t GetMaxKanal() override { return 3; }
};

inline constexpr uint8_t kTestDeviceCode = 177;

// The test device as the session's current device.
inline TQXDevice& UseTestDevice(TQXSession& session) {
  RegisterDeviceClass(kTestDeviceCode, [] { return std::make_unique<TTestDevice>(); });
  session.CreateDevice(kTestDeviceCode, "");
  return *session.Device();
}

// The same for the active session, for code that takes its device from there. The reference
// belongs to that session's device and must not be used after the device is replaced.
inline TQXDevice& UseTestDevice() {
  RegisterDeviceClass(kTestDeviceCode, [] { return std::make_unique<TTestDevice>(); });
  ActiveSession().CreateDevice(kTestDeviceCode, "");
  return *ActiveSession().Device();
}

}  // namespace qxtest
