/*
 * Stores a curve's points and draws them. The store either follows rows of shared columns, just
 * counting up while appended values match the next rows, or holds columns of its own, which it
 * also makes at the first mismatch. While x ascends it feeds a summary, a tree of extremes over
 * blocks of y. The plottable finds the visible points by binary search and, when they are crowded,
 * takes the extremes of a pixel column from that summary. A falling or NaN x ends both until
 * Clear, and all points are then converted to pixels.
 */
#include "ChartSeries.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Takes in the extremes of a later run of points: where values are equal, the earlier point stays.
void TakeLater(TQXNumberColumn::Extremes& e, const TQXNumberColumn::Extremes& later) {
  e.NonFinite += later.NonFinite;
  if (!later.Any) return;
  if (!e.Any || later.Lowest < e.Lowest) {
    e.Lowest = later.Lowest;
    e.LowestAt = later.LowestAt;
  }
  if (!e.Any || later.Highest > e.Highest) {
    e.Highest = later.Highest;
    e.HighestAt = later.HighestAt;
  }
  e.Any = true;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// summary

TQXSeriesSummary::Extremes TQXSeriesSummary::AsExtremes(const Node& n, size_t first) {
  Extremes e;
  e.Any = n.any;
  e.NonFinite = n.nonFinite;
  e.Lowest = n.lowest;
  e.Highest = n.highest;
  e.LowestAt = first + n.lowestAt;
  e.HighestAt = first + n.highestAt;
  return e;
}

// The inverse of AsExtremes: positions become 32-bit offsets from first. They are stored only for
// a run with a finite value, because otherwise the subtraction could wrap below zero.
TQXSeriesSummary::Node TQXSeriesSummary::AsNode(const Extremes& e, size_t first) {
  Node n;
  n.any = e.Any;
  n.nonFinite = static_cast<uint32_t>(e.NonFinite);
  if (e.Any) {
    n.lowest = e.Lowest;
    n.highest = e.Highest;
    n.lowestAt = static_cast<uint32_t>(e.LowestAt - first);
    n.highestAt = static_cast<uint32_t>(e.HighestAt - first);
  }
  return n;
}

// Adds a node and, once kFan nodes of a level are together, merges them into one on the next
// level, which may complete a group there as well. With a kFan of 4, the 16th node of level 0
// would complete the 4th of level 1 and so the first of level 2.
void TQXSeriesSummary::Push(size_t level, const Node& n) {
  if (levels_.size() <= level) levels_.resize(level + 1);
  std::vector<Node>& nodes = levels_[level];
  nodes.push_back(n);
  if (nodes.size() % kFan != 0 || level + 1 >= kLevels) return;
  // A group of kFan nodes is complete: its node one level up.
  Extremes g;
  const size_t first = nodes.size() - kFan;
  for (size_t k = 0; k < kFan; ++k) TakeLater(g, AsExtremes(nodes[first + k], k * Span(level)));
  // The recursive call can resize levels_ and so invalidate the reference nodes; do not use it
  // after this line.
  Push(level + 1, AsNode(g, 0));
}

void TQXSeriesSummary::Reserve(size_t points) {
  for (size_t level = 0; level < kLevels && points >= Span(level); ++level) {
    if (levels_.size() <= level) levels_.resize(level + 1);
    levels_[level].reserve(points / Span(level));
  }
}

// Takes in whole blocks from where the summary ended: an empty one given n = 2 * kBlock + 5 gets
// two nodes, and the searches read the last five points from the column. y and begin must still
// describe the points summarised before.
void TQXSeriesSummary::Extend(const TQXNumberColumn& y, size_t begin, size_t n) {
  for (size_t i = Covered(); i + kBlock <= n; i += kBlock) Push(0, AsNode(y.FindExtremes(begin + i, kBlock), begin + i));
}

// Climbs while the node one level up starts at i, ends by b and already exists; an upper node
// appears only after its whole group is filled. i must be the start of a covered block that ends
// by b.
size_t TQXSeriesSummary::WidestAt(size_t i, size_t b) const {
  size_t k = 0;
  while (k + 1 < levels_.size() && i % Span(k + 1) == 0 && i + Span(k + 1) <= b && i / Span(k + 1) < levels_[k + 1].size())
    ++k;
  return k;
}

// Walks from a to b using nodes where whole blocks fit, and the column itself for cut blocks and
// for points not yet summarised. If kBlock were 64, a = 10 and b = 200 would read 10 to 63, use
// the nodes at 64 and 128, then read 192 to 199.
TQXSeriesSummary::Extremes TQXSeriesSummary::Find(const TQXNumberColumn& y, size_t begin, size_t a, size_t b) const {
  Extremes e;
  auto exact = [&](size_t from, size_t to) {
    Extremes r = y.FindExtremes(begin + from, to - from);
    r.LowestAt -= begin;
    r.HighestAt -= begin;
    TakeLater(e, r);
  };
  const size_t covered = Covered();
  size_t i = a;
  while (i < b) {
    if (i >= covered) {
      exact(i, b);
      break;
    }
    if (i % kBlock != 0 || i + kBlock > b) {
      const size_t to = std::min(b, (i / kBlock + 1) * kBlock);
      exact(i, to);
      i = to;
      continue;
    }
    const size_t k = WidestAt(i, b);
    TakeLater(e, AsExtremes(levels_[k][i / Span(k)], i));
    i += Span(k);
  }
  return e;
}

size_t TQXSeriesSummary::NextNonFinite(const TQXNumberColumn& y, size_t begin, size_t a, size_t b) const {
  if (y.Compact()) return b;  // integers are always finite
  auto scan = [&](size_t from, size_t to) {
    for (size_t j = from; j < to; ++j)
      if (!std::isfinite(y.Value(begin + j))) return j;
    return to;
  };
  const size_t covered = Covered();
  size_t i = a;
  while (i < b) {
    if (i >= covered || i % kBlock != 0 || i + kBlock > b) {
      const size_t to = i >= covered ? b : std::min(b, (i / kBlock + 1) * kBlock);
      const size_t j = scan(i, to);
      if (j < to) return j;
      i = to;
      continue;
    }
    size_t k = WidestAt(i, b);
    if (levels_[k][i / Span(k)].nonFinite == 0) {
      i += Span(k);
      continue;
    }
    // The first such point lies in this node: down to its first block that holds one.
    while (k > 0) {
      // The node counts at least one such point, so one of its children does too, and the inner
      // loop stops inside the node.
      --k;
      while (levels_[k][i / Span(k)].nonFinite == 0) i += Span(k);
    }
    return scan(i, i + kBlock);
  }
  return b;
}

// ---------------------------------------------------------------------------------------------
// store

void TQXSeriesStore::MakeOwn(size_t room, size_t insertAt, double ix, double iy) {
  // Copies the points into new columns, putting (ix, iy) in front of point insertAt on the way; an
  // insertAt above count_ inserts nothing. X and Y still read the old columns here, so the members
  // are exchanged after the loop. count_ stays, and the caller must raise it for the inserted
  // point.
  auto x = std::make_shared<TQXNumberColumn>();
  auto y = std::make_shared<TQXNumberColumn>();
  room = std::max(room, count_ + (insertAt <= count_ ? 1 : 0));
  if (room > 0) {
    x->Reserve(room);
    y->Reserve(room);
  }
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

void TQXSeriesStore::Append(double x, double y) { PutRest(&x, &y, 1); }

namespace {
// How many of values [0, n) rows from r on of the column hold (as Append keeps them), read in
// chunks; the cells must be valid.
size_t HeldRun(const TQXNumberColumn& c, size_t r, const double* v, size_t n) {
  constexpr size_t kChunk = 256;
  double kept[kChunk];
  size_t m = 0;
  while (m < n) {
    const size_t k = std::min(kChunk, n - m);
    c.Read(r + m, k, kept);
    for (size_t i = 0; i < k; ++i, ++m) {
      if (!c.Valid(r + m)) return m;
      // Equal bits settle a cell at once, also for NaN, which == would reject; Holds is asked only
      // when they differ.
      if (std::bit_cast<uint64_t>(kept[i]) != std::bit_cast<uint64_t>(v[m]) && !c.Holds(r + m, v[m])) return m;
    }
  }
  return m;
}
}  // namespace

// Takes in followed rows without storing anything, up to the first x that is NaN or falls. After a
// last x of 5, the values 5, 6, 4, 7 give 2; the 4 is left to Put, which ends the ascending order.
// The rows must already be known to hold these values, and x needs one element even when m is 0.
size_t TQXSeriesStore::CountFollowed(const double* x, size_t m) {
  double last = count_ > 0 ? lastX_ : x[0];
  for (size_t i = 0; i < m; ++i) {
    if (std::isnan(x[i]) || x[i] < last) {
      m = i;
      break;
    }
    last = x[i];
  }
  if (m > 0) {
    count_ += m;
    lastX_ = x[m - 1];
  }
  return m;
}

void TQXSeriesStore::PutRest(const double* x, const double* y, size_t n) {
  for (size_t i = 0; i < n; ++i) Put(x[i], y[i]);
  // Done once per batch, also when n is 0, since CountFollowed raises count_ without touching the
  // summary.
  if (ascending_ && count_ >= summary_.Covered() + TQXSeriesSummary::kBlock) summary_.Extend(*y_, begin_, count_);
}

void TQXSeriesStore::Append(const double* x, const double* y, size_t n) {
  size_t m = 0;
  if (n > 0 && ascending_ && following_) {
    // The next rows of the followed columns take no storage: checked a run at a time.
    const size_t r = begin_ + count_;
    const size_t rows = std::min(x_->Size(), y_->Size());
    m = r < rows ? std::min(n, rows - r) : 0;
    m = HeldRun(*y_, r, y, HeldRun(*x_, r, x, m));
    m = CountFollowed(x, m);
  }
  PutRest(x + m, y + m, n - m);
}

// The caller vouches that the given rows of xc and yc are valid and hold x and y, so they are not
// compared again. This applies just when the store follows these very columns and row is its next
// one; otherwise the values go through Put.
void TQXSeriesStore::AppendHeld(const TQXNumberColumn* xc, const TQXNumberColumn* yc, size_t row, const double* x,
                                const double* y, size_t n) {
  size_t m = 0;
  if (n > 0 && ascending_ && following_ && x_.get() == xc && y_.get() == yc && begin_ + count_ == row &&
      row + n <= std::min(xc->Size(), yc->Size()))
    m = CountFollowed(x, n);
  PutRest(x + m, y + m, n - m);
}

void TQXSeriesStore::Put(double x, double y) {
  // An equal x keeps the order ascending. Once the order is lost, a later and larger x does not
  // bring it back.
  if (ascending_ && (std::isnan(x) || (count_ > 0 && x < lastX_))) {
    ascending_ = false;
    summary_ = TQXSeriesSummary();
  }
  lastX_ = x;
  if (following_) {
    const size_t r = begin_ + count_;
    // A point that differs from the next followed row ends the following: MakeOwn copies the
    // points so far, and the new one is appended below.
    if (!(r < x_->Size() && r < y_->Size() && x_->Valid(r) && y_->Valid(r) && x_->Holds(r, x) && y_->Holds(r, y)))
      MakeOwn(count_ + std::max<size_t>(reserve_, 1));
  } else if (!ownX_) {
    MakeOwn(reserve_);
  }
  if (!following_) {
    ownX_->Append(x);
    ownY_->Append(y);
  }
  ++count_;
}

// For an unsorted store, or an x that is NaN or not below the last one, this is a plain Append.
// Otherwise the point goes behind those with an equal x: 2 inserted into 1, 2, 2, 5 gets index 3.
// Both columns are rebuilt, so the cost grows with the whole curve.
void TQXSeriesStore::InsertSorted(double x, double y) {
  if (count_ == 0 || !ascending_ || !(x < lastX_)) {
    Append(x, y);
    return;
  }
  size_t at = count_;
  while (at > 0 && X(at - 1) > x) --at;  // usually a few steps back
  MakeOwn(count_ + 1, at, x, y);
  ++count_;
  lastX_ = X(count_ - 1);
  // The points behind the new one moved up by one.
  summary_.Clear();
  summary_.Extend(*y_, begin_, count_);
}

void TQXSeriesStore::Reserve(size_t more) {
  reserve_ = more;
  if (ascending_) summary_.Reserve(count_ + more);
  if (ownX_ && !following_) {
    ownX_->Reserve(count_ + more);
    ownY_->Reserve(count_ + more);
  }
}

void TQXSeriesStore::Clear() { *this = TQXSeriesStore(); }

void TQXSeriesStore::Follow(std::shared_ptr<const TQXNumberColumn> x, std::shared_ptr<const TQXNumberColumn> y,
                            size_t begin) {
  // With points present or a column missing, the call changes nothing. No rows are taken in yet;
  // Append does that as matching values arrive.
  if (count_ != 0 || !x || !y) return;
  // Also forgets an earlier Reserve, so Reserve has to come after Follow.
  Clear();
  x_ = std::move(x);
  y_ = std::move(y);
  begin_ = begin;
  following_ = true;
}

namespace {
// First index in [0, n) for which below(i) is false (below holds for a leading run).
template <class Below>
size_t FirstNotBelow(size_t n, Below below) {
  size_t lo = 0, hi = n;
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (below(mid))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}
}  // namespace

// Needs ascending x, which PixelPoints checks first. For 1, 2, 2, 5 and x = 2 this gives 1, and
// UpperBound gives 3.
size_t TQXSeriesStore::LowerBound(double x) const {
  return FirstNotBelow(count_, [&](size_t i) { return X(i) < x; });
}

size_t TQXSeriesStore::UpperBound(double x) const {
  return FirstNotBelow(count_, [&](size_t i) { return X(i) <= x; });
}

TQXNumberColumn::Extremes TQXSeriesStore::YExtremes(size_t a, size_t b) const {
  b = std::min(b, count_);
  if (a >= b) return {};
  return summary_.Find(*y_, begin_, a, b);
}

size_t TQXSeriesStore::NextNonFiniteY(size_t a, size_t b) const {
  b = std::min(b, count_);
  if (a >= b) return b;
  return summary_.NextNonFinite(*y_, begin_, a, b);
}

// ---------------------------------------------------------------------------------------------
// plottable

namespace {
// Pixels beyond the clip rectangle that lines may reach; further out they are cut.
constexpr double kMargin = 10000;

// Cuts segment a-b to the rectangle (Liang-Barsky); false when nothing of it lies inside.
bool ClipSegment(const QRectF& r, QPointF& a, QPointF& b) {
  // The segment is a + t * (b - a) with t from 0 to 1. An edge it enters through (p < 0) raises
  // t0, one it leaves through lowers t1. For a box from 0 to 10, (-5,5) to (15,5) gives t0 = 5 /
  // 20 = 0.25 and t1 = 15 / 20 = 0.75, so (0,5) to (10,5) remains.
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
  // An end that was not cut stays exactly as given; draw compares points to see whether its
  // polyline goes on.
  if (t1 < 1) b = QPointF(a0.x() + t1 * dx, a0.y() + t1 * dy);
  if (t0 > 0) a = QPointF(a0.x() + t0 * dx, a0.y() + t0 * dy);
  return true;
}

bool Finite(const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// QRectF::contains of a normalised rectangle, without the call.
bool Inside(const QRectF& r, const QPointF& p) {
  return p.x() >= r.left() && p.x() <= r.right() && p.y() >= r.top() && p.y() <= r.bottom();
}
}  // namespace

TQXSeriesPlottable::TQXSeriesPlottable(QCPAxis* keyAxis, QCPAxis* valueAxis, const TQXSeriesStore* store)
    : QCPAbstractPlottable(keyAxis, valueAxis), store_(store) {}

QPointF TQXSeriesPlottable::ToPixel(double key, double value) const {
  const double kp = mKeyAxis.data()->coordToPixel(key);
  const double vp = mValueAxis.data()->coordToPixel(value);
  return mKeyAxis.data()->orientation() == Qt::Horizontal ? QPointF(kp, vp) : QPointF(vp, kp);
}

namespace {
// The line a linear axis maps numbers to pixels by: pixel = number * scale + offset.
bool LinearMap(const QCPAxis* axis, double& scale, double& offset) {
  if (axis->scaleType() != QCPAxis::stLinear) return false;
  const QCPRange r = axis->range();
  // Two mapped points fix the line: a range of 0 to 10 on pixels 100 to 600 gives scale 50 and
  // offset 100. A range of no width gives no finite result, and callers then use coordToPixel.
  const double p0 = axis->coordToPixel(r.lower), p1 = axis->coordToPixel(r.upper);
  scale = (p1 - p0) / (r.upper - r.lower);
  offset = p0 - r.lower * scale;
  return std::isfinite(scale) && std::isfinite(offset);
}
}  // namespace

void TQXSeriesPlottable::AppendPixels(size_t i, size_t n, QVector<QPointF>& out) const {
  const QCPAxis* keyAxis = mKeyAxis.data();
  const QCPAxis* valueAxis = mValueAxis.data();
  const bool keyHorizontal = keyAxis->orientation() == Qt::Horizontal;
  const QPointF gap(kNaN, kNaN);
  double ka = 0, kb = 0, va = 0, vb = 0;
  const bool linear = LinearMap(keyAxis, ka, kb) && LinearMap(valueAxis, va, vb);
  constexpr size_t kChunk = 512;
  double ks[kChunk], vs[kChunk];
  for (size_t b = i; b < i + n; b += kChunk) {
    const size_t m = std::min(kChunk, i + n - b);
    if (linear) {
      store_->ReadScaled(b, m, ka, kb, va, vb, ks, vs);
      for (size_t j = 0; j < m; ++j) {
        if (!std::isfinite(ks[j]) || !std::isfinite(vs[j]))
          out.append(gap);
        else
          out.append(keyHorizontal ? QPointF(ks[j], vs[j]) : QPointF(vs[j], ks[j]));
      }
    } else {
      store_->Read(b, m, ks, vs);
      for (size_t j = 0; j < m; ++j) {
        if (!std::isfinite(ks[j]) || !std::isfinite(vs[j]))
          out.append(gap);
        else
          out.append(ToPixel(ks[j], vs[j]));
      }
    }
  }
}

// Gives at most four points for each run of points in one pixel column: the values 3, 1, 5, 9, 4
// become 3, 1, 9, 4. Needs ascending keys from i0 to i1.
void TQXSeriesPlottable::ColumnPixels(size_t i0, size_t i1, QVector<QPointF>& out) const {
  const TQXSeriesStore& s = *store_;
  const QCPAxis* keyAxis = mKeyAxis.data();
  const QPointF gap(kNaN, kNaN);
  const bool keyHorizontal = keyAxis->orientation() == Qt::Horizontal;
  double ka = 0, kb = 0, va = 0, vb = 0;
  const bool linear = LinearMap(keyAxis, ka, kb) && LinearMap(mValueAxis.data(), va, vb);
  auto add = [&](double k, double v) {
    if (!std::isfinite(k) || !std::isfinite(v))
      out.append(gap);
    else if (!linear)
      out.append(ToPixel(k, v));
    else if (keyHorizontal)
      out.append(QPointF(k * ka + kb, v * va + vb));
    else
      out.append(QPointF(v * va + vb, k * ka + kb));
  };
  // Keys ascend, so the pixel column of the points never turns back: each column is one run.
  auto column = [&](size_t i) {
    const double p = keyAxis->coordToPixel(s.X(i));
    return std::isnan(p) ? std::numeric_limits<long>::min() : static_cast<long>(std::floor(std::clamp(p, -1e12, 1e12)));
  };
  size_t i = i0;
  size_t run = 1;  // length of the last column's run: where the next one likely ends
  while (i < i1) {
    const double firstV = s.Y(i);
    if (!std::isfinite(firstV)) {
      out.append(gap);
      ++i;
      continue;
    }
    // The end of the column's run: from the guess outwards in doubling steps, then halving. Most
    // runs are as long as the one before or within a few points of it, so the search reads a
    // few neighbouring points instead of points spread across the whole run.
    const long c = column(i);
    size_t in = i, past = i1;
    // If the last run had 8 points and i is 100, the guess is 107; when 107 is in the column and
    // 108 is not, two probes find the end.
    const size_t guess = std::min(i + run - 1, i1 - 1);
    if (guess > i && column(guess) != c) {
      past = guess;
      // In both searches and the halving, in lies in column c, and past is beyond it or equals i1.
      // So past ends up as the first point outside the run.
      for (size_t step = 1; past - in > step; step *= 2) {
        const size_t probe = past - step;
        if (column(probe) == c) {
          in = probe;
          break;
        }
        past = probe;
      }
    } else {
      in = guess;
      for (size_t step = 1; in + step < i1; step *= 2) {
        const size_t probe = in + step;
        if (column(probe) != c) {
          past = probe;
          break;
        }
        in = probe;
      }
    }
    while (past - in > 1) {
      const size_t mid = in + (past - in) / 2;
      if (column(mid) == c)
        in = mid;
      else
        past = mid;
    }
    // A point without a finite value ends the run early (a gap follows it).
    size_t end = past;
    TQXNumberColumn::Extremes e = s.YExtremes(i, end);
    if (e.NonFinite > 0) {
      // Y(i) is finite, so end stays above i and the outer loop moves on. The extremes are taken
      // again because the first ones also covered points behind the gap.
      end = s.NextNonFiniteY(i, end);
      e = s.YExtremes(i, end);
    }
    const double firstK = s.X(i);
    add(firstK, firstV);
    if (end - i > 1) {
      // The extremes go out in the order the data has them, so the stroke runs as the curve did.
      // Both take the first key, which lies in the same pixel column.
      if (e.LowestAt <= e.HighestAt) {
        add(firstK, e.Lowest);
        add(firstK, e.Highest);
      } else {
        add(firstK, e.Highest);
        add(firstK, e.Lowest);
      }
      add(s.X(end - 1), s.Y(end - 1));
    }
    run = past - i;
    i = end;
  }
}

void TQXSeriesPlottable::PixelPoints(QVector<QPointF>& out) const {
  out.clear();
  QCPAxis* keyAxis = mKeyAxis.data();
  QCPAxis* valueAxis = mValueAxis.data();
  if (!keyAxis || !valueAxis) return;
  const TQXSeriesStore& s = *store_;
  const size_t n = s.Size();
  if (n == 0) return;
  if (!s.Ascending()) {
    out.reserve(static_cast<qsizetype>(n));
    AppendPixels(0, n, out);
    return;
  }
  // The visible points and one beyond each side.
  const QCPRange range = keyAxis->range();
  // The neighbours outside keep the lines that cross the edge. Keys 0 to 9 in steps of 1 and a
  // range of 2.5 to 5.5 give i0 = 2 and i1 = 7, thus points 2 to 6.
  size_t i0 = s.LowerBound(range.lower);
  if (i0 > 0) --i0;
  size_t i1 = s.UpperBound(range.upper);
  if (i1 < n) ++i1;
  const double pixels = std::fabs(keyAxis->coordToPixel(range.upper) - keyAxis->coordToPixel(range.lower));
  // Up to two points per pixel are converted one by one, 1600 on 800 pixels; the max keeps a limit
  // of 2 for an axis of almost no length.
  if (!sampling_ || static_cast<double>(i1 - i0) <= 2 * std::max(pixels, 1.0)) {
    out.reserve(static_cast<qsizetype>(i1 - i0));
    AppendPixels(i0, i1 - i0, out);
    return;
  }
  // Crowded: per pixel column of the key axis its first, lowest, highest and last point.
  out.reserve(static_cast<qsizetype>(4 * pixels + 16));
  ColumnPixels(i0, i1, out);
}

void TQXSeriesPlottable::draw(QCPPainter* painter) {
  if (!mKeyAxis || !mValueAxis || store_->Size() == 0) return;
  QVector<QPointF> pts;
  PixelPoints(pts);
  const bool keyHorizontal = mKeyAxis.data()->orientation() == Qt::Horizontal;
  // Stairs: the value holds until the next point (left) or takes the next value at once (right).
  auto corner = [&](const QPointF& a, const QPointF& b) {
    // From (10,50) to (20,80) with a horizontal key axis, StepLeft turns at (20,50), the other
    // style at (10,80).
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
  // Extends the open polyline if a is its last point, else starts a new one. The arguments are
  // copies, as cutting changes them.
  auto segment = [&](QPointF a, QPointF b) {
    const QPointF b0 = b;
    if (!(Inside(box, a) && Inside(box, b)) && !ClipSegment(box, a, b)) {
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
    // A gap breaks the line; a point with gaps on both sides forms no segment.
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

// Returns the distance in pixels to the nearest point or straight join, or -1 when nothing can be
// hit. The points come from PixelPoints, so a crowded curve is tested in its thinned form.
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
bool InDomain(double v, QCP::SignDomain d) {
  if (!std::isfinite(v)) return false;
  return d == QCP::sdBoth || (d == QCP::sdNegative && v < 0) || (d == QCP::sdPositive && v > 0);
}
}  // namespace

// Starts with an inverted range so that the first accepted key sets both ends. All keys are read,
// since they need not ascend.
QCPRange TQXSeriesPlottable::getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain) const {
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
  // A default range means no limit on the keys. With a limit, a NaN key is not contained, and its
  // value is left out.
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
