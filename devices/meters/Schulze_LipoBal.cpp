/*
 * Decodes the text lines of the LipoBal balancers, which are either measured lines starting with 1
 * or 2 or messages. A type 1 line carries the lower cells and a type 2 line cells 8 to 14, so the
 * cell arrays are kept between calls and each line updates its own part. Messages go to the
 * toolbox sink: live ones from KonvertierenGeratedaten, stored ones from
 * KonvertierenNoGraphicDaten. Pause, charge and energy state restarts at record 0, so a replay
 * must run from there in order.
 */
#include "Schulze_LipoBal.h"

#include "CellLabels.h"
#include "DateTime.h"
#include "FieldReader.h"
#include "Framing.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "PauseSmoother.h"
#include "ProgramSettings.h"
#include "ReceiveContext.h"
#include "RecordTrailer.h"
#include "SysUtils.h"

#include <cmath>

namespace {

const char* const kTag = " (LipoBal)";
const char* const kNewSet = "* Schulze Elektronik GmbH";

bool Contains(const Bytes& t, const char* what) { return t.find(what) != Bytes::npos; }

// Text that is no number gives -1, which the range checks in ShowMessage then reject.
int Number(const std::string& s) {
  int32_t v = 0;
  return TryStrToInt(Trim(s), v) ? v : -1;
}

}  // namespace

// Upper and lower case are different modes: L is charging, l the current rising again after a
// measuring pause.
std::string LipoBalModeText(char mode) {
  switch (mode) {
    case ' ': return QX_TRANSLATE_NOOP("LiveDaten", "Zellen angleichen");
    case 'E': return QX_TRANSLATE_NOOP("LiveDaten", "Entladen");
    case 'I': return QX_TRANSLATE_NOOP("LiveDaten", "Initialisierung II");
    case 'L': return QX_TRANSLATE_NOOP("LiveDaten", "Laden");
    case 'T': return QX_TRANSLATE_NOOP("LiveDaten", "Modus noch nicht entschlüsselt (Ladeende ?)");
    case 'e': return QX_TRANSLATE_NOOP("LiveDaten", "Start Entladen");
    case 'i': return QX_TRANSLATE_NOOP("LiveDaten", "Initialisierung I");
    case 'l': return QX_TRANSLATE_NOOP("LiveDaten", "Strom hochfahren nach Messpause");
    case 'o': return QX_TRANSLATE_NOOP("LiveDaten", "Spannungsmessung des Akkus");
    case 'r': return QX_TRANSLATE_NOOP("LiveDaten", "Modus noch nicht entschlüsselt");
    default: return std::string("UNBEKANNTER MODUS: ") + mode;
  }
}

TQXSchulzeLipoBal::TQXSchulzeLipoBal() { LogCreate("TQXSchulzeLipoBal"); }

// Time and voltage plus 8 or 14 cells make 10 or 16; the Pro types add current, charge, power and
// energy and reach 14 or 20. These counts must agree with the put calls in
// KonvertierenGeratedaten.
int32_t TQXSchulzeLipoBal::DatenelementeAnzahl(int32_t) {
  switch (DeviceType) {
    case 64: SiDevice->LogDebug("DatenelementeAnzahl : 10 (LipoBal 8)"); return 10;
    case 65: SiDevice->LogDebug("DatenelementeAnzahl : 16 (LipoBal 14)"); return 16;
    case 66: SiDevice->LogDebug("DatenelementeAnzahl : 14 (LipoBal Pro 8)"); return 14;
    case 67: SiDevice->LogDebug("DatenelementeAnzahl : 20 (LipoBal Pro 14)"); return 20;
    default: return 1;
  }
}

