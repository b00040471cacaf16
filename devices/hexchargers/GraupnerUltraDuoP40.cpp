/*
 * Frames the status telegrams of a charger with two outputs, decodes them and turns them into
 * channels, data sets, live values and replayed records. FrameChunk splits a telegram with two
 * busy outputs, so the later steps can settle on one channel through ChannelRule. Output is the
 * one place where status fields are read; dump lines take their own path around it. The last
 * status, cycle and counter, the previous values and the energy sums are kept per output from
 * record to record, so records must be handled in order.
 */
#include "GraupnerUltraDuoP40.h"

#include "DeviceDecisions.h"
#include "FieldReader.h"
#include "Framing.h"
#include "GlobalUtils.h"
#include "GraupnerUltraDuoPlus_Protocol.h"
#include "HexLive.h"
#include "LiveHelpers.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "ReceiveContext.h"
#include "RecordView.h"
#include "SysUtils.h"
#include "UdpTelegram.h"

#include <algorithm>

namespace {

const char* const kTag = " (Duo Plus 40/45)";
constexpr double kPauseThreshold = 0.05;

// Output 1 from position 6, output 2 from position 92 (type 92; 0-based here).
constexpr int kBlock1 = FromOne(6), kBlock2 = FromOne(92);
// Offsets from an output's input-voltage field; output 2 has no cycle, so its fields after the
// operation sit 2 earlier.
constexpr int kInput = 0, kStatus = 4, kOperation = 6, kCycle = 8, kVolt = 10, kAmpere = 14, kCharge = 18,
              kTemp = 22, kSign = 26, kUnit = 28, kCells = 30;

// Statuses that are recorded; 5 (finished) only with the toolbox option.
const TQXStatusTable kStatuses({1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 7, 8, 9});

}  // namespace

TQXGraupnerUltraDuoP40::TQXGraupnerUltraDuoP40() { LogCreate("TQXGraupnerUltraDuoP40"); }

// The field only matters for types other than 143, because Offset() answers 6 for that type
// without it.
void TQXGraupnerUltraDuoP40::AfterLoadGeraeteIni() { TelegramOffset = DeviceType == 143 ? 6 : 0; }

// The counts must match what KonvertierenGeratedaten fills: 8 values and 14 cells are 22 for
// output 1, 8 values and 4 cells are 12 for output 2.
int32_t TQXGraupnerUltraDuoP40::DatenelementeAnzahl(int32_t channel) {
  if (channel == 1) {
    SiDevice->LogVerbose(std::string("DatenelementeAnzahl --> 10 + 2") + kTag);
    return 12;
  }
  if (channel == 0) SiDevice->LogVerbose(std::string("DatenelementeAnzahl --> 20 + 2") + kTag);
  return 22;
}

// Any k other than 1 reads output 2.
TQXUdp40Output TQXGraupnerUltraDuoP40::Output(const Bytes& t, int k) const {
  const TQXFieldReader f(t);
  // Both blocks move by the same offset: the status of output 1 is at index 9 on type 92 and at 15
  // on type 143.
  const int b = (k == 1 ? kBlock1 : kBlock2) + Offset();
  // Output 2 has its voltage at b + 8, where output 1 has its cycle.
  const int shift = k == 1 ? 0 : -2;
  TQXUdp40Output o;
  // Thousandths of a volt in hex: 2EE0 is 12000, so 12.000 V.
  o.InputVolt = static_cast<double>(f.Hex(b + kInput, 4)) / 1000.0;
  o.Status = static_cast<uint8_t>(f.Hex(b + kStatus, 2));
  o.Operation = static_cast<uint8_t>(f.Hex(b + kOperation, 2));
  o.Cycle = k == 1 ? static_cast<uint8_t>(f.Hex(b + kCycle, 2)) : 0;
  o.Volt = static_cast<double>(f.Hex(b + kVolt + shift, 4)) / 1000.0;
  o.Ampere = static_cast<double>(f.Hex(b + kAmpere + shift, 4)) / 1000.0;
  o.Charge = static_cast<double>(f.Hex(b + kCharge + shift, 4));
  o.Temperature = static_cast<double>(f.Hex(b + kTemp + shift, 4)) / 10.0;
  // The sign travels in a field of its own, and 00 means below zero.
  if (f.Hex(b + kSign + shift, 2) == 0) o.Temperature = -o.Temperature;
  o.Fahrenheit = f.Hex(b + kUnit + shift, 2) != 0;
  // On type 92 the 14 cells of output 1 fill the indexes 35 to 90, and output 2 starts at 91. The
  // count must not exceed the size of Cells; entries beyond it stay 0.
  o.CellCount = k == 1 ? 14 : 4;
  for (int i = 0; i < o.CellCount; ++i)
    o.Cells[static_cast<size_t>(i)] = static_cast<double>(f.Hex(b + kCells + shift + 4 * i, 4)) / 1000.0;
  return o;
}

