#pragma once
// The program's toolbox windows: each family's window library registers its windows under the
// class names that its drivers' descriptors name (RegisterToolboxWindows calls them all, at
// start-up). The factory builds the current device's window hidden, owned by the main window,
// together with the protocol object from the descriptor, and makes both known while the window
// exists: the protocol object to the framings (RegisterToolboxProtocol), the window to the
// redraws that read options back from the data set.
#include "ToolboxWindowRegistry.h"
#include "ToolboxWindows.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class IDataSetToolbox;

// The toolbox windows of every driver family. Safe to call repeatedly.
void RegisterToolboxWindows();

class TQXToolboxWindowFactory : public IToolboxWindowFactory {
 public:
  // Owner of the windows (the main window; may be set later).
  QPointer<QWidget> Owner;
  // Makes a window known to the redraws (null toolbox: forget that class).
  std::function<void(const std::string& className, IDataSetToolbox* toolbox)> RegisterDataSetToolbox;
  // Redraw of the shown data set that a toolbox asks for after an option changed.
  std::function<void()> GrafikNeuanzeige;
  // Shows a channel (0-based) in the window: a toolbox may show the channel it acts on (the
  // Akkumatik's Senden/START/STOP).
  std::function<void(int channel)> ShowChannel;

  std::unique_ptr<IToolboxWindow> CreateToolbox(const TQXToolboxDescriptor& toolbox, uint8_t deviceType,
                                                IQXReceiveContext& session) override;
};
