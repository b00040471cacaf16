/*
 * Drives the charger through a table of numbered commands and decodes what comes back. An action
 * marks entries for use and starts the walk at entry 0; WriteData sends an entry, Received
 * evaluates its answer and calls SendeSequenz for the next one, so one request is out at a time. A
 * logger read-out bends this walk: AfterStep keeps rewriting entry 0 with the next block. Commands
 * that carry settings are copies made by SetSendStrings, so it must run after a change and before
 * the walk that is to send it. Actions answer with a refusal text, or an empty string.
 */
#include "ALC8500_Protocol.h"

#include "ALC8500.h"
#include "ElvLink.h"
#include "FieldReader.h"
#include "Framing.h"
#include "GlobalUtils.h"
#include "Log.h"
#include "Messages.h"
#include "ReceiveContext.h"
#include "SysUtils.h"
#include "text/Codec.h"
#include "ToolboxPort.h"

#include <algorithm>
#include <cmath>

namespace {

// Indexed by battery type, in the order of the names in ALC8500TypeName; the limit tables below
// use the same order.
constexpr double kVoltsPerCell[kALC8500Types] = {1.2, 1.2, 3.6, 3.7, 2.0, 3.3};
// 100 records of 8 bytes start at offset 5 and one ETX closes the block: 5 + 800 + 1 = 806.
constexpr size_t kLoggerBlock = 806;

// Takes 64 bits because a capacity is multiplied by 10000 before it gets here. 2000 mAh become
// 20000000, 01312D00h, sent as 0131h and then 2D00h.
void DWord(Bytes& b, int64_t v) {
  AppendWordBE(b, static_cast<int>((v >> 16) & 0xFFFF));
  AppendWordBE(b, static_cast<int>(v & 0xFFFF));
}
void Byte(Bytes& b, int v) { b += static_cast<char>(v & 0xFF); }
// The high word is shifted as an unsigned number, since shifting a set top bit in a signed one
// could overflow. Such a value comes out negative.
int32_t DWordBE(const TQXFieldReader& f, int offset) {
  return static_cast<int32_t>((static_cast<uint32_t>(f.WordBE(offset)) << 16) | f.WordBE(offset + 2));
}
std::string K(int channel) { return "K" + std::to_string(channel + 1); }
std::string TempText(double v) { return Format("%3.2f", {v}) + " °C"; }
int Clip(int v, int lo, int hi) { return std::max(lo, std::min(hi, v)); }

}  // namespace

// --- Pure rules ----------------------------------------------------------------------------------

std::string ALC8500TypeName(int type) {
  static const char* const names[kALC8500Types] = {"NiCD", "NiMH", "LiIon", "LiPo", "PB", "LiFePO"};
  return type >= 0 && type < kALC8500Types ? names[type] : "";
}

// Rounding to whole millivolts hides the binary remainder of the product: three cells of 1.2 V
// show as 3.6 and not 3.5999. An unknown type counts as 0 V per cell.
std::string ALC8500NominalVoltage(int type, int cells) {
  const double v = type >= 0 && type < kALC8500Types ? kVoltsPerCell[type] : 0;
  return FloatToStr(std::round(cells * v * 1000) / 1000) + " V";
}

// The list is only shortened from its end, so an index means the same function for each type: all
// eight for NiCd and NiMH, five for lead, four for the lithium types. The channel's Funktion is
// this index and goes to the charger plus one.
std::vector<std::string> ALC8500Functions(int type) {
  std::vector<std::string> all = {"Laden", "Entladen", "Entladen-Laden", "Test", "Wartung", "Formieren", "Zyklen", "Auffrischen"};
  if (type == atNiCD || type == atNiMH) return all;
  all.resize(type == atPB ? 5 : 4);
  return all;
}

// The order must match the factor table in ALC8500PresetCurrent, which is indexed with the
// position in this list.
const std::vector<std::string>& ALC8500Presets() {
  static const std::vector<std::string> p = {"custom", "4C", "2C", "1C", "C/2", "C/3", "C/5", "C/10", "C/20", "C/50", "C/100"};
  return p;
}

// Returns 0 for "custom" and for an index outside the list, as there is no current to preset. The
// channel counts from 0. 2000 mAh at 4C ask for 8000 mA and get 5000 on channels 0 and 1, 1000 on
// the other two.
int ALC8500PresetCurrent(int preset, int capacityMah, int channel) {
  static const double factor[] = {0, 4, 2, 1, 1.0 / 2, 1.0 / 3, 1.0 / 5, 1.0 / 10, 1.0 / 20, 1.0 / 50, 1.0 / 100};
  if (preset <= 0 || preset > 10) return 0;
  const int cap = channel <= 1 ? 5000 : 1000;
  // The small addend keeps a product that lands just below a whole number from losing 1 mA. 2000
  // mAh at C/3 give 666; 50 mAh at C/100 floor to 0 and are raised to 1 by the clip.
  const int current = static_cast<int>(std::floor(capacityMah * factor[preset] + 1e-9));
  return Clip(current, 1, cap);
}

TQXALC8500Channel ALC8500ChannelDefaults(int channel) {
  TQXALC8500Channel k;
  if (channel >= 2) {
    k.Akkutyp = atNiCD;
    k.Funktion = 0;
    k.Zellenzahl = 4;
  }
  k.TempSensor = channel == 0;
  return k;
}

// Each name holds three rows, lowest, highest and default value, with one column per battery type:
// ESS for type 0 runs from 800 to 1100 and starts at 900. Columns of zeros stand where a type does
// not use the setting. An unknown name makes at() throw.
const TQXALC8500Limits& ALC8500Limits(const std::string& t) {
  static const std::map<std::string, TQXALC8500Limits> m = {
      {"ESS", {{800, 800, 2700, 2700, 1700, 1800}, {1100, 1100, 3100, 3200, 2000, 3000}, {900, 1000, 3000, 3100, 1800, 2300}}},
      {"LEEG", {{15, 10, 0, 0, 0, 0}, {100, 40, 0, 0, 0, 0}, {40, 20, 0, 0, 0, 0}}},
      {"LS", {{1500, 1500, 3900, 4000, 2250, 3400}, {1500, 1500, 4100, 4200, 2500, 3800}, {1500, 1500, 4100, 4200, 2360, 3600}}},
      {"ES", {{1500, 1500, 3850, 3950, 2200, 3250}, {1500, 1500, 4050, 4150, 2280, 3650}, {1500, 1500, 4050, 4150, 2260, 3450}}},
      {"ZZ", {{2, 2, 0, 0, 0, 0}, {20, 20, 0, 0, 0, 0}, {10, 10, 0, 0, 0, 0}}},
      {"ZF", {{2, 2, 0, 0, 0, 0}, {20, 20, 0, 0, 0, 0}, {10, 10, 0, 0, 0, 0}}},
      {"VP", {{0, 0, 0, 0, 0, 0}, {60, 60, 60, 60, 60, 60}, {5, 5, 5, 5, 5, 5}}},
  };
  return m.at(t);
}

// Sets for each type only the fields that type uses; the others keep what they hold. HExtra,
// JExtra1 and JExtra2 are left alone too, since their values come from a read.
void ALC8500DefaultParams(TQXALC8500Params& p) {
  for (int t = 0; t < kALC8500Types; ++t) {
    p.ESS[t] = ALC8500Limits("ESS").Default[t];
    p.VP[t] = ALC8500Limits("VP").Default[t];
    if (t == atNiCD || t == atNiMH) {
      p.LEEG[t] = ALC8500Limits("LEEG").Default[t];
      p.ZZ[t] = ALC8500Limits("ZZ").Default[t];
      p.ZF[t] = ALC8500Limits("ZF").Default[t];
    } else {
      p.LS[t] = ALC8500Limits("LS").Default[t];
      p.ES[t] = ALC8500Limits("ES").Default[t];
    }
  }
  p.LCDKontrast = 13;
}

// Builds the 16 parameter bytes, 17 from firmware 2 on, in the order Decode_Parameter reads them.
// Currents go out in tenths of a milliampere and the pause in seconds, each as one word, so 6553
// mA and 1092 minutes are the largest values that fit in 65535.
Bytes ALC8500ChannelParams(const TQXALC8500Channel& k, int channel, int firmware) {
  Bytes b;
  Byte(b, k.Akkutyp);
  Byte(b, k.Zellenzahl);
  AppendWordBE(b, k.Entladestrom * 10);
  AppendWordBE(b, k.Ladestrom * 10);
  DWord(b, static_cast<int64_t>(k.Kapazitaet) * 10000);
  Byte(b, k.Funktion + 1);
  AppendWordBE(b, k.Formierstrom * 10);
  AppendWordBE(b, k.PauseMin * 60);
  // The channel counts from 0 here, so the activator can be switched on for the second channel
  // only.
  Byte(b, channel == 1 && k.Aktivator ? 1 : 0);
  if (firmware >= 2) Byte(b, k.FaktorOn ? k.Faktor : 0xFA);
  return b;
}

