#include "DevicePortLogic.h"

#include "DeviceIniLoader.h"
#include "DeviceLeave.h"
#include "DeviceRoot.h"
#include "DeviceUtils.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "IniFile.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramState.h"
#include "Session.h"
#include "RecordingFiles.h"
#include "SysUtils.h"
#include "text/IniLines.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

namespace {

const char* const kGeraet = "Gerät";
const char* const kNoPort = "NO PORT";
const char* const kPortSep = "  -  ";
const char* const kIniMissing = "INI Datei nicht vorhanden !";

void LogLine(const std::string& text) { SiCommon->LogMessage(text); }

// A text for the dialog: the INI's value, or nothing where the key is missing or holds one of
// the placeholders that device INI files carry ("NO VENDOR", "NO QX Link", ...).
std::string ShownText(const TMemIniFile& ini, const std::string& key) {
  const std::string v = ini.ReadString(kGeraet, key, "");
  for (const char* placeholder : {"NO VENDOR", "NO NAME", "NO QX Link", "NO VENDOR Link"})
    if (SameText(Trim(v), placeholder)) return {};
  return v;
}

bool EndsWithIni(const std::string& name) {
  return name.size() > 4 && SameText(name.substr(name.size() - 4), ".ini");
}

// Files of a folder whose names end in ".ini" (any case), sorted by name without regard to case.
TStringList IniFilesOf(const fs::path& folder) {
  TStringList names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ec2;
    if (!it->is_regular_file(ec2)) continue;
    const std::string name = it->path().filename().string();
    if (EndsWithIni(name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return LowerCase(a) < LowerCase(b); });
  return names;
}

// INI values lose their trailing blanks, an entry without manufacturer ends in blanks: entries
// and stored texts are compared without them.
bool SameEntry(const std::string& entry, const std::string& stored) { return Trim(entry) == Trim(stored); }

// A port given by its name alone (typed, or configured by hand) rather than a detected entry.
bool IsNamedPort(const std::string& text) {
  return !text.empty() && text != kNoPort && text.find(kPortSep) == std::string::npos;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Free helpers

std::string SerialPortEntry(const TSerialPortItem& p) {
  return p.Name + kPortSep + p.Description + kPortSep + p.Manufacturer;
}

std::vector<std::string> FixedSerialPortNames() {
  std::vector<std::string> names;
  for (const char* kind : {"/dev/ttyUSB", "/dev/ttyACM", "/dev/ttyS"})
    for (int n = 0; n < 32; ++n) names.push_back(kind + std::to_string(n));
  return names;
}

std::string HidPortEntry(const THidPortItem& d) {
  const std::string& product = d.Product.empty() ? d.Description : d.Product;
  return product + kPortSep + d.Manufacturer + "  [ID : " + d.Identity + "]";
}

std::string ShortInstanceID(const std::string& instanceId) {
  std::string s = instanceId;
  for (int i = 0; i < 2; ++i) {
    const size_t p = s.find('&');
    if (p == std::string::npos) return {};
    s.erase(0, p + 1);
  }
  const size_t p = s.find('&');
  if (p == std::string::npos) return {};
  return s.substr(0, p);
}

std::string TextAfterSemicolon(const std::string& text) {
  const size_t p = text.find(';');
  return p == std::string::npos ? std::string() : text.substr(p + 1);
}

std::string PortDeviceMissingText() {
  return TranslateText("TDevicePortLogic",
                       "Es ist mindestens eins der folgenden Probleme aufgetreten:\r\n"
                       "\r\n"
                       "- Kein COM-Port ausgewählt\r\n"
                       "- Der COM-Port ist nicht mehr verfügbar\r\n"
                       "- Kein Gerät ausgewählt\r\n"
                       "\r\n"
                       "Bitte eine entsprechende Auswahl treffen.");
}

namespace {
std::mutex gProbeMu;
std::function<int(const std::string&)> gProbeHook;
}  // namespace

void SetFolderWriteProbeHook(std::function<int(const std::string& folder)> hook) {
  std::lock_guard<std::mutex> g(gProbeMu);
  gProbeHook = std::move(hook);
}

bool FolderWritable(const std::string& folder, int* err) {
  int e = 0;
  {
    std::lock_guard<std::mutex> g(gProbeMu);
    if (gProbeHook) e = gProbeHook(folder);
  }
  if (e == 0) {
    const std::string probe = folder + "/.qx_write_probe_" + std::to_string(::getpid());
    const int fd = ::open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
      e = errno == EEXIST ? 0 : errno;
    } else {
      ::close(fd);
      ::unlink(probe.c_str());
    }
  }
  if (err) *err = e;
  return e == 0;
}

std::string FolderNotWritableText(const std::string& folder, int err) {
  return ReplaceAll(ReplaceAll(TranslateText("TDevicePortLogic",
                                             "Der Benutzerordner kann nicht beschrieben werden (%1):\r\n%2\r\n\r\n"
                                             "Geräte- und Port-Einstellungen lassen sich nicht speichern, Aufzeichnungen "
                                             "nicht sichern. Bitte die Schreibrechte des Ordners prüfen."),
                              "%1", WriteFailureReason(err)),
                    "%2", folder);
}

std::string DeviceFileRefusal(const std::string& path) {
  std::error_code ec;
  const uintmax_t size = fs::file_size(path, ec);
  std::string bytes;
  if (ec || (size <= kMaxDeviceFileBytes && !ReadFileBytes(path, bytes, kMaxDeviceFileBytes)))
    return TranslateText("TDevicePortLogic", "Datei kann nicht gelesen werden");
  if (size == 0) return TranslateText("TDevicePortLogic", "Datei ist leer");
  if (size > kMaxDeviceFileBytes)
    return ReplaceAll(TranslateText("TDevicePortLogic", "Datei größer als 1 MB (%1 Byte)"), "%1", std::to_string(size));
  bool section = false;
  size_t line = 1, start = 0;
  for (size_t i = 0; i <= bytes.size(); ++i) {
    if (i < bytes.size() && bytes[i] != '\n') {
      const auto c = static_cast<unsigned char>(bytes[i]);
      if (c < 0x20 && c != '\t' && c != '\r')
        return ReplaceAll(TranslateText("TDevicePortLogic", "keine Textdatei (Steuerzeichen in Zeile %1)"), "%1",
                          std::to_string(line));
      continue;
    }
    size_t end = i;
    if (end > start && bytes[end - 1] == '\r') --end;
    if (end - start > kMaxDeviceFileLine)
      return ReplaceAll(TranslateText("TDevicePortLogic", "Zeile %1 länger als 4 KB"), "%1", std::to_string(line));
    // A section as the INI reader finds one ("[Gerät] ; x" is none).
    if (ReadIniLine(std::string_view(bytes).substr(start, end - start)).Kind == TIniLine::Section) section = true;
    ++line;
    start = i + 1;
  }
  if (!section) return TranslateText("TDevicePortLogic", "kein Abschnitt wie [Gerät]");
  return {};
}

std::string ResolvePathNoCase(const std::string& folder, const std::string& relName) {
  std::string rel = relName;
  std::replace(rel.begin(), rel.end(), '\\', '/');
  if (rel.empty() || rel.front() == '/') return {};
  std::vector<std::string> parts;
  for (const auto& part : SplitString(rel, '/', false, false)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") return {};
    parts.push_back(part);
  }
  if (parts.empty()) return {};
  fs::path p(folder);
  for (const auto& part : parts) {
    std::error_code ec;
    std::string use = part;
    if (!fs::exists(p / part, ec)) {
      for (fs::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (SameText(name, part)) {
          use = name;
          break;
        }
      }
    }
    p /= use;
  }
  return p.string();
}

// ---------------------------------------------------------------------------------------------
// Host default


// ---------------------------------------------------------------------------------------------

TDevicePortLogic::TDevicePortLogic(TQXSession& session, std::string userRootPath, std::string geraeteDir,
                                   TDevicePortRoles roles)
    : session_(session),
      roles_(std::move(roles)),
      userRootPath_(std::move(userRootPath)),
      geraeteDir_(std::move(geraeteDir)) {}

std::string TDevicePortLogic::DevicePortIniPath() const { return ResolvePathNoCase(userRootPath_, "DevicePort.ini"); }

std::string TDevicePortLogic::DeviceIniPath(const std::string& deviceName) const {
  return GeraeteIniPath(geraeteDir_, deviceName);
}

std::string TDevicePortLogic::DeviceText() const {
  if (DeviceIndex < 0 || DeviceIndex >= static_cast<int>(DeviceEntries.size())) return {};
  return DeviceEntries[static_cast<size_t>(DeviceIndex)];
}

TStringList TDevicePortLogic::ListINIFiles(const std::string& folder) {
  TStringList out;
  for (const auto& name : IniFilesOf(folder)) out.push_back(name);
  const std::string sub = ResolvePathNoCase(folder, "Telemask");
  std::error_code ec;
  if (!sub.empty() && fs::is_directory(sub, ec)) {
    for (const auto& name : IniFilesOf(sub)) out.push_back("Telemask\\" + name);
  }
  return out;
}

int TDevicePortLogic::FindEntryByName(const std::string& name, bool ignoreCase) const {
  for (size_t i = 0; i < DeviceEntries.size(); ++i) {
    const std::string part = TextBeforeSemicolon(DeviceEntries[i]);
    if (ignoreCase ? SameText(part, name) : part == name) return static_cast<int>(i);
  }
  return -1;
}

std::string TDevicePortLogic::ReadStoredPort(const std::string& vendor, const std::string& name) const {
  TMemIniFile ini(DevicePortIniPath());
  return ini.ReadString(vendor, name, kNoPort);
}

// ---------------------------------------------------------------------------------------------
// Device list and the device shown

void TDevicePortLogic::ClearShownDevice() {
  VendorText.clear();
  NameText.clear();
  Gruppe = -1;
  LinkQuorvix.clear();
  LinkVendor1.clear();
  LinkVendor2.clear();
  const std::string none = ResolvePathNoCase(geraeteDir_, "~KeinGeraet.jpg");
  PicturePath = FileExists(none) ? none : std::string();
  ComText.clear();
}

bool TDevicePortLogic::Readable(const std::string& path) {
  const std::string why = DeviceFileRefusal(path);
  if (why.empty()) return true;
  const std::string line = path + " : " + why;
  if (refusedTold_.insert(line).second) {
    SiCommon->LogError("Gerätedatei nicht gelesen: " + line);
    refusedNew_.push_back(line);
  }
  return false;
}

void TDevicePortLogic::TellRefusedFiles() {
  if (refusedNew_.empty()) return;
  std::string text = TranslateText("TDevicePortLogic", "Diese Gerätedateien werden nicht gelesen:") + "\r\n";
  for (const std::string& line : refusedNew_) text += "\r\n" + line;
  text += "\r\n\r\n" + TranslateText("TDevicePortLogic", "Bitte die Dateien prüfen oder ersetzen.");
  refusedNew_.clear();
  ShowMessageBox(TMsgKind::Warning, text, "Quorvix", mbOK);
}

void TDevicePortLogic::ReadDeviceList() {
  const std::string remembered = DeviceText();
  deviceListRead_ = true;
  DeviceEntries.clear();
  DeviceIndex = -1;
  for (const auto& file : ListINIFiles(geraeteDir_)) {
    const std::string path = ResolvePathNoCase(geraeteDir_, file);
    if (!Readable(path)) continue;
    TMemIniFile ini(path);
    const std::string name = file.substr(0, file.size() - 4);
    const std::string vendor = ini.ReadString(kGeraet, "Hersteller", "NO VENDOR");
    if (ini.ReadBool(kGeraet, "Used", false)) DeviceEntries.push_back(name + ";" + vendor);
  }
  for (size_t i = 0; i < DeviceEntries.size(); ++i)
    if (DeviceEntries[i] == remembered) DeviceIndex = static_cast<int>(i);
  TellRefusedFiles();
}

void TDevicePortLogic::FillDeviceComboBox() {
  ReadDeviceList();
  // The device shown again keeps the open port: only a port the user chooses, or another device,
  // closes it (a port chosen in the dialog is not the stored one until "Schließen" stores it).
  if (!DeviceText().empty()) ReadDevice(TextBeforeSemicolon(DeviceText()), true);
  if (DeviceEntries.empty()) ClearShownDevice();
}

void TDevicePortLogic::EnsureDeviceList() {
  if (deviceListRead_) return;
  // The device shown was read when it was set: only the list is new.
  ReadDeviceList();
  if (DeviceEntries.empty()) ClearShownDevice();
}

std::string TDevicePortLogic::ListedEntryOf(const std::string& name) {
  // The list names a file of the folder or of its subfolder Telemask, by its exact name.
  static const std::string kTelemask = "Telemask\\";
  const bool telemask = name.rfind(kTelemask, 0) == 0;
  const std::string stem = telemask ? name.substr(kTelemask.size()) : name;
  if (stem.empty() || stem.find_first_of("\\/") != std::string::npos) return {};
  const std::string folder = telemask ? ResolvePathNoCase(geraeteDir_, "Telemask") : geraeteDir_;
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) return {};
  const std::string path = ResolvePathNoCase(folder, stem + ".ini");
  if (!FileExists(path)) return {};
  const std::string file = fs::path(path).filename().string();
  if (!EndsWithIni(file) || file.substr(0, file.size() - 4) != stem) return {};
  if (!Readable(path)) return {};
  TMemIniFile ini(path);
  if (!ini.ReadBool(kGeraet, "Used", false)) return {};
  return name + ";" + ini.ReadString(kGeraet, "Hersteller", "NO VENDOR");
}

