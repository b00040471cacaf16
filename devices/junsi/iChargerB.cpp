/*
 * Reads the "$" lines of several charger models with one class, taking the differences from a
 * model table. FrameChunk cuts lines out of the byte stream and puts a counter in front; the other
 * methods split that counted line again and look its status up in one table that decides on
 * recording, charting and naming. The split check and the energy sum build on the previous calls,
 * so records have to come in order. Marker lines steer the bulk transfer through TelegramDue and
 * are refused as data.
 */
#include "iChargerB.h"

#include "GlobalUtils.h"
#include "Junsi.h"
#include "JunsiLabels.h"
#include "JunsiLines.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "RecordView.h"
#include "SysUtils.h"

#include <array>

// The initialisers are positional and must follow the member order of TQXiChargerBModel.
const TQXiChargerBModel kICharger106bPlus = {
    "TQXiCharger106bPlus", 6, 20, true, false, false, "", "%5.3f", {"", "", ""},
    "%6.2f s", "%6.2f V", "%6.2f A", "%6f  mAh", "%6.2f W", "%6.2f V"};
// The one model with a text for unknown modes and units for the big digits. Both also act as
// switches: the first selects a wording in IsLogData, the capacity unit selects the capacity
// format of the big digits.
const TQXiChargerBModel kICharger1010bPlus = {
    "TQXiCharger1010bPlus", 10, 13, true, true, true, "unknown modus", "%6.3f", {" V", " A", " mAh"},
    "%6.0f s", "%6.3f V", "%6.3f A", "%6.0f  mAh", "%6.3f W", "%6.3f V"};
const TQXiChargerBModel kICharger206b = {
    "TQXiCharger206b", 6, 13, false, true, true, "", "%5.3f", {"", "", ""},
    "%6.2f s", "%6.2f V", "%6.2f A", "%6f  mAh", "%6.2f W", "%6.2f V"};
const TQXiChargerBModel kICharger208b = {
    "TQXiCharger208b", 8, 13, false, true, true, "", "%5.3f", {"", "", ""},
    "%6.2f s", "%6.2f V", "%6.2f A", "%6f  mAh", "%6.2f W", "%6.2f V"};

namespace {

// mode is the text of the live row and name the data-set name; log and graphic are the answers of
// IsLogData and IsGraphicData.
struct TStatus {
  const char* mode;
  const char* name;
  bool log;
  bool graphic;
};
// The entry of status s is at s - 1, so the order must stay: 1 is Charging, 6 is Done. Waiting can
// be charted but is not recorded.
const TStatus kStatus[] = {
    {QX_TRANSLATE_NOOP("LiveDaten", "Charging"), "Charging", true, true},
    {QX_TRANSLATE_NOOP("LiveDaten", "Discharging"), "Discharging", true, true},
    {QX_TRANSLATE_NOOP("LiveDaten", "Monitor"), "Monitor", true, true},
    {QX_TRANSLATE_NOOP("LiveDaten", "Waiting"), "waiting", false, true},
    {QX_TRANSLATE_NOOP("LiveDaten", "Test motor"), "Test motor", true, true},
    {QX_TRANSLATE_NOOP("LiveDaten", "Done"), "done", false, false},
    {QX_TRANSLATE_NOOP("LiveDaten", "Error"), "error", false, false},
    {QX_TRANSLATE_NOOP("LiveDaten", "LiXX trickle"), "LiXX trickle", true, true},
    {QX_TRANSLATE_NOOP("LiveDaten", "NiXX trickle"), "NiXX trickle", true, true},
    {QX_TRANSLATE_NOOP("LiveDaten", "Foam cut"), "Foam cut", true, true},
    {QX_TRANSLATE_NOOP("LiveDaten", "Info"), "info", true, true},
    {QX_TRANSLATE_NOOP("LiveDaten", "Ex-discharging"), "Ex-discharging", true, true},
};
// The upper bound must grow with the table. Status 0, 13 or the -1 of a line that is too short has
// no entry.
const TStatus* StatusEntry(int64_t s) { return s >= 1 && s <= 12 ? &kStatus[s - 1] : nullptr; }

int64_t StatusOf(const std::vector<std::string_view>& f) { return f.size() > 2 ? JunsiDigits(f[2]) : -1; }

}  // namespace

