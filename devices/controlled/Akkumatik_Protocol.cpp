/*
 * Keeps the parameter fields for the two channels of an Akkumatik charger consistent, stores them
 * as named settings in an XML file and passes them to the driver. A user's choice changes Fields,
 * after which RebuildProgramList and ApplyRules derive what may be chosen (Rules) and pull values
 * that no longer fit back into range. Senden refuses fields outside their limits; otherwise it
 * converts them to TQXAkkuParams and queues them with the driver, which reports back through the
 * sink set in the constructor. Settings are edited in memory and written to disk in CloseAndSave.
 * A file that exists but cannot be read is copied aside before the first change to a setting, and
 * until then it is not overwritten.
 */
#include "Akkumatik_Protocol.h"

#include "DateTime.h"
#include "DeviceServices.h"
#include "DeviceUtils.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramState.h"
#include "SysUtils.h"
#include "ToolboxPort.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <set>

namespace {


// Lower case for comparing names: ASCII and the Latin-1 letters as UTF-8 (what the file holds).
std::string Folded(const std::string& s) {
  std::string out = s;
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (c >= 'A' && c <= 'Z') out[i] = static_cast<char>(c + 32);
    else if (c == 0xC3 && i + 1 < out.size()) {
      // The capitals U+00C0 to U+00DE are C3 80 to C3 9E in UTF-8, and their small letters lie
      // 0x20 higher: "Ä" (C3 84) becomes "ä" (C3 A4). C3 97 is the multiplication sign and has no
      // small form, so it stays.
      const unsigned char d = static_cast<unsigned char>(out[i + 1]);
      if (d >= 0x80 && d <= 0x9E && d != 0x97) out[i + 1] = static_cast<char>(d + 0x20);
      // Skips the second byte of the pair, which has been dealt with here.
      ++i;
    }
  }
  return out;
}
// The one measure of equality for setting names: "AKKU Ä" and "akku ä" are the same setting for
// finding, adding and renaming.
bool SameName(const std::string& a, const std::string& b) { return Folded(a) == Folded(b); }

// A number of the file; text that is no number reads as 0.
int NumberOf(const char* text) {
  const std::string t = Trim(text ? text : "");
  int v = 0;
  // from_chars skips no leading blanks, hence the Trim before it. It stops at the first character
  // that is no digit, so "12 mA" gives 12, while a number too large for int gives an error and so
  // 0.
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  return r.ec == std::errc() ? v : 0;
}
// Takes the words "true" and "yes", or any number other than 0; empty text is false.
bool BoolOf(const char* text) {
  const std::string t = Trim(text ? text : "");
  if (SameText(t, "true") || SameText(t, "yes")) return true;
  return NumberOf(t.c_str()) != 0;
}

// Battery types 0 and 1. They alone get PULS and REFLEX, a selectable stop method and a selectable
// current mode.
bool Nickel(int t) { return t == 0 || t == 1; }


// Settings files (path and write time) whose unreadable state the user was told of in this run.
std::set<std::string>& ToldUnreadable() {
  // Static, so the memory outlives a single remote object and a reopened window does not repeat
  // the message.
  static std::set<std::string> told;
  return told;
}
// Battery types 4 to 7. On channel 1 they add the program LAGERN and the charge mode FAST.
bool Lithium(int t) { return t >= 4 && t <= 7; }

// The program list of a channel and battery type.
std::vector<std::string> ProgramList(bool kanal1, int akkuTyp) {
  // The position in this list is the value of Programm, and ApplyRules tests those numbers: 0
  // LADEN, 1 ENTLADEN, 2 to 5 the combined programs, 6 SENDERLADEN, 7 LAGERN. A new entry in the
  // middle would shift them. Channel 2 has LADEN alone.
  std::vector<std::string> p{"LADEN"};
  if (kanal1) {
    p.insert(p.end(), {"ENTLADEN", "E+L", "L+E", "(L)E+L", "(E)L+E", "SENDERLADEN"});
    if (Lithium(akkuTyp)) p.emplace_back("LAGERN");
  }
  return p;
}

// The charge modes of a channel and battery type.
std::vector<std::string> LadeartList(bool kanal1, int akkuTyp) {
  // Index 1 means PULS for types 0 and 1 but FAST for types 4 to 7; Params tells them apart when
  // sending.
  std::vector<std::string> l{"NORMAL"};
  if (!kanal1) return l;
  if (Nickel(akkuTyp)) l.insert(l.end(), {"PULS", "REFLEX"});
  if (Lithium(akkuTyp)) l.emplace_back("FAST");
  return l;
}

// The position is the value of ChargeStopMode. Entry 0 has a special part in ApplyRules: with it
// the current mode cannot be chosen.
const std::vector<std::string>& StopModeList() {
  static const std::vector<std::string> l{"LADEMENGE", "GRADIENT", "DELTA-PK-1", "DELTA-PK-2", "DELTA-PK-3"};
  return l;
}
// The position is the value of Stromwahl: ApplyRules treats 0 (AUTO) as "no currents to enter" and
// falls back to 2 (FEST).
const std::vector<std::string>& StromwahlList() {
  static const std::vector<std::string> l{"AUTO", "LIMIT", "FEST"};
  return l;
}

// An entry of a list as the window shows it (the index where the list has none).
std::string Entry(const std::vector<std::string>& list, int index) {
  // The bounds test also covers indexes from a snapshot of the fields that never fitted its list;
  // they appear as a bare number.
  if (index < 0 || index >= static_cast<int>(list.size())) return std::to_string(index);
  return TranslateText("TForm_Akkumatik_Toolbox", list[static_cast<size_t>(index)].c_str());
}

}  // namespace

// --- The settings file ---------------------------------------------------------------------

const char* const TQXAkkumatikSettings::kChildNames[kChildren] = {
    "SettingType", "Channel", "AccuTyp", "CurrentMode", "Amount", "Capacity", "CellCount",
    "Program", "Cycle", "ChargeMode", "ChargeStopMode", "ChargeCurrent", "DisChargeCurrent"};

