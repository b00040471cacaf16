/*
 * Holds the live displays back between a start and an end mark through AnzeigeUnterdruecken in the
 * owner's session state. Start and, during a transfer, Touch restart the idle timer; its expiry
 * and Cut both finish through End.
 */
#include "BulkTransfer.h"

#include "DeviceRoot.h"
#include "Log.h"
#include "ReceiveContext.h"
#include "ToolboxPort.h"

TQXBulkTransfer::TQXBulkTransfer(const TQXDevice& owner) : owner_(owner), idle_(Host().CreateTimer()) {
  idle_->SetInterval(kIdleMs);
  idle_->SetOnTimer([this] {
    SiDevice->LogWarning("---> BULK ohne Ende, Zeitüberschreitung ---> GRAFIK AN !!");
    End();
  });
}

TQXBulkTransfer::~TQXBulkTransfer() {
  if (running_) owner_.Context().State().AnzeigeUnterdruecken = false;
}

void TQXBulkTransfer::Start() {
  SiDevice->LogWarning("---> STARTBULK ---> GRAFIK A U S !!");
  owner_.Context().State().AnzeigeUnterdruecken = true;
  running_ = true;
  Touch();
}

void TQXBulkTransfer::Touch() {
  if (!running_) return;
  idle_->SetEnabled(false);
  idle_->SetEnabled(true);
}

void TQXBulkTransfer::End() {
  SiDevice->LogWarning("---> ENDBULK ---> GRAFIK AN !!");
  idle_->SetEnabled(false);
  // Cleared before Ended runs, so a Cut from inside that handler does nothing.
  running_ = false;
  owner_.Context().State().AnzeigeUnterdruecken = false;
  if (IToolboxPort* port = ToolboxPort()) port->DatensatzLetztenNeuAnzeigen();
  if (Ended) Ended();
}

void TQXBulkTransfer::Cut() {
  if (running_) End();
}
