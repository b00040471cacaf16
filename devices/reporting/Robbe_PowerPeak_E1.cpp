/*
 * Cuts the charger's hexadecimal text telegrams out of the byte stream and decodes its two outputs
 * as channels 0 and 1. FrameChunk collects chunks and turns a telegram with both outputs active
 * into two, one per output; everything after it relies on this, because ChannelOf can name only
 * one output per telegram. DatenGueltig then checks length, frame and checksum, and
 * DatensatzAenderung decides where a new data set starts. Each channel keeps its own last values,
 * counter split, current history and energy sum in K, so alternating telegrams do not disturb each
 * other.
 */
#include "Robbe_PowerPeak_E1.h"

#include "FieldReader.h"
#include "GlobalUtils.h"
#include "LiveHelpers.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramState.h"
#include "ReceiveContext.h"
#include "SysUtils.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr char kFF = '\x0C';
constexpr char kCR = '\x0D';
constexpr int kCells = 14;
const char* const kTag = " (PowerPeak E1)";
constexpr size_t kMaxWaiting = 4096;

// Positions are 1-based and the width counts hexadecimal digits, so a width of 2 is one byte and 4
// is a word.
int Hex(const Bytes& t, int position, int width) {
  return static_cast<int>(TQXFieldReader(t).Hex(FromOne(position), width));
}
bool Active(int mode) { return mode == 1 || mode == 2; }
// Channel index of a telegram: 1 when output 2 is active.
int ChannelOf(const Bytes& t) {
  // Output 2 wins when both are active, and a telegram with both idle counts as channel 0.
  int m1 = 0, m2 = 0;
  TQXPowerPeak_E1::GetKanalModi(t, m1, m2);
  return Active(m2) ? 1 : 0;
}
int ModeOf(const Bytes& t, int k) { return Hex(t, k == 0 ? 10 : 34, 2); }
int SubStatusOf(const Bytes& t, int k) { return Hex(t, k == 0 ? 12 : 36, 2); }

// Writes the field (1-based position) as upper-case hexadecimal digits.
void PutHex(Bytes& t, int position, int width, unsigned value) {
  static const char* digits = "0123456789ABCDEF";
  // Fills from the last digit backwards, taking the lowest four bits each time. The value 0x2F
  // with width 4 becomes "002F"; bits beyond the width are lost.
  for (int i = width - 1; i >= 0; --i, value >>= 4) t[static_cast<size_t>(FromOne(position) + i)] = digits[value & 0xF];
}

}  // namespace

// The meaning of the sub-status depends on the mode: 0 is "Delta-Peak" while charging but
// "Eingangsspannung" for an error. An unlisted sub-status leaves only the base text, so mode 4
// with 2 gives "Ende, CC-CV Voll" and with 7 just "Ende".
std::string PowerPeakE1ModusText(int mode, int sub) {
  switch (mode) {
    case 0: return "Leerlauf";
    case 1: return std::string("Laden") + (sub == 0 ? ", Delta-Peak" : sub == 2 ? ", CC-CV" : "");
    case 2: return "Entladen";
    case 3: return "Warten";
    case 4: {
      static const char* const add[] = {", Delta-Peak", "", ", CC-CV Voll", ", Entlade cut-off", ", Taste oder Fehler"};
      return std::string("Ende") + (sub >= 0 && sub <= 4 ? add[sub] : "");
    }
    case 5: {
      static const char* const add[] = {": Eingangsspannung", ": Polarität", ": Zellenzahl", ": BID EEPROM",
                                        ": BID inkompatibel", ": Übertemperatur"};
      return std::string("Fehler") + (sub >= 0 && sub <= 5 ? add[sub] : "");
    }
    default: return {};
  }
}

uint16_t PowerPeakE1Checksum(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  unsigned sum = 0;
  // Adds the 52 two-digit values at positions 2 to 105, that is, everything between the start
  // character and the checksum field at 106. The sum is at most 52 * 255 = 13260.
  for (int p = 2; p <= 104; p += 2) sum += static_cast<unsigned>(f.Hex(FromOne(p), 2));
  return static_cast<uint16_t>(sum & 0xFFFF);
}

TQXPowerPeak_E1::TQXPowerPeak_E1() {
  LogCreate("TQXPowerPeak_E1");
  InitValues(0);
  InitValues(1);
}

