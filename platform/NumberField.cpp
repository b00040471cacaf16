#include "NumberField.h"

#include "HostServices.h"
#include "platform/QtText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QSpinBox>
#include <QTimer>

#include <cmath>
#include <type_traits>

namespace {

constexpr const char* kCaption = "qxNumberCaption";
constexpr const char* kChannel = "qxNumberChannel";
constexpr const char* kDropPress = "qxNumberDropPress";
constexpr int kLongestText = 18;  // longer texts are no number a field can take

// What the text a field shows is, measured against what the field takes.
enum class Verdict { Same, Takes, Outside, Finer, NotANumber };

// Told once the event that ended the edit is over; a field released meanwhile (its window closed
// by a device change) still has its number told.
void Tell(const QString& text) {
  QTimer::singleShot(0, qApp, [text] { ShowMessageBox(TMsgKind::Warning, S(text), "Quorvix", mbOK); });
}

class INumberField {
 public:
  virtual ~INumberField() = default;
  virtual QAbstractSpinBox* Box() = 0;
  // The text shown, judged.
  virtual Verdict Judge() const = 0;
  // What the message names for a refused text.
  virtual QString Refusal(Verdict v) const = 0;
  // Shows the value again (the text typed is dropped).
  virtual void Revert() = 0;

  // A button is pressed while the field's edit is open: true drops the press.
  bool AtPress() {
    const Verdict v = Judge();
    if (v == Verdict::Same) return false;
    if (v == Verdict::Takes) {
      Box()->interpretText();
      return false;
    }
    const QString text = Refusal(v) + QStringLiteral("\n\n") + QCoreApplication::translate("TQXNumberField", "Es wurde nichts gesendet.");
    Revert();
    Tell(text);
    return true;
  }
  // The edit ends without a button (Enter, the focus elsewhere, the window closed).
  void EndEdit() {
    const Verdict v = Judge();
    if (v == Verdict::Same) return;
    if (v == Verdict::Takes) {
      Box()->interpretText();
      return;
    }
    if (v != Verdict::NotANumber) Tell(Refusal(v));
    Revert();
  }
};

INumberField* FieldOf(QWidget* w) {
  for (; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
    if (auto* f = dynamic_cast<INumberField*>(w)) return f;
    if (qobject_cast<QAbstractSpinBox*>(w)) return nullptr;
  }
  return nullptr;
}

// Drops the press on a button that the field has refused for (the focus went to the button
// first), and judges the open edit of a field at a press on a button that takes no focus or at
// its shortcut.
class TQXNumberPressGuard : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    const QEvent::Type t = e->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick && t != QEvent::Shortcut) return false;
    auto* button = qobject_cast<QAbstractButton*>(o);
    if (!button) return false;
    if (t != QEvent::Shortcut && static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton) return false;
    if (button->property(kDropPress).toBool()) {
      button->setProperty(kDropPress, false);
      return true;
    }
    if (!button->isEnabled()) return false;
    INumberField* field = FieldOf(button->window()->focusWidget());
    return field && field->AtPress();
  }
};

void InstallPressGuard() {
  static QPointer<QObject> guard;
  if (guard || !qApp) return;
  guard = new TQXNumberPressGuard(qApp);
  qApp->installEventFilter(guard);
}

QString Bare(const QString& text, const QString& prefix, const QString& suffix) {
  QString t = text;
  if (!prefix.isEmpty() && t.startsWith(prefix)) t.remove(0, prefix.size());
  if (!suffix.isEmpty() && t.endsWith(suffix)) t.chop(suffix.size());
  return t.trimmed();
}

QString Plain(QString caption) {
  caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  caption.remove(QLatin1Char('&'));
  caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  caption = caption.trimmed();
  while (caption.endsWith(QLatin1Char(':'))) caption.chop(1);
  return caption.trimmed();
}

// A label's text, or a check box's that switches the field on.
QString LabelText(QLayoutItem* item) {
  QWidget* w = item ? item->widget() : nullptr;
  if (auto* label = qobject_cast<QLabel*>(w)) return Plain(label->text());
  if (auto* check = qobject_cast<QAbstractButton*>(w); check && check->isCheckable()) return Plain(check->text());
  return {};
}

