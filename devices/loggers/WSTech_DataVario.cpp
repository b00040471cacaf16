/*
 * Cuts received bytes into "$" lines, judges each line and turns it into scaled measurements.
 * FrameChunk delivers the telegrams; DatenGueltig, IsLogData and IsGraphicData then decide
 * separately whether a line is well formed, recorded and drawn. DatensatzAenderung splits the
 * records into data sets and keeps LastTime, LastStatus and Split from one record to the next, so
 * it has to see the records in their order. KonvertierenGeratedaten fills the values and, on
 * request, the live displays. Nearly all of them read the line through TrimmedFields, where field
 * 1 is the status, field 2 the time and measurement k is field k + 2.
 */
#include "WSTech_DataVario.h"

#include "DollarLine.h"
#include "Framing.h"
#include "GlobalUtils.h"
#include "LiveHelpers.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "SysUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const char* kTag = " (WSTechDataVario)";

// The fields of the line (up to its CR LF) split at ";" and trimmed.
std::vector<std::string> TrimmedFields(const Bytes& telegram) {
  // Whatever follows the first LF, such as the trailer of a stored record, is cut off before the
  // split. The loop pushes at least one field, so f[0] exists even for an empty telegram.
  const size_t lf = telegram.find('\n');
  const Bytes line = telegram.substr(0, lf == Bytes::npos ? telegram.size() : lf + 1);
  std::vector<std::string> out;
  for (size_t start = 0;;) {
    const size_t p = line.find(';', start);
    out.push_back(Trim(line.substr(start, p == Bytes::npos ? Bytes::npos : p - start)));
    if (p == Bytes::npos) break;
    start = p + 1;
  }
  return out;
}

// -1 stands for a missing or non-numeric status, as in the start line, whose field 1 is "Start".
// The callers treat it differently: IsLogData refuses it, IsGraphicData lets it pass, and
// DatensatzAenderung does not count leaving it as a change.
int32_t StatusOf(const std::vector<std::string>& f) {
  int32_t s = 0;
  return f.size() > 1 && IsInteger(f[1]) && TryStrToInt(f[1], s) ? s : -1;
}

}  // namespace

TQXWSTech_DataVario::TQXWSTech_DataVario() { SiDevice->LogDebug(".Create TQXWSTech_DataVario Objekt"); }

int32_t TQXWSTech_DataVario::DatenelementeAnzahl(int32_t) {
  SiDevice->LogDebug("DatenelementeAnzahl14 (WSTechDataVario)");
  return 14;
}

void TQXWSTech_DataVario::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  TQXDollarLineCut cut;
  // The sign is dropped before the cast, because a negative ClusterSize would become a huge
  // size_t.
  cut.minBuffer = static_cast<size_t>(std::llabs(static_cast<int64_t>(ClusterSize)));
  cut.maxLine = 255;
  FrameDollarLines(chunk, rest, telegrams, cut);
}

bool TQXWSTech_DataVario::IsStartLine(const Bytes& t) {
  // A stored record carries its trailer behind the CR LF.
  return (t.size() == 10 || t.size() == 10 + kRecordTrailerSize) && t[0] == '$' && t.compare(3, 5, "Start") == 0 &&
         t.compare(8, 2, "\r\n") == 0;
}

// The last six characters are minutes times 10000, and what stands before them is whole degrees.
// "48123456" gives 48 degrees and 12.3456 minutes, so 48 + 12.3456 / 60 = 48.20576. A text shorter
// than six characters counts as minutes only, and minutes that are not a number count as 0.
double TQXWSTech_DataVario::Coordinate(const std::string& text) {
  const double v = StrToFloatTolerant(text);
  const std::string six = text.size() >= 6 ? text.substr(text.size() - 6) : text;
  int64_t minutes = 0;
  if (!TryStrToInt64(six, minutes)) minutes = 0;
  return std::trunc(v / 1000000.0) + (static_cast<double>(minutes) / 10000.0) / 60.0;
}

// The position picks the factor, and for 2, 3 and 7 the type code does too: "123" at position 2 is
// 12.3 for types 108 and 132 but 123 otherwise. Positions 8 and 9 must branch off first, since a
// coordinate is no plain factor of its number.
double TQXWSTech_DataVario::Scaled(int k, const std::string& text) const {
  if (k == 8 || k == 9) return Coordinate(text);
  const double v = StrToFloatTolerant(text);
  switch (k) {
    case 1: case 4: return v * 0.001;
    case 2: return DeviceType == 108 || DeviceType == 132 ? v * 0.1 : v;
    case 3: case 7: return DeviceType == 132 ? v * 0.1 : v;
    case 12: return v * 0.02;
    default: return v;
  }
}