// Gives 22 bytes, or 24 from firmware 2 on, laid out as Decode_DataBase reads them behind the
// index. Unlike the channel parameters, capacity, currents and pause are not scaled: they go out
// in the unit in which they were read.
Bytes ALC8500DatabaseBytes(const TQXALC8500Battery& e, int firmware) {
  // The charger keeps a name as nine bytes, one per character (80h..FFh the Latin-1 letters).
  Bytes b;
  for (const uint32_t cp : CodePoints(e.Name)) {
    if (b.size() == 9) break;
    b += static_cast<char>(cp <= 0xFF ? cp : '?');
  }
  // Short names are filled with blanks to the fixed nine bytes, or the fields behind them would
  // move.
  b.resize(9, ' ');
  Byte(b, e.Akkutyp);
  Byte(b, e.Zellenzahl);
  DWord(b, e.Kapazitaet);
  AppendWordBE(b, e.Entladestrom);
  AppendWordBE(b, e.Ladestrom);
  AppendWordBE(b, e.Pause);
  Byte(b, e.Flags);
  if (firmware >= 2) {
    Byte(b, e.LadeendeFaktor);
    Byte(b, e.Reserve);
  }
  return b;
}

// 21 bytes that mirror Decode_Param_G: five words, then 2 + 2 + 5 + 2 single bytes. The sixth
// battery type has no place here; its values travel in ALC8500ParamJ.
Bytes ALC8500ParamG(const TQXALC8500Params& p) {
  Bytes b;
  for (int t = 0; t < 5; ++t) AppendWordBE(b, p.ESS[t]);
  Byte(b, p.ZZ[0]);
  Byte(b, p.ZZ[1]);
  Byte(b, p.ZF[0]);
  Byte(b, p.ZF[1]);
  for (int t = 0; t < 5; ++t) Byte(b, p.VP[t]);
  Byte(b, p.LEEG[0]);
  Byte(b, p.LEEG[1]);
  return b;
}

Bytes ALC8500ParamH(const TQXALC8500Params& p) {
  Bytes b;
  // Decode_Param_H reads LS and ES in turn for five types. These four words are the two pairs of
  // NiCd and NiMH, which get the fixed 1500 their limits give as default instead of what was read.
  for (int i = 0; i < 4; ++i) AppendWordBE(b, 1500);
  for (int t = atLiIon; t <= atPB; ++t) {
    AppendWordBE(b, p.LS[t]);
    AppendWordBE(b, p.ES[t]);
  }
  // HExtra, like the two JExtra bytes of the next command, goes back as it was read.
  AppendWordBE(b, p.HExtra);
  return b;
}

Bytes ALC8500ParamJ(const TQXALC8500Params& p) {
  Bytes b;
  AppendWordBE(b, p.ESS[atLiFePO]);
  Byte(b, p.VP[atLiFePO]);
  AppendWordBE(b, p.LS[atLiFePO]);
  AppendWordBE(b, p.ES[atLiFePO]);
  Byte(b, p.JExtra1);
  Byte(b, p.JExtra2);
  Byte(b, p.LCDKontrast);
  return b;
}

// Builds the page for one battery type out of the parameter set. The type is clipped to the table
// first, since it indexes the limits and the parameter arrays.
TQXALC8500ParamPage ALC8500ParamPageOf(const TQXALC8500Params& p, int type, int firmware) {
  TQXALC8500ParamPage g;
  g.Type = Clip(type, 0, kALC8500Types - 1);
  const int t = g.Type;
  g.NiType = t == atNiCD || t == atNiMH;
  g.Fw2 = firmware > 1;
  auto range = [t](const char* name) {
    const auto& l = ALC8500Limits(name);
    return std::array<int, 2>{l.Min[t], l.Max[t]};
  };
  g.RangeESS = range("ESS");
  g.RangeLEEG = range("LEEG");
  g.RangeLS = range("LS");
  g.RangeES = range("ES");
  g.RangeZZ = range("ZZ");
  g.RangeZF = range("ZF");
  g.RangeVP = range("VP");
  if (g.NiType) {
    g.LS = ALC8500Limits("LS").Default[t];
    g.ES = ALC8500Limits("ES").Default[t];
    g.ZF = p.ZF[t];
    g.ZZ = p.ZZ[t];
    g.LEEG = p.LEEG[t];
    // The value counts hundredths of a percent: 40 shows as 0.4 % -dU.
    g.TextLEEG = FloatToStr(g.LEEG / 100.0) + " % -dU";
  } else {
    g.ZF = g.ZZ = 2;
    g.LS = p.LS[t];
    g.ES = p.ES[t];
    g.LEEG = p.LEEG[t];
  }
  g.ESS = p.ESS[t];
  g.VP = p.VP[t];
  g.LCD = p.LCDKontrast;
  g.TextESS = std::to_string(g.ESS) + " mV";
  g.TextLS = std::to_string(g.LS) + " mV";
  g.TextES = std::to_string(g.ES) + " mV";
  return g;
}

// The counterpart of ALC8500ParamPageOf. It stores just the fields the type really has, so
// switching through the types leaves the other values untouched. The contrast is one value shared
// by all pages.
void ALC8500StoreParamPage(TQXALC8500Params& p, const TQXALC8500ParamPage& g) {
  const int t = Clip(g.Type, 0, kALC8500Types - 1);
  if (g.NiType) {
    p.LEEG[t] = g.LEEG;
    p.ZZ[t] = g.ZZ;
    p.ZF[t] = g.ZF;
  } else {
    p.LS[t] = g.LS;
    p.ES[t] = g.ES;
  }
  p.ESS[t] = g.ESS;
  p.VP[t] = g.VP;
  p.LCDKontrast = g.LCD;
}

// --- The protocol --------------------------------------------------------------------------------

TQXALC8500Protocol::TQXALC8500Protocol(IQXReceiveContext& session, ICoreHost& host)
    : session_(session), host_(host), table_(std::vector<Command>(kEntries), host), finish_(host.CreateTimer()) {
  SiDevice->LogVerbose("erstelle ELV ALC 8500 Toolbox");
  // The defaults must be in place before SetSendStrings below, which packs the channel settings
  // into the commands.
  for (int c = 0; c < 4; ++c) Channels[static_cast<size_t>(c)] = ALC8500ChannelDefaults(c);
  table_.SetTimeout(TQXSendTable::kSilenceMs);
  table_.send = [this](size_t i, const Command& c) { WriteData(i, c); };
  // Firmware 1 gets nothing above entry 111, so the actions may mark those entries without asking
  // for the firmware each time.
  table_.sendable = [this](size_t i) { return !(firmware_ == 1 && i > 111); };
  table_.afterStep = [this](int sent) { AfterStep(sent); };
  table_.onTimeout = [this] { OnTimeout(); };
  // A one-shot that fires as soon as control is back in the event loop. It switches itself off
  // before it shows the result, or it would fire again and again.
  finish_->SetInterval(1);
  finish_->SetOnTimer([this] {
    finish_->SetEnabled(false);
    ShowReadOutResult(session_.State());
  });
  SetSendStrings();
}

TQXALC8500Protocol::~TQXALC8500Protocol() {
  // The callbacks of the table and the timer hold this object, so both are stopped before it goes.
  table_.Reset();
  finish_->SetEnabled(false);
}

void TQXALC8500Protocol::SetStatusText(int channel, const std::string& key, const std::string& text) {
  // The device calls this with the channel of a decoded telegram and the key of the label. An
  // unknown key changes nothing but still notifies the window.
  if (channel < 0 || channel > 3) return;
  TStatus& s = view_.Status[static_cast<size_t>(channel)];
  if (key == "Spannung") s.Spannung = text;
  else if (key == "Strom") s.Strom = text;
  else if (key == "Kapazitaet") s.Kapazitaet = text;
  else if (key == "Temperatur") s.Temperatur = text;
  Notify();
}

bool TQXALC8500Protocol::AnyActive() const {
  return std::any_of(KanalAktiv.begin(), KanalAktiv.end(), [](bool a) { return a; });
}

