#pragma once
// A scripted device at the far end of the program's serial port, for toolbox tests: it is the
// toolbox port (IToolboxPort) the command engines write to, answers each write with the chunks its
// script gives, after fake-clock delays, and hands them to the receive path as the port would.
// Knobs make the next answers go wrong: dropped, split in two, late, or with a byte corrupted.
//
//   TFakeHost host; SetHost(&host);
//   TFakeSerialPeer peer(host, [&](const Bytes& c) { harness.Feed(c); });
//   peer.script = [](const Bytes& written) { return TFakeSerialPeer::Answers{{"F"}}; };
//   SetToolboxPort(&peer);
//   ... press a button of the engine; host.Advance(ms) lets answers and time-outs happen.
#include "HostServices.h"
#include "ProgramState.h"
#include "Session.h"
#include "ToolboxPort.h"
#include "Types.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TFakeSerialPeer : public IToolboxPort {
 public:
  struct Answer {
    Bytes chunk;
    int delayMs = 5;  // after the write (or after the previous answer of the same write)
  };
  using Answers = std::vector<Answer>;
  // What the device answers to the bytes written (nothing: stays silent).
  std::function<Answers(const Bytes& written)> script;

  // Knobs for the next answers (each counts down by one answer).
  int dropNext = 0;     // lost on the line
  int splitNext = 0;    // arrives as two chunks, cut in the middle
  int lateNext = 0;     // arrives lateMs later
  int lateMs = 1000;
  int corruptNext = 0;  // its last byte is flipped

  // What the program did.
  std::vector<Bytes> written;
  std::vector<int> clusterAtWrite;  // cluster size in force at each write
  std::vector<int> statusChanges;
  int showNewest = 0;
  bool dtr = false, rts = false;
  int cluster = 24;
  bool commError = false;
  bool portChosen = true;  // a device and a port are chosen in the device dialog
  std::string commErrorText;

  // The port handlers of the main window (default: the state only).
  std::function<void(int)> onPortStatus;
  // The main window's evaluation of a telegram the toolbox made (default: none).
  std::function<bool(const Bytes&)> evaluate;
  // The main window's port entries locked (true) or free again.
  std::function<void(bool)> onLock;
  // The receive path's evaluation of what the device holds back (default: none).
  std::function<void()> evaluateHeld;

  TFakeSerialPeer(TFakeHost& host, std::function<void(const Bytes&)> deliver)
      : host_(host), deliver_(std::move(deliver)), timer_(host.CreateTimer()) {
    timer_->SetOnTimer([this] { DeliverDue(); });
  }

  bool Active() const override { return ActiveSession().State().PortStatus != 0; }
  bool Write(const Bytes& data) override {
    if (!Active()) return false;
    written.push_back(data);
    clusterAtWrite.push_back(cluster);
    if (!script) return true;
    int64_t at = host_.tick;
    for (Answer a : script(data)) {
      at += a.delayMs;
      if (dropNext > 0) {
        --dropNext;
        continue;
      }
      int64_t due = at;
      if (lateNext > 0) {
        --lateNext;
        due += lateMs;
      }
      if (corruptNext > 0 && !a.chunk.empty()) {
        --corruptNext;
        a.chunk.back() = static_cast<char>(a.chunk.back() ^ 0x5A);
      }
      if (splitNext > 0 && a.chunk.size() > 1) {
        --splitNext;
        const size_t half = a.chunk.size() / 2;
        Queue(due, a.chunk.substr(0, half));
        Queue(due + 1, a.chunk.substr(half));
      } else {
        Queue(due, a.chunk);
      }
    }
    return true;
  }
  bool CommunicationError(std::string& text) const override {
    text = commErrorText;
    return commError;
  }
  int PortStatus() const override { return ActiveSession().State().PortStatus; }
  bool PortChosen() const override { return portChosen; }
  void SetPortStatus(int status) override {
    statusChanges.push_back(status);
    if (onPortStatus) onPortStatus(status);
    else ActiveSession().State().PortStatus = status;
    if (status == 0) pending_.clear();
  }
  int ClusterSize() const override { return cluster; }
  void SetClusterSize(int bytes) override { cluster = bytes; }
  void SetDTR(bool on) override { dtr = on; }
  void SetRTS(bool on) override { rts = on; }
  void SetEventChar(bool, char) override {}
  bool ChangeBaud(int) override { return true; }
  void SetAnzeigeUnterdruecken(bool on) override { ActiveSession().State().AnzeigeUnterdruecken = on; }
  void DatensatzLetztenNeuAnzeigen() override { ++showNewest; }
  bool EvaluateReceived(const Bytes& telegram) override { return evaluate && evaluate(telegram); }
  void EvaluateHeld() override {
    if (evaluateHeld) evaluateHeld();
  }
  void LockPortEntries(std::function<void()> abort) override {
    if (onLock) onLock(static_cast<bool>(abort));
  }

  // Chunks still on the way.
  size_t Pending() const { return pending_.size(); }

 private:
  struct Due {
    int64_t at;
    Bytes chunk;
  };
  void Queue(int64_t at, Bytes chunk) {
    auto it = pending_.begin();
    while (it != pending_.end() && it->at <= at) ++it;
    pending_.insert(it, Due{at, std::move(chunk)});
    Arm();
  }
  void Arm() {
    timer_->SetEnabled(false);
    if (pending_.empty()) return;
    timer_->SetInterval(static_cast<int>(std::max<int64_t>(1, pending_.front().at - host_.tick)));
    timer_->SetEnabled(true);
  }
  void DeliverDue() {
    timer_->SetEnabled(false);
    while (!pending_.empty() && pending_.front().at <= host_.tick) {
      Bytes c = std::move(pending_.front().chunk);
      pending_.pop_front();
      // Only an open port hands chunks on.
      if (Active()) deliver_(c);
    }
    Arm();
  }

  TFakeHost& host_;
  std::function<void(const Bytes&)> deliver_;
  std::unique_ptr<ITimer> timer_;
  std::deque<Due> pending_;
};
