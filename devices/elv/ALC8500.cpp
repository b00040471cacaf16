/*
 * Turns the charger's answers into telegrams and the telegrams into values, data sets and display
 * texts. A chunk from the port goes through FrameChunk to the toolbox's protocol, which hands back
 * telegrams in the form ALC8500Telegram builds. The other methods read them at fixed offsets:
 * charge time at 0 to 5, state at 6, STX at 7, channel at 9, voltage, current and charge at 10 to
 * 17, ETX at 18. DatensatzAenderung and the energy sum keep one slot per channel, so a channel's
 * records must pass through in their order.
 */
#include "ALC8500.h"

#include "ALC8500_Protocol.h"
#include "DeviceDecisions.h"
#include "ElvLink.h"
#include "FieldReader.h"
#include "Framing.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "ReceiveContext.h"
#include "RecordTrailer.h"
#include "RecordView.h"
#include "SysUtils.h"
#include "ToolboxStatus.h"

#include <cmath>

namespace {

const char* const kTag = " (ALC8500)";

// A byte outside 1 to 3 counts as channel 0, so the result can index the four-slot arrays without
// a further check.
int ChannelOf(uint8_t b) { return b >= 1 && b <= 3 ? b : 0; }

}  // namespace

// Each limit is the last state byte of its text: 55 is still "Entladen", 56 already "Laden". FFh
// would fall through to "Notabschaltung", which is why ALC8500DataSetName picks out the logger
// mark before it asks here.
std::string ALC8500StateText(uint8_t s) {
  if (s <= 10) return "Leerlauf";
  if (s <= 45) return "Pause/ Warten";
  if (s <= 55) return "Entladen";
  if (s <= 110) return "Laden";
  if (s <= 160) return "Erhaltungsladung";
  if (s <= 200) return "Entladen beendet";
  return "Notabschaltung";
}

std::string ALC8500DataSetName(uint8_t s) {
  if (s == 0xFF) return "Datenlogger";
  if (s >= 46 && s <= 160) return ALC8500StateText(s);
  return "Status unbekannt : " + std::to_string(s);
}

// Narrower than the range that has a data-set name: trickle charge, 111 to 160, is named but not
// recorded.
bool ALC8500Recorded(uint8_t s) { return (s >= 46 && s <= 110) || s == 0xFF; }

Bytes ALC8500Telegram(int ladeZeit, uint8_t state, const Bytes& answer, double temperature) {
  Bytes t = CounterText(ladeZeit) + static_cast<char>(state) + answer;
  // Index 2 of the answer is the channel byte. Only a telegram of channel 0 grows beyond kTelegram
  // bytes, and Decode looks for the text under the same condition.
  if (answer.size() > 2 && answer[2] == '\0') t += Format("%3.2f", {temperature});
  return t;
}

void TQXELV_ALC8500::CutTransfer() {
  if (auto* p = ToolboxService<TQXALC8500Protocol>(kType)) p->Cut();
}

void TQXELV_ALC8500::ToolboxClose() {
  if (auto* p = ToolboxService<TQXALC8500Protocol>(kType)) p->TakeAnswerInFlight();
}

TQXELV_ALC8500::TQXELV_ALC8500() { LogCreate("TQXELV_ALC8500"); }

// The temperature is the eighth value and exists for channel 0 only. The seventh is counted for
// each channel although KonvertierenGeratedaten leaves it unwritten.
int32_t TQXELV_ALC8500::DatenelementeAnzahl(int32_t channel) { return channel >= 1 && channel <= 3 ? 7 : 8; }

uint8_t TQXELV_ALC8500::GetDatenKanal(const Bytes& t) {
  return static_cast<uint8_t>(ChannelOf(TQXFieldReader(t).Byte(FromOne(10))));
}

bool TQXELV_ALC8500::DatenGueltig(const Bytes& t) {
  const TQXFieldReader f(t);
  // Logger records with every charge time count, the first ones of a read-out too.
  return LogDatenGueltig(t.size() >= kTelegram && f.Is(FromOne(8), 0x02) && f.Is(FromOne(19), 0x03), kTag);
}

