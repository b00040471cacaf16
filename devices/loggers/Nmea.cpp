#include "Nmea.h"
#include "DatasetDisplay.h"
#include "Messages.h"

#include "GlobalUtils.h"
#include "LiveRows.h"
#include "Log.h"
#include "NMEA_Utils.h"
#include "RecordView.h"
#include "SysUtils.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

const char* const kTag = " (TQXGPS_NMEA)";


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

TQXGPS_NMEA::TQXGPS_NMEA() { SiDevice->LogDebug(".Create TQXGPS_NMEA Objekt "); }

void TQXGPS_NMEA::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  auto track = SiDevice->TrackMethod("FrameChunk");
  rest += chunk;
  SiDevice->LogLazy(TSiLevel::Debug, [&] {
    return "Data: " + StrToReadableAscii(rest) + " | Länge: " + std::to_string(rest.size());
  });
  CutSentences(rest, false);
  if (rest.size() > kMaxRestLength) rest.clear();
  for (Bytes fix = NextFix(); !fix.empty(); fix = NextFix()) telegrams.push_back(std::move(fix));
}

void TQXGPS_NMEA::CutSentences(Bytes& rest, bool atEnd) {
  // Complete sentences: "$" up to the second checksum digit, once one more character has arrived
  // behind it (at the end of the data, without it).
  size_t pos = 0;
  for (;;) {
    const size_t s = rest.find('$', pos);
    const size_t star = rest.find('*', pos);
    if (s == std::string::npos || star == std::string::npos) break;
    const size_t e = star + 3;  // first character behind the checksum digits
    if (rest.size() < e + (atEnd ? 0 : 1)) break;
    std::string sentence = s < e ? rest.substr(s, e - s) : std::string();
    if (sentence.size() > kMaxSentenceLength) sentence.resize(kMaxSentenceLength);
    Sentences.push_back(sentence + "\r\n");
    pos = e;
  }
  rest.erase(0, pos);
}

Bytes TQXGPS_NMEA::NextFix(bool atEnd) {
  Bytes telegram;

  // Sentences in front of the first RMC matter only when they are a GGA or GSA (receivers that
  // send them before the RMC of the same second).
  while (!Sentences.empty() && NmeaFixSentenceKind(Sentences.front()) == 0) Sentences.pop_front();

  size_t r1 = Sentences.size(), r2 = Sentences.size();
  for (size_t i = 0; i < Sentences.size(); ++i) {
    if (NmeaFixSentenceKind(Sentences[i]) != 'R') continue;
    if (r1 == Sentences.size()) r1 = i;
    else {
      r2 = i;
      break;
    }
  }

  if (r2 < Sentences.size() || (atEnd && r1 < Sentences.size())) {
    // The fix of the RMC at r1. Where a GGA of the RMC's UTC time came (before or behind the RMC):
    // that GGA, the GSA behind it and the other sentences up to the next RMC. Without one: every
    // sentence up to the next RMC, but a GGA of the next RMC's time, and the GSA behind it, wait
    // for that RMC.
    const std::string rmcTime = NmeaTimeField(Sentences[r1]);
    const std::string nextTime = r2 < Sentences.size() ? NmeaTimeField(Sentences[r2]) : std::string();
    size_t gga = Sentences.size(), gsa = Sentences.size();
    for (size_t i = 0; i < r2; ++i)
      if (NmeaFixSentenceKind(Sentences[i]) == 'G' && NmeaSameTime(NmeaTimeField(Sentences[i]), rmcTime)) gga = i;
    std::vector<bool> taken(r2, false);
    if (gga < Sentences.size()) {
      for (size_t i = gga + 1; i < r2; ++i) {
        const char k = NmeaFixSentenceKind(Sentences[i]);
        if (k == 'G') break;
        if (k == 'S') {
          gsa = i;
          break;
        }
      }
      for (size_t i = r1 + 1; i < r2; ++i) taken[i] = NmeaFixSentenceKind(Sentences[i]) == 0;
    } else {
      bool nextOwn = false;  // behind a GGA of the next RMC's time
      for (size_t i = r1 + 1; i < r2; ++i) {
        const char k = NmeaFixSentenceKind(Sentences[i]);
        if (k == 'G') nextOwn = NmeaSameTime(NmeaTimeField(Sentences[i]), nextTime);
        taken[i] = k == 0 || !nextOwn;
      }
    }
    telegram = Sentences[r1];
    if (gga < Sentences.size()) telegram += Sentences[gga];
    if (gsa < Sentences.size()) telegram += Sentences[gsa];
    for (size_t i = r1 + 1; i < r2; ++i)
      if (taken[i] && i != gga && i != gsa) telegram += Sentences[i];
    // Keep the GGA and GSA between the two RMCs that this fix did not take: they may belong to
    // the next second.
    std::deque<std::string> keep;
    for (size_t i = r1 + 1; i < Sentences.size(); ++i) {
      if (i >= r2 || (!taken[i] && i != gga && i != gsa)) keep.push_back(std::move(Sentences[i]));
    }
    Sentences.swap(keep);
  } else if (Sentences.size() > kMaxSentencesPerFix) {
    // A fix whose end never comes (no further RMC) is given up rather than kept growing.
    SiDevice->LogWarning("ExtractNextData --> zu viele Sätze ohne neuen Fix, verworfen" + std::string(kTag));
    Sentences.clear();
  }

  return telegram;
}

