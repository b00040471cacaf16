/*
 * Decodes the binary reports of the PowerLog 6S into readings for the live display and the record
 * values. Byte 2 tells the kinds apart: 10h and 11h are measured reports, 20h is a control report.
 * Control reports supply the time step and alone can start a new data set; measured reports are
 * drawn and take their time from the step last set, so a control report has to be converted before
 * the readings that follow it.
 */
#include "Junsi_PowerLog_6S.h"

#include "GlobalUtils.h"
#include "Junsi.h"
#include "JunsiLabels.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "RecordView.h"
#include "SysUtils.h"

#include <cmath>

namespace {

const char* const kName = "Junsi PowerLog 6S";

// A byte past the end reads as 0, which matches none of the marks tested here, so short reports
// need no separate length check before a comparison.
uint8_t At(const Bytes& t, size_t i) { return i < t.size() ? static_cast<uint8_t>(t[i]) : 0; }
bool Measured(const Bytes& t) { return t.size() >= 65 && (At(t, 2) == 0x10 || At(t, 2) == 0x11); }
bool Control(const Bytes& t) { return t.size() >= 65 && At(t, 2) == 0x20 && At(t, 3) >= 0x20 && At(t, 3) <= 0x23; }

}  // namespace

// Passing false turns import lines off, so the framing accepts only reports of the shape's length.
TQXJunsi_PowerLog_6S::TQXJunsi_PowerLog_6S() : TQXJunsiHidDevice(false) {
  SiDevice->LogDebug("erstelle TQXJunsi_PowerLog_6S Objekt");
}

bool TQXJunsi_PowerLog_6S::DatenGueltig(const Bytes& t) {
  const bool ok = ValidReport(t);
  if (ok) SiDevice->LogLazy(TSiLevel::Verbose, [] { return std::string(kName) + " - DatenGueltig --> Daten gültig"; });
  else SiDevice->LogLazy(TSiLevel::Warning, [] { return std::string(kName) + " - DatenGueltig --> Daten NICHT gültig"; });
  return ok;
}

bool TQXJunsi_PowerLog_6S::IsLogData(const Bytes& t) {
  // Wider than Measured and Control together: with 20h in byte 2 a report is recorded whatever
  // byte 3 holds.
  const bool ok = t.size() >= 65 && (At(t, 2) == 0x10 || At(t, 2) == 0x11 || At(t, 2) == 0x20);
  if (ok) SiDevice->LogLazy(TSiLevel::Verbose, [] { return std::string(kName) + " - IsLogData --> Daten werden aufgezeichnet"; });
  else SiDevice->LogLazy(TSiLevel::Warning, [] { return std::string(kName) + " - IsLogData --> KEINE Aufzeichnung "; });
  return ok;
}

bool TQXJunsi_PowerLog_6S::IsGraphicData(const Bytes& t) {
  const bool ok = Measured(t);
  SiDevice->LogLazy(TSiLevel::Warning, [&] {
    return std::string(kName) +
           (ok ? " - IsGraphicData --> Telegramm grafikfähig ! " : " - IsGraphicData --> Telegramm NICHT grafikfähig !") +
           StrToHex(t.substr(0, 15));
  });
  return ok;
}

void TQXJunsi_PowerLog_6S::KonvertierenNoGraphicDaten(const Bytes& t, int32_t) {
  if (!Control(t)) return;
  const TQXFieldReader f(t);
  const uint8_t kind = At(t, 1);
  // A report of this kind, which the bulk end mark shares, leaves the time step as it was.
  if (kind == 0x03) return;
  // The step stays at 1000 ms for the remaining kinds; 07h carries it at offset 4 and 0Bh at
  // offset 8.
  int64_t ms = 1000;
  if (kind == 0x07) ms = f.DWordLE(4);
  else if (kind == 0x0B) ms = f.DWordLE(8);
  intervalMs_ = static_cast<int32_t>(static_cast<uint32_t>(ms));
  SiDevice->LogLazy(TSiLevel::Verbose,
                    [&] { return std::string(kName) + " - TimeStepDevice = " + std::to_string(intervalMs_); });
}

bool TQXJunsi_PowerLog_6S::DatensatzAenderung(const Bytes& t, bool first) {
  const uint8_t kind = At(t, 1);
  // Measured reports and other control kinds leave here without changing lastControlCounter_, so
  // the comparison below runs from one such control report to the next.
  if (!(Control(t) && (kind == 0x07 || kind == 0x0B))) return false;
  const TQXRecordView view(t);
  const uint32_t k = view.Counter();
  // With 20h or 22h in byte 3 a new data set starts regardless of the counter. Otherwise the
  // counter decides: after 40, the values 40 to 42 continue, while 43 or 39 splits.
  const bool change = first || At(t, 3) == 0x20 || At(t, 3) == 0x22 || view.ForcesNewDataSet() ||
                      k < lastControlCounter_ || static_cast<uint64_t>(k) > static_cast<uint64_t>(lastControlCounter_) + 2;
  lastControlCounter_ = k;
  if (change) SiDevice->LogVerbose("DatensatzAenderung --> Neuer Datensatz Kanal 1 (Junsi PowerLog 6S)");
  return change;
}