void TQXPowerPeak_E1::GetKanalModi(const Bytes& telegram, int& mode1, int& mode2) {
  mode1 = Hex(telegram, 10, 2);
  mode2 = Hex(telegram, 34, 2);
}

void TQXPowerPeak_E1::InitValues(uint8_t channel) {
  TQXDevice::InitValues(channel);
  SiDeviceMethode->LogDebug("procedure TQXPowerPeak_E1.InitValues");
  // K has two entries, so a higher channel only gets the base class reset.
  if (channel > 1) return;
  Kanal& k = K[channel];
  k.LastTime = 0;
  k.LastModus = 0;
  k.LastZyklus = 0;
  k.Split.LastCounter = 0;
  // The call for channel 1 clears the histories of both channels. Smooth also clears its own at
  // record 0.
  if (channel == 1)
    for (auto& c : K) c.History.fill(0);
}

int32_t TQXPowerPeak_E1::DatenelementeAnzahl(int32_t channel) {
  const bool first = channel == 0;
  SiDevice->LogLazy(TSiLevel::Debug, [&] {
    return std::string("DatenelementeAnzahl : ") + (first ? "21 + 2" : "5 + 2") + kTag;
  });
  // These counts have to match the values written on replay: 9 plus 14 cells for output 1, and 7
  // for output 2. The live blocks use the same two numbers as their row counts.
  return first ? 23 : 7;
}

void TQXPowerPeak_E1::DataLabels(TQXDataInfo& info, const Bytes& telegram, uint8_t allDataSets) {
  // Entries 2 and 3, the units of current and capacity, are changed below, so at least four
  // entries are needed.
  if (info.WertVorgaben.size() <= 3) return;
  std::string& u2 = info.WertVorgaben[2].Einheit;
  std::string& u3 = info.WertVorgaben[3].Einheit;
  // The units stay in info between calls. Removing an old minus first keeps a repeated call from
  // adding a second one and clears it again after a discharge.
  DropLeadingMinus(u2);
  DropLeadingMinus(u3);
  if (ModeOf(telegram, ChannelOf(telegram)) == 2 && allDataSets == 0) {
    u2 = "-" + u2;
    u3 = "-" + u3;
  }
  SiDevice->LogLazy(TSiLevel::Verbose,
                    [&] { return "DataLabels : Stromeinheit: " + u2 + " KapEinheit: " + u3 + kTag; });
}

bool TQXPowerPeak_E1::DatenGueltig(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  // The length comes first because the end character and the checksum are looked up at fixed
  // positions.
  if (f.Size() != kPPE1Length) {
    SiDevice->LogError(".DatenGueltig --> Falsche Datenlänge: " + std::to_string(f.Size()) +
                       ", Daten NICHT gültig!" + kTag);
    SiDevice->LogError("Daten: " + StrToHex(telegram));
    return false;
  }
  if (!f.Is(0, kFF) || !f.Is(kPPE1Length - 1, kCR)) {
    SiDevice->LogError(std::string(".DatenGueltig --> Frame-Start/Ende falsch, Daten NICHT gültig!") + kTag);
    return false;
  }
  bool ok = false;
  const int64_t stated = f.Hex(FromOne(106), 4, &ok);
  // The ok flag rejects a checksum field that is not readable as hexadecimal, before its value is
  // compared.
  if (!ok || stated != PowerPeakE1Checksum(telegram)) {
    SiDevice->LogError(std::string(".DatenGueltig --> Falsche Checksumme, Daten NICHT gültig!") + kTag);
    return false;
  }
  SiDevice->LogVerbose(std::string(".DatenGueltig --> Daten gültig") + kTag);
  return true;
}

bool TQXPowerPeak_E1::IsLogData(const Bytes& telegram) {
  int m1 = 0, m2 = 0;
  GetKanalModi(telegram, m1, m2);
  SiDevice->LogLazy(TSiLevel::Debug,
                    [&] { return "Ch1Mode: " + std::to_string(m1) + "   Ch2Mode: " + std::to_string(m2); });
  const bool log = Active(m1) || Active(m2);
  if (log) SiDevice->LogVerbose(std::string(".IsLogData --> Daten werden aufgezeichnet") + kTag);
  else SiDevice->LogWarning(std::string(".IsLogData --> Daten werden NICHT aufgezeichnet") + kTag);
  return log;
}

