#include "Nmea.h"
#include "Messages.h"

#include "GlobalUtils.h"
#include "LiveRows.h"
#include "Log.h"
#include "NMEA_Utils.h"
#include "RecordView.h"
#include "SysUtils.h"

#include <cmath>
#include <cstdlib>

namespace {

const char* const kTag = " (TQXGPS_NMEA)";
const char* const kFixStart = "$GPRMC";

bool Contains(const std::string& s, const char* sub) { return s.find(sub) != std::string::npos; }

// Field i of a split sentence, empty when the sentence has fewer fields.
const std::string& Field(const TStringList& f, size_t i) {
  static const std::string kEmpty;
  return i < f.size() ? f[i] : kEmpty;
}

// The telegram part of what the decoder receives: on the fill path the stored record carries the
// 8-byte trailer behind the fix's last line end, which must not be read as a sentence.
Bytes FixText(const Bytes& data, bool stored) {
  if (stored) {
    const TQXRecordView view(data);
    const size_t n = static_cast<size_t>(view.TelegramSize());
    if (view.HasTrailer() && n > 0 && data[n - 1] == '\n') return data.substr(0, n);
  }
  return data;
}

}  // namespace

TStringList NmeaTelegramLines(const Bytes& telegram) {
  TStringList lines = NmeaSplit(telegram, '\n');
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

TQXGPS_NMEA::TQXGPS_NMEA() {
  SiDevice->LogDebug(".Create TQXGPS_NMEA Objekt ");
  LastFixTime = 0;
}

bool TQXGPS_NMEA::ExtractNextData(const Bytes& buffer, Bytes& telegram, Bytes& rest) {
  auto track = SiDevice->TrackMethod("ExtractNextData");
  SiDevice->LogLazy(TSiLevel::Debug, [&] {
    return "Data: " + StrToReadableAscii(buffer) + " | Länge: " + std::to_string(buffer.size());
  });
  telegram.clear();
  rest = buffer;

  // Cut complete sentences: "$" up to the second checksum digit, once one more character has
  // arrived behind it.
  for (;;) {
    const size_t s = rest.find('$');
    const size_t star = rest.find('*');
    if (s == std::string::npos || star == std::string::npos) break;
    const size_t e = star + 3;  // first character behind the checksum digits
    if (rest.size() < e + 1) break;
    std::string sentence = s < e ? rest.substr(s, e - s) : std::string();
    if (sentence.size() > kMaxSentenceLength) sentence.resize(kMaxSentenceLength);
    Sentences.push_back(sentence + "\r\n");
    rest.erase(0, e);
  }

  size_t fixes = 0;
  for (const auto& entry : Sentences)
    if (Contains(entry, kFixStart)) ++fixes;
  while (!Sentences.empty() && !Contains(Sentences.front(), kFixStart)) Sentences.pop_front();

  if (fixes >= 2) {
    telegram = Sentences.front();
    Sentences.pop_front();
    while (!Sentences.empty() && !Contains(Sentences.front(), kFixStart)) {
      telegram += Sentences.front();
      Sentences.pop_front();
    }
  } else if (Sentences.size() > kMaxSentencesPerFix) {
    // A fix whose end never comes (no further "$GPRMC") is given up rather than kept growing.
    SiDevice->LogWarning("ExtractNextData --> zu viele Sätze ohne neuen Fix, verworfen" + std::string(kTag));
    Sentences.clear();
  }

  if (rest.size() > kMaxRestLength) rest.clear();
  return !telegram.empty();
}

bool TQXGPS_NMEA::DatenGueltig(const Bytes& telegram) {
  const TStringList lines = NmeaTelegramLines(telegram);
  bool ok = !lines.empty();
  for (const auto& line : lines) {
    if (!NmeaSentenceValid(line)) {
      ok = false;
      break;
    }
  }
  if (ok)
    SiDevice->LogLazy(TSiLevel::Verbose, [&] { return std::string("DatenGueltig --> Daten gültig") + kTag; });
  else
    SiDevice->LogLazy(TSiLevel::Warning, [&] { return std::string("DatenGueltig --> Daten NICHT gültig") + kTag; });
  return ok;
}

bool TQXGPS_NMEA::IsLogData(const Bytes& telegram) {
  bool log = false;
  for (const auto& line : NmeaTelegramLines(telegram)) {
    if (!Contains(line, "RMC")) continue;
    const TStringList f = NmeaSplit(line, ',');
    log = f.size() > 2 && f[2] == "A";
    break;
  }
  if (log)
    SiDevice->LogLazy(TSiLevel::Verbose, [&] { return std::string("IsLogData --> Daten gültig") + kTag; });
  else
    SiDevice->LogLazy(TSiLevel::Warning, [&] { return std::string("IsLogData --> Daten NICHT gültig") + kTag; });
  return log;
}

bool TQXGPS_NMEA::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  const uint32_t marker = view.Marker();
  const int32_t counter = static_cast<int32_t>(view.Counter());

  TDateTime t = 0;
  for (const auto& line : NmeaTelegramLines(view.Telegram())) {
    if (!Contains(line, "RMC")) continue;
    SiDevice->LogLazy(TSiLevel::Verbose, [&] { return StrToReadableAscii(line); });
    t = NmeaRmcDateTime(NmeaGetBody(line));
    break;
  }

  // Whole seconds between the two fixes, from whole milliseconds so that 21 s never read as 20.
  const double ms = std::fabs(t - LastFixTime) * 86400000.0;
  const bool gap = ms > 1e15 || std::llround(ms) / 1000 > 20;
  const bool result = first || gap || (marker & kMarkerNewDataSet) != 0 || counter < LastCounter ||
                      static_cast<int64_t>(counter) > static_cast<int64_t>(LastCounter) + 5;
  LastCounter = counter;
  LastFixTime = t;
  if (result)
    SiDevice->LogLazy(TSiLevel::Verbose,
                      [&] { return std::string("DatensatzAenderung --> Neuer Datensatz Kanal") + kTag; });
  return result;
}