void TQXJunsi_PowerLog_6S::DatensatzName(const Bytes&, std::string& name) {
  name = "Monitoring";
  SiDevice->LogVerbose("DatensatzName --> Monitoring Junsi PowerLog 6S()");
}

void TQXJunsi_PowerLog_6S::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& t, int32_t,
                                                   uint32_t counter, int32_t, LiveDisplays& live, TQXValues& values) {
  // Only the length is tested, so a control report would be decoded as readings too; callers have
  // to sort them out with IsGraphicData first.
  if (t.size() < 65) return;
  const TQXFieldReader f(t);
  // The record counter times the step in milliseconds: record 90 at 500 ms lies at 45 s.
  const double seconds = static_cast<double>(counter) * intervalMs_ / 1000.0;
  // Current and voltage come in hundredths, and the current is signed: -1250 means -12.5 A.
  const double current = JunsiSignedWord(f, 8) / 100.0;
  const double volt = JunsiWord(f, 10) / 100.0;
  const int64_t capacity = JunsiSignedLong(f, 12);
  std::array<double, 6> cells{};
  // Six words at offsets 16 to 26, in thousandths of a volt: 4150 becomes 4.15. The speed follows
  // directly at 28.
  for (size_t n = 0; n < 6; ++n) cells[n] = JunsiSignedWord(f, static_cast<int>(16 + 2 * n)) / 1000.0;
  const int32_t rpm = JunsiWord(f, 28);
  const double tempInt = JunsiSignedWord(f, 30) / 10.0;
  const double ext[3] = {JunsiSignedWord(f, 32) / 10.0, JunsiSignedWord(f, 34) / 10.0, JunsiSignedWord(f, 36) / 10.0};
  const int32_t period = JunsiWord(f, 38);
  const int32_t width = JunsiWord(f, 40);
  // The sign of the current is dropped, so 12 V at -5 A shows as 60 W.
  const double power = std::fabs(volt * current);
  if (updateLive) {
    auto num = [](double v, const char* fmt) { return TGridNumber{.Value = v, .Fmt = fmt}; };
    // Integer formats such as "%6d" go with Whole set, because the value itself is carried as a
    // double.
    auto whole = [](double v, const char* fmt) { return TGridNumber{.Value = v, .Whole = true, .Fmt = fmt}; };
    const double cap = static_cast<double>(capacity);
    // The 18 equals the rows added below: eleven general ones, six cells and the power.
    TQXLiveBlock block(live, {volt, current, cap, static_cast<double>(rpm)},
                       {num(volt, "%5.3f"), num(current, "%5.3f"), whole(cap, "%6d")}, 18);
    block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), num(seconds, "%6.2f s"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Voltage"), num(volt, "%6.2f V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Current"), num(current, "%6.2f A"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Capacity"), whole(cap, "%8d mAh"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "RPM"), whole(rpm, "%8d"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Temp. Internal"), num(tempInt, "%6.2f °C"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Temp. Ext 1"), num(ext[0], "%6.2f °C"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Temp. Ext 2"), num(ext[1], "%6.2f °C"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Temp. Ext 3"), num(ext[2], "%6.2f °C"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Pulse Period"), whole(period, "%8d"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Pos. Pulse Width"), whole(width, "%8d"));
    for (int n = 1; n <= 6; ++n) block.Row(JunsiCellLabel(n), num(cells[static_cast<size_t>(n - 1)], "%6.2f V"));
    block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Power"), num(power, "%6.2f W"));
    block.CellBars(cells.data(), 6);
  }
  if (replay) {
    // The order fixes the element numbers: these eleven take 0 to 10, the cells 11 to 16 and the
    // power 17. Inserting a value in between would shift those after it.
    const double head[11] = {seconds, volt, current, static_cast<double>(capacity), static_cast<double>(rpm),
                             tempInt, ext[0], ext[1], ext[2], static_cast<double>(period), static_cast<double>(width)};
    size_t i = 0;
    for (double v : head) SetJunsiValue(values, i++, v);
    for (double c : cells) SetJunsiValue(values, i++, c);
    SetJunsiValue(values, i, power);
  }
}
