#pragma once
// A device's bulk transfer of stored data: while it runs the live displays and the data-set
// update are held back (`AnzeigeUnterdruecken`); at its end the data sets are formed and the
// newest one is shown. It also ends when the port closes, the device is left or nothing comes for
// kIdleMs. No Qt here.
#include "HostServices.h"

#include <functional>
#include <memory>

class TQXDevice;

class TQXBulkTransfer {
 public:
  static constexpr int kIdleMs = 10000;

  // The device whose session's displays the transfer holds back.
  explicit TQXBulkTransfer(const TQXDevice& owner);
  // A device that goes while its transfer runs (the same device chosen anew) leaves no hold on
  // the displays behind.
  ~TQXBulkTransfer();
  // The start mark arrived: the displays are held back.
  void Start();
  // Anything else arrived: the idle time starts again.
  void Touch();
  // The end mark arrived, the transfer was cut or the device fell silent: the displays are fed again
  // and the newest data set is shown. Without a running transfer the flag is still cleared and
  // the newest data set shown (an end mark on its own).
  void End();
  // The port closed or the device is left: ends a running transfer only, so that what it brought
  // forms its data set before the device's channels are saved.
  void Cut();
  bool Running() const { return running_; }
  // Runs after every end (its mark, the cut, the silence), once the displays are fed again.
  std::function<void()> Ended;

 private:
  const TQXDevice& owner_;
  std::unique_ptr<ITimer> idle_;
  bool running_ = false;
};