// Output 2 wins whenever it is active. Output 1 is not asked, so channel 0 also stands for a
// telegram in which neither output is busy.
int TQXGraupnerUltraDuoP40::ChannelRule(const TQXUdp40Output& o2) { return kStatuses.Active(o2.Status) ? 1 : 0; }

void TQXGraupnerUltraDuoP40::GetStatusStr(uint8_t status, std::string& text) { UdpStatusText(status, text); }

void TQXGraupnerUltraDuoP40::GetOpModeStr(uint8_t status, uint8_t operation, std::string& text) {
  UdpOpModeText(status, operation, true, text);
}

void TQXGraupnerUltraDuoP40::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port,
                                         std::vector<Bytes>& telegrams) {
  rest += chunk;
  TQXUdpState& st = UdpState();
  FrameUdpChunk(framer_, rest, kLength92, kLength143, telegrams, [&](Bytes& t) {
    const TQXUdp40Output o1 = Output(t, 1), o2 = Output(t, 2);
    // These flags follow any status other than 0, while the split below asks the status table.
    st.Kanal1Aktiv = o1.Status > 0;
    st.Kanal2Aktiv = o2.Status > 0;
    if (kStatuses.Active(o1.Status) && kStatuses.Active(o2.Status)) {
      SiDevice->LogVerbose("ExtractNextData -> zwei Kanäle aktiv / Sende Kanal 1! (UDP40/45)");
      // The pairs give position and width of the two status fields: 9 and 95 on type 92, 15 and
      // 101 on type 143.
      SplitOutputs(t, rest, {{kBlock1 + Offset() + kStatus, 2}, {kBlock2 + Offset() + kStatus, 2}});
      // The copy in front of the rest is framed next; the busy flags follow it.
      st.Kanal1Aktiv = false;
    }
  });
}

bool TQXGraupnerUltraDuoP40::DatenGueltig(const Bytes& t) {
  const int n = kLength92 + Offset();
  const TQXFieldReader f(t);
  // Only the length and the two end markers are tested for a status telegram, not the digits
  // between them. A dump line is accepted whatever its length.
  const bool ok = (f.Size() == n && f.Is(0, kHexFF) && f.Is(n - 1, kHexCR)) || IsUdpDump(t);
  return LogDatenGueltig(ok, kTag);
}

uint8_t TQXGraupnerUltraDuoP40::GetDatenKanal(const Bytes& t) {
  const int c = IsUdpDump(t) ? UdpDumpChannel(t) : ChannelRule(Output(t, 2));
  SiDevice->LogLazy(TSiLevel::Verbose, [c] { return "GetDatenKanal --> Kanal " + std::to_string(c + 1) + kTag; });
  return static_cast<uint8_t>(c);
}

bool TQXGraupnerUltraDuoP40::IsLogData(const Bytes& t) {
  if (IsUdpDump(t)) return LogIsLogData(true, kTag);
  const uint8_t s1 = Output(t, 1).Status, s2 = Output(t, 2).Status;
  // Status 5 on either output is enough, but only while the option is on.
  const bool finished = UdpState().Record_Finished_Mode && (s1 == 5 || s2 == 5);
  return LogIsLogData(kStatuses.Recorded(s1) || kStatuses.Recorded(s2) || finished, kTag);
}

