#pragma once
// Name characters of chargers that keep German and French letters at their own codes:
// ä 93h, ö 94h, ü 95h, é 85h, è 86h. The program's side is UTF-8. No Qt here.
#include "Types.h"

#include <string>

// Charger bytes -> text: the five codes become their letters; any other byte from 80h on is
// read as the character of that number; the rest stays.
std::string ChargerNameToText(const Bytes& codes);
// Text -> charger bytes: the five letters become their codes; other characters up to FFh as that
// byte; characters beyond FFh as '?'.
Bytes TextToChargerName(const std::string& text);
