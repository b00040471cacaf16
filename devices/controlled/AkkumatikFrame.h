#pragma once
// The Akkumatik command frame: STX, the code as two characters, 0 or 34 payload characters, the
// check (XOR of STX to the payload's end, OR 40h) and ETX. No Qt here.
#include "Types.h"

#include <cstdint>

// 30h OR the high nibble, then 30h OR the low nibble ("0".."9", ":".."?").
Bytes AkkumatikByteToStr(uint8_t b);
// The low byte's two characters, then the high byte's.
Bytes AkkumatikWordToStr(uint16_t w);
// The frame of a command; empty when the payload is neither 0 nor 34 characters long.
Bytes AkkumatikFrame(char code, const Bytes& payload);
