// Updater: copies the files named in a list file into place.
#include "UpdateList.h"
#include "Updater.h"
#ifdef QX_UPDATER_BOX
#include "ResultBox.h"
#endif

#include <filesystem>
#include <iostream>
#include <system_error>

int main(int argc, char** argv) {
  std::vector<std::string> args;
  if (argc > 1) args.emplace_back(argv[1]); // only the first argument counts

  std::error_code ec;
  // The link gives the full path of the running program, so the default list is found beside it
  // from whatever working directory. argv[0] serves only when the link cannot be read.
  std::string programPath = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec || programPath.empty()) programPath = argc > 0 ? argv[0] : "";

  const std::string listPath = updater::ListFilePath(args, programPath);
  updater::TUpdaterEnv env;
#ifdef QX_UPDATER_BOX
  env.Message = updater::ShowResultBox;
#endif
  // Exit code 2 means the update stopped before copying or deleting; 1 may follow a partial
  // update.
  switch (updater::RunUpdate(listPath, std::cout, std::cerr, env)) {
  case updater::TUpdateResult::Succeeded: return 0;
  case updater::TUpdateResult::Failed: return 1;
  case updater::TUpdateResult::ListUnreadable: return 2;
  }
  return 1;
}
