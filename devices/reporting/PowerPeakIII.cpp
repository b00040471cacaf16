/*
 * Turns the combined telegram of a two-output charger into separate data for each output.
 * FrameChunk puts a counter in front and, when both outputs run, makes two copies in which the
 * other output's mode is blanked; the later methods find a telegram's channel from the mode fields
 * alone. Splitting, pause smoothing and energy sums are kept per output in K, since the telegrams
 * of both outputs alternate. A counter of 1 tells DatensatzAenderung that the stream was
 * interrupted, so framing and splitting must change together.
 */
#include "PowerPeakIII.h"

#include "CellLabels.h"
#include "DeviceDecisions.h"
#include "FieldReader.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "LiveHelpers.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "ReceiveContext.h"
#include "SysUtils.h"

#include <cmath>

namespace {

constexpr char kFF = '\x0C';
constexpr char kCR = '\x0D';
constexpr int kCounterWidth = 6;
constexpr int kCellCount = 12;

const char* const kTag = " (PP3)";

// Positions counted from 1 in the telegram with counter.
int Hex(const Bytes& t, int position, int width) {
  // GetKanalInString reads the telegram before the counter is added, so its positions are 6 lower:
  // mode 1 is at 8 there and at 14 here, mode 2 at 34 and at 40.
  return static_cast<int>(TQXFieldReader(t).Hex(FromOne(position), width));
}
int Modus1(const Bytes& t) { return Hex(t, 14, 2); }
int Modus2(const Bytes& t) { return Hex(t, 40, 2); }
bool Active(int mode) { return mode == 1 || mode == 2; }
// The channel of the decoder and the naming: 2 when output 2 charges or discharges.
int DecodeChannel(const Bytes& t) { return Active(Modus2(t)) ? 2 : 1; }

}  // namespace

std::string PowerPeakIIIModusText(int mode) {
  switch (mode) {
    case 0: return "Not operation";
    case 1: return "Charge mode";
    case 2: return "Discharge mode";
    case 3: return "Delay time (between discharge and charge)";
    case 4: return "Pause time (Charger too hot)";
    case 5: return "Current mode finished";
    case 6: return "Error mode";
    default: return {};
  }
}

// The same status number means different things depending on the mode: 2 is "(Linear charge)" in
// mode 1, "cc-cv full finish" in mode 5 and "reverse polarity error" in mode 6. Modes without a
// table give an empty text.
std::string PowerPeakIIIStatusText(int mode, int status) {
  static const char* const charge[] = {"(Automatic charge)", "(Normal charge)", "(Linear charge)", "(Reflex charge)",
                                       "(cc-cv charge)"};
  static const char* const discharge[] = {"(Automatic discharge)", "(Normal discharge)", "(Linear discharge)"};
  static const char* const finished[] = {"delta-peak finish",       "zero delta-peak finish", "cc-cv full finish",
                                         "cut-off discharge finish", "temperature finish",     "max capacity finish",
                                         "flat limited finish",     "time limited finish"};
  // The status is the index, so the text that appears twice, for 5 and 6, has to stay twice or the
  // later errors would shift.
  static const char* const error[] = {"input voltage error",     "no battery error",
                                      "reverse polarity error",  "open circuit error",
                                      "Circuit error",           "battery voltage too low",
                                      "battery voltage too low", "temperature sensor error",
                                      "battery temp too low",    "battery temp too high",
                                      "internal temp sensor error", "i2c interface error",
                                      "id checksum error",       "id write error",
                                      "id open error",           "id data range over error"};
  // The count passed as n has to equal the length of the table, as it is the only bound on the
  // index.
  auto pick = [status](const char* const* texts, int n) { return status >= 0 && status < n ? texts[status] : ""; };
  switch (mode) {
    case 1: return pick(charge, 5);
    case 2: return pick(discharge, 3);
    case 5: return pick(finished, 8);
    case 6: return pick(error, 16);
    default: return {};
  }
}

TQXPowerPeakIII::TQXPowerPeakIII() { LogCreate("TQXPowerPeakIII"); }

int TQXPowerPeakIII::GetKanalInString(const Bytes& raw) {
  const TQXFieldReader f(raw);
  const int m1 = static_cast<int>(f.Hex(FromOne(8), 2));
  const int m2 = static_cast<int>(f.Hex(FromOne(34), 2));
  // Adds 1 for output 1 and 2 for output 2, so 3 means both. With 0 the framing passes no telegram
  // on.
  const int code = (Active(m1) ? 1 : 0) + (m2 == 1 ? 2 : 0);
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "GetKanalInString : " + std::to_string(code) + "   (PP3)"; });
  return code;
}

