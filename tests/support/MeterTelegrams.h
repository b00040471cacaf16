/*
 * Builds raw device messages in memory, so that a test can feed a driver the same bytes a serial
 * line would deliver. The fixed-layout builders fill a buffer of the full length first and then
 * overwrite fields at set offsets, leaving the filler as separator. Numbers go in as zero-padded
 * text or as high-byte-first words. Nothing is shared between calls; the CDR values travel in a
 * struct whose defaults a test changes one by one.
 */
#pragma once
// Telegrams of the meters and balancers as the devices send them, for the driver tests and the
// pseudo-terminal runs.
#include "SysUtils.h"
#include "Types.h"

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

namespace meters {

// Taking int lets a caller write bytes above 7Fh in braces without a narrowing error; each value
// keeps its low eight bits.
inline Bytes ByteList(std::initializer_list<int> v) {
  Bytes b;
  for (int x : v) b += static_cast<char>(x);
  return b;
}

// Feigao: a 12-byte block with its 16h 08h head and its letter.
inline Bytes FeigaoBlock(char letter, char fill = 'x') {
  Bytes b(12, fill);
  b[0] = 0x16;
  b[1] = 0x08;
  b[6] = letter;
  return b;
}
// Six blocks in ascending letter order, 72 bytes in all.
inline Bytes FeigaoSorted() {
  return FeigaoBlock('g') + FeigaoBlock('h') + FeigaoBlock('i') + FeigaoBlock('m') + FeigaoBlock('n') + FeigaoBlock('o');
}

// The word follows the AAh mark high byte first: 1234h gives AA 12 34.
inline Bytes GmvisFrame(int word) {
  return Bytes{static_cast<char>(0xAA), static_cast<char>(word >> 8), static_cast<char>(word & 0xFF)};
}

// The default values make 55 characters up to the bar, so five x fill the line to 60; longer
// values are not cut.
inline Bytes EmeterLine(const std::string& v = "12.10", const std::string& a = "15.20", const std::string& b = "0.00",
                        const std::string& t = "00:01:05", const std::string& r = "9000") {
  Bytes s = "V:" + v + " A:" + a + " B:" + b + " R:" + r + " E:0 M:120 N:0 T:" + t + "|";
  while (s.size() < 60) s += 'x';
  return s;
}

// Pulsar Equal: the 90 characters the balancer sends.
inline Bytes PulsarEqualRaw(char mode, int cells, int type, const std::vector<int>& mv, const std::string& loads) {
  Bytes b(90, ' ');
  b[0] = '#';
  b[1] = mode;
  b[2] = static_cast<char>(cells);
  b[3] = static_cast<char>(type);
  for (int k = 0; k < 12; ++k) {
    const int v = k < static_cast<int>(mv.size()) ? mv[static_cast<size_t>(k)] : 0;
    // Four digits replace four characters, so a value must lie in 0 to 9999; a fifth character
    // would shift all that follows. Cells past the end of mv read 0000.
    const std::string d = Format("%.4d", {v});
    b.replace(static_cast<size_t>(5 + 7 * k), 4, d);
    b[static_cast<size_t>(10 + 7 * k)] = k < static_cast<int>(loads.size()) ? loads[static_cast<size_t>(k)] : '0';
  }
  b[88] = '\r';
  b[89] = '\n';
  return b;
}

// CDR 5000: the fields of the 109 bytes.
struct Cdr {
  // Flags, cycles and humidity go out as single bytes, the other numbers as 16-bit words.
  int flags1 = 9, cycle1 = 3, flags2 = 0, cycle2 = 0;
  int volt1 = 4200, amp1 = 150, volt2 = 0, amp2 = 0;
  int charged1 = 1200, discharged1 = 300, charged2 = 0, discharged2 = 0;
  int input = 1250, temp = 25, w7 = 7, humidity = 40, res1 = 12, res2 = 13;
  std::array<int, 6> cells = {4000, 4005, 4010, 4015, 4020, 4025};
  bool aa = false;
};

// pos counts from 1 and names the high byte: 4200 (1068h) at 78 puts 10h in b[77] and 68h in
// b[78].
inline void CdrWord(Bytes& b, int pos, int v) {
  b[static_cast<size_t>(pos - 1)] = static_cast<char>((v >> 8) & 0xFF);
  b[static_cast<size_t>(pos)] = static_cast<char>(v & 0xFF);
}

// The raw 109 bytes as the charger sends them.
inline Bytes CdrRaw(const Cdr& c) {
  Bytes b(109, '\0');
  const char s = static_cast<char>(c.aa ? 0xAA : 0xE0), e = static_cast<char>(c.aa ? 0x55 : 0xE2);
  b[0] = b[1] = b[2] = s;
  b[107] = b[108] = e;
  b[5] = static_cast<char>(c.cycle1);
  b[6] = static_cast<char>(c.flags1);
  CdrWord(b, 40, c.res1);
  CdrWord(b, 42, c.discharged1);
  CdrWord(b, 44, c.charged1);
  CdrWord(b, 50, c.discharged2);
  CdrWord(b, 52, c.charged2);
  CdrWord(b, 60, c.temp);
  CdrWord(b, 62, c.w7);
  CdrWord(b, 64, c.amp2);
  CdrWord(b, 68, c.input);
  CdrWord(b, 70, c.amp1);
  b[71] = static_cast<char>(c.humidity);
  CdrWord(b, 76, c.volt2);
  CdrWord(b, 78, c.volt1);
  CdrWord(b, 88, c.res2);
  b[89] = static_cast<char>(c.flags2);
  b[90] = static_cast<char>(c.cycle2);
  // The last cell fills b[105] and b[106], right before the end marks.
  for (int i = 0; i < 6; ++i) CdrWord(b, 96 + 2 * i, c.cells[static_cast<size_t>(i)]);
  return b;
}

// LipoBal: a measurement line; current < 0: five blanks.
inline Bytes LipoBalMeasure(char kind, int time, int mv, int ma, const std::array<int, 7>& cells, char mode = 'L') {
  Bytes b(66, ' ');
  b[0] = kind;
  b[1] = ':';
  b.replace(2, 5, Format("%.5d", {time}));
  b[7] = ':';
  b.replace(8, 5, Format("%.5d", {mv}));
  if (ma >= 0) b.replace(14, 5, Format("%.5d", {ma}));
  b[19] = ':';
  b[20] = mode;
  // The seventh cell ends at b[65], the last character before CR LF.
  for (int i = 0; i < 7; ++i) b.replace(static_cast<size_t>(25 + 6 * i), 5, Format("%.5d", {cells[static_cast<size_t>(i)]}));
  return b + "\r\n";
}

// temp must have five characters, or the mode and line end miss their places.
inline Bytes TestLoggerLine(int time, int mv, int ma, int mah, char mode = '1', char first = '1',
                            const char* temp = "-0123") {
  Bytes b(48, ' ');
  b[0] = first;
  b.replace(2, 6, Format("%.6d", {time}));
  b.replace(9, 5, Format("%.5d", {mv}));
  b.replace(15, 5, Format("%.5d", {ma}));
  b.replace(21, 6, Format("%.6d", {mah}));
  b.replace(28, 6, "000007");
  b.replace(35, 5, temp);
  b[41] = mode;
  b[46] = '\r';
  b[47] = '\n';
  return b;
}

}  // namespace meters
