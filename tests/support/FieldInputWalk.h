#pragma once
// A user's wheel and keys over the fields of a window (platform/input/FieldInput.h): the wheel
// turned as the window system delivers it, to the widget under the pointer and spontaneous, so that
// the toolkit's own focus and propagation rules apply; text typed key by key after a click into
// the field, then Tab. Each check returns what went wrong (empty: nothing). Qt only: the tests of
// every program use it.
#include "platform/input/FieldInput.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <string>
#include <vector>

namespace field_walk {

// The fields of a window the rules govern, found from its widgets.
inline std::vector<QWidget*> FieldsOf(QWidget* window) {
  std::vector<QWidget*> out;
  for (QWidget* w : window->findChildren<QWidget*>())
    if (field_input::FieldOf(w) == w) out.push_back(w);
  return out;
}

inline std::string Describe(QWidget* field) {
  return std::string(field->metaObject()->className()) + " " + field->objectName().toStdString();
}

// What the field holds: its text, its list entry, its position.
inline QString ValueOf(QWidget* field) {
  if (auto* b = qobject_cast<QComboBox*>(field)) return QString::number(b->currentIndex()) + "|" + b->currentText();
  if (auto* s = qobject_cast<QAbstractSpinBox*>(field)) return s->text();
  if (auto* s = qobject_cast<QAbstractSlider*>(field)) return QString::number(s->value());
  return QString();
}

inline bool FocusWithin(QWidget* field) {
  QWidget* f = QApplication::focusWidget();
  return f && (f == field || field->isAncestorOf(f));
}

// One notch of the wheel (+1 away from the user, -1 towards) with the pointer over the middle of
// `over`, delivered as the window system delivers it.
inline void TurnWheel(QWidget* over, int notches) {
  QWidget* window = over->window();
  const QPoint global = over->mapToGlobal(over->rect().center());
  QWidget* target = window->childAt(window->mapFromGlobal(global));
  if (!target) target = window;
  const QPointF local = target->mapFromGlobal(QPointF(global));
  QWheelEvent e(local, QPointF(global), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QSpontaneKeyEvent::setSpontaneous(&e);
  QApplication::instance()->notify(target, &e);
  QCoreApplication::processEvents();
}

// The list or page around the field that the wheel scrolls (its nearest enabled scroll area whose
// vertical bar can move); null: none can.
inline QAbstractScrollArea* ScrollingHolder(QWidget* field) {
  for (QWidget* p = field->parentWidget(); p; p = p->isWindow() ? nullptr : p->parentWidget())
    if (auto* a = qobject_cast<QAbstractScrollArea*>(p))
      if (a->isEnabled() && a->verticalScrollBar()->maximum() > a->verticalScrollBar()->minimum()) return a;
  return nullptr;
}

// The field's middle brought into the view of every scroll area around it, as a user scrolls to
// it (the layouts settled first).
inline void ScrollIntoView(QWidget* field) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QCoreApplication::processEvents();
  for (QWidget* p = field->parentWidget(); p; p = p->isWindow() ? nullptr : p->parentWidget()) {
    auto* holder = qobject_cast<QAbstractScrollArea*>(p);
    if (!holder) continue;
    for (QScrollBar* bar : {holder->verticalScrollBar(), holder->horizontalScrollBar()}) {
      const bool vertical = bar == holder->verticalScrollBar();
      for (int i = 0; i < 1000; ++i) {
        const QPoint at = field->mapTo(holder->viewport(), field->rect().center());
        const int pos = vertical ? at.y() : at.x(),
                  size = vertical ? holder->viewport()->height() : holder->viewport()->width();
        const int step = pos < 0 ? -1 : pos >= size ? 1 : 0;
        if (step == 0 || (step < 0 && bar->value() == bar->minimum()) || (step > 0 && bar->value() == bar->maximum()))
          break;
        bar->setValue(bar->value() + step * std::max(1, bar->singleStep()));
        QCoreApplication::processEvents();
      }
    }
  }
}

// The widget the pointer at the field's middle is over is the field (or a part of it).
inline bool UnderPointer(QWidget* field) {
  QWidget* window = field->window();
  QWidget* at = window->childAt(window->mapFromGlobal(field->mapToGlobal(field->rect().center())));
  return at && (at == field || field->isAncestorOf(at));
}

// The focus given to another widget of the window (a button or field a user clicked before), or
// taken from the window's widgets where it has none that takes it.
inline void FocusElsewhere(QWidget* field) {
  for (QWidget* w : field->window()->findChildren<QWidget*>()) {
    if (w == field || field->isAncestorOf(w) || w->isAncestorOf(field) || !w->isVisible() || !w->isEnabled() ||
        !(w->focusPolicy() & Qt::ClickFocus) || w->focusProxy())
      continue;
    w->setFocus(Qt::MouseFocusReason);
    if (!FocusWithin(field) && QApplication::focusWidget()) return;
  }
  if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
}

// A wheel notch each way over the field with the focus elsewhere (one of them would step any
// field that has more than one value): its value stays, it gets no focus, and the list or page that
// holds it scrolls where that can.
inline std::string WheelOver(QWidget* field) {
  ScrollIntoView(field);
  if (!UnderPointer(field)) return "the pointer cannot be put over it";
  QAbstractScrollArea* holder = ScrollingHolder(field);
  FocusElsewhere(field);
  if (FocusWithin(field)) return "the focus cannot be put elsewhere";
  const QString before = ValueOf(field);
  bool scrolled = false;
  std::string wrong;
  for (const int notch : {1, -1}) {
    const int at = holder ? holder->verticalScrollBar()->value() : 0;
    TurnWheel(field, notch);
    if (holder && holder->verticalScrollBar()->value() != at) scrolled = true;
    if (ValueOf(field) != before) {
      wrong += "the wheel changed it: \"" + before.toStdString() + "\" -> \"" + ValueOf(field).toStdString() + "\"; ";
      break;
    }
    if (FocusWithin(field)) {
      wrong += "the wheel gave it the focus; ";
      break;
    }
    if (holder) ScrollIntoView(field);  // the pointer stays over the field
    if (!UnderPointer(field)) break;
  }
  if (holder && !scrolled && wrong.empty())
    wrong += std::string("the ") + holder->metaObject()->className() + " holding it did not scroll; ";
  return wrong;
}

// The label before `field` in `layout` (the label of its row, or the nearest label before the
// row or box that holds it); null: none.
inline QLabel* LabelBefore(QLayout* layout, QWidget* field, QLabel* before, bool& found) {
  for (int k = 0; k < layout->count() && !found; ++k) {
    QLayoutItem* item = layout->itemAt(k);
    if (item->widget() == field) {
      found = true;
      return before;
    }
    if (QLayout* inner = item->layout()) {
      QLabel* near = LabelBefore(inner, field, before, found);
      if (found) return near;
    }
    if (auto* label = qobject_cast<QLabel*>(item->widget())) before = label;
  }
  return nullptr;
}

// The text of the label that names the field: its buddy label, its form row's label, or the label
// before it in its layout.
inline QString LabelTextOf(QWidget* field) {
  for (QLabel* l : field->window()->findChildren<QLabel*>())
    if (l->buddy() == field) return l->text();
  QWidget* parent = field->parentWidget();
  if (!parent || !parent->layout()) return QString();
  for (auto* form : parent->findChildren<QFormLayout*>())
    if (auto* label = qobject_cast<QLabel*>(form->labelForField(field))) return label->text();
  if (auto* form = qobject_cast<QFormLayout*>(parent->layout()))
    if (auto* label = qobject_cast<QLabel*>(form->labelForField(field))) return label->text();
  bool found = false;
  QLabel* label = LabelBefore(parent->layout(), field, nullptr, found);
  return label ? label->text() : QString();
}

// The field's caption as its label shows it (without shortcut mark and closing colon).
inline QString CaptionOf(QWidget* field) {
  QString c = LabelTextOf(field);
  c.remove(QLatin1Char('&'));
  if (c.endsWith(QLatin1Char(':'))) c.chop(1);
  return c.trimmed();
}

// What a user types into an editable list box: an entry without its last character (the start of
// an entry, which a completion would finish), or a number where the box has no entry.
inline QString EntryStart(QComboBox* box) {
  for (int i = 0; i < box->count(); ++i)
    if (box->itemText(i).size() > 1) return box->itemText(i).chopped(1);
  return QStringLiteral("12");
}

// A click on the field where its text is, its window active, as a user clicks.
inline void ClickWhereTheTextIs(QWidget* field) {
  field->window()->activateWindow();
  const QPoint at(field->width() / 3, field->height() / 2);
  QWidget* target = field->childAt(at);
  if (!target) target = field;
  QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(field, at));
  QCoreApplication::processEvents();
}

