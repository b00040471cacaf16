#include "SerialPortNG.h"

#include "Log.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QThread>
#include <QTimer>

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {
int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

QSerialPort::Parity ToQt(TParity p) {
  switch (p) {
    case TParity::Odd: return QSerialPort::OddParity;
    case TParity::Even: return QSerialPort::EvenParity;
    case TParity::Mark: return QSerialPort::MarkParity;
    case TParity::Space: return QSerialPort::SpaceParity;
    default: return QSerialPort::NoParity;
  }
}

QSerialPort::StopBits ToQt(TStopBits s) {
  switch (s) {
    case TStopBits::OneAndHalf: return QSerialPort::OneAndHalfStop;
    case TStopBits::Two: return QSerialPort::TwoStop;
    default: return QSerialPort::OneStop;
  }
}

QSerialPort::FlowControl ToQt(TFlowControl f) {
  switch (f) {
    case TFlowControl::RtsCts: return QSerialPort::HardwareControl;
    case TFlowControl::XonXoff: return QSerialPort::SoftwareControl;
    default: return QSerialPort::NoFlowControl;
  }
}
std::mutex gOpenHookMu;
std::function<int(const std::string&)> gOpenHook;

int HookedOpenErrno(const std::string& portName) {
  std::lock_guard<std::mutex> g(gOpenHookMu);
  return gOpenHook ? gOpenHook(portName) : 0;
}

// Why the system refused the port: the file is missing, not ours to use, or held by another.
TPortFault OpenFault(const std::string& portName, QSerialPort::SerialPortError e) {
  struct stat st {};
  if (::stat(portName.c_str(), &st) != 0) return PortFaultFromErrno(errno);
  if (::access(portName.c_str(), R_OK | W_OK) != 0) return PortFaultFromErrno(errno);
  switch (e) {
    case QSerialPort::DeviceNotFoundError: return TPortFault::Missing;
    case QSerialPort::PermissionError: return TPortFault::Busy;  // accessible, so locked by another
    default: return TPortFault::Other;
  }
}
}  // namespace

void TSerialPortNG::SetOpenErrnoHook(std::function<int(const std::string&)> hook) {
  std::lock_guard<std::mutex> g(gOpenHookMu);
  gOpenHook = std::move(hook);
}

namespace {
// What a waiting cluster costs beside its bytes (string and queue bookkeeping).
constexpr size_t kClusterOverhead = 64;
// Longest wait at a close for the bytes still to be written.
constexpr qint64 kDrainMs = 1000;
size_t Cost(const TRxDataCluster& c) { return c.Data.size() + kClusterOverhead; }
}  // namespace

