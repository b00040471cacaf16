#pragma once
// Recording files of the main window without Qt: open, save, save as, the ".BAK" backup, the
// "Save Check" marker and the unfinished-save check, AutoSave per channel, the file history, the
// folder for recordings, and the device-file and CSV imports through the receive path.
#include "DeviceChangeRoles.h"
#include "HostServices.h"
#include "QxVersion.h"
#include "QxrFile.h"
#include "Types.h"

#include <array>
#include <memory>
#include <string>
#include <thread>
#include <vector>

struct TDataSetRoles;
class TMemIniFile;
class TQXReceiver;
class TQXRecordingFiles;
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

// ---- what the logic needs of the other parts of the program, split by the object that owns each
// step (TRecordingFileRoles)

struct TObjektInfo {
  std::string Name, Nummer, Pfad;
};

// The channel list, the data-set list and the live displays: the window.
class IRecordingChannelSteps {
 public:
  virtual ~IRecordingChannelSteps() = default;
  // Empties a channel (asking again to save it when it changed); false when the user kept it.
  virtual bool ClearDataStream_Kanal(int channel) = 0;
  virtual void SwitchSettingsToKanal(int channel) = 0;
  // The live displays follow the channel (after the device's INI image was read again).
  virtual void SwitchDisplaysToKanal(int channel) = 0;
  // The data-set list holds the names of the loaded recording.
  virtual void DatensatzListeFuellen(const std::vector<std::string>& names) = 0;
  // Shows data set index of the channel.
  virtual void ShowDataSet(int channel, int index) = 0;
  // An import ended: the newest data set of the current channel and the live displays shown.
  virtual void ShowImported() = 0;
};

// The chart and the device's display settings: the chart controller.
class IRecordingChartSteps {
 public:
  virtual ~IRecordingChartSteps() = default;
  // Stores the chart settings of the shown data set into its chart container.
  virtual void SaveShownChartToDataSet() = 0;
  // A loaded recording is shown whole: "Grafikvorlage beibehalten" and "X Achse fließend" go off.
  virtual void ReleaseChartTemplateKeep() = 0;
  virtual void ReleaseXAxisFlow() = 0;
  virtual void CreateNewChartSeries(int mode) = 0;
  // Re-reads the display settings of the device's INI image (Telemask, CSV import).
  virtual void LoadGeraeteMemIni() = 0;
};

// The device a recording or an import needs, and the port a header names: the port controller.
class IRecordingDeviceSteps {
 public:
  virtual ~IRecordingDeviceSteps() = default;
  // Makes the named device current (the device dialog's choice) with its INI file; false when
  // that failed.
  virtual bool MakeDeviceCurrent(const std::string& name) = 0;
  // The serial port's name and framing as a recording's header keeps them.
  virtual TQXPortSettings PortSettings() const = 0;
};

// Caption, file comment, pages, save entry, file history, status bar, progress and the import
// buttons: the window.
class IRecordingFileWindow {
 public:
  virtual ~IRecordingFileWindow() = default;
  virtual void Caption_Update() = 0;
  // The file comment editor: its text as stored bytes; filled from a loaded recording.
  virtual Bytes FileCommentRtf() const = 0;
  virtual void ShowFileComment(const Bytes& rtf) = 0;
  // The loaded recording is shown on the chart page.
  virtual void ShowChartPage() = 0;
  virtual void DateiHistorieAnzeigen() = 0;
  virtual void SetStatusText(const std::string& text) = 0;
  // A lasting status text while AutoSave fails: the reason and the file; an empty reason:
  // AutoSave works again.
  virtual void ShowAutoSaveFault(const std::string& reason, const std::string& file) = 0;
  virtual void SetProgress(int percent) = 0;
  virtual void SetImportButton(bool csv, bool down) = 0;
  // Lets waiting events through (no user input) while an import runs.
  virtual void ProcessMessages() = 0;
  // Shows a folder in the file manager.
  virtual void OpenFolder(const std::string& folder) = 0;
};

// The object a recording is saved for: the object page.
class IRecordingObjects {
 public:
  virtual ~IRecordingObjects() = default;
  virtual TObjektInfo Objekt() const = 0;
  virtual void ChooseObjekt() = 0;
  virtual void ObjektDateiListeNeu() = 0;
};

