/*
 * Cuts, checks and decodes a 112-byte telegram with two channel blocks, then shows and stores the
 * block of one channel. FrameChunk comes first: it leaves at most one block active and appends the
 * receive time. The later steps depend on both, as ChannelOf reads the channel from the idle marks
 * and TimeOf looks for the time behind the telegram. Channels keeps the split, pause and energy
 * state per channel, so records have to arrive in order.
 */
#include "eStationBC8DX.h"

#include "CellLabels.h"
#include "DeviceUtils.h"
#include "FieldReader.h"
#include "Framing.h"
#include "HostServices.h"
#include "LiveHelpers.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "ReceiveContext.h"
#include "SysUtils.h"
#include "eStation.h"

#include <cmath>

namespace {

constexpr size_t kLen = TQXeStationBC8DX::kLength;
constexpr uint8_t kIdle = 0x80;
// Both blocks have the same layout, so one set of offsets serves either once the start is added.
constexpr int kBlockStart[2] = {1, TQXeStationBC8DX::kBlock2};

uint8_t Raw(const Bytes& t, int offset) { return TQXFieldReader(t).Byte(offset); }
// A byte with its 80h taken off (modulo 256).
int Digit(const Bytes& t, int offset) { return static_cast<uint8_t>(Raw(t, offset) - 0x80); }
// The first byte holds the whole part and the second the hundredths: 8Ch and B2h are 12 and 50,
// which gives 12.50.
double Pair(const Bytes& t, int offset) { return Digit(t, offset) + Digit(t, offset + 1) / 100.0; }

// The receive time behind the 112 telegram bytes (a record's trailer ends the number).
double TimeOf(const Bytes& t) {
  return t.size() > kLen ? ReceiveTimeOf(t.substr(kLen, std::min<size_t>(t.size() - kLen, 32))) : 0;
}

const char* const kStatus[] = {QX_TRANSLATE_NOOP("LiveDaten", "Idle"), QX_TRANSLATE_NOOP("LiveDaten", "Entladen"),
                               QX_TRANSLATE_NOOP("LiveDaten", "Laden")};
const char* const kBattery[] = {"SETUP / REVIEW", "Lipo", "LiFe", "LiIon", "NiMH", "NiCD", "PB"};

}  // namespace

TQXeStationBC8DXBlock DecodeBC8DXBlock(const Bytes& t, int channel) {
  const int b = kBlockStart[channel == 1 ? 1 : 0];
  TQXeStationBC8DXBlock k;
  k.Status = Digit(t, b);
  k.Battery = Digit(t, b + 1);
  // Three base-100 digits, highest first: 81h, 97h and ADh are 1, 23 and 45, which gives 12345
  // mAh.
  k.Charge = Digit(t, b + 5) * 10000.0 + Digit(t, b + 6) * 100.0 + Digit(t, b + 7);
  k.Current = Pair(t, b + 10);
  k.Voltage = Pair(t, b + 14);
  k.Fahrenheit = Digit(t, b + 16) != 0;
  k.Temperature = Digit(t, b + 17);
  for (int c = 0; c < TQXeStationBC8DXBlock::kCells; ++c) k.Cells[static_cast<size_t>(c)] = Pair(t, b + 18 + 2 * c);
  return k;
}

double BC8DXInputVoltage(const Bytes& t) { return Pair(t, 4); }

// The range test keeps the table index within 0 to 2. Any other status is shown as its raw decimal
// value, so 83h on the first channel reads "Unknown Status K1 131".
std::string BC8DXStatusText(const Bytes& t, int channel) {
  const uint8_t s = Raw(t, kBlockStart[channel == 1 ? 1 : 0]);
  if (s >= 0x80 && s <= 0x82) return kStatus[s - 0x80];
  return (channel == 1 ? "Unknown Status K2 " : "Unknown Status K1 ") + std::to_string(s);
}

