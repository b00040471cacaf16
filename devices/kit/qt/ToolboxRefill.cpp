/*
 * Writes device values into Qt input controls while leaving alone the ones the user is working on.
 * The setters ask Skip, which asks Editing about open lists, held sliders and keyboard focus; a
 * skipped control marks the refill incomplete. Taken puts a dynamic property on a control that
 * cancels the focus rule, and an event filter clears it at the next key.
 */
#include "ToolboxRefill.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QSpinBox>

namespace {

constexpr const char* kTaken = "qxRefillTaken";
constexpr const char* kWatch = "qxRefillTakenWatch";

// Takes the mark off its control at the control's next key.
class TakenWatch : public QObject {
 public:
  explicit TakenWatch(QWidget* control) : QObject(control), control_(control) {
    setObjectName(QString::fromLatin1(kWatch));
    control->installEventFilter(this);
    // Keys go to the widget with the focus, which may be a child of the control, so the children
    // are watched too. Only children that exist at this moment are covered.
    for (QWidget* w : control->findChildren<QWidget*>()) w->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::InputMethod) control_->setProperty(kTaken, false);
    return QObject::eventFilter(watched, e);
  }

 private:
  QWidget* control_;
};

}  // namespace

// was_ is read before the flag is set, so refills can nest: the inner one restores true, the outer
// one the value from before.
TQXToolboxRefill::TQXToolboxRefill(bool& filling) : filling_(filling), was_(filling) { filling_ = true; }

TQXToolboxRefill::~TQXToolboxRefill() { filling_ = was_; }

bool TQXToolboxRefill::Editing(const QWidget* control) {
  if (!control) return false;
  if (const auto* box = qobject_cast<const QComboBox*>(control)) {
    if (box->view() && box->view()->isVisible()) return true;
    if (!box->isEditable()) return false;  // a closed list takes each choice at once
  }
  // A slider is judged by its handle alone; focus and the taken mark play no part.
  if (const auto* slider = qobject_cast<const QAbstractSlider*>(control)) return slider->isSliderDown();
  const QWidget* focus = QApplication::focusWidget();
  if (!focus || (focus != control && !control->isAncestorOf(focus))) return false;
  return !control->property(kTaken).toBool();
}

void TQXToolboxRefill::Taken(QWidget* control) {
  if (!control) return;
  if (!control->findChild<QObject*>(QString::fromLatin1(kWatch), Qt::FindDirectChildrenOnly)) new TakenWatch(control);
  control->setProperty(kTaken, true);
}

bool TQXToolboxRefill::Skip(const QWidget* control) {
  if (!Editing(control)) return false;
  // Stays false for the rest of this refill, even if later controls are set.
  complete_ = false;
  return true;
}

void TQXToolboxRefill::Set(QSpinBox* box, int value) {
  if (!Skip(box)) box->setValue(value);
}

void TQXToolboxRefill::Set(QDoubleSpinBox* box, double value) {
  if (!Skip(box)) box->setValue(value);
}

void TQXToolboxRefill::Set(QComboBox* box, int index) {
  if (!Skip(box)) box->setCurrentIndex(index);
}

void TQXToolboxRefill::Set(QAbstractSlider* slider, int value) {
  if (!Skip(slider)) slider->setValue(value);
}

void TQXToolboxRefill::SetItems(QComboBox* box, const QStringList& items, int index) {
  if (Skip(box)) return;
  bool same = box->count() == items.size();
  for (int i = 0; same && i < box->count(); ++i) same = box->itemText(i) == items[i];
  if (!same) {
    box->clear();
    box->addItems(items);
  }
  // Needed after a refill of the list too, because clear() drops the selection.
  box->setCurrentIndex(index);
}
