#include "RecordingFiles.h"

#include "DatasetDisplay.h"
#include "DateTime.h"
#include "DeviceIniLoader.h"
#include "DeviceLeave.h"
#include "DeviceUtils.h"
#include "GlobalUtils.h"
#include "IniFile.h"
#include "Log.h"
#include "LogStream.h"
#include "Messages.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "Session.h"
#include "Receiver.h"
#include "SysUtils.h"
#include "text/Lines.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {
const std::string kLfCr = "\n\r";
const std::string kCrLf = "\r\n";

std::string NameOnly(const std::string& path) { return fs::path(path).filename().string(); }

std::string FolderOf(const std::string& path) { return fs::path(path).parent_path().string(); }

// A save that failed, with the system's error number when there is one.
struct TSaveFailure : std::runtime_error {
  TSaveFailure(const std::string& what, int err) : std::runtime_error(what), Errno(err) {}
  int Errno;
};

// The backup of file: a complete copy replaces the previous backup (also one named in another
// letter case); a copy that fails leaves the previous backup as it was. Any thread.
void MakeBackup(const std::string& file, const std::string& copyFailed, const std::string& removeFailed) {
  const std::string bak = BackupFileName(file);
  const std::string oldBak = FindFileNoCase(bak);
  TWriteError e;
  if (!CopyRecordingFile(file, bak, &e)) throw TSaveFailure(copyFailed, e.Errno);
  std::error_code ec;
  if (!oldBak.empty() && oldBak != bak && !fs::remove(oldBak, ec)) throw TSaveFailure(removeFailed, ec.value());
}

// The front of the stream's file: records that still wait for their data set (a transfer runs)
// are written in the data sets the split at the transfer's end makes of them, with the settings
// of the driver and the toolbox, the stream and the driver's split staying as they are. Main
// thread.
Bytes FileFrontOf(const TQXLogMemoryStream& s, TQXDevice* dev, const TDataSetRoles* roles) {
  size_t kept = 0;
  const std::vector<std::unique_ptr<TQXDataSet>> added = LogStream_PendingDataSets(s, dev, roles ? *roles : TDataSetRoles{}, kept);
  return LogStream_FileFront(s, kept, added);
}

// Any thread.
void WriteStreamFile(const std::string& file, std::string_view front, std::string_view data) {
  TWriteError e;
  if (!WriteRecordingFile(file, front, data, &e)) throw TSaveFailure(file + " : " + e.Text, e.Errno);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Names and small rules

bool IsSafeRecordingDeviceName(const std::string& name) { return IsSafeDeviceName(name); }

std::string RecordingDeviceIniPath(const std::string& geraeteDir, const std::string& deviceName) {
  if (!IsSafeRecordingDeviceName(deviceName)) return {};
  const std::string existing = GeraeteIniPath(geraeteDir, deviceName);
  if (!existing.empty()) return existing;
  return (fs::path(geraeteDir) / (StringReplaceAll(deviceName, "\\", "/") + ".ini")).string();
}

std::string BackupFileName(const std::string& file) {
  fs::path p(file);
  p.replace_extension(".BAK");
  return p.string();
}

std::string InstancePart(int slot) { return slot <= 1 ? std::string() : "I" + std::to_string(slot) + "_"; }

std::string AutoSaveTempFile(const std::string& userRoot, int n, int slot) {
  return userRoot + "/QX_AutoSave_Tempfile_" + InstancePart(slot) + "K" + std::to_string(n) + ".qxr";
}

std::string AutoSaveTempBackup(const std::string& userRoot, int n, int slot) {
  return userRoot + "/QX_AutoSave_Tempfile_" + InstancePart(slot) + "K" + std::to_string(n) + ".bak";
}

std::string RunMarkerFile(const std::string& userRoot, int slot) {
  return slot <= 1 ? userRoot + "/QX_Running.lock" : userRoot + "/QX_Running_I" + std::to_string(slot) + ".lock";
}

std::string SaveCheckKey(int n, int slot) {
  return "Kanal" + std::to_string(n) + (slot <= 1 ? std::string() : "_I" + std::to_string(slot));
}

std::string WriteFailureReason(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return TranslateText("TQXRecordingFiles", "Datenträger voll");
    case EROFS:
    case EACCES:
    case EPERM: return TranslateText("TQXRecordingFiles", "Ordner nicht beschreibbar");
    case 0: return TranslateText("TQXRecordingFiles", "unbekannter Fehler");
    default: return std::strerror(err);
  }
}

std::string FindFileNoCase(const std::string& path) {
  if (path.empty()) return {};
  if (FileExists(path)) return path;
  const fs::path p(path);
  const std::string want = p.filename().string();
  std::error_code ec;
  const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (SameText(it->path().filename().string(), want) && it->is_regular_file(ec)) return it->path().string();
  return {};
}

bool HistoryAdd(std::array<std::string, 10>& history, const std::string& file) {
  if (file.empty()) return false;
  for (const auto& h : history)
    if (h == file) return false;
  for (size_t i = history.size() - 1; i > 0; --i) history[i] = history[i - 1];
  history[0] = file;
  return true;
}

int ImportPercent(size_t i, size_t count) {
  if (count == 0) return 0;
  return static_cast<int>(std::nearbyint(static_cast<double>(i) * 100.0 / static_cast<double>(count)));
}

std::string ObjectFileProposal(const std::string& objektName, TDateTime now) {
  std::string t = FormatDateTime(FormatSettings().ShortDateFormat, now) + " " +
                  FormatDateTime(FormatSettings().LongTimeFormat, now).substr(0, 5);
  for (char& c : t)
    if (std::string("/\\:*?\"><|").find(c) != std::string::npos) c = '.';
  return objektName + " " + t;
}

// ---------------------------------------------------------------------------------------------
// The channel steps and the device on the session alone

bool TSessionChannelSteps::ClearDataStream_Kanal(int channel) {
  if (channel < 0 || channel >= kChannelCount) return true;
  auto& slot = session_.Streams()[static_cast<size_t>(channel)];
  const uint8_t rec = slot ? slot->RecordEnabled : 1;
  LogStream_Clear(slot);
  slot->RecordEnabled = rec;
  LogStream_WriteHeader(*slot, session_.Device(), kRecordingProgramVersion, TQXPortSettings{});
  return true;
}

void TSessionChannelSteps::ShowDataSet(int channel, int index) {
  if (TQXLogMemoryStream* s = session_.Stream(channel)) s->ShownDataSet = index;
}

void TSessionChannelSteps::SwitchSettingsToKanal(int channel) {
  if (TQXDevice* dev = session_.Device()) dev->CurrentChannel = static_cast<uint8_t>(channel);
}

bool MakeSessionDevice(TQXSession& session, const std::string& name) {
  const uint8_t type = DeviceNameToType(name);
  if (type == 0) return false;
  session.CreateDevice(type, name);
  TQXDevice* dev = session.Device();
  const std::string& root = session.State().UserRoot;
  const std::string dir = root.empty() ? std::string() : root + "/Geraete";
  return dev && LoadGeraeteIni(*dev, GeraeteIniPath(dir, dev->DeviceName));
}

