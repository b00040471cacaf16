#pragma once
// Text markers of a chart: annotation tools tagged 20000 to 29999 whose boxes and arrow tips are
// placed in pixels and anchored to axis values, so that they can be put back after the axes
// changed (zoom, scroll, resize, new data).
#include "QXChart.h"

#include <cstdint>
#include <string>
#include <vector>

// Axis values of one marker: left edge and top edge of its box, and its arrow tip (only filled
// when the arrow is shown).
struct TAnnotationPos {
  double ToolPosX = 0;
  double ToolPosY = 0;
  double PosPointX = 0;
  double PosPointY = 0;
  bool operator==(const TAnnotationPos&) const = default;
};

constexpr int32_t kMarkerTagBase = 19999;  // marker n has the tag 19999 + n

inline bool IsMarker(const TQXToolSettings& t) { return t.Kind == TQXToolKind::Annotation && IsMarkerTag(t.Tag); }
inline int MarkerNumber(int32_t tag) { return static_cast<int>(tag - kMarkerTagBase); }
inline int32_t MarkerTag(int number) { return kMarkerTagBase + number; }

// Tool indices of the chart's markers, in tool order.
std::vector<int> MarkerTools(const TQXChart& chart);
// Tool index of marker n; -1 when it does not exist.
int FindMarker(const TQXChart& chart, int number);
// Highest marker tag + 1; 20000 on a chart without markers; 0 when marker 10000 exists (no room).
int32_t NextMarkerTag(const TQXChart& chart);
// "Marker n", CR LF, the time, CR LF, the date.
std::string MarkerText(int number, const std::string& time, const std::string& date);
// A new marker: its tag, name "Bemerkung_<tag>", the text, black frame of width 1.
TQXToolSettings NewMarkerTool(int32_t tag, const std::string& text);
// Frame of a marker: black, width 1; red, width 3 while it is shown as the selected one.
void SetMarkerHighlight(TQXToolSettings& t, bool selected);
// Frees every marker (tags 20000 to 29999; other tools stay); the number freed.
int DeleteAllMarkers(TQXChart& chart);

// The Y anchor axis: the chart's first value axis, the left axis when it has none.
QCPAxis* MarkerYAxis(const TQXChart& chart);
// One anchor per marker from the pixel positions, in tool order. The chart must be laid out.
std::vector<TAnnotationPos> MarkerAnchors(const TQXChart& chart);
// Puts the markers back at their anchors (marker j takes anchor j; markers beyond the array keep
// their place). With a stored size (both above 0) positions are scaled by current / stored size,
// each product truncated towards zero. The chart must be laid out.
void PlaceMarkers(TQXChart& chart, const std::vector<TAnnotationPos>& anchors, int storedWidth, int storedHeight);
