#pragma once
// File, folder and text helpers of the Installer (no Qt).

#include <cstdint>
#include <string>
#include <vector>

namespace installer {

// MD5 of all bytes of a file as 32 upper-case hex digits; empty when unreadable.
std::string FileMD5Hex(const std::string& path);
std::string BytesMD5Hex(const std::string& bytes);

// "1023 Byte", "1 KB", "1.5 KB", "2 MB"; -1 gives "Fehler". The hundredths are written with the
// user's decimal separator, and only as far as they are not zero ("2 MB", "1,5 KB").
std::string SizeToText(int64_t n, const std::string& decimalSeparator = ".");
// The download speed "1.50 KB/s", with the same separator.
std::string SpeedText(double kbPerSecond, const std::string& decimalSeparator = ".");

bool EqualsNoCase(const std::string& a, const std::string& b);
std::string ToLower(std::string s);

// Backslashes of a listed name become slashes.
std::string ToFsPath(std::string path);
// Appends "/" unless the text ends with one.
std::string WithSlash(std::string folder);
// A folder as the user typed it, made absolute: "~" and "~/..." are the home folder, any other
// name that does not start with "/" lies below the home folder (the window shows no other
// folder to be relative to); "." and ".." parts and doubled slashes are resolved. Empty stays
// empty.
std::string UserFolderPath(const std::string& typed);

// A name relative to the install folder: not empty, not absolute (no leading "/" or "\",
// no drive letter), no "." or ".." part, no NUL byte; "\" counts as a separator.
bool IsSafeRelativePath(const std::string& name);

bool FileExists(const std::string& path);   // a plain file (links not followed)
bool FolderExists(const std::string& path); // a folder (links not followed)
bool IsFolderEmpty(const std::string& folder);

// Creates a folder and every missing parent; appends each folder it created to created.
bool CreateFolderPath(const std::string& path, std::vector<std::string>* created = nullptr);

// Full paths of a folder tree, a folder before its contents. Files named "make.exe" or
// "install.xml" are left out; a filter like ".qxzip" keeps only that extension.
void ListFilesRecursive(std::vector<std::string>& list, const std::string& folder,
                        const std::string& filter, bool withFiles, bool withFolders);

bool ReadFileBytes(const std::string& path, std::string& out, uint64_t maxBytes = (1ull << 31));
// Writes through a temporary file beside the target and a rename.
bool WriteFileAtomic(const std::string& path, const std::string& bytes, unsigned mode = 0644);
bool CopyFileReplacing(const std::string& src, const std::string& dst, unsigned mode = 0644);
// Removes a tree without following links; false when anything stayed.
bool RemoveTree(const std::string& path);

std::string EnvOr(const char* name, const std::string& fallback);
std::string HomeFolder();
std::string XdgDataHome();
std::string XdgConfigHome();
std::string TempFolder(); // $TMPDIR or /tmp, ending with "/"
// The XDG desktop folder: $XDG_DESKTOP_DIR, user-dirs.dirs, else $HOME/Desktop.
std::string XdgDesktopDir();

// A new private folder (mode 0700) under the temporary folder; empty on failure.
std::string MakePrivateTempFolder(const std::string& prefix);

std::string NowText(); // local date and time for the manifest

} // namespace installer
