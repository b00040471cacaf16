/*
 * Renders a table read through ITableSource as the bytes of a CSV, text, HTML, RTF or XLS file,
 * held wholly in memory. Cells pass through CellOf, which trims them, and then through the
 * escaping the format needs. The text and RTF writers read the table twice, once for widths and
 * once for output, so the source must give the same cells throughout a call. The XLS writer builds
 * record bodies with the little-endian Put helpers, frames them with Record and hands the finished
 * workbook stream to CompoundFileWithStream. The writers share no state between calls.
 */
#include "TableExport.h"

#include "text/Codec.h"
#include "SysUtils.h"
#include "text/Markup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// The longest row decides, so rows may differ in length; a table without rows has 0 columns.
int TTableTexts::ColCount() const {
  size_t n = 0;
  for (const auto& r : Rows) n = std::max(n, r.size());
  return static_cast<int>(n);
}

// Indexes outside the table give an empty text instead of an error. With rows of 3 and 1 cells,
// Cell(2, 1) is inside ColCount but past the short row and reads as empty.
std::string TTableTexts::Cell(int col, int row) const {
  if (row < 0 || row >= RowCount() || col < 0) return {};
  const auto& r = Rows[static_cast<size_t>(row)];
  return col < static_cast<int>(r.size()) ? r[static_cast<size_t>(col)] : std::string();
}

std::string CleanFileName(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // strchr also matches the closing zero of its list, so a zero byte is tested apart and kept. The
  // listed characters are ASCII, so UTF-8 sequences pass untouched: "a/b:c" becomes "abc".
  for (char c : text)
    if (!std::strchr("\"*/:<>?\\|", c) || c == '\0') out += c;
  return out;
}

