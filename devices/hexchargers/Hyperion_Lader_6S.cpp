/*
 * Turns the telegrams of a single-channel charger into live displays, recorded values and data-set
 * splits. FrameChunk cuts the byte stream into telegrams and puts a time text behind each, so the
 * later methods judge length by the position of the first CR and not by the size. Read takes the
 * measured values and GetModus the mode; validity needs a CR at 52 or 54 and an FF at the start.
 * DatensatzAenderung keeps the last mode in the object and therefore relies on getting the records
 * in order.
 */
#include "Hyperion_Lader_6S.h"

#include "DeviceDecisions.h"
#include "FieldReader.h"
#include "Framing.h"
#include "HexCharger.h"
#include "HexLive.h"
#include "HostServices.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramState.h"
#include "SysUtils.h"

#include <array>

namespace {

const char* const kTag = " (BiPower)";

// 4 is left out on purpose of the test: GetModus treats it like a value that names no mode.
bool Known(int64_t mode) { return mode == 0 || mode == 1 || mode == 2 || mode == 3 || mode == 5; }

// 0-based position of the first CR (npos when none).
size_t FirstCR(const Bytes& t) { return t.find(kHexCR); }

// Field shift of the variant: 2 when the CR is at position 54, else 0.
int Shift(const Bytes& t) { return FirstCR(t) == static_cast<size_t>(FromOne(54)) ? 2 : 0; }

// Volts, amperes and mAh, already scaled; Cells are volts too.
struct T6S {
  double VIn = 0, V = 0, I = 0, Q = 0;
  std::array<double, 6> Cells{};
};

// Positions are those of the variant with the CR at 52; o moves them all by 0 or 2. Four hex
// digits give thousandths: "2EE0" is 12000, so 12.0 V. The charge is taken unscaled.
T6S Read(const Bytes& t) {
  const TQXFieldReader f(t);
  const int o = Shift(t);
  T6S r;
  r.VIn = f.Hex(o + FromOne(4), 4) / 1000.0;
  r.V = f.Hex(o + FromOne(12), 4) / 1000.0;
  r.I = f.Hex(o + FromOne(16), 4) / 1000.0;
  r.Q = static_cast<double>(static_cast<int32_t>(f.Hex(o + FromOne(20), 4)));
  for (int c = 0; c < 6; ++c) r.Cells[static_cast<size_t>(c)] = f.Hex(o + FromOne(24) + 4 * c, 4) / 1000.0;
  return r;
}

// Names for data sets. The live view has its own translated table in KonvertierenGeratedaten, with
// another word for mode 5, so a new mode needs an entry in both.
std::string ModeName(uint16_t mode) {
  switch (mode) {
    case 0: return "Idle";
    case 1: return "Laden";
    case 2: return "Entladen";
    case 3: return "Pause";
    case 5: return "Fertig";
    default: return "";
  }
}

}  // namespace

TQXHyperion_Lader_6S::TQXHyperion_Lader_6S() { LogCreate("TQXHyperion_Lader_6S"); }

// Two digit pairs compete for the mode. The first counts only while the second reads "02"; the
// second counts only when the first is no known mode. So 01 with 02 gives 1, 04 with 01 gives 1,
// and 01 with 01 gives 255.
uint16_t TQXHyperion_Lader_6S::GetModus(const Bytes& t) {
  const size_t cr = FirstCR(t);
  int a = 0, b = 0;
  if (cr == static_cast<size_t>(FromOne(52))) {
    a = FromOne(2);
    b = FromOne(8);
  } else if (cr == static_cast<size_t>(FromOne(54))) {
    a = FromOne(4);
    b = FromOne(10);
  } else {
    // Without a CR at one of the two positions the pairs cannot be located, hence 255, which is
    // neither logged nor named.
    return 255;
  }
  const TQXFieldReader f(t);
  const int64_t va = f.Hex(a, 2), vb = f.Hex(b, 2);
  uint16_t mode = 255;
  if (Known(va) && f.Text(b, 2) == "02") mode = static_cast<uint16_t>(va);
  if (Known(vb) && !Known(va)) mode = static_cast<uint16_t>(vb);
  return mode;
}

// Must match the slots KonvertierenGeratedaten fills: 7 values (0 to 6) and 6 cells (7 to 12).
int32_t TQXHyperion_Lader_6S::DatenelementeAnzahl(int32_t) {
  SiDevice->LogLazy(TSiLevel::Verbose, [] { return std::string("DatenelementeAnzahl : 11 + 2") + kTag; });
  return 13;
}

// An incomplete telegram stays in rest and is completed by a later chunk; one chunk can also yield
// several telegrams.
void TQXHyperion_Lader_6S::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  rest += chunk;
  const TQXHexFramer framer;
  for (Bytes t = framer.Next(rest); !t.empty(); t = framer.Next(rest))
    telegrams.push_back(t + ReceiveTimeText(HostNow()));
}

