/*
 * Parses the text lines of the power meter, decides where a new data set starts and derives power,
 * efficiency, cell voltage and energy from each line. ParseEmeterLine is the common entry for
 * checking, splitting and converting. The options are stamped into a new set by
 * SchreibeInDatensatz and read back when its record 0 is drawn, so from then on Options holds
 * those of the drawn set. Pause bridging and the energy sum carry state from record to record, so
 * a set must be converted in order.
 */
#include "Hyperion_Emeter.h"

#include "DatasetDisplay.h"
#include "GlobalUtils.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "PauseSmoother.h"
#include "ProgramSettings.h"
#include "ReceiveContext.h"
#include "RecordTrailer.h"
#include "SysUtils.h"
#include "ToolboxOptions.h"

#include <cmath>
#include <string_view>

namespace {

const char* const kTag = " (Emeter)";
constexpr double kThreshold = 0.001;
constexpr const char* kPrefixes[8] = {"V:", "A:", "B:", "R:", "E:", "M:", "N:", "T:"};

// Tries the plain decimal form first and the tolerant conversion only when that fails; text
// without a finite number gives 0.
double Number(std::string_view v) {
  double d = 0;
  if (TryPlainDecimal(v, d)) return d;
  d = StrToFloatTolerant(std::string(v));
  return std::isfinite(d) ? d : 0;
}

int32_t Integer(std::string_view v) { return StrToIntDef(std::string(v), 0); }

// Takes the digits at fixed places of "hh:mm:ss": "00:01:05" gives 0 + 60 + 5 = 65. A part that is
// cut off counts as 0.
int32_t Seconds(std::string_view v) {
  auto two = [&v](size_t p) { return p + 2 <= v.size() ? Integer(v.substr(p, 2)) : 0; };
  return two(0) * 3600 + two(3) * 60 + two(6);
}

// An empty and an unreadable parameter both give the default.
int32_t ParamInt(const TQXDataSetInWork& w, const char* name, int32_t def) {
  const std::string v = w.Param(name);
  int32_t r = 0;
  return !v.empty() && TryStrToInt(v, r) ? r : def;
}

}  // namespace

// Every early return leaves Valid false and all numbers 0; callers that need real data must test
// Valid.
TQXEmeterLine ParseEmeterLine(const Bytes& telegram) {
  TQXEmeterLine l;
  if (telegram.size() <= 53) return l;
  std::string_view head(telegram);
  head = head.substr(0, head.find('|'));
  std::array<std::string_view, 8> f;
  size_t n = 0, pos = 0;
  while (true) {
    const size_t sp = head.find(' ', pos);
    const std::string_view field = head.substr(pos, sp == std::string_view::npos ? std::string_view::npos : sp - pos);
    // Tested before the store, as the array has eight places. Each single blank separates, so a
    // double blank yields an empty field and the line is refused.
    if (n == 8) return l;  // more than eight fields
    f[n++] = field;
    if (sp == std::string_view::npos) break;
    pos = sp + 1;
  }
  if (n != 8) return l;
  // The order of the fields is fixed. This test also guarantees two characters in each field,
  // without which substr(2) below could throw.
  for (size_t i = 0; i < 8; ++i)
    if (f[i].substr(0, 2) != kPrefixes[i]) return l;
  l.Valid = true;
  l.V = Number(f[0].substr(2));
  l.A = Number(f[1].substr(2));
  l.B = Number(f[2].substr(2));
  l.R = Integer(f[3].substr(2));
  l.E = Integer(f[4].substr(2));
  l.M = Integer(f[5].substr(2));
  l.N = Integer(f[6].substr(2));
  l.T = Seconds(f[7].substr(2));
  return l;
}

TQXHyperionEmeter::TQXHyperionEmeter() {
  LogCreate("TQXHyperionEmeter");
  // Within the constructor this runs the version of this class, not one of a derived class.
  InitValues(0);
}

void TQXHyperionEmeter::InitValues(uint8_t channel) {
  TQXDevice::InitValues(channel);
  Options = TQXEmeterOptions();
}

bool TQXHyperionEmeter::DatenGueltig(const Bytes& telegram) {
  const bool ok = ParseEmeterLine(telegram).Valid;
  if (ok) SiDevice->LogVerbose(std::string("DatenGueltig --> Daten gültig") + kTag);
  else SiDevice->LogWarning(std::string("DatenGueltig --> Daten NICHT gültig") + kTag);
  return ok;
}

