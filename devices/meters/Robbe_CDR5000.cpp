/*
 * Turns the charger's raw telegrams into per-output records, live rows and stored values.
 * FrameChunk stamps each admitted telegram with the time of day and splits it when both outputs
 * run; the later methods find the output again from the flags at position 90, so the blanking done
 * there decides which channel a copy belongs to. DatensatzAenderung compares a record with the
 * Last entry of its channel and then overwrites that entry, so records must pass through it in
 * order. KonvertierenGeratedaten keeps pause and energy state per channel in the same way.
 */
#include "Robbe_CDR5000.h"

#include "FieldReader.h"
#include "GlobalUtils.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "OmniXML_INI.h"
#include "ReceiveContext.h"
#include "RecordView.h"
#include "SysUtils.h"

namespace {

const char* const kTag = " (CDR5000)";
constexpr int64_t kDayMs = 86400000;
constexpr int64_t kGapMs = 4000;

// Positions count from one: output 1 has its flags at 7, output 2 at 90.
int Flags1(const TQXFieldReader& f) { return f.Byte(FromOne(7)); }
int Flags2(const TQXFieldReader& f) { return f.Byte(FromOne(90)); }
// Charging (1) or discharging (2) makes an output active; ready, pause and error bits alone do
// not.
bool Active(int flags) { return (flags & 3) != 0; }
bool SecondOutput(const TQXFieldReader& f) { return Active(Flags2(f)); }

// The receive time behind the raw telegram, ms since midnight; -1 when it is no number.
int64_t ReceiveMs(const TQXFieldReader& f) {
  // The raw telegram fills positions 1 to 109, so the time starts at 110 and its eight characters
  // bring the length to kLength.
  bool ok = false;
  const int64_t t = f.Decimal(FromOne(110), 8, &ok);
  return ok && t >= 0 && t < kDayMs ? t : -1;
}

// Reads the same clock text that FrameChunk appends, so the start value in InitValues can be
// compared with received times. Text that is no number gives 0.
int64_t NowMs() {
  bool ok = false;
  const Bytes t = TimeOfDayTicks();
  const int64_t ms = TQXFieldReader(t).Decimal(0, static_cast<int>(t.size()), &ok);
  return ok ? ms : 0;
}

}  // namespace

// The bits are tested one by one and their texts joined, so several may appear together. Flags 10
// (2 + 8) with cycle 2 give "Entladen Zyklus : 2".
std::string CdrStateText(int flags, int cycle) {
  std::string s;
  if (flags & 1) s += QX_TRANSLATE_NOOP("LiveDaten", "Laden");
  if (flags & 2) s += QX_TRANSLATE_NOOP("LiveDaten", "Entladen");
  if (flags & 8) s += " Zyklus : " + std::to_string(cycle);
  if (flags & 4) s += " Kurzschluss !";
  if (flags & 16) s += "Ready";
  if (flags & 32) s += "Kein Akku angeschlossen";
  if (flags & 64) s += "Pause";
  if (flags & 128) s += "Eingangsspannung zu niedrig!";
  return s;
}

TQXCDR5000::TQXCDR5000() {
  LogCreate("TQXCDR5000");
  // The cable option is known before any window exists.
  if (SettingsFile) use5Pin_ = SettingsFile->ReadBool(kSection, kHarnessKey, false);
  InitValues(0);
  InitValues(1);
}

void TQXCDR5000::InitValues(uint8_t channel) {
  TQXDevice::InitValues(channel);
  SiDeviceMethode->LogDebug("procedure TQXCDR5000.InitValues");
  // Last has two entries, so a higher channel must leave before the index below.
  if (channel > 1) return;
  // Starting from the present time keeps the first gap from being measured from midnight. Mode 0
  // differs from that of any active output.
  Last[channel] = ChannelState{NowMs(), 0, 0, 0};
}