// Who serves each step. A role left null is not in that program (tests, tools, no window yet):
// without Channels the files act on the session's streams and device themselves; without Device
// the session makes the device and reads its INI from the user's device folder; without Saves a
// changed channel is not offered for saving; the other roles' steps are left out.
struct TRecordingFileRoles {
  IRecordingChannelSteps* Channels = nullptr;  // the window
  IRecordingChartSteps* Chart = nullptr;       // the chart controller
  IRecordingDeviceSteps* Device = nullptr;     // the port controller
  IDeviceToolboxSteps* Toolbox = nullptr;      // the toolbox controller: leaving a device
  const TDataSetRoles* DataSets = nullptr;      // the data-set update's owners: a file's new data sets ask them
  IDeviceChannelFiles* Saves = nullptr;        // the receive path: a changed channel offered for saving
  IRecordingFileWindow* Window = nullptr;      // the window
  IRecordingObjects* Objects = nullptr;        // the object page
};

// The channel steps on the session alone: what the files do without a window.
class TSessionChannelSteps : public IRecordingChannelSteps {
 public:
  explicit TSessionChannelSteps(TQXSession& session) : session_(session) {}
  // The channel's stream emptied; it keeps its recording switch and gets a fresh header.
  bool ClearDataStream_Kanal(int channel) override;
  // The device's current channel.
  void SwitchSettingsToKanal(int channel) override;
  // Nothing shows the displays or the data-set list.
  void SwitchDisplaysToKanal(int) override {}
  void DatensatzListeFuellen(const std::vector<std::string>&) override {}
  // The stream's shown data set.
  void ShowDataSet(int channel, int index) override;
  void ShowImported() override {}

 private:
  TQXSession& session_;
};

// The channels at an end the system asks for (a shutdown, a logout): nobody is asked. A channel
// in saveOwn (answered "Ja" to the session manager's questions) is saved into its own file again;
// every other channel with unsaved records is written into this run's AutoSave temporary file (the
// user's own files are not written), and the run's marker stays for the next start. A channel
// written is settled: the end writes it again only when it changes.
class TEndChannelFiles : public IDeviceChannelFiles {
 public:
  TEndChannelFiles(TQXSession& session, TQXRecordingFiles& files, std::array<bool, 10> saveOwn = {})
      : session_(session), files_(files), saveOwn_(saveOwn) {}
  TChannelAnswer OfferChannel(uint8_t deviceType, uint8_t channel) override;
  bool SaveChannelAgain(int channel) override;
  void ResetChannel(int) override {}

 private:
  TQXSession& session_;
  TQXRecordingFiles& files_;
  std::array<bool, 10> saveOwn_;
};

// The session's device made current without a device dialog: its INI from the user's device
// folder; false when the name is unknown or the INI could not be read.
bool MakeSessionDevice(TQXSession& session, const std::string& name);

class TQXRecordingFiles {
 public:
  TQXRecordingFiles(TQXSession& session, TRecordingFileRoles roles = {});
  ~TQXRecordingFiles();

  std::string UserRootPath;  // without trailing separator
  std::string GeraeteDir;
  std::string ProgramVersion = kRecordingProgramVersion;
  TQXReceiver* Receiver = nullptr;  // the receive path the imports feed
  // The file history the commands keep (the main window's list when set, else an own one).
  std::array<std::string, 10>* Historie = nullptr;
  std::array<std::string, 10>& History() { return Historie ? *Historie : ownHistory_; }