// Splits without trimming, unlike TrimmedFields, so that the CR LF in the last field survives when
// the line is put together again. A line of fewer than three fields, such as the start line, has
// no time field and stays as it is.
void TQXWSTech_DataVario::SetTimeStamp(Bytes& telegram, TDateTime time) {
  std::vector<Bytes> f;
  for (size_t start = 0;;) {
    const size_t p = telegram.find(';', start);
    f.push_back(telegram.substr(start, p == Bytes::npos ? Bytes::npos : p - start));
    if (p == Bytes::npos) break;
    start = p + 1;
  }
  if (f.size() < 3) return;
  f[2] = ReceiveTimeText(time);
  Bytes out = f[0];
  for (size_t i = 1; i < f.size(); ++i) out += ";" + f[i];
  telegram = out;
}

// No checksum is calculated. The test wants "$" in front, CR LF at the end and a "0" right behind
// the last ";", as in "$1;1;100;5;0" with its CR LF.
bool TQXWSTech_DataVario::DatenGueltig(const Bytes& t) {
  const size_t last = t.rfind(';');
  const bool first = !t.empty() && t[0] == '$';
  const bool end = t.size() >= 2 && t.compare(t.size() - 2, 2, "\r\n") == 0;
  const bool sum = last != Bytes::npos && last + 1 < t.size() && t[last + 1] == '0';
  // The start line carries no checksum field; it is recorded all the same.
  const bool ok = IsStartLine(t) || (first && end && sum);
  if (ok) {
    SiMain().LogVerbose("WSTechDataVario.DatenGueltig --> Daten gültig");
    return true;
  }
  SiMain().LogWarning("WSTechDataVario.DatenGueltig --> Daten NICHT gültig");
  SiMain().LogLazy(TSiLevel::Warning, [&] {
    std::string r = "Grund für ungültige Daten ...\r\n";
    if (!first) r += "Das erste Zeichen des Telegramms ist kein \" $ \" (Dollar).\r\n";
    if (!end) r += "Die letzten beiden Zeichen sind nicht <CR><LF> (#13#10).\r\n";
    if (!sum)
      r += "Die Checksummenprüfung findet nicht statt wegen Checksumme = 0.\r\nDie Checksumme wurde falsch oder im "
           "falschen Format gesendet.\r\nDie Checksumme stimmt nicht mit der berechneten Checksumme überein.\r\n";
    return r;
  });
  return false;
}

// The start line is recorded although it has no status, because DatensatzAenderung needs it to
// open a data set. Other lines need channel digit 1 and a status above 0.
bool TQXWSTech_DataVario::IsLogData(const Bytes& t) {
  if (IsStartLine(t)) return true;
  const char c = t.size() > 1 ? t[1] : '\0';
  const bool digit = c >= '1' && c <= '8';
  const int32_t status = StatusOf(TrimmedFields(t));
  const bool log = digit && c == '1' && status > 0;
  if (log) SiMain().LogVerbose("WSTechDataVario - IsLogData --> Daten werden aufgezeichnet");
  else SiMain().LogWarning("WSTechDataVario - IsLogData --> KEINE Aufzeichnung");
  return log;
}

// The time field counts only in modes 0 and 2. In other modes the result is 0, so while the mode
// stays the same the time cannot run backwards and split a data set.
double TQXWSTech_DataVario::TimeValue(const std::vector<std::string>& f) const {
  if (TimeMode != 0 && TimeMode != 2) return 0;
  return f.size() > 2 ? StrToFloatTolerant(f[2]) : 0;
}

bool TQXWSTech_DataVario::IsGraphicData(const Bytes& t) {
  if (IsStartLine(t)) {
    SiMain().LogVerbose("WSTechDataVario - IsGraphicData --> Starttelegramm für Datensatz aussetzen");
    return false;
  }
  const auto f = TrimmedFields(t);
  const bool g = TimeValue(f) >= 0 && StatusOf(f) != 0;
  if (!g) SiMain().LogWarning("WSTechDataVario - IsGraphicData --> Telegramm nicht grafikfähig !");
  return g;
}

