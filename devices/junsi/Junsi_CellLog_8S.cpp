/*
 * Decodes the text lines of the CellLog 8S into cell voltages, input voltage and time. FrameChunk
 * puts a counter before each line, so everything later sees the counter as field 0, "$" with the
 * channel as field 1 and the status as field 2. Control lines are recorded but not drawn; they set
 * intervalMs_, which the conversion of the measured lines uses for the time, so they have to be
 * converted first. The counter also decides in DatensatzAenderung where a new data set begins.
 */
#include "Junsi_CellLog_8S.h"

#include "GlobalUtils.h"
#include "Junsi.h"
#include "JunsiLabels.h"
#include "JunsiLines.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "RecordView.h"
#include "SysUtils.h"

namespace {

// Gives -1 for a missing or non-numeric status, so such a line fails the tests for 1 just as a
// wrong status does.
int64_t StatusOf(const std::vector<std::string_view>& f) { return f.size() > 2 ? JunsiDigits(f[2]) : -1; }

}  // namespace

bool IsCellLogControl(const Bytes& t) {
  return JunsiHasKeyword(t, "$startbulk") || JunsiHasKeyword(t, "$endbulk") || JunsiHasKeyword(t, "$timevalue") ||
         JunsiHasKeyword(t, "$newsection");
}

TQXJunsi_CellLog_8S::TQXJunsi_CellLog_8S() : counter_(kWindowMs, 2, 0, HostNow()) {
  SiDevice->LogDebug("erstelle TQXJunsi_CellLog_8S Objekt");
}

void TQXJunsi_CellLog_8S::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "Data Länge " + std::to_string(rest.size() + chunk.size()); });
  bulk_.Touch();
  // The list may already hold telegrams from before this call; starting here keeps them from
  // getting a second counter.
  const size_t first = telegrams.size();
  FrameDollarLines(chunk, rest, telegrams, TQXDollarLineCut{10, 0, '\n'});
  for (size_t i = first; i < telegrams.size(); ++i) telegrams[i] = counter_.Prefix(telegrams[i]);
}

void TQXJunsi_CellLog_8S::TelegramDue(const Bytes& t) { JunsiBulkMarks(bulk_, t); }

bool TQXJunsi_CellLog_8S::DatenGueltig(const Bytes& t) {
  TQXDollarSum sum;
  const bool ok = JunsiCountedLineValid(t, TQXDollarSumField::Digits1To3, "CellLog 8S - DatenGueltig --> Daten NICHT gültig", &sum);
  // Both sums are logged whenever the sent one was readable, also for a rejected line, so that a
  // mismatch can be seen in the log.
  if (sum.formatOk)
    SiDevice->LogLazy(TSiLevel::Verbose, [&] {
      return "CHECKSUMME -> " + std::to_string(sum.computed) + " - " + std::to_string(sum.sent) + " (Copystring)";
    });
  if (ok) SiDevice->LogVerbose("CellLog 8S - DatenGueltig --> Daten gültig");
  return ok;
}

bool TQXJunsi_CellLog_8S::IsLogData(const Bytes& t) {
  // Control lines carry neither the channel nor the status tested below, so they are accepted
  // first.
  if (IsCellLogControl(t)) return true;
  const TQXCountedLine c = ReadCountedLine(t);
  const bool channelOk = c.ok && c.dollar + 1 < t.size() && t[c.dollar + 1] == '1';
  const bool statusOk = StatusOf(JunsiFields(JunsiLineOf(t))) == 1;
  if (channelOk && statusOk) {
    SiDevice->LogVerbose("CellLog 8S - IsLogData --> Daten werden aufgezeichnet");
    return true;
  }
  std::string why;
  if (!channelOk) why += "Das Kanalnummer ist nicht 1\r\n";
  if (!statusOk) why += "Der gesendete Status ist = 0 -> UNGÜLTIG. Status beginnt immer ab 1!\r\n";
  SiDevice->LogWarning("CellLog 8S - IsLogData --> KEINE Aufzeichnung");
  SiDevice->LogWarning("Grund für ungültige Logdaten ...\r\n" + why);
  return false;
}

bool TQXJunsi_CellLog_8S::IsGraphicData(const Bytes& t) {
  const bool ok = !IsCellLogControl(t) && StatusOf(JunsiFields(JunsiLineOf(t))) == 1;
  SiDevice->LogWarning(ok ? "CellLog 8S - IsGraphicData --> Telegramm grafikfähig !"
                          : "CellLog 8S - IsGraphicData --> Telegramm NICHT grafikfähig !");
  return ok;
}

