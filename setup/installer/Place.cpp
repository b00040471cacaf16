/*
 * Carries out a plan of copies, deletions and folder removals below one install folder, directly
 * or with other rights through pkexec. For the second way ExecutePlanElevated writes the plan as
 * text and starts the program with --place; RunPlaceMode checks that text with ParsePlan, calls
 * ExecutePlan and prints the result, which comes back through a pipe. During a run the manifest is
 * rewritten after copies and deletions, and a plan that needs all its files is rolled back when
 * something failed. The two text formats each have a writer and a parser here, which must change
 * together.
 */
#include "Place.h"

#include "InstallUtils.h"
#include "Manifest.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace installer {

namespace {
// ParsePlan compares with these same three words.
const char* KindName(TPlanOp::Kind k) { return k == TPlanOp::Copy ? "copy" : k == TPlanOp::Delete ? "delete" : "rmdir"; }

bool HasControl(const std::string& s) {
  // unsigned char matters: the bytes of UTF-8 letters would be negative as signed char and count
  // as control characters.
  for (unsigned char c : s) if (c < 0x20) return true;
  return false;
}

// No part below the install folder may be a link.
bool NoLinkBelow(const std::string& base, const std::string& rel) {
  // base must end with "/". For "a/b" the loop looks at base + "a" and then at base + "a/b", so
  // the last part is tested as well; base itself is not.
  std::string p = base;
  size_t start = 0;
  while (start < rel.size()) {
    size_t end = rel.find('/', start);
    if (end == std::string::npos) end = rel.size();
    p += rel.substr(start, end - start);
    struct stat st{};
    if (::lstat(p.c_str(), &st) != 0) return true; // not there yet
    if (S_ISLNK(st.st_mode)) return false;
    p += '/';
    start = end + 1;
  }
  return true;
}

bool ReadNoFollow(const std::string& path, std::string& out) {
  // O_NOFOLLOW refuses a link as the last part of the path. The type is then asked of the open
  // descriptor, so test and reading concern the same file even if the name is changed meanwhile.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st{};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  out.clear();
  char buf[65536];
  while (ok) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    // 0 is the end of the file and leaves ok true. After an error out may hold the first part of
    // the file, so callers must go by the return value.
    if (n <= 0) break;
    out.append(buf, size_t(n));
  }
  ::close(fd);
  return ok;
}

std::string Parent(const std::string& p) {
  size_t s = p.rfind('/');
  return s == std::string::npos ? std::string() : p.substr(0, s);
}

// A file a fresh installation replaces or removes, kept aside beside it until the plan has ended.
struct TSetAside {
  std::string Target, Aside;
};