bool TQXGraupnerUltraDuoP40::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  const Bytes t = view.Telegram();
  uint8_t s1 = 0, s2 = 0, c1 = 0;
  int channel = 0;
  // Stays -1 for a status telegram, so the test for dump index 0 cannot open a data set there. A
  // dump line in turn leaves status and cycle at 0.
  int64_t dumpIndex = -1;
  if (IsUdpDump(t)) {
    channel = UdpDumpChannel(t);
    dumpIndex = UdpDumpIndex(t);
  } else {
    const TQXUdp40Output o1 = Output(t, 1), o2 = Output(t, 2);
    s1 = o1.Status;
    s2 = o2.Status;
    c1 = o1.Cycle;
    channel = ChannelRule(o2);
  }
  const int32_t k = static_cast<int32_t>(view.Counter());
  const bool forced = view.ForcesNewDataSet();
  // After counter 7, the values 7 and 8 continue the data set, while 6 and 9 are a gap. The sum is
  // formed in 64 bits so that it cannot overflow at the largest int32_t.
  auto gap = [k](int32_t last) { return k < last || static_cast<int64_t>(k) > static_cast<int64_t>(last) + 1; };
  bool isNew = first;
  if (channel == 0) {
    // Only the fields of the record's own channel are compared and updated, so records of the
    // other output in between do not break a data set. The update follows even when a new set
    // opens, which makes the next comparison refer to this record.
    isNew = isNew || s1 != LastStatusK1 || c1 != LastCycleK1 || dumpIndex == 0 || forced || gap(LastCounterK1);
    LastStatusK1 = s1;
    LastCycleK1 = c1;
    LastCounterK1 = k;
  } else {
    isNew = isNew || s2 != LastStatusK2 || dumpIndex == 0 || forced || gap(LastCounterK2);
    LastStatusK2 = s2;
    LastCounterK2 = k;
  }
  if (isNew)
    SiDevice->LogLazy(TSiLevel::Verbose,
                      [channel] { return "DatensatzAenderung --> Neuer Datensatz K" + std::to_string(channel + 1) + kTag; });
  return isNew;
}

void TQXGraupnerUltraDuoP40::DatensatzName(const Bytes& record, std::string& name) {
  const Bytes t = TQXRecordView(record).Telegram();
  name.clear();
  if (IsUdpDump(t)) {
    name = "Memory Dump";
  } else {
    const TQXUdp40Output o1 = Output(t, 1), o2 = Output(t, 2);
    const bool second = ChannelRule(o2) == 1;
    const TQXUdp40Output& o = second ? o2 : o1;
    switch (o.Status) {
      case 1: name = std::string("Charge mode") + UdpChargeSuffix(o.Operation, true); break;
      case 2: name = std::string("Discharge mode") + UdpDischargeSuffix(o.Operation, true); break;
      case 5:
        if (!second) name = "Trickle Charge / Balancing";
        break;
      case 7: name = "Balance mode"; break;
      case 8: name = "Tyre Heater mode"; break;
      case 9: name = "Motor mode"; break;
      default: break;
    }
    // Cycle 0 means no suffix.
    if (!second && o.Cycle > 0) name += " - Zyklus : " + std::to_string(o.Cycle);
  }
  SiDevice->LogLazy(TSiLevel::Verbose, [&name] { return "DatensatzName --> " + name + kTag; });
}

