/*
 * Computes what the measuring cursors show and where they stand, in functions that keep no state
 * between calls. The mode number selects the toolbar state, the options on offer and the cursor
 * start positions; a number outside the four measuring modes enables nothing and leaves the start
 * positions alone. CenterPositions and IntoView change the two cursor points in place, Differenz
 * and Steigung read such a pair.
 */
#include "MessenLogic.h"

#include "SysUtils.h"

#include <algorithm>
#include <cmath>

double InterpolateY(const std::vector<TMessPunkt>& pts, double x) {
  if (pts.empty()) return 0;
  const size_t last = pts.size() - 1;
  if (last == 0) return pts[0].Y;  // a single point has no neighbour to interpolate with
  size_t i = 0;
  while (i <= last && !(pts[i].X > x)) ++i;
  // The scan needs ascending X and stops at the first point beyond x. The clamp keeps a neighbour
  // on both sides: with X at 0, 1, 2, x = 5 leaves i at 3, which becomes 2 and extends the last
  // segment; x = -1 leaves 0, which becomes 1.
  i = std::clamp<size_t>(i, 1, last);
  const TMessPunkt& a = pts[i - 1];
  const TMessPunkt& b = pts[i];
  if (b.X == a.X) return 0;
  return a.Y + (x - a.X) * (b.Y - a.Y) / (b.X - a.X);
}

int NearestPointIndex(const std::vector<TMessPunkt>& pts, double x) {
  int best = -1;
  double dist = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    const double d = std::fabs(pts[i].X - x);
    // A NaN distance must not become the first best, since no later d < dist would hold against
    // it.
    if (std::isnan(d)) continue;
    if (best < 0 || d < dist) {
      best = static_cast<int>(i);
      dist = d;
    }
  }
  return best;
}

TMessDifferenz Differenz(const TMessPunkt& c1, const TMessPunkt& c2) { return {c2.X - c1.X, c2.Y - c1.Y}; }

bool Steigung(const TMessPunkt& c1, const TMessPunkt& c2, double& m) {
  const TMessDifferenz d = Differenz(c1, c2);
  if (d.dX == 0 || d.dY == 0) return false;
  m = d.dY / d.dX;
  return true;
}

std::string CursorLabelText(double x, double y) { return Format("X:%5.2fs Y:%5.2f", {x, y}); }
std::string ZeitText(double seconds) { return Format("%7.3fs", {seconds}); }
std::string WertText(double value) { return Format("%7.3f", {value}); }
std::string SteigungText(double m) { return Format("%7.6f /s", {m}); }

std::string TabellenWert(double value, bool withUnit, const std::string& unit) {
  return withUnit ? Format("%.3f ", {value}) + unit : Format("%.3f", {value});
}

TMessenZustand MessenZustand(uint8_t mode) {
  TMessenZustand z;
  if (mode < mmEineKurve || mode > mmSteigung) return z;
  z.CenterEnabled = z.SnapEnabled = z.EditsEnabled = true;
  switch (mode) {
    case mmEineKurve:
      z.Kreuz = true;
      z.FollowMouseEnabled = z.CursorValuesEnabled = true;
      break;
    case mmAlleKurven:
      z.FollowMouseEnabled = true;
      z.XEditVisible = z.YEditVisible = false;
      break;
    case mmDifferenz:
      z.Kreuz = z.Cursor2 = true;
      z.XCaption = "dX";
      z.YCaption = "dY";
      break;
    case mmSteigung:
      z.Scope = z.Cursor2 = true;
      z.SteigLinieEnabled = true;
      z.XCaption = "m";
      z.YEditVisible = false;
      break;
  }
  return z;
}

TMessenOptionen AngeboteneOptionen(uint8_t mode) {
  TMessenOptionen o;
  switch (mode) {
    case mmEineKurve: o.SteigLinie = false; break;
    case mmAlleKurven: o.SteigLinie = o.CursorValues = false; break;
    case mmDifferenz: o.SteigLinie = o.FollowMouse = o.CursorValues = false; break;
    case mmSteigung: o.FollowMouse = o.CursorValues = false; break;
    default: o = {false, false, false, false, false}; break;
  }
  return o;
}

void CenterPositions(uint8_t mode, const TMessBereich& x, const TMessBereich& y, TMessPunkt& c1, TMessPunkt& c2) {
  if (mode == mmEineKurve || mode == mmAlleKurven) {
    c1 = {x.Mitte(), y.Mitte()};
  } else if (mode == mmDifferenz || mode == mmSteigung) {
    // With both ranges 0 to 8, mode 3 gives (2, 6) and (6, 2), mode 4 gives (2, 2) and (6, 6).
    c1.X = x.Viertel(1);
    c2.X = x.Viertel(3);
    c1.Y = y.Viertel(mode == mmDifferenz ? 3 : 1);
    c2.Y = y.Viertel(mode == mmDifferenz ? 1 : 3);
  }
}

void IntoView(uint8_t mode, const TMessBereich& x, const TMessBereich& y, bool active1, bool active2,
              TMessPunkt& c1, TMessPunkt& c2) {
  for (auto [on, c] : {std::pair{active1, &c1}, std::pair{active2, &c2}}) {
    if (!on) continue;
    if (!x.Enthaelt(c->X)) c->X = x.Mitte();
    if (!y.Enthaelt(c->Y)) c->Y = y.Mitte();
  }
  // Spreading has to follow the loop, which can itself bring the cursors together: in a range of 0
  // to 10, X values of 12 and 15 both become 5 and then part to 2.5 and 7.5.
  if (!(active1 && active2)) return;
  if (c1.X == c2.X) {
    c1.X = x.Viertel(1);
    c2.X = x.Viertel(3);
  }
  if (c1.Y == c2.Y) {
    c1.Y = y.Viertel(mode == mmDifferenz ? 3 : 1);
    c2.Y = y.Viertel(mode == mmDifferenz ? 1 : 3);
  }
}
