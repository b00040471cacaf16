#pragma once
// The Ultra Duo Plus toolbox's link to the charger, without Qt: the shared state of the drivers
// and the toolbox, the setup records, and the five operations (read settings, write settings,
// read graph, backup, restore) walked one acknowledged step at a time with the answer time-out.
// It lives for the program's run, so answers that come after the window is gone end here; an
// operation ends when its window is released. The window attaches a view to be told what changed.
#include "AckStepPlan.h"
#include "DeviceUtils.h"
#include "UdpSetup.h"
#include "UdpState.h"

#include <pugixml.hpp>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class IUdpLinkView {
 public:
  virtual ~IUdpLinkView() = default;
  virtual void ButtonsChanged() {}
  virtual void ProgressChanged() {}
  // A read completed: show memory 1 and the user setup, fill the lists, enable the pages.
  virtual void SettingsRead() {}
  // A write completed: the lists keep their selection.
  virtual void SettingsWritten() {}
  virtual void GraphChanged() {}
};

struct TQXUdpButtons {
  bool Read = true, Write = false, Backup = true, Restore = true, Graph = true;
  bool operator==(const TQXUdpButtons&) const = default;
};

class TQXUdpLink {
 public:
  static constexpr int kTimeoutMs = 5000, kGraphTimeoutMs = 20000, kAfterGraphMs = 3000;
  using TPoint = std::pair<double, double>;

  TQXUdpLink();
  ~TQXUdpLink();

  TQXUdpState State;
  std::array<TQXUdpMemory, kUdpMemories> Memory;
  TQXUdpUser User50, User40;
  // Voltage, current and temperature of the last graph read.
  std::array<std::vector<TPoint>, 3> Graph;

  // The model: its type code (memory count, block lengths, jump table). The window sets its
  // device's model when it is shown; the operations run on the model set last.
  void SetModel(uint8_t type);
  // A toolbox window is made for the model `type`: it starts from nothing read. An operation
  // still running ends, the pages wait for a completed read, writing is disabled, no curve is
  // kept; the records of another model are emptied. Those of the same model stay, unmarked: a
  // write sends only what was changed in this window.
  void NewWindow(uint8_t type);
  // The window is released: a running operation ends without a message (the window's close
  // sends the closing frame) and no later answer continues it.
  void EndOperation();
  // The port was closed: a running operation ends at once with one message; what a write did not
  // send stays marked, and no time-out comes for it.
  void PortClosed();
  uint8_t Type() const { return type_; }
  TQXUdpUser& UserRecord() { return UdpFamily50(type_) ? User50 : User40; }

  void Attach(IUdpLinkView* view) { view_ = view; }
  void Detach(IUdpLinkView* view) {
    if (view_ == view) view_ = nullptr;
  }

  const TQXUdpButtons& Buttons() const { return buttons_; }
  int ProgressMax() const { return progressMax_; }
  int ProgressPos() const { return progressPos_; }
  bool PagesEnabled() const { return pagesEnabled_; }
  int TimeoutMs() const { return seq_.TimeoutMs(); }

  // Operations; false when not started (busy charger, closed port, another one runs).
  bool CheckConnection();
  bool StartRead();
  bool StartWrite();
  bool StartGraph(int channel);
  bool StartBackup(const std::string& file);
  bool StartRestore(const std::string& file);

  // Every cut answer that is no status telegram (lone ACK or NAK, FF...CR block).
  void ProcessReceivedData(const Bytes& answer);
  // Sees each answer evaluated while an operation runs, before the evaluation (tests, tracing).
  std::function<void(const Bytes&)> Tap;
  // The charger did not answer within the time-out.
  void TimeoutUPDTimer();

  // The graph as "DUMP;" lines for the channel read; handed to evaluation by TransferGraph.
  std::vector<Bytes> GraphLines() const;
  void TransferGraph();

  // Edits of the window.
  void MarkMemoryChanged(int memory);
  void MarkUserChanged();
  void CopyMemory(int from, int to);
  bool UserChanged() const { return User50.Changed || User40.Changed; }

  // The answer filter: a single character stays; a text without FF or CR becomes empty; else
  // every FF and CR is removed.
  static Bytes CleanupString(const Bytes& answer);
  // Ends the link's timer (tests with their own host; program end).
  void ReleaseTimer() { seq_.ReleaseTimer(); }

 private:
  enum class TOp { None, Read, Write, Graph, Backup, Restore };
  TOp RunningOp() const;
  // No operation runs and the charger may be addressed (the messages of CheckConnection).
  bool Ready();
  bool Begin(TOp op, int base, int timeoutMs);
  // The opening frame, its wait, and the first step of the operation.
  void Open(TOp op, int base, int timeoutMs);
  void SetFlags(TOp op);
  void SetButtons(bool r, bool w, bool b, bool rs, bool g);
  void SetProgress(int max, int pos);
  void SendCommands();
  void Send(const Bytes& payload);
  // The command of a step; empty when the step is passed over.
  Bytes Command(int step);
  bool Completion(int step);
  void EndSequence();
  void Fail(const std::string& reason);
  // Ends the running operation: write disabled, the closing frame, the message.
  void Abort(const std::string& log, const std::string& text);
  void EvaluateBlock(const Bytes& block);
  size_t ExpectedLength(int step) const;
  bool StoreDump(int index, const std::string& data);
  bool SaveDump(std::string& error);
  bool LoadRestore(const std::string& file, std::string& error);

  TQXAckSequence seq_;
  uint8_t type_ = 63;
  TQXStepJumps jumps_;
  IUdpLinkView* view_ = nullptr;
  TQXUdpButtons buttons_;
  int progressMax_ = 0, progressPos_ = 0;
  bool pagesEnabled_ = false;
  bool starting_ = false;
  bool abandoned_ = false;  // released while the opening frame's wait runs
  bool blockSeen_ = false;
  int graphChannel_ = 1;
  std::unique_ptr<pugi::xml_document> dump_;
  std::string dumpFile_;
  // Restore payloads by step, checked before the first is sent.
  std::vector<std::pair<int, Bytes>> restore_;
  // When each memory (index 0..59; 60 the user setup) was last edited and when this write sent each
  // of its three blocks (name, setup, steps; the user setup's 701..703), on one clock: a write's end
  // clears only the marks of memories whose every block of the model's plan it sent after their
  // last edit (an edit to a memory whose block the write had passed goes out with the next write;
  // the 40 and 45 have no 703).
  std::array<uint64_t, kUdpMemories + 1> editedAt_{};
  std::array<std::array<uint64_t, 3>, kUdpMemories + 1> sentAt_{};
  bool SentWholeAfterEdit(size_t record) const;
  uint64_t editClock_ = 0;
  void Edited(size_t record) { editedAt_[record] = ++editClock_; }
};

TQXUdpLink& UdpLink();
// A fresh link (tests).
void ResetUdpLink();

// The link as the main window sees the toolbox window's protocol: releasing the window ends the
// link's running operation and lets its answer timer go (the next operation takes a new one).
class TQXUdpWindowLink : public IToolboxProtocol {
 public:
  void Release() override {
    UdpLink().EndOperation();
    UdpLink().ReleaseTimer();
  }
  void PortClosed() override { UdpLink().PortClosed(); }
};