void TDevicePortLogic::FillSelectBox() {
  SelectRows.clear();
  for (const auto& file : ListINIFiles(geraeteDir_)) {
    const std::string path = ResolvePathNoCase(geraeteDir_, file);
    if (!Readable(path)) continue;
    TMemIniFile ini(path);
    TSelectRow row;
    row.Name = file.substr(0, file.size() - 4);
    row.Vendor = ShownText(ini, "Hersteller");
    row.Port = ini.ReadString("serielle Schnittstelle", "Port", "---");
    row.Used = ini.ReadBool(kGeraet, "Used", false);
    SelectRows.push_back(std::move(row));
  }
  TellRefusedFiles();
}

void TDevicePortLogic::ReadDevice(const std::string& name, bool keepOpenPort) {
  const std::string path = DeviceIniPath(name);
  if (!FileExists(path)) {
    LogLine(kIniMissing);
    return;
  }
  shownDevice_ = name;
  TMemIniFile ini(path);
  VendorText = ShownText(ini, "Hersteller");
  NameText = ShownText(ini, "Name");
  Gruppe = ini.ReadInteger(kGeraet, "Gruppe", 99);
  LinkQuorvix = ShownText(ini, "QuorvixLink");
  LinkVendor1 = ShownText(ini, "HerstellerLink1");
  LinkVendor2 = ShownText(ini, "HerstellerLink2");
  AutoStart = ini.ReadBool(kGeraet, "AutoStart", false);
  AutoOpenToolbox = ini.ReadBool(kGeraet, "AutoOpenToolbox", false);

  std::string picture = ResolvePathNoCase(geraeteDir_, ini.ReadString(kGeraet, "Abbildung", "~Fragezeichen.jpg"));
  if (!FileExists(picture)) {
    LogLine("Bilddatei NICHT vorhanden : " + picture);
    picture = ResolvePathNoCase(geraeteDir_, "~Fragezeichen.jpg");
    if (!FileExists(picture)) picture.clear();
  }
  PicturePath = picture;
  LogLine("Bilddatei : " + PicturePath);

  const std::string typ = ini.ReadString(kGeraet, "Device_Typ", "SERIAL");
  SerialEnabled = typ == "SERIAL";
  HidEnabled = typ == "USB HID";
  HidDevice = HidEnabled;

  const std::string text = DeviceText();
  const std::string stored = ReadStoredPort(TextAfterSemicolon(text), TextBeforeSemicolon(text));
  if (keepOpenPort && PortStatus() != 0) {
    LogLine("Port offen, bleibt in Gebrauch : " + (portInUse_.empty() ? hidInUse_ : portInUse_));
  } else if (typ == "SERIAL") {
    LogLine("PORT aus DevicePort.ini : " + stored);
    if (stored.find(kPortSep) != std::string::npos) EnsureCOMList();  // a detected port is picked from the list
    bool found = false;
    for (const auto& e : ComEntries) {
      if (!SameEntry(e, stored)) continue;
      ComText = e;
      SetPort(e);
      found = true;
    }
    // A port named by hand (a pseudo-terminal, a link) is not enumerated: it stands as given.
    if (!found && IsNamedPort(stored) && !LinuxKompatibel) {
      ComEntries.push_back(stored);
      ComText = stored;
      SetPort(stored);
    }
    LogLine("verwendeter COM Port : " + ComText);
  } else if (typ == "USB HID") {
    LogLine("USB PORT aus Device.ini : " + stored);
    RebuildHidList(false);
    HidText.clear();
    for (const auto& e : HidEntries) {
      if (!SameEntry(e.Text, stored)) continue;
      HidText = e.Text;
      SetUSBPort(e.Product, e.Identity);
    }
    LogLine("verwendeter USB Port : " + HidText);
  }
}

