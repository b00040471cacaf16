/*
 * Cuts the logger's HID answers into records and turns those into channel values. FrameChunk
 * collects the payload in rest and emits 8-byte data or 16-byte header records, telling the
 * toolbox protocol of each query answer and piece. A header record opens a data set and leaves its
 * text in header_, from which DatensatzName later takes the name. Data records are converted only
 * on replay, each filling just the channels of its type.
 */
#include "IISI_Cockpit.h"

#include "DateTime.h"
#include "DeviceUtils.h"
#include "Framing.h"
#include "GlobalUtils.h"
#include "HidLoggerKit.h"
#include "IISI_Cockpit_Protocol.h"
#include "Log.h"
#include "Messages.h"
#include "ReceiveContext.h"
#include "RecordView.h"
#include "SysUtils.h"
#include "ToolboxPort.h"

#include <algorithm>
#include <limits>

namespace {

const char* const kTag = " (IISI Cockpit (USB HID))";
constexpr size_t kDataRecord = 8;
constexpr size_t kHeaderRecord = 16;
constexpr size_t kAnswerHeader = 7;
constexpr uint8_t kHeader = 0xAA;
// Channels 0 to 39. The highest index written comes from type 9Bh: 16 + 3 * 7 + 2 = 39.
constexpr int kValues = 40;

TQXIISICockpitToolbox* Toolbox() { return ToolboxService<TQXIISICockpitToolbox>(153); }

// Little-endian, with bytes beyond the end read as 0. The top byte is widened to unsigned first,
// so that a value from 80h up is not shifted into the sign bit of an int.
uint32_t Le32(const Bytes& t, size_t at) {
  return ByteAt(t, at) | (ByteAt(t, at + 1) << 8) | (ByteAt(t, at + 2) << 16) | (static_cast<uint32_t>(ByteAt(t, at + 3)) << 24);
}
double Signed16(int v) { return v > 32768 ? v - 65536 : v; }

}  // namespace

void TQXIISI_Cockpit::CutTransfer() {
  if (TQXIISICockpitToolbox* tb = Toolbox()) tb->Cut();
}

// Apart from the header AAh, these are the types KonvertierenGeratedaten has a case for; a new
// type needs an entry in both.
bool IsIISIRecordType(uint8_t t) {
  switch (t) {
    case 0x70: case 0x80: case 0x81: case 0x90: case 0x94: case 0x95: case 0x96: case 0x97:
    case 0x98: case 0x99: case 0x9A: case 0x9B: case 0xA6: case 0xAA: case 0xB0: case 0xB9: case 0xBD:
      return true;
    default:
      return false;
  }
}

// The two counts are big-endian and the capacity is stored in tens: bytes 00h DCh give 220 and
// show as 2200. A record under 8 bytes gets an empty name.
std::string IISIHeaderText(const Bytes& r) {
  const Bytes name = r.size() >= 8 ? r.substr(4, 4) : Bytes();
  return std::to_string(ByteAt(r, 13)) + " - " + name + "  Flights:" +
         std::to_string((ByteAt(r, 9) << 8) | ByteAt(r, 10)) + "  Cap:" +
         std::to_string(((ByteAt(r, 11) << 8) | ByteAt(r, 12)) * 10);
}

TQXIISI_Cockpit::TQXIISI_Cockpit() { SiDevice->LogDebug("erstelle TQXIISI_Cockpit Objekt"); }

int32_t TQXIISI_Cockpit::DatenelementeAnzahl(int32_t) {
  SiDevice->LogDebug(std::string("DatenelementeAnzahl : 39") + kTag);
  return kValues;
}

// Records run across report borders: a 58-byte piece holds seven 8-byte records and 2 bytes over,
// which stay in rest until the next piece completes them.
void TQXIISI_Cockpit::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  TQXIISICockpitToolbox* tb = Toolbox();
  if (chunk.size() >= 3 && ByteAt(chunk, 0) == 0x00 && ByteAt(chunk, 1) == 0x02 && ByteAt(chunk, 2) == 0x3A) {
    // A query answer starts a fetch: nothing of an earlier stream belongs to it.
    rest.clear();
    if (tb) tb->QueryAnswered(Le32(chunk, 27));
    return;
  }
  // The length check also keeps the append below from starting beyond the end of the chunk.
  if (chunk.size() < kAnswerHeader || ByteAt(chunk, 1) != 0x08) {
    LogFramingHex(SiSerialData, "IISI: Report verworfen ", chunk);
    return;
  }
  if (tb) tb->PieceReceived(Le32(chunk, 2));
  rest.append(chunk, kAnswerHeader, Bytes::npos);
  size_t at = 0;
  while (rest.size() - at >= kDataRecord) {
    // The first byte alone decides the length, so the cutting depends on rest beginning at a
    // record border.
    const size_t len = ByteAt(rest, at) == kHeader ? kHeaderRecord : kDataRecord;
    if (rest.size() - at < len) break;  // a header cut short waits for the next piece
    telegrams.push_back(rest.substr(at, len));
    at += len;
  }
  rest.erase(0, at);
}

