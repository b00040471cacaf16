/*
 * Holds the settings of both channels for the toolbox and exchanges them with the charger on a
 * timer. A change by the user is clamped, stored and flagged; the next tick turns flagged controls
 * into write commands and clears their flags once the port has taken them. Answers come back
 * through the decoders, which refresh texts and settings but leave flagged values alone. Settings
 * that share a word are written after that channel has been read back, since such a word also
 * carries the partner's value.
 */
#include "MultiProfiCAC1_Protocol.h"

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

// The parameter word of a channel: "F411", its index (channel 1: 00..04, channel 2: 08..0C), "01".
std::string WritePrefix(int channel, int word) {
  // Channel index 1 and word 2 give 8 + 2 = 10, so the prefix is "F4110A01".
  return "F411" + IntToHex(channel * 8 + word, 2) + "01";
}

// Clamping keeps the field at four digits, which the fixed layout of the command needs: 1500
// becomes "05DC", and a negative value "0000".
std::string Hex4(int value) { return IntToHex(std::clamp(value, 0, 0xFFFF), 4); }

int HexAt(const TQXFieldReader& f, int from, int width) { return static_cast<int>(f.Hex(FromOne(from), width)); }

}  // namespace

// Sets interval and callback; FormShow enables the timer. The callback holds a pointer to this
// object, which therefore must stay in place while the timer can fire.
TQXMultiProfiCAC1Link::TQXMultiProfiCAC1Link(IQXReceiveContext& session, ICoreHost& host)
    : timer_(host.CreateTimer()), session_(session) {
  timer_->SetInterval(kTickMs);
  timer_->SetOnTimer([this] { SendeTimerTimer(); });
}

// The index is the cell type number sent to the charger, so the order must match CAC1CellTypeName.
const std::vector<const char*>& TQXMultiProfiCAC1Link::CellTypeItems() {
  static const std::vector<const char*> items = {
      QX_TRANSLATE_NOOP("TMultiProfi_CAC1_Toolbox", "Nickel Cadmium"),
      QX_TRANSLATE_NOOP("TMultiProfi_CAC1_Toolbox", "Nickel Cadmium (X)"),
      QX_TRANSLATE_NOOP("TMultiProfi_CAC1_Toolbox", "Nickel Hydrid"),
      QX_TRANSLATE_NOOP("TMultiProfi_CAC1_Toolbox", "Nickel Hydrid (X)"),
      QX_TRANSLATE_NOOP("TMultiProfi_CAC1_Toolbox", "Bleiakkumulator"),
      QX_TRANSLATE_NOOP("TMultiProfi_CAC1_Toolbox", "Blei Gel-Akku")};
  return items;
}

// Types 4 and 5, the lead batteries, offer the first two modes. As the short list is the beginning
// of the long one, a mode number means the same in both.
const std::vector<const char*>& TQXMultiProfiCAC1Link::ModeItems(int zellenTyp) {
  static const std::vector<const char*> all = {
      QX_TRANSLATE_NOOP("TMultiProfi_CAC1_Toolbox", "Laden"), QX_TRANSLATE_NOOP("TMultiProfi_CAC1_Toolbox", "Entladen"),
      QX_TRANSLATE_NOOP("TMultiProfi_CAC1_Toolbox", "Formieren"),
      QX_TRANSLATE_NOOP("TMultiProfi_CAC1_Toolbox", "Optimieren"),
      QX_TRANSLATE_NOOP("TMultiProfi_CAC1_Toolbox", "Testen")};
  static const std::vector<const char*> lead(all.begin(), all.begin() + 2);
  return zellenTyp > 3 ? lead : all;
}

void TQXMultiProfiCAC1Link::FormShow() {
  SiDevice->LogMessage("Starte den Timer !");
  timer_->SetEnabled(true);
  // What was read earlier may be out of date, so paired writes wait for a fresh parameter answer.
  readBack_.fill(false);
}

void TQXMultiProfiCAC1Link::StopTimer() { timer_->SetEnabled(false); }

bool TQXMultiProfiCAC1Link::Ticking() const { return timer_->Enabled(); }