// ---------------------------------------------------------------------------------------------
// The switch of the current device

bool TDevicePortLogic::LeaveCurrentDevice(const std::string& newName) {
  TQXDevice* old = session_.Device();
  if (!old || old->DeviceName.empty() || old->DeviceName == newName || old == deviceLeft_) return true;
  const std::string oldName = old->DeviceName;
  const std::string oldIni = DeviceIniPath(oldName);
  if (FileExists(oldIni)) {
    TFileUpdateLock lock(oldIni);
    TMemIniFile ini(oldIni);
    ini.WriteString(kGeraet, "DateTimeFormat", old->DateTimeFormat);
    if (!ini.SaveToFile(oldIni)) LogLine("INI Datei kann nicht geschrieben werden : " + oldIni);
  } else {
    LogLine(kIniMissing);
  }

  // Every channel of the old device is asked before its toolbox is released, so that a cancel
  // leaves the device, its window and what that runs as they were (a recording it polls goes
  // on). This asks before the release, where the release used to come first.
  const TDeviceLeave leave = LeaveDevice(session_, roles_.Files, roles_.Toolbox);
  bool released = leave == TDeviceLeave::KeptReleased;
  bool keep = leave != TDeviceLeave::Left;
  // The channels are settled: the clear asks nothing (a window that still refuses keeps the
  // device, so that no record of the old device stays under the new one).
  for (int c = 0; c <= old->GetMaxKanal() && !keep; ++c) {
    keep = roles_.Window && !roles_.Window->ClearDataStream_Kanal(c);
    released = keep;
  }
  if (keep) {
    LogLine("Gerätewechsel abgebrochen, " + oldName + " bleibt");
    const int i = FindEntryByName(oldName, false);
    DeviceIndex = i >= 0 ? i : (DeviceEntries.empty() ? -1 : 0);
    // A dialog that read the device it was asked for shows the one that stays again. Its open port
    // stays in use also where the stored port is another one (typed in a dialog closed without
    // "OK"): the cancel ends no recording.
    if (i >= 0 && shownDevice_ != oldName) ReadDevice(oldName, true);
    // A toolbox released on the way is made anew; otherwise the window stays untouched.
    if (released && roles_.Toolbox) roles_.Toolbox->CreateDeviceToolbox();
    return false;
  }
  if (roles_.Window) roles_.Window->ResetLiveDisplays();
  deviceLeft_ = old;
  return true;
}