uint8_t TQXPowerPeak_E1::GetDatenKanal(const Bytes& telegram) { return static_cast<uint8_t>(ChannelOf(telegram)); }

bool TQXPowerPeak_E1::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  const int k = ChannelOf(record);
  Kanal& ch = K[static_cast<size_t>(k)];
  const int t = Hex(record, 2, 4);
  const int mode = ModeOf(record, k);
  const int zyklus = Hex(record, 14, 2);
  const char* const n = k == 0 ? "1" : "2";
  // The telegram's own time in seconds must move forward by at most 10. After 100, a value of 110
  // continues the data set, while 111 or 99 starts a new one.
  const bool timeGap = t - ch.LastTime > 10 || t < ch.LastTime;
  const bool modeChange = mode != ch.LastModus;
  // The cycle number splits data sets on output 1 only, and only that channel stores it below.
  const bool zyklusChange = k == 0 && zyklus != ch.LastZyklus;
  // Judge sees every record of this channel, also when one of the other reasons already forces the
  // split.
  const bool result = ch.Split.Judge(view, first || timeGap || modeChange || zyklusChange);
  if (result && SiDevice->IsOn(TSiLevel::Debug)) {
    auto s = [](int64_t x) { return std::to_string(x); };
    if (timeGap) {
      SiDevice->LogDebug("Trennung    : Zeitdiff. [s] > 10");
      SiDevice->LogDebug(std::string("_LastCh") + n + "Zeit : " + s(ch.LastTime));
      SiDevice->LogDebug("_Zeit       : " + s(t));
      SiDevice->LogDebug("ZeitDiff    : " + s(t - ch.LastTime));
    }
    if (modeChange && k == 0) {
      SiDevice->LogDebug("Trennung    : _Ch1Mode <> _LastCh1Mode");
      SiDevice->LogDebug("_Ch1Mode     : " + s(mode));
      SiDevice->LogDebug("_LastCh1Mode : " + s(ch.LastModus));
    }
    if (modeChange && k == 1) {
      SiDevice->LogDebug("Trennung    : _Ch2Mode <> LastCh2Mode");
      SiDevice->LogDebug("_Ch2Mode     : " + s(mode));
      SiDevice->LogDebug("LastCh2Mode : " + s(ch.LastModus));
    }
    if (zyklusChange) {
      SiDevice->LogDebug("Trennung    : _Zyklus <> LastZyklus");
      SiDevice->LogDebug("_Zyklus     : " + s(zyklus));
      SiDevice->LogDebug("LastZyklus : " + s(ch.LastZyklus));
    }
  }
  // Stored only after the log entries above, which still show the previous values.
  ch.LastTime = static_cast<uint16_t>(t);
  ch.LastModus = static_cast<uint8_t>(mode);
  if (k == 0) ch.LastZyklus = static_cast<uint8_t>(zyklus);
  if (result)
    SiDevice->LogVerbose(std::string(".DatensatzAenderung --> Neuer Datensatz, Kanal ") + n + kTag);
  return result;
}

void TQXPowerPeak_E1::DatensatzName(const Bytes& telegram, std::string& name) {
  const int k = ChannelOf(telegram);
  const int mode = ModeOf(telegram, k);
  const int sub = SubStatusOf(telegram, k);
  name.clear();
  if (mode == 1) name = PowerPeakE1ModusText(1, sub);
  else if (mode == 2) name = "Entladen";
  const int zyklus = Hex(telegram, 14, 2);
  // Cycle 0 is left out. Mode 1 with sub-status 2 in cycle 3 gives "Laden, CC-CV, Zyklus 3".
  if (zyklus != 0) name += ", Zyklus " + std::to_string(zyklus);
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + kTag; });
}

double TQXPowerPeak_E1::Smooth(int channel, int32_t recordIndex, double current) {
  const TQXDataInfo& info = DataInfo[static_cast<size_t>(channel)];
  // The averaging length is the filter setting of value 2, the current, limited to the size of the
  // history. With 0, or without that entry, the current passes unchanged.
  const int n = info.WertVorgaben.size() > 2
                    ? std::clamp<int>(info.WertVorgaben[2].FilterAnzahl, 0, kPPE1HistorySize)
                    : 0;
  if (n <= 0) return current;
  auto& h = K[static_cast<size_t>(channel)].History;
  if (recordIndex == 0) h.fill(0);
  // Moves the window one place to the left and puts the new value last. Each call changes the
  // history, so it may run only once per record and in record order. After the reset, a steady 2 A
  // with n = 4 gives 0.5, 1.0, 1.5 and then 2.0.
  std::copy(h.begin() + 1, h.begin() + n, h.begin());
  h[static_cast<size_t>(n - 1)] = current;
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += h[static_cast<size_t>(i)];
  return sum / n;
}

