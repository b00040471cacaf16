/*
 * Splits a byte stream into 62-byte telemetry frames and terminal text, and turns the frames into
 * 22 values. FrameChunk appends the receive time to each frame; ReceiveTime reads it back, both as
 * value 0 and to detect pauses between records. Group decodes the 16-bit numbers that
 * KonvertierenGeratedaten scales, splits into motor bytes and shows. Text goes through TypeText to
 * the terminal and, when a sink is attached, to the toolbox window.
 */
#include "Copter_QC.h"

#include "DateTime.h"
#include "DeviceDecisions.h"
#include "FieldReader.h"
#include "Framing.h"
#include "HostServices.h"
#include "LiveHelpers.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "SysUtils.h"

#include <cmath>

namespace {

const char* kTag = " (QC Copter)";
constexpr char kSTX = '\x02';

const char* const kLabels[21] = {
    QX_TRANSLATE_NOOP("LiveDaten", "Integral Roll"), QX_TRANSLATE_NOOP("LiveDaten", "Winkel Roll"),
    QX_TRANSLATE_NOOP("LiveDaten", "Integral Nick"), QX_TRANSLATE_NOOP("LiveDaten", "Winkel Nick"),
    QX_TRANSLATE_NOOP("LiveDaten", "Gyro Roll"),     QX_TRANSLATE_NOOP("LiveDaten", "Gyro Nick"),
    QX_TRANSLATE_NOOP("LiveDaten", "Gyro Gier"),     QX_TRANSLATE_NOOP("LiveDaten", "ACC Roll"),
    QX_TRANSLATE_NOOP("LiveDaten", "ACC Nick"),      QX_TRANSLATE_NOOP("LiveDaten", "ACC Z"),
    QX_TRANSLATE_NOOP("LiveDaten", "Akkuspannung"),  QX_TRANSLATE_NOOP("LiveDaten", "Motor VL/V"),
    QX_TRANSLATE_NOOP("LiveDaten", "Motor VR/R"),    QX_TRANSLATE_NOOP("LiveDaten", "Motor HL/L"),
    QX_TRANSLATE_NOOP("LiveDaten", "Motor HR/H"),    QX_TRANSLATE_NOOP("LiveDaten", "User Daten 1"),
    QX_TRANSLATE_NOOP("LiveDaten", "User Daten 2"),  QX_TRANSLATE_NOOP("LiveDaten", "User Daten 3"),
    QX_TRANSLATE_NOOP("LiveDaten", "User Daten 4"),  QX_TRANSLATE_NOOP("LiveDaten", "User Daten 5"),
    QX_TRANSLATE_NOOP("LiveDaten", "User Daten 6")};

// Reads the 16 bits as two's complement: 32767 stays 32767, 65535 becomes -1.
double Signed(uint16_t v) { return v >= 32768 ? static_cast<double>(v) - 65536.0 : v; }

// The terminal's design text: a ruler line, then nineteen lines "2" .. "9", "0", "1" .. "9", "0".
std::string DesignText() {
  std::string t = "1234567890123456789012345678901234567890";
  for (int i = 2; i <= 20; ++i) t += "\n" + std::to_string(i % 10);
  return t;
}

}  // namespace

TQXQC_Copter::TQXQC_Copter() : Terminal(DesignText()) {
  LogCreate("TQXQC_Copter");
  TimeMode = 2;
}

int32_t TQXQC_Copter::DatenelementeAnzahl(int32_t) {
  SiDevice->LogDebug("DatenelementeAnzahl : 22 + 0 (QC Copter)");
  return 22;
}

void TQXQC_Copter::TypeText(std::string_view text) {
  if (Terminal.Type(text) && Sink()) Sink()->TerminalTextChanged(Terminal.Text());
}

void TQXQC_Copter::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  // The unfinished frame from the last call goes in front, so a frame may be spread over several
  // chunks.
  Bytes buffer = rest + chunk;
  rest.clear();
  size_t pos = 0;
  while (pos < buffer.size()) {
    const size_t stx = buffer.find(kSTX, pos);
    if (stx == Bytes::npos) {
      // No frame: terminal text.
      TypeText(std::string_view(buffer).substr(pos));
      return;
    }
    if (stx > pos) {
      // Text in front of a frame (the tail of a broken frame or text) goes, up to the STX.
      SiDevice->LogVerbose("DATEN GELÖSCHT !!!!!!");
      pos = stx;
    }
    // A frame still short of 62 bytes waits in rest, starting at its STX. With 100 bytes and
    // frames at 0 and 62, one telegram goes out and 38 bytes are kept.
    if (buffer.size() - pos < kFrame) break;
    // A day number with five digits before the point gives 16 characters, which makes the 78 of
    // kLength. A decimal comma is turned into a point so that the stored form is the same
    // everywhere.
    std::string time = Format("%5.10f", {HostNow()});
    for (char& c : time)
      if (c == ',') c = '.';
    telegrams.push_back(buffer.substr(pos, kFrame) + time);
    pos += kFrame;
  }
  rest = buffer.substr(pos);
}

