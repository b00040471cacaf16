#pragma once
// Texts in the active language. German is the source language: the "IDS_n" message table and
// every marked text are German in the code; the window layer installs a translator that looks
// them up in the active language (Qt's translation files in Language/).
#include <functional>
#include <string>

// Marks a German text for the translation files without translating it here (Qt's lupdate
// reads these as QT_TRANSLATE_NOOP / QT_TRANSLATE_NOOP3). The text is shown through
// TranslateText(context, text) where it reaches the user.
#define QX_TRANSLATE_NOOP(context, text) text
#define QX_TRANSLATE_NOOP3(context, text, disambiguation) text

// Text of "IDS_n" in the active language (German when no translation exists).
std::string IDS(int n);
// The built-in German text; empty for an unknown identifier.
const char* IDS_German(int n);
// The German text in the active language; the text itself when no translation exists.
std::string TranslateText(const char* context, const std::string& german);

// translator(context, german, disambiguation or null) -> text; null restores German.
using TMessageTranslator = std::function<std::string(const char*, const char*, const char*)>;
void SetMessageTranslator(TMessageTranslator translator);
