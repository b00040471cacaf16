#pragma once
// A scripted USB HID device in the same process, for toolbox tests: the toolbox port's report
// writes land in `reports` (report number first) and the script answers each with input reports,
// handed to the receive path as the HID port would (report number first), after fake-clock
// delays. The knobs of TFakeSerialPeer (dropped, split, late, corrupted answers) apply. Plain
// serial writes are refused and counted: an HID device has no serial line.
#include "FakeSerialPeer.h"

class TFakeHidDevice : public TFakeSerialPeer {
 public:
  using TFakeSerialPeer::TFakeSerialPeer;

  std::vector<Bytes> reports;  // output reports written, in order
  int serialWrites = 0;

  bool WriteReport(const Bytes& report) override {
    if (!Active()) return false;
    reports.push_back(report);
    return TFakeSerialPeer::Write(report);
  }
  bool Write(const Bytes&) override {
    ++serialWrites;
    return false;
  }
};
