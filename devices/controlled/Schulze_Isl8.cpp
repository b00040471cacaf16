/*
 * Handles a charger with three outputs that share one connection. Framed lines are accepted by
 * their exact length, assigned to a channel by their first digit or by message text, then judged
 * for a new data set and converted for display and recording. Stored records are longer than the
 * bare lines, and some methods accept both forms and tell them apart by length. Last time, counter
 * and charge are kept per channel, and the step between two times weights the charge, so each
 * channel's records must come in order.
 */
#include "Schulze_Isl8.h"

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

const char* const kTag = " (isl8)";
// Kept as source text and translated only in DatensatzName; the context given there must stay the
// same as here.
const char* const kLaden = QX_TRANSLATE_NOOP("TQXIsl8", "Laden");
const char* const kEntladen = QX_TRANSLATE_NOOP("TQXIsl8", "Entladen");

bool StartsWith(const Bytes& b, const char* prefix) { return b.rfind(prefix, 0) == 0; }

// Stricter than ChannelDigit: the digit must be followed by ':', so only real data lines count as
// graphic data.
int DataChannel(const Bytes& b) {
  return b.size() >= 2 && b[1] == ':' && b[0] >= '1' && b[0] <= '3' ? b[0] - '0' : 0;
}

// The channel digit in column 1, 1..3; 0 for another character.
int ChannelDigit(const Bytes& b) { return !b.empty() && b[0] >= '1' && b[0] <= '3' ? b[0] - '0' : 0; }

// Each length is one accepted by Valid plus 8: 7, 16, 26, 51 and 128 become 15, 24, 34, 59 and
// 136. The two lists share no number, which is what lets the length alone tell a stored record
// from a bare line. A new line length has to be added to both.
bool IsRecordLength(size_t n) { return n == 15 || n == 24 || n == 34 || n == 59 || n == 136; }

}  // namespace

std::string Isl8ModusText(char mode) {
  switch (mode) {
    case 'E': return QX_TRANSLATE_NOOP("LiveDaten", "Entladen");
    case 'I': return QX_TRANSLATE_NOOP("LiveDaten", "Initialisierung II");
    case 'L': return QX_TRANSLATE_NOOP("LiveDaten", "Laden");
    case 'T': return QX_TRANSLATE_NOOP("LiveDaten", "Modus noch nicht entschlüsselt (Ladeende ?)");
    case 'e': return QX_TRANSLATE_NOOP("LiveDaten", "Start Entladen");
    case 'i': return QX_TRANSLATE_NOOP("LiveDaten", "Initialisierung I");
    case 'l': return QX_TRANSLATE_NOOP("LiveDaten", "Strom hochfahren nach Messpause");
    case 'o': return QX_TRANSLATE_NOOP("LiveDaten", "Spannungsmessung des Akkus");
    case 'r': return QX_TRANSLATE_NOOP("LiveDaten", "Modus noch nicht entschlüsselt");
    default: return "UNBEKANNTER MODUS: " + SchulzeCharText(mode);
  }
}

TQXIsl8::TQXIsl8() { LogCreate("TQXIsl8"); }

void TQXIsl8::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  FrameSchulzeIslLines(true, chunk, rest, telegrams);
}

bool TQXIsl8::Valid(const Bytes& t) const {
  switch (t.size()) {
    case 7: case 16: case 26: case 51: return EndsInCrLf(t);
    // The longest line must also contain "voll" or "leer", the words by which GetDatenKanal finds
    // its channel.
    case 128: return EndsInCrLf(t) && (t.find("voll") != Bytes::npos || t.find("leer") != Bytes::npos);
    default: return false;
  }
}

bool TQXIsl8::DatenGueltig(const Bytes& t) { return LogDatenGueltig(Valid(t), kTag); }

bool TQXIsl8::IsLogData(const Bytes& t) { return LogIsLogData(Valid(t), kTag); }

bool TQXIsl8::IsGraphicData(const Bytes& t) { return DataChannel(t) != 0; }

