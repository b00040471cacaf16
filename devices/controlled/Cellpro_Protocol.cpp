/*
 * Requests one data block per timer tick, from construction until Stop.
 */
#include "Cellpro_Protocol.h"

#include "Log.h"
#include "ToolboxPort.h"

TQXCellproMulti4Poller::TQXCellproMulti4Poller(ICoreHost& host) : timer_(host.CreateTimer()) {
  timer_->SetInterval(kPollMs);
  timer_->SetOnTimer([this] { DatenholenTimer(); });
  timer_->SetEnabled(true);
}

void TQXCellproMulti4Poller::DatenholenTimer() {
  IToolboxPort* port = ToolboxPort();
  // A tick without a usable port is merely skipped. The timer keeps running, so requests resume by
  // themselves once the port is open.
  if (!port || !port->Active() || port->PortStatus() == 0) return;
  if (port->Write("Ram")) {
    port->ShowSending();
    SiDevice->LogMessage("DATEN ANFORDERN : \"Ram\" (Cellpro Multi4)");
  }
}

void TQXCellproMulti4Poller::Stop() { timer_->SetEnabled(false); }

bool TQXCellproMulti4Poller::Polling() const { return timer_->Enabled(); }
