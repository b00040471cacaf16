/*
 * Lists the files of an object folder, fills the grid that shows them, and copies, moves, renames
 * or deletes single files. The operations that take a name first turn it into a path through
 * Inside, where an empty result marks a refused name before the disk is touched. Their outcome
 * comes back as a TDateiErgebnis, so a refused name, an occupied target and a failed disk call
 * stay distinguishable. No state is kept between calls; each one looks at the disk afresh.
 */
#include "ObjectFiles.h"

#include "DateTime.h"
#include "GlobalUtils.h"
#include "ObjectStore.h"
#include "SysUtils.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Compares bytes only, so the caller must pass a name already in lower case and endings written in
// lower case. A name shorter than an ending is skipped before the subtraction, which would
// otherwise wrap around.
bool EndsWithAny(const std::string& lower, const std::vector<std::string>& endings) {
  for (const std::string& e : endings)
    if (lower.size() >= e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0) return true;
  return false;
}

// Looks at the entry itself rather than at what a link points to, so a dangling link counts as
// present and blocks a target of that name.
bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

TDateTime LocalTime(fs::file_time_type t) {
  using namespace std::chrono;
  // The file clock may have another epoch than the system clock, so the time is converted before
  // it is counted from 1970.
  const auto sys = time_point_cast<milliseconds>(file_clock::to_sys(t));
  const int64_t ms = sys.time_since_epoch().count();
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm local{};
  // The reentrant form fills a local struct instead of a buffer shared by the process.
  localtime_r(&secs, &local);
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec, static_cast<int>(((ms % 1000) + 1000) % 1000));
}

// The path of a single name inside the folder; empty when the name is no single name.
std::string Inside(const std::string& folder, const std::string& name) {
  // The empty string is the refusal signal that the callers test for.
  if (!IstEinfacherName(name)) return {};
  return MitSchraegstrich(folder) + name;
}

// Moves a file; across file systems by copy and delete. Never replaces.
bool MoveFile(const fs::path& from, const fs::path& to) {
  // The rename below would silently replace an existing file on POSIX systems, hence the test
  // beforehand.
  if (Exists(to)) return false;
  std::error_code ec;
  fs::rename(from, to, ec);
  if (!ec) return true;
  // Only a move between file systems is worth a second try by copying; any other error, such as a
  // missing source, ends here.
  if (ec != std::errc::cross_device_link) return false;
  if (!fs::copy_file(from, to, fs::copy_options::none, ec) || ec) return false;
  fs::remove(from, ec);
  if (ec) {
    // The source could not be removed, so the fresh copy is taken away again; otherwise a failed
    // move would leave the file in both places.
    fs::remove(to, ec);
    return false;
  }
  return true;
}

}  // namespace

// Follows links, so a link to a regular file is reported with the size and time of its target.
// When it returns false, info is unchanged. An unreadable size becomes 0 and an unreadable time
// only clears TimeKnown; the file is still listed.
bool ObjektDateiInfoLesen(const std::string& path, TObjektDateiInfo& info) {
  std::error_code ec;
  const auto st = fs::status(path, ec);
  if (ec || !fs::is_regular_file(st)) return false;
  info.Name = fs::path(path).filename().string();
  info.Size = fs::file_size(path, ec);
  if (ec) info.Size = 0;
  const auto t = fs::last_write_time(path, ec);
  info.TimeKnown = !ec;
  if (info.TimeKnown) info.Time = LocalTime(t);
  return true;
}

