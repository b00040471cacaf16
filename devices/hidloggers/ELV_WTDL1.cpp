/*
 * Turns the logger's HID reports into temperature telegrams and, on replay, the telegrams back
 * into values. FrameChunk sends answer reports to the toolbox protocol, which yields the measuring
 * step, and cuts data pages into single measurements. Measurement times each one from the page
 * header, its minute offset and step_. The timing state carries over from page to page, so reports
 * have to arrive in order.
 */
#include "ELV_WTDL1.h"

#include "DateTime.h"
#include "DeviceServices.h"
#include "ELV_WTDL1_Protocol.h"
#include "Framing.h"
#include "GlobalUtils.h"
#include "HidLoggerKit.h"
#include "Junsi.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramState.h"
#include "ReceiveContext.h"
#include "RecordView.h"
#include "SysUtils.h"
#include "ToolboxPort.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const kTag = " (ELV WTDL1 (USB HID))";
// Each measurement takes 3 bytes from offset 7 on, so the last one fills bytes 61 to 63 of the
// page.
constexpr int kMeasurements = 19;

// Service 176 is asked only if 113 gives nothing. The result can be null, and the callers have to
// allow for that.
TQXWTDL1Toolbox* Toolbox() {
  TQXWTDL1Toolbox* tb = ToolboxService<TQXWTDL1Toolbox>(113);
  return tb ? tb : ToolboxService<TQXWTDL1Toolbox>(176);
}

}  // namespace

// The upper four bits of the first byte count sixteenths of a degree, and a whole part above 75 is
// read as negative. 0x80 with 21 gives 21.5, and 0x80 with 255 gives 255 - 256 + 0.5 = -0.5.
double WTDL1Temperature(uint8_t fractionByte, uint8_t c) {
  const double fraction = (fractionByte >> 4) * 0.0625;
  return c <= 75 ? c + fraction : c - 256.0 + fraction;
}

// Codes without a text, such as 14, give an empty string and not null.
const char* WTDL1StatusText(int code) {
  switch (code) {
    case 1: return QX_TRANSLATE_NOOP("WTDL1", "PC-Anweisung wurde erfolgreich ausgeführt");
    case 2: return QX_TRANSLATE_NOOP("WTDL1", "Unbekannte Frame-Art");
    case 3: return QX_TRANSLATE_NOOP("WTDL1", "Unbekannter Befehl");
    case 4: return QX_TRANSLATE_NOOP("WTDL1", "Falsch angegebene Befehlslänge im Zusammenhang mit dem angegebenen Befehl");
    case 5: return QX_TRANSLATE_NOOP("WTDL1", "das Prüfbyte entspricht nicht dem invertierten Befehlsbytes bzw. dem invertierten Messperioden-Wert");
    case 6: return QX_TRANSLATE_NOOP("WTDL1", "Vom PC übertragene Zeit/Datum-Werte waren ungültig. Zeit & Datum neu setzen");
    case 7: return QX_TRANSLATE_NOOP("WTDL1", "Zeit/Datum-Format konnte nicht erfolgreich gespeichert werden (RTC-Fehler?)");
    case 8: return QX_TRANSLATE_NOOP("WTDL1", "die Datenausgabe wurde mit dem Stop-Befehl vom PC/User abgebrochen");
    case 9: return QX_TRANSLATE_NOOP("WTDL1", "ein Page-Pointer-Speicherfehler verhindert Erkennung/Speichern von gültigen Messdaten (=> Datenrettung mit komplettem Speicherauslesen versuchen)");
    case 10: return QX_TRANSLATE_NOOP("WTDL1", "ein Block-Pointer-Speicherfehler verhindert Erkennung/Speichern von gültigen Messdaten (Datenrettung mit komplettem Speicherauslesen versuchen)");
    case 11: return QX_TRANSLATE_NOOP("WTDL1", "der Flash ist leer (oder Speicherfehler, wenn Flash nicht leer sein sollte, Datenrettung mit komplettem Speicherauslesen versuchen)");
    case 12: return QX_TRANSLATE_NOOP("WTDL1", "die USB-Verbindung wurde getrennt (VBUS fehlt) Dieser Befehl kann logischerweise kaum an den PC übertragen werden ;-)");
    case 13: return QX_TRANSLATE_NOOP("WTDL1", "Messperioden-Wert konnte nicht erfolgreich in RTC gespeichert werden (RTC-Fehler?)");
    case 16: return QX_TRANSLATE_NOOP("WTDL1", "Real-Time-Clock-Test: OK");
    case 17: return QX_TRANSLATE_NOOP("WTDL1", "Temperature-Sensor-Test: OK");
    case 18: return QX_TRANSLATE_NOOP("WTDL1", "Flash-Memory-Test: OK");
    case 19: return QX_TRANSLATE_NOOP("WTDL1", "Put both DIP-switches in UP-position... (genauer Text – siehe Kapitel 4)");
    case 20: return QX_TRANSLATE_NOOP("WTDL1", "Put both DIP-switches in DOWN-position... (genauer Text – siehe Kapitel 4)");
    case 21: return QX_TRANSLATE_NOOP("WTDL1", "Measure-Test with Battery OK");
    case 22: return QX_TRANSLATE_NOOP("WTDL1", "Set RTC-Periode OK");
    case 32: return QX_TRANSLATE_NOOP("WTDL1", "Real-Time-Clock-Test: Error");
    case 33: return QX_TRANSLATE_NOOP("WTDL1", "Temperature-Sensor-Test: Error");
    case 34: return QX_TRANSLATE_NOOP("WTDL1", "Flash-Memory-Test: Error");
    case 37: return QX_TRANSLATE_NOOP("WTDL1", "Measure-Test with Battery Error");
    case 38: return QX_TRANSLATE_NOOP("WTDL1", "Set RTC-Periode Error");
    case 0xAA: return QX_TRANSLATE_NOOP("WTDL1", "1st Production-Test finished successful (genauer Text – siehe Kapitel 4)");
    case 0xBB: return QX_TRANSLATE_NOOP("WTDL1", "2nd Production-Test finished successful (genauer Text – siehe Kapitel 4)");
    default: return "";
  }
}

