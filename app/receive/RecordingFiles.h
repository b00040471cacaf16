#pragma once
// Recording files of the main window without Qt: open, save, save as, the ".BAK" backup, the
// "Save Check" marker and the unfinished-save check, AutoSave per channel, the file history, the
// folder for recordings, and the device-file and CSV imports through the receive path.
#include "HostServices.h"
#include "QxVersion.h"
#include "QxrFile.h"
#include "Types.h"

#include <array>
#include <memory>
#include <string>
#include <thread>

class TQXReceiver;

inline constexpr const char* kRecordingProgramVersion = kQxVersionText;
inline constexpr const char* kSaveCheckSection = "Save Check";
inline constexpr const char* kCsvImportDeviceName = "CSV Import\\test";
inline constexpr const char* kCsvImportVendor = "CSV";
inline constexpr const char* kCsvImportFileName = "import.csv";

// ---- names and small rules

// A recording's device name may become a file name below the device folder only when it is a plain
// name or a plain name behind "Telemask\" or "CSV Import\" (either prefix in any case).
bool IsSafeRecordingDeviceName(const std::string& name);
// The path of a recording's device INI below geraeteDir ("\" separates the prefix folder); empty
// when the name is not safe.
std::string RecordingDeviceIniPath(const std::string& geraeteDir, const std::string& deviceName);
// The file's path with its extension replaced by ".BAK".
std::string BackupFileName(const std::string& file);
// "QX_AutoSave_Tempfile_K" + n + ".qxr" / ".bak" in the user root (n = 1..10).
std::string AutoSaveTempFile(const std::string& userRoot, int channelNumber);
std::string AutoSaveTempBackup(const std::string& userRoot, int channelNumber);
// The marker a running program keeps in the user root; left behind by a run that did not end.
std::string RunMarkerFile(const std::string& userRoot);
// Why a write failed, for the user: a full disk, a folder that cannot be written, else the
// system's text.
std::string WriteFailureReason(int err);
// The existing file whose name equals path's without regard to case (the exact one first); empty
// when there is none.
std::string FindFileNoCase(const std::string& path);
// Puts a name at the top of the history (entry 10 dropped); false, and nothing changes, when the
// name is already one of the ten (exact comparison) or empty.
bool HistoryAdd(std::array<std::string, 10>& history, const std::string& file);
// Progress of line i of count: i * 100 / count rounded to the nearest integer, halves to even.
int ImportPercent(size_t i, size_t count);
// The save dialog's proposed name for an object: name, date and time with path characters as ".".
std::string ObjectFileProposal(const std::string& objektName, TDateTime now);

// ---- what the logic needs of the windows and of other parts of the main window

struct TObjektInfo {
  std::string Name, Nummer, Pfad;
};

class IRecordingFileHooks {
 public:
  virtual ~IRecordingFileHooks() = default;
  // Channels and data sets. The defaults act on the channel streams and the device directly.
  virtual void ClearDataStream_Kanal(int channel);
  virtual void SwitchSettingsToKanal(int channel);
  virtual void SwitchDisplaysToKanal(int channel) {}
  virtual void ShowDataSet(int channel, int index);
  // Updates the data sets of the channel and shows the newest one.
  virtual void DatensatzLetztenNeuAnzeigen();
  virtual void FillDataSetCombo(const TStringList& names) {}
  virtual void DatensatzNeuAnzeige() {}
  virtual bool SaveChangedStreams(int channel) { return true; }
  // Chart and comments.
  virtual void SaveShownChartToDataSet() {}
  virtual void SaveFileComment(Bytes& comment) {}
  virtual void ShowFileComment(const Bytes& comment) {}
  virtual void ReleaseChartTemplateKeep() {}
  virtual void SetXAxisFlow(int mode) {}
  virtual void AfterLoadShown() {}  // chart page, menu buttons, measuring tool
  virtual void CreateNewChartSeries(int mode) {}
  // Device.
  virtual void GeraeteToolboxClose(int deviceType) {}
  // Makes the named device current and loads its INI file; false when that failed.
  virtual bool SetDevice(const std::string& name);
  virtual void LoadGeraeteMemIni() {}
  virtual TQXPortSettings PortSettings() { return {}; }
  // Window.
  virtual void CaptionUpdate() {}
  virtual void EnableSave(bool on) {}
  virtual void HistoryChanged() {}
  virtual void SetStatusText(const std::string& text) {}
  // A lasting status text while AutoSave fails: the reason and the file; an empty reason:
  // AutoSave works again.
  virtual void ShowAutoSaveFault(const std::string& reason, const std::string& file) {}
  virtual void SetStatusPanel1(const std::string& text) {}
  virtual void SetProgress(int percent) {}
  virtual void SetImportButton(bool csv, bool down) {}
  virtual void ProcessMessages() {}
  // Shows a folder in the file manager.
  virtual void OpenFolder(const std::string& folder) {}
  // Objects.
  virtual TObjektInfo Objekt() { return {}; }
  virtual void ChooseObjekt() {}
  virtual void ObjektDateiListeNeu() {}
};