// Builds the empty skeleton that the other methods rely on. The constructor uses it so that
// settings can be added before any file is opened, and Load falls back to it.
void TQXAkkumatikSettings::NewDocument() {
  store_.Clear();
  pugi::xml_document& doc = store_.Doc();
  doc.append_child(pugi::node_comment)
      .set_value("This File contains one or more settings for \r\nthe charger \"AKKUMATIK\". Please do not change the "
                 "\r\nsettings until you know what you are doing !");
  store_.Ensure("AM_Settings/Dialog-Settings/Active_Channel");
  // -1 stands for "no setting selected" on that channel; RestoreDialogState then loads none.
  store_.SetValue("AM_Settings/Dialog-Settings/Channel1/Active_Setting", "-1");
  store_.SetValue("AM_Settings/Dialog-Settings/Channel2/Active_Setting", "-1");
  store_.Ensure("AM_Settings/Akku-Settings");
  store_.Ensure("AM_Settings/Parameter-Settings");
}

// On false the document is the empty skeleton, whatever was parsed before, so the object stays
// usable. A file that parses but lacks AM_Settings counts as a failure too.
bool TQXAkkumatikSettings::Load(const std::string& path, std::string& error) {
  if (store_.Load(path, error) && store_.Find("AM_Settings")) {
    store_.Ensure("AM_Settings/Akku-Settings");
    return true;
  }
  // Gives a reason only if the parser gave none and the document does hold something. With an
  // empty document the error may stay empty, and OpenSettings then puts in its own text.
  if (error.empty() && store_.Doc().first_child()) error = "no element AM_Settings";
  NewDocument();
  return false;
}

// Returns the names in display order. Positions in this list are what Active_Setting stores, so
// changing the sort order would make stored indexes point at other settings.
std::vector<std::string> TQXAkkumatikSettings::Names() const {
  std::vector<std::string> names;
  for (pugi::xml_node s : store_.Find("AM_Settings/Akku-Settings").children("Setting"))
    names.emplace_back(s.attribute("Name").value());
  // Compares the folded bytes, so "b" comes after "A", and a name starting with "Ä" after those
  // starting with "z". Names that fold alike keep their order in the file.
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return Folded(a) < Folded(b); });
  return names;
}

// Gives the position in the sorted list of Names, not in the file; -1 if the name is absent.
int TQXAkkumatikSettings::IndexOf(const std::string& name) const {
  const std::vector<std::string> names = Names();
  for (size_t i = 0; i < names.size(); ++i)
    if (SameName(names[i], name)) return static_cast<int>(i);
  return -1;
}

// Returns the first match in file order, or an empty node, which tests as false.
pugi::xml_node TQXAkkumatikSettings::Find(const std::string& name) const {
  for (pugi::xml_node s : store_.Find("AM_Settings/Akku-Settings").children("Setting"))
    if (SameName(s.attribute("Name").value(), name)) return s;
  return {};
}

bool TQXAkkumatikSettings::Exists(const std::string& name) const { return Find(name); }

// Fills the child elements by position, not by tag name. The order of values must therefore match
// kChildNames and the indexes used in Read; moving one entry means moving it in all three places.
void TQXAkkumatikSettings::WriteChildren(pugi::xml_node setting, const TQXAkkumatikFields& f) {
  const std::string values[kChildren] = {"Akku",
                                         f.Kanal1 ? "1" : "0",
                                         std::to_string(f.AkkuTyp),
                                         std::to_string(f.Stromwahl),
                                         std::to_string(f.Menge),
                                         std::to_string(f.Kapazitaet),
                                         std::to_string(f.Zellenzahl),
                                         std::to_string(f.Programm),
                                         std::to_string(f.Zyklenzahl),
                                         std::to_string(f.LadeArt),
                                         std::to_string(f.ChargeStopMode),
                                         std::to_string(f.LadeStrom),
                                         std::to_string(f.EntladeStrom)};
  int i = 0;
  for (pugi::xml_node c = setting.first_child(); c && i < kChildren; c = c.next_sibling()) {
    // Comments and other nodes between the elements must not use up a value, or the ones after it
    // would land in the wrong element.
    if (c.type() != pugi::node_element) continue;
    c.text().set(values[i++].c_str());
  }
}

// Refuses an empty name and one that equals an existing name apart from case, since Find could
// never reach the second of two such settings.
bool TQXAkkumatikSettings::Add(const std::string& name, const TQXAkkumatikFields& f) {
  if (name.empty() || Exists(name)) return false;
  pugi::xml_node s = store_.Ensure("AM_Settings/Akku-Settings").append_child("Setting");
  s.append_attribute("Name") = name.c_str();
  // The elements have to exist first: WriteChildren only fills what it finds.
  for (const char* child : kChildNames) s.append_child(child);
  WriteChildren(s, f);
  return true;
}

// False if there is no such setting; the document is then unchanged.
bool TQXAkkumatikSettings::Remove(const std::string& name) {
  pugi::xml_node s = Find(name);
  return s && s.parent().remove_child(s);
}

bool TQXAkkumatikSettings::Write(const std::string& name, const TQXAkkumatikFields& f) {
  pugi::xml_node s = Find(name);
  if (!s) return false;
  // Counts the elements before touching any, because writing by position into a shorter or longer
  // setting would fill it only in part. Such a setting is left as it is and false is returned.
  int children = 0;
  for (pugi::xml_node c : s.children())
    if (c.type() == pugi::node_element) ++children;
  if (children != kChildren) return false;
  WriteChildren(s, f);
  return true;
}

bool TQXAkkumatikSettings::Rename(const std::string& from, const std::string& to) {
  pugi::xml_node s = Find(from);
  if (!s || to.empty()) return false;
  const pugi::xml_node other = Find(to);
  // Finding the setting itself under the new name is allowed, so "akku 1" can be renamed to "Akku
  // 1".
  if (other && other != s) return false;
  s.attribute("Name").set_value(to.c_str());
  return true;
}

