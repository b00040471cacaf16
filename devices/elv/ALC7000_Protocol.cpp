/*
 * Runs the exchange with the charger from one table in which an entry's position carries its
 * meaning: 0..3 stop, 4..7 start, 8..31 writes, 32..43 permanent requests, 44..63 reads, 64..67
 * "S". A click rebuilds the commands from the pages, marks its entries and starts a walk, or
 * leaves them to the next walk while a channel runs. The send callback records what went out; the
 * answer then passes through Decode_Parameter before SendeSequenz sends the next command. A
 * time-out or a closed port ends the exchange through EndExchange, which names what was not sent.
 */
#include "ALC7000_Protocol.h"

#include "ElvLink.h"
#include "FieldReader.h"
#include "GlobalUtils.h"
#include "Log.h"
#include "Messages.h"
#include "SysUtils.h"
#include "ToolboxPort.h"

#include <algorithm>

namespace {

const char* const kCtx = "TQXALC7000Link";
const char* const kAntwortetNicht = QX_TRANSLATE_NOOP(
    "TQXALC7000Link",
    "Der Lader antwortet nicht.\r\n\r\nEntweder ist der falsche Port eingestellt, \r\nder Treiber nicht korrekt "
    "installiert\r\noder das Gerät nicht betriebsbereit.");

// Descriptions; the channel name follows.
const char* const kStop = "STOP";
const char* const kStart = "START";
// The order is that of TQXALC7000Field and of the writes in SetSendStrings, because the flags per
// field are indexed by an entry's place in its group of six.
const char* const kSetzen[6] = {
    QX_TRANSLATE_NOOP("TQXALC7000Link", "Programm setzen"), QX_TRANSLATE_NOOP("TQXALC7000Link", "Zellenanzahl setzen"),
    QX_TRANSLATE_NOOP("TQXALC7000Link", "Ladestrom setzen"), QX_TRANSLATE_NOOP("TQXALC7000Link", "Entladestrom setzen"),
    QX_TRANSLATE_NOOP("TQXALC7000Link", "Nennkapazität setzen"), QX_TRANSLATE_NOOP("TQXALC7000Link", "Akkutyp setzen")};
const char* const kAbfragen[3] = {QX_TRANSLATE_NOOP("TQXALC7000Link", "Kanalstatus abfragen"),
                                  QX_TRANSLATE_NOOP("TQXALC7000Link", "Programm abrufen"),
                                  QX_TRANSLATE_NOOP("TQXALC7000Link", "Messwerte abrufen")};
const char* const kAbrufen[5] = {
    QX_TRANSLATE_NOOP("TQXALC7000Link", "Zellenanzahl abrufen"), QX_TRANSLATE_NOOP("TQXALC7000Link", "Ladestrom abrufen"),
    QX_TRANSLATE_NOOP("TQXALC7000Link", "Entladestrom abrufen"),
    QX_TRANSLATE_NOOP("TQXALC7000Link", "Nennkapazität abrufen"), QX_TRANSLATE_NOOP("TQXALC7000Link", "Akkutyp abrufen")};
const char* const kZustand = QX_TRANSLATE_NOOP("TQXALC7000Link", "Zustand des am Kanal");

// The channel goes in as a raw byte 0..3, not as a digit. Each parameter keeps its low byte, so a
// word is passed as its high part and itself: 1500 becomes 05 DC.
Bytes Cmd(char letter, int k, std::initializer_list<int> params = {}) {
  Bytes b{letter, static_cast<char>(k)};
  for (int p : params) b += static_cast<char>(p & 0xFF);
  return b;
}

}  // namespace

