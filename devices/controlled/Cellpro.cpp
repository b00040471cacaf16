/*
 * Turns the telegrams of two charger models into one common set of values, which the base class
 * shows live, writes out on replay and uses to split and name data sets. The subclasses supply the
 * framing, the validity check, the decoding and the mode texts. The shared methods get their
 * values from Parsed and leave the calling of Decode to it, so both models behave alike once a
 * telegram is framed. Energy is the exception: it is summed from call to call and is right only
 * when records are replayed in order from index 0.
 */
#include "Cellpro.h"

#include "CellLabels.h"
#include "DeviceDecisions.h"
#include "FieldReader.h"
#include "Framing.h"
#include "GlobalUtils.h"
#include "LiveHelpers.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "SysUtils.h"

namespace {

// The positions given in Decode count from one. FromOne converts them for the reader, so they must
// not be used as plain string indexes.
int HexField(const TQXFieldReader& f, int from, int width) { return static_cast<int>(f.Hex(FromOne(from), width)); }

// Only these two modes go into the log. Both ModeText tables describe 6 and 7 as charging, so one
// test serves both models; DatensatzName relies on the same two numbers.
bool Recorded(int mode) { return mode == 6 || mode == 7; }

}  // namespace

// --- Both -------------------------------------------------------------------------------------------

const TQXCellproValues& TQXRevoCellpro::Parsed(const Bytes& telegram) {
  // Bytes beyond the device's telegram length are cut off before the lookup, so anything appended
  // to a record neither changes the key nor reaches Decode.
  const size_t n = std::min<size_t>(telegram.size(), static_cast<size_t>(length_));
  return parsed_.Get(std::string_view(telegram).substr(0, n), 0, [this](const Bytes& t, TQXCellproValues& v) { v = Decode(t); });
}

bool TQXRevoCellpro::IsLogData(const Bytes& telegram) { return LogIsLogData(Recorded(Parsed(telegram).Mode), tag_); }

// A data set starts with the first record or when the charge time equals the model's start value,
// 0 for the 4S and 1 for the Multi4. Decode builds the time from whole numbers, so comparing the
// doubles with == is exact.
bool TQXRevoCellpro::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  const bool result = split_.Judge(view, first || Parsed(record).Time == startTime_);
  if (result) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz") + tag_);
  return result;
}

void TQXRevoCellpro::DatensatzName(const Bytes& record, std::string& name) {
  const int mode = Parsed(record).Mode;
  // A record in any other mode leaves the name empty.
  name = Recorded(mode) ? ModeText(mode) : std::string();
}

