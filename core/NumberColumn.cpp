#include "NumberColumn.h"

#include "HugePages.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
constexpr double kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

// Negative zero (a sign applied to 0) has no integer of its own.
constexpr int32_t kNegativeZero = std::numeric_limits<int32_t>::min();

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

bool TQXNumberColumn::Fits(double v, int places, int32_t& q) const {
  if (v == 0 && std::signbit(v)) {
    q = kNegativeZero;
    return true;
  }
  const double scaled = std::nearbyint(v * kPow10[places]);
  if (!(std::fabs(scaled) <= std::numeric_limits<int32_t>::max())) return false;  // also NaN
  q = static_cast<int32_t>(scaled);
  return SameBits(static_cast<double>(q) / kPow10[places], v);
}

bool TQXNumberColumn::Widen(int places) {
  const double f = kPow10[places - places_];
  const double limit = std::numeric_limits<int32_t>::max() / f;
  for (const int32_t q : ints_)
    if (q != kNegativeZero && std::fabs(static_cast<double>(q)) > limit) return false;
  const int32_t m = static_cast<int32_t>(f);
  for (int32_t& q : ints_)
    if (q != kNegativeZero) q *= m;
  places_ = places;
  return true;
}

void TQXNumberColumn::ToDoubles() {
  doubles_.reserve(std::max(reserved_, ints_.size() + 1));
  for (size_t r = 0; r < ints_.size(); ++r) doubles_.push_back(Value(r));
  ints_.clear();
  ints_.shrink_to_fit();
  wide_ = true;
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
  if (wide_) {
    doubles_.push_back(v);
    return;
  }
  int32_t q = 0;
  if (Fits(v, places_, q)) {
    ints_.push_back(q);
    return;
  }
  // More places where they make the number exact and the numbers so far still fit.
  for (int p = places_ + 1; p <= kMaxPlaces; ++p)
    if (Fits(v, p, q)) {
      if (!Widen(p)) break;
      ints_.push_back(q);
      return;
    }
  ToDoubles();
  doubles_.push_back(v);
}

void TQXNumberColumn::PadTo(size_t n) {
  while (size_ < n) Append(0, false);
}

double TQXNumberColumn::Value(size_t row) const {
  if (wide_) return doubles_[row];
  const int32_t q = ints_[row];
  return q == kNegativeZero ? -0.0 : static_cast<double>(q) / kPow10[places_];
}

void TQXNumberColumn::Reserve(size_t rows) {
  reserved_ = rows;
  if (wide_) {
    doubles_.reserve(rows);
    AdviseHugePages(doubles_.data(), doubles_.capacity() * sizeof(double));
  } else {
    ints_.reserve(rows);
    AdviseHugePages(ints_.data(), ints_.capacity() * sizeof(int32_t));
  }
  if (validKept_) valid_.reserve(rows);
}

void TQXNumberColumn::Clear() { *this = TQXNumberColumn(); }