// Lives on the work thread together with its QSerialPort and timers.
class TSerialPortWorker : public QObject {
 public:
  explicit TSerialPortWorker(TSerialPortNG* owner)
      : owner_(owner), port_(new QSerialPort(this)), idle_(new QTimer(this)), writeTimer_(new QTimer(this)),
        rule_(SteadyMs) {
    idle_->setSingleShot(true);
    idle_->setTimerType(Qt::PreciseTimer);
    writeTimer_->setSingleShot(true);
    connect(port_, &QSerialPort::readyRead, this, [this] { OnReadyRead(); });
    connect(port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) { OnError(e); });
    connect(port_, &QSerialPort::bytesWritten, this, [this](qint64 n) { OnBytesWritten(n); });
    connect(idle_, &QTimer::timeout, this, [this] { OnIdle(); });
    connect(writeTimer_, &QTimer::timeout, this, [this] { OnWriteTimeout(); });
  }

  bool DoOpen(const TPortSettings& s, TRxErrorMsg& err) {
    DoClose();
    s_ = s;
    const std::string name = "SerialPort " + s.PortName;
    if (std::string why = PortSettingsError(s); !why.empty()) {
      err = {static_cast<int32_t>(QSerialPort::UnsupportedOperationError), why, s.PortName};
      Report(err);
      return false;
    }
    if (const int e = HookedOpenErrno(s.PortName); e != 0) {
      const auto qtError = e == ENOENT ? QSerialPort::DeviceNotFoundError : QSerialPort::PermissionError;
      err = {static_cast<int32_t>(qtError), std::strerror(e), s.PortName, PortFaultFromErrno(e)};
      Report(err);
      return false;
    }
    port_->setPortName(QString::fromStdString(s.PortName));
    quiet_ = true;  // open errors are reported once below
    const bool opened = port_->open(QIODevice::ReadWrite);
    quiet_ = false;
    if (!opened) {
      err = {static_cast<int32_t>(port_->error()), port_->errorString().toStdString(), s.PortName,
             OpenFault(s.PortName, port_->error())};
      port_->clearError();
      Report(err);
      return false;
    }
    quiet_ = true;
    bool ok = port_->setBaudRate(s.BaudRate) && port_->setDataBits(static_cast<QSerialPort::DataBits>(s.DataBits)) &&
              port_->setParity(ToQt(s.Parity)) && port_->setStopBits(ToQt(s.StopBits));
    quiet_ = false;
    if (!ok) {
      err = {static_cast<int32_t>(port_->error()),
             "Port-Einstellungen nicht möglich: " + port_->errorString().toStdString(), s.PortName};
      port_->clearError();
      port_->close();
      Report(err);
      return false;
    }
    ApplyFlowControl(s.FlowControl);
    ApplyLine(true, s.DTR);
    ApplyLine(false, s.RTS);
    rule_.Clear();
    rule_.Configure(s);
    written_ = 0;
    // The owner waits for this opening: no Write of it runs meanwhile.
    owner_->handed_ = 0;
    owner_->unsent_ = 0;
    owner_->collected_ = 0;
    owner_->received_ = 0;
    ++owner_->opening_;
    owner_->active_ = true;
    SiSerialNG->LogMessage(name + " geöffnet (" + std::to_string(s.BaudRate) + " Baud)");
    return true;
  }

  // `drain`: what waits to be written leaves first (not for a device that is gone). Errors the
  // close itself raises (a write into a vanished device) are not reported: the close runs once.
  void DoClose(bool drainWaiting = true) {
    if (closing_) return;
    closing_ = true;
    idle_->stop();
    writeTimer_->stop();
    rule_.Clear();
    if (port_->isOpen()) {
      // What was written last (a device's closing command) leaves before the port closes: the
      // port's own buffer would drop it. Bounded, for a line that takes nothing (no handshake).
      QElapsedTimer drain;
      drain.start();
      while (drainWaiting && port_->bytesToWrite() > 0 && drain.elapsed() < kDrainMs && port_->waitForBytesWritten(50)) {
      }
      owner_->unsent_ += static_cast<uint64_t>(port_->bytesToWrite());
      owner_->received_ += static_cast<uint64_t>(port_->bytesAvailable());
      port_->close();
      SiSerialNG->LogMessage("SerialPort " + s_.PortName + " geschlossen");
    }
    port_->clearError();
    owner_->collected_ = 0;
    owner_->active_ = false;
    closing_ = false;
  }

  void DoSetClusterSize(int n) {
    rule_.SetClusterSize(n);
    Publish();
    ScheduleIdle();
    owner_->collected_ = rule_.Collected();
  }

  void DoSetEventChar(bool use, char c) { rule_.SetEventChar(use, c); }

  void DoSetLine(bool dtr, bool on) {
    if (dtr) s_.DTR = on; else s_.RTS = on;
    if (port_->isOpen()) ApplyLine(dtr, on);
  }

  void DoSetFlowControl(TFlowControl f) {
    s_.FlowControl = f;
    if (port_->isOpen()) ApplyFlowControl(f);
  }

  void DoReadRequest() {
    rule_.Flush();
    Publish();
    ScheduleIdle();
    owner_->collected_ = rule_.Collected();
  }

  void DoClear() {
    if (port_->isOpen()) {
      // bytes already in the OS buffer belong to what is dropped as well
      int waiting = 0;
      if (::ioctl(static_cast<int>(port_->handle()), FIONREAD, &waiting) != 0) waiting = 0;
      owner_->received_ += static_cast<uint64_t>(port_->readAll().size()) + static_cast<uint64_t>(std::max(0, waiting));
      port_->clear(QSerialPort::Input);
    }
    rule_.Clear();
    idle_->stop();
    owner_->collected_ = 0;
  }

  bool DoWrite(const QByteArray& data) {
    if (!port_->isOpen()) {
      owner_->unsent_ += static_cast<uint64_t>(data.size());
      return false;
    }
    if (data.isEmpty()) return true;
    if (const qint64 n = port_->write(data); n != data.size()) {
      owner_->unsent_ += static_cast<uint64_t>(data.size() - std::max<qint64>(0, n));
      return false;
    }
    if (s_.WriteTimeoutMs > 0) writeTimer_->start(s_.WriteTimeoutMs);
    return true;
  }

 private:
  void OnReadyRead() {
    const QByteArray data = port_->readAll();
    if (data.isEmpty()) return;
    Bytes bytes(data.constData(), static_cast<size_t>(data.size()));
    if (rule_.ClusterSize() == 1 && rule_.Collected() == 0 && !rule_.HasClusters() && !errorMarked_) {
      // Every byte would be a cluster of its own: their boundaries say nothing, so what one read
      // brings goes on as one chunk (a cluster per byte would cost the window a turn per byte).
      std::vector<TRxDataCluster> one;
      one.push_back(TRxDataCluster{std::move(bytes), false});
      owner_->PushClusters(std::move(one));
      owner_->received_ += static_cast<uint64_t>(data.size());
      return;
    }
    rule_.Feed(bytes);
    errorMarked_ = false;  // the first cluster of these bytes carries it
    Publish();
    ScheduleIdle();
    // Counted once held, so that a reader of Traffic() never misses them.
    owner_->collected_ = rule_.Collected();
    owner_->received_ += static_cast<uint64_t>(data.size());
  }

  void OnIdle() {
    rule_.Poll();
    Publish();
    ScheduleIdle();
    owner_->collected_ = rule_.Collected();
  }

  void ScheduleIdle() {
    const int64_t due = rule_.NextDeadline();
    if (due < 0) {
      idle_->stop();
      return;
    }
    idle_->start(static_cast<int>(std::max<int64_t>(0, due - SteadyMs())));
  }

  void Publish() {
    if (!rule_.HasClusters()) return;
    owner_->PushClusters(rule_.TakeClusters());
  }

  void OnError(QSerialPort::SerialPortError e) {
    if (e == QSerialPort::NoError || quiet_) return;
    // Raised by the close under way (its drain writes into a device that is gone), or by a port
    // closed already: the close speaks for it.
    if (closing_ || !port_->isOpen()) {
      port_->clearError();
      return;
    }
    TRxErrorMsg msg{static_cast<int32_t>(e), port_->errorString().toStdString(), s_.PortName};
    port_->clearError();
    if (e != QSerialPort::ResourceError && !(e == QSerialPort::ReadError && HungUp())) {
      if (e == QSerialPort::ReadError) {
        rule_.MarkError();
        errorMarked_ = true;
      }
      Report(msg);
      return;
    }
    // The device is gone: what it sent before is handed on first, then the loss is reported and
    // the port closed (a closed port does not spin on its dead handle).
    SiSerialNG->LogError("SerialPort " + s_.PortName + ": Gerät nicht mehr vorhanden, Port geschlossen (" +
                         msg.Msg + ")");
    rule_.Flush();
    Publish();
    msg.Msg = "Gerät nicht mehr vorhanden, Port geschlossen";
    msg.Fault = TPortFault::Missing;
    Report(msg);
    // Nothing leaves for a device that is gone: what waits to be written is dropped.
    DoClose(false);
  }

  bool HungUp() const {
    if (!port_->isOpen()) return false;
    pollfd p{static_cast<int>(port_->handle()), POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
  }

  void OnBytesWritten(qint64 n) {
    written_ += n;
    if (port_->bytesToWrite() > 0) return;
    writeTimer_->stop();
    const qint64 done = written_;
    written_ = 0;
    QMetaObject::invokeMethod(owner_, [o = owner_, done] { emit o->WriteDone(done); }, Qt::QueuedConnection);
  }

  void OnWriteTimeout() {
    if (!port_->isOpen() || port_->bytesToWrite() == 0) return;
    const qint64 left = port_->bytesToWrite();
    owner_->unsent_ += static_cast<uint64_t>(left);
    port_->clear(QSerialPort::Output);
    written_ = 0;
    Report({static_cast<int32_t>(QSerialPort::TimeoutError),
            "Schreib-Timeout, " + std::to_string(left) + " Bytes nicht gesendet", s_.PortName});
  }

  void ApplyLine(bool dtr, bool on) {
    const char* what = dtr ? "DTR" : "RTS";
    if (!dtr && port_->flowControl() == QSerialPort::HardwareControl) {
      SiSerialNG->LogMessage("SerialPort " + s_.PortName + ": RTS wird von der Flusskontrolle gesteuert");
      return;
    }
    quiet_ = true;
    const bool ok = dtr ? port_->setDataTerminalReady(on) : port_->setRequestToSend(on);
    quiet_ = false;
    if (!ok) {
      SiSerialNG->LogWarning("SerialPort " + s_.PortName + ": " + what + " kann nicht gesetzt werden (" +
                             port_->errorString().toStdString() + ")");
      port_->clearError();
    }
  }

  void ApplyFlowControl(TFlowControl f) {
    quiet_ = true;
    const bool ok = port_->setFlowControl(ToQt(f));
    quiet_ = false;
    if (!ok) {
      SiSerialNG->LogWarning("SerialPort " + s_.PortName + ": Flusskontrolle nicht möglich (" +
                             port_->errorString().toStdString() + ")");
      port_->clearError();
      return;
    }
    if (f != TFlowControl::XonXoff) return;
    // QSerialPort keeps the terminal's XON/XOFF characters; other ones are set here.
    termios t{};
    const int fd = static_cast<int>(port_->handle());
    if (fd < 0 || ::tcgetattr(fd, &t) != 0) return;
    if (t.c_cc[VSTART] == static_cast<cc_t>(s_.XonChar) && t.c_cc[VSTOP] == static_cast<cc_t>(s_.XoffChar)) return;
    t.c_cc[VSTART] = static_cast<cc_t>(s_.XonChar);
    t.c_cc[VSTOP] = static_cast<cc_t>(s_.XoffChar);
    if (::tcsetattr(fd, TCSANOW, &t) != 0)
      SiSerialNG->LogWarning("SerialPort " + s_.PortName + ": XON/XOFF-Zeichen nicht einstellbar");
  }

  void Report(const TRxErrorMsg& e) { owner_->ReportErrorQueued(e); }

  TSerialPortNG* owner_;
  QSerialPort* port_;
  QTimer* idle_;
  QTimer* writeTimer_;
  TSerialClusterRule rule_;
  TPortSettings s_;
  bool quiet_ = false;  // errors raised while settings are applied are handled there
  bool closing_ = false;  // DoClose runs: errors it raises are its own
  bool errorMarked_ = false;  // a receive error waits for the next cluster
  qint64 written_ = 0;
};

