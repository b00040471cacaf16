// Framesmith speaks the language Quorvix keeps in the user's Settings.xml ("Language" /
// "Lang Tag": 1 German, 2 English); its English texts are built into the program.
#pragma once

#include <QString>

namespace fsui {

// Quorvix's Settings.xml: beside the program (portable use), else in the user's data folder
// ($XDG_DATA_HOME or ~/.local/share, subfolder Quorvix).
QString QuorvixSettingsPath(const QString& programDir);
// The stored language tag; 1 when the file, the section or the key is missing.
int QuorvixLanguageTag(const QString& settingsPath);
// German for tag 1, English for tag 2 (German again when the dictionary cannot be loaded);
// returns the tag in effect.
int UseLanguage(int tag);

}  // namespace fsui