bool TDevicePortLogic::ChangeDevice(const std::string& newName) {
  TQXDevice* old = session_.Device();
  LogLine("Gerät wurde geändert");
  LogLine("neues Gerät          : " + newName);
  LogLine("altes Gerät          : " + (old ? old->DeviceName : std::string("NIL")));
  if (!LeaveCurrentDevice(newName)) return false;
  deviceLeft_ = nullptr;

  session_.CreateDevice(0, "Dummy");
  session_.Device()->DeviceName = newName;
  std::string name = newName;
  uint8_t type = DeviceNameToType(name);
  if (type == 0) {
    type = kTypeTestCharger;
    name = DeviceTypeToName(type);
  }
  session_.CreateDevice(type, name);
  TQXDevice* dev = session_.Device();

  if (roles_.Window) roles_.Window->LoadGeraeteIni(*dev, DeviceIniPath(dev->DeviceName));
  else ::LoadGeraeteIni(*dev, DeviceIniPath(dev->DeviceName));
  dev->AfterLoadGeraeteIni();
  if (roles_.Toolbox) roles_.Toolbox->CreateDeviceToolbox();

  const bool toolbox = dev->Constants.HasToolbox && dev->Constants.ToolboxEnabled;
  ToolboxCheckEnabled = toolbox;
  for (IDeviceMenuStates* m : roles_.Menus)
    m->SetDeviceMenuStates(toolbox, dev->Constants.HasGPSData, dev->Constants.CanImportGeraetedaten);

  const int maxKanal = dev->GetMaxKanal();
  if (roles_.Files)
    for (int c = 0; c <= maxKanal; ++c) roles_.Files->ResetChannel(c);
  if (roles_.Window) roles_.Window->FillKanalCombo(maxKanal + 1);
  // The chart shows no channel of the new device yet: the channel switch below builds its curves
  // and curve list anew, also when the channel number stays.
  session_.State().GrafikKanal = 0;

  if (!DeviceText().empty()) {
    dev->CurrentChannel = 0;
    dev->ComPort = ComText;
    if (roles_.Window) roles_.Window->SwitchSettingsToKanal(0);
    if (roles_.Window) roles_.Window->SetStatusPanel(0, dev->DeviceName);
  } else if (roles_.Window) {
    roles_.Window->SetStatusPanel(0, "");
  }
  if (roles_.Window) roles_.Window->DeviceChanged(DeviceText());
  if (roles_.Web) roles_.Web->DeviceShown();
  // The port stayed open (the new device's port is the one in use): the new device starts on it as
  // on a port just opened.
  if (roles_.Ports && PortStatus() != 0) roles_.Ports->DeviceOnOpenPort();
  return true;
}