void TQXGPS_NMEA::HeldTelegrams(std::vector<Bytes>& telegrams) {
  // A last sentence whose end no further character marked (an import's last line).
  CutSentences(RestBuffer, true);
  RestBuffer.clear();
  for (Bytes done = NextFix(); !done.empty(); done = NextFix()) telegrams.push_back(std::move(done));
  Bytes fix = NextFix(true);
  Sentences.clear();
  if (fix.empty()) return;
  // Complete: the RMC's time and date and its position.
  const TStringList lines = NmeaTelegramLines(fix);
  const std::string rmc = lines.empty() ? std::string() : lines.front();
  const TStringList f = NmeaSplit(rmc.substr(0, rmc.find('*')), ',');
  if (DecodeFix(fix).V[0] > 0 && !Field(f, 3).empty() && !Field(f, 5).empty()) telegrams.push_back(std::move(fix));
}

void TQXGPS_NMEA::DeviceFirstOpen(IQXDevicePort&) {
  // What an earlier transmission left is no fix of this one.
  Sentences.clear();
  RestBuffer.clear();
}

const TQXGPS_NMEA::TParsed& TQXGPS_NMEA::Parsed(const Bytes& fixText) {
  return parsed_.Get(fixText, 0, [](const Bytes& t, TParsed& p) { p = Parse(t); });
}

TQXGPS_NMEA::TParsed TQXGPS_NMEA::Parse(const Bytes& fixText) {
  TParsed p;
  const TStringList lines = NmeaTelegramLines(fixText);
  p.Valid = !lines.empty();
  for (const auto& line : lines)
    if (!NmeaSentenceValid(line)) {
      p.Valid = false;
      break;
    }
  p.Log = false;
  for (const auto& line : lines) {
    if (NmeaFixSentenceKind(line) != 'R') continue;
    const TStringList f = NmeaSplit(line, ',');
    p.Log = f.size() > 2 && f[2] == "A";
    break;
  }
  p.Fix = DecodeFix(fixText);
  return p;
}

bool TQXGPS_NMEA::DatenGueltig(const Bytes& telegram) {
  const bool ok = Parsed(telegram).Valid;
  if (ok)
    SiDevice->LogLazy(TSiLevel::Verbose, [&] { return std::string("DatenGueltig --> Daten gültig") + kTag; });
  else
    SiDevice->LogLazy(TSiLevel::Warning, [&] { return std::string("DatenGueltig --> Daten NICHT gültig") + kTag; });
  return ok;
}

bool TQXGPS_NMEA::IsLogData(const Bytes& telegram) {
  const bool log = Parsed(telegram).Log;
  if (log)
    SiDevice->LogLazy(TSiLevel::Verbose, [&] { return std::string("IsLogData --> Daten gültig") + kTag; });
  else
    SiDevice->LogLazy(TSiLevel::Warning, [&] { return std::string("IsLogData --> Daten NICHT gültig") + kTag; });
  return log;
}

bool TQXGPS_NMEA::TFixSplit::Next(TDateTime t, uint32_t marker, int32_t counter, bool first, int32_t allowance) {
  // Whole seconds between the two fixes, from whole milliseconds so that 21 s never read as 20.
  const double ms = std::fabs(t - LastFixTime) * 86400000.0;
  const bool gap = ms > 1e15 || std::llround(ms) / 1000 > 20;
  const bool starts = first || gap || (marker & kMarkerNewDataSet) != 0 || counter < LastCounter ||
                      static_cast<int64_t>(counter) > static_cast<int64_t>(LastCounter) + allowance;
  LastCounter = counter;
  LastFixTime = t;
  if (starts) SetStart = t;
  return starts;
}

