#pragma once
// The host services of the core layer on Qt: wall clock, monotonic clock, timers, the responsive
// wait, message boxes, file choosers and posting work to the main thread.
#include "HostServices.h"

#include <QString>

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
                             const std::string& defaultName) override;
  void PostToMain(std::function<void()> f) override;
};

// "Text|*.txt|Alle|*.*" (pairs of caption and pattern) to "Text (*.txt);;Alle (*.*)"; a filter
// without "|" is passed on unchanged.
QString QtFileFilter(const std::string& filter);
// The message box buttons as Qt standard buttons and a Qt answer back as a modal result.
int QtButtonsOf(int buttons);
int ModalResultOf(int qtButton);