namespace {

void CaptionUpdate(const TRecordingFileRoles& r) {
  if (r.Window) r.Window->Caption_Update();
}

void SetStatusText(const TRecordingFileRoles& r, const std::string& text) {
  if (r.Window) r.Window->SetStatusText(text);
}

void SetProgress(const TRecordingFileRoles& r, int percent) {
  if (r.Window) r.Window->SetProgress(percent);
}

bool MakeDeviceCurrent(const TRecordingFileRoles& r, TQXSession& session, const std::string& name) {
  return r.Device ? r.Device->MakeDeviceCurrent(name) : MakeSessionDevice(session, name);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

// One AutoSave written by the worker: copies of the channels' records taken on the main thread.
struct TQXRecordingFiles::TAutoSaveJob {
  struct Item {
    int Channel = 0;
    std::string File;
    bool Temp = false;  // the channel's AutoSave temporary file: no save of the recording
    bool Write = true;  // false: not written (this run holds no slot for its temporary file)
    bool Backup = false;
    const TQXLogMemoryStream* Stream = nullptr;
    size_t Size = 0;  // of Daten when the copy was taken
    int64_t SplitPosition = 0;  // and where its data-set split stood
    int DataSets = 0;
    Bytes Front, Data;
    // The outcome, set by the worker before Done.
    bool Ok = false;
    int Errno = 0;
    std::string What;
  };
  std::vector<Item> Items;
  std::string BackupFailed, OldBackupFailed;  // texts, taken on the main thread
  std::atomic<bool> Done{false};
};

TQXRecordingFiles::TQXRecordingFiles(TQXSession& session, TRecordingFileRoles roles)
    : session_(session),
      roles_(roles),
      sessionChannels_(session),
      timer_(Host().CreateTimer()),
      self_(std::make_shared<TQXRecordingFiles*>(this)) {
  timer_->SetEnabled(false);
  timer_->SetOnTimer([this] { Timer_AutoSpeichernTimer(); });
  ApplyAutoSaveSettings();
}

TQXRecordingFiles::~TQXRecordingFiles() {
  self_.reset();
  if (worker_.joinable()) worker_.join();  // the file is complete before the program goes
  if (job_)
    for (const auto& item : job_->Items)
      if (!item.Ok) SiCoreHandling->LogError("AutoSave fehlgeschlagen: " + item.File + " : " + item.What);
  // A normal end: the marker goes (removed while still locked).
  std::error_code ec;
  if (markerFd_ >= 0) {
    if (!keepMarker_) fs::remove(runMarker_, ec);
    ::close(markerFd_);
  }
  for (const TLeftSlot& l : leftSlots_)
    if (l.Fd >= 0) ::close(l.Fd);
}

TQXLogMemoryStream* TQXRecordingFiles::Stream(int channel) { return session_.Stream(channel); }

int TQXRecordingFiles::CurrentChannel() {
  TQXDevice* dev = session_.Device();
  return dev ? std::min<int>(dev->CurrentChannel, kChannelCount - 1) : 0;
}

bool TQXRecordingFiles::ReportMissingFile(const std::string& file, const std::string& logPrefix, bool fixedPath) {
  if (FileExists(file)) return false;
  const std::string name = fixedPath ? file : NameOnly(file);
  const std::string ask = fixedPath ? TranslateText("TQXRecordingFiles", "Bitte die Datei dort ablegen.") : IDS(18);
  ShowMessageBox(TMsgKind::Information, IDS(16) + kLfCr + name + kLfCr + IDS(17) + kCrLf + kLfCr + ask, IDS(19), mbOK);
  SiMethode->LogError(logPrefix + name + "nicht gefunden! " +
                      (fixedPath ? "Bitte die Datei dort ablegen." : "Bitte andere Datei auswählen."));
  return true;
}

// ---------------------------------------------------------------------------------------------
// Opening

bool TQXRecordingFiles::RefusedDuringTransfer() {
  const TQXDevice* dev = session_.Device();
  // Only a transfer of stored data: the display hold is set by sessions that transfer nothing too.
  if (!dev || !dev->TransferRunning()) return false;
  SiUseractions->LogWarning("Datei-Befehl während einer Übertragung des Geräts abgelehnt");
  ShowMessageBox(TMsgKind::Warning,
                 TranslateText("TQXRecordingFiles", "Das Gerät überträgt gerade gespeicherte Daten in die Aufzeichnung. "
                                                    "Bitte warten, bis die Übertragung beendet ist, oder sie beenden.") +
                     kCrLf + kCrLf + TranslateText("TQXRecordingFiles", "Die Aufzeichnung bleibt, wie sie ist."),
                 "Quorvix", mbOK);
  return true;
}

void TQXRecordingFiles::Datei_Laden_ext(const std::string& file, int index) {
  SiMethode->LogDebug("QXMain - procedure TForm1.Datei_Laden_ext");
  Datei_LadenFileName(file, index);
}

void TQXRecordingFiles::Datei_HistClick(int n) {
  if (n < 1 || n > 10) return;
  const std::string file = History()[static_cast<size_t>(n - 1)];
  if (!file.empty()) Datei_Laden_ext(file, 0);
}

void TQXRecordingFiles::Datei_LadenClick() {
  SiUseractions->LogMessage("QXMain - Datei_Laden Click");
  if (RefusedDuringTransfer()) return;
  const std::string file = Host().ChooseOpenFile(
      TranslateText("TQXRecordingFiles", "Öffnen"), GetInitalLogDir(),
      TranslateText("TQXRecordingFiles",
                    "Quorvix-Aufzeichnung|*.qxr;*.QXR|Quorvix-Backup|*.bak;*.BAK|Alle Dateien|*.*"));
  if (file.empty()) return;
  const int64_t start = Host().TickMs();
  Datei_LadenFileName(file, 0);
  const double elapsed = static_cast<double>(Host().TickMs() - start) / 86400000.0;
  SiMethode->LogMessage("Ladezeit : " + FormatDateTime(FormatSettings().LongTimeFormat, elapsed));
}

namespace {

// The header of a recording: its device and channel; the device INI it carries is kept when there
// is none for its device yet. False when refused (reported).
bool ReadRecordingHeader(const TRecordingFileRoles& roles, const std::string& geraeteDir, const std::string& file,
                         TQXDevice& dev, std::string& recDevice, int& channel) {
  {
    TQXLogStreamSlot temp = std::make_unique<TQXLogMemoryStream>();
    temp->Info.DeviceName = dev.DeviceName;
    dev.RecordingIni.Clear();
    if (!LogStream_LoadFromFile(temp, file, false, &dev)) {
      ShowMessageBox(TMsgKind::Warning, NameOnly(file) + IDS(20) + kLfCr + IDS(21), "Quorvix", mbOK);
      SiMethode->LogWarning("Datei_LadenFileName -> " + NameOnly(file) +
                            " : Aufzeichnung ungültig ! (Datei defekt oder Programmupdate erforderlich)");
      CaptionUpdate(roles);
      return false;
    }
    recDevice = temp->Info.DeviceName;
    channel = temp->GetKanal();
  }
  // The device name becomes a file name below the device folder: only plain names are taken.
  if (!IsSafeRecordingDeviceName(recDevice)) {
    ShowMessageBox(TMsgKind::Warning,
                   NameOnly(file) + IDS(20) + kLfCr +
                       ReplaceAll(TranslateText("TQXRecordingFiles",
                                                "Der Gerätename der Aufzeichnung \"%1\" ist kein gültiger Dateiname."),
                                  "%1", recDevice),
                   "Quorvix", mbOK);
    SiMethode->LogWarning("Datei_LadenFileName -> " + NameOnly(file) + " : ungültiger Gerätename \"" + recDevice +
                          "\", Datei nicht geladen");
    CaptionUpdate(roles);
    return false;
  }
  // The device INI the recording carries, kept when there is none for its device yet.
  const std::string iniPath = RecordingDeviceIniPath(geraeteDir, recDevice);
  const TStringList lines = dev.RecordingIni.GetStrings();
  if (!iniPath.empty() && !FileExists(iniPath) && !lines.empty()) {
    std::error_code ec;
    fs::create_directories(fs::path(iniPath).parent_path(), ec);
    TMemIniFile ini;
    ini.SetStrings(FormatIniLines(lines));
    if (!ini.SaveToFile(iniPath)) SiCoreHandling->LogError("Datei_LadenFileName -> INI nicht angelegt: " + iniPath);
  }
  return true;
}

// The recording's device made the current one; nullptr when it is not available.
TQXDevice* SwitchToRecordingDevice(TQXSession& session, const TRecordingFileRoles& roles,
                                   IRecordingChannelSteps& channels, TQXDevice* dev,
                                   const std::string& recDevice) {
  if (recDevice == dev->DeviceName) return dev;
  ShowMessageBox(TMsgKind::Information, IDS(22) + recDevice, "Quorvix", mbOK);
  SiMethode->LogMessage("Datei_LadenFileName -> Hinweis: Wechsel auf   " + recDevice);
  // A channel the user keeps keeps the device: its records never go under another device. Every
  // channel is asked before the toolbox is released, so that the kept device goes on with its
  // window and what that runs (the release used to come first).
  const TDeviceLeave leave = LeaveDevice(session, roles.Saves, roles.Toolbox);
  bool kept = leave != TDeviceLeave::Left;
  for (int ch = 0; ch <= dev->GetMaxKanal() && ch < kChannelCount && !kept; ++ch)
    if (!channels.ClearDataStream_Kanal(ch)) {
      SiMethode->LogMessage("Datei_LadenFileName -> Kanal " + std::to_string(ch + 1) + " behalten, nicht geladen");
      kept = true;
    }
  if (kept) {
    if (leave != TDeviceLeave::Kept && roles.Toolbox) roles.Toolbox->CreateDeviceToolbox();
    CaptionUpdate(roles);
    return nullptr;
  }
  if (!MakeDeviceCurrent(roles, session, recDevice) || !session.Device()) {
    SiMethode->LogWarning("Datei_LadenFileName -> Gerät nicht verfügbar: " + recDevice);
    CaptionUpdate(roles);
    return nullptr;
  }
  return session.Device();
}

// The loaded stream shown: data-set list, the data set asked for, nothing modified.
void ShowLoaded(TQXSession& session, const TRecordingFileRoles& roles, IRecordingChannelSteps& channels,
                TQXLogMemoryStream& s, int ch, int index) {
  TQXDevice* dev = session.Device();
  if (dev && (dev->IsTelemask || dev->IsCsvImport)) {
    if (roles.Chart) roles.Chart->LoadGeraeteMemIni();
    channels.SwitchDisplaysToKanal(ch);
  }
  if (roles.Window) roles.Window->ShowFileComment(s.Info.Comment);
  SiMethode->LogDebug("Datei_LadenFileName: Start LogStream_DatensatzNamenToStringList");
  TStringList names;
  LogStream_DatensatzNamenToStringList(s, &names);
  channels.DatensatzListeFuellen(names);
  SiMethode->LogDebug("Datei_LadenFileName: Ende  LogStream_DatensatzNamenToStringList");
  if (roles.Window) roles.Window->ShowChartPage();
  if (s.DataSetCount() > 0) {
    const int m = s.DataSetCount() - 1;
    if (index > m) {
      index = m;
      SiMethode->LogWarning("Datei_LadenFileName: Datensatz-Idx reduziert auf " + std::to_string(m));
    }
    if (index < 0) {
      index = 0;
      SiMethode->LogWarning("Datei_LadenFileName: Datensatz-Idx korrigiert auf 0");
    }
    SiMethode->LogDebug("Datei_LadenFileName: Start DatensatzAnzeige");
    channels.ShowDataSet(ch, index);
    SiMethode->LogDebug("Datei_LadenFileName: Ende  DatensatzAnzeige");
  }
  s.Info.SetModified(false);
  s.Info.ListChanged = false;
  s.Info.SplitPending = false;
  s.SplitPosition = static_cast<int64_t>(s.Daten.size());
  s.NextDataSetNo = -s.DataSetCount();
}

}  // namespace

bool TQXRecordingFiles::Datei_LadenFileName(const std::string& file, int index) {
  SiMethode->LogDebug("QXMain - procedure TForm1.Datei_LadenFileName");
  if (!FileExists(file)) {
    const std::string name = NameOnly(file);
    ShowMessageBox(TMsgKind::Information,
                   IDS(16) + kLfCr + name + kLfCr + IDS(17) + kCrLf + kLfCr + IDS(18), IDS(19), mbOK);
    SiMethode->LogMessage("Datei_LadenClick -> Datei:" + name + "nicht gefunden! Bitte andere Datei auswählen.");
    return false;
  }
  // What a save of this file cut short (a run that died meanwhile) left beside it goes; the start
  // cleans only the user folder.
  if (const int n = RemoveStaleSaveTempsOf(file); n > 0)
    SiMethode->LogWarning("Datei_LadenFileName -> " + std::to_string(n) + " temporäre Datei(en) abgebrochener "
                          "Speichervorgänge entfernt: " + file);
  if (RefusedDuringTransfer()) return false;
  if (roles_.Chart) roles_.Chart->ReleaseChartTemplateKeep();
  TQXDevice* dev = session_.Device();
  if (!dev) return false;
  // The header first: the recording's device and channel.
  std::string recDevice;
  int c = 0;
  if (!ReadRecordingHeader(roles_, GeraeteDir, file, *dev, recDevice, c)) return false;
  dev = SwitchToRecordingDevice(session_, roles_, Channels(), dev, recDevice);
  if (!dev) return false;
  const int b = CurrentChannel();
  if (c != b)
    SiMethode->LogMessage("Datei_LadenFileName -> Wechsel von Kanal " + std::to_string(b + 1) + " auf Kanal " +
                          std::to_string(c + 1));
  if (roles_.Saves && roles_.Saves->OfferChannel(dev->DeviceType, static_cast<uint8_t>(c)) == TChannelAnswer::Kept)
    return false;
  dev->StopLiveabfrage();
  if (c != b) Channels().SwitchSettingsToKanal(c);
  const int ch = CurrentChannel();
  if (TQXLogMemoryStream* s = Stream(ch)) s->Info.SetModified(false);
  if (!Channels().ClearDataStream_Kanal(ch)) return false;
  TQXLogMemoryStream* s = Stream(ch);
  if (!s) return false;
  s->Info.FileName = file;
  if (roles_.Chart) roles_.Chart->ReleaseXAxisFlow();
  // The whole file.
  TQxrDamage damage;
  if (!LogStream_LoadFromFile(session_.Streams()[static_cast<size_t>(ch)], file, true, session_.Device(), nullptr, {},
                              &damage)) {
    ShowMessageBox(TMsgKind::Warning, file + IDS(20), "Quorvix", mbOK);
    SiMethode->LogWarning("Datei_LadenFileName -> " + file + " : Aufzeichnung ungültig !");
    s->Info.FileName.clear();
    CaptionUpdate(roles_);
    return false;
  }
  // A recording cut short at a damaged record is not that file: it has no file name of its own,
  // so that "Speichern" asks for one and AutoSave goes to the temporary file; the damaged file
  // stays as it is.
  if (damage.DataSet > 0) s->Info.FileName.clear();
  ShowLoaded(session_, roles_, Channels(), *s, ch, index);
  CaptionUpdate(roles_);
  DateinameHistoryAdd(file);
  if (damage.DataSet > 0) {
    SiMethode->LogWarning("Datei_LadenFileName -> " + file + " : ab Datensatz " + std::to_string(damage.DataSet) +
                          ", Satz " + std::to_string(damage.Record) + " beschädigt");
    ShowMessageBox(TMsgKind::Warning,
                   file + kCrLf + kCrLf +
                       ReplaceAll(ReplaceAll(TranslateText("TQXRecordingFiles",
                                                           "Die Aufzeichnung ist ab Datensatz %1, Satz %2 beschädigt. "
                                                           "Geladen ist, was davor liegt; die Datei bleibt, wie sie ist."),
                                             "%1", std::to_string(damage.DataSet)),
                                  "%2", std::to_string(damage.Record)),
                   "Quorvix", mbOK);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Folder for recordings

std::string TQXRecordingFiles::LogDirOfDevice() const {
  std::string base = session_.Settings().PfadLogDateien;
  if (base.empty()) base = UserRootPath + "/Logs/";
  if (base.back() != '/' && base.back() != '\\') base += "/";
  TQXDevice* dev = session_.Device();
  const std::string name = dev ? dev->DeviceName : std::string();
  // The device name is a folder name here: "Telemask\x" becomes a subfolder; anything else unsafe
  // stays in the base folder.
  return IsSafeRecordingDeviceName(name) ? base + StringReplaceAll(name, "\\", "/") : base.substr(0, base.size() - 1);
}

std::string TQXRecordingFiles::ExportDir() const {
  std::error_code ec;
  for (fs::path p = LogDirOfDevice(); !p.empty(); p = p.parent_path()) {
    if (fs::is_directory(p, ec)) return p.string();
    if (p == p.parent_path()) break;
  }
  return UserRootPath;
}

std::string TQXRecordingFiles::GetInitalLogDir() {
  const std::string folder = LogDirOfDevice();
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return folder;
  if (fs::create_directories(folder, ec) && !ec) {
    ShowMessageBox(TMsgKind::Information, IDS(9) + kLfCr + folder + kLfCr + IDS(14) + kLfCr, IDS(15), mbOK);
    SiMethode->LogMessage("GetInitalLogDir -> Verzeichnis:" + folder + "nicht gefunden, wurde neu angelegt!");
    return folder;
  }
  ShowMessageBox(TMsgKind::Information, IDS(9) + kLfCr + folder + kLfCr + IDS(10) + kCrLf + kLfCr + IDS(11), IDS(12),
                 mbOK);
  SiMethode->LogMessage("GetInitalLogDir -> Verzeichnis:" + folder + "nicht gefunden, konnte nicht angelegt werden! " +
                        "Bitte Verzeichnisvorgabe ändern.");
  return UserRootPath;
}

// ---------------------------------------------------------------------------------------------
// Saving

void TQXRecordingFiles::DeleteAutoSaveTemp(int channel, bool withBackup) {
  if (!HoldsRunMarker()) return;  // the files of that name are not this run's
  std::error_code ec;
  const std::string tmp = TempFile(channel);
  if (FileExists(tmp)) fs::remove(tmp, ec);
  if (withBackup) {
    const std::string bak = FindFileNoCase(AutoSaveTempBackup(UserRootPath, channel + 1, slot_));
    if (!bak.empty()) fs::remove(bak, ec);
  }
}

void TQXRecordingFiles::Datei_SpeichernClick() { Datei_SpeichernKanal(CurrentChannel()); }

bool TQXRecordingFiles::Datei_SpeichernKanal(int channel) {
  SiMethode->LogDebug("QXMain - procedure TForm1.Datei_Speichern");
  TQXLogMemoryStream* s = Stream(channel);
  if (!s) return false;
  const bool ok = s->Info.FileName.empty() ? SaveDialogDataStream(channel)
                                           : SaveDataStream_Backup(s->Info.FileName, channel, true);
  if (!ok) return false;
  CaptionUpdate(roles_);
  DateinameHistoryAdd(s->Info.FileName);
  DeleteAutoSaveTemp(channel, false);
  return true;
}

void TQXRecordingFiles::Datei_SpeichernAlsClick() {
  SiUseractions->LogMessage("QXMain - Datei_SpeichernAls Click");
  const int ch = CurrentChannel();
  if (!SaveDialogDataStream(ch)) return;
  CaptionUpdate(roles_);
  if (TQXLogMemoryStream* s = Stream(ch)) DateinameHistoryAdd(s->Info.FileName);
  DeleteAutoSaveTemp(ch, true);
}

bool TQXRecordingFiles::SaveDialogDataStream(int channel) {
  SiMethode->LogDebug("QXMain - function SaveDialogDataStream");
  TQXLogMemoryStream* s = Stream(channel);
  if (!s) return false;
  const bool objects = session_.Settings().ObjektVerwVerwenden;
  TObjektInfo obj = roles_.Objects ? roles_.Objects->Objekt() : TObjektInfo{};
  if (objects && roles_.Objects && (obj.Name.empty() || obj.Nummer.empty() || obj.Pfad.empty())) {
    roles_.Objects->ChooseObjekt();
    obj = roles_.Objects->Objekt();
  }
  std::string folder, proposal;
  if (objects && !obj.Pfad.empty()) {
    folder = obj.Pfad;
    proposal = ObjectFileProposal(obj.Name, HostNow());
  } else {
    folder = s->Info.FileName.empty() ? GetInitalLogDir() : FolderOf(s->Info.FileName);
    proposal = NameOnly(s->Info.FileName);
  }
  std::string file =
      Host().ChooseSaveFile(TranslateText("TQXRecordingFiles", "Speichern unter"), folder,
                            TranslateText("TQXRecordingFiles", "Quorvix Datei (*.qxr)|*.qxr;*.QXR"), proposal,
                            false);  // the question about an existing file is IDS_143 below
  if (file.empty()) return false;
  if (fs::path(file).extension().empty()) file += ".qxr";
  if (FileExists(file)) {
    const int a = ShowMessageBox(TMsgKind::Warning, NameOnly(file) + kCrLf + kCrLf + IDS(143), "Quorvix", mbOK | mbCancel);
    if (a == mrCancel) return false;
  }
  s->Info.FileName = file;
  const bool ok = SaveDataStream_Backup(file, channel, true);
  if (objects && !obj.Pfad.empty() && roles_.Objects) roles_.Objects->ObjektDateiListeNeu();
  return ok;
}

bool TQXRecordingFiles::SaveDataStream_Backup(const std::string& file, int channel, bool showErrors) {
  return SaveWithBackup(file, channel, showErrors, true);
}

bool TQXRecordingFiles::SaveWithBackup(const std::string& file, int channel, bool showErrors, bool isSave) {
  auto track = SiMethode->TrackMethod("SaveDataStream_Backup " + file);
  WaitAutoSave();  // one writer at a time
  try {
    // 1. Backup: a complete copy of the previous file, so that the file itself stays until the new
    // one replaces it in one step, and a good backup stays until a complete one replaces it.
    if (FileExists(file) && session_.Settings().Autosave_BackupFile) MakeBackup(file, IDS(1), IDS(0));
    // 2.-4.
    FileCheck_Save(file, channel);
    if (isSave) SaveDataStream(file, channel);
    else WriteChannelFile(file, channel);
    FileCheck_Save("", channel);
    lastSaveErrno_ = 0;
    return true;
  } catch (const TSaveFailure& e) {
    lastSaveErrno_ = e.Errno;
    ReportSaveFailure(e.what(), showErrors);
  } catch (const std::exception& e) {
    lastSaveErrno_ = 0;
    ReportSaveFailure(e.what(), showErrors);
  }
  return false;
}

void TQXRecordingFiles::ReportSaveFailure(const std::string& what, bool showErrors) {
  const std::string text = std::string("Exception") + ", error raised in SaveDataStream: ";
  SiCoreHandling->LogError(text + what);
  if (showErrors) ShowMessageBox(TMsgKind::Error, text + kCrLf + what, "Exception", mbOK);
}

void TQXRecordingFiles::SaveDataStream(const std::string& file, int channel) {
  SiMethode->LogDebug("QXMain - procedure SaveDataStream " + file);
  WriteChannelFile(file, channel);
  Stream(channel)->Info.SetModified(false);
}

void TQXRecordingFiles::WriteChannelFile(const std::string& file, int channel) {
  TQXLogMemoryStream* s = Stream(channel);
  if (!s) throw std::runtime_error("Kanal " + std::to_string(channel + 1) + " nicht vorhanden");
  if (roles_.Chart) roles_.Chart->SaveShownChartToDataSet();
  // The comment editor shows the current channel's recording.
  if (channel == CurrentChannel() && roles_.Window) s->Info.Comment = roles_.Window->FileCommentRtf();
  LogStream_WriteHeader(*s, session_.Device(), ProgramVersion, PortSettings());
  WriteStreamFile(file, FileFrontOf(*s, session_.Device(), roles_.DataSets), s->Daten);
}

bool TQXRecordingFiles::FileCheck_Save(const std::string& file, int channel) {
  const std::string n = std::to_string(channel + 1);
  if (file.empty()) SiMethode->LogMessage("FileCheck_Save K" + n + " : File successfully saved !");
  else SiMethode->LogMessage("FileCheck_Save K" + n + " : " + file);
  // The key is named by this run's slot: without its marker it could be another run's.
  if (!TakeRunMarker()) {
    SiCoreHandling->LogWarning("FileCheck_Save K" + n + " : kein Programmlauf-Platz im Benutzerordner");
    return false;
  }
  TQXDevice* dev = session_.Device();
  // Only an existing device INI file takes the marker (a missing one is not created for it).
  if (!dev || !FileExists(dev->IniFileName)) {
    SiCoreHandling->LogWarning("FileCheck_Save K" + n + " : keine Geräte-INI-Datei");
    return false;
  }
  // Read again and written whole under the lock: another program's keys stay.
  TFileUpdateLock lock(dev->IniFileName);
  TMemIniFile ini;
  if (!ini.LoadFromFile(dev->IniFileName)) return false;
  ini.WriteString(kSaveCheckSection, SaveCheckKey(channel + 1, slot_), file);
  if (!ini.SaveToFile(dev->IniFileName)) {
    SiCoreHandling->LogError("FileCheck_Save K" + n + " : INI-Datei nicht geschrieben: " + dev->IniFileName);
    return false;
  }
  return true;
}

std::string TQXRecordingFiles::FileCheck_Read(int channel, const TMemIniFile* deviceIni) {
  const std::string n = std::to_string(channel + 1);
  const std::string value = deviceIni ? deviceIni->ReadString(kSaveCheckSection, SaveCheckKey(channel + 1, slot_), "") : "";
  SiMethode->LogMessage("FileCheck_Read K" + n + " : " + value);
  return value;
}

void TQXRecordingFiles::CheckUnfinishedSaves(int firstCh, int lastCh) {
  // The markers are named by this run's slot: without one they could be another run's (a dead
  // run's slot is offered at the next start).
  if (!TakeRunMarker()) {
    SiMethode->LogWarning("Dateien überprüfen - kein Programmlauf-Platz im Benutzerordner, übersprungen");
    return;
  }
  firstCh = std::max(firstCh, 1);
  lastCh = std::min(lastCh, kChannelCount);
  const std::string ask = TranslateText("TQXRecordingFiles", "Möchten Sie den Ordner mit der BAK Datei öffnen?");
  // The device's INI file holds the markers of every channel: it is read once for the check.
  TMemIniFile deviceIni;
  const TQXDevice* dev = session_.Device();
  const bool iniRead = firstCh <= lastCh && dev && FileExists(dev->IniFileName) && deviceIni.LoadFromFile(dev->IniFileName);
  const TMemIniFile* markers = iniRead ? &deviceIni : nullptr;
  for (int n = firstCh; n <= lastCh; ++n) {
    const std::string tmpName = "/" + fs::path(AutoSaveTempFile(UserRootPath, n, slot_)).filename().string();
    if (FileExists(UserRootPath + tmpName)) {
      SiMethode->LogMessage("Tempfile Kanal " + std::to_string(n) + " : " + tmpName);
      const std::string marker = FileCheck_Read(n - 1, markers);
      const std::string bak = FindFileNoCase(AutoSaveTempBackup(UserRootPath, n, slot_));
      if (!marker.empty() && !bak.empty()) {
        const int a = ShowMessageBox(
            TMsgKind::Information,
            TranslateText("TQXRecordingFiles", "Quorvix konnte die Temp-Datei nicht erfolgreich speichern!") + kCrLf +
                TranslateText("TQXRecordingFiles", "Bitte benutzen Sie die Temp-BAK-Datei als Recovery !") + kCrLf +
                kCrLf + bak + kCrLf + kCrLf + ask,
            "Quorvix", mbOK | mbCancel);
        if (a == mrOk && roles_.Window) roles_.Window->OpenFolder(UserRootPath);
      }
    } else {
      SiMethode->LogMessage("Kein Tempfile Kanal " + std::to_string(n));
      const std::string marker = FileCheck_Read(n - 1, markers);
      const std::string bak = marker.empty() ? std::string() : FindFileNoCase(BackupFileName(marker));
      if (!bak.empty()) {
        const int a = ShowMessageBox(
            TMsgKind::Information,
            TranslateText("TQXRecordingFiles", "Quorvix konnte die Datei nicht erfolgreich speichern!") + kCrLf +
                TranslateText("TQXRecordingFiles", "Bitte benutzen Sie die BAK-Datei als Recovery !") + kCrLf + kCrLf +
                bak + kCrLf + kCrLf + ask,
            "Quorvix", mbOK | mbCancel);
        if (a == mrOk && roles_.Window) roles_.Window->OpenFolder(FolderOf(bak));
      }
    }
  }
}

namespace {

// A run marker locked for as long as the process that holds it lives: the kernel releases the
// lock when the process ends in any way, so a marker nobody holds was left by a run that did not
// end (a process id written in it may belong to any other process by now).
struct TLockedMarker {
  int Fd = -1;
  bool LeftBehind = false;  // it names a run (a run that did not end)
  int Errno = 0;            // why it could not be opened
};

// Locks the marker at path without waiting; Fd < 0 when another run holds it or it cannot be
// made (Errno set then).
TLockedMarker LockMarker(const std::string& path, bool create) {
  TLockedMarker m;
  for (int tries = 0; tries < 5; ++tries) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
    if (fd < 0) {
      m.Errno = errno;
      return m;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      return m;
    }
    // A run that ended may have removed the marker meanwhile: the lock must be on the file the
    // path names.
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
        held.st_dev == named.st_dev) {
      char buf[32] = {};
      m.LeftBehind = ::pread(fd, buf, sizeof buf - 1, 0) > 0;
      m.Fd = fd;
      return m;
    }
    ::close(fd);
    if (!create) return m;
  }
  return m;
}

// Writes this process's id into the locked marker (the file stays the locked one).
bool WriteMarkerPid(int fd) {
  const std::string text = std::to_string(::getpid()) + "\n";
  return ::ftruncate(fd, 0) == 0 && ::pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
}

}  // namespace

bool TQXRecordingFiles::TakeRunMarker() {
  if (markerFd_ >= 0) return true;
  if (UserRootPath.empty()) return false;
  // The lowest instance slot no running program holds: its AutoSave files and markers are this
  // run's. A slot whose marker was left behind is taken over; its files are offered. Once the
  // start's offer is past (a folder that could not be written then), such a slot is kept for the
  // next start instead: taking it now would write over the files it offers.
  for (int slot = 1; slot <= kMaxInstanceSlots; ++slot) {
    const std::string path = RunMarkerFile(UserRootPath, slot);
    TLockedMarker m = LockMarker(path, true);
    if (m.Fd < 0) {
      if (m.Errno == 0) continue;  // a running program holds it
      if (!markerFailLogged_)
        SiMethode->LogWarning("Recovery - Laufmarke kann nicht geschrieben werden : " + path + " (" +
                              std::strerror(m.Errno) + ")");
      markerFailLogged_ = true;
      markerErrno_ = m.Errno;
      break;
    }
    if (m.LeftBehind && recoveryChecked_) {
      ::close(m.Fd);
      continue;
    }
    slot_ = slot;
    markerFd_ = m.Fd;
    runMarker_ = path;
    if (m.LeftBehind) leftSlots_.push_back({slot, -1});
    if (!WriteMarkerPid(markerFd_)) SiMethode->LogWarning("Recovery - Laufmarke kann nicht geschrieben werden : " + path);
    SiMethode->LogMessage("Programmlauf " + std::to_string(slot) + " : " + path);
    break;
  }
  if (Receiver) Receiver->InstanceSlot = markerFd_ >= 0 ? slot_ : 0;
  if (markerFd_ < 0) return false;
  if (recoveryChecked_) return true;
  // Markers of other slots that no running program holds any more.
  for (int slot = 1; slot <= kMaxInstanceSlots; ++slot) {
    if (slot == slot_) continue;
    const std::string path = RunMarkerFile(UserRootPath, slot);
    if (!FileExists(path)) continue;
    TLockedMarker m = LockMarker(path, false);
    if (m.Fd < 0) continue;
    if (m.LeftBehind) leftSlots_.push_back({slot, m.Fd});
    else ::close(m.Fd);  // a program that is just starting made it
  }
  return true;
}

void TQXRecordingFiles::CheckAutoSaveRecovery() {
  TakeRunMarker();
  recoveryChecked_ = true;
  const auto left = std::move(leftSlots_);
  leftSlots_.clear();
  bool ending = false;
  for (const TLeftSlot& l : left) {
    if (!ending) SiMethode->LogWarning("Recovery - Programmlauf " + std::to_string(l.Slot) + " wurde nicht normal beendet");
    for (int n = 1; n <= kChannelCount && !ending; ++n) ending = !OfferAutoSaveRecovery(n, l.Slot);
    if (l.Fd >= 0) {
      // Offered: the marker of the other slot goes, while still locked. An offer ended by the system
      // leaves the marker: the next start offers that run's files again.
      std::error_code ec;
      if (!ending) fs::remove(RunMarkerFile(UserRootPath, l.Slot), ec);
      ::close(l.Fd);
    }
  }
}

bool TQXRecordingFiles::OfferAutoSaveRecovery(int n, int slot) {
  if (session_.State().SystemEnding) return false;
  std::string file = FindFileNoCase(AutoSaveTempFile(UserRootPath, n, slot));
  if (file.empty()) return true;
  const std::string left = file;
  // Moved aside first, so that AutoSave of this run never writes over it.
  const std::string kept = UserRootPath + "/QX_AutoSave_Recovery_" + InstancePart(slot) + "K" + std::to_string(n) +
                           "_" + FormatDateTime("yyyy-mm-dd_hh-nn-ss", HostNow()) + ".qxr";
  std::error_code ec;
  if (!FileExists(kept)) fs::rename(file, kept, ec);
  if (!ec && FileExists(kept)) file = kept;
  else SiMethode->LogWarning("Recovery - " + file + " kann nicht umbenannt werden : " + ec.message());
  TQXLogStreamSlot peek;
  std::string err;
  const std::string records = LogStream_PeekFile(file, peek, &err)
                                  ? std::to_string(LogStream_RecordCount(*peek))
                                  : TranslateText("TQXRecordingFiles", "nicht lesbar") + " (" + err + ")";
  peek.reset();
  SiMethode->LogMessage("Recovery - AutoSave-Datei Kanal " + std::to_string(n) + " : " + file + " (" + records + ")");
  const std::string text =
      TranslateText("TQXRecordingFiles", "Quorvix wurde zuletzt nicht normal beendet. Eine AutoSave-Datei ist erhalten:") +
      kCrLf + kCrLf + file + kCrLf +
      ReplaceAll(TranslateText("TQXRecordingFiles", "Datensätze: %1"), "%1", records) + kCrLf + kCrLf +
      TranslateText("TQXRecordingFiles", "Möchten Sie die Aufzeichnung jetzt öffnen? Die Datei bleibt in jedem Fall erhalten.");
  const int answer = ShowMessageBox(TMsgKind::Confirmation, text, "Quorvix", mbYes | mbNo);
  if (session_.State().SystemEnding) {
    // Closed by the system's end: the file goes back under the name the next start offers.
    if (file != left && !FileExists(left)) fs::rename(file, left, ec);
    return false;
  }
  if (answer != mrYes) return true;
  SiMethode->LogDebug("QXMain - procedure TForm1.Datei_Laden_ext");
  if (!Datei_LadenFileName(file, 0)) return true;
  // Opened as a recording not saved yet: the kept file stays as it is (neither AutoSave nor a
  // save writes it), and the question to save comes as for any new recording.
  if (TQXLogMemoryStream* s = Stream(CurrentChannel())) {
    s->Info.FileName.clear();
    s->Info.SetDataModified(true);
  }
  CaptionUpdate(roles_);
  return true;
}

// ---------------------------------------------------------------------------------------------
// AutoSave

void TQXRecordingFiles::ApplyAutoSaveSettings() {
  // Setting the interval of a running timer starts its countdown anew: only a new interval does.
  const int minutes = std::clamp(session_.Settings().AutoSave_Minutes, 1, 24 * 60);
  if (timer_->Interval() != minutes * 60000) timer_->SetInterval(minutes * 60000);
}

void TQXRecordingFiles::SetAutoSaveTimer(bool running) {
  if (!running) {
    timer_->SetEnabled(false);
  } else if (!timer_->Enabled()) {
    ApplyAutoSaveSettings();
    timer_->SetEnabled(true);
  }
}

void TQXRecordingFiles::Timer_AutoSpeichernTimer() {
  timer_->SetEnabled(false);
  AutoSave();
}

bool TQXRecordingFiles::WriteRecoveryCopy(int channel) {
  const TQXLogMemoryStream* s = Stream(channel);
  if (!s) return false;
  // Named by this run's slot: without its marker the file could be another run's.
  if (!TakeRunMarker()) {
    SiCoreHandling->LogError("Recovery K" + std::to_string(channel + 1) + " : kein Programmlauf-Platz im Benutzerordner");
    return false;
  }
  const std::string file = TempFile(channel);
  SiMethode->LogMessage("Recovery K" + std::to_string(channel + 1) + " : " + file);
  return SaveWithBackup(file, channel, false, false);
}

TChannelAnswer TEndChannelFiles::OfferChannel(uint8_t, uint8_t channel) {
  TQXLogMemoryStream* s = session_.Stream(channel);
  if (!s || channel >= saveOwn_.size() || !s->Info.Modified) return TChannelAnswer::Unchanged;
  return SaveChannelAgain(channel) ? TChannelAnswer::Saved : TChannelAnswer::Dropped;
}

bool TEndChannelFiles::SaveChannelAgain(int channel) {
  TQXLogMemoryStream* s = session_.Stream(channel);
  if (!s || channel < 0 || channel >= static_cast<int>(saveOwn_.size())) return false;
  bool ok = saveOwn_[static_cast<size_t>(channel)] && !s->Info.FileName.empty() &&
            files_.SaveDataStream_Backup(s->Info.FileName, channel, false);
  // A channel without records leaves nothing to recover.
  if (!ok && !s->Daten.empty()) {
    ok = files_.WriteRecoveryCopy(channel);
    if (ok) files_.KeepRunMarker();
  }
  if (ok || s->Daten.empty()) s->Info.SetModified(false);
  return ok;
}

std::vector<int> TQXRecordingFiles::UnsavedChannels() {
  std::vector<int> out;
  for (int ch = 0; ch < kChannelCount; ++ch)
    if (TQXLogMemoryStream* s = Stream(ch); s && s->Info.Modified && !s->Daten.empty()) out.push_back(ch);
  return out;
}

std::string TQXRecordingFiles::AutoSaveTarget(int ch, bool& temp) {
  const std::string& name = Stream(ch)->Info.FileName;
  temp = name.empty();
  if (!temp) {
    SiMethode->LogMessage("AutoSave - Dateiname schon vorhanden : " + name);
    return name;
  }
  const std::string file = TempFile(ch);
  SiMethode->LogMessage("AutoSave - KEIN Dateiname vorhanden > TEMPFILE : " + file);
  return file;
}

bool TQXRecordingFiles::AutoSave() {
  SiMethode->LogDebug("QXMain - AutoSave");
  if (job_ && job_->Done) WaitAutoSave();
  if (job_) {
    SiMethode->LogMessage("AutoSave - vorige Sicherung läuft noch");
    return false;
  }
  // Every channel with records not yet in a file, not only the one shown.
  const std::vector<int> channels = UnsavedChannels();
  if (channels.empty()) return false;
  // The temporary files are named by this run's slot: without its marker they could be another
  // run's, so none is written then (told as a failed AutoSave).
  const bool slotHeld = TakeRunMarker();
  const auto unwritable = [&](int ch) { return !slotHeld && Stream(ch)->Info.FileName.empty(); };
  const int noSlot = markerErrno_ ? markerErrno_ : EACCES;
  const std::string noSlotText = "kein Programmlauf-Platz im Benutzerordner";
  if (!BackgroundWrites) {
    std::vector<TAutoSaveOutcome> outcomes;
    for (int ch : channels) {
      bool temp = false;
      const std::string file = AutoSaveTarget(ch, temp);
      if (unwritable(ch)) {
        ReportSaveFailure(file + " : " + noSlotText, false);
        outcomes.push_back({false, ch, file, noSlot});
        continue;
      }
      const bool ok = SaveWithBackup(file, ch, false, !temp);
      outcomes.push_back({ok, ch, file, lastSaveErrno_});
    }
    AutoSaveDone(outcomes);
    return std::all_of(outcomes.begin(), outcomes.end(), [](const auto& o) { return o.Ok; });
  }
  // The records are copied here; the worker writes the copies while recording goes on.
  auto job = std::make_shared<TAutoSaveJob>();
  job->BackupFailed = IDS(1);
  job->OldBackupFailed = IDS(0);
  if (roles_.Chart) roles_.Chart->SaveShownChartToDataSet();
  for (int ch : channels) {
    TQXLogMemoryStream* s = Stream(ch);
    TAutoSaveJob::Item item;
    item.Channel = ch;
    item.File = AutoSaveTarget(ch, item.Temp);
    item.Stream = s;
    if (unwritable(ch)) {
      item.Write = false;
      item.Errno = noSlot;
      item.What = item.File + " : " + noSlotText;
      job->Items.push_back(std::move(item));
      continue;
    }
    if (ch == CurrentChannel() && roles_.Window) s->Info.Comment = roles_.Window->FileCommentRtf();
    LogStream_WriteHeader(*s, session_.Device(), ProgramVersion, PortSettings());
    item.Front = FileFrontOf(*s, session_.Device(), roles_.DataSets);
    item.Data = s->Daten;
    item.Size = s->Daten.size();
    item.SplitPosition = s->SplitPosition;
    item.DataSets = s->DataSetCount();
    item.Backup = FileExists(item.File) && session_.Settings().Autosave_BackupFile;
    FileCheck_Save(item.File, ch);
    job->Items.push_back(std::move(item));
  }
  job_ = job;
  std::weak_ptr<TQXRecordingFiles*> self = self_;
  worker_ = std::thread([job, self] {
    for (auto& item : job->Items) {
      if (!item.Write) continue;
      try {
        if (item.Backup) MakeBackup(item.File, job->BackupFailed, job->OldBackupFailed);
        WriteStreamFile(item.File, item.Front, item.Data);
        item.Ok = true;
      } catch (const TSaveFailure& e) {
        item.Errno = e.Errno;
        item.What = e.what();
      } catch (const std::exception& e) {
        item.What = e.what();
      }
      Bytes().swap(item.Data);
    }
    job->Done = true;
    Host().PostToMain([job, self] {
      if (const auto p = self.lock()) (*p)->FinishAutoSave(job);
    });
  });
  return true;
}

void TQXRecordingFiles::WaitAutoSave() {
  if (job_) FinishAutoSave(job_);
}

void TQXRecordingFiles::FinishAutoSave(std::shared_ptr<TAutoSaveJob> job) {
  if (!job || job != job_) return;  // taken in already
  if (worker_.joinable()) worker_.join();
  job_.reset();
  std::vector<TAutoSaveOutcome> outcomes;
  for (const auto& item : job->Items) {
    outcomes.push_back({item.Ok, item.Channel, item.File, item.Errno});
    if (item.Ok) {
      FileCheck_Save("", item.Channel);
      // A copy in the temporary file is no save: the recording stays marked until the user saves
      // it. Records that came in meanwhile keep it marked as well, and so does a data-set split
      // meanwhile (the file holds the records that waited for it in data sets of its own).
      TQXLogMemoryStream* s = Stream(item.Channel);
      if (!item.Temp && s && s == item.Stream && s->Daten.size() == item.Size &&
          s->SplitPosition == item.SplitPosition && s->DataSetCount() == item.DataSets)
        s->Info.SetModified(false);
    } else {
      ReportSaveFailure(item.What, false);
    }
  }
  AutoSaveDone(outcomes);
}

void TQXRecordingFiles::AutoSaveDone(bool ok, int channel, const std::string& file, int err) {
  if (ok) {
    CaptionUpdate(roles_);
    TQXLogMemoryStream* s = Stream(channel);
    if (s && !s->Info.FileName.empty()) DateinameHistoryAdd(s->Info.FileName);
    if (!autoSaveFault_.empty()) {
      autoSaveFault_.clear();
      if (roles_.Window) roles_.Window->ShowAutoSaveFault("", "");
      SiMethode->LogMessage("AutoSave wieder erfolgreich : " + file);
    }
    return;
  }
  // Told in the status bar until an AutoSave succeeds again; the log keeps each failure.
  const std::string reason =
      ReplaceAll(TranslateText("TQXRecordingFiles", "AutoSave fehlgeschlagen (%1)"), "%1", WriteFailureReason(err));
  autoSaveFault_ = reason + ": " + file;
  SiCoreHandling->LogError(autoSaveFault_);
  if (roles_.Window) roles_.Window->ShowAutoSaveFault(reason, file);
}

void TQXRecordingFiles::AutoSaveDone(const std::vector<TAutoSaveOutcome>& outcomes) {
  // Successes first: a failure of any channel stays in the status bar.
  for (const auto& o : outcomes)
    if (o.Ok) AutoSaveDone(true, o.Channel, o.File, 0);
  for (const auto& o : outcomes)
    if (!o.Ok) AutoSaveDone(false, o.Channel, o.File, o.Errno);
}

void TQXRecordingFiles::DateinameHistoryAdd(const std::string& file) {
  if (!HistoryAdd(History(), file)) {
    SiMethode->LogMessage("Datei " + file + " ist schon in Datei Historie");
    return;
  }
  if (roles_.Window) roles_.Window->DateiHistorieAnzeigen();
}

// ---------------------------------------------------------------------------------------------
// Imports

std::string TQXRecordingFiles::CsvImportFile() const {
  return (fs::path(GeraeteDir) / "CSV Import" / kCsvImportFileName).string();
}

void TQXRecordingFiles::Datei_DeviceFileImportClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Datei_DeviceFileImportClick");
  // An import evaluates into the channels the transfer fills and ends with the display hold: it
  // waits for the transfer's end as the other commands that change a channel's records do.
  if (RefusedDuringTransfer()) return;
  std::string folder = session_.Settings().ImportPath;
  if (folder.empty()) folder = UserRootPath;
  const std::string file = Host().ChooseOpenFile(
      TranslateText("TQXRecordingFiles", "Gerätedaten importieren"), folder,
      TranslateText("TQXRecordingFiles", "Alle Dateien|*.*;*.*|Text|*.txt;*.TXT|CSV|*.csv;*.CSV"));
  if (file.empty()) return;
  session_.Settings().ImportPath = FolderOf(file);
  ImportFile(file, false);
}

void TQXRecordingFiles::Datei_CSVFileImportierenClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Datei_CSVFileImportierenClick");
  if (RefusedDuringTransfer()) return;
  const std::string file = CsvImportFile();
  if (ReportMissingFile(file, "Datei_CSVFileImportierenClick -> Datei:", true)) return;
  if (!MakeDeviceCurrent(roles_, session_, kCsvImportDeviceName)) return;
  if (roles_.Chart) roles_.Chart->CreateNewChartSeries(0);
  SetStatusText(roles_, "CSV Import");
  ImportFile(file, true);
}

