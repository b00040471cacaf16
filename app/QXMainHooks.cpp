// The language seams of the main window work on the dictionary folder by default.
#include "QXMainHooks.h"

#include "QXTranslator.h"

bool TWindowSetupHooks::LoadDictionary(const std::string& languageDir) {
  languageDir_ = languageDir;
  return AvailableLanguages(languageDir).size() > 1;
}

std::vector<std::string> TWindowSetupHooks::LanguageNames() {
  std::vector<std::string> names;
  for (const auto& l : AvailableLanguages(languageDir_)) names.push_back(l.Name);
  return names;
}

void TWindowSetupHooks::SetActiveLanguage(int n) { SetProgramLanguage(languageDir_, n); }
