#include "TypeFramings.h"

#include "DeviceUtils.h"
#include "ElvLink.h"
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
    case 70:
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
    lastType_ = type;
  }
  switch (type) {
    case 70: FrameCAC1(data, rest); break;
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

// --- Hook adapter ---------------------------------------------------------------------------------

TQXTypeFramingHooks::TQXTypeFramingHooks(IReceiveHooks& inner, TQXTypeFramings& framings)
    : inner_(inner), framings_(framings) {
}

bool TQXTypeFramingHooks::FrameByDeviceType(uint8_t deviceType, Bytes& data, Bytes& rest) {
  return framings_.Frame(deviceType, data, rest);
}

bool TQXTypeFramingHooks::RxTimerAfterOwnFraming() { return framings_.RxTimerAfterFrame(); }