// Builds the text of one tick without touching the flags. The result lists which controls it
// writes, so that the caller can clear them after a successful write.
TQXMultiProfiCAC1Link::TRequest TQXMultiProfiCAC1Link::Request() const {
  TRequest r;
  r.text = "F01\rF02\rF00\r";
  bool waiting = false;  // a two-value write waits for the read-back
  using C = TQXCAC1Control;
  for (int ch = 0; ch < 2; ++ch) {
    const TQXCAC1Params& p = params_[static_cast<size_t>(ch)];
    // Writes the group's word when one of its controls changed; both controls count as written.
    auto group = [&](C a, C b, bool pair, const std::string& word) {
      if (!Changed(ch, a) && !Changed(ch, b)) return;
      // The word would also overwrite the partner setting. Until the read-back its value here may
      // not be the charger's, so the change stays flagged and the parameters are asked for
      // instead.
      if (pair && !readBack_[static_cast<size_t>(ch)]) {
        waiting = true;
        return;
      }
      r.text += word;
      r.written[Flag(ch, a)] = r.written[Flag(ch, b)] = true;
    };
    // Channel 1 with type 2 and mode 1 gives "F41100010201" and CR: two digits for the type, two
    // for the mode.
    group(C::ZellenTyp, C::Ladeart, true,
          WritePrefix(ch, 0) + "0" + std::to_string(p.ZellenTyp) + "0" + std::to_string(p.Ladeart) + "\r");
    group(C::Zellenzahl, C::Zyklus, true, WritePrefix(ch, 1) + IntToHex(p.Zellenzahl, 2) + "0" + std::to_string(p.Zyklus) + "\r");
    // A current has a word to itself, so it can go out without a read-back.
    group(C::Ladestrom, C::Ladestrom, false, WritePrefix(ch, 2) + Hex4(p.Ladestrom) + "\r");
    group(C::Entladestrom, C::Entladestrom, false, WritePrefix(ch, 3) + Hex4(p.Entladestrom) + "\r");
    // The value is sent times 60: 90 becomes 5400, which is "1518", followed by "04".
    // Decode_Parameter divides by 60 again.
    group(C::Zeit, C::Zeit, false, WritePrefix(ch, 4) + Hex4(p.Zeit * 60) + "04\r");
  }
  // The parameters are asked for when a paired write waits for them or when this tick writes
  // nothing. A tick that writes leaves the question to a later one.
  if (waiting || std::none_of(r.written.begin(), r.written.end(), [](bool w) { return w; })) r.text += "F401000F\r";
  return r;
}

void TQXMultiProfiCAC1Link::SendeTimerTimer() {
  // The timer ends itself when the device is gone or another type is selected, so these commands
  // do not go to a different charger.
  if (const TQXDevice* d = session_.Device(); !d || d->DeviceType != TQXHeckmannMultiProfiCAC1::kType) {
    timer_->SetEnabled(false);
    SiDevice->LogMessage("Deaktiviere den Timer !");
    return;
  }
  IToolboxPort* port = ToolboxPort();
  // The flags stay set until a tick reaches an open port; what the charger holds is read anew.
  if (!port || !port->Active()) {
    readBack_.fill(false);
    return;
  }
  const TRequest r = Request();
  SiDevice->LogLazy(TSiLevel::Message, [&] { return "SENDE : " + StrToReadableAscii(r.text); });
  // A failed write leaves the flags set, and the next tick tries again.
  if (!port->Write(r.text)) return;
  port->ShowSending();
  // The flags lie channel by channel, so the index divided by kCAC1Controls is the channel and the
  // remainder the control.
  for (size_t i = 0; i < flags_.size(); ++i) {
    if (!r.written[i]) continue;
    flags_[i] = false;
    if (ICAC1View* v = Sink())
      v->Written(static_cast<int>(i / kCAC1Controls), static_cast<TQXCAC1Control>(i % kCAC1Controls));
  }
}

