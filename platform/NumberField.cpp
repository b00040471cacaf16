#include "NumberField.h"

#include "HostServices.h"
#include "platform/QtText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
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

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

namespace {

constexpr const char* kCaption = "qxNumberCaption";
constexpr const char* kChannel = "qxNumberChannel";
constexpr const char* kProgram = "qxNumberOfProgram";
constexpr const char* kDropPress = "qxNumberDropPress";
constexpr const char* kCancel = "qxNumberCancel";
constexpr const char* kEmptyZero = "qxNumberEmptyIsZero";
constexpr int kLongestText = 18;  // longer texts are no number a field can take

// What the text a field shows is, measured against what the field takes.
enum class Verdict { Same, Takes, Outside, Finer, NotANumber };

// The value of a property set on the field or a widget holding it, up to its window.
QVariant Inherited(const QWidget* field, const char* name) {
  for (const QWidget* p = field; p; p = p->isWindow() ? nullptr : p->parentWidget()) {
    const QVariant v = p->property(name);
    if (v.isValid()) return v;
  }
  return {};
}

bool Refused(Verdict v) { return v != Verdict::Same && v != Verdict::Takes; }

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
  // True when the user typed into the text since the field last showed a value.
  virtual bool Typed() const = 0;
  virtual void Untyped() = 0;

  // The window is cancelled: the text typed goes without a word, the field shows its value.
  void Drop() {
    Revert();
    Untyped();
  }

  // A button is pressed while the field's edit is open: true drops the press.
  bool AtPress() {
    const Verdict v = Judge();
    if (v == Verdict::Same || v == Verdict::Takes) {
      Take(v);
      return false;
    }
    const QString nothing = Inherited(Box(), kProgram).toBool()
                                ? QCoreApplication::translate("TQXNumberField", "Es wurde nichts übernommen.")
                                : QCoreApplication::translate("TQXNumberField", "Es wurde nichts gesendet.");
    const QString text = Refusal(v) + QStringLiteral("\n\n") + nothing;
    Revert();
    Tell(text);
    return true;
  }
  // The edit ends without a button (Enter, the focus elsewhere, the window closed).
  void EndEdit() {
    const Verdict v = Judge();
    if (v == Verdict::Same || v == Verdict::Takes) {
      Take(v);
      return;
    }
    Tell(Refusal(v));
    Revert();
  }
  void Edited() {
    for (const auto& e : edited_) e();
  }
  std::vector<std::function<void()>> edited_;

 private:
  // A number the field takes ends the edit: typed, it is the user's (also when it is the number
  // shown).
  void Take(Verdict v) {
    const bool typed = Typed();
    if (v == Verdict::Takes) Box()->interpretText();
    Untyped();
    if (typed || v == Verdict::Takes) Edited();
  }
};

INumberField* FieldOf(QWidget* w) {
  for (; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
    if (auto* f = dynamic_cast<INumberField*>(w)) return f;
    if (qobject_cast<QAbstractSpinBox*>(w)) return nullptr;
  }
  return nullptr;
}

// A button that cancels its window: a dialog button box's reject button, or one marked so.
bool IsCancel(const QAbstractButton* button) {
  if (button->property(kCancel).toBool()) return true;
  const auto* box = qobject_cast<const QDialogButtonBox*>(button->parentWidget());
  return box && box->buttonRole(const_cast<QAbstractButton*>(button)) == QDialogButtonBox::RejectRole;
}

// Drops the press on a button that the field has refused for (the focus went to the button
// first), and judges the open edit of a field at a press on a button that takes no focus or at
// its shortcut. A cancel (the window's cancel button, Escape or the close of a dialog) drops the
// open edit instead: nothing typed there is judged or taken.
class TQXNumberPressGuard : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    const QEvent::Type t = e->type();
    if (t == QEvent::Close || (t == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)) {
      auto* w = qobject_cast<QWidget*>(o);
      if (!w || !qobject_cast<QDialog*>(w->window())) return false;
      if (INumberField* field = FieldOf(w->window()->focusWidget())) field->Drop();
      return false;
    }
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
    if (field && IsCancel(button)) {
      field->Drop();
      return false;
    }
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

