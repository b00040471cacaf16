// installer_pack: appends the application description (and, for an offline setup, the
// release files) to the Installer program.
//   installer_pack <program> <output> <AppInfo.xml> [<release folder with Install.xml>]

#include "Archive.h"
#include "InstallUtils.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace installer;

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fputs("usage: installer_pack <program> <output> <AppInfo.xml> [<release folder>]\n", stderr);
    return 2;
  }
  std::string program, comment;
  TAppInfo info;
  if (!ReadFileBytes(argv[1], program) || !ReadFileBytes(argv[3], comment, 65535)) {
    std::fputs("installer_pack: cannot read the program or the description\n", stderr);
    return 1;
  }
  while (!comment.empty() && (comment.back() == '\n' || comment.back() == '\r')) comment.pop_back();
  if (!ParseAppInfo(comment, info)) {
    std::fputs("installer_pack: the description is no complete AppInfo document\n", stderr);
    return 1;
  }
  TOwnArchive old = ReadOwnArchive(argv[1]);
  if (old.Found) program.resize(old.Start); // an earlier description is replaced
  std::string archive;
  if (argc == 5) {
    std::vector<std::string> files;
    const std::string base = WithSlash(argv[4]);
    ListFilesRecursive(files, base, "", true, false);
    std::vector<std::pair<std::string, std::string>> entries;
    std::string xml;
    if (!ReadFileBytes(base + "Install.xml", xml)) {
      std::fputs("installer_pack: the release folder has no Install.xml\n", stderr);
      return 1;
    }
    entries.emplace_back("Install.xml", xml);
    for (const auto& f : files) {
      std::string bytes;
      if (!ReadFileBytes(f, bytes)) return 1;
      entries.emplace_back(f.substr(base.size()), bytes);
    }
    archive = BuildZip(entries, comment);
    if (archive.empty()) return 1;
  } else {
    archive = BareEndRecord(program.size(), comment);
  }
  return WriteFileAtomic(argv[2], program + archive, 0755) ? 0 : 1;
}
