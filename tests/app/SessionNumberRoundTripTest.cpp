// Every number field of every registered window, typed as a user types it and written as the user
// writes it: the device chosen with a pseudo-terminal as its port and a device behind it that
// answers, the window opened from the device menu, then for each field, its page's tab clicked,
// the field clicked into and its least value, the value one finest step above it and its
// greatest typed key by key into the focused widget, with "." and with "," as the decimal point
// under the C and under the German locale (a whole number also in the German grouping), and the
// button that writes it clicked (Enter where the field itself writes). The bytes that reached the
// device, read as the device reads them, give the number typed; an option field's number is what
// the data set holds after "Übernehmen". A number the field does not take, typed and met by the
// button, Enter, Up, PageUp, the wheel and a switch of its page, gives one message naming the
// field and its channel, and nothing reaches the device.
//
// The rows are the registered models, each in a window of its own (every model of a family: the
// Ultra Duo Plus 40, 45, 50 and 60, the C3 and the C4, ...): a model added later is walked too, and
// a field of it that neither is an option nor has a way to read its bytes back here fails. A
// device that holds values beyond its window's limits and units gives them back untouched: every
// item the user did not type goes back as the device held it, each typed one as typed.
#include "ALC8500_Protocol.h"
#include "ALC8500_Toolbox.h"
#include "ALM_Toolbox.h"
#include "AkkumatikLines.h"
#include "Akkumatik_Toolbox.h"
#include "AlmCodec.h"
#include "CAC1Lines.h"
#include "DateTime.h"
#include "DefaultLocale.h"
#include "DevicePeers.h"
#include "DeviceUtils.h"
#include "DPS_Toolbox.h"
#include "DpsSteps.h"
#include "ElvLink.h"
#include "FakeUdpCharger.h"
#include "FieldReader.h"
#include "GlobalUtils.h"
#include "GraupnerUltraDuoPlus_Protocol.h"
#include "GraupnerUltraDuoPlus_Toolbox.h"
#include "HtronicAkkumaster_Toolbox.h"
#include "LogStream.h"
#include "MeterTelegrams.h"
#include "NumberFieldWalk.h"
#include "QxrFile.h"
#include "Registry.h"
#include "ShippedDeviceIni.h"
#include "ShownNumbers.h"
#include "SMLoggerEngine.h"
#include "SysUtils.h"
#include "ToolboxLifeFixture.h"
#include "ToolboxWindowRegistry.h"
#include "UdpSetup.h"
#include "UdpState.h"
#include "controllers/ToolboxController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <set>

using namespace device_peers;