std::vector<TObjektDateiInfo> ObjektDateien(const std::string& folder, bool nurQuorvix) {
  static const std::vector<std::string> quorvix = {".qxr", ".bak"};
  static const std::vector<std::string> andere = {"pdf", "doc", "rtf", "txt", "xls", "csv",
                                                  "jpg", "bmp", "png", "gif", "exe", "bat"};
  std::vector<TObjektDateiInfo> first, second;
  std::error_code ec;
  // A folder that cannot be opened sets ec, the loop never starts and the list comes back empty.
  // An error while stepping on ends the listing with what was found so far.
  fs::directory_iterator it(OhneSchraegstrich(folder), ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const std::string lower = LowerCase(name);
    std::vector<TObjektDateiInfo>* group = nullptr;
    if (EndsWithAny(lower, quorvix)) group = &first;
    else if (!nurQuorvix && name != kObjektNotizen && EndsWithAny(lower, andere)) group = &second;
    if (!group) continue;
    TObjektDateiInfo info;
    // Folders with a matching name fail here, as does a file that vanished since the entry was
    // read, and both are left out.
    if (ObjektDateiInfoLesen(it->path().string(), info)) group->push_back(std::move(info));
  }
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

void ObjektDateiGrid(TStringGrid& grid, const std::vector<TObjektDateiInfo>& files,
                     const std::vector<std::string>& header) {
  // One row for the header plus one per file, but never fewer than two: 3 files give 4 rows, 0
  // files give 2.
  grid.Resize(4, std::max<int>(2, static_cast<int>(files.size()) + 1));
  for (int c = 0; c < 4; ++c) grid.SetCell(c, 0, c < static_cast<int>(header.size()) ? header[c] : std::string());
  // Clears the first data row, which would otherwise keep old text when there are no files; with
  // files the loop below overwrites it.
  for (int c = 0; c < 4; ++c) grid.SetCell(c, 1, {});
  for (size_t i = 0; i < files.size(); ++i) {
    const TObjektDateiInfo& f = files[i];
    const int row = static_cast<int>(i) + 1;
    grid.SetCell(0, row, f.Name);
    grid.SetCell(1, row, IntToStr(BytesToKB(static_cast<int64_t>(f.Size))) + "kB ");
    grid.SetCell(2, row, f.TimeKnown ? FormatDateTime(FormatSettings().ShortDateFormat, f.Time) : std::string());
    grid.SetCell(3, row, f.TimeKnown ? FormatDateTime(FormatSettings().LongTimeFormat, f.Time) : std::string());
  }
}

// Goes by position and does not look for a dot: "Flug.QXR" gives "qxr", and a name of two
// characters is returned whole.
std::string ObjektDateiEndung(const std::string& name) {
  return LowerCase(name.size() >= 3 ? name.substr(name.size() - 3) : name);
}

bool ObjektDateiIstAufzeichnung(const std::string& name) {
  const std::string e = ObjektDateiEndung(name);
  return e == "qxr" || e == "bak";
}

bool ObjektDateiIstProgramm(const std::string& name) {
  const std::string e = ObjektDateiEndung(name);
  return e == "exe" || e == "bat";
}

// "flug.qxr" becomes "flug.old", and a name shorter than three characters becomes just "old".
// Files that differ only in their last three characters share one target, so the second rename
// reports Vorhanden.
std::string ObjektDateiAltName(const std::string& name) {
  return (name.size() >= 3 ? name.substr(0, name.size() - 3) : std::string()) + "old";
}

TDateiErgebnis DateiInOrdner(const std::string& source, const std::string& folder, bool verschieben) {
  const std::string name = fs::path(source).filename().string();
  const std::string target = Inside(folder, name);
  if (target.empty()) return {TDateiOp::UngueltigerName, MitSchraegstrich(folder) + name};
  // Tested before the source is looked at, because ObjektBildKopieren relies on getting Vorhanden
  // for an occupied name.
  if (Exists(target)) return {TDateiOp::Vorhanden, target};
  std::error_code ec;
  if (!fs::is_regular_file(source, ec)) return {TDateiOp::Fehler, target};
  bool ok;
  if (verschieben) {
    ok = MoveFile(source, target);
  } else {
    ok = fs::copy_file(source, target, fs::copy_options::none, ec) && !ec;
  }
  return {ok ? TDateiOp::Ok : TDateiOp::Fehler, target};
}

TDateiErgebnis ObjektDateiLoeschen(const std::string& folder, const std::string& name) {
  const std::string path = Inside(folder, name);
  // The object file is refused by name, since without it the folder no longer counts as an object.
  if (path.empty() || name == kObjektDatei) return {TDateiOp::UngueltigerName, path};
  std::error_code ec;
  // fs::remove returns false without an error when nothing was there, so deleting a missing file
  // reports Fehler.
  const bool ok = fs::remove(path, ec) && !ec;
  return {ok ? TDateiOp::Ok : TDateiOp::Fehler, path};
}

TDateiErgebnis ObjektDateiAltUmbenennen(const std::string& folder, const std::string& name) {
  const std::string path = Inside(folder, name);
  const std::string target = Inside(folder, ObjektDateiAltName(name));
  if (path.empty() || target.empty() || name == kObjektDatei) return {TDateiOp::UngueltigerName, target};
  if (!Exists(path)) return {TDateiOp::Fehler, target};
  if (Exists(target)) return {TDateiOp::Vorhanden, target};
  std::error_code ec;
  fs::rename(path, target, ec);
  return {ec ? TDateiOp::Fehler : TDateiOp::Ok, target};
}

TDateiErgebnis ObjektDateiVerschieben(const std::string& folder, const std::string& name, const std::string& target) {
  const std::string path = Inside(folder, name);
  const std::string to = MitSchraegstrich(target) + name;
  // An empty target folder must be refused: MitSchraegstrich leaves it empty, and the bare name
  // would then land in the current directory.
  if (path.empty() || target.empty() || name == kObjektDatei) return {TDateiOp::UngueltigerName, to};
  if (Exists(to)) return {TDateiOp::Vorhanden, to};
  return {MoveFile(path, to) ? TDateiOp::Ok : TDateiOp::Fehler, to};
}

TDateiErgebnis ObjektBildKopieren(const std::string& source, const std::string& folder) {
  TDateiErgebnis r = DateiInOrdner(source, folder, false);
  // An occupied name counts as success here, so choosing a picture that already lies in the folder
  // works; Ziel then names the existing file.
  if (r.Op == TDateiOp::Vorhanden) r.Op = TDateiOp::Ok;
  return r;
}

bool ObjektBildLoeschen(const std::string& folder, const std::string& stored) {
  const std::string path = ObjektBildImOrdner(folder, stored);
  if (path.empty()) return false;
  // the value must name this folder itself; a picture named elsewhere only loses its key
  const fs::path named = fs::path(stored).lexically_normal();
  // ObjektBildImOrdner keeps only the file name, so the folder part is compared here. With the
  // folder "/b/", a stored "/a/x.jpg" yields the path "/b/x.jpg", but its parent "/a" differs from
  // "/b" and nothing is deleted.
  if (named.parent_path() != fs::path(OhneSchraegstrich(folder)).lexically_normal()) return false;
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(path, ec))) return false;
  return fs::remove(path, ec) && !ec;
}
