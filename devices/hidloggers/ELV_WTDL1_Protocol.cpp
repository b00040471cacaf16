#include "ELV_WTDL1_Protocol.h"

#include "DateTime.h"
#include "GlobalUtils.h"
#include "HidLoggerKit.h"
#include "Log.h"
#include "Messages.h"
#include "ReceiveContext.h"
#include "SysUtils.h"
#include "ToolboxPort.h"

#include <algorithm>

namespace {

// Texts the toolbox shows.
const char* const kText3 = QX_TRANSLATE_NOOP("WTDL1", "Wenn Sie den Messintervall des WTDL1 ändern, dann sollte dieser \r\n"
                                                 "bis zum nächsten Löschen des Speichers nicht mehr geändert werden!\r\n\r\n"
                                                 "Es kann sonst zu Umrechnungsproblemen bei der Auswertung kommen.");
const char* const kText4 = QX_TRANSLATE_NOOP("WTDL1", "Messintervall Änderung");
const char* const kText5 = QX_TRANSLATE_NOOP("WTDL1", "Daten vom Gerät holen ...");
const char* const kText6 = QX_TRANSLATE_NOOP("WTDL1", "Der Speicher des WTDL1 wird mit dieser Funktion komplett gelöscht!\r\n"
                                                "Die Daten sind unwiederbringlich verloren. \r\n\r\n"
                                                "Möchten Sie den Vorgang fortsetzen?");
const char* const kText7 = QX_TRANSLATE_NOOP("WTDL1", "Speicher wird komplett gelöscht");
const char* const kText8 = QX_TRANSLATE_NOOP("WTDL1", "Timeout - Gerät nicht bereit / Device not ready");
const char* const kTransferEnded = QX_TRANSLATE_NOOP("WTDL1", "Datenübertragung beendet - %1 Messwerte empfangen");
const char* const kText9 = QX_TRANSLATE_NOOP("WTDL1", "30sec Modus");
const char* const kText10 = QX_TRANSLATE_NOOP("WTDL1", "10sec Modus");
const char* const kText11 = QX_TRANSLATE_NOOP("WTDL1", "3sec Modus");
const char* const kText12 = QX_TRANSLATE_NOOP("WTDL1", "1sec Modus");
const char* const kText13 = QX_TRANSLATE_NOOP("WTDL1", "3min Modus");
const char* const kText14 = QX_TRANSLATE_NOOP("WTDL1", "1min Modus");
const char* const kText15 = QX_TRANSLATE_NOOP("WTDL1", "Temp : ");
const char* const kText16 = QX_TRANSLATE_NOOP("WTDL1", "Lösche Flash : ");


}  // namespace

TQXWTDL1Toolbox::TQXWTDL1Toolbox(IQXReceiveContext& session) : timeout_(Host().CreateTimer()) {
  TQXHidReportShape defaults;
  defaults.numbered = true;
  defaults.numberIn = 0x02;
  defaults.numberOut = 0x01;
  defaults.length = kWTDL1Report;
  defaults.outLength = 11;
  shape = DeviceReportShape(session.Device(), defaults);
  timeout_->SetInterval(kTimeoutMs);
  timeout_->SetOnTimer([this] { OnTimeout(); });
}

Bytes TQXWTDL1Toolbox::ClockFrame(TDateTime now) {
  const TDateParts d = DecodeDateTime(now);
  Bytes f = {0x06, static_cast<char>(0xF1), static_cast<char>(ByteToBCD(d.Minute)), static_cast<char>(ByteToBCD(d.Hour)),
             static_cast<char>(ByteToBCD(d.Day)), static_cast<char>(ByteToBCD(d.Month)),
             static_cast<char>(ByteToBCD(std::clamp(d.Year - 2000, 0, 99)))};
  return f;
}

Bytes TQXWTDL1Toolbox::CommandFrame(uint8_t code, uint8_t p) {
  return Bytes{0x03, static_cast<char>(code), static_cast<char>(p), static_cast<char>(0xFF - p)};
}

