/*
 * Shows the logging options kept in an INI store, writes them back when the dialog closes, and
 * turns the same keys into live log outputs. Each show collapses the dialog and reloads the
 * widgets; closing runs through done(), which saves, starts the console if wanted, and then
 * applies. Applying reads the INI store and not the widgets, so saving has to come first. The
 * static variant needs no window and does the real work for both callers. The on/off state lives
 * in loggingOn_; it has no key of its own and is kept under the pipe's "Enabled" key.
 */
#include "LoggingSettings_Form.h"
#include "platform/QtText.h"

#include "DateTime.h"
#include "LiveHelpers.h"
#include "Log.h"
#include "platform/NumberField.h"
#include "StartupLogic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

// The index ties four things together: this key, the caption in kSessionCaptions, the check box in
// Logging_Session and the entry of SiSessions(). Moving an entry in one of them alone would make a
// box switch a different session.
const char* const kLoggingSessionKeys[8] = {"LogCommon", "LogUseractions", "LogMethode",   "LogDeviceMethode",
                                            "LogDevice", "LogSerialData",  "LogSerialNG", "LogCoreHandling"};

namespace {
// Only shown to the user, never stored. Entry 2, "Methods", for example, labels the box saved
// under "LogMethode".
const char* const kSessionCaptions[8] = {"Common",
                                         "Useraction",
                                         "Methods",
                                         "Methods Device",
                                         "Device (Method results)",
                                         "Serialport Data",
                                         "Serialport Information",
                                         "\"Quorvix\" \"Core\""};
}  // namespace

