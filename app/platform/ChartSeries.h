#pragma once
// The points of one chart curve and the plottable that draws them.
//
// A curve keeps its points in compact number columns (NumberColumn.h): x and y each as 16- or
// 32-bit integers while they are short decimals. A curve may also follow columns that another owner
// fills (the value table's time and value columns of the same replay): while every point added is
// what the next row of those columns holds, the curve only counts them and holds no copy. Any other point
// gives the curve storage of its own, with the points it had.
#include "NumberColumn.h"

#include <qcustomplot.h>

#include <cstddef>
#include <cstdint>
#include <memory>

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
  // True while no point has an X below the one before it (NaN counts as out of order).
  bool Ascending() const { return ascending_; }
  void Append(double x, double y);
  // Keeps X ascending: the point goes after every point with an X not above its own.
  void InsertSorted(double x, double y);
  // Room for more points of its own (nothing while following).
  void Reserve(size_t more);
  void Clear();
  // Follows rows from `begin` on of columns that their owner only appends to (rows below their
  // size never change). The store must be empty.
  void Follow(std::shared_ptr<const TQXNumberColumn> x, std::shared_ptr<const TQXNumberColumn> y, size_t begin);
  bool Following() const { return following_; }
  // First index whose X is not below x (ascending stores).
  size_t LowerBound(double x) const;

 private:
  // Copies the points into columns of its own, with room for `room` points; a point (ix, iy)
  // goes in before index insertAt when that is not past the end.
  void MakeOwn(size_t room, size_t insertAt = SIZE_MAX, double ix = 0, double iy = 0);
  std::shared_ptr<const TQXNumberColumn> x_, y_;
  std::shared_ptr<TQXNumberColumn> ownX_, ownY_;  // the same columns as x_, y_ unless following
  size_t begin_ = 0;
  size_t count_ = 0;
  size_t reserve_ = 0;
  double lastX_ = 0;
  bool ascending_ = true;
  bool following_ = false;
};

// Draws a store as a line (or stairs): ascending stores by X with one minimum and maximum per
// pixel column where points crowd (unless every point is to be drawn), others in the order added.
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

 protected:
  void draw(QCPPainter* painter) override;
  void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

 private:
  // Pixel points of the visible part, sampled where asked.
  void PixelPoints(QVector<QPointF>& out) const;
  QPointF ToPixel(double key, double value) const;
  const TQXSeriesStore* store_;
  Line line_ = Line::Plain;
  bool sampling_ = true;
};
