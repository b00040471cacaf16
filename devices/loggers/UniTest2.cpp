/*
 * Turns what the unit sends, text lines or binary memory records, into readings and fills the live
 * display and the recorded values from them. FrameChunk cuts received bytes into telegrams,
 * DatenGueltig checks their form and ranges, and KonvertierenGeratedaten decodes them through
 * DecodeUniTest2 and adds power, efficiency and cell voltage. DatensatzAenderung compares each
 * stored record with the one before to find where a new data set begins. SpeicherAuslesen, set by
 * the toolbox protocol, decides how FrameChunk cuts. Clocks and split values carry over between
 * calls, so telegrams have to come in the order received.
 */
#include "UniTest2.h"

#include "DatasetDisplay.h"
#include "DeviceServices.h"
#include "FieldReader.h"
#include "Framing.h"
#include "GlobalUtils.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramSettings.h"
#include "ReceiveContext.h"
#include "RecordView.h"
#include "SysUtils.h"
#include "ToolboxOptions.h"
#include "UniTest2_Protocol.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const kTag = " (UT2)";

// Reads a 16-bit word as two's complement: 65535 becomes -1, 1000 stays 1000.
int Signed16(int raw) { return raw > 32768 ? raw - 65536 : raw; }

// The views point into t, so t has to outlive the result. Two adjoining ";" give an empty field,
// which keeps the later fields at their index.
std::vector<std::string_view> Fields(const Bytes& t) {
  std::vector<std::string_view> f;
  std::string_view s(t);
  size_t start = 0;
  for (size_t p = s.find(';'); p != std::string_view::npos; p = s.find(';', start)) {
    f.push_back(s.substr(start, p - start));
    start = p + 1;
  }
  return f;  // fields before each ";" (the text after the last one is not a field)
}

std::string NoBlanks(std::string_view v) {
  std::string s;
  for (char c : v)
    if (c != ' ') s += c;
  return s;
}

// Blanks go first, inside the number too, so "- 1.5" reads as -1.5. A result that is not finite
// becomes 0, so that it cannot spread into the derived values.
double Number(std::string_view v) {
  const double d = StrToFloatTolerant(NoBlanks(v));
  return std::isfinite(d) ? d : 0;
}

bool Integer(std::string_view v, int32_t& out) { return TryStrToInt(Trim(std::string(v)), out); }

bool IsRecord(size_t n) { return n == kUniTest2RecordSize || n == kUniTest2RecordSize + kRecordTrailerSize; }

// Stored high byte first, unlike the measured values, in tenths of a second: 00 00 01 2C is 300,
// so 30.0 s. A first byte from 80h to FEh gives a negative time, which DatenGueltig refuses.
double RecordTime(const TQXFieldReader& f) {
  if (f.Byte(0) == 0xFF) return 0;
  const int32_t raw = static_cast<int32_t>(static_cast<uint32_t>(f.Byte(0)) << 24 | f.Byte(1) << 16 |
                                           f.Byte(2) << 8 | f.Byte(3));
  return raw / 10.0;
}

}  // namespace

double UniTest2Scale(int raw, bool torque) {
  if (raw == 0x7FFF) return 0;
  double s = Signed16(raw);
  // Beyond 20000 either way one raw step counts for ten: raw 20005 becomes 20050, which is 2005.0
  // as thrust or 200.5 as torque.
  if (s > 20000) s = (s - 20000) * 10 + 20000;
  else if (s < -20000) s = (s + 20000) * 10 - 20000;
  return torque ? s / 100 : s / 10;
}