std::string ICharger_B_ModeText(int64_t status, const TQXiChargerBModel& model) {
  const TStatus* s = StatusEntry(status);
  return s ? s->mode : model.unknownMode;
}

// Unlike the mode text, the fallback here is the same for all models.
std::string ICharger_B_DataSetName(int64_t status) {
  const TStatus* s = StatusEntry(status);
  return s ? s->name : "unknown modus";
}

// The model is kept by reference and must outlive the device, as the tables above do.
TQXiChargerB::TQXiChargerB(const TQXiChargerBModel& model)
    : model_(model), counter_(kWindowMs, 2, 0, model.countFromStart ? HostNow() : 0) {
  SiDevice->LogDebug(std::string("erstelle ") + model.className + " Objekt");
}

bool TQXiChargerB::Marker(const Bytes& t) const {
  return model_.bulkMarkers && (JunsiHasKeyword(t, "$startbulk") || JunsiHasKeyword(t, "$endbulk"));
}

void TQXiChargerB::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  bulk_.Touch();
  // Only the lines added by this call get a counter; telegrams already in the vector would
  // otherwise be prefixed again.
  const size_t first = telegrams.size();
  FrameDollarLines(chunk, rest, telegrams, TQXDollarLineCut{model_.minBuffer, model_.cut255 ? 255u : 0u, '\n'});
  for (size_t i = first; i < telegrams.size(); ++i) telegrams[i] = counter_.Prefix(telegrams[i]);
}

void TQXiChargerB::TelegramDue(const Bytes& t) {
  if (model_.bulkMarkers) JunsiBulkMarks(bulk_, t);
}

bool TQXiChargerB::DatenGueltig(const Bytes& t) {
  // Markers are turned away before the line check.
  if (Marker(t)) return false;
  return JunsiCountedLineValid(t, TQXDollarSumField::TwoHexOrBlank, std::string(model_.className) + " Daten NICHT gültig");
}

bool TQXiChargerB::IsLogData(const Bytes& t) {
  const TQXCountedLine c = ReadCountedLine(t);
  // The channel is the character right after "$"; the length test covers a line that ends there.
  const bool channelOk = c.ok && c.dollar + 1 < t.size() && t[c.dollar + 1] == '1';
  const TStatus* s = StatusEntry(StatusOf(JunsiFields(JunsiLineOf(t))));
  // Fails for the entries Waiting, Done and Error as well as for a status without an entry.
  const bool statusOk = s && s->log;
  if (channelOk && statusOk) return true;
  std::string why;
  if (!channelOk) why += model_.unknownMode[0] ? "Die Kanalnummer ist nicht 1.\r\n" : "Das Kanalnummer ist nicht 1\r\n";
  if (!statusOk) why += "Der gesendete Status ist = 0 -> UNGÜLTIG. Status beginnt immer ab 1!\r\n";
  SiDevice->LogWarning("Grund für ungültige Logdaten ...\r\n" + why);
  return false;
}

bool TQXiChargerB::IsGraphicData(const Bytes& t) {
  const TStatus* s = StatusEntry(StatusOf(JunsiFields(JunsiLineOf(t))));
  return s && s->graphic;
}

// time is the counter in front of the line, k the counter of the record. A status change splits
// unless the previous status was unreadable (-1). Equal times do not split, and k may advance by
// 2: after 10, 12 continues and 13 starts a new data set.
bool TQXiChargerB::DatensatzAenderung(const Bytes& t, bool first) {
  const TQXRecordView view(t);
  const uint32_t k = view.Counter();
  const int64_t status = StatusOf(JunsiFields(JunsiLineOf(t)));
  const int64_t time = ReadCountedLine(t).counter;
  const bool change = first || time == 0 || time < lastTime_ || (status != lastStatus_ && lastStatus_ != -1) ||
                      view.ForcesNewDataSet() || k < lastCounter_ ||
                      static_cast<uint64_t>(k) > static_cast<uint64_t>(lastCounter_) + 2;
  lastTime_ = time;
  lastStatus_ = status;
  lastCounter_ = k;
  return change;
}