  // While the device transfers stored data (a read-out or a bulk transfer), "Neu", "Öffnen", a
  // history entry and a dropped recording would clear the channel the transfer fills, and
  // "Datensatz löschen" and the imports change its records: they are refused with a message.
  // True when refused.
  bool RefusedDuringTransfer();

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
  // deviceIni: the current device's INI file as read (nullptr: it is missing or unreadable).
  std::string FileCheck_Read(int channel, const TMemIniFile* deviceIni);
  // Informs about backups of saves that did not finish, for channel numbers first..last (1..10);
  // nothing while this run holds no instance slot.
  void CheckUnfinishedSaves(int firstCh, int lastCh);
  // Takes this run's instance slot and locks its marker (it goes when this object does); notes
  // the slots whose runs did not end normally. True while this run holds its marker. Tried again
  // by each save and AutoSave until it succeeds: a run whose folder could not be written at its
  // start takes a free slot once it can write, and writes nothing named by a slot before.
  bool TakeRunMarker();
  // Takes the run marker when not done yet; for each run that did not end normally names each
  // AutoSave file it left with its path and record count and offers to open it (a file opened
  // is an unsaved recording: the file itself is kept as it is); no file is deleted.
  void CheckAutoSaveRecovery();
  // This run's instance slot (1 until the marker is taken).
  int InstanceSlot() const { return slot_; }
  // The run ends without its normal end (the system ended it): the marker stays, so that the next
  // start offers the AutoSave temporary files.
  void KeepRunMarker() { keepMarker_ = true; }
  bool KeepsRunMarker() const { return keepMarker_; }
  // A copy of the channel in this run's AutoSave temporary file (the recording stays marked
  // changed); false when it could not be written (no slot of its own, a full disk).
  bool WriteRecoveryCopy(int channel);
  bool HoldsRunMarker() const { return markerFd_ >= 0; }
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
  // Where the exports' file choosers start: that folder where it is there, else the nearest folder
  // above it that is (nothing made, nothing told).
  std::string ExportDir() const;
  // The recordings' folder of the current device (GetInitalLogDir's, not made).
  std::string LogDirOfDevice() const;

  // ---- imports
  void Datei_DeviceFileImportClick();
  void Datei_CSVFileImportierenClick();
  // Feeds the file's lines through the receive path as imported data; false when the file is
  // missing or unreadable (reported).
  bool ImportFile(const std::string& file, bool csv);
  std::string CsvImportFile() const;
  // The data sets begun in every channel are closed (the receive path's data-set update), the
  // newest one and the live displays shown: after an import and a device's memory read-out.
  void ShowNewestDataSets();

  // The owners of the steps; the wiring sets them as the window comes and goes.
  TRecordingFileRoles& Roles() { return roles_; }

 private:
  TQXLogMemoryStream* Stream(int channel);
  int CurrentChannel();
  // fixedPath: the file is one the program reads from a fixed place (the CSV import's): the message
  // names its whole path and asks for the file there, since no other file can be chosen.
  bool ReportMissingFile(const std::string& file, const std::string& logPrefix, bool fixedPath = false);
  void DeleteAutoSaveTemp(int channel, bool withBackup);
  // isSave: the recording is in the file afterwards (clears its changed mark); false for a copy.
  bool SaveWithBackup(const std::string& file, int channel, bool showErrors, bool isSave);
  // Writes the channel's file; throws on failure.
  void WriteChannelFile(const std::string& file, int channel);
  std::vector<int> UnsavedChannels();
  // The file AutoSave writes for the channel; temp: its AutoSave temporary file.
  std::string AutoSaveTarget(int channel, bool& temp);
  // False when the system ends the program during the offer (or before it): the file stays under
  // the name the next start offers, and no further offer is made.
  bool OfferAutoSaveRecovery(int channelNumber, int slot);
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

  IRecordingChannelSteps& Channels() { return roles_.Channels ? *roles_.Channels : sessionChannels_; }
  TQXPortSettings PortSettings() const { return roles_.Device ? roles_.Device->PortSettings() : TQXPortSettings{}; }

  TQXSession& session_;
  TRecordingFileRoles roles_;
  TSessionChannelSteps sessionChannels_;
  std::unique_ptr<ITimer> timer_;
  std::array<std::string, 10> ownHistory_;
  std::shared_ptr<TAutoSaveJob> job_;
  std::thread worker_;
  std::shared_ptr<TQXRecordingFiles*> self_;  // what posted outcomes reach; gone with this object
  std::string autoSaveFault_;
  int lastSaveErrno_ = 0;
  std::string runMarker_;  // held by this run
  int markerFd_ = -1;
  bool keepMarker_ = false;
  bool markerFailLogged_ = false;
  int markerErrno_ = 0;        // why the marker could not be made
  bool recoveryChecked_ = false;  // the start's offer of runs that did not end is past
  int slot_ = 1;
  struct TLeftSlot {
    int Slot;
    int Fd;  // the other slot's marker, locked until offered; -1 for this run's own
  };
  std::vector<TLeftSlot> leftSlots_;
};