bool DecodeUniTest2(const Bytes& t, TQXUniTest2Reading& r) {
  // Cleared first, so nothing of an earlier telegram is left in r, even when the result is false.
  r = TQXUniTest2Reading();
  if (IsRecord(t.size())) {
    const TQXFieldReader f(t);
    r.Header = f.Byte(0) == 0xFF;
    if (r.Header) {
      r.HeaderN100W = f.Byte(1) << 8 | f.Byte(2);
      r.HeaderTorque = f.Byte(1) == 1;
    }
    r.Time = RecordTime(f);
    r.Number = f.Byte(4);
    r.Volt = Signed16(f.WordLE(5)) / 100.0;
    r.Amp = Signed16(f.WordLE(7)) / 100.0;
    const int speed = f.WordLE(9);
    // Above 50000 the speed is stored in steps of ten: 50100 stands for 51000.
    r.Speed = speed > 50000 ? (speed - 50000) * 10.0 + 50000 : speed;
    r.Charge = Signed16(f.WordLE(11));
    r.Temp = Signed16(f.WordLE(13)) / 10.0;
    r.Energy = Signed16(f.WordLE(15)) / 100.0;
    r.ScaleRaw = f.WordLE(17);
    r.Analog = f.WordLE(19) / 10.0;
    return true;
  }
  const auto f = Fields(t);
  if (f.size() < 10) return false;
  r.Line = true;
  int32_t n = 0;
  r.Time = Number(f[0]);
  r.Number = Integer(f[1], n) ? n : 0;
  r.Volt = Number(f[2]);
  r.Amp = Number(f[3]);
  r.Speed = Integer(f[4], n) ? n : 0;
  r.Charge = Integer(f[5], n) ? n : 0;
  r.Energy = Number(f[6]);
  const std::string temp = Trim(std::string(f[7]));
  // -100 marks a missing temperature; KonvertierenGeratedaten turns it into an invalid value.
  r.Temp = temp.empty() ? -100 : Number(temp);
  r.Analog = Number(f[8]);
  r.Scale = Number(f[9]);
  return true;
}

// The torque way goes first, the propeller's n100W is used only without it. With speed and n100W
// both 10000, 250 W and two motors, 10000 / 250 gives 40, times 2 is 80.
double UniTest2Efficiency(double speed, double scale, double power, const TQXUniTest2Options& o) {
  double e = -100;
  if (power > 0 && o.WaageDrehmoment && scale > 0) {
    e = speed * scale * 0.1047 / power;
  } else if (power > 0 && o.n100W > 0) {
    const double n = o.n100W;
    e = speed * speed * speed * 10000.0 / (n * n * n) / power;
  }
  // The limit is tested before the motor count is applied, and -100 is passed on unmultiplied so
  // that callers can compare against it.
  if (e > 100) e = -100;
  return e == -100 ? e : e * o.AnzahlMotoren;
}

// Has to see each line once and in order. A step from 32748 or more down to 20 or less counts as
// an overrun: 32760 followed by 5 gives 32773. Another measurement number starts again at no
// overruns.
double TQXUniTestII::Clock::Restore(double raw, int number, bool restart) {
  if (restart || number != lastNumber) overruns = 0;
  else if (lastRaw >= 32748 && raw <= 20) ++overruns;
  lastRaw = raw;
  lastNumber = number;
  return raw + 32768.0 * overruns;
}

TQXUniTestII::TQXUniTestII() {
  LogCreate("TQXUniTestII");
  InitValues(0);
}

// Also drops the read-out flag, so a driver made anew during a read-out needs the protocol's
// BindDriver to set it again.
void TQXUniTestII::InitValues(uint8_t channel) {
  TQXDevice::InitValues(channel);
  Options = TQXUniTest2Options();
  SpeicherAuslesen = false;
}

// Has to match the row in KonvertierenGeratedaten: nine values from the device, then power,
// efficiency and cell voltage.
int32_t TQXUniTestII::DatenelementeAnzahl(int32_t) {
  SiDevice->LogDebug("DatenelementeAnzahl : 9 + 3 (UT2)");
  return 12;
}

// Expects a record without its trailer. A header passes as well, because RecordTime gives 0 for
// it.
bool TQXUniTestII::DatenGueltig(const Bytes& t) {
  bool ok = false;
  if (t.size() == kUniTest2RecordSize) {
    const TQXFieldReader f(t);
    const double time = RecordTime(f);
    ok = time >= 0 && time <= 32767.5 && f.Byte(4) <= 15;
  } else if (t.size() >= 71 && t.compare(t.size() - 2, 2, "\r\n") == 0) {
    const auto f = Fields(t);
    int32_t n = 0, a = 0, b = 0;
    double time = 0;
    // These fields are parsed strictly here because DecodeUniTest2 would quietly turn unreadable
    // ones into 0.
    ok = f.size() >= 10 && TryPlainDecimal(Trim(std::string(f[0])), time) && Integer(f[1], n) &&
         Integer(f[4], a) && Integer(f[5], b) && n <= 15 && time >= 0 && time <= 32767.5;
  }
  if (ok) SiDevice->LogVerbose(std::string("DatenGueltig --> Daten gültig") + kTag);
  else SiDevice->LogWarning(std::string("DatenGueltig --> Daten NICHT gültig") + kTag);
  return ok;
}

bool TQXUniTestII::IsLogData(const Bytes&) {
  SiDevice->LogVerbose(std::string("IsLogData --> Daten werden aufgezeichnet") + kTag);
  return true;
}

