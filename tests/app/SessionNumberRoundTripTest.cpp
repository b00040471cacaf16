// Every number field of every registered window, typed as a user types it and written as the user
// writes it: the device chosen with a pseudo-terminal as its port and a device behind it that
// answers, the window opened from the device menu, then for each field its least value, the value
// one finest step above it and its greatest, typed key by key with "." and with "," as the decimal
// point under the C and under the German locale (a whole number also in the German grouping), and
// the button that writes it pressed (Enter where the field itself writes). The bytes that reached
// the device, read as the device reads them, give the number typed; an option field's number is
// what the data set holds after "Übernehmen". A number the field does not take, typed and met by
// the button, Enter, Up, PageUp, the wheel and a switch of its page, gives one message naming the
// field and its channel, and nothing reaches the device.
//
// The windows are those registered, one per window class: a window added later is walked too, and
// a field of it that neither is an option nor has a way to read its bytes back here fails.
#include "ALC8500_Protocol.h"
#include "ALC8500_Toolbox.h"
#include "ALM_Toolbox.h"
#include "AlmCodec.h"
#include "CAC1Lines.h"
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
  std::set<std::string> unreached;                        // "caption|channel" of fields walked elsewhere
  // Further states of the window (a choice that enables other fields): each is set in turn and the
  // fields it made reachable are walked.
  std::vector<std::function<void(TToolboxLifeSession&)>> also;
  // Other models of the device (their device names), each in a window of its own: the fields only
  // they show are walked there.
  std::vector<std::string> models;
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
    w->ALMStromVorwahl->setCurrentIndex(4);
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
      return Is(f, "Zellenzahl") ? std::stod(p->substr(comma + 1)) : std::stod(p->substr(0, comma)) * alm::kCapacityStep;
    }
    // A 7010 has one current for both ("IM"); a 9010 sends "IL" and "IE".
    const bool charge = f->objectName() == QStringLiteral("ALMLadeStromEingabe");
    std::optional<std::string> c = AlmCommand(sent, "IM");
    if (!c) c = AlmCommand(sent, charge ? "IL" : "IE");
    if (!c) return std::nullopt;
    return std::stod(*c);
  };
  r.waitMs = 3000;
  r.stepMs = 500;
  r.models = {"ELV ALM 9010"};  // a discharge current of its own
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

// The blocks written, each as the charger takes them: 14h 11 bytes, 24h 5, every other 1.
std::vector<Bytes> AkkumasterWrites(const Bytes& sent) {
  std::vector<Bytes> out;
  for (size_t i = 0; i < sent.size();) {
    const uint8_t first = static_cast<uint8_t>(sent[i]);
    const uint8_t code = first == 0x16 ? 0x16 : first & 0x3F;
    const size_t length = code == 0x14 ? 11 : code == 0x24 ? 5 : 1;
    if (i + length > sent.size()) break;
    out.push_back(sent.substr(i, length));
    i += length;
  }
  return out;
}

