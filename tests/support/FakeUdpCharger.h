#pragma once
// An Ultra Duo Plus at the far end of the port for the toolbox tests: it checks every frame the
// program writes (FF, payload, byte sum, CR), keeps its memories and user setup so that a write
// and a later read round-trip, and answers blocks FF + data + checksum + CR followed by ACK,
// which the test hands through the real driver framing. Use with TFakeSerialPeer:
//
//   TFakeUdpCharger charger(92);
//   peer.script = [&](const Bytes& w) { return charger.Answer(w); };
#include "FakeSerialPeer.h"
#include "SysUtils.h"
#include "Types.h"
#include "UdpSetup.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

class TFakeUdpCharger {
 public:
  struct Memory {
    Bytes Name = Bytes(16, ' ');
    Bytes Setup;  // the groups as hex digits
    Bytes Step;
  };

  explicit TFakeUdpCharger(uint8_t type) : type_(type) {
    const int m = type == 92 ? 40 : type == 143 ? 45 : type == 63 ? 50 : 60;
    setupGroups_ = type == 143 || type == 144 ? 28 : 26;
    family50_ = type == 63 || type == 144;
    for (int i = 1; i <= m; ++i) {
      Memory mem;
      const std::string n = "Akku " + std::to_string(i);
      mem.Name = n + Bytes(16 - n.size(), ' ');
      // Values a charger of the model holds: numbers i * 100 + g within the item's limits (the
      // capacity, group 2, is i * 100 + 2), list entries and flags by turns.
      const auto& fields = UdpSetupFields();
      for (int g = 0; g < setupGroups_; ++g) {
        const TQXUdpField& f = fields[static_cast<size_t>(g)];
        const int n = i + g;
        const int v = !f.List.empty()                 ? n % static_cast<int>(f.List.size())
                      : f.Width == TQXUdpWidth::Flag ? n % 2
                                                     : std::clamp(i * 100 + g, f.Min, UdpFieldMax(f, type));
        mem.Setup += Hex4(static_cast<unsigned>(v));
      }
      for (int g = 0; g < 20; ++g)
        mem.Step += Hex4(static_cast<unsigned>(g < 8 ? 1000 + i : g < 17 ? g % 2 : g == 18 ? 10 : 10 + g));
      memories.push_back(mem);
    }
    userName = "Quorvix Test    ";
    for (int g = 0; g < (family50_ ? 16 : 19); ++g) userSetup += Hex4(static_cast<unsigned>(g + 1));
    user2 = "0001000200030001";
  }

  std::vector<Memory> memories;
  Bytes userName, userSetup, user2;
  // Graph blocks by channel (1, 2) and block (0 voltage, 1 current, 2 temperature): the data
  // without checksum; empty: the charger stays silent.
  std::array<std::array<Bytes, 3>, 3> graph;

  std::vector<Bytes> payloads;  // every well-formed frame's payload, in order
  int badFrames = 0;            // frames that are not FF, payload, checksum, CR
  // Answer instead of the usual one for a payload starting so (empty chunk list: silent).
  std::function<bool(const Bytes& payload, TFakeSerialPeer::Answers& answers)> override;

  static Bytes Hex4(unsigned v) { return IntToHex(v & 0xFFFF, 4); }
  static unsigned Sum(const Bytes& s) {
    unsigned sum = 0;
    for (unsigned char c : s) sum += c;
    return sum;
  }
  // An answer block: FF, data, the byte sum in four hex digits, CR.
  static Bytes Block(const Bytes& data) { return "\f" + data + Hex4(Sum(data)) + "\r"; }
  // A graph block's data: count, interval, the values.
  static Bytes GraphData(unsigned interval, const std::vector<unsigned>& values) {
    Bytes d = Hex4(static_cast<unsigned>(values.size())) + Hex4(interval);
    for (unsigned v : values) d += Hex4(v);
    return d;
  }

  TFakeSerialPeer::Answers Answer(const Bytes& frame) {
    if (frame.size() < 6 || frame.front() != '\f' || frame.back() != '\r') {
      ++badFrames;
      return {};
    }
    const Bytes body = frame.substr(1, frame.size() - 2);
    const Bytes payload = body.substr(0, body.size() - 4);
    if (body.substr(body.size() - 4) != Hex4(Sum(payload)) || Sum(payload) > 0xFFFF) {
      ++badFrames;
      return {};
    }
    payloads.push_back(payload);
    TFakeSerialPeer::Answers a;
    if (override && override(payload, a)) return a;
    const Bytes cmd = payload.substr(0, 2);
    const int n = payload.size() >= 4 ? static_cast<int>(std::stoul(payload.substr(2, 2), nullptr, 16)) : 0;
    Memory* mem = n >= 1 && n <= static_cast<int>(memories.size()) ? &memories[static_cast<size_t>(n - 1)] : nullptr;
    const Bytes data = payload.substr(std::min<size_t>(4, payload.size()));
    if (payload == "A700" || payload == "C000") return Ack();
    if (cmd == "80" && mem) return BlockAck(mem->Name);
    if (cmd == "81" && mem) return BlockAck(mem->Setup);
    if (cmd == "82" && mem) return BlockAck(mem->Step);
    if (payload == "8801") return BlockAck(userName);
    if (payload == "8701") return BlockAck(userSetup);
    if (payload == "8702" && family50_) return BlockAck(user2);
    if (cmd == "89" && payload.size() == 4) {
      const int k = payload[2] - '0', c = payload[3] - '0';
      if (k < 0 || k > 2 || c < 1 || c > 2 || graph[static_cast<size_t>(c)][static_cast<size_t>(k)].empty()) return {};
      return BlockAck(graph[static_cast<size_t>(c)][static_cast<size_t>(k)]);
    }
    if (cmd == "00" && mem && data.size() == 16) return Store(mem->Name, data);
    if (cmd == "01" && mem && data.size() == 4 * static_cast<size_t>(setupGroups_)) return Store(mem->Setup, data);
    if (cmd == "02" && mem && data.size() == 80) return Store(mem->Step, data);
    if (payload.rfind("0800", 0) == 0 && data.size() == 16) return Store(userName, data);
    if (payload.rfind("0701", 0) == 0 && data.size() == userSetup.size()) return Store(userSetup, data);
    if (payload.rfind("0702", 0) == 0 && family50_ && data.size() == 16) return Store(user2, data);
    return {{"\x15"}};
  }

 private:
  static TFakeSerialPeer::Answers Ack() { return {{"\x06"}}; }
  static TFakeSerialPeer::Answers BlockAck(const Bytes& data) { return {{Block(data)}, {"\x06"}}; }
  static TFakeSerialPeer::Answers Store(Bytes& into, const Bytes& data) {
    into = data;
    return Ack();
  }

  uint8_t type_;
  int setupGroups_ = 26;
  bool family50_ = false;
};
