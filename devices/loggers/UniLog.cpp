/*
 * Decodes the logger's 24-byte records into 14 values and decides which records are accepted,
 * drawn and put into a new data set. Chunks are framed and session steps run through the shared
 * logger functions, while the toolbox supplies the session state that validation and live stamping
 * depend on. Conversion parses the raw fields, applies the options in Calc, which are reloaded
 * from the data set shown, and adds up charge and energy from record to record. Those sums exist
 * twice, so that filling a data set does not disturb a running live query; records must therefore
 * arrive in time order.
 */
#include "UniLog.h"

#include "DatasetDisplay.h"
#include "DateTime.h"
#include "DeviceDecisions.h"
#include "DeviceServices.h"
#include "FieldReader.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "LiveRows.h"
#include "Log.h"
#include "LogStream.h"
#include "Messages.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "ReceiveContext.h"
#include "RecordView.h"
#include "SMLoggerKit.h"
#include "SMLoggerToolbox.h"
#include "SysUtils.h"

#include <cmath>

const char* const kUniLogInputs[4] = {"Rpm", "A1", "A2", "A3"};

namespace {

const char* const kTag = " (UniLog)";

const char* A1Label(int mode) {
  switch (mode) {
    case 0: return QX_TRANSLATE_NOOP("LiveDaten", "A1 Temp");
    case 1: return QX_TRANSLATE_NOOP("LiveDaten", "A1 mV");
    case 2: return QX_TRANSLATE_NOOP("LiveDaten", "A1 Speed250");
    case 3: return QX_TRANSLATE_NOOP("LiveDaten", "A1 Speed450");
    default: return nullptr;
  }
}
const char* A1Unit(int mode) {
  switch (mode) {
    case 0: return "°C";
    case 1: return "mV";
    default: return "km/h";
  }
}

}  // namespace

// Reads each field at its fixed offset, low byte first. Modes and flags share bytes with other
// data: 0x98 in byte 4 means time in seconds, A2 mode 1 and A3 mode 2; 0x10 in byte 5 means type 0
// and measurement 3.
TQXUniLogRecord ParseUniLogRecord(const Bytes& t) {
  const TQXFieldReader f(t);
  TQXUniLogRecord r;
  r.Time = f.DWordLE(0);
  const uint8_t b5 = f.Byte(4);
  r.TimeInSeconds = (b5 & 0x08) != 0;
  r.A2Mode = (b5 >> 4) & 3;
  r.A3Mode = (b5 >> 6) & 3;
  const uint8_t b6 = f.Byte(5);
  r.Type = b6 & 7;
  r.Messung = static_cast<uint8_t>((b6 >> 3) + 1);
  const uint16_t w78 = f.WordLE(6);
  // The low 12 bits are the receiver voltage, the top four the A1 mode: 0x11F4 gives 5.00 V and
  // mode 1.
  r.RxVolt = (w78 & 0x0FFF) / 100.0;
  r.A1Mode = w78 >> 12;
  r.Volt = SignedAbove32768(f.WordLE(8)) / 100.0;
  r.Ampere = SignedAbove55536(f.WordLE(10)) / 100.0;
  const uint16_t n = f.WordLE(12);
  // Above 50000 each count stands for ten, so 50001 reads as 50010.
  r.Speed = n <= 50000 ? n : (n - 50000.0) * 10.0 + 50000.0;
  // The height is stored shifted: 45536 is 0 m, 45546 is 1.0 m, and 0 is 2000.0 m. The subtraction
  // folds sums above 32768 into the negative range.
  int32_t h = f.WordLE(14) + 20000;
  if (h > 32768) h -= 65536;
  r.Altitude = h / 10.0;
  r.A1 = SignedAbove32768(f.WordLE(16)) / 10.0;
  r.A2Raw = f.WordLE(18);
  r.A2Scaled = SignedAbove32768(r.A2Raw) / 10.0;
  r.A3Raw = f.WordLE(20);
  r.A3Scaled = SignedAbove32768(r.A3Raw) / 10.0;
  return r;
}