std::string BC8DXBatteryText(const Bytes& t, int channel) {
  const uint8_t b = Raw(t, kBlockStart[channel == 1 ? 1 : 0] + 1);
  if (b >= 0x80 && b <= 0x86) return kBattery[b - 0x80];
  return "Unknown Status " + std::to_string(b);
}

TQXeStationBC8DX::TQXeStationBC8DX() {
  LogCreate("TQXeStationBC8DX");
  TimeMode = 2;
}

// An idle first block means the second channel. This is unambiguous for logged telegrams:
// FrameChunk has split those with two active blocks, and IsLogData refuses those with none.
int TQXeStationBC8DX::ChannelOf(const Bytes& t) { return Raw(t, 1) == kIdle ? 1 : 0; }

uint8_t TQXeStationBC8DX::GetMaxKanal() { return DeviceType == 93 ? 1 : 0; }

int32_t TQXeStationBC8DX::DatenelementeAnzahl(int32_t) {
  switch (DeviceType) {
    // These types have two values fewer. As the cells come last in the row, it is cells 7 and 8
    // that drop out.
    case 156: case 157: case 169: case 170: return 14;
    default: return 16;
  }
}

bool TQXeStationBC8DX::DatenGueltig(const Bytes& t) {
  // The length must exceed 112, so a telegram without the appended receive time is refused.
  const bool ok = t.size() > kLen && t[0] == '{' && t[kLen - 1] == '}';
  SiDevice->LogLazy(ok ? TSiLevel::Verbose : TSiLevel::Warning, [ok] {
    return std::string(ok ? "DatenGueltig --> Daten gültig (BC8DX)" : "DatenGueltig --> Daten NICHT gültig (BC8DX)");
  });
  return ok;
}

bool TQXeStationBC8DX::IsLogData(const Bytes& t) { return !(Raw(t, 1) == kIdle && Raw(t, kBlock2) == kIdle); }

uint8_t TQXeStationBC8DX::GetDatenKanal(const Bytes& t) {
  // A one-channel twin has no channel 2 to file under.
  return Raw(t, kBlock2) == kIdle ? 0 : GetMaxKanal();
}

// Collects the bytes in rest until a telegram is complete, so one may be spread over several
// chunks. If the cutter returns no telegram but used some bytes, those are dropped and the search
// goes on. If it used none, the loop ends and the remainder waits for the next chunk.
void TQXeStationBC8DX::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  rest += chunk;
  for (;;) {
    Bytes t;
    const size_t used = CutEStationTelegram(rest, kLen, t);
    rest.erase(0, used);
    if (t.empty()) {
      if (used == 0) break;
      continue;
    }
    if (Raw(t, 1) != kIdle && Raw(t, kBlock2) != kIdle) {
      // Both channels active: channel 1's telegram now, channel 2's copy is cut next.
      Bytes second = t;
      // The mark makes the copy belong to channel 2, and it also ends the splitting: on the next
      // pass its first block is idle, so it is not split again. Without it the same copy would be
      // put back endlessly.
      second[1] = static_cast<char>(kIdle);
      rest.insert(0, second);
      t[kBlock2] = static_cast<char>(kIdle);
    }
    telegrams.push_back(t + ReceiveTimeText(HostNow()));
  }
}

// Compares a record with the previous one of the same channel, since records of both channels can
// alternate. A change of status or battery type opens a new data set, and so does a pause: 8 whole
// seconds still continue the old one, 9 do not.
bool TQXeStationBC8DX::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  const int c = ChannelOf(record);
  const int b = kBlockStart[c];
  const int status = Raw(record, b);
  const int battery = Raw(record, b + 1);
  const double time = TimeOf(view.Telegram());
  ChannelState& s = Channels[static_cast<size_t>(c)];
  const bool gap = WholeSecondsApart(time, s.LastTime) > 8;
  const bool own = first || status != s.LastStatus || battery != s.LastBattery || gap;
  // Judge is called even when the channel's own tests have already decided, so the counter check
  // sees each record.
  const bool result = s.Split.Judge(view, own);
  s.LastStatus = status;
  s.LastBattery = battery;
  s.LastTime = time;
  if (result)
    SiDevice->LogVerbose(c == 0 ? "DatensatzAenderung --> Neuer Datensatz K1 (BC8DX)"
                                : "DatensatzAenderung --> Neuer Datensatz K2 (BC8DX)");
  return result;
}

