#pragma once
// The number field of every value that goes to a device. It drops no key: a field with decimals
// reads "," and "." alike as the decimal point, a whole-number field the locale's grouping and a
// leading "+"; a number outside its limits, finer than the device takes (more decimals than it
// holds, not a whole step; trailing zeros are no finer), or any other text stays as typed while
// the edit is open and is taken nowhere. When the edit ends (Enter, the focus leaves, Up, PageUp
// or the wheel, its page switched away, the window closes; a cancel is no end: see
// SetNumberCancel) such a text is named in a message with
// the field's caption (and channel) and what the field takes, and the field goes back to its
// value; the Enter that ended it goes no further (a dialog's default button stays unpressed). Its
// value changes when the edit ends, never with a key.
//
// A button pressed in the window while such a field's edit is open judges the text shown before
// the press does anything: a number the field takes becomes the field's value, so the click acts on
// it; any other text is named with "Es wurde nichts gesendet.", the press is dropped (the click
// does nothing) and the field goes back to its value.
//
// The caption is the label beside the field (form row, grid cell to its left, box item before it,
// a label whose buddy it is) unless one is set; a window with several channels names the channel of
// each page or group (SetNumberChannel).
#include <QString>

#include <functional>

class QAbstractButton;
class QAbstractSpinBox;
class QDoubleSpinBox;
class QSpinBox;
class QWidget;

// Whole numbers lo..hi in steps of `step` (the device takes multiples of it).
QSpinBox* NumberSpin(QWidget* parent, int lo, int hi, int value, const char* name = nullptr, int step = 1);
// Decimal numbers lo..hi with at most `decimals` after the point.
QDoubleSpinBox* NumberDoubleSpin(QWidget* parent, double lo, double hi, int decimals, double value,
                                 const char* name = nullptr);

// The device keeps the number as a text of `width` characters ("12.34"): a number whose digits do
// not fit is finer than it takes, though within the field's decimals ("12.345", where "1.234" fits).
// Up, PageUp and the wheel land on the nearest number that fits (9.001 stepped by 1 shows 10.00).
void SetNumberTextWidth(QDoubleSpinBox* field, int width);
// The caption the field's messages name where no label beside it names it.
void SetNumberCaption(QAbstractSpinBox* field, const QString& caption);
// Every number field below `container` belongs to this channel of the window.
void SetNumberChannel(QWidget* container, const QString& channel);
// The properties SetNumberCaption and SetNumberChannel set: a window whose texts follow the
// language switches them with its captions.
extern const char* const kNumberCaptionProperty;
extern const char* const kNumberChannelProperty;
// The button cancels its window ("Abbrechen"): a press on it drops the open edit of the window's
// number field without a word, whatever it holds, and goes through. A dialog button box's reject
// button does so unmarked, and so do Escape and the close of a dialog.
void SetNumberCancel(QAbstractButton* button);
// The field emptied by the user takes 0 when its edit ends (instead of naming the empty text).
void SetNumberEmptyIsZero(QAbstractSpinBox* field);
// Every number field below `container` holds a number of the program itself (a setting, a chart's
// axis), none that goes to a device: its messages speak of the field, and a press dropped for a
// refused text says that nothing was taken.
void SetNumberOfProgram(QWidget* container);
// The field's caption and channel as its messages name them (empty: none found).
QString NumberFieldCaption(const QAbstractSpinBox* field);
QString NumberFieldChannel(const QAbstractSpinBox* field);
// A field made by NumberSpin or NumberDoubleSpin.
bool IsNumberField(const QWidget* w);

// Runs `edited` each time the user makes the field's value the user's own: an edit ended with a
// number the field takes, also one equal to the value shown ("1" typed over the "1" that stands for
// a held 0), or a step (Up, PageUp, the wheel). The value is the field's when it runs.
void OnNumberEdited(QAbstractSpinBox* field, std::function<void()> edited);

// The field keeps a whole number above `maximum`, up to its own maximum, as its value: the window
// judges it where it sends (the Akkumatik's rule for typing beyond the maximum). Its messages name
// `maximum` as the greatest number, and Up, PageUp and the wheel stop there.
void SetNumberSoftMaximum(QSpinBox* field, int maximum);
// The greatest number the field's messages name: its soft maximum where it has one, else its
// maximum.
double NumberFieldMost(const QAbstractSpinBox* field);

// Ends the open edit of the window's focused number field as the focus leaving it would: a number
// the field takes becomes its value, any other is named and the field goes back to its value.
void EndNumberEdit(QWidget* window);
