/*
 * Checks, sorts and decodes binary records holding a time stamp, servo pulses, an analog input A1
 * and up to 15 cell voltages. DatenGueltig tests length and checksum, the low half of byte 9 tells
 * normal records from the other kinds, and ParseLipoWatchRecord unpacks the fields that
 * KonvertierenGeratedaten shows live or stores as values. Framing, live control and telegram
 * handling go to the shared SM logger functions, which get this device's type code and, for
 * telegrams, a callback that stamps the time. The A1 name, offset, factor and unit come from the
 * shown data set's parameters and affect both labels and values.
 */
#include "LipoWatch.h"

#include "DateTime.h"
#include "DeviceServices.h"
#include "FieldReader.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "LiveRows.h"
#include "Log.h"
#include "LogStream.h"
#include "Messages.h"
#include "ReceiveContext.h"
#include "RecordView.h"
#include "SMLoggerKit.h"
#include "SMLoggerToolbox.h"
#include "SysUtils.h"

#include <algorithm>

namespace {

const char* const kTag = " (LipoWatch)";

// A record too short to hold a type gives 0xFF, which no masked nibble can equal, so it ends up
// among the unknown kinds.
uint8_t TypeOf(const Bytes& t) { return t.size() > 9 ? static_cast<uint8_t>(t[9]) & 0x0F : 0xFF; }

}  // namespace

TQXLipoWatchRecord ParseLipoWatchRecord(const Bytes& t) {
  const TQXFieldReader f(t);
  TQXLipoWatchRecord r;
  // Bit 7 of the first byte is a flag and not part of the length.
  r.Length = f.Byte(0) & 0x7F;
  r.TimeMs = f.DWordLE(1);
  r.Cells = f.Byte(5) & 0x0F;
  // Byte 5 is shared: with bytes 5 and 6 at C3h and 5Dh the low half gives 3 cells and the pulse
  // is 93 * 16 + 12 = 1500.
  r.ServoIn = f.Byte(6) * 16 + (f.Byte(5) >> 4);
  r.ServoOut = f.Byte(8) * 16 + (f.Byte(7) >> 4);
  r.Type = f.Byte(9) & 0x0F;
  r.SumFlag = (f.Byte(9) & 0xF0) != 0;
  r.Messung = f.Byte(10);
  r.A1 = SignedAbove32768(f.WordLE(13)) / 100.0;
  // Cells end before the checksum of the record's own length and inside the bytes received.
  const int end = std::min(r.Length - 2, f.Size());
  for (int i = 0; i < r.Cells; ++i) {
    const int at = 15 + 2 * i;
    if (at + 2 > end) break;
    // A raw 2100 is 4.2 V.
    r.Cell[i] = SignedAbove32768(f.WordLE(at)) / 500.0;
    r.CellsPresent = i + 1;
  }
  return r;
}

TQXLipoWatch::TQXLipoWatch() {
  LogCreate("TQXLipoWatch");
  InitValues(0);
  // The input name the program supplies, in the language of the data sets made with it.
  A1Name = TranslateText("TQXLipoWatch", A1Name);
}

void TQXLipoWatch::InitValues(uint8_t channel) {
  TQXDevice::InitValues(channel);
  ConsecutiveInvalid = TotalInvalid = 0;
  // The longest record is assumed until DatenGueltig has seen a valid one.
  ExpectedLength = kMaxRecord;
  SiCommon->LogMessage(std::string("LipoWatch aktueller DezimalSeparator: ") + FormatSettings().DecimalSeparator);
}

int32_t TQXLipoWatch::DatenelementeAnzahl(int32_t) {
  SiDevice->LogLazy(TSiLevel::Debug, [] { return std::string("DatenelementeAnzahl : 21 (LipoWatch)"); });
  return kValues;
}

