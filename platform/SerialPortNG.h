#pragma once
// The program's serial port: a QSerialPort on a work thread of its own that reads whatever arrives,
// cuts the bytes into clusters (TSerialClusterRule) and hands clusters, errors and completed writes
// to the thread that owns this object as queued calls carrying values. The work thread never waits
// for the owner: clusters queue up while the owner is busy (a save, a redraw, a modal box).
#include "PortSettings.h"
#include "SerialCluster.h"

#include <QMetaType>
#include <QObject>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QThread;
class TSerialPortWorker;

Q_DECLARE_METATYPE(TRxDataCluster)
Q_DECLARE_METATYPE(TRxErrorMsg)

class TSerialPortNG : public QObject {
  Q_OBJECT

 public:
  // Bytes waiting for the owner thread beyond this are dropped and reported (ProcessError with
  // fault Overflow): minutes of a fast device, far above any stall of the window.
  static constexpr size_t kMaxWaitingBytes = size_t{1} << 30;
  // Clusters the owner takes per turn of its event loop before it lets other events in.
  static constexpr int kDeliveryBatch = 512;

  explicit TSerialPortNG(QObject* parent = nullptr);
  ~TSerialPortNG() override;

  // Opens the port with the settings and waits for the work thread. False: the port stays closed,
  // LastError tells why (ProcessError reports it as well). An open port is closed first.
  bool Open(const TPortSettings& settings);
  void Close();
  bool Active() const { return active_; }
  TPortSettings Settings() const;
  std::string PortName() const;

  // Taken while the port is open as well.
  void SetClusterSize(int size);
  int ClusterSize() const;
  void SetEventChar(bool use, char c);
  // What the port cannot do (a pseudo-terminal has no modem lines) is logged to SerialNG.
  void SetDTR(bool on);
  void SetRTS(bool on);
  void SetFlowControl(TFlowControl fc);
  TFlowControl FlowControl() const;
  char XonChar() const;
  char XoffChar() const;
  // Hands on the bytes collected so far as a cluster at once.
  void ReadRequest();

  // Clusters received but not yet handed on through RxCluster.
  int ClusterCount() const;
  // Receive-error flag of the next waiting cluster (false when none waits).
  bool NextClusterError() const;
  bool ReadNextCluster(TRxDataCluster& out);
  // Drops the port's input buffer, the bytes being collected and every waiting cluster.
  void ClearRxQueue();

  // Sends the bytes; WriteDone follows with the count once they are out. False when not open.
  bool Write(const Bytes& data);

  TRxErrorMsg LastError() const;
  // Received bytes dropped because the waiting list was full, since the port was last opened.
  uint64_t DroppedBytes() const;

  // Tests: an errno (EACCES, EBUSY, ...) the next openings fail with as the system would; 0 opens.
  static void SetOpenErrnoHook(std::function<int(const std::string& portName)> hook);
  // Tests: the limit of waiting bytes (0: kMaxWaitingBytes).
  void SetWaitingLimit(size_t bytes);

  // What the port moved, for a test that waits until the bytes under way have arrived rather than
  // for a time. Opening: the number of the last opening; since then Written: bytes handed to Write;
  // Unsent: those of them that never left (a close, a write time-out, a failed write); Received:
  // bytes taken off the line (cleared input included); Held: bytes of those not handed on yet
  // (collected into a cluster, or waiting for the owner).
  struct TTraffic {
    uint64_t Written = 0, Unsent = 0;
    uint64_t Opening = 0, Received = 0;
    size_t Held = 0;
  };
  TTraffic Traffic() const;

 signals:
  void RxCluster(const TRxDataCluster& cluster);
  void ProcessError(const TRxErrorMsg& error);
  void WriteDone(qint64 bytesWritten);

 private:
  friend class TSerialPortWorker;
  // Called on the owner thread by the worker's queued calls.
  void DeliverWaiting();
  void PostDelivery();  // any thread: a DeliverWaiting call unless one is on its way
  void ReportError(const TRxErrorMsg& e);
  void ReportErrorQueued(const TRxErrorMsg& e);              // any thread
  void PushClusters(std::vector<TRxDataCluster> clusters);  // any thread
  void DropWaiting();                                        // mu_ held

  QThread* thread_ = nullptr;
  TSerialPortWorker* worker_ = nullptr;
  std::atomic<bool> active_{false};
  mutable std::mutex mu_;
  TPortSettings settings_;
  std::deque<TRxDataCluster> waiting_;
  size_t waitingBytes_ = 0;
  size_t waitingLimit_ = kMaxWaitingBytes;
  bool deliveryPosted_ = false;  // a DeliverWaiting call is on its way to the owner
  uint64_t droppedBytes_ = 0;    // since the last overflow report
  uint64_t droppedTotal_ = 0;    // since the port was opened
  TRxErrorMsg lastError_;
  // Traffic(): the owner counts what it hands to Write, the work thread the rest.
  std::atomic<uint64_t> handed_{0}, unsent_{0}, opening_{0}, received_{0};
  std::atomic<size_t> collected_{0};  // in the work thread's cluster being collected
};