// Fills commands and descriptions from the current settings. Entries: 0 firmware, 1 to 4 read
// parameters, 5 to 8 set them, 9 to 12 stop, 13 to 16 start, 17 to 21 states and temperatures, 22
// to 25 measurements, 26 to 65 and 66 to 105 database read and write, 106 to 109 logger, 110 to
// 115 device parameters, 116 to 119 logger information, 120 a logger block. Other methods use
// these numbers directly, so moving an entry means changing them all. It also gives entry 0 its
// firmware request back after a read-out.
void TQXALC8500Protocol::SetSendStrings() {
  auto set = [this](int i, Bytes cmd, std::string text) {
    table_[static_cast<size_t>(i)].cmd = std::move(cmd);
    descriptions_[static_cast<size_t>(i)] = std::move(text);
  };
  set(0, "u", "Firmware lesen");
  for (int c = 0; c < 4; ++c) {
    // Built with a length, so channel 0 stays a real zero byte in the command; as a C string it
    // would vanish.
    const Bytes ch(1, static_cast<char>(c));
    const std::string k = K(c);
    set(1 + c, "p" + ch, k + ": Anzahl der Blocks im Datenlogger auslesen");
    set(5 + c, "P" + ch + '\x28' + ALC8500ChannelParams(Channels[static_cast<size_t>(c)], c, firmware_),
        k + ": Parameter setzen");
    set(9 + c, "A" + ch + '\x01', k + ": Funktion stoppen");
    set(13 + c, "A" + ch + '\x00', k + ": Funktion starten");
    set(17 + c, "a" + ch, k + ": Zustand der Ladeentstufe abfragen");
    set(22 + c, "m" + ch, k + ": Messwerte abfragen");
    set(106 + c, "v" + ch, k + ": Datenlogger auslesen");
    set(116 + c, "i" + ch, "Datenlogger-Informationen abrufen " + k);
  }
  set(21, "t", "K1: Temperaturen abfragen");
  for (int d = 0; d < 40; ++d) {
    const size_t i = static_cast<size_t>(d);
    TQXALC8500Battery& e = AkkuDatenbank[i];
    // An entry the user changed takes no 0 capacity or current; one left alone goes back as read
    // (an empty entry too).
    if (entryChanged_[i] || entryRead_[i].empty()) {
      // This changes the stored entry itself, so the 1 also shows in the database afterwards and
      // not only in the command.
      if (e.Kapazitaet == 0) e.Kapazitaet = 1;
      if (e.Entladestrom == 0) e.Entladestrom = 1;
      if (e.Ladestrom == 0) e.Ladestrom = 1;
    }
    const Bytes idx(1, static_cast<char>(d));
    set(26 + d, "d" + idx, "DB: Datenbankeintrag lesen (" + std::to_string(d + 1) + ")");
    set(66 + d, "D" + idx + (entryChanged_[i] || entryRead_[i].empty() ? ALC8500DatabaseBytes(e, firmware_) : entryRead_[i]),
        "DB: Datenbankeintrag schreiben (" + std::to_string(d + 1) + ")");
  }
  set(110, "g", "Geräteparameter abrufen");
  set(111, "G" + ALC8500ParamG(Params), "Geräteparameter setzen");
  set(112, "h", "Zusatzparameter abrufen");
  set(113, "H" + ALC8500ParamH(Params), "Zusatzparameter setzen");
  set(114, "j", "Zusatzparameter 2 abrufen");
  set(115, "J" + ALC8500ParamJ(Params), "Zusatzparameter 2 setzen");
  set(120, Bytes("v\x00\xFA\xFA", 4), "Datenlogger Block lesen");
  // State and temperature requests belong to each walk. The false keeps them from counting as
  // one-off entries, which Running() uses to tell an action's own commands from them.
  for (int i = 17; i <= 21; ++i) table_.Use(static_cast<size_t>(i), false);
}

// Empties the walk down to the firmware and state requests. The measurement requests of active
// channels go too, so actions call it only when no channel is active. Whoever wants to report
// unsent commands has to collect them first.
void TQXALC8500Protocol::ResetUse() {
  for (int i = 0; i < kEntries; ++i) table_.Drop(static_cast<size_t>(i));
  asked_.fill(false);
  for (int i : {0, 17, 18, 19, 20, 21}) table_.Use(static_cast<size_t>(i), false);
}

// One step of the walk. Received calls it after an answer and StartWalk for the first command; at
// the end of the table it stops waiting and sets the idle caption.
void TQXALC8500Protocol::SendeSequenz() {
  if (table_.Position() >= kEntries) {
    table_.StopWaiting();
    SiDevice->LogVerbose("Abbruch Weil SendPointer = " + std::to_string(kEntries));
    view_.Caption = "ELV ALC 8500 Toolbox";
    Notify();
    return;
  }
  table_.Step();
}

// Marks a command as wanted by the user, so that UnsentCommands can name it if it never goes out.
// Database transfers use the table directly, because DbTransferState reports them by entry number.
void TQXALC8500Protocol::Ask(int index) {
  table_.Use(static_cast<size_t>(index));
  asked_[static_cast<size_t>(index)] = true;
}

std::vector<std::string> TQXALC8500Protocol::UnsentCommands() const {
  std::vector<std::string> out;
  for (int i = 0; i < kEntries; ++i)
    if (asked_[static_cast<size_t>(i)] && table_[static_cast<size_t>(i)].use) out.push_back(descriptions_[static_cast<size_t>(i)]);
  return out;
}

void TQXALC8500Protocol::WriteData(size_t index, const Command& c) {
  // From here on the command counts as sent, even when the port check below fails; the time-out
  // message then no longer lists it as unsent.
  asked_[index] = false;
  SiDevice->LogVerbose("SendPointer für nächste Anforderung : " + std::to_string(index));
  // Answers are matched against this command, and Running() measures from the time below how long
  // the answer has been due. Both are set before the write, so a quick answer already finds them.
  pending_ = c.cmd;
  sentAt_ = host_.TickMs();
  view_.Caption = descriptions_[index];
  if (!CheckPortStatus()) return;  // the armed time-out ends the exchange
  const Bytes frame = kElvStx + c.cmd + kElvEtx;
  SiSerialData->LogLazy(TSiLevel::Verbose, [&] {
    return "zu sendende serielle Daten " + StrToReadableAscii(frame) + " | " + StrToHex(frame);
  });
  if (IToolboxPort* p = ToolboxPort()) p->Write(NormalToELV(frame));
  // Set only once a block request has really been written. TakeAnswerInFlight waits on this flag,
  // and the arriving block clears it.
  blockAsked_ = !c.cmd.empty() && c.cmd[0] == 'v';
}

bool TQXALC8500Protocol::CheckPortStatus() { return ToolboxCheckPortStatus(); }

void TQXALC8500Protocol::AfterStep(int sent) {
  const size_t pos = table_.Position();
  if (sent == TQXSendTable::kNone && pos >= kEntries) SiDevice->LogVerbose("Nichts mehr zu senden ...");
  // Nothing further will be sent, so the time-out is disarmed. For firmware 1 the walk is over
  // behind entry 111 already.
  if (pos >= kEntries || (firmware_ == 1 && pos > 111)) {
    table_.StopTimeout();
    view_.Caption = "ELV ALC 8500 Toolbox";
  }
  // The block request has just gone out and the next one is prepared before its answer arrives.
  // BlockIndex therefore runs one ahead while LoggerBlock evaluates a block. For blocks 2 to 4,
  // the answer to block 2 finds it at 3.
  if (LoggerReading && sent != TQXSendTable::kNone) {
    // Letter and channel stay the same through the whole read-out; only the block number behind
    // them is replaced.
    const Bytes prefix = table_[0].cmd.substr(0, 2);
    auto request = [&](int block, int number) {
      table_[0].cmd = prefix;
      AppendWordBE(table_[0].cmd, block);
      descriptions_[0] = "lese Datenlogger Block " + std::to_string(number);
      table_.Use(0, false);
      table_.SetPosition(0);
    };
    if (firmware_ == 1) {
      // BlockCount is the last block number, counted from 0: 250 records give 250 / 100 = 2, so
      // blocks 0, 1 and 2 are requested.
      if (BlockIndex < BlockCount) {
        ++BlockIndex;
        request(BlockIndex, BlockIndex + 1);
      } else {
        // ResetUse marks entries 0 and 17 to 21 again. Standing behind them, the walk does not
        // send them after the last block.
        table_.SetPosition(110);
        SetSendStrings();
        ResetUse();
        LoggerReading = false;
      }
    } else if (BlockIndex == LastBlock) {
      // The last block is requested. The index still moves on, because LoggerBlock recognises the
      // last answer by LastBlock + 1.
      ++BlockIndex;
      table_.SetPosition(kEntries);
      SetSendStrings();
      ResetUse();
    } else {
      ++BlockIndex;
      request(BlockIndex, BlockIndex);
    }
  }
  Notify();
}

void TQXALC8500Protocol::StartWalk() {
  // Starting at entry 0 puts the firmware request first, so its answer can rebuild the later
  // commands in the right form before they go out.
  table_.SetPosition(0);
  SendeSequenz();
}

