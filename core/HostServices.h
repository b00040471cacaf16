#pragma once
// Services that core and device code get from the program: clock, timers, the responsive wait,
// message boxes and file choosers. The application implements them with Qt; tests use fakes.
#include "Types.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Message box buttons and answers (the values of the run-time library).
enum TMsgButton : int { mbOK = 1, mbCancel = 2, mbYes = 4, mbNo = 8, mbAbort = 16, mbRetry = 32, mbIgnore = 64 };
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };
enum class TMsgKind { Information, Warning, Error, Confirmation };

class ITimer {
 public:
  virtual ~ITimer() = default;
  virtual void SetInterval(int ms) = 0;
  virtual int Interval() const = 0;
  virtual void SetEnabled(bool on) = 0;
  virtual bool Enabled() const = 0;
  virtual void SetOnTimer(std::function<void()> f) = 0;
  // False once the host that made it has ended: it never fires again. One kept across hosts
  // (an object living for the program's run) is made anew on the host in use.
  virtual bool Live() const { return true; }
};

class ICoreHost {
 public:
  // A host that ends while it is in use leaves the plain host in its place.
  virtual ~ICoreHost();
  virtual TDateTime Now() = 0;
  // Milliseconds of a monotonic clock.
  virtual int64_t TickMs() = 0;
  // Waits while keeping the program responsive (events keep flowing).
  virtual void Delay(int ms) = 0;
  virtual std::unique_ptr<ITimer> CreateTimer() = 0;
  // buttons: a set of TMsgButton; answers a TModalResult.
  virtual int MessageBox(TMsgKind kind, const std::string& text, const std::string& caption, int buttons) = 0;
  // Empty when the user cancels.
  virtual std::string ChooseOpenFile(const std::string& caption, const std::string& folder, const std::string& filter) = 0;
  // askOverwrite false: the chooser asks nothing about an existing file (the caller asks itself).
  virtual std::string ChooseSaveFile(const std::string& caption, const std::string& folder, const std::string& filter,
                                     const std::string& defaultName, bool askOverwrite = true) = 0;
  // Runs queued work on the main thread later (from any thread).
  virtual void PostToMain(std::function<void()> f) = 0;
  // The system's short signal sound.
  virtual void Beep() = 0;
};

// The host in use; a plain one (system clock, no windows, answers OK/Yes) until the program sets its own.
ICoreHost& Host();
void SetHost(ICoreHost* host);  // nullptr restores the plain host

// One clock reading for the telegrams of a received chunk: while a TClockReading lives on a thread,
// HostNow() there answers the time it was taken. A wait (Delay) or a message box takes it anew.
class TClockReading {
 public:
  TClockReading();
  ~TClockReading();
  TClockReading(const TClockReading&) = delete;
  TClockReading& operator=(const TClockReading&) = delete;
  // Takes the reading of this thread anew (no reading: nothing happens).
  static void Refresh();

 private:
  TDateTime now_;
  TDateTime* outer_;
};
namespace host_detail {
inline thread_local TDateTime* clockReading = nullptr;
inline thread_local int programWaits = 0;
}

// One of the program's own waits that keeps events flowing (Delay, a pass of the pending events)
// while it lives; an end the system asked for runs only once none is under way on its thread.
class TProgramWait {
 public:
  TProgramWait() { ++host_detail::programWaits; }
  ~TProgramWait() { --host_detail::programWaits; }
  TProgramWait(const TProgramWait&) = delete;
  TProgramWait& operator=(const TProgramWait&) = delete;
  static bool Running() { return host_detail::programWaits > 0; }
};

inline TDateTime HostNow() {
  if (const TDateTime* r = host_detail::clockReading) return *r;
  return Host().Now();
}
inline void Delay(int ms) {
  {
    TProgramWait wait;
    Host().Delay(ms);
  }
  TClockReading::Refresh();
}
// Waits in short steps while `waiting` holds, at most `maxMs` of the host's clock (an answer
// already asked for, taken before a read-out ends).
inline void DelayWhile(const std::function<bool()>& waiting, int maxMs) {
  const int64_t end = Host().TickMs() + maxMs;
  while (waiting() && Host().TickMs() < end) Delay(10);
}
int ShowMessageBox(TMsgKind kind, const std::string& text, const std::string& caption = "Quorvix", int buttons = mbOK);
void ShowMessage(const std::string& text);

// A host for tests: a settable clock, manual timers, scripted answers and a record of what was shown.
class TFakeHost : public ICoreHost {
 public:
  class FakeTimer : public ITimer {
   public:
    explicit FakeTimer(TFakeHost* h) : host_(h) {}
    ~FakeTimer() override;
    void SetInterval(int ms) override { interval_ = ms; }
    int Interval() const override { return interval_; }
    // A timer whose host has ended stays off.
    void SetEnabled(bool on) override;
    bool Enabled() const override { return enabled_; }
    void SetOnTimer(std::function<void()> f) override { onTimer_ = std::move(f); }
    bool Live() const override { return host_ != nullptr; }
    void Fire();
    int64_t nextDue = 0;

   private:
    friend class TFakeHost;
    TFakeHost* host_;
    int interval_ = 1000;
    bool enabled_ = false;
    std::function<void()> onTimer_;
  };

  struct Shown {
    TMsgKind kind;
    std::string text, caption;
    int buttons;
  };

  TFakeHost() = default;
  // The timers it made and that outlive it never fire again and touch nothing of it.
  ~TFakeHost() override;
  TFakeHost(const TFakeHost&) = delete;
  TFakeHost& operator=(const TFakeHost&) = delete;

  TDateTime now = 45000.5;  // a fixed day at noon
  int64_t tick = 0;
  std::deque<int> answers;  // scripted message box answers; empty gives the first button's answer
  std::vector<Shown> shown;
  std::deque<std::string> fileAnswers;
  std::vector<std::string> chooserFolders;  // the folder each file chooser started in
  std::vector<std::function<void()>> posted;

  TDateTime Now() override { return now; }
  int64_t TickMs() override { return tick; }
  void Delay(int ms) override { Advance(ms); }
  std::unique_ptr<ITimer> CreateTimer() override;
  int MessageBox(TMsgKind kind, const std::string& text, const std::string& caption, int buttons) override;
  std::string ChooseOpenFile(const std::string&, const std::string&, const std::string&) override;
  std::string ChooseSaveFile(const std::string&, const std::string&, const std::string&, const std::string&,
                             bool askOverwrite) override;
  bool lastSaveAskedOverwrite = true;  // what the last save chooser was told
  void PostToMain(std::function<void()> f) override { posted.push_back(std::move(f)); }
  void Beep() override { ++beeps; }
  int beeps = 0;

  // Moves the clock on and fires due timers in order.
  void Advance(int ms);
  void RunPosted();

 private:
  std::vector<FakeTimer*> timers_;
};