TSerialPortNG::TSerialPortNG(QObject* parent) : QObject(parent) {
  qRegisterMetaType<TRxDataCluster>();
  qRegisterMetaType<TRxErrorMsg>();
  thread_ = new QThread(this);
  thread_->setObjectName("SerialPortNG");
  worker_ = new TSerialPortWorker(this);
  worker_->moveToThread(thread_);
  connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
  thread_->start();
}

TSerialPortNG::~TSerialPortNG() {
  Close();
  thread_->quit();
  thread_->wait();
}

bool TSerialPortNG::Open(const TPortSettings& settings) {
  auto track = SiSerialNG->TrackMethod("TSerialPortNG.Open " + settings.PortName);
  bool ok = false;
  TRxErrorMsg err;
  QMetaObject::invokeMethod(worker_, [&] { ok = worker_->DoOpen(settings, err); }, Qt::BlockingQueuedConnection);
  {
    std::lock_guard<std::mutex> g(mu_);
    settings_ = settings;
    DropWaiting();
    droppedTotal_ = 0;
    if (!ok) lastError_ = err;
  }
  if (!ok) SiSerialNG->LogError("SerialPort " + settings.PortName + " kann nicht geöffnet werden: " + err.Msg);
  return ok;
}

void TSerialPortNG::Close() {
  QMetaObject::invokeMethod(worker_, [this] { worker_->DoClose(); }, Qt::BlockingQueuedConnection);
  std::lock_guard<std::mutex> g(mu_);
  DropWaiting();
}

