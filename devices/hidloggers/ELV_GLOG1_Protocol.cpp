/*
 * Runs the logger's toolbox: it builds the command frames, guards them against a running transfer
 * or reset, and translates the answers into log lines and the view the window shows. Button
 * methods first ask RefusedWhileBusy, then send through Command and call Notify; results arrive
 * later through Answer, which the device calls. The flag view.pagesEnabled acts as the lock: a
 * data transfer or factory reset clears it, and a final status answer, Cut or the end timer sets
 * it again. Two timers delay the start and end of calibration, during which the device sends
 * samples to Preview instead of recording them.
 */
#include "ELV_GLOG1_Protocol.h"

#include "DateTime.h"
#include "GlobalUtils.h"
#include "HidLoggerKit.h"
#include "HidReports.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramState.h"
#include "ReceiveContext.h"
#include "SysUtils.h"
#include "ToolboxPort.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Measurements the logger holds when empty; the fill level in Answer is computed from it.
constexpr int64_t kMaxMeasurements = 237568;

std::string Tr(const char* text) { return TranslateText("GLOG1", text); }
std::string Hex2(uint8_t b) { return IntToHex(b, 2); }

Bytes Payload(std::initializer_list<int> bytes) {
  Bytes b;
  // Keeps the low byte of each number, so values have to be brought into range before they come
  // here.
  for (int x : bytes) b.push_back(static_cast<char>(x & 0xFF));
  return b;
}
// Command with parameter p and its complement.
Bytes ParamCommand(int code, int p) { return Payload({0x03, code, p, 0xFF - p}); }

// Returns the untranslated text, which Answer passes through Tr. Null marks a code without a text,
// 12 among them, and Answer then shows its hex value.
const char* StatusText(int code) {
  switch (code) {
    case 1: return QX_TRANSLATE_NOOP("GLOG1", " > PC-Anweisung wurde erfolgreich ausgeführt");
    case 2: return QX_TRANSLATE_NOOP("GLOG1", " > Unbekannte Frame-ID (Byte war weder 0xF1, 0xF2 noch 0xF3 – siehe Tabelle 2)");
    case 3: return QX_TRANSLATE_NOOP("GLOG1", " > Unbekannter Befehl (Byte nach 0xF2 war nicht 0x01…0x0A - siehe Tabelle 3)");
    case 4: return QX_TRANSLATE_NOOP("GLOG1", " > Falsch angegebene Befehlslänge (siehe die zum Befehl zugehörige grün eingefärbte Byte Anzahl in der jeweiligen Tabelle)");
    case 5: return QX_TRANSLATE_NOOP("GLOG1", " > das Prüfbyte entspricht nicht dem invertierten Befehlsbyte bzw. nicht dem invertierten Messperioden-Wert");
    case 6: return QX_TRANSLATE_NOOP("GLOG1", " > Vom PC übertragene Zeit/Datum-Werte waren ungültig (z.B.: weil die Werte nicht in BCD angegeben worden sind).");
    case 7: return QX_TRANSLATE_NOOP("GLOG1", " > Zeit und Datum konnten nicht erfolgreich gespeichert werden (vielleicht liegt ein technischer RTC-Fehler vor?)");
    case 8: return QX_TRANSLATE_NOOP("GLOG1", " > die Datenausgabe wurde mit dem Stopp-Befehl 0x07 vom PC/User abgebrochen");
    case 9: return " > ---";
    case 10: return QX_TRANSLATE_NOOP("GLOG1", " > Blockzeiger-Fehler! (=> Event. Datenrettung mit Befehl 0x02 versuchen)");
    case 11: return QX_TRANSLATE_NOOP("GLOG1", " > der Flash ist leer (wenn Flash nicht leer sein sollte, liegt ein Fehler vor)");
    case 13: return QX_TRANSLATE_NOOP("GLOG1", " > BULKTRANSFER_START");
    case 14: return QX_TRANSLATE_NOOP("GLOG1", " > BULKTRANSFER_STOP");
    default: return nullptr;
  }
}

}  // namespace

