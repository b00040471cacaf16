#pragma once
// Desktop layout files (qxd): a fixed header, then the toolbar layout and the docking layout,
// each behind a signed 32-bit little-endian length. Each block is INI text of our own that
// lists the tool bars or the dock panels and where they sit (TDesktopArrangement).
#include "Types.h"

#include <cstdint>
#include <string>
#include <vector>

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

// Sides of the main window, numbered as the window toolkit numbers its areas.
inline constexpr int32_t kDeskAreaLeft = 1;
inline constexpr int32_t kDeskAreaRight = 2;
inline constexpr int32_t kDeskAreaTop = 4;
inline constexpr int32_t kDeskAreaBottom = 8;
bool IsDeskArea(int32_t area);

// Bounds every arrangement read from a file must keep.
inline constexpr size_t kDeskMaxBlockSize = 64u << 10;  // one block of INI text
inline constexpr int32_t kDeskMaxItems = 64;            // tool bars or dock panels
inline constexpr size_t kDeskMaxNameLength = 64;
inline constexpr int32_t kDeskMaxCoordinate = 32767;  // pixels, both signs

struct TToolBarPlacement {
  std::string Name;  // object name of the tool bar
  int32_t Area = kDeskAreaTop;
  int32_t Line = 0;      // row (or column) of the area, from 0
  int32_t Position = 0;  // place within the line, from 0
  bool Visible = true;
  bool operator==(const TToolBarPlacement&) const = default;
};

struct TDockPlacement {
  std::string Name;  // object name of the dock panel
  int32_t Area = kDeskAreaLeft;
  int32_t Order = 0;     // place along its side, from 0
  int32_t TabGroup = 0;  // 0: alone; panels with one group number share one place as tabs
  bool Floating = false;
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;  // floating window
  int32_t DockedWidth = 0, DockedHeight = 0;         // size while docked (0: as it comes)
  bool Visible = true;
  bool operator==(const TDockPlacement&) const = default;
};

struct TDesktopArrangement {
  std::vector<TToolBarPlacement> ToolBars;
  std::vector<TDockPlacement> Docks;
  bool operator==(const TDesktopArrangement&) const = default;
};

// The two blocks of a layout file for an arrangement.
TDesktopLayout DesktopLayoutOf(const TDesktopArrangement& arrangement);
// Reads both blocks; every count, number and name is checked against its bounds, and a block in
// another form (such as the binary window state of earlier files) is refused. False with a reason
// in message; out is set only on success. An empty block lists nothing.
bool ParseDesktopArrangement(const TDesktopLayout& layout, TDesktopArrangement& out, std::string& message);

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
