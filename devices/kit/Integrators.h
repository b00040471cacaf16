#pragma once
// Sums that belong to one data set: they restart at its first record (record index 0), so that
// every redraw of a data set gives the same values. Only the fill path adds to them.
#include <cstdint>

class TQXDataSetSum {
 public:
  // Divisor applied by Value(): 3.6 turns a sum of A-seconds into mAh, 3600 W-seconds into Wh.
  explicit TQXDataSetSum(double divisor = 1.0) : divisor_(divisor) {}

  // Adds value x seconds; restarts first when recordIndex is 0. Returns Value().
  double Add(int32_t recordIndex, double value, double seconds = 1.0) {
    if (recordIndex == 0) Sum = 0;
    Sum += value * seconds;
    return Value();
  }
  double Value() const { return Sum / divisor_; }
  void Reset() { Sum = 0; }

  double Sum = 0;  // the raw sum (e.g. of the power values in W per record)

 private:
  double divisor_;
};

// Charge in mAh from currents in A, one record counted as one second unless told otherwise.
inline TQXDataSetSum ChargeIntegrator() { return TQXDataSetSum(3.6); }
// Energy in Wh from powers in W.
inline TQXDataSetSum EnergyIntegrator() { return TQXDataSetSum(3600.0); }
