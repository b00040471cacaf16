#pragma once
// The serial link of the ELV chargers: frames of STX (02h), a letter and binary bytes, ETX (03h).
// Inside a frame 02h, 03h and 05h travel as 05h 12h, 05h 13h and 05h 15h, so the first 03h after
// an STX is the frame's end. No Qt here.
#include "Types.h"

#include <cstddef>
#include <vector>

constexpr char kElvStx = '\x02';
constexpr char kElvEtx = '\x03';
constexpr char kElvEscape = '\x05';

// Escapes every byte between the first and the last of a whole frame (STX .. ETX) for the line.
// Shorter input than two bytes comes back unchanged.
Bytes NormalToELV(const Bytes& frame);
// STX, the command string escaped, ETX.
Bytes ElvCommandFrame(const Bytes& command);
// Removes the escapes of one received frame. An escape pair of an unknown code vanishes whole; the
// last byte is the frame's end whatever the walk took. Shorter input than two bytes comes back
// unchanged.
Bytes ELVToNormal(const Bytes& line);
// True when the unescaped answer's letter and first data byte are the whole pending command (a
// measurement request and its channel). The no-data answer 02h 04h 03h never matches.
bool IsCorrectReturnData(const Bytes& answer, const Bytes& pendingCommand);
// The no-data answer 02h 04h 03h.
bool IsElvNoDataAnswer(const Bytes& answer);

// Joins the chunks of the port into whole frames (still escaped, STX to ETX). Bytes before an STX
// are dropped, a frame that another STX interrupts is dropped (it was cut), and an unfinished
// frame longer than maxFrame is dropped; each drop is logged to the serial session. What waits
// for more stays in rest.
void FrameStxEtx(const Bytes& chunk, Bytes& rest, std::vector<Bytes>& frames, size_t maxFrame);