bool TQXHyperionEmeter::IsLogData(const Bytes&) {
  SiDevice->LogVerbose(std::string("IsLogData --> Daten werden aufgezeichnet") + kTag);
  return true;
}

void TQXHyperionEmeter::DatensatzName(const Bytes&, std::string& name) {
  name = "Datensatz";
  SiDevice->LogVerbose("DatensatzName --> " + name + kTag);
}

bool TQXHyperionEmeter::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordTrailer trailer = HasRecordTrailer(record) ? ReadRecordTrailer(record) : TQXRecordTrailer{};
  // The eight trailer bytes are binary and must not reach the text parser.
  const TQXEmeterLine l = ParseEmeterLine(HasRecordTrailer(record) ? record.substr(0, record.size() - 8) : record);
  // A direction remembered from an earlier recording would otherwise split this one at its first
  // current.
  if (first) {
    OutCurrentSeen = InCurrentSeen = false;
    LastTime = 0;
  }
  // A set ends when the current changes between out and in. Records without current leave both
  // flags alone, so a pause between two discharges does not split the set.
  bool change = false;
  if (l.A > kThreshold) {
    change = change || InCurrentSeen;
    InCurrentSeen = false;
    OutCurrentSeen = true;
  }
  if (l.B > kThreshold) {
    change = change || OutCurrentSeen;
    InCurrentSeen = true;
    OutCurrentSeen = false;
  }
  const int64_t k = static_cast<int32_t>(trailer.Counter);
  // No gap is tolerated: after counter 10 only 11 continues the set (a repeated 10 does too), 12
  // starts a new one.
  const bool result = first || change || l.T < LastTime || (trailer.Marker & kMarkerNewDataSet) != 0 ||
                      k < LastCounter || k > static_cast<int64_t>(LastCounter) + 1;
  LastCounter = static_cast<int32_t>(k);
  LastTime = l.T;
  if (result) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz") + kTag);
  return result;
}

void TQXHyperionEmeter::SchreibeInDatensatz(int) {
  const TQXDataSetInWork& w = DataSetInWork();
  // "n100W" stands for the whole group: a set that has it keeps all six options.
  if (!w.DataSet() || !w.Param("n100W").empty()) return;
  w.SetParam("n100W", FormatOptionValue(Options.N100W));
  w.SetParam("Stromoffset", FormatOptionValue(Options.Stromoffset));
  w.SetParam("AnzahlMotoren", FormatOptionValue(Options.AnzahlMotoren));
  w.SetParam("AnzahlZellen", FormatOptionValue(Options.AnzahlZellen));
  w.SetParam("DrehzahlTeiler", FormatOptionValue(Options.DrehzahlTeiler));
  w.SetParam("StromInvertieren", FormatOptionValue(Options.StromInvertieren));
}

void TQXHyperionEmeter::LoadOptionsFromDataSet() {
  const TQXDataSetInWork& w = DataSetInWork();
  TQXEmeterOptions o = Options;  // without a data set in work the options stay
  if (w.DataSet()) {
    // What the set lacks becomes the default, not the value in use, so the options of the set
    // drawn before do not leak into this one.
    o.N100W = ParamInt(w, "n100W", 0);
    o.Stromoffset = ParamInt(w, "Stromoffset", 0);
    o.AnzahlMotoren = ParamInt(w, "AnzahlMotoren", 1);
    o.AnzahlZellen = ParamInt(w, "AnzahlZellen", 1);
    o.DrehzahlTeiler = ParamInt(w, "DrehzahlTeiler", 1);
    o.StromInvertieren = ParseOptionBool(w.Param("StromInvertieren")).value_or(false);
  }
  // The speed is divided by this value.
  if (o.DrehzahlTeiler == 0) {
    SiDevice->LogWarning(std::string("DrehzahlTeiler 0 im Datensatz, es wird 1 verwendet") + kTag);
    o.DrehzahlTeiler = 1;
  }
  Options = o;
}

