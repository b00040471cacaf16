// Desktop layout files (qxd).
#include "DesktopLayout.h"

#include "IniFile.h"
#include "SysUtils.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
// Writes the low byte first: 300 becomes 2C 01 00 00. The cast drops higher bits, so
// WriteDesktopLayoutFile checks the sizes beforehand.
void PutLength(Bytes& out, size_t n) {
  const uint32_t v = static_cast<uint32_t>(n);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Reads one length-prefixed block at pos; false with a reason when it does not fit.
bool TakeBlock(const Bytes& data, size_t& pos, const char* what, Bytes& block, std::string& message) {
  // The subtraction is unsigned, so pos must never lie beyond the end of data. DecodeDesktopLayout
  // starts it behind a header whose size it has checked, and pos moves on only over bytes known to
  // be there.
  if (data.size() - pos < 4) {
    message = std::string("Länge ") + what + " fehlt (Datei zu kurz)";
    return false;
  }
  uint32_t v = 0;
  // The step through uint8_t stops bytes from 0x80 up being sign-extended, which would set the
  // higher bits of v.
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(data[pos + i])) << (8 * i);
  pos += 4;
  const int32_t len = static_cast<int32_t>(v);
  // FF FF FF FF reads as -1 and ends here, before the length is turned into a size_t.
  if (len < 0) {
    message = std::string("Länge ") + what + " negativ (" + std::to_string(len) + ")";
    return false;
  }
  // Comparing with the bytes left, rather than adding len to pos, cannot overflow.
  if (static_cast<size_t>(len) > data.size() - pos) {
    message = std::string("Länge ") + what + " (" + std::to_string(len) + ") größer als der Rest der Datei (" +
              std::to_string(data.size() - pos) + ")";
    return false;
  }
  block = data.substr(pos, static_cast<size_t>(len));
  pos += static_cast<size_t>(len);
  return true;
}
}  // namespace

// The order of header, tool bars and docks has to match DecodeDesktopLayout. With both blocks
// empty the result is 27 + 4 + 4 = 35 bytes.
Bytes EncodeDesktopLayout(const TDesktopLayout& layout) {
  Bytes out(kDesktopLayoutHeader, kDesktopLayoutHeaderSize);
  PutLength(out, layout.BarLayout.size());
  out += layout.BarLayout;
  PutLength(out, layout.DockingLayout.size());
  out += layout.DockingLayout;
  return out;
}

bool IsDeskArea(int32_t area) {
  return area == kDeskAreaLeft || area == kDeskAreaRight || area == kDeskAreaTop || area == kDeskAreaBottom;
}

namespace {
constexpr char kBarsSection[] = "ToolBars";
constexpr char kDocksSection[] = "Docks";

void PutInt(TMemIniFile& ini, const std::string& section, const char* key, int32_t v) { ini.WriteInteger(section, key, v); }

// Reads INI blocks of an arrangement; the first fault ends the reading with its reason.
class TArrangementReader {
 public:
  // Keeps references to both arguments, so the INI image and the message must outlive the reader.
  TArrangementReader(const TMemIniFile& ini, std::string& message) : ini_(ini), message_(message) {}