TQXGLOG1Toolbox::TQXGLOG1Toolbox(IQXReceiveContext& session)
    : shape(DeviceReportShape(session.Device(), GLOG1DefaultShape())),
      session_(session),
      calibEnd_(Host().CreateTimer()),
      calibStart_(Host().CreateTimer()),
      save_([this](const Bytes& p) { return WriteHidReport(shape, p); }) {
  calibEnd_->SetInterval(kCalibEndMs);
  // Works as a one-shot by switching itself off. Until it fires, calibrating_ stays set, so
  // samples still arriving after the page was left go to the preview and not into the recording.
  calibEnd_->SetOnTimer([this] {
    SiDevice->LogVerbose("Kalibriermodus inaktiv");
    view.pagesEnabled = true;
    calibEnd_->SetEnabled(false);
    calibrating_ = false;
    Notify();
  });
  calibStart_->SetInterval(kCalibStartMs);
  calibStart_->SetOnTimer([this] {
    calibStart_->SetEnabled(false);
    // The page may have changed during the delay; then calibration must not start.
    if (view.page != TGLOG1Page::Kalib) return;
    // Set before the command goes out, so that the first sample report already counts as preview.
    calibrating_ = true;
    IToolboxPort* port = ToolboxPort();
    if (port && port->Active()) WriteHidReport(shape, Payload({0x04, 0xF7, 0x02, 0x00}));
  });
}

bool TQXGLOG1Toolbox::CheckPortStatus() { return HidToolboxCheckPortStatus(true); }

// False when the port check fails, no active port exists or the write fails. The button methods do
// not look at the result; what the logger made of a command shows in its status answer.
bool TQXGLOG1Toolbox::Command(const Bytes& payload) {
  if (!CheckPortStatus()) return false;
  IToolboxPort* port = ToolboxPort();
  return port && port->Active() && WriteHidReport(shape, payload);
}

// Seconds come first and the year last, each as BCD, so 45 seconds travel as 45h. The year is sent
// without its century and clamped to two digits: 2031 gives 31h, 2100 gives 99h.
Bytes TQXGLOG1Toolbox::ClockFrame(TDateTime now) {
  const TDateParts d = DecodeDateTime(now);
  return Payload({0x07, 0xF1, ByteToBCD(d.Second), ByteToBCD(d.Minute), ByteToBCD(d.Hour), ByteToBCD(d.Day),
                  ByteToBCD(d.Month), ByteToBCD(std::clamp(d.Year - 2000, 0, 99))});
}

// Packs three 12-bit factors into five bytes, the reverse of TQXGLOG1Calibration::FromReport:
// three times 2048 gives 06 F6 80 08 00 80 00. The clamp to 4095 keeps a larger value from losing
// its upper bits.
Bytes TQXGLOG1Toolbox::FactorFrame(const TQXGLOG1Calibration& c) {
  const auto f = [&](size_t i) { return std::clamp(c.factor[i], 0, 4095); };
  return Payload({0x06, 0xF6, f(0) >> 4, ((f(0) & 0x0F) << 4) | (f(1) >> 8), f(1) & 0xFF, f(2) >> 4, (f(2) & 0x0F) << 4});
}

bool TQXGLOG1Toolbox::RefusedWhileBusy() const {
  // While the data transfer or the reset to factory defaults (the pages locked) runs, a command
  // meanwhile would end it: its answer is taken for the transfer's end.
  const bool transfer = Transferring();
  // Both conditions are needed: the pages are locked from the moment a command is sent, while
  // Transferring turns true only once the logger's start mark has arrived.
  if (view.pagesEnabled && !transfer) return false;
  ShowMessageBox(TMsgKind::Information,
                 ::RefusedWhileRunning(transfer || view.pagesEnabled ? Tr(QX_TRANSLATE_NOOP("GLOG1", "Übertrage die gespeicherten Messdaten"))
                                                                     : Tr(QX_TRANSLATE_NOOP("GLOG1", "Werkseinstelllungen setzen"))),
                 "Quorvix", mbOK);
  return true;
}

// The device object tracks the transfer; without one the answer is false.
bool TQXGLOG1Toolbox::Transferring() const {
  const auto* dev = DeviceService<TQXELV_GLOG1>(session_);
  return dev && dev->TransferRunning();
}