bool TQXELV_ALC8500::IsLogData(const Bytes& t) {
  return LogIsLogData(ALC8500Recorded(TQXFieldReader(t).Byte(FromOne(7))), kTag);
}

void TQXELV_ALC8500::DatensatzName(const Bytes& t, std::string& name) {
  name = ALC8500DataSetName(TQXFieldReader(t).Byte(FromOne(7))) + "   ( " + ClockText(HostNow()) + " )";
}

// Compares the record with the last one of the same channel and starts a new data set at the first
// reason found. The state is compared by its text, so a change from 60 to 100, both "Laden", goes
// on in the same set.
bool TQXELV_ALC8500::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  const TQXFieldReader f(record);
  const size_t c = static_cast<size_t>(ChannelOf(f.Byte(FromOne(10))));
  const int ladeZeit = static_cast<int>(f.Decimal(0, 6));
  const std::string mode = ALC8500StateText(f.Byte(FromOne(7)));
  const uint32_t k = view.Counter();
  std::string reason;
  if (!first) {
    // A charge time of 10 also means a restart, unless the channel stood at 0 or 5 before: logger
    // records count 0, 5, 10 and must not be split there. The counter may stand still or advance
    // by up to two; after 40, a 42 goes on while 43 or 39 splits.
    if (ladeZeit == 0) reason = "(LadeZeit = 0)";
    else if (ladeZeit == 10 && lastLadeZeit_[c] != 0 && lastLadeZeit_[c] != 5) reason = "(LadeZeit = 10)";
    else if (mode != lastMode_[c]) reason = "(Mode <> LastMode_K" + std::to_string(c + 1) + ")";
    else if (view.ForcesNewDataSet()) reason = "(Marker)";
    else if (k < lastTimeTicker_[c] || k > lastTimeTicker_[c] + 2) reason = "(TimeTicker)";
  }
  // The memory is written for a first or splitting record too, because the next record is measured
  // against this one.
  lastMode_[c] = mode;
  lastLadeZeit_[c] = ladeZeit;
  lastTimeTicker_[c] = k;
  if (!reason.empty()) SiDevice->LogVerbose("Trennung : " + reason);
  return first || !reason.empty();
}

TQXALC8500Values TQXELV_ALC8500::Decode(const Bytes& t, bool replay) {
  const TQXFieldReader f(t);
  TQXALC8500Values v;
  v.Channel = ChannelOf(f.Byte(FromOne(10)));
  v.State = f.Byte(FromOne(7));
  // The charger sends millivolts and tenths of a milliampere: 1234 gives 1.234 V, 5000 gives 0.5
  // A.
  v.Spannung = f.WordBE(FromOne(11)) / 1000.0;
  v.Strom = f.WordBE(FromOne(13)) / 10000.0;
  // The charge comes as two words, high word first, in 1/10000 mAh. The division cuts the fraction
  // off: 12345678 becomes 1234 mAh.
  const uint32_t c = (static_cast<uint32_t>(f.WordBE(FromOne(15))) << 16) | f.WordBE(FromOne(17));
  v.Ladung = static_cast<int>(c / 10000);
  v.Leistung = v.Spannung * v.Strom;
  if (f.Byte(FromOne(10)) == 0) {
    // A stored record may carry its trailer behind the temperature text. Its size is taken off
    // first, or trailer bytes would be read as digits; the width then stays between 0 and 6, so a
    // telegram without text gives an empty one.
    const int end = static_cast<int>(t.size()) - (replay && HasRecordTrailer(t) ? kRecordTrailerSize : 0);
    const int width = std::max(0, std::min(6, end - kTelegram));
    v.TemperaturText = Trim(f.Text(kTelegram, width));
    v.Temperatur = StrToFloatTolerant(v.TemperaturText);
  }
  return v;
}