bool TQXHyperion_Lader_6S::DatenGueltig(const Bytes& t) {
  const size_t cr = FirstCR(t);
  const bool lengthOk = cr == static_cast<size_t>(FromOne(52)) || cr == static_cast<size_t>(FromOne(54));
  // A text without a CR is rejected without either warning; they are for telegrams that end in the
  // wrong place or begin with the wrong byte.
  if (cr != Bytes::npos && !lengthOk)
    SiDevice->LogLazy(TSiLevel::Warning,
                      [&] { return "DatenGueltig --> Datenlänge passt nicht : " + std::to_string(cr + 1); });
  const bool start = !t.empty() && t[0] == kHexFF;
  if (cr != Bytes::npos && !start) SiDevice->LogWarning("DatenGueltig --> Start oder Stop Byte falsch");
  return LogDatenGueltig(lengthOk && start, kTag);
}

bool TQXHyperion_Lader_6S::IsLogData(const Bytes& t) {
  const uint16_t mode = GetModus(t);
  const bool log = mode == 1 || mode == 2;
  LogIsLogData(log, kTag);
  if (!log) SiDevice->LogLazy(TSiLevel::Warning, [&] { return "IsLogData --> falscher Statuswert : " + std::to_string(mode); });
  return log;
}

bool TQXHyperion_Lader_6S::DatensatzAenderung(const Bytes& record, bool first) {
  const uint16_t mode = GetModus(record);
  // The comparison has to come before LastModus is overwritten. 255 counts as a mode here, so one
  // such record between two charging records gives a change on each side.
  const bool own = first || mode != LastModus;
  LastModus = mode;
  const bool isNew = Split.Judge(TQXRecordView(record), own);
  if (isNew) SiDevice->LogLazy(TSiLevel::Verbose, [] { return std::string("DatensatzAenderung --> Neuer Datensatz") + kTag; });
  return isNew;
}

void TQXHyperion_Lader_6S::DatensatzName(const Bytes& record, std::string& name) {
  name = ModeName(GetModus(record));
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + kTag; });
}

void TQXHyperion_Lader_6S::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram,
                                                   int32_t recordIndex, uint32_t counter, int32_t timeStepMs,
                                                   LiveDisplays& live, TQXValues& values) {
  const T6S r = Read(telegram);
  const double t = CounterSeconds(counter, timeStepMs);
  const double p = r.V * r.I;
  const uint16_t mode = GetModus(telegram);

  if (updateLive) {
    std::string modeText;
    switch (mode) {
      case 0: modeText = QX_TRANSLATE_NOOP("LiveDaten", "Idle"); break;
      case 1: modeText = QX_TRANSLATE_NOOP("LiveDaten", "Laden"); break;
      case 2: modeText = QX_TRANSLATE_NOOP("LiveDaten", "Entladen"); break;
      case 3: modeText = QX_TRANSLATE_NOOP("LiveDaten", "Pause"); break;
      case 5: modeText = QX_TRANSLATE_NOOP("LiveDaten", "Beendet"); break;
      default: modeText = "UNKNOWN : " + std::to_string(mode);
    }
    ShowChargerGauges(live, r.V, r.I, r.Q, p);
    SetBigDigits(live, ChargerTexts(r.V, r.I, r.Q));
    TQXLiveGrid grid(live, 13);
    int row = 0;
    grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Sekunden"), TGridNumber{.Value = t});
    grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Eingangsspannung"), ShortNumber(r.VIn, " V"));
    grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Spannung am Akku"), ShortNumber(r.V, " V"));
    grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Strom"), ShortNumber(r.I, " A"));
    grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), ShortNumber(r.Q, " mAh"));
    grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), FloatNumber(p, "0.000", " W"));
    grid.Row(row++, QX_TRANSLATE_NOOP("LiveDaten", "Modus"), modeText);
    for (int z = 0; z < 6; ++z) grid.Row(row++, LipoLabel(z + 1), ShortNumber(r.Cells[static_cast<size_t>(z)], " V"));
    SetCellBars(live, std::vector<double>(r.Cells.begin(), r.Cells.end()));
  }

  if (!replay || recordIndex < 0) return;
  // Sum of the power values over 3600: watt-hours when the records are one second apart. A sum of
  // 7200 gives 2.
  const double energy = EnergieSumme.Add(recordIndex, p) / 3600.0;
  const double row[7] = {t, r.V, r.I, r.Q, p, energy, r.VIn};
  for (int k = 0; k < 7; ++k) SetRecordValue(values, k, row[k]);
  for (int z = 0; z < 6; ++z) SetRecordValue(values, 7 + z, r.Cells[static_cast<size_t>(z)]);
  ChargerPanel(live, r.V, r.I, r.Q);
}
