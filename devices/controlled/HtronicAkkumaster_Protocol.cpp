/*
 * Runs the request side of the charger as a walk over numbered steps. A click sets flags for a
 * channel, and SendeSequenz moves the pointer on to the next step whose flag is set, sends that
 * one request and returns; the poll timer puts the pointer back to the start for the next round.
 * Write requests clear their flag when sent, while data requests keep theirs and so repeat in each
 * round. A start whose currents cannot be judged yet is held until CheckVersion has read the
 * charger's variant. A time-out or a closed port ends everything through Cut, which also reports
 * what was never sent.
 */
#include "HtronicAkkumaster_Protocol.h"

#include "DeviceUtils.h"
#include "FieldReader.h"
#include "GlobalUtils.h"
#include "Log.h"
#include "Messages.h"
#include "ReceiveContext.h"
#include "SysUtils.h"
#include "ToolboxPort.h"

#include <algorithm>

namespace {

// These texts are only marked for translation here; the lookup happens when a message is built,
// and %1 is then replaced by C3 or C4.
const char* const kKeineDaten = QX_TRANSLATE_NOOP("TQXAkkumasterLink", "Es werden keine Daten vom AkkuMaster %1 empfangen.");
const char* const kHinweis1 = QX_TRANSLATE_NOOP("TQXAkkumasterLink", "- Stellen Sie sicher dass das Gerät eingeschaltet ist.");
const char* const kHinweis2 = QX_TRANSLATE_NOOP("TQXAkkumasterLink", "- Verbinden Sie das Gerät mit dem PC.");
const char* const kHinweis3 = QX_TRANSLATE_NOOP("TQXAkkumasterLink", "- Bitte das richtige serielle Kabel verwenden.");
const char* const kPortOeffnen = QX_TRANSLATE_NOOP("TQXAkkumasterLink", "Bitte erst den Port in Quorvix öffnen !");
const char* const kTitel = QX_TRANSLATE_NOOP("TQXAkkumasterLink", "Error: Datenempfang");

}  // namespace

TQXAkkumasterLink::TQXAkkumasterLink(IQXReceiveContext& session, bool c4, ICoreHost& host)
    : c4_(c4), link_(kTimeoutMs, c4 ? 10000 : 5000, host), session_(session) {
  // Both callbacks capture this, so the object must stay where it was built for as long as the
  // timers can fire.
  link_.onTimeout = [this] { TimeOutTimer(); };
  link_.onPoll = [this] { DatenHolenTimer(); };
}

// Each C4 channel has its own code range, 40h apart: 14h becomes 54h for k = 1 and 94h for k = 2.
// The version request concerns the whole charger and is the same for all channels.
uint8_t TQXAkkumasterLink::Code(uint8_t c3Code, int k) const {
  if (!c4_ || c3Code == 0x16) return c3Code;
  return static_cast<uint8_t>(c3Code + 0x40 * k);
}

// An explicitly set store wins over the session's device. The result is null when neither is
// available, so callers have to check it.
IAkkumasterAnswers* TQXAkkumasterLink::Answers() const {
  if (answers_) return answers_;
  return dynamic_cast<IAkkumasterAnswers*>(session_.Device());
}

bool TQXAkkumasterLink::AnyRecording() const {
  return std::any_of(recording_.begin(), recording_.begin() + Channels(), [](bool r) { return r; });
}

void TQXAkkumasterLink::ReceiveDone(const Bytes& answer) {
  link_.SetAnswer(answer);
  link_.ReceiveDone();
}

bool TQXAkkumasterLink::SendCode(uint8_t code, const char* what) {
  if (what) SiDevice->LogMessage(what);
  return link_.Send(Bytes(1, static_cast<char>(code)));
}