// Builds the widgets with neutral states only: logging off and the advanced groups hidden. Stored
// values arrive later, in showEvent(), because SettingsIni is still null here.
TLoggingSettings::TLoggingSettings(QWidget* parent) : QDialog(parent) {
  setObjectName("LoggingSettings");
  SetNumberOfProgram(this);
  setWindowTitle("Logging Settings ...");
  auto* top = new QVBoxLayout(this);

  auto* common = new QGroupBox(" Logging Common ", this);
  auto* cl = new QVBoxLayout(common);
  auto* sw = new QHBoxLayout;
  LoggingOnOff = new QToolButton(common);
  LoggingOnOff->setObjectName("LoggingOnOff");
  LoggingOnOff->setCheckable(true);
  sw->addWidget(LoggingOnOff);
  sw->addWidget(new QLabel("Enable / Disable the Logging for Quorvix", common));
  sw->addStretch();
  cl->addLayout(sw);
  Logging_StartConsole = new QCheckBox("Start the Logging Console with Quorvix", common);
  Logging_StartConsole->setObjectName("Logging_StartConsole");
  Logging_AksForConsole = new QCheckBox("If Quorvix starts ask for starting the LogConsole", common);
  Logging_AksForConsole->setObjectName("Logging_AksForConsole");
  // Usable only while Logging_StartConsole is checked; Logging_StartConsoleClick() keeps the two
  // in step.
  Logging_AksForConsole->setEnabled(false);
  cl->addWidget(Logging_StartConsole);
  cl->addWidget(Logging_AksForConsole);
  top->addWidget(common);

  auto* fileGroup = new QGroupBox(" Log to file ", this);
  auto* fl = new QVBoxLayout(fileGroup);
  Logging_File_LogToFile = new QCheckBox("Log to file", fileGroup);
  Logging_File_LogToFile->setObjectName("Logging_File_LogToFile");
  Logging_File_FilePath = new QLineEdit("Path ...", fileGroup);
  Logging_File_FilePath->setObjectName("Logging_File_FilePath");
  // Display only: loading fills it from LogFolder, and saving does not write it back.
  Logging_File_FilePath->setReadOnly(true);
  fl->addWidget(Logging_File_LogToFile);
  fl->addWidget(Logging_File_FilePath);
  top->addWidget(fileGroup);

  auto* buttons = new QHBoxLayout;
  Logging_ShowAdvancedOptions = new QPushButton("Show advanced Logging options ...", this);
  Logging_ShowAdvancedOptions->setObjectName("Logging_ShowAdvancedOptions");
  Logging_OkButton = new QPushButton("OK", this);
  Logging_OkButton->setObjectName("Logging_OkButton");
  buttons->addWidget(Logging_ShowAdvancedOptions);
  buttons->addStretch();
  buttons->addWidget(Logging_OkButton);

  NetworkGroup = new QGroupBox(" Log to Network ", this);
  auto* nl = new QGridLayout(NetworkGroup);
  Logging_LogToNetwork = new QCheckBox("Log to Network", NetworkGroup);
  Logging_LogToNetwork->setObjectName("Logging_LogToNetwork");
  Logging_TCPLocalHost = new QRadioButton("Localhost", NetworkGroup);
  Logging_TCPLocalHost->setObjectName("Logging_TCPLocalHost");
  Logging_TCPHostnameIP = new QRadioButton("Hostname / IP", NetworkGroup);
  Logging_TCPHostnameIP->setObjectName("Logging_TCPHostnameIP");
  Logging_TCPHostnameIP_Input = new QLineEdit(NetworkGroup);
  Logging_TCPHostnameIP_Input->setObjectName("Logging_TCPHostnameIP_Input");
  // 1 to 65535 is the range of usable TCP port numbers.
  Logging_TCPPort = NumberSpin(NetworkGroup, 1, 65535, 1, "Logging_TCPPort");
  nl->addWidget(Logging_LogToNetwork, 0, 0, 1, 2);
  nl->addWidget(Logging_TCPLocalHost, 1, 0);
  nl->addWidget(Logging_TCPHostnameIP, 2, 0);
  nl->addWidget(Logging_TCPHostnameIP_Input, 2, 1);
  nl->addWidget(new QLabel("TCP Port", NetworkGroup), 3, 0);
  nl->addWidget(Logging_TCPPort, 3, 1);
  top->addWidget(NetworkGroup);

  AdvancedGroup = new QGroupBox(" Logging Advanced ", this);
  auto* al = new QGridLayout(AdvancedGroup);
  al->addWidget(new QLabel("Loglevel", AdvancedGroup), 0, 0);
  Logging_LogLevel = new QComboBox(AdvancedGroup);
  Logging_LogLevel->setObjectName("Logging_LogLevel");
  // The position in this list is the stored level, from 0 for "Debug" to 5 for "Fatal". A new
  // entry also needs the 0 to 5 range checks changed in both places that read "SetLogLevel".
  Logging_LogLevel->addItems({"Debug", "Verbose", "Message", "Warning", "Error", "Fatal"});
  al->addWidget(Logging_LogLevel, 0, 1);
  al->addWidget(new QLabel("Sessions", AdvancedGroup), 1, 0);
  for (int i = 0; i < 8; ++i) {
    auto* box = new QCheckBox(kSessionCaptions[i], AdvancedGroup);
    box->setObjectName(QString("Logging_Session_%1").arg(i + 1));
    Logging_Session[static_cast<size_t>(i)] = box;
    // Two boxes per row, with column 0 left to the label. Box 5, for example, lands in row 1 + 5 /
    // 2 = 3 and column 1 + 5 % 2 = 2.
    al->addWidget(box, 1 + i / 2, 1 + i % 2);
  }
  top->addWidget(AdvancedGroup);
  top->addLayout(buttons);

  connect(LoggingOnOff, &QToolButton::pressed, this, [this] { LoggingOnOffMouseDown(); });
  connect(Logging_ShowAdvancedOptions, &QPushButton::clicked, this, [this] { Logging_ShowAdvancedOptionsClick(); });
  // clicked comes from the user and not from setChecked(), so code that sets this box has to call
  // the handler itself.
  connect(Logging_StartConsole, &QCheckBox::clicked, this, [this] { Logging_StartConsoleClick(); });
  // accept() ends in done(), where the saving happens. Esc and the window's close button get there
  // through reject().
  connect(Logging_OkButton, &QPushButton::clicked, this, [this] { accept(); });
  SetLoggingOn(false);
  Collapse();
}

// Keeps flag, button state and caption together. The other methods ask loggingOn_ and not the
// button, so the state should change only through here.
void TLoggingSettings::SetLoggingOn(bool on) {
  loggingOn_ = on;
  QSignalBlocker b(LoggingOnOff);
  LoggingOnOff->setChecked(on);
  LoggingOnOff->setText(on ? "ON" : "OFF");
}