  // Both bounds are inclusive. On failure out keeps its value and the message names the section
  // and key.
  bool Int(const std::string& section, const char* key, int32_t lo, int32_t hi, int32_t& out) {
    const std::string v = ini_.ReadString(section, key, "");
    int32_t n = 0;
    if (!TryStrToInt(v, n)) return Fail(section + "/" + key + " fehlt oder ist keine Zahl");
    if (n < lo || n > hi)
      return Fail(section + "/" + key + " = " + std::to_string(n) + " liegt nicht in " + std::to_string(lo) + ".." +
                  std::to_string(hi));
    out = n;
    return true;
  }
  // Accepts exactly 0 and 1; a 2 is refused rather than taken as true.
  bool Flag(const std::string& section, const char* key, bool& out) {
    int32_t n = 0;
    if (!Int(section, key, 0, 1, n)) return false;
    out = n == 1;
    return true;
  }
  bool Area(const std::string& section, int32_t& out) {
    if (!Int(section, "Area", kDeskAreaLeft, kDeskAreaBottom, out)) return false;
    // The range check above lets values between the sides through, such as 3, so the value is
    // tested once more. By then out is already written, and the caller has to drop it on false.
    return IsDeskArea(out) || Fail(section + "/Area = " + std::to_string(out) + " ist keine Seite des Fensters");
  }
  bool Name(const std::string& section, std::vector<std::string>& seen, std::string& out) {
    // The length is counted in bytes, which equals characters here since the loop below admits
    // only ASCII letters, digits and the underscore.
    out = ini_.ReadString(section, "Name", "");
    if (out.empty() || out.size() > kDeskMaxNameLength) return Fail(section + "/Name fehlt oder ist zu lang");
    for (char c : out)
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
        return Fail(section + "/Name enthält unzulässige Zeichen");
    // The comparison is exact, so "Main" and "main" are two names. The list belongs to one block,
    // hence a tool bar and a dock panel may share a name.
    if (std::find(seen.begin(), seen.end(), out) != seen.end()) return Fail(section + "/Name doppelt: " + out);
    seen.push_back(out);
    return true;
  }
  bool Fail(const std::string& why) {
    message_ = why;
    return false;
  }

 private:
  const TMemIniFile& ini_;
  std::string& message_;
};

// Empty blocks list nothing; anything else must be INI text with the block's head section.
bool LoadBlock(const Bytes& block, const char* head, const char* what, TMemIniFile& ini, bool& empty,
               std::string& message) {
  empty = block.empty();
  if (empty) return true;
  if (block.size() > kDeskMaxBlockSize) {
    message = std::string(what) + " zu groß (" + std::to_string(block.size()) + " Bytes)";
    return false;
  }
  // The head section must start at the very first byte. For "ToolBars" the first 10 bytes are
  // compared with "[ToolBars]"; a blank line ahead of it is enough for a refusal.
  if (block.find('\0') != Bytes::npos || block.compare(0, std::char_traits<char>::length(head) + 2,
                                                        std::string("[") + head + "]") != 0) {
    message = std::string(what) + " in älterer oder fremder Form, wird nicht übernommen";
    return false;
  }
  ini.SetText(block);
  return true;
}
}  // namespace

// Writes the arrangement as it is, without checking bounds or names. What ParseDesktopArrangement
// would refuse, such as a name with a blank or more than 64 items, can still be written here.
TDesktopLayout DesktopLayoutOf(const TDesktopArrangement& a) {
  TDesktopLayout layout;
  TMemIniFile bars;
  // Count goes in ahead of the items, because LoadBlock accepts a block only when its text begins
  // with this section.
  PutInt(bars, kBarsSection, "Count", static_cast<int32_t>(a.ToolBars.size()));
  for (size_t i = 0; i < a.ToolBars.size(); ++i) {
    const TToolBarPlacement& b = a.ToolBars[i];
    // Sections are numbered from 1, and ParseDesktopArrangement counts the same way; the two must
    // change together.
    const std::string sec = "ToolBar" + std::to_string(i + 1);
    bars.WriteString(sec, "Name", b.Name);
    PutInt(bars, sec, "Area", b.Area);
    PutInt(bars, sec, "Line", b.Line);
    PutInt(bars, sec, "Position", b.Position);
    PutInt(bars, sec, "Visible", b.Visible ? 1 : 0);
  }
  layout.BarLayout = bars.GetText();
  TMemIniFile docks;
  PutInt(docks, kDocksSection, "Count", static_cast<int32_t>(a.Docks.size()));
  for (size_t i = 0; i < a.Docks.size(); ++i) {
    const TDockPlacement& d = a.Docks[i];
    const std::string sec = "Dock" + std::to_string(i + 1);
    docks.WriteString(sec, "Name", d.Name);
    PutInt(docks, sec, "Area", d.Area);
    PutInt(docks, sec, "Order", d.Order);
    PutInt(docks, sec, "TabGroup", d.TabGroup);
    PutInt(docks, sec, "Floating", d.Floating ? 1 : 0);
    PutInt(docks, sec, "Left", d.Left);
    PutInt(docks, sec, "Top", d.Top);
    PutInt(docks, sec, "Width", d.Width);
    PutInt(docks, sec, "Height", d.Height);
    PutInt(docks, sec, "DockedWidth", d.DockedWidth);
    PutInt(docks, sec, "DockedHeight", d.DockedHeight);
    PutInt(docks, sec, "Visible", d.Visible ? 1 : 0);
  }
  layout.DockingLayout = docks.GetText();
  return layout;
}

