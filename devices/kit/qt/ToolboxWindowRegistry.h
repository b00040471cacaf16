#pragma once
// The toolbox window classes: each family's window library registers its windows under the class
// names its drivers' descriptors name, in one call (RegisterLoggerWindows, ...); the program's
// factory builds the current device's window from here.
#include "DeviceUtils.h"
#include "ReceiveContext.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TQXToolboxFrame;

// What a toolbox window is built with.
struct TToolboxWindowContext {
  QWidget* Owner = nullptr;                        // the main window
  IQXReceiveContext* Session = nullptr;            // the session the window is made for; never null
  uint8_t DeviceType = 0;
  const TQXToolboxDescriptor* Toolbox = nullptr;   // class, caption, log names
  IToolboxProtocol* Protocol = nullptr;            // the descriptor's protocol object; null without one
  std::function<void()> GrafikNeuanzeige;          // redraws the shown data set; may be empty
  std::function<void(int)> SwitchSettingsToKanal;  // shows a channel (0-based); may be empty
};

// A new hidden window of the class; null when it cannot be built.
using ToolboxWindowCreator = std::function<TQXToolboxFrame*(const TToolboxWindowContext&)>;

// Registers (or replaces) the window of a toolbox class.
void RegisterToolboxWindow(const std::string& className, ToolboxWindowCreator create);
void UnregisterToolboxWindow(const std::string& className);
bool IsToolboxWindowRegistered(const std::string& className);
// The creator of a class; null when none is registered.
const ToolboxWindowCreator* ToolboxWindowCreatorOf(const std::string& className);
// The registered classes in name order.
std::vector<std::string> RegisteredToolboxWindows();
