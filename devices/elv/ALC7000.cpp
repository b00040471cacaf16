/*
 * Turns the charger's answers into telegrams, and reads telegrams and stored records back into
 * voltage, current, charge, power and energy. FrameChunk cuts the serial bytes into frames;
 * HandleAnswer pairs each with the toolbox's pending command, builds a telegram from a measurement
 * and then has the next command sent. IsLogData and the conversion share Decode, which keeps its
 * last result. The test for a new recording and the energy sum keep their state per channel, so
 * both need the records in order.
 */
#include "ALC7000.h"

#include "ALC7000_Protocol.h"
#include "DateTime.h"
#include "DeviceDecisions.h"
#include "DeviceServices.h"
#include "ElvLink.h"
#include "FieldReader.h"
#include "Framing.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "LiveHelpers.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramState.h"
#include "ReceiveContext.h"
#include "RecordView.h"
#include "SysUtils.h"

#include <cmath>

namespace {

const char* const kTag = " (ALC 7000)";
// The time stands behind three digits and the 8-byte answer, 3 + 8 = 11, which leaves 27 - 11 = 16
// characters: five for the day number, the point and ten decimals.
constexpr int kTimeFrom = 11;  // 0-based start of the receive time
constexpr int kTimeWidth = TQXELV_ALC7000::kTelegram - kTimeFrom;

const char* const kPrograms[6] = {
    QX_TRANSLATE_NOOP("LiveDaten", "Laden"), QX_TRANSLATE_NOOP("LiveDaten", "Entladen"),
    QX_TRANSLATE_NOOP("LiveDaten", "Entladen-Laden"), QX_TRANSLATE_NOOP("LiveDaten", "Test"),
    QX_TRANSLATE_NOOP("LiveDaten", "Zyklen"), QX_TRANSLATE_NOOP("LiveDaten", "Auffrischen")};

TQXALC7000Link* Toolbox(uint8_t type) { return ToolboxService<TQXALC7000Link>(type); }

}  // namespace

std::string ALC7000ProgramName(int program) {
  if (program >= 0 && program <= 5) return kPrograms[program];
  return QX_TRANSLATE_NOOP("LiveDaten", "UNBEKANNTER MODUS: ") + std::to_string(program);
}

TQXELV_ALC7000::TQXELV_ALC7000() { LogCreate("TQXELV_ALC7000"); }

// Must equal the number of values KonvertierenGeratedaten fills: time, voltage, current and charge
// from the telegram, energy and power computed.
int32_t TQXELV_ALC7000::DatenelementeAnzahl(int32_t) {
  SiDevice->LogLazy(TSiLevel::Debug, [] { return std::string("DatenelementeAnzahl : 4 + 2") + kTag; });
  return 6;
}

// The answer goes in with its STX and ETX, which land at offsets 3 and 10, where DatenGueltig
// looks for them. Decode reads by fixed offsets and so relies on k, status and program taking one
// character each.
Bytes TQXELV_ALC7000::MakeTelegram(int k, uint8_t status, uint8_t program, const Bytes& answer, TDateTime time) {
  // Ten decimals as the charger's telegram has them, but with "." and not the system's separator,
  // like every receive time: a recording reads the same under any locale.
  return std::to_string(k) + std::to_string(status) + std::to_string(program) + answer +
         ReceiveTimeText(time, "0.0000000000");
}

const TQXALC7000Values& TQXELV_ALC7000::Decode(const Bytes& data) {
  // A stored record carries its 8-byte trailer behind the telegram.
  const size_t size = data.size() == kTelegram + 8u ? kTelegram : data.size();
  // Empty data matches the empty parsedFrom_ of a new object and gives the defaults, with Kanal
  // -1. The returned reference changes with the next different telegram, so a caller that keeps
  // the values must copy them.
  if (parsedFrom_.size() == size && data.compare(0, size, parsedFrom_) == 0) return parsed_;
  parsedFrom_.assign(data, 0, size);
  const TQXFieldReader f(parsedFrom_);
  TQXALC7000Values v;
  const int d = f.Digit(0);
  v.Kanal = d >= 0 && d <= 3 ? d : -1;
  v.Status = f.Digit(1);
  v.Programm = f.Digit(2);
  v.Zeit = StrToFloatTolerant(f.Text(kTimeFrom, kTimeWidth));
  // Example: the bytes 1C 20 are 7200 and give 7.2 V, 01 F4 is 500 and gives 0.5 A, together 3.6
  // W; a charge word of 120 is 1200 mAh.
  v.Volt = f.WordBE(FromOne(5)) / 1000.0;
  v.StromWort = f.WordBE(FromOne(7));
  v.Ampere = v.StromWort / 1000.0;
  v.Mah = f.WordBE(FromOne(9)) * 10.0;
  v.Power = v.Volt * v.Ampere;
  parsed_ = v;
  return parsed_;
}

bool TQXELV_ALC7000::DatenGueltig(const Bytes& t) {
  const TQXFieldReader f(t);
  // The size test keeps offset 10 in range. The time behind it is not examined.
  return LogDatenGueltig(t.size() > 10 && f.Is(FromOne(4), 0x02) && f.Is(FromOne(11), 0x03), kTag);
}

uint8_t TQXELV_ALC7000::GetDatenKanal(const Bytes& t) {
  if (t.empty()) return 0;
  const char c = t[0];
  // Channel 0 and an unusable first character both give 0, so the result does not tell them apart.
  return c >= '1' && c <= '3' ? static_cast<uint8_t>(c - '0') : 0;
}