bool TQXSchulzeLipoBal::DatenGueltig(const Bytes& t) {
  // The length is tested first, so that size minus 2 cannot wrap around on a very short line.
  const bool ok = t.size() >= 11 && t.compare(t.size() - 2, 2, "\r\n") == 0 && t.rfind("* HH", 0) != 0;
  if (ok) SiDevice->LogVerbose(std::string("DatenGueltig --> Daten gültig") + kTag);
  else SiDevice->LogWarning(std::string("DatenGueltig --> Daten NICHT gültig") + kTag);
  return ok;
}

bool TQXSchulzeLipoBal::IsLogData(const Bytes&) {
  SiDevice->LogVerbose(std::string("IsLogData --> Daten werden aufgezeichnet") + kTag);
  return true;
}

bool TQXSchulzeLipoBal::IsGraphicData(const Bytes& t) {
  const TQXFieldReader f(t);
  // The colons enclose the time: the kind at position 1, a colon at 2, five characters of time at
  // 3 to 7 and the next colon at 8.
  const bool ok = (f.Char(0) == '1' || f.Char(0) == '2') && f.Char(1) == ':' && f.Char(FromOne(8)) == ':';
  if (ok) SiDevice->LogVerbose(std::string("IsGraphicData --> Grafik Daten") + kTag);
  else SiDevice->LogWarning(std::string("IsGraphicData --> KEINE Grafik Daten") + kTag);
  return ok;
}

void TQXSchulzeLipoBal::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "Data : " + StrToReadableAscii(rest + chunk); });
  FrameLines('\n', chunk, rest, telegrams);
}

void TQXSchulzeLipoBal::DatensatzName(const Bytes&, std::string& name) {
  // Built from the host's clock and not from the record, so naming the same record later gives
  // another name.
  name = "Balancing - " + FormatDateTime(FormatSettings().LongTimeFormat, HostNow());
  SiDevice->LogVerbose("DatensatzName --> " + name + kTag);
}

bool TQXSchulzeLipoBal::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordTrailer trailer = ReadRecordTrailer(record);
  const TQXFieldReader f(record);
  bool ok = false;
  if (f.Char(0) == '1' || f.Char(0) == '2') {
    const int64_t t = f.Decimal(FromOne(3), 5, &ok);
    TimeValue = ok ? static_cast<int32_t>(t) : 0;
  } else {
    // A message line has no time; repeating the last one keeps the time test below from firing.
    TimeValue = LastTimeValue;
  }
  const int64_t k = static_cast<int32_t>(trailer.Counter);
  // After time 100 a line with 103 stays in the data set and one with 104 starts a new one; a time
  // that steps back does not. After counter 10 the values 10 to 14 stay, while 9 or 15 start a new
  // set.
  const bool result = first || Contains(record, kNewSet) || TimeValue > static_cast<int64_t>(LastTimeValue) + 3 ||
                      (trailer.Marker & kMarkerNewDataSet) != 0 || k < LastCounter ||
                      k > static_cast<int64_t>(LastCounter) + 4;
  LastTimeValue = TimeValue;
  LastCounter = static_cast<int32_t>(k);
  if (result) {
    SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz Kanal 1") + kTag);
    if (sink_) sink_->ClearAll();
    // Only the live cells are emptied here; those for stored values are emptied at record 0 of a
    // replay.
    CellVoltages.fill(0);
  }
  return result;
}

