#pragma once
// The main window's message texts by identifier ("IDS_n"), German built in. The window layer
// installs a translator that looks the identifier up in the active language.
#include <functional>
#include <string>

// Text of "IDS_n" in the active language (German when no translation exists).
std::string IDS(int n);
// The built-in German text; empty for an unknown identifier.
const char* IDS_German(int n);
// translator(identifier, german) -> text; null restores German.
void SetMessageTranslator(std::function<std::string(const std::string&, const std::string&)> translator);
