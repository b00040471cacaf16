#pragma once
// The program's serial port: a QSerialPort on a work thread of its own that cuts the received
// bytes into clusters (TSerialClusterRule) and hands clusters, errors and completed writes to the
// thread that owns this object as queued calls carrying values.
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
  // Clusters beyond this many waiting for the owner thread are dropped (and reported).
  static constexpr size_t kMaxWaitingClusters = 10000;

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

  // Tests: an errno (EACCES, EBUSY, ...) the next openings fail with as the system would; 0 opens.
  static void SetOpenErrnoHook(std::function<int(const std::string& portName)> hook);

 signals:
  void RxCluster(const TRxDataCluster& cluster);
  void ProcessError(const TRxErrorMsg& error);
  void WriteDone(qint64 bytesWritten);

 private:
  friend class TSerialPortWorker;
  // Called on the owner thread by the worker's queued calls.
  void DeliverOne();
  void ReportError(const TRxErrorMsg& e);
  void PushClusters(std::vector<TRxDataCluster> clusters);  // any thread

  QThread* thread_ = nullptr;
  TSerialPortWorker* worker_ = nullptr;
  std::atomic<bool> active_{false};
  mutable std::mutex mu_;
  TPortSettings settings_;
  std::deque<TRxDataCluster> waiting_;
  TRxErrorMsg lastError_;
};
