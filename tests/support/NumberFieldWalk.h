#pragma once
// Walks the number fields of a window as a user types into them: for each field that can be
// reached (its page's tab clicked, enabled), the field clicked into as a user focuses it, then a
// number above its maximum, one below its minimum and one finer than it takes typed key by key
// into the focused widget; each must stay in the field as typed. Each is
// then ended with Enter (one message naming the field, the field back to its value) and, typed
// again, met by a click on every button of the window that can be clicked, once with press and
// release apart and once in one pass: the click does nothing (the button's clicked never comes),
// one message names the field and says that nothing was sent, and the field is back to its value.
// The caller checks what reached the device.
#include "FieldInputWalk.h"
#include "HostServices.h"
#include "platform/NumberField.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace number_walk {

// The texts a user types that the field must not take: above, below, finer (empty: none such).
inline std::vector<QString> RefusedTexts(QAbstractSpinBox* field) {
  std::vector<QString> out;
  if (auto* s = qobject_cast<QSpinBox*>(field)) {
    const long long step = std::max(1, s->singleStep());
    out.push_back(QString::number(static_cast<long long>(s->maximum()) + step));
    out.push_back(QString::number(static_cast<long long>(s->minimum()) - step));
    if (step > 1 && s->minimum() + 1 <= s->maximum()) out.push_back(QString::number(s->minimum() + 1));
  } else if (auto* d = qobject_cast<QDoubleSpinBox*>(field)) {
    out.push_back(d->textFromValue(d->maximum() + 1));
    out.push_back(d->textFromValue(d->minimum() - 1));
    // One digit more than the field holds, inside its limits.
    if (d->decimals() > 0) {
      const double v = d->minimum() + std::pow(10.0, -d->decimals());
      if (v <= d->maximum()) out.push_back(d->textFromValue(v) + QStringLiteral("1"));
    }
  }
  return out;
}

// The texts a user types that the field must take, with the value each writes: its limits and the
// value one finest step above the minimum, each with "." and with "," as the decimal point (and
// with a trailing zero), a whole number with a leading "+" and in the locale's grouping.
inline std::vector<std::pair<QString, double>> AcceptedTexts(QAbstractSpinBox* field) {
  std::vector<std::pair<QString, double>> out;
  if (auto* s = qobject_cast<QSpinBox*>(field)) {
    const int step = std::max(1, s->singleStep());
    const int most = static_cast<int>(NumberFieldMost(s));
    std::vector<int> values = {s->minimum(), most};
    if (s->minimum() + step <= most) values.push_back(s->minimum() + step);
    for (const int v : values) {
      if (v % step != 0 && v != s->minimum() && v != most) continue;
      out.push_back({QString::number(v), v});
      if (v >= 0) out.push_back({QStringLiteral("+") + QString::number(v), v});
      const QString grouped = s->locale().toString(v);
      if (grouped != QString::number(v) && !s->locale().groupSeparator().isEmpty()) out.push_back({grouped, v});
    }
  } else if (auto* d = qobject_cast<QDoubleSpinBox*>(field)) {
    const int n = d->decimals();
    const double unit = std::pow(10.0, -n);
    std::vector<double> values = {d->minimum(), d->maximum()};
    if (d->minimum() + unit <= d->maximum() + unit / 2) values.push_back(d->minimum() + unit);
    for (const double v : values) {
      const QString point = QString::number(v, 'f', n);
      out.push_back({point, v});
      if (n > 0) {
        QString comma = point;
        comma.replace(QLatin1Char('.'), QLatin1Char(','));
        out.push_back({comma, v});
        out.push_back({comma + QStringLiteral("0"), v});
      }
    }
  }
  return out;
}

inline QString Bare(QAbstractSpinBox* field) {
  QString t = field->text();
  if (auto* s = qobject_cast<QSpinBox*>(field)) t = s->cleanText();
  if (auto* d = qobject_cast<QDoubleSpinBox*>(field)) t = d->cleanText();
  return t.trimmed();
}