void TQXGLOG1Toolbox::Read() {
  if (RefusedWhileBusy()) return;
  Command(ParamCommand(0xF2, 0x08));
  Notify();
}

void TQXGLOG1Toolbox::GetData() {
  if (RefusedWhileBusy()) return;
  // Locks before sending, which covers the time until the logger reports the start. Answer or Cut
  // unlocks.
  view.pagesEnabled = false;
  Command(ParamCommand(0xF2, 0x03));
  Notify();
}

void TQXGLOG1Toolbox::SetClock() {
  if (RefusedWhileBusy()) return;
  Command(ClockFrame(HostNow()));
  Notify();
}

void TQXGLOG1Toolbox::EmptyData() {
  if (RefusedWhileBusy()) return;
  Command(ParamCommand(0xF2, 0x06));
  Notify();
}

void TQXGLOG1Toolbox::FactoryDefaults() {
  if (RefusedWhileBusy()) return;
  // Asked after the busy check, so nobody confirms a reset that is then refused. Anything but OK
  // leaves page and lock as they were.
  const std::string question =
      Tr(QX_TRANSLATE_NOOP("GLOG1", "Möchten Sie den GLOG1 in den Auslieferungszustand zurücksetzen?\r\n"
                                    "Dadurch werden alle Einstellungen und Messdaten auf dem Gerät gelöscht.\r\n\r\n"
                                    "Bitte warten bis der Speicher zu 100% gelöscht ist (siehe Log)."));
  if (ShowMessageBox(TMsgKind::Warning, question, "Quorvix", mbOK | mbCancel) != mrOk) return;
  view.page = TGLOG1Page::Tools;
  // Stays locked through the erase progress reports (A6h), which do not touch the flag; a status
  // answer other than 9, 13 and 14 frees the pages.
  view.pagesEnabled = false;
  Command(ParamCommand(0xF2, 0x09));
  Notify();
}

void TQXGLOG1Toolbox::SetPeriode() {
  if (RefusedWhileBusy()) return;
  // The logger counts rates from 1, the view from 0: index 0 (25 Hz) is sent as 1 and index 3 (0.1
  // Hz) as 4. An index outside the list falls back to 3, which is 1 Hz. Answer subtracts the 1
  // again.
  Command(ParamCommand(0xF3, view.rate >= 0 && view.rate <= 3 ? view.rate + 1 : 3));
  Notify();
}

void TQXGLOG1Toolbox::SetRange() {
  if (RefusedWhileBusy()) return;
  // Unlike the rate, the range has the same number in view and command: 0 is 2 g, 2 is 8 g.
  Command(ParamCommand(0xF4, std::clamp(view.range, 0, 2)));
  Notify();
}

void TQXGLOG1Toolbox::SaveCalib() {
  // Shows the outcome of the save; it is called at once when the port is inactive, otherwise
  // handed to save_.
  const auto done = [this](bool ok) {
    ShowMessageBox(ok ? TMsgKind::Information : TMsgKind::Error,
                   ok ? Tr(QX_TRANSLATE_NOOP("GLOG1", "Kalibrierung OK !"))
                      : Tr(QX_TRANSLATE_NOOP("GLOG1", "Kalibrierung Fehler !")));
  };
  if (RefusedWhileBusy() || !CheckPortStatus()) return;
  IToolboxPort* port = ToolboxPort();
  if (!port || !port->Active()) {
    done(false);
    return;
  }
  const TQXGLOG1Calibration& c = view.sliders;
  const auto o = [&](size_t i) { return std::clamp(c.offset[i], 0, 255); };
  // Offsets go first, factors second, with kSaveGapMs as the gap set for the first. Both frames
  // are built here, so moving a slider afterwards does not change a save in progress.
  save_.Start({{Payload({0x04, 0xF5, o(0), o(1), o(2)}), kSaveGapMs}, {FactorFrame(c), 0}}, done);
}

void TQXGLOG1Toolbox::ResetCalib() {
  // Moves just the sliders; the logger keeps its values until SaveCalib. Offset 128 adds nothing
  // and factor 2048 multiplies by 1.
  view.sliders = TQXGLOG1Calibration::Neutral();
  Notify();
}

