/*
 * Puts a captioned spin box into a menu row and ties it to a value the program holds. A change by
 * the user goes to Apply, then Held is read back, so the field ends up showing what the program
 * kept. Finishing the edit, or Enter on an empty field, reads Held back as well.
 */
#include "MenuNumberField.h"

#include "NumberField.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QWidgetAction>
#include <cmath>

namespace {

// Enter on an empty field shows the value held and goes no further.
class TEmptyEnter : public QObject {
 public:
  TEmptyEnter(QAbstractSpinBox* field, std::function<void()> show)
      : QObject(field), field_(field), show_(std::move(show)) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    QString text = field_->text();
    // text() includes prefix and suffix, so a field with a unit would never look empty; cleanText
    // leaves them out.
    if (auto* s = qobject_cast<QSpinBox*>(field_)) text = s->cleanText();
    if (auto* d = qobject_cast<QDoubleSpinBox*>(field_)) text = d->cleanText();
    if (!text.trimmed().isEmpty()) return false;
    show_();
    // Swallows the key before the field can handle it.
    return true;
  }

 private:
  QAbstractSpinBox* field_;
  std::function<void()> show_;
};

// The field's row in the menu: an Enter the field passes on stops here, the menu does not act on it.
class TFieldRow : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) e->accept();
    else QWidget::keyPressEvent(e);
  }
};

}  // namespace

void ShowMenuNumber(QAbstractSpinBox* field, double value) {
  // Without the blocker, setValue would emit valueChanged and send the program's own value back
  // through Apply.
  const QSignalBlocker quiet(field);
  if (auto* s = qobject_cast<QSpinBox*>(field)) s->setValue(static_cast<int>(std::lround(value)));
  else if (auto* d = qobject_cast<QDoubleSpinBox*>(field)) d->setValue(value);
}

QWidgetAction* AddMenuNumberField(QMenu* menu, QAbstractSpinBox* field, QLabel* caption, TMenuNumber number) {
  auto* holder = new TFieldRow(menu);
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(24, 2, 8, 2);
  caption->setParent(holder);
  field->setParent(holder);
  row->addWidget(caption);
  row->addWidget(field, 1);
  auto* a = new QWidgetAction(menu);
  a->setDefaultWidget(holder);
  menu->addAction(a);
  SetNumberOfProgram(field);

  auto show = [field, held = number.Held] {
    // When Held gives no value, the field keeps what it shows.
    if (const std::optional<double> v = held()) ShowMenuNumber(field, *v);
  };
  // Values shown from the program come without the signal: each one here is the user's.
  auto changed = [field, show, apply = number.Apply] {
    // Reading the property lets one handler serve both spin box types.
    apply(field->property("value").toDouble());
    // If Apply limits an entered 50 to 40, the field changes to 40 here.
    show();
  };
  if (auto* s = qobject_cast<QSpinBox*>(field)) QObject::connect(s, &QSpinBox::valueChanged, field, changed);
  else if (auto* d = qobject_cast<QDoubleSpinBox*>(field))
    QObject::connect(d, &QDoubleSpinBox::valueChanged, field, changed);
  field->installEventFilter(new TEmptyEnter(field, show));
  QObject::connect(field, &QAbstractSpinBox::editingFinished, field, show);
  return a;
}
