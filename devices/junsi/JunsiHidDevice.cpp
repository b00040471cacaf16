/*
 * Frames the data of the Junsi HID drivers and recognises the marks that switch the shared bulk
 * transfer on and off.
 */
#include "JunsiHidDevice.h"

#include "Framing.h"
#include "Log.h"

// The shortest match is five bytes, "$1;" with CR LF; the channel character itself is not checked.
bool IsJunsiTextLine(const Bytes& t) {
  return t.size() >= 5 && t[0] == '$' && t[2] == ';' && t.compare(t.size() - 2, 2, "\r\n") == 0;
}

bool IsJunsiBulkStart(const Bytes& r) { return r.size() == 65 && r[1] == 0x0B && r[2] == 0x20 && r[3] == 0x20; }

bool IsJunsiBulkEnd(const Bytes& r) { return r.size() >= 4 && r[1] == 0x03 && r[2] == 0x20 && r[3] == 0x21; }

const TQXHidReportShape& TQXJunsiHidDevice::Shape() {
  if (shapeFrom_.empty() || shapeFrom_ != IniFileName) {
    shape_ = TQXHidReportShape::FromIni(DeviceIni, TQXHidReportShape());
    shapeFrom_ = IniFileName;
  }
  return shape_;
}

bool TQXJunsiHidDevice::ValidReport(const Bytes& t) {
  return Shape().Accepts(t) && t.size() > 1 && static_cast<uint8_t>(t[1]) <= 0x40;
}

// Nothing is carried over in rest: with a report length of 65, a chunk of 64 bytes is dropped, not
// completed by the next one.
void TQXJunsiHidDevice::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  Bytes buffer = rest + chunk;
  rest.clear();
  if (buffer.empty()) return;
  bulk_.Touch();
  const bool line = importLines_ && IsJunsiTextLine(buffer);
  if (buffer.size() == Shape().length && !line) {
    if (IsJunsiBulkStart(buffer)) bulk_.Start();
    if (IsJunsiBulkEnd(buffer)) bulk_.End();
  } else if (!line) {
    LogFramingHex(SiSerialData, "Junsi: Daten verworfen ", buffer);
    return;
  }
  telegrams.push_back(std::move(buffer));
}
