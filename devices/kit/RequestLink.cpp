/*
 * Sends one request at a time over the toolbox port and guards it with a time-out. Send opens the
 * wait and ReceiveDone closes it; a time-out only stops its own timer and calls onTimeout, while
 * waiting_ stays set until ReceiveDone or StopWaiting clears it.
 */
#include "RequestLink.h"

#include "GlobalUtils.h"
#include "ToolboxPort.h"

TQXRequestLink::TQXRequestLink(int timeoutMs, int pollMs, ICoreHost& host)
    : timeout_(host.CreateTimer()), poll_(host.CreateTimer()) {
  timeout_->SetInterval(timeoutMs);
  timeout_->SetOnTimer([this] {
    // Switched off before the callback, so a Send made inside onTimeout keeps the timer it arms.
    timeout_->SetEnabled(false);
    if (onTimeout) onTimeout();
  });
  poll_->SetInterval(pollMs);
  poll_->SetOnTimer([this] {
    if (onPoll) onPoll();
  });
}

bool TQXRequestLink::PortOpen() {
  const IToolboxPort* port = ToolboxPort();
  return port && port->Active();
}

bool TQXRequestLink::Send(const Bytes& request) {
  IToolboxPort* port = ToolboxPort();
  if (!port || !port->Active()) {
    SiDevice->LogWarning("Zum Empfang Port öffnen !");
    return false;
  }
  waiting_ = true;
  answer_.clear();
  timeout_->SetEnabled(false);
  timeout_->SetEnabled(true);
  port->Write(request);
  port->ShowSending();
  SiDevice->LogLazy(TSiLevel::Message, [&] { return "SENDE: " + StrToHex(request); });
  return true;
}

void TQXRequestLink::ReceiveDone() {
  timeout_->SetEnabled(false);
  waiting_ = false;
}

void TQXRequestLink::StartPolling() {
  poll_->SetEnabled(false);
  poll_->SetEnabled(true);
}
