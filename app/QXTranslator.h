#pragma once
// The program's languages through Qt's translation system. German is the source language of
// every text; other languages are "Quorvix_<code>.qm" files in the program's "Language" folder.
// Qt's own texts (standard buttons, file dialogs) follow from "qtbase_<code>.qm", taken from the
// Language folder or Qt's translation folder.
#include <string>
#include <vector>

// Message texts of the Qt-free layers ("IDS_n", marked texts) through Qt's translation.
void InstallQtMessageTranslator();

struct TQXLanguage {
  int Tag;           // 1-based language number ("Language"/"Lang Tag")
  std::string Code;  // "de", "en"
  std::string Name;  // menu entry
};

// Languages offered with the dictionary folder `languageDir`: German always, every other
// language whose dictionary file lies there. Numbers stay fixed (1 German, 2 English).
std::vector<TQXLanguage> AvailableLanguages(const std::string& languageDir);
// The dictionary folder: "Language" beside the program, else in the shipped defaults.
std::string ProgramLanguageDir(const std::string& programDir);
// Path of the dictionary file of `code` in `languageDir`.
std::string DictionaryPath(const std::string& languageDir, const std::string& code);
// Makes language `tag` the active one: removes the previous translators, loads the dictionary and
// Qt's own translation, and lets every window retranslate before returning. A language without
// dictionary falls back to German. Returns the tag now active.
int SetProgramLanguage(const std::string& languageDir, int tag);
// The active language number (1 until set).
int ProgramLanguage();
// The active language's code ("de" until set): numbers in the program's texts are written as
// that language writes them.
std::string ProgramLanguageCode();
