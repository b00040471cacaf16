#pragma once
// Helpers for what the user sees: the analog gauges, the chart value label, tool-window
// placement and transparency (the part without widgets), and starting outside programs.
#include "LiveDisplays.h"
#include "OmniXML_INI.h"
#include "ProgramSettings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Sets a gauge's value: the scale grows in 1-2-...-9 steps of each power of ten (0.001 up to
// 1000000) until it holds the value and never shrinks; minimum and maximum are tracked, and the
// second caption shows value, minimum and maximum. Values that are not finite are ignored.
void SetGaugeValue(TGaugeModel& Gauge, double Value);
// The two halves of SetGaugeValue: scale, value and tracked minimum and maximum; the caption text.
void SetGaugeNumber(TGaugeModel& Gauge, double Value);
void SetGaugeCaption(TGaugeModel& Gauge);

// Sets the chart value label: height when H > 0, width when W > 0, then the text.
void SetFloatPanel(TFloatPanelModel& Panel, int32_t W, int32_t H, const std::string& Text);
void SetFloatPanel(LiveDisplays& Displays, int32_t W, int32_t H, const std::string& Text);

// A window's or screen's rectangle in pixels.
struct TWindowGeometry {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

// What LoadToolboxPosition decides for a tool window.
struct TToolboxPlacement {
  TWindowGeometry Geometry;
  bool AlphaBlend = false;     // transparency switched on
  bool SliderEnabled = false;  // only meaningful with a slider
  int SliderPosition = 0;
  bool LabelEnabled = false;
};

// Less than 100 pixels of the width or 40 of the height would be visible on the screen.
bool IsWindowOffScreen(const TWindowGeometry& Window, const TWindowGeometry& Screen);

// Where a main window kept at Window (its frame's top-left and its size) is placed on start: where
// it was, unless its title bar (the frame's top 20 pixels) would lie outside every screen; then it
// is brought back onto the first screen, and a window off that screen is centred on it.
TWindowGeometry PlaceMainWindow(const TWindowGeometry& Window, const std::vector<TWindowGeometry>& Screens);

// Position and transparency of a tool window from the section named after its caption; a window
// that would be off the screen is centred on it, a title bar out of reach brought back onto it (as
// PlaceMainWindow does). Slider: the transparency slider's position, when
// the window has one; a section without "AlphaBlend" leaves it there.
TToolboxPlacement LoadToolboxPosition(const TOmniXML_INI& Ini, const ProgramSettings& Settings,
                                      const std::string& Caption, const TWindowGeometry& Window,
                                      const TWindowGeometry& Screen, std::optional<int> Slider);

// Stores "Left", "Top" and, with a slider, "AlphaBlend" under the caption's section; a window
// that is not visible stores nothing.
void SaveToolboxPosition(TOmniXML_INI& Ini, const std::string& Caption, const TWindowGeometry& Window, bool Visible,
                         std::optional<int> SliderPosition);

// Opacity for a slider position: 255 - position, so 0 is opaque.
uint8_t ToolboxOpacity(int SliderPosition);

// The logging console of the diagnostic kit: there is no console viewer on this system (the log
// goes to files in the "Debug" folder), so this only logs that nothing is started.
void StartSmartInspectConsole();

// True when a running process's executable file name or full executable path equals Name,
// without regard to case (read from /proc).
bool IsProcessRunning(const std::string& Name);

// Starts Path (Argument, when not empty, as its one argument; no shell) in Folder and polls every
// 100 ms through the host's wait: false when the start fails or the program ends within the
// polls, true once it has kept running for 10 polls in a row.
bool StartProcessAndWait(const std::string& Path, const std::string& Argument, const std::string& Folder);
