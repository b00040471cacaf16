/*
 * Finds Quorvix's settings file, reads the language tag from it and installs the matching
 * translators. The three steps are separate calls, each feeding the next: path, tag, UseLanguage.
 * Problems with the settings file lead to tag 1, whereas a program dictionary that cannot be
 * loaded leaves no language active. The translators and the active tag are kept for the whole run.
 */
#include "FsLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>
#include <QXmlStreamReader>

#include <memory>

namespace fsui {

QString QuorvixSettingsPath(const QString& programDir) {
  const QString beside = QDir(programDir).filePath(QStringLiteral("Settings.xml"));
  if (QFileInfo(beside).isFile()) return beside;
  QString data = qEnvironmentVariable("XDG_DATA_HOME");
  // An unset variable reads as an empty string and so takes this fallback too, like a relative
  // path.
  if (!data.startsWith(QLatin1Char('/'))) data = QDir::homePath() + QStringLiteral("/.local/share");
  return data + QStringLiteral("/Quorvix/Settings.xml");
}

// Walks the XML by depth, so a Lang_Tag counts only directly inside a Language element below the
// root. Broken XML ends the loop through atEnd, and tag 1 is returned.
int QuorvixLanguageTag(const QString& settingsPath) {
  QFile f(settingsPath);
  if (!f.open(QIODevice::ReadOnly) || f.size() > (16 << 20)) return 1;
  // <Quorvix_Settings><Language><Lang_Tag>2</Lang_Tag></Language>...
  QXmlStreamReader x(&f);
  int depth = 0;
  bool language = false;
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement()) {
      ++depth;
      if (depth == 1 && x.name() != QLatin1String("Quorvix_Settings")) return 1;
      // Set anew for every section, so the flag drops as soon as a sibling of Language begins.
      if (depth == 2) language = x.name() == QLatin1String("Language");
      if (depth == 3 && language && x.name() == QLatin1String("Lang_Tag")) {
        bool ok = false;
        const int tag = x.readElementText().trimmed().toInt(&ok);
        return ok && tag == 2 ? 2 : 1;
      }
    } else if (x.isEndElement()) {
      --depth;
    }
  }
  return 1;
}

namespace {
int gActive = 0;
}  // namespace

int UseLanguage(int tag) {
  // Installing a translator does not hand over ownership, so these statics keep the objects alive
  // for as long as the application uses them.
  static std::unique_ptr<QTranslator> program, qt;
  for (auto* t : {&program, &qt}) {
    // Earlier translators go first, so switching languages never leaves two dictionaries
    // installed.
    if (*t) QCoreApplication::removeTranslator(t->get());
    t->reset();
  }
  gActive = 0;
  if (tag != 1 && tag != 2) return 0;
  // The texts of the code are the editor's own (English) with the words of the definition file
  // (German); each language has its dictionary.
  const QString code = tag == 1 ? QStringLiteral("de") : QStringLiteral("en");
  auto t = std::make_unique<QTranslator>();
  if (!t->load(QStringLiteral(":/Language/framesmith_%1.qm").arg(code))) return 0;
  QCoreApplication::installTranslator(t.get());
  // The move hands over ownership only; the installed object keeps its address.
  program = std::move(t);
  auto q = std::make_unique<QTranslator>();
  // Qt's own dictionary is optional: without it the program's texts are still translated and the
  // tag still takes effect.
  if (q->load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(q.get());
    qt = std::move(q);
  }
  gActive = tag;
  return tag;
}

int ActiveLanguage() { return gActive; }

}  // namespace fsui
