#pragma once
// Status, finish and error texts that several form-feed chargers share (German source texts of
// the live displays are the device's own English).
#include "Messages.h"

#include <cstdint>
#include <string>
#include <vector>

// The text at i of a list; "" beyond its end.
inline std::string TextAt(const std::vector<const char*>& list, size_t i) { return i < list.size() ? list[i] : ""; }

// Statuses 0..6: "Not operation" .. "Error mode"; "" for any other.
inline std::string HexStatusText(uint8_t status) {
  static const std::vector<const char*> kTexts = {
      QX_TRANSLATE_NOOP("LiveDaten", "Not operation"), QX_TRANSLATE_NOOP("LiveDaten", "Charge mode"),
      QX_TRANSLATE_NOOP("LiveDaten", "Discharge mode"),
      QX_TRANSLATE_NOOP("LiveDaten", "Delay time (between discharge and charge)"),
      QX_TRANSLATE_NOOP("LiveDaten", "Pause time (Charger too hot)"),
      QX_TRANSLATE_NOOP("LiveDaten", "Current mode finished"), QX_TRANSLATE_NOOP("LiveDaten", "Error mode")};
  return TextAt(kTexts, status);
}

// Finish reasons 0..count-1 of "delta-peak finish" .. "tcs capacity finish" (at most 9).
inline std::string HexFinishText(uint8_t reason, size_t count) {
  static const std::vector<const char*> kTexts = {
      QX_TRANSLATE_NOOP("LiveDaten", "delta-peak finish"), QX_TRANSLATE_NOOP("LiveDaten", "zero delta-peak finish"),
      QX_TRANSLATE_NOOP("LiveDaten", "cc-cv full finish"), QX_TRANSLATE_NOOP("LiveDaten", "cut-off discharge finish"),
      QX_TRANSLATE_NOOP("LiveDaten", "temperature finish"), QX_TRANSLATE_NOOP("LiveDaten", "max capacity finish"),
      QX_TRANSLATE_NOOP("LiveDaten", "flat limited finish"), QX_TRANSLATE_NOOP("LiveDaten", "time limited finish"),
      QX_TRANSLATE_NOOP("LiveDaten", "tcs capacity finish")};
  return reason < count ? TextAt(kTexts, reason) : "";
}

// Error causes 0..11 ("input voltage error" .. "i2c interface error"); "" beyond.
inline std::string HexErrorText(uint8_t cause) {
  static const std::vector<const char*> kTexts = {
      QX_TRANSLATE_NOOP("LiveDaten", "input voltage error"), QX_TRANSLATE_NOOP("LiveDaten", "no battery error"),
      QX_TRANSLATE_NOOP("LiveDaten", "reverse polarity error"), QX_TRANSLATE_NOOP("LiveDaten", "open circuit error"),
      QX_TRANSLATE_NOOP("LiveDaten", "Circuit error"), QX_TRANSLATE_NOOP("LiveDaten", "battery voltage too low"),
      QX_TRANSLATE_NOOP("LiveDaten", "battery voltage too high"),
      QX_TRANSLATE_NOOP("LiveDaten", "temperature sensor error"), QX_TRANSLATE_NOOP("LiveDaten", "battery temp too low"),
      QX_TRANSLATE_NOOP("LiveDaten", "battery temp too high"),
      QX_TRANSLATE_NOOP("LiveDaten", "internal temp sensor error"), QX_TRANSLATE_NOOP("LiveDaten", "i2c interface error")};
  return TextAt(kTexts, cause);
}