TQXUniLog::TQXUniLog() {
  LogCreate("TQXUniLog");
  InitValues(0);
  // The input names the program supplies, in the language of the data sets made with them.
  for (std::string& name : Calc.Name) name = TranslateText("TQXUniLog", name);
}

uint8_t TQXUniLog::SessionState() const {
  auto* tb = ToolboxService<ISMLoggerToolbox>(kTypeUniLog);
  // Without a toolbox the state is 0, so DatenGueltig skips its type test and
  // LiveZeitstempelSetzen changes nothing.
  return tb ? tb->SessionState() : 0;
}

// Resets only part of Calc: the names, check marks, offsets, factors and units of the four inputs
// stay, and with them the translation done in the constructor.
void TQXUniLog::InitValues(uint8_t channel) {
  TQXDevice::InitValues(channel);
  SWVersion = 111;
  Calc.N100W = 0;
  Calc.StromOffset = 0;
  Calc.AnzahlMotoren = 1;
  Calc.AnzahlZellen = 1;
  Calc.DrehzahlFaktor = 1.0;
  Calc.StromInvertieren = false;
  A2Convertible = A3Convertible = true;
  ConsecutiveInvalid = TotalInvalid = 0;
  SiCommon->LogMessage(std::string("UniLog aktueller DecimalSeparator: ") + FormatSettings().DecimalSeparator);
}

int32_t TQXUniLog::DatenelementeAnzahl(int32_t) {
  SiDevice->LogLazy(TSiLevel::Debug, [] { return std::string("DatenelementeAnzahl : 10 + 4 (UniLog)"); });
  return kValues;
}

bool TQXUniLog::GetParamStringValues() {
  SiDeviceMethode->LogDebug("procedure TQXUniLog.GetParamStringValues");
  TQXLogMemoryStream* s = Context().Stream(CurrentChannel);
  const int i = s ? s->ShownDataSet : -1;
  TQXDatensatzParam p(s);
  // Collected in a copy whose present values serve as the defaults, then taken over in one step.
  TQXUniLogCalc c = Calc;
  c.N100W = p.ReadInteger(i, "n100W", c.N100W);
  c.StromOffset = p.ReadInteger(i, "StromOffset", c.StromOffset);
  c.DrehzahlFaktor = StrToFloatTolerant(p.ReadString(i, "DrehzahlFaktor", FloatToStr(c.DrehzahlFaktor)));
  c.AnzahlMotoren = p.ReadInteger(i, "AnzahlMotoren", c.AnzahlMotoren);
  c.AnzahlZellen = p.ReadInteger(i, "AnzahlZellen", c.AnzahlZellen);
  c.StromInvertieren = p.ReadBool(i, "StromInvertieren", c.StromInvertieren);
  for (int k = 0; k < 4; ++k) c.Checked[k] = p.ReadBool(i, std::string(kUniLogInputs[k]) + "Checked", c.Checked[k]);
  for (int k = 0; k < 4; ++k) c.Name[k] = p.ReadString(i, std::string(kUniLogInputs[k]) + "Name", c.Name[k]);
  for (int k = 0; k < 4; ++k)
    c.Offset[k] = StrToFloatTolerant(p.ReadString(i, std::string(kUniLogInputs[k]) + "Offset", FloatToStr(c.Offset[k])));
  for (int k = 0; k < 4; ++k)
    c.Faktor[k] = StrToFloatTolerant(p.ReadString(i, std::string(kUniLogInputs[k]) + "Faktor", FloatToStr(c.Faktor[k])));
  for (int k = 0; k < 4; ++k) c.Einheit[k] = p.ReadString(i, std::string(kUniLogInputs[k]) + "Einheit", c.Einheit[k]);
  Calc = c;
  // Taken before the version is read, so a data set lacking only "SW_Version" still counts as
  // complete.
  const bool all = p.AllFound;
  // Without a data set the version the logger told stays.
  if (s && i >= 0 && i < s->DataSetCount()) {
    // A set without the version is drawn with the one the logger told, else 1.11.
    const int32_t sw = p.ReadInteger(i, "SW_Version", SWVersionValid ? SWVersion : 111);
    SWVersion = sw == 0 ? 111 : sw;
    SWVersionValid = true;
  }
  return all;
}

