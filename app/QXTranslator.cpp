/*
 * Keeps two translators in file-wide state, one for the program's dictionary and one for Qt's own
 * texts, and replaces both on a language change. SetProgramLanguage drives this: it drops the old
 * pair, loads and installs the new one, and delivers the change events before returning. The
 * queries at the end read the number it leaves in gActive.
 */
#include "QXTranslator.h"

#include "Messages.h"
#include "StartupLogic.h"
#include "TranslationNotes.h"
#include "platform/QtText.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

#include <memory>

namespace {
const TQXLanguage kLanguages[] = {{1, "de", "Deutsch"}, {2, "en", "English"}};

std::unique_ptr<QTranslator> gProgram;
std::unique_ptr<QTranslator> gQt;
int gActive = 1;

// Takes the translator out of the application before destroying it. An empty pointer is left
// alone, so the first language change needs no special case.
void Remove(std::unique_ptr<QTranslator>& t) {
  if (!t) return;
  QCoreApplication::removeTranslator(t.get());
  t.reset();
}

// Qt's own texts: beside the program first, then Qt's translation folder.
std::unique_ptr<QTranslator> LoadQtTranslation(const std::string& languageDir, const std::string& code) {
  auto t = std::make_unique<QTranslator>();
  const QString name = "qtbase_" + Q(code);
  if (t->load(name, Q(languageDir)) || t->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return t;
  return nullptr;
}
}  // namespace

void InstallQtMessageTranslator() {
  SetMessageTranslator([](const char* context, const char* german, const char* disambiguation) -> std::string {
    // Without an application object the German source text goes back unchanged.
    if (!QCoreApplication::instance()) return german;
    const QString t = QCoreApplication::translate(context, german, disambiguation);
    return t.isEmpty() ? std::string(german) : t.toUtf8().toStdString();
  });
}

std::string ProgramLanguageDir(const std::string& programDir) {
  const std::string beside = programDir + "/Language";
  if (QFileInfo(Q(beside)).isDir()) return beside;
  return FindShippedFolders(programDir).Data + "/Language";
}

std::string DictionaryPath(const std::string& languageDir, const std::string& code) {
  return languageDir + "/Quorvix_" + code + ".qm";
}

std::vector<TQXLanguage> AvailableLanguages(const std::string& languageDir) {
  std::vector<TQXLanguage> out;
  for (const auto& l : kLanguages)
    if (l.Tag == 1 || QFileInfo::exists(Q(DictionaryPath(languageDir, l.Code)))) out.push_back(l);
  return out;
}

int SetProgramLanguage(const std::string& languageDir, int tag) {
  // An unknown tag keeps this default: 7 matches no entry and selects German.
  const TQXLanguage* lang = &kLanguages[0];
  for (const auto& l : kLanguages)
    if (l.Tag == tag) lang = &l;
  InstallQtMessageTranslator();
  Remove(gProgram);
  Remove(gQt);
  if (lang->Tag != 1) {
    auto t = std::make_unique<QTranslator>();
    if (t->load(Q(DictionaryPath(languageDir, lang->Code)))) gProgram = std::move(t);
    else lang = &kLanguages[0];
  }
  gQt = LoadQtTranslation(languageDir, lang->Code);
  // Qt asks the translator installed last first, so the program's dictionary goes in after Qt's
  // and wins where both know a text.
  if (gQt) QCoreApplication::installTranslator(gQt.get());
  if (gProgram) QCoreApplication::installTranslator(gProgram.get());
  KeepTranslationNotesFirst();
  gActive = lang->Tag;
  // The application passes the change on to every window; deliver it now, not later.
  QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::LanguageChange);
  // The call above lets the application post the event to its windows; this one names no receiver
  // and so delivers those too.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
  return gActive;
}

int ProgramLanguage() { return gActive; }

std::string ProgramLanguageCode() {
  for (const auto& l : kLanguages)
    if (l.Tag == gActive) return l.Code;
  return kLanguages[0].Code;
}
