#pragma once
// Recording files and AutoSave: owns the file logic, keeps the AutoSave timer in step with the
// settings it is given (read again when told that they changed), and opens, saves and checks
// recordings for the receive path and the window.
#include "ProgramSettings.h"
#include "QXMainHooks.h"
#include "ReceiveHooks.h"
#include "RecordingFiles.h"

#include <array>
#include <memory>
#include <string>

class TQXReceiver;
class TQXSession;

// The receive path's save role (AutoSave, the save of a full channel) and the window's file steps.
class TQXFileController : public IRecordingSaves, public TWindowFileHooks {
 public:
  // session: the streams the files work on and the settings AutoSave follows; roles: the owners
  // of the steps the file commands ask of others (the window's are set as it is attached,
  // Files().Roles()); receiver: the path the imports feed.
  TQXFileController(TQXSession& session, TRecordingFileRoles roles, TQXReceiver& receiver);

  TQXRecordingFiles& Files() { return *files_; }
  // The user's folders and the window's file history (null: the files keep their own).
  void SetFolders(const std::string& userRoot, const std::string& geraeteDir, std::array<std::string, 10>* history);

  void Datei_Laden_ext(const std::string& path, int dataSetIndex) override { files_->Datei_Laden_ext(path, dataSetIndex); }
  // Backups of unfinished saves of channel numbers first..last, then AutoSave files a run left.
  void CheckUnfinishedSaves(int firstCh, int lastCh) override;
  bool AutoSaveEnabled() override { return settings_.AutoSave_Use; }
  void SetAutoSaveTimer(bool running) override { files_->SetAutoSaveTimer(running); }
  bool SaveChannel(int channel) override { return files_->Datei_SpeichernKanal(channel); }
  // The settings changed: AutoSave takes the new interval.
  void SettingsChanged() { files_->ApplyAutoSaveSettings(); }

 private:
  const ProgramSettings& settings_;
  std::unique_ptr<TQXRecordingFiles> files_;
};