// There are two kinds of empty result: with wrongIdentifier false the name is unknown, with true
// the setting exists but its first element does not read "Akku".
std::optional<TQXAkkumatikFields> TQXAkkumatikSettings::Read(const std::string& name, bool& wrongIdentifier) const {
  wrongIdentifier = false;
  const pugi::xml_node s = Find(name);
  if (!s) return std::nullopt;
  // Holds pointers to text inside the document, good only as long as the document is not changed;
  // here they are used up before the method returns.
  std::vector<const char*> v;
  for (pugi::xml_node c : s.children())
    if (c.type() == pugi::node_element) v.push_back(c.text().get());
  if (v.empty() || std::string(v[0]) != "Akku") {
    wrongIdentifier = true;
    return std::nullopt;
  }
  // Children are read by position; missing ones keep the defaults.
  TQXAkkumatikFields f;
  // A missing element leaves the default in place, whereas one that is present without a number
  // sets the field to 0.
  auto at = [&](size_t i, int& field) {
    if (i < v.size()) field = NumberOf(v[i]);
  };
  if (v.size() > 1) f.Kanal1 = BoolOf(v[1]);
  at(2, f.AkkuTyp);
  at(3, f.Stromwahl);
  at(4, f.Menge);
  at(5, f.Kapazitaet);
  at(6, f.Zellenzahl);
  at(7, f.Programm);
  at(8, f.Zyklenzahl);
  at(9, f.LadeArt);
  at(10, f.ChargeStopMode);
  at(11, f.LadeStrom);
  at(12, f.EntladeStrom);
  return f;
}

int TQXAkkumatikSettings::ActiveChannel() const {
  // Anything but 1, empty text included, means channel 2.
  return NumberOf(store_.Value("AM_Settings/Dialog-Settings/Active_Channel").c_str()) == 1 ? 1 : 2;
}

int TQXAkkumatikSettings::ActiveSetting(int channel) const {
  const std::string path =
      std::string("AM_Settings/Dialog-Settings/Channel") + (channel == 1 ? "1" : "2") + "/Active_Setting";
  return NumberOf(store_.Value(path).c_str());
}

// Writes the index of the given channel only; the other channel keeps the selection stored for it
// earlier.
void TQXAkkumatikSettings::StoreDialogState(int channel, int index) {
  store_.SetValue("AM_Settings/Dialog-Settings/Active_Channel", channel == 1 ? "1" : "2");
  store_.SetValue(std::string("AM_Settings/Dialog-Settings/Channel") + (channel == 1 ? "1" : "2") + "/Active_Setting",
                  std::to_string(index));
}

// --- The remote control --------------------------------------------------------------------

TQXAkkumatikRemote::TQXAkkumatikRemote(IQXReceiveContext& session) : session_(session), timer1_(Host().CreateTimer()) {
  // The timer runs only after FB_ShowSuccess starts it, and its handler switches it off again, so
  // each start gives one tick.
  timer1_->SetEnabled(false);
  timer1_->SetOnTimer([this] {
    FB_ClearSuccess();
    Touch();
  });
  // Skeleton, program list and rules are set up before the sink is registered, so a callback from
  // the driver meets consistent fields.
  Settings.NewDocument();
  RebuildProgramList();
  ApplyRules();
  if (TQXAkkumatik* d = Driver()) d->SetSink(this);
}

TQXAkkumatikRemote::~TQXAkkumatikRemote() {
  // Another remote may have registered itself since; its registration must not be removed here.
  if (TQXAkkumatik* d = Driver(); d && d->Sink() == this) d->SetSink(nullptr);
}

// Looked up at each use rather than kept. The result can be null, and each caller here tests it.
TQXAkkumatik* TQXAkkumatikRemote::Driver() const { return DeviceService<TQXAkkumatik>(session_); }

void TQXAkkumatikRemote::Release() {
  TQXAkkumatik* d = Driver();
  if (!d) return;
  // The list has to be fetched before the queue is cleared, as it is what the user is told was not
  // sent.
  const std::vector<std::string> unsent = d->UnsentCommands();
  d->ClearCommandQueue();
  if (!unsent.empty()) TellUnsent(DeviceLeftCause(), {NotSentListLine(unsent)});
}

// Has to run before ApplyRules whenever channel or battery type changes, because the rules read
// Programm as an index into this list. Example: LAGERN (7) with type 4 on channel 1, then type 0:
// the list now has seven entries, 0 to 6, so Programm becomes 0.
void TQXAkkumatikRemote::RebuildProgramList() {
  const std::vector<std::string> p = ProgramList(Fields.Kanal1, Fields.AkkuTyp);
  Rules.Programme = p;
  if (Fields.Programm < 0 || Fields.Programm >= static_cast<int>(p.size())) Fields.Programm = 0;
}