// Keeps the file at target aside: a second link to it (the step's new file gets a new inode), or,
// where the file system has no links, a copy with its mode. True when there is nothing to keep.
bool SetAside(const std::string& target, std::vector<TSetAside>& kept) {
  struct stat st{};
  // A missing file needs no copy. Other errors give false, with errno left for the caller's
  // message.
  if (::lstat(target.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISREG(st.st_mode)) return true;  // a folder or a link is refused by the step itself
  // When two steps touch one file, the first copy stays the valid one: it shows the state before
  // the plan, a second would hold the plan's own file.
  for (const auto& k : kept)
    if (k.Target == target) return true;
  // For "/opt/x/a.txt" the copy is "/opt/x/.a.txt.qxprev", then with 1 to 99 appended while names
  // are taken. LeftoverOf recognises this pattern, so change both together.
  const size_t slash = target.rfind('/');
  const std::string prefix = target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".qxprev";
  for (int i = 0; i < 100; ++i) {
    const std::string aside = prefix + (i ? std::to_string(i) : std::string());
    struct stat taken{};
    if (::lstat(aside.c_str(), &taken) == 0) continue;
    // Both names now lead to the same data. This holds the old content because the step replaces
    // the target by a rename; writing into the target in place would change the kept file too.
    if (::link(target.c_str(), aside.c_str()) != 0) {
      std::string bytes;
      if (!ReadNoFollow(target, bytes) || !WriteFileAtomic(aside, bytes, st.st_mode & 0777)) return false;
    }
    kept.push_back({target, aside});
    return true;
  }
  return false;
}
// The file a placing step left beside it while it ran: a set-aside copy (".<name>.qxprev",
// ".<name>.qxprev<n>") or a file being written ("<name>.qxpart"); empty for any other name.
std::string LeftoverOf(const std::string& name) {
  if (name.size() > 7 && name.compare(name.size() - 7, 7, ".qxpart") == 0) return name.substr(0, name.size() - 7);
  const size_t at = name.rfind(".qxprev");
  // The shortest match is ".a.qxprev" with 9 characters and at = 2; a smaller at would leave no
  // name. For ".a.txt.qxprev12" at is 6, digits follow the 7 characters of the suffix, and the
  // result is "a.txt".
  if (name.size() < 9 || name[0] != '.' || at == std::string::npos || at < 2) return {};
  if (!std::all_of(name.begin() + static_cast<std::ptrdiff_t>(at + 7), name.end(),
                   [](char c) { return c >= '0' && c <= '9'; }))
    return {};
  return name.substr(1, at - 1);
}

// Removes what an earlier run that was ended half way left beside the files this plan touches and
// those the installation holds: once a run ends, none of its set-aside copies is needed.
void RemoveLeftovers(const std::vector<std::string>& targets, std::vector<std::string>& log) {
  // Grouped by folder, so a folder is read once however many targets lie in it.
  std::map<std::string, std::set<std::string>> byFolder;
  for (const auto& t : targets) {
    const size_t slash = t.rfind('/');
    if (slash != std::string::npos && slash + 1 < t.size()) byFolder[t.substr(0, slash + 1)].insert(t.substr(slash + 1));
  }
  for (const auto& [folder, names] : byFolder) {
    DIR* d = ::opendir(folder.c_str());
    if (!d) continue;
    // Collected first and deleted after closedir, so the folder does not change while it is being
    // read.
    std::vector<std::string> left;
    while (dirent* e = ::readdir(d)) {
      const std::string of = LeftoverOf(e->d_name);
      // The name must belong to a target; files that merely follow the pattern stay.
      if (!of.empty() && names.count(of)) left.push_back(folder + e->d_name);
    }
    ::closedir(d);
    for (const auto& path : left) {
      struct stat st{};
      if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0)
        log.push_back("Delete : " + path);
    }
  }
}
} // namespace

