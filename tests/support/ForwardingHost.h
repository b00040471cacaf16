#pragma once
// A test host that answers as another test host does (its clock, timers, boxes, choosers and
// queue); a test overrides only what it answers its own way, and the other host's scripted
// answers and record of what was shown stay the ones the test reads.
#include "HostServices.h"

#include <functional>
#include <memory>
#include <string>

class TForwardingHost : public TFakeHost {
 public:
  explicit TForwardingHost(TFakeHost& inner) : inner_(inner) {}
  TDateTime Now() override { return inner_.Now(); }
  int64_t TickMs() override { return inner_.TickMs(); }
  void Delay(int ms) override { inner_.Delay(ms); }
  std::unique_ptr<ITimer> CreateTimer() override { return inner_.CreateTimer(); }
  int MessageBox(TMsgKind kind, const std::string& text, const std::string& caption, int buttons) override {
    return inner_.MessageBox(kind, text, caption, buttons);
  }
  std::string ChooseOpenFile(const std::string& c, const std::string& d, const std::string& f) override {
    return inner_.ChooseOpenFile(c, d, f);
  }
  std::string ChooseSaveFile(const std::string& c, const std::string& d, const std::string& f, const std::string& n,
                             bool askOverwrite) override {
    return inner_.ChooseSaveFile(c, d, f, n, askOverwrite);
  }
  void PostToMain(std::function<void()> f) override { inner_.PostToMain(std::move(f)); }
  void Beep() override { inner_.Beep(); }

 protected:
  TFakeHost& inner_;
};

// A host whose first box stays open while `whileOpen` runs (the user has not answered yet: timers
// tick and devices talk on behind it); boxes shown meanwhile return at once.
class TBoxKeptOpenHost : public TForwardingHost {
 public:
  using TForwardingHost::TForwardingHost;
  std::function<void()> whileOpen;
  int MessageBox(TMsgKind kind, const std::string& text, const std::string& caption, int buttons) override {
    const int answer = TForwardingHost::MessageBox(kind, text, caption, buttons);
    if (++depth_ == 1 && whileOpen) whileOpen();
    --depth_;
    return answer;
  }

 private:
  int depth_ = 0;
};
