#include "platform/input/FieldInput.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QScrollBar>

namespace field_input {
namespace {

constexpr const char* kNameBoxProperty = "qxNameBox";
constexpr const char* kUserFocusProperty = "qxUserFocus";
constexpr const char* kFilterName = "qxFieldInput";

bool IsField(const QObject* o) {
  if (qobject_cast<const QAbstractSpinBox*>(o) || qobject_cast<const QComboBox*>(o)) return true;
  return qobject_cast<const QAbstractSlider*>(o) && !qobject_cast<const QScrollBar*>(o);
}

// The focus is in the field (on it, or on its inner edit), in the active window, and the user put
// it there: a window that opens with the focus on its first field has not given that field the wheel.
bool HasUserFocus(const QWidget* field) {
  const QWidget* f = QApplication::focusWidget();
  return f && (f == field || field->isAncestorOf(f)) && field->property(kUserFocusProperty).toBool();
}

// Keeps whether the user gave the field its focus: a click, Tab or a label's shortcut does (and a
// click or a key into the field that holds the focus); a window opening with the focus on the
// field, or the program, does not. Focus that goes to the field's open list or to another window
// and comes back is the same focus.
void FollowFocus(QWidget* field, const QFocusEvent* e) {
  const Qt::FocusReason r = e->reason();
  if (e->gotFocus()) {
    if (r == Qt::MouseFocusReason || r == Qt::TabFocusReason || r == Qt::BacktabFocusReason ||
        r == Qt::ShortcutFocusReason)
      field->setProperty(kUserFocusProperty, true);
  } else if (r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason && !QApplication::activePopupWidget()) {
    field->setProperty(kUserFocusProperty, false);
  }
}

// The field as the rules want it: no focus by the wheel; an editable value box without completion.
// Run whenever the field may have changed since (polished, shown, focused, typed into): a box made
// editable later gets a new edit with a new completer.
void Tame(QWidget* field) {
  if (field->focusPolicy() == Qt::WheelFocus) field->setFocusPolicy(Qt::StrongFocus);
  if (auto* box = qobject_cast<QComboBox*>(field); box && box->isEditable() && box->completer() && !IsNameBox(box))
    box->setCompleter(nullptr);
}

class TFieldInputFilter : public QObject {
 public:
  explicit TFieldInputFilter(QObject* parent) : QObject(parent) { setObjectName(kFilterName); }

  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::FocusIn:
      case QEvent::FocusOut:
        if (o->isWidgetType())
          if (QWidget* field = FieldOf(static_cast<QWidget*>(o))) {
            FollowFocus(field, static_cast<QFocusEvent*>(e));
            Tame(field);
          }
        return false;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
        // A click into the field that already holds the focus (the one its window opened with), or
        // keys typed into it: the user works in it now.
        if (o->isWidgetType())
          if (QWidget* field = FieldOf(static_cast<QWidget*>(o))) {
            if (field->hasFocus()) field->setProperty(kUserFocusProperty, true);
            Tame(field);
          }
        return false;
      case QEvent::Polish:
      case QEvent::Show:
        if (o->isWidgetType())
          if (QWidget* field = FieldOf(static_cast<QWidget*>(o))) Tame(field);
        return false;
      case QEvent::Wheel:
        // Not taken here, the wheel goes on to the field's parents: the list or page that holds
        // the field scrolls.
        if (IsField(o) && !HasUserFocus(static_cast<QWidget*>(o))) {
          e->ignore();
          return true;
        }
        return false;
      default: return false;
    }
  }
};

}  // namespace

bool Installed() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && app->findChild<QObject*>(kFilterName, Qt::FindDirectChildrenOnly);
}

void Install(QCoreApplication* app) {
  if (!app || app != QCoreApplication::instance() || Installed()) return;
  app->installEventFilter(new TFieldInputFilter(app));
}

void NameBox(QComboBox* box) { box->setProperty(kNameBoxProperty, true); }

bool IsNameBox(const QComboBox* box) { return box->property(kNameBoxProperty).toBool(); }

QWidget* FieldOf(QWidget* w) {
  if (!w) return nullptr;
  if (IsField(w)) return w;
  QWidget* p = w->parentWidget();
  if (p && qobject_cast<QLineEdit*>(w) && IsField(p)) return p;
  return nullptr;
}

}  // namespace field_input