void TQXELV_ALC8500::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                                             uint32_t counter, int32_t timeStepMs, LiveDisplays& live,
                                             TQXValues& values) {
  const TQXALC8500Values v = Decode(telegram, replay);
  // Logger records lie 5 s apart, measurements one time step (the repeat of the send table).
  const bool logger = v.State == 0xFF;
  const int32_t stepMs = logger ? kLoggerStepMs : timeStepMs;
  // Record 12 of a logger read-out lies at 60 s. A measurement's time is rounded to whole seconds:
  // record 3 at 1400 ms steps is 4.2 s and shows as 4. The product is formed as a double, so a
  // long recording does not overflow it.
  const double seconds = logger ? counter * (kLoggerStepMs / 1000.0)
                                : std::nearbyint(counter * static_cast<double>(timeStepMs) / 1000.0);

  // The toolbox's status labels; without a toolbox no text is made.
  if (auto* status = ToolboxService<IToolboxStatus>(kType)) {
    status->SetStatusText(v.Channel, "Spannung", Format("%5.2f", {v.Spannung}) + " V");
    status->SetStatusText(v.Channel, "Strom", Format("%5.2f", {v.Strom}) + " A");
    status->SetStatusText(v.Channel, "Kapazitaet", Format("%6d", {v.Ladung}) + " mAh");
    if (v.Channel == 0 && !v.TemperaturText.empty()) status->SetStatusText(0, "Temperatur", v.TemperaturText + " °C");
  }

  if (updateLive && v.Channel == CurrentChannel) {
    TQXLiveBlock block(live, {v.Spannung, v.Strom, static_cast<double>(v.Ladung), v.Leistung},
                       TQXNumberDigits{FloatNumber(v.Spannung, "0.000\" V\""), FloatNumber(v.Strom, "0.000\" A\""), FloatNumber(v.Ladung, "0\" mAh\"")}, v.Channel == 0 ? 6 : 5);
    block.Row(QX_TRANSLATE_NOOP("LiveDaten", "ZeitWert"), FormatNumber(seconds, "%6f"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), FormatNumber(v.Spannung, "%5.2f V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), FormatNumber(v.Strom, "%5.2f A"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), FormatNumber(v.Leistung, "%5.2f W"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FormatNumber(v.Ladung, "%6d mAh"));
    if (v.Channel == 0) block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Temperatur"), ShortNumber(v.Temperatur));
  }
  if (!replay) return;
  const size_t c = static_cast<size_t>(v.Channel);
  // The sum builds up from record to record, so a replay has to begin at index 0 to drop the sum
  // of the run before. 6 W over a 5000 ms step add 6 * 5000 / 3600000 = 0.0083 Wh.
  if (recordIndex == 0) energySum_[c] = 0;
  // Watt-hours over the time between two records: as one second each, 10 s records gave a tenth of the energy.
  energySum_[c] += v.Leistung * stepMs / 3600000.0;
  const double out[8] = {seconds, v.Spannung, v.Strom, static_cast<double>(v.Ladung), energySum_[c],
                         v.Leistung, 0, v.Temperatur};
  for (size_t i = 0; i < 8; ++i) {
    if (i == 6) continue;  // not written
    if (i == 7 && v.Channel != 0) break;
    values[i].Value = out[i];
    values[i].Valid = true;
  }
  SetFloatPanelLines(live, {FloatNumber(v.Spannung, "0.000\" V\""), FloatNumber(v.Strom, "0.000\" A\""),
                            FloatNumber(v.Ladung, "0\" mAh\"")});
}

bool TQXELV_ALC8500::IsCorrectReturnData(const Bytes& answer) const {
  const auto* p = ToolboxService<TQXALC8500Protocol>(kType);
  return p && ::IsCorrectReturnData(answer, p->PendingCommand());
}

void TQXELV_ALC8500::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  std::vector<Bytes> frames;
  // The frames are cut while the bytes are still escaped, and each is unescaped afterwards. The
  // other way round, a 02h or 03h among the data would pass for a frame border. An unfinished
  // frame waits in rest for the next chunk.
  FrameStxEtx(chunk, rest, frames, kMaxFrame);
  chunk.clear();
  auto* p = ToolboxService<TQXALC8500Protocol>(kType);
  if (!p) {
    if (!frames.empty()) SiSerialData->LogWarning("ALC 8500: keine Toolbox, Antwort verworfen");
    return;
  }
  // Called for each chunk, also for one that completes no frame, and before the frames are
  // evaluated.
  p->DataArrived();
  for (const Bytes& frame : frames) p->Received(ELVToNormal(frame), Context().State(), telegrams);
}
