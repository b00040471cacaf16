/*
 * Holds the points of a chart curve and draws them as a QCustomPlot plottable. The store either
 * owns its two columns or follows shared ones from a start row, and copies them as soon as its
 * points differ. It also tracks whether the keys ascend, which decides if the plottable may search
 * and thin them. PixelPoints turns the store into pixel positions, with NaN pairs as gaps, and
 * both drawing and hit testing work on its result.
 */
#include "ChartSeries.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

// ---------------------------------------------------------------------------------------------
// store

void TQXSeriesStore::MakeOwn(size_t room, size_t insertAt, double ix, double iy) {
  // Copies the current points into new columns, which ends any following. An insertAt up to count_
  // puts the new point before that index: with 3 points and insertAt 1 the order is 0, new, 1, 2.
  // A larger value inserts nothing. The caller must raise count_ itself.
  auto x = std::make_shared<TQXNumberColumn>();
  auto y = std::make_shared<TQXNumberColumn>();
  room = std::max(room, count_ + (insertAt <= count_ ? 1 : 0));
  if (room > 0) {
    x->Reserve(room);
    y->Reserve(room);
  }
  // Runs one step past the last point so that insertAt == count_ adds at the end. X and Y still
  // read the old columns here, so these may be replaced only after the loop.
  for (size_t i = 0; i <= count_; ++i) {
    if (i == insertAt) {
      x->Append(ix);
      y->Append(iy);
    }
    if (i < count_) {
      x->Append(X(i));
      y->Append(Y(i));
    }
  }
  ownX_ = x;
  ownY_ = y;
  x_ = std::move(x);
  y_ = std::move(y);
  begin_ = 0;
  following_ = false;
}

void TQXSeriesStore::Append(double x, double y) {
  // An equal x keeps the order; a smaller one or NaN ends it, and later points don't restore it.
  if (std::isnan(x) || (count_ > 0 && x < lastX_)) ascending_ = false;
  lastX_ = x;
  if (following_) {
    // While following, a point equal to the next shared row needs no storage, only a higher count:
    // with begin_ 100 and 20 points that is row 120. A missing, invalid or different row leads to
    // an own copy.
    const size_t r = begin_ + count_;
    if (r < x_->Size() && r < y_->Size() && x_->Valid(r) && y_->Valid(r) && x_->Holds(r, x) && y_->Holds(r, y)) {
      ++count_;
      return;
    }
    MakeOwn(count_ + std::max<size_t>(reserve_, 1));
  } else if (!ownX_) {
    MakeOwn(reserve_);
  }
  ownX_->Append(x);
  ownY_->Append(y);
  ++count_;
}

void TQXSeriesStore::InsertSorted(double x, double y) {
  // Equal or NaN x and stores already out of order take the plain way to the end.
  if (count_ == 0 || !ascending_ || !(x < lastX_)) {
    Append(x, y);
    return;
  }
  // Stops behind equal keys, so points with the same x keep their order of arrival: 3 put into 1,
  // 3, 3, 5 gets index 3.
  size_t at = count_;
  while (at > 0 && X(at - 1) > x) --at;  // usually a few steps back
  // Rebuilds both columns, so each late point costs a pass over the whole curve.
  MakeOwn(count_ + 1, at, x, y);
  ++count_;
  lastX_ = X(count_ - 1);
}

// While following there are no own columns to enlarge; the number is kept for the copy made later.
void TQXSeriesStore::Reserve(size_t more) {
  reserve_ = more;
  if (ownX_ && !following_) {
    ownX_->Reserve(count_ + more);
    ownY_->Reserve(count_ + more);
  }
}

void TQXSeriesStore::Clear() { *this = TQXSeriesStore(); }

void TQXSeriesStore::Follow(std::shared_ptr<const TQXNumberColumn> x, std::shared_ptr<const TQXNumberColumn> y,
                            size_t begin) {
  // Accepts only an empty store. No points appear yet: the count stays 0 until Append confirms
  // rows one by one.
  if (count_ != 0 || !x || !y) return;
  Clear();
  x_ = std::move(x);
  y_ = std::move(y);
  begin_ = begin;
  following_ = true;
}