TRoundTrip Akkumaster() {
  TRoundTrip r;
  r.peer = AkkumasterPeer;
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
  r.also = {onEveryPage([](auto& p) { QTest::mouseClick(p.ExtraOnOff, Qt::LeftButton); }),
            onEveryPage([](auto& p) { p.Programmname->setCurrentIndex(6); })};  // forming: its days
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

TRoundTrip UltraDuoPlus() {
  TRoundTrip r;
  auto charger = std::make_shared<std::unique_ptr<TFakeUdpCharger>>();
  r.peer = [charger] {
    *charger = std::make_unique<TFakeUdpCharger>(ActiveSession().Device()->DeviceType);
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
    w->ReadSettings->click();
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
  // The 45 has the user items of the second input and the memory items 27 and 28.
  r.models = {"Graupner Ultra Duo Plus 45"};
  // The clock is set from the computer's at every write: its items are not shown.
  for (const char* k : {"day", "month", "Year", "Hour", "minute"}) r.unreached.insert(std::string("Time Setup – ") + k + "|");
  r.waitMs = 1000;
  r.stepMs = 250;
  return r;
}

// ---- GMVIS Commander and Pegasus Profi 02: the current typed is carried in every record of what
// the meter measures; the record's text, read as the driver reads it, gives it back.

// The `n` characters behind the last `mark` in channel `k`'s records (empty: none).
std::string LastTextBehind(int k, const Bytes& mark, size_t n) {
  const TQXLogMemoryStream* st = ActiveSession().Stream(k);
  if (!st) return "";
  const size_t at = st->Daten.rfind(mark);
  return at == Bytes::npos || at + mark.size() + n > st->Daten.size() ? "" : st->Daten.substr(at + mark.size(), n);
}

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

struct TAlc8500 {
  std::map<Bytes, Bytes> held;  // the letter (and index) of a read: the data written
  Bytes Answer(const Bytes& c) {
    const Bytes stx(1, '\x02'), etx(1, '\x03');
    const char letter = c[0];
    if (letter == 'G' || letter == 'H' || letter == 'J') {
      held[Bytes(1, static_cast<char>(letter + 32))] = c.substr(1);
      return stx + letter + etx;
    }
    if ((letter == 'D' || letter == 'P') && c.size() > 2) {
      if (letter == 'D') held["d" + c.substr(1, 1)] = c.substr(2);
      return stx + letter + c[1] + etx;
    }
    if ((letter == 'g' || letter == 'h' || letter == 'j') && held.count(Bytes(1, letter)))
      return stx + letter + held[Bytes(1, letter)] + etx;
    if (letter == 'd' && c.size() > 1) {
      const Bytes key = "d" + c.substr(1, 1);
      if (!held.count(key)) {
        TQXALC8500Battery e;
        e.Name = "Akku " + std::to_string(static_cast<uint8_t>(c[1]) + 1);
        e.Akkutyp = 1;
        e.Zellenzahl = 4;
        e.Kapazitaet = 1000 * 10000;
        e.Entladestrom = 5000;
        e.Ladestrom = 10000;
        e.Pause = 600;
        held[key] = ALC8500DatabaseBytes(e, 2);
      }
      return stx + 'd' + c[1] + held[key] + etx;
    }
    if (letter == 'a') return stx + 'a' + c[1] + '\x00' + etx;  // the channel stands
    return Alc8500Answer(c);
  }
};


TRoundTrip Alc8500() {
  TRoundTrip r;
  r.peer = [] {
    auto charger = std::make_shared<TAlc8500>();
    return ElvCharger([charger](const Bytes& c) { return charger->Answer(c); });
  };
  auto walkDone = [](TToolboxLifeSession& s) { s.Pump(8000, 2000); };
  r.ready = [walkDone](TToolboxLifeSession& s) {
    walkDone(s);  // the firmware and the channels read on show
    auto* w = dynamic_cast<TForm_ELV_ALC8500_Toolbox*>(s.Window());
    ASSERT_NE(w, nullptr);
    number_walk::BringForward(w->Param_Read);
    w->Param_Read->click();
    walkDone(s);
    number_walk::BringForward(w->Button_ReadDB);
    w->Button_ReadDB->click();
    s.Pump(30000, 1000);
    ASSERT_GT(w->DBCombo->count(), 0) << "the database was not read";
    w->DBCombo->setCurrentIndex(0);
    emit w->DBCombo->activated(0);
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
    w->Button_WriteDB->click();
    s.Pump(45000, 3000);
  };
  // A channel started is stopped again.
  r.after = [walkDone](TToolboxLifeSession& s, QAbstractButton* pressed) {
    if (!pressed || !pressed->text().startsWith(QStringLiteral("Starte Kanal"))) return;
    for (QAbstractButton* b : pressed->parentWidget()->findChildren<QAbstractButton*>())
      if (b->text() == QStringLiteral("S T O P") && b->isEnabled()) b->click();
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
    number_walk::BringForward(w->Param_Select[atNiCD]);
    w->Param_Select[atNiCD]->click();
    s.Settle();
    EXPECT_TRUE(w->Param_ZF_Value->isEnabled()) << "NiCd chosen: " << w->Param_Select[atNiCD]->isChecked();
    for (TForm_ELV_ALC8500_Toolbox::TChannelPage& k : w->Channel) {
      number_walk::BringForward(k.Typ[atNiCD]);
      QTest::mouseClick(k.Typ[atNiCD], Qt::LeftButton, Qt::NoModifier, k.Typ[atNiCD]->rect().center());
      k.Funktion->setCurrentIndex(5);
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
  r.waitMs = 6000;
  r.stepMs = 1000;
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
  };
  return table;
}

// ---- the walk

// What the user types for a value: with "." and with "," in a field with decimals; a whole number
// as it is and in the locale's grouping.
std::vector<std::pair<QString, double>> TextsOf(TField* field) {
  std::vector<std::pair<QString, double>> out;
  const double lo = field->property("minimum").toDouble(), hi = field->property("maximum").toDouble();
  if (auto* s = qobject_cast<QSpinBox*>(field)) {
    const int step = std::max(1, s->singleStep());
    std::vector<int> values = {s->minimum(), s->minimum() + step, s->maximum()};
    if (values[1] > s->maximum()) values.erase(values.begin() + 1);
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
  std::replace(kept.begin(), kept.end(), ',', '.');
  try {
    return std::stod(kept);
  } catch (...) {
    return std::nullopt;
  }
}

// The registered windows, one per class with a device file of its own, found at run time (the
// registry is filled by the session, not when the tests are listed).
std::vector<const TQXDriverDescriptor*> Windows() {
  RegisterAllDevices();
  std::vector<const TQXDriverDescriptor*> out;
  for (const TQXDriverDescriptor* d : ShippedToolboxDrivers())
    if (d->Toolbox.ClassName != "TForm_Akkumatik_Toolbox") out.push_back(d);  // every button judges every field
  return out;
}
constexpr int kMaxWindows = 36;

// Row n walks the n-th registered window.
class NumberRoundTrip : public TToolboxLifeSession {
 protected:
  int Index() const { return std::stoi(GetParam().name.substr(6)); }
  const TQXDriverDescriptor* Driver() const {
    const std::vector<const TQXDriverDescriptor*> all = Windows();
    return Index() < static_cast<int>(all.size()) ? all[static_cast<size_t>(Index())] : nullptr;
  }
  std::vector<std::string> DeviceFiles() const override {
    std::vector<std::string> files{kOtherDevice};
    if (const TQXDriverDescriptor* d = Driver()) {
      files.push_back(DeviceTypeToName(d->Codes.front()));
      if (const auto spec = Table().find(d->Toolbox.ClassName); spec != Table().end())
        for (const std::string& m : spec->second().models) files.push_back(m);
    }
    return files;
  }
  void SetUp() override {
    TSessionFixture::SetUp();
    if (HasFatalFailure() || !Driver()) return;
    Choose(DeviceTypeToName(Driver()->Codes.front()));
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

// Presses what writes: the button (clicked as a user clicks) or Enter in the field.
void Press(QAbstractButton* button, TField* field) {
  if (button) {
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
  } else {
    QTest::keyClick(field, Qt::Key_Return);
  }
  QCoreApplication::processEvents();
}

// Walks the fields of the current device's window not walked yet (`done`: caption and channel).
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
  if (rt.ready) rt.ready(s);
  if (::testing::Test::HasFatalFailure()) return;
  s.TakeSent();
  s.TakeMessages();
  w->activateWindow();
  // A message names one field: no two fields of the window share caption and channel.
  std::set<QString> keys;
  for (TField* field : w->findChildren<TField*>())
    EXPECT_TRUE(keys.insert(Key(field)).second) << Key(field).toStdString() << ": two fields named alike";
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
        for (size_t i = 0; i < fields.size(); ++i) {
          if (r >= texts[i].size() || !number_walk::BringForward(fields[i])) continue;
          TField* field = fields[i];
          const auto& [text, value] = texts[i][r];
          // The number shown already: another one first, as a write sends what the user changed
          // (a field left alone goes out as the device holds it).
          if (std::abs(field->property("value").toDouble() - value) < UnitOf(field) / 2) {
            const double lo = field->property("minimum").toDouble(), hi = field->property("maximum").toDouble();
            number_walk::Type(field, QString::number(value == lo ? hi : lo, 'f', qobject_cast<QDoubleSpinBox*>(field) ? 3 : 0));
            if (button) number_walk::BringForward(button);
            if (!rt.question.empty()) s.host.answers.push_back(mrYes);
            Press(button, field);
            s.Pump(rt.waitMs, rt.stepMs);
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
        }
        if (typed.empty()) continue;
        if (button) number_walk::BringForward(button);
        if (!rt.question.empty()) s.host.answers.push_back(mrYes);
        Press(button, typed.back().first);
        s.Pump(rt.waitMs, rt.stepMs);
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
        if (button) number_walk::BringForward(button);
        Press(button, field);
        expectNamed(button ? "its button" : "Enter");
        for (const int key : {Qt::Key_Up, Qt::Key_PageUp}) {
          number_walk::Type(field, refused);
          QTest::keyClick(field, static_cast<Qt::Key>(key));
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
        // Its page switched away.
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
          tabs->setCurrentIndex(other);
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

void WalkWindow(TToolboxLifeSession& s, const std::string& cls) {
  const auto spec = Table().find(cls);
  const TRoundTrip rt = spec != Table().end() ? spec->second() : TRoundTrip();
  std::set<QString> done;
  int walked = 0;
  WalkFields(s, rt, done, walked);
  if (::testing::Test::HasFatalFailure()) return;
  std::set<QString> all;
  if (TQXToolboxFrame* w = s.Window())
    for (TField* field : w->findChildren<TField*>()) all.insert(Key(field));
  for (const std::string& model : rt.models) {
    SCOPED_TRACE(model);
    s.Choose(model);
    WalkFields(s, rt, done, walked);
    if (::testing::Test::HasFatalFailure()) return;
    if (TQXToolboxFrame* w = s.Window())
      for (TField* field : w->findChildren<TField*>()) all.insert(Key(field));
  }
  for (const QString& key : all) {
    if (done.count(key)) continue;
    EXPECT_TRUE(rt.unreached.count(key.toStdString()) > 0) << key.toStdString() << ": a field the walk cannot reach";
  }
  std::cout << "[ round trip ] " << cls << ": " << walked << " walks\n";
}

std::vector<TToolboxLifeRow> Rows() {
  std::vector<TToolboxLifeRow> rows;
  for (int i = 0; i < kMaxWindows; ++i) {
    const std::string n = std::to_string(i);
    rows.push_back({"Window" + std::string(2 - std::min<size_t>(2, n.size()), '0') + n, "", {}, {}, {}});
  }
  return rows;
}

}  // namespace

TEST_P(NumberRoundTrip, EveryFieldWritesWhatIsTyped) {
  if (Index() == kMaxWindows - 1) {
    EXPECT_LE(Windows().size(), static_cast<size_t>(kMaxWindows)) << "more windows than rows: raise kMaxWindows";
  }
  const TQXDriverDescriptor* d = Driver();
  if (!d) return;  // a row for a window yet to come
  SCOPED_TRACE(d->Toolbox.ClassName);
  WalkWindow(*this, d->Toolbox.ClassName);
}

INSTANTIATE_TEST_SUITE_P(Windows, NumberRoundTrip, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return info.param.name; });