// A click into the field where its text is, as a user starts an edit (a list that the click opened
// closed again with Escape); true when the field then has the focus.
inline bool ClickInto(QWidget* field) {
  ClickWhereTheTextIs(field);
  if (QWidget* popup = QApplication::activePopupWidget()) {
    QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key_Escape);
    QCoreApplication::processEvents();
  }
  return FocusWithin(field);
}

// The field's text replaced by `text` typed key by key into the focus.
inline void TypeKeys(const QString& text) {
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ShiftModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
  for (const QChar c : text) {
    if (c.unicode() < 0x80) {
      QTest::keyClicks(QApplication::focusWidget(), QString(c));
    } else {  // a letter of no ASCII key ("ä"): its key event carries the text
      QTest::sendKeyEvent(QTest::Press, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
      QTest::sendKeyEvent(QTest::Release, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
}

// What the field shows: a list box its text, a number field its text without prefix and suffix.
inline QString TextOf(QWidget* field) {
  if (auto* b = qobject_cast<QComboBox*>(field)) return b->currentText();
  if (auto* s = qobject_cast<QAbstractSpinBox*>(field)) {
    QString t = s->text();
    if (auto* n = qobject_cast<QSpinBox*>(field)) t = n->cleanText();
    if (auto* d = qobject_cast<QDoubleSpinBox*>(field)) t = d->cleanText();
    return t.trimmed();
  }
  return QString();
}

// `typed` key by key after a click into the field, then Tab: the field shows what was typed, or
// one message (of those `shown` gives since its last call) names the field by every text of
// `names` (its caption, a channel).
inline std::string TypeAndTab(QWidget* field, const QString& typed,
                              const std::function<std::vector<std::string>()>& shown, const QStringList& names) {
  shown();
  if (!ClickInto(field)) return "a click does not give it the focus";
  TypeKeys(typed);
  if (TextOf(field) != typed) return "a key was dropped or completed: \"" + TextOf(field).toStdString() + "\"";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCoreApplication::processEvents();
  const std::vector<std::string> told = shown();
  if (told.empty()) {
    if (TextOf(field) == typed) return "";
    return "\"" + typed.toStdString() + "\" typed became \"" + TextOf(field).toStdString() + "\"";
  }
  if (told.size() > 1) return "more than one message: " + ::testing::PrintToString(told);
  for (const QString& name : names)
    if (name.trimmed().isEmpty() || told[0].find(name.trimmed().toStdString()) == std::string::npos)
      return "the message does not name the field by \"" + name.toStdString() + "\": " + told[0];
  return "";
}

}  // namespace field_walk