namespace {

using TField = QAbstractSpinBox;
using TDecoded = std::optional<double>;

// How the number fields of one window reach the device and how the device reads what they wrote.
struct TRoundTrip {
  std::function<TToolboxPeer()> peer;                     // the device behind the port (none: silent)
  std::function<void(TToolboxLifeSession&)> ready;        // after the window opened: its fields usable
  std::function<QAbstractButton*(TQXToolboxFrame*, TField*)> send;  // the press that writes (null: Enter)
  std::function<TDecoded(const Bytes& sent, TField*)> decode;       // the field's value in the bytes
  int waitMs = 1000, stepMs = 250;                        // how long a write takes on the fake clock
  // A write that takes as long as its numbers ask (a supply stepped volt by volt): the clock moves
  // on after waitMs until this holds.
  std::function<bool(TToolboxLifeSession&)> settled;
  std::set<std::string> unreached;                        // "caption|channel" of fields walked elsewhere
  // A field the model does not have (its window shows it disabled for this model).
  std::function<bool(TField*)> absent;
  // Further states of the window (a choice that enables other fields): each is set in turn and the
  // fields it made reachable are walked.
  std::vector<std::function<void(TToolboxLifeSession&)>> also;
  // The device writes only what changed: a number already shown is first typed as another one
  // (a field left alone goes out as the device holds it).
  bool changeFirst = false;
  // What the device holds, item by item, and the items a field's number goes to: after each
  // write every item no field of it was typed for holds what it held before.
  std::function<std::map<std::string, long long>(TToolboxLifeSession&)> held;
  std::function<std::vector<std::string>(TField*)> itemsOf;
  // The question a press asks before it writes (its text's start), answered "Ja".
  std::string question;
  // What the device sends after a write, before it is read (a meter's telegram that the program
  // records with the value typed).
  std::function<void(TToolboxLifeSession&, QAbstractButton*)> respond;
  // The writes among what was sent (default: all of it; a device polled all the time: not its polls).
  std::function<Bytes(const Bytes&)> writes;
  // After a write was read: what ends it (a recording started by the press is stopped).
  std::function<void(TToolboxLifeSession&, QAbstractButton*)> after;
};

QString Key(TField* f) { return NumberFieldCaption(f) + QLatin1Char('|') + NumberFieldChannel(f); }

// The channel (1..4) a field's messages name; 0: none.
int ChannelOf(TField* f) {
  const QString c = NumberFieldChannel(f);
  return c.isEmpty() ? 0 : c.right(1).toInt();
}
bool Is(TField* f, const char* caption) { return NumberFieldCaption(f) == QString::fromUtf8(caption); }

QAbstractButton* ButtonText(TQXToolboxFrame* w, const QString& text, TField* near = nullptr) {
  // The button whose text starts with `text` (a caption may tell the state: "Setzen - OK") on the
  // field's page (its closest container holding one).
  for (QWidget* p = near ? near->parentWidget() : w; p; p = p->parentWidget()) {
    for (QAbstractButton* b : p->findChildren<QAbstractButton*>())
      if (b->text().startsWith(text)) return b;
    if (p == w) break;
  }
  return nullptr;
}

// ---- ELV ALC 7000: "Setzen" writes the channel's page; STX letter channel value ETX, escaped.

// The frame last written with `head` (STX and ETX included, unescaped).
std::optional<Bytes> ElvFrame(const Bytes& sent, const Bytes& head) {
  std::optional<Bytes> found;
  for (size_t s = 0, e; (s = sent.find('\x02', s)) != Bytes::npos && (e = sent.find('\x03', s)) != Bytes::npos; s = e + 1) {
    const Bytes f = ELVToNormal(sent.substr(s, e - s + 1));
    if (f.compare(1, head.size(), head) == 0) found = f;
  }
  return found;
}
// The data bytes of the last command `letter` for channel `k` (0-based) in what was sent.
std::optional<Bytes> ElvCommand(const Bytes& sent, char letter, int k) {
  const std::optional<Bytes> f = ElvFrame(sent, Bytes{letter, static_cast<char>(k)});
  if (!f || f->size() < 4) return std::nullopt;
  return f->substr(3, f->size() - 4);
}
// A word or double word of the device's bytes, high byte first, as the drivers read them.
int Word(const Bytes& b, size_t at) { return TQXFieldReader(b).WordBE(static_cast<int>(at)); }
uint32_t DWordAt(const Bytes& b, size_t at) {
  return (static_cast<uint32_t>(Word(b, at)) << 16) | static_cast<uint32_t>(Word(b, at + 2));
}


TRoundTrip Alc7000() {
  TRoundTrip r;
  r.peer = [] { return ElvCharger([](const Bytes& c) { return Alc7000Answer(c, false); }); };
  r.ready = [](TToolboxLifeSession& s) { s.Pump(3000, 500); };  // the read-out of the pages
  r.send = [](TQXToolboxFrame* w, TField* f) { return ButtonText(w, QStringLiteral("Setzen"), f); };
  r.decode = [](const Bytes& sent, TField* f) -> TDecoded {
    const int k = ChannelOf(f) - 1;
    const char letter = Is(f, "Zellenanzahl") ? 'U' : Is(f, "Ladestrom (mA)") ? 'I' : Is(f, "Entladestrom (mA)") ? 'E' : 'K';
    const std::optional<Bytes> d = ElvCommand(sent, letter, k);
    if (!d) return std::nullopt;
    if (letter == 'U') return static_cast<uint8_t>((*d)[0]);
    const int v = Word(*d, 0);
    return letter == 'K' ? v * 10.0 : v;  // the charger holds the capacity in tens of mAh
  };
  r.waitMs = 3000;
  r.stepMs = 1000;
  return r;
}

// ---- ELV ALM: "Senden" writes the settings as SOH text EOT commands.

// The last command text starting with `head` (its rest).
std::optional<std::string> AlmCommand(const Bytes& sent, const std::string& head) {
  std::optional<std::string> found;
  for (size_t s = 0, e; (s = sent.find('\x01', s)) != Bytes::npos && (e = sent.find('\x04', s)) != Bytes::npos; s = e + 1) {
    const std::string c = alm::Unframe(sent.substr(s, e - s + 1));
    if (c.rfind(head, 0) == 0) found = c.substr(head.size());
  }
  return found;
}

TRoundTrip Alm() {
  TRoundTrip r;
  r.peer = AlmCharger;
  r.ready = [](TToolboxLifeSession& s) {
    // The manual currents: the choice "Manuell" of "Strom".
    auto* w = dynamic_cast<TForm_ELV_ALM_Toolbox*>(s.Window());
    ASSERT_NE(w, nullptr);
    number_walk::ChooseEntry(w->ALMStromVorwahl, 4);
    s.Settle();
  };
  r.send = [](TQXToolboxFrame* w, TField*) {
    return static_cast<QAbstractButton*>(dynamic_cast<TForm_ELV_ALM_Toolbox*>(w)->FunktionSetzen);
  };
  r.decode = [](const Bytes& sent, TField* f) -> TDecoded {
    const std::optional<std::string> p = AlmCommand(sent, "P");
    if (Is(f, "Kapazität [mAh]") || Is(f, "Zellenzahl")) {
      if (!p || p->find(',') == std::string::npos) return std::nullopt;
      const size_t comma = p->find(',');
      const std::optional<double> n = qxtest::ReadNumber(Is(f, "Zellenzahl") ? p->substr(comma + 1) : p->substr(0, comma));
      if (!n) return std::nullopt;
      return Is(f, "Zellenzahl") ? *n : *n * alm::kCapacityStep;
    }
    // A 7010 has one current for both ("IM"); a 9010 sends "IL" and "IE".
    const bool charge = f->objectName() == QStringLiteral("ALMLadeStromEingabe");
    std::optional<std::string> c = AlmCommand(sent, "IM");
    if (!c) c = AlmCommand(sent, charge ? "IL" : "IE");
    if (!c) return std::nullopt;
    return qxtest::ReadNumber(*c);
  };
  // Only the 9010 has a discharge current of its own.
  r.absent = [](TField* f) { return f->objectName() == QStringLiteral("ALMEntladeStromEingabe") && !f->isEnabled(); };
  r.waitMs = 3000;
  r.stepMs = 500;
  return r;
}

// ---- Picolario: the altitude settings are the window's options, taken by their own button.

TRoundTrip Picolario() {
  TRoundTrip r;
  r.send = [](TQXToolboxFrame* w, TField*) { return ButtonText(w, QStringLiteral("Einstellungen übernehmen")); };
  return r;
}

// ---- SM UniLog and LipoWatch: "Setzen" on the settings page writes the settings frame; the
// logger keeps it as the settings block it answers, which the driver decodes.

TRoundTrip SMLoggerRow(bool lipo) {
  TRoundTrip r;
  r.peer = [lipo] { return SMLogger(lipo); };
  r.ready = [](TToolboxLifeSession& s) { s.Pump(2000, 500); };
  r.send = [](TQXToolboxFrame* w, TField* f) -> QAbstractButton* {
    return f->property("qxOption").isValid() ? nullptr : ButtonText(w, QStringLiteral("Setzen"), f);
  };
  r.decode = [lipo](const Bytes& sent, TField* f) -> TDecoded {
    // The last settings frame written.
    const Bytes head = lipo ? Bytes("\xC0\x04\x11\x02", 4) : Bytes("\xC0\x03\x02", 3);
    const size_t at = sent.rfind(head);
    if (at == Bytes::npos) return std::nullopt;
    Bytes block(24, '\0');
    if (lipo) {
      const Bytes frame = sent.substr(at, 21);
      if (frame.size() < 21) return std::nullopt;
      for (size_t i = 1; i < 21; ++i) block[i] = frame[i - 1];  // the block holds the frame one byte on
      TQXLipoWatchSettings got;
      DecodeLipoWatchSettings(block, got);
      return got.AutostartSekunden;
    }
    const Bytes d = sent.substr(at + 3, 11);
    if (d.size() < 11) return std::nullopt;
    for (int i = 0; i < 6; ++i) block[static_cast<size_t>(10 + i)] = d[static_cast<size_t>(i)];
    block[18] = d[6];
    block[19] = d[7];
    block[20] = d[8];
    block[21] = d[9];
    block[4] = static_cast<char>(static_cast<uint8_t>(d[10]) & 0x0F);
    block[5] = static_cast<char>(static_cast<uint8_t>(d[10]) >> 4);
    TQXUniLogSettings got;
    DecodeUniLogSettings(block, got);
    if (Is(f, "Blatt")) return got.Pole ? TDecoded() : TDecoded(got.Blattzahl);
    if (Is(f, "Pole")) return got.Pole ? TDecoded(got.Polzahl) : TDecoded();
    if (Is(f, "Autostart bei")) return got.Startstrom;
    if (Is(f, "Autostart nach")) return got.AutostartSekunden;
    if (Is(f, "Getriebe")) return got.Getriebe;
    if (Is(f, "Limiter")) return got.LimiterWert;
    return std::nullopt;
  };
  r.waitMs = 2000;
  r.stepMs = 500;
  if (!lipo)
    r.also = {[](TToolboxLifeSession& s) {
      // "Pole" chosen instead of "Blatt".
      auto* pole = dynamic_cast<QAbstractButton*>(ButtonText(s.Window(), QStringLiteral("Pole")));
      ASSERT_NE(pole, nullptr);
      number_walk::BringForward(pole);
      QTest::mouseClick(pole, Qt::LeftButton);
    }};
  return r;
}

// ---- Htronic Akkumaster C3 and C4: "Daten aufzeichnen" with "PC initiierter Start" writes the
// channel's program block (14h) and, with repetitions, its repetition block (24h).

TRoundTrip Akkumaster() {
  TRoundTrip r;
  r.peer = [] { return AkkumasterPeer(); };
  r.ready = [](TToolboxLifeSession& s) {
    s.StartRecording(s.PortName());
    s.Pump(1000, 250);
  };
  r.send = [](TQXToolboxFrame* w, TField* f) { return ButtonText(w, QStringLiteral("Daten aufzeichnen"), f); };
  r.decode = [](const Bytes& sent, TField* f) -> TDecoded {
    const int k = ChannelOf(f) - 1;
    const bool repeat = Is(f, "Wiederholungen") || Is(f, "Wartezeit (Min)") || Is(f, "Speicher");
    std::optional<Bytes> block;
    for (const Bytes& b : AkkumasterWrites(sent))
      if (static_cast<uint8_t>(b[0]) == ((repeat ? 0x24 : 0x14) | (k << 6))) block = b;
    if (!block) return std::nullopt;
    const Bytes& b = *block;
    if (Is(f, "Speicher")) return static_cast<uint8_t>(b[1]);
    if (Is(f, "Wiederholungen")) return static_cast<uint8_t>(b[2]);
    if (Is(f, "Wartezeit (Min)")) return Word(b, 3);
    if (Is(f, "Wartezeit (Tage)")) return static_cast<uint8_t>(b[2]);
    if (Is(f, "Kapazität (mAh)")) return Word(b, 5);
    if (Is(f, "Entladestrom (mA)")) return Word(b, 7);
    if (Is(f, "Ladestrom (mA)")) return Word(b, 9);
    return std::nullopt;
  };
  // The recording the press started stops again.
  r.after = [](TToolboxLifeSession& s, QAbstractButton* b) {
    if (b && b->isChecked()) QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
    s.Pump(500, 500);
  };
  r.waitMs = 1000;
  r.stepMs = 500;
  auto onEveryPage = [](const std::function<void(TForm_HtronicAkkumaster_ToolBox::ChannelPage&)>& set) {
    return [set](TToolboxLifeSession& s) {
      auto* w = dynamic_cast<TForm_HtronicAkkumaster_ToolBox*>(s.Window());
      ASSERT_NE(w, nullptr);
      for (int k = 0; k < 4; ++k) {
        if (!w->Page(k).ExtraOnOff) break;  // the C3 has one channel
        number_walk::BringForward(w->Page(k).ExtraOnOff);
        set(w->Page(k));
      }
      s.Settle();
    };
  };
  r.also = {onEveryPage([](auto& p) { number_walk::Click(p.ExtraOnOff); }),
            onEveryPage([](auto& p) { number_walk::ChooseEntry(p.Programmname, 6); })};  // forming: its days
  return r;
}

// ---- MultiProfi CAC1: a changed field is written at the next tick as a parameter word
// ("F411", the word's index, "01", its hex value); the charger keeps it and reads it back.

struct TCac1Charger {
  // Both channels "Formieren" (every field enabled), NiMH.
  cac1::Words k[2] = {{.cell = 2, .mode = 2, .count = 6, .cycles = 1, .charge = 1000, .discharge = 500, .seconds = 3600},
                      {.cell = 2, .mode = 2, .count = 4, .cycles = 1, .charge = 500, .discharge = 300, .seconds = 600}};
  Bytes Answer(const Bytes& request) {
    for (size_t at = 0; (at = request.find("F411", at)) != Bytes::npos; at += 4) {
      const size_t cr = request.find('\r', at);
      if (cr == Bytes::npos) break;
      const std::string c = request.substr(at, cr - at);
      const int index = static_cast<int>(std::stoul(c.substr(4, 2), nullptr, 16));
      cac1::Words& w = k[index >= 8 ? 1 : 0];
      const std::string v = c.substr(8);
      switch (index % 8) {
        case 0: w.cell = std::stoi(v.substr(0, 2)); w.mode = std::stoi(v.substr(2, 2)); break;
        case 1: w.count = static_cast<int>(std::stoul(v.substr(0, 2), nullptr, 16)); w.cycles = std::stoi(v.substr(2, 2)); break;
        case 2: w.charge = static_cast<int>(std::stoul(v, nullptr, 16)); break;
        case 3: w.discharge = static_cast<int>(std::stoul(v, nullptr, 16)); break;
        case 4: w.seconds = static_cast<int>(std::stoul(v.substr(0, 4), nullptr, 16)); break;
      }
    }
    Bytes out = cac1::Line({}) + cac1::Line({.channel = '2', .state = 3}) + cac1::TempLine();
    if (request.find("F401000F") != Bytes::npos) out += cac1::ParamLine(k[0], k[1]);
    return out;
  }
};

// The value a field's parameter word wrote, the word read as the charger reads it.
TDecoded Cac1Written(const Bytes& sent, TField* f) {
  const int ch = ChannelOf(f) - 1;
  const int word = Is(f, "Zyklen") || Is(f, "Zellenzahl") ? 1 : Is(f, "Ladestrom") ? 2 : Is(f, "Entladestrom") ? 3 : 4;
  const std::string head = "F411" + IntToHex(ch * 8 + word, 2) + "01";
  const size_t at = sent.rfind(head);
  if (at == Bytes::npos) return std::nullopt;
  const std::string v = sent.substr(at + head.size(), 4);
  if (v.size() < 4) return std::nullopt;
  if (Is(f, "Zellenzahl")) return static_cast<double>(std::stoul(v.substr(0, 2), nullptr, 16));
  if (Is(f, "Zyklen")) return std::stoi(v.substr(2, 2));
  const double n = static_cast<double>(std::stoul(v, nullptr, 16));
  return word == 4 ? n / 60 : n / 1000;  // seconds to minutes, mA to A
}

TRoundTrip Cac1() {
  TRoundTrip r;
  r.peer = [] {
    auto charger = std::make_shared<TCac1Charger>();
    return TToolboxPeer([charger](Bytes& pending) {
      const size_t end = pending.rfind('\r');
      if (end == Bytes::npos) return Bytes();
      const Bytes request = pending.substr(0, end + 1);
      pending.erase(0, end + 1);
      return charger->Answer(request);
    });
  };
  r.ready = [](TToolboxLifeSession& s) {
    if (s.PortStatus() != 2) s.StartRecording(s.PortName());
    s.Pump(5000, 1000);  // the first ticks read the parameters back
  };
  r.decode = Cac1Written;
  r.changeFirst = true;  // a field is written when it changed
  r.writes = [](const Bytes& sent) {
    Bytes w;
    for (size_t at = 0; (at = sent.find("F411", at)) != Bytes::npos; at += 4) w += sent.substr(at, sent.find('\r', at) - at + 1);
    return w;
  };
  r.waitMs = 2500;
  r.stepMs = 1250;
  return r;
}

// ---- Ultra Duo Plus: "Einstellungen schreiben" writes the memory shown, its step charge and the
// user setup; the charger keeps the groups it was sent, read back by the driver's decoders.

// A group beyond a field's limits: past a list's end, a flag of 2, below a least value above 0 (a
// date 0/0), else one above the greatest the model takes in either scale.
unsigned UdpBeyond(const TQXUdpField& f, uint8_t type) {
  if (!f.List.empty()) return static_cast<unsigned>(f.List.size());
  if (f.Width == TQXUdpWidth::Flag) return 2;
  if (f.Min > 0) return static_cast<unsigned>(f.Min - 1);
  return static_cast<unsigned>(std::max(UdpFieldMax(f, type, false), UdpFieldMax(f, type, true)) + 1);
}

// The charger's memory 1 and user setup hold a value beyond every field's limits (the clock
// groups a time).
void HoldBeyond(TFakeUdpCharger& c, uint8_t type) {
  Bytes setup, step;
  for (size_t g = 0; g < UdpSetupGroups(type); ++g) setup += TFakeUdpCharger::Hex4(UdpBeyond(UdpSetupFields()[g], type));
  for (const TQXUdpField& f : UdpStepFields()) step += TFakeUdpCharger::Hex4(UdpBeyond(f, type));
  c.memories[0].Setup = setup;
  c.memories[0].Step = step;
  TQXUdpUser u;
  const auto& uf = UdpUserFields();
  for (size_t i = 0; i < uf.size(); ++i) u.Item[i + 1] = static_cast<uint16_t>(i + 1 >= 11 && i + 1 <= 15 ? 5 : UdpBeyond(uf[i], type));
  // The blocks as the charger answers them: the payload's groups without command and index.
  c.userSetup = UdpUserPayload(type, u, EncodeDateTime(2025, 3, 3, 14, 5)).substr(4);
  if (UdpFamily50(type)) c.user2 = UdpUser2Payload(u).substr(4);
}

// What the charger holds of the memory shown and of its user setup, group by group ("S.4": the
// memory setup's group 5, "T.": the step charge, "U.7"/"V.21": user items; not the clock).
std::map<std::string, long long> UdpHeld(const TFakeUdpCharger& c, int memory, uint8_t type) {
  std::map<std::string, long long> out;
  auto groups = [&out](const std::string& prefix, const Bytes& hex) {
    for (size_t g = 0; g + 4 <= hex.size(); g += 4) out[prefix + std::to_string(g / 4)] = std::stol(hex.substr(g, 4), nullptr, 16);
  };
  if (memory >= 0 && memory < static_cast<int>(c.memories.size())) {
    groups("S.", c.memories[static_cast<size_t>(memory)].Setup);
    groups("T.", c.memories[static_cast<size_t>(memory)].Step);
  }
  TQXUdpUser u, u2;
  if (DecodeUdpUser(c.userSetup, type, false, u))
    for (int i = 1; i <= 19; ++i)
      if (i < 11 || i > 15) out["U." + std::to_string(i)] = u.Item[static_cast<size_t>(i)];
  if (UdpFamily50(type) && DecodeUdpUser(c.user2, type, true, u2))
    for (int i = 20; i <= 23; ++i) out["V." + std::to_string(i)] = u2.Item[static_cast<size_t>(i)];
  return out;
}

TRoundTrip UltraDuoPlus() {
  TRoundTrip r;
  auto charger = std::make_shared<std::unique_ptr<TFakeUdpCharger>>();
  r.peer = [charger] {
    const uint8_t type = ActiveSession().Device()->DeviceType;
    *charger = std::make_unique<TFakeUdpCharger>(type);
    HoldBeyond(**charger, type);
    // The 500 ms after the opening frame handle no bytes on the fake clock: left unanswered.
    (*charger)->override = [](const Bytes& payload, TFakeSerialPeer::Answers& answers) {
      if (payload != "A700") return false;
      answers.clear();
      return true;
    };
    return TToolboxPeer([charger](Bytes& pending) {
      Bytes out;
      for (size_t cr; (cr = pending.find('\r')) != Bytes::npos;) {
        const Bytes frame = pending.substr(0, cr + 1);
        pending.erase(0, cr + 1);
        for (const TFakeSerialPeer::Answer& a : (*charger)->Answer(frame)) out += a.chunk;
      }
      return out;
    });
  };
  auto idle = [](TToolboxLifeSession& s) {
    EXPECT_TRUE(s.WaitFor([] { return !UdpState().OperationRunning(); }, 60000)) << "the operation did not end";
    s.Settle();
  };
  r.ready = [idle](TToolboxLifeSession& s) {
    auto* w = dynamic_cast<TForm_UDP_Toolbox*>(s.Window());
    ASSERT_NE(w, nullptr);
    number_walk::Click(w->ReadSettings);
    idle(s);
  };
  r.send = [](TQXToolboxFrame* w, TField*) -> QAbstractButton* { return dynamic_cast<TForm_UDP_Toolbox*>(w)->WriteSettings; };
  r.decode = [charger](const Bytes&, TField* f) -> TDecoded {
    const TFakeUdpCharger& c = **charger;
    const uint8_t type = ActiveSession().Device()->DeviceType;
    const QString key = f->objectName();
    const int item = key.mid(6).toInt();
    if (key.startsWith(QLatin1String("Mode7"))) {
      TQXUdpUser u;
      const bool second = NumberFieldChannel(f) == QStringLiteral("Kanal 2");
      if (!DecodeUdpUser(second ? c.user2 : c.userSetup, type, second, u)) return std::nullopt;
      return u.Item[static_cast<size_t>(item)];
    }
    const auto* w = dynamic_cast<TForm_UDP_Toolbox*>(f->window());
    const int memory = w ? w->MemoryCombo->currentIndex() : -1;
    if (memory < 0) return std::nullopt;
    TQXUdpMemory m;
    const TFakeUdpCharger::Memory& held = c.memories[static_cast<size_t>(memory)];
    if (key.startsWith(QLatin1String("Mode1"))) {
      if (!DecodeUdpSetup(held.Setup, UdpSetupGroups(type), m)) return std::nullopt;
      return m.Setup[static_cast<size_t>(item - 1)];
    }
    if (!DecodeUdpStep(held.Step, m)) return std::nullopt;
    return m.Step[static_cast<size_t>(item - 1)];
  };
  r.after = [idle](TToolboxLifeSession& s, QAbstractButton*) { idle(s); };
  r.held = [charger](TToolboxLifeSession& s) {
    const auto* w = dynamic_cast<TForm_UDP_Toolbox*>(s.Window());
    if (!*charger || !w) return std::map<std::string, long long>();
    return UdpHeld(**charger, w->MemoryCombo->currentIndex(), ActiveSession().Device()->DeviceType);
  };
  r.itemsOf = [](TField* f) -> std::vector<std::string> {
    const QString key = f->objectName();
    const int item = key.mid(6).toInt();
    if (key.startsWith(QLatin1String("Mode1"))) return {"S." + std::to_string(item - 1)};
    if (key.startsWith(QLatin1String("Mode2"))) return {"T." + std::to_string(item - 1)};
    return {(item >= 20 ? "V." : "U.") + std::to_string(item)};
  };
  // Items of other models (memory items 27 and 28 of the 45 and 60, the inputs of the 40 and 45, the
  // second channel of the 50 and 60) are disabled.
  r.absent = [](TField* f) { return !f->isEnabled(); };
  // The clock is set from the computer's at every write: its items are not shown.
  for (const char* k : {"day", "month", "Year", "Hour", "minute"}) r.unreached.insert(std::string("Time Setup – ") + k + "|");
  r.waitMs = 1000;
  r.stepMs = 250;
  return r;
}

// ---- GMVIS Commander and Pegasus Profi 02: the current typed is carried in every record of what
// the meter measures; the record's text, read as the driver reads it, gives it back.

// The meter sends one telegram and the program records it.
std::function<void(TToolboxLifeSession&, QAbstractButton*)> Measures(Bytes telegram) {
  return [telegram](TToolboxLifeSession& s, QAbstractButton*) {
    const int before = s.AllRecords();
    s.SendFromDevice(telegram);
    EXPECT_TRUE(s.WaitFor([&] { return s.AllRecords() > before; })) << "the telegram was not recorded";
  };
}

TRoundTrip GmVis() {
  TRoundTrip r;
  r.ready = [](TToolboxLifeSession& s) { s.StartRecording(s.PortName()); };
  const Bytes frame = meters::GmvisFrame(400);
  r.respond = Measures(frame);
  r.waitMs = r.stepMs = 250;
  r.decode = [frame](const Bytes&, TField*) -> TDecoded {
    const std::string amp = LastTextBehind(0, frame + ";", 5);
    if (amp.empty()) return std::nullopt;
    return StrToFloatTolerant(amp);
  };
  return r;
}

TRoundTrip Pegasus() {
  TRoundTrip r;
  r.ready = [](TToolboxLifeSession& s) { s.StartRecording(s.PortName()); };
  // Every output measures.
  r.respond = Measures(meters::ByteList({0xFF, 0xFF, 1, 0x90, 1, 0x90, 1, 0x90, 1, 0x90}));
  r.waitMs = r.stepMs = 250;
  r.decode = [](const Bytes&, TField* f) -> TDecoded {
    const int k = ChannelOf(f);
    const int digit = f->objectName().right(1).toInt();
    const std::string amp = LastTextBehind(k - 1, ";  400;", 6);
    if (amp.size() < 6) return std::nullopt;
    const std::string text = amp.substr(1);  // behind the direction
    const size_t pos[4] = {0, 2, 3, 4};
    if (digit < 1 || digit > 4 || text.size() < 5 || text[pos[digit - 1]] < '0' || text[pos[digit - 1]] > '9') return std::nullopt;
    return text[pos[digit - 1]] - '0';
  };
  return r;
}

// ---- ELV ALC 8500: a channel's "Starte Kanal" writes its parameters (P), the parameter page's
// "Setzen" the device parameters (G, H, J), the database page's "geänderte Daten übernehmen"
// then "Datenbank schreiben" the 40 entries (D). The charger keeps what it was sent and answers
// its reads with it, as the driver reads them.

TRoundTrip Alc8500() {
  TRoundTrip r;
  auto device = std::make_shared<std::shared_ptr<TAlc8500Keeper>>();
  r.peer = [device] {
    auto charger = std::make_shared<TAlc8500Keeper>();
    *device = charger;
    return ElvCharger([charger](const Bytes& c) { return charger->Answer(c); });
  };
  r.held = [device](TToolboxLifeSession&) { return *device ? (*device)->Items() : std::map<std::string, long long>(); };
  // The bytes a field's number goes to: of the parameter tables by the type chosen, of the
  // database entry shown (which then also takes the reserve byte FFh of an entry taken over).
  r.itemsOf = [](TField* f) -> std::vector<std::string> {
    auto* w = dynamic_cast<TForm_ELV_ALC8500_Toolbox*>(f->window());
    if (!w || ChannelOf(f) > 0) return {};
    int type = 0;
    for (int t = 0; t < kALC8500Types; ++t)
      if (w->Param_Select[static_cast<size_t>(t)]->isChecked()) type = t;
    if (f == w->Param_LCDKontrast_Value) return {"j.9"};
    if (f == w->Param_VP_Value) return {type == atLiFePO ? std::string("j.2") : "g." + std::to_string(14 + type)};
    if (f == w->Param_ZZ_Value) return {"g." + std::to_string(10 + type)};
    if (f == w->Param_ZF_Value) return {"g." + std::to_string(12 + type)};
    const std::string d = "d" + std::to_string(w->DBCombo->currentIndex()) + ".";
    auto bytes = [&d](std::initializer_list<int> at) {
      std::vector<std::string> out{d + "23"};
      for (int i : at) out.push_back(d + std::to_string(i));
      return out;
    };
    if (f == w->DB_Zellenzahl) return bytes({10});
    if (f == w->DB_Kapazitaet) return bytes({11, 12, 13, 14});
    if (f == w->DB_EntladeStrom) return bytes({15, 16});
    if (f == w->DB_LadeStrom) return bytes({17, 18});
    if (f == w->DB_PauseLE) return bytes({19, 20});
    return {};
  };
  auto walkDone = [](TToolboxLifeSession& s) { s.Pump(8000, 2000); };
  r.ready = [walkDone](TToolboxLifeSession& s) {
    walkDone(s);  // the firmware and the channels read on show
    auto* w = dynamic_cast<TForm_ELV_ALC8500_Toolbox*>(s.Window());
    ASSERT_NE(w, nullptr);
    number_walk::Click(w->Param_Read);
    walkDone(s);
    number_walk::Click(w->Button_ReadDB);
    s.Pump(30000, 1000);
    ASSERT_EQ(w->DBCombo->count(), 40) << "the database was not read";
    number_walk::ChooseEntry(w->DBCombo, 0);  // the entry beyond the page's limits and units
    s.Settle();
  };
  r.question = "Soll dieser Vorgang vom ALC 8500 gestartet werden?";
  r.send = [](TQXToolboxFrame* frame, TField* f) -> QAbstractButton* {
    auto* w = dynamic_cast<TForm_ELV_ALC8500_Toolbox*>(frame);
    if (ChannelOf(f) > 0) return ButtonText(w, QStringLiteral("Starte Kanal"), f);
    if (f->parentWidget() == w->Param_VP_Value->parentWidget()) return w->Param_Write;
    return w->Button_UseSettingsForDB;
  };
  r.respond = [](TToolboxLifeSession& s, QAbstractButton* pressed) {
    auto* w = dynamic_cast<TForm_ELV_ALC8500_Toolbox*>(s.Window());
    if (!w || pressed != w->Button_UseSettingsForDB) return;
    number_walk::Click(w->Button_WriteDB);
    s.Pump(45000, 3000);
  };
  // A channel started is stopped again.
  r.after = [walkDone](TToolboxLifeSession& s, QAbstractButton* pressed) {
    if (!pressed || !pressed->text().startsWith(QStringLiteral("Starte Kanal"))) return;
    for (QAbstractButton* b : pressed->parentWidget()->findChildren<QAbstractButton*>())
      if (b->text() == QStringLiteral("S T O P") && b->isEnabled()) number_walk::Click(b);
    walkDone(s);
  };
  r.decode = [](const Bytes& sent, TField* f) -> TDecoded {
    const int k = ChannelOf(f);
    if (k > 0) {
      const std::optional<Bytes> p = ElvFrame(sent, Bytes{'P', static_cast<char>(k - 1), '\x28'});
      if (!p) return std::nullopt;
      const Bytes& b = *p;
      if (Is(f, "Zellenzahl")) return static_cast<uint8_t>(b[5]);
      if (Is(f, "Entladestrom (mA)")) return Word(b, 6) / 10.0;
      if (Is(f, "Ladestrom (mA)")) return Word(b, 8) / 10.0;
      if (Is(f, "Kapazität (mAh)")) return DWordAt(b, 10) / 10000.0;
      if (Is(f, "Formierstrom (mA)")) return Word(b, 15) / 10.0;
      if (Is(f, "Pause Laden / Entladen (Min)")) return Word(b, 17) / 60.0;
      return std::nullopt;
    }
    auto* w = dynamic_cast<TForm_ELV_ALC8500_Toolbox*>(f->window());
    if (!w) return std::nullopt;
    if (f->parentWidget() == w->Param_VP_Value->parentWidget()) {
      int type = 0;
      for (int t = 0; t < kALC8500Types; ++t)
        if (w->Param_Select[static_cast<size_t>(t)]->isChecked()) type = t;
      const std::optional<Bytes> g = ElvFrame(sent, "G"), j = ElvFrame(sent, "J");
      if (f == w->Param_LCDKontrast_Value) return j ? TDecoded(static_cast<uint8_t>((*j)[11])) : std::nullopt;
      if (f == w->Param_VP_Value) {
        if (type == atLiFePO) return j ? TDecoded(static_cast<uint8_t>((*j)[4])) : std::nullopt;
        return g ? TDecoded(static_cast<uint8_t>((*g)[static_cast<size_t>(16 + type)])) : std::nullopt;
      }
      if (!g || type > atNiMH) return std::nullopt;
      if (f == w->Param_ZZ_Value) return static_cast<uint8_t>((*g)[static_cast<size_t>(12 + type)]);
      if (f == w->Param_ZF_Value) return static_cast<uint8_t>((*g)[static_cast<size_t>(14 + type)]);
      return std::nullopt;
    }
    // The database entry shown.
    const int index = w->DBCombo->currentIndex();
    const std::optional<Bytes> d = ElvFrame(sent, Bytes{'D', static_cast<char>(index)});
    if (!d) return std::nullopt;
    const Bytes& b = *d;
    if (f == w->DB_Zellenzahl) return static_cast<uint8_t>(b[13]);
    if (f == w->DB_Kapazitaet) return DWordAt(b, 14) / 10000.0;
    if (f == w->DB_EntladeStrom) return Word(b, 18) / 10.0;
    if (f == w->DB_LadeStrom) return Word(b, 20) / 10.0;
    if (f == w->DB_PauseLE) return Word(b, 22) / 60.0;
    return std::nullopt;
  };
  // The cycle counts are those of the NiCd and NiMH only; the forming current that of "Formieren".
  r.also = {[](TToolboxLifeSession& s) {
    auto* w = dynamic_cast<TForm_ELV_ALC8500_Toolbox*>(s.Window());
    ASSERT_NE(w, nullptr);
    s.Pump(5000, 1000);
    number_walk::Click(w->Param_Select[atNiCD]);
    s.Settle();
    EXPECT_TRUE(w->Param_ZF_Value->isEnabled()) << "NiCd chosen: " << w->Param_Select[atNiCD]->isChecked();
    for (TForm_ELV_ALC8500_Toolbox::TChannelPage& k : w->Channel) {
      number_walk::Click(k.Typ[atNiCD]);
      number_walk::ChooseEntry(k.Funktion, 5);
    }
    s.Settle();
  }};
  r.waitMs = 3000;
  r.stepMs = 1000;
  return r;
}

// ---- DPS supplies: each "Set" runs steps (AAh chooses what they move, 55h up, CCh down, AAh 06h
// fine); the supply reports its state by itself, as the driver reads it. This one is calibrated
// (a fine voltage step is 0.01 V).

TRoundTrip Dps() {
  TRoundTrip r;
  auto supply = std::make_shared<TDpsSupply>();
  r.peer = [supply] {
    *supply = TDpsSupply();
    // The model's range: its greatest voltage and current.
    const TQXDpsModel& m = DpsModel(ActiveSession().Device()->DeviceType);
    supply->maxCv = m.VoltMax * 100;
    supply->maxMa = m.AmpereMaxMa;
    return TToolboxPeer([supply](Bytes& pending) {
      supply->Take(pending);
      return Bytes();
    });
  };
  r.ready = [supply](TToolboxLifeSession& s) {
    s.SetChatter([supply] { return supply->Status(); });
    if (s.PortStatus() != 2) s.StartRecording(s.PortName());
    s.Pump(1000, 250);
  };
  r.send = [](TQXToolboxFrame* frame, TField* f) -> QAbstractButton* {
    auto* w = dynamic_cast<TForm_DPS_Netzteile*>(frame);
    return f == w->U_Limit ? w->Set_U_Limit : f == w->I_Limit ? w->Set_I_Limit : f == w->P_Limit ? w->Set_P_Limit : w->Set_Spannung;
  };
  r.decode = [supply](const Bytes& sent, TField* f) -> TDecoded {
    if (sent.empty()) return std::nullopt;
    if (Is(f, "U-Limit [V]")) return supply->limitCv / 100.0;
    if (Is(f, "I-Limit [A]")) return supply->limitMa / 1000.0;
    if (Is(f, "P-Limit [W]")) return supply->limitMa / 1000.0 * supply->limitCv / 100.0;
    if (Is(f, "Spannung [V]")) return supply->cv / 100.0;
    return std::nullopt;
  };
  r.changeFirst = true;  // the supply is stepped from what it holds to the number typed
  // Stepped one step a command: the buttons come back when the steps are done.
  r.settled = [](TToolboxLifeSession& s) {
    auto* w = dynamic_cast<TForm_DPS_Netzteile*>(s.Window());
    return !w || w->Set_Spannung->isEnabled();
  };
  r.waitMs = 6000;
  r.stepMs = 1000;
  return r;
}

// ---- Akkumatik: "Senden" writes the setting of the channel chosen (code "31" or "32", then 34
// characters: five bytes and six words, each byte as two characters 30h OR a nibble, a word low
// byte first).

TRoundTrip Akkumatik() {
  TRoundTrip r;
  // Every command is answered; the charger's lines tell the firmware (122).
  r.peer = AkkumatikCharger;
  r.ready = [](TToolboxLifeSession& s) {
    auto* w = dynamic_cast<TForm_Akkumatik_Toolbox*>(s.Window());
    ASSERT_NE(w, nullptr);
    s.SetChatter([n = 0]() mutable { return AkkumatikLine122('1', ++n); });
    s.Pump(1000, 100);
    s.SetChatter({});
    ASSERT_TRUE(w->Button_Uebertragen->isEnabled()) << "no remote control";
    number_walk::Click(w->FB_Kanal1);
    s.Settle();
  };
  r.send = [](TQXToolboxFrame* w, TField*) -> QAbstractButton* {
    return dynamic_cast<TForm_Akkumatik_Toolbox*>(w)->Button_Uebertragen;
  };
  r.decode = [](const Bytes& sent, TField* f) -> TDecoded {
    const Bytes p = AkkumatikSetting(sent);
    if (p.empty()) return std::nullopt;
    const std::map<QString, size_t> at = {{"FB_Zellenzahl", 10}, {"FB_Kapazitaet", 14}, {"FB_LadeStrom", 18},
                                          {"FB_EntladeStrom", 22}, {"FB_Menge", 26}, {"FB_Zyklenzahl", 30}};
    const auto i = at.find(f->objectName());
    if (i == at.end()) return std::nullopt;
    return AkkumatikWord(p, i->second);
  };
  r.writes = AkkumatikSetting;
  // "E+L": the discharge current and the cycles.
  r.also = {[](TToolboxLifeSession& s) {
    auto* w = dynamic_cast<TForm_Akkumatik_Toolbox*>(s.Window());
    ASSERT_NE(w, nullptr);
    number_walk::ChooseEntry(w->FB_Programm, 2);
    s.Settle();
  }};
  r.waitMs = 1000;
  r.stepMs = 100;
  return r;
}

// ---- the table: the windows whose fields write to a device, by class

const std::map<std::string, std::function<TRoundTrip()>>& Table() {
  static const std::map<std::string, std::function<TRoundTrip()>> table = {
      {"TForm_ELV_ALC7000_Toolbox", Alc7000},
      {"TForm_ELV_ALM_Toolbox", Alm},
      {"TForm_Picolario_Toolbox", Picolario},
      {"TMultiProfi_CAC1_Toolbox", Cac1},
      {"TForm_UDP_Toolbox", UltraDuoPlus},
      {"TForm_GMVISCommander_ToolBox", GmVis},
      {"TForm_PegasusProfi02_ToolBox", Pegasus},
      {"TForm_ELV_ALC8500_Toolbox", Alc8500},
      {"TForm_DPS_Netzteile", Dps},
      {"TForm_HtronicAkkumasterC3_ToolBox", Akkumaster},
      {"TForm_HtronicAkkumasterC4_ToolBox", Akkumaster},
      {"TForm_UniLog_Toolbox", [] { return SMLoggerRow(false); }},
      {"TForm_LipoWatch_Toolbox", [] { return SMLoggerRow(true); }},
      {"TForm_Akkumatik_Toolbox", Akkumatik},
  };
  return table;
}

// ---- the walk

// What the user types for a value: with "." and with "," in a field with decimals; a whole number
// as it is and in the locale's grouping.
std::vector<std::pair<QString, double>> TextsOf(TField* field) {
  std::vector<std::pair<QString, double>> out;
  const double lo = field->property("minimum").toDouble(), hi = NumberFieldMost(field);
  if (auto* s = qobject_cast<QSpinBox*>(field)) {
    const int step = std::max(1, s->singleStep());
    const int most = static_cast<int>(hi);
    std::vector<int> values = {s->minimum(), s->minimum() + step, most};
    if (values[1] > most) values.erase(values.begin() + 1);
    for (const int v : values) {
      out.push_back({QString::number(v), v});
      const QString grouped = s->locale().toString(v);
      if (grouped != QString::number(v) && !s->locale().groupSeparator().isEmpty()) out.push_back({grouped, v});
    }
  } else if (auto* d = qobject_cast<QDoubleSpinBox*>(field)) {
    const int n = d->decimals();
    const double unit = std::pow(10.0, -n);
    std::vector<double> values = {lo, lo + unit, hi};
    if (values[1] > hi + unit / 2) values.erase(values.begin() + 1);
    for (const double v : values) {
      const QString point = QString::number(v, 'f', n);
      out.push_back({point, v});
      if (n > 0) out.push_back({QString(point).replace(QLatin1Char('.'), QLatin1Char(',')), v});
    }
  }
  return out;
}

double UnitOf(TField* field) {
  if (auto* d = qobject_cast<QDoubleSpinBox*>(field)) return std::pow(10.0, -d->decimals());
  return 1;
}

// An option field's value as the data set shown holds it after "Übernehmen".
TDecoded OptionValue(TField* field) {
  const TQXLogMemoryStream* s = ActiveSession().Stream(ActiveSession().Device()->CurrentChannel);
  if (!s || s->DataSetCount() == 0 || s->ShownDataSet < 0) return std::nullopt;
  std::string kept;
  if (!StringListValue(s->DataSet[static_cast<size_t>(s->ShownDataSet)]->Parameters,
                       field->property("qxOption").toString().toStdString(), kept))
    return std::nullopt;
  return qxtest::ReadNumber(kept);
}

// The registered models with a window and a device file of their own, found at run time (the
// registry is filled by the session, not when the tests are listed).
std::vector<uint8_t> Models() {
  RegisterAllDevices();
  return ShippedToolboxModels();
}
constexpr int kMaxModels = 100;

// Row n walks the n-th registered model.
class NumberRoundTrip : public TToolboxLifeSession {
 protected:
  int Index() const { return std::stoi(GetParam().name.substr(5)); }
  std::optional<uint8_t> Model() const {
    const std::vector<uint8_t> all = Models();
    return Index() < static_cast<int>(all.size()) ? std::optional<uint8_t>(all[static_cast<size_t>(Index())]) : std::nullopt;
  }
  std::vector<std::string> DeviceFiles() const override {
    std::vector<std::string> files{kOtherDevice};
    if (const auto m = Model()) files.push_back(DeviceTypeToName(*m));
    return files;
  }
  void SetUp() override {
    TSessionFixture::SetUp();
    if (HasFatalFailure() || !Model()) return;
    Choose(DeviceTypeToName(*Model()));
    TakeSent();
  }
};

std::vector<TToolboxLifeRow> Rows();

}  // namespace

