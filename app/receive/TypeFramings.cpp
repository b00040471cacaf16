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

bool StartsWith(const Bytes& d, const char* prefix) { return d.rfind(prefix, 0) == 0; }
Bytes CutPiece(Bytes& buf, char separator) { return CutAfter(buf, separator); }

}  // namespace

TQXTypeFramings::TQXTypeFramings(ISerialPortNG& serial) : serial_(serial) {}

TQXTypeFramings::~TQXTypeFramings() = default;

bool TQXTypeFramings::HandlesType(uint8_t t) {
  switch (t) {
    case 70: case 80: case 81: case 82: case 85: case 86: case 87:
      return true;
    default:
      return false;
  }
}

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
    almFallback_ = IALMDevice();
    lastType_ = type;
  }
  switch (type) {
    case 70: FrameCAC1(data, rest); break;
    case 80: case 81: case 82: FrameDPS(type, data, rest); break;
    case 85: case 86: case 87: FrameALM(type, data); break;
    default: break;
  }
  BoundRestBuffer(rest);
  BoundRestBuffer(st.TelegrammPuffer, "TelegrammPuffer");
  return true;
}

// --- Chargers with command toolboxes ------------------------------------------------------------

void TQXTypeFramings::FrameCAC1(Bytes& data, Bytes& rest) {
  auto* tb = ToolboxService<ICAC1Toolbox>(70);
  rest += data;
  for (Bytes piece = CutPiece(rest, '\r'); !piece.empty(); piece = CutPiece(rest, '\r')) {
    if (StartsWith(piece, "F00")) {
      if (tb) tb->Decode_Temp(piece);
    } else if (StartsWith(piece, "F01") || StartsWith(piece, "F02")) {
      if (tb) tb->Decode_Status(piece);
      Eval(piece);
    } else if (StartsWith(piece, "F401")) {
      if (tb) tb->Decode_Parameter(piece);
    }
  }
}

void TQXTypeFramings::FrameDPS(uint8_t type, Bytes& data, Bytes& rest) {
  static const Bytes kStart("\xEB\x90", 2);
  const size_t p = data.find(kStart);
  Bytes frame = rest + (p == Bytes::npos ? Bytes() : data.substr(0, p));
  rest = p == Bytes::npos ? data : data.substr(p);
  if (frame.compare(0, 2, kStart) != 0) frame.clear();
  if (serial_.Active())
    if (auto* tb = ToolboxService<IDPSToolbox>(type)) tb->Decode_Status(frame);
}

void TQXTypeFramings::FrameALM(uint8_t type, Bytes& data) {
  auto* tb = ToolboxService<IALMToolbox>(type);
  IALMDevice* dev = DeviceService<IALMDevice>();
  if (!dev) dev = &almFallback_;
  if (data.size() == 2 && (data[0] == '1' || data[0] == '2')) {
    dev->SetKanal(data);
    if (tb) tb->DatenAbfragen();
    return;
  }
  if (data.size() >= 19 && (data[0] == ' ' || data[0] == 'E' || data[0] == 'L')) {
    if (tb) tb->RestartTimeOut();
    if (data[0] == ' ') return;
    const int k = dev->GetKanal() == 2 ? 2 : 1;
    Eval(Count(k, 5000, 2, 0) + " " + data);
  }
}

// --- Hook adapter ---------------------------------------------------------------------------------

TQXTypeFramingHooks::TQXTypeFramingHooks(IReceiveHooks& inner, TQXTypeFramings& framings)
    : inner_(inner), framings_(framings) {
}

bool TQXTypeFramingHooks::FrameByDeviceType(uint8_t deviceType, Bytes& data, Bytes& rest) {
  return framings_.Frame(deviceType, data, rest);
}

bool TQXTypeFramingHooks::RxTimerAfterOwnFraming() { return framings_.RxTimerAfterFrame(); }