// Builds the 14h block from the page, clamping each value so that a page out of range still gives
// a valid block. The program and cell list indexes count from 0 but are sent from 1, so
// ZellenIndex 5 goes out as 6. An unknown variant (-1) gets the 2000 mA limit, which is why
// StartStopClick holds a start until the variant is known.
Bytes TQXAkkumasterLink::ParameterBlock(int k) const {
  const TQXAkkumasterPage& p = pages_.at(static_cast<size_t>(k));
  // The charger's variant limits the currents: 0,5 A or 2 A.
  const int limit = stromVariante_ == 0 ? 500 : 2000;
  Bytes b(1, static_cast<char>(Code(0x14, k)));
  b += static_cast<char>(std::clamp(p.Programm, 0, 7) + 1);
  b += static_cast<char>(std::clamp(p.FormierenTage, 1, 30));
  b += static_cast<char>(std::clamp(p.AkkuTyp, 0, 2));
  b += static_cast<char>(std::clamp(p.ZellenIndex, 0, 11) + 1);
  AppendWordBE(b, std::clamp(p.Kapazitaet, 100, 16000));
  AppendWordBE(b, std::clamp(p.Entladestrom, 10, limit));
  AppendWordBE(b, std::clamp(p.Ladestrom, 10, limit));
  return b;
}

// Speicher goes out as it is, without the + 1 that the program index gets. The longest wait,
// 43200, fits a 16-bit word only when that word is read as unsigned.
Bytes TQXAkkumasterLink::RepetitionBlock(int k) const {
  const TQXAkkumasterPage& p = pages_.at(static_cast<size_t>(k));
  Bytes b(1, static_cast<char>(Code(0x24, k)));
  b += static_cast<char>(std::clamp(p.Speicher, 0, 7));
  b += static_cast<char>(std::clamp(p.Wiederholungen, 1, 9));
  AppendWordBE(b, std::clamp(p.Wartezeit, 0, 43200));
  return b;
}

void TQXAkkumasterLink::UpdateTotals(int k) {
  const IAkkumasterAnswers* a = Answers();
  const Bytes empty;
  const Bytes& s = a ? a->StatusAnswer(k) : empty;
  // Bytes beyond the end read as 0. With no answer store or an empty answer the status is
  // therefore 0, the channel counts as inactive and both currents become 0.
  auto at = [&](size_t i) { return i < s.size() ? static_cast<uint8_t>(s[i]) : 0; };
  const uint8_t status = at(1);
  const bool active = (status & 0x80) != 0;
  const size_t kk = static_cast<size_t>(k);
  // Bit 80h means active and bit 02h tells discharging from charging, so one of the two currents
  // is always 0. The value is high byte first in mA: 1 and 244 give 500, shown as 0.5 A.
  if (active && (status & 0x02)) {
    discharge_[kk] = (at(8) * 256 + at(9)) / 1000.0;
    charge_[kk] = 0;
  } else if (active) {
    charge_[kk] = (at(10) * 256 + at(11)) / 1000.0;
    discharge_[kk] = 0;
  } else {
    charge_[kk] = discharge_[kk] = 0;
  }
}

void TQXAkkumasterLink::ShowTotals() {
  double c = 0, d = 0;
  for (int k = 0; k < Channels(); ++k) {
    c += charge_[static_cast<size_t>(k)];
    d += discharge_[static_cast<size_t>(k)];
  }
  if (IAkkumasterView* v = Sink()) v->TotalsChanged(FloatToStr(c) + " A", FloatToStr(d) + " A");
}