// A text as a user types it. A field with decimals reads "," and "." alike as the decimal point
// (the program's texts are German, the system's locale may not be); a whole-number field reads
// the locale's grouping ("2.200" in German) and a leading "+". `fraction` gets the digits after
// the point without trailing zeros ("1.50" has one). False for any other text.
bool ReadNumber(const QString& bare, bool whole, const QLocale& locale, double* value, int* fraction) {
  if (bare.isEmpty() || bare.size() > kLongestText) return false;
  qsizetype i = 0;
  bool negative = false;
  if (bare[0] == u'+' || bare[0] == u'-' || bare.startsWith(locale.negativeSign()) ||
      bare.startsWith(locale.positiveSign())) {
    negative = bare[0] == u'-' || (bare[0] != u'+' && bare.startsWith(locale.negativeSign()));
    i = 1;
  }
  QString digits;
  QString after;
  if (whole) {
    const QString group = locale.groupSeparator();
    int groupLength = -1;  // digits since the last separator; -1 before the first one
    int lead = 0;
    for (; i < bare.size(); ++i) {
      if (bare[i].isDigit() && bare[i].unicode() < 128) {
        digits += bare[i];
        if (groupLength >= 0) ++groupLength;
        else ++lead;
        continue;
      }
      if (group.isEmpty() || bare.mid(i, group.size()) != group) return false;
      // A separator stands behind one to three digits, then between groups of three.
      if ((groupLength < 0 && (lead < 1 || lead > 3)) || (groupLength >= 0 && groupLength != 3)) return false;
      groupLength = 0;
      i += group.size() - 1;
    }
    if (groupLength >= 0 && groupLength != 3) return false;
  } else {
    bool point = false;
    for (; i < bare.size(); ++i) {
      const QChar c = bare[i];
      if (c.isDigit() && c.unicode() < 128) {
        (point ? after : digits) += c;
      } else if ((c == u'.' || c == u',') && !point) {
        point = true;
      } else {
        return false;
      }
    }
    while (after.endsWith(u'0')) after.chop(1);
  }
  if (digits.isEmpty() && after.isEmpty()) return false;
  bool ok = false;
  const QString plain = (digits.isEmpty() ? QStringLiteral("0") : digits) +
                        (after.isEmpty() ? QString() : QStringLiteral(".") + after);
  const double v = plain.toDouble(&ok);
  if (!ok) return false;
  *value = negative ? -v : v;
  *fraction = static_cast<int>(after.size());
  return true;
}

template <class TSpin>
class TQXNumberField : public TSpin, public INumberField {
  static constexpr bool kWhole = std::is_same_v<TSpin, QSpinBox>;

 public:
  explicit TQXNumberField(QWidget* parent) : TSpin(parent) {
    InstallPressGuard();
    this->setKeyboardTracking(false);  // a number is taken when its edit ends, never half typed
    this->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  }
  QAbstractSpinBox* Box() override { return this; }

  // Every key stays: a text the field does not take waits for the end of the edit.
  QValidator::State validate(QString& text, int&) const override {
    double v = 0;
    int fraction = 0;
    const QString bare = Bare(text, this->prefix(), this->suffix());
    if (bare.isEmpty() && EmptyIsZero())
      return 0 >= this->minimum() && 0 <= this->maximum() ? QValidator::Acceptable : QValidator::Intermediate;
    if (Read(bare, &v, &fraction) && v >= this->minimum() && v <= this->maximum() && !Finer(v, fraction))
      return QValidator::Acceptable;
    return QValidator::Intermediate;
  }
  // Nothing typed is rewritten behind the user's back (the spin box would drop group signs).
  void fixup(QString&) const override {}