// Index of the first key not below x, or count_ if there is none; the keys must ascend. For 1, 3,
// 3, 5 the value 3 gives 1 and 6 gives 4.
size_t TQXSeriesStore::LowerBound(double x) const {
  size_t lo = 0, hi = count_;
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (X(mid) < x)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// ---------------------------------------------------------------------------------------------
// plottable

namespace {
// Pixels beyond the clip rectangle that lines may reach; further out they are cut.
constexpr double kMargin = 10000;

// Cuts segment a-b to the rectangle (Liang-Barsky); false when nothing of it lies inside.
bool ClipSegment(const QRectF& r, QPointF& a, QPointF& b) {
  // t0 and t1 bound the part of the segment inside, as fractions of its length. For a box from 0
  // to 10 and a segment from (-10,5) to (10,5), the left side gives t0 = 0.5, so a moves to (0,5)
  // and b stays.
  double t0 = 0, t1 = 1;
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const QPointF a0 = a;
  // An end that needs no cut keeps its exact value; draw compares ends to see whether a line was
  // cut.
  if (t1 < 1) b = QPointF(a0.x() + t1 * dx, a0.y() + t1 * dy);
  if (t0 > 0) a = QPointF(a0.x() + t0 * dx, a0.y() + t0 * dy);
  return true;
}

bool Finite(const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }
}  // namespace

TQXSeriesPlottable::TQXSeriesPlottable(QCPAxis* keyAxis, QCPAxis* valueAxis, const TQXSeriesStore* store)
    : QCPAbstractPlottable(keyAxis, valueAxis), store_(store) {}

QPointF TQXSeriesPlottable::ToPixel(double key, double value) const {
  const double kp = mKeyAxis.data()->coordToPixel(key);
  const double vp = mValueAxis.data()->coordToPixel(value);
  return mKeyAxis.data()->orientation() == Qt::Horizontal ? QPointF(kp, vp) : QPointF(vp, kp);
}

void TQXSeriesPlottable::PixelPoints(QVector<QPointF>& out) const {
  out.clear();
  QCPAxis* keyAxis = mKeyAxis.data();
  QCPAxis* valueAxis = mValueAxis.data();
  if (!keyAxis || !valueAxis) return;
  const TQXSeriesStore& s = *store_;
  const size_t n = s.Size();
  if (n == 0) return;
  const QPointF gap(kNaN, kNaN);
  auto add = [&](double k, double v) {
    if (!std::isfinite(k) || !std::isfinite(v))
      out.append(gap);
    else
      out.append(ToPixel(k, v));
  };
  // Without ascending keys neither the binary search nor the pixel columns work, so the whole
  // store is converted.
  if (!s.Ascending()) {
    out.reserve(static_cast<qsizetype>(n));
    for (size_t i = 0; i < n; ++i) add(s.X(i), s.Y(i));
    return;
  }
  // The visible points and one beyond each side.
  const QCPRange range = keyAxis->range();
  // With keys 0, 10, 20 and so on and a range of 25 to 55, the points 20 to 60 are taken, so lines
  // run on to both edges.
  size_t i0 = s.LowerBound(range.lower);
  if (i0 > 0) --i0;
  size_t i1 = s.LowerBound(range.upper);
  while (i1 < n && s.X(i1) <= range.upper) ++i1;
  if (i1 < n) ++i1;
  const double pixels = std::fabs(keyAxis->coordToPixel(range.upper) - keyAxis->coordToPixel(range.lower));
  // Up to two points per pixel are passed on unthinned: on 500 pixels, up to 1000 points.
  if (!sampling_ || static_cast<double>(i1 - i0) <= 2 * std::max(pixels, 1.0)) {
    out.reserve(static_cast<qsizetype>(i1 - i0));
    for (size_t i = i0; i < i1; ++i) add(s.X(i), s.Y(i));
    return;
  }
  // Crowded: per pixel column of the key axis its first, lowest, highest and last point.
  out.reserve(static_cast<qsizetype>(std::min<double>(static_cast<double>(i1 - i0), 4 * pixels + 16)));
  long column = LONG_MIN;
  size_t points = 0;
  double firstK = 0, firstV = 0, lastK = 0, lastV = 0, minV = 0, maxV = 0;
  size_t minAt = 0, maxAt = 0;
  // Keys below this lie in the current column for certain (keys ascend).
  double columnEnd = -std::numeric_limits<double>::infinity();
  // Lowest and highest value are given in the order they occurred, both at the first key. A column
  // yields at most four points, a single point just one.
  auto flush = [&]() {
    if (points == 0) return;
    add(firstK, firstV);
    if (points > 1) {
      if (minAt <= maxAt) {
        add(firstK, minV);
        add(firstK, maxV);
      } else {
        add(firstK, maxV);
        add(firstK, minV);
      }
      add(lastK, lastV);
    }
    points = 0;
  };
  constexpr size_t kBlock = 512;
  double ks[kBlock], vs[kBlock];
  for (size_t b = i0; b < i1; b += kBlock) {
    const size_t m = std::min(kBlock, i1 - b);
    s.Read(b, m, ks, vs);
    for (size_t j = 0; j < m; ++j) {
      const double k = ks[j], v = vs[j];
      const size_t i = b + j;
      // A gap closes the column, and the reset makes the next point open a new one even on the
      // same pixel.
      if (!std::isfinite(v)) {
        flush();
        out.append(gap);
        column = LONG_MIN;
        columnEnd = -std::numeric_limits<double>::infinity();
        continue;
      }
      // The pixel is computed only when the key may have left the column; if it turns out to be
      // the same column, the point is counted below.
      if (points == 0 || !(k < columnEnd)) {
        const double kp = std::clamp(keyAxis->coordToPixel(k), -1e12, 1e12);
        const long c = static_cast<long>(std::floor(kp));
        if (c != column || points == 0) {
          flush();
          column = c;
          // The column's far edge in keys, a little short of it where rounding could decide.
          const double edge = std::max(keyAxis->pixelToCoord(static_cast<double>(c)),
                                       keyAxis->pixelToCoord(static_cast<double>(c) + 1));
          // On a reversed axis the larger key lies at pixel c rather than c + 1, hence the
          // maximum. If the edge isn't finite, every following point has its pixel computed.
          columnEnd = std::isfinite(edge) ? edge - std::fabs(edge) * 1e-9 : -std::numeric_limits<double>::infinity();
          firstK = lastK = k;
          firstV = lastV = minV = maxV = v;
          minAt = maxAt = i;
          points = 1;
          continue;
        }
      }
      ++points;
      lastK = k;
      lastV = v;
      if (v < minV) {
        minV = v;
        minAt = i;
      }
      if (v > maxV) {
        maxV = v;
        maxAt = i;
      }
    }
  }
  flush();
}

void TQXSeriesPlottable::draw(QCPPainter* painter) {
  if (!mKeyAxis || !mValueAxis || store_->Size() == 0) return;
  QVector<QPointF> pts;
  PixelPoints(pts);
  const bool keyHorizontal = mKeyAxis.data()->orientation() == Qt::Horizontal;
  // Stairs: the value holds until the next point (left) or takes the next value at once (right).
  auto corner = [&](const QPointF& a, const QPointF& b) {
    // For a horizontal key axis, a = (10,50) and b = (20,30) give the corner (20,50) with
    // StepLeft, otherwise (10,30).
    const bool left = line_ == Line::StepLeft;
    if (keyHorizontal) return left ? QPointF(b.x(), a.y()) : QPointF(a.x(), b.y());
    return left ? QPointF(a.x(), b.y()) : QPointF(b.x(), a.y());
  };
  const QRectF box = QRectF(clipRect()).adjusted(-kMargin, -kMargin, kMargin, kMargin);
  applyDefaultAntialiasingHint(painter);
  painter->setPen(mPen);
  painter->setBrush(Qt::NoBrush);
  QVector<QPointF> poly;
  auto flush = [&]() {
    if (poly.size() >= 2) painter->drawPolyline(poly.constData(), static_cast<int>(poly.size()));
    poly.clear();
  };
  // Joins segments into one polyline as long as each starts where the last ended. A segment cut at
  // its start begins a new polyline, one cut at its end finishes the current one, so no false line
  // joins the pieces.
  auto segment = [&](QPointF a, QPointF b) {
    const QPointF b0 = b;
    if (!(box.contains(a) && box.contains(b)) && !ClipSegment(box, a, b)) {
      flush();
      return;
    }
    if (poly.isEmpty() || poly.back() != a) {
      flush();
      poly.append(a);
    }
    poly.append(b);
    if (b != b0) flush();
  };
  for (qsizetype i = 1; i < pts.size(); ++i) {
    const QPointF& a = pts[i - 1];
    const QPointF& b = pts[i];
    // A gap ends the polyline; a lone point between two gaps draws nothing.
    if (!Finite(a) || !Finite(b)) {
      flush();
      continue;
    }
    if (line_ == Line::Plain) {
      segment(a, b);
    } else {
      const QPointF c = corner(a, b);
      segment(a, c);
      segment(c, b);
    }
  }
  flush();
}

void TQXSeriesPlottable::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const {
  applyDefaultAntialiasingHint(painter);
  painter->setPen(mPen);
  painter->setBrush(Qt::NoBrush);
  painter->drawLine(QLineF(rect.left(), rect.center().y(), rect.right() + 1, rect.center().y()));
}

// Gives the distance in pixels to the nearest line or lone point, or -1 if there is nothing to
// hit. Squared distances are compared, so the root is taken only once.
double TQXSeriesPlottable::selectTest(const QPointF& pos, bool onlySelectable, QVariant*) const {
  if ((onlySelectable && mSelectable == QCP::stNone) || !mKeyAxis || !mValueAxis) return -1;
  if (!mKeyAxis.data()->axisRect()->rect().contains(pos.toPoint())) return -1;
  QVector<QPointF> pts;
  PixelPoints(pts);
  double best = std::numeric_limits<double>::max();
  const QCPVector2D p(pos);
  for (qsizetype i = 0; i < pts.size(); ++i) {
    if (!Finite(pts[i])) continue;
    if (i > 0 && Finite(pts[i - 1]))
      best = std::min(best, p.distanceSquaredToLine(QCPVector2D(pts[i - 1]), QCPVector2D(pts[i])));
    else
      best = std::min(best, (p - QCPVector2D(pts[i])).lengthSquared());
  }
  return best == std::numeric_limits<double>::max() ? -1 : std::sqrt(best);
}

namespace {
// Zero belongs to neither the positive nor the negative domain, as a logarithmic axis needs.
bool InDomain(double v, QCP::SignDomain d) {
  if (!std::isfinite(v)) return false;
  return d == QCP::sdBoth || (d == QCP::sdNegative && v < 0) || (d == QCP::sdPositive && v > 0);
}
}  // namespace

QCPRange TQXSeriesPlottable::getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain) const {
  // The limits start reversed, so the first accepted key sets both.
  QCPRange r(std::numeric_limits<double>::max(), -std::numeric_limits<double>::max());
  foundRange = false;
  for (size_t i = 0; i < store_->Size(); ++i) {
    const double k = store_->X(i);
    if (!InDomain(k, inSignDomain)) continue;
    r.lower = std::min(r.lower, k);
    r.upper = std::max(r.upper, k);
    foundRange = true;
  }
  return foundRange ? r : QCPRange();
}

QCPRange TQXSeriesPlottable::getValueRange(bool& foundRange, QCP::SignDomain inSignDomain,
                                           const QCPRange& inKeyRange) const {
  // A default-constructed key range means no limit; otherwise only points whose key lies within it
  // count.
  const bool limited = inKeyRange != QCPRange();
  QCPRange r(std::numeric_limits<double>::max(), -std::numeric_limits<double>::max());
  foundRange = false;
  for (size_t i = 0; i < store_->Size(); ++i) {
    if (limited && !inKeyRange.contains(store_->X(i))) continue;
    const double v = store_->Y(i);
    if (!InDomain(v, inSignDomain)) continue;
    r.lower = std::min(r.lower, v);
    r.upper = std::max(r.upper, v);
    foundRange = true;
  }
  return foundRange ? r : QCPRange();
}