// The size is adjusted after hiding, so that the window gives up the room of the two groups.
// Hidden controls keep their values and are still saved.
void TLoggingSettings::Collapse() {
  expanded_ = false;
  NetworkGroup->hide();
  AdvancedGroup->hide();
  Logging_ShowAdvancedOptions->setText("Show advanced Logging options ...");
  adjustSize();
}

void TLoggingSettings::Expand() {
  expanded_ = true;
  NetworkGroup->show();
  AdvancedGroup->show();
  Logging_ShowAdvancedOptions->setText("Remove advanced Logging options ...");
  adjustSize();
}

void TLoggingSettings::Logging_ShowAdvancedOptionsClick() {
  if (expanded_)
    Collapse();
  else
    Expand();
}

// Switching off also clears the file and network boxes, because any one enabled output counts as
// logging being on at the next load. Switching on sets just the switch, which is saved as the pipe
// output; file and network stay as the user left them.
void TLoggingSettings::LoggingOnOffMouseDown() {
  if (loggingOn_) {
    SetLoggingOn(false);
    Logging_File_LogToFile->setChecked(false);
    Logging_LogToNetwork->setChecked(false);
    Logging_StartConsole->setChecked(false);
    // setChecked() above emits no clicked signal, so the dependent box is disabled by hand.
    Logging_StartConsoleClick();
  } else {
    SetLoggingOn(true);
  }
}

void TLoggingSettings::Logging_StartConsoleClick() { Logging_AksForConsole->setEnabled(Logging_StartConsole->isChecked()); }

void TLoggingSettings::showEvent(QShowEvent* e) {
  Collapse();
  Einstellungen_Laden();
  QDialog::showEvent(e);
}

// Without SettingsIni the widgets stay as they are. A missing key yields the default given in its
// call, so an empty store shows all sessions checked, level "Debug" and logging on.
void TLoggingSettings::Einstellungen_Laden() {
  SiMethode->LogDebug("LoggingSettings - Einstellungen Laden");
  if (!SettingsIni) return;
  const TOmniXML_INI& ini = *SettingsIni;
  Logging_StartConsole->setChecked(ini.ReadBool("Debug", "Start SmartInspect Console", false));
  Logging_AksForConsole->setChecked(ini.ReadBool("Debug", "Start Console nachfragen", false));
  // Brings the enabled state of the second box in line with the value just loaded.
  Logging_StartConsoleClick();
  const int level = ini.ReadInteger("Debug Sessions", "SetLogLevel", 0);
  // A stored level outside the list, such as 7, is shown as entry 0, "Debug".
  Logging_LogLevel->setCurrentIndex(level >= 0 && level <= 5 ? level : 0);
  for (size_t i = 0; i < 8; ++i) Logging_Session[i]->setChecked(ini.ReadBool("Debug Sessions", kLoggingSessionKeys[i], true));
  const bool tcp = ini.ReadBool("TCP Logging", "Enabled", false);
  Logging_LogToNetwork->setChecked(tcp);
  // Only one of the two radio buttons has to be set: they share a parent, so Qt unchecks the
  // other.
  const bool local = ini.ReadBool("TCP Logging", "Local TCP Logging", true);
  // "Hostname Logging" is stored for the second radio button but never decides.
  if (local)
    Logging_TCPLocalHost->setChecked(true);
  else
    Logging_TCPHostnameIP->setChecked(true);
  Logging_TCPHostnameIP_Input->setText(Q(ini.ReadString("TCP Logging", "Hostname", "127.0.0.1")));
  // The spin box limits a stored value outside its range to the nearest bound.
  Logging_TCPPort->setValue(ini.ReadInteger("TCP Logging", "Port", 4228));
  const bool file = ini.ReadBool("File Logging", "Enabled", false);
  Logging_File_LogToFile->setChecked(file);
  const bool pipe = ini.ReadBool("Pipe Logging", "Enabled", true);
  // One enabled output is enough for ON. With no keys stored the pipe defaults to true, so the
  // switch starts as ON even though file and network are off.
  SetLoggingOn(tcp || pipe || file);
  Logging_File_FilePath->setText(Q(LogFolder));
}