// Derives Rules from Fields and also corrects Fields. The steps build on one another: later ones
// overrule flags and values set by earlier ones, so their order matters. Numbers are only lowered
// to their maxima here; lower limits are checked in OutOfLimits and applied in LoadSetting.
void TQXAkkumatikRemote::ApplyRules() {
  TQXAkkumatikFields& f = Fields;
  TQXAkkumatikRuleState& r = Rules;
  const int T = f.AkkuTyp, P = f.Programm;
  // 1. Charge group.
  r.ChargeEnabled = P != 1;
  r.LadeArtEnabled = r.ChargeEnabled;
  r.LadeStromEnabled = r.ChargeEnabled;
  // 2.-4. Discharge group and maxima by channel and battery type.
  if (f.Kanal1) {
    r.DischargeVisible = true;
    r.DischargeEnabled = P >= 1 && P <= 5;
    r.EntladeStromEnabled = r.DischargeEnabled;
    // Types 0 to 7 are covered between these branches. Another value matches none and leaves
    // ZellenMax as it was.
    if (T == 0 || T == 1 || T == 7) r.ZellenMax = 34;
    else if (T == 2 || T == 3) r.ZellenMax = 20;
    else if (T == 4 || T == 5) r.ZellenMax = 12;
    else if (T == 6) r.ZellenMax = 14;
    r.LadeStromMax = 9950;
  } else {
    r.DischargeVisible = false;
    r.DischargeEnabled = false;
    r.EntladeStromEnabled = false;
    if (T == 0 || T == 1 || T == 7) r.ZellenMax = 8;
    else if (T == 2 || T == 3) r.ZellenMax = 5;
    else if (T >= 4 && T <= 6) r.ZellenMax = 3;
    r.LadeStromMax = 2600;
  }
  // 5. Charge modes.
  r.Ladearten = LadeartList(f.Kanal1, T);
  if (f.Kanal1) {
    // An index beyond the new list goes back to NORMAL. An index that still fits stays, even if it
    // now names another mode.
    if (f.LadeArt < 0 || f.LadeArt >= static_cast<int>(r.Ladearten.size())) f.LadeArt = 0;
  } else {
    f.LadeArt = 0;
    r.LadeArtEnabled = false;
  }
  // 6. Maxima.
  f.Zellenzahl = std::min(f.Zellenzahl, r.ZellenMax);
  // Example: 20 cells at 5000 mA with type 0 on channel 1 become 8 cells and 2600 mA after a
  // change to channel 2.
  f.LadeStrom = std::min(f.LadeStrom, r.LadeStromMax);
  // 7. Cycles.
  r.ZyklenEnabled = f.Kanal1 && P >= 2 && P <= 5;
  // Only the combined programs 2 to 5 repeat; any other runs once.
  if (!r.ZyklenEnabled) f.Zyklenzahl = 1;
  // 8. Stop method.
  r.StopModeEnabled = r.ChargeEnabled && Nickel(T);
  // 9. Current mode.
  if (r.ChargeEnabled) r.StromwahlEnabled = Nickel(T) && f.ChargeStopMode > 0;
  if (r.DischargeEnabled) r.StromwahlEnabled = r.StromwahlEnabled && Nickel(T);
  if (!r.StromwahlEnabled) f.Stromwahl = 2;
  // 10. Amount.
  r.MengeEnabled = !(P == 7 || (P == 1 && Nickel(T)));
  // 11. Transmitter charge and storage.
  if (P == 6 || P == 7) {
    // Programs 6 and 7 leave nothing to choose but the charge current, which step 12 enables
    // again: Stromwahl is 2 from here on, so its second branch runs.
    r.EntladeStromEnabled = false;
    r.LadeArtEnabled = false;
    f.LadeArt = 0;
    r.StromwahlEnabled = false;
    f.Stromwahl = 2;
  }
  // 12. Automatic current.
  if (f.Stromwahl == 0) {
    // Stromwahl 0 is AUTO, where no current is entered by hand. This must come after steps 9 and
    // 11, as both can still move Stromwahl to 2.
    r.LadeStromEnabled = false;
    r.EntladeStromEnabled = false;
  } else {
    r.LadeStromEnabled = r.ChargeEnabled;
    r.EntladeStromEnabled = r.DischargeEnabled;
  }
  // 13. Disabled lists stand on their first entry.
  r.ProgrammEnabled = true;
  // Step 9 has already read ChargeStopMode, so clearing it here does not affect the current mode
  // until the next call.
  if (!r.LadeArtEnabled) f.LadeArt = 0;
  if (!r.StopModeEnabled) f.ChargeStopMode = 0;
  Touch();
}

// Compares a copy of the fields taken before a change with Fields after ApplyRules and reports
// what the rules altered. The result is empty if nothing did, so the caller can show it whenever
// it is not empty.
std::string TQXAkkumatikRemote::LoweredNote(const TQXAkkumatikFields& before, bool typeChosen) const {
  auto T = [](const char* text) { return TranslateText("TForm_Akkumatik_Toolbox", text); };
  std::string lines;
  for (const Limit& l : Limits()) {
    const int was = before.*l.field, now = Fields.*l.field;
    // A field that was empty held no number that could have been lowered.
    if (was == kEmptyNumber || now == was) continue;
    // Names the maximum only when it is the cause. 20 cells lowered to 8 with a maximum of 8
    // mention it; 5 cycles reset to 1, where the maximum is 9, are reported as a plain change.
    if (now < was && now == l.max)
      lines += "\n" + Substitute(T(QX_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "\"%1\": %2 wurde auf %3 gesenkt (höchstens %4).")),
                                 {T(l.name), std::to_string(was), std::to_string(now), std::to_string(l.max)});
    else
      lines += "\n" + Substitute(T(QX_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "\"%1\": %2 wurde zu %3.")), {T(l.name), std::to_string(was), std::to_string(now)});
  }
  // The choices the rules reset; a battery type chosen presets its stop method itself.
  struct Choice {
    const char* name;
    int TQXAkkumatikFields::*field;
    // Two lists, since the same index is looked up once in the list before the change and once in
    // the list after it.
    std::vector<std::string> before, now;
  };
  const Choice choices[] = {
      {QX_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "Programm"), &TQXAkkumatikFields::Programm,
       ProgramList(before.Kanal1, before.AkkuTyp), Rules.Programme},
      {QX_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "Ladeart"), &TQXAkkumatikFields::LadeArt,
       LadeartList(before.Kanal1, before.AkkuTyp), Rules.Ladearten},
      {QX_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "Abschaltung"), &TQXAkkumatikFields::ChargeStopMode, StopModeList(),
       StopModeList()},
      {QX_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "Stromwahl"), &TQXAkkumatikFields::Stromwahl, StromwahlList(),
       StromwahlList()},
  };
  // An entry is named when its text changed: a list refilled for another battery type keeps the
  // index, so the same index may now stand for another entry ("PULS" becomes "FAST").
  for (const Choice& c : choices) {
    const std::string was = Entry(c.before, before.*c.field), now = Entry(c.now, Fields.*c.field);
    if (was == now || (typeChosen && c.field == &TQXAkkumatikFields::ChargeStopMode)) continue;
    lines += "\n" + Substitute(T(QX_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "\"%1\": %2 wurde zu %3.")), {T(c.name), was, now});
  }
  // Each line begins with a line break, so the heading can simply be put in front.
  if (lines.empty()) return "";
  const std::string channel = Fields.Kanal1 ? "1" : "2";
  return Substitute(T(QX_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "Kanal %1 nimmt nicht, was eingegeben war:")), {channel}) + lines;
}

