#pragma once
// Device toolbox windows of the main window: creating, showing and closing the window of the
// current device. What a driver's window is (class, caption, what stops before it closes) is in
// its descriptor (TQXDriverDescriptor::Toolbox); the windows themselves come from a factory (Qt
// forms in the program, fakes in tests).
#include "DatasetDisplay.h"
#include "DeviceUtils.h"
#include "PortInterfaces.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

// A toolbox window as the main window handles it.
class IToolboxWindow {
 public:
  virtual ~IToolboxWindow() = default;
  // Shows the window non-modally.
  virtual void Show() = 0;
  // The session's device was made anew while the window stays (the same device chosen again):
  // the window hands the new driver the options it shows and becomes its sink again.
  virtual void BindDriver() = 0;
  // Disables one of its timers by name.
  virtual void DisableTimer(const std::string& name) = 0;
  // Stops its live polling and session.
  virtual void StopLiveabfrage() = 0;
  // Its device is left: stops everything the window and its protocol run for the device (timers,
  // polling, scripts, a read-out with its end step). Hiding the window never does.
  virtual void StopRunning() = 0;
  // Its close routine: stores the position while visible, closes and releases the window.
  virtual void Form_Close() = 0;
  // Closes and releases without storing anything.
  virtual void CloseRelease() = 0;
  // Writes the window's settings into the data set with that index of the current channel.
  virtual void SchreibeInDatensatz(int index) = 0;
  // What SchreibeInDatensatz writes into a new data set now (name=value lines), writing nothing.
  virtual TStringList NewDataSetParams() const = 0;
};

class TQXSession;

class IToolboxWindowFactory {
 public:
  virtual ~IToolboxWindowFactory() = default;
  // A new hidden window of the toolbox's class for that type code (owner: the main window).
  virtual std::unique_ptr<IToolboxWindow> CreateToolbox(const TQXToolboxDescriptor& toolbox, uint8_t deviceType,
                                                        IQXReceiveContext& session) = 0;
};

// The data-set update asks them to write their settings into a new data set (IDataSetToolboxSteps).
class TQXToolboxWindows : public IDataSetToolboxSteps {
 public:
  TQXToolboxWindows(TQXSession& session, IToolboxWindowFactory& factory, ISerialPortNG& serial);
  ~TQXToolboxWindows() override;

  // After every device change: creates the device's toolbox window unless its class has one; a
  // window that stays is bound to the new driver.
  void Geraet_GeraeteToolboxCreate(uint8_t deviceType);
  // "Geräte Toolbox...": the current device's own command (PowerCube's memory read-out, the
  // SM Unilog 2 tool), or shows the toolbox.
  void Geraet_GeraeteToolboxClick(uint8_t deviceType);
  // Before a device change, before loading a recording of another device and at exit.
  void GeraeteToolboxClose(uint8_t deviceType);

  // The window of a toolbox class; null while it has none.
  IToolboxWindow* Window(const std::string& className) const;
  IToolboxWindow* WindowFor(uint8_t deviceType) const;
  // The recording opened data set `index`: a window whose descriptor asks for it writes its
  // settings into that set.
  void SchreibeInDatensatz(uint8_t deviceType, int index) override;
  // What that window would write, for the data sets of a file written during a transfer.
  TStringList NewDataSetParams(uint8_t deviceType) override;

  // The main window's side of the operations.
  std::function<void()> PortOffenMitAufzeichnung;   // open the port with recording
  std::function<void(int)> SetTxIndicator;
  std::function<void()> StartTxTimer;
  std::function<void(const std::string&)> OpenProgram;  // starts an outside program
  std::string RegistryFile;  // where outside programs are looked up (default: the program's store)

 private:
  TQXSession& session_;
  IToolboxWindowFactory& factory_;
  ISerialPortNG& serial_;
  std::map<std::string, std::unique_ptr<IToolboxWindow>> windows_;  // the form variables
};