void TQXeStationBC8DX::DatensatzName(const Bytes& record, std::string& name) {
  const int c = ChannelOf(record);
  name = BC8DXStatusText(record, c) + " - " + BC8DXBatteryText(record, c);
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + " (BC8DX)"; });
}

void TQXeStationBC8DX::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                                               uint32_t, int32_t, LiveDisplays& live, TQXValues& values) {
  const double time = TimeOf(telegram);
  const int c = ChannelOf(telegram);
  const TQXeStationBC8DXBlock k = DecodeBC8DXBlock(telegram, c);
  const double input = BC8DXInputVoltage(telegram);

  // The live display shows the values as received and just for the chosen channel. The replay part
  // below runs for either channel and works with the values after the pause smoothing.
  if (updateLive && c == Context().State().ShownChannel) {
    const double power = k.Voltage * k.Current;
    ShowGauge(live, 1, k.Voltage);
    ShowGauge(live, 2, k.Current);
    ShowGauge(live, 3, k.Charge);
    TQXLiveBlock block(live,
                       TQXNumberDigits{FloatNumber(k.Voltage, "0.000\" V\""), FloatNumber(k.Current, "0.000\" A\""), ShortNumber(k.Charge, " mAh")},
                       17);
    block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Sekunden"), ShortNumber(time))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), FormatNumber(k.Voltage, "%2.3f V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), FormatNumber(k.Current, "%2.3f A"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FormatNumber(k.Charge, "%5.0f mAh"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Eingangsspannung"), FormatNumber(input, "%2.3f V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), FormatNumber(power, "%3.3f W"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Temperatur"), TGridNumber{.Value = k.Temperature, .Suffix = k.Fahrenheit ? " F" : " °C", .Fmt = "%3.1f"})
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Modus"), BC8DXStatusText(telegram, c))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Akku"), BC8DXBatteryText(telegram, c));
    for (int i = 0; i < TQXeStationBC8DXBlock::kCells; ++i)
      block.Row(CellLabel(i + 1), FormatNumber(k.Cells[static_cast<size_t>(i)], "%1.3f V"));
    block.CellBars(k.Cells.data(), TQXeStationBC8DXBlock::kCells);
  }

  if (!replay) return;
  ChannelState& s = Channels[static_cast<size_t>(c)];
  // Apply changes this array in place. Its length of 11 has to match the count given to the Pause
  // member, and current comes before voltage here, while the stored row has voltage first.
  double v[3 + TQXeStationBC8DXBlock::kCells] = {k.Current, k.Voltage, k.Voltage * k.Current};
  std::copy(k.Cells.begin(), k.Cells.end(), v + 3);
  s.Pause.Apply(recordIndex, k.Current, v, PauseSettingsFrom(Context().Settings()));
  const double current = v[0], voltage = v[1], power = v[2];
  // The energy is summed after the smoothing, so it uses the replaced power during a pause.
  const double energy = s.Energy.Add(recordIndex, power);
  // The position in this row is the index of the stored value. Charge, temperature and input
  // voltage go in as received, because the smoother does not handle them.
  const double row[16] = {time,    voltage, current, k.Charge, power, energy, k.Temperature, input,
                          v[3],    v[4],    v[5],    v[6],     v[7],  v[8],   v[9],          v[10]};
  const int n = DatenelementeAnzahl(c);
  for (int i = 0; i < n && i < 16; ++i) {
    values[static_cast<size_t>(i)].Value = row[i];
    values[static_cast<size_t>(i)].Valid = true;
  }
  SetFloatPanelLines(
      live, {FloatNumber(voltage, "0.000\" V\""), FloatNumber(current, "0.000\" A\""), ShortNumber(k.Charge, " mAh")});
}