bool TQXIISI_Cockpit::DatenGueltig(const Bytes& t) {
  const bool ok = (t.size() == kDataRecord || t.size() == kHeaderRecord) && IsIISIRecordType(ByteAt(t, 0));
  if (ok) SiDevice->LogVerbose(std::string("DatenGueltig --> Daten gültig") + kTag);
  else SiDevice->LogWarning(std::string("DatenGueltig --> Daten NICHT gültig") + kTag);
  return ok;
}

bool TQXIISI_Cockpit::IsLogData(const Bytes& t) {
  const bool ok = IsIISIRecordType(ByteAt(t, 0));
  SiDevice->LogVerbose(std::string(ok ? "IsLogData --> Daten werden aufgezeichnet" : "IsLogData --> Daten werden NICHT aufgezeichnet") + kTag);
  return ok;
}

// Besides answering, this stores the header's text, as DatensatzAenderung does too.
bool TQXIISI_Cockpit::IsGraphicData(const Bytes& t) {
  const bool header = ByteAt(t, 0) == kHeader;
  if (header) {
    header_ = IISIHeaderText(t);
    SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "IsGraphicData --> " + header_ + kTag; });
  }
  SiDevice->LogLazy(TSiLevel::Verbose, [&] {
    return std::string(header ? "IsGraphicData --> FALSE" : "IsGraphicData --> TRUE") + kTag + " " + StrToHex(t);
  });
  return !header;
}

bool TQXIISI_Cockpit::DatensatzAenderung(const Bytes& t, bool first) {
  const bool header = ByteAt(t, 0) == kHeader;
  if (header) header_ = IISIHeaderText(t);
  // The split judges headers as well as data records; a header forces a new data set whatever its
  // counter says.
  const bool change = split_.Judge(TQXRecordView(t), first || header);
  if (change) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz") + kTag);
  return change;
}

void TQXIISI_Cockpit::DatensatzName(const Bytes&, std::string& name) {
  name = header_;
  SiDevice->LogVerbose("DatensatzName --> " + name + kTag);
}

void TQXIISI_Cockpit::KonvertierenGeratedaten(bool, bool replay, const Bytes& t, int32_t, uint32_t, int32_t,
                                              LiveDisplays&, TQXValues& values) {
  const uint8_t type = ByteAt(t, 0);
  if (type == kHeader || !replay) return;
  const int b5 = ByteAt(t, 4), b6 = ByteAt(t, 5), b7 = ByteAt(t, 6), b8 = ByteAt(t, 7);
  // Big-endian count of tenths: 00h 04h D2h is 1234 and gives 123.4.
  values[0].Value = ((ByteAt(t, 1) << 16) | (ByteAt(t, 2) << 8) | ByteAt(t, 3)) / 10.0;
  values[0].Valid = true;
  // A record carries only a few channels. The others are marked invalid so that values of an
  // earlier record do not pass as current.
  for (int k = 1; k < kValues; ++k) values[static_cast<size_t>(k)].Valid = false;
  const auto set = [&](int k, double v) {
    values[static_cast<size_t>(k)].Value = v;
    values[static_cast<size_t>(k)].Valid = true;
  };
  // Three 10-bit values in hundredths: the last byte lends each two high bits, the other bytes the
  // low eight. With b8 = 15h each gets 256 added, so b5 = 90h gives (256 + 144) / 100 = 4.00. The
  // largest value is 10.23.
  const double a = ((b8 & 0x03) * 256 + b5) / 100.0;
  const double b = ((b8 & 0x0C) * 64 + b6) / 100.0;
  const double c = ((b8 & 0x30) * 16 + b7) / 100.0;
  switch (type) {
    case 0x70:
      set(12, Signed16(b5 * 256 + b6));
      set(13, Signed16(b7 * 256 + b8) / 100.0);
      break;
    // Whole part and hundredths lie in separate bytes; channel 4 is the product of channels 1 and
    // 2. Bytes 10, 0, 12, 50 give 12.5, 10 and 125.
    case 0x80:
      set(1, b7 + b8 / 100.0);
      set(2, b5 + b6 / 100.0);
      set(4, (b7 + b8 / 100.0) * (b5 + b6 / 100.0));
      break;
    case 0x81: set(3, (b5 + b6 / 100.0) * 1000); break;
    // Stored with an offset of 32, so a byte of 20 reads as -12.
    case 0x90: set(7, b5 - 32); break;
    case 0x94: case 0x95: case 0x96: case 0x97: case 0x98: case 0x99: case 0x9A: case 0x9B: {
      // Each type owns three channels in a row: 94h fills 16 to 18, 95h fills 19 to 21.
      const int first = 16 + 3 * (type - 0x94);
      set(first, a);
      set(first + 1, b);
      set(first + 2, c);
      break;
    }
    case 0xA6:
      set(5, a);
      set(6, b);
      break;
    case 0xB0:
      set(8, b5 - 32);
      set(9, b6 - 32);
      set(10, b7 - 32);
      set(11, b8 - 32);
      break;
    case 0xB9: set(14, b5 * 256 + b6); break;
    case 0xBD: set(15, (b5 * 256 + b6) * 10); break;
    default: break;
  }
}