// The callbacks set here hold the address of this object, so it must stay where it was built.
TQXALC7000Link::TQXALC7000Link(ICoreHost& host)
    : table_(std::vector<Command>(kEntries), host), poll_(host.CreateTimer()) {
  table_.SetTimeout(kTimeoutMs);
  table_.onTimeout = [this] { TimeOutTimer(); };
  table_.send = [this](size_t i, const Command& c) {
    const int p = static_cast<int>(i);
    if (CheckPortStatus()) {
      SiDevice->LogLazy(TSiLevel::Message, [&] { return "WRITE : " + StrToHex(c.cmd); });
      if (IToolboxPort* port = ToolboxPort()) {
        port->Write(ElvCommandFrame(c.cmd));
        port->ShowSending();
      }
    }
    Caption(Description(p));
    // From here on the driver takes an answer as the reply to this command.
    pending_ = c.cmd;
    // A "Setzen" write gone out: the answers may fill its control again.
    if (p >= 8 && p < 32) {
      // Entry 21, for example, gives (21 - 8) / 6 = 2 and (21 - 8) % 6 = 1: the cell count of K3.
      setPending_[static_cast<size_t>((p - 8) / 6)][static_cast<size_t>((p - 8) % 6)] = false;
      setzenSent_[static_cast<size_t>((p - 8) / 6)][static_cast<size_t>((p - 8) % 6)] = true;
    }
    if (IALC7000View* v = Sink()) v->ProgressChanged(p, std::to_string(p + 1) + " / " + std::to_string(kEntries));
    // A channel counts as stopped when its stop is sent, not when it is clicked. Until then the
    // poll has to go on, because its next walk is what carries the waiting stop out.
    if (p < 4) {
      channels_[static_cast<size_t>(p)].Aktiv = false;
      if (!AnyActive()) poll_->SetEnabled(false);
    }
  };
  poll_->SetInterval(kPollMs);
  poll_->SetOnTimer([this] { DatenHolenTimer(); });
  // A position at the end means that no walk is running, which DatenHolenTimer needs before it
  // starts one.
  table_.SetPosition(kEntries);
  SetSendStrings();
  // Until the first read-out only the permanent requests wait.
  for (int i = 32; i <= 43; ++i) table_.Drop(static_cast<size_t>(i));
}

// Comes before each marking, since the commands carry values from the pages and both the user and
// the answers change those. The clamps keep what is sent in range whatever a page holds.
void TQXALC7000Link::SetSendStrings(int setzenChannel) {
  for (int k = 0; k < 4; ++k) {
    const TQXALC7000Page& p = pages_[static_cast<size_t>(k)];
    const std::string ch = " K" + std::to_string(k + 1);
    auto set = [&](int i, Bytes cmd, const std::string& text) {
      Command& c = table_[static_cast<size_t>(i)];
      // A "Setzen" waiting for the cycle goes out as it was built at its click.
      const bool waitingWrite = i >= 8 && i < 32 && c.use && k != setzenChannel;
      if (!waitingWrite) c.cmd = std::move(cmd);
      descriptions_[static_cast<size_t>(i)] = text + ch;
    };
    auto T = [](const char* german) { return TranslateText(kCtx, german); };
    set(k, Cmd('A', k, {0}), "");
    set(4 + k, Cmd('A', k, {1}), "");
    // "K1 STOP", "K1 START": the channel name first.
    descriptions_[static_cast<size_t>(k)] = ch.substr(1) + " " + kStop;
    descriptions_[static_cast<size_t>(4 + k)] = ch.substr(1) + " " + kStart;
    const int laden = std::clamp(p.Ladestrom, 1, k < 2 ? 3500 : 1000);
    const int entladen = std::clamp(p.Entladestrom, 1, 3500);
    // 2500 mAh is sent as 250, the bytes 00 FA. The division drops what lies below a step, so 105
    // mAh is sent as 10.
    const int w = std::clamp(p.Kapazitaet, kMinCapacity, kMaxCapacity) / kCapacityStep;
    const int base = 8 + 6 * k;
    set(base, Cmd('F', k, {std::clamp(p.Funktion, 0, 5)}), T(kSetzen[0]));
    set(base + 1, Cmd('U', k, {std::clamp(p.Zellen, 1, 20)}), T(kSetzen[1]));
    set(base + 2, Cmd('I', k, {laden >> 8, laden}), T(kSetzen[2]));
    set(base + 3, Cmd('E', k, {entladen >> 8, entladen}), T(kSetzen[3]));
    set(base + 4, Cmd('K', k, {w >> 8, w}), T(kSetzen[4]));
    set(base + 5, Cmd('T', k, {std::clamp(p.AkkuTyp, 0, 1)}), T(kSetzen[5]));
    set(32 + k, Cmd('a', k), T(kAbfragen[0]));
    set(36 + k, Cmd('f', k), T(kAbfragen[1]));
    set(40 + k, Cmd('w', k), T(kAbfragen[2]));
    // Five reads for six controls: the program comes with the permanent "f" request. K3 (k = 2)
    // has the entries 54..58.
    const char letters[5] = {'u', 'i', 'e', 'k', 't'};
    for (int j = 0; j < 5; ++j) set(44 + 5 * k + j, Cmd(letters[j], k), T(kAbrufen[j]));
    set(64 + k, Cmd('S', k), T(kZustand));
  }
  // The permanent requests are entered with false, where Mark passes true for commands that are
  // asked for once.
  for (int i = 32; i <= 43; ++i) table_.Use(static_cast<size_t>(i), false);
}