// A mode that the cell type does not offer falls back to 0, charging: mode 3 does so when the type
// becomes 4.
void TQXMultiProfiCAC1Link::FitMode(TQXCAC1Params& p) {
  const int n = static_cast<int>(ModeItems(p.ZellenTyp).size());
  if (p.Ladeart < 0 || p.Ladeart >= n) p.Ladeart = 0;
}

// Limits the value to what the control allows before it is flagged, so a flagged value is within
// range when it is sent. The flag is set even if the value stays the same.
void TQXMultiProfiCAC1Link::Change(int channel, TQXCAC1Control control, int value) {
  TQXCAC1Params& p = params_[Index(channel)];
  const int ch = static_cast<int>(Index(channel));
  switch (control) {
    case TQXCAC1Control::ZellenTyp: p.ZellenTyp = std::clamp(value, 0, 5); break;
    // The upper limit depends on the cell type already held: with type 4 a request for mode 3 ends
    // up as 1.
    case TQXCAC1Control::Ladeart: p.Ladeart = std::clamp(value, 0, static_cast<int>(ModeItems(p.ZellenTyp).size()) - 1); break;
    case TQXCAC1Control::Zyklus: p.Zyklus = std::clamp(value, 0, kMaxZyklus); break;
    case TQXCAC1Control::Ladestrom: p.Ladestrom = std::clamp(value, 0, MaxLadestrom(ch)); break;
    case TQXCAC1Control::Entladestrom: p.Entladestrom = std::clamp(value, 0, MaxEntladestrom(ch)); break;
    case TQXCAC1Control::Zellenzahl: p.Zellenzahl = std::clamp(value, 1, MaxZellenzahl(ch)); break;
    case TQXCAC1Control::Zeit: p.Zeit = std::clamp(value, 0, kMaxZeit); break;
  }
  flags_[Flag(channel, control)] = true;
  for (TQXCAC1Params& q : params_) FitMode(q);
  Tell(&ICAC1View::ModesChanged);
}

bool TQXMultiProfiCAC1Link::Changed(int channel, TQXCAC1Control control) const {
  return flags_[Flag(channel, control)];
}

bool TQXMultiProfiCAC1Link::AnyChanged() const {
  return std::any_of(flags_.begin(), flags_.end(), [](bool f) { return f; });
}

// The three tests below go by the mode: charging uses no discharge current, discharging no charge
// current, and neither of them a cycle count.
bool TQXMultiProfiCAC1Link::ZyklusEnabled(int channel) const {
  const int m = Params(channel).Ladeart;
  return m >= 2 && m <= 5;
}

bool TQXMultiProfiCAC1Link::EntladestromEnabled(int channel) const {
  const int m = Params(channel).Ladeart;
  return m >= 1 && m <= 5;
}

bool TQXMultiProfiCAC1Link::LadestromEnabled(int channel) const {
  const int m = Params(channel).Ladeart;
  return m == 0 || (m >= 2 && m <= 5);
}

void TQXMultiProfiCAC1Link::Decode_Temp(const Bytes& line) {
  const TQXFieldReader f(line);
  // The field at 22 is the last one read, so a line that holds it also holds the two temperatures
  // before it. A shorter line leaves the old texts.
  if (!f.Has(FromOne(22), 4)) return;
  akkuTemp_ = FloatToStr(HexAt(f, 18, 4) / 10.0) + " °C";
  kuehlerTemp_ = FloatToStr(HexAt(f, 14, 4) / 10.0) + " °C";
  // The temperatures are in tenths and the input voltage in hundredths: "04CE" is 1230 and gives
  // 12.3 V.
  eingang_ = FloatToStr(HexAt(f, 22, 4) / 100.0) + " V";
  Tell(&ICAC1View::TextsChanged);
}

void TQXMultiProfiCAC1Link::Decode_Status(const Bytes& line) {
  const TQXFieldReader f(line);
  const char ch = f.Char(2);
  if (ch != '1' && ch != '2') return;
  status_[ch == '2' ? 1 : 0] = CAC1StateText(HexAt(f, 5, 1));
  Tell(&ICAC1View::TextsChanged);
}