void TQXAkkumasterLink::SendeSequenz() {
  if (!TQXRequestLink::PortOpen()) {
    // Only the poll and the recording marks end here; request flags still set stay set.
    link_.StopPolling();
    recording_.fill(false);
    return;
  }
  // Steps with nothing to send are passed in the same call. The loop ends when a request has gone
  // out or the pointer is past the last step, and each sending step moves the pointer on first, so
  // the next call continues behind it.
  for (;;) {
    if (pointer_ <= 1) {
      pointer_ = 2;
      if (!versionRequested_) {
        versionRequested_ = true;
        SendCode(0x16, "16h Kommando: Check Version");
        return;
      }
      continue;
    }
    if (pointer_ > LastStep()) {
      // The C3 clears its totals at the end of the walk, while the C4 does it for each channel at
      // step 10.
      if (!c4_ && !recording_[0]) charge_[0] = discharge_[0] = 0;
      ShowTotals();
      return;
    }
    // Splits the pointer into channel and C3 step. Pointer 15 gives 13 / 9 = 1 and 13 % 9 + 2 = 6,
    // the immediate start of the second channel; pointer 20 gives channel index 2, step 2.
    const int k = (pointer_ - 2) / 9;
    const int step = (pointer_ - 2) % 9 + 2;
    // A start waiting for the current variant writes nothing before the version answer.
    if (held_[static_cast<size_t>(k)] && step <= 6) {
      // The flags stay set, so the skipped writes go out on a later pass once JudgeHeldStarts has
      // lifted the hold. Steps from 7 on are not held back.
      ++pointer_;
      continue;
    }
    // Used in the log only: decimal 64 is the 40h that Code adds per channel.
    const std::string add = c4_ && k > 0 ? " + " + std::to_string(64 * k) : "";
    switch (step) {
      case 2:
        if (F(k, fStop)) {
          F(k, fStop) = false;
          StartRequestSent(k, fStop);
          ++pointer_;
          SendCode(Code(0x13, k), ("13h" + add + " Kommando: Stop").c_str());
          return;
        }
        break;
      case 3:
        if (F(k, fParam)) {
          F(k, fParam) = false;
          StartRequestSent(k, fParam);
          ++pointer_;
          SiDevice->LogMessage("14h" + add + "   Kommando: Schreibe Ladeparameter");
          link_.Send(ParameterBlock(k));
          return;
        }
        break;
      case 4:
        // Passed over, and kept, while the repetitions are off.
        if (F(k, fRepeat) && Page(k).Extra) {
          F(k, fRepeat) = false;
          StartRequestSent(k, fRepeat);
          ++pointer_;
          SiDevice->LogMessage("24h" + add);
          link_.Send(RepetitionBlock(k));
          return;
        }
        break;
      case 5:
        if (F(k, fStart)) {
          F(k, fStart) = false;
          StartRequestSent(k, fStart);
          ++pointer_;
          SendCode(Code(0x15, k), ("15h" + add + " Kommando: Start").c_str());
          return;
        }
        break;
      case 6:
        if (F(k, fStartNow)) {
          F(k, fStartNow) = false;
          StartRequestSent(k, fStartNow);
          ++pointer_;
          SiDevice->LogMessage("19h" + add + " Kommando: CMD_START_NOW");
          const Bytes& a = link_.Answer();
          if (a.size() >= 2 && a[1] != 0) {
            // The charger refused the start: the channel is stopped instead.
            static constexpr int kAfterError[4] = {9, 17, 27, 36};
            pointer_ = kAfterError[k];
            SendCode(Code(0x13, k), nullptr);
          } else {
            SendCode(Code(0x19, k), nullptr);
          }
          return;
        }
        break;
      case 8:
        if (F(k, f11)) {
          ++pointer_;
          SendCode(Code(0x11, k), nullptr);
          return;
        }
        break;
      case 9:
        if (F(k, f21)) {
          ++pointer_;
          SendCode(Code(0x21, k), nullptr);
          return;
        }
        break;
      case 10:
        if (F(k, f12)) {
          ++pointer_;
          // The totals come from the stored status answer and not from the 12h request sent next,
          // so they are as new as the last 11h answer of this channel.
          UpdateTotals(k);
          SendCode(Code(0x12, k), nullptr);
          if (c4_ && !recording_[static_cast<size_t>(k)]) charge_[k] = discharge_[k] = 0;
          return;
        }
        if (c4_ && !recording_[static_cast<size_t>(k)]) charge_[k] = discharge_[k] = 0;
        break;
      default: break;
    }
    ++pointer_;
  }
}

// The box is changed before the view is told, so a view that reports the same value back ends at
// the first line and the handler runs once.
void TQXAkkumasterLink::SetStartStop(int k, bool on) {
  if (box_.at(static_cast<size_t>(k)) == on) return;
  box_[static_cast<size_t>(k)] = on;
  if (IAkkumasterView* v = Sink()) v->StartStopChanged(k, on);
  StartStopClick(k);
}

