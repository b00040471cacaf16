// Framesmith speaks the language Quorvix keeps in the user's Settings.xml ("Language" /
// "Lang Tag": 1 German, 2 English); its dictionaries are built into the program.
#pragma once

#include <QString>

namespace fsui {

// Quorvix's Settings.xml: beside the program (portable use), else in the user's data folder
// ($XDG_DATA_HOME or ~/.local/share, subfolder Quorvix).
QString QuorvixSettingsPath(const QString& programDir);
// The stored language tag; 1 when the file, the section or the key is missing.
int QuorvixLanguageTag(const QString& settingsPath);
// German for tag 1, English for tag 2, each from its dictionary built into the program, with Qt's
// own texts (the buttons of message boxes, the file chooser) in that language where Qt has them;
// any other tag leaves the texts as the code writes them (0 is returned then, and when the
// dictionary cannot be loaded). Returns the tag in effect.
int UseLanguage(int tag);
// The tag in effect (0: the texts as the code writes them).
int ActiveLanguage();

}  // namespace fsui