void TQXGLOG1Toolbox::PageChanged(TGLOG1Page page) {
  // Stored before the port check, so the view follows the user without a port too.
  view.page = page;
  if (!CheckPortStatus()) {
    Notify();
    return;
  }
  IToolboxPort* port = ToolboxPort();
  if (port && port->Active()) WriteHidReport(shape, ParamCommand(0xF2, 0x08));
  if (page != TGLOG1Page::Kalib) {
    // Cancels a start still waiting, so a quick visit to the calibration page sends no start
    // command; the end timer then clears calibrating_.
    calibStart_->SetEnabled(false);
    calibEnd_->SetEnabled(true);
  } else {
    calibStart_->SetEnabled(true);
  }
  Notify();
}

void TQXGLOG1Toolbox::Cut() {
  // Also with the pages free: the window shows them locked while the transfer ran.
  view.pagesEnabled = true;
  Notify();
}

// Stops both timers and the running save, so none of their callbacks reaches this object
// afterwards. The view is left as it stands.
void TQXGLOG1Toolbox::Release() {
  calibStart_->SetEnabled(false);
  calibEnd_->SetEnabled(false);
  calibrating_ = false;
  save_.Stop();
}

// Reopening the window begins on the tools page with no calibration pending.
void TQXGLOG1Toolbox::Shown() {
  view.page = TGLOG1Page::Tools;
  calibrating_ = false;
  calibStart_->SetEnabled(false);
  Notify();
}

// Takes the first of the report's six samples and applies the slider positions, not the device's
// stored calibration, so a change is visible before it is saved. A range-3 sample, which includes
// an empty one, shows 0 on each axis.
void TQXGLOG1Toolbox::Preview(const Bytes& report) {
  const TQXGLOG1Sample s = GLOG1Sample(report, kGLOG1FirstSample);
  double a[3];
  for (size_t i = 0; i < 3; ++i) a[i] = GLOG1Acceleration(s.raw[i], s.range, view.sliders.offset[i], view.sliders.factor[i]);
  view.preview = Format("%1.3f x  %1.3f y  %1.3f z", {a[0], a[1], a[2]});
  Notify();
}