bool TQXLipoWatch::GetParamStringValues() {
  SiDeviceMethode->LogDebug("procedure TQXLipoWatch.GetParamStringValues");
  TQXLogMemoryStream* s = Context().Stream(CurrentChannel);
  // The parameters belong to the data set on display; -1 stands for no stream.
  const int i = s ? s->ShownDataSet : -1;
  TQXDatensatzParam p(s);
  // The present member goes in as the default of each read, and the return value tells whether the
  // parameters were found.
  A1Checked = p.ReadBool(i, "A1Checked", A1Checked);
  A1Name = p.ReadString(i, "A1Name", A1Name);
  A1Offset = StrToFloatTolerant(p.ReadString(i, "A1Offset", FloatToStr(A1Offset)));
  A1Faktor = StrToFloatTolerant(p.ReadString(i, "A1Faktor", FloatToStr(A1Faktor)));
  A1Einheit = p.ReadString(i, "A1Einheit", A1Einheit);
  return p.AllFound;
}

bool TQXLipoWatch::DatenGueltig(const Bytes& t) {
  const size_t a = t.size();
  bool ok = a >= 1 && a <= kMaxRecord;
  if (ok) {
    const size_t L = static_cast<uint8_t>(t[0]) & 0x7F;
    // The stated length may be shorter than the bytes received, but not longer. It is tested
    // before the sums, which work over that length.
    ok = a >= L && L >= 3 && SMPlainSum(t, L) != 0 && SMRecordChecksumOk(t, L);
  }
  if (ok) {
    SiDevice->LogLazy(TSiLevel::Verbose, [] { return std::string("DatenGueltig --> Daten sind gültig (LipoWatch)"); });
    ConsecutiveInvalid = 0;
    // Learned from the size received, and only from records with the flag bit clear.
    if ((static_cast<uint8_t>(t[0]) & 0x80) == 0) ExpectedLength = static_cast<uint16_t>(a);
    return true;
  }
  SiDevice->LogWarning("DatenGueltig --> Daten sind NICHT gültig (LipoWatch)");
  // The run of invalid records ends with the next valid one, while the total goes on until
  // InitValues. Both stop at 65535 instead of wrapping to 0.
  if (ConsecutiveInvalid < 65535) {
    ++ConsecutiveInvalid;
    if (TotalInvalid < 65535) ++TotalInvalid;
  }
  return false;
}

// Only type 0 carries measurements; the other types are told apart just for the log. IsLogData
// follows the same decision, so what is not drawn is not recorded either.
bool TQXLipoWatch::IsGraphicData(const Bytes& t) {
  const uint8_t type = TypeOf(t);
  if (type == 0) {
    SiDevice->LogLazy(TSiLevel::Verbose, [] { return std::string("IsGraphicData --> Grafikdaten (LipoWatch)"); });
    return true;
  }
  SiDevice->LogWarning("IsGraphicData --> KEINE Grafikdaten (LipoWatch)");
  if (type == 1) SiDevice->LogVerbose("Minimum-Daten (LipoWatch)");
  else if (type == 3) SiDevice->LogVerbose("Startdatensatz (LipoWatch)");
  else if (type == 9) SiDevice->LogVerbose("Minwerte nicht gespeichert (LipoWatch)");
  else SiDevice->LogWarning("unbekannte Daten (LipoWatch)");
  return false;
}

bool TQXLipoWatch::IsLogData(const Bytes& t) {
  const bool r = IsGraphicData(t);
  if (r) SiDevice->LogLazy(TSiLevel::Verbose, [] { return std::string("IsLogData --> Daten werden aufgezeichnet (LipoWatch)"); });
  else SiDevice->LogWarning("IsLogData --> Daten werden NICHT aufgezeichnet (LipoWatch)");
  return r;
}

bool TQXLipoWatch::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXFieldReader f(record);
  const bool normal = (f.Byte(9) & 0x0F) == 0;
  // Only a normal record passes its time stamp on; the others are judged with time 0. Byte 10 is
  // the measurement number.
  return split_.Judge(TQXRecordView(record), first, normal, normal ? f.DWordLE(1) : 0, f.Byte(10), kTag);
}

