#pragma once
// One refill of a toolbox window's controls from what its device answered. The user's edit wins:
// a control the user is editing keeps what the user typed or chose, so that what the window
// sends next is what the user sees. A control counts as being edited while it holds the keyboard
// focus (a field being typed into, also while it is empty), while its list is open, or while its
// slider is held. A window may mark a control taken (its value went to the device): then the focus
// alone counts only once a key has come since the mark. While a refill lives, the window's filling
// flag is set, so the window's change handlers take nothing back into the device's model; the
// flag's former value comes back after.
//
//   void TMyToolbox::ParamsRead() {
//     TQXToolboxRefill refill(filling_);
//     refill.Set(Ladestrom, link_->Ladestrom() / 1000.0);
//     ...
//   }
#include <QStringList>

class QAbstractSlider;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;
class QWidget;

class TQXToolboxRefill {
 public:
  explicit TQXToolboxRefill(bool& filling);
  ~TQXToolboxRefill();
  TQXToolboxRefill(const TQXToolboxRefill&) = delete;
  TQXToolboxRefill& operator=(const TQXToolboxRefill&) = delete;

  // True while the user is editing the control (see above).
  static bool Editing(const QWidget* control);
  // The control's value went to the device: with no key since, the focus alone no longer keeps
  // the device's answer out of it.
  static void Taken(QWidget* control);

  // Each sets the control unless the user is editing it.
  void Set(QSpinBox* box, int value);
  void Set(QDoubleSpinBox* box, double value);
  void Set(QComboBox* box, int index);
  void Set(QAbstractSlider* slider, int value);
  // The list's items (filled anew only when they differ) and the chosen index.
  void SetItems(QComboBox* box, const QStringList& items, int index);

  // False when a control was left as the user has it: what the window shows is not yet all the
  // device's, and a window that refills only on a change of the device's values refills again.
  bool Complete() const { return complete_; }

 private:
  bool Skip(const QWidget* control);

  bool& filling_;
  bool was_;
  bool complete_ = true;
};
