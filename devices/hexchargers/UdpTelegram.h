#pragma once
// What the Ultra Duo Plus drivers (50/60 and 40/45) share about their telegrams: the "DUMP;"
// lines of a graph transfer, the temperature and panel texts, and the mode texts with the
// 40/45's own entries. No Qt here.
#include "HexCharger.h"
#include "StringGrid.h"
#include "Types.h"
#include "ValueRecord.h"

#include <cstdint>
#include <functional>
#include <vector>
#include <string>

bool IsUdpDump(const Bytes& t);
// 0 for a line of channel 1 ("DUMP;1;"), 1 otherwise.
int UdpDumpChannel(const Bytes& t);
// The line's running index (the x value); -1 when it is no number.
int64_t UdpDumpIndex(const Bytes& t);
// A "DUMP;" line on the fill path: time, voltage, current, power and temperature at values 0, 1,
// 2, 4 and 7; the first count values are cleared first (a line that does not parse leaves none).
void ConvertUdpDump(const Bytes& t, bool replay, TQXValues& values, int count);

TGridNumber UdpTempNumber(double t, bool fahrenheit);

// Status texts 0..9 ("Not operation" .. "Motor mode"); text unchanged beyond.
void UdpStatusText(uint8_t status, std::string& text);
// Operation texts by status; plus40 takes the 40/45's entries ("CV-FAST charge",
// "STORE mode (charge)", "STORE mode Discharge"). Text unchanged for codes without one.
void UdpOpModeText(uint8_t status, uint8_t operation, bool plus40, std::string& text);
// Data-set name suffixes of the charge and discharge operations ("" for codes without one).
std::string UdpChargeSuffix(uint8_t operation, bool plus40);
std::string UdpDischargeSuffix(uint8_t operation, bool plus40);

// The framing of both drivers: lone ACK and NAK, blocks of neither status telegram length and
// every block while a graph read runs go to the toolbox's link; a status telegram goes through
// onStatus (busy flags, split of both outputs, the copy put in front of rest) to telegrams.
void FrameUdpChunk(const TQXHexFramer& framer, Bytes& rest, size_t length1, size_t length2,
                   std::vector<Bytes>& telegrams, const std::function<void(Bytes& telegram)>& onStatus);
