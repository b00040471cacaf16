/*
 * Cuts SLIP frames from the received bytes, hands the information answers to the toolbox link and
 * turns measured data into telegrams of two layouts, live and read-out. Decode tells the layouts
 * apart by size and code and fills one common value struct, which the live rows and the replay
 * output share. FrameChunk also drives the request sequence, as received chunks make the link send
 * its next request. Data set limits and energy depend on the previous record, so records must be
 * passed in order.
 */
#include "HtronicAkkumasterC5.h"

#include "DeviceDecisions.h"
#include "DeviceServices.h"
#include "FieldReader.h"
#include "Framing.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "HtronicAkkumasterC5_Protocol.h"
#include "LiveHelpers.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "RecordTrailer.h"
#include "RecordView.h"
#include "SysUtils.h"

#include <cmath>

namespace {

const char* const kTag = " (Akkumaster C5)";
constexpr int kTimeOffset = 15;  // characters 16 to 34
// Five digits, the point and 13 decimals, as FrameChunk writes them; 15 + 19 makes the 34 bytes of
// a live telegram. LiveTime returns 0 for a telegram of any other length, apart from one with a
// record trailer.
constexpr int kTimeWidth = 19;

// The raw word is signed: FFFFFFFFh is -1 and gives 1. Converting to double before taking the
// magnitude keeps even 80000000h from overflowing.
double Magnitude(uint32_t raw) { return std::fabs(static_cast<double>(static_cast<int32_t>(raw))); }

double LiveTime(const Bytes& t) {
  const size_t n = t.size();
  if (n != TQXHtronicAkkumasterC5::kLive && n != TQXHtronicAkkumasterC5::kLive + kRecordTrailerSize) return 0;
  return StrToFloatTolerant(t.substr(kTimeOffset, kTimeWidth));
}

}  // namespace

std::string AkkumasterC5ModeText(int mode) {
  switch (mode) {
    case 1: return "Charging";
    case 2: return "Discharging";
    default: return "UNKNOWN MODE";
  }
}

// Words above 32000 stand for current in the other direction, and the sign is dropped: 65035 is
// 65.035 A and gives 0.5 A. Exactly 32000 still reads as 32 A.
double AkkumasterC5Current(uint16_t word) {
  const double a = word / 1000.0;
  return a > 32 ? 65.535 - a : a;
}

TQXHtronicAkkumasterC5::TQXHtronicAkkumasterC5() { LogCreate("TQXHtronicAkkumasterC5"); }

bool TQXHtronicAkkumasterC5::IsReadOut(const Bytes& t) {
  // The size is tested first, so the second byte is read only when it exists.
  return (t.size() == kReadOut || t.size() == kReadOut + kRecordTrailerSize) && static_cast<uint8_t>(t[1]) == 0x14;
}

TQXAkkumasterC5Values TQXHtronicAkkumasterC5::Decode(const Bytes& t, uint32_t counter) const {
  const TQXFieldReader f(t);
  TQXAkkumasterC5Values v;
  v.ReadOut = IsReadOut(t);
  if (v.ReadOut) {
    // A read-out record carries no time; its number gives it, at 5 s per record: counter 12 is 60
    // s. Voltage under load and power stay 0 in this branch.
    v.Time = counter * 5.0;
    v.OhneLast = f.WordLE(3) / 1000.0;
    v.Ampere = AkkumasterC5Current(f.WordLE(5));
    v.Capacity = Magnitude(f.DWordLE(7));
    v.Temperature = f.Byte(11);
    v.Mode = f.Byte(12);
  } else {
    v.Time = LiveTime(t);
    v.UnterLast = f.WordLE(3) / 1000.0;
    v.OhneLast = f.WordLE(5) / 1000.0;
    v.Ampere = AkkumasterC5Current(f.WordLE(7));
    v.Capacity = Magnitude(f.DWordLE(9));
    v.Temperature = f.Byte(13);
    v.Mode = f.Byte(14);
    v.Power = v.UnterLast * v.Ampere;
  }
  return v;
}

// The code sits at different places: a live telegram has lost its C0h and starts with 1Dh, while a
// read-out record keeps C0h and has 14h second. A read-out record passes only at its bare 14
// bytes, without a record trailer.
bool TQXHtronicAkkumasterC5::DatenGueltig(const Bytes& t) {
  const TQXFieldReader f(t);
  const bool ok = t.size() >= 4 && ((f.Byte(0) == 0x1D && f.Byte(1) > 1) || (f.Byte(1) == 0x14 && t.size() == kReadOut));
  return LogDatenGueltig(ok, kTag);
}

bool TQXHtronicAkkumasterC5::IsLogData(const Bytes& t) {
  const TQXFieldReader f(t);
  return LogIsLogData(f.Byte(2) == 2 || (f.Byte(1) == 0x14 && t.size() == kReadOut), kTag);
}

bool TQXHtronicAkkumasterC5::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  const TQXFieldReader f(record);
  const bool readOut = record.size() == kReadOut + kRecordTrailerSize;
  // A read-out record's time is its counter × 5 s, so a replay splits as the read-out did.
  const double seconds = readOut ? view.Counter() * 5.0 : LiveTime(record) * 86400.0;
  const int mode = f.Byte(readOut ? 12 : 14);
  const uint32_t k = view.Counter();
  bool result = first;
  if (!first) {
    // The gap is rounded down, so 5.9 s continues the data set and 6 s splits it. The counter may
    // repeat or advance by up to 2: after 10, records 10 to 12 continue, 9 and 13 split. For
    // read-out records an advance of 2 is already 10 s and splits through the time test.
    result = std::floor(std::fabs(seconds - lastSeconds_)) > 5 || mode != lastMode_ || view.ForcesNewDataSet() ||
             k < lastCounter_ || k > lastCounter_ + 2;
  }
  // The state is stored for the first record too, since the next one is compared with it.
  lastSeconds_ = seconds;
  lastMode_ = mode;
  lastCounter_ = k;
  if (result) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz") + kTag);
  return result;
}