void TQXALC8500Protocol::OnTimeout() {
  // What the user gave and the database transfer that waits are named in the box: they go.
  std::string unsent;
  // Both texts read the use marks and the awaited entry, which ResetUse below clears, so they are
  // made first.
  if (const TDbTransfer db = DbTransfer(); db != TDbTransfer::None) unsent += "\r\n\r\n" + DbTransferState(db, false);
  if (const std::string line = NotSentListLine(UnsentCommands()); !line.empty()) unsent += "\r\n\r\n" + line;
  ResetUse();
  table_.StopPolling();
  table_.StopTimeout();
  // The walk is cleared and stopped before the read-out is ended and the box comes up, so nothing
  // is sent while the user reads it.
  SiDevice->LogWarning("TimeOut Festgestellt !");
  // A read-out in progress ends with what it has.
  if (ReadOutRunning()) EndReadOut();
  if (TimedOut) TimedOut();
  view_.Caption = "ELV ALC 8500 Toolbox";  // nothing runs any more
  Notify();
  // No port open (it could not be opened, and said so): nothing to speak for.
  if (CutByPortClose()) return;
  ShowMessageBox(TMsgKind::Error,
                 TranslateText("TQXALC8500Protocol", "Der Lader antwortet nicht.\r\n\r\nEntweder ist der falsche Port eingestellt, "
                                     "\r\nder Treiber nicht korrekt installiert\r\noder das Gerät nicht betriebsbereit.") + unsent);
  if (IToolboxPort* p = ToolboxPort()) p->SetPortStatus(0);
}

// Called when the device is left. It names what was not sent, finishes a read-out with the records
// it has and clears the table last, since the texts and the read-out still need it.
void TQXALC8500Protocol::Release() {
  std::string unsent;
  if (const TDbTransfer db = DbTransfer(); db != TDbTransfer::None) unsent += "\r\n\r\n" + DbTransferState(db, false);
  if (const std::string line = NotSentListLine(UnsentCommands()); !line.empty()) unsent += "\r\n\r\n" + line;
  // The text is already made; cleared here, the same commands are not named again by a later
  // message.
  asked_.fill(false);
  if (!unsent.empty()) ShowMessageBox(TMsgKind::Information, DeviceLeftCause() + unsent);
  // If the read-out had ended and only its result was outstanding, the timer that would show it is
  // stopped here, so the result is shown directly.
  const bool finishing = finish_->Enabled();
  finish_->SetEnabled(false);
  if (ReadOutRunning()) EndReadOut();
  else if (finishing) ShowReadOutResult(session_.State());
  table_.Reset();
}

void TQXALC8500Protocol::TakeAnswerInFlight() {
  // Only a read-out with a block request on its way has something to wait for.
  if (!ReadOutRunning() || !blockAsked_) return;
  SiDevice->LogMessage("ALC 8500: Gerät verlassen, der angeforderte Loggerblock wird noch übernommen");
  // While this is set, Received takes the block but asks for no further one. The wait ends when
  // the block clears blockAsked_ or after kBlockAnswerMs.
  leaving_ = true;
  DelayWhile([this] { return blockAsked_; }, kBlockAnswerMs);
  leaving_ = false;
  // Cleared in case the wait ran out, or a later call would wait again for an answer that did not
  // come.
  blockAsked_ = false;
}

void TQXALC8500Protocol::Cut() {
  if (!ReadOutRunning()) return;
  // The prepared next block request goes with the marks, so no further block is asked for once the
  // read-out has ended.
  ResetUse();
  table_.StopPolling();
  table_.StopTimeout();
  EndReadOut();
  Notify();
}

void TQXALC8500Protocol::EndReadOut() {
  // Remembered before it is cleared: the result is shown if blocks were still being read, or if
  // the display is still held back by a read-out over several blocks.
  const bool wasReading = LoggerReading;
  LoggerReading = false;
  BlockCount = BlockIndex = FirstBlock = LastBlock = StartPos = EndPos = 0;
  // The read-out had put its block request into entry 0; this restores the firmware request there.
  SetSendStrings();
  if (wasReading || session_.State().AnzeigeUnterdruecken) ShowReadOutResult(session_.State());
}

// --- Actions -------------------------------------------------------------------------------------

void TQXALC8500Protocol::Shown(bool portChoiceComplete) {
  // What runs keeps the charger: the show's read would drop its commands or take its answers.
  if (!portChoiceComplete || AnyActive() || !Running().empty()) return;
  ResetUse();
  // Marked without Ask, since the user did not request them; if they stay unsent, no message names
  // them.
  for (int i : {110, 112, 114}) table_.Use(static_cast<size_t>(i));
  StartWalk();
}

namespace {

// These are the positions SetSendStrings gives the database commands, and they must change
// together with it.
constexpr int kDbRead = 26, kDbWrite = 66, kDbEntries = 40;

// "1-12, 14" for the entry numbers (1-based) in `numbers`, ascending.
std::string EntryRanges(const std::vector<int>& numbers) {
  // Joins each run of consecutive numbers: 1, 2, 3, 5 become "1-3, 5". The numbers have to come in
  // ascending order, and an empty list gives an empty text.
  std::string out;
  for (size_t i = 0; i < numbers.size();) {
    size_t j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
    if (!out.empty()) out += ", ";
    out += std::to_string(numbers[i]);
    if (j > i) out += "-" + std::to_string(numbers[j]);
    i = j + 1;
  }
  return out;
}

}  // namespace

// A transfer counts as running until its last answer: once the last entry is sent its use mark is
// gone, and only the awaited index still points into the range.
TQXALC8500Protocol::TDbTransfer TQXALC8500Protocol::DbTransfer() const {
  auto in = [this](int first) {
    const int awaited = table_.Awaited();
    if (awaited >= first && awaited < first + kDbEntries) return true;
    for (int i = first; i < first + kDbEntries; ++i)
      if (table_[static_cast<size_t>(i)].use) return true;
    return false;
  };
  if (in(kDbWrite)) return TDbTransfer::Write;
  if (in(kDbRead)) return TDbTransfer::Read;
  return TDbTransfer::None;
}

// Sorts the 40 entries by the state of the table: still marked is unasked, awaited is unanswered,
// the rest is done. If entry 78 of a write is awaited, 66 to 77 are reported as 1-12 written, 13
// as sent without answer and 14-40 as not written. It must run before the table is reset.
std::string TQXALC8500Protocol::DbTransferState(TDbTransfer t, bool byClose) const {
  const bool write = t == TDbTransfer::Write;
  const int first = write ? kDbWrite : kDbRead;
  std::vector<int> answered, unanswered, unasked;
  for (int i = first; i < first + kDbEntries; ++i) {
    const int number = i - first + 1;
    if (table_[static_cast<size_t>(i)].use) unasked.push_back(number);
    else if (i == table_.Awaited()) unanswered.push_back(number);
    else answered.push_back(number);
  }
  const std::string running = write ? TranslateText("TQXALC8500Protocol", "Datenbank schreiben")
                                     : TranslateText("TQXALC8500Protocol", "Datenbank lesen");
  std::string text = Substitute(byClose ? TranslateText("TQXALC8500Protocol", "Der Port wurde geschlossen: \"%1\" ist beendet.")
                                        : TranslateText("TQXALC8500Protocol", "\"%1\" ist abgebrochen."),
                                {running});
  auto line = [&](const std::vector<int>& numbers, const char* what) {
    const std::string list = numbers.empty() ? TranslateText("TQXALC8500Protocol", "keine") : EntryRanges(numbers);
    text += "\r\n" + Substitute(TranslateText("TQXALC8500Protocol", what), {list});
  };
  text += "\r\n";
  if (write) {
    line(answered, QX_TRANSLATE_NOOP("TQXALC8500Protocol", "Geschrieben: Einträge %1"));
    if (!unanswered.empty()) line(unanswered, QX_TRANSLATE_NOOP("TQXALC8500Protocol", "Gesendet, ohne Antwort des Laders: Eintrag %1"));
    line(unasked, QX_TRANSLATE_NOOP("TQXALC8500Protocol", "Nicht geschrieben: Einträge %1"));
  } else {
    line(answered, QX_TRANSLATE_NOOP("TQXALC8500Protocol", "Gelesen: Einträge %1"));
    if (!unanswered.empty()) line(unanswered, QX_TRANSLATE_NOOP("TQXALC8500Protocol", "Angefragt, ohne Antwort des Laders: Eintrag %1"));
    line(unasked, QX_TRANSLATE_NOOP("TQXALC8500Protocol", "Nicht gelesen: Einträge %1"));
  }
  return text;
}

