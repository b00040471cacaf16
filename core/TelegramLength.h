#pragma once
// The shortest telegram a device type sends, for recordings read back: a stored record shorter
// than it is no whole telegram, so a load takes it for damage. Drivers whose telegrams have a
// least length register it for their type codes; the other types take any length.
#include <cstddef>
#include <cstdint>

// firmware: the software version of the data set the record belongs to (0: not known).
using TShortestTelegram = size_t (*)(int32_t firmware);
// nullptr takes the registration back.
void RegisterShortestTelegram(uint8_t deviceType, TShortestTelegram shortest);
// 0 when the type registered none.
size_t ShortestTelegram(uint8_t deviceType, int32_t firmware);
