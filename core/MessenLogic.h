#pragma once
// The numbers behind the measuring cursors: a curve's value at a time, snapping, differences and
// slope, the result texts, cursor start positions and which controls each measuring mode offers.
#include <cstdint>
#include <string>
#include <vector>

struct TMessPunkt {
  double X = 0;
  double Y = 0;
  bool operator==(const TMessPunkt&) const = default;
};

// Measuring modes.
enum : uint8_t { mmAus = 0, mmEineKurve = 1, mmAlleKurven = 2, mmDifferenz = 3, mmSteigung = 4 };

// A curve's value at time x: linear between the neighbours of x, extrapolated along the first or
// last two points beyond the ends. 0 without points or when the two points share their X; a
// curve of a single point gives that point's value.
double InterpolateY(const std::vector<TMessPunkt>& pts, double x);

// Index of the point whose X lies nearest to x (the first of equals); -1 without points.
int NearestPointIndex(const std::vector<TMessPunkt>& pts, double x);

struct TMessDifferenz {
  double dX = 0;
  double dY = 0;
};
// Cursor 2 minus cursor 1.
TMessDifferenz Differenz(const TMessPunkt& c1, const TMessPunkt& c2);
// dY / dX; false (m untouched) when dX or dY is 0.
bool Steigung(const TMessPunkt& c1, const TMessPunkt& c2, double& m);

// Result texts.
std::string CursorLabelText(double x, double y);  // "X:%5.2fs Y:%5.2f"
std::string ZeitText(double seconds);              // "%7.3fs"
std::string WertText(double value);                // "%7.3f"
std::string SteigungText(double m);                // "%7.6f /s"
// A row of the measuring table: "%.3f", with a unit "%.3f " followed by the unit.
std::string TabellenWert(double value, bool withUnit, const std::string& unit);

// What a measuring mode offers on the toolbar after it starts.
struct TMessenZustand {
  bool Cursor2 = false;           // second cursor active
  bool Kreuz = false;             // cursors drawn with horizontal and vertical line
  bool Scope = false;             // cursors drawn as small scope marks
  bool FollowMouseEnabled = false;
  bool CursorValuesEnabled = false;
  bool SteigLinieEnabled = false;
  bool CenterEnabled = false;
  bool SnapEnabled = false;
  bool EditsEnabled = false;
  bool XEditVisible = true;
  bool YEditVisible = true;
  std::string XCaption = "X";
  std::string YCaption = "Y";
};
TMessenZustand MessenZustand(uint8_t mode);

// Options a mode does not offer and that are therefore released.
struct TMessenOptionen {
  bool Snap = true, FollowMouse = true, CursorValues = true, SteigLinie = true, Center = true;
};
TMessenOptionen AngeboteneOptionen(uint8_t mode);

struct TMessBereich {
  double Min = 0;
  double Max = 0;
  double Mitte() const { return Min + (Max - Min) / 2; }
  double Viertel(int k) const { return Min + k * (Max - Min) / 4; }
  bool Enthaelt(double v) const { return v >= Min && v <= Max; }
};

// Start positions of the two cursors (CenterCursors): modes 1 and 2 put cursor 1 in the middle;
// modes 3 and 4 at 1/4 and 3/4 of the time range, in mode 3 cursor 1 above (Y at 3/4) and
// cursor 2 below, in mode 4 the other way round.
void CenterPositions(uint8_t mode, const TMessBereich& x, const TMessBereich& y, TMessPunkt& c1, TMessPunkt& c2);

// Moves cursors back into the visible ranges (CursorsIntoView): a coordinate outside its range
// goes to its middle; two active cursors on the same X go to 1/4 and 3/4 of the time range; on
// the same Y to 3/4 (cursor 1) and 1/4 (cursor 2) in the difference mode, the other way round
// otherwise.
void IntoView(uint8_t mode, const TMessBereich& x, const TMessBereich& y, bool active1, bool active2,
              TMessPunkt& c1, TMessPunkt& c2);