void TQXiChargerB::DatensatzName(const Bytes& t, std::string& name) {
  name = ICharger_B_DataSetName(StatusOf(JunsiFields(JunsiLineOf(t))));
}

void TQXiChargerB::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& t, int32_t recordIndex,
                                           uint32_t, int32_t, LiveDisplays& live, TQXValues& values) {
  const std::vector<std::string_view> f = JunsiFields(JunsiLineOf(t));
  const size_t n = static_cast<size_t>(model_.cells);
  // The count must fit exactly, 17 fields for six cells and 21 for ten; otherwise the live display
  // and the values stay untouched.
  if (f.size() != 11 + n) return;
  auto num = [&](size_t i) { return StrToFloatTolerant(std::string(f[i])); };
  const double time = static_cast<double>(ReadCountedLine(t).counter);
  const double input = num(4) / 1000.0, output = num(5) / 1000.0, current = num(6) / 100.0;
  // Ten places suit the largest model in the table; one with more cells needs a larger array.
  std::array<double, 10> cells{};
  for (size_t i = 0; i < n; ++i) cells[i] = num(7 + i) / 1000.0;
  // These fields move with the cell count: for six cells the temperatures are fields 13 and 14 and
  // the capacity is 15, for ten cells 17, 18 and 19.
  const double tempInt = num(7 + n) / 10.0, tempExt = num(8 + n) / 10.0, capacity = num(9 + n);
  const double power = output * current;
  if (updateLive) {
    const std::string mode = ICharger_B_ModeText(StatusOf(f), model_);
    // The row count at the end must match the nine fixed rows and one per cell added below.
    TQXLiveBlock block(live, {input, output, current, capacity},
                       TQXNumberDigits{TGridNumber{.Value = output, .Suffix = model_.digitUnits[0], .Fmt = model_.digits},
                                       TGridNumber{.Value = current, .Suffix = model_.digitUnits[1], .Fmt = model_.digits},
                                       TGridNumber{.Value = capacity, .Suffix = model_.digitUnits[2],
                                                   .Fmt = model_.digitUnits[2][0] ? "%6.0f" : model_.digits}},
                       9 + model_.cells);
    block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), FormatNumber(time, model_.timeFmt))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Input"), FormatNumber(input, model_.voltFmt))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Output"), FormatNumber(output, model_.voltFmt))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Current"), FormatNumber(current, model_.ampFmt))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Capacity"), FormatNumber(capacity, model_.mahFmt))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Power"), FormatNumber(power, model_.wattFmt))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Mode"), mode)
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Int. Temperatur"), FormatNumber(tempInt, "%6.2f °C"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ext. Temperatur"), FormatNumber(tempExt, "%6.2f °C"));
    for (int i = 1; i <= model_.cells; ++i)
      block.Row(JunsiCellLabel(i), FormatNumber(cells[static_cast<size_t>(i - 1)], model_.cellFmt));
    block.CellBars(cells.data(), model_.cells);
  }
  if (replay) {
    // Record 0 clears the sum, so a replay has to begin there and pass each record once.
    if (recordIndex == 0) energy_ = 0;
    energy_ += power;
    // A line comes every two seconds, so the power sum times 2 / 3600 is the energy in Wh: 100 W
    // over 1800 lines, one hour, gives 100.
    const double head[7] = {time, input, output, current, capacity, power, energy_ / 1800.0};
    size_t i = 0;
    for (double v : head) SetJunsiValue(values, i++, v);
    for (size_t c = 0; c < n; ++c) SetJunsiValue(values, i++, cells[c]);
    SetJunsiValue(values, i++, tempInt);
    SetJunsiValue(values, i, tempExt);
  }
}
