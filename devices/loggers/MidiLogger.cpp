/*
 * Decodes the MidiLogger's text lines, which are fields parted by ";" after a short line mark. A
 * "T2;" line supplies the scale factors, and the "D;" lines after it are converted with them into
 * 19 values, so the factors must be read before the data. Factors, the time base and the split
 * state are kept from one line to the next.
 */
#include "MidiLogger.h"

#include "DeviceDecisions.h"
#include "GlobalUtils.h"
#include "LiveHelpers.h"
#include "LiveRows.h"
#include "Log.h"
#include "SysUtils.h"

#include <charconv>
#include <cmath>

namespace {

const char* kTag = " (MidiLogger)";

// rfind with position 0 tests the start of the line without searching the rest.
bool IsKnownLine(const Bytes& t) {
  for (const char* p : {"T1;", "T2;", "T3;", "D;", "S;", "L;", "E;"})
    if (t.rfind(p, 0) == 0) return true;
  return false;
}

// The length of the line up to and including its LF (a stored record's trailer follows it).
size_t LineLength(const Bytes& t) {
  const size_t lf = t.find('\n');
  return lf == Bytes::npos ? t.size() : lf + 1;
}

// Reads the leading whole number and yields 0 for an empty or unreadable field. The "+" is skipped
// because from_chars does not accept it.
int64_t IntOf(std::string_view field) {
  int64_t v = 0;
  const char* b = field.data();
  if (!field.empty() && *b == '+') ++b;
  std::from_chars(b, field.data() + field.size(), v);
  return v;
}

}  // namespace

TQXMidiLogger::TQXMidiLogger() {
  LogCreate("TQXMidiLogger");
  InitValues(0);
}

// Forgets the time base and the split counter; Factors is not reset here.
void TQXMidiLogger::InitValues(uint8_t channel) {
  TQXDevice::InitValues(channel);
  HasTimeBase = false;
  TimeBase = 0;
  Split.LastCounter = 0;
}

// Must agree with the size of v and the loop bound in KonvertierenGeratedaten.
int32_t TQXMidiLogger::DatenelementeAnzahl(int32_t) {
  SiDevice->LogDebug("DatenelementeAnzahl : 19 (MidiLogger)");
  return 19;
}

// Matches the whole text, so "/100" is not mistaken for "/1000". An unknown text leaves factor as
// it was.
bool TQXMidiLogger::ScaleFactor(std::string_view text, double& factor) {
  static const std::pair<const char*, double> kFactors[] = {
      {"/100000", 0.00001}, {"/10000", 0.0001}, {"/1000", 0.001}, {"/100", 0.01},     {"/10", 0.1},
      {"*1", 1},            {"*10", 10},        {"*100", 100},    {"*1000", 1000},    {"*10000", 10000},
      {"*100000", 100000},  {"*1000000", 1000000}};
  for (const auto& [t, f] : kFactors)
    if (text == t) {
      factor = f;
      return true;
    }
  return false;
}

// Empty fields are kept, so the field numbers hold even where a value is absent. The views point
// into line, which must outlive them. The cast to uint8_t keeps bytes from 0x80 up from counting
// as negative and being trimmed.
std::vector<std::string_view> TQXMidiLogger::Fields(const Bytes& line) {
  std::string_view l(line);
  l = l.substr(0, l.find_first_of("\r\n"));
  std::vector<std::string_view> out;
  auto trim = [](std::string_view f) {
    while (!f.empty() && static_cast<uint8_t>(f.front()) <= ' ') f.remove_prefix(1);
    while (!f.empty() && static_cast<uint8_t>(f.back()) <= ' ') f.remove_suffix(1);
    return f;
  };
  size_t start = 0;
  for (;;) {
    const size_t p = l.find(';', start);
    out.push_back(trim(l.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start)));
    if (p == std::string_view::npos) break;
    start = p + 1;
  }
  return out;
}

bool TQXMidiLogger::DatenGueltigMode(const Bytes& t, int mode) { return LogDatenGueltig(mode == 3 && IsKnownLine(t), kTag); }

bool TQXMidiLogger::IsLogData(const Bytes& t) { return LogIsLogData(IsKnownLine(t), kTag); }