int TQXCDR5000::GetKanalInString(const Bytes& telegram) const {
  const TQXFieldReader f(telegram);
  const int a = Flags1(f), b = Flags2(f);
  // Output 1 adds 0, 1 or 2 and output 2 adds 0, 2 or 4. The sum is 3 only when each output has
  // exactly one of its two bits set, for example 1 charging and 2 discharging (1 + 2); FrameChunk
  // splits on that value.
  const int k = (a & 1 ? 1 : 0) + (a & 2 ? 1 : 0) + (b & 1 ? 2 : 0) + (b & 2 ? 2 : 0);
  SiDevice->LogLazy(TSiLevel::Debug, [k] { return "GetKanalInString : " + std::to_string(k); });
  return k;
}

// The counts match the row built in KonvertierenGeratedaten: nine common values plus humidity make
// 10 for channel 1; channel 0 adds the resistance and six cells and reaches 17. A new column must
// change both places.
int32_t TQXCDR5000::DatenelementeAnzahl(int32_t channel) {
  if (channel == 0) SiDevice->LogDebug("DatenelementeAnzahl : 15 + 2 (CDR5000)");
  if (channel == 1) {
    SiDevice->LogDebug("DatenelementeAnzahl : 8 + 2 (CDR5000)");
    return 10;
  }
  return 17;
}

bool TQXCDR5000::DatenGueltig(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  // Three equal start bytes and two equal end bytes at positions 108 and 109 must belong to the
  // same pair; a start of one kind with an end of the other fails.
  auto marks = [&f](uint8_t start, uint8_t end) {
    return f.Is(0, start) && f.Is(1, start) && f.Is(2, start) && f.Is(FromOne(108), end) && f.Is(FromOne(109), end);
  };
  const bool ok = f.Size() == kLength && (marks(0xE0, 0xE2) || marks(0xAA, 0x55));
  if (ok) SiDevice->LogVerbose("DatenGueltig --> Daten gültig (CDR5000)");
  else SiDevice->LogWarning("DatenGueltig --> Daten NICHT gültig (CDR5000)");
  return ok;
}

bool TQXCDR5000::IsLogData(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  const int a = Flags1(f), b = Flags2(f);
  SiDevice->LogLazy(TSiLevel::Debug,
                    [&] { return "DXMode " + std::to_string(a) + "   TXRXMode " + std::to_string(b); });
  // Just one of charging or discharging, with or without the cycle bit (1 + 8 = 9, 2 + 8 = 10).
  // Any further bit, such as pause, keeps that output from being recorded.
  auto logs = [](int flags) { return flags == 1 || flags == 2 || flags == 9 || flags == 10; };
  const bool log = logs(a) || logs(b);
  if (log) SiDevice->LogVerbose("IsLogData --> Daten werden aufgezeichnet (CDR5000)");
  else SiDevice->LogWarning("IsLogData --> Daten werden NICHT aufgezeichnet (CDR5000)");
  return log;
}

uint8_t TQXCDR5000::GetDatenKanal(const Bytes& telegram) {
  const bool two = SecondOutput(TQXFieldReader(telegram));
  SiDevice->LogVerbose(two ? "GetDatenKanal --> Kanal 2 (CDR5000)" : "GetDatenKanal --> Kanal 1 (CDR5000)");
  return two ? 1 : 0;
}

