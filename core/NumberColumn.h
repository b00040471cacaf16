#pragma once
// A column of numbers kept compact: while every number is a decimal with few places (as numbers
// read from a telegram's text are) it is stored as a 16-bit integer, then a 32-bit one once a
// number needs it, with a shared count of decimal places; else as a double.
//
// A number within a few units of its last binary place of such a decimal (11000.5 * 0.001 is one
// unit above 11.0005) is kept as that decimal: the difference lies below the 15 digits a double
// carries for certain. Every other number is kept bit for bit (sign of zero included).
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
  // Value() of rows [from, from + n), into out.
  void Read(size_t from, size_t n, double* out) const;
  // Value() * scale + offset of rows [from, from + n), into out (as a line maps numbers to
  // pixels): integers are scaled at once, without a division per number, so the result may lie
  // a unit of the last place off the exact one.
  void ReadScaled(size_t from, size_t n, double scale, double offset, double* out) const;
  // The lowest and highest finite number of rows [from, from + n), each at the first row that
  // holds it (zero and negative zero count as equal), and how many rows hold no finite number.
  // Compares the kept integers; only the two numbers found are turned into doubles.
  struct Extremes {
    double Lowest = 0, Highest = 0;
    size_t LowestAt = 0, HighestAt = 0;  // rows
    size_t NonFinite = 0;
    bool Any = false;  // some row holds a finite number
  };
  Extremes FindExtremes(size_t from, size_t n) const;
  // True when the row holds what Append(v) keeps of v.
  bool Holds(size_t row, double v) const;
  // What a column keeps of v.
  static double Kept(double v);
  bool Valid(size_t row) const { return !validKept_ || valid_[row] != 0; }
  // Room for at least `rows` rows, with headroom for rows that follow.
  void Reserve(size_t rows);
  void Clear();
  // True while the numbers are kept as integers (the compact form).
  bool Compact() const { return width_ != Width::Double; }
  // Bytes a number takes: 2, 4 or 8.
  int BytesPerNumber() const { return width_ == Width::Short ? 2 : width_ == Width::Int ? 4 : 8; }

 private:
  enum class Width : uint8_t { Short, Int, Double };
  static constexpr int kMaxPlaces = 6;
  // The integer for v at the given places, false when no decimal of them stands for v.
  static bool Fits(double v, int places, int32_t& q);
  // More places for the integers kept so far; false when they would not fit.
  bool Widen(int places);
  void StoreInteger(int32_t q);
  void ToInts();
  void ToDoubles();
  int32_t IntAt(size_t row) const;
  size_t size_ = 0;
  Width width_ = Width::Short;
  int places_ = 0;
  std::vector<int16_t> shorts_;
  std::vector<int32_t> ints_;
  std::vector<double> doubles_;
  std::vector<uint8_t> valid_;
  bool validKept_ = false;
  size_t reserved_ = 0;
  double lastAppended_ = 0;  // the number the last row was appended with (0 for an empty cell)
};
