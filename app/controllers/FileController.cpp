#include "FileController.h"

TQXFileController::TQXFileController(IRecordingFileHooks& window, TQXReceiver& receiver,
                                     const ProgramSettings& settings)
    : settings_(settings), files_(std::make_unique<TQXRecordingFiles>(window)) {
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
  files_->CheckUnfinishedSaves(firstCh, lastCh);
  files_->CheckAutoSaveRecovery();
}