bool TQXCDR5000::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXFieldReader f(record);
  const TQXFixedTrailer trailer = FixedRecordTrailer(record, kLength);
  const int c = SecondOutput(f) ? 1 : 0;
  const int mode = (c ? Flags2(f) : Flags1(f)) & 3;
  const int zyklus = f.Byte(FromOne(c ? 91 : 6));
  const int64_t t = ReceiveMs(f);
  ChannelState& last = Last[static_cast<size_t>(c)];
  // A time past midnight counts on from the previous day.
  int64_t diff = t < 0 ? 0 : t - last.LastZeit;
  // With a last time of 86399000 and a new one of 500 the difference is -86398500, and adding a
  // day gives the true 1500 ms, which is no gap.
  if (diff < 0) diff += kDayMs;
  const int32_t k = static_cast<int32_t>(trailer.Counter);
  const bool gap = diff > kGapMs;
  // The counter may stay or rise by one within a data set; a step back or a larger jump starts a
  // new one. The sum is done in 64 bits so that it cannot overflow at the highest counter.
  const bool result = first || gap || mode != last.LastMode || zyklus != last.LastZyklus ||
                      trailer.ForcesNewDataSet() || k < last.LastCounter || static_cast<int64_t>(k) > static_cast<int64_t>(last.LastCounter) + 1;
  if (result && !first) {
    if (gap)
      SiDevice->LogLazy(TSiLevel::Debug, [&] {
        return "Trennung    : Zeit > 4000 _LastDXZeit : " + std::to_string(last.LastZeit) +
               " _Zeit : " + std::to_string(t) + " ZeitDiff : " + std::to_string(diff);
      });
    if (mode != last.LastMode)
      SiDevice->LogLazy(TSiLevel::Debug, [&] {
        return "Trennung    : _DXMode <> _LastDXMode _DXMode : " + std::to_string(mode) +
               " _LastDXMode : " + std::to_string(last.LastMode);
      });
    if (zyklus != last.LastZyklus)
      SiDevice->LogLazy(TSiLevel::Debug, [&] {
        return "Trennung      : _DXZyklus <> _LastDXZyklus _DXZyklus : " + std::to_string(zyklus) +
               " _LastDXZyklus : " + std::to_string(last.LastZyklus);
      });
  }
  // The state is replaced only after the comparisons and log texts have used it. An unreadable
  // time leaves the last good one in place.
  if (t >= 0) last.LastZeit = t;
  last.LastMode = mode;
  last.LastZyklus = zyklus;
  last.LastCounter = k;
  if (result)
    SiDevice->LogVerbose(c ? "DatensatzAenderung --> Neuer Datensatz Kanal 2 (CDR5000)"
                           : "DatensatzAenderung --> Neuer Datensatz Kanal 1 (CDR5000)");
  return result;
}

void TQXCDR5000::DatensatzName(const Bytes& telegram, std::string& name) {
  const TQXFieldReader f(telegram);
  const bool two = SecondOutput(f);
  const int flags = two ? Flags2(f) : Flags1(f);
  name.clear();
  if (flags & 1) name += "Laden";
  if (flags & 2) name += "Entladen";
  if (flags & 8) name += " Zyklus : " + std::to_string(f.Byte(FromOne(two ? 91 : 6)));
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + kTag; });
}

