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
#include <vector>

class TQXReceiver;
class TQXSession;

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
// Programs running at once on one user root each take an instance slot (1, 2, ...): slot 1 keeps
// the plain names below, slot s > 1 has "I" + s + "_" before the channel part.
inline constexpr int kMaxInstanceSlots = 16;
std::string InstancePart(int slot);
// "QX_AutoSave_Tempfile_K" + n + ".qxr" / ".bak" in the user root (n = 1..10).
std::string AutoSaveTempFile(const std::string& userRoot, int channelNumber, int slot = 1);
std::string AutoSaveTempBackup(const std::string& userRoot, int channelNumber, int slot = 1);
// The marker a running program keeps locked in the user root ("QX_Running.lock", slot s > 1
// "QX_Running_I" + s + ".lock"); left behind by a run that did not end.
std::string RunMarkerFile(const std::string& userRoot, int slot = 1);
// The "Save Check" key of channel number n: "Kanal" + n, slot s > 1 with "_I" + s behind.
std::string SaveCheckKey(int channelNumber, int slot = 1);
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
  // False when the channel was kept (the user cancelled).
  virtual bool ClearDataStream_Kanal(int channel);
  virtual void SwitchSettingsToKanal(int channel);
  virtual void SwitchDisplaysToKanal(int channel) {}
  virtual void ShowDataSet(int channel, int index);
  // Updates the data sets of the channel and shows the newest one.
  virtual void DatensatzLetztenNeuAnzeigen();
  virtual void FillDataSetCombo(const TStringList& names) {}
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
  TQXRecordingFiles(TQXSession& session, IRecordingFileHooks& hooks);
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
  // Takes this run's instance slot and locks its marker (it goes when this object does); notes
  // the slots whose runs did not end normally. Before the first save; once.
  void TakeRunMarker();
  // Takes the run marker when not done yet; for each run that did not end normally names each
  // AutoSave file it left with its path and record count and offers to open it (a file opened
  // is an unsaved recording: the file itself is kept as it is); no file is deleted.
  void CheckAutoSaveRecovery();
  // This run's instance slot (1 until the marker is taken).
  int InstanceSlot() const { return slot_; }
  // The AutoSave temporary file of channel index 0..9 of this run.
  std::string TempFile(int channel) const { return AutoSaveTempFile(UserRootPath, channel + 1, slot_); }

  // ---- AutoSave
  ITimer& Timer_AutoSpeichern() { return *timer_; }
  // Interval from the settings (AutoSave_Minutes x 60000 ms).
  void ApplyAutoSaveSettings();
  // Runs or stops the timer; enabling a running timer does not restart it.
  void SetAutoSaveTimer(bool running);
  void Timer_AutoSpeichernTimer();
  // Saves every channel whose records are not all in a file: into its own file when it has a name
  // (a save: the changed mark goes), else into its AutoSave temporary file (no save: the
  // recording stays marked changed). With BackgroundWrites the files are written by a worker
  // from copies of the records and the result is true when the write started; the outcome
  // follows on the main thread. False when no channel had anything to save.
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
  // isSave: the recording is in the file afterwards (clears its changed mark); false for a copy.
  bool SaveWithBackup(const std::string& file, int channel, bool showErrors, bool isSave);
  // Writes the channel's file; throws on failure.
  void WriteChannelFile(const std::string& file, int channel);
  std::vector<int> UnsavedChannels();
  // The file AutoSave writes for the channel; temp: its AutoSave temporary file.
  std::string AutoSaveTarget(int channel, bool& temp);
  void OfferAutoSaveRecovery(int channelNumber, int slot);
  struct TAutoSaveJob;
  void FinishAutoSave(std::shared_ptr<TAutoSaveJob> job);  // a copy: it resets job_
  void AutoSaveDone(bool ok, int channel, const std::string& file, int err);
  struct TAutoSaveOutcome {
    bool Ok;
    int Channel;
    std::string File;
    int Errno;
  };
  void AutoSaveDone(const std::vector<TAutoSaveOutcome>& outcomes);
  void ReportSaveFailure(const std::string& what, bool showErrors);

  TQXSession& session_;
  IRecordingFileHooks& hooks_;
  std::unique_ptr<ITimer> timer_;
  std::array<std::string, 10> ownHistory_;
  std::shared_ptr<TAutoSaveJob> job_;
  std::thread worker_;
  std::shared_ptr<TQXRecordingFiles*> self_;  // what posted outcomes reach; gone with this object
  std::string autoSaveFault_;
  int lastSaveErrno_ = 0;
  std::string runMarker_;  // held by this run
  int markerFd_ = -1;
  bool markerTried_ = false;
  int slot_ = 1;
  struct TLeftSlot {
    int Slot;
    int Fd;  // the other slot's marker, locked until offered; -1 for this run's own
  };
  std::vector<TLeftSlot> leftSlots_;
};
