/*
 * Frames and decodes status telegrams with two output blocks of the same layout, and turns them
 * into channels, data sets, live values and replayed records. Besides the two single outputs there
 * is a third channel for link mode, in which both outputs work as one. LinkMode and ChannelRule
 * make that choice, and splitting, naming, data-set detection and conversion follow it. Dump lines
 * leave before the status fields are read. State is carried from record to record for each
 * channel, so records must be handled in order.
 */
#include "GraupnerUltraDuoP50.h"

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
#include "PauseSmoother.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "ReceiveContext.h"
#include "RecordView.h"
#include "SysUtils.h"
#include "UdpTelegram.h"

#include <algorithm>

namespace {

const char* const kTag = " (UDP50/60)";
constexpr double kPauseThreshold = 0.05;

// Offsets within an output block, from its input-voltage field.
constexpr int kInput = 0, kStatus = 4, kOperation = 6, kCycle = 8, kVolt = 10, kAmpere = 14, kCharge = 18,
              kTemp = 22, kSign = 26, kUnit = 28, kCells = 30;
// Start of the output blocks of type 63 (0-based): positions 6 and 64.
constexpr int kBlock1 = FromOne(6), kBlock2 = FromOne(64);

// Statuses that are recorded; 5 (finished) only with the toolbox option.
const TQXStatusTable kStatuses({1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 7, 8, 9});

// Both outputs must show the same pair: status 1 with operation 9 when charging, or status 2 with
// operation 5 when discharging. One output alone in such an operation is no link.
bool LinkMode(const TQXUdpOutput& a, const TQXUdpOutput& b) {
  return (a.Status == 1 && b.Status == 1 && a.Operation == 9 && b.Operation == 9) ||
         (a.Status == 2 && b.Status == 2 && a.Operation == 5 && b.Operation == 5);
}

// Hex field read as 0 when outside the text or not hex.
int64_t Hex(const TQXFieldReader& f, int offset, int width) { return f.Hex(offset, width); }

}  // namespace

TQXGraupnerUltraDuoP50::TQXGraupnerUltraDuoP50() { LogCreate("TQXGraupnerUltraDuoP50"); }

int32_t TQXGraupnerUltraDuoP50::DatenelementeAnzahl(int32_t channel) {
  // The counts must match what KonvertierenGeratedaten fills: a link has 17 values and 14 cells, a
  // single output 8 values and 7 cells.
  if (channel == 2) {
    SiDevice->LogVerbose(std::string("DatenelementeAnzahl --> 27 + 4") + kTag);
    return 31;
  }
  if (channel == 0 || channel == 1) SiDevice->LogVerbose(std::string("DatenelementeAnzahl --> 13 + 2") + kTag);
  return 15;
}

TQXUdpOutput TQXGraupnerUltraDuoP50::Output(const Bytes& t, int k) const {
  const TQXFieldReader f(t);
  // The two blocks have separate offsets. Without an offset output 1 starts at index 5 and output
  // 2 at 63. Any k other than 1 reads output 2.
  const int b = k == 1 ? kBlock1 + OffsetK1() : kBlock2 + OffsetK2();
  TQXUdpOutput o;
  o.InputVolt = static_cast<double>(Hex(f, b + kInput, 4)) / 1000.0;
  o.Status = static_cast<uint8_t>(Hex(f, b + kStatus, 2));
  o.Operation = static_cast<uint8_t>(Hex(f, b + kOperation, 2));
  o.Cycle = static_cast<uint8_t>(Hex(f, b + kCycle, 2));
  o.Volt = static_cast<double>(Hex(f, b + kVolt, 4)) / 1000.0;
  o.Ampere = static_cast<double>(Hex(f, b + kAmpere, 4)) / 1000.0;
  o.Charge = static_cast<double>(Hex(f, b + kCharge, 4));
  // Tenths of a degree: 00FA is 250, so 25.0. The sign follows in its own field, where 00 means
  // below zero.
  o.Temperature = static_cast<double>(Hex(f, b + kTemp, 4)) / 10.0;
  if (Hex(f, b + kSign, 2) == 0) o.Temperature = -o.Temperature;
  o.Fahrenheit = Hex(f, b + kUnit, 2) != 0;
  // Thousandths of a volt: 1068 is 4200, so 4.200 V. Without an offset the seven cells of output 1
  // fill the indexes 35 to 62, right up to output 2.
  for (int i = 0; i < 7; ++i) o.Cells[static_cast<size_t>(i)] = static_cast<double>(Hex(f, b + kCells + 4 * i, 4)) / 1000.0;
  return o;
}