TPortSettings TSerialPortNG::Settings() const {
  std::lock_guard<std::mutex> g(mu_);
  return settings_;
}

std::string TSerialPortNG::PortName() const { return Settings().PortName; }

void TSerialPortNG::SetClusterSize(int size) {
  {
    std::lock_guard<std::mutex> g(mu_);
    settings_.ClusterSize = size;
  }
  QMetaObject::invokeMethod(worker_, [this, size] { worker_->DoSetClusterSize(size); }, Qt::QueuedConnection);
}

int TSerialPortNG::ClusterSize() const { return Settings().ClusterSize; }

void TSerialPortNG::SetEventChar(bool use, char c) {
  {
    std::lock_guard<std::mutex> g(mu_);
    settings_.UseEventChar = use;
    settings_.EventChar = c;
  }
  QMetaObject::invokeMethod(worker_, [this, use, c] { worker_->DoSetEventChar(use, c); }, Qt::QueuedConnection);
}

void TSerialPortNG::SetDTR(bool on) {
  {
    std::lock_guard<std::mutex> g(mu_);
    settings_.DTR = on;
  }
  QMetaObject::invokeMethod(worker_, [this, on] { worker_->DoSetLine(true, on); }, Qt::QueuedConnection);
}

void TSerialPortNG::SetRTS(bool on) {
  {
    std::lock_guard<std::mutex> g(mu_);
    settings_.RTS = on;
  }
  QMetaObject::invokeMethod(worker_, [this, on] { worker_->DoSetLine(false, on); }, Qt::QueuedConnection);
}