// Channel 0 has the 8 common values plus 12 cell voltages, channel 1 just the 8.
// KonvertierenGeratedaten fills exactly these places, so both have to change together.
int32_t TQXPowerPeakIII::DatenelementeAnzahl(int32_t channel) {
  if (channel == 0) {
    SiDevice->LogVerbose(std::string("DatenelementeAnzahl --> 18 + 2") + kTag);
    return 20;
  }
  if (channel == 1) {
    SiDevice->LogVerbose(std::string("DatenelementeAnzahl --> 6 + 2") + kTag);
    return 8;
  }
  return 20;
}

void TQXPowerPeakIII::DataLabels(TQXDataInfo& info, const Bytes& telegram, uint8_t allDataSets) {
  if (info.WertVorgaben.size() <= 2) return;
  std::string& unit = info.WertVorgaben[2].Einheit;
  DropLeadingMinus(unit);
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DataLabels (Stromeinheit: " + unit + kTag; });
}

bool TQXPowerPeakIII::DatenGueltig(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  // The lengths are the raw 94 and 102 bytes plus the six-character counter, which is also why the
  // form feed is expected at position 7.
  const bool ok = (f.Size() == 100 || f.Size() == 108) && f.Is(FromOne(7), kFF) && f.Is(f.Size() - 1, kCR);
  LogDatenGueltig(ok, kTag);
  return ok;
}

uint8_t TQXPowerPeakIII::GetDatenKanal(const Bytes& telegram) {
  const bool k2 = Modus2(telegram) == 1;
  SiDevice->LogVerbose(std::string("GetDatenKanal --> Kanal ") + (k2 ? "2" : "1") + kTag);
  // Channels count from 0 here, while the log line above counts them from 1.
  return k2 ? 1 : 0;
}

bool TQXPowerPeakIII::IsLogData(const Bytes& telegram) {
  const bool log = Active(Modus1(telegram)) || Active(Modus2(telegram));
  if (log) SiDevice->LogVerbose(std::string("IsLogData --> Daten werden aufgezeichnet") + kTag);
  else SiDevice->LogWarning(std::string("IsLogData --> KEINE Aufzeichnung") + kTag);
  return log;
}

bool TQXPowerPeakIII::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  const TQXFieldReader f(record);
  bool ok = false;
  const int64_t n = f.Decimal(0, kCounterWidth, &ok);
  // The framing starts again at 1 after a gap, so this value opens a new data set even if mode and
  // cycle are unchanged. A counter that can't be read is not taken as a restart.
  const bool restart = ok && n == 1;
  const int m1 = Modus1(record);
  const int m2 = Modus2(record);
  const int k = m2 == 1 ? 1 : 0;
  // With one shared state, alternating telegrams of two running outputs would look like a mode
  // change each time.
  Kanal& ch = K[static_cast<size_t>(k)];
  bool result;
  if (k == 0) {
    // Only output 1 has a cycle field, so output 2 is split without comparing one.
    const uint32_t zyklus = static_cast<uint32_t>(Hex(record, 18, 2));
    result = ch.Split.Judge(view, first || restart || m1 != ch.LastModus || zyklus != ch.LastZyklus);
    ch.LastModus = static_cast<uint8_t>(m1);
    ch.LastZyklus = zyklus;
  } else {
    result = ch.Split.Judge(view, first || restart);
    ch.LastModus = static_cast<uint8_t>(m2);
  }
  if (result)
    SiDevice->LogVerbose("DatensatzAenderung --> Neuer Datensatz Kanal " + std::to_string(k + 1) + kTag);
  return result;
}

void TQXPowerPeakIII::DatensatzName(const Bytes& telegram, std::string& name) {
  name.clear();
  const int m1 = Modus1(telegram);
  const int m2 = Modus2(telegram);
  if (DecodeChannel(telegram) == 1) {
    const int status = Hex(telegram, 16, 2);
    // Mode 1 with status 1 gives "Laden (Normal charge)". In modes other than 1 and 2 the name
    // stays empty, as cleared above.
    if (m1 == 1) name = "Laden " + PowerPeakIIIStatusText(1, status);
    else if (m1 == 2) name = "Entladen " + PowerPeakIIIStatusText(2, status);
  } else if (m2 == 1) {
    name = "Laden " + PowerPeakIIIStatusText(1, Hex(telegram, 42, 2));
  }
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + kTag; });
}