void TDevicePortLogic::SetDevice(const std::string& nameIn) {
  std::string name = nameIn;
  SiUseractions->LogMessage("SetDevice : " + name);
  if (!deviceListRead_) {
    // Before the list is needed only the device asked for is read; the list follows when the
    // dialog is shown or steps through it.
    const std::string entry = ListedEntryOf(name);
    DeviceEntries.clear();
    if (!entry.empty()) DeviceEntries.push_back(entry);
  }
  DeviceIndex = FindEntryByName(name, false);
  if (DeviceIndex < 0) {
    // A file that is not read is neither read nor written here: the test charger stands in.
    const std::string asked = DeviceIniPath(name);
    if (!FileExists(asked) || !Readable(asked)) name = DeviceTypeToName(kTypeTestCharger);
    const std::string path = DeviceIniPath(name);
    if (!path.empty()) {
      TFileUpdateLock lock(path);
      TMemIniFile ini(path);
      ini.WriteBool(kGeraet, "Used", true);
      if (!ini.SaveToFile(path)) LogLine("INI Datei kann nicht geschrieben werden : " + path);
    }
    FillDeviceComboBox();
    DeviceIndex = FindEntryByName(name, true);
  }
  DeviceComboBoxChange();
}

bool TDevicePortLogic::SetCsvImportDevice(const std::string& name) {
  SiUseractions->LogMessage("SetDevice : " + name);
  const std::string path = DeviceIniPath(name);
  if (path.empty() || !FileExists(path)) return false;
  // The device left is asked for first: reading the import's device chooses its port, and a cancel
  // leaves the list, the port and the recording as they were.
  if (!LeaveCurrentDevice(name)) return false;
  const TMemIniFile ini(path);
  DeviceEntries = {"CSV Import;" + ini.ReadString(kGeraet, "Hersteller", "CSV")};
  DeviceIndex = 0;
  deviceListRead_ = true;  // the list holds only this entry while the import's device is current
  ReadDevice(name);
  ChangeDevice(name);
  TQXDevice* dev = session_.Device();
  return dev && dev->IsCsvImport && dev->DeviceName == name;
}