void TSerialPortNG::SetFlowControl(TFlowControl fc) {
  {
    std::lock_guard<std::mutex> g(mu_);
    settings_.FlowControl = fc;
  }
  QMetaObject::invokeMethod(worker_, [this, fc] { worker_->DoSetFlowControl(fc); }, Qt::QueuedConnection);
}

TFlowControl TSerialPortNG::FlowControl() const { return Settings().FlowControl; }
char TSerialPortNG::XonChar() const { return Settings().XonChar; }
char TSerialPortNG::XoffChar() const { return Settings().XoffChar; }

void TSerialPortNG::ReadRequest() {
  QMetaObject::invokeMethod(worker_, [this] { worker_->DoReadRequest(); }, Qt::QueuedConnection);
}

int TSerialPortNG::ClusterCount() const {
  std::lock_guard<std::mutex> g(mu_);
  return static_cast<int>(waiting_.size());
}

bool TSerialPortNG::NextClusterError() const {
  std::lock_guard<std::mutex> g(mu_);
  return !waiting_.empty() && waiting_.front().Error;
}

bool TSerialPortNG::ReadNextCluster(TRxDataCluster& out) {
  std::lock_guard<std::mutex> g(mu_);
  if (waiting_.empty()) return false;
  out = std::move(waiting_.front());
  waiting_.pop_front();
  waitingBytes_ -= std::min(waitingBytes_, Cost(out));
  if (waiting_.empty()) droppedBytes_ = 0;
  return true;
}

void TSerialPortNG::DropWaiting() {
  waiting_.clear();
  waitingBytes_ = 0;
  droppedBytes_ = 0;
}

void TSerialPortNG::ClearRxQueue() {
  QMetaObject::invokeMethod(worker_, [this] { worker_->DoClear(); }, Qt::BlockingQueuedConnection);
  std::lock_guard<std::mutex> g(mu_);
  DropWaiting();
}