void TQXUniLog::SchreibeInDatensatz(int) {
  const TQXDataSetInWork& w = DataSetInWork();
  // Only an empty parameter is filled; a version already in the data set is kept.
  if (SWVersionValid && w.DataSet() && w.Param("SW_Version").empty()) w.SetParam("SW_Version", std::to_string(SWVersion));
}

// The first test that fails gives the reason logged. Length comes first because the type test
// reads byte 5. Types 4 to 7 are refused only during a read-out or live query; in other states a
// record with a correct checksum passes.
bool TQXUniLog::DatenGueltig(const Bytes& t) {
  const char* why = nullptr;
  if (t.size() != kRecordLength) why = "  Länge falsch!";
  else if (SMPlainSum(t, t.size()) == 0) why = "  Nullzeile!";
  else if (!SMRecordChecksumOk(t, t.size())) why = "  Checksumme falsch!";
  else {
    const uint8_t s = SessionState();
    if ((s == smSessionSpeicher || s == smSessionLive) && (static_cast<uint8_t>(t[5]) & 7) >= 4) why = "  Mode nicht erlaubt!";
  }
  if (!why) {
    SiDevice->LogLazy(TSiLevel::Verbose, [] { return std::string("DatenGueltig --> Daten gültig (UniLog)"); });
    ConsecutiveInvalid = 0;
    return true;
  }
  SiDevice->LogWarning("DatenGueltig --> Daten NICHT gültig (UniLog)");
  SiDevice->LogWarning(why);
  // The counters stop at 65535, as a wrap to 0 would look like a fresh run of errors to the
  // toolbox, which receives ConsecutiveInvalid through LoggerInvalidTelegram. One good record sets
  // that counter back; TotalInvalid runs on.
  if (ConsecutiveInvalid < 65535) {
    ++ConsecutiveInvalid;
    if (TotalInvalid < 65535) ++TotalInvalid;
  }
  return false;
}

bool TQXUniLog::IsGraphicData(const Bytes& t) {
  // A telegram too short to have a type byte is treated as type 7, unknown.
  const uint8_t type = t.size() > 5 ? static_cast<uint8_t>(t[5]) & 7 : 7;
  if (type == 0) {
    SiDevice->LogLazy(TSiLevel::Verbose, [] { return std::string("IsGraphicData --> Grafikdaten (UniLog)"); });
    return true;
  }
  if (SiDevice->IsOn(TSiLevel::Warning)) {
    SiDevice->LogWarning("IsGraphicData --> KEINE Grafikdaten (UniLog)");
    SiDevice->LogWarning(type == 1 ? "Minimum-Daten (UniLog)" : type == 2 ? "Maximum-Daten (UniLog)"
                         : type == 3 ? "GPS-Daten (UniLog)" : "unbekannte Daten (UniLog)");
  }
  return false;
}

// Minimum, maximum and GPS records can pass DatenGueltig and still get false here.
bool TQXUniLog::IsLogData(const Bytes& t) {
  const bool r = IsGraphicData(t);
  if (r) SiDevice->LogLazy(TSiLevel::Verbose, [] { return std::string("IsLogData --> Daten werden aufgezeichnet (UniLog)"); });
  else SiDevice->LogWarning("IsLogData --> Daten werden NICHT aufgezeichnet (UniLog)");
  return r;
}

