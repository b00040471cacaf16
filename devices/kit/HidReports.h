#pragma once
// USB HID reports as the receive path hands them on: the report number first, then the report.
// The device file tells per type how long a report is and whether the device numbers its
// reports ("USB Schnittstelle": "ReportLength", "ReportLengthOut", "NumberedReports",
// "ReportNumberIn", "ReportNumberOut"); every received report is checked against it. No Qt here.
#include "Types.h"

#include <cstddef>
#include <cstdint>
#include <string>

class TMemIniFile;

struct TQXHidReportShape {
  size_t length = 65;         // report number included
  size_t outLength = 65;      // of the reports written, report number included
  bool numbered = false;      // the device numbers its reports; otherwise 00h stands in front
  uint8_t numberIn = 0;       // report number of the device's reports
  uint8_t numberOut = 0;      // report number of the reports written to it

  // Read from the device file; missing keys keep the values given.
  static TQXHidReportShape FromIni(const TMemIniFile& ini, const TQXHidReportShape& defaults);
  // A received report of the right length and number.
  bool Accepts(const Bytes& report) const;
  // The report to write: number, payload, zero-filled to the output length (a longer payload is
  // cut). Empty for an empty payload.
  Bytes OutputReport(const Bytes& payload) const;
};

// Writes a report to the device through the toolbox port; false (logged) when no port is set,
// it is closed or the write failed.
bool WriteHidReport(const TQXHidReportShape& shape, const Bytes& payload);
