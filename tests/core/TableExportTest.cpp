// Value table export: exact output of the text formats for a small table, escaping of special
// characters, the XLS file read back through its compound-file structure and BIFF records, the
// row cap of XLS, large compound files, the file-name cleaning and the proposed file name.
#include "TableExport.h"

#include "IniFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>
#include <vector>

#include <unistd.h>

namespace {

// A header and two records whose cells hold the awkward cases: a ";" and quotes inside a text,
// numbers with leading blanks, and an empty cell. The CSV, text, XLS and xlrd tests spell out
// results for exactly these cells, so a change here means changing their expected values too.
TTableTexts Small() {
  TTableTexts t;
  t.Rows = {{"Zeit", "U [V]", "I; A"}, {"00:00:01", "  1.500", ""}, {"00:00:02", " 12.000", "say \"hi\""}};
  return t;
}

// ---- reading an OLE2 compound file and BIFF8 records back

uint32_t U32(const std::string& b, size_t at) {
  uint32_t v = 0;
  // Little-endian: the loop starts at the highest byte, so the bytes 01 02 00 00 give 0x0201. The
  // bounds-checked at() turns a truncated file into an exception, which ends the test as failed
  // instead of reading past the end.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b.at(at + static_cast<size_t>(i)));
  return v;
}
uint16_t U16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b.at(at)) | (static_cast<unsigned char>(b.at(at + 1)) << 8));
}