  Verdict Judge() const override {
    const QString bare = Bare(this->text(), this->prefix(), this->suffix());
    if (bare == this->textFromValue(this->value())) return Verdict::Same;
    if (bare.isEmpty() && EmptyIsZero())
      return 0 >= this->minimum() && 0 <= this->maximum() ? Verdict::Takes : Verdict::Outside;
    double v = 0;
    int fraction = 0;
    if (!Read(bare, &v, &fraction)) return Verdict::NotANumber;
    if (v < this->minimum() || v > this->maximum()) return Verdict::Outside;
    if (Finer(v, fraction)) return Verdict::Finer;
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
    const QString lo = this->textFromValue(this->minimum());
    const QString hi = this->textFromValue(Most());
    if (v == Verdict::Outside)
      return lead + QCoreApplication::translate("TQXNumberField", "%1 liegt außerhalb der Grenzen %2 bis %3.").arg(shown, lo, hi);
    QString step;
    if constexpr (kWhole) step = QString::number(step_);
    else step = this->textFromValue(std::pow(10.0, -this->decimals()));
    if (v == Verdict::Finer && Wider(shown))
      return lead + QCoreApplication::translate("TQXNumberField", "%1 nimmt das Gerät nicht: es hält die Zahl in höchstens %2 Zeichen, zwischen %3 und %4.")
                        .arg(shown, QString::number(width_), lo, hi);
    if (v == Verdict::Finer && Inherited(this, kProgram).toBool())
      return lead + QCoreApplication::translate("TQXNumberField", "%1 nimmt das Feld nicht: es nimmt Schritte von %2 zwischen %3 und %4.")
                        .arg(shown, step, lo, hi);
    if (v == Verdict::Finer)
      return lead + QCoreApplication::translate("TQXNumberField", "%1 nimmt das Gerät nicht: das Feld nimmt Schritte von %2 zwischen %3 und %4.")
                        .arg(shown, step, lo, hi);
    return lead + QCoreApplication::translate("TQXNumberField", "%1 ist keine Zahl: das Feld nimmt Schritte von %2 zwischen %3 und %4.")
                      .arg(shown, step, lo, hi);
  }

  void Revert() override { this->setValue(this->value()); }
  bool Typed() const override { return this->lineEdit()->isModified(); }
  void Untyped() override { this->lineEdit()->setModified(false); }

