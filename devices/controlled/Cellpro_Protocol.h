#pragma once
// The Cellpro Multi4's toolbox protocol, without a window of its own.
#include "DeviceServices.h"
#include "HostServices.h"

#include <memory>

// The hidden toolbox of the Multi4: writes "Ram" every second while the port is open, from its
// creation until it is released.
class TQXCellproMulti4Poller : public IToolboxProtocol {
 public:
  static constexpr int kPollMs = 1000;
  explicit TQXCellproMulti4Poller(ICoreHost& host = Host());

  void DatenholenTimer();
  void Stop();
  void Release() override { Stop(); }
  bool Polling() const;

 private:
  std::unique_ptr<ITimer> timer_;
};
