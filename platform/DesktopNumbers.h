#pragma once
// The decimal and thousands signs of the user's desktop, taken once at the program's start, and
// numbers shown in them.
#include <QString>

// Sets the program's format settings (FormatSettings) to the desktop locale's decimal and
// thousands signs as Qt reads them (LC_ALL, LC_NUMERIC, LANG), and puts the C library's number
// locale back to "C", so that no printf or strtod of the process writes or reads numbers in a
// form of its own. Every number text the program shows follows FormatSettings; every file form
// with a fixed decimal sign writes it explicitly.
void ApplyDesktopNumberFormat();

// A number in one of Qt's forms ('f', 'g', as QString::number) with the program's decimal sign:
// what a window draws or shows of a number reads as the rest of the program's texts.
QString ShownNumber(double value, char format = 'g', int precision = 6);