void TQXPowerPeakIII::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram,
                                              int32_t recordIndex, uint32_t counter, int32_t timeStepMs,
                                              LiveDisplays& live, TQXValues& values) {
  const double seconds = static_cast<double>(timeStepMs) * counter / 1000.0;
  const double input = Hex(telegram, 10, 4) / 1000.0;
  const double temperature = Hex(telegram, 32, 4) / 10.0;
  const int zyklus = Hex(telegram, 18, 2);
  struct Out {
    int mode, status;
    double voltage, current, capacity, power;
    std::string modeText, statusText;
  };
  // Both outputs are decoded whatever the telegram's channel, because the live display may be
  // showing the other one.
  std::array<Out, 2> o{};
  o[0] = {Modus1(telegram), Hex(telegram, 16, 2), Hex(telegram, 20, 4) / 1000.0, Hex(telegram, 24, 4) / 1000.0,
          static_cast<double>(Hex(telegram, 28, 4)), 0, {}, {}};
  // Mode and status lie 26 positions behind those of output 1, but the measured values only 24,
  // since output 1 has the two-digit cycle field in between.
  o[1] = {Modus2(telegram), Hex(telegram, 42, 2), Hex(telegram, 44, 4) / 1000.0, Hex(telegram, 48, 4) / 1000.0,
          static_cast<double>(Hex(telegram, 52, 4)), 0, {}, {}};
  for (auto& x : o) x.power = x.voltage * x.current;
  std::array<double, kCellCount> cells{};
  // Cell 1 starts at position 56, cell 11 at 96 and cell 12 at 100, which is where the short form
  // has its end mark.
  for (int c = 0; c < kCellCount; ++c) cells[static_cast<size_t>(c)] = Hex(telegram, 56 + 4 * c, 4) / 1000.0;
  // The short form (100 characters, CR at 100) has no cells 11 and 12; a stored record carries
  // its trailer behind the CR.
  if (TQXFieldReader(telegram).Is(FromOne(100), kCR)) cells[10] = cells[11] = 0;

  const int k = DecodeChannel(telegram) - 1;
  Out& own = o[static_cast<size_t>(k)];
  // Texts are made for the telegram's own output only; if the display shows the other output, its
  // mode and status rows stay empty.
  own.modeText = PowerPeakIIIModusText(own.mode);
  own.statusText = PowerPeakIIIStatusText(own.mode, own.status);

  // Measuring pauses: only on the fill path, for the telegram's channel.
  Kanal& ch = K[static_cast<size_t>(k)];
  if (replay)
    ch.Pause.ApplyCharger(recordIndex, own.current, own.voltage, own.power, PauseSettingsFrom(Context().Settings()));

  if (updateLive) {
    // The shown output follows the user's selection in the program state, not the channel of this
    // telegram.
    const bool shown1 = Context().State().ShownChannel == 0;
    const Out& s = o[shown1 ? 0 : 1];
    // The energy row reads the sum as earlier replay calls left it, because this record is added
    // further down.
    const Kanal& sk = K[shown1 ? 0 : 1];
    const int64_t cap = static_cast<int64_t>(s.capacity);
    // The last argument matches the number of rows: 6 + 4 = 10 for output 2, and for output 1
    // another cycle row and 12 cells, 23 in all.
    TQXLiveBlock block(live, {s.voltage, s.current, s.capacity, s.power},
                       TQXNumberDigits{FloatNumber(s.voltage, "0.000\" V\""), FloatNumber(s.current, "0.000\" A\""), WholeNumber(static_cast<double>(cap), " mAh")}, shown1 ? 23 : 10);
    block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), FormatNumber(seconds, "%6f"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "GesamtSpannung"), FormatNumber(s.voltage, "%5.2f V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), FormatNumber(s.current, "%5.2f A"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), FormatNumber(s.power, "%5.2f W"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Energie"), FormatNumber(sk.EnergySum.Value(), "%5.2f Wh"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FormatNumber(static_cast<double>(cap), "%6d mAh"));
    if (shown1) block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Zykluswert"), FormatNumber(static_cast<int64_t>(zyklus), "%2d"));
    block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Temperatur"), FormatNumber(temperature, "%3.2f °C"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "EingangsSpannung"), FormatNumber(input, "%5.2f V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Modus"), s.modeText)
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Status"), s.statusText);
    if (shown1) {
      for (int c = 0; c < kCellCount; ++c)
        block.Row(LipoLabel(c + 1), FormatNumber(cells[static_cast<size_t>(c)], "%5.2f V"));
      block.CellBars(cells.data(), kCellCount);
    }
  }

  if (replay) {
    // Adds to the sum of the telegram's own output, after the smoother has had the power.
    const double energy = ch.EnergySum.Add(recordIndex, own.power);
    const double row[8] = {seconds, own.voltage, own.current, own.capacity, own.power, energy, temperature, input};
    for (int i = 0; i < 8; ++i) {
      values[static_cast<size_t>(i)].Value = row[i];
      values[static_cast<size_t>(i)].Valid = true;
    }
    // Cells belong to channel 0 and take places 8 to 19; channel 1 has no such places.
    if (k == 0)
      for (int c = 0; c < kCellCount; ++c) {
        values[static_cast<size_t>(8 + c)].Value = cells[static_cast<size_t>(c)];
        values[static_cast<size_t>(8 + c)].Valid = true;
      }
    SetFloatPanelLines(live, {FloatNumber(own.voltage, "0.000\" V\""), FloatNumber(own.current, "0.000\" A\""),
                              WholeNumber(own.capacity, " mAh")});
  }
}

