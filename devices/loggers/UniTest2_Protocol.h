#pragma once
// The UniTest 2 memory read-out, without windows: "rl", then "l" after every 21-byte record,
// until the device is silent for 500 ms, the user stops, or a command cannot be sent. During the
// read-out the port is open with recording, its cluster size is 21 and the line end is off;
// afterwards all three are as before. No Qt here.
#include "DeviceUtils.h"
#include "HostServices.h"
#include "Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class IQXReceiveContext;

class TQXUniTest2Protocol : public IToolboxProtocol {
 public:
  struct TView {
    std::string Caption;         // of the read-out button
    bool Reading = false;
    bool CloseEnabled = true;    // "Schliessen" and the "Datei" menu
  };

  // Works for the session the read-out runs in.
  explicit TQXUniTest2Protocol(IQXReceiveContext& session, ICoreHost& host = Host());

  TView& View() { return view_; }
  std::function<void()> Changed;

  // Starts a read-out, or stops the one in progress.
  void ButtonDatenspeicherAuslesenClick();
  // A 21-byte record of the read-out (valid: the driver took it).
  void RecordReceived(const Bytes& record, bool valid);
  // A chunk of another length during the read-out.
  void ChunkRefused();
  // The session's device was made anew during a read-out: the new driver reads out too.
  void BindDriver();
  // The window is released: a running read-out ends with its end step (display released, port,
  // cluster size and line end as before, "Datei" enabled).
  void Release() override;
  // The port closed: a read-out ends at once with the records received, without its time-out
  // (with the port still open the release ends it).
  void Cut();

  bool TransferRunning() const override { return view_.Reading; }

  int Messung() const { return messung_; }
  int Refused() const { return refused_; }

 private:
  enum class TEnd { Silence, User, Failed, Released, Cut };
  bool SendStr(const Bytes& command);
  void LesenWertesatz();
  void End(TEnd how);
  // Released or stopped while a request is on its way: its answer is still taken (at most the
  // answer time), and nothing more is asked.
  void TakePendingAnswer();
  // The port's cluster size and line end as before the read-out; `status`: its status too.
  void RestorePort(bool status);
  void Notify() {
    if (Changed) Changed();
  }

  TView view_;
  std::unique_ptr<ITimer> answer_;
  int rememberedStatus_ = 0;
  int rememberedCluster_ = 0;
  bool rememberedLineEnd_ = false;
  bool noAnswer_ = false;
  bool awaiting_ = false;  // the last answer is awaited before the read-out ends
  int messung_ = 0;
  int count_ = 0;
  int refused_ = 0;
  int received_ = 0;  // valid records of this read-out
  IQXReceiveContext& session_;
};