TPlaceResult ExecutePlan(const TPlan& plan) {
  TPlaceResult r;
  const std::string base = WithSlash(plan.InstallFolder);
  // An empty install folder and "/" both arrive here as "/" with length 1 and are refused, as is a
  // relative path.
  if (base.size() < 2 || base[0] != '/' || !CreateFolderPath(base, &r.CreatedFolders)) {
    r.Log.push_back("Error : Cannot create " + base);
    return r;
  }
  // Tells a run with failures from one that did not begin.
  r.Started = true;
  // The manifest grows with every step and records every folder the plan made, those above the
  // install folder and the manifest's own folder included, so that the uninstall can remove them
  // again when they are empty.
  const std::string manifestFolder = plan.SystemWide ? SystemManifestFolder() : UserManifestFolder();
  const std::string manifestPath = plan.ManifestGuid.empty() ? std::string() : ManifestPath(manifestFolder, plan.ManifestGuid);
  TManifest record;
  // Stays false until the prepared manifest has been read. Until then account writes nothing and
  // the roll-back leaves the manifest file alone.
  bool keepRecord = false;
  if (!manifestPath.empty() && !plan.RemoveManifest && !plan.ManifestFile.empty()) {
    std::string text;
    if (ReadNoFollow(plan.ManifestFile, text)) {
      record.ParseText(text);
      keepRecord = true;
    } else {
      r.Log.push_back("Error : Cannot read " + plan.ManifestFile);
      // Counts as a failed file: the steps still run, but a plan that needs all files is rolled
      // back at the end.
      r.FailedFiles.push_back(manifestPath);
    }
  }
  {
    // Beside the files below the install folder only (no link on the way).
    std::vector<std::string> rels;
    // A prefix test: with base "/opt/x/" the file "/opt/x/a" gives "a". Recorded files outside the
    // install folder are passed over.
    for (const auto& f : record.Files)
      if (f.rfind(base, 0) == 0) rels.push_back(f.substr(base.size()));
    for (const auto& op : plan.Ops)
      if (op.Op != TPlanOp::RmDirIfEmpty) rels.push_back(op.Rel);
    std::vector<std::string> targets;
    for (const auto& rel : rels)
      if (IsSafeRelativePath(rel) && NoLinkBelow(base, rel)) targets.push_back(base + rel);
    // Has to run before the first step, because SetAside creates names of the very pattern that is
    // deleted here.
    RemoveLeftovers(targets, r.Log);
  }
  bool recordFailed = false;
  // foldersBefore is the length of CreatedFolders before the step, so just the folders added since
  // then enter the record.
  auto account = [&](size_t foldersBefore) {
    if (!keepRecord) return;
    for (size_t i = foldersBefore; i < r.CreatedFolders.size(); ++i) AddUnique(record.Folders, r.CreatedFolders[i]);
    // After one failed write no other is tried, which keeps it to one failed entry instead of one
    // for each step.
    if (recordFailed) return;
    std::vector<std::string> made;
    const bool folder = CreateFolderPath(manifestFolder, &made);
    for (const auto& f : made) AddUnique(record.Folders, f);
    // Written in full after a step, so a run that is ended half way leaves a manifest of what was
    // done up to then.
    if (!folder || !WriteFileAtomic(manifestPath, record.Text(), 0644)) {
      recordFailed = true;
      r.Log.push_back("Error : Cannot write " + manifestPath);
      r.FailedFiles.push_back(manifestPath);
    }
  };
  // Records the folders made for the install folder before the first file is placed.
  account(0);
  // A fresh installation into a folder that already holds files (a portable folder whose entry is
  // gone) puts back at a roll-back every file it replaced or removed.
  std::vector<TSetAside> setAside;
  auto keepAside = [&](const std::string& target, const std::string& rel) {
    // True lets the step go on. Plans that do not need all files keep no copies. When a copy
    // fails, the step is left out, so no file is replaced that could not be put back.
    if (!plan.ManifestNeedsAllFiles || SetAside(target, setAside)) return true;
    r.Log.push_back("Error : Cannot keep a copy of " + target + " - " + std::strerror(errno));
    r.FailedFiles.push_back(rel);
    return false;
  };
  for (const auto& op : plan.Ops) {
    // Asked again for each step, because the tree may have changed since the check above. A
    // refused step does not stop the ones after it.
    if (!IsSafeRelativePath(op.Rel) || !NoLinkBelow(base, op.Rel)) {
      r.Log.push_back("Error : refused " + op.Rel);
      r.FailedFiles.push_back(op.Rel);
      continue;
    }
    const std::string target = base + op.Rel;
    const size_t foldersBefore = r.CreatedFolders.size();
    switch (op.Op) {
      case TPlanOp::Copy: {
        if (!keepAside(target, op.Rel)) break;
        std::string bytes;
        // The order matters: the source is read completely before the target is touched, so an
        // unreadable source leaves the old file in place. Folders made on the way are recorded
        // even if the copy then fails.
        bool ok = CreateFolderPath(Parent(target), &r.CreatedFolders) && ReadNoFollow(op.Src, bytes) &&
                  WriteFileAtomic(target, bytes, op.Mode & 0777);
        // CreatedFiles takes the full path, which the roll-back needs for unlink; FailedFiles
        // takes the name from the plan.
        r.Log.push_back((ok ? "Copy File : " : "Error : Copy failed - ") + target);
        (ok ? r.CreatedFiles : r.FailedFiles).push_back(ok ? target : op.Rel);
        if (ok) AddUnique(record.Files, target);
        account(foldersBefore);
        break;
      }
      case TPlanOp::Delete: {
        if (!keepAside(target, op.Rel)) break;
        r.Log.push_back("Delete : " + target);
        struct stat st{};
        // A file that is already gone is no failure, and a folder of that name is left alone.
        if (::lstat(target.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(target.c_str());
        record.Files.erase(std::remove(record.Files.begin(), record.Files.end(), target), record.Files.end());
        account(foldersBefore);
        break;
      }
      case TPlanOp::RmDirIfEmpty:
        // A folder that still holds something stays, without an error. For nested folders the plan
        // must name the inner one first: "a/b" before "a".
        if (FolderExists(target) && IsFolderEmpty(target)) {
          r.Log.push_back("Delete Folder : " + target);
          if (::rmdir(target.c_str()) != 0) r.Log.push_back(std::string("Error while deleting : ") + std::strerror(errno));
          else record.Folders.erase(std::remove(record.Folders.begin(), record.Folders.end(), target), record.Folders.end());
        }
        break;
    }
  }
  // Comes after the steps, so an uninstall that is ended half way still finds its manifest.
  if (!manifestPath.empty() && plan.RemoveManifest) {
    ::unlink(manifestPath.c_str());
  } else if (plan.ManifestNeedsAllFiles && !r.FailedFiles.empty()) {
    // The system as it was: what this plan placed goes again, newest first, and what it replaced
    // or removed comes back.
    auto wasThere = [&](const std::string& f) {
      return std::any_of(setAside.begin(), setAside.end(), [&](const TSetAside& k) { return k.Target == f; });
    };
    for (auto it = r.CreatedFiles.rbegin(); it != r.CreatedFiles.rend(); ++it) {
      // A file that replaced another is not deleted here; the rename below swaps the old one back
      // in.
      if (wasThere(*it)) continue;
      r.Log.push_back("Delete File : " + *it);
      ::unlink(it->c_str());
    }
    for (auto it = setAside.rbegin(); it != setAside.rend(); ++it) {
      r.Log.push_back("Restore File : " + it->Target);
      // A target whose step failed before replacing it is still the file kept aside: a rename onto
      // the same file does nothing and would leave the copy.
      struct stat aside{}, target{};
      // If the copy was made by writing instead of linking, the inodes differ and the rename does
      // the work. It also does after a deletion, where lstat finds no target.
      if (::lstat(it->Aside.c_str(), &aside) == 0 && ::lstat(it->Target.c_str(), &target) == 0 &&
          aside.st_dev == target.st_dev && aside.st_ino == target.st_ino) {
        ::unlink(it->Aside.c_str());
        continue;
      }
      if (::rename(it->Aside.c_str(), it->Target.c_str()) != 0)
        r.Log.push_back("Error : Cannot restore " + it->Target + " - kept as " + it->Aside + " - " + std::strerror(errno));
    }
    // Needed before the clean-up loop further down: a copy that could not be renamed back has been
    // announced as kept and would otherwise be deleted there.
    setAside.clear();
    // A parent is created before its child, so the reverse order empties "/a/b" before "/a" is
    // tried. Folders that hold something else stay.
    for (auto it = r.CreatedFolders.rbegin(); it != r.CreatedFolders.rend(); ++it) {
      if (!FolderExists(*it) || !IsFolderEmpty(*it)) continue;
      r.Log.push_back("Delete Folder : " + *it);
      ::rmdir(it->c_str());
    }
    // account has written this file during the run; its entries name files that are gone again.
    if (keepRecord) ::unlink(manifestPath.c_str());
    r.Log.push_back("Error : Installation incomplete - the placed files were removed, the replaced ones restored");
    // The result then names no placed files. FailedFiles stays filled, so RunPlaceMode still
    // returns 1.
    r.CreatedFiles.clear();
    r.CreatedFolders.clear();
    r.RolledBack = true;
  }
  // Without a roll-back the old files are no longer needed. After one the list is empty.
  for (const auto& k : setAside) ::unlink(k.Aside.c_str());
  // rmdir refuses a folder that is not empty, so no test is needed before it.
  if (plan.RemoveInstallFolderIfEmpty) r.InstallFolderRemoved = ::rmdir(base.c_str()) == 0;
  return r;
}

// One line for each step, with tabs between the columns and the mode in decimal: 0644 is written
// as 420, and ParsePlan reads it with base 10. Names are not escaped, which is why
// ExecutePlanElevated first refuses control characters.
std::string PlanText(const TPlan& plan) {
  std::string t = "installdir\t" + plan.InstallFolder + "\n";
  for (const auto& op : plan.Ops)
    t += std::string(KindName(op.Op)) + "\t" + op.Rel + "\t" + op.Src + "\t" + std::to_string(op.Mode) + "\n";
  if (!plan.ManifestGuid.empty())
    t += std::string(plan.RemoveManifest ? "removemanifest" : "manifest") + "\t" + plan.ManifestGuid + "\t" +
         plan.ManifestFile + "\n";
  if (plan.ManifestNeedsAllFiles) t += "complete\n";
  if (plan.RemoveInstallFolderIfEmpty) t += "rmroot\n";
  return t;
}

bool ParsePlan(const std::string& text, const std::string& stagingFolder, TPlan& plan, std::string& error) {
  // On failure plan may hold the lines read so far, so the caller must go by the return value.
  plan = TPlan{};
  plan.SystemWide = true;
  const std::string staging = WithSlash(stagingFolder);
  std::istringstream in(text);
  std::string line;
  // Gives one field more than there are tabs, so an empty column keeps its place: "rmdir", "a", an
  // empty source and "0" are still four fields.
  auto fields = [](const std::string& l) {
    std::vector<std::string> f;
    std::string cur;
    for (char c : l) {
      if (c == '\t') { f.push_back(cur); cur.clear(); } else cur += c;
    }
    f.push_back(cur);
    return f;
  };
  auto inStaging = [&](const std::string& p) {
    // With staging "/tmp/s/" the path "/tmp/sx/a" fails the first test and "/tmp/s/../x" the
    // second.
    return p.rfind(staging, 0) == 0 && IsSafeRelativePath(p.substr(staging.size()));
  };
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    auto f = fields(line);
    if (f[0] == "installdir" && f.size() == 2) {
      plan.InstallFolder = WithSlash(f[1]);
      if (f[1].size() < 2 || f[1][0] != '/' || f[1].find("/../") != std::string::npos || f[1].find("/./") != std::string::npos) {
        error = "refused install folder";
        return false;
      }
    } else if ((f[0] == "copy" || f[0] == "delete" || f[0] == "rmdir") && f.size() == 4) {
      TPlanOp op;
      op.Op = f[0] == "copy" ? TPlanOp::Copy : f[0] == "delete" ? TPlanOp::Delete : TPlanOp::RmDirIfEmpty;
      op.Rel = f[1];
      op.Src = f[2];
      // The mask takes away write permission for group and others and the set-user-id bit: 0666
      // becomes 0644, and 04755 becomes 0755.
      op.Mode = static_cast<unsigned>(std::strtoul(f[3].c_str(), nullptr, 10)) & 0755;
      // The source matters for a copy; the other two steps do not read it.
      if (!IsSafeRelativePath(op.Rel) || (op.Op == TPlanOp::Copy && !inStaging(op.Src))) {
        error = "refused entry " + op.Rel;
        return false;
      }
      plan.Ops.push_back(op);
    } else if ((f[0] == "manifest" || f[0] == "removemanifest") && f.size() == 3) {
      // f[1] becomes a file name in the manifest folder, so it must not contain a separator. For a
      // removal the manifest source is not read and not tested.
      if (f[1].empty() || f[1].find('/') != std::string::npos || !IsSafeRelativePath(f[1]) ||
          (f[0] == "manifest" && !inStaging(f[2]))) {
        error = "refused manifest";
        return false;
      }
      plan.ManifestGuid = f[1];
      plan.ManifestFile = f[2];
      plan.RemoveManifest = f[0] == "removemanifest";
    } else if (f[0] == "rmroot") {
      plan.RemoveInstallFolderIfEmpty = true;
    } else if (f[0] == "complete") {
      plan.ManifestNeedsAllFiles = true;
    } else {
      // One unknown line, or a known step with the wrong number of fields, refuses the whole plan.
      error = "unknown line";
      return false;
    }
  }
  if (plan.InstallFolder.empty()) { error = "no install folder"; return false; }
  return true;
}

std::string PlaceResultText(const TPlaceResult& r) {
  std::string t = std::string("started\t") + (r.Started ? "1" : "0") + "\n";
  for (const auto& s : r.CreatedFiles) t += "file\t" + s + "\n";
  for (const auto& s : r.CreatedFolders) t += "folder\t" + s + "\n";
  for (const auto& s : r.FailedFiles) t += "failed\t" + s + "\n";
  for (const auto& s : r.Log) t += "log\t" + s + "\n";
  if (r.InstallFolderRemoved) t += "removed\t1\n";
  if (r.RolledBack) t += "rolledback\t1\n";
  return t;
}

TPlaceResult ParsePlaceResult(const std::string& text) {
  TPlaceResult r;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    size_t tab = line.find('\t');
    // Lines without a tab and unknown keys are skipped, so other output of the started program
    // does not spoil the result.
    if (tab == std::string::npos) continue;
    std::string k = line.substr(0, tab), v = line.substr(tab + 1);
    if (k == "started") r.Started = v == "1";
    else if (k == "file") r.CreatedFiles.push_back(v);
    else if (k == "folder") r.CreatedFolders.push_back(v);
    else if (k == "failed") r.FailedFiles.push_back(v);
    else if (k == "log") r.Log.push_back(v);
    else if (k == "removed") r.InstallFolderRemoved = true;
    else if (k == "rolledback") r.RolledBack = true;
  }
  return r;
}