void TQXMultiProfiCAC1Link::Decode_Parameter(const Bytes& line) {
  const TQXFieldReader f(line);
  // Channel 2's words lie 32 positions after channel 1's; a line cut short leaves a channel as it was.
  for (int ch = 0; ch < 2; ++ch) {
    const int o = ch * 32;
    // The field at 25, or 57 for the second channel, is the last of its block, so this one test
    // covers the fields before it.
    if (!f.Has(FromOne(25 + o), 4)) break;
    TQXCAC1Params& p = params_[static_cast<size_t>(ch)];
    // A value the user changed since the last tick stays: the next tick writes it. (Taking the
    // read-back over it would write the charger's old value back in its place.)
    auto take = [&](TQXCAC1Control c, int& field, int value) {
      if (!Changed(ch, c)) field = value;
    };
    using C = TQXCAC1Control;
    // The type is clamped because it chooses the mode list below. The mode stays as read, so that
    // a message can name what the charger really reported.
    const int typeRead = std::clamp(HexAt(f, 10 + o, 1), 0, 5);
    const int modeRead = HexAt(f, 12 + o, 1);
    take(C::ZellenTyp, p.ZellenTyp, typeRead);
    take(C::Ladeart, p.Ladeart, modeRead);
    // A mode chosen before the charger's cell type was known, which that type does not offer, is
    // nobody's choice for it: the pair shows what the charger holds and is not written.
    // The choice dropped is told, with what the charger keeps.
    if ((Changed(ch, C::ZellenTyp) || Changed(ch, C::Ladeart)) &&
        p.Ladeart >= static_cast<int>(ModeItems(p.ZellenTyp).size())) {
      // A number outside the list is shown as a number, since the mode read may be up to 15.
      auto item = [](const std::vector<const char*>& items, int i) {
        return i >= 0 && i < static_cast<int>(items.size()) ? TranslateText("TMultiProfi_CAC1_Toolbox", items[static_cast<size_t>(i)]) : std::to_string(i);
      };
      // (A type's modes are the first of the whole list, which names a mode chosen from it.)
      const std::string chosen = Changed(ch, C::ZellenTyp) ? item(CellTypeItems(), p.ZellenTyp) : item(ModeItems(0), p.Ladeart);
      const std::string kept = item(CellTypeItems(), typeRead) + " / " + item(ModeItems(typeRead), modeRead);
      flags_[Flag(ch, C::ZellenTyp)] = flags_[Flag(ch, C::Ladeart)] = false;
      p.ZellenTyp = typeRead;
      p.Ladeart = modeRead;
      ShowMessageBox(TMsgKind::Warning,
                     Substitute(TranslateText("TMultiProfi_CAC1_Toolbox", "Kanal %1: \"%2\" wurde nicht gesetzt, der Lader bietet es zu seiner "
                                                    "Einstellung nicht an. Der Lader behält \"%3\"."),
                                {std::to_string(ch + 1), chosen, kept}),
                     "Quorvix", mbOK);
    }
    take(C::Zellenzahl, p.Zellenzahl, std::clamp(HexAt(f, 13 + o, 2), 1, MaxZellenzahl(ch)));
    take(C::Zyklus, p.Zyklus, std::clamp(HexAt(f, 16 + o, 1), 0, kMaxZyklus));
    take(C::Ladestrom, p.Ladestrom, std::clamp(HexAt(f, 17 + o, 4), 0, MaxLadestrom(ch)));
    take(C::Entladestrom, p.Entladestrom, std::clamp(HexAt(f, 21 + o, 4), 0, MaxEntladestrom(ch)));
    // The whole-number division drops a remainder: 5400 gives 90, and so does 5459.
    take(C::Zeit, p.Zeit, std::clamp(HexAt(f, 25 + o, 4) / 60, 0, kMaxZeit));
    // A mode from the charger that its type does not offer becomes 0 here, without being flagged
    // for writing.
    FitMode(p);
    // From now on paired writes of this channel may go out, as the partner values come from the
    // charger or from the user.
    readBack_[static_cast<size_t>(ch)] = true;
  }
  // A read-back marks nothing as changed.
  Tell(&ICAC1View::ParamsRead);
}
