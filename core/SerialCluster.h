#pragma once
// How received serial bytes are cut into clusters, and the records the serial port hands to the
// main thread. No device and no thread here: the port layer feeds bytes and asks for clusters.
#include "PortSettings.h"
#include "Types.h"

#include <cstdint>
#include <functional>
#include <vector>

// One received cluster. Error: the bytes came with a receive error.
struct TRxDataCluster {
  Bytes Data;
  bool Error = false;
  bool operator==(const TRxDataCluster&) const = default;
};

// Why a port could not be opened; Overflow: received data had to be dropped.
enum class TPortFault { None, Busy, NoPermission, Missing, Other, Overflow };
TPortFault PortFaultFromErrno(int err);

// One error reported by the serial port.
struct TRxErrorMsg {
  int32_t Code = 0;
  std::string Msg;
  std::string PortName;
  TPortFault Fault = TPortFault::None;  // why opening failed; Missing also when the device went away
};

// A cluster is handed on
//  - when ClusterSize bytes have arrived (ClusterSize > 0; the bytes beyond start the next cluster),
//  - with the event character (when in use; it ends its cluster),
//  - or when no byte has arrived for the idle gap: kIdleChars character times at the baud rate
//    (10 bits per character), at least kMinIdleGapMs because USB-serial adapters deliver in
//    bursts about 16 ms apart, and never more than the read time-out when one is set.
// Bytes that follow each other without a gap stay in one cluster, up to kMaxClusterBytes.
class TSerialClusterRule {
 public:
  using TClock = std::function<int64_t()>;  // monotonic milliseconds
  static constexpr int kIdleChars = 4;
  static constexpr int kMinIdleGapMs = 25;
  static constexpr size_t kMaxClusterBytes = 65536;

  // Without a clock the steady clock is used.
  explicit TSerialClusterRule(TClock clock = {});

  void Configure(const TPortSettings& s);
  void SetBaudRate(int baud);
  // Changeable while bytes are collected: a smaller size hands on what is already complete.
  void SetClusterSize(int size);
  void SetEventChar(bool use, char c);
  void SetReadTimeout(int ms);

  int BaudRate() const { return baud_; }
  int ClusterSize() const { return clusterSize_; }
  bool UseEventChar() const { return useEventChar_; }
  char EventChar() const { return eventChar_; }
  int IdleGapMs() const;

  // Received bytes, stamped with the clock.
  void Feed(const Bytes& data);
  // The cluster being collected (or, when none is, the next one) carries a receive error.
  void MarkError();
  // Hands on the collected bytes when the idle gap has passed.
  void Poll();
  // Read request: hands on the collected bytes at once.
  void Flush();
  // Drops collected bytes and clusters not yet taken.
  void Clear();

  // When Poll will hand on the collected bytes; -1 when nothing is collected.
  int64_t NextDeadline() const;
  size_t Collected() const { return pending_.size(); }
  bool HasClusters() const { return !ready_.empty(); }
  std::vector<TRxDataCluster> TakeClusters();

 private:
  void HandOn();
  void SplitBySize();

  TClock clock_;
  int baud_ = 9600;
  int clusterSize_ = -1;
  bool useEventChar_ = false;
  char eventChar_ = 0;
  int readTimeoutMs_ = 0;
  Bytes pending_;
  bool pendingError_ = false;
  int64_t lastByteMs_ = 0;
  std::vector<TRxDataCluster> ready_;
};