// Works on stored records and updates the last time, number, form and counter on every call, so
// records must not be skipped or asked about twice.
bool TQXUniTestII::DatensatzAenderung(const Bytes& record, bool first) {
  const bool isRecord = record.size() == kUniTest2RecordSize + kRecordTrailerSize;
  const TQXRecordView view(record);
  if (first) {
    splitClock_ = Clock();
    lastSplitNumber_ = 0;
  }
  // A line without a usable ";" keeps the previous time and number, so these two cause no split.
  double time = lastSplitTime_;
  int number = lastSplitNumber_;
  if (isRecord) {
    const TQXFieldReader f(record);
    time = RecordTime(f);
    number = f.Byte(4);
  } else {
    const size_t p = record.find(';');
    if (p != Bytes::npos && p > 0) {
      int32_t n = 0;
      number = TryStrToInt(Trim(record.substr(p + 1, 2)), n) ? n : 0;
      // The restored time keeps growing over an overrun; the raw one would fall and look like a
      // new measurement.
      time = splitClock_.Restore(Number(std::string_view(record).substr(0, p)), number, false);
    }
  }
  const uint32_t k = view.Counter();
  // The counter may stay or rise by one: after 7 both 7 and 8 continue the data set, 6 and 9 start
  // a new one.
  const bool result = first || time < lastSplitTime_ || number != lastSplitNumber_ || isRecord != lastSplitRecord_ ||
                      view.ForcesNewDataSet() || k < lastSplitCounter_ || k > lastSplitCounter_ + 1;
  lastSplitTime_ = time;
  lastSplitNumber_ = number;
  lastSplitRecord_ = isRecord;
  lastSplitCounter_ = k;
  if (result) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz") + kTag);
  return result;
}

// A record holds its number in byte 4 and gets the "?" name when that is above 15; a line gives
// the two characters after its first ";" as they stand.
void TQXUniTestII::DatensatzName(const Bytes& t, std::string& name) {
  std::string number;
  if (t.size() == kUniTest2RecordSize + kRecordTrailerSize) {
    const uint8_t n = static_cast<uint8_t>(t[4]);
    if (n <= 15) number = std::to_string(n);
  } else {
    const size_t p = t.find(';');
    if (p != Bytes::npos && p > 0) number = t.substr(p + 1, 2);
  }
  name = number.empty() ? "Log-Daten ?" : "Log-Daten, Messung " + number;
  SiDevice->LogVerbose("DatensatzName --> " + name + kTag);
}

void TQXUniTestII::LoadOptionsFromDataSet() {
  // Filled from defaults and assigned at the end, so no option of a data set loaded earlier lives
  // on.
  TQXUniTest2Options o;
  const TQXDataSetInWork& w = DataSetInWork();
  if (w.DataSet()) {
    int32_t n = 0;
    o.WaageDrehmoment = ParseOptionBool(w.Param("WaageDrehmoment")).value_or(false);
    if (TryStrToInt(w.Param("n100W"), n)) o.n100W = n;
    if (TryStrToInt(w.Param("Stromoffset"), n)) o.Stromoffset = n;
    if (TryStrToInt(w.Param("AnzahlMotoren"), n)) o.AnzahlMotoren = n;
    if (TryStrToInt(w.Param("AnzahlZellen"), n)) o.AnzahlZellen = n;
    const std::string f = w.Param("DrehzahlFaktor");
    if (!f.empty()) {
      o.DrehzahlFaktor = StrToFloatTolerant(f);
      if (!std::isfinite(o.DrehzahlFaktor)) o.DrehzahlFaktor = 1.0;
    }
    o.StromInvertieren = ParseOptionBool(w.Param("StromInvertieren")).value_or(false);
  }
  Options = o;
}

