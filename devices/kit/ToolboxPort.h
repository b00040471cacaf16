#pragma once
// What a toolbox that commands its device may do with the program's serial port. The program
// implements it over its port and the main window's port handlers and sets it at start-up; tests
// set a fake. No Qt here.
#include "Types.h"

#include <functional>
#include <string>
#include <vector>

struct TQXState;

class IToolboxPort {
 public:
  // A port that ends while it is the one in use leaves none in use.
  virtual ~IToolboxPort();

  // The serial port is open.
  virtual bool Active() const = 0;
  // Writes the bytes as they are; false when the port is not open (nothing written).
  virtual bool Write(const Bytes& data) = 0;
  // Writes one output report to the USB HID device (report[0] is the report number); false
  // when no HID device is open or the write failed.
  virtual bool WriteReport(const Bytes& report) { return false; }
  // The port reported a communication error, or a write failed since the last write (the text
  // says why; empty for a plain communication error).
  virtual bool CommunicationError(std::string& text) const = 0;

  // The main window's port state: 0 closed, 1 open without recording, 2 open with recording.
  virtual int PortStatus() const = 0;
  // A device and a port are chosen in the device dialog (opening can be tried).
  virtual bool PortChosen() const { return true; }
  // Runs the main window's port handler for that state with the toolbox as sender (the device's
  // own live hooks are not triggered).
  virtual void SetPortStatus(int status) = 0;

  // Bytes per receive cluster (negative: the port hands on what it has when the line is idle).
  virtual int ClusterSize() const = 0;
  virtual void SetClusterSize(int bytes) = 0;
  virtual void SetDTR(bool on) = 0;
  virtual void SetRTS(bool on) = 0;
  // The event character ends a cluster when on.
  virtual void SetEventChar(bool on, char c) = 0;
  // New baud rate: the port is closed, set and opened again; false when it does not reopen.
  virtual bool ChangeBaud(int baud) = 0;

  // The live displays are not fed while set (read-outs).
  virtual void SetAnzeigeUnterdruecken(bool on) = 0;
  // The data sets are formed and the newest one is shown (end of a read-out).
  virtual void DatensatzLetztenNeuAnzeigen() = 0;
  // The send indicator of the status bar, reset after a while.
  virtual void ShowSending() {}
  // The receive indicator of the status bar for an answer that is no record.
  virtual void ShowAnswerReceived() {}
  // A read-out runs: the main window's port entries and its start/stop button stay disabled until
  // it ends, and a port chosen in the device dialog first aborts it through `abort`. Null: the
  // read-out ended and the entries are free again.
  virtual void LockPortEntries(std::function<void()> abort) {}
  // The main window's menu "Datei": a read-out disables it (no recording opened or saved under
  // it) and enables it again when it ends.
  virtual void EnableFileMenu(bool on) {}
  // A telegram the toolbox made, evaluated like one received from the device (mode 0); false
  // when it was refused or not recorded.
  virtual bool EvaluateReceived(const Bytes& telegram) { return false; }
  // What the device holds back that is whole is evaluated as received now, as the port's close
  // does (a read-out that ends in silence keeps what came).
  virtual void EvaluateHeld() {}
};

// The port the toolboxes use; null until the program (or a test) sets one.
IToolboxPort* ToolboxPort();
void SetToolboxPort(IToolboxPort* port);
// A device and a port are chosen in the device dialog (a window may open the port on its own).
// False without a toolbox port.
bool ToolboxPortChosen();
// End of a read-out: the session's display is released and the newest data set is shown.
void ShowReadOutResult(TQXState& state);
// A driver's cut came from the port's close (no toolbox port is open): a read-out ends at once.
// With the port still open the cut is the release's, whose own end takes the answer on its way.
bool CutByPortClose();

// Opens the port with recording when it does not record ("Port wurde durch Toolbox geöffnet");
// when it still does not, shows "Aufzeichnung konnte nicht aktiviert werden!" and "Fehler bei
// Öffnen des ComPorts!" and gives false.
bool ToolboxCheckPortStatus();
// The message of an action refused while the window's read-out or write `running` (its name, as
// the window shows it) runs; they share the send path, and one would break the other.
std::string RefusedWhileRunning(const std::string& running);

// What a cut (the port's close, an answer time-out, the device left) left of the commands the
// user gave: nothing of it goes out later, and the user is told. The cause ("Der Port wurde
// geschlossen.", "Das Gerät wurde verlassen.") comes first, each line after an empty line, in
// one box; nothing is shown without lines.
std::string PortClosedCause();
std::string DeviceLeftCause();
// A write failed: "Der Port ist nicht geöffnet." when it is closed, else that the send failed.
std::string WriteFailedCause();
void TellUnsent(const std::string& cause, const std::vector<std::string>& lines);
// The lines: "\"STOP\" wurde nicht gesendet." for a command of which nothing went out; "Vom
// letzten \"Senden\" wurde gesendet: a, b. Nicht gesendet: c." for one cut between its writes
// (nothing without unsent parts); "Nicht gesendet: a, b." for commands named by their writes.
std::string NotSentLine(const std::string& command);
std::string PartlySentLine(const std::string& command, const std::vector<std::string>& sent,
                           const std::vector<std::string>& unsent);
std::string NotSentListLine(const std::vector<std::string>& writes);
// The parts joined with ", ".
std::string JoinNames(const std::vector<std::string>& parts);
