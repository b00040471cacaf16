/*
 * Keeps settings as an XML document with two levels below the root, sections and keys, and reads
 * and writes typed values there by section and key name. Every typed value except fonts and CDATA
 * becomes plain text that passes through WriteString and comes back through ReadText. Names are
 * turned into legal element names by XmlName before each lookup. Changes live in the document in
 * memory until Save, which reads the file again, puts the keys written here into it and stores the
 * result; with FWriteAlways each write is stored at once. FActive guards it all: when loading
 * failed or the root element is another one, writers do nothing and the value readers give their
 * defaults.
 */
#include "OmniXML_INI.h"

#include "text/Codec.h"
#include "DateTime.h"
#include "DigitText.h"
#include "IniFile.h"
#include "Log.h"
#include "SysUtils.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

// Starts out null, so it has to be assigned before its first use.
std::unique_ptr<TOmniXML_INI> SettingsFile;

namespace {

const char* const kCrLf = "\r\n";
// The default options drop the declaration, comments, processing instructions and doctype. They
// are asked for here because the whole document is written back, and what was not parsed would
// vanish from the file on the next save.
const unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi |
                               pugi::parse_doctype;

std::string InaccessibleText(int err) {
  return std::string("File in not accessable! Maybe writeprotected, exclusive opened or wrong user rights.") + kCrLf +
         (err ? std::string(std::strerror(err)) : std::string("unknown error"));
}

// ---- names ------------------------------------------------------------------------------


// Next code point of valid UTF-8 text; advances i.
uint32_t NextCodePoint(const std::string& s, size_t& i) {
  // Reading past the end yields 0x80, a continuation byte without payload, so a sequence cut off
  // at the end of the text cannot read outside the string.
  const auto b = [&](size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0x80u; };
  unsigned c = b(i);
  if (c < 0x80) {
    ++i;
    return c;
  }
  // The lead byte gives the length, and each following byte adds six bits. For "ü", the bytes C3
  // BC, the length is 2 and the result is (0x03 << 6) | 0x3C = 0xFC. Text that is not valid UTF-8
  // has to go through DecodeTolerant first, as XmlName does, since the bytes are not checked here.
  size_t len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
  uint32_t cp = len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (b(i + k) & 0x3F);
  i += len;
  return cp;
}

// The start characters of the XML name rule without the colon, which XML reserves for namespace
// prefixes. "A:B" therefore becomes "A_x003A_B".
bool IsNameStartChar(uint32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xC0 && c <= 0xD6) ||
         (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
         (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
         (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

// Digits, "-" and "." are legal only after the first character, which is why XmlName tells the
// first position from the others.
bool IsNameChar(uint32_t c) {
  return IsNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

int HexVal(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "_xHHHH_" at position i: its code unit, or -1.
int EscapeAt(const std::string& s, size_t i) {
  if (i + 7 > s.size() || s[i] != '_' || s[i + 1] != 'x' || s[i + 6] != '_') return -1;
  // Exactly four hex digits in either case, so the result lies within 0 to 0xFFFF and can never be
  // confused with -1. "_x0031_" gives 3 * 16 + 1 = 49, the character "1".
  int v = 0;
  for (size_t k = 2; k < 6; ++k) {
    int h = HexVal(s[i + k]);
    if (h < 0) return -1;
    v = v * 16 + h;
  }
  return v;
}

void AppendEscape(std::string& out, uint32_t unit) { out += fmt::format("_x{:04X}_", unit); }

// ---- values -----------------------------------------------------------------------------

bool ParseDecimal64(const std::string& text, int64_t& out) {
  // The whole trimmed text must be a number: "12x" fails because the conversion stops before the
  // end, and a value outside 64 bits fails through the error code.
  std::string t = Trim(text);
  if (t.empty()) return false;
  const char* b = t.data();
  const char* e = t.data() + t.size();
  // from_chars accepts a minus sign but no plus sign, so the plus is skipped by hand. A lone "+"
  // is refused by the check that follows.
  if (*b == '+') ++b;
  if (b == e) return false;
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e;
}

bool ParseDatePart(const std::string& s, TDateTime& out) {
  auto p1 = s.find('-', 1);  // a leading sign is not a separator
  if (p1 == std::string::npos) return false;
  auto p2 = s.find('-', p1 + 1);
  if (p2 == std::string::npos) return false;
  int y, m, d;
  if (!DigitsToInt(s.substr(0, p1), y) || !DigitsToInt(s.substr(p1 + 1, p2 - p1 - 1), m) || !DigitsToInt(s.substr(p2 + 1), d))
    return false;
  // Only here are the three numbers checked as a date; before this they are just digits.
  // "2024-05-17" is split at positions 4 and 7 into 2024, 5 and 17.
  return TryEncodeDate(y, m, d, out);
}

bool ParseTimePart(const std::string& s, TDateTime& out) {
  auto p1 = s.find(':');
  if (p1 == std::string::npos) return false;
  auto p2 = s.find(':', p1 + 1);
  if (p2 == std::string::npos) return false;
  std::string secText = s.substr(p2 + 1);
  // The fraction is optional and counts as 0 when absent, so "12:30:00" and "12:30:00.000" give
  // the same time.
  int ms = 0;
  auto dot = secText.find('.');
  if (dot != std::string::npos) {
    if (!DigitsToInt(secText.substr(dot + 1), ms)) return false;
    secText = secText.substr(0, dot);
  }
  int h, m, sec;
  if (!DigitsToInt(s.substr(0, p1), h) || !DigitsToInt(s.substr(p1 + 1, p2 - p1 - 1), m) || !DigitsToInt(secText, sec))
    return false;
  return TryEncodeTime(h, m, sec, ms, out);
}

std::string DatePartText(TDateTime dt) {
  TDateParts p = DecodeDateTime(dt);
  return fmt::format("{:04}-{:02}-{:02}", p.Year, p.Month, p.Day);
}

std::string TimePartText(TDateTime dt) {
  TDateParts p = DecodeDateTime(dt);
  return fmt::format("{:02}:{:02}:{:02}.{:03}", p.Hour, p.Minute, p.Second, p.MilliSecond);
}

// XML forbids "--" inside a comment and "-" as its last character. One replacement pass is not
// enough: "---" becomes "- --", which still holds a pair, and the second pass makes it "- - -". A
// closing "-" then gets a blank behind it.
std::string SafeComment(std::string c) {
  c = DecodeTolerant(c);
  while (c.find("--") != std::string::npos) c = StringReplaceAll(c, "--", "- -");
  if (!c.empty() && c.back() == '-') c += ' ';
  return c;
}

struct StringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

}  // namespace

// ---- text forms -------------------------------------------------------------------------

std::string XmlDateTimeText(TDateTime dt) {
  // A value without a whole-day part is written as time only, so 0.5 gives "T12:00:00.000". The
  // "T" stays in front because TryParseXmlDateTime uses it to recognize the time.
  std::string time = "T" + TimePartText(dt);
  if (std::trunc(dt) == 0) return time;
  return DatePartText(dt) + time;
}

// Accepts date and time, "T" with a time, or a date alone. A time without "T" is refused here;
// ReadTime handles that form. A part that is absent counts as 0, and out is assigned only after
// everything has parsed.
bool TryParseXmlDateTime(const std::string& text, TDateTime& out) {
  std::string t = Trim(text);
  auto tp = t.find('T');
  TDateTime date = 0, time = 0;
  if (tp != std::string::npos) {
    if (tp > 0 && !ParseDatePart(t.substr(0, tp), date)) return false;
    if (!ParseTimePart(t.substr(tp + 1), time)) return false;
  } else if (t.find('-') != std::string::npos) {
    if (!ParseDatePart(t, date)) return false;
  } else {
    return false;
  }
  out = date + time;
  return true;
}

// Three bytes become four characters of six bits each; the uint8_t casts keep bytes above 0x7F
// from being sign-extended into the neighbouring bits. One or two bytes left over are filled with
// zero bits and marked with "=". The single byte 0x41 gives 0x410000, thus the indexes 16 and 16,
// and the text "QQ==".
std::string Base64Encode(const Bytes& data) {
  static const char* tbl = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < data.size(); i += 3) {
    uint32_t v = (uint32_t(uint8_t(data[i])) << 16) | (uint32_t(uint8_t(data[i + 1])) << 8) | uint8_t(data[i + 2]);
    out += tbl[(v >> 18) & 63];
    out += tbl[(v >> 12) & 63];
    out += tbl[(v >> 6) & 63];
    out += tbl[v & 63];
  }
  if (i < data.size()) {
    uint32_t v = uint32_t(uint8_t(data[i])) << 16;
    if (i + 1 < data.size()) v |= uint32_t(uint8_t(data[i + 1])) << 8;
    out += tbl[(v >> 18) & 63];
    out += tbl[(v >> 12) & 63];
    out += i + 1 < data.size() ? tbl[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Strict: apart from blanks around the text, any character outside the alphabet makes it fail,
// line breaks inside included. Empty text is valid and gives empty data. out is replaced only on
// success, so the caller keeps its old bytes on failure.
bool Base64Decode(const std::string& text, Bytes& out) {
  const auto val = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string t = Trim(text);
  if (t.size() % 4 != 0) return false;
  Bytes res;
  res.reserve(t.size() / 4 * 3);
  for (size_t i = 0; i < t.size(); i += 4) {
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      char c = t[i + k];
      if (c == '=') {
        // Padding is allowed only in the last group and only as its third or fourth character,
        // because a single character carries six bits and cannot make up a byte.
        if (i + 4 != t.size() || k < 2) return false;
        v[k] = 0;
        ++pad;
      } else {
        if (pad) return false;  // data after padding
        v[k] = val(c);
        if (v[k] < 0) return false;
      }
    }
    // The padding count decides how many of the three bytes are real. "QQ==" gives 16, 16, 0, 0,
    // hence w = 0x410000, and with two padding characters only the byte 0x41 is kept.
    uint32_t w = (uint32_t(v[0]) << 18) | (uint32_t(v[1]) << 12) | (uint32_t(v[2]) << 6) | uint32_t(v[3]);
    res += static_cast<char>((w >> 16) & 0xFF);
    if (pad < 2) res += static_cast<char>((w >> 8) & 0xFF);
    if (pad < 1) res += static_cast<char>(w & 0xFF);
  }
  out = std::move(res);
  return true;
}

// ---- names ------------------------------------------------------------------------------

std::string TOmniXML_INI::XmlName(const std::string& name) {
  const std::string s = DecodeTolerant(name);
  if (s.empty()) return "_x0000_";  // an element needs a name; no other name gives this one
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  bool first = true;
  while (i < s.size()) {
    const size_t at = i;
    uint32_t c = NextCodePoint(s, i);
    if (c == ' ') {
      out += '_';
    } else if (c == '_') {
      // An underscore that happens to start text looking like an escape is escaped itself;
      // otherwise XmlNameDecode would take the user's own "_x0041_" for the letter "A".
      if (EscapeAt(s, at) >= 0) AppendEscape(out, '_');
      else out += '_';
    } else if (c != ':' && (first ? IsNameStartChar(c) : IsNameChar(c))) {
      out.append(s, at, i - at);
    } else if (c >= 0x10000) {
      // The escape holds four hex digits, so larger code points are written as a surrogate pair of
      // two escapes. Code points up to 0xEFFFF are legal in names and were copied before, so only
      // higher ones arrive here: 0xF0000 gives v = 0xE0000 and "_xDB80__xDC00_".
      const uint32_t v = c - 0x10000;
      AppendEscape(out, 0xD800 + (v >> 10));
      AppendEscape(out, 0xDC00 + (v & 0x3FF));
    } else {
      AppendEscape(out, c);
    }
    first = false;
  }
  return out;
}

// Goes back from element name to readable name. Escapes are tested before the plain underscore,
// because each escape also begins with one. An underscore that is no escape always becomes a
// blank, so a name that had underscores comes back with blanks.
std::string TOmniXML_INI::XmlNameDecode(const std::string& element) {
  if (element == "_x0000_") return "";
  std::string out;
  size_t i = 0;
  while (i < element.size()) {
    int u = EscapeAt(element, i);
    if (u >= 0) {
      i += 7;
      uint32_t cp = static_cast<uint32_t>(u);
      if (cp >= 0xD800 && cp <= 0xDBFF) {
        // A high surrogate is joined with the escape right behind it: DB80 and DC00 give 0x10000 +
        // (0x380 << 10) + 0 = 0xF0000. Without a matching low half the second escape is not
        // consumed and is decoded in its own right.
        int lo = EscapeAt(element, i);
        if (lo >= 0xDC00 && lo <= 0xDFFF) {
          i += 7;
          cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<uint32_t>(lo) - 0xDC00);
        }
      }
      AppendUtf8(out, cp);
    } else if (element[i] == '_') {
      out += ' ';
      ++i;
    } else {
      out += element[i++];
    }
  }
  return out;
}

// ---- construction and saving --------------------------------------------------------------

TOmniXML_INI::TOmniXML_INI(const std::string& FileName, const std::string& RootName)
    : Document(std::make_unique<pugi::xml_document>()), FRootName(RootName), FFileName(FileName) {
  // An existing file is only read, never created anew, even when it cannot be used. Only a missing
  // file leads to a new document, which is stored at once, so FActive also tells whether the place
  // can be written.
  std::error_code ec;
  if (std::filesystem::exists(FileName, ec)) {
    Bytes data;
    if (!ReadFileBytes(FileName, data)) {
      // Copied first, since building the message may call functions that change errno.
      const int err = errno;
      FLogging = std::string("Exception class name = EFOpenError") + kCrLf + "Exception message = Cannot open file \"" +
                 FileName + "\". " + (err ? std::strerror(err) : "File too large or unreadable");
      FActive = false;
    } else {
      pugi::xml_parse_result r = Document->load_buffer(data.data(), data.size(), kParseOptions);
      if (!r) {
        // Position of the error: line, column and the text of that line.
        const size_t off = std::min(static_cast<size_t>(r.offset < 0 ? 0 : r.offset), data.size());
        size_t lineStart = 0;
        int line = 1;
        for (size_t k = 0; k < off; ++k)
          if (data[k] == '\n') {
            ++line;
            lineStart = k + 1;
          }
        size_t lineEnd = data.find_first_of("\r\n", lineStart);
        if (lineEnd == std::string::npos) lineEnd = data.size();
        std::string src = data.substr(lineStart, std::min<size_t>(lineEnd - lineStart, 1024));
        const size_t linePos = off - lineStart + 1;
        FLogging = "Loading failed !" + std::string(kCrLf) + fmt::format("Error code: {}", static_cast<int>(r.status)) +
                   kCrLf + fmt::format("FilePos: {}", off) + kCrLf + fmt::format("Line: {}", line) + kCrLf +
                   fmt::format("LinePos: {}", linePos) + kCrLf + "Reason: " + r.description() + kCrLf +
                   "URL: " + FileName + kCrLf + "SrcText: " + DecodeTolerant(src) + kCrLf + std::string(8, ' ') +
                   std::string(std::min<size_t>(linePos - 1, 1024), '-') + "^";
        // A failed parse leaves the part read so far in the document. It is discarded, and
        // RootElement stays empty.
        Document->reset();
        FActive = false;
      } else {
        RootElement = Document->document_element();
        // A well-formed file with another root element is left inactive, which keeps Save from
        // overwriting a file that belongs to something else.
        FActive = RootElement && FRootName == RootElement.name();
        if (!FActive) FLogging = "Wrong RootElement - Not the correct file !";
      }
    }
  } else {
    auto decl = Document->append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    RootElement = Document->append_child(XmlName(FRootName).c_str());
    FActive = SaveDocument();
  }
  if (!FActive) SiCoreHandling->LogError("OmniXML_INI - " + FileName + ": " + FLogging);
}

// Saves nothing: values written since the last successful save are lost when the object goes away.
TOmniXML_INI::~TOmniXML_INI() = default;

bool TOmniXML_INI::SaveDocument() {
  StringWriter w;
  // Without format_no_declaration pugixml would add a declaration of its own when the document has
  // none. A declaration node that is present is still written.
  Document->save(w, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
  // Cleared beforehand so that an error code left by some earlier call is not reported as the
  // reason for this failure. When the write fails without setting errno, FSaveErrno becomes EIO
  // and thus is never 0 after a failure.
  errno = 0;
  FSaveErrno = 0;
  if (WriteFileAtomic(FFileName, w.out)) return true;
  FSaveErrno = errno ? errno : EIO;
  FLogging = InaccessibleText(errno);
  return false;
}

bool TOmniXML_INI::Save() {
  if (!FActive) return false;
  // Taken before the file is read again and kept until the method ends, so that reading, merging
  // and writing form one step towards other holders of the same lock.
  TFileUpdateLock lock(FFileName);
  MergeFileChanges();
  if (SaveDocument()) {
    // The record of written keys is cleared only after success. After a failure it stays, and the
    // next Save merges the same keys again.
    FWritten.clear();
    FWrittenSet.clear();
    return true;
  }
  SiCoreHandling->LogError("OmniXML_INI - Save " + FFileName + ": " + FLogging);
  return false;
}

// The file's current content becomes the base, and only keys recorded by KeyForWrite are copied
// into it. Keys that others changed in the meantime therefore survive, and later reads here see
// their values. If the file cannot be read or parsed, or has another root, the document in memory
// stays as it is and is saved whole.
void TOmniXML_INI::MergeFileChanges() {
  std::string data;
  if (!ReadFileBytes(FFileName, data)) return;
  auto disk = std::make_unique<pugi::xml_document>();
  if (!disk->load_buffer(data.data(), data.size(), kParseOptions)) return;
  pugi::xml_node root = disk->document_element();
  if (!root || FRootName != root.name()) return;
  for (const auto& [sn, kn] : FWritten) {
    pugi::xml_node mine = RootElement.child(sn.c_str()).child(kn.c_str());
    if (!mine) continue;
    pugi::xml_node sec = root.child(sn.c_str());
    if (!sec) sec = root.append_child(sn.c_str());
    if (pugi::xml_node theirs = sec.child(kn.c_str())) {
      // The copy goes in next to the old key before that one is removed, which keeps the key's
      // position and the comment in front of it.
      sec.insert_copy_after(mine, theirs);
      sec.remove_child(theirs);
    } else {
      // A new key keeps the comment written with it.
      if (pugi::xml_node prev = mine.previous_sibling(); prev.type() == pugi::node_comment) sec.append_copy(prev);
      sec.append_copy(mine);
    }
  }
  // Replacing the document destroys the old tree and every node handle into it, so RootElement
  // must be set to the new root right away. root stays valid because moving the pointer does not
  // move the document it owns.
  Document = std::move(disk);
  RootElement = root;
}

bool TOmniXML_INI::SectionExists(const std::string& Section) const {
  if (!RootElement) return false;
  return static_cast<bool>(RootElement.child(XmlName(Section).c_str()));
}

// ---- element lookup -----------------------------------------------------------------------

pugi::xml_node TOmniXML_INI::FindKeyNode(const std::string& Section, const std::string& Ident) {
  if (!RootElement) return {};
  const std::string sn = XmlName(Section), kn = XmlName(Ident);
  pugi::xml_node sec = RootElement.child(sn.c_str());
  if (!sec) sec = RootElement.append_child(sn.c_str());
  pugi::xml_node key = sec.child(kn.c_str());
  if (!key) key = sec.append_child(kn.c_str());
  return key;
}

pugi::xml_node TOmniXML_INI::FindKeyNodeWithComment(const std::string& Section, const std::string& Ident,
                                                    const std::string& Comment) {
  if (!RootElement) return {};
  const std::string sn = XmlName(Section), kn = XmlName(Ident);
  pugi::xml_node sec = RootElement.child(sn.c_str());
  if (!sec) sec = RootElement.append_child(sn.c_str());
  pugi::xml_node key = sec.child(kn.c_str());
  // The comment is added only together with a new key. An existing key keeps whatever comment it
  // has, even if the caller now passes another text.
  if (!key) {
    sec.append_child(pugi::node_comment).set_value(SafeComment(Comment).c_str());
    key = sec.append_child(kn.c_str());
  }
  return key;
}

// The common entry of the writers and the only place that records a key for the merge in Save; a
// change made around it would be lost there. The set drops repeats, while the list keeps the order
// of first writing, in which new keys are later appended to the file. An empty node means the
// caller must not write.
pugi::xml_node TOmniXML_INI::KeyForWrite(const std::string& Section, const std::string& Ident,
                                         const std::string& Comment) {
  if (!FActive) return {};
  if (FWrittenSet.insert({XmlName(Section), XmlName(Ident)}).second) FWritten.push_back({XmlName(Section), XmlName(Ident)});
  return Comment.empty() ? FindKeyNode(Section, Ident) : FindKeyNodeWithComment(Section, Ident, Comment);
}

pugi::xml_node TOmniXML_INI::FindExistingKey(const std::string& Section, const std::string& Ident) const {
  if (!FActive || !RootElement) return {};
  pugi::xml_node sec = RootElement.child(XmlName(Section).c_str());
  if (!sec) return {};
  return sec.child(XmlName(Ident).c_str());
}

// Returns false only when the key is missing. A key without text gives true and "", so a stored
// empty value is not replaced by the default. Only the first text or CDATA child counts, and it is
// trimmed: blanks around a value do not survive.
bool TOmniXML_INI::ReadText(const std::string& Section, const std::string& Ident, std::string& text) const {
  pugi::xml_node key = FindExistingKey(Section, Ident);
  if (!key) return false;
  text.clear();
  for (pugi::xml_node n = key.first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
      text = Trim(n.value());
      break;
    }
  return true;
}

void TOmniXML_INI::SetText(pugi::xml_node key, const std::string& text) {
  for (pugi::xml_node n = key.first_child(); n;) {
    // The next sibling is fetched first, because a removed node can no longer lead to it. Other
    // children, such as comments and elements, stay.
    pugi::xml_node next = n.next_sibling();
    if (n.type() == pugi::node_pcdata) key.remove_child(n);
    n = next;
  }
  key.append_child(pugi::node_pcdata).set_value(DecodeTolerant(text).c_str());
}

// With FWriteAlways each write stores the document in memory as it stands, without the lock and
// merge of Save, and a failure is thrown to the caller. Otherwise nothing reaches the file before
// Save.
void TOmniXML_INI::AfterWrite() {
  if (FWriteAlways && !SaveDocument()) throw std::runtime_error(FLogging);
}

// ---- writers ------------------------------------------------------------------------------

void TOmniXML_INI::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value,
                               const std::string& Comment) {
  pugi::xml_node key = KeyForWrite(Section, Ident, Comment);
  if (!key) return;
  SetText(key, Value);
  AfterWrite();
}

void TOmniXML_INI::WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value,
                                const std::string& Comment) {
  WriteString(Section, Ident, std::to_string(Value), Comment);
}

void TOmniXML_INI::WriteInt64(const std::string& Section, const std::string& Ident, int64_t Value,
                              const std::string& Comment) {
  WriteString(Section, Ident, std::to_string(Value), Comment);
}

void TOmniXML_INI::WriteBool(const std::string& Section, const std::string& Ident, bool Value,
                             const std::string& Comment) {
  WriteString(Section, Ident, Value ? "1" : "0", Comment);
}

void TOmniXML_INI::WriteFloat(const std::string& Section, const std::string& Ident, double Value,
                              const std::string& Comment) {
  // FloatToStr uses the decimal separator of the current format settings, but the file always has
  // a point, so that "1,5" is stored as "1.5" and can be read under any settings. ReadFloat relies
  // on this.
  std::string t = FloatToStr(Value);
  const char dec = FormatSettings().DecimalSeparator;
  if (dec != '.')
    for (char& c : t)
      if (c == dec) c = '.';
  WriteString(Section, Ident, t, Comment);
}

void TOmniXML_INI::WriteDateTime(const std::string& Section, const std::string& Ident, TDateTime Value,
                                 const std::string& Comment) {
  WriteString(Section, Ident, XmlDateTimeText(Value), Comment);
}

void TOmniXML_INI::WriteDate(const std::string& Section, const std::string& Ident, TDateTime Value,
                             const std::string& Comment) {
  WriteString(Section, Ident, DatePartText(Value), Comment);
}

void TOmniXML_INI::WriteTime(const std::string& Section, const std::string& Ident, TDateTime Value,
                             const std::string& Comment) {
  WriteString(Section, Ident, TimePartText(Value), Comment);
}

void TOmniXML_INI::WriteBinaryStrem(const std::string& Section, const std::string& Ident, const Bytes& Value,
                                    const std::string& Comment) {
  WriteString(Section, Ident, Base64Encode(Value), Comment);
}

// Numbers are stored as attributes of the key and the font name as a child element. Existing ones
// are reused, so repeated writes add no duplicates. AfterWrite comes once at the end, so an
// immediate save never stores a half-written font.
void TOmniXML_INI::WriteFont(const std::string& Section, const std::string& Ident, const TQXFont& Value,
                             const std::string& Comment) {
  pugi::xml_node key = KeyForWrite(Section, Ident, Comment);
  if (!key) return;
  const auto attr = [&](const char* name, int v) {
    pugi::xml_attribute a = key.attribute(name);
    if (!a) a = key.append_attribute(name);
    a.set_value(std::to_string(v).c_str());
  };
  attr("Charset", Value.Charset);
  attr("Color", Value.Color);
  attr("Height", Value.Height);
  attr("Pitch", Value.Pitch);
  attr("Size", Value.Size);
  attr("Style", Value.Style);
  pugi::xml_node name = key.child("Name");
  if (!name) name = key.append_child("Name");
  SetText(name, Value.Name);
  AfterWrite();
}

// For text whose outer blanks matter, as ReadCData does not trim. Old CDATA children go first,
// since the reader joins adjacent ones. A CR LF inside the value reads back as LF once the file
// has been loaded again, because parsing normalizes line ends.
void TOmniXML_INI::WriteCData(const std::string& Section, const std::string& Ident, const std::string& Value,
                              const std::string& Comment) {
  pugi::xml_node key = KeyForWrite(Section, Ident, Comment);
  if (!key) return;
  for (pugi::xml_node n = key.first_child(); n;) {
    pugi::xml_node next = n.next_sibling();
    if (n.type() == pugi::node_cdata) key.remove_child(n);
    n = next;
  }
  key.append_child(pugi::node_cdata).set_value(DecodeTolerant(Value).c_str());
  AfterWrite();
}

// ---- readers ------------------------------------------------------------------------------

std::string TOmniXML_INI::ReadString(const std::string& Section, const std::string& Ident,
                                     const std::string& Default) const {
  std::string t;
  return ReadText(Section, Ident, t) ? t : Default;
}

int32_t TOmniXML_INI::ReadInteger(const std::string& Section, const std::string& Ident, int32_t Default) const {
  std::string t;
  int64_t v;
  // The order matters: v is set only once both calls have succeeded. A number beyond 32 bits, such
  // as 2147483648, gives the default and is not cut off.
  if (!ReadText(Section, Ident, t) || !ParseDecimal64(t, v) || v < INT32_MIN || v > INT32_MAX) return Default;
  return static_cast<int32_t>(v);
}

int64_t TOmniXML_INI::ReadInt64(const std::string& Section, const std::string& Ident, int64_t Default) const {
  std::string t;
  int64_t v;
  if (!ReadText(Section, Ident, t) || !ParseDecimal64(t, v)) return Default;
  return v;
}

bool TOmniXML_INI::ReadBool(const std::string& Section, const std::string& Ident, bool Default) const {
  std::string t;
  if (!ReadText(Section, Ident, t)) return Default;
  // Only the two forms that WriteBool produces count; other text, "true" included, gives the
  // default.
  if (t == "1") return true;
  if (t == "0") return false;
  return Default;
}

double TOmniXML_INI::ReadFloat(const std::string& Section, const std::string& Ident, double Default) const {
  std::string t;
  double v;
  if (!ReadText(Section, Ident, t) || !TryStrToFloat(t, v, '.')) return Default;
  return v;
}

TDateTime TOmniXML_INI::ReadDateTime(const std::string& Section, const std::string& Ident, TDateTime Default) const {
  std::string t;
  TDateTime v;
  if (!ReadText(Section, Ident, t) || !TryParseXmlDateTime(t, v)) return Default;
  return v;
}

TDateTime TOmniXML_INI::ReadDate(const std::string& Section, const std::string& Ident, TDateTime Default) const {
  std::string t;
  TDateTime v;
  if (!ReadText(Section, Ident, t) || !TryParseXmlDateTime(t, v)) return Default;
  // A stored date with time is accepted as well, and the time is cut off.
  return std::trunc(v);
}

TDateTime TOmniXML_INI::ReadTime(const std::string& Section, const std::string& Ident, TDateTime Default) const {
  std::string t;
  TDateTime v;
  if (!ReadText(Section, Ident, t)) return Default;
  // Accepts the time with and without "T", so a time-only value written by WriteDateTime can be
  // read here too.
  if (!t.empty() && t[0] == 'T') t.erase(0, 1);
  if (!ParseTimePart(t, v)) return Default;
  return v;
}

// Stream keeps its old content when the key is missing or the text is not valid Base64. A stored
// empty value does empty it.
void TOmniXML_INI::ReadBinaryStrem(const std::string& Section, const std::string& Ident, Bytes& Stream) const {
  std::string t;
  Bytes data;
  if (ReadText(Section, Ident, t) && Base64Decode(t, data)) Stream = std::move(data);
}

// Each attribute is taken on its own: one that is missing, not a number or out of range leaves
// that field as the caller set it. Font should therefore hold the defaults before the call.
void TOmniXML_INI::ReadFont(const std::string& Section, const std::string& Ident, TQXFont& Font) const {
  pugi::xml_node key = FindExistingKey(Section, Ident);
  if (!key) return;
  const auto attr = [&](const char* name, int& field) {
    pugi::xml_attribute a = key.attribute(name);
    int64_t v;
    if (a && ParseDecimal64(a.value(), v) && v >= INT32_MIN && v <= INT32_MAX) field = static_cast<int>(v);
  };
  attr("Charset", Font.Charset);
  attr("Color", Font.Color);
  attr("Height", Font.Height);
  attr("Pitch", Font.Pitch);
  attr("Size", Font.Size);
  attr("Style", Font.Style);
  if (pugi::xml_node name = key.child("Name")) Font.Name = Trim(name.text().get());
}

std::string TOmniXML_INI::ReadCData(const std::string& Section, const std::string& Ident,
                                    const std::string& Default) const {
  pugi::xml_node key = FindExistingKey(Section, Ident);
  if (!key) return Default;
  // The writer keeps one value; the XML writer splits a value holding "]]>" into adjacent sections.
  std::string text;
  bool found = false;
  // Leading children of other kinds are skipped, and the first one after a CDATA run ends the
  // value. A stored "a]]>b" arrives as "a]]" and ">b" and is joined again.
  for (pugi::xml_node n = key.first_child(); n; n = n.next_sibling()) {
    if (n.type() == pugi::node_cdata) {
      text += n.value();
      found = true;
    } else if (found) {
      break;
    }
  }
  return found ? text : Default;
}