bool TQXUniLog::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXFieldReader f(record);
  const bool normal = (f.Byte(5) & 7) == 0;
  // Only a normal record passes its time on; the others pass 0 and are told apart by the normal
  // flag. The measurement number is formed as in ParseUniLogRecord.
  return split_.Judge(TQXRecordView(record), first, normal, normal ? f.DWordLE(0) : 0,
                      static_cast<uint8_t>((f.Byte(5) >> 3) + 1), kTag);
}

void TQXUniLog::DatensatzName(const Bytes& record, std::string& name) {
  const TQXFieldReader f(record);
  const uint8_t type = f.Byte(5) & 7;
  // Whether the name says live depends on the session at the time of the call, not on the record.
  name = SMLoggerDataSetName(type == 0, SMLoggerLive(kTypeUniLog), (f.Byte(5) >> 3) + 1,
                             type == 3 ? QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "GPS-Daten")
                                       : QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "Daten"));
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + kTag; });
}

void TQXUniLog::DataLabels(TQXDataInfo& info, const Bytes& telegram, uint8_t) {
  const TQXUniLogRecord r = ParseUniLogRecord(telegram);
  GetParamStringValues();
  auto set = [&](size_t e, const std::string& name, const std::string& unit) {
    // Growing on demand also makes entry 7 exist for the log line below when an unknown A1 mode
    // sets no label, since entries 8 and 9 are set in every case.
    if (info.WertVorgaben.size() <= e) info.WertVorgaben.resize(e + 1);
    info.WertVorgaben[e].Name = name;
    info.WertVorgaben[e].Einheit = unit;
  };
  if (Calc.Checked[0]) set(4, Calc.Name[0], Calc.Einheit[0]);
  else set(4, "Drehzahl", "rpm");
  if (Calc.Checked[1]) set(7, Calc.Name[1], Calc.Einheit[1]);
  else if (A1Label(r.A1Mode)) set(7, A1Label(r.A1Mode), A1Unit(r.A1Mode));
  // Modes 1 and 3 have a fixed meaning and come before the user's name, because the conversion
  // does not apply the user's offset and factor to them. For A3 the fixed modes are 1 and 2.
  if (r.A2Mode == 1) set(8, "Servoimpuls", "µs");
  else if (r.A2Mode == 3) set(8, "Kapazität", "mAh");
  else if (Calc.Checked[2]) set(8, Calc.Name[2], Calc.Einheit[2]);
  else if (r.A2Mode == 0) set(8, "A2 Temp", "°C");
  else set(8, "A2 Spg.", "mV");
  if (r.A3Mode == 1) set(9, "Temp intern", "°C");
  else if (r.A3Mode == 2) set(9, "Energie(Limiter)", "Wmin");
  else if (Calc.Checked[3]) set(9, Calc.Name[3], Calc.Einheit[3]);
  else if (r.A3Mode == 0) set(9, "A3 Temp", "°C");
  else set(9, "A3 Spg.", "mV");
  SiDevice->LogLazy(TSiLevel::Verbose, [&] {
    return "DataLabels : A1: " + info.WertVorgaben[7].Name + "  A2: " + info.WertVorgaben[8].Name +
           "  A3: " + info.WertVorgaben[9].Name + kTag;
  });
}