namespace {

// The button that writes the options into the data set.
QAbstractButton* Uebernehmen(TQXToolboxFrame* w) {
  if (w->ButtonDatenUebernehmen) return w->ButtonDatenUebernehmen;
  return w->findChild<QAbstractButton*>(QStringLiteral("ButtonDatenUebernehmen"));
}

// The messages without the press's own question.
std::vector<std::string> WithoutQuestion(std::vector<std::string> shown, const std::string& question) {
  if (!question.empty())
    shown.erase(std::remove_if(shown.begin(), shown.end(), [&](const std::string& m) { return m.rfind(question, 0) == 0; }),
                shown.end());
  return shown;
}

// Presses what writes: the button (clicked as a user clicks) or Enter in the focused field.
void Press(QAbstractButton* button) {
  if (button) number_walk::Click(button);
  else number_walk::Press(Qt::Key_Return);
}

// The items whose held value changed between two looks at the device, leaving out `typed`.
std::vector<std::string> ChangedBeside(const std::map<std::string, long long>& before,
                                       const std::map<std::string, long long>& after, const std::set<std::string>& typed) {
  std::vector<std::string> out;
  for (const auto& [item, value] : before) {
    if (typed.count(item)) continue;
    const auto a = after.find(item);
    if (a == after.end() || a->second != value)
      out.push_back(item + ": " + std::to_string(value) + " -> " + (a == after.end() ? std::string("none") : std::to_string(a->second)));
  }
  return out;
}

// Walks the fields of the current device's window.
void WalkFields(TToolboxLifeSession& s, const TRoundTrip& rt, std::set<QString>& done, int& walked) {
  if (rt.peer) s.SetPeer(rt.peer());
  // A data set on the channel, as a recording leaves one: options are written into it.
  TQXLogMemoryStream* stream = ActiveSession().Stream(ActiveSession().Device()->CurrentChannel);
  if (stream->DataSetCount() == 0) stream->DataSet.push_back(std::make_unique<TQXDataSet>());
  stream->ShownDataSet = 0;
  // A device whose window opens only once it answered (the CellPro) has no number field.
  if (!s.app->Toolbox().Action()->isEnabled()) return;
  TQXToolboxFrame* w = s.OpenToolbox();
  ASSERT_NE(w, nullptr);
  w->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(w));
  if (rt.ready) rt.ready(s);
  if (::testing::Test::HasFatalFailure()) return;
  s.TakeSent();
  s.TakeMessages();
  w->activateWindow();
  // A message names one field: no two fields of the window share caption and channel.
  std::set<QString> keys;
  for (TField* field : w->findChildren<TField*>())
    EXPECT_TRUE(keys.insert(Key(field)).second) << Key(field).toStdString() << ": two fields named alike";
  // The time a write takes: its wait, then as long as it runs.
  const auto written = [&] {
    s.Pump(rt.waitMs, rt.stepMs);
    for (int i = 0; rt.settled && !rt.settled(s) && i < 600; ++i) s.Pump(rt.stepMs, rt.stepMs);
    if (rt.settled) {
      EXPECT_TRUE(rt.settled(s)) << "the write did not end";
    }
  };
  for (size_t state = 0; state <= rt.also.size(); ++state) {
  if (state > 0) {
    rt.also[state - 1](s);
    if (::testing::Test::HasFatalFailure()) return;
    s.TakeSent();
    s.TakeMessages();
  }
  std::set<TField*> reached;
  for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
    qxtest::TDefaultLocale guard{locale};
    w->setLocale(locale);
    SCOPED_TRACE(locale.name().toStdString() + " state " + std::to_string(state));
    // The fields by the press that writes them: a page's fields are typed in turn, then written
    // by one press of its button; a field that writes itself is a group of its own.
    std::vector<std::pair<QAbstractButton*, std::vector<TField*>>> groups;
    for (TField* field : w->findChildren<TField*>()) {
      SCOPED_TRACE(Key(field).toStdString());
      if (done.count(Key(field)) || !number_walk::BringForward(field)) continue;
      reached.insert(field);
      const bool option = field->property("qxOption").isValid();
      if (!option && !rt.decode) {
        ADD_FAILURE() << "no way to read what this field writes back";
        continue;
      }
      QAbstractButton* button = option ? Uebernehmen(w) : nullptr;
      if (!button && rt.send) button = rt.send(w, field);
      auto g = std::find_if(groups.begin(), groups.end(), [&](const auto& e) { return button && e.first == button; });
      if (g == groups.end()) groups.push_back({button, {field}});
      else g->second.push_back(field);
    }
    const auto decode = [&](TField* field, const Bytes& sent) -> TDecoded {
      if (field->property("qxOption").isValid()) return OptionValue(field);
      return rt.decode(sent, field);
    };
    for (const auto& [button, fields] : groups) {
      std::vector<std::vector<std::pair<QString, double>>> texts;
      size_t rounds = 0;
      for (TField* f : fields) {
        texts.push_back(TextsOf(f));
        rounds = std::max(rounds, texts.back().size());
      }
      walked += static_cast<int>(fields.size());
      for (size_t r = 0; r < rounds; ++r) {
        std::vector<std::pair<TField*, std::pair<QString, double>>> typed;
        std::set<std::string> typedItems;
        const std::map<std::string, long long> heldBefore = rt.held ? rt.held(s) : std::map<std::string, long long>();
        for (size_t i = 0; i < fields.size(); ++i) {
          if (r >= texts[i].size() || !number_walk::BringForward(fields[i])) continue;
          TField* field = fields[i];
          const auto& [text, value] = texts[i][r];
          // The number shown already, on a device that writes only what changed (an option
          // written into the data set only when it differs): another one first.
          const bool changeFirst = rt.changeFirst || field->property("qxOption").isValid();
          if (changeFirst && std::abs(field->property("value").toDouble() - value) < UnitOf(field) / 2) {
            const double lo = field->property("minimum").toDouble(), hi = NumberFieldMost(field);
            number_walk::Type(field, QString::number(value == lo ? hi : lo, 'f', qobject_cast<QDoubleSpinBox*>(field) ? 3 : 0));
            if (!rt.question.empty()) s.host.answers.push_back(mrYes);
            Press(button);
            written();
            if (rt.respond) rt.respond(s, button);
            if (rt.after) rt.after(s, button);
            s.host.answers.clear();
            WithoutQuestion(s.TakeMessages(), rt.question);
            s.TakeSent();
            number_walk::BringForward(field);
          }
          number_walk::Type(field, text);
          EXPECT_EQ(number_walk::Bare(field), text) << Key(field).toStdString() << ": a key was dropped";
          typed.push_back({field, texts[i][r]});
          if (rt.itemsOf)
            for (const std::string& item : rt.itemsOf(field)) typedItems.insert(item);
        }
        if (typed.empty()) continue;
        if (!rt.question.empty()) s.host.answers.push_back(mrYes);
        Press(button);
        written();
        if (rt.respond) rt.respond(s, button);
        const Bytes sent = s.TakeSent();
        EXPECT_EQ(WithoutQuestion(s.TakeMessages(), rt.question), std::vector<std::string>());
        s.host.answers.clear();
        for (const auto& [field, tv] : typed) {
          SCOPED_TRACE(Key(field).toStdString() + " " + tv.first.toStdString());
          const TDecoded got = decode(field, sent);
          if (!got) {
            ADD_FAILURE() << "nothing of the field reached the device: " << ::testing::PrintToString(sent.substr(0, 120));
            continue;
          }
          EXPECT_NEAR(*got, tv.second, UnitOf(field) / 2) << "the device got another number";
        }
        if (rt.held) {
          EXPECT_EQ(ChangedBeside(heldBefore, rt.held(s), typedItems), std::vector<std::string>())
              << "an item nobody typed does not hold what it held";
        }
        if (rt.after) {
          rt.after(s, button);
          s.TakeSent();
          EXPECT_EQ(s.TakeMessages(), std::vector<std::string>());
        }
      }
      // A number the field does not take: named once by each end of the edit; nothing is sent.
      for (TField* field : fields) {
        SCOPED_TRACE(Key(field).toStdString());
        if (!number_walk::BringForward(field)) continue;
        const QString refused = number_walk::RefusedTexts(field).front();
        const std::string caption = NumberFieldCaption(field).toStdString(), channel = NumberFieldChannel(field).toStdString();
        const double before = field->property("value").toDouble();
        auto expectNamed = [&](const char* how) {
          SCOPED_TRACE(how);
          QCoreApplication::processEvents();
          const std::vector<std::string> shown = s.TakeMessages();
          ASSERT_EQ(shown.size(), 1u) << ::testing::PrintToString(shown);
          EXPECT_NE(shown[0].find(caption), std::string::npos) << shown[0];
          EXPECT_NE(shown[0].find(channel), std::string::npos) << shown[0];
          EXPECT_EQ(field->property("value").toDouble(), before);
          number_walk::BringForward(field);
        };
        number_walk::Type(field, refused);
        Press(button);
        expectNamed(button ? "its button" : "Enter");
        for (const Qt::Key key : {Qt::Key_Up, Qt::Key_PageUp}) {
          number_walk::Type(field, refused);
          number_walk::Press(key);
          expectNamed(key == Qt::Key_Up ? "Up" : "PageUp");
        }
        number_walk::Type(field, refused);
        {
          const QPointF at = field->rect().center();
          QWheelEvent wheel(at, field->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                            Qt::NoScrollPhase, false);
          QCoreApplication::sendEvent(field, &wheel);
        }
        expectNamed("the wheel");
        // Its page switched away by a click on another tab.
        QTabWidget* tabs = nullptr;
        for (QWidget* p = field; p && !p->isWindow() && !tabs; p = p->parentWidget())
          if (auto* t = p->parentWidget() ? qobject_cast<QTabWidget*>(p->parentWidget()->parentWidget()) : nullptr;
              t && t->indexOf(p) >= 0)
            tabs = t;
        int other = -1;
        for (int i = 0; tabs && i < tabs->count(); ++i)
          if (i != tabs->currentIndex() && tabs->isTabEnabled(i) && tabs->isTabVisible(i)) other = i;
        if (other >= 0) {
          number_walk::Type(field, refused);
          number_walk::ClickTab(tabs, other);
          expectNamed("its page switched away");
        }
      }
      s.Pump(rt.waitMs, rt.stepMs);
      const Bytes sent = s.TakeSent();
      EXPECT_EQ(rt.writes ? rt.writes(sent) : sent, Bytes()) << "a refused number reached the device";
    }
  }
  for (TField* f : reached) done.insert(Key(f));
  }
}

