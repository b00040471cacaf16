#pragma once
// Takes the arrangement of a main window's tool bars and dock panels, and puts it back through
// the window's own calls. Only panels and bars with an object name take part; names the window
// does not have are skipped.
#include "DesktopLayout.h"

class QMainWindow;

TDesktopArrangement CaptureDeskArrangement(const QMainWindow& window);
void ApplyDeskArrangement(QMainWindow& window, const TDesktopArrangement& arrangement);
