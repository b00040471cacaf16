/*
 * Keeps one function pointer per device type byte in a static table built on first use; an empty
 * slot makes the lookup return 0.
 */
#include "TelegramLength.h"

#include <array>

namespace {
std::array<TShortestTelegram, 256>& Registered() {
  static std::array<TShortestTelegram, 256> r{};
  return r;
}
}  // namespace

void RegisterShortestTelegram(uint8_t deviceType, TShortestTelegram shortest) { Registered()[deviceType] = shortest; }

size_t ShortestTelegram(uint8_t deviceType, int32_t firmware) {
  const TShortestTelegram f = Registered()[deviceType];
  return f ? f(firmware) : 0;
}
