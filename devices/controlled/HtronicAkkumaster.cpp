/*
 * Turns the charger's binary answers into joined telegrams and reads values, data set limits and
 * energy from them. FrameChunk cuts the received bytes into answers; HandleAnswer stores each by
 * code and channel and builds a telegram once a channel holds its three parts. Decode then works
 * on fixed offsets in that telegram, for the live rows as well as for replay. Split, last time and
 * energy are kept per channel, so records of different channels may alternate, but those of one
 * channel must come in order.
 */
#include "HtronicAkkumaster.h"

#include "DeviceDecisions.h"
#include "DeviceServices.h"
#include "FieldReader.h"
#include "Framing.h"
#include "GlobalUtils.h"
#include "HtronicAkkumaster_Protocol.h"
#include "LiveHelpers.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramState.h"
#include "ReceiveContext.h"
#include "SysUtils.h"

namespace {

// Answers that clear the stored 21h and 12h answers.
bool ClearsAnswers(uint8_t c) {
  // 11h is in this list, so a new status answer also starts a new round: 21h and 12h must both
  // arrive after it before the next telegram can be built.
  return c == 0x11 || c == 0x13 || c == 0x14 || c == 0x15 || c == 0x17 || c == 0x19 || c == 0x24;
}

bool KnownCode(uint8_t c) { return (c >= 0x11 && c <= 0x17) || c == 0x19 || c == 0x21 || c == 0x24; }

// The answer's length by its code (the C4's channel bits masked off).
TQXAnswerLength AnswerLength(uint8_t first, bool c4) {
  const uint8_t c = c4 ? static_cast<uint8_t>(first & 0x3F) : first;
  // The version code has no channel on the C4: 56h masks to 16h but is refused, as only the plain
  // byte 16h is accepted.
  if (!KnownCode(c) || (c4 && c == 0x16 && first != 0x16) || (!c4 && first != c)) return {};
  // The three exact lengths fix the telegram layout: 14 + 5 + 16 = 35, so the 21h part starts at
  // 14, the 12h part at 19, CR LF at 35 and the time at 37. A changed length here shifts the
  // offsets used by DatenGueltig, IsGraphicData and Decode.
  switch (c) {
    case 0x11: return TQXAnswerLength::Exactly(14);
    case 0x21: return TQXAnswerLength::Exactly(5);
    case 0x12: return TQXAnswerLength::Exactly(16);
    case 0x16: return TQXAnswerLength::AtLeastRest(11);
    default: return TQXAnswerLength::WholeRest();
  }
}

// The position in the table is the error code from the telegram, so rows must keep their order.
// The number inside a text is not that code: code 9 gives the text that ends in 98.
const char* const kErrors[18] = {
    "Keine Probleme",
    "Akku defekt! bzwZel.-Zahl falsch (ERROR_TYP_FATAL, 1)",
    "Akku verpolt! Ueberpruefen! (ERROR_TYP_WARNING, 2)",
    "Zellenzahl ueberpruefen! (ERROR_TYP_WARNING, 3)",
    "Lade-Schluss-Spgnicht erreicht (ERROR_TYP_ERROR, 4)",
    "Ladezeit ueberschritten (ERROR_TYP_ERROR, 5)",
    "Anschluss Ladek-abel/Kurzschluss (ERROR_TYP_WARNING, 6)",
    "Akku voll oder Akku hochohmig (ERROR_TYP_ERROR, 7)",
    "Kein Akku angeschlossen! (ERROR_TYP_ERROR, 8)",
    "Sicherung defektPruefen/erneuern (ERROR_TYP_FATAL, 98)",
    "EEPROM defekt, anService wenden (ERROR_TYP_FATAL, 99)",
    "Programm beendetKein Akku ang. (ERROR_TYP_FATAL, 8)",
    "Kein Akku angeschlossen! (ERROR_TYP_ERROR, 8)",
    "Warnung 70: Zeitueberschr. (ERROR_TYP_WARNING, 70)",
    "Warnung 71: Delta U  (ERROR_TYP_WARNING, 71)",
    "Warnung 72: Spannung zu hoch (ERROR_TYP_WARNING, 72)",
    "Warnung 73: Ladestrom (ERROR_TYP_WARNING, 73)",
    "Kühlkörper-Temp.zu hoch ! (ERROR_TYP_FATAL, 17)",
};

// The result can be null, so callers test it before use; framing and telegram building go on
// without a toolbox.
TQXAkkumasterLink* Toolbox(uint8_t type) { return ToolboxService<TQXAkkumasterLink>(type); }

}  // namespace