void TQXGLOG1Toolbox::Answer(const Bytes& r) {
  switch (ByteAt(r, 2)) {
    case 0xA2: {
      const int code = ByteAt(r, 3);
      const char* text = StatusText(code);
      // The hex code is appended just to the unknown text: code 12 ends in "0C".
      StatusAdd(text ? Tr(text) : Tr(QX_TRANSLATE_NOOP("GLOG1", " > UNKNOWN ANSWER : ")) + Hex2(static_cast<uint8_t>(code)));
      if (code == 14) StatusAdd(Tr(QX_TRANSLATE_NOOP("GLOG1", " > REDRAW Done")));
      // Codes 13 and 14 mark the start and end of a bulk transfer. The start must leave the pages
      // locked, and the end is left to the device's transfer tracking, which calls Cut.
      if (code != 9 && code != 13 && code != 14) view.pagesEnabled = true;
      break;
    }
    case 0xA3: {
      StatusAdd(Tr(QX_TRANSLATE_NOOP("GLOG1", " > nachfolgende Bytes enthalten Zeit, Datum, einen Messwert vom Sensor")));
      const char* marks[] = {" dd  ", " mm  ", " yy  ", " hh  ", " mm  ", " ss  ", " 10ms"};
      std::string date = Tr(QX_TRANSLATE_NOOP("GLOG1", "   > Datum       : "));
      // The bytes are BCD, so printing them as hex gives the decimal digits: 25h reads as 25.
      for (size_t i = 0; i < 7; ++i) date += Hex2(ByteAt(r, 3 + i)) + marks[i];
      StatusAdd(date);
      // The version is held in hundredths: 123 gives 1.23.
      view.firmware = Format("%.2f", {ByteAt(r, 16) / 100.0});
      StatusAdd(Tr(QX_TRANSLATE_NOOP("GLOG1", "   > Firmware    : ")) + view.firmware);
      view.time = Hex2(ByteAt(r, 3)) + "." + Hex2(ByteAt(r, 4)) + ".20" + Hex2(ByteAt(r, 5)) + " " + Hex2(ByteAt(r, 6)) +
                  ":" + Hex2(ByteAt(r, 7)) + ":" + Hex2(ByteAt(r, 8));
      const char* rates[] = {QX_TRANSLATE_NOOP("GLOG1", "   > Messperiode : 25 Hz (40 ms)"),
                             QX_TRANSLATE_NOOP("GLOG1", "   > Messperiode : 5 Hz (200 ms)"),
                             QX_TRANSLATE_NOOP("GLOG1", "   > Messperiode : 1 Hz (1 Sec)"),
                             QX_TRANSLATE_NOOP("GLOG1", "   > Messperiode : 0,1 Hz (10 Sec)")};
      // Sent as 1 to 4; another value adds no log line and keeps the rate shown before.
      if (const int rate = ByteAt(r, 17); rate >= 1 && rate <= 4) {
        StatusAdd(Tr(rates[rate - 1]));
        view.rate = rate - 1;
      }
      const char* ranges[] = {QX_TRANSLATE_NOOP("GLOG1", "   > Messbereich : +/- 2g"),
                              QX_TRANSLATE_NOOP("GLOG1", "   > Messbereich : +/- 4g"),
                              QX_TRANSLATE_NOOP("GLOG1", "   > Messbereich : +/- 8g"),
                              QX_TRANSLATE_NOOP("GLOG1", "   > Messbereich : UNGÜLTIG")};
      if (const int range = ByteAt(r, 18); range <= 3) {
        StatusAdd(Tr(ranges[range]));
        // Range 3 is logged as invalid but does not replace the range chosen in the view.
        if (range <= 2) view.range = range;
      }
      // Overwrites the sliders, so positions not yet saved are lost when this answer arrives.
      view.sliders = TQXGLOG1Calibration::FromReport(r);
      // Remaining measurements as a 24-bit number, high byte first: 03 A0 00 (hex) is 237568, an
      // empty logger.
      const int64_t n = (ByteAt(r, 27) << 16) | (ByteAt(r, 28) << 8) | ByteAt(r, 29);
      // The used share is the distance to the maximum: with 59392 left, 178176 are used, shown as
      // 75.0%. The absolute value keeps the figure from turning negative if the logger reports
      // more than the maximum.
      const int64_t used = std::llabs(n - kMaxMeasurements);
      // The remaining times are whole seconds, the count divided by the rate: 237568 at 25 Hz
      // gives 9502 s, or 2 hours, 38 minutes and 22 seconds. At 0.1 Hz each measurement takes 10
      // s, hence the multiplication.
      view.memStat = {Tr(QX_TRANSLATE_NOOP("GLOG1", "Speicher Übersicht ...")),
                      Tr(QX_TRANSLATE_NOOP("GLOG1", "Verbleibende Messungen : ")) + std::to_string(n),
                      Tr(QX_TRANSLATE_NOOP("GLOG1", "Füllgrad               : ")) +
                          Format("%3.1f", {static_cast<double>(used) / kMaxMeasurements * 100.0}) + "%",
                      "",
                      Tr(QX_TRANSLATE_NOOP("GLOG1", "verbleibende Messzeit bei Messfrequenz ...")),
                      "25  Hz   : " + GLOG1Duration(n / 25),
                      "5   Hz   : " + GLOG1Duration(n / 5),
                      "1   Hz   : " + GLOG1Duration(n),
                      "0,1 Hz   : " + GLOG1Duration(n * 10),
                      "",
                      Tr(QX_TRANSLATE_NOOP("GLOG1", "(Max. mögliche Messungen des GLOG1: 237568)"))};
      break;
    }
    case 0xA6:
      // Progress comes in sixteenths: 8 gives 50.0 %, 16 gives 100.0 %.
      StatusAdd(Tr(QX_TRANSLATE_NOOP("GLOG1", " > Erase-Flash-Progress : ")) + Format("%.1f", {ByteAt(r, 3) * 6.25}) + " %");
      break;
    // Other kinds change nothing, so the window is not notified.
    default: return;
  }
  Notify();
}