bool ParseDesktopArrangement(const TDesktopLayout& layout, TDesktopArrangement& out, std::string& message) {
  message.clear();
  TMemIniFile bars, docks;
  bool noBars = false, noDocks = false;
  // Both blocks have to pass before either is read, so a refused docking block also discards good
  // tool bars.
  if (!LoadBlock(layout.BarLayout, kBarsSection, "Toolbar-Layout", bars, noBars, message) ||
      !LoadBlock(layout.DockingLayout, kDocksSection, "Docking-Layout", docks, noDocks, message))
    return false;
  // Everything is gathered in a local arrangement, so a fault in the last dock panel still leaves
  // out untouched.
  TDesktopArrangement a;
  constexpr int32_t kC = kDeskMaxCoordinate;
  if (!noBars) {
    TArrangementReader r(bars, message);
    int32_t count = 0;
    // The limit on Count also bounds the loop below, whatever number the file holds.
    if (!r.Int(kBarsSection, "Count", 0, kDeskMaxItems, count)) return false;
    std::vector<std::string> names;
    for (int32_t i = 1; i <= count; ++i) {
      const std::string sec = "ToolBar" + std::to_string(i);
      TToolBarPlacement b;
      // The chain stops at the first failing key, so message keeps the reason for that one.
      if (!r.Name(sec, names, b.Name) || !r.Area(sec, b.Area) || !r.Int(sec, "Line", 0, kDeskMaxItems - 1, b.Line) ||
          !r.Int(sec, "Position", 0, kDeskMaxItems - 1, b.Position) || !r.Flag(sec, "Visible", b.Visible))
        return false;
      a.ToolBars.push_back(std::move(b));
    }
  }
  if (!noDocks) {
    TArrangementReader r(docks, message);
    int32_t count = 0;
    if (!r.Int(kDocksSection, "Count", 0, kDeskMaxItems, count)) return false;
    std::vector<std::string> names;
    for (int32_t i = 1; i <= count; ++i) {
      const std::string sec = "Dock" + std::to_string(i);
      TDockPlacement d;
      // Order counts from 0 and ends at 63, while TabGroup may reach 64 because 0 is kept for
      // panels that stand alone.
      if (!r.Name(sec, names, d.Name) || !r.Area(sec, d.Area) || !r.Int(sec, "Order", 0, kDeskMaxItems - 1, d.Order) ||
          !r.Int(sec, "TabGroup", 0, kDeskMaxItems, d.TabGroup) || !r.Flag(sec, "Floating", d.Floating) ||
          !r.Int(sec, "Left", -kC, kC, d.Left) || !r.Int(sec, "Top", -kC, kC, d.Top) ||
          !r.Int(sec, "Width", 0, kC, d.Width) || !r.Int(sec, "Height", 0, kC, d.Height) ||
          !r.Int(sec, "DockedWidth", 0, kC, d.DockedWidth) || !r.Int(sec, "DockedHeight", 0, kC, d.DockedHeight) ||
          !r.Flag(sec, "Visible", d.Visible))
        return false;
      a.Docks.push_back(std::move(d));
    }
  }
  out = std::move(a);
  return true;
}

// Splits the file into its two blocks without looking into them; their text is judged later by
// ParseDesktopArrangement. Status Ok therefore does not mean that the arrangement can be read.
TDesktopLayoutStatus DecodeDesktopLayout(const Bytes& data, TDesktopLayout& out, std::string& message) {
  message.clear();
  if (data.size() < kDesktopLayoutHeaderSize || data.compare(0, kDesktopLayoutHeaderSize, kDesktopLayoutHeader) != 0) {
    message = "Keine gültige Layout Datei !";
    return TDesktopLayoutStatus::NoHeader;
  }
  size_t pos = kDesktopLayoutHeaderSize;
  TDesktopLayout layout;
  if (!TakeBlock(data, pos, "Toolbar-Layout", layout.BarLayout, message) ||
      !TakeBlock(data, pos, "Docking-Layout", layout.DockingLayout, message))
    return TDesktopLayoutStatus::Damaged;
  out = std::move(layout);
  return TDesktopLayoutStatus::Ok;
}

