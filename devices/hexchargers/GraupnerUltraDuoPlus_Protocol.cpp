/*
 * Runs the charger's settings dialogue as a plan of numbered steps: reading and writing memories
 * and user setup, fetching a stored curve, and backing up to or restoring from an XML file. A
 * Start method leads to Open, which sends the opening frame, sets one operation flag and lets
 * SendCommands turn the next step into a request. Answers arrive through ProcessReceivedData:
 * EvaluateBlock checks and stores a data block, and the ACK after it calls SendCommands again. At
 * the end step Completion publishes or saves the result and sends the closing frame. Errors and
 * time-outs leave through Abort. One operation runs at a time, because State and the step plan are
 * shared.
 */
#include "GraupnerUltraDuoPlus_Protocol.h"

#include "text/Codec.h"
#include "DeviceUtils.h"
#include "GlobalUtils.h"
#include "HexCharger.h"
#include "HostServices.h"
#include "Log.h"
#include "Messages.h"
#include "SysUtils.h"
#include "ToolboxPort.h"

#include <cstdio>
#include <filesystem>
#include <sstream>

namespace {

const char* const kCtx = "TForm_UDP_Toolbox";
std::string Tr(const char* german) { return TranslateText(kCtx, german); }

// Memory n has step base + n for its name, base + 100 + n for its setup and base + 200 + n for its
// step setup. Reading memory 5 therefore uses steps 5, 105 and 205, and writing it 405, 505 and
// 605. The user setup follows at 301 to 303 and 701 to 703. The numbers in SetModel, Command,
// ExpectedLength and Completion have to move together with these bases.
constexpr int kReadBase = 0, kWriteBase = 400, kGraphBase1 = 800, kGraphBase2 = 850, kBackupBase = 900,
              kRestoreBase = 1200;
constexpr int kDelayMs = 500;

// The position is the part number: it selects the XML element, the hundred within a backup or
// restore plan and the second digit of a restore payload. Reordering the names would break
// existing backup files.
const char* const kNames[] = {"Memory_Name", "Memory_Setup", "Step_Charge_Setup"};
// The index is the byte value, so "<CR>" at position 13 becomes byte 0x0D. The spelling has to
// match what StrToReadableAscii writes, or a backup does not turn back into the same bytes.
const char* const kControlNames[] = {"<NUL>", "<SOH>", "<STX>", "<ETX>", "<EOT>", "<ENQ>", "<ACK>", "<BEL>",
                                     "<BS>",  "<TAB>", "<LF>",  "<VT>",  "<FF>",  "<CR>",  "<SO>",  "<SI>",
                                     "<DLE>", "<DC1>", "<DC2>", "<DC3>", "<DC4>", "<NAK>", "<SYN>", "<ETB>",
                                     "<CAN>", "<EM>",  "<SUB>", "<Esc>", "<FS>",  "<GS>",  "<RS>",  "<US>"};

// The readable form of StrToReadableAscii turned back into bytes.
Bytes ReadableToBytes(const std::string& text) {
  // A '<' that starts none of the known tags is copied as a plain character, so "<x>" stays three
  // bytes. The match is case-sensitive.
  Bytes out;
  for (size_t i = 0; i < text.size();) {
    bool done = false;
    if (text[i] == '<') {
      for (int c = 0; c < 32 && !done; ++c) {
        const std::string n = kControlNames[c];
        if (text.compare(i, n.size(), n) == 0) {
          out += static_cast<char>(c);
          i += n.size();
          done = true;
        }
      }
      if (!done && text.compare(i, 5, "<DEL>") == 0) {
        out += '\x7F';
        i += 5;
        done = true;
      }
    }
    if (!done) out += text[i++];
  }
  return out;
}

// Memory 7, part 1 gives "UDP_DUMP/Memory_07/Memory_Setup". The precision .2 is a minimum, so
// memory 100 becomes "Memory_100"; StartBackup builds its element names with the same format.
std::string MemoryPath(int memory, int part) {
  return Format("UDP_DUMP/Memory_%.2d/", {memory}) + kNames[part];
}

// Empty input counts as hex, so the caller has to check the length as well.
bool AllHex(const Bytes& s) {
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

// The time-out callback holds this, so a link has to stay at its address. Starting with model 63
// gives a valid memory count and step plan before a window has chosen one.
TQXUdpLink::TQXUdpLink() : seq_([this] { TimeoutUPDTimer(); }) { SetModel(63); }

TQXUdpLink::~TQXUdpLink() = default;

TQXUdpLink& UdpLink() {
  static TQXUdpLink link;
  return link;
}

// Rebuilds the single link in its own storage, so references from UdpLink() still point at the
// live object. The timer is released before the destructor runs, and the static object's normal
// destruction at program end then applies to the new one.
void ResetUdpLink() {
  TQXUdpLink& l = UdpLink();
  l.ReleaseTimer();
  l.~TQXUdpLink();
  new (&l) TQXUdpLink();
}

TQXUdpState& UdpState() { return UdpLink().State; }
void UdpProcessReceivedData(const Bytes& answer) { UdpLink().ProcessReceivedData(answer); }

void TQXUdpLink::SetModel(uint8_t type) {
  // An unknown type changes nothing: the previous model and its plan stay in force.
  if (!IsUdpType(type)) return;
  type_ = type;
  const int m = UdpMemoryCount(type);
  State.MemoryCount = static_cast<uint8_t>(m);
  jumps_.clear();
  // Each block of steps ends where the model's memories end.
  for (int base : {0, 100, 200, 400, 500, 600, 900, 1000, 1100, 1200, 1300, 1400})
    if (m < 100) jumps_.push_back({base + m + 1, base + 101});
  // Models outside this family have no second user block, so steps 303 and 703 lead straight to
  // the end steps 304 and 704.
  if (!UdpFamily50(type)) {
    jumps_.push_back({303, 304});
    jumps_.push_back({703, 704});
  }
}

void TQXUdpLink::NewWindow(uint8_t type) {
  // Ends a running operation first, because changing the model below replaces the plan it is
  // stepping through.
  EndOperation();
  // Another model discards the memories and user setup. The same model keeps their contents for
  // the new window, though their change marks are cleared below.
  if (IsUdpType(type) && type != type_) {
    Memory = {};
    User50 = User40 = TQXUdpUser{};
  }
  for (auto& m : Memory) m.Changed = false;
  User50.Changed = User40.Changed = false;
  SetModel(type);
  pagesEnabled_ = false;
  buttons_ = TQXUdpButtons{};
  progressMax_ = progressPos_ = 0;
  for (auto& s : Graph) s.clear();
  graphChannel_ = 1;
}

void TQXUdpLink::EndOperation() {
  // While Open waits, no operation flag is set yet, so there is nothing here to stop. The mark
  // tells Open to give up when its wait is over.
  if (starting_) abandoned_ = true;
  if (RunningOp() == TOp::None && !seq_.Running()) return;
  seq_.End();
  SetFlags(TOp::None);
  dump_.reset();
  restore_.clear();
  SetProgress(0, 0);
  SetButtons(true, false, true, true, true);
}

void TQXUdpLink::PortClosed() {
  // starting_ is tested as well, since a port closed during the opening wait would otherwise look
  // like an idle link.
  if (RunningOp() == TOp::None && !seq_.Running() && !starting_) return;
  SiDevice->LogMessage("UDP: Port geschlossen, die Verarbeitung wird abgebrochen");
  EndOperation();
  ShowMessageBox(TMsgKind::Information,
                 Tr(QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Der Port wurde geschlossen, die Verarbeitung wurde abgebrochen !")));
}

TQXUdpLink::TOp TQXUdpLink::RunningOp() const {
  if (State.ReadSettingsActive) return TOp::Read;
  if (State.WriteSettingsActive) return TOp::Write;
  if (State.ReadGraphActive) return TOp::Graph;
  if (State.DumpCreateActive) return TOp::Backup;
  if (State.DumpRecoverActive) return TOp::Restore;
  return TOp::None;
}

void TQXUdpLink::SetFlags(TOp op) {
  State.ReadSettingsActive = op == TOp::Read;
  State.WriteSettingsActive = op == TOp::Write;
  State.ReadGraphActive = op == TOp::Graph;
  State.DumpCreateActive = op == TOp::Backup;
  State.DumpRecoverActive = op == TOp::Restore;
}

void TQXUdpLink::SetButtons(bool r, bool w, bool b, bool rs, bool g) {
  buttons_ = TQXUdpButtons{r, w, b, rs, g};
  // The link exists without a window too, so view_ can be null.
  if (view_) view_->ButtonsChanged();
}

void TQXUdpLink::SetProgress(int max, int pos) {
  progressMax_ = max;
  // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow. The
  // clamp also catches end steps: graph step 804 is reckoned from 850, gives -46 and shows as 0.
  progressPos_ = std::clamp(pos, 0, std::max(0, max));
  if (view_) view_->ProgressChanged();
}

// Both conditions are tested even if the first fails, so the user may see two messages.
// SendCommands calls this before each request, so an output that becomes busy in mid-operation
// holds back the next one.
bool TQXUdpLink::CheckConnection() {
  bool ok = true;
  if (State.Kanal1Aktiv || State.Kanal2Aktiv) {
    ShowMessageBox(TMsgKind::Warning, Tr(QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "STOP : Charger in Action !")));
    ok = false;
  }
  IToolboxPort* port = ToolboxPort();
  if (!port || !port->Active()) {
    ShowMessageBox(TMsgKind::Warning, Tr(QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Serial Port NOT ready !!")));
    ok = false;
  }
  return ok;
}

void TQXUdpLink::Send(const Bytes& payload) {
  const Bytes frame = CreateData(payload);
  SiDevice->LogLazy(TSiLevel::Verbose, [&] {
    return "UDP - Sende Daten [" + std::to_string(State.CommandStep) + "] : " + StrToReadableAscii(frame);
  });
  if (IToolboxPort* port = ToolboxPort()) port->Write(frame);
}

bool TQXUdpLink::Ready() {
  if (RunningOp() != TOp::None || starting_) return false;
  return CheckConnection();
}

bool TQXUdpLink::Begin(TOp op, int base, int timeoutMs) {
  if (!Ready()) return false;
  Open(op, base, timeoutMs);
  return true;
}

void TQXUdpLink::Open(TOp op, int base, int timeoutMs) {
  // No second start while the opening frame's wait runs.
  SetButtons(false, false, false, false, false);
  starting_ = true;
  Send("A700");
  // The operation flag is still unset here, so ProcessReceivedData drops an answer to the opening
  // frame. Were the flag set earlier, that ACK would be taken for the answer to a step and move
  // the plan on.
  Delay(kDelayMs);
  starting_ = false;
  // The window was released during the wait: the operation does not begin.
  if (abandoned_) {
    abandoned_ = false;
    dump_.reset();
    restore_.clear();
    SetButtons(true, false, true, true, true);
    return;
  }
  State.TimeoutAbort = false;
  SetFlags(op);
  // The base itself is not a request; SendCommands takes the first step after it, such as 401 for
  // a write.
  State.CommandStep = static_cast<int16_t>(base);
  seq_.Begin(base, timeoutMs);
  SendCommands();
}

bool TQXUdpLink::StartRead() { return Begin(TOp::Read, kReadBase, kTimeoutMs); }
bool TQXUdpLink::StartWrite() {
  // Stamps of an earlier write must not count as sent in this one, or SentWholeAfterEdit could
  // clear the mark of a record this write did not send.
  for (auto& blocks : sentAt_) blocks.fill(0);
  return Begin(TOp::Write, kWriteBase, kTimeoutMs);
}

bool TQXUdpLink::StartGraph(int channel) {
  // A busy charger or a closed port keeps the curve read before, and its channel.
  if (!Ready()) return false;
  graphChannel_ = channel == 2 ? 2 : 1;
  for (auto& s : Graph) s.clear();
  if (view_) view_->GraphChanged();
  // Calls Open instead of Begin because Ready has already been asked; Begin would check the
  // connection a second time after the old curve is gone.
  Open(TOp::Graph, graphChannel_ == 1 ? kGraphBase1 : kGraphBase2, kGraphTimeoutMs);
  return true;
}

bool TQXUdpLink::StartBackup(const std::string& file) {
  // This has to come before dump_ is replaced, or a second call would throw away the document a
  // running backup is filling.
  if (file.empty() || RunningOp() != TOp::None || starting_) return false;
  dump_ = std::make_unique<pugi::xml_document>();
  auto decl = dump_->append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "utf-8";
  pugi::xml_node root = dump_->append_child("UDP_DUMP");
  // All 100 memories get their elements whatever the model. StoreDump fills existing nodes and
  // creates none, so those beyond the model's count stay empty in the file.
  for (int m = 1; m <= 100; ++m) {
    pugi::xml_node e = root.append_child(Format("Memory_%.2d", {m}).c_str());
    for (const char* n : kNames) e.append_child(n);
  }
  dumpFile_ = file;
  if (!Begin(TOp::Backup, kBackupBase, kTimeoutMs)) {
    dump_.reset();
    return false;
  }
  return true;
}

bool TQXUdpLink::StartRestore(const std::string& file) {
  if (file.empty() || RunningOp() != TOp::None || starting_) return false;
  std::string error;
  // The whole file is checked and turned into payloads before the first frame goes out, so a bad
  // entry near its end cannot leave the charger half restored.
  if (!LoadRestore(file, error)) {
    SiDevice->LogError("UDP Restore: " + error);
    ShowMessageBox(TMsgKind::Error, error);
    restore_.clear();
    SetButtons(true, true, true, true, true);
    return false;
  }
  if (!Begin(TOp::Restore, kRestoreBase, kTimeoutMs)) {
    restore_.clear();
    return false;
  }
  return true;
}

bool TQXUdpLink::LoadRestore(const std::string& file, std::string& error) {
  restore_.clear();
  pugi::xml_document doc;
  const pugi::xml_parse_result r = doc.load_file(std::filesystem::u8path(file).c_str());
  if (!r) {
    // Line and column of the parser's offset.
    std::string src;
    int line = 1, col = 1;
    if (FILE* f = std::fopen(std::filesystem::u8path(file).c_str(), "rb")) {
      std::string all;
      char buf[4096];
      size_t n = 0;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && all.size() < (1u << 24)) all.append(buf, n);
      std::fclose(f);
      const size_t at = std::min<size_t>(static_cast<size_t>(std::max<ptrdiff_t>(0, r.offset)), all.size());
      size_t lineStart = 0;
      for (size_t i = 0; i < at; ++i)
        if (all[i] == '\n') {
          ++line;
          lineStart = i + 1;
        }
      col = static_cast<int>(at - lineStart) + 1;
      const size_t lineEnd = all.find('\n', lineStart);
      src = all.substr(lineStart, std::min<size_t>(lineEnd == std::string::npos ? all.size() - lineStart
                                                                                 : lineEnd - lineStart, 200));
      if (!src.empty() && src.back() == '\r') src.pop_back();
    }
    // The nine spaces equal the width of "SrcText: ", so the caret stands under the faulty
    // character: column 5 gives four dashes, then the caret. Dashes are limited to 200, like the
    // quoted source text.
    error = Tr(QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Loading failed :")) + "\r\n" +
            Format("Error code: %d\r\nFilePos: %d\r\nLine: %d\r\nLinePos: %d\r\nReason: %s\r\nURL: %s\r\nSrcText: %s\r\n",
                   {static_cast<int>(r.status), static_cast<int>(r.offset), line, col, std::string(r.description()),
                    file, src}) +
            std::string(9, ' ') + std::string(static_cast<size_t>(std::min(col - 1, 200)), '-') + "^";
    return false;
  }
  const int m = UdpMemoryCount(type_);
  // A group is four hex digits, one 16-bit value. The name has no groups and is checked by its
  // length instead.
  const size_t groups[3] = {0, UdpSetupGroups(type_), kUdpStepGroups};
  for (int part = 0; part < 3; ++part)
    for (int mem = 1; mem <= m; ++mem) {
      const std::string path = MemoryPath(mem, part);
      const pugi::xml_node n = doc.first_element_by_path(path.c_str());
      if (!n) {
        error = Tr(QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Die Sicherung passt nicht zum Lader, es fehlt : ")) + path;
        return false;
      }
      // Reverses StoreDump's conversion in the opposite order. The length is tested afterwards, so
      // a tag such as "<DEL>" counts as one character.
      const Bytes text = ReadableToBytes(Utf8ToWin1252(n.text().get()));
      Bytes payload = Format("%.2d", {part}) + UdpMemoryHex(mem);
      if (part == 0) {
        if (text.size() > 16) {
          error = Tr(QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Name länger als 16 Zeichen in : ")) + path;
          return false;
        }
        // Names go out with a fixed width of 16, filled with spaces; the check above keeps the
        // subtraction from wrapping around.
        payload += text + std::string(16 - text.size(), ' ');
      } else {
        // The digit test also protects std::stoul below, which throws on text that is not a
        // number.
        if (!AllHex(text) || text.size() != 4 * groups[part]) {
          error = Format(Tr(QX_TRANSLATE_NOOP("TForm_UDP_Toolbox",
                                              "Die Sicherung passt nicht zum Lader (%d Gruppen aus Hex-Ziffern erwartet) in : ")),
                         {static_cast<int>(groups[part])}) +
                  path;
          return false;
        }
        // What the charger answered goes back as it came, also beyond the window's limits (1500
        // charge cycles, a battery type 6, a flag of 2, a date 0/0): only a group wider than its
        // field (a file edited by hand) sends nothing.
        const auto& fields = part == 1 ? UdpSetupFields() : UdpStepFields();
        for (size_t g = 0; g < groups[part] && g < fields.size(); ++g) {
          const TQXUdpField& f = fields[g];
          const int v = static_cast<int>(std::stoul(text.substr(4 * g, 4), nullptr, 16));
          const int most = f.Width == TQXUdpWidth::Bits16 ? 0xFFFF : 0xFF;
          if (v <= most) continue;
          error = Substitute(Tr(QX_TRANSLATE_NOOP("TForm_UDP_Toolbox",
                                                  "Die Sicherung hält in Speicher %1 für \"%2\" den Wert %3; der Lader nimmt höchstens %4.")),
                             {std::to_string(mem), Tr(f.Caption), std::to_string(v), std::to_string(most)}) +
                  "\r\n" + Tr(QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Es wurde nichts gesendet."));
          return false;
        }
        payload += text;
      }
      // Part 2 of memory 5 is stored under step 1405, the number by which Command looks it up.
      restore_.push_back({kRestoreBase + 100 * part + mem, payload});
    }
  return true;
}

// Gives the full block length for steps that read, and 0 for steps that expect no data block.
// Memory numbers above the model's count also give 0.
size_t TQXUdpLink::ExpectedLength(int step) const {
  const int m = UdpMemoryCount(type_);
  auto in = [&](int base) { return step > base && step <= base + m; };
  if (in(0) || in(900)) return kUdpNameLength;
  if (in(100) || in(1000)) return UdpSetupLength(type_);
  if (in(200) || in(1100)) return kUdpStepLength;
  if (step == 301) return kUdpNameLength;
  if (step == 302) return UdpUserLength(type_);
  if (step == 303) return kUdpUser2Length;
  return 0;
}

// An empty result means there is nothing to send for this step, and SendCommands goes on to the
// next. A write therefore passes over unchanged records, and without edits it reaches its end step
// having sent no block.
Bytes TQXUdpLink::Command(int step) {
  const TOp op = RunningOp();
  const int m = UdpMemoryCount(type_);
  auto mem = [&](int base) { return step - base; };
  switch (op) {
    case TOp::Read:
      if (step <= 100) return "80" + UdpMemoryHex(mem(0));
      if (step <= 200) return "81" + UdpMemoryHex(mem(100));
      if (step <= 300) return "82" + UdpMemoryHex(mem(200));
      if (step == 301) return "8801";
      if (step == 302) return "8701";
      if (step == 303) return "8702";
      return {};
    case TOp::Backup:
      if (step <= 1000) return "80" + UdpMemoryHex(mem(900));
      if (step <= 1100) return "81" + UdpMemoryHex(mem(1000));
      return "82" + UdpMemoryHex(mem(1100));
    case TOp::Graph: {
      // Turns the step into the curve number 0 to 2. Step 852 gives 1, so channel 2 requests
      // "8912".
      const int k = step > kGraphBase2 ? step - kGraphBase2 - 1 : step - kGraphBase1 - 1;
      return "89" + std::to_string(k) + std::to_string(graphChannel_);
    }
    case TOp::Write: {
      if (step >= 701) {
        if (!UserChanged()) return {};
        const TQXUdpUser& u = UserRecord();
        if (step == 701) return UdpNamePayload("0800", u.Name);
        // The host's time is taken when this frame is built, not when the write is started.
        if (step == 702) return UdpUserPayload(type_, u, HostNow());
        return UdpUser2Payload(u);
      }
      const int base = step > 600 ? 600 : step > 500 ? 500 : 400;
      const int n = step - base;
      if (n < 1 || n > m) return {};
      const TQXUdpMemory& r = Memory[static_cast<size_t>(n - 1)];
      if (!r.Changed) return {};
      if (base == 400) return UdpNamePayload("00" + UdpMemoryHex(n), r.Name);
      if (base == 500) return UdpSetupPayload(n, type_, r);
      return UdpStepPayload(n, r);
    }
    case TOp::Restore:
      for (const auto& [s, payload] : restore_)
        if (s == step) return payload;
      return {};
    case TOp::None: return {};
  }
  return {};
}

void TQXUdpLink::SendCommands() {
  if (!CheckConnection()) return;
  seq_.Touch();
  const TOp op = RunningOp();
  if (!State.TimeoutAbort && op != TOp::None) {
    for (;;) {
      const int step = seq_.Next(jumps_);
      State.CommandStep = static_cast<int16_t>(step);
      switch (op) {
        case TOp::Read: SetProgress(303, step); break;
        case TOp::Write: SetProgress(303, step - kWriteBase); break;
        case TOp::Graph: SetProgress(3, step <= 803 ? step - kGraphBase1 : step - kGraphBase2); break;
        case TOp::Backup: SetProgress(300, step - kBackupBase); break;
        case TOp::Restore: SetProgress(300, step - kRestoreBase); break;
        case TOp::None: break;
      }
      // Has to come before Command: an end step such as 304 yields an empty payload, and the loop
      // would run past it.
      if (Completion(step)) return;
      const Bytes payload = Command(step);
      if (payload.empty()) continue;  // a passed-over step: on to the next at once
      // Each block of a memory (or of the user setup) this write sends.
      if (op == TOp::Write) {
        const size_t record = step >= 701 ? kUdpMemories : static_cast<size_t>((step - 1) % 100);
        const size_t block = step >= 701 ? static_cast<size_t>(step - 701) : static_cast<size_t>(step / 100 - 4);
        sentAt_[record][std::min<size_t>(block, 2)] = ++editClock_;
      }
      // Cleared before sending, so that a block counts for this request and not for the one
      // before.
      blockSeen_ = false;
      Send(payload);
      return;
    }
  }
}

// The operation flag is cleared before EndSequence, so an answer to the closing frame is ignored
// instead of starting another step. Returns false while the plan has steps left.
bool TQXUdpLink::Completion(int step) {
  const TOp op = RunningOp();
  const bool done = (op == TOp::Read && step >= 304) || (op == TOp::Write && step >= 704) ||
                    (op == TOp::Graph && (step == 804 || step >= 854)) || (op == TOp::Backup && step >= 1201) ||
                    (op == TOp::Restore && step >= 1501);
  if (!done) return false;
  seq_.End();
  SetFlags(TOp::None);
  SetProgress(0, 0);
  switch (op) {
    case TOp::Read:
      for (auto& m : Memory) m.Changed = false;
      User50.Changed = User40.Changed = false;
      pagesEnabled_ = true;
      if (view_) view_->SettingsRead();
      EndSequence();
      break;
    case TOp::Write:
      // What was edited after this write sent it (or passed it) stays marked for the next write.
      for (size_t i = 0; i < Memory.size(); ++i)
        if (SentWholeAfterEdit(i)) Memory[i].Changed = false;
      if (SentWholeAfterEdit(kUdpMemories)) User50.Changed = User40.Changed = false;
      EndSequence();
      if (view_) view_->SettingsWritten();
      break;
    case TOp::Graph:
      seq_.SetTimeoutMs(kAfterGraphMs);
      if (view_) view_->GraphChanged();
      EndSequence();
      break;
    case TOp::Backup: {
      std::string error;
      const bool saved = SaveDump(error);
      dump_.reset();
      EndSequence();
      // The message waits until the closing frame is out, so an open message box does not hold the
      // charger in PC mode.
      if (!saved) ShowMessageBox(TMsgKind::Error, error);
      break;
    }
    case TOp::Restore:
      restore_.clear();
      EndSequence();
      break;
    case TOp::None: break;
  }
  return true;
}

// Send and edit stamps are compared on one counter. With blocks sent at 6, 7 and 8 and the edit at
// 5 the mark may go; an edit at 7 keeps it, since two blocks are not newer. A block that was not
// sent has stamp 0 and also keeps it.
bool TQXUdpLink::SentWholeAfterEdit(size_t record) const {
  for (size_t block = 0; block < 3; ++block) {
    // Only the blocks the model's write sends count (the 40 and 45 have no step 703).
    const int step = record == kUdpMemories ? 701 + static_cast<int>(block)
                                            : kWriteBase + 100 * static_cast<int>(block) + static_cast<int>(record) + 1;
    if (PlanPassesOver(step, jumps_)) continue;
    if (sentAt_[record][block] <= editedAt_[record]) return false;
  }
  return true;
}

void TQXUdpLink::EndSequence() {
  if (IToolboxPort* port = ToolboxPort(); port && port->Active()) {
    Send("C000");
    Delay(kDelayMs);
  }
  SetButtons(true, true, true, true, true);
}

bool TQXUdpLink::SaveDump(std::string& error) {
  if (!dump_ || dumpFile_.empty()) return false;
  // A temporary file beside the target, renamed at the end: a failed save keeps the old file.
  const std::filesystem::path target = std::filesystem::u8path(dumpFile_);
  std::filesystem::path temp = target;
  temp += ".tmp";
  std::ostringstream out;
  dump_->save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  std::error_code ec;
  if (FILE* f = std::fopen(temp.c_str(), "wb")) {
    const std::string s = out.str();
    const bool ok = std::fwrite(s.data(), 1, s.size(), f) == s.size();
    // The close is checked too, because buffered data may reach the disk only then and a full disk
    // would show up here.
    const bool closed = std::fclose(f) == 0;
    if (ok && closed) {
      std::filesystem::rename(temp, target, ec);
      if (!ec) return true;
    }
  }
  std::filesystem::remove(temp, ec);
  error = Tr(QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Die Sicherung konnte nicht gespeichert werden : ")) + dumpFile_;
  return false;
}

bool TQXUdpLink::StoreDump(int index, const std::string& data) {
  if (!dump_) return false;
  // Index 161 gives part 1, memory 61. Subtracting 1 first keeps index 100 in part 0 as memory
  // 100.
  const int part = (index - 1) / 100, mem = (index - 1) % 100 + 1;
  if (part < 0 || part > 2) return false;
  pugi::xml_node n = dump_->first_element_by_path(MemoryPath(mem, part).c_str());
  if (!n) return false;
  n.text().set(Win1252ToUtf8(StrToReadableAscii(data)).c_str());
  return true;
}

// The flags are cleared before the closing frame, so its answer is ignored, and the message box
// comes last, when everything is already reset. TimeoutAbort stays set until Open clears it and
// keeps SendCommands from sending.
void TQXUdpLink::Abort(const std::string& log, const std::string& text) {
  seq_.End();
  State.TimeoutAbort = true;
  SetFlags(TOp::None);
  SetProgress(0, 0);
  dump_.reset();
  restore_.clear();
  SetButtons(true, false, true, true, true);
  SiDevice->LogError(log);
  // The charger leaves PC mode.
  if (IToolboxPort* port = ToolboxPort(); port && port->Active()) Send("C000");
  ShowMessageBox(TMsgKind::Error, text, Tr(QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Timeout / Fehler festgestellt")));
}

void TQXUdpLink::Fail(const std::string& reason) {
  Abort("UDP Fehler: " + reason,
        reason + "\r\n\r\n" + Tr(QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Die Verarbeitung wird abgebrochen !")));
}

void TQXUdpLink::TimeoutUPDTimer() {
  Abort("UDP TIMEOUT detected!",
        Tr(QX_TRANSLATE_NOOP("TForm_UDP_Toolbox",
                             "Der Lader hat nicht auf die Anfrage reagiert. \r\n\r\nFolgende Ursachen sind möglich: \r\n- "
                             "Falscher Lader angeschlossen\r\n- Falscher Port ausgewählt\r\n- Falsche Firmware im Lader "
                             "installiert\r\n- Lader ist am Laden / Entladen\r\n- noch keine Kurven im Lader gespeichert\r\n- "
                             "PC Mode am Lader manuell unterbrochen\r\n\r\nDie Verarbeitung wird abgebrochen !")));
}

// A single byte passes unchanged, since ACK and NAK come without a frame. Longer input needs both
// frame characters or is dropped; otherwise every FF and CR is removed, wherever it stands.
Bytes TQXUdpLink::CleanupString(const Bytes& answer) {
  if (answer.size() == 1) return answer;
  if (answer.find(kHexFF) == Bytes::npos || answer.find(kHexCR) == Bytes::npos) {
    SiDevice->LogVerbose("Cleanup String - String deleted (no <CR> or <FF>");
    return {};
  }
  Bytes out;
  out.reserve(answer.size());
  for (char c : answer)
    if (c != kHexFF && c != kHexCR) out += c;
  SiDevice->LogVerbose("Cleanup String - Use String between 0c / 0d");
  return out;
}

// For read steps the block is stored first and the ACK then moves the plan on; write and restore
// steps need just the ACK. A NAK returns before Touch and so does not extend the wait.
void TQXUdpLink::ProcessReceivedData(const Bytes& answer) {
  if (RunningOp() == TOp::None) return;
  if (Tap) Tap(answer);
  const Bytes a = CleanupString(answer);
  if (a.empty()) return;
  const TQXAckAnswer kind = ClassifyAckAnswer(a, kHexACK, kHexNAK);
  if (kind == TQXAckAnswer::Nak) return;  // the time-out ends it unless an ACK follows
  seq_.Touch();
  if (kind == TQXAckAnswer::Block) return EvaluateBlock(a);
  const TOp op = RunningOp();
  // A read step that was acknowledged without its block would report stale values as read.
  if (!blockSeen_ && (op == TOp::Read || op == TOp::Backup || op == TOp::Graph) && State.CommandStep > 0)
    return Fail(Tr(QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Der Lader hat ohne Daten quittiert")) +
                Format(" [%d]", {static_cast<int>(State.CommandStep)}));
  SendCommands();
}

void TQXUdpLink::EvaluateBlock(const Bytes& block) {
  const TOp op = RunningOp();
  const int step = State.CommandStep;
  if (op == TOp::Write || op == TOp::Restore) return;  // only ACK counts there
  if (blockSeen_) return Fail(Tr(QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Mehr als ein Datenblock auf eine Anfrage")));
  std::string data, error;
  if (op == TOp::Graph) {
    // Count, interval, then count values; the checksum behind them.
    std::vector<uint16_t> head;
    // The 12 fixed characters are two head groups of four digits and a checksum of four. A count
    // of 3 therefore needs 24 characters. The order of the tests matters: head[0] is used only
    // after both groups were read.
    if (block.size() < 12 || !UdpGroups(block, 2, head) || block.size() != 12 + 4 * size_t{head[0]})
      return Fail(Tr(QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Grafikblock mit falscher Länge")) +
                  Format(" (%d)", {static_cast<int>(block.size())}));
    if (!UdpAnswerData(block, block.size(), data, error)) return Fail(error);
    const size_t n = head[0];
    std::vector<uint16_t> values;
    if (!UdpGroups(std::string_view(data).substr(8), n, values))
      return Fail(Tr(QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Grafikblock mit ungültigen Zeichen")));
    const int k = step > kGraphBase2 ? step - kGraphBase2 - 1 : step - kGraphBase1 - 1;
    if (k < 0 || k > 2) return;
    SiDevice->LogLazy(TSiLevel::Verbose, [&] {
      return "Number : " + std::to_string(n) + "   Interval : " + std::to_string(head[1]);
    });
    auto& series = Graph[static_cast<size_t>(k)];
    series.clear();
    // The time of a point is its index times the interval. Curves 0 and 1 arrive in thousandths,
    // so 12600 becomes 12.6; curve 2 is taken as it is.
    for (size_t i = 0; i < n; ++i)
      series.push_back({static_cast<double>(i) * head[1], k < 2 ? values[i] / 1000.0 : static_cast<double>(values[i])});
    blockSeen_ = true;
    if (view_) view_->GraphChanged();
    return;
  }
  size_t expected = ExpectedLength(step);
  // A read takes a memory setup of 27 groups too; of another model's length it refuses.
  const bool setup = op == TOp::Read && step > 100 && step <= 200;
  // A backup does not get this tolerance: it must have the model's exact length, because
  // LoadRestore later insists on the same number of groups.
  if (setup && UdpSetupGroupsRead(type_, block.size()) > 0) expected = block.size();
  if (expected == 0) return;
  if (!UdpAnswerData(block, expected, data, error)) return Fail(error + Format(" [%d]", {step}));
  if (op == TOp::Backup) {
    // Check the content as a read would, then store it as it came.
    const int index = step - kBackupBase;
    bool ok = true;
    TQXUdpMemory probe;
    std::string name;
    if (index <= 100) ok = DecodeUdpName(data, name);
    else if (index <= 200) ok = DecodeUdpSetup(data, UdpSetupGroups(type_), probe);
    else ok = DecodeUdpStep(data, probe);
    if (!ok) return Fail(Tr(QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Antwort mit ungültigen Zeichen")) + Format(" [%d]", {step}));
    // The raw text is stored, not the decoded probe, so a restore sends back the same digits.
    StoreDump(index, data);
    blockSeen_ = true;
    return;
  }
  // Read settings.
  bool ok = false;
  if (step >= 1 && step <= 100) {
    TQXUdpMemory& m = Memory[static_cast<size_t>(step - 1)];
    ok = DecodeUdpName(data, m.Name);
    if (ok) m.Changed = false;
  } else if (step <= 200) {
    TQXUdpMemory& m = Memory[static_cast<size_t>(step - 101)];
    ok = DecodeUdpSetup(data, UdpSetupGroupsRead(type_, block.size()), m);
    if (ok) m.Changed = false;
  } else if (step <= 300) {
    TQXUdpMemory& m = Memory[static_cast<size_t>(step - 201)];
    ok = DecodeUdpStep(data, m);
    if (ok) m.Changed = false;
  } else if (step == 301) {
    ok = DecodeUdpName(data, UserRecord().Name);
  } else if (step == 302 || step == 303) {
    ok = DecodeUdpUser(data, type_, step == 303, UserRecord());
    if (ok) User50.Changed = User40.Changed = false;
  }
  if (!ok) return Fail(Tr(QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Antwort mit ungültigen Zeichen")) + Format(" [%d]", {step}));
  // Reached only after a successful decode; the ACK that follows relies on it to tell a stored
  // answer from a missing one.
  blockSeen_ = true;
}

std::vector<Bytes> TQXUdpLink::GraphLines() const {
  std::vector<Bytes> lines;
  const std::string prefix = graphChannel_ == 1 ? "1;" : "2;";
  // Curve 0 sets the number of lines. Where the other curves are shorter their value is written as
  // 0, which keeps the number of columns constant.
  for (size_t i = 0; i < Graph[0].size(); ++i) {
    const double y1 = i < Graph[1].size() ? Graph[1][i].second : 0.0;
    const double y2 = i < Graph[2].size() ? Graph[2][i].second : 0.0;
    lines.push_back("DUMP;" + prefix + Format("%6.0f", {Graph[0][i].first}) + ";" + Format("%.3f", {Graph[0][i].second}) +
                    ";" + Format("%.3f", {y1}) + ";" + Format("%.3f", {y2}) + "\r\n");
  }
  return lines;
}

void TQXUdpLink::TransferGraph() {
  IToolboxPort* port = ToolboxPort();
  if (!port) return;
  // The lines enter through the port's receive path, as if the charger had sent them.
  for (const Bytes& line : GraphLines()) port->EvaluateReceived(line);
}

void TQXUdpLink::MarkMemoryChanged(int memory) {
  if (memory < 1 || memory > kUdpMemories) return;
  Memory[static_cast<size_t>(memory - 1)].Changed = true;
  Edited(static_cast<size_t>(memory - 1));
}

void TQXUdpLink::MarkUserChanged() {
  // Both records are marked together, just as they are cleared together elsewhere, so the mark
  // does not depend on which one the model uses.
  User50.Changed = User40.Changed = true;
  Edited(kUdpMemories);
}

void TQXUdpLink::CopyMemory(int from, int to) {
  if (from < 1 || from > kUdpMemories || to < 1 || to > kUdpMemories) return;
  // Copies the whole record including its Changed flag, so the target has to be marked afterwards;
  // otherwise a copy of an unchanged memory would not be written. Memory numbers start at 1, the
  // array at 0.
  Memory[static_cast<size_t>(to - 1)] = Memory[static_cast<size_t>(from - 1)];
  MarkMemoryChanged(to);
}
