#pragma once
// Saves a window as <name>.png into the folder QX_SCREENSHOT_DIR names; nothing when it is unset.
#include <QByteArray>
#include <QString>
#include <QWidget>

inline void SaveWindowShot(QWidget* w, const char* name) {
  const QByteArray dir = qgetenv("QX_SCREENSHOT_DIR");
  if (!dir.isEmpty()) w->grab().save(QString::fromUtf8(dir) + "/" + QString::fromUtf8(name) + ".png");
}