int TQXGraupnerUltraDuoP50::ChannelRule(const TQXUdpOutput& o1, const TQXUdpOutput& o2) {
  // The link has to be tested first, because output 2 is busy in a link too and the next line
  // would report it as channel 1.
  if (LinkMode(o1, o2)) return 2;
  return kStatuses.Active(o2.Status) ? 1 : 0;
}

void TQXGraupnerUltraDuoP50::GetStatusStr(uint8_t status, std::string& text) { UdpStatusText(status, text); }

void TQXGraupnerUltraDuoP50::GetOpModeStr(uint8_t status, uint8_t operation, std::string& text) {
  UdpOpModeText(status, operation, false, text);
}

void TQXGraupnerUltraDuoP50::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port,
                                         std::vector<Bytes>& telegrams) {
  rest += chunk;
  TQXUdpState& st = UdpState();
  FrameUdpChunk(framer_, rest, kLength63, kLength144, telegrams, [&](Bytes& t) {
    const TQXUdpOutput o1 = Output(t, 1), o2 = Output(t, 2);
    st.Kanal1Aktiv = o1.Status > 0;
    st.Kanal2Aktiv = o2.Status > 0;
    // A link telegram stays whole, since its two outputs form one record on the third channel.
    if (kStatuses.Active(o1.Status) && kStatuses.Active(o2.Status) && !LinkMode(o1, o2)) {
      SiDevice->LogVerbose("ExtractNextData -> zwei Kanäle aktiv / Sende Kanal 1! (UDP50/60)");
      // Position and width of the two status fields; without an offset these are the indexes 9 and
      // 67.
      SplitOutputs(t, rest, {{kBlock1 + OffsetK1() + kStatus, 2}, {kBlock2 + OffsetK2() + kStatus, 2}});
      // The copy in front of the rest is framed next; the busy flags follow it.
      st.Kanal1Aktiv = false;
    }
  });
}

bool TQXGraupnerUltraDuoP50::DatenGueltig(const Bytes& t) {
  const int n = StatusLength();
  const TQXFieldReader f(t);
  // For a status telegram only the length and the end markers count, not the digits between them;
  // a dump line passes by its own test.
  const bool ok = (f.Size() == n && f.Is(0, kHexFF) && f.Is(n - 1, kHexCR)) || IsUdpDump(t);
  return LogDatenGueltig(ok, kTag);
}

uint8_t TQXGraupnerUltraDuoP50::GetDatenKanal(const Bytes& t) {
  // The channel counts from 0 here, while the log shows it from 1.
  const int c = IsUdpDump(t) ? UdpDumpChannel(t) : ChannelRule(Output(t, 1), Output(t, 2));
  SiDevice->LogLazy(TSiLevel::Verbose, [c] { return "GetDatenKanal --> Kanal " + std::to_string(c + 1) + kTag; });
  return static_cast<uint8_t>(c);
}

bool TQXGraupnerUltraDuoP50::IsLogData(const Bytes& t) {
  if (IsUdpDump(t)) return LogIsLogData(true, kTag);
  const uint8_t s1 = Output(t, 1).Status, s2 = Output(t, 2).Status;
  // Status 5 on either output is enough, but only while the option is on.
  const bool finished = UdpState().Record_Finished_Mode && (s1 == 5 || s2 == 5);
  return LogIsLogData(kStatuses.Recorded(s1) || kStatuses.Recorded(s2) || finished, kTag);
}

