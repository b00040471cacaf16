#include "ToolboxRefill.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>

TQXToolboxRefill::TQXToolboxRefill(bool& filling) : filling_(filling), was_(filling) { filling_ = true; }

TQXToolboxRefill::~TQXToolboxRefill() { filling_ = was_; }

bool TQXToolboxRefill::Editing(const QWidget* control) {
  if (!control) return false;
  if (const auto* box = qobject_cast<const QComboBox*>(control)) {
    if (box->view() && box->view()->isVisible()) return true;
    if (!box->isEditable()) return false;  // a closed list takes each choice at once
  }
  if (const auto* slider = qobject_cast<const QAbstractSlider*>(control)) return slider->isSliderDown();
  const QWidget* focus = QApplication::focusWidget();
  return focus && (focus == control || control->isAncestorOf(focus));
}

bool TQXToolboxRefill::Skip(const QWidget* control) {
  if (!Editing(control)) return false;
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
  box->setCurrentIndex(index);
}
