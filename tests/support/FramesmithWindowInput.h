#pragma once
// Driving Framesmith's editor window as a user does: scripted answers instead of its modal boxes,
// and mouse and key input on the cells of its property grids.
#include "FsDialogs.h"
#include "PropertyGrid.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QStringList>
#include <QTest>
#include <QTreeWidgetItem>
#include <QWidget>
#include <QWindow>
#include <deque>

namespace fstest {

// Scripted answers instead of modal boxes.
class TFakeDialogs : public fsui::TFsDialogs {
 public:
  void Warning(const QString& t) override { messages << t; }
  void Information(const QString& t) override { messages << t; }
  Answer AskYesNoCancel(const QString& t) override {
    questions << t;
    return answers.empty() ? No : Take(answers);
  }
  bool AskYesNo(const QString& t) override {
    yesNoQuestions << t;
    return yesNoAnswers.empty() ? false : Take(yesNoAnswers);
  }
  QString SaveFileName(const QString& folder) override {
    folders << folder;
    return saveNames.empty() ? QString() : Take(saveNames);
  }
  QString OpenFileName(const QString& folder) override {
    folders << folder;
    return openNames.empty() ? QString() : Take(openNames);
  }

  QStringList messages, questions, folders;  // folders: where each file chooser started
  std::deque<Answer> answers;
  QStringList yesNoQuestions;     // "Ja" / "Nein" questions, answered "Nein" when none is scripted
  std::deque<bool> yesNoAnswers;
  std::deque<QString> saveNames, openNames;

 private:
  template <class T>
  static T Take(std::deque<T>& q) {
    T v = q.front();
    q.pop_front();
    return v;
  }
};

// The value cell of an item in the coordinates of the shown window.
inline QPoint CellInWindow(fsui::TPropertyGrid* grid, const QString& name) {
  QTreeWidgetItem* item = grid->Item(name);
  if (!item) return {};
  grid->scrollToItem(item);
  const QPoint cell = grid->visualRect(grid->indexFromItem(item, 1)).center();
  return grid->viewport()->mapTo(grid->window(), cell);
}

// Mouse input through the window, as the window system delivers it: each event reaches the
// widget under the pointer, an editor that opened in the meantime included. The wait after it
// keeps the next click from joining it to a double-click.
inline void DoubleClickCell(fsui::TPropertyGrid* grid, const QString& name) {
  QTest::mouseDClick(grid->window()->windowHandle(), Qt::LeftButton, {}, CellInWindow(grid, name));
  QTest::qWait(QApplication::doubleClickInterval() + 50);
}
inline void ClickCell(fsui::TPropertyGrid* grid, const QString& name) {
  QTest::mouseClick(grid->window()->windowHandle(), Qt::LeftButton, {}, CellInWindow(grid, name));
  QTest::qWait(QApplication::doubleClickInterval() + 50);
}

// Opens the cell's editor with a double-click. QTest gives its mouse events times of their own, a
// click's release half a second after its press, so the next click never joins this one.
inline void OpenCell(fsui::TPropertyGrid* grid, const QString& name) {
  QTest::mouseDClick(grid->window()->windowHandle(), Qt::LeftButton, {}, CellInWindow(grid, name));
}

// Picks an entry of a drop-down box with the mouse: a click on its arrow opens the list, the
// pointer moves onto the entry (from the list's corner, as a hand does: the list takes no click
// before the pointer has moved) and clicks it. No Enter: the box keeps the focus.
inline void PickWithMouse(QComboBox* box, const QString& text) {
  const int row = box->findText(text);
  ASSERT_GE(row, 0) << text.toStdString();
  QTest::mouseClick(box->window()->windowHandle(), Qt::LeftButton, {},
                    box->mapTo(box->window(), QPoint(box->width() - 4, box->height() / 2)));
  QAbstractItemView* list = box->view();
  ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); })) << "the list did not open";
  QWindow* popup = list->window()->windowHandle();
  ASSERT_NE(popup, nullptr);
  const QRect entry = list->visualRect(list->model()->index(row, box->modelColumn()));
  const QPoint at = list->viewport()->mapTo(list->window(), entry.center());
  QTest::mouseMove(popup, QPoint(1, 1));
  QTest::mouseMove(popup, at);
  QTest::mouseClick(popup, Qt::LeftButton, {}, at);
  ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); })) << "the list stayed open";
}

// A key pressed where the focus is.
inline void PressKey(Qt::Key key) {
  QWidget* w = QApplication::focusWidget();
  ASSERT_NE(w, nullptr);
  QTest::keyClick(w, key);
}

// Each key goes to the widget that has the focus when it is pressed (the first key typed into a
// cell opens its editor, which takes the focus and the keys after it).
inline void Type(const QString& text) {
  for (const QChar c : text) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    QTest::keyClicks(w, QString(c));
  }
}
inline void PressReturn() {
  QWidget* w = QApplication::focusWidget();
  ASSERT_NE(w, nullptr);
  QTest::keyClick(w, Qt::Key_Return);
  QTest::qWait(20);  // the editor is committed and closed through a queued call
}

}  // namespace fstest