std::string TQXAkkumatikRemote::UserSetKanal(bool kanal1) {
  if (Fields.Kanal1 == kanal1) return "";
  // The copy must be taken before the first assignment, or LoweredNote would have nothing to
  // compare with.
  const TQXAkkumatikFields before = Fields;
  Fields.Kanal1 = kanal1;
  RebuildProgramList();
  ApplyRules();
  Modified = WriteEnabled = true;
  Touch();
  return LoweredNote(before, false);
}

// Works like UserSetKanal but also presets the stop method. The returned text names what else the
// new type forced to change.
std::string TQXAkkumatikRemote::UserSetAkkuTyp(int index) {
  if (Fields.AkkuTyp == index) return "";
  const TQXAkkumatikFields before = Fields;
  Fields.AkkuTyp = index;
  // Set before ApplyRules, because step 9 allows a choice of current mode only if the stop method
  // is above 0.
  Fields.ChargeStopMode = Nickel(index) ? 3 : 0;  // "DELTA-PK-2" or "LADEMENGE"
  RebuildProgramList();
  ApplyRules();
  Modified = WriteEnabled = true;
  Touch();
  return LoweredNote(before, true);
}

// The program list depends on channel and battery type alone, so it need not be rebuilt here.
void TQXAkkumatikRemote::UserSetProgramm(int index) {
  if (Fields.Programm == index) return;
  Fields.Programm = index;
  ApplyRules();
  Modified = WriteEnabled = true;
  Touch();
}

void TQXAkkumatikRemote::UserSetStromwahl(int index) {
  if (Fields.Stromwahl == index) return;
  Fields.Stromwahl = index;
  // The rules can overrule the choice at once, for instance back to 2 where the current mode is
  // disabled; AUTO in turn disables both current fields.
  ApplyRules();
  Modified = WriteEnabled = true;
  Touch();
}

void TQXAkkumatikRemote::UserSetStopMode(int index) {
  if (Fields.ChargeStopMode == index) return;
  Fields.ChargeStopMode = index;
  // Choosing entry 0 makes step 9 put Stromwahl back to 2; an entry above 0 lets types 0 and 1
  // choose it.
  ApplyRules();
  Modified = WriteEnabled = true;
  Touch();
}

// Runs no rules, as no other field or flag depends on the charge mode.
void TQXAkkumatikRemote::UserSetLadeArt(int index) {
  if (Fields.LadeArt == index) return;
  Fields.LadeArt = index;
  Modified = WriteEnabled = true;
  Touch();
}

// Takes the value as typed, even outside its limits, so that a half-entered number is not changed
// under the user's hands. Senden checks it later.
void TQXAkkumatikRemote::UserSetNumber(int& field, int value) {
  if (field == value) return;
  field = value;
  Modified = WriteEnabled = true;
  Touch();
}

TQXAkkuParams TQXAkkumatikRemote::Params() const {
  // The clamp keeps a value from wrapping in the narrower type: 70000 becomes 65535 instead of
  // 4464, and a negative number becomes 0.
  auto u8 = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
  auto u16 = [](int v) { return static_cast<uint16_t>(std::clamp(v, 0, 65535)); };
  TQXAkkuParams p;
  p.AkkuTyp = u8(Fields.AkkuTyp);
  p.Programm = u8(Fields.Programm);
  // FAST stands at index 1 of its list, just as PULS does in the other one. It is sent as 3, which
  // leaves 1 and 2 to PULS and REFLEX.
  p.LadeArt = u8(Lithium(Fields.AkkuTyp) && Fields.LadeArt == 1 ? 3 : Fields.LadeArt);
  p.Stromwahl = u8(Fields.Stromwahl);
  p.StopMode = u8(Fields.ChargeStopMode);
  p.Zellenzahl = u16(Fields.Zellenzahl);
  p.Kapazitaet = u16(Fields.Kapazitaet);
  p.LadeStrom = u16(Fields.LadeStrom);
  p.EntladeStrom = u16(Fields.EntladeStrom);
  p.Menge = u16(Fields.Menge);
  p.Zyklenzahl = u16(Fields.Zyklenzahl);
  return p;
}

// Built anew at each call because two maxima come from Rules; call it after ApplyRules, or it
// gives the limits of the previous channel or type. The names are untranslated keys that the
// callers pass to TranslateText.
std::vector<TQXAkkumatikRemote::Limit> TQXAkkumatikRemote::Limits() const {
  using F = TQXAkkumatikFields;
  return {{QX_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "Kapazität (mAh)"), &F::Kapazitaet, 0, 65535},
          {QX_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "Zellenzahl"), &F::Zellenzahl, 0, Rules.ZellenMax},
          {QX_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "Zyklen"), &F::Zyklenzahl, 0, 9},
          {QX_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "Ladestrom (mA)"), &F::LadeStrom, 50, Rules.LadeStromMax},
          {QX_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "Entladestrom (mA)"), &F::EntladeStrom, 50, 5000},
          {QX_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "Menge (mAh)"), &F::Menge, 0, 65535}};
}

// With whole set, the counts are the fixed overall sizes; otherwise programs and charge modes
// count as in the lists now on offer. LoadSetting needs the former, since Rules still describe the
// old fields when it checks a setting.
std::vector<TQXAkkumatikRemote::List> TQXAkkumatikRemote::Lists(bool whole) const {
  using F = TQXAkkumatikFields;
  return {{QX_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "Akkutyp"), &F::AkkuTyp, kAkkuTypen},
          {QX_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "Programm"), &F::Programm,
           whole ? kProgramme : static_cast<int>(Rules.Programme.size())},
          {QX_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "Ladeart"), &F::LadeArt,
           whole ? kLadearten : static_cast<int>(Rules.Ladearten.size())},
          {QX_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "Abschaltung"), &F::ChargeStopMode, kStopModes},
          {QX_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "Stromwahl"), &F::Stromwahl, kStromwahlen}};
}

