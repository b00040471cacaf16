/*
 * Cuts and joins received chunks into telegrams for a handful of device type codes, puts a counter
 * text in front of measurements and passes them to the Auswertung callback, while other answers go
 * to the toolbox object of that type. The receive path enters through the hook adapter, which
 * calls Frame with the chunk and the rest buffer. Frame picks one routine per type family. Logger
 * blocks grow in the program-wide TelegrammPuffer, so the order of chunks matters, and a change of
 * type code empties that buffer.
 */
#include "TypeFramings.h"

#include "DeviceUtils.h"
#include "Framing.h"
#include "GlobalUtils.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramState.h"
#include "SysUtils.h"

#include <algorithm>
#include <cmath>

namespace {

void LogHexLen(TSiSession* s, const std::string& prefix, const Bytes& d) { LogFramingHex(s, prefix, d); }

}  // namespace

TQXTypeFramings::TQXTypeFramings(ISerialPortNG& serial) : serial_(serial) {}

TQXTypeFramings::~TQXTypeFramings() = default;

// Must list the same codes as the switch in Frame: a code missing here never reaches its case
// there.
bool TQXTypeFramings::HandlesType(uint8_t t) {
  switch (t) {
    case 45:
    case 80: case 81: case 82: case 85: case 86: case 87:
      return true;
    default:
      return false;
  }
}

// Without a callback the telegram is dropped and counts as not valid.
bool TQXTypeFramings::Eval(const Bytes& telegram) { return Auswertung ? Auswertung(telegram, 0) : false; }

std::string TQXTypeFramings::CounterText(int k) { return TelegramCounterText(k); }

std::string TQXTypeFramings::Count(int k, int windowMs, int step, int reset) {
  return CountTelegram(k, windowMs, step, reset);
}

bool TQXTypeFramings::Frame(uint8_t type, Bytes& data, Bytes& rest) {
  if (!HandlesType(type)) return false;
  rxTimerAfterFrame_ = true;
  auto& st = QXState();
  if (type != lastType_) {
    // Assembly state of another device type means nothing for this one.
    st.TelegrammPuffer.clear();
    // The fallbacks carry state from chunk to chunk (last measurements, chosen channel), so they
    // start fresh too.
    alcFallback_ = IALC8500Toolbox();
    almFallback_ = IALMDevice();
    lastType_ = type;
  }
  switch (type) {
    case 45: FrameALC8500(data); break;
    case 80: case 81: case 82: FrameDPS(type, data, rest); break;
    case 85: case 86: case 87: FrameALM(type, data); break;
    default: break;
  }
  BoundRestBuffer(rest);
  // TelegrammPuffer grows with each chunk until a block is whole, so it needs the same bound as
  // the rest buffer.
  BoundRestBuffer(st.TelegrammPuffer, "TelegrammPuffer");
  return true;
}

// --- Chargers with command toolboxes ------------------------------------------------------------