bool TSerialPortNG::Write(const Bytes& data) {
  if (!active_) {
    SiSerialNG->LogError("SerialPort " + PortName() + ": Senden nicht möglich, Port nicht geöffnet");
    return false;
  }
  QByteArray bytes(data.data(), static_cast<qsizetype>(data.size()));
  handed_ += data.size();
  QMetaObject::invokeMethod(
      worker_,
      [this, bytes] {
        if (!worker_->DoWrite(bytes))
          SiSerialNG->LogError("SerialPort " + PortName() + ": Senden fehlgeschlagen");
      },
      Qt::QueuedConnection);
  return true;
}

TRxErrorMsg TSerialPortNG::LastError() const {
  std::lock_guard<std::mutex> g(mu_);
  return lastError_;
}

uint64_t TSerialPortNG::DroppedBytes() const {
  std::lock_guard<std::mutex> g(mu_);
  return droppedTotal_;
}

TSerialPortNG::TTraffic TSerialPortNG::Traffic() const {
  TTraffic t;
  // Received before what holds it: bytes counted as received are held until they are handed on.
  t.Opening = opening_;
  t.Received = received_;
  t.Held = collected_;
  std::lock_guard<std::mutex> g(mu_);
  for (const TRxDataCluster& c : waiting_) t.Held += c.Data.size();
  t.Written = handed_;
  t.Unsent = unsent_;
  return t;
}

void TSerialPortNG::SetWaitingLimit(size_t bytes) {
  std::lock_guard<std::mutex> g(mu_);
  waitingLimit_ = bytes ? bytes : kMaxWaitingBytes;
}

void TSerialPortNG::PushClusters(std::vector<TRxDataCluster> clusters) {
  uint64_t dropped = 0;
  bool reportOverflow = false;
  {
    std::lock_guard<std::mutex> g(mu_);
    for (auto& c : clusters) {
      const size_t cost = Cost(c);
      if (waitingBytes_ + cost > waitingLimit_) {
        dropped += c.Data.size();
        continue;
      }
      waitingBytes_ += cost;
      waiting_.push_back(std::move(c));
    }
    if (dropped > 0) {
      reportOverflow = droppedBytes_ == 0;  // once per overflow, until the queue has drained
      droppedBytes_ += dropped;
      droppedTotal_ += dropped;
    }
  }
  if (dropped > 0)
    SiSerialNG->LogError("SerialPort " + PortName() + ": " + std::to_string(dropped) +
                         " Bytes verworfen, Empfangsliste voll");
  if (reportOverflow)
    ReportErrorQueued({0, "Empfangsliste voll, empfangene Daten verworfen", PortName(), TPortFault::Overflow});
  PostDelivery();
}

void TSerialPortNG::PostDelivery() {
  {
    std::lock_guard<std::mutex> g(mu_);
    if (waiting_.empty() || deliveryPosted_) return;
    deliveryPosted_ = true;
  }
  QMetaObject::invokeMethod(this, [this] { DeliverWaiting(); }, Qt::QueuedConnection);
}

void TSerialPortNG::DeliverWaiting() {
  {
    std::lock_guard<std::mutex> g(mu_);
    deliveryPosted_ = false;
  }
  // A bounded batch per turn keeps the window responsive. Clusters are taken one at a time, and a
  // call for the rest is on its way before each goes out: an event loop run inside (a message box
  // during evaluation) hands on the following ones, in order.
  for (int i = 0; i < kDeliveryBatch; ++i) {
    TRxDataCluster c;
    if (!ReadNextCluster(c)) break;
    PostDelivery();
    emit RxCluster(c);
  }
  PostDelivery();
}

void TSerialPortNG::ReportErrorQueued(const TRxErrorMsg& e) {
  QMetaObject::invokeMethod(this, [this, e] { ReportError(e); }, Qt::QueuedConnection);
}

void TSerialPortNG::ReportError(const TRxErrorMsg& e) {
  {
    std::lock_guard<std::mutex> g(mu_);
    lastError_ = e;
  }
  emit ProcessError(e);
}