// The named stream of a compound file; fails the test on any structural fault.
std::string ReadStream(const std::string& f, const std::string& name) {
  // ASSERT_ macros need a void function, so the checks here are EXPECT_ and reading goes on after
  // a failure; a badly broken file may then end in an out_of_range exception.
  EXPECT_GE(f.size(), 512u);
  EXPECT_EQ(f.substr(0, 8), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
  EXPECT_EQ(U16(f, 0x1C), 0xFFFE);
  EXPECT_EQ(U16(f, 0x1E), 9);
  EXPECT_EQ(f.size() % 512, 0u);
  // Sector numbers start behind the 512-byte header: sector 0 lies at offset 512, sector 2 at
  // 1536.
  auto sector = [&](uint32_t s) { return f.substr(512 + static_cast<size_t>(s) * 512, 512); };
  const uint32_t nFat = U32(f, 0x2C);
  std::vector<uint32_t> fatSectors;
  // The header has room for 109 FAT sector numbers: 0x4C + 109 * 4 = 512, exactly its end. Further
  // ones come from the DIFAT sectors below.
  for (uint32_t i = 0; i < 109 && fatSectors.size() < nFat; ++i) fatSectors.push_back(U32(f, 0x4C + i * 4));
  uint32_t difat = U32(f, 0x44);
  for (uint32_t d = 0; d < U32(f, 0x48); ++d) {
    const std::string s = sector(difat);
    // A DIFAT sector holds 127 FAT sector numbers; its last four bytes, at 127 * 4 = 508, link to
    // the next DIFAT sector.
    for (uint32_t i = 0; i < 127 && fatSectors.size() < nFat; ++i) fatSectors.push_back(U32(s, i * 4));
    difat = U32(s, 508);
  }
  // The end-of-chain mark must follow the last counted DIFAT sector; with a count of 0 it must
  // already stand in the header field.
  EXPECT_EQ(difat, 0xFFFFFFFEu);
  std::vector<uint32_t> fat;
  for (uint32_t fs : fatSectors) {
    const std::string s = sector(fs);
    // Joined in list order, the FAT sectors form one table indexed by sector number, where each
    // entry names the next sector of its chain. The order therefore must not change.
    for (int i = 0; i < 128; ++i) fat.push_back(U32(s, static_cast<size_t>(i) * 4));
  }
  // The sectors that hold the FAT are marked as such in the FAT itself, so no stream may claim
  // them.
  for (uint32_t fs : fatSectors) EXPECT_EQ(fat.at(fs), 0xFFFFFFFDu);
  auto chain = [&](uint32_t start) {
    std::string out;
    size_t guard = 0;
    for (uint32_t s = start; s != 0xFFFFFFFE; s = fat.at(s)) {
      out += sector(s);
      // A chain without a repeat cannot be longer than the FAT has entries; without this limit a
      // cyclic chain would append sectors forever.
      if (++guard > fat.size()) {
        ADD_FAILURE() << "FAT chain loops";
        break;
      }
    }
    return out;
  };
  const std::string dir = chain(U32(f, 0x30));
  EXPECT_EQ(dir.at(0x42), 5);  // root entry
  for (size_t e = 0; e + 128 <= dir.size(); e += 128) {
    const uint16_t len = U16(dir, e + 0x40);
    // The length counts bytes including the terminating zero: "Workbook" has 18, so i runs from 0
    // to 14 and gives 8 characters. Just the low byte of each unit is kept, which is enough for
    // ASCII names. An unused entry with length 0 gives an empty name.
    std::string n;
    for (size_t i = 0; i + 2 < len; i += 2) n += static_cast<char>(dir[e + i]);
    if (n == name && dir[e + 0x42] == 2) {
      const uint32_t size = U32(dir, e + 0x78);
      // Streams below 4096 bytes belong in the mini stream, which this reader does not follow; the
      // writer has to pad them to that size.
      EXPECT_GE(size, 4096u);  // a normal stream, not in the mini stream
      // The chain yields whole sectors, so the padding behind the stated size is cut off.
      return chain(U32(dir, e + 0x74)).substr(0, size);
    }
  }
  ADD_FAILURE() << "no stream " << name;
  return {};
}

// What the reader found on the sheet, with rows and columns counted from 0. A cell without a
// record is in neither map, which is how a test can tell an empty cell from an empty text.
struct TSheet {
  std::string Name;
  std::map<std::pair<int, int>, std::string> Text;  // (row, col)
  std::map<std::pair<int, int>, double> Num;
  uint32_t DimRows = 0;
  uint16_t DimCols = 0;
};

// Decodes a BIFF8 string to UTF-8. Position at is the flag byte in front of the characters, and
// cch counts characters, not bytes. Bit 0 of the flag selects 16-bit units; otherwise each
// character is one byte with the value U+0000 to U+00FF. For example the unit 0x03A9 becomes CE
// A9.
std::string XlString(const std::string& b, size_t at, size_t cch) {
  std::string out;
  const bool wide = b.at(at) & 1;
  for (size_t i = 0; i < cch; ++i) {
    const unsigned c = wide ? U16(b, at + 1 + 2 * i) : static_cast<unsigned char>(b.at(at + 1 + i));
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

TSheet ReadXls(const std::string& file) {
  TSheet sh;
  const std::string wb = ReadStream(file, "Workbook");
  // Reads the record at a position, a type and a length of two bytes each and then the data, and
  // returns the position of the next record. 8224 bytes is the most a BIFF8 record may carry.
  auto rec = [&](size_t at, uint16_t& type, std::string& data) {
    type = U16(wb, at);
    const uint16_t len = U16(wb, at + 2);
    EXPECT_LE(len, 8224);
    data = wb.substr(at + 4, len);
    return at + 4 + len;
  };
  uint16_t type;
  std::string data;
  size_t at = rec(0, type, data);
  EXPECT_EQ(type, 0x0809);
  // The stream must open with the workbook globals (type 0x0005) in BIFF8 format (version 0x0600);
  // the sheet has a substream of its own with type 0x0010.
  EXPECT_EQ(U16(data, 0), 0x0600);
  EXPECT_EQ(U16(data, 2), 0x0005);
  uint32_t sheetPos = 0;
  int sheets = 0;
  for (;;) {
    at = rec(at, type, data);
    if (type == 0x000A) break;
    if (type == 0x0085) {
      ++sheets;
      // The sheet's position counts from the start of the Workbook stream, so it can be passed to
      // rec directly. The name follows with a one-byte length at 6 and its flag byte at 7.
      sheetPos = U32(data, 0);
      sh.Name = XlString(data, 7, static_cast<unsigned char>(data[6]));
    }
  }
  EXPECT_EQ(sheets, 1);
  at = rec(sheetPos, type, data);
  EXPECT_EQ(type, 0x0809);
  EXPECT_EQ(U16(data, 2), 0x0010);
  for (;;) {
    at = rec(at, type, data);
    if (type == 0x000A) break;
    if (type == 0x0200) {
      // The dimensions record stores the last used row and column plus one, so these values can be
      // compared with row and column counts.
      sh.DimRows = U32(data, 4);
      sh.DimCols = U16(data, 10);
    } else if (type == 0x0203) {
      double v;
      // The number lies unaligned behind row, column and format index, hence the copy. Its
      // little-endian bytes are taken in the host's own order.
      std::memcpy(&v, data.data() + 6, 8);
      sh.Num[{U16(data, 0), U16(data, 2)}] = v;
    } else if (type == 0x0204) {
      // A text cell carries its string inline: the 16-bit character count at 6, the flag byte at
      // 8.
      sh.Text[{U16(data, 0), U16(data, 2)}] = XlString(data, 8, U16(data, 6));
    }
  }
  return sh;
}

// A large table that costs nothing to hold.
class TBigTable : public ITableSource {
 public:
  explicit TBigTable(int rows) : rows_(rows) {}
  int RowCount() const override { return rows_; }
  int ColCount() const override { return 2; }
  // Cells are made on demand, so 70000 rows need no memory. The argument order is column, row, the
  // reverse of the keys in TSheet. Column 0 gives texts such as "t5" and column 1 numbers such as
  // "5.5", so both kinds of cell reach the last row.
  std::string Cell(int col, int row) const override {
    if (row == 0) return col ? "Wert" : "Zeit";
    return col ? std::to_string(row) + ".5" : "t" + std::to_string(row);
  }

 private:
  int rows_;
};

}  // namespace

TEST(TableExport, CsvUsesSemicolonQuotesWhereNeededAndUtf8) {
  // Blanks around the numbers are trimmed, an empty last cell still gets its separator, and quotes
  // inside a quoted cell are doubled.
  EXPECT_EQ(TableToCsv(Small()),
            "Zeit;U [V];\"I; A\"\r\n"
            "00:00:01;1.500;\r\n"
            "00:00:02;12.000;\"say \"\"hi\"\"\"\r\n");
  TTableTexts t;
  // The literal is split because "C" is a hexadecimal digit and would otherwise be read as part of
  // the \xB0 escape.
  t.Rows = {{"T \xC2\xB0" "C", "a\r\nb"}};
  EXPECT_EQ(TableToCsv(t), "T \xC2\xB0" "C;\"a\r\nb\"\r\n");
  EXPECT_EQ(TableToCsv(TTableTexts{}), "");
}

TEST(TableExport, TextPadsColumnsToTheirWidestCell) {
  // The first column is 8 wide and the second 6, each followed by one blank. No row ends in
  // blanks, even where its last cell is empty.
  EXPECT_EQ(TableToText(Small()),
            "Zeit     U [V]  I; A\r\n"
            "00:00:01 1.500\r\n"
            "00:00:02 12.000 say \"hi\"\r\n");
  // Widths count characters, not bytes; line breaks inside a cell do not break the row.
  TTableTexts t;
  t.Rows = {{"\xC3\xA4\xC3\xB6", "x"}, {"abc", "a\nb"}};
  EXPECT_EQ(TableToText(t), "\xC3\xA4\xC3\xB6  x\r\nabc a b\r\n");
}

TEST(TableExport, HtmlIsEscapedDocument) {
  TTableTexts t;
  t.Rows = {{"Zeit", "<U> & \"I\""}, {"1", "\xC3\xA4'"}};
  EXPECT_EQ(TableToHtml(t),
            "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>Quorvix Tabelle</title>\r\n"
            "</head>\r\n<body>\r\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\r\n"
            "<tr><th>Zeit</th><th>&lt;U&gt; &amp; &quot;I&quot;</th></tr>\r\n"
            "<tr><td>1</td><td>\xC3\xA4&#39;</td></tr>\r\n"
            "</table>\r\n</body>\r\n</html>\r\n");
}

TEST(TableExport, HtmlFollowsItsExportSettings) {
  TTableTexts t;
  t.Rows = {{"Zeit", "U"}, {"1", "2"}};
  // The settings are filled by position: title, heading, border, spacing, padding, first row as
  // header. Reordering members of THtmlExportSettings would silently change what these cases test.
  const struct {
    const char* what;
    THtmlExportSettings s;
    std::vector<std::string> has, hasNot;
  } cases[] = {
      {"defaults as before", {}, {"<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">", "<th>Zeit</th>"}, {"<h1>"}},
      {"sizes and a heading",
       {"Flug <1>", true, 3, 4, 5, true},
       {"<title>Flug &lt;1&gt;</title>", "<h1>Flug &lt;1&gt;</h1>", "border=\"3\" cellspacing=\"4\" cellpadding=\"5\""},
       {}},
      {"heading without title", {"", true, 1, 0, 2, true}, {}, {"<h1>"}},
      {"first row as data", {"x", false, 1, 0, 2, false}, {"<td>Zeit</td>"}, {"<th>", "<h1>"}},
      {"sizes clamped", {"x", false, -5, 99, 20, true}, {"border=\"0\" cellspacing=\"20\" cellpadding=\"20\""}, {}},
  };
  // The sizes are limited to 0 to 20, so the last case turns -5 into 0 and 99 into 20. A heading
  // is expected just where it is switched on and the title is not empty.
  for (const auto& c : cases) {
    const Bytes html = TableToHtml(t, c.s);
    for (const auto& h : c.has) EXPECT_NE(html.find(h), Bytes::npos) << c.what << ": " << h;
    for (const auto& h : c.hasNot) EXPECT_EQ(html.find(h), Bytes::npos) << c.what << ": " << h;
  }
  THtmlExportSettings plain;
  EXPECT_EQ(TableToHtml(t, plain), TableToHtml(t));
}

TEST(TableExport, RtfTableWithEscapes) {
  TTableTexts t;
  t.Rows = {{"A{\\}"}, {"\xC3\xA4\xE2\x82\xAC\xCE\xA9"}};  // ä € Ω
  // Characters of code page 1252 are written as hex escapes (ä as e4, € as 80). Ω is not in it and
  // becomes its decimal code 937 with "?" for readers without Unicode. The first row is bold.
  EXPECT_EQ(TableToRtf(t),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\r\n"
            "\\paperw11906\\paperh16838\\margl1134\\margr1134\r\n\\f0\\fs20\r\n"
            "\\trowd\\trgaph70\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx800\r\n"
            "\\pard\\intbl {\\b A\\{\\\\\\}}\\cell\r\n\\row\r\n"
            "\\trowd\\trgaph70\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx800\r\n"
            "\\pard\\intbl \\'e4\\'80\\u937?\\cell\r\n\\row\r\n"
            "\\pard\\par\r\n}\r\n");
}

// A word processor cuts off what lies beyond the page: every column ends inside the margins.
TEST(TableExport, RtfTableFitsThePageWidth) {
  auto number = [](const std::string& rtf, const std::string& word) {
    const size_t p = rtf.find("\\" + word);
    return p == std::string::npos ? -1 : std::stoi(rtf.substr(p + word.size() + 1));
  };
  const struct {
    int cols;
    size_t chars;
    bool landscape;
  } cases[] = {{3, 8, false}, {8, 12, true}, {18, 10, true}, {40, 60, true}, {1, 500, true}};
  for (const auto& c : cases) {
    TTableTexts t;
    for (int r = 0; r < 3; ++r) {
      t.Rows.emplace_back();
      for (int col = 0; col < c.cols; ++col) t.Rows.back().push_back(std::string(c.chars, 'x'));
    }
    const std::string rtf = TableToRtf(t);
    // For an upright page of 11906 with margins of 1134 on both sides this leaves 9638. A missing
    // paper width reads as -1, which makes the result negative and fails the check below.
    const int usable = number(rtf, "paperw") - number(rtf, "margl") - number(rtf, "margr");
    // Cell edges are measured from the left margin, not from the cell before, so the last one in
    // the text is the right edge of the whole table.
    const size_t last = rtf.rfind("\\cellx");
    ASSERT_NE(last, std::string::npos);
    const int right = std::stoi(rtf.substr(last + 6));
    SCOPED_TRACE(std::to_string(c.cols) + " columns of " + std::to_string(c.chars));
    EXPECT_GT(usable, 0);
    EXPECT_LE(right, usable);
    EXPECT_EQ(rtf.find("\\landscape") != std::string::npos, c.landscape);
  }
}

TEST(TableExport, XlsReadsBackAsOneSheetOfTextsAndNumbers) {
  TTableTexts t = Small();
  // The decimal comma must still give a number, and Ω lies above U+00FF, so its cell needs the
  // 16-bit string form.
  t.Rows.push_back({"00:00:03", "-0,25", "\xCE\xA9 \xC3\xA4"});
  const TXlsResult x = TableToXls(t);
  EXPECT_EQ(x.RowsWritten, 4);
  EXPECT_FALSE(x.RowsCut);
  const TSheet sh = ReadXls(x.Data);
  EXPECT_EQ(sh.Name, "Quorvix Tabelle");
  EXPECT_EQ(sh.DimRows, 4u);
  EXPECT_EQ(sh.DimCols, 3);
  EXPECT_EQ(sh.Text.at({0, 0}), "Zeit");
  EXPECT_EQ(sh.Text.at({0, 2}), "I; A");
  EXPECT_EQ(sh.Text.at({1, 0}), "00:00:01");
  EXPECT_DOUBLE_EQ(sh.Num.at({1, 1}), 1.5);
  EXPECT_DOUBLE_EQ(sh.Num.at({2, 1}), 12.0);
  EXPECT_DOUBLE_EQ(sh.Num.at({3, 1}), -0.25);
  EXPECT_EQ(sh.Text.at({2, 2}), "say \"hi\"");
  EXPECT_EQ(sh.Text.at({3, 2}), "\xCE\xA9 \xC3\xA4");
  EXPECT_EQ(sh.Text.count({1, 2}) + sh.Num.count({1, 2}), 0u);  // empty cell left out
}

TEST(TableExport, XlsCutsAt65536RowsHeaderIncluded) {
  const TBigTable big(70001);  // header and 70000 records
  const TXlsResult x = TableToXls(big);
  EXPECT_TRUE(x.RowsCut);
  EXPECT_EQ(x.RowsWritten, 65536);
  const TSheet sh = ReadXls(x.Data);
  EXPECT_EQ(sh.DimRows, 65536u);
  EXPECT_EQ(sh.Text.at({65535, 0}), "t65535");
  EXPECT_DOUBLE_EQ(sh.Num.at({65535, 1}), 65535.5);
  // The 65536 rows kept include the header, whose second cell is a text, so one number fewer is
  // expected.
  EXPECT_EQ(sh.Num.size(), 65535u);

  // A table of exactly the limit fits and must not be reported as cut.
  const TBigTable exact(65536);
  EXPECT_FALSE(TableToXls(exact).RowsCut);
}

TEST(TableExport, CompoundFileBeyondTheHeaderFatList) {
  // More than 109 FAT sectors need DIFAT sectors; small streams are padded out of the mini stream.
  std::string big(8u << 20, '\0');
  // The i * 7 part repeats every 256 bytes and alone would make all sectors equal; i >> 9 adds the
  // sector number, so exchanged neighbouring sectors show up. 8 MiB are 16384 sectors, which need
  // at least 128 FAT sectors.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + (i >> 9));
  EXPECT_EQ(ReadStream(CompoundFileWithStream("Workbook", big), "Workbook"), big);
  const std::string small = ReadStream(CompoundFileWithStream("Workbook", "abc"), "Workbook");
  EXPECT_EQ(small.size(), 4096u);
  EXPECT_EQ(small.substr(0, 3), "abc");
}

TEST(TableExport, XlsReadByXlrdWhenInstalled) {
  if (std::system("python3 -c 'import xlrd' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3-xlrd not installed";
  // The process id keeps test runs going on at the same time out of each other's directory.
  const std::string dir = std::filesystem::temp_directory_path() / ("qx_xls_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = dir + "/t.xls";
  ASSERT_TRUE(WriteFileAtomic(file, TableToXls(Small()).Data));
  // The script exits with 0 if the sheet name, row count and both cells match; a mismatch or an
  // exception in Python gives another exit code.
  const std::string cmd = "python3 -c \"import xlrd,sys; b=xlrd.open_workbook('" + file +
                          "'); s=b.sheet_by_index(0); sys.exit(0 if b.sheet_names()==['Quorvix Tabelle'] and "
                          "s.nrows==3 and s.cell_value(2,1)==12.0 and s.cell_value(0,2)=='I; A' else 1)\"";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  std::filesystem::remove_all(dir);
}

TEST(TableExport, FileNameCleaning) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"Akku 3", "Akku 3"},
      {"a\"b*c/d:e<f>g?h\\i|j", "abcdefghij"},
      {"\"*/:<>?\\|", ""},
      {"tab\there\x01", "tab\there\x01"},  // control characters stay
      {"Ladung: 12/05", "Ladung 1205"},
      {"\xC3\xA4 \xE2\x82\xAC", "\xC3\xA4 \xE2\x82\xAC"},
  };
  // Forbidden characters are removed without a substitute, so "12/05" becomes "1205", while blanks
  // and multi-byte characters stay.
  for (const auto& [in, out] : cases) EXPECT_EQ(CleanFileName(in), out) << in;
}

TEST(TableExport, ProposedFileName) {
  // The proposal is the log's base name without folder and extension, a blank, and the cleaned set
  // name; both kinds of path separator count.
  EXPECT_EQ(TableExportFileName("/home/u/Logs/Akku 3.qxr", true, "Ladung: 12/05"), "Akku 3 Ladung 1205");
  EXPECT_EQ(TableExportFileName("C:\\Logs\\Akku 3.qxr", true, "Ladung: 12/05"), "Akku 3 Ladung 1205");
  // The text for no data brings its own leading blank, hence one blank here and two after a base
  // name below. A set name without a log file gets none.
  EXPECT_EQ(TableExportFileName("", false, ""), " No Data");
  EXPECT_EQ(TableExportFileName("", true, "Set?1"), "Set1");
  EXPECT_EQ(TableExportFileName("/x/a.qxr", false, "ignored"), "a  No Data");
}