// Takes the fields as an argument so that a setting can be checked before it replaces Fields.
// Gives one line for each bad index and an empty string if all fit.
std::string TQXAkkumatikRemote::OutsideLists(const TQXAkkumatikFields& f, const std::vector<List>& lists) const {
  std::string out;
  for (const List& l : lists) {
    const int index = f.*l.field;
    if (index >= 0 && index < l.count) continue;
    out += Substitute(TranslateText("TForm_Akkumatik_Toolbox", "\"%1\" hat keinen Eintrag %2."),
                      {TranslateText("TForm_Akkumatik_Toolbox", l.name), std::to_string(index)}) +
           "\n";
  }
  return out;
}

// An empty result means the fields may be sent. Disabled fields are checked as well: a discharge
// current below 50 blocks sending even on channel 2, where it is not shown.
std::string TQXAkkumatikRemote::OutOfLimits() const {
  std::string out = OutsideLists(Fields, Lists());
  for (const Limit& l : Limits()) {
    const int value = Fields.*l.field;
    if (value >= l.min && value <= l.max) continue;
    // The text the field shows: an emptied field shows nothing.
    const std::string shown = value == kEmptyNumber ? std::string("\"\"") : std::to_string(value);
    out += Substitute(TranslateText("TForm_Akkumatik_Toolbox", "\"%1\": %2 liegt außerhalb der Grenzen %3 bis %4."),
                      {TranslateText("TForm_Akkumatik_Toolbox", l.name), shown, std::to_string(l.min),
                       std::to_string(l.max)}) +
           "\n";
  }
  if (!out.empty()) out += "\n" + TranslateText("TForm_Akkumatik_Toolbox", "Es wurde nichts gesendet.");
  return out;
}

// --- Buttons -------------------------------------------------------------------------------

std::string TQXAkkumatikRemote::Senden() {
  // A value outside its field's limits never reaches the charger.
  if (std::string refused = OutOfLimits(); !refused.empty()) return refused;
  // Without a driver nothing is sent, yet the result is empty just the same; a text means refused
  // limits only.
  if (TQXAkkumatik* d = Driver()) d->SetAkkuParamsKanal1(Fields.Kanal1, Params());
  // The callback counts channels from 0, so channel 1 is passed as 0. It may be unset, hence the
  // test.
  if (ShowChannel) ShowChannel(Fields.Kanal1 ? 0 : 1);
  return "";
}

std::string TQXAkkumatikRemote::StartClicked() {
  // The parameters go out before the start command, so the charger starts with what the window
  // shows. If they are refused, no start follows.
  if (std::string refused = Senden(); !refused.empty()) return refused;
  if (TQXAkkumatik* d = Driver()) d->Start(Fields.Kanal1);
  return "";
}

// Checks no limits: stopping must work even while a field holds an unusable number.
void TQXAkkumatikRemote::StopClicked() {
  if (TQXAkkumatik* d = Driver()) d->Stop(Fields.Kanal1);
  if (ShowChannel) ShowChannel(Fields.Kanal1 ? 0 : 1);
}

// --- Status --------------------------------------------------------------------------------

bool TQXAkkumatikRemote::EnableFBCommandButtons() {
  const TQXAkkumatik* d = Driver();
  bool on = false;
  // Ends the hold set by DisableFBCommandButtons once the queue is empty or the driver is gone. It
  // comes first so that the same call can enable the buttons again.
  if (!d || d->QueuedCommands() == 0) heldOff_ = false;
  if (heldOff_) {
    on = false;  // more than two commands were queued: off until the queue is worked off
  } else if (d && d->SWVersionValid && d->SWVersion > 121) {
    heldOff_ = false;
    on = true;
  } else if (d && d->SWVersionValid) {
    StatusLabel = TranslateText("TForm_Akkumatik_Toolbox", "Fernbedienung nicht möglich! (Keine Antwort empfangen)");
  } else if (session_.State().PortStatus != 0) {
    StatusLabel = TranslateText("TForm_Akkumatik_Toolbox", "Abfrage Firmwareversion...");
  } else {
    StatusLabel = "...";
    StatusFree = true;
  }
  // The buttons share one state: on with a known firmware version above 121 and no hold. A version
  // of exactly 121 leaves them off and shows that remote control is not possible.
  SendenEnabled = StartEnabled = StopEnabled = on;
  Touch();
  return on;
}

void TQXAkkumatikRemote::DisableFBCommandButtons() {
  // Acts as a latch: later calls of EnableFBCommandButtons keep the buttons off until the queue
  // has been worked off.
  heldOff_ = true;
  SendenEnabled = StartEnabled = StopEnabled = false;
  Touch();
}

void TQXAkkumatikRemote::FB_ShowSuccess(const std::string& text, bool success) {
  StatusLabel = text + (success ? ": OK" : TranslateText("TForm_Akkumatik_Toolbox", ": Fehler!"));
  // After a failure the label is held, and FB_ShowStatus leaves it alone until the timer fires.
  StatusFree = success;
  EnableFBCommandButtons();
  timer1_->SetEnabled(false);
  // Reads StatusFree rather than success because EnableFBCommandButtons may just have replaced the
  // label and released it. A held failure stays for 5000, a free label for 200.
  timer1_->SetInterval(StatusFree ? 200 : 5000);
  timer1_->SetEnabled(true);
  Touch();
}

void TQXAkkumatikRemote::FB_ClearSuccess() {
  // Switching the timer off here is what makes it fire just once per result.
  timer1_->SetEnabled(false);
  StatusFree = true;
}