bool TQXGPS_NMEA::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  const uint32_t marker = view.Marker();
  const int32_t counter = static_cast<int32_t>(view.Counter());

  const Bytes fixText = view.Telegram();
  const TDateTime t = Parsed(fixText).Fix.V[0];
  SiDevice->LogLazy(TSiLevel::Verbose, [&] {
    for (const auto& line : NmeaTelegramLines(fixText))
      if (NmeaFixSentenceKind(line) == 'R') return StrToReadableAscii(line);
    return std::string();
  });

  const bool result = Split.Next(t, marker, counter, first, CounterAllowance);
  if (result)
    SiDevice->LogLazy(TSiLevel::Verbose,
                      [&] { return std::string("DatensatzAenderung --> Neuer Datensatz Kanal") + kTag; });
  return result;
}

void TQXGPS_NMEA::DatensatzName(const Bytes& telegram, std::string& name) {
  name = SetName;
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name; });
}

TQXGPS_NMEA::TFix TQXGPS_NMEA::DecodeFix(const Bytes& fixText) {
  TFix x;
  for (const auto& line : NmeaTelegramLines(fixText)) {
    const char kind = NmeaFixSentenceKind(line);
    if (kind == 0) continue;
    const TStringList f = NmeaSplit(line.substr(0, line.find('*')), ',');
    auto set = [&](int i, size_t field) {
      x.Has[static_cast<size_t>(i)] = !Field(f, field).empty();
      x.V[static_cast<size_t>(i)] = NmeaFieldValue(Field(f, field));
    };
    if (kind == 'R' && !x.Rmc) {
      x.Rmc = true;
      x.V[0] = NmeaRmcDateTime(NmeaGetBody(line));
      x.V[1] = NmeaCoordToDegrees(Field(f, 3), Field(f, 4));
      x.V[2] = NmeaCoordToDegrees(Field(f, 5), Field(f, 6));
      x.Has[0] = x.Has[1] = x.Has[2] = true;
      set(4, 7);
      x.V[4] *= 1.852;
      x.Has[4] = true;
      set(3, 8);
    } else if (kind == 'G' && !x.Gga) {
      x.Gga = true;
      set(5, 9);
      set(6, 7);
    } else if (kind == 'S' && !x.Gsa) {
      x.Gsa = true;
      set(7, 15);
      set(8, 16);
      set(9, 17);
    }
  }
  return x;
}

double TQXGPS_NMEA::LiveSeconds(TDateTime t, const Bytes& telegram, uint32_t counter) {
  if (!(t > 0)) return std::nan("");
  // A fix the port records is split after this display by the data-set update: judged here as it
  // will judge it, without taking it. A fix only shown is counted by the live display's own split.
  IQXReceiveContext& ctx = Context();
  const TQXLogMemoryStream* stream = ctx.Stream(GetDatenKanal(telegram));
  const bool records = ctx.State().PortStatus == 2 && stream && stream->RecordEnabled;
  TFixSplit probe = Split;
  TFixSplit& split = records ? probe : liveSplit_;
  const bool first = records ? LogStream_NextRecordFirst(*stream) : liveSplit_.SetStart == 0;
  split.Next(t, kMarkerLive, static_cast<int32_t>(counter), first, CounterAllowance);
  return TimeAxisSeconds(split.SetStart, t);
}

void TQXGPS_NMEA::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                                          uint32_t counter, int32_t timeStepMs, LiveDisplays& live,
                                          TQXValues& values) {
  TimeMode = 2;
  const TFix& x = Parsed(FixText(telegram, replay && !updateLive)).Fix;
  const auto& v = x.V;

  if (updateLive) {
    auto num = [&](int i, const char* fmt) { return TGridNumber{.Value = v[static_cast<size_t>(i)], .Fmt = fmt}; };
    // A value the fix does not carry shows no text (an empty pattern).
    auto text = [&](int i, const char* fmt) { return num(i, x.Has[static_cast<size_t>(i)] ? fmt : ""); };
    // "Sekunden" holds seconds, as the time axis counts them, not the fix's date-time in days.
    const double seconds = LiveSeconds(v[0], telegram, counter);
    TQXLiveBlock(live, {num(1, "%5.3f"), num(2, "%5.3f"), text(5, "%5.3f")}, 10)
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Sekunden"),
             TGridNumber{.Value = std::isnan(seconds) ? 0 : seconds, .Fmt = std::isnan(seconds) ? "" : nullptr})
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Latitude"), num(1, "%3.6f °"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Longitude"), num(2, "%3.6f °"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Course"), text(3, "%3.1f °"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Speed"), num(4, "%3.2f km/h"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Altitude"), text(5, "%4.2f m"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Sats in View"), text(6, "%2f"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "PDOP"), text(7, "%3.1f"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "HDOP"), text(8, "%3.1f"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "VDOP"), text(9, "%3.1f"));
  }

  if (replay) {
    for (size_t i = 0; i < 10; ++i) {
      values[i].Value = v[i];
      values[i].Valid = x.Has[i];
    }
  }
}
