#pragma once
// Placement and transparency of tool windows, kept in the settings file under the window's
// caption: restored when a window is shown, stored when it closes.
#include "LiveHelpers.h"

class QAbstractSlider;
class QWidget;

// Restores position and transparency from SettingsFile with the program settings; the slider and
// its caption label may be absent. Does nothing while SettingsFile does not exist.
void LoadToolboxPosition(QWidget* window, QAbstractSlider* slider = nullptr, QWidget* label = nullptr);
void LoadToolboxPosition(const TOmniXML_INI& ini, const ProgramSettings& settings, QWidget* window,
                         QAbstractSlider* slider = nullptr, QWidget* label = nullptr);

// Stores position (and the slider's position) of a visible window; a hidden one stores nothing.
void SaveToolboxPosition(QWidget* window, QAbstractSlider* slider = nullptr);
void SaveToolboxPosition(TOmniXML_INI& ini, QWidget* window, QAbstractSlider* slider = nullptr);