class TQXRecordingFiles {
 public:
  explicit TQXRecordingFiles(IRecordingFileHooks& hooks);
  ~TQXRecordingFiles();

  std::string UserRootPath;  // without trailing separator
  std::string GeraeteDir;
  std::string ProgramVersion = kRecordingProgramVersion;
  TQXReceiver* Receiver = nullptr;  // the receive path the imports feed
  // The file history the commands keep (the main window's list when set, else an own one).
  std::array<std::string, 10>* Historie = nullptr;
  std::array<std::string, 10>& History() { return Historie ? *Historie : ownHistory_; }

  // ---- opening
  void Datei_Laden_ext(const std::string& file, int index);
  // True when the file was loaded into its channel.
  bool Datei_LadenFileName(const std::string& file, int index);
  void Datei_LadenClick();
  void Datei_HistClick(int n);  // n = 1..10

  // ---- saving (channel index 0..9)
  bool Datei_SpeichernKanal(int channel);
  void Datei_SpeichernClick();
  void Datei_SpeichernAlsClick();
  bool SaveDialogDataStream(int channel);
  bool SaveDataStream_Backup(const std::string& file, int channel, bool showErrors);
  // Writes the file; throws on failure.
  void SaveDataStream(const std::string& file, int channel);
  // The "Save Check" marker of channel index 0..9 in the current device's INI file.
  bool FileCheck_Save(const std::string& file, int channel);
  std::string FileCheck_Read(int channel);
  // Informs about backups of saves that did not finish, for channel numbers first..last (1..10).
  void CheckUnfinishedSaves(int firstCh, int lastCh);
  // When the last run left its run marker (it did not end normally): names each AutoSave file it
  // left with its path and record count and offers to open it; no file is deleted. Then marks
  // this run (the marker goes when this object does).
  void CheckAutoSaveRecovery();

  // ---- AutoSave
  ITimer& Timer_AutoSpeichern() { return *timer_; }
  // Interval from the settings (AutoSave_Minutes x 60000 ms).
  void ApplyAutoSaveSettings();
  // Runs or stops the timer; enabling a running timer does not restart it.
  void SetAutoSaveTimer(bool running);
  void Timer_AutoSpeichernTimer();
  // With BackgroundWrites the file is written by a worker from a copy of the records and the
  // result is true when the write started; the outcome follows on the main thread.
  bool AutoSave();
  // AutoSave writes on a worker thread (the window); otherwise at once (tests, tools).
  bool BackgroundWrites = false;
  bool AutoSaveRunning() const { return job_ != nullptr; }
  // Waits for a background AutoSave and takes its outcome in.
  void WaitAutoSave();
  // The lasting status text of a failed AutoSave; empty while AutoSave works.
  const std::string& AutoSaveFault() const { return autoSaveFault_; }

  void DateinameHistoryAdd(const std::string& file);
  std::string GetInitalLogDir();

  // ---- imports
  void Datei_DeviceFileImportClick();
  void Datei_CSVFileImportierenClick();
  // Feeds the file's lines through the receive path as imported data; false when the file is
  // missing or unreadable (reported).
  bool ImportFile(const std::string& file, bool csv);
  std::string CsvImportFile() const;

 private:
  TQXLogMemoryStream* Stream(int channel);
  int CurrentChannel();
  bool ReportMissingFile(const std::string& file, const std::string& logPrefix);
  void DeleteAutoSaveTemp(int channel, bool withBackup);
  void OfferAutoSaveRecovery(int channelNumber);
  struct TAutoSaveJob;
  void FinishAutoSave(std::shared_ptr<TAutoSaveJob> job);  // a copy: it resets job_
  void AutoSaveDone(bool ok, int channel, const std::string& file, int err);
  void ReportSaveFailure(const std::string& what, bool showErrors);

  IRecordingFileHooks& hooks_;
  std::unique_ptr<ITimer> timer_;
  std::array<std::string, 10> ownHistory_;
  std::shared_ptr<TAutoSaveJob> job_;
  std::thread worker_;
  std::shared_ptr<TQXRecordingFiles*> self_;  // what posted outcomes reach; gone with this object
  std::string autoSaveFault_;
  int lastSaveErrno_ = 0;
  std::string runMarker_;  // written by this run
};
