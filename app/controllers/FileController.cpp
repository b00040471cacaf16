#include "FileController.h"

#include "Receiver.h"
#include "Session.h"

TQXFileController::TQXFileController(TQXSession& session, TRecordingFileRoles roles, TQXReceiver& receiver)
    : settings_(session.Settings()), files_(std::make_unique<TQXRecordingFiles>(session, roles)) {
  files_->Receiver = &receiver;
  files_->BackgroundWrites = true;  // AutoSave never holds up the window
}

void TQXFileController::SetFolders(const std::string& userRoot, const std::string& geraeteDir,
                                   std::array<std::string, 10>* history) {
  files_->UserRootPath = userRoot;
  files_->GeraeteDir = geraeteDir;
  files_->Historie = history;
}

void TQXFileController::CheckUnfinishedSaves(int firstCh, int lastCh) {
  // This run's slot first: it names the AutoSave files and markers the checks look at (the
  // receive path learns it from there).
  files_->TakeRunMarker();
  files_->CheckUnfinishedSaves(firstCh, lastCh);
  files_->CheckAutoSaveRecovery();
}