void TQXPowerPeak_E1::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram,
                                              int32_t recordIndex, uint32_t counter, int32_t timeStepMs,
                                              LiveDisplays& live, TQXValues& values) {
  // The time is read from the telegram; the record counter and the time step are not used here.
  const double seconds = Hex(telegram, 2, 4);
  const double input = Hex(telegram, 6, 4) / 1000.0;
  const int zyklus = Hex(telegram, 14, 2);
  const double magnitude = Hex(telegram, 30, 4);
  // The magnitude and the sign are separate fields: a 1 at position 16 means positive, anything
  // else negative.
  const double temperature = Hex(telegram, 16, 2) == 1 ? magnitude : -magnitude;
  struct Out {
    double voltage, current, capacity, power;
    std::string modeText;
  };
  std::array<Out, 2> o{};
  o[0] = {Hex(telegram, 18, 4) / 1000.0, Hex(telegram, 22, 4) / 100.0, static_cast<double>(Hex(telegram, 26, 4)),
          0, PowerPeakE1ModusText(ModeOf(telegram, 0), SubStatusOf(telegram, 0))};
  // Output 2 has a finer current scale than output 1: the word 250 is 0.25 A here but 2.5 A there.
  o[1] = {Hex(telegram, 38, 4) / 1000.0, Hex(telegram, 42, 4) / 1000.0, static_cast<double>(Hex(telegram, 46, 4)),
          0, PowerPeakE1ModusText(ModeOf(telegram, 1), SubStatusOf(telegram, 1))};
  for (auto& x : o) x.power = x.voltage * x.current;
  std::array<double, kCells> cells{};
  for (int c = 0; c < kCells; ++c) cells[static_cast<size_t>(c)] = Hex(telegram, 50 + 4 * c, 4) / 1000.0;

  auto V = [](double x) { return FloatNumber(x, "#0.000\" V\""); };
  if (updateLive) {
    // The live display follows the channel the user is looking at, whereas the replay branch
    // follows the channel of the telegram.
    const bool shown1 = Context().State().ShownChannel == 0;
    const Out& s = o[shown1 ? 0 : 1];
    TQXLiveBlock block(live, {s.voltage, s.current, s.capacity, shown1 ? temperature : s.power},
                       TQXNumberDigits{FloatNumber(s.voltage, "0.000\" V\""), FloatNumber(s.current, "0.000\" A\""), FloatNumber(s.capacity, "0\" mAh\"")}, shown1 ? 23 : 7);
    block.Row(shown1 ? "Zeit" : "Sekunden", FloatNumber(seconds, "#0\" s\""))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Eingangsspannung"), V(input))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Akkuspannung"), V(s.voltage))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), FloatNumber(s.current, "#0.000\" A\""))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FloatNumber(s.capacity, "#0\" mAh\""));
    if (shown1) block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Temperatur"), FloatNumber(temperature, "#0\" °C\""));
    block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), FloatNumber(s.power, "#0.000\" W\"")).Row(QX_TRANSLATE_NOOP("LiveDaten", "Modus"), s.modeText);
    if (shown1) {
      block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Zyklus"), WholeNumber(zyklus));
      for (int c = 0; c < kCells; ++c)
        block.Row("Zell Spg. " + std::to_string(c + 1), V(cells[static_cast<size_t>(c)]));
      block.CellBars(cells.data(), kCells);
    }
  }

  if (replay) {
    const int k = ChannelOf(telegram);
    Out& own = o[static_cast<size_t>(k)];
    // Smoothing has to come before the power and energy steps. Output 2 recalculates its power
    // from the smoothed current; output 1 keeps the power from the unsmoothed one. The live values
    // above are not smoothed.
    own.current = Smooth(k, recordIndex, own.current);
    if (k == 1) own.power = own.voltage * own.current;
    const double energy = K[static_cast<size_t>(k)].EnergySum.Add(recordIndex, own.power);
    auto put = [&values](int i, double x) {
      values[static_cast<size_t>(i)].Value = x;
      values[static_cast<size_t>(i)].Valid = true;
    };
    put(0, seconds);
    put(1, own.voltage);
    put(2, own.current);
    put(3, own.capacity);
    // From index 4 on the two channels differ: output 2 has no temperature, cycle or cells, so its
    // power, energy and input voltage move up.
    if (k == 0) {
      put(4, temperature);
      put(5, own.power);
      put(6, energy);
      put(7, input);
      put(8, zyklus);
      for (int c = 0; c < kCells; ++c) put(9 + c, cells[static_cast<size_t>(c)]);
    } else {
      put(4, own.power);
      put(5, energy);
      put(6, input);
    }
    SetChargerFloatPanel(live, ChargerTexts(own.voltage, own.current, own.capacity));
  }
}