uint16_t TQXQC_Copter::Group(const Bytes& frame, int i) {
  const TQXFieldReader f(frame);
  const int p = 1 + 3 * i;
  // Three characters, each offset by 94, carry 16 bits: six from a, five from b and five from c.
  // The low byte takes a and the top of b, the high byte the lower three bits of b and then c. For
  // a = 5, b = 10, c = 3, low is 20 + 1 = 21, high is 64 + 3 = 67, and the result is 17173.
  const auto a = static_cast<uint8_t>(f.Byte(p) - 94), b = static_cast<uint8_t>(f.Byte(p + 1) - 94),
             c = static_cast<uint8_t>(f.Byte(p + 2) - 94);
  const auto low = static_cast<uint8_t>(4 * a + b / 8);
  const auto high = static_cast<uint8_t>(32 * (b % 8) + c);
  return static_cast<uint16_t>(256 * high + low);
}

TDateTime TQXQC_Copter::ReceiveTime(const Bytes& telegram) {
  if (telegram.size() < kLength) return 0;
  return ReceiveTimeOf(telegram.substr(kFrame, kLength - kFrame));
}

bool TQXQC_Copter::DatenGueltig(const Bytes& t) {
  // 63 asks for at least one byte behind the 62-byte frame, so a frame without its time stamp
  // fails.
  return LogDatenGueltig(t.size() >= 63 && t[0] == kSTX && t[60] == '\r' && t[61] == '\n', kTag);
}

bool TQXQC_Copter::IsLogData(const Bytes&) { return LogIsLogData(true, kTag); }

bool TQXQC_Copter::DatensatzAenderung(const Bytes& record, bool first) {
  // Consecutive records more than 3 whole seconds apart (either way) belong to different sets.
  const TDateTime t = ReceiveTime(record);
  // Times are in days, hence 86400. The small addend keeps rounding noise from pushing a whole
  // second down before floor: 3.9 s counts as 3 and is no gap, 4.0 s counts as 4 and is one.
  const bool gap = LastTime >= 0 && std::floor(std::fabs(t - LastTime) * 86400.0 + 1e-6) > 3;
  // A gap is passed on as a first record, and the splitter sees every record whether or not there
  // was a gap.
  const bool result = Split.Judge(TQXRecordView(record), first || gap);
  LastTime = t;
  if (result) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz") + kTag);
  return result;
}

void TQXQC_Copter::DatensatzName(const Bytes&, std::string& name) {
  name = "Livedaten  [" + FormatDateTime(FormatSettings().LongTimeFormat, HostNow()) + "]";
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + kTag; });
}

void TQXQC_Copter::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t, uint32_t,
                                           int32_t, LiveDisplays& live, TQXValues& values) {
  TimeMode = 2;
  double v[22];
  v[0] = ReceiveTime(telegram);
  for (int g = 0; g <= 9; ++g) v[1 + g] = Signed(Group(telegram, g));
  // Group 10 is unsigned; a raw 500 gives 500 * 0.0048828125 * 4.0303 = 9.84 V.
  v[11] = Group(telegram, 10) * 0.0048828125 * 4.0303;
  // Each of these two groups holds two motor values, low byte first: 15440 gives 80 and 60. From
  // here on the value index runs ahead of the group number, so groups 13 to 18 land in v[16] to
  // v[21].
  const uint16_t m1 = Group(telegram, 11), m2 = Group(telegram, 12);
  v[12] = m1 & 0xFF;
  v[13] = m1 >> 8;
  v[14] = m2 & 0xFF;
  v[15] = m2 >> 8;
  for (int g = 13; g <= 18; ++g) v[3 + g] = Signed(Group(telegram, g));
  if (updateLive) {
    ShowGauge(live, 1, v[11]);
    ShowGauge(live, 2, 0);
    ShowGauge(live, 3, 0);
    TQXLiveBlock block(live, TQXNumberDigits{FloatNumber(v[11], "0.000\" V\""), FloatNumber(0, "0.000\" A\""), WholeNumber(0, " mAh")}, 21);
    // v[0] is the time and has no row, so the label of v[i] is kLabels[i - 1].
    for (int i = 1; i <= 21; ++i)
      block.Row(kLabels[i - 1], i == 11 ? FormatNumber(v[11], "%2.3f V") : FormatNumber(v[i], "%6.2f"));
    block.CellBars(&v[12], 4);
  }
  if (!replay) return;
  for (size_t i = 0; i < 22; ++i) {
    values[i].Value = v[i];
    values[i].Valid = true;
  }
  SetFloatPanelLines(live, {FloatNumber(v[11], "0.000\" V\"")}, "0.000 A\r\n0 mAh");
}
