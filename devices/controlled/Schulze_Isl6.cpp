/*
 * Handles a charger whose two outputs send their text lines over one connection. Chunks are cut
 * into lines, the lines are checked by length and line end, and each is assigned to an output by
 * its first character or by the message text. Data-set split, last time and charge sums are kept
 * per channel, so the lines of both outputs may be mixed, but those of one output must come in
 * order. A line without a recognised channel leaves this state unchanged.
 */
#include "Schulze_Isl6.h"

#include "DeviceDecisions.h"
#include "FieldReader.h"
#include "GlobalUtils.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramState.h"
#include "ReceiveContext.h"
#include "SysUtils.h"

namespace {

const char* const kTag = " (isl6)";

bool StartsWith(const Bytes& b, const char* prefix) { return b.rfind(prefix, 0) == 0; }

bool DataLine(const Bytes& b) { return StartsWith(b, "1:") || StartsWith(b, "2:"); }

}  // namespace

std::string Isl6ModusText(char mode) {
  switch (mode) {
    case 'E': return QX_TRANSLATE_NOOP("LiveDaten", "Entladen kurz vor Schluss");
    case 'I': return QX_TRANSLATE_NOOP("LiveDaten", "Initialisierung II");
    case 'L': return QX_TRANSLATE_NOOP("LiveDaten", "Laden kurz vor Schluss");
    case 'T': return QX_TRANSLATE_NOOP("LiveDaten", "Modus noch nicht entschlüsselt (Ladeende ?)");
    case 'e': return QX_TRANSLATE_NOOP("LiveDaten", "Entladen");
    case 'i': return QX_TRANSLATE_NOOP("LiveDaten", "Initialisierung I");
    case 'l': return QX_TRANSLATE_NOOP("LiveDaten", "Laden");
    case 'o': return QX_TRANSLATE_NOOP("LiveDaten", "Spannungsmessung des Akkus");
    default: return "UNBEKANNTER MODUS: " + SchulzeCharText(mode);
  }
}

TQXIsl6::TQXIsl6() { LogCreate("TQXIsl6"); }

void TQXIsl6::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  FrameSchulzeIslLines(false, chunk, rest, telegrams);
}

bool TQXIsl6::DatenGueltig(const Bytes& t) {
  bool ok = false;
  switch (t.size()) {
    case 28: case 24: case 16: case 14: case 66: ok = EndsInCrLf(t); break;
    // "(A1) Akku_dran" has 14 characters; with a CR LF on both sides that makes 18, so this length
    // must also begin with CR LF. The same message without the leading pair has 16.
    case 18: ok = EndsInCrLf(t) && CrLfAt(t, 1); break;
    default: break;
  }
  return LogDatenGueltig(ok, kTag);
}

bool TQXIsl6::IsGraphicData(const Bytes& t) { return DataLine(t); }

bool TQXIsl6::IsLogData(const Bytes& t) {
  const TQXFieldReader f(t);
  const bool log = DataLine(t) || StartsWith(t, "ge/ent-laden:") || (CrLfAt(t, 17) && f.Is(FromOne(4), 'A')) ||
                   ((CrLfAt(t, 15) || CrLfAt(t, 13)) && f.Is(FromOne(2), 'A'));
  return LogIsLogData(log, kTag);
}

// Falls back to channel 0 for whatever it cannot assign. The message of output 1 begins with CR
// LF, so 'A' is not in column 2 and the text search at the end has to decide.
uint8_t TQXIsl6::GetDatenKanal(const Bytes& t) {
  if (t.empty() || t[0] == '1') return 0;
  if (t[0] == '2') return 1;
  const TQXFieldReader f(t);
  if (f.Is(FromOne(2), 'A')) return f.Is(FromOne(3), '1') ? 0 : 1;
  return t.find("Akku_dran") != Bytes::npos && t.find("(A1)") == Bytes::npos ? 1 : 0;
}

