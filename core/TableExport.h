#pragma once
// Writers for the value table's export: CSV, plain text, HTML, RTF and XLS (Excel 97-2003,
// BIFF8 in an OLE2 compound file), and the cleaning of proposed file names. The table is read
// through ITableSource: row 0 is the header, texts are UTF-8.
#include "Types.h"

#include <string>
#include <vector>

class ITableSource {
 public:
  virtual ~ITableSource() = default;
  virtual int RowCount() const = 0;  // header row included
  virtual int ColCount() const = 0;
  virtual std::string Cell(int col, int row) const = 0;
};

// A table held as texts (rows of cells); short rows read as empty cells.
class TTableTexts : public ITableSource {
 public:
  std::vector<std::vector<std::string>> Rows;
  int RowCount() const override { return static_cast<int>(Rows.size()); }
  int ColCount() const override;
  std::string Cell(int col, int row) const override;
};

// Rows an XLS sheet can hold (header included) and the sheet's name.
inline constexpr int kXlsMaxRows = 65536;
inline constexpr int kXlsMaxCols = 256;
inline constexpr const char* kXlsSheetName = "Quorvix Tabelle";

// The text without the characters file names may not contain: " * / : < > ? \ |.
std::string CleanFileName(const std::string& text);

// ";"-separated (or the given delimiter), CR LF per row, UTF-8. A field is put in double
// quotes (inner quotes doubled) when it holds the delimiter, a double quote, CR or LF.
Bytes TableToCsv(const ITableSource& t, char delimiter = ';');
// Columns padded with blanks to their widest cell and separated by one blank; no trailing
// blanks; CR LF per row; UTF-8.
Bytes TableToText(const ITableSource& t);
// Settings of the HTML export ("HTML Export Einstellungen").
struct THtmlExportSettings {
  std::string Title = kXlsSheetName;  // page title; shown as a heading when not empty
  bool ShowTitle = false;             // heading above the table
  int Border = 1;                     // table border, pixels (0 to 20)
  int CellSpacing = 0;                // pixels (0 to 20)
  int CellPadding = 2;                // pixels (0 to 20)
  bool HeaderCells = true;            // the first row as th cells
  bool operator==(const THtmlExportSettings&) const = default;
};
// An HTML document (UTF-8) with one table: the header row as th cells, all texts escaped.
Bytes TableToHtml(const ITableSource& t, const std::string& title = kXlsSheetName);
// The same with the given settings; out-of-range sizes are clamped to 0 to 20.
Bytes TableToHtml(const ITableSource& t, const THtmlExportSettings& settings);
// An RTF document with one table (header row bold); non-ASCII as \'xx or \uN.
Bytes TableToRtf(const ITableSource& t);

struct TXlsResult {
  Bytes Data;
  int RowsWritten = 0;  // header included
  bool RowsCut = false;
  bool ColsCut = false;
};
// One sheet; cells whose text is a number are written as numbers, others as text, empty cells
// are left out. At most maxRows rows (at most kXlsMaxRows) and kXlsMaxCols columns are written.
TXlsResult TableToXls(const ITableSource& t, const std::string& sheetName = kXlsSheetName,
                      int maxRows = kXlsMaxRows);

// Wraps a stream as the only stream "Workbook" of an OLE2 compound file (512-byte sectors).
Bytes CompoundFileWithStream(const std::string& streamName, const Bytes& stream);

// The proposed export file name: the recording's file name without folder and extension, a blank
// and the selected data set's name (" No Data" without data sets), cleaned; without a recording
// file name the cleaned data-set part alone.
std::string TableExportFileName(const std::string& recordingPath, bool hasDataSets, const std::string& dataSetName);
