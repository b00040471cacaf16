#pragma once
// The points of one chart curve and the plottable that draws them.
//
// A curve keeps its points in compact number columns (NumberColumn.h): x and y each as 16- or
// 32-bit integers while they are short decimals. A curve may also follow columns that another owner
// fills (the value table's time and value columns of the same replay): while every point added is
// what the next row of those columns holds, the curve only counts them and holds no copy. Any other point
// gives the curve storage of its own, with the points it had.
//
// A curve whose X ascends also keeps a summary of its Y column in several resolutions (blocks of
// kBlock points, groups of kFan blocks, groups of those, ...): per block the lowest and the highest
// finite value with the first point that holds each, and how many points hold none. It grows with
// the points, so a frame asks it for the extremes of each pixel column's points and reads only the
// points of blocks that a column's border cuts through.
#include "NumberColumn.h"

#include <qcustomplot.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TQXSeriesSummary {
 public:
  static constexpr size_t kBlock = 64;
  static constexpr size_t kFan = 16;
  using Extremes = TQXNumberColumn::Extremes;
  void Clear() { levels_.clear(); }
  // Room for the nodes of `points` points.
  void Reserve(size_t points);
  // Points summarised: whole blocks from point 0 on.
  size_t Covered() const { return levels_.empty() ? 0 : levels_[0].size() * kBlock; }
  // Summarises the whole blocks among points [0, n) not yet summarised; point i is row begin + i of y.
  void Extend(const TQXNumberColumn& y, size_t begin, size_t n);
  // Extremes of points [a, b), with points (not rows) in LowestAt and HighestAt.
  Extremes Find(const TQXNumberColumn& y, size_t begin, size_t a, size_t b) const;
  // First point in [a, b) without a finite value; b when there is none.
  size_t NextNonFinite(const TQXNumberColumn& y, size_t begin, size_t a, size_t b) const;

 private:
  struct Node {
    double lowest = 0, highest = 0;
    uint32_t lowestAt = 0, highestAt = 0;  // points from the node's first one
    uint32_t nonFinite = 0;
    bool any = false;
  };
  // Levels above the blocks; a node of the top level spans 2^30 points.
  static constexpr size_t kLevels = 7;
  static_assert(kFan == 16);
  static constexpr size_t Span(size_t level) { return kBlock << (4 * level); }
  // A node's extremes with points counted from `first`, and back.
  static Extremes AsExtremes(const Node& n, size_t first);
  static Node AsNode(const Extremes& e, size_t first);
  void Push(size_t level, const Node& n);
  // The level of the widest summarised node starting at point i and ending by b (i is a block start).
  size_t WidestAt(size_t i, size_t b) const;
  std::vector<std::vector<Node>> levels_;
};

