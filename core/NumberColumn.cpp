#include "NumberColumn.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
constexpr double kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

// Negative zero (a sign applied to 0) has an integer of its own in each width.
constexpr int32_t kNegativeZero = std::numeric_limits<int32_t>::min();
constexpr int16_t kShortNegativeZero = std::numeric_limits<int16_t>::min();
constexpr int32_t kShortMax = std::numeric_limits<int16_t>::max();

// How far a number may lie from the decimal it stands for, relative to the number: four units of
// the last place. Two decimals of at most six places within 32-bit integers are always further
// apart than that, so the decimal, where there is one, is unique.
constexpr double kTolerance = 4 * std::numeric_limits<double>::epsilon();

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool StandsFor(double decimal, double v) {
  if (SameBits(decimal, v)) return true;
  return v != 0 && std::fabs(decimal - v) <= kTolerance * std::fabs(v);
}

}  // namespace

[[gnu::always_inline]] inline bool TQXNumberColumn::Fits(double v, int places, int32_t& q) {
  if (v == 0 && std::signbit(v)) {
    q = kNegativeZero;
    return true;
  }
  const double x = v * kPow10[places];
  if (!(std::fabs(x) <= std::numeric_limits<int32_t>::max())) return false;  // also NaN
  // The nearest integer, ties to even as nearbyint gives it, without a library call.
  constexpr double kRound = 6755399441055744.0;  // 1.5 * 2^52
  const double r = (x + kRound) - kRound;         // a whole number within the 32 bits
  q = static_cast<int32_t>(r);
  // A product within two units of its last place of the integer (a whole one above all) stands
  // for its decimal; one further off than six units cannot (the bounds leave room for the
  // rounding of product and quotient). Only the numbers between need the division.
  const double off = std::fabs(x - r);
  const double unit = std::numeric_limits<double>::epsilon() * std::fabs(x);
  if (off <= 2 * unit) return true;
  if (off > 6 * unit) return false;
  return StandsFor(static_cast<double>(q) / kPow10[places], v);
}

double TQXNumberColumn::Kept(double v) {
  int32_t q = 0;
  for (int p = 0; p <= kMaxPlaces; ++p)
    if (Fits(v, p, q)) return q == kNegativeZero ? -0.0 : static_cast<double>(q) / kPow10[p];
  return v;
}

int32_t TQXNumberColumn::IntAt(size_t row) const {
  if (width_ == Width::Int) return ints_[row];
  const int16_t s = shorts_[row];
  return s == kShortNegativeZero ? kNegativeZero : s;
}

bool TQXNumberColumn::Widen(int places) {
  const double f = kPow10[places - places_];
  double largest = 0;
  const size_t n = width_ == Width::Short ? shorts_.size() : ints_.size();
  for (size_t r = 0; r < n; ++r)
    if (const int32_t q = IntAt(r); q != kNegativeZero) largest = std::max(largest, std::fabs(static_cast<double>(q)));
  if (largest * f > std::numeric_limits<int32_t>::max()) return false;
  if (width_ == Width::Short && largest * f > kShortMax) ToInts();
  const int m = static_cast<int>(f);
  if (width_ == Width::Short) {
    for (int16_t& q : shorts_)
      if (q != kShortNegativeZero) q = static_cast<int16_t>(q * m);
  } else {
    for (int32_t& q : ints_)
      if (q != kNegativeZero) q *= m;
  }
  places_ = places;
  return true;
}

void TQXNumberColumn::ToInts() {
  std::vector<int32_t> ints;
  ints.reserve(std::max(reserved_, shorts_.size() + 1));
  for (size_t r = 0; r < shorts_.size(); ++r) ints.push_back(IntAt(r));
  ints_ = std::move(ints);
  shorts_ = {};
  width_ = Width::Int;
}

void TQXNumberColumn::ToDoubles() {
  std::vector<double> doubles;
  doubles.reserve(std::max(reserved_, size_));
  const size_t n = width_ == Width::Short ? shorts_.size() : ints_.size();
  for (size_t r = 0; r < n; ++r) doubles.push_back(Value(r));
  doubles_ = std::move(doubles);
  shorts_ = {};
  ints_ = {};
  width_ = Width::Double;
}

[[gnu::always_inline]] inline void TQXNumberColumn::StoreInteger(int32_t q) {
  if (width_ == Width::Short) {
    if (q == kNegativeZero) {
      shorts_.push_back(kShortNegativeZero);
      return;
    }
    if (q >= -kShortMax && q <= kShortMax) {
      shorts_.push_back(static_cast<int16_t>(q));
      return;
    }
    ToInts();
  }
  ints_.push_back(q);
}

void TQXNumberColumn::Append(double v, bool valid) {
  if (!valid) {
    if (!validKept_) {
      valid_.reserve(std::max(reserved_, size_ + 1));
      valid_.assign(size_, 1);
      validKept_ = true;
    }
    v = 0;
  }
  if (validKept_) valid_.push_back(valid ? 1 : 0);
  ++size_;
  lastAppended_ = v;
  if (width_ == Width::Double) {
    doubles_.push_back(Kept(v));
    return;
  }
  int32_t q = 0;
  if (Fits(v, places_, q)) {
    StoreInteger(q);
    return;
  }
  // More places where they give a decimal for the number and the numbers so far still fit.
  for (int p = places_ + 1; p <= kMaxPlaces; ++p)
    if (Fits(v, p, q)) {
      if (!Widen(p)) break;
      StoreInteger(q);
      return;
    }
  ToDoubles();
  doubles_.push_back(Kept(v));
}