std::string AkkumasterErrorText(uint8_t code) { return code < 18 ? kErrors[code] : ""; }

// With none of the three mode bits set only the suffix is left, with its leading blank: 80h gives
// " [aktiv]". 8Ah has the bits for discharging and trickle charging and gives "Erhaltungsladen
// [aktiv]".
std::string AkkumasterStatusText(uint8_t s) {
  std::string t;
  if (s & 0x01) t = QX_TRANSLATE_NOOP("LiveDaten", "Laden");
  if (s & 0x02) t = QX_TRANSLATE_NOOP("LiveDaten", "Entladen");
  if (s & 0x08) t = QX_TRANSLATE_NOOP("LiveDaten", "Erhaltungsladen");
  return t + ((s & 0x80) ? " [aktiv]" : " [inaktiv]");
}

// The framer's function copies the flag instead of reading the member, so it does not depend on
// this object or on the order in which the members are built.
TQXHtronicAkkumaster::TQXHtronicAkkumaster(bool c4)
    : c4_(c4), tag_(c4 ? " (Akkumaster C4)" : " (Akkumaster C3)"),
      framer_([c4](uint8_t first) { return AnswerLength(first, c4); }) {
  LogCreate(c4 ? "TQXHtronicAkkumasterC4" : "TQXHtronicAkkumasterC3");
}

// Four values come from the telegram (time, voltage, current, charge) and two are computed (power,
// energy). The number must match the output loop in KonvertierenGeratedaten.
int32_t TQXHtronicAkkumaster::DatenelementeAnzahl(int32_t) {
  SiDevice->LogLazy(TSiLevel::Debug, [&] { return std::string("DatenelementeAnzahl : 4 + 2") + tag_; });
  return 6;
}

// Maps only the 11h codes, because a joined telegram starts with that answer. 61h, a 21h answer of
// channel 1, would give 0 here; HandleAnswer therefore takes the channel from the top two bits.
int TQXHtronicAkkumaster::ChannelOf(uint8_t first) const {
  if (!c4_) return 0;
  switch (first) {
    case 0x51: return 1;
    case 0x91: return 2;
    case 0xD1: return 3;
    default: return 0;
  }
}

uint8_t TQXHtronicAkkumaster::GetDatenKanal(const Bytes& t) {
  return static_cast<uint8_t>(t.empty() ? 0 : ChannelOf(static_cast<uint8_t>(t[0])));
}

bool TQXHtronicAkkumaster::DatenGueltig(const Bytes& t) {
  bool ok = t.size() == kTelegram;
  if (ok) {
    // The code bytes of the three parts must agree on the channel. With 91h first, k is 2 and 80h
    // is added, so A1h is needed at 14 and 92h at 19.
    const uint8_t a = static_cast<uint8_t>(t[0]), b = static_cast<uint8_t>(t[14]), c = static_cast<uint8_t>(t[19]);
    const int k = c4_ ? (a >> 6) : 0;
    const uint8_t add = static_cast<uint8_t>(0x40 * k);
    ok = (c4_ || a == 0x11) && a == 0x11 + add && b == 0x21 + add && c == 0x12 + add;
  }
  return LogDatenGueltig(ok, tag_);
}

bool TQXHtronicAkkumaster::IsLogData(const Bytes& t) {
  const TQXFieldReader f(t);
  const uint8_t a = f.Byte(0), s = f.Byte(1);
  const bool first = c4_ ? (a == 0x11 || a == 0x51 || a == 0x91 || a == 0xD1) : a == 0x11;
  bool log = first && (s & 0x80);
  // The C3 must also be charging or discharging. Status 88h, active trickle charging, is therefore
  // logged on the C4 but not on the C3.
  if (!c4_) log = log && (s & 0x03);
  return LogIsLogData(log, tag_);
}