void TQXAkkumasterLink::StartStopClick(int k) {
  const size_t kk = static_cast<size_t>(k);
  // A missing port counts as a closed one. The box is then taken back directly, without the
  // handler, so nothing is recorded or stopped.
  IToolboxPort* port = ToolboxPort();
  // Checking needs an open port; unchecking works on a closed one (the port close resets the boxes).
  if (box_[kk] && (!port || port->PortStatus() == 0)) {
    box_[kk] = false;
    if (IAkkumasterView* v = Sink()) v->StartStopChanged(k, false);
    ShowMessageBox(TMsgKind::Warning, TranslateText("TQXAkkumasterLink", kPortOeffnen), "Quorvix", mbOK);
    return;
  }
  if (box_[kk]) {
    recording_[kk] = true;
    if (Page(k).PCStart) {
      startGiven_[kk] = true;
      // The list of sent requests starts empty for each new start; otherwise UnsentLines would
      // count requests of an earlier start as sent.
      startSent_[kk].fill(false);
      F(k, fStop) = F(k, fParam) = F(k, fStart) = true;
      F(k, fStartNow) = c4_;
      if (Page(k).Extra) F(k, fRepeat) = true;
      F(k, fStep7) = false;
      // The currents go out only once the charger has told what it takes: the cycle asks first.
      if (stromVariante_ < 0) {
        held_[kk] = true;
        // Makes the next pass through pointer 1 ask for the version again, even if it was asked
        // before. Without that no answer might come to lift the hold.
        versionRequested_ = false;
      }
    }
    F(k, f11) = F(k, f21) = F(k, f12) = true;
    // When another channel already polls, the new flags simply wait for the running walk to reach
    // them. Otherwise the first request goes out at once and not only after a full poll interval.
    if (!link_.Polling()) {
      pointer_ = 1;
      SendeSequenz();
      link_.StartPolling();
    }
    return;
  }
  recording_[kk] = false;
  held_[kk] = false;
  // A start not through ends with the stop: the stop alone is what the user gave now.
  startGiven_[kk] = false;
  for (const Flag f : {fParam, fRepeat, fStart, fStartNow}) F(k, f) = false;
  if (OhneAufzeichnungStoppen) F(k, fStop) = true;
  F(k, f11) = F(k, f21) = F(k, f12) = false;
  if (IAkkumasterAnswers* a = Answers()) a->ResetKanal(k);
  // Another C4 channel still records, so the cycle goes on and sends this channel's stop when the
  // pointer gets there.
  if (c4_ && AnyRecording()) return;
  link_.StopPolling();
  // Jumps straight to the stop step, for example 29 for k = 3. The value 99 lies past the last
  // step of both chargers, so the call below then only updates the totals.
  pointer_ = OhneAufzeichnungStoppen ? StopStep(k) : 99;
  SendeSequenz();
}

void TQXAkkumasterLink::StopClick(int k) {
  // Read before SetStartStop, which clears the box.
  const bool wasChecked = box_.at(static_cast<size_t>(k));
  SetStartStop(k, false);
  // A checked box has sent the stop already through its handler, and the click does not send it
  // a second time: one click, one stop on the line. A repeated stop ends nothing more and only
  // holds up the sequence by one more request and its answer.
  if (wasChecked) return;
  startGiven_[static_cast<size_t>(k)] = false;
  for (const Flag f : {fParam, fRepeat, fStart, fStartNow}) F(k, f) = false;
  F(k, fStop) = true;
  if (c4_ && AnyRecording()) return;
  link_.StopPolling();
  pointer_ = StopStep(k);
  SendeSequenz();
}

void TQXAkkumasterLink::SetExtra(int k, bool on) {
  Page(k).Extra = on;
  // Switching off withdraws a 24h request still waiting. Switching on sets no flag, so the
  // repetitions go out with the next start.
  if (!on) F(k, fRepeat) = false;
}

void TQXAkkumasterLink::DatenHolenTimer() {
  // A walk not finished by now starts over. Its unsent write requests keep their flags and are met
  // again from the beginning.
  pointer_ = 1;
  SendeSequenz();
}

void TQXAkkumasterLink::TimeOutTimer() {
  link_.StopTimeout();
  if (!link_.Answer().empty()) return;
  SiDevice->LogWarning("Serielle Daten kommen nicht an !");
  // Cut runs before the message box opens, so polling has ended by the time the user reads it, and
  // it returns the unsent lines while they can still be told.
  const std::vector<std::string> unsent = Cut();
  std::string text = TranslateText("TQXAkkumasterLink", kKeineDaten);
  const size_t p = text.find("%1");
  if (p != std::string::npos) text.replace(p, 2, c4_ ? "C4" : "C3");
  text += "\r\n\r\n";
  for (const char* line : {kHinweis1, kHinweis2, kHinweis3}) text += "\n\r" + TranslateText("TQXAkkumasterLink", line);
  for (const std::string& line : unsent) text += "\r\n\r\n" + line;
  ShowMessageBox(TMsgKind::Error, text, TranslateText("TQXAkkumasterLink", kTitel), mbOK);
}