bool TQXGraupnerUltraDuoP50::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  const Bytes t = view.Telegram();
  uint8_t s1 = 0, s2 = 0, c1 = 0, c2 = 0;
  int channel = 0;
  // Stays -1 for a status telegram, so the test for dump index 0 cannot open a data set there.
  int64_t dumpIndex = -1;
  if (IsUdpDump(t)) {
    channel = UdpDumpChannel(t);
    dumpIndex = UdpDumpIndex(t);
  } else {
    const TQXUdpOutput o1 = Output(t, 1), o2 = Output(t, 2);
    s1 = o1.Status;
    s2 = o2.Status;
    c1 = o1.Cycle;
    c2 = o2.Cycle;
    channel = ChannelRule(o1, o2);
  }
  const int32_t k = static_cast<int32_t>(view.Counter());
  const bool forced = view.ForcesNewDataSet();
  // A repeated counter or the next one continues the data set: after 20, both 20 and 21 do, while
  // 19 and 22 are a gap. The sum is formed in 64 bits so that it cannot overflow at the largest
  // int32_t.
  auto gap = [k](int32_t last) { return k < last || static_cast<int64_t>(k) > static_cast<int64_t>(last) + 1; };
  bool isNew = first;
  // Each branch compares with the last record of its own channel and then stores this one, whether
  // or not a new data set opens. Interleaved records of the other output therefore do not look
  // like gaps.
  if (channel == 0) {
    isNew = isNew || s1 != LastStatusK1 || c1 != LastCycleK1 || dumpIndex == 0 || forced || gap(LastCounterK1);
    LastStatusK1 = s1;
    LastCycleK1 = c1;
    LastCounterK1 = k;
  } else if (channel == 1) {
    isNew = isNew || s2 != LastStatusK2 || c2 != LastCycleK2 || dumpIndex == 0 || forced || gap(LastCounterK2);
    LastStatusK2 = s2;
    LastCycleK2 = c2;
    LastCounterK2 = k;
  } else {
    // A link ignores the cycles. It shares LastStatusK1 with channel 0 but counts in
    // LastCounterK3.
    isNew = isNew || s1 != LastStatusK1 || forced || gap(LastCounterK3);
    LastStatusK1 = s1;
    LastCounterK3 = k;
  }
  if (isNew)
    SiDevice->LogLazy(TSiLevel::Verbose,
                      [channel] { return "DatensatzAenderung --> Neuer Datensatz K" + std::to_string(channel + 1) + kTag; });
  return isNew;
}

void TQXGraupnerUltraDuoP50::DatensatzName(const Bytes& record, std::string& name) {
  const Bytes t = TQXRecordView(record).Telegram();
  if (IsUdpDump(t)) {
    name = "Memory Dump";
  } else {
    const TQXUdpOutput o1 = Output(t, 1), o2 = Output(t, 2);
    if (LinkMode(o1, o2)) {
      // Output 1 can speak for both, because LinkMode has made sure that their status is equal and
      // either 1 or 2.
      name = o1.Status == 1 ? "Charge mode - CV-LINK" : "Discharge mode - LINK";
    } else {
      const TQXUdpOutput& o = ChannelRule(o1, o2) == 1 ? o2 : o1;
      switch (o.Status) {
        case 1: name = std::string("Charge mode") + UdpChargeSuffix(o.Operation, false); break;
        case 2: name = std::string("Discharge mode") + UdpDischargeSuffix(o.Operation, false); break;
        case 5: name = "Finish - Trickle Charge / Balancing"; break;
        case 7: name = "Balance mode"; break;
        case 8: name = "Tyre Heater mode"; break;
        case 9: name = "Motor mode"; break;
        default: name = "..."; break;
      }
      // Both outputs have a cycle field here, so the suffix applies to either; cycle 0 gives none.
      if (o.Cycle > 0) name += " - Zyklus : " + std::to_string(o.Cycle);
    }
  }
  SiDevice->LogLazy(TSiLevel::Verbose, [&name] { return "DatensatzName --> " + name + kTag; });
}