namespace {

// Cells are written without the blanks the grid pads its numbers with.
std::string CellOf(const ITableSource& t, int col, int row) { return Trim(t.Cell(col, row)); }

// A field without special characters goes out unchanged. With ";" as delimiter, a"b;c becomes
// "a""b;c".
std::string CsvField(const std::string& s, char delimiter) {
  if (s.find_first_of(std::string(1, delimiter) + "\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + '"';
}

// Counts code points instead of bytes, so that an umlaut, two bytes in UTF-8, takes one column
// when cells are padded.
size_t TextWidth(const std::string& s) { return CodePoints(s).size(); }

// A cell or title as HTML: escaped, line breaks as <br>.
std::string HtmlText(const std::string& s) {
  std::string out;
  // Escaping comes first, or the inserted <br> would be escaped too. CR is dropped, so CR LF gives
  // one break.
  for (char c : HtmlEscape(s)) {
    if (c == '\n') out += "<br>";
    else if (c != '\r') out += c;
  }
  return out;
}

// The result is pure ASCII: control characters become RTF words or vanish, and everything from
// 0x80 up is written as an escape.
std::string RtfEscape(const std::string& s) {
  std::string out;
  for (uint32_t cp : CodePoints(s)) {
    if (cp == '\\' || cp == '{' || cp == '}') {
      out += '\\';
      out += static_cast<char>(cp);
    } else if (cp == '\t') {
      out += "\\tab ";
    } else if (cp == '\n') {
      out += "\\line ";
    } else if (cp < 0x20) {
      // other control characters have no place in a cell
    } else if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else {
      std::string u;
      AppendUtf8(u, cp);
      const std::string w = Utf8ToWin1252(u);
      if (w.size() == 1 && w != "?") {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\'%02x", static_cast<unsigned char>(w[0]));
        out += hex;
      } else {
        // \uN takes a signed 16-bit number; characters past U+FFFF as a surrogate pair.
        auto unit = [&](uint32_t v) { out += "\\u" + std::to_string(static_cast<int16_t>(v)) + "?"; };
        if (cp > 0xFFFF) {
          cp -= 0x10000;
          unit(0xD800 + (cp >> 10));
          unit(0xDC00 + (cp & 0x3FF));
        } else {
          unit(cp);
        }
      }
    }
  }
  return out;
}

// ---- little-endian byte writing
void Put8(Bytes& b, uint32_t v) { b += static_cast<char>(v & 0xFF); }
// Low byte first; Put8 masks its argument, so the higher bits of v fall away.
void Put16(Bytes& b, uint32_t v) {
  Put8(b, v);
  Put8(b, v >> 8);
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// Copies the bit pattern and writes the lower half first, so the byte order doesn't depend on the
// machine: 1.0 ends in F0 3F.
void PutDouble(Bytes& b, double d) {
  uint64_t u;
  std::memcpy(&u, &d, 8);
  Put32(b, static_cast<uint32_t>(u));
  Put32(b, static_cast<uint32_t>(u >> 32));
}
// Overwrites four bytes that must already exist; b doesn't grow.
void Set32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The length field has 16 bits, so a body must stay below 65536 bytes. The largest one built here,
// a LABEL with 255 wide characters, has 519.
void Record(Bytes& out, uint16_t type, const Bytes& data) {
  Put16(out, type);
  Put16(out, static_cast<uint32_t>(data.size()));
  out += data;
}

// UTF-16 code units of a text, at most maxUnits (a surrogate pair is not split).
std::vector<uint16_t> Utf16(const std::string& s, size_t maxUnits) {
  std::vector<uint16_t> u;
  for (uint32_t cp : CodePoints(s)) {
    if (cp > 0xFFFF) {
      // With 254 of 255 units used, a pair no longer fits and the text ends there, one unit short.
      if (u.size() + 2 > maxUnits) break;
      cp -= 0x10000;
      u.push_back(static_cast<uint16_t>(0xD800 + (cp >> 10)));
      u.push_back(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      if (u.size() + 1 > maxUnits) break;
      u.push_back(static_cast<uint16_t>(cp));
    }
  }
  return u;
}

// The character part of an XLUnicodeString: option flags, then 8-bit (all below U+0100) or UTF-16 characters.
void PutChars(Bytes& b, const std::vector<uint16_t>& u) {
  // One character from U+0100 up makes the whole text 16-bit, since the flag covers the string. An
  // empty text counts as 8-bit.
  const bool compressed = std::all_of(u.begin(), u.end(), [](uint16_t c) { return c < 0x100; });
  Put8(b, compressed ? 0 : 1);
  for (uint16_t c : u) compressed ? Put8(b, c) : Put16(b, c);
}

// A cell text that is a plain number (digits, sign, one decimal mark, exponent) as its value.
bool CellNumber(const std::string& s, double& v) {
  // The character filter runs before the parser, so words such as "nan" and numbers with a unit
  // stay text whatever the parser would accept.
  if (s.empty() || s.find_first_not_of("0123456789+-.,eE") != std::string::npos) return false;
  // Keeps out a lone "-", "." or "e", which pass the filter above.
  if (s.find_first_of("0123456789") == std::string::npos) return false;
  if (!TryStrToFloatAny(s, v)) return false;
  return std::isfinite(v);
}

Bytes FontRecord() {
  Bytes f;
  // The height is in twentieths of a point: 200 / 20 = 10.
  Put16(f, 200);     // 10 pt
  Put16(f, 0);       // attributes
  Put16(f, 0x7FFF);  // automatic colour
  Put16(f, 400);     // normal weight
  Put16(f, 0);
  Put8(f, 0);
  Put8(f, 0);
  Put8(f, 0);
  Put8(f, 0);
  // The length byte must match the name written after it.
  Put8(f, 5);  // "Arial"
  PutChars(f, Utf16("Arial", 5));
  return f;
}

Bytes XfRecord(bool style) {
  Bytes x;
  Put16(x, 0);                       // font
  Put16(x, 0);                       // number format "General"
  // The upper twelve bits name the parent: 0xFFF stands for none, as a style needs, and 0 ties the
  // cell XF to the first style.
  Put16(x, style ? 0xFFF5 : 0x0001);  // style XF / cell XF with parent 0, locked
  Put8(x, 0x20);                     // bottom aligned
  Put8(x, 0);
  Put8(x, 0);
  Put8(x, style ? 0 : 0xF8);  // attributes the cell XF sets itself
  Put32(x, 0);
  Put32(x, 0);
  Put16(x, 0x20C0);  // pattern colours: automatic
  return x;
}

// Index of the cell XF in the order TableToXls writes them: 15 style XFs take 0 to 14, so the cell
// XF is 15. Changing that count means changing this.
constexpr uint16_t kCellXf = 15;

}  // namespace

Bytes TableToCsv(const ITableSource& t, char delimiter) {
  std::string out;
  const int rows = t.RowCount(), cols = t.ColCount();
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      // A delimiter precedes each field but the first, so each row has cols - 1 of them even where
      // cells are empty.
      if (c) out += delimiter;
      out += CsvField(CellOf(t, c, r), delimiter);
    }
    out += "\r\n";
  }
  return out;  // UTF-8, the system's code set
}

Bytes TableToText(const ITableSource& t) {
  const int rows = t.RowCount(), cols = t.ColCount();
  // Guards the conversion to size_t: a negative column count would turn into a huge size.
  std::vector<size_t> width(static_cast<size_t>(std::max(cols, 0)), 0);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) width[static_cast<size_t>(c)] = std::max(width[static_cast<size_t>(c)], TextWidth(CellOf(t, c, r)));
  std::string out;
  for (int r = 0; r < rows; ++r) {
    std::string line;
    for (int c = 0; c < cols; ++c) {
      if (c) line += ' ';
      std::string cell = CellOf(t, c, r);
      // One blank replaces one character, so the code point count stays as measured in the first
      // pass and the subtraction below can't go under zero.
      for (char& ch : cell)
        if (ch == '\r' || ch == '\n' || ch == '\t') ch = ' ';
      line += cell;
      line.append(width[static_cast<size_t>(c)] - TextWidth(cell), ' ');
    }
    out += TrimRight(line) + "\r\n";
  }
  return out;  // UTF-8, the system's code set
}

// ShowTitle keeps its default of false, so the title reaches the page's title element but no
// heading.
Bytes TableToHtml(const ITableSource& t, const std::string& title) {
  THtmlExportSettings s;
  s.Title = title;
  return TableToHtml(t, s);
}

Bytes TableToHtml(const ITableSource& t, const THtmlExportSettings& s) {
  // Sizes are clamped here as they are written: 25 becomes "20" and -3 becomes "0".
  auto size = [](int v) { return std::to_string(std::clamp(v, 0, 20)); };
  std::string out = "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>" +
                    HtmlText(s.Title) + "</title>\r\n</head>\r\n<body>\r\n";
  if (s.ShowTitle && !s.Title.empty()) out += "<h1>" + HtmlText(s.Title) + "</h1>\r\n";
  out += "<table border=\"" + size(s.Border) + "\" cellspacing=\"" + size(s.CellSpacing) + "\" cellpadding=\"" +
         size(s.CellPadding) + "\">\r\n";
  const int rows = t.RowCount(), cols = t.ColCount();
  for (int r = 0; r < rows; ++r) {
    const char* tag = r == 0 && s.HeaderCells ? "th" : "td";
    out += "<tr>";
    for (int c = 0; c < cols; ++c) out += std::string("<") + tag + ">" + HtmlText(CellOf(t, c, r)) + "</" + tag + ">";
    out += "</tr>\r\n";
  }
  out += "</table>\r\n</body>\r\n</html>\r\n";
  return out;
}

Bytes TableToRtf(const ITableSource& t) {
  const int rows = t.RowCount(), cols = t.ColCount();
  // Column widths in twips from the widest cell: about 120 twips per character, at least 800.
  std::vector<int> widths;
  int64_t total = 0;
  for (int c = 0; c < cols; ++c) {
    size_t w = 0;
    for (int r = 0; r < rows; ++r) w = std::max(w, TextWidth(CellOf(t, c, r)));
    // Ten characters give 10 * 120 + 200 = 1400 twips; three would give 560 and are raised to 800.
    // The cap of 200 characters limits a column to 24200.
    widths.push_back(std::max<int>(800, static_cast<int>(std::min<size_t>(w, 200)) * 120 + 200));
    total += widths.back();
  }
  // The table stays on an A4 page: landscape when it is wider than portrait, and narrower columns
  // (the cells wrap, in a smaller font) when it is wider than that.
  constexpr int kA4Short = 11906, kA4Long = 16838, kMargin = 1134;
  // Portrait leaves 11906 - 2268 = 9638 twips and landscape 14570. Ten columns of 1400 make 14000,
  // so the page turns but nothing is squeezed.
  const bool landscape = total > kA4Short - 2 * kMargin;
  const int pageWidth = landscape ? kA4Long : kA4Short;
  const int usable = pageWidth - 2 * kMargin;
  const bool squeeze = total > usable;
  std::vector<int> right;
  int64_t x = 0;
  for (int c = 0; c < cols; ++c) {
    // RTF wants the right edge of each cell, hence the running sum. Twenty columns of 1400 total
    // 28000 and shrink to 1400 * 14570 / 28000 = 728 each; rounding down keeps the sum within the
    // page.
    x += squeeze ? static_cast<int64_t>(widths[static_cast<size_t>(c)]) * usable / total : widths[static_cast<size_t>(c)];
    right.push_back(static_cast<int>(x));
  }
  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\r\n";
  out += "\\paperw" + std::to_string(pageWidth) + "\\paperh" + std::to_string(landscape ? kA4Short : kA4Long) +
         "\\margl" + std::to_string(kMargin) + "\\margr" + std::to_string(kMargin) +
         (landscape ? "\\landscape" : "") + "\r\n";
  // \fs counts half points: 8 pt when squeezed, else 10 pt.
  out += squeeze ? "\\f0\\fs16\r\n" : "\\f0\\fs20\r\n";
  for (int r = 0; r < rows; ++r) {
    out += "\\trowd\\trgaph70";
    for (int c = 0; c < cols; ++c)
      out += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx" + std::to_string(right[static_cast<size_t>(c)]);
    out += "\r\n";
    for (int c = 0; c < cols; ++c) {
      const std::string text = RtfEscape(CellOf(t, c, r));
      out += "\\pard\\intbl ";
      // The braces end the bold type with the header text.
      out += r == 0 ? "{\\b " + text + "}" : text;
      out += "\\cell\r\n";
    }
    out += "\\row\r\n";
  }
  out += "\\pard\\par\r\n}\r\n";
  return out;
}

TXlsResult TableToXls(const ITableSource& t, const std::string& sheetName, int maxRows) {
  TXlsResult res;
  maxRows = std::clamp(maxRows, 0, kXlsMaxRows);
  const int rows = std::min(t.RowCount(), maxRows);
  const int cols = std::min(t.ColCount(), kXlsMaxCols);
  // Compared before any cell is written, so the caller can report the cut.
  res.RowsCut = t.RowCount() > rows;
  res.ColsCut = t.ColCount() > cols;
  res.RowsWritten = std::max(rows, 0);

  auto bof = [](uint16_t kind) {
    Bytes b;
    Put16(b, 0x0600);  // BIFF8
    Put16(b, kind);
    Put16(b, 0x0DBB);
    Put16(b, 0x07CC);
    Put32(b, 0);
    Put32(b, 6);
    return b;
  };

  // Workbook globals.
  Bytes wb;
  Record(wb, 0x0809, bof(0x0005));
  {
    Bytes cp;
    Put16(cp, 1200);  // UTF-16
    Record(wb, 0x0042, cp);
    Bytes w1;
    for (uint32_t v : {0u, 0u, 0x3A98u, 0x1D4Cu, 0x0038u, 0u, 0u, 1u, 0x0258u}) Put16(w1, v);
    Record(wb, 0x003D, w1);
  }
  for (int i = 0; i < 5; ++i) Record(wb, 0x0031, FontRecord());  // font 4 is never referred to
  for (int i = 0; i < 15; ++i) Record(wb, 0x00E0, XfRecord(true));
  Record(wb, 0x00E0, XfRecord(false));
  {
    Bytes st;
    Put16(st, 0x8000);  // built-in style on XF 0
    Put8(st, 0);        // "Normal"
    Put8(st, 0xFF);
    Record(wb, 0x0293, st);
  }
  size_t sheetPosAt = 0;
  {
    Bytes bs;
    Put32(bs, 0);  // position of the sheet, set below
    Put16(bs, 0);  // visible worksheet
    // Excel allows sheet names of at most 31 characters.
    const auto name = Utf16(sheetName.empty() ? std::string(kXlsSheetName) : sheetName, 31);
    Put8(bs, static_cast<uint32_t>(name.size()));
    PutChars(bs, name);
    // Record puts a 4-byte header ahead of the body, and the position is the body's first field.
    // This must be taken before the record is appended.
    sheetPosAt = wb.size() + 4;
    Record(wb, 0x0085, bs);
  }
  // Closes the globals, so wb.size() is now the offset of the sheet's BOF. It has to be patched in
  // before anything more is appended.
  Record(wb, 0x000A, {});

  // The sheet.
  Set32(wb, sheetPosAt, static_cast<uint32_t>(wb.size()));
  Record(wb, 0x0809, bof(0x0010));
  {
    Bytes dim;
    Put32(dim, 0);
    Put32(dim, static_cast<uint32_t>(std::max(rows, 0)));
    Put16(dim, 0);
    Put16(dim, static_cast<uint32_t>(std::max(cols, 0)));
    Put16(dim, 0);
    Record(wb, 0x0200, dim);
    Bytes w2;
    Put16(w2, 0x06B6);
    Put16(w2, 0);
    Put16(w2, 0);
    Put32(w2, 0x40);
    Put16(w2, 0);
    Put16(w2, 0);
    Put32(w2, 0);
    Record(wb, 0x023E, w2);
  }
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const std::string text = CellOf(t, c, r);
      if (text.empty()) continue;
      Bytes cell;
      Put16(cell, static_cast<uint32_t>(r));
      Put16(cell, static_cast<uint32_t>(c));
      Put16(cell, kCellXf);
      double v = 0;
      // The header row stays text even where a caption looks like a number, such as "2024".
      if (r > 0 && CellNumber(text, v)) {
        PutDouble(cell, v);
        Record(wb, 0x0203, cell);  // NUMBER
      } else {
        // Longer texts are cut at 255 units; RowsCut and ColsCut don't report that.
        const auto u = Utf16(text, 255);
        Put16(cell, static_cast<uint32_t>(u.size()));
        PutChars(cell, u);
        Record(wb, 0x0204, cell);  // LABEL
      }
    }
  }
  Record(wb, 0x000A, {});
  res.Data = CompoundFileWithStream("Workbook", wb);
  return res;
}