void TQXSchulzeLipoBal::ShowMessage(const Bytes& line) {
  if (!sink_) return;
  // What is read ends before CR LF.
  Bytes body = line;
  while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
  if (Contains(body, "* Bal-Time")) {
    std::string s = body.size() > 10 ? body.substr(10) : std::string();
    // Items of nine characters, each followed by a blank.
    while (s.size() >= 9 && s.find(' ') != std::string::npos) {
      // The first two characters are the output, the fourth to eighth its time: 01 and 00123 in
      // those places set 123 for output 1.
      const std::string item = s.substr(0, 9);
      const int n = Number(item.substr(0, 2));
      const int t = Number(item.substr(3, 5));
      if (n >= 1 && n <= 14 && t >= 0) sink_->SetBalanceTime(n, t);
      s.erase(0, 9);
    }
  } else if (!Contains(body, "* Balancer:")) {
    sink_->AddMessage(StrToReadableAscii(body));
  } else {
    std::string s = body.size() > 12 ? body.substr(12) : std::string();
    size_t sp;
    // Each blank ends a number, so the last one is left over for the lines after the loop: "1 3
    // 12" lights 1 and 3 here and 12 below.
    while ((sp = s.find(' ')) != std::string::npos) {
      const int n = Number(s.substr(0, sp));
      if (n >= 1 && n <= 14) sink_->SetBalancerLed(n, true);
      s.erase(0, sp + 1);
    }
    const int n = Number(s);
    if (!s.empty() && n >= 1 && n <= 14) sink_->SetBalancerLed(n, true);
  }
}

void TQXSchulzeLipoBal::KonvertierenNoGraphicDaten(const Bytes& record, int32_t counter) {
  // Shown already when it came in live.
  if (counter == shownLive_) return;
  ShowMessage(HasRecordTrailer(record) ? record.substr(0, record.size() - kRecordTrailerSize) : record);
}