// A telegram that cannot be decoded leaves live and values untouched. The order of the steps
// matters: header, options, scale, pause smoothing, efficiency and only then the sign.
void TQXUniTestII::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                                          uint32_t, int32_t, LiveDisplays& live, TQXValues& values) {
  TQXUniTest2Reading r;
  if (!DecodeUniTest2(telegram, r)) return;
  // Live and recording paths keep their own clocks.
  Clock& clock = replay ? fillClock_ : liveClock_;
  const double time = r.Line ? clock.Restore(r.Time, r.Number, recordIndex == 0) : r.Time;
  if (replay && r.Header) {
    // The header's propeller goes into the data set being filled when it has none yet.
    const TQXDataSetInWork& w = DataSetInWork();
    // Done before the options are loaded, so that a header in record 0 already counts for its own
    // data set. A value that is present is not overwritten.
    if (w.DataSet() && w.Param("n100W").empty()) {
      w.SetParam("n100W", std::to_string(r.HeaderN100W));
      w.SetParam("WaageDrehmoment", r.HeaderTorque ? "-1" : "0");
    }
  }
  if (replay && recordIndex == 0) LoadOptionsFromDataSet();
  const TQXUniTest2Options& o = Options;
  const double scale = r.Line ? r.Scale : UniTest2Scale(r.ScaleRaw, o.WaageDrehmoment);
  double amp = r.Amp, volt = r.Volt;
  // The offset is in mA and lowers only the power: 10 A, 500 mA and 11 V give 9.5 * 11 = 104.5 W,
  // while the current shown stays 10 A.
  double power = (amp - o.Stromoffset / 1000.0) * volt;
  if (replay) {
    double v[3] = {amp, volt, power};
    pause_.Apply(recordIndex, amp, v, PauseSettingsFrom(Context().Settings()));
    amp = v[0];
    volt = v[1];
    power = v[2];
  }
  const double speed = r.Speed * o.DrehzahlFaktor;
  const double eff = UniTest2Efficiency(speed, scale, power, o);
  const double cell = o.AnzahlZellen >= 1 ? volt / o.AnzahlZellen : 0;
  double charge = r.Charge, energy = r.Energy;
  // Follows the efficiency, which needs a power above 0 and would find none once a positive power
  // is negated.
  if (o.StromInvertieren) {
    amp = -amp;
    power = -power;
    charge = -charge;
    energy = -energy;
  }
  if (updateLive) {
    TQXLiveBlock(live, {volt, amp, r.Speed, charge},
                 TQXNumberDigits{FloatNumber(volt, "0.00", " V"), FloatNumber(amp, "0.00", " A"), WholeNumber(static_cast<int64_t>(charge), " mAh")},
                 10)
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), FloatNumber(time, "0.0", " s"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), FloatNumber(volt, "0.00", " V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), FloatNumber(amp, "0.00", " A"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Drehzahl"), ShortNumber(r.Speed, " rpm"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), ShortNumber(charge, " mAh"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Energie"), FloatNumber(energy, "0.00", " Wh"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Temperatur"), FloatNumber(r.Temp, "0.0", " °C"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Analog"), FloatNumber(r.Analog, "0.0", " mV"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Waage"), FloatNumber(scale, "0.0", " g"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Datensatz"), WholeNumber(r.Number));
  }
  if (replay) {
    // The order fixes the indexes used for Valid below: 6 temperature, 10 efficiency, 11 cell
    // voltage.
    const double row[12] = {time, volt, amp, speed, charge, energy, r.Temp, r.Analog, scale, power, eff, cell};
    for (size_t i = 0; i < 12; ++i) {
      values[i].Value = row[i];
      values[i].Valid = true;
    }
    values[6].Valid = r.Temp != -100;
    values[10].Valid = eff != -100;
    values[11].Valid = cell != 0;
    SetFloatPanelLines(live,
                       {FloatNumber(volt, "0.00", " V"), FloatNumber(amp, "0.00", " A"), ShortNumber(charge, " mAh")});
  }
}

void TQXUniTestII::CutTransfer() {
  // Without a toolbox protocol there is no read-out to end, and nothing happens.
  if (auto* p = ToolboxService<TQXUniTest2Protocol>(DeviceType)) p->Cut();
}

void TQXUniTestII::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  if (SpeicherAuslesen) {
    auto* tb = ToolboxService<TQXUniTest2Protocol>(DeviceType);
    // In a read-out one chunk is one record; the protocol sets the port's cluster size to this
    // length. Chunks of another length are dropped, not joined.
    if (chunk.size() == kUniTest2RecordSize) {
      const bool valid = DatenGueltig(chunk);
      // Handed on even when invalid; the flag only tells the protocol how to count it.
      telegrams.push_back(chunk);
      if (tb) tb->RecordReceived(chunk, valid);
    } else if (tb) {
      tb->ChunkRefused();
    }
    chunk.clear();
    return;
  }
  rest += chunk;
  chunk.clear();
  // DatenGueltig takes no line under 71 bytes, so cutting waits until more than 70 are collected.
  // An unfinished line stays in rest for the next chunk.
  if (rest.size() > 70)
    for (Bytes line = CutAfter(rest, '\n'); !line.empty(); line = CutAfter(rest, '\n')) telegrams.push_back(line);
}
