#pragma once
// A window manager frames a shown window and carries out the program's moves and resizes some time
// after they were asked for; a test waits for that before it looks where the window is.
#include <QGuiApplication>
#include <QObject>
#include <QString>
#include <QWidget>
#include <QWindow>

// True once the manager has framed the window and the program's move of the frame to its place is
// done (at once where no manager frames windows).
inline bool WindowManaged(const QWidget& w) {
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return true;
  return w.windowHandle() && !w.windowHandle()->frameMargins().isNull() &&
         !w.findChild<QObject*>(QStringLiteral("qxKeepFramePlace"), Qt::FindDirectChildrenOnly);
}