// Names what keeps the charger busy, or returns an empty text when a new action may start. A
// read-out comes first, then a database transfer, then the answer still due from a short action.
std::string TQXALC8500Protocol::Running() const {
  if (ReadOutRunning()) return TranslateText("TQXALC8500Protocol", "Daten auslesen");
  switch (DbTransfer()) {
    case TDbTransfer::Write: return TranslateText("TQXALC8500Protocol", "Datenbank schreiben");
    case TDbTransfer::Read: return TranslateText("TQXALC8500Protocol", "Datenbank lesen");
    case TDbTransfer::None: break;
  }
  // With no channel active nothing walks but what an action started: while an answer of its walk
  // is due (the last one too, which has no time-out), another action would take that answer for
  // its own or drop what the walk still has to send. An answer silent for the time-out's length is
  // no longer due.
  const int awaited = table_.Awaited();
  if (AnyActive() || awaited == TQXSendTable::kNone || host_.TickMs() - sentAt_ >= TQXSendTable::kSilenceMs) return "";
  // The action, as the window names it, from the entry awaited or those its walk still sends (the
  // walk's first entries, the state requests, belong to every action).
  const auto action = [this](int i) -> const char* {
    // Within this range even entries read and odd ones write, so the parity gives the name of the
    // button.
    if (i >= 110 && i <= 115) return i % 2 == 0 ? QX_TRANSLATE_NOOP("TQXALC8500Protocol", "Abrufen")
                                                : QX_TRANSLATE_NOOP("TQXALC8500Protocol", "Setzen");
    if ((i >= 116 && i <= 119) || (i >= 1 && i <= 4)) return QX_TRANSLATE_NOOP("TQXALC8500Protocol", "Logger abfragen");
    if (i >= 9 && i <= 12) return QX_TRANSLATE_NOOP("TQXALC8500Protocol", "S T O P");
    return nullptr;
  };
  // The awaited entry names the action if it can. During the state requests it cannot, so the
  // action's own entries that still wait are searched; failing that, the description of the
  // awaited command is used.
  const char* name = action(awaited);
  for (int i = 0; i < kEntries && !name; ++i)
    if (table_[static_cast<size_t>(i)].use && table_[static_cast<size_t>(i)].once) name = action(i);
  return name ? TranslateText("TQXALC8500Protocol", name) : descriptions_[static_cast<size_t>(awaited)];
}

void TQXALC8500Protocol::PortClosed() {
  // The read-out is cut first, while its positions are still set. The transfer text follows before
  // StopWaiting, because it needs the awaited entry.
  if (ReadOutRunning()) Cut();
  const TDbTransfer db = DbTransfer();
  std::string told = db == TDbTransfer::None ? "" : DbTransferState(db, true);
  const std::string line = NotSentListLine(UnsentCommands());
  // The transfer text already says that the port was closed; without one, the list needs that
  // cause in front.
  if (!line.empty()) told = (told.empty() ? PortClosedCause() : told) + "\r\n\r\n" + line;
  table_.StopWaiting();
  if (db != TDbTransfer::None) SiDevice->LogMessage("ALC 8500: Datenbankübertragung durch Schließen des Ports beendet");
  // The repeat of the active channels ends with the port (it would open the port the user closed),
  // and what waits for a walk goes: nothing goes out until the user's next action, which sends only
  // its own commands. The channels are no longer recorded.
  table_.StopPolling();
  if (AnyActive()) SiDevice->LogMessage("ALC 8500: Port geschlossen, die Kanäle werden nicht mehr abgefragt");
  KanalAktiv.fill(false);
  ResetUse();
  // Standing behind the last entry, a late answer makes SendeSequenz stop and send nothing.
  table_.SetPosition(kEntries);
  view_.Caption = "ELV ALC 8500 Toolbox";
  Notify();
  if (!told.empty()) ShowMessageBox(TMsgKind::Information, told);
}

std::string TQXALC8500Protocol::RefusedWhileRunning() const {
  const std::string running = Running();
  if (running.empty()) return "";
  return ::RefusedWhileRunning(running);
}

// The channel counts from 1. A channel is refused both when it is recorded here and when the
// charger itself last reported a state above 10 for it, so a program started at the device is not
// overwritten.
std::string TQXALC8500Protocol::CanStart(int n) const {
  if (std::string refused = RefusedWhileRunning(); !refused.empty()) return refused;
  const size_t c = static_cast<size_t>(Clip(n, 1, 4) - 1);
  if (Channels[c].Zellenzahl <= 0) return TranslateText("TQXALC8500Protocol", "Bitte gültige Zellenzahl eingeben !");
  if (KanalAktiv[c] || KanalBusy[c]) return TranslateText("TQXALC8500Protocol", "Kanal ist aktiv !");
  return "";
}

std::string TQXALC8500Protocol::StartQuestion(int n) const {
  const TQXALC8500Channel& k = Channels[static_cast<size_t>(Clip(n, 1, 4) - 1)];
  const auto functions = ALC8500Functions(k.Akkutyp);
  // A function index that the battery type does not offer leaves the line empty instead of reading
  // past the list.
  const std::string function =
      k.Funktion >= 0 && k.Funktion < static_cast<int>(functions.size()) ? TranslateText("TQXALC8500Protocol", functions[static_cast<size_t>(k.Funktion)]) : "";
  std::string q = TranslateText("TQXALC8500Protocol", "Soll dieser Vorgang vom ALC 8500 gestartet werden?") + "\r\n\r\n" +
                  TranslateText("TQXALC8500Protocol", "Kanal : ") + "\t\t\t\t" + std::to_string(n) + "\r\n" +
                  TranslateText("TQXALC8500Protocol", "Vorgang : ") + "\t\t\t" + function + "\r\n" + TranslateText("TQXALC8500Protocol", "Akkutyp : ") +
                  "\t\t\t" + ALC8500TypeName(k.Akkutyp) + "\r\n" + TranslateText("TQXALC8500Protocol", "Zellenzahl : ") + "\t\t\t" +
                  std::to_string(k.Zellenzahl) + "\r\n" + TranslateText("TQXALC8500Protocol", "Kapazität : ") + "\t\t\t" +
                  std::to_string(k.Kapazitaet) + "\r\n" + TranslateText("TQXALC8500Protocol", "Ladestrom : ") + "\t\t\t" +
                  std::to_string(k.Ladestrom) + "\r\n" + TranslateText("TQXALC8500Protocol", "Entladestrom : ") + "\t\t\t" +
                  std::to_string(k.Entladestrom) + "\r\n" + TranslateText("TQXALC8500Protocol", "Pause Laden / Entladen : ") + "\t" +
                  std::to_string(k.PauseMin);
  // Charge factor and temperature sensor are mentioned for the first channel only.
  if (n == 1) {
    if (k.FaktorOn)
      q += "\r\n" + TranslateText("TQXALC8500Protocol", "Ladeende über Ladefaktor der Nennkapazität (") + std::to_string(k.Faktor) + " %)";
    if (k.TempSensor) q += "\r\n\r\n" + TranslateText("TQXALC8500Protocol", "Bitte den Temperatursensor anschliessen !");
  }
  return q;
}

void TQXALC8500Protocol::StartChannel(int n) {
  if (n < 1 || n > 4) return;
  const bool wasActive = AnyActive();
  // The parameter command has to carry what the user sees now, so the commands are rebuilt before
  // they are marked.
  SetSendStrings();
  // The walk goes up the table, so the entry numbers fix the order: for channel 1 parameters (5),
  // stop (9), start (13), then the measurement (22).
  Ask(4 + n);
  Ask(8 + n);
  Ask(12 + n);
  table_.Use(static_cast<size_t>(21 + n), false);
  KanalAktiv[static_cast<size_t>(n - 1)] = true;
  // With another channel active a walk is already running and will come to these entries;
  // restarting it would put a second request beside the one still unanswered.
  if (!wasActive) StartWalk();
  table_.StartRepeat();
}

// Records a channel without starting anything on the charger: it reads the channel's parameters
// once and then repeats the measurement request.
std::string TQXALC8500Protocol::RecordChannel(int n) {
  if (n < 1 || n > 4) return "";
  if (std::string refused = RefusedWhileRunning(); !refused.empty()) return refused;
  if (KanalAktiv[static_cast<size_t>(n - 1)]) return TranslateText("TQXALC8500Protocol", "Kanal wird schon aufgezeichnet !");
  const bool wasActive = AnyActive();
  Ask(n);
  table_.Use(static_cast<size_t>(21 + n), false);
  KanalAktiv[static_cast<size_t>(n - 1)] = true;
  if (!wasActive) StartWalk();
  table_.StartRepeat();
  return "";
}

std::string TQXALC8500Protocol::StopChannel(int n) {
  if (n < 1 || n > 4) return "";
  // A stop goes out while the channel is active (it waits for its turn in the walk); with none
  // active a logger read-out or a database transfer has nothing to stop and runs on.
  if (!KanalAktiv[static_cast<size_t>(n - 1)]) {
    if (std::string refused = RefusedWhileRunning(); !refused.empty()) return refused;
  }
  // The stop command is marked while the measurement request goes, so the channel gets no further
  // telegrams. Other active channels keep the walk running, and it takes the stop along.
  Ask(8 + n);
  table_.Drop(static_cast<size_t>(21 + n));
  KanalAktiv[static_cast<size_t>(n - 1)] = false;
  if (AnyActive()) return "";
  table_.StopPolling();
  SiDevice->LogVerbose("Alle Kanäle aus !!");
  // Nothing else walks now: the stop command goes out at once.
  StartWalk();
  return "";
}

std::string TQXALC8500Protocol::ParamRead() {
  if (std::string refused = RefusedWhileRunning(); !refused.empty()) return refused;
  const bool active = AnyActive();
  // Clearing the table while a channel is active would drop its measurement requests; the reads
  // are then just added to the running walk.
  if (!active) ResetUse();
  for (int i : {110, 112, 114}) Ask(i);
  if (!active) StartWalk();
  return "";
}