bool TQXIsl6::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  const TQXFieldReader f(record);
  int channel = 0;
  if (f.Is(0, '1')) channel = 1;
  else if (f.Is(0, '2')) channel = 2;
  else if (TextAt(record, 7, " Akku_dran") || TextAt(record, 5, " Akku_dran"))
    channel = GetDatenKanal(record) + 1;
  if (channel == 0) return first;
  const size_t c = static_cast<size_t>(channel - 1);

  // A data line whose time does not convert leaves the time rule out and keeps the last time.
  bool timeOk = true;
  int32_t time = 0;
  // A message has no time field and takes its channel's restart value, 1 or 0, so it also resets
  // the last time.
  if (channel == f.Digit(0)) time = static_cast<int32_t>(f.Decimal(FromOne(3), 5, &timeOk));
  else time = channel == 1 ? 1 : 0;

  const int32_t restart = channel == 1 ? 1 : 0;
  const bool message = channel == 1 ? StartsWith(record, "\r\n(A1) Akku_dran") : StartsWith(record, "(A2) Akku_dran");
  // The last time must be larger, so that a repeated restart value does not split again: on
  // channel 2, 125 followed by 0 starts a data set, a further 0 does not.
  const bool timeRestarts = timeOk && time == restart && LastTimeValue[c] > time;
  // The other reasons go in as an argument rather than in front of an ||, so Judge sees each
  // record of the channel.
  const bool result = Split[c].Judge(view, first || message || timeRestarts);
  if (timeOk) LastTimeValue[c] = time;
  if (result)
    SiDevice->LogLazy(TSiLevel::Verbose,
                      [&] { return "DatensatzAenderung --> Neuer Datensatz Kanal " + std::to_string(channel) + kTag; });
  return result;
}

void TQXIsl6::DatensatzName(const Bytes& record, std::string& name) {
  name = TQXFieldReader(record).Is(FromOne(20), ':') ? "Laden" : "Entladen";
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + kTag; });
}

void TQXIsl6::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                                      uint32_t counter, int32_t, LiveDisplays& live, TQXValues& values) {
  const TQXSchulzeLine l = ParseSchulzeLine(telegram);
  if (l.Channel != 1 && l.Channel != 2) return;
  const size_t c = static_cast<size_t>(l.Channel - 1);
  TQXChargerChannel& ch = Channel[c];
  const std::string sign = SchulzeCharText(l.Sign);

  if (updateLive) {
    // Called before the test for the shown channel, so that the charge of the hidden output goes
    // on counting and is right when the user switches over.
    const double mah = ch.AddLive(counter == 1 || l.Time == 1, l.Ampere);
    if (Context().State().ShownChannel == l.Channel - 1) {
      const double power = l.Volt * l.Ampere;
      TQXLiveBlock(live, {l.Volt, l.Ampere, mah, power}, SignedChargerTexts(l.Volt, l.Ampere, mah, sign), 6)
          .ChargerRows(l.Time, l.Volt, l.Ampere, mah, power, sign)
          .Row(QX_TRANSLATE_NOOP("LiveDaten", "Modus"),
               Isl6ModusText(l.Mode) + " (Kürzel: " + SchulzeCharText(l.Mode) + ")");
    }
  }

  if (replay) {
    const TQXChargerChannel::Filled r = ch.Fill(PauseSettingsFrom(Context().Settings()), recordIndex, l.Volt, l.Ampere);
    // The time is taken as sent, the other values come from Fill. The order fixes the value
    // indexes and must match kValues.
    const double row[kValues] = {static_cast<double>(l.Time), r.Volt, r.Ampere, r.Mah, r.Power, r.Wh};
    for (int i = 0; i < kValues; ++i) {
      values[static_cast<size_t>(i)].Value = row[i];
      values[static_cast<size_t>(i)].Valid = true;
    }
    SetChargerFloatPanel(live, SignedChargerTexts(r.Volt, r.Ampere, r.Mah, sign));
  }
}
