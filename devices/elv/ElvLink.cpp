/*
 * Converts frames between their plain and escaped form and cuts the port's byte stream into whole
 * frames. FrameStxEtx searches the bytes as they came from the line and leaves the escapes in
 * place. Its frames therefore have to pass through ELVToNormal before a field can be read by its
 * position.
 */
#include "ElvLink.h"

#include "Framing.h"
#include "Log.h"

#include <algorithm>

Bytes NormalToELV(const Bytes& frame) {
  if (frame.size() < 2) return frame;
  Bytes out;
  out.reserve(frame.size() + 8);
  out += frame.front();
  for (size_t i = 1; i + 1 < frame.size(); ++i) {
    const char c = frame[i];
    if (c == kElvStx || c == kElvEtx || c == kElvEscape) {
      out += kElvEscape;
      // Setting bit 4 turns 02h into 12h, 03h into 13h and 05h into 15h, so no marker byte is left
      // inside the frame.
      out += static_cast<char>(c | 0x10);
    } else {
      out += c;
    }
  }
  out += frame.back();
  return out;
}

Bytes ElvCommandFrame(const Bytes& command) { return NormalToELV(kElvStx + command + kElvEtx); }

Bytes ELVToNormal(const Bytes& line) {
  if (line.size() < 2) return line;
  Bytes out;
  out.reserve(line.size());
  out += line.front();
  const size_t last = line.size() - 1;
  for (size_t i = 1; i < last;) {
    if (line[i] != kElvEscape) {
      out += line[i++];
      continue;
    }
    switch (line[i + 1]) {  // i + 1 <= last
      case '\x12': out += kElvStx; break;
      case '\x13': out += kElvEtx; break;
      case '\x15': out += kElvEscape; break;
      default: break;  // unknown code: the pair vanishes
    }
    // An escape just before the last byte moves i past last; the last byte is still appended
    // below, so 02 41 05 03 gives 02 41 03.
    i += 2;
  }
  out += line.back();
  return out;
}

bool IsCorrectReturnData(const Bytes& answer, const Bytes& pendingCommand) {
  if (answer.size() < 3) return false;
  // Two answer bytes are compared with the whole command, so a pending command of any other length
  // than two does not match.
  return answer.compare(1, 2, pendingCommand) == 0;
}

bool IsElvNoDataAnswer(const Bytes& answer) { return answer == Bytes("\x02\x04\x03", 3); }

void FrameStxEtx(const Bytes& chunk, Bytes& rest, std::vector<Bytes>& frames, size_t maxFrame) {
  rest += chunk;
  size_t pos = 0;
  while (pos < rest.size()) {
    const size_t stx = rest.find(kElvStx, pos);
    if (stx == Bytes::npos) {
      LogFramingHex(SiSerialData, "ELV: Bytes ohne STX verworfen: ", rest.substr(pos));
      pos = rest.size();
      break;
    }
    if (stx > pos) LogFramingHex(SiSerialData, "ELV: Bytes ohne STX verworfen: ", rest.substr(pos, stx - pos));
    const size_t etx = rest.find(kElvEtx, stx + 1);
    const size_t nextStx = rest.find(kElvStx, stx + 1);
    if (nextStx != Bytes::npos && (etx == Bytes::npos || nextStx < etx)) {
      LogFramingHex(SiSerialData, "ELV: abgebrochener Rahmen verworfen: ", rest.substr(stx, nextStx - stx));
      pos = nextStx;
      continue;
    }
    if (etx == Bytes::npos) {
      // Without this limit rest would grow with each chunk for as long as no ETX comes.
      if (rest.size() - stx > maxFrame) {
        LogFramingHex(SiSerialData, "ELV: Rahmen zu lang, verworfen: ", rest.substr(stx, 64));
        pos = rest.size();
      } else {
        // The unfinished frame stays from its STX on, and the next chunk continues it.
        pos = stx;
      }
      break;
    }
    if (etx + 1 - stx > maxFrame) {
      LogFramingHex(SiSerialData, "ELV: Rahmen zu lang, verworfen: ", rest.substr(stx, 64));
    } else {
      frames.push_back(rest.substr(stx, etx + 1 - stx));
    }
    pos = etx + 1;
  }
  rest.erase(0, std::min(pos, rest.size()));
}
