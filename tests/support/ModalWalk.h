#pragma once
// A user's road into the main program's dialogs and menus: a modal dialog walked inside its own
// loop, a sub-menu opened from the keyboard.
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace qxtest {

// Runs `walk` on the modal dialog `open` shows, inside the dialog's own loop, and closes it
// (rejects it) afterwards when the walk left it open.
inline void InModal(const std::function<void()>& open, const std::function<void(QDialog*)>& walk) {
  auto alive = std::make_shared<bool>(true);
  auto ran = std::make_shared<bool>(false);
  QTimer::singleShot(0, [alive, ran, walk] {
    if (!*alive) return;
    *ran = true;
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!d) {
      ADD_FAILURE() << "no dialog opened";
      return;
    }
    d->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(d));
    walk(d);
    if (QApplication::activeModalWidget() == d) d->reject();
  });
  open();
  *alive = false;
  EXPECT_TRUE(*ran) << "the entry opened no modal dialog";
}

// Opens a menu's sub-menu from the keyboard (its entry chosen, then Right), as a user does.
inline QMenu* OpenSubMenu(QMenu* menu, const QString& title) {
  for (QAction* a : menu->actions()) {
    if (!a->menu() || a->menu()->title() != title) continue;
    menu->setActiveAction(a);
    QTest::keyClick(menu, Qt::Key_Right);
    QMenu* sub = a->menu();
    return QTest::qWaitFor([sub] { return sub->isVisible(); }) ? sub : nullptr;
  }
  return nullptr;
}

}  // namespace qxtest
