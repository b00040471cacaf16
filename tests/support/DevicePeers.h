#pragma once
// Devices behind a pseudo-terminal for the session tests: each answers what the program wrote as
// the device does (SM loggers, Picolario, UniTest 2, the ELV chargers and supplies, the Akkumaster
// C3 and C4).
#include "ALC8500_Protocol.h"
#include "AlmCodec.h"
#include "ElvLink.h"
#include "Picolario_Protocol.h"
#include "SMLoggerKit.h"
#include "ToolboxLifeFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace device_peers {

inline bool Contains(const Bytes& text, const Bytes& what) { return text.find(what) != Bytes::npos; }

// ---- SM UniLog and SM LipoWatch

// A UniLog record of measurement 1 at `time` ms: 12.00 V, 10.00 A.
inline Bytes UniLogRecord(uint32_t time) {
  Bytes r(24, '\0');
  for (int i = 0; i < 4; ++i) r[static_cast<size_t>(i)] = static_cast<char>((time >> (8 * i)) & 0xFF);
  r[8] = static_cast<char>(0xB0);
  r[9] = 0x04;
  r[10] = static_cast<char>(0xE8);
  r[11] = 0x03;
  SMSetRecordChecksum(r, 24);
  return r;
}

// A LipoWatch record of three cells (23 bytes), 25.00 °C at A1.
inline Bytes LipoWatchRecord(uint32_t time) {
  Bytes r(23, '\0');
  r[0] = 23;
  for (int i = 0; i < 4; ++i) r[static_cast<size_t>(1 + i)] = static_cast<char>((time >> (8 * i)) & 0xFF);
  r[5] = 3;
  r[13] = static_cast<char>(2500 & 0xFF);
  r[14] = static_cast<char>(2500 >> 8);
  for (int c = 0; c < 3; ++c) {
    const int raw = 1900 + c;  // 3.8 V
    r[static_cast<size_t>(15 + 2 * c)] = static_cast<char>(raw & 0xFF);
    r[static_cast<size_t>(16 + 2 * c)] = static_cast<char>(raw >> 8);
  }
  SMSetRecordChecksum(r, r.size());
  return r;
}

// The next whole command an SM logger reads from what the program sent (a settings frame, "r"
// with its letter, or one letter), taken from `pending`; none while it is not whole.
inline std::optional<Bytes> NextSMLoggerCommand(Bytes& pending, bool lipo) {
  if (pending.empty()) return std::nullopt;
  const uint8_t c = static_cast<uint8_t>(pending[0]);
  size_t len = 1;
  if (c == 0xC0) {
    if (pending.size() < 3) return std::nullopt;
    len = lipo ? 4 + static_cast<uint8_t>(pending[2]) : 15;
    if (pending.size() < len) return std::nullopt;
  } else if (c == 'r') {
    if (pending.size() < 2) return std::nullopt;
    len = 2;
  }
  Bytes cmd = pending.substr(0, len);
  pending.erase(0, len);
  return cmd;
}

// The logger behind the port: "T" is answered "F", the settings frames with a block or "j", "v"
// with a live record, "rl" / "l" / "w" with memory records (only `memoryLeft` more when given: a
// read-out then waits for the rest).
inline TToolboxPeer SMLogger(bool lipo, std::shared_ptr<int> memoryLeft = nullptr) {
  auto next = std::make_shared<uint32_t>(0);
  return [lipo, next, memoryLeft](Bytes& pending) {
    Bytes answer;
    while (const std::optional<Bytes> command = NextSMLoggerCommand(pending, lipo)) {
      const Bytes& cmd = *command;
      if (cmd == "T") {
        answer += "F";
      } else if (static_cast<uint8_t>(cmd[0]) == 0xC0) {
        const uint8_t op = static_cast<uint8_t>(cmd[3 - (lipo ? 0 : 1)]);
        if (op != 1) {
          answer += "j";
        } else if (lipo) {
          Bytes block(23, '\0');
          block[0] = 23;
          block[5] = 0x40;  // 64 bytes in memory
          block[11] = 100;  // firmware 1.00
          SMSetRecordChecksum(block, 23);
          answer += block;
        } else {
          Bytes block(24, '\0');
          block[7] = 4;    // 4 records in memory
          block[8] = 112;  // firmware 1.12
          SMSetRecordChecksum(block, 24);
          answer += block;
        }
      } else if (cmd == "v" || cmd == "rl" || cmd == "l" || cmd == "w") {
        if (cmd != "v" && memoryLeft && (*memoryLeft)-- <= 0) continue;
        *next += 250;
        answer += lipo ? LipoWatchRecord(*next) : UniLogRecord(*next);
      }
    }
    return answer;
  };
}