void TQXHtronicAkkumasterC5::DatensatzName(const Bytes& record, std::string& name) {
  const TQXFieldReader f(record);
  const bool shortRecord = record.size() == kReadOut || record.size() == kReadOut + kRecordTrailerSize;
  name = AkkumasterC5ModeText(f.Byte(shortRecord ? 12 : 14));
}

void TQXHtronicAkkumasterC5::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram,
                                                     int32_t recordIndex, uint32_t counter, int32_t,
                                                     LiveDisplays& live, TQXValues& values) {
  const TQXAkkumasterC5Values v = Decode(telegram, counter);
  // Live times are date-times in days, read-out times are seconds, so only live telegrams set this
  // mode.
  if (!v.ReadOut) TimeMode = 2;
  if (updateLive) {
    TQXLiveBlock block(live, {v.UnterLast, v.Ampere, v.Capacity, v.Power},
                       TQXNumberDigits{FormatNumber(v.UnterLast, "%5.3f"), FormatNumber(v.Ampere, "%5.3f"), FormatNumber(static_cast<int>(v.Capacity), "%6d")},
                       8);
    block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), FormatNumber(v.Time, "%6.2f s"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Accu load"), FormatNumber(v.UnterLast, "%6.2f V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Accu unload"), FormatNumber(v.OhneLast, "%6.2f V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Current"), FormatNumber(v.Ampere, "%6.2f A"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Capacity"), FormatNumber(static_cast<int>(v.Capacity), "%6d  mAh"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Power"), FormatNumber(v.Power, "%6.2f W"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Mode"), AkkumasterC5ModeText(v.Mode))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Temperatur"), FormatNumber(static_cast<double>(v.Temperature), "%6.2f °C"));
  }
  if (!replay) return;
  if (recordIndex == 0) energy_ = 0;
  energy_ += v.Power;
  // Dividing the power sum by 1800 gives Wh for records two seconds apart: 1800 records of 10 W
  // make 10 Wh in one hour. Read-out records add nothing, as their power is 0.
  const double out[8] = {v.Time, v.UnterLast, v.OhneLast, v.Ampere, v.Capacity, v.Power, energy_ / 1800,
                         static_cast<double>(v.Temperature)};
  for (size_t i = 0; i < 8; ++i) {
    values[i].Value = out[i];
    values[i].Valid = true;
  }
  // "Accu load" is not measured during a read-out.
  if (v.ReadOut) values[1].Valid = false;
}

void TQXHtronicAkkumasterC5::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  auto* tb = ToolboxService<TQXAkkumasterC5Link>(DeviceType);
  rest += chunk;
  // The framer's count runs on across calls, so the warning below reports only the difference made
  // by this chunk.
  const size_t droppedBefore = framer_.Dropped();
  bool readOut = false;
  for (Bytes frame; framer_.Next(rest, frame);) {
    if (!TQXSlipFramer::CrcOk(frame, TQXAkkumasterC5Link::kInitCrc))
      SiDevice->LogLazy(TSiLevel::Warning, [&] { return "CRC falsch: " + StrToHex(frame); });
    const uint8_t cmd = static_cast<uint8_t>(frame[1]);
    if (cmd == 0x14) {
      telegrams.push_back(frame);
      readOut = true;
      continue;
    }
    // Takes off the leading C0h and the CRC at the end, so the code is at byte 0 for DecodeAnswer
    // and in live telegrams.
    const Bytes answer = frame.substr(1, frame.size() - 2);
    switch (cmd) {
      case 0x0A: case 0x0B: case 0x0C:
        if (tb) tb->DecodeAnswer(answer);
        break;
      case 0x1D: {
        // The receive time is appended as text, and a decimal comma becomes a point so that stored
        // telegrams look alike whichever separator Format uses.
        std::string time = Format("%5.13f", {HostNow()});
        for (char& c : time)
          if (c == ',') c = '.';
        telegrams.push_back(answer + time);
        break;
      }
      default: break;
    }
  }
  if (framer_.Dropped() != droppedBefore)
    SiSerialData->LogLazy(TSiLevel::Warning, [&] {
      return "Akkumaster C5: " + std::to_string(framer_.Dropped() - droppedBefore) + " Bytes verworfen";
    });
  // The test on the rest recognises a record that has begun but is not complete. An empty rest
  // simply compares as different.
  if (tb) {
    // Each chunk of a read-out restarts the time-out, also one that completes no record yet.
    if (readOut || rest.compare(0, 2, "\xC0\x14") == 0) tb->ReadOutChunk();
    // Past the data-bulk entry, chunks no longer step the table. Otherwise "DF Exit", the next
    // entry, would be sent in the middle of the read-out.
    if (tb->SendPointer() <= TQXAkkumasterC5Link::kDataBulk) {
      SiDevice->LogVerbose("AfterRxDataReceived -> SendeSequenz");
      tb->SendeSequenz();
    }
  }
}