bool TQXJunsi_CellLog_8S::DatensatzAenderung(const Bytes& t, bool first) {
  if (JunsiHasKeyword(t, "$endbulk")) return false;
  const TQXRecordView view(t);
  const uint32_t k = view.Counter();
  const bool change = first || JunsiHasKeyword(t, "$startbulk") || JunsiHasKeyword(t, "$timevalue") ||
                      JunsiHasKeyword(t, "$newsection") || !askedBefore_ || view.ForcesNewDataSet() ||
                      k < lastCounter_ || static_cast<uint64_t>(k) > static_cast<uint64_t>(lastCounter_) + 2;
  lastCounter_ = k;
  askedBefore_ = true;
  if (change) {
    SiDevice->LogVerbose("DatensatzAenderung --> Neuer Datensatz Kanal 1 (CellLog 8S)");
    if (first) SiDevice->LogVerbose("DatensatzAenderung --> IsFirst");
  }
  return change;
}

void TQXJunsi_CellLog_8S::DatensatzName(const Bytes& t, std::string& name) {
  name = StatusOf(JunsiFields(JunsiLineOf(t))) == 1 ? "Monitoring" : "UNKNOWN STATE";
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + " CellLog 8S()"; });
}

void TQXJunsi_CellLog_8S::KonvertierenNoGraphicDaten(const Bytes& t, int32_t) {
  const std::vector<std::string_view> f = JunsiFields(JunsiLineOf(t));
  size_t field = 0;
  if (JunsiHasKeyword(t, "$startbulk")) field = 3;
  else if (JunsiHasKeyword(t, "$timevalue") || JunsiHasKeyword(t, "$newsection")) field = 2;
  // Field 0 is the line counter and so can stand for "no interval here", as with "$endbulk". A
  // missing, unreadable or too large number also leaves the earlier interval in force.
  if (field == 0 || field >= f.size()) return;
  int64_t ms = 0;
  if (!JunsiInt(f[field], ms) || ms < INT32_MIN || ms > INT32_MAX) return;
  // Drawing takes the interval only; the live line counter keeps counting the received lines.
  intervalMs_ = static_cast<int32_t>(ms);
  SiDevice->LogVerbose("TimeStepDevice ermittelt : " + std::string(f[field]));
}

void TQXJunsi_CellLog_8S::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& t, int32_t,
                                                  uint32_t counter, int32_t, LiveDisplays& live, TQXValues& values) {
  if (IsCellLogControl(t)) return;
  const std::vector<std::string_view> f = JunsiFields(JunsiLineOf(t));
  // Index 12 is the last one read, so thirteen fields are needed; a shorter line changes neither
  // the display nor the values.
  if (f.size() < 13) return;
  std::array<double, 8> cells{};
  // The cells are fields 4 to 11, in thousandths of a volt: "3850" becomes 3.85.
  for (size_t n = 0; n < 8; ++n) cells[n] = StrToFloatTolerant(std::string(f[4 + n])) / 1000.0;
  const double input = StrToFloatTolerant(std::string(f[12])) / 1000.0;
  // Until a control line has set the interval it is -1, and the line's own counter serves as
  // seconds. Afterwards the record counter is scaled: 6 at an interval of 500 ms gives 3 s.
  const double seconds = intervalMs_ < 0 ? static_cast<double>(ReadCountedLine(t).counter)
                                         : static_cast<double>(counter) * intervalMs_ / 1000.0;
  if (updateLive) {
    TQXLiveBlock block(live, {cells[0], cells[1], cells[2], cells[3]},
                       TQXNumberDigits{FormatNumber(cells[0], "%5.3f"), FormatNumber(cells[1], "%5.3f"), FormatNumber(cells[2], "%5.3f")}, 10);
    block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), FormatNumber(seconds, "%6.2f s"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Input"), FormatNumber(input, "%6.2f V"));
    for (int n = 1; n <= 8; ++n) block.Row(JunsiCellLabel(n), FormatNumber(cells[static_cast<size_t>(n - 1)], "%6.2f V"));
    block.CellBars(cells.data(), 8);
  }
  if (replay) {
    // Time goes to 0, input to 1 and the cells to 2 to 9, which fills the ten elements that
    // DatenelementeAnzahl reports.
    SetJunsiValue(values, 0, seconds);
    SetJunsiValue(values, 1, input);
    for (size_t n = 0; n < 8; ++n) SetJunsiValue(values, 2 + n, cells[n]);
  }
}