// ---- Picolario

// A data block of `records` 3-byte records with its check byte.
inline Bytes PicolarioBlock(int records, uint8_t seed) {
  Bytes b;
  for (int k = 0; k < records; ++k) b += Bytes{static_cast<char>(seed + k), 0x10, static_cast<char>(k)};
  b += static_cast<char>(PicolarioXorChecksum(b + '\0'));
  return b;
}

// The altimeter: two recordings; "AAh r" gets a full block, its acceptance the last block. With
// `answerRead` false it answers the count only.
inline TToolboxPeer Picolario(bool answerRead = true) {
  auto stage = std::make_shared<int>(0);
  const Bytes first = PicolarioBlock(10, 1), last = PicolarioBlock(3, 40);
  return [=](Bytes& pending) {
    Bytes answer;
    const bool request = pending.size() >= 2 && static_cast<uint8_t>(pending[0]) == 0xAA &&
                         static_cast<uint8_t>(pending[1]) == 0x01;
    if (*stage == 0 && request && answerRead) {
      *stage = 1;
      answer = first;
    } else if (*stage == 1 && Contains(pending, Bytes(1, first.back()))) {
      *stage = 2;
      answer = last;
    } else if (*stage == 0 && !pending.empty() && static_cast<uint8_t>(pending.back()) == 0xAA) {
      answer = Bytes{static_cast<char>(0xAA), 0x02, static_cast<char>(0xAA), 0x02};
    }
    pending.clear();
    return answer;
  };
}

// ---- SM UniTest 2

// A memory record of measurement `messung` at time `tenths` (0.1 s).
inline Bytes UniTest2Record(uint8_t messung, uint32_t tenths) {
  Bytes r(21, '\0');
  for (int i = 0; i < 4; ++i) r[static_cast<size_t>(i)] = static_cast<char>((tenths >> (8 * (3 - i))) & 0xFF);
  r[4] = static_cast<char>(messung);
  return r;
}

inline std::vector<Bytes> UniTest2Memory() {
  return {UniTest2Record(1, 10), UniTest2Record(1, 20), UniTest2Record(1, 30), UniTest2Record(2, 10),
          UniTest2Record(2, 20)};
}

// The test stand: "rl" gets the first record of `memory`, every "l" the next one while `open`
// holds; `next` is the record it sends next.
inline TToolboxPeer UniTest2(std::shared_ptr<bool> open = std::make_shared<bool>(true),
                             std::shared_ptr<size_t> next = std::make_shared<size_t>(0),
                             std::vector<Bytes> memory = UniTest2Memory()) {
  return [=](Bytes& pending) {
    Bytes answer;
    while (!pending.empty()) {
      if (pending[0] == 'r') {
        if (pending.size() < 2) break;
        pending.erase(0, 2);
        *next = 0;
      } else {
        const bool l = pending[0] == 'l';
        pending.erase(0, 1);
        if (!l || !*open) continue;
      }
      if (*next < memory.size()) answer += memory[(*next)++];
    }
    return answer;
  };
}

// ---- ELV chargers: STX command ETX, escaped; one answer for each command.

// Big-endian words as the ELV chargers send them.
inline Bytes W(int v) { return Bytes{static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)}; }
inline Bytes DW(uint32_t v) { return W(static_cast<int>(v >> 16)) + W(static_cast<int>(v & 0xFFFF)); }

// Each command framed and escaped in `pending`, unescaped (STX and ETX included); `answer` gives
// the unescaped answer to a command string.
inline TToolboxPeer ElvCharger(std::function<Bytes(const Bytes& command)> answer) {
  return [answer](Bytes& pending) {
    Bytes out;
    for (size_t e; (e = pending.find('\x03')) != Bytes::npos;) {
      const Bytes frame = ELVToNormal(pending.substr(0, e + 1));
      pending.erase(0, e + 1);
      if (frame.size() < 3 || frame[0] != '\x02') continue;
      out += NormalToELV(answer(frame.substr(1, frame.size() - 2)));
    }
    return out;
  };
}