void TQXUniLog::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                                        uint32_t, int32_t, LiveDisplays& live, TQXValues& values) {
  if (telegram.size() < kRecordLength) return;
  const TQXUniLogRecord r = ParseUniLogRecord(telegram);
  if (r.Type != 0) {
    SiDevice->LogWarning("KonvertierenGeratedaten --> keine Normaldaten (UniLog), Datentyp: " + std::to_string(r.Type));
    return;
  }
  SiDevice->LogLazy(TSiLevel::Verbose, [] { return std::string("KonvertierenGeratedaten --> Normaldaten (UniLog)"); });
  // A replay with a record index has its own sums and pause state. One with a negative index shows
  // the live sums without adding to them.
  const bool fillPath = replay && recordIndex >= 0;
  PathState& ps = fillPath ? fill_ : live_;
  // Milliseconds are the normal case, 90500 giving 90.5 s; the seconds flag counts only from
  // version 112 on.
  const double t = (SWVersion >= 112 && r.TimeInSeconds) ? r.Time : r.Time / 1000.0;
  if (recordIndex == 0) GetParamStringValues();
  double I = r.Ampere;
  double U = r.Volt;
  // The offset in mA corrects the power alone: 12 A at 10 V with an offset of 500 gives 115 W.
  // Current, charge and energy use the measured current.
  double P = (I - Calc.StromOffset / 1000.0) * U;
  if (fillPath) {
    double v[3] = {I, U, P};
    // Power goes through the smoother beside current and voltage and is not recalculated from them
    // afterwards. Live values bypass it.
    ps.Pause.Apply(recordIndex, I, v, PauseSettingsFrom(Context().Settings()));
    I = v[0];
    U = v[1];
    P = v[2];
  }
  double n = r.Speed;
  // The offset is added before the factor: 100 with offset -50 and factor 2 stays 100.
  // DrehzahlFaktor follows below, with or without the check mark.
  if (Calc.Checked[0]) n = (n + Calc.Offset[0]) * Calc.Faktor[0];
  double a1 = r.A1;
  if (Calc.Checked[1]) a1 = (a1 + Calc.Offset[1]) * Calc.Faktor[1];
  double a2;
  if (r.A2Mode == 0 || r.A2Mode == 2) {
    a2 = r.A2Scaled;
    A2Convertible = true;
    if (Calc.Checked[2]) a2 = (a2 + Calc.Offset[2]) * Calc.Faktor[2];
  } else {
    // Servo pulse and capacity are whole counts: a raw 1500 stays 1500, where the other modes
    // would give 150.0.
    a2 = r.A2Raw;
    A2Convertible = false;
  }
  // Mode 2 takes the raw count, mode 1 the tenths without the user's options, modes 0 and 3 the
  // tenths with them.
  double a3 = r.A3Mode == 2 ? static_cast<double>(r.A3Raw) : r.A3Scaled;
  A3Convertible = r.A3Mode == 0 || r.A3Mode == 3;
  if (A3Convertible && Calc.Checked[3]) a3 = (a3 + Calc.Offset[3]) * Calc.Faktor[3];
  if (Calc.DrehzahlFaktor != 0) n *= Calc.DrehzahlFaktor;
  // -100 marks "no efficiency". N100W is the speed at which 100 W are taken up, and power grows
  // with the cube of speed: 5000 against 4000 gives 195.3 W, which at 250 W input is 78.1 percent.
  // The negated comparison also catches a NaN.
  double e = -100;
  if (P > 0 && Calc.N100W >= 1) {
    const double q = n / Calc.N100W;
    e = q * q * q * 100.0 / P * 100.0;
    if (!(e <= 100)) e = -100;
  }
  // The limit was tested on the figure before this step. The marker must not be multiplied,
  // because the validity test at the end looks for exactly -100.
  if (e != -100) e *= Calc.AnzahlMotoren;
  const double perCell = Calc.AnzahlZellen >= 1 ? U / Calc.AnzahlZellen : 0;
  // The first record has no predecessor, so it adds nothing and only clears the sums.
  if (recordIndex != 0 && (fillPath || !replay)) {
    double dt = t - ps.PrevTime;
    if (!fillPath && dt < 0) {  // a new live query: its time starts again
      ps.Charge = ps.Energy = 0;
      dt = 0;
    }
    // The unit shown for value 12 sets the divisor: 60 W for 60 s add 60 Wmin or 1 Wh.
    const bool wmin = DataInfo[0].WertVorgaben.size() > 12 && DataInfo[0].WertVorgaben[12].Einheit == "Wmin";
    ps.Energy += U * I * dt / (wmin ? 60.0 : 3600.0);
    // In mAh: 2 A for 1.8 s add 1.
    ps.Charge += dt * I * 1000.0 / 3600.0;
  } else if (recordIndex == 0) {
    ps.Charge = ps.Energy = 0;
  }
  ps.PrevTime = t;
  double charge = ps.Charge, energy = ps.Energy;
  // The sign is turned on copies, after the sums and the efficiency are done. Turning the stored
  // sums would flip them again with every record.
  if (Calc.StromInvertieren) {
    I = -I;
    P = -P;
    charge = -charge;
    energy = -energy;
  }
  if (updateLive) {
    ShowChargerGauges(live, U, I, charge, n);
    SetBigDigits(live, {FixedNumber(U, 2, " V"), FixedNumber(I, 2, " A"), FixedNumber(charge, 2, " mAh")});
    TQXLiveGrid g(live, 10);
    g.Row(0, QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), FixedNumber(t, 3, " s"));
    g.Row(1, QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), FixedNumber(U, 2, " V"));
    g.Row(2, QX_TRANSLATE_NOOP("LiveDaten", "Strom"), FixedNumber(I, 2, " A"));
    g.Row(3, QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FixedNumber(charge, 2, " mAh"));
    if (Calc.Checked[0]) g.Row(4, Calc.Name[0], UnitNumber(n, 0, Calc.Einheit[0]));
    else g.Row(4, QX_TRANSLATE_NOOP("LiveDaten", "Drehzahl"), FixedNumber(n, 0, " rpm"));
    g.Row(5, QX_TRANSLATE_NOOP("LiveDaten", "Empfspg"), FixedNumber(r.RxVolt, 2, " V"));
    g.Row(6, QX_TRANSLATE_NOOP("LiveDaten", "Höhe"), FixedNumber(r.Altitude, 2, " m"));
    // The choice between user name, fixed meaning and mode label follows DataLabels; a change to
    // one belongs in both. An A1 mode above 3 without a user name leaves row 7 unset.
    if (Calc.Checked[1]) g.Row(7, Calc.Name[1], UnitNumber(a1, 2, Calc.Einheit[1]));
    else if (A1Label(r.A1Mode)) g.Row(7, A1Label(r.A1Mode), UnitNumber(a1, 1, r.A1Mode >= 2 ? "km/h" : A1Unit(r.A1Mode)));
    if (r.A2Mode == 1) g.Row(8, QX_TRANSLATE_NOOP("LiveDaten", "Servoimpuls"), FixedNumber(a2, 0, " us"));
    else if (r.A2Mode == 3) g.Row(8, QX_TRANSLATE_NOOP("LiveDaten", "Kapazität"), FixedNumber(a2, 0, " mAh"));
    else if (Calc.Checked[2]) g.Row(8, Calc.Name[2], UnitNumber(a2, 2, Calc.Einheit[2]));
    else if (r.A2Mode == 0) g.Row(8, QX_TRANSLATE_NOOP("LiveDaten", "A2 Temp"), FixedNumber(a2, 1, " °C"));
    else g.Row(8, QX_TRANSLATE_NOOP("LiveDaten", "A2 Spg."), FixedNumber(a2, 1, " mV"));
    if (r.A3Mode == 1) g.Row(9, QX_TRANSLATE_NOOP("LiveDaten", "Temp intern"), FixedNumber(a3, 2, " °C"));
    else if (r.A3Mode == 2) g.Row(9, QX_TRANSLATE_NOOP("LiveDaten", "Energie(Limiter)"), FixedNumber(a3, 0, " Wmin"));
    else if (Calc.Checked[3]) g.Row(9, Calc.Name[3], UnitNumber(a3, 2, Calc.Einheit[3]));
    else if (r.A3Mode == 0) g.Row(9, QX_TRANSLATE_NOOP("LiveDaten", "A3 Temp"), FixedNumber(a3, 2, " °C"));
    else g.Row(9, QX_TRANSLATE_NOOP("LiveDaten", "A3 Spg."), FixedNumber(a3, 1, " mV"));
  }
  if (replay) {
    // The position in this array is the value's index, on which DataLabels (4, 7, 8, 9) and the
    // unit test for value 12 rely.
    const double v[kValues] = {t, U, I, charge, n, r.Altitude, r.RxVolt, a1, a2, a3, e, P, energy, perCell};
    for (int k = 0; k < kValues; ++k) {
      values[static_cast<size_t>(k)].Value = v[k];
      values[static_cast<size_t>(k)].Valid = true;
    }
    // The marker test covers A1 to A3 as well, so exactly -100 there also shows as no value.
    for (int k : {7, 8, 9, 10})
      if (v[k] == -100) values[static_cast<size_t>(k)].Valid = false;
    if (perCell == 0) values[13].Valid = false;
    SetChargerFloatPanel(live, TQXNumberDigits{FixedNumber(U, 2, " V"), FixedNumber(I, 2, " A"), FixedNumber(charge, 2, " mAh")});
  }
}