uint8_t TQXWSTech_DataVario::GetDatenKanal(const Bytes&) { return 0; }

bool TQXWSTech_DataVario::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  const Bytes t = view.Telegram();
  const auto f = TrimmedFields(t);
  // The size test comes first, since it also covers the access to t[1] in the next line.
  const bool start = t.size() >= 8 && t.compare(3, 5, "Start") == 0;
  const bool start1 = start && t[1] == '1';
  const int32_t status = StatusOf(f);
  const double time = start ? 0 : TimeValue(f);
  // A new data set starts with the first record, a start line of channel 1, a time that runs
  // backwards or a changed status. After a start line LastStatus is -1, so a following record with
  // status 1 stays in the set just opened, while a later change from 1 to 2 opens another.
  const bool own = first || start1 || time < LastTime || (LastStatus != status && LastStatus != -1);
  // Judge is called for every record, whatever own says, and has the final word.
  const bool result = Split.Judge(view, own);
  LastTime = start1 ? 0 : time;
  LastStatus = status;
  if (result) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz Kanal 1") + kTag);
  return result;
}

void TQXWSTech_DataVario::DatensatzName(const Bytes&, std::string& name) {
  name = "Logging";
  SiDevice->LogVerbose(std::string("DatensatzName --> Logging") + kTag);
}

void TQXWSTech_DataVario::KonvertierenGeratedaten(bool updateLive, bool, const Bytes& telegram, int32_t,
                                                  uint32_t counter, int32_t timeStepMs, LiveDisplays& live,
                                                  TQXValues& values) {
  if (telegram.size() < 2 || telegram[1] != '1') return;
  const auto f = TrimmedFields(telegram);
  if (IsStartLine(telegram) || (f.size() > 2 && f[1] == "0" && f[2] == "0")) return;
  const double time = TimeMode == 0 || TimeMode == 2 ? TimeValue(f) : static_cast<double>(counter) * timeStepMs / 1000.0;
  // Four fields are no measurements: channel, status, time and checksum. A line of 17 fields thus
  // gives n = 13. The size is cast to int before the subtraction, so a short line gives a negative
  // n and the loops do nothing instead of running over a wrapped size.
  const int n = std::min(static_cast<int>(f.size()) - 4, kValueElementCount - 1);
  values[0].Value = time;
  values[0].Valid = true;
  for (int k = 1; k <= n; ++k) {
    const std::string& field = f[static_cast<size_t>(k + 2)];
    TQXValueElement& e = values[static_cast<size_t>(k)];
    // An empty field keeps its position but is marked invalid, so the fields behind it do not move
    // up and get the wrong scale.
    e.Valid = !field.empty();
    e.Value = e.Valid ? Scaled(k, field) : 0;
  }
  if (!updateLive || CurrentChannel != 0) return;
  for (int k = 1; k <= 3; ++k)
    if (k <= n && values[static_cast<size_t>(k)].Valid)
      SetBigDigit(live, k, FormatNumber(values[static_cast<size_t>(k)].Value, "%5.3f"));
  TStringGrid& grid = live.LiveDatenGrid;
  if (grid.RowCount() < n) grid.SetRowCount(std::max(n, 1));
  if (grid.ColCount() < 2) grid.SetColCount(2);
  grid.SetCell(0, 0, QX_TRANSLATE_NOOP("LiveDaten", "Zeit"));
  if (TimeMode == 2) {
    // A clock time in the device file's pattern.
    std::string timeText = FloatToStr(time);
    FormatDateTimePattern(DateTimeFormat, timeText, time);
    StripTrailingZeros(timeText);
    grid.SetCell(1, 0, timeText);
  } else {
    grid.SetCellNumber(1, 0, TGridNumber{.Value = time, .Trim = true, .Fmt = "%6.2f"});
  }
  const auto& names = DataInfo[0].WertVorgaben;
  for (int k = 1; k <= n - 1; ++k) {
    const auto w = static_cast<size_t>(k);
    grid.SetCell(0, k, w < names.size() ? names[w].Name : std::string());
    if (values[w].Valid)
      grid.SetCellNumber(1, k, TrimmedNumber(values[w].Value, "%6.3f", w < names.size() ? names[w].Einheit : std::string()));
    else grid.SetCell(1, k, "");
  }
  live.Touch();
}