// A click on a tab of `tabs`, as a user switches pages.
inline void ClickTab(QTabWidget* tabs, int index) {
  if (tabs->currentIndex() == index) return;
  QTabBar* bar = tabs->tabBar();
  const QRect r = bar->tabRect(index);
  if (bar->rect().contains(r.center())) QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, r.center());
  if (tabs->currentIndex() != index) tabs->setCurrentIndex(index);  // a tab scrolled out of sight
}

// Brings the pages that hold the widget forward (a click on each page's tab); false when it still
// cannot be reached.
inline bool BringForward(QWidget* w) {
  for (QWidget* child = w, *p = w->parentWidget(); p; child = p, p = p->parentWidget()) {
    if (auto* stack = qobject_cast<QStackedWidget*>(p)) {
      if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
        const int i = tabs->indexOf(child);
        if (i >= 0 && (!tabs->isTabEnabled(i) || !tabs->isTabVisible(i))) return false;
        if (i >= 0) ClickTab(tabs, i);
      } else {
        stack->setCurrentWidget(child);
      }
    }
    if (p->isWindow()) break;
  }
  return w->isVisible() && w->isEnabled();
}

// The widget the keys go to.
inline QWidget* FocusWidget() { return QApplication::focusWidget(); }

// The field clicked into where its text is, as a user gives it the focus; false when the click
// left the focus elsewhere.
inline bool ClickInto(QWidget* field) {
  field_walk::ClickWhereTheTextIs(field);
  QWidget* f = FocusWidget();
  return f && (f == field || field->isAncestorOf(f) || f->focusProxy() == field || field->focusProxy() == f);
}