void TDevicePortLogic::DeviceComboBoxChange() {
  const std::string text = DeviceText();
  SiUseractions->LogMessage("Gerät aktuell : " + text);
  bool changed = true;
  if (!text.empty()) {
    NavigationEnabled = false;
    const std::string name = TextBeforeSemicolon(text);
    const TQXDevice* before = session_.Device();
    const bool same = before && !before->DeviceName.empty() && before->DeviceName == name;
    // The device left is asked for before the new one is read: reading it chooses its port,
    // which would close the port in use before the user has answered.
    changed = LeaveCurrentDevice(name);
    if (changed) {
      ReadDevice(name);
      changed = ChangeDevice(name) && !same;
    }
    NavigationEnabled = true;
  }
  // A change the user cancelled, and the same device chosen again, leave the chart as it was:
  // building its curves anew would empty them over records that are still there, and a running
  // recording would draw only what comes after.
  if (changed && roles_.Chart) roles_.Chart->CreateNewChartSeries(0);
}

void TDevicePortLogic::SelectDevice(int i) {
  DeviceIndex = (i >= 0 && i < static_cast<int>(DeviceEntries.size())) ? i : -1;
  DeviceComboBoxChange();
}

void TDevicePortLogic::BackwardDeviceClick() {
  WriteComPort();
  WriteGeraetSettings();
  EnsureDeviceList();
  const int n = static_cast<int>(DeviceEntries.size());
  if (n == 0) return;
  SelectDevice(DeviceIndex <= 0 ? n - 1 : DeviceIndex - 1);
}

void TDevicePortLogic::ForwardDeviceClick() {
  WriteComPort();
  WriteGeraetSettings();
  EnsureDeviceList();
  const int n = static_cast<int>(DeviceEntries.size());
  if (n == 0) return;
  SelectDevice(DeviceIndex < 0 || DeviceIndex >= n - 1 ? 0 : DeviceIndex + 1);
}

// ---------------------------------------------------------------------------------------------
// Ports