bool TQXALC7000Link::AnyActive() const {
  return std::any_of(channels_.begin(), channels_.end(), [](const TQXALC7000Channel& c) { return c.Aktiv; });
}

void TQXALC7000Link::Caption(const std::string& text) {
  if (IALC7000View* v = Sink()) v->CaptionChanged(text);
}

void TQXALC7000Link::Progress(int position) {
  if (IALC7000View* v = Sink()) v->ProgressChanged(position, std::to_string(position) + " / " + std::to_string(kEntries));
}

// One call is one step, made at the start of a walk and after an answer, so each answer can be
// matched to the single pending command. The time-out stops first because the wait it guarded is
// over.
void TQXALC7000Link::SendeSequenz() {
  table_.StopTimeout();
  if (table_.Finished()) {
    Caption("");
    return;
  }
  const int sent = table_.Step();
  if (sent == TQXSendTable::kNone) {
    Progress(0);
    Caption("");
    SiDevice->LogMessage("Nichts mehr zu senden ...");
    return;
  }
  // Sending the last entry ends the walk, and the time-out is stopped again, so this answer is not
  // waited for. The first read-out is marked up to entry 67 and therefore ends here, which makes
  // the pages usable.
  if (table_.Finished()) {
    table_.StopTimeout();
    Progress(0);
    Caption("");
    if (auslesenGestartet_)
      if (IALC7000View* v = Sink()) v->PagesEnabled(true);
  }
}

bool TQXALC7000Link::CheckPortStatus() { return ToolboxCheckPortStatus(); }

bool TQXALC7000Link::AnswerFits(const Bytes& a) const {
  if (pending_.size() < 2 || static_cast<uint8_t>(pending_[1]) > 3) return false;
  const TQXFieldReader f(a);
  size_t size = 0;
  // The sizes count STX and ETX: one byte makes 3, a word 4, three words 8. With "i" pending, 02
  // 05 DC 03 fits.
  switch (pending_[0]) {
    case 'a': case 'f': case 'u': case 't': size = 3; break;
    case 'i': case 'e': case 'k': size = 4; break;
    case 'w': size = 8; break;
    default: return false;
  }
  return a.size() == size && f.Is(0, 0x02) && f.Is(static_cast<int>(size) - 1, 0x03);
}

// An answer that does not fit changes nothing here. The driver still goes on to the next command,
// so one bad answer does not stop the walk.
void TQXALC7000Link::Decode_Parameter(const Bytes& a) {
  if (!AnswerFits(a)) {
    SiDevice->LogLazy(TSiLevel::Warning, [&] {
      return "Antwort passt nicht zum Kommando " + StrToHex(pending_) + " : " + StrToHex(a) + " - verworfen";
    });
    return;
  }
  const TQXFieldReader f(a);
  const int k = static_cast<uint8_t>(pending_[1]);
  TQXALC7000Page& p = pages_[static_cast<size_t>(k)];
  TQXALC7000Channel& c = channels_[static_cast<size_t>(k)];
  const uint8_t b = f.Byte(1);
  // Read for every answer but used for "i", "e" and "k"; in a 3-byte answer this word would
  // include the ETX.
  const int word = f.WordBE(1);
  using F = TQXALC7000Field;
  F field = F::Funktion;
  switch (pending_[0]) {
    case 'a': c.Status = b; return;
    // Stored ahead of the edit check below: the telegram needs the program the charger reports,
    // even while the user has chosen another one on the page.
    case 'f': c.Programm = b; break;
    case 'u': field = F::Zellen; break;
    case 't': field = F::AkkuTyp; break;
    case 'i': field = F::Ladestrom; break;
    case 'e': field = F::Entladestrom; break;
    case 'k': field = F::Kapazitaet; break;
    case 'w': c.Messung = a; return;
    default: return;
  }
  // A control the user changed since the channel's last "Setzen" or "Auslesen" stays the user's.
  if (IsEdited(k, field)) return;
  // A program or battery type outside its list leaves the page as it is, while numbers are
  // clamped. A capacity word of 250 becomes 2500 mAh; a charge current of 1500 on K3 becomes 1000.
  switch (field) {
    case F::Funktion: if (b <= 5) p.Funktion = b; break;
    case F::Zellen: p.Zellen = std::clamp<int>(b, 1, 20); break;
    case F::AkkuTyp: if (b <= 1) p.AkkuTyp = b; break;
    case F::Ladestrom: p.Ladestrom = std::clamp(word, 1, k < 2 ? 3500 : 1000); break;
    case F::Entladestrom: p.Entladestrom = std::clamp(word, 1, 3500); break;
    case F::Kapazitaet: p.Kapazitaet = std::clamp(word * kCapacityStep, kMinCapacity, kMaxCapacity); break;
  }
  // Only the control the answer sets: the others may hold what the user is typing.
  if (IALC7000View* v = Sink()) v->FieldChanged(k, field);
}