void TQXGraupnerUltraDuoP40::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram,
                                                     int32_t recordIndex, uint32_t counter, int32_t timeStepMs,
                                                     LiveDisplays& live, TQXValues& values) {
  // A dump line leaves here, before Output would read it as status fields.
  if (IsUdpDump(telegram)) return ConvertUdpDump(telegram, replay, values, 22);
  TQXUdp40Output o[2] = {Output(telegram, 1), Output(telegram, 2)};
  const int state = ChannelRule(o[1]);
  const double seconds = CounterSeconds(counter, timeStepMs);
  TQXUdpState& st = UdpState();

  // A reference, so values replaced during a pause reach the display and the record alike.
  TQXUdp40Output& a = o[state];
  const int cells = a.CellCount;
  // Kept apart from the output, since a replaced record takes over the earlier power as well.
  double power = a.Power();
  {
    TQXPauseCounter& pc = state == 0 ? st.PauseK1 : st.PauseK2;
    // The layout is voltage, current, power, then the cells: 3 + 14 entries for output 1 and 3 + 4
    // for output 2.
    double* prev = state == 0 ? PrevValuesK1.data() : PrevValuesK2.data();
    // When the step asks for a replacement, only voltage, current, power and cells are taken from
    // the previous record; charge, temperature and input voltage remain the telegram's own.
    if (pc.Step(replay, recordIndex, a.Ampere, kPauseThreshold, PauseSettingsFrom(Context().Settings()))) {
      a.Volt = prev[0];
      a.Ampere = prev[1];
      power = prev[2];
      std::copy(prev + 3, prev + 3 + cells, a.Cells.begin());
    }
    // Stored after the replacement, so a pause of several records keeps repeating the values from
    // before it. Live calls do not touch the store.
    if (replay && recordIndex >= 0) {
      prev[0] = a.Volt;
      prev[1] = a.Ampere;
      prev[2] = power;
      std::copy(a.Cells.begin(), a.Cells.begin() + cells, prev + 3);
    }
  }

  std::string statusText, opText;
  GetStatusStr(a.Status, statusText);
  GetOpModeStr(a.Status, a.Operation, opText);

  if (updateLive && state == Context().State().ShownChannel) {
    ShowChargerGauges3(live, a.Volt, a.Ampere, a.Charge);
    if (state == 0) ShowGauge(live, 4, a.Cycle);
    const std::string mode = statusText + " : " + std::to_string(a.Status);
    const std::string op = opText + " : " + std::to_string(a.Operation);
    // Output 1 has 10 fixed rows and 14 cells; output 2 lacks the cycle row and has 9 and 4. The
    // running row number r closes that gap.
    TQXLiveGrid grid(live, state == 0 ? 24 : 13);
    int r = 0;
    grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Sekunden"), TGridNumber{.Value = seconds});
    grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), FormatNumber(a.Volt, "%2.3f V"));
    grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Strom"), FormatNumber(a.Ampere, "%2.3f A"));
    grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FormatNumber(a.Charge, "%5.0f mAh"));
    if (state == 0) grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Zyklus"), WholeNumber(a.Cycle));
    grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Eingangsspannung"), FormatNumber(a.InputVolt, "%2.3f V"));
    grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), FormatNumber(power, "%3.3f W"));
    grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Temperatur"), UdpTempNumber(a.Temperature, a.Fahrenheit));
    grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Modus"), mode);
    grid.Row(r++, QX_TRANSLATE_NOOP("LiveDaten", "Status"), op);
    for (int z = 0; z < cells; ++z) grid.Row(r++, CellLabel(z + 1), FormatNumber(a.Cells[static_cast<size_t>(z)], "%1.3f V"));
    SetCellBars(live, std::vector<double>(a.Cells.begin(), a.Cells.begin() + cells));
  }

  if (replay && recordIndex >= 0) {
    double& sum = state == 0 ? EnergySumK1 : EnergySumK2;
    if (recordIndex == 0) sum = 0;
    // The sum adds watts per record, and dividing by 3600 counts a record as one second: 1800
    // records of 2 W give 1 Wh.
    sum += power;
    const double row[8] = {seconds, a.Volt, a.Ampere, a.Charge, power, sum / 3600.0, a.InputVolt, a.Temperature};
    for (int k = 0; k < 8; ++k) SetRecordValue(values, k, row[k]);
    // Cells follow the eight values, at 8 to 21 for output 1 and 8 to 11 for output 2.
    for (int z = 0; z < cells; ++z) SetRecordValue(values, 8 + z, a.Cells[static_cast<size_t>(z)]);
    SetChargerFloatPanel(live, ChargerTexts(a.Volt, a.Ampere, a.Charge));
  }
}
