// Desktop layout files (qxd).
#include "DesktopLayout.h"

#include "IniFile.h"
#include "SysUtils.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
void PutLength(Bytes& out, size_t n) {
  const uint32_t v = static_cast<uint32_t>(n);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Reads one length-prefixed block at pos; false with a reason when it does not fit.
bool TakeBlock(const Bytes& data, size_t& pos, const char* what, Bytes& block, std::string& message) {
  if (data.size() - pos < 4) {
    message = std::string("Länge ") + what + " fehlt (Datei zu kurz)";
    return false;
  }
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(data[pos + i])) << (8 * i);
  pos += 4;
  const int32_t len = static_cast<int32_t>(v);
  if (len < 0) {
    message = std::string("Länge ") + what + " negativ (" + std::to_string(len) + ")";
    return false;
  }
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

Bytes EncodeDesktopLayout(const TDesktopLayout& layout) {
  Bytes out(kDesktopLayoutHeader, kDesktopLayoutHeaderSize);
  PutLength(out, layout.BarLayout.size());
  out += layout.BarLayout;
  PutLength(out, layout.DockingLayout.size());
  out += layout.DockingLayout;
  return out;
}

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
  if (layout.BarLayout.size() > INT32_MAX || layout.DockingLayout.size() > INT32_MAX) return false;
  return WriteFileAtomic(path, EncodeDesktopLayout(layout));
}

TDesktopLayoutStatus ReadDesktopLayoutFile(const std::string& path, TDesktopLayout& out, std::string& message) {
  Bytes data;
  if (!ReadFileBytes(path, data, kDesktopLayoutMaxFileSize)) {
    message = "Layout Datei kann nicht gelesen werden (fehlt oder größer als " +
              std::to_string(kDesktopLayoutMaxFileSize >> 20) + " MB) : " + path;
    return TDesktopLayoutStatus::Unreadable;
  }
  return DecodeDesktopLayout(data, out, message);
}

std::string CleanDesktopTemplateName(const std::string& name) {
  std::string s = name;
  const size_t slash = s.find_last_of("/\\");
  if (slash != std::string::npos) s = s.substr(slash + 1);
  if (s.size() >= 4 && SameText(s.substr(s.size() - 4), ".qxd")) s.resize(s.size() - 4);
  for (char& c : s) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || std::string("<>:\"/\\|?*").find(c) != std::string::npos) c = '_';
  }
  if (s.size() > 120) {
    // Never cut a UTF-8 sequence in two.
    size_t n = 120;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    s.resize(n);
  }
  const size_t b = s.find_first_not_of(" .");
  if (b == std::string::npos) return {};
  const size_t e = s.find_last_not_of(" .");
  return s.substr(b, e - b + 1);
}

bool IsPlainDesktopTemplateName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
         name.find('\0') == std::string::npos;
}

TStringList ListDesktopTemplates(const std::string& folder) {
  TStringList names;
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(fs::path(folder), ec)) return names;
  for (fs::directory_iterator it(fs::path(folder), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    if (file.size() < 4 || !SameText(file.substr(file.size() - 4), ".qxd")) continue;
    std::error_code ec2;
    if (!it->is_regular_file(ec2)) continue;
    names.push_back(file.substr(0, file.size() - 4));
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string la = LowerCase(a), lb = LowerCase(b);
    return la != lb ? la < lb : a < b;
  });
  return names;
}
