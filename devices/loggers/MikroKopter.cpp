/*
 * Turns telegrams of packed signed 16-bit words into live rows and curve values. FrameChunk cuts
 * the port's bytes into telegrams, DatenGueltig accepts two bare frame lengths, and
 * KonvertierenGeratedaten has Words take the telegram apart with the help of DecodePayload. Words
 * also accepts the longer stored form with its trailer, which DatenGueltig does not. Value 0 is
 * the time worked out from the record counter, and word n becomes value n.
 */
#include "MikroKopter.h"

#include "ChartLayout.h"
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

namespace {

const char* kTag = " (MikroKopter)";
constexpr size_t kShort = 74, kLong = 94, kTrailer = static_cast<size_t>(kRecordTrailerSize);

}  // namespace

TQXMikroKopter::TQXMikroKopter() { LogCreate("TQXMikroKopter"); }

int32_t TQXMikroKopter::DatenelementeAnzahl(int32_t) {
  SiDevice->LogDebug("DatenelementeAnzahl : 1 + 32 (MikroKopter)");
  // The time plus the 32 words of the long frame; a short frame fills 17 of these.
  return 33;
}

void TQXMikroKopter::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  FrameLines('\r', chunk, rest, telegrams);
}

// Undoes a packing of three bytes into four 6-bit characters, where "=" stands for 0 and "|" for
// 63. For example ">?@A" holds 1, 2, 3, 4 and gives the bytes 4, 32 and 196. One to three
// characters left over at the end are dropped.
Bytes TQXMikroKopter::DecodePayload(std::string_view payload) {
  Bytes out;
  out.reserve(payload.size() / 4 * 3);
  for (size_t i = 0; i + 4 <= payload.size(); i += 4) {
    uint8_t c[4];
    for (size_t k = 0; k < 4; ++k) c[k] = static_cast<uint8_t>(static_cast<uint8_t>(payload[i + k]) - 61);
    out += static_cast<char>(static_cast<uint8_t>(c[0] * 4 + c[1] / 16));
    out += static_cast<char>(static_cast<uint8_t>((c[1] % 16) * 16 + c[2] / 4));
    out += static_cast<char>(static_cast<uint8_t>((c[2] % 4) * 64 + c[3]));
  }
  return out;
}

std::vector<int16_t> TQXMikroKopter::Words(const Bytes& telegram) {
  // A stored record carries the 8-byte trailer behind the frame.
  const size_t n = telegram.size();
  // The length alone selects the layout. With the trailer of 8 the accepted lengths are 74 and 82
  // for the short frame, 94 and 102 for the long one.
  const size_t frame = n == kShort || n == kShort + kTrailer ? kShort
                       : n == kLong || n == kLong + kTrailer ? kLong
                                                                       : 0;
  if (frame == 0) return {};
  const int count = frame < kLong ? 16 : 32;
  // Three characters in front and three behind are not payload. The long frame leaves 88
  // characters, which decode to 66 bytes, just enough for word 32 read at 2 * 32.
  const Bytes bytes = DecodePayload(std::string_view(telegram).substr(3, frame - 6));
  const TQXFieldReader f(bytes);
  std::vector<int16_t> w(static_cast<size_t>(count));
  for (int i = 1; i <= count; ++i) w[static_cast<size_t>(i - 1)] = static_cast<int16_t>(f.WordLE(2 * i));
  return w;
}

bool TQXMikroKopter::DatenGueltig(const Bytes& t) {
  // The length test comes first, so the indexed characters exist.
  const bool ok = (t.size() == kShort || t.size() == kLong) && t[0] == '#' && t[1] == '\0' && t.back() == '\r';
  return LogDatenGueltig(ok, kTag);
}

bool TQXMikroKopter::IsLogData(const Bytes& t) { return LogIsLogData(t.size() > 2 && t[2] == 'D', kTag); }

bool TQXMikroKopter::DatensatzAenderung(const Bytes& record, bool first) {
  LastCounter = static_cast<int32_t>(TQXRecordView(record).Counter());
  if (first) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz") + kTag);
  return first;
}

void TQXMikroKopter::DatensatzName(const Bytes&, std::string& name) {
  name = "MikroKopter Log  (" + FormatDateTime(FormatSettings().LongTimeFormat, HostNow()) + ")";
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + kTag; });
}

void TQXMikroKopter::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t,
                                             uint32_t counter, int32_t timeStepMs, LiveDisplays& live,
                                             TQXValues& values) {
  // The conversion to double comes before the product, so a long recording cannot overflow 32
  // bits. Counter 5 at a step of 200 ms gives 1.0 s.
  const double time = static_cast<double>(counter) * timeStepMs / 1000.0;
  const std::vector<int16_t> w = Words(telegram);
  if (w.empty()) return;
  ValueCount = static_cast<uint8_t>(w.size());
  if (updateLive) {
    // The gauges show words 13 to 16, which both frame lengths contain.
    for (int g = 0; g < 4; ++g) ShowGauge(live, g + 1, w[static_cast<size_t>(12 + g)]);
    TQXLiveBlock block(live, {"0.000 V", "0.000 A", "0 mAh"}, ValueCount + 1);
    block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Sekunden"), ShortNumber(time));
    const auto& names = DataInfo[0].WertVorgaben;
    // Entry 0 of the names belongs to the time, so word r, stored at w[r - 1], takes name r. A
    // word without a name still gets its row, which keeps the rows at the announced ValueCount +
    // 1.
    for (size_t r = 1; r <= w.size(); ++r) {
      const std::string title = r < names.size() && !names[r].Name.empty()
                                    ? CurveAxisTitle(names[r].Name, names[r].Einheit)
                                    : std::string();
      block.Row(title, WholeNumber(w[r - 1]));
    }
  }
  if (!replay) return;
  values[0].Value = time;
  values[0].Valid = true;
  // After a short frame the values 17 to 32 stay as the caller passed them.
  for (size_t i = 0; i < w.size(); ++i) {
    values[i + 1].Value = w[i];
    values[i + 1].Valid = true;
  }
}

void TQXMikroKopter::DatenAnfordernTimer() {
  SiSerialData->LogMessage("Anforderungs-Tick (Mikrokopter): keine Anforderung gesendet");
}