void TQXAkkumatikRemote::FB_ShowStatus(int channel, const std::string& message, const std::string& phase) {
  // The channel counts from 0 here, while the fields hold a flag for channel 1. Reports for the
  // channel not selected are dropped, as are those that arrive while a failure is displayed.
  const bool selected = (Fields.Kanal1 && channel == 0) || (!Fields.Kanal1 && channel == 1);
  if (!selected || !StatusFree) return;
  StatusCaption = channel == 0 ? QX_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", " Status K1 ")
                                : QX_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", " Status K2 ");
  const std::string ph = TranslateText("LiveDaten", phase);
  // The message "OK" adds nothing and is left out; any other follows the phase after a dash.
  StatusLabel = message == "OK" ? ph : ph + " - " + TranslateText("LiveDaten", message);
  Touch();
}

void TQXAkkumatikRemote::ShowSending(const std::string& text) {
  // Does not touch StatusFree, so the next status report may replace the text if the label is
  // free.
  StatusLabel = text;
  Touch();
}

void TQXAkkumatikRemote::ShowProgress(int percent) {
  ProgressPercent = percent;
  Touch();
}

// --- Settings ------------------------------------------------------------------------------

void TQXAkkumatikRemote::OpenSettings(const std::string& path) {
  SettingsPath = path;
  // The flags belong to the file opened last and must not carry over to a new path.
  unreadable_ = unreadableKept_ = false;
  unreadableWhy_.clear();
  std::string error;
  std::error_code ec;
  // A missing file is the normal first start and no fault. Only one that exists and still fails to
  // load counts as unreadable and comes under the protection of KeepUnreadable and CloseAndSave.
  if (!Settings.Load(path, error) && !path.empty() && std::filesystem::exists(path, ec)) {
    unreadable_ = true;
    unreadableWhy_ = error.empty() ? "cannot be read" : error;
    // The file as it lies on disk: one written anew and still unreadable is told again.
    const auto written = std::filesystem::last_write_time(path, ec);
    // Path and write time together form the key for ToldUnreadable. If the time cannot be read,
    // the path alone has to do.
    unreadableFile_ = path + '\n' + (ec ? std::string() : std::to_string(written.time_since_epoch().count()));
    SiDevice->LogWarning("Akkumatik_Settings.xml nicht lesbar (" + unreadableWhy_ + "), bleibt unverändert: " + path);
  }
  RestoreDialogState();
}

std::string TQXAkkumatikRemote::UnreadableNote() const {
  // The insert both asks and records: the first call for a file returns the text, later ones in
  // the same run return nothing. It stands last so that a file is recorded only when the message
  // is really given.
  if (!unreadable_ || unreadableKept_ || !ToldUnreadable().insert(unreadableFile_).second) return "";
  return TranslateText("TForm_Akkumatik_Toolbox", "Die Datei der Akkumatik-Settings kann nicht gelesen werden:") +
         "\n" + SettingsPath + "\n" + unreadableWhy_ + "\n\n" +
         TranslateText("TForm_Akkumatik_Toolbox",
                       "Sie bleibt unverändert, bis ein Setting angelegt, umbenannt, gelöscht oder überschrieben "
                       "wird; dann wird sie zuvor daneben gesichert.");
}

// Has to succeed before a setting is changed, since that change leads to the file being
// overwritten on closing. True with an empty note means there was nothing to keep; on false the
// caller must change nothing and show the note.
bool TQXAkkumatikRemote::KeepUnreadable(std::string& note) {
  if (!unreadable_ || unreadableKept_) return true;
  namespace fs = std::filesystem;
  const fs::path file(SettingsPath);
  const fs::path copy = file.parent_path() / ("Akkumatik_Settings_unreadable_" +
                                              FormatDateTime("yyyy-mm-dd_hh-nn-ss", HostNow()) + ".xml");
  std::error_code ec;
  // With copy_options::none an existing target is an error, so an earlier copy is never
  // overwritten, not even by a second one in the same second.
  fs::copy_file(file, copy, fs::copy_options::none, ec);
  if (ec) {
    SiDevice->LogError("Akkumatik_Settings.xml nicht gesichert: " + copy.string() + " (" + ec.message() + ")");
    note = TranslateText("TForm_Akkumatik_Toolbox",
                         "Die unlesbare Datei der Akkumatik-Settings konnte nicht gesichert werden:") +
           "\n" + copy.string() + "\n" + ec.message() + "\n\n" +
           TranslateText("TForm_Akkumatik_Toolbox", "Das Setting wurde nicht geändert.");
    return false;
  }
  // From here on CloseAndSave may write over the original, and later changes make no further copy.
  unreadableKept_ = true;
  SiDevice->LogWarning("Akkumatik_Settings.xml gesichert als " + copy.string());
  note = TranslateText("TForm_Akkumatik_Toolbox", "Die unlesbare Datei der Akkumatik-Settings wurde gesichert als:") +
         "\n" + copy.string();
  return true;
}

std::string TQXAkkumatikRemote::AddSetting(const std::string& name) {
  if (name.empty()) return "";
  if (Settings.Exists(name)) return TranslateText("TForm_Akkumatik_Toolbox", "Setting schon vorhanden !");
  std::string note;
  if (!KeepUnreadable(note)) return note;
  // Changes the document in memory only; the file is written in CloseAndSave. The returned note
  // can therefore also be good news, namely where the unreadable file was saved.
  Settings.Add(name, Fields);
  SelectedSetting = PreviousSetting = name;
  Modified = WriteEnabled = false;
  Touch();
  return note;
}

std::string TQXAkkumatikRemote::RemoveSetting() {
  if (SelectedSetting.empty()) return TranslateText("TForm_Akkumatik_Toolbox", "Bitte Setting zum löschen auswählen !");
  std::string note;
  // Tests for the setting first, so that no copy is made when there is nothing to delete.
  if (Settings.Exists(SelectedSetting) && !KeepUnreadable(note)) return note;
  Settings.Remove(SelectedSetting);
  // PreviousSetting is what LoadSetting returns to after a rejected setting, so it must not name a
  // deleted one.
  if (SameName(PreviousSetting, SelectedSetting)) PreviousSetting.clear();
  SelectedSetting.clear();
  Touch();
  return note;
}

