#pragma once
// How the fields of every window meet the mouse wheel and typed text, one rule set for each of
// the programs (Quorvix, Framesmith, the Installer), installed once at the program's start:
// - A field (number or date field, list box, slider) takes the wheel only while it has the focus
//   the user gave it: a click into it, Tab or its label's shortcut (not the focus a window opens
//   with). Otherwise the wheel leaves its value alone and goes on to what holds the field (a list
//   or a page scrolls), and it gives the field no focus.
// - An editable list box keeps the text the user types: nothing completes it to an entry it
//   begins, so a number, an interval, a port, an address or a format stays as typed. A box of
//   names (NameBox) may go on completing a known name.
// The rules reach every widget the program makes, whenever it is made, through an event filter
// on the application.
#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QComboBox;
class QCoreApplication;
class QWidget;
QT_END_NAMESPACE

namespace field_input {

// Installs the rules on the application (again: nothing more).
void Install(QCoreApplication* app);
// Whether the rules are installed on the running application.
bool Installed();

// The box's entries are names (a motor type, a logger): typing may complete a known name.
void NameBox(QComboBox* box);
bool IsNameBox(const QComboBox* box);

// The field under the rules that `w` belongs to (`w` itself, or the field whose inner edit `w`
// is); null for every other widget. Scroll bars are no fields.
QWidget* FieldOf(QWidget* w);

}  // namespace field_input