void TQXPowerPeak_E1::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  rest += chunk;
  size_t pos = 0;  // what lies in front of it is framed or dropped
  for (;;) {
    const std::string_view buffer = std::string_view(rest).substr(pos);
    SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "ExtractNextData: Data Länge " + std::to_string(buffer.size()); });
    const size_t start = buffer.find(kFF);
    // Waits until at least one full telegram length and a start character have arrived; the bytes
    // stay in rest for the next chunk.
    if (buffer.size() < static_cast<size_t>(kPPE1Length) || start == std::string_view::npos) break;
    std::string_view s = buffer.substr(start);
    size_t from = pos + start;
    size_t e = s.find(kCR);
    const size_t second = s.find(kFF, 1);
    // A second start character before the end means the first telegram was cut off. It is logged
    // and dropped, and the end is searched again because s now begins at the second start.
    if (second != std::string_view::npos && (e == std::string_view::npos || second < e)) {
      SiDevice->LogError(".ExtractNextData --> Paket-Error: " + StrToHex(Bytes(s)));
      s.remove_prefix(second);
      from += second;
      e = s.find(kCR);
    }
    if (e == std::string_view::npos) {
      // No end yet: everything waits for the next chunk. A buffer that never ends keeps only
      // its last start so that it cannot grow without bound.
      if (buffer.size() > kMaxWaiting) pos += buffer.rfind(kFF);
      break;
    }
    Bytes telegram(s.substr(0, e + 1));
    // Moved behind the end character before the branches, so that every way through the rest of
    // the loop makes progress.
    pos = from + e + 1;
    if (telegram.size() == static_cast<size_t>(kPPE1Length)) {
      int m1 = 0, m2 = 0;
      GetKanalModi(telegram, m1, m2);
      if (Active(m1) && Active(m2)) {
        // One telegram per output, each with the other output idle and its checksum corrected.
        Bytes c = telegram;
        const unsigned sum = static_cast<unsigned>(Hex(telegram, 106, 4));
        PutHex(telegram, 34, 2, 0);
        // The mode is one whole byte of the checksum, so setting it to 0 lowers the sum by exactly
        // that mode. With modes 1 and 2 and the sum 1234h, the two telegrams get 1232h and 1233h.
        // Adjusting the stated sum instead of calculating a new one keeps a transmission error
        // visible to DatenGueltig.
        PutHex(telegram, 106, 4, (sum - static_cast<unsigned>(m2)) & 0xFFFF);
        PutHex(c, 10, 2, 0);
        PutHex(c, 106, 4, (sum - static_cast<unsigned>(m1)) & 0xFFFF);
        telegrams.push_back(std::move(telegram));
        telegrams.push_back(std::move(c));
        // Skips the push at the end of the loop, since both telegrams have been handed over and
        // moved from.
        continue;
      }
    } else {
      SiDevice->LogError(".ExtractNextData --> Falsche Datenlänge: " + std::to_string(telegram.size()) +
                         ", Start: " + std::to_string(start + 1) + ", Ende: " + std::to_string(e + 1) +
                         " DatenInput: " + StrToHex(Bytes(s)) + " LogData:    " + StrToHex(telegram) +
                         " RestString: " + StrToHex(rest.substr(pos)));
    }
    // A telegram of the wrong length is logged but still passed on; DatenGueltig turns it down by
    // its size.
    telegrams.push_back(std::move(telegram));
  }
  // Erased once after the loop because the views inside it point into rest and would no longer be
  // valid if it changed earlier.
  rest.erase(0, pos);
}