bool TQXMidiLogger::IsGraphicData(const Bytes& t) {
  // Counts up to the LF, so a stored record's trailer cannot lift a short line over the limit.
  const bool g = t.rfind("D;", 0) == 0 && LineLength(t) > 32;
  SiDevice->LogVerbose(g ? "IsGraphicData --> Grafikdaten (MidiLogger)" : "IsGraphicData --> KEINE Grafikdaten (MidiLogger)");
  return g;
}

void TQXMidiLogger::KonvertierenNoGraphicDaten(const Bytes& t, int32_t) {
  if (t.rfind("T2;", 0) == 0) {
    const auto f = Fields(t);
    // Fields 6 to 37 fill Factors 0 to 31, so field 8 belongs to Factors[2]; a shorter line leaves
    // the remaining factors unchanged.
    for (size_t k = 6; k <= 37 && k < f.size(); ++k) ScaleFactor(f[k], Factors[k - 6]);
  } else if (t.rfind("E;Maximalwerte", 0) == 0) {
    HasTimeBase = false;
    TimeBase = 0;
  }
}

bool TQXMidiLogger::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  const auto f = Fields(record);
  const std::string_view field1 = f.size() > 1 ? f[1] : std::string_view();
  SiDevice->LogLazy(TSiLevel::Debug, [&] { return "Split function " + std::string(field1); });
  // A line with "Beschreibung 1" in field 1 is judged like a first record.
  const bool result = Split.Judge(view, first || field1 == "Beschreibung 1");
  if (result) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz") + kTag);
  return result;
}

void TQXMidiLogger::DatensatzName(const Bytes&, std::string& name) {
  name = "Aufzeichnung";
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + kTag; });
}

void TQXMidiLogger::KonvertierenGeratedaten(bool, bool replay, const Bytes& telegram, int32_t recordIndex, uint32_t,
                                            int32_t, LiveDisplays& live, TQXValues& values) {
  // Live data and other line kinds leave values and live untouched.
  if (!replay || telegram.rfind("D;", 0) != 0) return;
  // Each data set's time starts from its own first data line.
  if (recordIndex == 0) HasTimeBase = false;
  const auto f = Fields(telegram);
  auto field = [&](size_t k) { return k < f.size() ? f[k] : std::string_view(); };
  // k must be at least 6, or the index wraps round. With "/100" as the factor, a field of 1234
  // becomes 12.34.
  auto scaled = [&](size_t k) { return static_cast<double>(IntOf(field(k))) * Factors[k - 6]; };
  // Fields 2 and 3 are the parts before and after the decimal comma. If the first data line has 12
  // and 50 and a later one 14 and 00, the later time is 14.00 - 12.50 = 1.5.
  const double time = StrToFloatTolerant(std::string(field(2)) + "," + std::string(field(3)));
  if (!HasTimeBase) {
    TimeBase = time;
    HasTimeBase = true;
  }
  // Elements 1 and 2 get no field and stay 0, yet are marked valid with the rest.
  double v[19] = {};
  v[0] = time - TimeBase;
  v[3] = scaled(8);
  v[4] = std::fabs(scaled(9));
  for (size_t k = 10; k <= 13; ++k) v[k - 5] = scaled(k);
  v[9] = scaled(15);
  v[10] = scaled(16);
  v[11] = std::fabs(scaled(17));
  for (size_t k = 18; k <= 21; ++k) v[k - 6] = scaled(k);
  v[16] = scaled(30);
  v[17] = std::fabs(scaled(31));
  v[18] = std::fabs(scaled(32));
  for (size_t i = 0; i < 19; ++i) {
    values[i].Value = v[i];
    values[i].Valid = true;
  }
  // v[4] has lost its sign through fabs, so it is taken from the raw field 9 and put before both
  // the current and the capacity.
  const std::string sign = IntOf(field(9)) < 0 ? "-" : "+";
  SetFloatPanelLines(live, {FormatNumber(v[3], "%.3f V"), TGridNumber{.Value = v[4], .Prefix = sign, .Fmt = "%.3f A"},
                            TGridNumber{.Value = v[18], .Prefix = sign, .Fmt = "%.0f mAh"}});
}