bool CanWriteFolder(const std::string& folder) {
  std::string p = folder;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  // Climbs to the nearest part that exists, because the missing folders would be created there:
  // for "/opt/x/y" with just "/opt" present, "/opt" is tested. Creating an entry takes both write
  // and search permission.
  while (!p.empty()) {
    struct stat st{};
    if (::stat(p.c_str(), &st) == 0) return S_ISDIR(st.st_mode) && ::access(p.c_str(), W_OK | X_OK) == 0;
    size_t s = p.rfind('/');
    if (s == std::string::npos) return false;
    // Below the root substr would give an empty text and end the loop with false, hence the
    // special case.
    p = s == 0 ? "/" : p.substr(0, s);
    if (p == "/") return ::access("/", W_OK | X_OK) == 0;
  }
  return false;
}

namespace {
std::string FindOnPath(const std::string& name) {
  std::string path = EnvOr("PATH", "");
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(start, end - start);
    if (!dir.empty()) {
      // access alone would accept a folder, for which X_OK means search permission.
      std::string cand = WithSlash(dir) + name;
      if (::access(cand.c_str(), X_OK) == 0 && FileExists(cand)) return cand;
    }
    start = end + 1;
  }
  return {};
}
} // namespace

TPlaceResult ExecutePlanElevated(const TPlan& plan, const std::string& stagingFolder, const std::string& program,
                                 std::string& error) {
  TPlaceResult r;
  for (const auto& op : plan.Ops)
    if (HasControl(op.Rel) || HasControl(op.Src)) { error = "refused entry"; return r; }
  const std::string pkexec = FindOnPath("pkexec");
  if (pkexec.empty()) {
    error = "pkexec not available";
    return r;
  }
  // The plan must lie directly in the staging folder, because RunPlaceMode takes the folder of the
  // plan file as the staging folder.
  const std::string planFile = WithSlash(stagingFolder) + "place.plan";
  if (!WriteFileAtomic(planFile, PlanText(plan), 0644)) {
    error = "Cannot write " + planFile;
    return r;
  }
  int fds[2];
  // Both ends close at execv. The copy that dup2 makes as descriptor 1 does not inherit the flag,
  // so the started program writes its output into the pipe.
  if (::pipe2(fds, O_CLOEXEC) != 0) { error = "pipe"; return r; }
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 1);
    const char* argv[] = {pkexec.c_str(), program.c_str(), "--place", planFile.c_str(), nullptr};
    ::execv(pkexec.c_str(), const_cast<char* const*>(argv));
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string out;
  char buf[4096];
  ssize_t n;
  // read returns 0 once the last write end is closed. That is why this process closed its own
  // before; otherwise the loop would wait for ever.
  while ((n = ::read(fds[0], buf, sizeof buf)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    // Above 16 MiB reading stops. Closing the read end then keeps the child from hanging on a full
    // pipe while waitpid waits for it.
    if (n < 0 || out.size() > (16u << 20)) break;
    out.append(buf, size_t(n));
  }
  ::close(fds[0]);
  int status = 0;
  if (pid > 0) ::waitpid(pid, &status, 0);
  // RunPlaceMode returns 0 or 1 after a run and 2 for a refused plan. 126 and 127 come from
  // pkexec, 127 also from the child when execv fails.
  if (pid < 0 || !WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 1)) {
    error = "pkexec refused";
    return r;
  }
  r = ParsePlaceResult(out);
  // Exit code 0 does not prove a run: if the install folder cannot be created, ExecutePlan returns
  // without failed files. The log in r still names the cause.
  if (!r.Started) error = "pkexec refused";
  return r;
}

int RunPlaceMode(const std::string& planFile) {
  std::string text;
  TPlan plan;
  std::string error;
  size_t slash = planFile.rfind('/');
  if (slash == std::string::npos || !ReadNoFollow(planFile, text) ||
      !ParsePlan(text, planFile.substr(0, slash), plan, error)) {
    // Uses the format of PlaceResultText, since the caller parses stdout in either case.
    std::fputs(("started\t0\nlog\tError : " + error + "\n").c_str(), stdout);
    return 2;
  }
  plan.SystemWide = true;
  TPlaceResult r = ExecutePlan(plan);
  std::fputs(PlaceResultText(r).c_str(), stdout);
  return r.FailedFiles.empty() ? 0 : 1;
}

} // namespace installer