// The caption of the item at `index` of `layout`: its form row's label, the label left of it in a
// grid, the label before it in a box.
QString CaptionAt(QLayout* layout, int index) {
  QLayoutItem* item = layout->itemAt(index);
  if (auto* form = qobject_cast<QFormLayout*>(layout)) {
    QWidget* label = item->widget() ? form->labelForField(item->widget()) : form->labelForField(item->layout());
    if (auto* l = qobject_cast<QLabel*>(label)) return Plain(l->text());
    return {};
  }
  if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    for (int c = column - 1; c >= 0; --c) {
      QLayoutItem* left = grid->itemAtPosition(row, c);
      if (!left) continue;
      return LabelText(left);
    }
    return {};
  }
  if (qobject_cast<QBoxLayout*>(layout)) {
    for (int i = index - 1; i >= 0; --i) {
      QLayoutItem* before = layout->itemAt(i);
      if (before->spacerItem()) continue;
      return LabelText(before);
    }
  }
  return {};
}

// Searches `layout` and its nested layouts for `w`; `found` tells whether it was there.
QString CaptionIn(QLayout* layout, const QWidget* w, bool* found) {
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == w) {
      *found = true;
      return CaptionAt(layout, i);
    }
    if (QLayout* inner = item->layout()) {
      const QString c = CaptionIn(inner, w, found);
      if (*found) return c.isEmpty() ? CaptionAt(layout, i) : c;
    }
  }
  return {};
}

template <class TSpin>
class TQXNumberField : public TSpin, public INumberField {
 public:
  explicit TQXNumberField(QWidget* parent) : TSpin(parent) {
    InstallPressGuard();
    this->setKeyboardTracking(false);  // a number is taken when its edit ends, never half typed
    this->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  }
  void SetStep(int step) { step_ = std::max(1, step); }

  QAbstractSpinBox* Box() override { return this; }

  QValidator::State validate(QString& text, int& pos) const override {
    const QValidator::State s = TSpin::validate(text, pos);
    if (s == QValidator::Acceptable) {
      double v = 0;
      int decimals = 0;
      return Parse(Bare(text, this->prefix(), this->suffix()), &v, &decimals) && Finer(v, decimals)
                 ? QValidator::Intermediate
                 : s;
    }
    if (s == QValidator::Intermediate) return s;
    // A sign alone starts a number below the minimum.
    const QString bare = Bare(text, this->prefix(), this->suffix());
    if (bare == this->locale().negativeSign() || bare == QStringLiteral("-")) return QValidator::Intermediate;
    // A number beyond the limits or finer than the field takes stays for the end of the edit.
    double v = 0;
    int decimals = 0;
    return Parse(bare, &v, &decimals) ? QValidator::Intermediate : QValidator::Invalid;
  }

  Verdict Judge() const override {
    const QString bare = Bare(this->text(), this->prefix(), this->suffix());
    if (bare == this->textFromValue(this->value())) return Verdict::Same;
    double v = 0;
    int decimals = 0;
    if (!Parse(bare, &v, &decimals)) return Verdict::NotANumber;
    if (v < this->minimum() || v > this->maximum()) return Verdict::Outside;
    if (Finer(v, decimals)) return Verdict::Finer;
    return Verdict::Takes;
  }

  QString Refusal(Verdict v) const override {
    const QString caption = NumberFieldCaption(this);
    const QString channel = NumberFieldChannel(this);
    QString lead;
    if (!caption.isEmpty())
      lead = (channel.isEmpty() ? QStringLiteral("\"%1\": ").arg(caption)
                                : QStringLiteral("%1, \"%2\": ").arg(channel, caption));
    QString shown = Bare(this->text(), this->prefix(), this->suffix());
    if (shown.isEmpty()) shown = QStringLiteral("\"\"");
    if (v == Verdict::Finer) {
      QString step;
      if constexpr (std::is_same_v<TSpin, QSpinBox>) step = QString::number(step_);
      else step = this->textFromValue(std::pow(10.0, -this->decimals()));
      return lead + QCoreApplication::translate("TQXNumberField", "%1 nimmt das Gerät nicht: das Feld nimmt Schritte von %2 zwischen %3 und %4.")
                        .arg(shown, step, this->textFromValue(this->minimum()), this->textFromValue(this->maximum()));
    }
    return lead + QCoreApplication::translate("TQXNumberField", "%1 liegt außerhalb der Grenzen %2 bis %3.")
                      .arg(shown, this->textFromValue(this->minimum()), this->textFromValue(this->maximum()));
  }