void TDevicePortLogic::FillCOMComboBox() {
  const std::string remembered = ComText;
  comListDue_ = false;
  ComEntries.clear();
  if (LinuxKompatibel) {
    for (int i = 1; i <= 100; ++i) ComEntries.push_back("COM" + std::to_string(i));
  } else if (EnumerateSerialPorts) {
    for (const auto& p : EnumerateSerialPorts()) ComEntries.push_back(SerialPortEntry(p));
  }
  ComText.clear();
  for (const auto& e : ComEntries)
    if (e == remembered) ComText = e;
  if (ComText.empty() && !LinuxKompatibel && IsNamedPort(remembered)) {
    ComEntries.push_back(remembered);
    ComText = remembered;
  }
}

void TDevicePortLogic::FillCOMComboBoxLater() {
  // A detected entry ("name  -  description  -  maker") stays only when it is listed now.
  if (LinuxKompatibel || ComText.find(kPortSep) != std::string::npos || !EnumerateSerialPorts) {
    FillCOMComboBox();
    return;
  }
  // Detected entries always carry the separator: a name typed by hand is never one of them.
  ComEntries.clear();
  if (IsNamedPort(ComText))
    ComEntries.push_back(ComText);
  else
    ComText.clear();
  comListDue_ = true;
}

void TDevicePortLogic::EnsureCOMList() {
  if (!comListDue_) return;
  comListDue_ = false;
  // Until now the list held only ports named by hand (ComText among them, when set): they follow
  // the system's ports as after a reading at once.
  const std::vector<std::string> named = std::move(ComEntries);
  ComEntries.clear();
  for (const auto& p : EnumerateSerialPorts()) ComEntries.push_back(SerialPortEntry(p));
  for (const auto& e : named)
    if (std::find(ComEntries.begin(), ComEntries.end(), e) == ComEntries.end()) ComEntries.push_back(e);
}

void TDevicePortLogic::RebuildHidList(bool filterByHidName) {
  HidEntries.clear();
  if (!EnumerateHidDevices) return;
  TQXDevice* dev = session_.Device();
  const std::string hidName = LowerCase(dev ? dev->HidName : std::string());
  for (const auto& d : EnumerateHidDevices()) {
    const std::string product = d.Product.empty() ? d.Description : d.Product;
    if (filterByHidName && LowerCase(product).find(hidName) == std::string::npos) continue;
    HidEntries.push_back(THidEntry{HidPortEntry(d), product, d.Identity});
  }
}

void TDevicePortLogic::USBHIDComboBoxDropDown() {
  const std::string remembered = HidText;
  RebuildHidList(true);
  HidText.clear();
  for (const auto& e : HidEntries)
    if (e.Text == remembered) HidText = e.Text;
}

void TDevicePortLogic::SetPort(const std::string& entry) {
  LogLine("ComPort Änderung");
  LogLine("   alter Port           : " + portInUse_);
  LogLine("   neuer Port           : " + entry);
  // Filling the lists re-chooses the port in use: an open port stays open as it is.
  if (PortStatus() != 0 && !portInUse_.empty() && FirstWord(entry) == FirstWord(portInUse_)) {
    LogLine("   Port offen, bleibt unverändert");
    return;
  }
  // Another port ends a logger's read-out first, then closes the open one.
  if (entry != portInUse_ && roles_.Ports) roles_.Ports->AbortReadOut();
  LeavePortInUse();
  if (roles_.Ports) roles_.Ports->SetSerialPortName(FirstWord(entry));
  portInUse_ = entry;
  hidInUse_.clear();
  if (roles_.Ports) roles_.Ports->EnablePortButtons();
  if (roles_.Window) roles_.Window->SetStatusPanel(1, entry);
}

void TDevicePortLogic::SetUSBPort(const std::string& product, const std::string& identity) {
  if (PortStatus() != 0 && !hidInUse_.empty() && identity == hidInUse_) {
    LogLine("   USB Port offen, bleibt unverändert");
    return;
  }
  LeavePortInUse();
  if (roles_.Ports) roles_.Ports->SetHidDevice(identity);
  hidInUse_ = identity;
  portInUse_.clear();
  if (roles_.Ports) roles_.Ports->EnablePortButtons();
  if (roles_.Window) roles_.Window->SetStatusPanel(1, product + " [ID : " + identity + "]");
}

