#pragma once
// The IISI Cockpit toolbox's protocol: the device query, the memory requested in pieces, the
// answer time-out that ends the fetch.
#include "DeviceServices.h"
#include "HidReports.h"
#include "HostServices.h"
#include "IISI_Cockpit.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct TQXIISIView {
  std::vector<std::string> status;
  bool sendEnabled = true;
};

class TQXIISICockpitToolbox : public IToolboxProtocol {
 public:
  static constexpr int kTimeoutMs = 1000;
  static constexpr uint32_t kPieceBytes = 58;
  static constexpr uint32_t kBaseAddress = 0x80000000u;

  // Works for the current device of the session (its file gives the report shape).
  explicit TQXIISICockpitToolbox(IQXReceiveContext& session);
  // "Daten abholen": the device query; the pieces follow its answer.
  void Send();
  // From the framing: the query answer with the memory size, and a data answer of that address.
  void QueryAnswered(uint32_t memoryBytes);
  void PieceReceived(uint32_t address);
  // The window is released: a running fetch ends at once with its end step (the pieces received
  // are shown), nothing is requested any more.
  void Release() override;
  // The port closed: a running fetch ends at once the same way (not only at its time-out).
  void Cut();
  // A fetch runs until its end step (its time-out runs meanwhile).
  bool TransferRunning() const override { return timeout_->Enabled(); }

  static Bytes QueryReport() { return Bytes(1, '\x02'); }
  static Bytes PieceRequest(uint32_t k);

  int32_t ItemCount() const { return itemCount_; }
  TQXIISIView view;
  std::function<void()> Changed;
  TQXHidReportShape shape;

 private:
  void RequestPieces();
  // A running fetch ends now with its end step; false when none ran.
  bool EndFetch();
  void OnTimeout();
  // A fetch ended (the window released, the port closed, given up) stays ended: late answers start
  // no time-out.
  void Restart() {
    timeout_->SetEnabled(false);
    if (!released_ && !abort_) timeout_->SetEnabled(true);
  }
  void StatusLine(const std::string& text);
  void Notify() {
    if (Changed) Changed();
  }

  std::unique_ptr<ITimer> timeout_;
  bool abort_ = false;
  bool released_ = false;
  bool data_ = false;
  bool awaitingQuery_ = false;
  int32_t itemCount_ = 0;
  uint32_t memoryBytes_ = 0;
  std::vector<bool> received_;  // per requested piece
};