  void Revert() override { this->setValue(this->value()); }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      EndEdit();
      this->selectAll();
    }
    TSpin::keyPressEvent(e);
  }
  void focusOutEvent(QFocusEvent* e) override {
    // A press on a button of the window took the focus: the press judges the text (the guard
    // drops the press that comes next when the text was refused).
    auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    if (e->reason() == Qt::MouseFocusReason && button && button->window() == this->window()) {
      if (AtPress()) {
        button->setProperty(kDropPress, true);
        QPointer<QAbstractButton> b(button);
        QTimer::singleShot(0, button, [b] {
          if (b) b->setProperty(kDropPress, false);
        });
      }
    } else {
      EndEdit();
    }
    TSpin::focusOutEvent(e);
  }

 private:
  // A number in the field's notation: its value and its count of decimals.
  bool Parse(const QString& bare, double* value, int* decimals) const {
    if (bare.isEmpty() || bare.size() > kLongestText) return false;
    bool ok = false;
    if constexpr (std::is_same_v<TSpin, QSpinBox>) {
      for (qsizetype i = 0; i < bare.size(); ++i)
        if (!bare[i].isDigit() && !(i == 0 && bare[i] == u'-')) return false;
      *value = static_cast<double>(bare.toLongLong(&ok));
      *decimals = 0;
    } else {
      *value = this->locale().toDouble(bare, &ok);
      const qsizetype point = bare.indexOf(this->locale().decimalPoint());
      *decimals = point < 0 ? 0 : static_cast<int>(bare.size() - point - 1);
    }
    return ok;
  }
  bool Finer(double v, int decimals) const {
    if constexpr (std::is_same_v<TSpin, QSpinBox>) {
      return step_ > 1 && std::llround(v) % step_ != 0;
    } else {
      return decimals > this->decimals();
    }
  }

  int step_ = 1;
};

}  // namespace

QSpinBox* NumberSpin(QWidget* parent, int lo, int hi, int value, const char* name, int step) {
  auto* s = new TQXNumberField<QSpinBox>(parent);
  if (name) s->setObjectName(QString::fromLatin1(name));
  s->SetStep(step);
  s->setSingleStep(std::max(1, step));
  s->setRange(lo, hi);
  s->setValue(value);
  return s;
}

QDoubleSpinBox* NumberDoubleSpin(QWidget* parent, double lo, double hi, int decimals, double value, const char* name) {
  auto* s = new TQXNumberField<QDoubleSpinBox>(parent);
  if (name) s->setObjectName(QString::fromLatin1(name));
  s->setDecimals(decimals);
  s->setRange(lo, hi);
  s->setSingleStep(std::pow(10.0, -decimals));
  s->setValue(value);
  return s;
}

void SetNumberCaption(QAbstractSpinBox* field, const QString& caption) {
  if (field) field->setProperty(kCaption, caption);
}

void SetNumberChannel(QWidget* container, const QString& channel) {
  if (container) container->setProperty(kChannel, channel);
}

QString NumberFieldCaption(const QAbstractSpinBox* field) {
  if (!field) return {};
  const QVariant set = field->property(kCaption);
  if (set.isValid()) return set.toString();
  // The label beside the field, or beside the widget that holds it.
  const QWidget* w = field;
  for (int up = 0; up < 3 && w && !w->isWindow(); ++up, w = w->parentWidget()) {
    QWidget* parent = w->parentWidget();
    if (!parent || !parent->layout()) continue;
    bool found = false;
    const QString c = CaptionIn(parent->layout(), w, &found);
    if (!c.isEmpty()) return c;
  }
  for (const QLabel* l : field->window()->findChildren<QLabel*>())
    if (l->buddy() == field) return Plain(l->text());
  for (const QWidget* p = field->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
    if (const auto* box = qobject_cast<const QGroupBox*>(p); box && !Plain(box->title()).isEmpty())
      return Plain(box->title());
  return {};
}

QString NumberFieldChannel(const QAbstractSpinBox* field) {
  for (const QWidget* p = field; p; p = p->isWindow() ? nullptr : p->parentWidget()) {
    const QVariant c = p->property(kChannel);
    if (c.isValid()) return c.toString();
  }
  return {};
}

bool IsNumberField(const QWidget* w) { return dynamic_cast<const INumberField*>(w) != nullptr; }

void EndNumberEdit(QWidget* window) {
  if (!window) return;
  if (INumberField* f = FieldOf(window->focusWidget())) f->EndEdit();
}