bool TQXHtronicAkkumaster::IsGraphicData(const Bytes& t) {
  const TQXFieldReader f(t);
  const uint8_t a = f.Byte(0);
  const bool first = c4_ ? (a == 0x11 || a == 0x51 || a == 0x91 || a == 0xD1) : a == 0x11;
  return first && f.Is(35, '\r') && f.Is(36, '\n');
}

TQXAkkumasterValues TQXHtronicAkkumaster::Decode(const Bytes& t) const {
  const TQXFieldReader f(t);
  TQXAkkumasterValues v;
  v.Time = static_cast<int>(f.Decimal(37, 6));
  v.Status = f.Byte(1);
  v.Error = f.Byte(2);
  const bool active = v.Status & 0x80;
  // An inactive channel keeps 0 A, and with it 0 W. Discharge current is taken from the 11h part,
  // any other current from the 21h part; both are in mA.
  if (active) v.Ampere = ((v.Status & 0x02) ? f.WordBE(8) : f.WordBE(17)) / 1000.0;
  // One step is 5 mV: a raw value of 2500 gives 12.5 V.
  v.Volt = f.WordBE(24) / 200.0;
  // The 12h part has separate counters for the two directions; the charging bit picks the second
  // one, everything else reads the first.
  v.Charge = (v.Status & 0x01) ? f.WordBE(22) : f.WordBE(20);
  v.Power = v.Volt * v.Ampere;
  return v;
}

bool TQXHtronicAkkumaster::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  const TQXFieldReader f(record);
  ChannelState& s = state_[static_cast<size_t>(ChannelOf(f.Byte(0)))];
  const int time = static_cast<int>(f.Decimal(37, 6));
  const bool charging = f.Byte(1) & 0x01;
  // The C3 counts 5 s per telegram, so a difference of 5 continues the data set and 10 starts a
  // new one, in either direction. The C4 steps by 10 s and is left out of this test, or each of
  // its records would split.
  const bool own = first || time == 0 || charging != s.LastCharging || (!c4_ && std::abs(time - s.LastTime) > 5);
  const bool result = s.Split.Judge(view, own);
  s.LastCharging = charging;
  s.LastTime = time;
  if (result) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz") + tag_);
  return result;
}

void TQXHtronicAkkumaster::DatensatzName(const Bytes& record, std::string& name) {
  // "Entaden" as the charger's program names it.
  name = (TQXFieldReader(record).Byte(1) & 0x01) ? "Laden" : "Entaden";
}

void TQXHtronicAkkumaster::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram,
                                                   int32_t recordIndex, uint32_t, int32_t, LiveDisplays& live,
                                                   TQXValues& values) {
  const TQXAkkumasterValues v = Decode(telegram);
  const TGridNumber volt = FloatNumber(v.Volt, "0.000", " V");
  const TGridNumber amp = FloatNumber(v.Ampere, "0.000", " A");
  const TGridNumber mah = FloatNumber(v.Charge, "0", " mAh");
  if (updateLive) {
    TQXLiveBlock block(live, {v.Volt, v.Ampere, v.Charge, v.Power}, TQXNumberDigits{volt, amp, mah}, 7);
    block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladezeit"), FormatNumber(v.Time, "%6d"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), FormatNumber(v.Volt, "%5.2f V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), FormatNumber(v.Ampere, "%5.2f A"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), FormatNumber(v.Power, "%5.2f W"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FormatNumber(static_cast<int>(v.Charge), "%6d mAh"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Status"), AkkumasterStatusText(v.Status))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Error"), AkkumasterErrorText(v.Error));
  }
  // The energy sum belongs to replay only. A live call ends here and leaves the sum and the output
  // values untouched.
  if (!replay) return;
  ChannelState& s = state_[static_cast<size_t>(GetDatenKanal(telegram))];
  // Record 0 restarts the sum, so replaying the same data set again does not add to the earlier
  // result.
  if (recordIndex == 0) s.Energy = 0;
  s.Energy += v.Power;
  // Sums power over the telegram spacing and converts to Wh. On the C4, 360 telegrams of 10 W sum
  // to 3600; times 10 s, divided by 3600, that is 10 Wh for one hour.
  const double energy = c4_ ? s.Energy * 10 / 3600 : s.Energy * 5 / 3600;
  const double out[6] = {static_cast<double>(v.Time), v.Volt, v.Ampere, v.Charge, v.Power, energy};
  for (size_t i = 0; i < 6; ++i) {
    values[i].Value = out[i];
    values[i].Valid = true;
  }
  SetFloatPanelLines(live, {volt, amp, mah});
}