uint8_t TQXIsl8::GetDatenKanal(const Bytes& telegram) {
  // A stored record (the display routine asks with one) is judged by its line.
  const Bytes t = IsRecordLength(telegram.size()) ? TQXRecordView(telegram).Telegram() : telegram;
  if (t.empty()) return 0;
  if (t[0] >= '1' && t[0] <= '3') return static_cast<uint8_t>(t[0] - '1');
  uint8_t channel = 0;
  // Another character in column 3 gives channel 0. The two length checks below may still replace
  // this result.
  if (StartsWith(t, "(A")) channel = TextAt(t, 3, "3") ? 2 : TextAt(t, 3, "2") ? 1 : 0;
  if (t.size() == 51) {
    if (TextAt(t, 28, "Akku 3")) channel = 2;
    else if (TextAt(t, 28, "Akku 2")) channel = 1;
    else if (TextAt(t, 28, "Akku 1")) channel = 0;
  }
  if (t.size() == 128) {
    const auto has = [&](const char* s) { return t.find(s) != Bytes::npos; };
    if (has("A3 voll")) channel = 2;
    else if (has("A2 voll")) channel = 1;
    else if (has("A1 voll")) channel = 0;
    // Runs after the "voll" search and overrides it: a line with both "A2 voll" and "A1 leer"
    // belongs to channel 0. Within one search the highest output wins.
    if (has("A3 leer")) channel = 2;
    else if (has("A2 leer")) channel = 1;
    else if (has("A1 leer")) channel = 0;
  }
  return channel;
}

void TQXIsl8::DataLabels(TQXDataInfo& info, const Bytes& telegram, uint8_t allDataSets) {
  if (info.WertVorgaben.size() < 3) return;
  std::string& unit = info.WertVorgaben[2].Einheit;
  // The old sign is removed before a new one is set, so repeated calls do not pile up: "A" becomes
  // "-A" and stays "-A". When labels are made for all data sets, the unit remains without a sign.
  if (!unit.empty() && unit[0] == '-') unit.erase(0, 1);
  if (TQXFieldReader(telegram).Is(FromOne(20), '-') && !allDataSets) unit.insert(0, "-");
}

bool TQXIsl8::DatensatzAenderung(const Bytes& record, bool first) {
  TQXFixedTrailer trailer;
  Bytes line = record;
  // A line of another length is judged as it is, with the trailer at its default values.
  if (IsRecordLength(record.size())) {
    const TQXRecordView view(record);
    trailer.Marker = view.Marker();
    trailer.Counter = view.Counter();
    line = view.Telegram();
  }
  int channel = ChannelDigit(line);
  if (channel == 0 && (line.find("Akku_dran") != Bytes::npos || line.find("Akku_komb") != Bytes::npos))
    channel = GetDatenKanal(line) + 1;
  // Lines of no channel return before any per-channel state is touched.
  if (channel == 0) return first;
  const size_t c = static_cast<size_t>(channel - 1);

  // A data line whose time does not convert leaves the time rule out and keeps the last time.
  bool timeOk = true;
  const int32_t time = ChannelDigit(line) != 0 ? static_cast<int32_t>(TQXFieldReader(line).Decimal(FromOne(3), 5, &timeOk)) : 1;
  const std::string a = "(A" + std::to_string(channel) + ") ";
  const bool message = StartsWith(line, (a + "Akku_dran").c_str()) ||
                       (channel != 2 && StartsWith(line, (a + "Akku_komb").c_str()));
  // A message has no time of its own: it is judged by its words, the marker and the counter, and
  // its time value 1 counts only when it opens a data set (so that an "Akku_komb" message between
  // data lines keeps channel 2's set).
  const bool dataLine = ChannelDigit(line) != 0;
  // 240 followed by 1 is a restart; 1 followed by 1 is not, so a repeated line does not split the
  // data set.
  const bool timeRestarts = dataLine && timeOk && time == 1 && LastTimeValue[c] > 1;
  const bool result = first || message || timeRestarts || trailer.ForcesNewDataSet() || Split[c].CounterBreaks(trailer.Counter);
  // Written whatever the result, because CounterBreaks is skipped once an earlier condition holds
  // and the next record needs this counter to compare with.
  Split[c].LastCounter = static_cast<int32_t>(trailer.Counter);
  // If a message that opens nothing stored its 1, a data line restarting at 1 would go unnoticed,
  // as 1 > 1 is false.
  if (timeOk && (dataLine || result)) LastTimeValue[c] = time;
  if (result)
    SiDevice->LogLazy(TSiLevel::Verbose,
                      [&] { return "DatensatzAenderung --> Neuer Datensatz Kanal " + std::to_string(channel) + kTag; });
  return result;
}

