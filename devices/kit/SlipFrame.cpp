/*
 * Builds and cuts checksummed frames in which C0h stands unescaped only at the start, so a
 * receiver can find the next frame after garbage. On the way out the CRC is taken over the plain
 * bytes and escaping comes last. On the way in, Next unescapes while it counts, so its lengths
 * mean plain bytes. It does not check the CRC: the caller hands the frame to CrcOk with the
 * initial value the sender used.
 */
#include "SlipFrame.h"

namespace {

constexpr char kEnd = static_cast<char>(0xC0);
constexpr char kEsc = static_cast<char>(0xDB);
constexpr char kEscEnd = static_cast<char>(0xDC);
constexpr char kEscEsc = static_cast<char>(0xDD);

}  // namespace

uint8_t CalcCRC8(uint8_t init, std::string_view bytes) {
  uint8_t crc = init;
  for (char ch : bytes) {
    uint8_t b = static_cast<uint8_t>(ch);
    for (int i = 0; i < 8; ++i) {
      const bool mix = ((crc ^ b) & 1) != 0;
      crc = static_cast<uint8_t>(crc >> 1);
      if (mix) crc ^= 0x8C;
      b = static_cast<uint8_t>(b >> 1);
    }
  }
  return crc;
}

Bytes SlipEscape(std::string_view frame) {
  Bytes out;
  if (frame.empty()) return out;
  out.reserve(frame.size() + 4);
  out += frame[0];
  for (size_t i = 1; i < frame.size(); ++i) {
    if (frame[i] == kEnd) out += {kEsc, kEscEnd};
    else if (frame[i] == kEsc) out += {kEsc, kEscEsc};
    else out += frame[i];
  }
  return out;
}

Bytes SlipUnescape(std::string_view data) {
  Bytes out;
  out.reserve(data.size());
  for (size_t i = 0; i < data.size(); ++i) {
    if (data[i] == kEsc && i + 1 < data.size() && (data[i + 1] == kEscEnd || data[i + 1] == kEscEsc)) {
      out += data[i + 1] == kEscEnd ? kEnd : kEsc;
      ++i;
    } else {
      out += data[i];
    }
  }
  return out;
}

Bytes CreateSlipFrame(uint8_t command, const Bytes& payload, uint8_t initCrc) {
  Bytes frame;
  frame += kEnd;
  frame += static_cast<char>(command);
  frame += static_cast<char>(payload.size() & 0xFF);
  frame += payload;
  // The CRC covers the leading C0h too and is escaped with the rest, as it can itself be C0h or
  // DBh.
  frame += static_cast<char>(CalcCRC8(initCrc, frame));
  return SlipEscape(frame);
}

bool TQXSlipFramer::CrcOk(const Bytes& frame, uint8_t initCrc) {
  if (frame.size() < 2) return false;
  return CalcCRC8(initCrc, std::string_view(frame).substr(0, frame.size() - 1)) ==
         static_cast<uint8_t>(frame.back());
}

bool TQXSlipFramer::Next(Bytes& raw, Bytes& frame) {
  for (;;) {
    const size_t start = raw.find(kEnd);
    if (start == Bytes::npos) {
      dropped_ += raw.size();
      raw.clear();
      return false;
    }
    if (start > 0) {
      dropped_ += start;
      raw.erase(0, start);
    }
    // Unescape after the C0h until the frame is whole, the next C0h comes or the bytes end.
    Bytes u(1, kEnd);
    size_t need = 0;
    size_t i = 1;
    bool cut = false;
    while (i < raw.size()) {
      const char c = raw[i];
      if (c == kEnd) {
        cut = true;
        break;
      }
      if (c == kEsc) {
        if (i + 1 >= raw.size()) break;  // half an escape: wait
        const char n = raw[i + 1];
        u += n == kEscEnd ? kEnd : n == kEscEsc ? kEsc : c;
        i += (n == kEscEnd || n == kEscEsc) ? 2 : 1;
      } else {
        u += c;
        ++i;
      }
      // With a nonzero fixedLength_, need is set at the command byte, so the length byte that
      // follows is ignored. For other commands a length of 5 gives need 9.
      if (u.size() == 2 && static_cast<uint8_t>(u[1]) == fixedCommand_) need = fixedLength_;
      if (u.size() == 3 && need == 0) need = 4 + static_cast<uint8_t>(u[2]);
      if (need != 0 && u.size() == need) {
        // i counts escaped bytes, u plain ones: a payload of one C0h, with no other escape, makes
        // u 5 long but takes 6 from raw.
        raw.erase(0, i);
        frame = std::move(u);
        return true;
      }
    }
    // raw keeps the unfinished frame from its C0h, and the next call unescapes it again from
    // there.
    if (!cut) return false;
    // The next frame began before this one was whole.
    dropped_ += i;
    raw.erase(0, i);
  }
}
