#include "UserEdits.h"

#include "NumberField.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

void TQXUserEdits::Mark(QWidget* control) {
  edited_.insert(control);
  if (Changed) Changed(control);
}

void TQXUserEdits::Watch(QAbstractSpinBox* field) {
  // The field outlives this watch while its window is taken apart.
  OnNumberEdited(field, [self = QPointer<TQXUserEdits>(this), field] {
    if (self) self->Mark(field);
  });
  connect(field, &QObject::destroyed, this, [this, field] { edited_.erase(field); });
}

void TQXUserEdits::Watch(QAbstractSlider* slider) {
  // A drag, a key or a click on the groove: the action comes before the slider takes its value, so
  // that its value handlers see the mark; the change is told once the value is set (also a move
  // to where it stood).
  connect(slider, &QAbstractSlider::actionTriggered, this, [this, slider] { edited_.insert(slider); });
  connect(slider, &QAbstractSlider::actionTriggered, this, [this, slider] {
    if (Changed && Edited(slider)) Changed(slider);
  }, Qt::QueuedConnection);
  connect(slider, &QObject::destroyed, this, [this, slider] { edited_.erase(slider); });
}

void TQXUserEdits::Watch(QAbstractButton* button) {
  connect(button, &QAbstractButton::clicked, this, [this, button] { Mark(button); });
  connect(button, &QObject::destroyed, this, [this, button] { edited_.erase(button); });
}

void TQXUserEdits::Watch(QComboBox* list) {
  connect(list, &QComboBox::activated, this, [this, list] { Mark(list); });
  connect(list, &QObject::destroyed, this, [this, list] { edited_.erase(list); });
}

void TQXUserEdits::Watch(QLineEdit* text) {
  connect(text, &QLineEdit::textEdited, this, [this, text] { Mark(text); });
  connect(text, &QObject::destroyed, this, [this, text] { edited_.erase(text); });
}
