/*
 * Walks a table of commands and sends the entries marked for use, at most one per step. Start sets
 * the position and takes the first step; later calls of Step go on from there, and the poll timer
 * starts the walk afresh. Each step ends the wait for the previous command before it may begin the
 * next.
 */
#include "SendTable.h"

#include <algorithm>

TQXSendTable::TQXSendTable(std::vector<Command> table, ICoreHost& host)
    : table_(std::move(table)), timeout_(host.CreateTimer()), poll_(host.CreateTimer()) {
  timeout_->SetInterval(timeoutMs_);
  timeout_->SetOnTimer([this] {
    timeout_->SetEnabled(false);
    awaited_ = kNone;
    if (onTimeout) onTimeout();
  });
  poll_->SetOnTimer([this] { Start(pollFrom_); });
}

void TQXSendTable::SetTable(std::vector<Command> table) {
  table_ = std::move(table);
  // Positions refer to the old table, so the walk and the awaited entry are reset with it.
  pos_ = 0;
  last_ = kNone;
  awaited_ = kNone;
}

void TQXSendTable::Use(size_t i, bool once) {
  if (i >= table_.size()) return;
  table_[i].use = true;
  table_[i].once = once;
}

void TQXSendTable::Drop(size_t i) {
  if (i >= table_.size()) return;
  table_[i].use = false;
  table_[i].once = false;
}

void TQXSendTable::DropRange(size_t from, size_t to) {
  for (size_t i = from; i <= to && i < table_.size(); ++i) Drop(i);
}

bool TQXSendTable::AnyUsed() const {
  return std::any_of(table_.begin(), table_.end(), [](const Command& c) { return c.use; });
}

int TQXSendTable::Step() {
  StopTimeout();
  awaited_ = kNone;
  const size_t end = End();
  while (pos_ < end && !table_[pos_].use) ++pos_;
  int sent = kNone;
  if (pos_ < end) {
    const size_t i = pos_;
    Command& c = table_[i];
    // Cleared before sendable is asked, so a refused one-time command is used up too, and a send
    // callback may mark it again with Use.
    if (c.once) c.use = false;
    if (!sendable || sendable(i)) {
      // Armed before the send, so a callback that stops the wait has the last word.
      ArmTimeout();
      last_ = static_cast<int>(i);
      awaited_ = last_;
      sent = last_;
      if (send) send(i, c);
    }
    // The send may have restarted or reset the walk.
    if (pos_ == i) ++pos_;
  }
  if (pos_ >= end) StopTimeout();
  if (afterStep) afterStep(sent);
  return sent;
}

int TQXSendTable::Start(size_t from) {
  pos_ = from;
  return Step();
}

void TQXSendTable::SetTimeout(int ms) {
  timeoutMs_ = std::max(1, ms);
  timeout_->SetInterval(timeoutMs_);
}

void TQXSendTable::ArmTimeout() {
  timeout_->SetEnabled(false);
  timeout_->SetInterval(timeoutMs_);
  timeout_->SetEnabled(true);
}

void TQXSendTable::StopTimeout() { timeout_->SetEnabled(false); }

void TQXSendTable::Touch() {
  // Restarts a running wait only; an expired or stopped one stays off.
  if (timeout_->Enabled()) ArmTimeout();
}

void TQXSendTable::StartPolling(int ms, size_t from) {
  pollFrom_ = from;
  poll_->SetEnabled(false);
  poll_->SetInterval(std::max(1, ms));
  poll_->SetEnabled(true);
}

void TQXSendTable::StopPolling() { poll_->SetEnabled(false); }

void TQXSendTable::StopWaiting() {
  StopTimeout();
  awaited_ = kNone;
}

void TQXSendTable::Reset() {
  for (auto& c : table_) c.use = c.once = false;
  pos_ = 0;
  last_ = kNone;
  awaited_ = kNone;
  StopTimeout();
  StopPolling();
}