// The ALC 7000 with every channel running or standing; one answer for each command.
inline Bytes Alc7000Answer(const Bytes& c, bool running) {
  const Bytes stx(1, '\x02'), etx(1, '\x03');
  switch (c[0]) {
    case 'a': return stx + (running ? '\x01' : '\x00') + etx;
    case 'f': return stx + '\x02' + etx;
    case 'u': return stx + '\x06' + etx;
    case 't': return stx + '\x00' + etx;
    case 'i': case 'e': return stx + W(100) + etx;
    case 'k': return stx + W(10) + etx;
    case 'w': return stx + W(4100) + W(500) + W(10) + etx;
    default: return stx + '\x06' + etx;
  }
}

// ---- ELV ALM: SOH command EOT; "k" is answered with the channel, "w" with a charging record.

const Bytes kAlmData = "L04100,01000,00005\x03";

inline TToolboxPeer AlmCharger() {
  return [](Bytes& pending) {
    Bytes out;
    for (size_t e; (e = pending.find('\x04')) != Bytes::npos;) {
      const std::string cmd = alm::Unframe(pending.substr(0, e + 1));
      pending.erase(0, e + 1);
      if (cmd == "k") out += "1\x03";
      if (cmd == "w") out += kAlmData;
    }
    return out;
  };
}

// The ALC 8500 with firmware 2.10, its channel 1 charging.
inline Bytes Alc8500Answer(const Bytes& c) {
  const Bytes stx(1, '\x02'), etx(1, '\x03');
  const Bytes head = stx + c[0];
  switch (c[0]) {
    case 'u': return Bytes("\x02ub 2.10   xx0012345678\x03");
    case 'a': return head + c[1] + '\x3C' + etx;  // 60: charging
    case 't': return head + W(2350) + W(3000) + W(3100) + etx;
    case 'm': return head + c[1] + W(12000) + W(10000) + DW(5000) + etx;
    case 'p':  // channel 1 as the window shows it by default: LiPo, 3 cells, "Entladen"
      return head + c[1] + '\x28' + '\x03' + '\x03' + W(3000) + W(1000) + DW(8000000) + '\x02' + W(2000) + W(480) +
             '\x00' + W(0) + etx;
    case 'g': {
      Bytes g = head;
      for (int v : {900, 1000, 3000, 3100, 1800}) g += W(v);
      for (int v : {10, 10, 10, 10, 5, 5, 5, 5, 5, 40, 20}) g += static_cast<char>(v);
      return g + etx;
    }
    case 'h': {
      Bytes h = head;
      for (int v : {1500, 1500, 1500, 1500, 4100, 4050, 4200, 4150, 2360, 2260, 0}) h += W(v);
      return h + etx;
    }
    case 'j': return head + W(2300) + '\x05' + W(3600) + W(3450) + Bytes(2, '\0') + '\x0D' + etx;
    default: return head + etx;
  }
}