class TQXSeriesStore {
 public:
  size_t Size() const { return count_; }
  double X(size_t i) const { return x_->Value(begin_ + i); }
  double Y(size_t i) const { return y_->Value(begin_ + i); }
  // X(i) and Y(i) of points [i, i + n).
  void Read(size_t i, size_t n, double* xs, double* ys) const {
    x_->Read(begin_ + i, n, xs);
    y_->Read(begin_ + i, n, ys);
  }
  // X(i) * xScale + xOffset and Y(i) * yScale + yOffset of points [i, i + n), as linear axes map
  // them to pixels (without a division per point; see TQXNumberColumn::ReadScaled).
  void ReadScaled(size_t i, size_t n, double xScale, double xOffset, double yScale, double yOffset, double* xs,
                  double* ys) const {
    x_->ReadScaled(begin_ + i, n, xScale, xOffset, xs);
    y_->ReadScaled(begin_ + i, n, yScale, yOffset, ys);
  }
  // Lowest and highest finite Y of points [a, b) with the first point of each (indices of points),
  // and how many of them hold no finite Y. Ascending stores answer from their summary.
  TQXNumberColumn::Extremes YExtremes(size_t a, size_t b) const;
  // First point in [a, b) whose Y is not finite; b when there is none.
  size_t NextNonFiniteY(size_t a, size_t b) const;
  // True while no point has an X below the one before it (NaN counts as out of order).
  bool Ascending() const { return ascending_; }
  void Append(double x, double y);
  // Points [0, n) of x and y, as Append of each (the summary grows once for all of them).
  void Append(const double* x, const double* y, size_t n);
  // The same points, which rows [row, row + n) of columns xc and yc hold as their owner found: while
  // the store follows those rows of those columns they are only counted, unread.
  void AppendHeld(const TQXNumberColumn* xc, const TQXNumberColumn* yc, size_t row, const double* x, const double* y,
                  size_t n);
  // Keeps X ascending: the point goes after every point with an X not above its own.
  void InsertSorted(double x, double y);
  // Room for more points of its own (nothing while following).
  void Reserve(size_t more);
  void Clear();
  // Follows rows from `begin` on of columns that their owner only appends to (rows below their
  // size never change). The store must be empty.
  void Follow(std::shared_ptr<const TQXNumberColumn> x, std::shared_ptr<const TQXNumberColumn> y, size_t begin);
  bool Following() const { return following_; }
  // First index whose X is not below x, and first whose X is above x (ascending stores).
  size_t LowerBound(double x) const;
  size_t UpperBound(double x) const;

 private:
  // Copies the points into columns of its own, with room for `room` points; a point (ix, iy)
  // goes in before index insertAt when that is not past the end.
  void MakeOwn(size_t room, size_t insertAt = SIZE_MAX, double ix = 0, double iy = 0);
  // Append without the summary.
  void Put(double x, double y);
  // Counts the leading points of [0, m) whose X keeps the store ascending, as followed rows.
  size_t CountFollowed(const double* x, size_t m);
  // Puts the points one by one and grows the summary.
  void PutRest(const double* x, const double* y, size_t n);
  std::shared_ptr<const TQXNumberColumn> x_, y_;
  TQXSeriesSummary summary_;  // of y_ while X ascends
  std::shared_ptr<TQXNumberColumn> ownX_, ownY_;  // the same columns as x_, y_ unless following
  size_t begin_ = 0;
  size_t count_ = 0;
  size_t reserve_ = 0;
  double lastX_ = 0;
  bool ascending_ = true;
  bool following_ = false;
};

// Draws a store as a line (or stairs): ascending stores by X with first, lowest, highest and last
// point per pixel column where points crowd (unless every point is to be drawn), others in the
// order added.
class TQXSeriesPlottable : public QCPAbstractPlottable {
  Q_OBJECT
 public:
  enum class Line { Plain, StepLeft, StepRight };
  TQXSeriesPlottable(QCPAxis* keyAxis, QCPAxis* valueAxis, const TQXSeriesStore* store);
  void SetLine(Line l) { line_ = l; }
  Line LineStyle() const { return line_; }
  void SetAdaptiveSampling(bool on) { sampling_ = on; }
  bool AdaptiveSampling() const { return sampling_; }

  double selectTest(const QPointF& pos, bool onlySelectable, QVariant* details = nullptr) const override;
  QCPRange getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
  QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                         const QCPRange& inKeyRange = QCPRange()) const override;
  // Pixel points of the visible part as drawn, sampled where asked; (NaN, NaN) marks a gap.
  void PixelPoints(QVector<QPointF>& out) const;

 protected:
  void draw(QCPPainter* painter) override;
  void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

 private:
  QPointF ToPixel(double key, double value) const;
  // Pixels of points [i, i + n), appended to out.
  void AppendPixels(size_t i, size_t n, QVector<QPointF>& out) const;
  // First, lowest, highest and last point of each pixel column of points [i0, i1).
  void ColumnPixels(size_t i0, size_t i1, QVector<QPointF>& out) const;
  const TQXSeriesStore* store_;
  Line line_ = Line::Plain;
  bool sampling_ = true;
};