std::string TQXALC8500Protocol::ParamWrite() {
  if (std::string refused = RefusedWhileRunning(); !refused.empty()) return refused;
  const bool active = AnyActive();
  if (!active) ResetUse();
  // Rebuilds the commands from the edited parameters. ResetUse has to come before the entries are
  // marked, or it would clear them again.
  SetSendStrings();
  Ask(111);
  // The two additional parameter commands exist from firmware 2 on; asking for them on firmware 1
  // would list them as unsent although they can never go out.
  if (firmware_ >= 2) {
    Ask(113);
    Ask(115);
  }
  if (!active) StartWalk();
  return "";
}

std::string TQXALC8500Protocol::ReadDB() {
  if (std::string refused = RefusedWhileRunning(); !refused.empty()) return refused;
  const bool active = AnyActive();
  if (!active) ResetUse();
  // Decode_DataBase refuses entries once the list holds 40, so a second read needs an empty one.
  // Edits not yet written to the charger are lost here, because the marks below are cleared as
  // well.
  view_.DBList.clear();
  for (Bytes& b : entryRead_) b.clear();
  entryChanged_.fill(false);
  for (int i = 26; i <= 65; ++i) table_.Use(static_cast<size_t>(i));
  if (!active) StartWalk();
  Notify();
  return "";
}

namespace {

std::string NotReadWhole() {
  return TranslateText("TQXALC8500Protocol", "Die Datenbank ist nicht komplett abgerufen worden!\r\n\r\nBitte die Datenbank erst komplett übertragen vom Lader.");
}

}  // namespace

std::string TQXALC8500Protocol::WriteDB() {
  if (std::string refused = RefusedWhileRunning(); !refused.empty()) return refused;
  // Entries nobody read (or a read cut short) never go over the charger's.
  if (view_.DBList.size() != 40) return NotReadWhole();
  const bool active = AnyActive();
  if (!active) ResetUse();
  // Packs the entries into the write commands: unchanged ones with the bytes that were read,
  // changed ones from their fields.
  SetSendStrings();
  for (int i = 66; i <= 105; ++i) table_.Use(static_cast<size_t>(i));
  if (!active) StartWalk();
  return "";
}

std::string TQXALC8500Protocol::LoggerQuery() {
  if (std::string refused = RefusedWhileRunning(); !refused.empty()) return refused;
  const bool active = AnyActive();
  if (!active) ResetUse();
  // From firmware 2 on the logger has its own information request. Before that, the record count
  // comes with the channel parameters, entries 1 to 4.
  for (int i = firmware_ >= 2 ? 116 : 1; i <= (firmware_ >= 2 ? 119 : 4); ++i) Ask(i);
  view_.LoggerGroupEnabled = true;
  Notify();
  if (!active) StartWalk();
  return "";
}

void TQXALC8500Protocol::WindowClosed() {
  // A reopened window has to read again first: Decode_Param_G releases writing and LoggerQuery the
  // logger group.
  view_.ParamWriteEnabled = false;
  view_.LoggerGroupEnabled = false;
}

// The channel counts from 0, the data set from 1 to 10. An empty result does not prove that a
// read-out began: it also comes back for an empty logger or data set and for an index out of
// range.
std::string TQXALC8500Protocol::LoggerRead(int channel, int dataSet) {
  if (std::string refused = RefusedWhileRunning(); !refused.empty()) return refused;
  if (AnyActive()) return TranslateText("TQXALC8500Protocol", "Die Logger können nur ausgelesen werden wenn kein Kanal aktiv ist.");
  if (channel < 0 || channel > 3) return "";
  const size_t c = static_cast<size_t>(channel);
  const Bytes prefix = "v" + Bytes(1, static_cast<char>(channel));
  if (firmware_ <= 1) {
    const int count = LoggerInfo[c][0];
    if (count == 0) return "";
    LoggerReading = true;
    BlockCount = count / 100;
    // Only entry 0 is left in the table, so the walk sends nothing but block requests until the
    // read-out is over.
    table_.DropRange(1, kEntries - 1);
    table_[0].cmd = prefix + Bytes(2, '\0');
    descriptions_[0] = "lese Datenlogger Block 1";
    table_.Use(0, false);
    BlockIndex = 0;
  } else {
    if (dataSet < 1 || dataSet > 10) return "";
    const int start = LoggerStart[c][static_cast<size_t>(dataSet - 1)];
    const int end = LoggerEnd[c][static_cast<size_t>(dataSet - 1)];
    // FFFFh in either position marks a data set that does not exist.
    if (start == 0xFFFF || end == 0xFFFF) return "";
    LoggerReading = true;
    // Positions count records, 100 to a block. A set from 1234 to 1567 needs blocks 12 to 15;
    // StartPos and EndPos keep the full numbers, from which LoggerBlock later takes records 34 and
    // 67.
    FirstBlock = start / 100;
    LastBlock = end / 100;
    StartPos = start;
    EndPos = end;
    table_.DropRange(1, kEntries - 1);
    table_[0].cmd = prefix;
    AppendWordBE(table_[0].cmd, FirstBlock);
    descriptions_[0] = "lese Datenlogger Block " + std::to_string(FirstBlock);
    table_.Use(0, false);
    BlockIndex = FirstBlock;
  }
  StartWalk();
  return "";
}

// Writes straight to the port, past the table: there is no awaited entry and no time-out, and the
// result says only whether the write was accepted.
bool TQXALC8500Protocol::LoggerReset(int channel) {
  IToolboxPort* p = ToolboxPort();
  if (!p || p->PortStatus() == 0 || channel < 0 || channel > 3) return false;
  return p->Write(ElvCommandFrame("L" + Bytes(1, static_cast<char>(channel))));
}

std::string TQXALC8500Protocol::TakeOverDB(int index, const TQXALC8500Battery& edited) {
  if (view_.DBList.size() != 40) return NotReadWhole();
  if (index < 0 || index >= 40) return TranslateText("TQXALC8500Protocol", "Bitte erst einen Akku Datensatz auswählen.");
  // Works on a copy, so a refused name leaves the stored entry as it was.
  TQXALC8500Battery e = edited;
  // Nine characters, each one the charger keeps as a byte.
  std::string name;
  int characters = 0;
  for (const uint32_t cp : CodePoints(e.Name)) {
    // Checked over the whole name, so a character that cannot be stored is refused even behind the
    // ninth place.
    if (cp > 0xFF) {
      std::string ch;
      AppendUtf8(ch, cp);
      return Substitute(TranslateText("TQXALC8500Protocol", "Der Name enthält \"%1\", das der Lader nicht speichern kann. "
                                                            "Von diesem Eintrag wurde nichts übernommen."),
                        {ch});
    }
    if (characters++ < 9) AppendUtf8(name, cp);
  }
  e.Name = Trim(name);
  e.Reserve = 0xFF;
  AkkuDatenbank[static_cast<size_t>(index)] = e;
  // From now on SetSendStrings packs this entry from its fields instead of the bytes read. Nothing
  // is sent until WriteDB.
  entryChanged_[static_cast<size_t>(index)] = true;
  view_.DBList[static_cast<size_t>(index)] = "[" + Format("%2d", {index + 1}) + "] " + e.Name;
  Notify();
  return "";
}

void TQXALC8500Protocol::SetLoggerView(int channel) {
  view_.LoggerChannel = Clip(channel, 0, 3);
  const size_t c = static_cast<size_t>(view_.LoggerChannel);
  // All buttons are emptied first, or sets of the channel shown before would stay visible.
  for (auto& b : view_.Logger) b = TLoggerButton();
  if (firmware_ >= 2) {
    for (size_t n = 0; n < 10; ++n) {
      const int s = LoggerStart[c][n], e = LoggerEnd[c][n];
      if (s == 0xFFFF || e == 0xFFFF) continue;
      // Button n stands for data set n + 1, the number LoggerRead expects.
      view_.Logger[n].Text = Format("%2d", {static_cast<int>(n + 1)}) + ". Blocks : " + std::to_string(s) + " - " + std::to_string(e);
      view_.Logger[n].Enabled = true;
    }
  } else {
    view_.Logger[0].Text = "Datensatz bis Block " + std::to_string(LoggerInfo[c][0]);
    view_.Logger[0].Enabled = view_.Logger[0].Checked = true;
  }
  Notify();
}

// --- Receive path --------------------------------------------------------------------------------

