/*
 * Cuts the supply's status frames out of the serial stream and turns recorded telegrams into
 * numbers for display and replay. FrameChunk feeds CutStatusFrames, which keeps an unfinished
 * frame in rest for the next chunk, and passes whole frames to the toolbox instead of returning
 * telegrams. On the record side, DatenGueltig checks length and mark, and KonvertierenGeratedaten
 * reads the values through the Parsed cache. DatensatzAenderung depends on the counter of the
 * previous call, so records must reach it in order.
 */
#include "DPSNetzteil.h"

#include "DeviceDecisions.h"
#include "FieldReader.h"
#include "Framing.h"
#include "DateTime.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "RecordView.h"
#include "SysUtils.h"

namespace {

const char* const kTag = " (DPS Netzteil)";
const Bytes kMark("\xEB\x90", 2);
// A mark inside bytes 3 to 15 cannot be data: the frame before it was cut short.
constexpr size_t kLastInnerMark = 13;

}  // namespace

int32_t DpsPowerDigits(uint8_t hi, uint8_t lo) {
  // Nibbles above 9 are not rejected but weighted the same way: FFh FFh gives 16665.
  return 1000 * (hi >> 4) + 100 * (hi & 0x0F) + 10 * (lo >> 4) + (lo & 0x0F);
}

TQXDpsStatus DecodeDpsStatus(const Bytes& frame) {
  const TQXFieldReader f(frame);
  // Words are high byte first after the two mark bytes: 04h B0h at offset 2 is 1200, that is 12.00
  // V.
  TQXDpsStatus s;
  s.VoltCv = f.WordBE(2);
  s.AmpereMa = f.WordBE(4);
  s.PowerDw = DpsPowerDigits(f.Byte(6), f.Byte(7));
  s.VoltLimitCv = f.WordBE(8);
  s.AmpereLimitMa = f.WordBE(10);
  s.PowerLimitDw = DpsPowerDigits(f.Byte(12), f.Byte(13));
  s.Flags = f.Byte(14);
  return s;
}

TQXDPSNetzteil::TQXDPSNetzteil() { LogCreate("TQXDPSNetzteil"); }

const TQXDpsStatus& TQXDPSNetzteil::Parsed(const Bytes& t) {
  // Only the first 16 bytes form the key, so the extra byte of a record does not affect the parse,
  // and a shorter input is not read past its end.
  const size_t n = t.size() < static_cast<size_t>(kStatus) ? t.size() : static_cast<size_t>(kStatus);
  return parsed_.Get(std::string_view(t).substr(0, n), 0, [](const Bytes& f, TQXDpsStatus& s) { s = DecodeDpsStatus(f); });
}

bool TQXDPSNetzteil::DatenGueltig(const Bytes& t) {
  return LogDatenGueltig(t.size() == kTelegram && t.compare(0, 2, kMark) == 0, kTag);
}

void TQXDPSNetzteil::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t,
                                             uint32_t counter, int32_t timeStepMs, LiveDisplays& live,
                                             TQXValues& values) {
  const TQXDpsStatus& s = Parsed(telegram);
  // The counter counts time steps: 10 at 500 ms is 5.0 s.
  const double time = static_cast<double>(counter) * timeStepMs / 1000.0;
  if (updateLive) {
    TQXLiveBlock block(live, {s.Volt(), s.Ampere(), s.Watt(), s.VoltLimit()},
                       TQXNumberDigits{FloatNumber(s.Volt(), "0.00", " V"), FloatNumber(s.Ampere(), "0.00", " A"), FloatNumber(s.Watt(), "0", " W")},
                       7);
    block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), TGridNumber{time})
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), TGridNumber{s.Volt(), "", " V", "0.000"})
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), TGridNumber{s.Ampere(), "", " A", "0.000"})
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Leitung"), TGridNumber{s.Watt(), "", " W", "0.00"})
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung Limit"), TGridNumber{s.VoltLimit(), "", " V", "0.000"})
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom Limit"), TGridNumber{s.AmpereLimit(), "", " A", "0.000"})
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Leitung Limit"), TGridNumber{s.WattLimit(), "", " W", "0.00"});
  }
  if (!replay) return;
  // The order must stay that of the live rows above, and the count that of DatenelementeAnzahl.
  const double out[7] = {time, s.Volt(), s.Ampere(), s.Watt(), s.VoltLimit(), s.AmpereLimit(), s.WattLimit()};
  for (size_t i = 0; i < 7; ++i) values[i].Value = out[i];
}

bool TQXDPSNetzteil::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  const uint32_t k = view.Counter();
  const bool switchedOn = record.size() >= static_cast<size_t>(kTelegram) &&
                          static_cast<uint8_t>(record[kTelegram - 1]) == kSwitchedOn;
  const bool result =
      first || switchedOn || view.ForcesNewDataSet() || k < lastCounter_ || k > lastCounter_ + 2;
  // Stored whatever the result, so the next record is compared with this one and not with the
  // start of the data set.
  lastCounter_ = k;
  if (result) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz") + kTag);
  return result;
}

void TQXDPSNetzteil::DatensatzName(const Bytes&, std::string& name) {
  // The name carries the time of this call; the record itself is not consulted.
  const TDateTime now = HostNow();
  name = "DPS Log - " + FormatDateTime(FormatSettings().ShortDateFormat, now) + "  " +
         FormatDateTime(FormatSettings().LongTimeFormat, now);
}

void TQXDPSNetzteil::CutStatusFrames(const Bytes& chunk, Bytes& rest, std::vector<Bytes>& frames) {
  rest += chunk;
  size_t pos = 0;
  while (true) {
    const size_t m = rest.find(kMark, pos);
    if (m == Bytes::npos) {
      // Keep a last EBh that may begin the next mark.
      pos = !rest.empty() && static_cast<uint8_t>(rest.back()) == 0xEB ? rest.size() - 1 : rest.size();
      break;
    }
    if (m != pos)
      SiSerialData->LogLazy(TSiLevel::Verbose, [&] { return "DPS: vor der Marke verworfen: " + std::to_string(m - pos); });
    pos = m;
    const size_t inner = rest.find(kMark, pos + 2);
    // With marks at offsets 0 and 10, the first frame is dropped and cutting resumes at 10. A mark
    // at offset 14 or 15 is tolerated, since the last bytes of a whole frame may look like one.
    if (inner != Bytes::npos && inner - pos <= kLastInnerMark) {
      SiSerialData->LogWarning("DPS: unvollständiger Status verworfen");
      pos = inner;
      continue;
    }
    // The frame is incomplete: pos stays on its mark, so the erase below keeps it for the next
    // chunk.
    if (rest.size() - pos < static_cast<size_t>(kStatus)) break;
    frames.push_back(rest.substr(pos, kStatus));
    pos += kStatus;
  }
  // One erase at the end removes both the frames handed out and the bytes dropped.
  rest.erase(0, pos);
}

void TQXDPSNetzteil::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>&) {
  std::vector<Bytes> frames;
  // Cutting comes before the check for an active port, so rest is still consumed while the port is
  // inactive and old frames do not pile up.
  CutStatusFrames(chunk, rest, frames);
  if (!port.Active()) return;
  auto* tb = ToolboxService<IDPSToolbox>(DeviceType);
  for (const Bytes& f : frames) {
    // Without a registered toolbox the frames are discarded.
    if (tb) tb->Decode_Status(f);
  }
}
