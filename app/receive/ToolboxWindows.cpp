#include "ToolboxWindows.h"

#include "DeviceUtils.h"
#include "HostServices.h"
#include "Log.h"
#include "Registry.h"
#include "Session.h"

TQXToolboxWindows::TQXToolboxWindows(TQXSession& session, IToolboxWindowFactory& factory, ISerialPortNG& serial)
    : RegistryFile(TQXRegistry::DefaultFileName()), session_(session), factory_(factory), serial_(serial) {}

TQXToolboxWindows::~TQXToolboxWindows() = default;

IToolboxWindow* TQXToolboxWindows::Window(const std::string& className) const {
  auto it = windows_.find(className);
  return it == windows_.end() ? nullptr : it->second.get();
}

IToolboxWindow* TQXToolboxWindows::WindowFor(uint8_t deviceType) const {
  const TQXToolboxDescriptor* t = ToolboxDescriptor(deviceType);
  return t ? Window(t->ClassName) : nullptr;
}

void TQXToolboxWindows::SchreibeInDatensatz(uint8_t deviceType, int index) {
  const TQXToolboxDescriptor* t = ToolboxDescriptor(deviceType);
  if (!t || !t->WritesNewDataSets) return;
  if (IToolboxWindow* w = Window(t->ClassName)) w->SchreibeInDatensatz(index);
}

TStringList TQXToolboxWindows::NewDataSetParams(uint8_t deviceType) {
  const TQXToolboxDescriptor* t = ToolboxDescriptor(deviceType);
  if (!t || !t->WritesNewDataSets) return {};
  const IToolboxWindow* w = Window(t->ClassName);
  return w ? w->NewDataSetParams() : TStringList{};
}

void TQXToolboxWindows::Geraet_GeraeteToolboxCreate(uint8_t deviceType) {
  SiMethode->LogDebug("QXMain - procedure TForm1.Geraet_GeraeteToolboxCreate");
  const TQXToolboxDescriptor* t = ToolboxDescriptor(deviceType);
  if (!t) return;
  if (IToolboxWindow* kept = Window(t->ClassName)) {
    kept->BindDriver();
    return;
  }
  if (auto w = factory_.CreateToolbox(*t, deviceType, session_)) windows_[t->ClassName] = std::move(w);
}

void TQXToolboxWindows::Geraet_GeraeteToolboxClick(uint8_t deviceType) {
  SiMethode->LogDebug("QXMain - procedure TForm1.Geraet_GeraeteToolboxClick");
  // A driver whose command is no window answers it itself.
  if (TQXDevice* dev = session_.Device(); dev && dev->DeviceType == deviceType) {
    // A command that cannot work here is not run (the menu entry is disabled with the reason).
    if (const std::string why = dev->Constants.ToolboxDisabledReason; !why.empty()) {
      SiDevice->LogWarning("Geräte Toolbox: " + why);
      return;
    }
    TQXToolboxCommand command{serial_, PortOffenMitAufzeichnung, SetTxIndicator, StartTxTimer, OpenProgram,
                              RegistryFile};
    if (dev->GeraeteToolboxClick(command)) return;
  }
  const TQXToolboxDescriptor* t = ToolboxDescriptor(deviceType);
  if (!t || !t->Showable) return;
  SiDevice->LogMessage(ToolboxLogName(*t) + t->ShowSuffix);
  if (IToolboxWindow* w = Window(t->ClassName)) w->Show();
}

void TQXToolboxWindows::GeraeteToolboxClose(uint8_t deviceType) {
  SiMethode->LogDebug("QXMain - procedure TForm1.GeraeteToolboxClose");
  // The driver stops first what it runs for its toolbox (also without a window); a transfer cut
  // by leaving the device ends as at the port's close.
  if (TQXDevice* dev = session_.Device(); dev && dev->DeviceType == deviceType) {
    dev->ToolboxClose();
    dev->CutTransfer();
  }
  const TQXToolboxDescriptor* t = ToolboxDescriptor(deviceType);
  if (!t) return;
  SiDevice->LogMessage(ToolboxLogName(*t) + t->CloseSuffix);
  auto it = windows_.find(t->ClassName);
  if (it == windows_.end()) return;
  // A window kept beyond its device sends nothing for a device that is no longer chosen.
  if (t->KeptOnClose) {
    it->second->StopRunning();
    return;
  }
  // Nothing may tick into a released window.
  std::unique_ptr<IToolboxWindow> w = std::move(it->second);
  windows_.erase(it);
  if (t->StopLiveabfrage) w->StopLiveabfrage();
  for (const auto& timer : t->Timers) w->DisableTimer(timer);
  w->StopRunning();
  if (t->WaitAfterStopMs > 0) Delay(t->WaitAfterStopMs);
  if (t->CloseWithoutPosition) w->CloseRelease();
  else w->Form_Close();
}