void TQXPowerPeakIII::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) {
  if (DeviceType == 160) {
    FrameOwnCounters(chunk, rest, telegrams);
    return;
  }
  // Types other than 5 and 160 are left to the framing of the base class.
  if (DeviceType != 5) return TQXDevice::FrameChunk(chunk, rest, port, telegrams);
  if (chunk.size() != 102 && chunk.size() != 94) return;
  const int k = GetKanalInString(chunk);
  if (k == 1 || k == 2) {
    telegrams.push_back(CountTelegram(Context().State(), k, 2500, 1, 1) + chunk);
    LogFramingHex(SiDevice, "", telegrams.back());
  } else if (k == 3) {
    LogFramingHex(SiDevice, "", chunk);
    // Both copies are taken from the untouched chunk, so each loses only the mode field of the
    // other output.
    Bytes k1 = chunk, k2 = chunk;
    // Offsets 33 and 34 are the mode of output 2, offsets 7 and 8 that of output 1. Unless the
    // first were blanked, both copies would be taken for output 2, as its mode is checked first.
    k1[33] = k1[34] = '\0';
    k2[7] = k2[8] = '\0';
    telegrams.push_back(CountTelegram(Context().State(), 1, 2500, 1, 1) + k1);
    LogFramingHex(SiDevice, "K1: ", telegrams.back());
    telegrams.push_back(CountTelegram(Context().State(), 2, 2500, 1, 1) + k2);
    LogFramingHex(SiDevice, "K2: ", telegrams.back());
  }
}

// Numbers the telegrams of one output; each call counts, so it may run only once per telegram.
// Telegrams at 0, 1, 2 and 6 seconds get 1, 2, 3 and 1, because the last gap is longer than 2500
// ms.
int TQXPowerPeakIII::FrameCounter(int output) {
  Kanal& ch = K[static_cast<size_t>(output)];
  // Times are in days, hence the factor of 86400000 ms. The absolute value makes a clock that was
  // set back count by its distance too.
  const double ms = std::fabs(HostNow() - ch.ZaehlerZeit) * 86400000.0;
  // Stops at 999999, the largest number that fits the six characters in front of the telegram, and
  // then starts again at 1.
  if (ch.Zaehler > 0 && ms <= 2500.0 && ch.Zaehler < 999999) ++ch.Zaehler;
  else ch.Zaehler = 1;
  ch.ZaehlerZeit = HostNow();
  return ch.Zaehler;
}

void TQXPowerPeakIII::FrameOwnCounters(const Bytes& chunk, Bytes& rest, std::vector<Bytes>& telegrams) {
  Bytes buffer = rest + chunk;
  rest.clear();
  if (buffer.empty()) return;
  // Length and leading form feed both have to fit, since the fixed offsets used below depend on
  // them.
  const bool raw = (buffer.size() == 94 || buffer.size() == 102) && buffer.front() == kFF;
  if (!raw) {
    // Any other chunk goes on as it is (the check refuses it).
    telegrams.push_back(std::move(buffer));
    return;
  }
  // With code 0 nothing is passed on and no counter moves, so an output idle for more than 2500 ms
  // starts again at 1.
  const int code = GetKanalInString(buffer);
  // The width of six keeps the fields behind the counter at their fixed positions.
  auto counterText = [this](int output) { return Format("%6d", {static_cast<int64_t>(FrameCounter(output))}); };
  if (code == 1 || code == 2) {
    telegrams.push_back(counterText(code - 1) + buffer);
  } else if (code == 3) {
    Bytes k1 = buffer, k2 = buffer;
    k1[33] = k1[34] = '\0';
    k2[7] = k2[8] = '\0';
    telegrams.push_back(counterText(0) + k1);
    telegrams.push_back(counterText(1) + k2);
  }
}