bool TQXWTDL1Toolbox::CheckPortStatus() { return HidToolboxCheckPortStatus(false); }

bool TQXWTDL1Toolbox::Write(const Bytes& frame, bool withTimeout) {
  IToolboxPort* port = ToolboxPort();
  if (!port || !port->Active()) return false;
  if (withTimeout) timeout_->SetEnabled(true);
  return WriteHidReport(shape, frame);
}

void TQXWTDL1Toolbox::Send(int item, bool infoOnly) {
  IToolboxPort* port = ToolboxPort();
  if (!port) return;
  // A read-out runs: another command would close the port under it ("Lesen" while "Senden" waits).
  if (phase_ != TPhase::Idle) {
    ShowMessageBox(TMsgKind::Information, RefusedWhileRunning(TranslateText("WTDL1", kText5)), "Quorvix", mbOK);
    return;
  }
  port->SetPortStatus(0);
  if (!CheckPortStatus()) return;
  SiCommon->LogVerbose("Reset für Variablen !");
  view.status.clear();
  firstValuePassed = false;
  recordsReceived = 0;
  transferAnswered_ = false;
  newReadout = true;
  auto confirmInterval = [] {
    return ShowMessageBox(TMsgKind::Information,
                          TranslateText("WTDL1", kText3),
                          TranslateText("WTDL1", kText4), mbOK | mbCancel) == mrOk;
  };
  switch (item) {
    case kSetClock: Write(ClockFrame(HostNow()), true); break;
    case kReadOut:
      view.sendEnabled = false;
      phase_ = TPhase::Asking;
      timeout_->SetEnabled(true);
      for (uint8_t p : {0x01, 0x09, 0x08}) {
        Write(CommandFrame(0xF2, p), false);
        Delay(200);
        // Cut during the wait (the port closed, the device left, the time-out): nothing more is
        // asked or held. A status report answering a request does not end the read-out.
        if (phase_ != TPhase::Asking) {
          Notify();
          return;
        }
      }
      if (infoOnly) {
        phase_ = TPhase::Idle;
        view.sendEnabled = true;
        break;
      }
      phase_ = TPhase::Transfer;
      timeout_->SetEnabled(true);
      port->SetAnzeigeUnterdruecken(true);
      view.action = TranslateText("WTDL1", kText5);
      port->ShowAnswerReceived();
      Write(CommandFrame(0xF2, 0x03), false);
      break;
    case kDumpFlash: Write(CommandFrame(0xF2, 0x02), true); break;
    case kErase:
      if (ShowMessageBox(TMsgKind::Warning,
                         TranslateText("WTDL1", kText6),
                         TranslateText("WTDL1", kText7), mbOK | mbCancel) == mrOk)
        Write(CommandFrame(0xF2, 0x06), true);
      break;
    case kAbort: Write(CommandFrame(0xF2, 0x07), true); break;
    case kMinutes:
      if (confirmInterval()) Write(CommandFrame(0xF3, 0x01), true);
      break;
    case kTenSeconds:
      if (confirmInterval()) Write(CommandFrame(0xF3, 0x0A), true);
      break;
    case kSeconds:
      if (confirmInterval()) Write(CommandFrame(0xF3, 0x32), true);
      break;
    default: break;
  }
  Notify();
}

void TQXWTDL1Toolbox::ReportReceived() {
  timeout_->SetEnabled(false);
  // The transfer of the pages ends in silence as well: each report restarts its time-out.
  if (phase_ == TPhase::Transfer) {
    transferAnswered_ = true;
    timeout_->SetEnabled(true);
  }
}

void TQXWTDL1Toolbox::Cut() {
  if (EndReadOut(false)) Notify();
}

