#include "Pulsar_Equal.h"

#include "CellLabels.h"
#include "FieldReader.h"
#include "Framing.h"
#include "GlobalUtils.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "ReceiveContext.h"
#include "RecordView.h"
#include "SysUtils.h"

namespace {

const char* const kTag = " (Pulsar Equal)";

}  // namespace

std::string PulsarModeText(char mode) {
  switch (mode) {
    case 'e': return "EqualMode";
    case 'f': return "FastMode";
    case 't': return "TestMode";
    default: return "Unknown Mode";
  }
}

std::string PulsarTypeText(int type) {
  switch (type) {
    case 5: return "LiIon";
    case 6: return "LiPol";
    case 7: return "LiPh (Fe)";
    default: return "Unknown LiTyp (" + std::to_string(type) + ")";
  }
}

TQXPulsarRecord ParsePulsarRecord(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  TQXPulsarRecord r;
  r.TimeValue = static_cast<int>(f.Decimal(0, 6));
  r.Mode = f.Char(FromOne(8));
  r.Cells = f.Byte(FromOne(9));
  r.Type = f.Byte(FromOne(10));
  for (int k = 0; k < 12; ++k) {
    bool ok = false;
    const int64_t mv = f.Decimal(FromOne(12 + 7 * k), 4, &ok);
    r.Cell[static_cast<size_t>(k)] = ok && mv >= 0 ? mv / 1000.0 : 0.0;
    // Load in % from the character, computed in eight bits as the device does.
    r.Load[static_cast<size_t>(k)] = static_cast<uint8_t>(10 * static_cast<uint8_t>(f.Byte(FromOne(17 + 7 * k)) - 48));
    r.Total += r.Cell[static_cast<size_t>(k)];
  }
  float mx = static_cast<float>(r.Cell[0]), mn = mx, sum = 0;
  int n = 0;
  for (int k = 0; k < 12; ++k) {
    const float v = static_cast<float>(r.Cell[static_cast<size_t>(k)]);
    if (k > 0 && v != 0) {
      mx = std::max(mx, v);
      mn = std::min(mn, v);
    }
    if (v > 0) {
      sum += v;
      ++n;
    }
  }
  r.Max = mx;
  r.Min = mn;
  r.Avg = n ? sum / static_cast<float>(n) : 0.0f;
  // All cells 0: no balance to speak of.
  r.Balance = mx != 0 ? mn / mx * 100.0f : 0.0f;
  r.Delta = (mx - mn) * 1000.0f;
  return r;
}

TQXPulsar_Equal::TQXPulsar_Equal() { LogCreate("TQXPulsar_Equal"); }

bool TQXPulsar_Equal::DatenGueltig(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  bool ok = true;
  if (f.Size() != kLength) {
    ok = false;
    SiDevice->LogMessage("DatenGueltig --> Daten NICHT gültig - falsche Länge (" + std::to_string(f.Size()) + ")" + kTag);
  }
  if (f.Char(FromOne(7)) != '#') {
    ok = false;
    SiDevice->LogMessage(std::string("DatenGueltig --> Daten NICHT gültig - falsches Startzeichen (") +
                         f.Text(FromOne(7), 1) + ")" + kTag);
  }
  if (!(f.Is(FromOne(95), '\r') && f.Is(FromOne(96), '\n'))) {
    ok = false;
    SiDevice->LogMessage("DatenGueltig --> Daten NICHT gültig - falsches Endezeichen (" +
                         StrToHex(f.Text(FromOne(95), 2)) + ")" + kTag);
  }
  const int cells = f.Byte(FromOne(9));
  if (cells < 2 || cells > 12) {
    ok = false;
    SiDevice->LogMessage("DatenGueltig --> Daten NICHT gültig - falsche Zellenzahl (" + std::to_string(cells) + ")" +
                         kTag);
  }
  if (ok) SiDevice->LogVerbose(std::string("DatenGueltig --> Daten gültig") + kTag);
  return ok;
}

bool TQXPulsar_Equal::IsLogData(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  const char mode = f.Char(FromOne(8));
  const int cells = f.Byte(FromOne(9));
  const int type = f.Byte(FromOne(10));
  bool ok = true;
  if (mode != 'e' && mode != 'f' && mode != 't') {
    ok = false;
    SiDevice->LogWarning("IsLogData --> Daten werden NICHT aufgezeichnet - kein gültiger Mode (" +
                         f.Text(FromOne(8), 1) + ")" + kTag);
  }
  if (cells < 2 || cells > 12) {
    ok = false;
    SiDevice->LogWarning("IsLogData --> Daten werden NICHT aufgezeichnet - kein gültige Zellenzahl (" +
                         std::to_string(cells) + ")" + kTag);
  }
  if (type < 5 || type > 7) {
    ok = false;
    SiDevice->LogWarning("IsLogData --> Daten werden NICHT aufgezeichnet - kein gültiger Zellentyp (" +
                         std::to_string(type) + ")" + kTag);
  }
  if (ok) SiDevice->LogVerbose(std::string("IsLogData --> Daten werden aufgezeichnet") + kTag);
  return ok;
}

