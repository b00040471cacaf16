#pragma once
// Which controls of a page the user changed since the program last filled them: a number typed
// and ended (also one equal to what the field showed) or stepped, a slider moved, a box or button
// clicked, a list entry chosen, a text typed. A page that writes back what a device holds takes a
// control's value only where the user changed it; every other item goes back as the device holds
// it, also where the control shows it brought into its limits or units.
#include <QObject>

#include <functional>
#include <set>

class QAbstractButton;
class QAbstractSlider;
class QAbstractSpinBox;
class QComboBox;
class QLineEdit;
class QWidget;

class TQXUserEdits : public QObject {
 public:
  explicit TQXUserEdits(QObject* parent) : QObject(parent) {}

  void Watch(QAbstractSpinBox* field);
  void Watch(QAbstractSlider* slider);
  void Watch(QAbstractButton* button);
  void Watch(QComboBox* list);
  void Watch(QLineEdit* text);

  bool Edited(const QWidget* control) const { return edited_.count(control) > 0; }
  bool Any() const { return !edited_.empty(); }
  // The program filled the control (or every control): it shows the device's value again.
  void Filled(const QWidget* control) { edited_.erase(control); }
  void FilledAll() { edited_.clear(); }
  // Runs after each change by the user, the control's value the user's.
  std::function<void(QWidget* control)> Changed;

 private:
  void Mark(QWidget* control);
  std::set<const QWidget*> edited_;
};