bool TQXELV_ALC7000::IsLogData(const Bytes& t) {
  return LogIsLogData(t.size() > 1 && t[1] == '1' && Decode(t).StromWort > 0, kTag);
}

void TQXELV_ALC7000::DatensatzName(const Bytes& record, std::string& name) {
  name = ALC7000ProgramName(TQXFieldReader(record).Digit(2));
}

// Compares the record with the last one of its channel and then remembers it, also when it is the
// first. Without a trailer or a channel of 0..3 the result is just `first` and nothing is
// remembered.
bool TQXELV_ALC7000::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  const TQXFieldReader f(record);
  const int k = f.Digit(0);
  bool result = first;
  if (k >= 0 && k <= 3 && view.HasTrailer()) {
    ChannelState& s = state_[static_cast<size_t>(k)];
    const int program = f.Digit(2);
    const double time = StrToFloatTolerant(f.Text(kTimeFrom, view.TelegramSize() - kTimeFrom));
    const uint32_t counter = view.Counter();
    if (!first) {
      // Day numbers are fractions, so exactly 45 s may come out a trace too small; the 1e-6 lifts
      // it before the floor. With a record every 20 s, one missing record (40 s) continues the
      // recording and two (60 s) begin a new one.
      const double seconds = std::floor(std::fabs(time - s.LastZeit) * 86400.0 + 1e-6);
      // The counter may advance by up to 2: after 10, 12 still continues, while 13 or 9 begins a
      // new recording.
      result = program != s.LastProgramm || seconds > 45 || (view.Marker() & 0x08) != 0 || counter < s.LastCounter ||
               counter > s.LastCounter + 2;
    }
    s.LastProgramm = program;
    s.LastZeit = time;
    s.LastCounter = counter;
  }
  if (result) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz") + kTag);
  return result;
}

void TQXELV_ALC7000::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                                             uint32_t, int32_t, LiveDisplays& live, TQXValues& values) {
  const TQXALC7000Values v = Decode(telegram);
  // Without a channel there is no state_ entry to index, so values and live stay as they are.
  if (v.Kanal < 0) return;
  TimeMode = 2;
  const TGridNumber volt = FloatNumber(v.Volt, "0.000", " V");
  const TGridNumber amp = FloatNumber(v.Ampere, "0.000", " A");
  const TGridNumber mah = FloatNumber(v.Mah, "0", " mAh");
  if (updateLive && v.Kanal == Context().State().ShownChannel) {
    const std::string program = ALC7000ProgramName(v.Programm);
    TQXLiveBlock block(live, {v.Volt, v.Ampere, v.Mah, v.Power}, TQXNumberDigits{volt, amp, mah}, 6);
    block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), FormatDateTime(FormatSettings().LongTimeFormat, v.Zeit))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), ShortNumber(v.Volt, " V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), ShortNumber(v.Ampere, " A"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), mah)
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), FloatNumber(v.Power, "0.000", " W"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Modus"), program + " (Kürzel: " + std::to_string(v.Programm) + ")");
  }
  if (!replay) return;
  ChannelState& s = state_[static_cast<size_t>(v.Kanal)];
  // Index 0 begins the sum anew, or it would carry on from an earlier replay. The divisor 180
  // below is 3600 s / 20 s: nine records of 20 W add up to 180 and give 1 Wh.
  if (recordIndex == 0) s.Energy = 0;
  s.Energy += v.Power;
  // Watt-hours: one record every 20 s.
  const double out[6] = {v.Zeit, v.Volt, v.Ampere, v.Mah, s.Energy / 180.0, v.Power};
  for (size_t i = 0; i < 6; ++i) {
    values[i].Value = out[i];
    values[i].Valid = true;
  }
  SetFloatPanelLines(live, {volt, amp, mah});
}

void TQXELV_ALC7000::HandleAnswer(const Bytes& frame, std::vector<Bytes>& telegrams) {
  TQXALC7000Link* tb = Toolbox(DeviceType);
  if (!tb) {
    SiDevice->LogWarning(std::string("Antwort ohne Toolbox verworfen") + kTag);
    return;
  }
  const Bytes answer = ELVToNormal(frame);
  // The answer carries no command letter, so its meaning comes from the command sent last. This
  // must be read before SendeSequenz puts the next command in its place.
  const Bytes pending = tb->Pending();
  const char letter = pending.empty() ? '\0' : pending[0];
  // These letters are the requests whose data is kept. Answers to the upper-case commands just
  // move the sequence on.
  const bool examined = std::string("aefiktuw").find(letter) != std::string::npos && letter != '\0';
  if (examined) tb->Decode_Parameter(answer);
  if (letter == 'w' && tb->AnswerFits(answer)) {
    const int k = static_cast<uint8_t>(pending[1]);
    // Messung is this very answer, stored by Decode_Parameter above. Status and Programm come from
    // earlier answers, as the table asks for them ahead of the measurements.
    const TQXALC7000Channel& c = tb->Channel(k);
    const Bytes t = MakeTelegram(k, c.Status, c.Programm, c.Messung, HostNow());
    if (t.size() >= 10 && c.Aktiv) {
      telegrams.push_back(t);
      LogFramingHex(SiSerialData, "", t);
    }
  }
  // Every answer releases the next command.
  tb->SendeSequenz();
}

void TQXELV_ALC7000::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  LogFramingHex(SiSerialData, "", chunk);
  std::vector<Bytes> frames;
  FrameStxEtx(chunk, rest, frames, kMaxFrame);
  // One chunk can complete several frames. They are handled in order, and each moves the command
  // sequence one step.
  for (const Bytes& f : frames) HandleAnswer(f, telegrams);
}