void TQXLipoWatch::DatensatzName(const Bytes& record, std::string& name) {
  const TQXFieldReader f(record);
  // The measurement number counts from 0 in the record and from 1 in the name.
  name = SMLoggerDataSetName((f.Byte(9) & 0x0F) == 0, SMLoggerLive(kTypeLipoWatch), f.Byte(10) + 1,
                             QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "Daten"));
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + kTag; });
}

void TQXLipoWatch::DataLabels(TQXDataInfo& info, const Bytes&, uint8_t) {
  GetParamStringValues();
  // A1 is value 4, so the list needs at least five entries before the label is written.
  if (info.WertVorgaben.size() <= 4) info.WertVorgaben.resize(5);
  info.WertVorgaben[4].Name = A1Checked ? A1Name : "A1 Temp.";
  info.WertVorgaben[4].Einheit = A1Checked ? A1Einheit : "°C";
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DataLabels : A1: " + info.WertVorgaben[4].Name + kTag; });
}

void TQXLipoWatch::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                                           uint32_t, int32_t, LiveDisplays& live, TQXValues& values) {
  const TQXLipoWatchRecord r = ParseLipoWatchRecord(telegram);
  // Bytes 9 and 10 must be present, otherwise type and measurement number would not come from the
  // record.
  if (r.Length > kMaxRecord || telegram.size() < 11) {
    SiDevice->LogWarning("KonvertierenGeratedaten --> keine Messwertdaten (LipoWatch)");
    return;
  }
  if (r.Type != 0) {
    SiDevice->LogWarning("KonvertierenGeratedaten --> keine Normaldaten (LipoWatch)");
    return;
  }
  SiDevice->LogLazy(TSiLevel::Verbose, [] { return std::string("KonvertierenGeratedaten --> Normaldaten (LipoWatch)"); });
  const double t = r.TimeMs / 1000.0;
  // Read again at the first record, so that a data set is converted with its own A1 scaling.
  if (recordIndex == 0) GetParamStringValues();
  double a1 = r.A1;
  if (A1Checked) a1 = (a1 + A1Offset) * A1Faktor;
  const int n = r.CellsPresent;
  double hi = r.Cell[0], lo = r.Cell[0], sum = r.Cell[0];
  for (int i = 1; i < n; ++i) {
    const double c = r.Cell[i];
    // Cells at 0 or below count neither for the extremes nor for the sum: 4.20, 0 and 4.15 V give
    // a sum of 8.35 V and a balance of 50 mV.
    if (c <= 0) continue;
    if (c > hi) hi = c;
    else if (c < lo) lo = c;
    sum += c;
  }
  // Both extremes must be above 0, so a first cell at 0 gives a balance of 0 and not the full cell
  // voltage.
  const double balance = (hi > 0 && lo > 0) ? (hi - lo) * 1000.0 : 0;
  // With the flag clear the pack voltage is the highest cell and not the sum.
  const double pack = r.SumFlag ? sum : hi;
  if (updateLive) {
    ShowChargerGauges(live, pack, r.ServoIn, r.ServoOut, a1);
    SetBigDigits(live, {FixedNumber(pack, 2, " V"), FixedNumber(a1, 1, " °C"), FixedNumber(balance, 2, " mV")});
    // Six fixed rows come first, then one for each cell present.
    TQXLiveGrid g(live, n + 6);
    g.Row(0, QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), FixedNumber(t, 3, " s"));
    g.Row(1, QX_TRANSLATE_NOOP("LiveDaten", "Gesamtspannung"), FixedNumber(pack, 2, " V"));
    g.Row(2, QX_TRANSLATE_NOOP("LiveDaten", "Servo in"), FixedNumber(r.ServoIn, 0, " us"));
    g.Row(3, QX_TRANSLATE_NOOP("LiveDaten", "Servo out"), FixedNumber(r.ServoOut, 0, " us"));
    if (A1Checked) g.Row(4, A1Name, UnitNumber(a1, 2, A1Einheit));
    else g.Row(4, QX_TRANSLATE_NOOP("LiveDaten", "A1 Temp"), FixedNumber(a1, 2, " °C"));
    g.Row(5, QX_TRANSLATE_NOOP("LiveDaten", "Balanced"), FixedNumber(balance, 0, " mV"));
    for (int i = 0; i < n; ++i)
      g.Row(6 + i, std::string(QX_TRANSLATE_NOOP("LiveDaten", "Zelle")) + std::to_string(i + 1), FixedNumber(r.Cell[i], 3, " V"));
    ShowCellBars(live, r.Cell, n);
  }
  if (replay) {
    const double v[6] = {t, pack, static_cast<double>(r.ServoIn), static_cast<double>(r.ServoOut), a1, balance};
    for (int k = 0; k < 6; ++k) {
      values[static_cast<size_t>(k)].Value = v[k];
      values[static_cast<size_t>(k)].Valid = true;
    }
    // An A1 of exactly -100 keeps its number but is marked invalid.
    if (a1 == -100) values[4].Valid = false;
    // Values 6 to 20 are written for every record; absent cells become 0 and invalid, so nothing
    // is left from a record with more cells.
    for (int i = 0; i < 15; ++i) {
      auto& e = values[static_cast<size_t>(6 + i)];
      e.Value = i < n ? r.Cell[i] : 0;
      e.Valid = i < n;
    }
    SetChargerFloatPanel(live, TQXNumberDigits{FixedNumber(pack, 2, " V"), FixedNumber(a1, 1, " °C"), FixedNumber(balance, 2, " mV")});
  }
}