void TQXHtronicAkkumaster::HandleAnswer(const Bytes& answer, std::vector<Bytes>& telegrams) {
  // The answer must hold at least one byte, as its code is read without a length check.
  const uint8_t first = static_cast<uint8_t>(answer[0]);
  const uint8_t cmd = c4_ ? static_cast<uint8_t>(first & 0x3F) : first;
  const int ch = c4_ ? first >> 6 : 0;
  const size_t k = static_cast<size_t>(ch);
  if (cmd == 0x11) AntwortA[k] = answer;
  else if (cmd == 0x21) AntwortB[k] = answer;
  else if (cmd == 0x12) AntwortC[k] = answer;
  else if (cmd == 0x16) AntwortVersion = answer;

  TQXAkkumasterLink* tb = Toolbox(DeviceType);
  if (tb && tb->Wartet()) {
    tb->ReceiveDone(answer);
    if (first == 0x16) tb->CheckVersion(answer);
  }
  // Clears the parts of all channels, not only the one that answered. The 11h answer stored above
  // survives, while the older 21h and 12h parts can no longer be joined to it.
  if (ClearsAnswers(cmd)) {
    for (auto& b : AntwortB) b.clear();
    for (auto& c : AntwortC) c.clear();
  }
  for (int c = 0; c < Channels(); ++c) {
    const size_t cc = static_cast<size_t>(c);
    if (AntwortA[cc].empty() || AntwortB[cc].empty() || AntwortC[cc].empty()) continue;
    const std::string counter =
        c4_ ? CountTelegram(Context().State(), c + 1, 20000, 10, 0) : CountTelegram(Context().State(), 1, 10000, 5, 0);
    telegrams.push_back(AntwortA[cc] + AntwortB[cc] + AntwortC[cc] + "\r\n" + counter);
    LogFramingHex(SiSerialData, "", telegrams.back());
  }
  // The next request goes out last, after the answer has been stored, reported and joined.
  if (tb) tb->SendeSequenz();
}

void TQXHtronicAkkumaster::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  LogFramingHex(SiSerialData, "", chunk);
  std::vector<Bytes> answers;
  framer_.Frame(chunk, rest, answers);
  for (const Bytes& a : answers) HandleAnswer(a, telegrams);
}

void TQXHtronicAkkumaster::ResetKanal(int k) {
  if (k < 0 || k >= Channels()) return;
  // Only the C3 compares the times of neighbouring records. Its last time goes back to 0 together
  // with the counter, so that a first time of 5 s is not taken for a jump.
  if (!c4_) state_[0].LastTime = 0;
  if (TQXAkkumasterLink* tb = Toolbox(DeviceType)) {
    tb->RecordingOff(k);
    tb->SetStartStop(k, false);
  }
  Context().State().TelegrammZaehler[static_cast<size_t>(k)] = 0;
}

void TQXHtronicAkkumaster::DeviceCleanupOnClose(IQXDevicePort&) {
  // On the C3, closing the port changes neither recording nor the time count.
  if (!c4_) return;
  // The toolbox's cut first: it unchecks the boxes and stops its timers without asking for a stop
  // of its own (unchecking through the box's handler would turn a start cut short into a stop).
  if (TQXAkkumasterLink* tb = Toolbox(DeviceType)) tb->PortClosed();
  for (int k = 0; k < 4; ++k) ResetKanal(k);
}