void TQXTypeFramings::FrameALC8500(Bytes& data) {
  auto& st = QXState();
  IALC8500Toolbox* tb = ToolboxService<IALC8500Toolbox>(45);
  if (!tb) tb = &alcFallback_;
  TALC8500ToolboxState& s = tb->State();
  IALC8500Device* dev = DeviceService<IALC8500Device>();
  auto toNormal = [dev](const Bytes& b) { return dev ? dev->ELVToNormal(b) : IALC8500Device::ELVToNormalDefault(b); };

  // 1. Logger blocks arrive in several chunks.
  if ((data.size() >= 2 && data[1] == 'v') || !st.TelegrammPuffer.empty()) {
    // An answer with 'v' as second byte opens the block; from then on each chunk is appended,
    // whatever it holds, until the buffer is cleared. The raw bytes are kept, still stuffed.
    const bool wasEmpty = st.TelegrammPuffer.empty();
    st.TelegrammPuffer += data;
    if (!(data.size() == 1 && !wasEmpty)) {
      SiSerialData->LogVerbose("Add Stuff");
      LogHexLen(SiSerialData, "_Puffer", st.TelegrammPuffer);
    }
  }
  // 2. Without the byte stuffing.
  data = toNormal(data);
  SiSerialData->LogLazy(TSiLevel::Verbose, [&] {
    return "ROH Daten (nach ELVToNormal) " + StrToReadableAscii(data) + " | " + StrToHex(data);
  });
  // Stored before step 3, so it keeps the received answer even when an older measurement replaces
  // data.
  s.LetzteAntwort = data;
  // 3. An empty or foreign measurement answer: the channel's previous one stands in.
  const bool leer = data == Bytes("\x02\x04\x03", 3);
  if (leer || (data.size() >= 2 && data[1] == 'm' && dev && !dev->IsCorrectReturnData(data))) {
    // Positions 23 to 26 stand for channels 0 to 3; 25 gives index 2, logged as Kanal 3. At other
    // positions data stays as received.
    if (s.SendePointer >= 23 && s.SendePointer <= 26) {
      const int ch = s.SendePointer - 23;
      SiSerialData->LogWarning("Kanal " + std::to_string(ch + 1) +
                               " -> ACHTUNG : Daten vom vorherigen Telegramm genutzt!");
      // Still empty if this channel has had no measurement yet; step 4 then skips it.
      data = s.LetzteMessung[ch];
    }
  }
  // 4. Answers.
  if (!data.empty() && st.TelegrammPuffer.empty() && data.size() >= 2) {
    switch (data[1]) {
      case 'a': tb->Decode_LadeStufe(); break;
      case 'd': tb->Decode_DataBase(); break;
      case 'g': tb->Decode_Param_G(); break;
      case 'h': tb->Decode_Param_H(); break;
      case 'i': tb->Decode_LoggerInfo(); break;
      case 'j': tb->Decode_Param_J(); break;
      case 'p': tb->Decode_Parameter(); break;
      case 't': tb->Decode_Temp(); break;
      case 'u': tb->Decode_Firmware(); break;
      case 'm': {
        if (data.size() < 3) break;
        // The third byte is the channel and indexes four-element state, so values above 3 are
        // dropped.
        const uint8_t ch = static_cast<uint8_t>(data[2]);
        if (ch > 3) break;
        const std::string counter = Count(ch + 1, ch < 2 ? 13000 : 15000, 10, 0);
        s.LetzteMessung[ch] = data;
        // Layout is counter text, charge stage byte, then the answer; only channel 0 gets the
        // temperature appended.
        Bytes t = counter + static_cast<char>(s.LadeStufe[ch]) + data;
        if (ch == 0) t += Format("%3.2f", {s.Temperatur});
        Eval(t);
        break;
      }
      default: break;
    }
  }
  // 5. A whole logger block.
  if (!st.TelegrammPuffer.empty()) {
    // Unstuffed from the joined raw bytes each time, since a stuffed pair may be split between two
    // chunks.
    const Bytes block = toNormal(st.TelegrammPuffer);
    // 806 bytes are 5 leading bytes, 100 records of 8 and 1 closing byte. A shorter block stays
    // buffered, which also holds back SendeSequenz.
    if (block.size() == 806) {
      st.TelegrammPuffer = block;
      ALC8500LoggerBlock(*tb);
      st.TelegrammPuffer.clear();
    } else if (block.size() > 806) {
      // Can never become a block: drop it so that answers are decoded again.
      LogHexLen(SiSerialData, "Loggerblock zu lang, verworfen: ", block);
      st.TelegrammPuffer.clear();
    }
  }
  // 6.
  if (st.TelegrammPuffer.empty()) tb->SendeSequenz();
}