void TQXALC7000Link::Mark(int from, int to) {
  for (int i = from; i <= to; ++i) table_.Use(static_cast<size_t>(i), true);
}

// With no channel running, a click starts a walk at once from the top. A start also asks for the
// poll, which repeats the walk to fetch measurements.
void TQXALC7000Link::Restart(bool poll) {
  if (AnyActive()) return;  // the marked entries go out with the next cycle
  table_.SetPosition(0);
  if (poll) poll_->SetEnabled(true);
  SendeSequenz();
}

// Reads all pages once. The flag set at the end makes later shows return early until EndExchange
// clears it; then the next show reads again. A show with nothing chosen leaves the flag alone, so
// a later one can still read.
void TQXALC7000Link::FormShow(bool chosen) {
  if (!chosen || auslesenGestartet_) return;
  if (IALC7000View* v = Sink()) v->ShowFirstPage();
  SetSendStrings();
  Mark(44, 67);
  table_.SetPosition(0);
  SendeSequenz();
  if (IALC7000View* v = Sink()) v->PagesEnabled(false);
  auslesenGestartet_ = true;
}

void TQXALC7000Link::Edited(int k, TQXALC7000Field field) {
  edited_.at(static_cast<size_t>(k))[static_cast<size_t>(field)] = true;
}

bool TQXALC7000Link::IsEdited(int k, TQXALC7000Field field) const {
  return edited_.at(static_cast<size_t>(k))[static_cast<size_t>(field)] ||
         setPending_.at(static_cast<size_t>(k))[static_cast<size_t>(field)];
}

// Clearing both sets of flags gives the channel's controls over to the charger's answers. Writes
// of an earlier "Setzen" that still wait go out all the same, and before these reads, as they
// stand earlier in the table.
void TQXALC7000Link::AuslesenClick(int k) {
  SetSendStrings();
  edited_.at(static_cast<size_t>(k)).fill(false);
  setPending_.at(static_cast<size_t>(k)).fill(false);
  auslesenAsked_.at(static_cast<size_t>(k)) = true;
  Mark(44 + 5 * k, 48 + 5 * k);
  Restart(false);
}

void TQXALC7000Link::SetzenClick(int k) {
  SetSendStrings(k);
  // What the user changed stays the user's until this "Setzen" wrote it (a cycle running meanwhile
  // answers with the charger's old values).
  for (size_t f = 0; f < 6; ++f) setPending_.at(static_cast<size_t>(k))[f] = setPending_.at(static_cast<size_t>(k))[f] || edited_.at(static_cast<size_t>(k))[f];
  edited_.at(static_cast<size_t>(k)).fill(false);
  // UnsentText reports on the last "Setzen", so the record of the one before is wiped first. The
  // writes marked next are, for K2, the entries 14..19.
  setzenSent_.at(static_cast<size_t>(k)).fill(false);
  Mark(8 + 6 * k, 13 + 6 * k);
  Restart(false);
}

void TQXALC7000Link::StartClick(int k) {
  SetSendStrings();
  Mark(4 + k, 4 + k);
  Restart(true);
  // Must come after Restart, which returns early once a channel is active: set before it, the
  // first start would neither be sent nor switch the poll on.
  channels_[static_cast<size_t>(k)].Aktiv = true;
}

// Aktiv is left to the send callback. While a channel runs, the stop waits for the next walk,
// where it stands ahead of the starts, writes and requests.
void TQXALC7000Link::StopClick(int k) {
  SetSendStrings();
  Mark(k, k);
  Restart(false);
}

void TQXALC7000Link::DatenHolenTimer() {
  // Going back to 0 now would cut the running walk short, so this tick is skipped and a later one
  // tries again.
  if (!table_.Finished()) return;  // a cycle is still running
  table_.SetPosition(0);
  SendeSequenz();
}

void TQXALC7000Link::TimeOutTimer() {
  for (auto& c : channels_) c.Aktiv = false;
  poll_->SetEnabled(false);
  SiDevice->LogWarning("TimeOut Festgestellt !");
  // EndExchange runs while the text is put together, so the waiting commands are already dropped
  // when the box opens.
  ShowMessageBox(TMsgKind::Error, TranslateText(kCtx, kAntwortetNicht) + EndExchange(), "Quorvix", mbOK);
}