bool TQXWTDL1Toolbox::EndReadOut(bool showNewest) {
  timeout_->SetEnabled(false);
  if (phase_ == TPhase::Idle) return false;
  phase_ = TPhase::Idle;
  view.sendEnabled = true;
  view.action = "-";
  if (IToolboxPort* port = ToolboxPort()) {
    port->SetAnzeigeUnterdruecken(false);
    // The records received so far form the read-out's data set, as at its end; before the first
    // measurement passed none came.
    if (showNewest || firstValuePassed) port->DatensatzLetztenNeuAnzeigen();
  }
  return true;
}

void TQXWTDL1Toolbox::OnTimeout() {
  timeout_->SetEnabled(false);
  // A transfer the logger answered and then ended without its status: the pages came, and the
  // silence is its end, not a logger that is not ready.
  if (phase_ == TPhase::Transfer && transferAnswered_)
    view.status.push_back(ReplaceAll(TranslateText("WTDL1", kTransferEnded), "%1", std::to_string(recordsReceived)));
  else
    view.status.push_back(TranslateText("WTDL1", kText8));
  EndReadOut(false);  // what a transfer brought forms its data set
  view.action = "-";
  view.sendEnabled = true;
  if (IToolboxPort* port = ToolboxPort()) {
    // A read-out that never answers must not leave the displays held back.
    port->SetAnzeigeUnterdruecken(false);
    port->SetPortStatus(0);
  }
  Notify();
}

int TQXWTDL1Toolbox::Answer(const Bytes& r) {
  int step = -1;
  switch (ByteAt(r, 2)) {
    case 0xA1: view.firmware = Format("%1.2f", {FromBcd(ByteAt(r, 3)) / 10.0}); break;
    case 0xA2: {
      const int code = ByteAt(r, 3);
      const char* known = WTDL1StatusText(code);
      const std::string text = *known ? TranslateText("WTDL1", known) : std::string();
      if (!text.empty()) view.status.push_back(text);
      // Every status ends a running transfer (1 its end, 8 a stop, 9 and 10 a memory error): what
      // came forms its data set. Outside a transfer, 1 shows the newest data set as ever; a status
      // answering one of the information requests leaves the read-out running.
      if (phase_ == TPhase::Transfer) {
        EndReadOut(code == 1);
      } else if (code == 1) {
        view.action = "-";
        if (IToolboxPort* port = ToolboxPort()) {
          port->SetAnzeigeUnterdruecken(false);
          port->DatensatzLetztenNeuAnzeigen();
        }
      }
      if (phase_ == TPhase::Idle) view.sendEnabled = true;
      break;
    }
    case 0xA3:
      view.time = Format("%.2d.%.2d.%.4d %.2d:%.2d:%.2d", {FromBcd(ByteAt(r, 6)), FromBcd(ByteAt(r, 7)), 2000 + FromBcd(ByteAt(r, 8)),
                                                           FromBcd(ByteAt(r, 5)), FromBcd(ByteAt(r, 4)), FromBcd(ByteAt(r, 3))});
      break;
    case 0xA4: {
      const int mode = ByteAt(r, 3);
      const bool longer = ByteAt(r, 4) != 0;
      if (mode >= 10 && mode <= 40) {
        view.period = longer ? TranslateText("WTDL1", kText9) : TranslateText("WTDL1", kText10);
        step = longer ? 30 : 10;
      } else if (mode >= 50 && mode <= 53) {
        view.period = longer ? TranslateText("WTDL1", kText11) : TranslateText("WTDL1", kText12);
        step = longer ? 3 : 1;
      } else {
        view.period = longer ? TranslateText("WTDL1", kText13) : TranslateText("WTDL1", kText14);
        step = longer ? 180 : 60;
      }
      break;
    }
    case 0xA5: view.status.push_back(TranslateText("WTDL1", kText15) + FloatToStr(WTDL1Temperature(ByteAt(r, 3), ByteAt(r, 4)))); break;
    case 0xA6:
      view.status.clear();
      view.status.push_back(TranslateText("WTDL1", kText16) + FloatToStr(ByteAt(r, 3) * 6.25) + " %");
      break;
    default: break;
  }
  Notify();
  return step;
}