void TQXUniLog::LiveZeitstempelSetzen(Bytes& record, uint32_t timeMs) {
  // Records from a memory read-out keep the logger's own time.
  if (SessionState() != smSessionLive || record.size() < kRecordLength) return;
  // Low byte first, as ParseUniLogRecord reads it: 5000 becomes 88 13 00 00 in hex.
  for (int i = 0; i < 4; ++i) record[static_cast<size_t>(i)] = static_cast<char>((timeMs >> (8 * i)) & 0xFF);
  auto* tb = ToolboxService<ISMLoggerToolbox>(kTypeUniLog);
  int mode = tb ? tb->A1ModusIndex() : 0;
  // An index outside 0 to 3 becomes 0, which also keeps the shifted value within the upper four
  // bits.
  if (mode < 0 || mode > 3) mode = 0;
  // The lower half of this byte belongs to the receiver voltage and is kept.
  record[7] = static_cast<char>((static_cast<uint8_t>(record[7]) & 0x0F) | (mode << 4));
  // Clears the type, so IsGraphicData accepts the record; the measurement number in the upper five
  // bits stays.
  record[5] = static_cast<char>(static_cast<uint8_t>(record[5]) & 0xF8);
  // Must come last, since the bytes changed above no longer match the checksum that DatenGueltig
  // tests.
  SMSetRecordChecksum(record, record.size());
}