void TQXRevoCellpro::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                                             uint32_t, int32_t, LiveDisplays& live, TQXValues& values) {
  // Copied, because the reference from Parsed points into the parse ring rather than to a value
  // owned here.
  const TQXCellproValues v = Parsed(telegram);
  if (updateLive) {
    for (int g = 0; g < 3; ++g) ShowGauge(live, g + 1, g == 0 ? v.Volt : g == 1 ? v.Ampere : v.Charge);
    TQXLiveBlock block(live, ChargerTexts(v.Volt, v.Ampere, v.Charge), 14);
    block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Sekunden"), ShortNumber(v.Time))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), FormatNumber(v.Volt, "%2.3f V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), FormatNumber(v.Ampere, "%2.3f A"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FormatNumber(v.Charge, "%5.0f mAh"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Status"), ModeText(v.Mode))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Eingangsspannung"), FormatNumber(v.Input, "%2.3f V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), FormatNumber(v.Power, "%3.3f W"));
    for (int c = 0; c < 4; ++c) block.Row(CellLabel(c + 1), FormatNumber(v.Cells[static_cast<size_t>(c)], "%1.3f V"));
    block.CellBars(v.Cells, 4);
  }
  // Live telegrams end here, so they never add to the energy sum.
  if (!replay) return;
  if (recordIndex == 0) energy_ = 0;
  // One record adds its power once and the output divides by 3600, which gives watt-hours for
  // records one second apart: 3600 records at 36 W make 36 Wh.
  energy_ += v.Power;
  // The order fixes the index of each value, and the count must agree with the 11 from
  // DatenelementeAnzahl.
  const double out[11] = {v.Time,         v.Volt,  v.Ampere,    v.Charge,    v.Power,    energy_ / 3600,
                          v.Input,        v.Cells[0], v.Cells[1], v.Cells[2], v.Cells[3]};
  for (size_t i = 0; i < 11; ++i) {
    values[i].Value = out[i];
    values[i].Valid = true;
  }
  SetChargerFloatPanel(live, ChargerTexts(v.Volt, v.Ampere, v.Charge));
}

// --- Cellpro 4S -------------------------------------------------------------------------------------

TQXRevo_Cellpro_4S::TQXRevo_Cellpro_4S() : TQXRevoCellpro(kLength, 0, " (Cellpro 4S)"), lastPassed_(HostNow()) {
  LogCreate("TQXRevo_Cellpro_4S");
}

// The length is tested first, so the look at t[0] and at the last two characters stays inside the
// telegram.
bool TQXRevo_Cellpro_4S::DatenGueltig(const Bytes& t) {
  return LogDatenGueltig(t.size() == kLength && t[0] == 'S' && t.compare(kLength - 2, 2, "\r\n") == 0, " (Cellpro 4S)");
}

TQXCellproValues TQXRevo_Cellpro_4S::Decode(const Bytes& t) const {
  const TQXFieldReader f(t);
  TQXCellproValues v;
  // Four hex digits per cell, scaled so that 03FF (1023) reads 4.561 V.
  for (int c = 0; c < 4; ++c) v.Cells[c] = HexField(f, 6 + 4 * c, 4) * 4.561 / 1023;
  v.Volt = v.Cells[0] + v.Cells[1] + v.Cells[2] + v.Cells[3];
  v.Mode = HexField(f, 46, 2);
  v.Input = HexField(f, 58, 4) * 24.15 / 1023;
  v.Time = HexField(f, 70, 4);
  // The low word stands before the high word. Multiplying by 65536.0 keeps the sum in double, as a
  // high word of FFFF would overflow an int. Divided by 360 it gives mAh: a low word of 0E10
  // (3600) alone is 10 mAh.
  const double charge = HexField(f, 82, 4) + HexField(f, 86, 4) * 65536.0;
  v.Charge = charge / 360;
  // 0400 (1024) gives 6.24 A.
  v.Ampere = HexField(f, 102, 4) * 624.0 / 102400;
  v.Power = v.Volt * v.Ampere;
  return v;
}

std::string TQXRevo_Cellpro_4S::ModeText(int mode) const {
  static const char* const kTexts[16] = {
      QX_TRANSLATE_NOOP("LiveDaten", "Mode : Startup"),          QX_TRANSLATE_NOOP("LiveDaten", "Discharging CAP"),
      QX_TRANSLATE_NOOP("LiveDaten", "Count Cells"),             QX_TRANSLATE_NOOP("LiveDaten", "Not Used"),
      QX_TRANSLATE_NOOP("LiveDaten", "Waiting for Pack"),        QX_TRANSLATE_NOOP("LiveDaten", "Checking Pack"),
      QX_TRANSLATE_NOOP("LiveDaten", "Fast Charging"),           QX_TRANSLATE_NOOP("LiveDaten", "Charging with Balancing"),
      QX_TRANSLATE_NOOP("LiveDaten", "Charging Top Off"),        QX_TRANSLATE_NOOP("LiveDaten", "Charge Complete"),
      QX_TRANSLATE_NOOP("LiveDaten", "Restoring Battery"),       QX_TRANSLATE_NOOP("LiveDaten", "Bypass Discharging"),
      QX_TRANSLATE_NOOP("LiveDaten", "Lamp Discharging"),        QX_TRANSLATE_NOOP("LiveDaten", "Cool 15 Min"),
      QX_TRANSLATE_NOOP("LiveDaten", "Battery Cond Charging"),   QX_TRANSLATE_NOOP("LiveDaten", "Battery Cond Discharging")};
  static const char* const kFactory[9] = {
      QX_TRANSLATE_NOOP("LiveDaten", "Factory Cal 1 Cell"),      QX_TRANSLATE_NOOP("LiveDaten", "Factory Cal 2 Cells"),
      QX_TRANSLATE_NOOP("LiveDaten", "Factory Cal 3 Cells"),     QX_TRANSLATE_NOOP("LiveDaten", "Factory Cal 4 Cells"),
      QX_TRANSLATE_NOOP("LiveDaten", "Factory Cal Supply/Batt"), QX_TRANSLATE_NOOP("LiveDaten", "Factory Cal Amps"),
      QX_TRANSLATE_NOOP("LiveDaten", "Factory Cal Wait 2 sec"),  QX_TRANSLATE_NOOP("LiveDaten", "Factory Cal Boost Test"),
      QX_TRANSLATE_NOOP("LiveDaten", "Factory Cal Done")};
  // The mode number is the index into the first table, so its unused entry must stay in place. The
  // factory texts start at mode 30, thus mode 34 takes kFactory[4]. Numbers outside both ranges,
  // except 99, are shown as they are.
  if (mode >= 0 && mode < 16) return kTexts[mode];
  if (mode >= 30 && mode <= 38) return kFactory[mode - 30];
  if (mode == 99) return QX_TRANSLATE_NOOP("LiveDaten", "ERROR");
  return "UNKNOWN MODE - " + std::to_string(mode);
}

// Collects characters in rest until a whole line is there. Each pass either removes something from
// rest or leaves the loop, so it ends with rest empty or holding the start of a line. A piece of
// 119 characters is cut off by length alone; whether it really ends in CR LF is left to
// DatenGueltig.
void TQXRevo_Cellpro_4S::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  rest += chunk;
  while (!rest.empty()) {
    const size_t lf = rest.find('\n');
    // Data that does not begin a line, or a line cut short: dropped through its LF.
    if (rest[0] != 'S' || (lf != Bytes::npos && lf + 1 < static_cast<size_t>(kLength))) {
      SiDevice->LogWarning("DATEN GELÖSCHT !!!!!!");
      // Without an LF nothing in the buffer can be matched to a line start, so all of it goes.
      rest.erase(0, lf == Bytes::npos ? rest.size() : lf + 1);
      continue;
    }
    // Too short but with no early LF: the line is still arriving and waits for the next chunk.
    if (rest.size() < static_cast<size_t>(kLength)) break;
    Bytes line = rest.substr(0, kLength);
    rest.erase(0, kLength);
    // The clock restarts only when a line is passed on, not when one is dropped. Of several lines
    // in one chunk at most the first gets through, and since the constructor sets lastPassed_,
    // lines in the first second after creation are dropped too.
    if (MsSinceNow(lastPassed_) < kMinGapMs) {
      SiDevice->LogVerbose("Telegramm innerhalb einer Sekunde verworfen (Cellpro 4S)");
      continue;
    }
    lastPassed_ = HostNow();
    telegrams.push_back(std::move(line));
  }
}

