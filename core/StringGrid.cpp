/*
 * Keeps a grid of texts and styles, and puts off turning numbers into text until somebody reads.
 * SetCellNumber only queues a number in pending_; the first Cell or Row call then makes the texts
 * of the whole queue, so even a const read can change the stored cells. pendingAt_ gives each cell
 * its position in that queue, or -1, and must agree with it after every change. revision_ goes up
 * with writes, so a reader can notice them.
 */
#include "StringGrid.h"

#include "GlobalUtils.h"
#include "SysUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
// The whole number of a value; out of range and not a number give the nearest end or 0.
int64_t WholeOf(double v) {
  // Tested first, because comparisons with NaN are false and the cast below would be undefined for
  // it.
  if (std::isnan(v)) return 0;
  // This is 2 to the power of 63, one more than INT64_MAX, hence the >= sign.
  if (v >= 9.2233720368547758e18) return INT64_MAX;
  if (v <= -9.2233720368547758e18) return INT64_MIN;
  return static_cast<int64_t>(v);
}
}  // namespace

std::string TGridNumber::Text() const {
  if (HexBytes) return StrToHex(Prefix) + Suffix;
  // Fmt wins over Whole and Pattern, and Whole over Pattern. Without Fmt, a Whole value of 12.9
  // gives "12".
  std::string body = Fmt     ? (Whole ? Format(Fmt, {WholeOf(Value)}) : Format(Fmt, {Value}))
                     : Whole ? std::to_string(WholeOf(Value))
                     : Pattern ? FormatFloat(Pattern, Value)
                               : FloatToStr(Value);
  // Without a decimal sign the zeros count, so "100" must stay as it is.
  if (Trim && body.find_first_of(".,") != std::string::npos) StripTrailingZeros(body);
  return Prefix + body + Suffix;
}

void TStringGrid::MakeTexts() const {
  for (const Pending& p : pending_) {
    if (p.col < 0) continue;  // the cell was written since
    cells_[static_cast<size_t>(p.row)][static_cast<size_t>(p.col)] = p.number.Text();
    PendingAt(p.col, p.row) = -1;
  }
  pending_.clear();
  dropped_ = 0;
}

void TStringGrid::DropPending(int col, int row) {
  int& at = PendingAt(col, row);
  if (at < 0) return;
  // Marked instead of erased, since erasing would shift the positions that pendingAt_ holds for
  // later entries.
  pending_[static_cast<size_t>(at)].col = -1;
  at = -1;
  // Cells written again and again between two reads must not let the list grow.
  if (++dropped_ > 64 && dropped_ * 2 > static_cast<int>(pending_.size())) Reindex();
}

void TStringGrid::Reindex() const {
  std::erase_if(pending_, [&](const Pending& p) { return p.col < 0 || p.col >= cols_ || p.row >= rows_; });
  // The size depends on cols_ and rows_, so Resize must set both before it calls this.
  pendingAt_.assign(static_cast<size_t>(rows_) * static_cast<size_t>(cols_), -1);
  for (size_t i = 0; i < pending_.size(); ++i) PendingAt(pending_[i].col, pending_[i].row) = static_cast<int>(i);
  dropped_ = 0;
}

void TStringGrid::SetCellNumber(int col, int row, const TGridNumber& number) {
  if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return;
  int& at = PendingAt(col, row);
  // A number still waiting is replaced in place, so frequent updates neither lengthen the queue
  // nor cost any formatting.
  if (at >= 0) {
    pending_[static_cast<size_t>(at)].number = number;
  } else {
    at = static_cast<int>(pending_.size());
    pending_.push_back({col, row, number});
  }
  ++revision_;
}

void TStringGrid::Resize(int cols, int rows) {
  if (cols < 0) cols = 0;
  if (rows < 0) rows = 0;
  cells_.resize(static_cast<size_t>(rows));
  for (auto& r : cells_) r.resize(static_cast<size_t>(cols));
  if (!styles_.empty()) {
    styles_.resize(static_cast<size_t>(rows));
    for (auto& r : styles_) r.resize(static_cast<size_t>(cols), TCellStyle::Normal);
  }
  cols_ = cols;
  rows_ = rows;
  Reindex();
  ++revision_;
}

const std::string& TStringGrid::Cell(int col, int row) const {
  // Gives calls outside the grid something lasting to refer to.
  static const std::string empty;
  if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return empty;
  if (!pending_.empty()) MakeTexts();
  return cells_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void TStringGrid::SetCell(int col, int row, std::string_view text) {
  if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return;
  // A number left waiting would overwrite the new text at the next read.
  if (!pending_.empty()) DropPending(col, row);
  std::string& cell = cells_[static_cast<size_t>(row)][static_cast<size_t>(col)];
  if (cell != text) cell.assign(text);
  ++revision_;
}

std::vector<std::string> TStringGrid::Row(int row) const {
  if (row < 0 || row >= rows_) return {};
  if (!pending_.empty()) MakeTexts();
  return cells_[static_cast<size_t>(row)];
}

void TStringGrid::SetRow(int row, const std::vector<std::string>& cells) {
  if (row < 0 || row >= rows_) return;
  if (!pending_.empty()) MakeTexts();  // cells beyond the given ones keep their texts
  for (int c = 0; c < cols_ && c < static_cast<int>(cells.size()); ++c) cells_[static_cast<size_t>(row)][static_cast<size_t>(c)] = cells[static_cast<size_t>(c)];
  ++revision_;
}

TCellStyle TStringGrid::CellStyle(int col, int row) const {
  if (styles_.empty() || col < 0 || row < 0 || col >= cols_ || row >= rows_) return TCellStyle::Normal;
  return styles_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void TStringGrid::SetCellStyle(int col, int row, TCellStyle style) {
  if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return;
  // An empty styles_ means that every cell is Normal; the table is made with the first other
  // style.
  if (styles_.empty()) {
    if (style == TCellStyle::Normal) return;
    styles_.assign(static_cast<size_t>(rows_), std::vector<TCellStyle>(static_cast<size_t>(cols_), TCellStyle::Normal));
  }
  TCellStyle& s = styles_[static_cast<size_t>(row)][static_cast<size_t>(col)];
  if (s == style) return;
  s = style;
  ++revision_;
}

void TStringGrid::Clear() {
  // Texts, styles and waiting numbers go, but the grid keeps its size.
  styles_.clear();
  pending_.clear();
  std::fill(pendingAt_.begin(), pendingAt_.end(), -1);
  dropped_ = 0;
  for (auto& r : cells_)
    for (auto& c : r) c.clear();
  ++revision_;
}