void TQXALC8500Protocol::Received(const Bytes& answer, TQXState& state, std::vector<Bytes>& telegrams) {
  // The decoders take no argument and read this copy, so it must be stored before any of them is
  // called.
  LastAnswer = answer;
  SiSerialData->LogLazy(TSiLevel::Verbose, [&] {
    return "ROH Daten (nach ELVToNormal) " + StrToReadableAscii(answer) + " | " + StrToHex(answer);
  });
  const char letter = answer.size() >= 2 ? answer[1] : '\0';
  if (letter == 'v') {
    // The length is checked exactly, since LoggerBlock cuts records at fixed offsets. The cast
    // matters where char is signed: a byte from 80h up would otherwise be negative and pass the
    // test.
    if (answer.size() != kLoggerBlock || static_cast<uint8_t>(answer[2]) > 3) {
      // The time-out ends the exchange.
      LogFramingHex(SiSerialData, "ALC 8500: Loggerblock mit falscher Länge verworfen: ", answer.substr(0, 32));
      return;
    }
    blockAsked_ = false;
    LoggerBlock(answer, state, telegrams);
    if (!leaving_) SendeSequenz();
    return;
  }
  // A measurement request answered without data or with a measurement that does not fit it: the
  // channel's previous measurement stands in, so its charge time keeps counting in the running
  // data set.
  const int pending = PendingMeasurement();
  // The test covers an answer without data as well as a measurement of the wrong length, of an
  // impossible channel or not belonging to the request.
  const bool unfit = IsElvNoDataAnswer(answer) || (letter == 'm' && !FitsMeasurement(answer));
  if (pending >= 0 && unfit && !LastTelegram[static_cast<size_t>(pending)].empty()) {
    SiDevice->LogWarning("Kanal " + std::to_string(pending + 1) + " -> ACHTUNG : Daten vom vorherigen Telegramm genutzt!");
    // A copy, because Measurement writes to the very slot this comes from.
    const Bytes last = LastTelegram[static_cast<size_t>(pending)];
    Measurement(last, state, telegrams);
  } else if (IsElvNoDataAnswer(answer)) {
    SiSerialData->LogWarning("ALC 8500: Antwort ohne Daten verworfen");
  } else {
    switch (letter) {
      case 'a': Decode_LadeStufe(); break;
      case 'd': Decode_DataBase(); break;
      case 'g': Decode_Param_G(); break;
      case 'h': Decode_Param_H(); break;
      case 'i': Decode_LoggerInfo(); break;
      case 'j': Decode_Param_J(); break;
      case 'p': Decode_Parameter(); break;
      case 't': Decode_Temp(); break;
      case 'u': Decode_Firmware(); break;
      case 'm':
        if (FitsMeasurement(answer)) Measurement(answer, state, telegrams);
        else LogFramingHex(SiSerialData, "ALC 8500: Messwerte passen nicht zur Anfrage, verworfen: ", answer);
        break;
      default: break;
    }
  }
  // Reached by each answer that is not a logger block, also by a discarded one and by the replies
  // to write commands, which have no decoder. Without this step the walk would stand still until
  // the time-out.
  SendeSequenz();
}

int TQXALC8500Protocol::PendingMeasurement() const {
  // The walk stands behind one of the measurement requests (entries 22 to 25).
  const size_t p = table_.Position();
  // Having sent entry 22, the table stands at 23, so positions 23 to 26 mean channels 0 to 3.
  return p >= 23 && p <= 26 ? static_cast<int>(p) - 23 : -1;
}

bool TQXALC8500Protocol::FitsMeasurement(const Bytes& answer) const {
  // STX, letter, channel, two words, a double word and ETX: 3 + 2 + 2 + 4 + 1 = 12 bytes.
  return answer.size() == 12 && static_cast<uint8_t>(answer[2]) <= 3 && IsCorrectReturnData(answer, pending_);
}

void TQXALC8500Protocol::Measurement(const Bytes& answer, TQXState& state, std::vector<Bytes>& telegrams) {
  const int ch = answer[2];
  // Counted before the telegram is built, because the counter is its charge time. CountTelegram
  // takes the channel from 1, the arrays here from 0.
  CountTelegram(state, ch + 1, ch < 2 ? 13000 : 15000, 10, 0);
  LastTelegram[static_cast<size_t>(ch)] = answer;
  // State and battery temperature come from earlier answers. The walk asks for them in entries 17
  // to 21, ahead of the measurements, so they are from the same pass.
  telegrams.push_back(ALC8500Telegram(state.TelegrammZaehler[static_cast<size_t>(ch)], LadeStufe[static_cast<size_t>(ch)],
                                      answer, Akkutemperatur));
}

void TQXALC8500Protocol::LoggerBlock(const Bytes& block, TQXState& st, std::vector<Bytes>& telegrams) {
  const Bytes head = Bytes("\x02m", 2) + block[2];
  auto record = [&](int r) {
    // The 8 bytes of a record hold voltage, current and charge just as a measurement does. Framed
    // with this head and an ETX they make the same 12 bytes, so one decoder serves both.
    const Bytes answer = head + block.substr(static_cast<size_t>(8 * r + 5), 8) + kElvEtx;
    telegrams.push_back(ALC8500Telegram(st.TelegrammZaehler[0], 0xFF, answer, Akkutemperatur));
    // Logger records lie 5 s apart. The counter of slot 0 serves here whatever channel the block
    // belongs to.
    st.TelegrammZaehler[0] += 5;
  };
  if (firmware_ != 2) {
    for (int r = 0; r < 100; ++r) {
      // Four FFh bytes mark the first unused record, and the rest of the block is skipped.
      if (block.compare(static_cast<size_t>(8 * r + 5), 4, "\xFF\xFF\xFF\xFF") == 0) break;
      record(r);
    }
    return;
  }
  // An empty range, so a block that fits none of the cases below yields no records.
  int from = 0, to = -1;
  bool end = false;
  if (FirstBlock == LastBlock) {
    st.TelegrammZaehler[0] = 0;
    // A set within one block: positions 1234 to 1267 give records 34 to 67, both included.
    from = StartPos % 100;
    to = EndPos % 100;
    end = true;
  } else if (BlockIndex == FirstBlock + 1) {
    // BlockIndex is one ahead of the block being evaluated, so this is the first one. The charge
    // time starts at 0 here and runs on through the blocks that follow.
    st.TelegrammZaehler[0] = 0;
    from = StartPos % 100;
    to = 99;
    // With several blocks the live display is held back until ShowReadOutResult runs at the end.
    st.AnzeigeUnterdruecken = true;
    if (IToolboxPort* p = ToolboxPort()) p->SetAnzeigeUnterdruecken(true);
  } else if (BlockIndex > FirstBlock + 1 && BlockIndex < LastBlock + 1) {
    to = 99;
  } else if (BlockIndex == LastBlock + 1) {
    to = EndPos % 100;
    end = true;
  }
  // The limits keep the records inside the block: record 99 ends at offset 804, just before the
  // ETX.
  for (int r = std::max(0, from); r <= std::min(99, to); ++r) record(r);
  if (end) {
    LoggerReading = false;
    FirstBlock = LastBlock = StartPos = EndPos = BlockIndex = 0;
    // The display is released when the records above have been evaluated.
    finish_->SetEnabled(true);
  }
}

// --- Decoders ------------------------------------------------------------------------------------

namespace {
// Returns false and logs when the answer is shorter than the decoder's fixed offsets need.
bool Usable(const Bytes& a, size_t minimum, const char* what) {
  if (a.size() >= minimum) return true;
  if (a.empty()) SiDevice->LogVerbose(std::string("keine Daten zum Dekodieren (") + what + ")");
  else LogFramingHex(SiSerialData, std::string("ALC 8500: Antwort zu kurz (") + what + "): ", a);
  return false;
}
// The channel byte becomes an array index, hence the check. Usable must have passed first, as
// index 2 is read without a test.
bool ChannelOk(const Bytes& a, const char* what) {
  if (static_cast<uint8_t>(a[2]) <= 3) return true;
  LogFramingHex(SiSerialData, std::string("ALC 8500: Kanal ungültig, verworfen (") + what + "): ", a);
  return false;
}
}  // namespace

void TQXALC8500Protocol::Decode_Firmware() {
  if (!Usable(LastAnswer, 4, "u")) return;
  const TQXFieldReader f(LastAnswer);
  static const std::map<char, const char*> names = {
      {'b', "ALC 8500"}, {'c', "ALC 8000"},      {'d', "ALC 8500-2"},    {'e', "ALC 8000 Plus"}, {'f', "ALC 5000"},
      {'g', "ALC 3000 V2"}, {'h', "ALC 8500-2 V2"}, {'i', "ALC 8000-2 V2"}, {'j', "ALC 5000 V2"}};
  const char letter = f.Char(2);
  const auto it = names.find(letter);
  const std::string firmware = Trim(f.Text(3, 8));
  view_.Firmware = firmware;
  const int was = firmware_;
  // Only the leading digit counts: "2.05" gives 2. Without a digit the previous version stays in
  // force.
  if (!firmware.empty() && firmware[0] >= '0' && firmware[0] <= '9') firmware_ = firmware[0] - '0';
  else SiDevice->LogWarning("ALC 8500: Firmware-Version ohne Hauptversion: " + firmware);
  // Commands prepared before the firmware was known (a start pressed at once) go out in its form.
  if (firmware_ != was && !LoggerReading) SetSendStrings();
  view_.SerienNr = Trim(f.Text(13, 10));
  view_.GeraeteTyp = std::string(it == names.end() ? "" : it->second) + " (" +
                     std::to_string(static_cast<int>(static_cast<uint8_t>(letter))) + ")";
  Notify();
}