void TQXAkkumasterLink::StopTimers() {
  link_.StopTimeout();
  link_.StopPolling();
}

// Must be called after the flag of f is cleared, because the check below counts flags still set;
// called earlier, the last request would leave the start open for good. A stop given without a
// start is not tracked here.
void TQXAkkumasterLink::StartRequestSent(int k, Flag f) {
  const size_t kk = static_cast<size_t>(k);
  if (!startGiven_[kk]) return;
  startSent_[kk][f] = true;
  // Through once nothing of it waits any more.
  if (!F(k, fStop) && !F(k, fParam) && !F(k, fRepeat) && !F(k, fStart) && !F(k, fStartNow)) startGiven_[kk] = false;
}

std::vector<std::string> TQXAkkumasterLink::UnsentLines() const {
  // Indexed by Flag. The empty entries belong to step 7 and the data requests, which are never
  // listed.
  static const char* const kNames[kFlags] = {
      QX_TRANSLATE_NOOP("TQXAkkumasterLink", "Stop"), QX_TRANSLATE_NOOP("TQXAkkumasterLink", "Ladeparameter"),
      QX_TRANSLATE_NOOP("TQXAkkumasterLink", "Programmwiederholungen"), QX_TRANSLATE_NOOP("TQXAkkumasterLink", "Start"),
      QX_TRANSLATE_NOOP("TQXAkkumasterLink", "Sofortstart"), "", "", "", ""};
  std::vector<std::string> lines;
  for (int k = 0; k < Channels(); ++k) {
    const size_t kk = static_cast<size_t>(k);
    const auto& f = flags_[kk];
    const std::string channel =
        Substitute(TranslateText("TQXAkkumasterLink", "Kanal %1: "), {std::to_string(k + 1)});
    if (startGiven_[kk]) {
      std::vector<std::string> sent, unsent;
      for (const Flag g : {fStop, fParam, fRepeat, fStart, fStartNow}) {
        // A request neither sent nor waiting was not part of this start, such as the immediate
        // start on a C3, and appears in neither list. If stop and parameters are out and the start
        // still waits, the line names the first two as sent and the last as unsent.
        if (startSent_[kk][g]) sent.push_back(TranslateText("TQXAkkumasterLink", kNames[g]));
        else if (f[g]) unsent.push_back(TranslateText("TQXAkkumasterLink", kNames[g]));
      }
      const std::string start = TranslateText("TQXAkkumasterLink", "PC initiierter Start");
      if (!unsent.empty()) lines.push_back(channel + (sent.empty() ? NotSentLine(start) : PartlySentLine(start, sent, unsent)));
    } else if (f[fStop]) {
      lines.push_back(channel + NotSentLine("S T O P"));
    }
  }
  return lines;
}

std::vector<std::string> TQXAkkumasterLink::Cut() {
  // Collected first, because the flags it reads are cleared below.
  std::vector<std::string> unsent = UnsentLines();
  link_.StopWaiting();
  link_.StopPolling();
  for (auto& f : flags_) f.fill(false);
  held_.fill(false);
  startGiven_.fill(false);
  recording_.fill(false);
  // Past the last step, so a further SendeSequenz call sends nothing until a click or the poll
  // sets the pointer again.
  pointer_ = LastStep() + 1;
  for (int k = 0; k < Channels(); ++k) {
    if (!box_[static_cast<size_t>(k)]) continue;
    // Cleared directly and not through SetStartStop, whose handler would queue a stop request and
    // try to send it.
    box_[static_cast<size_t>(k)] = false;
    if (IAkkumasterView* v = Sink()) v->StartStopChanged(k, false);
  }
  return unsent;
}

void TQXAkkumasterLink::PortClosed() {
  const std::vector<std::string> unsent = Cut();
  TellUnsent(PortClosedCause(), unsent);
}

void TQXAkkumasterLink::Release() {
  // Unlike Cut, leaving the device stops just the timers: flags, boxes and recording marks keep
  // their state.
  const std::vector<std::string> unsent = UnsentLines();
  StopTimers();
  TellUnsent(DeviceLeftCause(), unsent);
}

