// installer_pack: appends the application description (and, for an offline setup, the
// release files) to the Installer program, and describes a release folder.
//   installer_pack <program> <output> <AppInfo.xml> [<release folder with Install.xml>]
//   installer_pack --describe <release folder>    writes <release folder>/Install.xml

#include "Archive.h"
#include "InstallUtils.h"
#include "InstallXml.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace installer;

namespace {

// The programs of the program folder that get a start-menu entry (and a desktop entry).
struct TShortcut {
  const char* Filename;
  const char* StartMenuName;
  bool Desktop;
};
constexpr TShortcut kShortcuts[] = {{"quorvix", "Quorvix", true}, {"framesmith", "Framesmith", false}};

unsigned FileMode(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & 0111) ? 0755 : 0644;
}

// Every file of the folder with its digest and size; the Installer and its log are the run's own.
int Describe(const std::string& folder) {
  const std::string base = WithSlash(folder);
  std::vector<std::string> paths;
  ListFilesRecursive(paths, base, "", true, false);
  std::vector<TFiles> files;
  for (const auto& p : paths) {
    const std::string rel = p.substr(base.size());
    if (rel == "Installer" || rel == "Installer.log") continue;
    if (rel.size() > 6 && rel.substr(rel.size() - 6) == ".qxzip") {
      std::fprintf(stderr, "installer_pack: %s is a package; a folder of packages keeps its own Install.xml\n", rel.c_str());
      return 1;
    }
    struct stat st{};
    if (::stat(p.c_str(), &st) != 0 || st.st_size > 0x7FFFFFFF) {
      std::fprintf(stderr, "installer_pack: cannot describe %s\n", rel.c_str());
      return 1;
    }
    TFiles f;
    for (char c : rel) f.Filename += c == '/' ? '\\' : c;
    f.MD5 = FileMD5Hex(p);
    f.FileSize = static_cast<int32_t>(st.st_size);
    for (const auto& s : kShortcuts) {
      if (rel != s.Filename) continue;
      f.StartMenuName = s.StartMenuName;
      f.StartMenuLink = true;
      f.DesktopLink = s.Desktop;
    }
    files.push_back(std::move(f));
  }
  return WriteFileAtomic(base + "Install.xml", InstallXmlText(files)) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--describe") return Describe(argv[2]);
  if (argc != 4 && argc != 5) {
    std::fputs("usage: installer_pack <program> <output> <AppInfo.xml> [<release folder>]\n"
               "       installer_pack --describe <release folder>\n",
               stderr);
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
  if (old.Found) program.resize(old.ProgramEnd); // an earlier archive is replaced
  std::string archive;
  if (argc == 5) {
    std::vector<std::string> files;
    const std::string base = WithSlash(argv[4]);
    ListFilesRecursive(files, base, "", true, false);
    std::vector<TZipEntry> entries;
    std::string xml;
    if (!ReadFileBytes(base + "Install.xml", xml)) {
      std::fputs("installer_pack: the release folder has no Install.xml\n", stderr);
      return 1;
    }
    entries.push_back({"Install.xml", xml});
    for (const auto& f : files) {
      std::string bytes;
      if (!ReadFileBytes(f, bytes)) return 1;
      entries.push_back({f.substr(base.size()), bytes, FileMode(f)});
    }
    archive = BuildZipWithModes(entries, comment);
    if (archive.empty()) return 1;
  } else {
    archive = BareEndRecord(program.size(), comment);
  }
  return WriteFileAtomic(argv[2], program + archive, 0755) ? 0 : 1;
}
