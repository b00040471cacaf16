/*
 * Cuts the charger's byte stream into lines at each CR and evaluates the channel state lines.
 * Framing passes state, temperature and parameter lines to the toolbox if there is one, but hands
 * on state lines alone as telegrams. Those are decoded once into a parsed line, which the
 * splitting, naming and conversion share. The last state, the counter split and the pause
 * smoothing are kept per channel, because lines of both channels arrive in one stream.
 */
#include "MultiProfiCAC1.h"

#include "DeviceDecisions.h"
#include "FieldReader.h"
#include "Framing.h"
#include "GlobalUtils.h"
#include "LiveHelpers.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramState.h"
#include "ReceiveContext.h"
#include "SysUtils.h"

namespace {

const char* const kTag = " (MultiProfi CAC1)";

// Positions count from one here, while Char and telegram[] count from zero: the state at position
// 5 is the same character as telegram[4].
int HexField(const TQXFieldReader& f, int from, int width) { return static_cast<int>(f.Hex(FromOne(from), width)); }

// With a start of 0, rfind can match at the very beginning only and does not search the rest of
// the line.
bool StartsWith(const Bytes& d, const char* prefix) { return d.rfind(prefix, 0) == 0; }

}  // namespace

double CAC1Slope(uint16_t raw) { return static_cast<int16_t>(raw) / 10.0; }

const char* CAC1StateText(int state) {
  switch (state) {
    case 1: return QX_TRANSLATE_NOOP("LiveDaten", "Idel");
    case 2: return QX_TRANSLATE_NOOP("LiveDaten", "Aktiv Laden");
    case 3: return QX_TRANSLATE_NOOP("LiveDaten", "Aktiv Entladen");
    case 4: return QX_TRANSLATE_NOOP("LiveDaten", "Fertig Laden / Entladen");
    case 5: return QX_TRANSLATE_NOOP("LiveDaten", "Fehler Akkuspannung");
    default: return "";
  }
}

const char* CAC1ModeName(int mode) {
  switch (mode) {
    case 0: return QX_TRANSLATE_NOOP("LiveDaten", "Laden");
    case 1: return QX_TRANSLATE_NOOP("LiveDaten", "Entladen");
    case 2: return QX_TRANSLATE_NOOP("LiveDaten", "Formieren");
    case 3: return QX_TRANSLATE_NOOP("LiveDaten", "Optimieren");
    case 4: return QX_TRANSLATE_NOOP("LiveDaten", "Test");
    default: return "";
  }
}

// The empty text for other numbers is what DatensatzName tests to leave out the type. A state line
// can carry up to 15 in its single hex digit, so the bound is needed.
const char* CAC1CellTypeName(int cellType) {
  static const char* const kNames[6] = {"NiCd", "NiCdx", "NiMH", "NiMHx", "Pb", "PbGel"};
  return cellType >= 0 && cellType < 6 ? kNames[cellType] : "";
}

TQXHeckmannMultiProfiCAC1::TQXHeckmannMultiProfiCAC1() { LogCreate("TQXHeckmannMultiProfiCAC1"); }

TQXCAC1Line TQXHeckmannMultiProfiCAC1::Decode(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  TQXCAC1Line l;
  l.Channel = f.Char(2) == '2' ? 1 : 0;
  l.State = HexField(f, 5, 1);
  l.Mode = HexField(f, 6, 1);
  l.Cycle = HexField(f, 7, 1);
  l.CellType = HexField(f, 8, 1);
  // From here on the fields are four hex digits wide and follow one another without gaps up to
  // position 30.
  l.Slope = CAC1Slope(static_cast<uint16_t>(HexField(f, 11, 4)));
  // Hundredths of a volt: "04D2" is 1234 and gives 12.34 V. The current is scaled the same way,
  // while the charge is taken as whole mAh.
  l.Volt = HexField(f, 15, 4) / 100.0;
  l.Ampere = HexField(f, 19, 4) / 100.0;
  l.Charge = HexField(f, 23, 4);
  l.Value5 = HexField(f, 27, 4) / 100.0;
  return l;
}

const TQXCAC1Line& TQXHeckmannMultiProfiCAC1::Parsed(const Bytes& telegram) {
  // A stored record may be longer than the telegram in it. Cutting to 33 bytes gives both the same
  // key, so the decode made for one serves the other.
  const size_t n = std::min<size_t>(telegram.size(), kLength);
  return parsed_.Get(std::string_view(telegram).substr(0, n), 0, [](const Bytes& t, TQXCAC1Line& l) { l = Decode(t); });
}

void TQXHeckmannMultiProfiCAC1::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  auto* tb = ToolboxService<ICAC1Toolbox>(DeviceType);
  // A line may be spread over several chunks; its beginning waits in the rest until the CR
  // arrives, and one chunk may also complete several lines.
  rest += chunk;
  for (Bytes line = CutAfter(rest, '\r'); !line.empty(); line = CutAfter(rest, '\r')) {
    if (StartsWith(line, "F00")) {
      if (tb) tb->Decode_Temp(line);
    } else if (StartsWith(line, "F01") || StartsWith(line, "F02")) {
      if (tb) tb->Decode_Status(line);
      telegrams.push_back(line);
    } else if (StartsWith(line, "F401")) {
      if (tb) tb->Decode_Parameter(line);
    } else {
      LogFramingText(SiSerialData, "Zeile verworfen: ", line);
    }
  }
  // Checked after the complete lines have been cut off, so it measures an unfinished line alone.
  // Without it, input that has no CR would let the rest grow without end.
  if (rest.size() > kMaxLine) {
    LogFramingText(SiSerialData, "Daten ohne Zeilenende verworfen: ", rest);
    rest.clear();
  }
}