bool TQXPulsar_Equal::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  const TQXFieldReader f(record);
  const int time = static_cast<int>(f.Decimal(0, 6));
  const char mode = f.Char(FromOne(8));
  const int cells = f.Byte(FromOne(9));
  const int type = f.Byte(FromOne(10));
  const int64_t k = static_cast<int32_t>(view.Counter());
  std::vector<const char*> why;
  if (first) why.push_back("IsFirst");
  if (time == 0) why.push_back("_ZeitWert = 0");
  if (mode != LastMode) why.push_back("_Mode <> _LastMode");
  if (cells != LastCells) why.push_back("_Zellenzahl <> _LastZellenzahl");
  if (type != LastType) why.push_back("_LastLiTyp <> _LiTyp");
  if (view.ForcesNewDataSet()) why.push_back("(_DataTag and TAGMASK_DATENSATZ) = TAGMASK_DATENSATZ");
  if (k < LastCounter) why.push_back("_TimeTicker < _LastTimeTicker");
  if (k > static_cast<int64_t>(LastCounter) + 1) why.push_back("_TimeTicker > _LastTimeTicker + 1");
  LastCounter = static_cast<int32_t>(k);
  LastTimeValue = time;
  LastMode = mode;
  LastCells = cells;
  LastType = type;
  if (why.empty()) return false;
  SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz") + kTag);
  for (const char* w : why) SiDevice->LogVerbose(std::string("DatensatzAenderung Grund : ") + w);
  return true;
}

void TQXPulsar_Equal::DatensatzName(const Bytes& telegram, std::string& name) {
  const TQXFieldReader f(telegram);
  const char mode = f.Char(FromOne(8));
  std::string m = PulsarModeText(mode);
  if (m == "Unknown Mode") m += " (" + f.Text(FromOne(8), 1) + ")";
  const int type = f.Byte(FromOne(10));
  const std::string t = type >= 5 && type <= 7 ? "- " + PulsarTypeText(type) : PulsarTypeText(type);
  name = m + " - " + std::to_string(f.Byte(FromOne(9))) + " Zellen " + t;
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + kTag; });
}

void TQXPulsar_Equal::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t,
                                             uint32_t, int32_t, LiveDisplays& live, TQXValues& values) {
  const TQXPulsarRecord r = ParsePulsarRecord(telegram);
  const std::string mode = PulsarModeText(r.Mode);
  if (updateLive) {
    const TQXNumberDigits digits{FloatNumber(r.Total, "0.000", " V"), FloatNumber(r.Balance, "0.00", " %"), FormatNumber(0, "")};
    TQXLiveBlock block(live, {r.Total, r.Cell[0], r.Cell[1], r.Cell[2]}, digits, 21);
    block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), FormatNumber(r.TimeValue, "%6d"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "GesamtSpannung"), FormatNumber(r.Total, "%5.3f V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Balanced"), TGridNumber{.Value = r.Balance, .Suffix = " %", .Fmt = "%3.2f"})
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Max Value"), FormatNumber(r.Max, "%1.3f V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Avarage Value"), FormatNumber(r.Avg, "%1.3f V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Min Value"), FormatNumber(r.Min, "%1.3f V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Delta (Max - Min)"), FormatNumber(r.Delta, "%4f mV"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Mode"), mode)
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Zell Typ"), PulsarTypeText(r.Type));
    for (int k = 0; k < 12; ++k)
      block.Row(LipoLabel(k + 1), FormatNumber(r.Cell[static_cast<size_t>(k)], "%1.3f V"));
    block.CellBars(r.Cell.data(), 12);
    if (sink_) sink_->ShowLoads(r.Load);
  }
  if (replay) {
    const double row[7] = {static_cast<double>(r.TimeValue), r.Total, r.Balance, r.Max, r.Avg, r.Min, r.Delta};
    for (size_t i = 0; i < 7; ++i) {
      values[i].Value = row[i];
      values[i].Valid = true;
    }
    for (size_t k = 0; k < 12; ++k) {
      values[7 + k].Value = r.Cell[k];
      values[7 + k].Valid = true;
    }
    SetFloatPanelLines(live, {FloatNumber(r.Total, "0.000", " V"), FloatNumber(r.Balance, "0.00", " %")},
                       "Mode: " + mode);
  }
}

void TQXPulsar_Equal::FrameChunk(Bytes& chunk, Bytes&, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  telegrams.push_back(CountTelegram(Context().State(), 1, 7500, 5, 0) + chunk);
}