TQXELV_WTDL1::TQXELV_WTDL1() { SiDevice->LogDebug("erstelle TQXELV_WTDL1 Objekt"); }

void TQXELV_WTDL1::AfterLoadGeraeteIni() {
  TQXHidReportShape defaults;
  defaults.length = kWTDL1Report;
  reportLength_ = TQXHidReportShape::FromIni(DeviceIni, defaults).length;
}

void TQXELV_WTDL1::FrameChunk(Bytes& chunk, Bytes&, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  TQXWTDL1Toolbox* tb = Toolbox();
  // The second test also refuses reports when the configured length itself is shorter than a full
  // page.
  if (chunk.size() != reportLength_ || chunk.size() < kWTDL1Report) {
    LogFramingHex(SiSerialData, "WTDL1: Report falscher Länge verworfen ", chunk);
    return;
  }
  if (tb) tb->ReportReceived();
  // Byte 2 of a data page holds the BCD minute, at most 0x59 in a valid time, so A1h to A6h marks
  // an answer.
  if (ByteAt(chunk, 0) == 0x02 && ByteAt(chunk, 2) >= 0xA1 && ByteAt(chunk, 2) <= 0xA6) {
    KonvertierenNoGraphicDaten(chunk, -1);
    return;
  }
  if (ByteAt(chunk, 1) != 0x3E) return;
  // Ascending order matters: slot 0 reads the page time that the later slots use.
  for (int k = 0; k < kMeasurements; ++k) {
    Bytes t = Measurement(chunk, k, tb);
    if (!t.empty()) telegrams.push_back(std::move(t));
  }
}

void TQXELV_WTDL1::CutTransfer() {
  if (TQXWTDL1Toolbox* tb = Toolbox()) tb->Cut();
}

