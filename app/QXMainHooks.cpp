// The language seams of the main window work on the dictionary folder by default; the data-set
// update without a chart controller runs alone on the active session.
#include "QXMainHooks.h"

#include "QXTranslator.h"
#include "DatasetDisplay.h"
#include "Session.h"

bool TWindowSetupHooks::LoadDictionary(const std::string& languageDir) {
  languageDir_ = languageDir;
  return AvailableLanguages(languageDir).size() > 1;
}

std::vector<std::string> TWindowSetupHooks::LanguageNames() {
  std::vector<std::string> names;
  for (const auto& l : AvailableLanguages(languageDir_)) names.push_back(l.Name);
  return names;
}

void TWindowSetupHooks::SetActiveLanguage(int n) {
  // The program starts in its stored language: the window's texts are made in it already.
  if (n == ProgramLanguage()) return;
  SetProgramLanguage(languageDir_, n);
}

void TWindowChartHooks::DatensatzUpdate(TQXLogMemoryStream& stream) { LogStream_DatensatzUpdate(ActiveSession(), stream); }