void TDevicePortLogic::LeavePortInUse() {
  // An open port is closed the normal way, so that status bar and start/stop button say so.
  if (!roles_.Ports) return;
  if (PortStatus() != 0) roles_.Ports->ClosePort();
  roles_.Ports->DeactivatePorts();
}

void TDevicePortLogic::EnableCombos(bool on) {
  TQXDevice* dev = session_.Device();
  const uint8_t kind = dev ? dev->PortKind : static_cast<uint8_t>(pkSerial);
  SerialEnabled = kind == pkSerial ? on : false;
  HidEnabled = kind == pkUsbHid ? on : false;
}

bool TDevicePortLogic::CheckPortDeviceInCombo() {
  if (!DeviceText().empty() && !ComText.empty()) return false;
  // A user folder that cannot be written loses the choice of device and port: say so, not that
  // none was chosen.
  if (int err = 0; !userRootPath_.empty() && !FolderWritable(userRootPath_, &err)) {
    SiCommon->LogError("GeraetPort_Form - PortOffenKeineAufzeichnungClick -> Benutzerordner nicht beschreibbar: " +
                       userRootPath_ + " (" + std::strerror(err) + ")");
    ShowMessageBox(TMsgKind::Error, FolderNotWritableText(userRootPath_, err),
                   TranslateText("TDevicePortLogic", "Info: Gerät / Com-Port wählen"), mbOK);
    return true;
  }
  SiCommon->LogError(
      "GeraetPort_Form - PortOffenKeineAufzeichnungClick -> Kein COM-Port ausgewählt / Der COM-Port ist nicht "
      "mehr verfügbar / Kein Gerät ausgewählt");
  ShowMessageBox(TMsgKind::Information, PortDeviceMissingText(),
                 TranslateText("TDevicePortLogic", "Info: Gerät / Com-Port wählen"), mbOK);
  return true;
}

bool TDevicePortLogic::CheckPortDeviceInComboAgain() const { return !DeviceText().empty() && !ComText.empty(); }

// ---------------------------------------------------------------------------------------------
// Storing

void TDevicePortLogic::WriteComPort() {
  if (TQXDevice* dev = session_.Device()) dev->ComPort = ComText;
  const std::string text = DeviceText();
  if (text.empty()) return;  // no device chosen: nothing to store under
  const std::string path = DevicePortIniPath();
  // Read again and written whole under the lock: the ports another program stored stay.
  TFileUpdateLock lock(path);
  TMemIniFile ini(path);
  const std::string vendor = TextAfterSemicolon(text), name = TextBeforeSemicolon(text);
  if (SerialEnabled) ini.WriteString(vendor, name, ComText);
  if (HidEnabled) ini.WriteString(vendor, name, HidText);
  if (!ini.SaveToFile(path)) LogLine("DevicePort.ini kann nicht geschrieben werden : " + path);
}

void TDevicePortLogic::WriteGeraetSettings() {
  const std::string path = DeviceIniPath(TextBeforeSemicolon(DeviceText()));
  if (!FileExists(path)) {
    LogLine(kIniMissing);
    return;
  }
  TFileUpdateLock lock(path);
  TMemIniFile ini(path);
  ini.WriteBool(kGeraet, "AutoStart", AutoStart);
  ini.WriteBool(kGeraet, "AutoOpenToolbox", AutoOpenToolbox);
  if (!ini.SaveToFile(path)) LogLine("INI Datei kann nicht geschrieben werden : " + path);
}

void TDevicePortLogic::WriteUsedInAllINIs() {
  for (const auto& row : SelectRows) {
    const std::string path = DeviceIniPath(row.Name);
    if (!FileExists(path)) continue;  // gone meanwhile: do not make a stub file
    TFileUpdateLock lock(path);
    TMemIniFile ini(path);
    if (ini.ValueExists(kGeraet, "Used") && ini.ReadBool(kGeraet, "Used", false) == row.Used) continue;
    ini.WriteBool(kGeraet, "Used", row.Used);
    if (!ini.SaveToFile(path)) LogLine("INI Datei kann nicht geschrieben werden : " + path);
  }
}

void TDevicePortLogic::StoreOnClose() {
  WriteComPort();
  WriteGeraetSettings();
  WriteUsedInAllINIs();
  FillDeviceComboBox();
}

void TDevicePortLogic::AfterClose() {
  if (AutoStart && PortStatus() != 2 && roles_.Ports) roles_.Ports->PortOffenMitAufzeichnungClick();
  if (AutoOpenToolbox && roles_.Toolbox) roles_.Toolbox->Geraet_GeraeteToolboxClick();
}