void TQXNumberColumn::PadTo(size_t n) {
  while (size_ < n) Append(0, false);
}

double TQXNumberColumn::Value(size_t row) const {
  if (width_ == Width::Double) return doubles_[row];
  const int32_t q = IntAt(row);
  return q == kNegativeZero ? -0.0 : static_cast<double>(q) / kPow10[places_];
}

namespace {
template <class Int>
void ReadIntegers(const Int* q, size_t n, Int negativeZero, double divisor, double* out) {
  for (size_t i = 0; i < n; ++i) out[i] = q[i] == negativeZero ? -0.0 : static_cast<double>(q[i]) / divisor;
}
}  // namespace

void TQXNumberColumn::Read(size_t from, size_t n, double* out) const {
  switch (width_) {
    case Width::Short: ReadIntegers(shorts_.data() + from, n, kShortNegativeZero, kPow10[places_], out); break;
    case Width::Int: ReadIntegers(ints_.data() + from, n, kNegativeZero, kPow10[places_], out); break;
    case Width::Double: std::copy_n(doubles_.data() + from, n, out); break;
  }
}

namespace {
template <class Int>
void ScaleIntegers(const Int* q, size_t n, Int negativeZero, double factor, double offset, double* out) {
  for (size_t i = 0; i < n; ++i) out[i] = (q[i] == negativeZero ? 0.0 : static_cast<double>(q[i])) * factor + offset;
}

// Index of the first lowest and first highest integer (negative zero counts as zero).
template <class Int>
void IntegerExtremes(const Int* q, size_t n, Int negativeZero, size_t& lowAt, size_t& highAt) {
  int32_t lo = std::numeric_limits<int32_t>::max(), hi = std::numeric_limits<int32_t>::min();
  for (size_t i = 0; i < n; ++i) {
    const int32_t v = q[i] == negativeZero ? 0 : q[i];
    if (v < lo) {
      lo = v;
      lowAt = i;
    }
    if (v > hi) {
      hi = v;
      highAt = i;
    }
  }
}
}  // namespace

void TQXNumberColumn::ReadScaled(size_t from, size_t n, double scale, double offset, double* out) const {
  switch (width_) {
    case Width::Short:
      ScaleIntegers(shorts_.data() + from, n, kShortNegativeZero, scale / kPow10[places_], offset, out);
      break;
    case Width::Int: ScaleIntegers(ints_.data() + from, n, kNegativeZero, scale / kPow10[places_], offset, out); break;
    case Width::Double:
      for (size_t i = 0; i < n; ++i) out[i] = doubles_[from + i] * scale + offset;
      break;
  }
}

TQXNumberColumn::Extremes TQXNumberColumn::FindExtremes(size_t from, size_t n) const {
  Extremes e;
  if (n == 0) return e;
  size_t lo = 0, hi = 0;
  switch (width_) {
    case Width::Short: IntegerExtremes(shorts_.data() + from, n, kShortNegativeZero, lo, hi); break;
    case Width::Int: IntegerExtremes(ints_.data() + from, n, kNegativeZero, lo, hi); break;
    case Width::Double: {
      const double* d = doubles_.data() + from;
      double dl = 0, dh = 0;
      bool any = false;
      for (size_t i = 0; i < n; ++i) {
        const double v = d[i];
        if (!std::isfinite(v)) {
          ++e.NonFinite;
        } else if (!any) {
          dl = dh = v;
          lo = hi = i;
          any = true;
        } else if (v < dl) {
          dl = v;
          lo = i;
        } else if (v > dh) {
          dh = v;
          hi = i;
        }
      }
      if (!any) return e;
      break;
    }
  }
  e.Any = true;
  e.LowestAt = from + lo;
  e.HighestAt = from + hi;
  e.Lowest = Value(e.LowestAt);
  e.Highest = Value(e.HighestAt);
  return e;
}

bool TQXNumberColumn::Holds(size_t row, double v) const {
  // The row just appended holds what Append kept of the number it was given, whatever its form.
  if (row + 1 == size_ && SameBits(v, lastAppended_)) return true;
  const double stored = Value(row);
  if (SameBits(stored, v)) return true;
  // A stored integer is the one decimal that stands for v, if any does.
  if (width_ != Width::Double) return StandsFor(stored, v);
  return SameBits(stored, Kept(v));
}

void TQXNumberColumn::Reserve(size_t rows) {
  // Half as much again: rows appended after a replay reserved for (live rows after an open) find
  // room instead of copying the column. Room not written to takes no memory.
  rows += rows / 2;
  if (rows <= reserved_) return;
  reserved_ = rows;
  switch (width_) {
    case Width::Short: shorts_.reserve(rows); break;
    case Width::Int: ints_.reserve(rows); break;
    case Width::Double: doubles_.reserve(rows); break;
  }
  if (validKept_) valid_.reserve(rows);
}

void TQXNumberColumn::Clear() { *this = TQXNumberColumn(); }