Bytes CompoundFileWithStream(const std::string& streamName, const Bytes& streamIn) {
  constexpr uint32_t kSector = 512, kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD,
                     kDifSect = 0xFFFFFFFC;
  // Streams below 4096 bytes would live in the mini stream; padding keeps this one a normal stream.
  Bytes stream = streamIn;
  if (stream.size() < 4096) stream.resize(4096, '\0');
  const uint32_t nStream = static_cast<uint32_t>((stream.size() + kSector - 1) / kSector);
  const uint32_t nDir = 1;
  uint32_t nFat = 0, nDifat = 0;
  // The FAT has to list its own sectors, so the counts are repeated until they settle. 127 stream
  // sectors and 1 directory sector need 1 FAT sector, but that makes 129 entries, so 2 are needed;
  // 130 still fit 2 and the loop ends.
  for (;;) {
    const uint32_t total = nStream + nDir + nFat + nDifat;
    const uint32_t needFat = (total + 127) / 128;
    // The header lists 109 FAT sectors; each DIFAT sector lists 127 more and uses its last entry
    // as a link.
    const uint32_t needDifat = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
    if (needFat == nFat && needDifat == nDifat) break;
    nFat = needFat;
    nDifat = needDifat;
  }
  // Sector numbers start after the header. The order stream, directory, FAT, DIFAT must match the
  // order of the appends below.
  const uint32_t dirSect = nStream, fatFirst = nStream + nDir, difatFirst = fatFirst + nFat;

  std::vector<uint32_t> fat(static_cast<size_t>(nFat) * 128, kFree);
  // Each stream sector points to the next: the minimum of 8 sectors gives 0 to 1, 1 to 2 and so
  // on, with 7 marking the end.
  for (uint32_t i = 0; i < nStream; ++i) fat[i] = i + 1 < nStream ? i + 1 : kEnd;
  fat[dirSect] = kEnd;
  for (uint32_t i = 0; i < nFat; ++i) fat[fatFirst + i] = kFatSect;
  for (uint32_t i = 0; i < nDifat; ++i) fat[difatFirst + i] = kDifSect;

  Bytes out;
  out.reserve((1 + nStream + nDir + nFat + nDifat) * kSector);
  // Header.
  out += std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  out.append(16, '\0');
  Put16(out, 0x003E);
  Put16(out, 0x0003);
  Put16(out, 0xFFFE);
  Put16(out, 9);  // 512-byte sectors
  Put16(out, 6);  // 64-byte mini sectors
  out.append(6, '\0');
  Put32(out, 0);  // directory sectors (always 0 in version 3)
  Put32(out, nFat);
  Put32(out, dirSect);
  Put32(out, 0);
  Put32(out, 4096);
  Put32(out, kEnd);  // no mini FAT
  Put32(out, 0);
  Put32(out, nDifat ? difatFirst : kEnd);
  Put32(out, nDifat);
  for (uint32_t i = 0; i < 109; ++i) Put32(out, i < nFat ? fatFirst + i : kFree);

  out += stream;
  out.append(static_cast<size_t>(nStream) * kSector - stream.size(), '\0');

  // Directory: root entry, the stream, two unused entries.
  auto entry = [&](const std::string& name, uint8_t type, uint32_t child, uint32_t start, uint32_t size) {
    Bytes e;
    // 31 units leave room for the closing zero in the 64-byte name field.
    const auto u = Utf16(name, 31);
    for (uint16_t c : u) Put16(e, c);
    e.append(64 - e.size(), '\0');
    // Bytes with the closing zero: "Workbook" gives (8 + 1) * 2 = 18.
    Put16(e, u.empty() ? 0 : static_cast<uint32_t>((u.size() + 1) * 2));
    Put8(e, type);
    Put8(e, type ? 1 : 0);  // black
    Put32(e, kFree);        // left sibling
    Put32(e, kFree);        // right sibling
    Put32(e, child);
    e.append(16, '\0');  // CLSID
    Put32(e, 0);         // state
    e.append(16, '\0');  // times
    Put32(e, start);
    Put32(e, size);
    Put32(e, 0);
    out += e;
  };
  // Child 1 is the index of the stream's entry, so that entry must come second.
  entry("Root Entry", 5, 1, kEnd, 0);
  entry(streamName, 2, kFree, 0, static_cast<uint32_t>(stream.size()));
  // Entries have 128 bytes; four of them fill the one directory sector that nDir reserves.
  entry("", 0, kFree, 0, 0);
  entry("", 0, kFree, 0, 0);

  for (uint32_t v : fat) Put32(out, v);
  for (uint32_t d = 0; d < nDifat; ++d) {
    for (uint32_t i = 0; i < 127; ++i) {
      const uint32_t k = 109 + d * 127 + i;
      Put32(out, k < nFat ? fatFirst + k : kFree);
    }
    Put32(out, d + 1 < nDifat ? difatFirst + d + 1 : kEnd);
  }
  return out;
}

std::string TableExportFileName(const std::string& recordingPath, bool hasDataSets, const std::string& dataSetName) {
  const std::string part = hasDataSets ? dataSetName : std::string(" No Data");
  if (recordingPath.empty()) return CleanFileName(part);
  const size_t slash = recordingPath.find_last_of("/\\");
  std::string name = slash == std::string::npos ? recordingPath : recordingPath.substr(slash + 1);
  // Takes off the last four bytes, the length of a dot and three letters: "/data/run1.rec" with
  // data set "Start" gives "run1 Start". A name of four bytes or fewer becomes empty.
  name.resize(name.size() > 4 ? name.size() - 4 : 0);
  return CleanFileName(name + " " + part);
}