void WalkWindow(TToolboxLifeSession& s) {
  const std::string cls = s.Descriptor().ClassName;
  const auto spec = Table().find(cls);
  const TRoundTrip rt = spec != Table().end() ? spec->second() : TRoundTrip();
  std::set<QString> done;
  int walked = 0;
  WalkFields(s, rt, done, walked);
  if (::testing::Test::HasFatalFailure()) return;
  if (TQXToolboxFrame* w = s.Window())
    for (TField* field : w->findChildren<TField*>())
      if (!done.count(Key(field)) && !(rt.absent && rt.absent(field))) {
        EXPECT_TRUE(rt.unreached.count(Key(field).toStdString()) > 0) << Key(field).toStdString() << ": a field the walk cannot reach";
      }
  std::cout << "[ round trip ] " << ActiveSession().Device()->DeviceName << " (" << cls << "): " << walked << " walks\n";
}

std::vector<TToolboxLifeRow> Rows() {
  std::vector<TToolboxLifeRow> rows;
  for (int i = 0; i < kMaxModels; ++i) {
    const std::string n = std::to_string(i);
    rows.push_back({"Model" + std::string(2 - std::min<size_t>(2, n.size()), '0') + n, "", {}, {}, {}});
  }
  return rows;
}

}  // namespace

TEST_P(NumberRoundTrip, EveryFieldWritesWhatIsTyped) {
  if (Index() == kMaxModels - 1) {
    EXPECT_LE(Models().size(), static_cast<size_t>(kMaxModels)) << "more models than rows: raise kMaxModels";
  }
  if (!Model()) return;  // a row for a model yet to come
  SCOPED_TRACE(DeviceTypeToName(*Model()));
  WalkWindow(*this);
}

INSTANTIATE_TEST_SUITE_P(Models, NumberRoundTrip, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return info.param.name; });