void TQXCDR5000::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                                        uint32_t counter, int32_t timeStepMs, LiveDisplays& live,
                                        TQXValues& values) {
  const TQXFieldReader f(telegram);
  const bool two = SecondOutput(f);
  const size_t c = two ? 1 : 0;
  const int flags = two ? Flags2(f) : Flags1(f);
  const double seconds = static_cast<double>(timeStepMs) * counter / 1000.0;
  double voltage = f.WordBE(FromOne(two ? 76 : 78)) / 1000.0;
  double current = f.WordBE(FromOne(two ? 64 : 70)) / 100.0;
  // Charged and discharged capacity stand in separate words, and the charge bit picks between
  // them.
  const double capacity = (flags & 1) ? f.WordBE(FromOne(two ? 52 : 44)) : f.WordBE(FromOne(two ? 50 : 42));
  double power = voltage * current;
  const double input = f.WordBE(FromOne(68)) / 100.0;
  const double value7 = f.WordBE(FromOne(62));
  const double temp = f.WordBE(FromOne(60));
  const double humidity = f.Byte(FromOne(72));
  const double resistance = f.WordBE(FromOne((flags & 1) ? 40 : 88)) * 10.0;
  std::array<double, 6> cells{};
  for (int i = 0; i < 6; ++i) {
    // Both cables use the same six words, in opposite order: cell 1 is at 106 with the 5-pin cable
    // and at 96 otherwise, cell 6 the other way round.
    const int pos = use5Pin_ ? 106 - 2 * i : 96 + 2 * i;
    cells[static_cast<size_t>(i)] = f.WordBE(FromOne(pos)) / 1000.0;
  }
  const std::string state = CdrStateText(flags, f.Byte(FromOne(two ? 91 : 6)));

  // Must run before the live block and the row are built, as both use the values it leaves.
  if (replay) pause_[c].ApplyCharger(recordIndex, current, voltage, power, PauseSettingsFrom(Context().Settings()));

  if (updateLive) {
    TQXLiveBlock block(live, {voltage, current, capacity, power}, ChargerTexts(voltage, current, capacity),
                       two ? 10 : 17);
    block.ChargerInputRows(seconds, input, voltage, current, ShortNumber(capacity, " mAh"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), ShortNumber(voltage * current, " W"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Energie"), ShortNumber(energy_[c] / 3600.0, " Wh"))
        .Row(two ? "TXRXMode" : "DXMode", state)
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "TempOut"), ShortNumber(temp));
    if (two) {
      block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Luftfeuchte"), ShortNumber(humidity, " %"));
    } else {
      block.Row(QX_TRANSLATE_NOOP("LiveDaten", "ResistanceCharge"), ShortNumber(f.WordBE(FromOne(40)) * 10.0, " mOhm"))
          .Row(QX_TRANSLATE_NOOP("LiveDaten", "Luftfeuchte"), ShortNumber(humidity, " %"));
      static const char* const kCellLabels[6] = {
          QX_TRANSLATE_NOOP("LiveDaten", "Zell Spg. 1"), QX_TRANSLATE_NOOP("LiveDaten", "Zell Spg. 2"),
          QX_TRANSLATE_NOOP("LiveDaten", "Zell Spg. 3"), QX_TRANSLATE_NOOP("LiveDaten", "Zell Spg. 4"),
          QX_TRANSLATE_NOOP("LiveDaten", "Zell Spg. 5"), QX_TRANSLATE_NOOP("LiveDaten", "Zell Spg. 6")};
      for (int i = 0; i < 6; ++i) block.Row(kCellLabels[i], ShortNumber(cells[static_cast<size_t>(i)], " V"));
      block.CellBars(cells.data(), 6);
    }
  }

  if (replay) {
    // Record 0 restarts the sum, so a replay has to begin there and run in order. Each record adds
    // its watts once and the division by 3600 gives Wh: 3600 records at 10 W make 10 Wh.
    if (recordIndex == 0) energy_[c] = 0;
    energy_[c] += power;
    std::vector<double> row = {seconds, voltage, current, capacity, power, energy_[c] / 3600.0, input, value7, temp};
    if (two) {
      row.push_back(humidity);
    } else {
      row.push_back(resistance);
      row.push_back(humidity);
      row.insert(row.end(), cells.begin(), cells.end());
    }
    // The order of the row is the order of the columns. The shorter of the two lengths ends the
    // loop, so a small values array is not overrun.
    for (size_t i = 0; i < row.size() && i < values.size(); ++i) {
      values[i].Value = row[i];
      values[i].Valid = true;
    }
    SetChargerFloatPanel(live, ChargerTexts(voltage, current, capacity));
  }
}

void TQXCDR5000::FrameChunk(Bytes& chunk, Bytes&, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  if (!Filter.Admit(chunk, kRawLength)) return;
  Bytes t = chunk + TimeOfDayTicks();
  if (GetKanalInString(t) == 3) {
    // Both outputs active: one copy per output, the other output's flags blanked.
    Bytes k1 = t, k2 = t;
    // A blank is 0x20, which has bits 1 and 2 clear. The first copy therefore reads as output 1,
    // and the second, whose byte 90 is kept, as output 2.
    k1[FromOne(90)] = ' ';
    k2[FromOne(7)] = ' ';
    LogFramingHex(SiSerialData, "K1: ", k1);
    LogFramingHex(SiSerialData, "K2: ", k2);
    telegrams.push_back(std::move(k1));
    telegrams.push_back(std::move(k2));
  } else {
    LogFramingHex(SiSerialData, "", t);
    telegrams.push_back(std::move(t));
  }
}