void TQXALC8500Protocol::Decode_LadeStufe() {
  if (!Usable(LastAnswer, 4, "a") || !ChannelOk(LastAnswer, "a")) return;
  const size_t c = static_cast<uint8_t>(LastAnswer[2]);
  const uint8_t s = static_cast<uint8_t>(LastAnswer[3]);
  LadeStufe[c] = s;
  // The same limit as "Leerlauf" in ALC8500StateText; CanStart refuses a busy channel.
  KanalBusy[c] = s > 10;
  view_.Status[c].State = ALC8500StateText(s);
  Notify();
}

void TQXALC8500Protocol::Decode_Temp() {
  if (!Usable(LastAnswer, 9, "t")) return;
  const TQXFieldReader f(LastAnswer);
  const int battery = f.WordBE(2);
  // 44000 stands for no sensor, shown as "NC", and the telegrams then carry 0. Other values are
  // hundredths of a degree: 2345 is 23.45 °C.
  if (battery == 44000) {
    Akkutemperatur = 0;
    view_.Status[0].Temperatur = "NC";
  } else {
    Akkutemperatur = battery / 100.0;
    view_.Status[0].Temperatur = TempText(Akkutemperatur);
  }
  view_.NetzteilTemp = TempText(f.WordBE(4) / 100.0);
  view_.KuehlerTemp = TempText(f.WordBE(6) / 100.0);
  Notify();
}

void TQXALC8500Protocol::Decode_Parameter() {
  if (!Usable(LastAnswer, 20, "p") || !ChannelOk(LastAnswer, "p")) return;
  const TQXFieldReader f(LastAnswer);
  const size_t c = f.Byte(2);
  TQXALC8500Channel& k = Channels[c];
  k.Zellenzahl = f.Byte(5);
  k.Akkutyp = Clip(f.Byte(4), 0, kALC8500Types - 1);
  // Undoes the scaling of ALC8500ChannelParams: 5000 is 500 mA, and below 20000000 is 2000 mAh.
  k.Entladestrom = f.WordBE(6) / 10;
  k.Ladestrom = f.WordBE(8) / 10;
  k.Kapazitaet = DWordBE(f, 10) / 10000;
  // The charger counts functions from 1. The upper limit depends on the battery type, so Akkutyp
  // has to be set before this line.
  k.Funktion = Clip(f.Byte(14) - 1, 0, static_cast<int>(ALC8500Functions(k.Akkutyp).size()) - 1);
  k.Formierstrom = f.WordBE(15) / 10;
  k.PauseMin = f.WordBE(17) / 60;
  if (firmware_ <= 1) LoggerInfo[c][0] = f.WordBE(20);
  SetLoggerView(view_.LoggerChannel);
}

void TQXALC8500Protocol::Decode_Param_G() {
  if (!Usable(LastAnswer, 24, "g")) return;
  const TQXFieldReader f(LastAnswer);
  for (int t = 0; t < 5; ++t) Params.ESS[static_cast<size_t>(t)] = f.WordBE(2 + 2 * t);
  Params.ZZ[0] = f.Byte(12);
  Params.ZZ[1] = f.Byte(13);
  Params.ZF[0] = f.Byte(14);
  Params.ZF[1] = f.Byte(15);
  for (int t = 0; t < 5; ++t) Params.VP[static_cast<size_t>(t)] = f.Byte(16 + t);
  Params.LEEG[0] = f.Byte(21);
  Params.LEEG[1] = f.Byte(22);
  // Writing is released only after these parameters have been read, so the charger does not get
  // values nobody fetched from it.
  view_.ParamWriteEnabled = true;
  ++view_.ParamsRead;
  Notify();
}

void TQXALC8500Protocol::Decode_Param_H() {
  if (!Usable(LastAnswer, 25, "h")) return;
  const TQXFieldReader f(LastAnswer);
  for (int t = 0; t < 5; ++t) {
    // LS and ES alternate, so each type takes four bytes: type 2 has LS at offset 10 and ES at 12.
    Params.LS[static_cast<size_t>(t)] = f.WordBE(2 + 4 * t);
    Params.ES[static_cast<size_t>(t)] = f.WordBE(4 + 4 * t);
  }
  Params.HExtra = f.WordBE(22);
  Notify();
}

void TQXALC8500Protocol::Decode_Param_J() {
  if (!Usable(LastAnswer, 13, "j")) return;
  const TQXFieldReader f(LastAnswer);
  // Carries the sixth battery type, which has no place in the five-type answers to "g" and "h".
  Params.ESS[atLiFePO] = f.WordBE(2);
  Params.VP[atLiFePO] = f.Byte(4);
  Params.LS[atLiFePO] = f.WordBE(5);
  Params.ES[atLiFePO] = f.WordBE(7);
  Params.JExtra1 = f.Byte(9);
  Params.JExtra2 = f.Byte(10);
  Params.LCDKontrast = f.Byte(11);
  ++view_.ParamsRead;
  Notify();
}

void TQXALC8500Protocol::Decode_DataBase() {
  if (!Usable(LastAnswer, 26, "d")) return;
  const TQXFieldReader f(LastAnswer);
  const int i = f.Byte(2);
  // A full list means that no read is under way, so a stray answer cannot overwrite entries the
  // user may have edited.
  if (i >= 40 || view_.DBList.size() >= 40) {
    LogFramingHex(SiSerialData, "ALC 8500: Datenbankeintrag ausserhalb der Tabelle, verworfen: ", LastAnswer);
    return;
  }
  TQXALC8500Battery& e = AkkuDatenbank[static_cast<size_t>(i)];
  // One byte per character: 80h..FFh are the Latin-1 letters of that number.
  e.Name.clear();
  for (const char c : Trim(f.Text(3, 9))) AppendUtf8(e.Name, static_cast<uint8_t>(c));
  e.Akkutyp = f.Byte(12);
  e.Zellenzahl = f.Byte(13);
  e.Kapazitaet = DWordBE(f, 14);
  e.Entladestrom = f.WordBE(18);
  e.Ladestrom = f.WordBE(20);
  e.Pause = f.WordBE(22);
  e.Flags = f.Byte(24);
  // An answer without the two extra bytes is 26 long, one with them 28. In the short form offset
  // 25 is already the ETX.
  if (LastAnswer.size() > 27) {
    e.LadeendeFaktor = f.Byte(25);
    e.Reserve = f.Byte(26);
  }
  // The entry's bytes behind its index (name to reserve byte), without the closing ETX.
  const size_t end = LastAnswer.back() == '\x03' ? LastAnswer.size() - 1 : LastAnswer.size();
  // Kept as raw bytes, so that an unchanged entry can be written back exactly as it came.
  entryRead_[static_cast<size_t>(i)] = LastAnswer.substr(3, std::min<size_t>(end - 3, 25));
  entryChanged_[static_cast<size_t>(i)] = false;
  // Lines are appended in the order of the answers. The read asks in ascending order, which is why
  // TakeOverDB can use the entry's index for its line.
  view_.DBList.push_back("[" + Format("%2d", {i + 1}) + "] " + (e.Name.empty() ? std::string("No Data") : e.Name));
  Notify();
}

void TQXALC8500Protocol::Decode_LoggerInfo() {
  if (!Usable(LastAnswer, 28, "i") || !ChannelOk(LastAnswer, "i")) return;
  const TQXFieldReader f(LastAnswer);
  const size_t c = f.Byte(2);
  auto& w = LoggerInfo[c];
  for (int k = 0; k < 12; ++k) w[static_cast<size_t>(k)] = f.WordBE(3 + 2 * k);
  int i = 1;
  // The first word repeats the start of the newest data set, and slots 1 to 11 form a ring. The
  // match tells where the newest one lies; without a match slot 1 is assumed.
  for (int k = 1; k <= 11; ++k)
    if (w[static_cast<size_t>(k)] == w[0]) {
      i = k;
      break;
    }
  // One slot back in the ring, with 11 following on 1.
  auto down = [](int j) { return j == 1 ? 11 : j - 1; };
  // Data set 1 is the newest. A set ends one record before the next slot's start: with slots 0,
  // 120, 300, 450 and 300 as first word, the sets are 300 to 449, 120 to 299 and 0 to 119.
  for (int k = 0, j = i; k < 10; ++k, j = down(j)) LoggerStart[c][static_cast<size_t>(k)] = w[static_cast<size_t>(j)];
  for (int k = 0, j = i == 11 ? 1 : i + 1; k < 10; ++k, j = down(j)) {
    const uint16_t m = w[static_cast<size_t>(j)];
    // 0 and FFFFh stay as they are. Less one, the first would wrap to FFFFh and the second would
    // no longer be recognised as empty.
    LoggerEnd[c][static_cast<size_t>(k)] = m != 0 && m != 0xFFFF ? static_cast<uint16_t>(m - 1) : m;
  }
  SetLoggerView(view_.LoggerChannel);
}