void TQXSchulzeLipoBal::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram,
                                               int32_t recordIndex, uint32_t counter, int32_t, LiveDisplays& live,
                                               TQXValues& values) {
  const TQXFieldReader f(telegram);
  const char kind = f.Char(0);
  if (kind != '1' && kind != '2') {
    // A message line reaches the toolbox as it comes in, shown or not.
    if (updateLive && !replay) {
      ShowMessage(telegram);
      shownLive_ = static_cast<int32_t>(counter);
    }
    return;
  }
  // Every measured line turns all the lamps off; the next balancer message lights those it names.
  if (sink_)
    for (int n = 1; n <= 14; ++n) sink_->SetBalancerLed(n, false);
  const bool line1 = kind == '1';
  const int time = static_cast<int>(f.Decimal(FromOne(3), 5));
  double voltage = f.Decimal(FromOne(9), 5) / 1000.0;
  const bool blankCurrent = f.Text(FromOne(15), 5) == "     ";
  double current = blankCurrent ? 0 : f.Decimal(FromOne(15), 5) / 1000.0;
  double power = voltage * current;
  const char signChar = f.Char(FromOne(20));
  const std::string sign(1, signChar == ':' ? '+' : (signChar ? signChar : ' '));
  const char mode = f.Char(FromOne(21));

  const TQXPauseSettings ps = PauseSettingsFrom(Context().Settings());
  const bool fill = replay && recordIndex >= 0;
  // The high start value means that no replacement happens until a pause has been seen.
  if (recordIndex == 0) PauseCount = 65535;
  // A line without a current field (the plain LipoBal) is no measuring pause.
  if (!blankCurrent && current < 0.001) PauseCount = 0;
  // Lines without current hold the count down, so the replacement goes on for a while after the
  // pause. With ErsatzWert 3 the last pause line leaves the count at 1, the next two lines are
  // still replaced (2, then 3), and the third keeps its own values.
  const bool replace = fill && recordIndex >= 1 && ps.ErsatzWert > PauseCount && ps.Enabled;
  if (replace) {
    ++PauseCount;
    current = lastCurrent_;
    voltage = lastVoltage_;
  }
  // Stored after the replacement, so a run of replaced lines repeats the values from before the
  // pause.
  if (fill) {
    lastCurrent_ = current;
    lastVoltage_ = voltage;
  }
  // One ampere for one second is 1000 / 3600 mAh, hence the 3.6; a line at 3.6 A adds 1 mAh. Type
  // 2 lines add nothing, so a pair is counted once.
  const double dq = line1 && Pro() ? current / 3.6 : 0;

  // Writes only the cells this line carries and leaves the others alone. The short layout has four
  // cells nine positions apart (26, 35, 44, 53), the other seven cells six apart (26 to 62).
  auto readCells = [&](std::array<double, 14>& cells) {
    // The short layout: a 66-character line, 74 bytes as a stored record.
    if (line1 && (f.Size() == 66 || f.Size() == 74)) {
      for (int i = 0; i < 4; ++i) cells[static_cast<size_t>(i)] = f.Decimal(FromOne(26 + 9 * i), 5) / 1000.0;
    } else {
      const int base = line1 ? 0 : 7;
      for (int i = 0; i < 7; ++i) cells[static_cast<size_t>(base + i)] = f.Decimal(FromOne(26 + 6 * i), 5) / 1000.0;
    }
  };

  if (updateLive) {
    readCells(CellVoltages);
    if (line1) {
      if (Pro()) {
        // The live charge restarts with the first record or when the device's own time is at 1.
        if (counter == 1 || time == 1) LiveCharge = 0;
        LiveCharge += dq;
      } else {
        LiveCharge = 0;
      }
    }
    ShowChargerGauges(live, voltage, current, LiveCharge, power);
    SetBigDigits(live, {FloatNumber(voltage, "0.000", " V"), FloatNumber(current, "0.000", " A"),
                        TGridNumber{.Value = LiveCharge, .Prefix = sign, .Suffix = " mAh", .Pattern = "0"}});
    const int rows = DeviceType == 64 ? 10 : DeviceType == 65 ? 16 : DeviceType == 66 ? 14 : 20;
    // Cell 8 of a Pro type thus lands in row 6 + 7 = 13, the last of its 14 rows.
    const int cellRow = Pro() ? 6 : 2;  // row of cell 1
    TQXLiveGrid grid(live, rows);
    auto cellText = [](double v) { return FloatNumber(v, "0.000", " V"); };
    if (line1) {
      grid.Row(0, QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), WholeNumber(time));
      grid.Row(1, QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), FloatNumber(voltage, "0.000", " V"));
      if (Pro()) {
        grid.Row(2, QX_TRANSLATE_NOOP("LiveDaten", "Strom"), FloatNumber(current, "0.000", " A"));
        grid.Row(3, QX_TRANSLATE_NOOP("LiveDaten", "Modus"), LipoBalModeText(mode));
        grid.Row(4, QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FloatNumber(LiveCharge, "0", " mAh"));
        grid.Row(5, QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), FloatNumber(power, "0.00", " W"));
      }
      for (int i = 0; i < 7; ++i) grid.Row(cellRow + i, CellLabel(i + 1), cellText(CellVoltages[static_cast<size_t>(i)]));
    } else {
      const int last = Fourteen() ? 14 : 8;
      for (int i = 7; i < last; ++i) grid.Row(cellRow + i, CellLabel(i + 1), cellText(CellVoltages[static_cast<size_t>(i)]));
    }
  }

  if (fill) {
    // Cells of a data set start empty, so a redraw gives the same values.
    if (recordIndex == 0) fillCells_.fill(0);
    readCells(fillCells_);
    size_t v = 0;
    // Fills the columns strictly in call order and without a bounds check, so values must hold as
    // many entries as DatenelementeAnzahl reports.
    auto put = [&](double x) {
      values[v].Value = x;
      values[v].Valid = true;
      ++v;
    };
    put(time);
    put(voltage);
    if (Pro()) {
      put(current);
      if (recordIndex == 0) ChargeSum = EnergySum = 0;
      ChargeSum += dq;
      put(ChargeSum);
      // The power was worked out before the pause values were put in, so the last stored power has
      // to replace it separately.
      if (replace) power = lastPower_;
      lastPower_ = power;
      put(power);
      EnergySum += power;
      put(EnergySum / 3600.0);
    }
    const int cells = Fourteen() ? 14 : 8;
    for (int i = 0; i < cells; ++i) put(fillCells_[static_cast<size_t>(i)]);
    ShowCellBars(live, fillCells_.data(), 14);
  }
}
