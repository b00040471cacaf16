/*
 * Carries the program start from choosing the user root to deciding on the first-start wizard.
 * RunStartupBody runs the steps in a fixed order and hands one TStartupResult through them, so
 * that later steps can use what earlier ones found. Settings.xml links most of them: it is vetted
 * first, then read for logging and the log path, and finally examined for the wizard. Shipped
 * files go into the user root without replacing what is there, except CleanUp.xml, which follows
 * the shipped version. The log file sink is shared state that outlives a call and is replaced
 * under gSinkMu.
 */
#include "StartupLogic.h"

#include "DateTime.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "IniFile.h"
#include "LiveHelpers.h"
#include "Log.h"
#include "Messages.h"
#include "StartupCleanUp.h"
#include "SysUtils.h"

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace fs = std::filesystem;

namespace {

// Anything at the path, a dangling link included.
bool Occupied(const std::string& path) {
  std::error_code ec;
  // A status that cannot be read counts as free. CopyNew still does not overwrite then, because
  // copy_options::none makes the copy fail on an existing target.
  const auto st = fs::symlink_status(path, ec);
  return !ec && fs::exists(st);
}

bool MakeDir(const std::string& path) {
  std::error_code ec;
  // create_directories returns false for a folder that is already there, so the second test turns
  // that case into success.
  return fs::create_directories(path, ec) || IsDirectory(path);
}

// One character is left standing, so the root "/" survives, while "/opt/app//" becomes "/opt/app".
// Callers append "/name" to the result and compare such paths as text.
std::string StripSeparator(std::string p) {
  while (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) p.pop_back();
  return p;
}

// Copies src to dst only when nothing is at dst, so nothing is overwritten or written through a link.
bool CopyNew(const std::string& src, const std::string& dst) {
  if (Occupied(dst)) return false;
  std::error_code ec;
  fs::copy_file(src, dst, fs::copy_options::none, ec);
  return !ec;
}

// Replaces dst by a copy of src (a link at dst is replaced, not followed).
bool CopyOver(const std::string& src, const std::string& dst) {
  std::string bytes;
  // The source is read completely before dst is touched, so a failed read leaves the old dst in
  // place.
  return ReadFileBytes(src, bytes) && WriteFileAtomic(dst, bytes);
}

std::vector<fs::path> SortedEntries(const std::string& folder) {
  std::vector<fs::path> out;
  std::error_code ec;
  // A missing or unreadable folder gives an empty list, and an error on the way ends the loop with
  // the entries found so far. Nothing is thrown, so callers need not test the folder first.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) out.push_back(it->path());
  // All in one folder: their names decide, compared as text (a path comparison splits each
  // path into its parts on every comparison).
  std::sort(out.begin(), out.end(), [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
  return out;
}

// Steps 12 and 13: the ordinary files of a shipped folder into the user's, never overwriting.
void CopyDefaultFolder(const std::string& from, const std::string& to) {
  SiCommon->LogDebug("Kopiere von  : " + from);
  SiCommon->LogDebug("Kopiere nach : " + to);
  for (const auto& p : SortedEntries(from)) {
    std::error_code ec;
    // is_directory follows links, so a link to a folder is skipped as well.
    if (fs::is_directory(p, ec)) continue;
    const std::string target = to + "/" + p.filename().string();
    if (Occupied(target)) {
      SiCommon->LogWarning("NO COPY ---> " + p.string() + "   -> VORHANDEN");
    } else {
      SiCommon->LogDebug("copy ---> " + p.string());
      CopyNew(p.string(), target);
    }
  }
}

void EnsureUserFolder(const std::string& path, const std::string& label, const std::string& suffix) {
  if (IsDirectory(path)) {
    SiCommon->LogDebug(label + " vorhanden - OK");
  } else {
    SiCommon->LogWarning(label + " nicht vorhanden ... erstelle Verzeichnis <CSIDL_APPDATA>\\Quorvix" + suffix);
    MakeDir(path);
  }
}

// Holds the sink that ApplyLoggingConnections added last, so the next call can remove exactly that
// one. Callers must hold gSinkMu while they use the reference.
std::shared_ptr<ILogSink>& StartupFileSink() {
  static std::shared_ptr<ILogSink> sink;
  return sink;
}
std::mutex gSinkMu;

// Step 8: the logging keys applied without the dialog.
std::string ApplyStartupLogging(const TOmniXML_INI& ini, const std::string& logFolder, TDateTime time) {
  if (ini.ReadBool("Debug", "Start SmartInspect Console", false)) {
    // The question appears only when this second key is set; otherwise the console starts unasked.
    if (ini.ReadBool("Debug", "Start Console nachfragen", false)) {
      if (ShowMessageBox(TMsgKind::Confirmation,
                         TranslateText("StartupLogic", "Soll die SmartInspect Console gestartet werden?"), "Quorvix",
                         mbYes | mbNo) == mrYes)
        StartSmartInspectConsole();
    } else {
      StartSmartInspectConsole();
    }
  }
  const bool tcp = ini.ReadBool("TCP Logging", "Enabled", false);
  const bool file = ini.ReadBool("File Logging", "Enabled", false);
  const bool pipe = ini.ReadBool("Pipe Logging", "Enabled", false);
  // Logging as a whole is on as soon as one of the three outputs is enabled.
  Si().Enabled = tcp || file || pipe;
  const int level = ini.ReadInteger("Debug Sessions", "SetLogLevel", 0);
  // A level outside 0 to 5 is ignored and the present one stays; a stored 7, for example, changes
  // nothing.
  if (level >= 0 && level <= 5) Si().Level = level;
  // The order must match SiSessions(), since keys[i] switches sessions[i]. A new key also needs
  // the limit of 8 in the loop raised.
  static const char* const keys[] = {"LogCommon", "LogUseractions", "LogMethode",   "LogDeviceMethode",
                                     "LogDevice", "LogSerialData",  "LogSerialNG", "LogCoreHandling"};
  const auto& sessions = SiSessions();
  // A session whose key is missing stays active, because the default is true.
  for (size_t i = 0; i < sessions.size() && i < 8; ++i) sessions[i]->Active = ini.ReadBool("Debug Sessions", keys[i], true);
  // PipeDefault is false like the default used for pipe above, so the string and Si().Enabled
  // agree when the key is missing.
  const std::string conn = BuildLoggingConnections(ini, logFolder, time, false);
  ApplyLoggingConnections(conn);
  return conn;
}

void ResetDeviceInis(const std::string& deviceDir) {
  auto t = SiCommon->TrackMethod("INI Dateien auf ersten Start Vorbereiten ...");
  int count = 0;
  for (const auto& p : SortedEntries(deviceDir)) {
    std::error_code ec;
    // symlink_status does not follow links, so an INI that is a link is left alone and its target
    // elsewhere is not changed.
    if (!fs::is_regular_file(fs::symlink_status(p, ec)) || !MatchesMask(p.filename().string(), "*.INI")) continue;
    ++count;
    SiCommon->LogDebug(std::to_string(count) + " - INI : " + p.string());
    TMemIniFile ini(p.string());
    // The device is marked as used and loses its stored ports, both serial and USB; other keys are
    // not touched here.
    ini.WriteInteger("Gerät", "Used", 1);
    ini.DeleteKey("serielle Schnittstelle", "Port");
    ini.DeleteKey("USB Schnittstelle", "Port");
    // The file is formatted only after the changes were written, since FormatIniFile works on the
    // path and not on ini.
    if (ini.UpdateFile()) FormatIniFile(p.string());
  }
}

}  // namespace

std::string ChooseUserRoot(const std::string& ProgramDir, const std::string& AppDataDir, bool* Portable) {
  const std::string prog = StripSeparator(ProgramDir);
  // Without the test for an empty folder, the lookup would become "/Settings.xml" in the root of
  // the file system.
  const bool portable = !prog.empty() && FileExists(prog + "/Settings.xml");
  if (Portable) *Portable = portable;
  // With Settings.xml in "/opt/q/" the root is "/opt/q"; otherwise a data folder "/home/u/data"
  // gives "/home/u/data/Quorvix". RunStartupBody builds the second form again for its comparison,
  // so both must change together.
  return portable ? prog : StripSeparator(AppDataDir) + "/Quorvix";
}

TShippedFolders FindShippedFolders(const std::string& ProgramDir) {
  TShippedFolders f;
  // The separator has to go before the path is split: for "/usr/bin/" filename() would be empty
  // and parent_path() would be "/usr/bin".
  const std::string prog = StripSeparator(ProgramDir);
  f.Data = f.Programs = prog;
  if (IsDirectory(prog + "/data")) {
    f.Data = prog + "/data";
  } else if (!IsDirectory(prog + "/Geraete")) {
    const fs::path prefix = fs::path(prog).parent_path();
    const fs::path share = prefix / "share" / "quorvix";
    // Both the folder name "bin" and an existing share folder are required. "/usr/bin" then gives
    // Data "/usr/share/quorvix" and Programs "/usr/lib/quorvix"; if either is missing, both stay
    // at the program folder.
    if (fs::path(prog).filename() == "bin" && IsDirectory(share.string())) {
      f.Data = share.string();
      f.Programs = (prefix / "lib" / "quorvix").string();
      f.System = true;
    }
  }
  const std::string rule = "70-quorvix-hid.rules";
  f.UdevRule = f.System ? (fs::path(prog).parent_path() / "lib" / "udev" / "rules.d" / rule).string()
                        : f.Data + "/udev/" + rule;
  return f;
}

std::string UdevRuleCommand(const std::string& RuleFile) {
  const std::string folder = fs::path(RuleFile).parent_path().string();
  // The comparison is on the exact text, so a path with a doubled separator or a link to one of
  // these folders gets the install command instead.
  if (folder == "/usr/lib/udev/rules.d" || folder == "/lib/udev/rules.d" || folder == "/etc/udev/rules.d")
    return "sudo udevadm trigger --subsystem-match=hidraw";
  // Inside single quotes a shell takes everything literally except the quote itself. It is
  // therefore closed, written escaped and opened again: "it's" becomes 'it'\''s'.
  return "sudo install -m 0644 '" + ReplaceAll(RuleFile, "'", "'\\''") + "' /etc/udev/rules.d/";
}

// An empty result means that the file is missing or parses. "Position1" stands for a parse error
// and "Position2" for a file that could not be read or an exception; both move the file aside, but
// only "Position1" shows a message.
std::string CheckSettingsFile(const std::string& Root, TDateTime Now, std::string* MovedTo) {
  const std::string file = Root + "/Settings.xml";
  if (!FileExists(file)) return "";
  std::string status;
  bool report = false;
  std::string message;
  try {
    std::string bytes;
    if (!ReadFileBytes(file, bytes)) {
      status = "Position2";
    } else {
      pugi::xml_document doc;
      const pugi::xml_parse_result r = doc.load_buffer(bytes.data(), bytes.size());
      if (!r) {
        status = "Position1";
        report = true;
        // The parser's offset is clamped to 0 up to the size, because it is used below as an
        // iterator distance and a search position.
        const size_t off = std::min<size_t>(static_cast<size_t>(std::max<ptrdiff_t>(r.offset, 0)), bytes.size());
        // The search starts one byte before the offset, so an error on a line break is counted to
        // the line it ends. With a break at index 3 and offset 6, begin is 4, the line is 2 and
        // LinePos is 3.
        const size_t lineStart = bytes.rfind('\n', off == 0 ? 0 : off - 1);
        const size_t begin = (lineStart == std::string::npos || off == 0) ? 0 : lineStart + 1;
        const size_t lineNo = 1 + static_cast<size_t>(std::count(bytes.begin(), bytes.begin() + static_cast<long>(off), '\n'));
        size_t end = bytes.find_first_of("\r\n", begin);
        if (end == std::string::npos) end = bytes.size();
        // The quoted line is cut at 200 bytes, so a file written as one long line does not fill
        // the message box.
        const std::string src = bytes.substr(begin, std::min<size_t>(end - begin, 200));
        message = "XML Reading results : ErrorCode : " + std::to_string(static_cast<int>(r.status)) +
                  "\r\nFilePos : " + std::to_string(off) + "\r\nLine : " + std::to_string(lineNo) +
                  "\r\nLinePos : " + std::to_string(off - begin + 1) + "\r\nReason : " + r.description() +
                  "\r\nSrcText : " + src + "\r\nURL : " + file;
      }
    }
  } catch (...) {
    status = "Position2";
  }
  if (status.empty()) return status;

  // Moved aside, not deleted, so the user keeps the settings to mend by hand.
  const std::string base = file + ".broken-" + FormatDateTime("yyyymmdd-hhnnss", Now);
  std::string target = base;
  // rename may replace an existing file, so a free name is looked for first: the plain one, then
  // "-2", "-3" and so on.
  for (int i = 2; Occupied(target) && i < 1000; ++i) target = base + "-" + std::to_string(i);
  std::error_code ec;
  fs::rename(file, target, ec);
  if (ec) {
    SiCoreHandling->LogError("Startup - Settings.xml kann nicht umbenannt werden : " + ec.message());
    // An empty target keeps the new name out of the message below. MovedTo is then left as the
    // caller set it, and the status still reports the bad file.
    target.clear();
  } else if (MovedTo) {
    *MovedTo = target;
  }
  if (report) {
    if (!target.empty())
      message += "\r\n\r\n" + TranslateText("StartupLogic", "Die Datei wurde umbenannt in : ") + target;
    ShowMessageBox(TMsgKind::Information, message, "Quorvix", mbOK);
  }
  return status;
}

// The parts are not padded with zeros: 5 March 2024, 07:08:09 gives "2024_3_5_7_8_9 -
// Logging.lsi". Sorting by name is therefore not sorting by time.
std::string LogFileName(const std::string& LogFolder, TDateTime Time) {
  const TDateParts p = DecodeDateTime(Time);
  return LogFolder + "/" + std::to_string(p.Year) + "_" + std::to_string(p.Month) + "_" + std::to_string(p.Day) +
         "_" + std::to_string(p.Hour) + "_" + std::to_string(p.Minute) + "_" + std::to_string(p.Second) +
         " - Logging.lsi";
}

std::string BuildLoggingConnections(const TOmniXML_INI& Ini, const std::string& LogFolder, TDateTime Time,
                                    bool PipeDefault) {
  const bool tcp = Ini.ReadBool("TCP Logging", "Enabled", false);
  const bool file = Ini.ReadBool("File Logging", "Enabled", false);
  const bool pipe = Ini.ReadBool("Pipe Logging", "Enabled", PipeDefault);
  std::string s;
  // TCP takes precedence over the pipe: with both enabled, only the tcp part is written.
  if (pipe && !tcp) s = "pipe()";
  if (tcp) {
    if (!s.empty()) s += ",";
    // The local switch overrides a stored host name. With it set and the defaults otherwise, the
    // part reads tcp(host="localhost", port=4228, timeout=30000).
    const std::string host = Ini.ReadBool("TCP Logging", "Local TCP Logging", false)
                                 ? std::string("localhost")
                                 : Ini.ReadString("TCP Logging", "Hostname", "127.0.0.1");
    s += "tcp(host=\"" + host + "\", port=" + std::to_string(Ini.ReadInteger("TCP Logging", "Port", 4228)) +
         ", timeout=" + std::to_string(Ini.ReadInteger("TCP Logging", "Timeout ms", 30000)) + ")";
  }
  if (file) {
    if (!s.empty()) s += ",";
    // ApplyLoggingConnections searches for this exact opening and the closing quote with bracket,
    // so the two must be changed together.
    s += "file(filename=\"" + LogFileName(LogFolder, Time) + "\")";
  }
  return s;
}

void ApplyLoggingConnections(const std::string& Connections) {
  std::lock_guard<std::mutex> g(gSinkMu);
  auto& sink = StartupFileSink();
  // The old sink goes before the string is looked at, so a string without a file part ends logging
  // to a file.
  if (sink) Si().RemoveSink(sink);
  sink.reset();
  const std::string open = "file(filename=\"";
  const size_t a = Connections.find(open);
  if (a != std::string::npos) {
    const size_t from = a + open.size();
    const size_t b = Connections.find("\")", from);
    if (b != std::string::npos) {
      // substr takes just the name between the quotes. If no sink can be made, the error is logged
      // and the connection string is still recorded below.
      sink = CreateFileLogSink(Connections.substr(from, b - from));
      if (sink) Si().AddSink(sink);
      else SiCoreHandling->LogError("Startup - Logdatei kann nicht angelegt werden : " + Connections.substr(from, b - from));
    }
  }
  Si().Connections = Connections;
}

bool FirstStartWizardDue(const std::string& Root) {
  const std::string file = Root + "/Settings.xml";
  // Tested before the file is opened, so that the question alone does not create one.
  if (!FileExists(file)) return true;
  const TOmniXML_INI ini(file, "Quorvix_Settings");  // released without saving
  // One of the three sections is enough to call the wizard off; the keys inside them do not
  // matter.
  return !ini.SectionExists("Language") && !ini.SectionExists("Gerät") && !ini.SectionExists("AutoSave");
}

bool DebuggerAttached() {
  // Linux reports the process id of a tracer here, and 0 when there is none. If the file cannot be
  // opened, the loop does not run and the answer is false.
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("TracerPid:", 0) == 0) return Trim(line.substr(10)) != "0";
  return false;
}

namespace {

// 1. User root and its debug folder.
void MakeUserRoot(const TStartupConfig& Config, const std::string& prog, TStartupResult& r) {
  // The outcome of this step is kept as status texts, because logging is not configured yet;
  // FillUserFolders logs them later.
  r.UserRootPath = ChooseUserRoot(prog, Config.AppDataDir, &r.Portable);
  const std::string root = r.UserRootPath;
  if (!IsDirectory(root)) {
    MakeDir(root);
    r.RootStatus = "UserRootPath nicht vorhanden ... erstelle Verzeichnis <CSIDL_APPDATA>\\Quorvix";
  } else {
    r.RootStatus = "UserRootPath vorhanden - OK";
  }
  // StartLogging places the log file in this folder, so it has to be made before.
  const std::string debugDir = root + "/Debug";
  if (!IsDirectory(debugDir)) {
    MakeDir(debugDir);
    r.DebugStatus = "UserDebug nicht vorhanden ... erstelle Verzeichnis <CSIDL_APPDATA>\\Quorvix\\Debug";
  } else {
    r.DebugStatus = "UserDebug vorhanden - OK";
  }
}

// 5-9. Logging from the settings file (created when missing), its dialog and the F8 switch.
void StartLogging(const TStartupConfig& Config, const TStartupHooks& Hooks, const std::string& root, TStartupResult& r) {
  const std::string debugDir = root + "/Debug";
  TOmniXML_INI ini(root + "/Settings.xml", "Quorvix_Settings");
  // The dialog applies the logging configuration itself when it closes. ApplyStartupLogging is
  // therefore skipped below and LogConnections stays empty.
  if (r.DebugSwitch && Hooks.ShowLoggingDialog) {
    Hooks.ShowLoggingDialog(ini, debugDir);
    r.LoggingDialogShown = true;
    SiMain().LogMessage("Logging gestartet durch F7 - DefaultLogging wird genutzt");
  }
  // Done before ApplyStartupLogging, which reads the same ini and so finds the three outputs off.
  // Save() stores this too, so they are also off at the next start.
  if (Config.F8Held) {
    ini.WriteBool("TCP Logging", "Enabled", false);
    ini.WriteBool("File Logging", "Enabled", false);
    ini.WriteBool("Pipe Logging", "Enabled", false);
  }
  if (!r.LoggingDialogShown) r.LogConnections = ApplyStartupLogging(ini, debugDir, Config.StartTime);
  SiClearLog();
  SiMain().LogMessage("Start Quorvix ....");
  ini.Save();
}

// 10. Clean-up, only for the user root in the data folder.
void CleanUpUserRoot(const std::string& root, const std::string& appRoot, const std::string& defaults, TStartupResult& r) {
  auto t = SiCommon->TrackMethod("CLEANUP Userverzeichnis");
  // With portable use the root is the program folder itself, where a clean-up would work among the
  // program's own files.
  if (root != appRoot) {
    SiCommon->LogWarning("kein Cleanup da lokales Verzeichnis verwendet wird (z.B. USB Stick)");
    return;
  }
  if (!FileExists(defaults + "/CleanUp.xml")) {
    SiCommon->LogWarning("keine CleanUp.XML gefunden in " + defaults);
    return;
  }
  SiCommon->LogVerbose("CleanUp.XML gefunden in " + defaults);
  // The first copy brings the user's file to the shipped version, so the comparison below is meant
  // for a root that already had an older one.
  if (!FileExists(root + "/CleanUp.xml")) {
    SiCommon->LogVerbose("keine CleanUp.XML in " + root);
    SiCommon->LogDebug("COPY CleanUp.XML von " + defaults + " nach " + root);
    CopyOver(defaults + "/CleanUp.xml", root + "/CleanUp.xml");
    r.CleanUpDue = true;
  }
  if (GetCleanUpVersion(defaults) > GetCleanUpVersion(root)) {
    SiCommon->LogVerbose("Version (in der CleanUp.XML) in Progpfad > als in Userpfad");
    SiCommon->LogDebug("COPY NEUE CleanUp.XML von " + defaults + " nach " + root);
    // Copying the newer file also records its version in the root, so the next start finds equal
    // versions and does not clean up again.
    CopyOver(defaults + "/CleanUp.xml", root + "/CleanUp.xml");
    r.CleanUpDue = true;
  }
  if (r.CleanUpDue) {
    auto c = SiCommon->TrackMethod("CleanUp gestartet");
    r.CleanUpDone = DoCleanUp(root);
  } else {
    SiCommon->LogDebug("CleanUp wird NICHT gestartet !");
  }
}

// Temporary files of saves that were cut short (the program ended while writing).
int RemoveStaleTemps(const std::string& root) {
  std::string logPath;
  if (FileExists(root + "/Settings.xml")) {  // opening would create it
    TOmniXML_INI ini(root + "/Settings.xml", "Quorvix_Settings");
    // The log folder is the user's choice and may lie outside the root, so it is read from the
    // settings. It stays empty when there are no settings.
    logPath = ini.ReadString("Programmeinstellungen", "Pfad für Logdateien", "");
  }
  int removed = 0;
  for (const std::string& folder : {root, root + "/Geraete", root + "/Templates Desktop",
                                    root + "/Templates Grafik", root + "/WebServer", logPath})
    removed += RemoveStaleSaveTemps(folder);
  if (removed > 0)
    SiCommon->LogWarning("Abgebrochene Speichervorgänge: " + std::to_string(removed) + " temporäre Dateien entfernt");
  return removed;
}

// 11-14. User folders and the shipped defaults, never overwriting. The Telemask and CSV-import
// examples come with the device files; no other sub-folder is copied.
void FillUserFolders(const std::string& root, const std::string& defaults, const TStartupResult& r) {
  {
    auto t = SiCommon->TrackMethod("Starte ... Userdateien prüfen und ggf. kopieren");
    SiCommon->LogVerbose("UserRootPath : " + root);
    SiCommon->LogVerbose(r.RootStatus);
    SiCommon->LogVerbose(r.DebugStatus);
    SiCommon->LogVerbose(r.SettingsCheckStatus);
    EnsureUserFolder(root + "/Geraete", "UserGeraete", "\\Geraete");
    // Copying a file does not create its parent folder, so both sub-folders must exist before the
    // copies below.
    MakeDir(root + "/Geraete/Telemask");
    MakeDir(root + "/Geraete/CSV Import");
    EnsureUserFolder(root + "/Templates Desktop", "UserTemplatesDesktop", "\\Templates Desktop");
    EnsureUserFolder(root + "/Templates Grafik", "UserTemplatesGrafik", "\\Templates Grafik");
  }
  {
    auto t = SiCommon->TrackMethod("Starte Kopieren der Gerätedateien ...");
    // The empty entry stands for the device folder itself. CopyDefaultFolder does not descend, so
    // each sub-folder is named here.
    for (const char* sub : {"", "/Telemask", "/CSV Import"})
      CopyDefaultFolder(defaults + "/Geraete" + sub, root + "/Geraete" + sub);
  }
  {
    auto t = SiCommon->TrackMethod("Starte Kopieren der Templates Desktop ...");
    CopyDefaultFolder(defaults + "/Templates Desktop", root + "/Templates Desktop");
  }
  {
    auto t = SiCommon->TrackMethod("Starte Kopieren der Kopieren DesktopDefault ...");
    if (!Occupied(root + "/DesktopDefault.qxd") && FileExists(defaults + "/DesktopDefault.qxd")) {
      auto c = SiCommon->TrackMethod("Kopieren DesktopDefault.qxd ...");
      SiCommon->LogDebug("copy ---> " + defaults + "/DesktopDefault.qxd");
      CopyNew(defaults + "/DesktopDefault.qxd", root + "/DesktopDefault.qxd");
    } else {
      SiCommon->LogDebug("DesktopDefault.qxd vorhanden");
    }
  }
}

}  // namespace

TStartupResult RunStartupBody(const TStartupConfig& Config, const TStartupHooks& Hooks) {
  // Declared outside the try block, so that after an exception the caller still gets what the
  // finished steps filled in.
  TStartupResult r;
  try {
    const std::string prog = StripSeparator(Config.ProgramDir);
    const std::string defaults = StripSeparator(Config.DefaultsDir.empty() ? prog : Config.DefaultsDir);
    // Must be built just as ChooseUserRoot does it, since CleanUpUserRoot compares the two as text
    // to recognise portable use.
    const std::string appRoot = StripSeparator(Config.AppDataDir) + "/Quorvix";
    MakeUserRoot(Config, prog, r);
    const std::string root = r.UserRootPath;
    // 2-4. Settings check, time stamp, command line.
    r.SettingsCheckStatus = CheckSettingsFile(root, Config.StartTime, &r.BrokenSettingsFile);
    r.DebugSwitch = Config.F7Held || Config.DebugSwitch;
    // Must follow CheckSettingsFile: this step opens Settings.xml and saves it, so a broken file
    // has to be out of the way by then.
    StartLogging(Config, Hooks, root, r);
    CleanUpUserRoot(root, appRoot, defaults, r);
    r.StaleSaveTempsRemoved = RemoveStaleTemps(root);
    // Comes before the wizard, which is given the device folder and should find the shipped device
    // files in it.
    FillUserFolders(root, defaults, r);
    // 15. Device INI reset when there are no settings.
    if (!FileExists(root + "/Settings.xml")) {
      SiCommon->LogWarning("Keine Settings.xml gefunden -> INI Dateien auf Defaults setzen ...");
      ResetDeviceInis(root + "/Geraete");
      r.DeviceIniReset = true;
    } else {
      SiCommon->LogVerbose("Settings.xml vorhanden -> kein Port löschen !");
    }
    // 16. First-start wizard.
    r.WizardDue = FirstStartWizardDue(root);
    // The hook may be unset; WizardDue tells the caller in either case.
    if (r.WizardDue && Hooks.RunFirstStartWizard) Hooks.RunFirstStartWizard(root, root + "/Geraete");
  } catch (const std::exception& e) {
    SiCoreHandling->LogError(std::string("Startup - ") + e.what());
  }
  return r;
}

void WriteWizardAnswers(const std::string& UserRoot, const TWizardAnswers& Answers) {
  // Must match the separator of WizardDeviceEntries. "Logger  -  Acme" is stored as "Logger;Acme".
  const std::string device = ReplaceAll(Answers.DeviceText, "  -  ", ";");
  std::string logPath = Answers.LogFilePath;
  if (!logPath.empty() && logPath.back() != '/') logPath += "/";
  {
    // The block ends the life of this ini before DevicePort.ini is opened under the same variable
    // name.
    TOmniXML_INI ini(UserRoot + "/Settings.xml", "Quorvix_Settings");
    // The list index counts from 0 and the stored value from 1, so index 1 is saved as 2.
    ini.WriteInteger("Language", "Lang Tag", Answers.LanguageIndex + 1);
    ini.WriteString("Gerät", "Name", device);
    ini.WriteBool("AutoSave", "AutoSave verwenden", Answers.AutoSave);
    ini.WriteBool("AutoSave", "Backup anlegen", Answers.Backup);
    ini.WriteString("Programmeinstellungen", "Pfad für Logdateien", logPath);
    ini.Save();
  }
  // Without a device there is nothing to file a port under; the settings above are stored all the
  // same.
  if (device.empty()) return;
  const size_t semi = device.find(';');
  // Without a semicolon, substr takes the whole text as the name and the vendor stays empty.
  const std::string name = device.substr(0, semi);
  const std::string vendor = semi == std::string::npos ? std::string() : device.substr(semi + 1);
  // The port is stored for the device chosen also on a real first start, when there is no
  // DevicePort.ini yet: it is made then (without it the user's choice was lost without a word).
  const std::string portIni = UserRoot + "/DevicePort.ini";
  // Taken before the INI is read and, being declared first, released after it is gone. The lock
  // thus spans reading, changing and writing.
  TFileUpdateLock lock(portIni);
  TMemIniFile ini(portIni);
  // The vendor is the section and the device name the key, so "Logger;Acme" puts the port under
  // Logger in [Acme].
  ini.WriteString(vendor, name, Answers.PortText);
  if (!ini.UpdateFile()) SiCommon->LogError("DevicePort.ini kann nicht geschrieben werden : " + portIni);
}

TStringList WizardDeviceEntries(const std::string& DeviceDir, const TStringList& IniNames) {
  TStringList out;
  for (const auto& name : IniNames) {
    // The last four characters are cut off below as the extension, and a shorter name would make
    // that length wrap around.
    if (name.size() < 4) continue;
    // The backslash is replaced only for opening the file. The entry keeps it, so
    // "Telemask\Logger.ini" from Acme is listed as "Telemask\Logger  -  Acme".
    const TMemIniFile ini(DeviceDir + "/" + ReplaceAll(name, "\\", "/"));
    out.push_back(name.substr(0, name.size() - 4) + "  -  " + ini.ReadString("Gerät", "Hersteller", "NO VENDOR"));
  }
  return out;
}