bool WriteDesktopLayoutFile(const std::string& path, const TDesktopLayout& layout) {
  // The length field is signed, so a larger block would come back as a negative length in
  // TakeBlock.
  if (layout.BarLayout.size() > INT32_MAX || layout.DockingLayout.size() > INT32_MAX) return false;
  return WriteFileAtomic(path, EncodeDesktopLayout(layout));
}

TDesktopLayoutStatus ReadDesktopLayoutFile(const std::string& path, TDesktopLayout& out, std::string& message) {
  Bytes data;
  if (!ReadFileBytes(path, data, kDesktopLayoutMaxFileSize)) {
    // The shift turns bytes into megabytes: 16777216 >> 20 is 16. A missing file and one that is
    // too large share this message and the status Unreadable.
    message = "Layout Datei kann nicht gelesen werden (fehlt oder größer als " +
              std::to_string(kDesktopLayoutMaxFileSize >> 20) + " MB) : " + path;
    return TDesktopLayoutStatus::Unreadable;
  }
  return DecodeDesktopLayout(data, out, message);
}

// The order of the steps matters: folder parts go first, then the ending, then single characters,
// and blanks and dots last. "x/Plan?.QXD" becomes "Plan?.QXD", then "Plan?", then "Plan_".
std::string CleanDesktopTemplateName(const std::string& name) {
  std::string s = name;
  const size_t slash = s.find_last_of("/\\");
  if (slash != std::string::npos) s = s.substr(slash + 1);
  if (s.size() >= 4 && SameText(s.substr(s.size() - 4), ".qxd")) s.resize(s.size() - 4);
  for (char& c : s) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Tested as unsigned, so the bytes of UTF-8 letters such as umlauts do not count as control
    // characters and are kept.
    if (u < 0x20 || u == 0x7F || std::string("<>:\"/\\|?*").find(c) != std::string::npos) c = '_';
  }
  // The limit counts bytes. With a two-byte letter at offsets 119 and 120, the byte at 120 is a
  // continuation, so the cut moves back to 119 and the letter goes as a whole.
  if (s.size() > 120) {
    // Never cut a UTF-8 sequence in two.
    size_t n = 120;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    s.resize(n);
  }
  // Trimming follows the cut, since shortening can leave a blank or a dot at the new end.
  const size_t b = s.find_first_not_of(" .");
  if (b == std::string::npos) return {};
  const size_t e = s.find_last_not_of(" .");
  return s.substr(b, e - b + 1);
}

// Tests the name without changing it: names from ListDesktopTemplates must keep the spelling of
// the existing file, even where CleanDesktopTemplateName would alter it.
bool IsPlainDesktopTemplateName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
         name.find('\0') == std::string::npos;
}

TStringList ListDesktopTemplates(const std::string& folder) {
  TStringList names;
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(fs::path(folder), ec)) return names;
  // The error_code forms report a folder that cannot be read through ec instead of throwing. The
  // loop then ends and the names found so far are returned.
  for (fs::directory_iterator it(fs::path(folder), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    if (file.size() < 4 || !SameText(file.substr(file.size() - 4), ".qxd")) continue;
    // A separate error code, because ec is part of the loop condition and one entry that cannot be
    // queried would otherwise end the listing.
    std::error_code ec2;
    if (!it->is_regular_file(ec2)) continue;
    names.push_back(file.substr(0, file.size() - 4));
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string la = LowerCase(a), lb = LowerCase(b);
    // Names that differ only in case fall back to the exact comparison, which gives them a fixed
    // order: "Plan" before "plan".
    return la != lb ? la < lb : a < b;
  });
  return names;
}
