#pragma once
// A number field (platform/NumberField) as a menu entry beside its caption, for a value the chart
// holds: an axis end, an offset, an increment. A number the user ends (Enter, the focus leaving,
// the menu closing, a step) is applied, and the field then shows the value held, so a number the
// apply refuses (with its own message) does not stay; a text the field does not take is named.
// Enter on an empty field shows the value held again; the menu itself never acts on an Enter typed
// into the field.
#include <functional>
#include <optional>

class QAbstractSpinBox;
class QLabel;
class QMenu;
class QWidgetAction;

struct TMenuNumber {
  std::function<std::optional<double>()> Held;  // nothing: none to show (no curve chosen)
  std::function<void(double)> Apply;
};

QWidgetAction* AddMenuNumberField(QMenu* menu, QAbstractSpinBox* field, QLabel* caption, TMenuNumber number);
// Shows `value` in the field without applying it (the menu opening, a reset).
void ShowMenuNumber(QAbstractSpinBox* field, double value);