// Mirrors Einstellungen_Laden() key by key; a new option needs a line in both. Without SettingsIni
// nothing is written.
void TLoggingSettings::Einstellungen_Speichern() {
  SiMethode->LogDebug("LoggingSettings - Einstellungen Speichern");
  if (!SettingsIni) return;
  TOmniXML_INI& ini = *SettingsIni;
  ini.WriteBool("Debug", "Start SmartInspect Console", Logging_StartConsole->isChecked());
  ini.WriteBool("Debug", "Start Console nachfragen", Logging_AksForConsole->isChecked());
  ini.WriteInteger("Debug Sessions", "SetLogLevel", Logging_LogLevel->currentIndex());
  for (size_t i = 0; i < 8; ++i) ini.WriteBool("Debug Sessions", kLoggingSessionKeys[i], Logging_Session[i]->isChecked());
  ini.WriteBool("TCP Logging", "Enabled", Logging_LogToNetwork->isChecked());
  ini.WriteBool("TCP Logging", "Local TCP Logging", Logging_TCPLocalHost->isChecked());
  ini.WriteBool("TCP Logging", "Hostname Logging", Logging_TCPHostnameIP->isChecked());
  ini.WriteString("TCP Logging", "Hostname", Logging_TCPHostnameIP_Input->text().toUtf8().toStdString());
  ini.WriteInteger("TCP Logging", "Port", Logging_TCPPort->value());
  ini.WriteBool("File Logging", "Enabled", Logging_File_LogToFile->isChecked());
  // The master switch is stored here, since the pipe has no control of its own in the dialog.
  ini.WriteBool("Pipe Logging", "Enabled", loggingOn_);
}

// Depends only on its arguments and the global sessions, so it can run before any window exists.
// Level and session switches are set before the outputs are connected, and the overall switch
// comes last.
std::string TLoggingSettings::LoggingAktivieren(const TOmniXML_INI& Ini, const std::string& LogFolder, TDateTime Now,
                                                bool PipeDefault, const TLogStreamOptions& Stream) {
  const bool tcp = Ini.ReadBool("TCP Logging", "Enabled", false);
  const bool file = Ini.ReadBool("File Logging", "Enabled", false);
  const bool pipe = Ini.ReadBool("Pipe Logging", "Enabled", PipeDefault);
  const int level = Ini.ReadInteger("Debug Sessions", "SetLogLevel", 0);
  // Unlike the dialog, which falls back to 0, a level outside 0 to 5 leaves the current one in
  // force.
  if (level >= 0 && level <= 5) Si().Level = level;
  const auto& sessions = SiSessions();
  // Bounded by both lists: sessions beyond the eighth have no key and keep their state, and
  // surplus keys are not read.
  for (size_t i = 0; i < sessions.size() && i < 8; ++i)
    sessions[i]->Active = Ini.ReadBool("Debug Sessions", kLoggingSessionKeys[i], true);
  // Gets the same PipeDefault as the read above, so both treat a missing pipe key alike.
  const std::string conn = BuildLoggingConnections(Ini, LogFolder, Now, PipeDefault);
  TLogSinkOptions opts;
  opts.PipeFolder = LogFolder;
  opts.Stream = Stream;
  ApplyLoggingConnections(conn, opts);
  // With all three outputs off, logging is disabled as a whole, whatever the session switches say.
  Si().Enabled = tcp || pipe || file;
  return conn;
}

// Passes true as the pipe default, matching Einstellungen_Laden(), so a missing key means the same
// in the dialog and in effect.
void TLoggingSettings::LoggingAktivieren() {
  if (SettingsIni) LoggingAktivieren(*SettingsIni, LogFolder, SystemNow(), true, StreamOptions);
}

// The result code makes no difference: cancelling saves and applies too. The visibility test skips
// a call on a dialog that is not showing, and the work must precede QDialog::done(), which hides
// the window.
void TLoggingSettings::done(int r) {
  if (isVisible()) {
    Einstellungen_Speichern();
    if (Logging_StartConsole->isChecked()) StartSmartInspectConsole();
    LoggingAktivieren();
  }
  QDialog::done(r);
}
