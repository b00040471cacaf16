#pragma once
// A column of numbers kept compact: while every number is a decimal with few places (as numbers
// read from a telegram's text are) it is stored as a 32-bit integer with a shared count of decimal
// places, else as a double. Reading gives back the very number stored (sign of zero included).
// Cells may be empty; their emptiness is kept only once the first empty cell comes.
#include <cstddef>
#include <cstdint>
#include <vector>

class TQXNumberColumn {
 public:
  size_t Size() const { return size_; }
  void Append(double v, bool valid = true);
  // Empty cells up to n rows.
  void PadTo(size_t n);
  double Value(size_t row) const;
  bool Valid(size_t row) const { return !validKept_ || valid_[row] != 0; }
  void Reserve(size_t rows);
  void Clear();
  // True while the numbers are kept as integers (the compact form).
  bool Compact() const { return !wide_; }
  int Places() const { return places_; }

 private:
  static constexpr int kMaxPlaces = 6;
  // The integer for v at the column's places, false when v has no exact one.
  bool Fits(double v, int places, int32_t& q) const;
  // More places for the integers kept so far; false when they would not fit.
  bool Widen(int places);
  void ToDoubles();
  size_t size_ = 0;
  bool wide_ = false;  // doubles_ hold the numbers
  int places_ = 0;
  std::vector<int32_t> ints_;
  std::vector<double> doubles_;
  std::vector<uint8_t> valid_;
  bool validKept_ = false;
  size_t reserved_ = 0;
};