void TQXGraupnerUltraDuoP50::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram,
                                                     int32_t recordIndex, uint32_t counter, int32_t timeStepMs,
                                                     LiveDisplays& live, TQXValues& values) {
  if (IsUdpDump(telegram)) return ConvertUdpDump(telegram, replay, values, 15);
  TQXUdpOutput o[2] = {Output(telegram, 1), Output(telegram, 2)};
  const int state = ChannelRule(o[0], o[1]);
  // The counter numbers time steps: step 1000 ms and counter 90 give 90 s.
  const double seconds = static_cast<double>(timeStepMs) * static_cast<double>(counter) / 1000.0;
  TQXUdpState& st = UdpState();

  // Power of each output as recorded (a replaced record keeps the previous record's power).
  double power[2] = {o[0].Power(), o[1].Power()};
  if (state < 2) {
    // A reference, so values replaced during a pause also reach the display and the record below.
    // Link records skip this smoothing.
    TQXUdpOutput& out = o[state];
    TQXPauseCounter& pc = state == 0 ? st.PauseK1 : st.PauseK2;
    auto& prev = state == 0 ? PrevValuesK1 : PrevValuesK2;
    // When the step asks for a replacement, voltage, current, power and cells come from the
    // previous record; charge, temperature and input voltage remain the telegram's own.
    if (pc.Step(replay, recordIndex, out.Ampere, kPauseThreshold, PauseSettingsFrom(Context().Settings()))) {
      out.Volt = prev[0];
      out.Ampere = prev[1];
      power[state] = prev[2];
      std::copy(prev.begin() + 3, prev.end(), out.Cells.begin());
    }
    // Stored after the replacement, so a longer pause keeps repeating the values from before it.
    // Live calls leave the store alone.
    if (replay && recordIndex >= 0) {
      prev[0] = out.Volt;
      prev[1] = out.Ampere;
      prev[2] = power[state];
      std::copy(out.Cells.begin(), out.Cells.end(), prev.begin() + 3);
    }
  } else if (replay && recordIndex >= 0) {
    // A link record renews only the power entries; voltage, current and cells keep what the last
    // record of a single output left.
    PrevValuesK1[2] = power[0];
    PrevValuesK2[2] = power[1];
  }

  // In a link output 1 supplies the status and operation texts, which is enough because both
  // outputs agree on them.
  const TQXUdpOutput& a = o[state == 1 ? 1 : 0];
  std::string statusText, opText;
  GetStatusStr(a.Status, statusText);
  GetOpModeStr(a.Status, a.Operation, opText);
  const double u = state == 2 ? o[0].Volt + o[1].Volt : a.Volt;
  const double i = state == 2 ? o[0].Ampere + o[1].Ampere : a.Ampere;
  const double c = state == 2 ? o[0].Charge + o[1].Charge : a.Charge;
  // The power of a link is the sum of the two outputs' own powers, not u times i: two outputs at
  // 10 V and 2 A give 40 W, while the summed 20 V and 4 A would give 80.
  const double p = state == 2 ? power[0] + power[1] : power[state];

  // A telegram of a channel that is not shown leaves the gauges, the grid and the cell bars as
  // they are.
  if (updateLive && state == Context().State().ShownChannel) {
    ShowChargerGauges(live, u, i, c, p);
    SetBigDigits(live, ChargerTexts(u, i, c));
    const std::string mode = statusText + " : " + std::to_string(a.Status);
    const std::string op = opText + " : " + std::to_string(a.Operation);
    // A copy, because a link appends the cells of output 2 to it before the bars are drawn.
    std::vector<double> cells(a.Cells.begin(), a.Cells.end());
    if (state != 2) {
      // Ten fixed rows and seven cells.
      TQXLiveGrid grid(live, 17);
      grid.Row(0, QX_TRANSLATE_NOOP("LiveDaten", "Sekunden"), TGridNumber{.Value = seconds});
      grid.Row(1, QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), FormatNumber(u, "%2.3f V"));
      grid.Row(2, QX_TRANSLATE_NOOP("LiveDaten", "Strom"), FormatNumber(i, "%2.3f A"));
      grid.Row(3, QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FormatNumber(c, "%5.0f mAh"));
      grid.Row(4, QX_TRANSLATE_NOOP("LiveDaten", "Zyklus"), WholeNumber(a.Cycle));
      grid.Row(5, QX_TRANSLATE_NOOP("LiveDaten", "Eingangsspannung"), FormatNumber(a.InputVolt, "%2.3f V"));
      grid.Row(6, QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), FormatNumber(p, "%3.3f W"));
      grid.Row(7, QX_TRANSLATE_NOOP("LiveDaten", "Temperatur"), UdpTempNumber(a.Temperature, a.Fahrenheit));
      grid.Row(8, QX_TRANSLATE_NOOP("LiveDaten", "Modus"), mode);
      grid.Row(9, QX_TRANSLATE_NOOP("LiveDaten", "Status"), op);
      for (int z = 0; z < 7; ++z)
        grid.Row(10 + z, CellLabel(z + 1), FormatNumber(a.Cells[static_cast<size_t>(z)], "%1.3f V"));
    } else {
      // Ten fixed rows and fourteen cells. The cycle row gives way to a second temperature, and
      // the input voltage is that of output 1.
      TQXLiveGrid grid(live, 24);
      grid.Row(0, QX_TRANSLATE_NOOP("LiveDaten", "Sekunden"), TGridNumber{.Value = seconds});
      grid.Row(1, QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), FormatNumber(u, "%2.3f V"));
      grid.Row(2, QX_TRANSLATE_NOOP("LiveDaten", "Strom"), FormatNumber(i, "%2.3f A"));
      grid.Row(3, QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FormatNumber(c, "%5.0f mAh"));
      grid.Row(4, QX_TRANSLATE_NOOP("LiveDaten", "Eingangsspannung"), FormatNumber(o[0].InputVolt, "%2.3f V"));
      grid.Row(5, QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), FormatNumber(p, "%3.3f W"));
      grid.Row(6, QX_TRANSLATE_NOOP("LiveDaten", "Temperatur K1"), UdpTempNumber(o[0].Temperature, o[0].Fahrenheit));
      grid.Row(7, QX_TRANSLATE_NOOP("LiveDaten", "Temperatur K2"), UdpTempNumber(o[1].Temperature, o[1].Fahrenheit));
      grid.Row(8, QX_TRANSLATE_NOOP("LiveDaten", "Modus"), mode);
      grid.Row(9, QX_TRANSLATE_NOOP("LiveDaten", "Status"), op);
      for (int z = 0; z < 14; ++z) {
        // The cells are numbered through both outputs: z = 9 is the third cell of output 2 and
        // appears as cell 10.
        const double v = z < 7 ? o[0].Cells[static_cast<size_t>(z)] : o[1].Cells[static_cast<size_t>(z - 7)];
        grid.Row(10 + z, CellLabel(z + 1), FormatNumber(v, "%1.3f V"));
      }
      cells.insert(cells.end(), o[1].Cells.begin(), o[1].Cells.end());
    }
    SetCellBars(live, cells);
  }

  if (replay && recordIndex >= 0) {
    if (state < 2) {
      double& sum = state == 0 ? EnergySumK1 : EnergySumK2;
      // The running sum starts over at index 0, so a replay has to begin there and go in order.
      if (recordIndex == 0) sum = 0;
      sum += p;
      // The sum adds watts per record, and dividing by 3600 counts a record as one second: 3600
      // records of 5 W give 5 Wh.
      const double row[8] = {seconds, a.Volt, a.Ampere, a.Charge, p, sum / 3600.0, a.InputVolt, a.Temperature};
      for (int k = 0; k < 8; ++k) SetRecordValue(values, k, row[k]);
      for (int z = 0; z < 7; ++z) SetRecordValue(values, 8 + z, a.Cells[static_cast<size_t>(z)]);
    } else {
      // The link has an energy sum of its own and does not add to those of the single outputs.
      if (recordIndex == 0) EnergySumK3 = 0;
      EnergySumK3 += p;
      // Voltage, current, charge and power come as groups of three: the total, output 1, output 2.
      // The order sets the element numbers 0 to 16.
      const double row[17] = {seconds,
                              u, o[0].Volt, o[1].Volt,
                              i, o[0].Ampere, o[1].Ampere,
                              c, o[0].Charge, o[1].Charge,
                              p, power[0], power[1],
                              EnergySumK3 / 3600.0, o[0].InputVolt, o[0].Temperature, o[1].Temperature};
      for (int k = 0; k < 17; ++k) SetRecordValue(values, k, row[k]);
      for (int z = 0; z < 7; ++z) {
        // The cells of output 1 go to 17 to 23 and those of output 2 to 24 to 30, which completes
        // the 31 elements.
        SetRecordValue(values, 17 + z, o[0].Cells[static_cast<size_t>(z)]);
        SetRecordValue(values, 24 + z, o[1].Cells[static_cast<size_t>(z)]);
      }
    }
    SetChargerFloatPanel(live, ChargerTexts(u, i, c));
  }
}
