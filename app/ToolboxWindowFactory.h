#pragma once
// The program's toolbox windows: each Qt toolbox unit registers its window class under the class
// name that its driver's descriptor names (one explicit call in RegisterToolboxWindows, at
// start-up). The factory builds the current device's window hidden, owned by the main window,
// together with the protocol object from the descriptor, and makes both known while the window
// exists: the protocol object to the framings (RegisterToolboxProtocol), the window to the
// redraws that read options back from the data set.
#include "ToolboxWindows.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class IDataSetToolbox;
class IToolboxProtocol;
class TQXToolboxFrame;

// What a toolbox window is built with.
struct TToolboxWindowContext {
  QWidget* Owner = nullptr;              // the main window
  uint8_t DeviceType = 0;
  const TToolboxEntry* Entry = nullptr;  // class, caption, log names
  IToolboxProtocol* Protocol = nullptr;  // the descriptor's protocol object; null without one
  std::function<void()> GrafikNeuanzeige;  // redraws the shown data set; may be empty
};

// A new hidden window of the class; null when it cannot be built.
using ToolboxWindowCreator = std::function<TQXToolboxFrame*(const TToolboxWindowContext&)>;

// Registers (or replaces) the window of a toolbox class.
void RegisterToolboxWindow(const std::string& className, ToolboxWindowCreator create);
void UnregisterToolboxWindow(const std::string& className);
bool IsToolboxWindowRegistered(const std::string& className);
// The toolbox windows of the program's Qt toolbox units. Safe to call repeatedly.
void RegisterToolboxWindows();

class TQXToolboxWindowFactory : public IToolboxWindowFactory {
 public:
  // Owner of the windows (the main window; may be set later).
  QPointer<QWidget> Owner;
  // Makes a window known to the redraws (null toolbox: forget that class).
  std::function<void(const std::string& className, IDataSetToolbox* toolbox)> RegisterDataSetToolbox;
  // Redraw of the shown data set that a toolbox asks for after an option changed.
  std::function<void()> GrafikNeuanzeige;

  std::unique_ptr<IToolboxWindow> CreateToolbox(const TToolboxEntry& entry, uint8_t deviceType) override;
};