// An ALC 8500 that keeps what it is written (device parameters, database entries) and answers
// its reads with it, as the driver reads them; the measurement and state reads as Alc8500Answer.
struct TAlc8500Keeper {
  // The device parameters beyond the page's ranges; database entry 1 beyond its page's limits and
  // between its units (24 cells, 1500 mA discharge, 6000 mA charge, 2500.5 mAh, a 90 s pause, a
  // flag byte with another bit), entry 2 empty.
  TAlc8500Keeper() {
    TQXALC8500Params p;
    p.ESS = {700, 1200, 3200, 2600, 2100, 1700};
    p.ZZ = {25, 1, 0, 0, 0, 0};
    p.ZF = {21, 30, 0, 0, 0, 0};
    p.VP = {90, 61, 70, 75, 80, 99};
    p.LEEG = {5, 50, 0, 0, 0, 0};
    p.LS = {1500, 1500, 4200, 3900, 2600, 3300};
    p.ES = {1500, 1500, 4100, 3800, 2100, 3200};
    p.LCDKontrast = 20;
    p.HExtra = 0x1234;
    p.JExtra1 = 7;
    p.JExtra2 = 9;
    held["g"] = ALC8500ParamG(p);
    held["h"] = ALC8500ParamH(p);
    held["j"] = ALC8500ParamJ(p);
    TQXALC8500Battery beyond;
    beyond.Name = "Akku 1";
    beyond.Akkutyp = 1;
    beyond.Zellenzahl = 24;
    beyond.Kapazitaet = 25005000;
    beyond.Entladestrom = 15000;
    beyond.Ladestrom = 60000;
    beyond.Pause = 90;
    beyond.Flags = 2;
    beyond.LadeendeFaktor = 0xFA;
    beyond.Reserve = 0xFF;
    held[Bytes("d\x00", 2)] = ALC8500DatabaseBytes(beyond, 2);
    held[Bytes("d\x01", 2)] = Bytes(9, ' ') + Bytes(15, '\0');
  }
  // What it holds, byte by byte ("g.14", "d0.10"), as the driver reads it.
  std::map<std::string, long long> Items() const {
    std::map<std::string, long long> out;
    for (const auto& [key, data] : held) {
      const std::string name = key.size() > 1 ? "d" + std::to_string(static_cast<uint8_t>(key[1])) : key;
      for (size_t i = 0; i < data.size(); ++i) out[name + "." + std::to_string(i)] = static_cast<uint8_t>(data[i]);
    }
    return out;
  }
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

// The ALC 8500 (firmware 2.10) with its channels idle and data set 1 of channel 1's logger over
// blocks 12 to 14 (records 1250 to 1450).
inline Bytes Alc8500LoggerAnswer(const Bytes& c) {
  const Bytes stx(1, '\x02'), etx(1, '\x03');
  switch (c[0]) {
    case 'a': return stx + 'a' + c[1] + '\x00' + etx;
    case 'i': {
      if (c[1] != 0) return stx + 'i' + c[1] + etx;
      Bytes info = stx + 'i' + '\0' + W(1250);
      for (int m : {900, 1100, 1250, 1451, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 700}) info += W(m);
      return info + etx;
    }
    case 'v': {
      Bytes records;
      for (int k = 0; k < 100; ++k) records += W(3700 + k) + W(5000) + DW(10000u * static_cast<uint32_t>(k));
      return stx + 'v' + c[1] + Bytes(2, '\0') + records + etx;
    }
    default: return Alc8500Answer(c);
  }
}

// ---- DPS supplies: commands EBh 90h and two bytes; AAh chooses what the steps move (00h the
// voltage limit in volts, 01h the output voltage, 04h the current limit), 06h makes them fine,
// 02h coarse again, 0Ch switches the output; 55h n steps up, CCh n down. The supply reports its
// state by itself (Status).

struct TDpsSupply {
  double cv = 1200;                 // output voltage, 0.01 V
  int limitCv = 2100, limitMa = 2000;
  double fineStep = 1.0;            // a fine voltage step in 0.01 V (less: a supply to calibrate)
  int maxCv = 4000, maxMa = 10000;
  bool on = true;
  uint8_t selected = 0;             // the last AAh code choosing what the steps move
  bool fine = false;
  std::vector<Bytes> commands;