std::vector<std::string> TQXAkkumasterLink::VersionLines(const Bytes& v) const {
  // Bytes missing from a short answer read as 0. The year is a two-byte value, high byte first: 7
  // and 213 give 7 * 256 + 213 = 2005.
  auto at = [&](size_t i) { return i < v.size() ? static_cast<int>(static_cast<uint8_t>(v[i])) : 0; };
  auto T = [](const char* german) { return TranslateText("TQXAkkumasterLink", german); };
  const std::string n = "\r\n  ";
  std::string head = T(QX_TRANSLATE_NOOP("TQXAkkumasterLink", "AkkuMaster %1 Stati ..."));
  if (const size_t p = head.find("%1"); p != std::string::npos) head.replace(p, 2, c4_ ? "C4" : "C3");
  return {
      head + "\r\n",
      T(QX_TRANSLATE_NOOP("TQXAkkumasterLink", "Versionsnummer : ")) + n + std::to_string(at(1)) + "." +
          std::to_string(at(2)),
      T(QX_TRANSLATE_NOOP("TQXAkkumasterLink", "Datum : ")) + n + std::to_string(at(3)) + "." + std::to_string(at(4)) +
          "." + std::to_string(at(5) * 256 + at(6)),
      T(QX_TRANSLATE_NOOP("TQXAkkumasterLink", "Stromvariante : ")) + n + std::to_string(at(7)) +
          T(QX_TRANSLATE_NOOP("TQXAkkumasterLink", "  [0 = 0,5A / 1 = 2A]")),
      T(QX_TRANSLATE_NOOP("TQXAkkumasterLink", "Frontplattenvariante : ")) + n + std::to_string(at(8)) +
          T(QX_TRANSLATE_NOOP("TQXAkkumasterLink", "  [0 = 6 Tasten / 1 = 4 Tasten]")),
      T(QX_TRANSLATE_NOOP("TQXAkkumasterLink", "Typ : ")) + n + std::to_string(at(9)) + "  [0 = AMC2, AMC3 / 1 = AMC4)]",
      T(QX_TRANSLATE_NOOP("TQXAkkumasterLink", "Sprachversion : ")) + n + std::to_string(at(10)) +
          T(QX_TRANSLATE_NOOP("TQXAkkumasterLink", "  [0 = Deutsch / 1 = Englisch)]")),
  };
}

void TQXAkkumasterLink::CheckVersion(const Bytes& version) {
  SiDevice->LogLazy(TSiLevel::Message, [&] { return "Version: " + StrToHex(version); });
  // A short answer changes nothing, so a held start goes on waiting.
  if (version.size() < 11) return;
  const int variant = static_cast<uint8_t>(version[7]);
  // A value other than 0 or 1 counts as unknown. Held starts are then judged against 2000 mA, the
  // view gets no VariantLearned, and the next start asks for the version again.
  stromVariante_ = variant <= 1 ? variant : -1;
  // Needs the variant set just above, and runs before the view is told so that the refused
  // channels can be passed along.
  const std::vector<int> refused = JudgeHeldStarts();
  if (IAkkumasterView* v = Sink()) {
    v->StatusChanged(VersionLines(version));
    if (stromVariante_ >= 0) v->VariantLearned(stromVariante_, refused);
  }
}

std::vector<int> TQXAkkumasterLink::JudgeHeldStarts() {
  std::vector<int> refused;
  const int limit = stromVariante_ == 0 ? 500 : 2000;
  for (int k = 0; k < Channels(); ++k) {
    const size_t kk = static_cast<size_t>(k);
    if (!held_[kk]) continue;
    held_[kk] = false;
    const TQXAkkumasterPage& p = Page(k);
    // The page is read now, so a current changed since the click counts with its new value. With
    // variant 0 a charge current of 700 mA is over 500 and refuses the start; a start that fits
    // keeps its flags and goes out as the walk reaches them.
    if (p.Ladestrom <= limit && p.Entladestrom <= limit) continue;
    refused.push_back(k);
    startGiven_[kk] = false;
    // The data requests go off too, and so does the stop, so a refused channel has nothing left to
    // send.
    for (const Flag f : {fStop, fParam, fRepeat, fStart, fStartNow, f11, f21, f12}) F(k, f) = false;
    recording_[kk] = false;
    box_[kk] = false;
    if (IAkkumasterView* v = Sink()) v->StartStopChanged(k, false);
  }
  // The poll is shared by all channels and ends only when none of them records any more.
  if (!refused.empty() && !AnyRecording()) link_.StopPolling();
  return refused;
}