// --- Cellpro Multi4 ---------------------------------------------------------------------------------

TQXRevo_Cellpro_Multi4::TQXRevo_Cellpro_Multi4() : TQXRevoCellpro(kLength, 1, " (Cellpro Multi4)") {
  LogCreate("TQXRevo_Cellpro_Multi4");
}

bool TQXRevo_Cellpro_Multi4::DatenGueltig(const Bytes& t) {
  return LogDatenGueltig(t.size() == kLength && t.compare(0, 3, "Ram") == 0, " (Cellpro Multi4)");
}

// Below 64800 (18 hours) the seconds word is the time itself. From there on only its excess over
// 64800 counts, added to the minutes: 64805 seconds with 1100 minutes give 5 + 66000 = 66005 s,
// more than a 16-bit word can hold.
double TQXRevo_Cellpro_Multi4::ChargeTime(uint16_t seconds, uint16_t minutes) {
  return seconds < 64800 ? seconds : seconds - 64800.0 + minutes * 60.0;
}

TQXCellproValues TQXRevo_Cellpro_Multi4::Decode(const Bytes& t) const {
  const TQXFieldReader f(t);
  TQXCellproValues v;
  // Big-endian words, two bytes per cell; 8000 hex is half of the range and gives 2.275 V.
  for (int c = 0; c < 4; ++c) v.Cells[c] = f.WordBE(FromOne(6 + 2 * c)) * 4.55 / 65536;
  v.Volt = v.Cells[0] + v.Cells[1] + v.Cells[2] + v.Cells[3];
  v.Input = f.WordBE(FromOne(20)) * 24.15 / 4095;
  v.Time = ChargeTime(f.WordBE(FromOne(24)), f.WordBE(FromOne(66)));
  // Here the high word comes first, unlike in the 4S. The cast to unsigned before the shift keeps
  // a set top bit from running into the sign of an int.
  const uint32_t charge = (static_cast<uint32_t>(f.WordBE(FromOne(30))) << 16) | f.WordBE(FromOne(32));
  // The 32 bits are read as signed, so FFFFF1F0 hex is -3600 and gives -1 mAh.
  v.Charge = static_cast<int32_t>(charge) / 3600.0;
  // The factors come to 1/9600 A per count, so 9600 reads 1 A.
  v.Ampere = f.WordBE(FromOne(38)) * 682.5 / 409500 / 16;
  v.Mode = f.Byte(FromOne(85));
  v.Power = v.Volt * v.Ampere;
  return v;
}

// The numbers are this model's own: 10 means waiting here but restoring in the 4S table, so the
// two lists cannot be merged.
std::string TQXRevo_Cellpro_Multi4::ModeText(int mode) const {
  switch (mode) {
    case 0: return QX_TRANSLATE_NOOP("LiveDaten", "Idle");
    case 1: return QX_TRANSLATE_NOOP("LiveDaten", "Checking Battery");
    case 6: return QX_TRANSLATE_NOOP("LiveDaten", "Fast Charge");
    case 7: return QX_TRANSLATE_NOOP("LiveDaten", "Trickle Charge");
    case 9: return QX_TRANSLATE_NOOP("LiveDaten", "Charge complete");
    case 10: return QX_TRANSLATE_NOOP("LiveDaten", "Waiting for Start");
    case 99: return QX_TRANSLATE_NOOP("LiveDaten", "Error !");
    default: return "UNKNOWN MODE : " + std::to_string(mode);
  }
}

void TQXRevo_Cellpro_Multi4::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  // Dropped is a running total, so the count before the call is needed to report just the bytes
  // lost in this chunk.
  const size_t before = framer_.Dropped();
  framer_.Frame(chunk, rest, telegrams);
  if (framer_.Dropped() != before)
    SiSerialData->LogLazy(TSiLevel::Warning, [&] {
      return "Cellpro Multi4: " + std::to_string(framer_.Dropped() - before) + " Bytes verworfen";
    });
}