void TQXLipoWatch::LiveZeitstempelSetzen(Bytes& record, uint32_t timeMs) {
  if (record.size() < 11) return;
  // Low byte first, as the parser reads it: 70000 ms is 00011170h and is stored as 70h 11h 01h
  // 00h.
  for (int i = 0; i < 4; ++i) record[static_cast<size_t>(1 + i)] = static_cast<char>((timeMs >> (8 * i)) & 0xFF);
  // Clearing the low half makes this a normal record; the high half keeps the flag that selects
  // the sum as pack voltage.
  record[9] = static_cast<char>(static_cast<uint8_t>(record[9]) & 0xF0);
  // The checksum goes where validity reads it: at the record's own length.
  const size_t L = static_cast<uint8_t>(record[0]) & 0x7F;
  // Done last, because the checksum has to cover the changed time and type.
  SMSetRecordChecksum(record, std::min(L, record.size()));
}

void TQXLipoWatch::StartLiveabfrage() {
  SMLoggerStartLive(kTypeLipoWatch);
  TQXDevice::StartLiveabfrage();
}

void TQXLipoWatch::StopLiveabfrage() {
  SMLoggerStopLive(kTypeLipoWatch);
  TQXDevice::StopLiveabfrage();
}

void TQXLipoWatch::CutTransfer() { SMLoggerCut(kTypeLipoWatch); }

void TQXLipoWatch::FrameChunk(Bytes& chunk, Bytes&, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  // A negative ClusterSize is passed on as -1, without the extension added to it.
  FrameSMLoggerChunk(kTypeLipoWatch, "LipoWatch", chunk, ClusterSize >= 0 ? ClusterSize + ClusterErweiterung : -1, telegrams);
}

// Hands on the run of invalid records counted by DatenGueltig.
void TQXLipoWatch::LoggerInvalidTelegram() { SMLoggerRefused(kTypeLipoWatch, ConsecutiveInvalid); }

void TQXLipoWatch::LoggerTelegram(Bytes& telegram, int, int32_t counter) {
  // The callback lets the shared code stamp a record without knowing this device's layout; the
  // telegram may be changed in place.
  SMLoggerTelegram(kTypeLipoWatch, telegram, counter, [this](Bytes& t, uint32_t ms) { LiveZeitstempelSetzen(t, ms); });
}