void TQXUniLog::StartLiveabfrage() {
  SMLoggerStartLive(kTypeUniLog);
  TQXDevice::StartLiveabfrage();
}

void TQXUniLog::StopLiveabfrage() {
  // The toolbox's query is stopped before the base class does its part.
  SMLoggerStopLive(kTypeUniLog);
  TQXDevice::StopLiveabfrage();
}

void TQXUniLog::CutTransfer() { SMLoggerCut(kTypeUniLog); }

void TQXUniLog::FrameChunk(Bytes& chunk, Bytes&, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  // A negative ClusterSize switches the length check off.
  FrameSMLoggerChunk(kTypeUniLog, "UniLog", chunk, ClusterSize >= 0 ? ClusterSize + ClusterErweiterung : -1, telegrams);
}

// Relies on DatenGueltig having counted the refused record already.
void TQXUniLog::LoggerInvalidTelegram() { SMLoggerRefused(kTypeUniLog, ConsecutiveInvalid); }

void TQXUniLog::LoggerTelegram(Bytes& telegram, int, int32_t counter) {
  // The stamp is written into the telegram itself, so whatever handles it next sees the new time
  // and type.
  SMLoggerTelegram(kTypeUniLog, telegram, counter, [this](Bytes& t, uint32_t ms) { LiveZeitstempelSetzen(t, ms); });
}