Bytes TQXELV_WTDL1::Measurement(const Bytes& page, int k, TQXWTDL1Toolbox* tb) {
  const size_t at = 7 + 3 * static_cast<size_t>(k);
  const uint8_t a = ByteAt(page, at), b = ByteAt(page, at + 1), c = ByteAt(page, at + 2);
  // Three bytes of FFh or of 0 mark an unused slot.
  const bool empty = (a == 0xFF && b == 0xFF && c == 0xFF) || (a == 0 && b == 0 && c == 0);
  const bool noHeader = std::all_of(page.begin() + 2, page.begin() + 7, [](char x) { return x == 0; });
  if (empty || noHeader) return Bytes();
  // Tested after the empty check, so that only a slot with data uses up the flag. The second modes
  // then wait for a new minute mark.
  if (tb && tb->newReadout) {
    start_ = 0;
    synced_ = false;
    tb->newReadout = false;
  }
  if (k == 0) {
    TDateTime date = 0, time = 0;
    // The header is BCD in the order minute, hour, day, month, year: 30 14 05 03 21 (hex) is 5
    // March 2021, 14:30. An invalid date or time gives 0.
    pageTime_ = TryEncodeDate(2000 + FromBcd(ByteAt(page, 6)), FromBcd(ByteAt(page, 5)), FromBcd(ByteAt(page, 4)), date) &&
                        TryEncodeTime(FromBcd(ByteAt(page, 3)), FromBcd(ByteAt(page, 2)), 0, 0, time)
                    ? date + time
                    : 0;
  }
  // Twelve bits of minutes since the page time: a = 2Ch with a low nibble of 1 in b gives 256 + 44
  // = 300, five hours.
  const int d = (b & 0x0F) * 256 + a;
  TDateTime when = 0;
  // At these steps the minute offset alone is exact enough, so no counting is needed.
  if (step_ == 60 || step_ == 180) {
    when = pageTime_ + d / 1440.0;
    synced_ = true;
  } else if (step_ > 0) {
    // In the second modes several measurements share one minute, so counting starts at the first
    // one with offset 1, which gets the page time itself.
    if (!synced_ && d == 1) {
      start_ = pageTime_;
      measured_ = 0;
      synced_ = true;
      SiDevice->LogVerbose("ExtractData - MinutenSync Neustart");
    }
    // Checks the count once, at the change from minute 1 to 2. With a step of 10 s, six counted
    // values give 60 + 60 = 120 s, which matches the mark; four give 100 s, and 20 s off is over
    // the limit of 11, so the sync is dropped.
    if (synced_ && d == 2 && lastDiff_ == 1) {
      const TDateTime expected = start_ + (60.0 / step_ + measured_) * step_ / 86400.0;
      const TDateTime mark = pageTime_ + 2 / 1440.0;
      if (std::fabs(expected - mark) * 86400.0 >= step_ + 1) {
        synced_ = false;
        SiDevice->LogVerbose("ExtractData - Minuten out of Sync ");
      }
    }
    lastDiff_ = d;
    if (synced_) when = start_ + static_cast<double>(measured_++) * step_ / 86400.0;
  }
  // Without a measuring step (no interval answer yet) the second modes cannot be timed.
  if (!synced_) return Bytes();
  // With a toolbox, the first timed value is held back while this flag is clear. Values without a
  // time have already returned and do not use it up.
  if (tb && !tb->firstValuePassed) {
    tb->firstValuePassed = true;
    return Bytes();
  }
  if (tb) ++tb->recordsReceived;
  // The frame must keep its leading $, three semicolons and line end, because DatenGueltig and
  // IsLogData test for them.
  return "$;" + FloatToStr(when) + ";" + Format("%.3f", {WTDL1Temperature(b, c)}) + ";\r\n";
}

void TQXELV_WTDL1::KonvertierenNoGraphicDaten(const Bytes& report, int32_t) {
  if (TQXWTDL1Toolbox* tb = Toolbox()) {
    const int step = tb->Answer(report);
    if (step > 0) step_ = step;
  } else if (ByteAt(report, 2) == 0xA4) {
    // Without a toolbox a temporary protocol object decodes the A4h answer, so that step_ is still
    // set. A result of 0 or less keeps the old step.
    TQXWTDL1Toolbox answer(Context());
    const int step = answer.Answer(report);
    if (step > 0) step_ = step;
  }
}

bool TQXELV_WTDL1::DatenGueltig(const Bytes& t) {
  // The length test comes first, since the comparison starts two bytes before the end; the
  // shortest telegram accepted is $ plus the line end.
  const bool ok = t.size() >= 3 && t[0] == '$' && t.compare(t.size() - 2, 2, "\r\n") == 0;
  if (ok) SiDevice->LogVerbose(std::string("DatenGueltig --> Daten gültig") + kTag);
  else SiDevice->LogWarning(std::string("DatenGueltig --> Daten NICHT gültig") + kTag);
  return ok;
}

bool TQXELV_WTDL1::IsLogData(const Bytes& t) {
  const bool ok = std::count(t.begin(), t.end(), ';') == 3;
  SiDevice->LogVerbose(std::string(ok ? "IsLogData --> Daten werden aufgezeichnet" : "IsLogData --> Daten werden NICHT aufgezeichnet") + kTag);
  return ok;
}

bool TQXELV_WTDL1::DatensatzAenderung(const Bytes& t, bool first) {
  const bool change = split_.Judge(t, first);
  if (change) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz") + kTag);
  return change;
}

void TQXELV_WTDL1::DatensatzName(const Bytes&, std::string& name) { name = "Temperatur Messung"; }

void TQXELV_WTDL1::KonvertierenGeratedaten(bool, bool replay, const Bytes& t, int32_t, uint32_t, int32_t,
                                           LiveDisplays&, TQXValues& values) {
  TimeMode = 2;
  // Live telegrams only set TimeMode; the values are filled on replay alone.
  if (!replay) return;
  const TQXRecordView view(t);
  const Bytes line = view.HasTrailer() && t.find("\r\n") != Bytes::npos ? t.substr(0, t.find("\r\n")) : t;
  std::vector<std::string> f;
  size_t from = 0;
  // Splits at each semicolon and keeps the rest as a last field: a telegram gives $, time,
  // temperature and an empty field, so f[1] and f[2] hold the values.
  for (size_t p = line.find(';'); p != Bytes::npos; from = p + 1, p = line.find(';', from)) f.push_back(line.substr(from, p - from));
  f.push_back(line.substr(from));
  if (f.size() < 3) return;
  SetJunsiValue(values, 0, StrToFloatTolerant(f[1]));
  SetJunsiValue(values, 1, StrToFloatTolerant(f[2]));
}
