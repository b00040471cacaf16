/*
 * Reads the shape of a device's HID reports from its settings, tests received reports against that
 * shape and builds the reports written back. The shape is plain data, so the same one serves both
 * directions. WriteHidReport turns a payload into a full report first and only then asks the
 * toolbox port to send it.
 */
#include "HidReports.h"

#include "IniFile.h"
#include "Log.h"
#include "GlobalUtils.h"
#include "ToolboxPort.h"

#include <algorithm>

namespace {
const char* const kUsb = "USB Schnittstelle";
}

TQXHidReportShape TQXHidReportShape::FromIni(const TMemIniFile& ini, const TQXHidReportShape& d) {
  TQXHidReportShape s = d;
  const int32_t length = ini.ReadInteger(kUsb, "ReportLength", static_cast<int32_t>(d.length));
  // A report holds at least its number; hidraw reports are never longer than 4096 bytes.
  if (length >= 2 && length <= 4097) s.length = static_cast<size_t>(length);
  // The output length falls back to the input length settled above, not to d.outLength: with
  // ReportLength 33 and no ReportLengthOut, both become 33.
  const int32_t outLength = ini.ReadInteger(kUsb, "ReportLengthOut", static_cast<int32_t>(s.length));
  s.outLength = outLength >= 2 && outLength <= 4097 ? static_cast<size_t>(outLength) : s.length;
  s.numbered = ini.ReadBool(kUsb, "NumberedReports", d.numbered);
  s.numberIn = static_cast<uint8_t>(ini.ReadInteger(kUsb, "ReportNumberIn", d.numberIn) & 0xFF);
  s.numberOut = static_cast<uint8_t>(ini.ReadInteger(kUsb, "ReportNumberOut", d.numberOut) & 0xFF);
  if (!s.numbered) s.numberIn = s.numberOut = 0;
  return s;
}

bool TQXHidReportShape::Accepts(const Bytes& report) const {
  return report.size() == length && static_cast<uint8_t>(report[0]) == numberIn;
}

Bytes TQXHidReportShape::OutputReport(const Bytes& payload) const {
  if (payload.empty()) return Bytes();
  Bytes r(outLength, '\0');
  r[0] = static_cast<char>(numberOut);
  // One byte is kept for the number: an outLength of 65 takes at most 64 payload bytes, and the
  // rest is cut.
  std::copy_n(payload.begin(), std::min(payload.size(), outLength - 1), r.begin() + 1);
  return r;
}

bool WriteHidReport(const TQXHidReportShape& shape, const Bytes& payload) {
  const Bytes report = shape.OutputReport(payload);
  IToolboxPort* port = ToolboxPort();
  if (report.empty() || !port || !port->WriteReport(report)) {
    SiDevice->LogWarning("USB HID Report nicht gesendet: " + StrToHex(report));
    return false;
  }
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "USB HID Report gesendet: " + StrToHex(report); });
  port->ShowSending();
  return true;
}
