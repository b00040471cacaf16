#pragma once
// The host services of the core layer on Qt: wall clock, monotonic clock, timers, the responsive
// wait, message boxes, file choosers and posting work to the main thread.
#include "HostServices.h"

#include <QString>

#include <cstdint>
#include <mutex>

// Local time from UTC milliseconds. The zone's offset is asked of the C library once per minute
// (which may look at the zone file) and kept; a minute whose start and end differ in offset (a
// daylight-saving change) asks for every reading, so the change shows at its exact time.
class TLocalClock {
 public:
  TDateTime At(int64_t utcMs);

 private:
  static int OffsetSeconds(int64_t utcSeconds);
  std::mutex mu_;
  int64_t minute_ = INT64_MIN;
  int offset_ = 0;
  bool changes_ = false;
};

class TQtHost : public ICoreHost {
 public:
  TQtHost();
  TDateTime Now() override;
  int64_t TickMs() override;
  // Runs the event loop until ms have passed; never longer (timers that fire later are left).
  void Delay(int ms) override;
  std::unique_ptr<ITimer> CreateTimer() override;
  int MessageBox(TMsgKind kind, const std::string& text, const std::string& caption, int buttons) override;
  std::string ChooseOpenFile(const std::string& caption, const std::string& folder, const std::string& filter) override;
  std::string ChooseSaveFile(const std::string& caption, const std::string& folder, const std::string& filter,
                             const std::string& defaultName, bool askOverwrite) override;
  void PostToMain(std::function<void()> f) override;
  void Beep() override;

 private:
  TLocalClock clock_;
};

// "Text|*.txt|Alle|*.*" (pairs of caption and pattern) to "Text (*.txt);;Alle (*.*)"; a filter
// without "|" is passed on unchanged.
QString QtFileFilter(const std::string& filter);
// The message box buttons as Qt standard buttons and a Qt answer back as a modal result.
int QtButtonsOf(int buttons);
int ModalResultOf(int qtButton);