 protected:
  using TValue = std::conditional_t<kWhole, int, double>;
  TValue valueFromText(const QString& text) const override {
    double v = 0;
    int fraction = 0;
    const QString bare = Bare(text, this->prefix(), this->suffix());
    if (bare.isEmpty() && EmptyIsZero()) return 0;
    if (!Read(bare, &v, &fraction)) return this->value();
    if constexpr (kWhole) return static_cast<int>(std::llround(v));
    else return v;
  }
  // Up, PageUp and the wheel end the edit first: a text the field does not take is named, and the
  // step is not made. A step lands on a number the device holds: not beyond a soft maximum, and
  // within the device's text width (the nearest number that fits).
  void stepBy(int steps) override {
    const Verdict v = Judge();
    if (Refused(v)) {
      EndEdit();
      return;
    }
    if (v == Verdict::Takes) this->interpretText();
    Untyped();
    const TValue from = this->value();
    const double raw = static_cast<double>(from) + static_cast<double>(steps) * this->singleStep();
    const TValue to = static_cast<TValue>(std::clamp<double>(raw, this->minimum(), this->maximum()));
    const TValue landed = Landing(from, to);
    if (landed == to) {
      TSpin::stepBy(steps);
    } else {
      this->setValue(landed);
      this->selectAll();
    }
    Edited();
  }
  // At a limit the spin box would not step at all and keep a refused text open without a word:
  // such a text lets every step through to stepBy, which names it; a number typed is stepped from
  // (stepBy takes it first).
  QAbstractSpinBox::StepEnabled stepEnabled() const override {
    const Verdict v = Judge();
    if (v != Verdict::Same) return QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    QAbstractSpinBox::StepEnabled e = TSpin::stepEnabled();
    if (this->value() >= Most()) e &= ~QAbstractSpinBox::StepEnabled(QAbstractSpinBox::StepUpEnabled);
    return e;
  }
  // Its page switched away: the spin box would put the value back before the focus leaves.
  void hideEvent(QHideEvent* e) override {
    EndEdit();
    TSpin::hideEvent(e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      const bool refused = Refused(Judge());
      EndEdit();
      this->selectAll();
      if (refused) {
        e->accept();
        return;
      }
    }
    TSpin::keyPressEvent(e);
  }
  void focusOutEvent(QFocusEvent* e) override {
    // A press on a button of the window took the focus: the press judges the text (the guard
    // drops the press that comes next when the text was refused).
    auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    if (e->reason() == Qt::MouseFocusReason && button && button->window() == this->window() && IsCancel(button)) {
      Drop();
    } else if (e->reason() == Qt::MouseFocusReason && button && button->window() == this->window()) {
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
  bool EmptyIsZero() const { return this->property(kEmptyZero).toBool(); }
  bool Read(const QString& bare, double* value, int* fraction) const {
    return ReadNumber(bare, kWhole, this->locale(), value, fraction);
  }
  // The greatest number the field's messages name.
  TValue Most() const {
    if constexpr (kWhole) return soft_ ? std::min(*soft_, this->maximum()) : this->maximum();
    else return this->maximum();
  }
  // Where a step from `from` to `to` lands: a step up stops at a soft maximum (from above it, it
  // does not go up), and a number wider than the device's text becomes the nearest one that fits.
  TValue Landing(TValue from, TValue to) const {
    if constexpr (kWhole) {
      return to > Most() && to > from ? std::max(from, Most()) : to;
    } else {
      if (!Finer(to, Fraction(to, this->decimals()))) return to;
      for (int d = this->decimals() - 1; d >= 0; --d) {
        const double scale = std::pow(10.0, d);
        const double fit = std::clamp(std::round(to * scale) / scale, this->minimum(), this->maximum());
        if (!Finer(fit, Fraction(fit, d))) return fit;
      }
      return to;
    }
  }
  bool Finer(double v, int fraction) const {
    if constexpr (kWhole) {
      return step_ > 1 && std::llround(v) % step_ != 0;
    } else {
      return fraction > this->decimals() || (fraction > 0 && WholeDigits(v) + 1 + fraction > width_);
    }
  }
  // The digits after the point of `v` shown with `decimals`, trailing zeros left out.
  static int Fraction(double v, int decimals) {
    QString t = QString::number(v, 'f', decimals);
    if (!t.contains(u'.')) return 0;
    while (t.endsWith(u'0')) t.chop(1);
    return static_cast<int>(t.size() - t.indexOf(u'.') - 1);
  }
  static int WholeDigits(double v) {
    int n = 1;
    for (double w = std::floor(std::abs(v)); w >= 10; w = std::floor(w / 10)) ++n;
    return n + (v < 0 ? 1 : 0);
  }
  // A number within the decimals that does not fit the device's text.
  bool Wider(const QString& bare) const {
    double v = 0;
    int fraction = 0;
    if constexpr (kWhole) return false;
    else return Read(bare, &v, &fraction) && fraction <= this->decimals() && Finer(v, fraction);
  }

 public:
  void SetStep(int step) { step_ = std::max(1, step); }
  void SetWidth(int width) { width_ = width > 0 ? width : kLongestText; }
  void SetSoft(int most) { soft_ = most; }
  int Greatest() const { return Most(); }

 private:
  int step_ = 1;
  int width_ = kLongestText;
  std::optional<int> soft_;
};

}  // namespace

const char* const kNumberCaptionProperty = kCaption;
const char* const kNumberChannelProperty = kChannel;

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

void SetNumberTextWidth(QDoubleSpinBox* field, int width) {
  if (auto* f = dynamic_cast<TQXNumberField<QDoubleSpinBox>*>(field)) f->SetWidth(width);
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

QString NumberFieldChannel(const QAbstractSpinBox* field) { return Inherited(field, kChannel).toString(); }

void SetNumberCancel(QAbstractButton* button) {
  if (button) button->setProperty(kCancel, true);
}

void SetNumberEmptyIsZero(QAbstractSpinBox* field) {
  if (field) field->setProperty(kEmptyZero, true);
}

void SetNumberOfProgram(QWidget* container) {
  if (container) container->setProperty(kProgram, true);
}

bool IsNumberField(const QWidget* w) { return dynamic_cast<const INumberField*>(w) != nullptr; }

void OnNumberEdited(QAbstractSpinBox* field, std::function<void()> edited) {
  if (auto* f = dynamic_cast<INumberField*>(field); f && edited) f->edited_.push_back(std::move(edited));
}

void SetNumberSoftMaximum(QSpinBox* field, int maximum) {
  if (auto* f = dynamic_cast<TQXNumberField<QSpinBox>*>(field)) f->SetSoft(maximum);
}

double NumberFieldMost(const QAbstractSpinBox* field) {
  if (const auto* f = dynamic_cast<const TQXNumberField<QSpinBox>*>(field)) return f->Greatest();
  return field ? field->property("maximum").toDouble() : 0;
}

void EndNumberEdit(QWidget* window) {
  if (!window) return;
  if (INumberField* f = FieldOf(window->focusWidget())) f->EndEdit();
}
