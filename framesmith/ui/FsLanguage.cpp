#include "FsLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTranslator>
#include <QXmlStreamReader>

#include <memory>

namespace fsui {

QString QuorvixSettingsPath(const QString& programDir) {
  const QString beside = QDir(programDir).filePath(QStringLiteral("Settings.xml"));
  if (QFileInfo(beside).isFile()) return beside;
  QString data = qEnvironmentVariable("XDG_DATA_HOME");
  if (!data.startsWith(QLatin1Char('/'))) data = QDir::homePath() + QStringLiteral("/.local/share");
  return data + QStringLiteral("/Quorvix/Settings.xml");
}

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

int UseLanguage(int tag) {
  static std::unique_ptr<QTranslator> english;
  if (english) QCoreApplication::removeTranslator(english.get());
  english.reset();
  if (tag != 2) return 1;
  auto t = std::make_unique<QTranslator>();
  if (!t->load(QStringLiteral(":/Language/framesmith_en.qm"))) return 1;
  QCoreApplication::installTranslator(t.get());
  english = std::move(t);
  return 2;
}

}  // namespace fsui