void TQXGPS_NMEA::DatensatzName(const Bytes& telegram, std::string& name) {
  name = "NMEA";
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name; });
}

int32_t TQXGPS_NMEA::GetGPSSeriesIndex(uint8_t kind) {
  switch (kind) {
    case 0: return 1;  // longitude
    case 1: return 0;  // latitude
    case 2: return 4;  // altitude
    case 3: return 3;  // speed
    default: return -1;
  }
}

void TQXGPS_NMEA::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                                          uint32_t counter, int32_t timeStepMs, LiveDisplays& live,
                                          TQXValues& values) {
  TimeMode = 2;
  double v[10] = {};
  for (const auto& line : NmeaTelegramLines(FixText(telegram, replay && !updateLive))) {
    if (Contains(line, "RMC")) {
      v[0] = NmeaRmcDateTime(NmeaGetBody(line));
      const TStringList f = NmeaSplit(line, ',');
      v[1] = NmeaCoordToDegrees(Field(f, 3), Field(f, 4));
      v[2] = NmeaCoordToDegrees(Field(f, 5), Field(f, 6));
      v[4] = NmeaFieldValue(Field(f, 7)) * 1.852;
      v[3] = NmeaFieldValue(Field(f, 8));
    }
    if (Contains(line, "GGA")) {
      const TStringList f = NmeaSplit(line, ',');
      v[5] = NmeaFieldValue(Field(f, 9));
      v[6] = NmeaFieldValue(Field(f, 7));
    }
    if (Contains(line, "GSA")) {
      const TStringList f = NmeaSplit(line, ',');
      v[7] = NmeaFieldValue(Field(f, 15));
      v[8] = NmeaFieldValue(Field(f, 16));
      std::string vdop = Field(f, 17);
      const size_t star = vdop.find('*');
      if (star != std::string::npos) vdop.resize(star);
      v[9] = NmeaFieldValue(vdop);
    }
  }

  if (updateLive) {
    TQXLiveBlock(live, {Format("%5.3f", {v[1]}), Format("%5.3f", {v[2]}), Format("%5.3f", {v[5]})}, 10)
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Sekunden"), FloatToStr(v[0]))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Latitude"), Format("%3.6f °", {v[1]}))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Longitude"), Format("%3.6f °", {v[2]}))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Course"), Format("%3.1f °", {v[3]}))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Speed"), Format("%3.2f km/h", {v[4]}))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Altitude"), Format("%4.2f m", {v[5]}))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Sats in View"), Format("%2f", {v[6]}))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "PDOP"), Format("%3.1f", {v[7]}))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "HDOP"), Format("%3.1f", {v[8]}))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "VDOP"), Format("%3.1f", {v[9]}));
  }

  if (replay) {
    for (size_t i = 0; i < 10; ++i) {
      values[i].Value = v[i];
      values[i].Valid = true;
    }
  }
}