// Keys typed into the focused widget: its text selected (Home, then Shift+End), cleared, then
// `text` key by key.
inline void Keys(const QString& text) {
  QWidget* f = FocusWidget();
  if (!f) return;
  QTest::keyClick(f, Qt::Key_Home);
  QTest::keyClick(FocusWidget(), Qt::Key_End, Qt::ShiftModifier);
  QTest::keyClick(FocusWidget(), Qt::Key_Backspace);
  for (const QChar c : text) {
    if (c.unicode() < 0x80) {
      QTest::keyClicks(FocusWidget(), QString(c));
    } else {  // a letter of no ASCII key ("ö"): its key event carries the text
      QTest::sendKeyEvent(QTest::Press, FocusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
      QTest::sendKeyEvent(QTest::Release, FocusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
}

// The field clicked into and `text` typed, as a user types it.
inline void Type(QWidget* field, const QString& text) {
  EXPECT_TRUE(ClickInto(field)) << "a click does not give the field the focus";
  Keys(text);
}

// An entry of a list chosen as a user chooses it: the list opened by a click, the entry reached
// with the arrow keys and taken with Enter (a click into the list just opened would count as the
// opening click's release).
inline void ChooseEntry(QComboBox* list, int index) {
  BringForward(list);
  QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, list->rect().center());
  QCoreApplication::processEvents();
  QAbstractItemView* view = list->view();
  if (!view->isVisible()) list->showPopup();
  QTest::keyClick(view, Qt::Key_Home);
  for (int i = 0; i < index; ++i) QTest::keyClick(view, Qt::Key_Down);
  QTest::keyClick(view, Qt::Key_Return);
  QCoreApplication::processEvents();
  if (view->isVisible()) list->hidePopup();
}

// A button or box clicked as a user clicks it: a push button in its middle, a check box or radio
// button on its mark (a wide one takes no click right of its text).
inline void Click(QAbstractButton* b) {
  BringForward(b);
  const bool marked = qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b);
  const QPoint at = marked ? QPoint(std::min(b->height() / 2, b->width() / 2), b->height() / 2) : b->rect().center();
  QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, at);
  QCoreApplication::processEvents();
}

// A key (Enter, Up, Tab) pressed in the focused widget.
inline void Press(Qt::Key key) {
  if (QWidget* f = FocusWidget()) QTest::keyClick(f, key);
  QCoreApplication::processEvents();
}

struct TWalked {
  int fields = 0;   // fields typed into
  int clicks = 0;   // button clicks met with a refused text
  int taken = 0;    // texts typed that the field took
};

// `name` names the window in failures; `skip` leaves out buttons the walk must not press.
inline void WalkNumberFields(QWidget* window, TFakeHost& host, const std::string& name, TWalked& walked,
                             const std::function<bool(QAbstractButton*)>& skip = {}) {
  window->show();
  window->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(window)) << name;
  for (QAbstractSpinBox* field : window->findChildren<QAbstractSpinBox*>()) {
    SCOPED_TRACE(name + " " + field->objectName().toStdString() + " \"" +
                 NumberFieldCaption(field).toStdString() + "\"");
    EXPECT_TRUE(IsNumberField(field)) << "a field that is not the program's number field";
    EXPECT_FALSE(NumberFieldCaption(field).isEmpty()) << "its messages would name no field";
    if (!IsNumberField(field) || !BringForward(field)) continue;
    ++walked.fields;
    for (const QString& typed : RefusedTexts(field)) {
      SCOPED_TRACE(typed.toStdString());
      const QString before = Bare(field);
      const double value = field->property("value").toDouble();
      // Ended by Enter.
      Type(field, typed);
      EXPECT_EQ(Bare(field), typed) << "a key was dropped";
      host.shown.clear();
      Press(Qt::Key_Return);
      ASSERT_EQ(host.shown.size(), 1u) << "Enter";
      EXPECT_NE(host.shown[0].text.find(NumberFieldCaption(field).toStdString()), std::string::npos)
          << host.shown[0].text;
      EXPECT_EQ(Bare(field), before);
      EXPECT_EQ(field->property("value").toDouble(), value);
      // Met by a click on each button.
      for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || !b->isEnabled() || field->isAncestorOf(b) || (skip && skip(b))) continue;
        for (const bool onePass : {false, true}) {
          SCOPED_TRACE(b->objectName().toStdString() + " \"" + b->text().toStdString() + "\"" +
                       (onePass ? " in one pass" : ""));
          if (!BringForward(field)) break;
          window->activateWindow();
          Type(field, typed);
          ASSERT_EQ(Bare(field), typed);
          host.shown.clear();
          QSignalSpy clicked(b, &QAbstractButton::clicked);
          const QPoint at = b->rect().center();
          if (onePass) {
            QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, at);
          } else {
            QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, at);
            QCoreApplication::processEvents();
            QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, at);
          }
          QCoreApplication::processEvents();
          ++walked.clicks;
          EXPECT_EQ(clicked.count(), 0) << "the click went through";
          ASSERT_EQ(host.shown.size(), 1u);
          EXPECT_NE(host.shown[0].text.find(NumberFieldCaption(field).toStdString()), std::string::npos)
              << host.shown[0].text;
          EXPECT_NE(host.shown[0].text.find("Es wurde nichts gesendet."), std::string::npos) << host.shown[0].text;
          EXPECT_EQ(Bare(field), before);
          EXPECT_EQ(field->property("value").toDouble(), value);
        }
      }
    }
  }
  host.shown.clear();
}

// Types each text the field must take (AcceptedTexts) key by key and ends it with Enter: every key
// stays, the field takes the value the text writes, and nothing is said. Values taken may reach
// the device (a window that sends on a change); the caller puts nothing on that.
inline void WalkAcceptedTexts(QWidget* window, TFakeHost& host, const std::string& name, TWalked& walked) {
  window->show();
  window->activateWindow();
  for (QAbstractSpinBox* field : window->findChildren<QAbstractSpinBox*>()) {
    if (!IsNumberField(field) || !BringForward(field)) continue;
    SCOPED_TRACE(name + " " + field->objectName().toStdString() + " \"" + NumberFieldCaption(field).toStdString() + "\"");
    for (const auto& [typed, value] : AcceptedTexts(field)) {
      SCOPED_TRACE(typed.toStdString());
      if (!field->isEnabled() || !field->isVisible()) break;
      Type(field, typed);
      EXPECT_EQ(Bare(field), typed) << "a key was dropped";
      host.shown.clear();
      Press(Qt::Key_Return);
      EXPECT_TRUE(host.shown.empty()) << host.shown.front().text;
      EXPECT_NEAR(field->property("value").toDouble(), value, 1e-9) << "the field took another number";
      ++walked.taken;
    }
  }
  host.shown.clear();
}

}  // namespace number_walk