void TQXHyperionEmeter::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram,
                                               int32_t recordIndex, uint32_t counter, int32_t, LiveDisplays& live,
                                               TQXValues& values) {
  TQXEmeterLine l = ParseEmeterLine(telegram);
  SiDevice->LogLazy(TSiLevel::Debug, [&] { return "Split function " + FloatToStr(l.A); });
  // Only records being drawn move the pause state; live telegrams arriving in between must not
  // touch it.
  const bool fill = replay && recordIndex >= 0;
  if (fill && recordIndex == 0) {
    LoadOptionsFromDataSet();
    // The high count means that no bridging is running; the first pause sets it to 0.
    PauseCount = 65535;
    armed_ = true;
  }
  const TQXEmeterOptions& o = Options;
  // A measuring pause: neither current flows.
  const bool pause = std::fabs(l.B) < kThreshold && std::fabs(l.A) < kThreshold;
  if (!fill) {
    // The live path leaves the pause state to the data set being filled.
  } else if (pause) {
    // Only the first record of a pause restarts the count. Otherwise a long pause would be bridged
    // without end.
    if (armed_) {
      PauseCount = 0;
      armed_ = false;
    }
  } else {
    armed_ = true;
  }
  // The offset is in mA: 15.2 A at 12.1 V with 500 mA gives 14.7 * 12.1 = 177.87 W. The current
  // shown keeps its measured value.
  double power = (l.A - o.Stromoffset / 1000.0) * l.V;
  const TQXPauseSettings ps = PauseSettingsFrom(Context().Settings());
  // With ErsatzWert 3 the first three records of a long pause repeat the last values and the
  // fourth shows the zeros. Record 0 has nothing before it to repeat.
  if (fill && recordIndex > 0 && ps.Enabled && PauseCount < ps.ErsatzWert) {
    ++PauseCount;
    l.B = lastCurrentIn_;
    l.A = lastCurrentOut_;
    l.V = lastVoltage_;
    power = lastPower_;
  }
  if (fill) {
    // Stored before the inversion below; otherwise a repeated value would change its sign with
    // every record.
    lastCurrentIn_ = l.B;
    lastCurrentOut_ = l.A;
    lastVoltage_ = l.V;
    lastPower_ = power;
  }
  const int32_t divisor = o.DrehzahlTeiler != 0 ? o.DrehzahlTeiler : 1;
  const double n = static_cast<double>(l.R) / divisor;
  double eff = 0;
  if (power > 0) {
    if (o.N100W < 1) {
      eff = l.E;
    } else {
      // Shaft power grows with the cube of the speed and is 100 W at N100W. With N100W 10000,
      // 12000 rpm and 216 W input: 1.728 * 10000 / 216 = 80 %. A result above 100 is dropped to 0.
      // pow works in double, as the cube would overflow 32 bits.
      eff = n * n * n * 10000.0 / (std::pow(static_cast<double>(o.N100W), 3) * power);
      if (eff > 100) eff = 0;
    }
  }
  // Applied after the limit, so several motors can give more than 100.
  eff *= o.AnzahlMotoren;
  const double cell = o.AnzahlZellen < 1 ? 0 : l.V / o.AnzahlZellen;
  double a = l.A, b = l.B, m = l.M, nn = l.N;
  if (o.StromInvertieren) {
    a = -a;
    b = -b;
    m = -m;
    nn = -nn;
    power = -power;
  }
  if (updateLive) {
    TQXLiveBlock(live, {l.V, a - b, m - nn, static_cast<double>(l.R)},
                 TQXNumberDigits{FloatNumber(l.V, "0.00", " V"), FloatNumber(a - b, "0.00", " A"), ShortNumber(m - nn, " mAh")}, 8)
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), WholeNumber(l.T, " s"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), FloatNumber(l.V, "0.00", " V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom (out)"), FloatNumber(a, "0.00", " A"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom (in)"), FloatNumber(b, "0.00", " A"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Drehzahl"), WholeNumber(l.R, " rpm"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Wirkungsgrad"), WholeNumber(l.E, " %"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung (out)"), ShortNumber(m, " mAh"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung (in)"), ShortNumber(nn, " mAh"));
  }
  if (replay) {
    if (recordIndex == 0) energySum_ = 0;
    // Net power in Ws, one record counted as one second; the column divides by 3600 to get Wh. The
    // current offset is not taken off here.
    energySum_ += (a - b) * l.V;
    const double row[11] = {static_cast<double>(counter), l.V, a, b, n, eff, m, nn, power, energySum_ / 3600.0, cell};
    for (size_t i = 0; i < 11; ++i) {
      values[i].Value = row[i];
      values[i].Valid = true;
    }
    SetFloatPanelLines(live, {FloatNumber(l.V, "0.00", " V"), FloatNumber(a, "0.00", " A"), ShortNumber(m, " mAh")});
  }
}
