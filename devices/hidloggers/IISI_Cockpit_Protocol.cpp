#include "IISI_Cockpit_Protocol.h"

#include "DateTime.h"
#include "GlobalUtils.h"
#include "HidLoggerKit.h"
#include "Log.h"
#include "Messages.h"
#include "ReceiveContext.h"
#include "SysUtils.h"
#include "ToolboxPort.h"

namespace {

std::string Tr(const char* text) { return TranslateText("IISI", text); }

TQXHidReportShape DefaultShape() {
  TQXHidReportShape s;
  s.length = 65;
  s.outLength = 65;
  return s;
}

}  // namespace

TQXIISICockpitToolbox::TQXIISICockpitToolbox(IQXReceiveContext& session)
    : shape(DeviceReportShape(session.Device(), DefaultShape())), timeout_(Host().CreateTimer()) {
  timeout_->SetInterval(kTimeoutMs);
  timeout_->SetOnTimer([this] { OnTimeout(); });
}

Bytes TQXIISICockpitToolbox::PieceRequest(uint32_t k) {
  const uint32_t a = kBaseAddress + kPieceBytes * k;
  return Bytes{0x08, static_cast<char>(a & 0xFF), static_cast<char>((a >> 8) & 0xFF), static_cast<char>((a >> 16) & 0xFF),
               static_cast<char>((a >> 24) & 0xFF), ':'};
}

void TQXIISICockpitToolbox::StatusLine(const std::string& text) {
  view.status.push_back(FormatDateTime("hh:nn:ss", HostNow()) + " - " + text);
}

void TQXIISICockpitToolbox::Send() {
  // Pressed again during a fetch (the button is free once the query is answered): the port's close
  // below would end it, and its pieces still on their way would meet a new query.
  if (TransferRunning()) {
    SiUseractions->LogWarning("IISI Cockpit: \"Daten abholen\" während des Abholens abgelehnt");
    ShowMessageBox(TMsgKind::Information, RefusedWhileRunning(Tr(QX_TRANSLATE_NOOP("IISI", "Daten abholen"))), "Quorvix", mbOK);
    return;
  }
  IToolboxPort* port = ToolboxPort();
  if (!port || !HidToolboxCheckPortStatus(true)) return;
  // After the port's close and opening: what that close ended must not end this fetch.
  abort_ = false;
  released_ = false;
  view.status.clear();
  port->ShowSending();
  Restart();
  data_ = false;
  view.sendEnabled = false;
  port->SetAnzeigeUnterdruecken(true);
  StatusLine(Tr(QX_TRANSLATE_NOOP("IISI", "Get Device Query ...")));
  // The pieces are requested once the query is answered (or the time-out ends the fetch).
  awaitingQuery_ = true;
  if (port->Active()) WriteHidReport(shape, QueryReport());
  Notify();
}

void TQXIISICockpitToolbox::QueryAnswered(uint32_t memoryBytes) {
  Restart();
  memoryBytes_ = memoryBytes;
  itemCount_ = static_cast<int32_t>(memoryBytes / kPieceBytes);
  if (!awaitingQuery_ || abort_) return;
  awaitingQuery_ = false;
  RequestPieces();
}

void TQXIISICockpitToolbox::RequestPieces() {
  // The count is taken as a signed 16-bit number: at most 32768 requests, none when negative.
  const int32_t last = static_cast<int16_t>(static_cast<uint16_t>(itemCount_ & 0xFFFF));
  StatusLine(Format(Tr(QX_TRANSLATE_NOOP("IISI", "Get Device Data (%d items) ...")), {itemCount_}));
  received_.assign(last >= 0 ? static_cast<size_t>(last) + 1 : 0, false);
  IToolboxPort* port = ToolboxPort();
  for (int32_t k = 0; k <= last && !abort_; ++k)
    if (port && port->Active()) WriteHidReport(shape, PieceRequest(static_cast<uint32_t>(k)));
  view.sendEnabled = true;
  // The time-out keeps running: the answers restart it, silence ends the fetch.
  Restart();
  Notify();
}

void TQXIISICockpitToolbox::PieceReceived(uint32_t address) {
  data_ = true;
  Restart();
  if (address < kBaseAddress) return;
  const uint32_t offset = address - kBaseAddress;
  if (offset % kPieceBytes == 0 && offset / kPieceBytes < received_.size()) received_[offset / kPieceBytes] = true;
}

void TQXIISICockpitToolbox::Release() {
  released_ = true;
  EndFetch();
}

void TQXIISICockpitToolbox::Cut() {
  if (EndFetch()) Notify();
}

bool TQXIISICockpitToolbox::EndFetch() {
  // Only a fetch that runs ends: the port's close before a fetch (its own opening) leaves the
  // next one alone.
  if (!timeout_->Enabled()) return false;
  abort_ = true;
  awaitingQuery_ = false;
  timeout_->SetEnabled(false);
  view.sendEnabled = true;
  if (IToolboxPort* port = ToolboxPort()) {
    port->SetAnzeigeUnterdruecken(false);
    if (data_) port->DatensatzLetztenNeuAnzeigen();
  }
  return true;
}

void TQXIISICockpitToolbox::OnTimeout() {
  view.sendEnabled = true;
  timeout_->SetEnabled(false);
  awaitingQuery_ = false;
  IToolboxPort* port = ToolboxPort();
  if (port) port->SetAnzeigeUnterdruecken(false);
  if (data_) {
    // Pieces that hold memory bytes and never came.
    size_t missing = 0, expected = 0;
    for (size_t k = 0; k < received_.size(); ++k) {
      if (static_cast<uint64_t>(k) * kPieceBytes >= memoryBytes_) break;
      ++expected;
      if (!received_[k]) ++missing;
    }
    if (missing > 0)
      StatusLine(Format(Tr(QX_TRANSLATE_NOOP("IISI", "Unvollständig: %d von %d Datenpaketen fehlen")),
                        {static_cast<int>(missing), static_cast<int>(expected)}));
    StatusLine(Tr(QX_TRANSLATE_NOOP("IISI", "Draw Chart")));
    if (port) port->DatensatzLetztenNeuAnzeigen();
  } else {
    StatusLine(Tr(QX_TRANSLATE_NOOP("IISI", "Timeout - Device not ready")));
    abort_ = true;
    if (port) port->SetPortStatus(0);
  }
  Notify();
}