void TQXRecordingFiles::ShowNewestDataSets() {
  for (int c = 0; c < kChannelCount; ++c)
    if (TQXLogMemoryStream* s = Stream(c); s && s->Info.SplitPending) {
      if (Receiver && Receiver->DatensatzUpdate) Receiver->DatensatzUpdate(c);
      else LogStream_DatensatzUpdate(session_, *s);
    }
  Channels().ShowImported();
}

bool TQXRecordingFiles::ImportFile(const std::string& file, bool csv) {
  if (ReportMissingFile(file, csv ? "Datei_CSVFileImportierenClick -> Datei:" : "Datei_DeviceFileImportClick -> Datei:",
                        csv))
    return false;
  std::string bytes;
  if (!ReadFileBytes(file, bytes)) {
    ShowMessageBox(TMsgKind::Warning,
                   IDS(16) + kLfCr + NameOnly(file) + kLfCr +
                       TranslateText("TQXRecordingFiles", "kann nicht gelesen werden (zu groß oder gesperrt)."),
                   IDS(19), mbOK);
    SiMethode->LogError("Import -> Datei kann nicht gelesen werden: " + file);
    return false;
  }
  auto& st = session_.State();
  const bool wasImport = Receiver ? Receiver->ImportActive : false;
  if (roles_.Window) roles_.Window->SetImportButton(csv, true);
  if (Receiver) Receiver->ImportActive = true;
  st.AnzeigeUnterdruecken = true;
  SetStatusText(roles_, IDS(104) + NameOnly(file) + "\" ...");
  if (roles_.Window) roles_.Window->ProcessMessages();

  const TStringList lines = SplitLines(bytes);
  bytes.clear();
  bytes.shrink_to_fit();
  SetProgress(roles_, 0);
  for (size_t i = 0; i < lines.size(); ++i) {
    TQXDevice* dev = session_.Device();
    if (!dev || !Receiver) break;
    Bytes chunk = lines[i];
    if (!csv) chunk += dev->Constants.ImportLineEnd;
    Receiver->HandleDataString(chunk, dev->RestBuffer);
    const int p = ImportPercent(i, lines.size());
    if (p % 2 == 0) SetProgress(roles_, p);
  }
  // The end of the file: what the device held back is imported too.
  if (Receiver) Receiver->EvaluateHeld();

  SetStatusText(roles_, IDS(105));
  if (roles_.Window) roles_.Window->ProcessMessages();
  st.AnzeigeUnterdruecken = false;
  ShowNewestDataSets();
  SetStatusText(roles_, "");
  SetProgress(roles_, 0);
  if (Receiver) Receiver->ImportActive = wasImport;
  if (roles_.Window) roles_.Window->SetImportButton(csv, false);
  return true;
}