  Bytes Status() const {
    Bytes b("\xEB\x90", 2);
    b += W(static_cast<int>(std::lround(cv)));
    b += Bytes("\x03\xE8\x12\x34", 4);  // 1 A, 123.4 W
    b += W(limitCv) + W(limitMa);
    b += Bytes("\x21\x00", 2);
    b += static_cast<char>(on ? 0x06 : 0x72);  // remote control, output on or off
    b += '\0';
    return b;
  }
  void Take(Bytes& pending) {
    while (pending.size() >= 4) {
      const Bytes c = pending.substr(0, 4);
      pending.erase(0, 4);
      commands.push_back(c);
      const uint8_t a = static_cast<uint8_t>(c[2]), n = static_cast<uint8_t>(c[3]);
      if (a == 0xAA) {
        if (n == 0x0C) on = !on;
        if (n == 0x00 || n == 0x01 || n == 0x04) selected = n;
        if (n == 0x06) fine = true;
        if (n == 0x02) fine = false;
        continue;
      }
      const int steps = a == 0x55 ? n : a == 0xCC ? -n : 0;
      if (selected == 0x01) cv = std::clamp(cv + steps * (fine ? fineStep : 100.0), 0.0, static_cast<double>(maxCv));
      if (selected == 0x00) limitCv = std::clamp(limitCv + steps * 100, 0, maxCv);
      if (selected == 0x04) limitMa = std::clamp(limitMa + steps * (fine ? 10 : 100), 0, maxMa);
    }
  }
};

// ---- Htronic Akkumaster C3 and C4

// The answers of a charger whose every channel charges 1.5 A: status (11h, active and charging),
// charge current (21h), charge and voltage (12h), the version block (16h); the start (15h) is
// accepted, every other command echoed.
inline Bytes AkkumasterAnswer(uint8_t first) {
  const int k = first == 0x16 ? 0 : first >> 6;
  switch (first == 0x16 ? 0x16 : first & 0x3F) {
    case 0x11: {
      Bytes a(14, '\0');
      a[0] = static_cast<char>(first);
      a[1] = static_cast<char>(0x81);
      a.replace(10, 2, W(1500));
      return a;
    }
    case 0x21: return Bytes(1, static_cast<char>(first)) + Bytes(2, '\0') + W(1500);
    case 0x12: {
      Bytes a(16, '\0');
      a[0] = static_cast<char>(first);
      a.replace(3, 2, W(50 + k));
      a.replace(5, 2, W(2000));
      return a;
    }
    case 0x16: return Bytes{0x16, 1, 5, 24, 12, 0x07, static_cast<char>(0xEA), 1, 0, 0, 0};
    case 0x15: return Bytes{static_cast<char>(first), 0};
    default: return Bytes(1, static_cast<char>(first));
  }
}

// A C3 or C4 at the far end: one answer per request (the 14h and 24h blocks are 11 and 5 bytes).
// `variant`: the current variant its version block reports (0: 0,5 A, 1: 2 A).
inline TToolboxPeer AkkumasterPeer(int variant = 1) {
  return [variant](Bytes& pending) {
    Bytes out;
    while (!pending.empty()) {
      const uint8_t first = static_cast<uint8_t>(pending[0]);
      const uint8_t code = first == 0x16 ? 0x16 : first & 0x3F;
      const size_t length = code == 0x14 ? 11 : code == 0x24 ? 5 : 1;
      if (pending.size() < length) break;
      pending.erase(0, length);
      Bytes a = AkkumasterAnswer(first);
      if (code == 0x16) a[7] = static_cast<char>(variant);
      out += a;
    }
    return out;
  };
}

// The blocks written to a C3 or C4: 14h 11 bytes, 24h 5, every other 1.
inline std::vector<Bytes> AkkumasterWrites(const Bytes& sent) {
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

// ---- Akkumatik: every command answered; "Senden" writes the setting of the channel chosen (code
// "31" or "32", then 34 characters: five bytes and six words, each byte as two characters 30h OR
// a nibble, a word low byte first).

inline TToolboxPeer AkkumatikCharger() {
  return [](Bytes& pending) {
    Bytes out;
    for (size_t etx; (etx = pending.find('\x03')) != Bytes::npos;) {
      pending.erase(0, etx + 1);
      out += "A122 ";
    }
    return out;
  };
}

// The setting "Senden" wrote last; empty: none.
inline Bytes AkkumatikSetting(const Bytes& sent) {
  Bytes found;
  for (size_t at = 0; (at = sent.find('\x02', at)) != Bytes::npos; ++at)
    if (at + 3 + 34 <= sent.size() && sent[at + 1] == '3' && (sent[at + 2] == '1' || sent[at + 2] == '2'))
      found = sent.substr(at + 3, 34);
  return found;
}
// The word at `at` of a setting (10 cells, 14 capacity, 18 charge current, 22 discharge current,
// 26 amount, 30 cycles).
inline int AkkumatikWord(const Bytes& setting, size_t at) {
  auto byte = [&setting](size_t i) { return ((setting[i] & 0x0F) << 4) | (setting[i + 1] & 0x0F); };
  return byte(at) | byte(at + 2) << 8;
}

// ---- meters whose records carry what their window states

// The `n` characters behind the last `mark` in channel `k`'s records (empty: none).
inline std::string LastTextBehind(int k, const Bytes& mark, size_t n) {
  const TQXLogMemoryStream* st = ActiveSession().Stream(k);
  if (!st) return "";
  const size_t at = st->Daten.rfind(mark);
  return at == Bytes::npos || at + mark.size() + n > st->Daten.size() ? "" : st->Daten.substr(at + mark.size(), n);
}

}  // namespace device_peers