bool TQXHeckmannMultiProfiCAC1::DatenGueltig(const Bytes& t) {
  // The length is tested first, which keeps the two index accesses inside the telegram.
  return LogDatenGueltig(t.size() == kLength && t[0] == 'F' && t[kLength - 1] == '\r', kTag);
}

bool TQXHeckmannMultiProfiCAC1::IsLogData(const Bytes& t) {
  // States 2 and 3, charging and discharging, are logged; idle, done and error lines are not.
  const char state = TQXFieldReader(t).Char(4);
  return LogIsLogData(state == '2' || state == '3', kTag);
}

uint8_t TQXHeckmannMultiProfiCAC1::GetDatenKanal(const Bytes& t) { return TQXFieldReader(t).Char(2) == '2' ? 1 : 0; }

void TQXHeckmannMultiProfiCAC1::DataLabels(TQXDataInfo& info, const Bytes& telegram, uint8_t allDataSets) {
  if (info.WertVorgaben.size() <= 2) return;
  std::string& unit = info.WertVorgaben[2].Einheit;
  // The sign is taken off before it may be put on again, so repeated calls do not pile up minus
  // signs and a charge after a discharge loses its sign. Entry 2 is the current, as in
  // KonvertierenGeratedaten.
  DropLeadingMinus(unit);
  // A discharge signs the current's unit: the test for over 125 characters never held for these 33-character lines.
  if (telegram.size() >= static_cast<size_t>(kLength) && allDataSets == 0 && telegram[4] == '3') unit = "-" + unit;
  if (unit.size() > 255) unit.resize(255);
}

bool TQXHeckmannMultiProfiCAC1::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  const TQXCAC1Line& l = Parsed(record);
  const size_t ch = static_cast<size_t>(l.Channel);
  // Compared with the same channel's last state: with channel 1 charging and channel 2
  // discharging, the alternating lines would otherwise look like a change at every record.
  const bool own = first || l.State != lastState_[ch];
  const bool result = split_[ch].Judge(view, own);
  // Stored after the comparison, and also when no new set begins, so that one change of state is
  // reported once.
  lastState_[ch] = l.State;
  if (result) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz") + kTag);
  return result;
}

void TQXHeckmannMultiProfiCAC1::DatensatzName(const Bytes& record, std::string& name) {
  const TQXCAC1Line& l = Parsed(record);
  name.clear();
  // Cell type 2, mode 2 and state 3 give "NiMH - Formieren (Entladen)". An unknown cell type drops
  // the type together with its dash.
  if (*CAC1CellTypeName(l.CellType)) name = std::string(CAC1CellTypeName(l.CellType)) + " - ";
  name += CAC1ModeName(l.Mode);
  // Modes 0 and 1 already say whether the battery is charged or discharged; modes 2 to 4 can do
  // both, so the state tells the sets apart.
  if (l.Mode >= 2 && l.Mode <= 4) {
    if (l.State == 2) name += QX_TRANSLATE_NOOP("LiveDaten", " (Laden)");
    else if (l.State == 3) name += QX_TRANSLATE_NOOP("LiveDaten", " (Entladen)");
  }
}

void TQXHeckmannMultiProfiCAC1::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram,
                                                        int32_t recordIndex, uint32_t counter, int32_t timeStepMs,
                                                        LiveDisplays& live, TQXValues& values) {
  const TQXCAC1Line l = Parsed(telegram);
  const double time = static_cast<double>(counter) * timeStepMs / 1000.0;
  double volt = l.Volt, ampere = l.Ampere, power = volt * ampere;
  if (replay) {
    // A measuring pause takes the channel's previous voltage and current.
    pause_[static_cast<size_t>(l.Channel)].ApplyCharger(recordIndex, ampere, volt, power,
                                                        PauseSettingsFrom(Context().Settings()));
    // The smoother may have replaced voltage and current, so the power is worked out again to fit
    // the values that are shown and stored.
    power = volt * ampere;
  }
  // Lines of the channel that is not shown skip the live display but are still converted below.
  if (updateLive && l.Channel == Context().State().ShownChannel) {
    std::string state = CAC1StateText(l.State);
    // CAC1StateText gives an empty text for numbers it does not know; the number is shown instead,
    // so that the row is not blank.
    if (state.empty()) state = "Unknown State : " + std::to_string(l.State);
    TQXLiveBlock(live, {volt, ampere, l.Charge, static_cast<double>(l.Cycle)}, ChargerTexts(volt, ampere, l.Charge), 10)
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Sekunden"), ShortNumber(time))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), FormatNumber(volt, "%2.2f V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), FormatNumber(ampere, "%2.2f A"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FormatNumber(l.Charge, "%5.0f mAh"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), FormatNumber(power, "%3.2f W"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Slope"), FormatNumber(l.Slope, "%5.2f mV/s"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Zyklus"), WholeNumber(l.Cycle))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Akkutyp"), CAC1CellTypeName(l.CellType))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladeart"), CAC1ModeName(l.Mode))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Status"), state);
  }
  if (!replay) return;
  // The order fixes the meaning of each value index and the count must stay equal to
  // DatenelementeAnzahl. DataLabels relies on the current being at index 2.
  const double out[7] = {time, volt, ampere, l.Charge, power, l.Value5, l.Slope};
  for (size_t i = 0; i < 7; ++i) {
    values[i].Value = out[i];
    values[i].Valid = true;
  }
  SetChargerFloatPanel(live, ChargerTexts(volt, ampere, l.Charge));
}