// In the active language; once made the name is the data set's.
void TQXIsl8::DatensatzName(const Bytes& record, std::string& name) {
  const char mode = TQXFieldReader(record).Char(FromOne(21));
  switch (mode) {
    // 'r' is named as discharging here, although its live text calls the mode not yet decoded.
    // Letters outside both groups take their live text, looked up under the context "LiveDaten".
    case 'E': case 'e': case 'r': name = TranslateText("TQXIsl8", kEntladen); break;
    case 'l': case 'L': name = TranslateText("TQXIsl8", kLaden); break;
    default: name = TranslateText("LiveDaten", Isl8ModusText(mode)); break;
  }
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + kTag; });
}

void TQXIsl8::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                                      uint32_t counter, int32_t, LiveDisplays& live, TQXValues& values) {
  const TQXSchulzeLine l = ParseSchulzeLine(telegram);
  if (l.Channel < 1 || l.Channel > kChannels) return;
  const size_t c = static_cast<size_t>(l.Channel - 1);
  TQXChargerChannel& ch = Channel[c];
  const std::string sign = SchulzeCharText(l.Sign);

  if (updateLive) {
    // The step needs the previous time, so it is taken before LiveLastTime is overwritten. Both
    // lines and AddLive stand before the test for the shown channel, which keeps the charge of
    // hidden outputs counting.
    const double seconds = StepSeconds(l.Time, LiveLastTime[c]);
    LiveLastTime[c] = l.Time;
    const double mah = ch.AddLive(counter == 1 || l.Time == 2, l.Ampere, seconds);
    if (Context().State().ShownChannel == l.Channel - 1) {
      const double power = l.Volt * l.Ampere;
      TQXLiveBlock(live, {l.Volt, l.Ampere, mah, power}, SignedChargerTexts(l.Volt, l.Ampere, mah, sign), 6)
          .Row(QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), WholeNumber(l.Time))
          .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), ShortNumber(l.Volt, " V"))
          .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), TGridNumber{.Value = l.Ampere, .Prefix = sign, .Suffix = " A"})
          .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), TGridNumber{.Value = mah, .Prefix = sign + " ", .Pattern = "0\" mAh\""})
          .Row(QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), ShortNumber(power, " W"))
          .Row(QX_TRANSLATE_NOOP("LiveDaten", "Modus"),
               Isl8ModusText(l.Mode) + " (Kürzel: " + SchulzeCharText(l.Mode) + ")");
    }
  }

  if (replay) {
    // The step comes from the recorded times; a data set's first record counts one second.
    const double seconds = recordIndex <= 0 ? 1.0 : StepSeconds(l.Time, FillLastTime[c]);
    FillLastTime[c] = l.Time;
    const TQXChargerChannel::Filled r =
        ch.Fill(PauseSettingsFrom(Context().Settings()), recordIndex, l.Volt, l.Ampere, seconds);
    // The order fixes the value indexes, with the temperature last. kValues has to grow with this
    // list: a smaller one does not compile, a larger one would mark trailing zeros as valid.
    const double row[kValues] = {static_cast<double>(l.Time), r.Volt, r.Ampere, r.Mah, r.Power, r.Wh,
                                 static_cast<double>(l.Celsius)};
    for (int i = 0; i < kValues; ++i) {
      values[static_cast<size_t>(i)].Value = row[i];
      values[static_cast<size_t>(i)].Valid = true;
    }
    // Shows the values after Fill, not the raw ones, and does so whichever channel is selected for
    // the live display.
    SetChargerFloatPanel(live, SignedChargerTexts(r.Volt, r.Ampere, r.Mah, sign));
  }
}
