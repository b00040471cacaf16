#pragma once
// Desktop layout files (qxd): a fixed header, then the toolbar layout and the docking layout,
// each behind a signed 32-bit little-endian length. Both blocks are opaque here.
#include "Types.h"

#include <string>

inline constexpr char kDesktopLayoutHeader[] = "Quorvix Desktop Layout V2.6";
inline constexpr size_t kDesktopLayoutHeaderSize = sizeof(kDesktopLayoutHeader) - 1;  // 27
// Larger files are refused unread.
inline constexpr size_t kDesktopLayoutMaxFileSize = 16u << 20;

inline constexpr char kDesktopWorkName[] = "< Work >";
inline constexpr char kDesktopWorkFile[] = "DesktopWork.qxd";
inline constexpr char kDesktopDefaultFile[] = "DesktopDefault.qxd";

struct TDesktopLayout {
  Bytes BarLayout;
  Bytes DockingLayout;
};

enum class TDesktopLayoutStatus { Ok, Unreadable, NoHeader, Damaged };

Bytes EncodeDesktopLayout(const TDesktopLayout& layout);
// Checks the header and every length against the bytes left; out is set only when the result is Ok.
// message says what is wrong otherwise. Bytes behind the docking layout are ignored.
TDesktopLayoutStatus DecodeDesktopLayout(const Bytes& data, TDesktopLayout& out, std::string& message);

// Whole-file forms (writing goes through a temporary file and a rename).
bool WriteDesktopLayoutFile(const std::string& path, const TDesktopLayout& layout);
TDesktopLayoutStatus ReadDesktopLayoutFile(const std::string& path, TDesktopLayout& out, std::string& message);

// A name typed by the user made into a safe template name: folder parts and a ".qxd" ending are
// dropped, characters not allowed in file names become "_", blanks and dots at the ends go.
// Empty when nothing usable is left.
std::string CleanDesktopTemplateName(const std::string& name);
// True when a name from the list may be joined to the templates folder as it is.
bool IsPlainDesktopTemplateName(const std::string& name);
// Names of the "*.qxd" files of a folder without their last four characters, sorted without
// regard to case. Empty when the folder does not exist.
TStringList ListDesktopTemplates(const std::string& folder);