void TQXALC7000Link::PortClosed() {
  // Taken first because the lines below clear what it looks at. If nothing was going on and
  // nothing is left to tell, the close passes without a log line or a box.
  const bool waited = table_.Awaited() != TQXSendTable::kNone || auslesenGestartet_ || AnyActive() || poll_->Enabled();
  for (auto& c : channels_) c.Aktiv = false;
  poll_->SetEnabled(false);
  const std::string told = EndExchange();
  // The walk is over: no answer comes for what it sent, and a cycle left in the middle would hold
  // every later click back.
  table_.SetPosition(kEntries);
  if (!waited && told.empty()) return;
  SiDevice->LogMessage("ALC 7000: Port geschlossen, der Austausch ist beendet");
  if (!told.empty()) ShowMessageBox(TMsgKind::Information, PortClosedCause() + told, "Quorvix", mbOK);
}

void TQXALC7000Link::Release() {
  // UnsentText reads the marks and leaves them. Unlike EndExchange, leaving the device drops
  // nothing from the table.
  const std::string told = UnsentText();
  StopTimers();
  if (!told.empty()) ShowMessageBox(TMsgKind::Information, DeviceLeftCause() + told, "Quorvix", mbOK);
}

std::string TQXALC7000Link::UnsentText() const {
  // Per channel, what of its last "Setzen" went out and what did not.
  std::string text;
  for (size_t k = 0; k < 4; ++k) {
    std::string sent, dropped;
    for (size_t f = 0; f < 6; ++f) {
      const size_t i = 8 + 6 * k + f;
      // A write still marked was not sent; one neither marked nor recorded as sent is not
      // reported. If the exchange ends after two of six writes, those two are named as sent and
      // four as not sent. With all six out, the channel is passed over.
      if (!table_[i].use && !setzenSent_[k][f]) continue;
      std::string& list = table_[i].use ? dropped : sent;
      list += (list.empty() ? "" : ", ") + Description(static_cast<int>(i));
    }
    if (dropped.empty()) continue;
    if (sent.empty()) {
      text += "\r\n\r\n" + TranslateText("TQXALC7000Link", "Die Werte des letzten \"Setzen\" wurden nicht gesendet.") +
              " (" + dropped + ")";
    } else {
      text += "\r\n\r\n" + ReplaceAll(ReplaceAll(TranslateText("TQXALC7000Link", "Vom letzten \"Setzen\" wurde gesendet: %1. Nicht gesendet: %2."),
                                                 "%1", sent), "%2", dropped);
    }
  }
  // The stops, starts and reads the user clicked that wait for their turn.
  std::vector<std::string> waiting;
  for (int i = 0; i < 8; ++i)
    if (table_[static_cast<size_t>(i)].use) waiting.push_back(Description(i));
  for (int k = 0; k < 4; ++k) {
    // The first read-out marks the same entries without a click, so the marks alone do not show
    // what the user asked for. The five reads are named as one "Auslesen".
    if (!auslesenAsked_[static_cast<size_t>(k)]) continue;
    bool marked = false;
    for (int i = 44 + 5 * k; i <= 48 + 5 * k; ++i) marked = marked || table_[static_cast<size_t>(i)].use;
    if (marked) waiting.push_back(TranslateText("TQXALC7000Link", "Auslesen") + " K" + std::to_string(k + 1));
  }
  if (!waiting.empty()) text += "\r\n\r\n" + NotSentListLine(waiting);
  return text;
}

std::string TQXALC7000Link::EndExchange() {
  table_.StopWaiting();
  auslesenGestartet_ = false;
  Progress(0);
  Caption("");
  // A first read-out cut short would otherwise leave the pages disabled.
  if (IALC7000View* v = Sink()) v->PagesEnabled(true);
  // What waits goes with the exchange: a later click never sends an old click's values or reads.
  const std::string text = UnsentText();
  // The text above is built from the marks, so they are dropped after it. Entries 32..43 are
  // passed over, since the permanent requests belong to no click.
  for (size_t i = 0; i < 32; ++i) table_.Drop(i);
  for (size_t i = 44; i < kEntries; ++i) table_.Drop(i);
  // With their writes dropped, answers may fill these controls again, unless the user has edited
  // them since.
  for (auto& pending : setPending_) pending.fill(false);
  auslesenAsked_.fill(false);
  return text;
}

void TQXALC7000Link::StopTimers() {
  table_.StopTimeout();
  poll_->SetEnabled(false);
}
