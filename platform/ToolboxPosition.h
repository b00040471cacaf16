#pragma once
// Placement and transparency of tool windows, kept in the settings file under the window's
// caption: restored when a window is shown, stored when it closes.
#include "LiveHelpers.h"

class QAbstractSlider;
class QWidget;

// Restores position and transparency from SettingsFile with the program settings; the slider and
// its caption label may be absent. Does nothing while SettingsFile does not exist. True when a
// stored position was read (a window without one keeps its place).
bool LoadToolboxPosition(QWidget* window, QAbstractSlider* slider = nullptr, QWidget* label = nullptr);
bool LoadToolboxPosition(const TOmniXML_INI& ini, const ProgramSettings& settings, QWidget* window,
                         QAbstractSlider* slider = nullptr, QWidget* label = nullptr);

// Puts a window beside the window that owns it (the main window), clear of its menu bar and on the
// screen; nothing when the owner is not shown.
void PlaceBesideOwner(QWidget* window);
// Where such a window goes: beside its owner (right of it, else left of it, top edges level), else
// inside the owner's right edge below its top strip (title bar and menu bar, OwnerTopStrip pixels
// from the owner's top), so that the owner's menus stay free; kept on the screen. Window and Owner
// are frame rectangles.
TWindowGeometry PlaceBesideOwner(const TWindowGeometry& Window, const TWindowGeometry& Owner, int OwnerTopStrip,
                                 const TWindowGeometry& Screen);

// Stores position (and the slider's position) of a visible window; a hidden one stores nothing.
void SaveToolboxPosition(QWidget* window, QAbstractSlider* slider = nullptr);
void SaveToolboxPosition(TOmniXML_INI& ini, QWidget* window, QAbstractSlider* slider = nullptr);
