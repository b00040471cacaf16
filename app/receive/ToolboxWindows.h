#pragma once
// Device toolbox windows of the main window: which toolbox class serves a type code, and
// creating, showing and closing the window of the current device. The windows themselves come
// from a factory (Qt forms in the program, fakes in tests). A built driver names its toolbox
// class in its descriptor; the table serves the drivers not built yet.
#include "PortInterfaces.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// How a toolbox window is closed.
enum class TToolboxClose {
  Routine,         // its Form_Close (saves the position, closes and releases)
  OhnePosition,    // the main window closes and releases it itself, no position saved
};

struct TToolboxEntry {
  std::vector<uint8_t> Codes;
  std::string ClassName;
  std::string Caption;
  std::vector<std::string> Timers;        // the window's timers disabled before it is closed
  bool StopLiveabfrage = false;           // stop its live polling first
  bool StopAkkumatikAnswerTimer = false;  // the main window's AkkumatikAnswerTimer
  bool StopTimerDatenAnfordern = false;   // the main window's Timer_DatenAnfordern (also without a window)
  int WaitAfterStopMs = 0;                // responsive wait after stopping the timers
  TToolboxClose Close = TToolboxClose::Routine;
  bool Showable = true;                   // the menu button can show it
  bool KeptOnClose = false;               // the window stays when its device is left
  std::string LogName;                    // name in the Show and Close log lines
  std::string ShowSuffix = " Show";
  std::string CloseSuffix = ": Close";
};

// The 31 toolbox classes with their type codes.
const std::vector<TToolboxEntry>& ToolboxTable();
// The table's entry serving the type code; null for codes without a toolbox.
const TToolboxEntry* ToolboxEntryFor(uint8_t deviceType);
// The toolbox of a type code: the class its driver's descriptor names (with the table's stops
// and log names when the table lists that class), else the table's entry; none without either.
std::optional<TToolboxEntry> ToolboxEntryOf(uint8_t deviceType);

// A toolbox window as the main window handles it.
class IToolboxWindow {
 public:
  virtual ~IToolboxWindow() = default;
  // Shows the window non-modally.
  virtual void Show() = 0;
  // Disables one of its timers by name.
  virtual void DisableTimer(const std::string& name) = 0;
  // Stops its live polling and session.
  virtual void StopLiveabfrage() = 0;
  // Its close routine: stores the position while visible, closes and releases the window.
  virtual void Form_Close() = 0;
  // Closes and releases without storing anything.
  virtual void CloseRelease() = 0;
};

class IToolboxWindowFactory {
 public:
  virtual ~IToolboxWindowFactory() = default;
  // A new hidden window of the entry's class for that type code (owner: the main window).
  virtual std::unique_ptr<IToolboxWindow> CreateToolbox(const TToolboxEntry& entry, uint8_t deviceType) = 0;
};

class TQXToolboxWindows {
 public:
  TQXToolboxWindows(IToolboxWindowFactory& factory, ISerialPortNG& serial);
  ~TQXToolboxWindows();

  // After every device change: creates the device's toolbox window unless its class has one.
  void Geraet_GeraeteToolboxCreate(uint8_t deviceType);
  // "Geräte Toolbox...": the current device's own command (PowerCube's memory read-out), the
  // SM Unilog 2 tool, or shows the toolbox.
  void Geraet_GeraeteToolboxClick(uint8_t deviceType);
  // Before a device change, before loading a recording of another device and at exit.
  void GeraeteToolboxClose(uint8_t deviceType);

  // The window of a toolbox class; null while it has none.
  IToolboxWindow* Window(const std::string& className) const;
  IToolboxWindow* WindowFor(uint8_t deviceType) const;

  // The main window's side of the operations.
  std::function<void()> StopTimerDatenAnfordern;
  std::function<void()> StopAkkumatikAnswerTimer;
  std::function<void()> PortOffenMitAufzeichnung;   // open the port with recording
  std::function<void(int)> SetTxIndicator;
  std::function<void()> StartTxTimer;
  std::function<void(const std::string&)> OpenProgram;  // starts an outside program
  std::string RegistryFile;  // where the SM Unilog 2 tool is looked up (default: the program's store)

 private:
  void StartUnilog2Tool();

  IToolboxWindowFactory& factory_;
  ISerialPortNG& serial_;
  std::map<std::string, std::unique_ptr<IToolboxWindow>> windows_;  // the form variables
};
