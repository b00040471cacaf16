/*
 * Turns a row number counted from 1 into a fixed label, with one static table for each label
 * style. Each function checks the number against the length of its own table and returns either a
 * pointer to a string literal, which stays valid for the whole run and must not be freed, or an
 * empty literal, never null. A caller can therefore use the result without a null test, but has to
 * test for the empty text to notice a number out of range.
 */
#pragma once
// Labels of the live grid's cell rows (German source texts, translated when painted).
#include "Messages.h"

// "Zelle 1" .. "Zelle 28"; empty for another number.
inline const char* CellLabel(int n) {
  static const char* const kLabels[] = {
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 1"),  QX_TRANSLATE_NOOP("LiveDaten", "Zelle 2"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 3"),  QX_TRANSLATE_NOOP("LiveDaten", "Zelle 4"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 5"),  QX_TRANSLATE_NOOP("LiveDaten", "Zelle 6"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 7"),  QX_TRANSLATE_NOOP("LiveDaten", "Zelle 8"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 9"),  QX_TRANSLATE_NOOP("LiveDaten", "Zelle 10"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 11"), QX_TRANSLATE_NOOP("LiveDaten", "Zelle 12"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 13"), QX_TRANSLATE_NOOP("LiveDaten", "Zelle 14"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 15"), QX_TRANSLATE_NOOP("LiveDaten", "Zelle 16"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 17"), QX_TRANSLATE_NOOP("LiveDaten", "Zelle 18"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 19"), QX_TRANSLATE_NOOP("LiveDaten", "Zelle 20"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 21"), QX_TRANSLATE_NOOP("LiveDaten", "Zelle 22"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 23"), QX_TRANSLATE_NOOP("LiveDaten", "Zelle 24"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 25"), QX_TRANSLATE_NOOP("LiveDaten", "Zelle 26"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 27"), QX_TRANSLATE_NOOP("LiveDaten", "Zelle 28")};
  // The range is tested before the index is formed: 1 reads entry 0, 28 reads entry 27, and 0 or
  // 29 gives the empty text. The limit is written by hand and has to change together with the
  // table.
  return n >= 1 && n <= 28 ? kLabels[n - 1] : "";
}

// "Lipo Z1" .. "Lipo Z12".
inline const char* LipoLabel(int n) {
  static const char* const kLabels[] = {
      QX_TRANSLATE_NOOP("LiveDaten", "Lipo Z1"),  QX_TRANSLATE_NOOP("LiveDaten", "Lipo Z2"),
      QX_TRANSLATE_NOOP("LiveDaten", "Lipo Z3"),  QX_TRANSLATE_NOOP("LiveDaten", "Lipo Z4"),
      QX_TRANSLATE_NOOP("LiveDaten", "Lipo Z5"),  QX_TRANSLATE_NOOP("LiveDaten", "Lipo Z6"),
      QX_TRANSLATE_NOOP("LiveDaten", "Lipo Z7"),  QX_TRANSLATE_NOOP("LiveDaten", "Lipo Z8"),
      QX_TRANSLATE_NOOP("LiveDaten", "Lipo Z9"),  QX_TRANSLATE_NOOP("LiveDaten", "Lipo Z10"),
      QX_TRANSLATE_NOOP("LiveDaten", "Lipo Z11"), QX_TRANSLATE_NOOP("LiveDaten", "Lipo Z12")};
  // This table ends at 12, so 13 gives the empty text although CellLabel still has a label for it.
  return n >= 1 && n <= 12 ? kLabels[n - 1] : "";
}

// "Zelle 01" .. "Zelle 16" (two digits); empty for another number.
inline const char* CellRowLabel2(int n) {
  // Only the first nine texts differ from those of CellLabel, by the leading zero; from 10 on they
  // are the same.
  static const char* const kLabels[] = {
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 01"), QX_TRANSLATE_NOOP("LiveDaten", "Zelle 02"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 03"), QX_TRANSLATE_NOOP("LiveDaten", "Zelle 04"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 05"), QX_TRANSLATE_NOOP("LiveDaten", "Zelle 06"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 07"), QX_TRANSLATE_NOOP("LiveDaten", "Zelle 08"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 09"), QX_TRANSLATE_NOOP("LiveDaten", "Zelle 10"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 11"), QX_TRANSLATE_NOOP("LiveDaten", "Zelle 12"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 13"), QX_TRANSLATE_NOOP("LiveDaten", "Zelle 14"),
      QX_TRANSLATE_NOOP("LiveDaten", "Zelle 15"), QX_TRANSLATE_NOOP("LiveDaten", "Zelle 16")};
  return n >= 1 && n <= 16 ? kLabels[n - 1] : "";
}