void TQXTypeFramings::ALC8500LoggerBlock(IALC8500Toolbox& tb) {
  auto& st = QXState();
  TALC8500ToolboxState& s = tb.State();
  const Bytes block = st.TelegrammPuffer;
  const std::string temp = Format("%3.2f", {s.Temperatur});
  // Rebuilds a logged record in the layout of a live measurement, with 0xFF in place of the charge
  // stage, so the same evaluation takes it. The counter moves on by 5 after each record.
  auto record = [&](int r) {
    const Bytes rec = block.substr(8 * r + 5, 8);
    const Bytes t = CounterText(1) + "\xFF\x02m" + block[2] + rec + "\x03" + temp;
    Eval(t);
    st.TelegrammZaehler[0] += 5;
  };
  if (s.Firmware != 2) {
    for (int r = 0; r < 100; ++r) {
      // Four 0xFF bytes mark the first unused record; nothing after it is evaluated.
      if (block.compare(8 * r + 5, 4, "\xFF\xFF\xFF\xFF") == 0) break;
      record(r);
    }
    return;
  }
  // This range is empty, so a block number that fits no case below evaluates nothing.
  int from = 0, to = -1;
  bool ende = false;
  if (s.BlockErster == s.BlockLetzter) {
    st.TelegrammZaehler[0] = 0;
    from = s.ErsterDatensatz;
    to = s.LetzterDatensatz;
    // BlockAktuell is already one past the block held here. With BlockErster 4 and BlockLetzter 6,
    // the value 5 means the first block, 6 a middle one and 7 the last.
    ende = true;
  } else if (s.BlockAktuell == s.BlockErster + 1) {
    st.TelegrammZaehler[0] = 0;
    from = s.ErsterDatensatz;
    to = 99;
    // Stays set over the following blocks until the last one clears it.
    st.AnzeigeUnterdruecken = true;
  } else if (s.BlockAktuell > s.BlockErster + 1 && s.BlockAktuell < s.BlockLetzter + 1) {
    from = 0;
    to = 99;
  } else if (s.BlockAktuell == s.BlockLetzter + 1) {
    from = 0;
    to = s.LetzterDatensatz;
    ende = true;
  }
  // A block holds 100 records; a wider range would only repeat them.
  for (int64_t r = from, n = 0; r <= to && n < 100; ++r, ++n) record(static_cast<int>(((r % 100) + 100) % 100));
  if (ende) {
    s.LoggerAuslesen = false;
    st.AnzeigeUnterdruecken = false;
    if (DatensatzLetztenNeuAnzeigen) DatensatzLetztenNeuAnzeigen();
  }
}

void TQXTypeFramings::FrameDPS(uint8_t type, Bytes& data, Bytes& rest) {
  static const Bytes kStart("\xEB\x90", 2);
  const size_t p = data.find(kStart);
  // A telegram ends only where the next start mark appears. With rest EB 90 01 and data 02 EB 90
  // 03, frame becomes EB 90 01 02 and rest EB 90 03.
  Bytes frame = rest + (p == Bytes::npos ? Bytes() : data.substr(0, p));
  rest = p == Bytes::npos ? data : data.substr(p);
  // Bytes that do not begin with the start mark are emptied, not skipped: Decode_Status is still
  // called, with an empty frame.
  if (frame.compare(0, 2, kStart) != 0) frame.clear();
  if (serial_.Active())
    if (auto* tb = ToolboxService<IDPSToolbox>(type)) tb->Decode_Status(frame);
}

void TQXTypeFramings::FrameALM(uint8_t type, Bytes& data) {
  auto* tb = ToolboxService<IALMToolbox>(type);
  IALMDevice* dev = DeviceService<IALMDevice>();
  if (!dev) dev = &almFallback_;
  // A two-byte chunk names the channel for the measurements that follow and triggers the next
  // query.
  if (data.size() == 2 && (data[0] == '1' || data[0] == '2')) {
    dev->SetKanal(data);
    if (tb) tb->DatenAbfragen();
    return;
  }
  if (data.size() >= 19 && (data[0] == ' ' || data[0] == 'E' || data[0] == 'L')) {
    if (tb) tb->RestartTimeOut();
    // A blank first byte only proves the device is alive: the timeout restarts, but nothing is
    // recorded.
    if (data[0] == ' ') return;
    // Anything other than channel 2 counts as channel 1, so the counter index stays valid.
    const int k = dev->GetKanal() == 2 ? 2 : 1;
    Eval(Count(k, 5000, 2, 0) + " " + data);
  }
}

// --- Hook adapter ---------------------------------------------------------------------------------

TQXTypeFramingHooks::TQXTypeFramingHooks(IReceiveHooks& inner, TQXTypeFramings& framings)
    : inner_(inner), framings_(framings) {
}

// False means the type is not framed here, with data and rest left untouched.
bool TQXTypeFramingHooks::FrameByDeviceType(uint8_t deviceType, Bytes& data, Bytes& rest) {
  return framings_.Frame(deviceType, data, rest);
}

bool TQXTypeFramingHooks::RxTimerAfterOwnFraming() { return framings_.RxTimerAfterFrame(); }