std::string TQXAkkumatikRemote::WriteSetting() {
  if (SelectedSetting.empty()) return TranslateText("TForm_Akkumatik_Toolbox", "Bitte Setting auswählen !");
  std::string note;
  if (Settings.Exists(SelectedSetting) && !KeepUnreadable(note)) return note;
  // If the setting is gone or has the wrong number of elements nothing is written, and Modified
  // stays set.
  if (Settings.Write(SelectedSetting, Fields)) {
    Modified = WriteEnabled = false;
    Touch();
  }
  return note;
}

std::string TQXAkkumatikRemote::RenameSetting(const std::string& newName) {
  if (SelectedSetting.empty()) return TranslateText("TForm_Akkumatik_Toolbox", "Bitte Setting auswählen !");
  if (newName.empty()) return "";
  // A new name that differs from the selected one only in case is no duplicate.
  if (newName != SelectedSetting && Settings.Exists(newName) && !SameName(newName, SelectedSetting))
    return TranslateText("TForm_Akkumatik_Toolbox", "Setting ist bereits vorhanden !");
  std::string note;
  if (Settings.Exists(SelectedSetting) && !KeepUnreadable(note)) return note;
  Settings.Rename(SelectedSetting, newName);
  // Compared before SelectedSetting takes the new name, as the old one is needed here.
  if (SameName(PreviousSetting, SelectedSetting)) PreviousSetting = newName;
  SelectedSetting = newName;
  // Renaming also stores the current fields in the setting, so pending changes are saved with it.
  if (Settings.Write(newName, Fields)) Modified = WriteEnabled = false;
  Touch();
  return note;
}

std::string TQXAkkumatikRemote::LoadSetting(const std::string& name) {
  if (name.empty()) return TranslateText("TForm_Akkumatik_Toolbox", "Bitte Setting auswählen !");
  bool wrongId = false;
  const std::optional<TQXAkkumatikFields> f = Settings.Read(name, wrongId);
  // Selected even if reading fails below; only a setting with an index outside the lists puts the
  // selection back.
  SelectedSetting = name;
  if (!f) {
    if (wrongId)
      return TranslateText("TForm_Akkumatik_Toolbox", "Akku-Setting Laden") + "\n\n" +
             TranslateText("TForm_Akkumatik_Toolbox", "Kein gültiges Akku-Setting! (falscher Identifier)");
    return "";
  }
  // A list index no list holds (a file edited by hand or from another version) loads nothing.
  const std::string outside = OutsideLists(*f, Lists(true));
  if (!outside.empty()) {
    SelectedSetting = PreviousSetting;
    return TranslateText("TForm_Akkumatik_Toolbox", "Akku-Setting Laden") + "\n\n" + outside + "\n" +
           TranslateText("TForm_Akkumatik_Toolbox", "Nichts des Settings wurde geladen.");
  }
  const int programm = f->Programm;
  Fields = *f;
  RebuildProgramList();
  // The program must fit the list of the loaded channel and type. A stored 7 passes the check
  // against the whole list, but with type 0 there are only entries 0 to 6, so it becomes 0.
  Fields.Programm = programm >= 0 && programm < static_cast<int>(Rules.Programme.size()) ? programm : 0;
  // Runs before the clamp because it sets the maxima for cells and charge current that Limits
  // returns. The clamp then also raises values: a charge current of 20 becomes 50.
  ApplyRules();
  // Each number comes into its field's limits, as the field shows it: what is sent is what is shown.
  for (const Limit& l : Limits()) Fields.*l.field = std::clamp(Fields.*l.field, l.min, l.max);
  Modified = WriteEnabled = false;
  PreviousSetting = name;
  Touch();
  return "";
}

std::string TQXAkkumatikRemote::RestoreDialogState() {
  // The channel comes first, as each one remembers its own selected setting. Loading that setting
  // may switch the channel again, since the channel is stored in it.
  Fields.Kanal1 = Settings.ActiveChannel() == 1;
  RebuildProgramList();
  ApplyRules();
  const int index = Settings.ActiveSetting(Fields.Kanal1 ? 1 : 2);
  const std::vector<std::string> names = Settings.Names();
  // An index of -1, or one past the end after settings were removed, loads nothing and leaves the
  // fields as they are.
  if (index >= 0 && index < static_cast<int>(names.size())) return LoadSetting(names[static_cast<size_t>(index)]);
  SelectedSetting.clear();
  return "";
}

void TQXAkkumatikRemote::StoreDialogState() {
  // The index follows the selected name, wherever a rename or removal moved it.
  Settings.StoreDialogState(Fields.Kanal1 ? 1 : 2, SelectedSetting.empty() ? -1 : Settings.IndexOf(SelectedSetting));
}

// Returns false only if writing was tried and failed. Without a path, or with an unreadable file
// not yet copied aside, nothing is written and the result is still true.
bool TQXAkkumatikRemote::CloseAndSave(std::string* note) {
  // Stopped first so that no tick changes the status label after closing.
  timer1_->SetEnabled(false);
  StoreDialogState();
  if (SettingsPath.empty()) return true;
  // The dialog state alone is no reason to write over a file that could not be read.
  if (unreadable_ && !unreadableKept_) {
    SiDevice->LogWarning("Akkumatik_Settings.xml nicht lesbar, nicht geschrieben: " + SettingsPath);
    return true;
  }
  std::string why;
  if (Settings.Save(SettingsPath, &why)) return true;
  SiDevice->LogError("Akkumatik_Settings.xml konnte nicht geschrieben werden: " + SettingsPath + " (" + why + ")");
  // The settings stay in memory: the next close writes them again.
  if (note)
    *note = TranslateText("TForm_Akkumatik_Toolbox", "Die Akkumatik-Settings konnten nicht gespeichert werden:") +
            "\n" + SettingsPath + "\n" + why;
  return false;
}
