/*
 * Routes requests for time, timers, dialogs and queued work through one process-wide host pointer,
 * which falls back to a built-in plain host when no other is set. Clock readings form a chain of
 * nested scopes on each thread, and a message box renews the innermost one because the user may
 * take long to answer. The fake host replaces real time by a counter: Advance moves it and fires
 * the timers that fall due on the way.
 */
#include "HostServices.h"

#include "DateTime.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// Keeps its settings but has no clock behind it, so the handler is stored and not called.
class PlainTimer : public ITimer {
 public:
  void SetInterval(int ms) override { interval_ = ms; }
  int Interval() const override { return interval_; }
  void SetEnabled(bool on) override { enabled_ = on; }
  bool Enabled() const override { return enabled_; }
  void SetOnTimer(std::function<void()> f) override { f_ = std::move(f); }

 private:
  int interval_ = 1000;
  bool enabled_ = false;
  std::function<void()> f_;
};

class PlainHost : public ICoreHost {
 public:
  TDateTime Now() override { return SystemNow(); }
  int64_t TickMs() override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
  void Delay(int ms) override {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  std::unique_ptr<ITimer> CreateTimer() override { return std::make_unique<PlainTimer>(); }
  int MessageBox(TMsgKind, const std::string&, const std::string&, int buttons) override {
    // The Yes bit wins here: mbOK | mbYes (5) gives mrYes, whereas FirstAnswer gives mrOk for the
    // same set.
    if (buttons & mbYes) return mrYes;
    return mrOk;
  }
  std::string ChooseOpenFile(const std::string&, const std::string&, const std::string&) override { return ""; }
  std::string ChooseSaveFile(const std::string&, const std::string&, const std::string&, const std::string&, bool) override {
    return "";
  }
  void PostToMain(std::function<void()> f) override {
    // The work runs at once on the calling thread, before PostToMain returns.
    if (f) f();
  }
  void Beep() override {}  // no windows, no sound
};

PlainHost gPlain;
// Not owned: whoever calls SetHost keeps the host alive while it is in use.
ICoreHost* gHost = &gPlain;

int FirstAnswer(int buttons) {
  if (buttons & mbOK) return mrOk;
  if (buttons & mbYes) return mrYes;
  if (buttons & mbNo) return mrNo;
  if (buttons & mbCancel) return mrCancel;
  return mrOk;
}

}  // namespace

ICoreHost::~ICoreHost() {
  // Ending a host that was already replaced leaves its successor in place.
  if (gHost == this) gHost = &gPlain;
}

ICoreHost& Host() { return *gHost; }
void SetHost(ICoreHost* host) { gHost = host ? host : &gPlain; }

// outer_ keeps the enclosing reading, so nested scopes must end in reverse order of their
// creation.
TClockReading::TClockReading() : now_(Host().Now()), outer_(host_detail::clockReading) {
  host_detail::clockReading = &now_;
}

TClockReading::~TClockReading() { host_detail::clockReading = outer_; }

void TClockReading::Refresh() {
  // An enclosing reading keeps its older time.
  if (TDateTime* r = host_detail::clockReading) *r = Host().Now();
}

int ShowMessageBox(TMsgKind kind, const std::string& text, const std::string& caption, int buttons) {
  const int answer = Host().MessageBox(kind, text, caption, buttons);
  TClockReading::Refresh();
  return answer;
}

void ShowMessage(const std::string& text) { ShowMessageBox(TMsgKind::Information, text, "Quorvix", mbOK); }

TFakeHost::FakeTimer::~FakeTimer() {
  if (host_) std::erase(host_->timers_, this);
}

void TFakeHost::FakeTimer::SetEnabled(bool on) {
  if (!host_) return;
  // Only the change from off to on sets the due time: enabling at tick 500 with interval 1000
  // gives 1500, and enabling again at 800 leaves it there.
  if (on && !enabled_) nextDue = host_->tick + interval_;
  enabled_ = on;
}

void TFakeHost::FakeTimer::Fire() {
  if (!enabled_ || !onTimer_) return;
  // The handler may end this timer (its owner released inside): it runs on a copy.
  const std::function<void()> f = onTimer_;
  f();
}

TFakeHost::~TFakeHost() {
  for (FakeTimer* t : timers_) {
    t->host_ = nullptr;
    t->enabled_ = false;
  }
}

std::unique_ptr<ITimer> TFakeHost::CreateTimer() {
  auto t = std::make_unique<FakeTimer>(this);
  // A plain pointer, as the caller owns the timer; the timer's destructor takes it off the list.
  timers_.push_back(t.get());
  return t;
}

int TFakeHost::MessageBox(TMsgKind kind, const std::string& text, const std::string& caption, int buttons) {
  shown.push_back({kind, text, caption, buttons});
  if (!answers.empty()) {
    int a = answers.front();
    answers.pop_front();
    return a;
  }
  return FirstAnswer(buttons);
}

std::string TFakeHost::ChooseOpenFile(const std::string&, const std::string& folder, const std::string&) {
  chooserFolders.push_back(folder);
  if (fileAnswers.empty()) return "";
  auto f = fileAnswers.front();
  fileAnswers.pop_front();
  return f;
}

std::string TFakeHost::ChooseSaveFile(const std::string& c, const std::string& d, const std::string& f,
                                      const std::string&, bool askOverwrite) {
  lastSaveAskedOverwrite = askOverwrite;
  // Open and save choosers share one queue of answers and one folder record, in call order.
  return ChooseOpenFile(c, d, f);
}

void TFakeHost::Advance(int ms) {
  const int64_t end = tick + ms;
  while (true) {
    FakeTimer* next = nullptr;
    // Chosen anew after each handler, which may create, stop or destroy timers. Equal due times go
    // to the timer created first. An interval of 0 would never get past end, so it is left out.
    for (auto* t : timers_)
      if (t->enabled_ && t->interval_ > 0 && t->nextDue <= end && (!next || t->nextDue < next->nextDue)) next = t;
    if (!next) break;
    now += static_cast<double>(next->nextDue - tick) / 86400000.0;
    tick = next->nextDue;
    // Moved on before Fire, since the handler may destroy the timer. From tick 0, interval 1000
    // and ms 2500 run the handler at 1000 and 2000.
    next->nextDue += next->interval_;
    next->Fire();
  }
  now += static_cast<double>(end - tick) / 86400000.0;
  tick = end;
}

void TFakeHost::RunPosted() {
  while (!posted.empty()) {
    // Work posted by a running function lands in the emptied vector and runs in the next round.
    auto batch = std::move(posted);
    posted.clear();
    for (auto& f : batch) f();
  }
}
