// Arrangement of tool bars and dock panels of a main window.
#include "DeskArrangement.h"
#include "QtText.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QToolBar>

#include <algorithm>
#include <map>
#include <tuple>

namespace {
bool Vertical(int32_t area) { return area == kDeskAreaLeft || area == kDeskAreaRight; }

template <class W>
QList<W*> Named(const QMainWindow& w) {
  QList<W*> out;
  for (W* c : w.findChildren<W*>(QString(), Qt::FindDirectChildrenOnly))
    if (!c->objectName().isEmpty()) out << c;
  return out;
}

// Numbers the distinct values 0, 1, 2, ... in ascending order.
std::map<int, int32_t> Ranks(std::vector<int> values) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  std::map<int, int32_t> r;
  for (size_t i = 0; i < values.size(); ++i) r[values[i]] = static_cast<int32_t>(i);
  return r;
}

int32_t Clamp(int v, int32_t lo, int32_t hi) { return std::clamp<int32_t>(v, lo, hi); }

// The window's widgets the placements name, in the order of their keys; unknown names are left out.
template <class W, class P, class Key>
std::vector<std::pair<const P*, W*>> Placed(QMainWindow& w, const std::vector<P>& list, Key key) {
  std::vector<std::pair<const P*, W*>> out;
  for (const P& p : list)
    if (auto* x = w.findChild<W*>(QString::fromStdString(p.Name), Qt::FindDirectChildrenOnly); x && IsDeskArea(p.Area))
      out.emplace_back(&p, x);
  std::stable_sort(out.begin(), out.end(), [&](const auto& x, const auto& y) { return key(*x.first) < key(*y.first); });
  return out;
}
}  // namespace

TDesktopArrangement CaptureDeskArrangement(const QMainWindow& w) {
  TDesktopArrangement a;
  constexpr int32_t kC = kDeskMaxCoordinate;

  // Tool bars: lines across the side, positions along it.
  const QList<QToolBar*> bars = Named<QToolBar>(w);
  for (int32_t area : {kDeskAreaTop, kDeskAreaBottom, kDeskAreaLeft, kDeskAreaRight}) {
    std::vector<QToolBar*> here;
    for (QToolBar* b : bars)
      if (static_cast<int32_t>(w.toolBarArea(b)) == area) here.push_back(b);
    std::vector<int> across;
    for (QToolBar* b : here) across.push_back(Vertical(area) ? b->x() : b->y());
    const auto lines = Ranks(across);
    std::stable_sort(here.begin(), here.end(), [&](QToolBar* x, QToolBar* y) {
      const int lx = lines.at(Vertical(area) ? x->x() : x->y()), ly = lines.at(Vertical(area) ? y->x() : y->y());
      if (lx != ly) return lx < ly;
      return (Vertical(area) ? x->y() : x->x()) < (Vertical(area) ? y->y() : y->x());
    });
    std::map<int32_t, int32_t> next;
    for (QToolBar* b : here) {
      if (static_cast<int32_t>(a.ToolBars.size()) >= kDeskMaxItems) break;
      TToolBarPlacement p;
      p.Name = S(b->objectName());
      p.Area = area;
      p.Line = std::min(lines.at(Vertical(area) ? b->x() : b->y()), kDeskMaxItems - 1);
      p.Position = std::min(next[p.Line]++, kDeskMaxItems - 1);
      p.Visible = !b->isHidden();
      a.ToolBars.push_back(std::move(p));
    }
  }

  // Dock panels: order along the side, tab groups, floating windows.
  const QList<QDockWidget*> docks = Named<QDockWidget>(w);
  std::map<QDockWidget*, int32_t> group;
  int32_t groups = 0;
  for (QDockWidget* d : docks) {
    if (group.count(d) || d->isFloating()) continue;
    const QList<QDockWidget*> tabs = w.tabifiedDockWidgets(d);
    if (tabs.isEmpty()) continue;
    group[d] = ++groups;
    for (QDockWidget* t : tabs) group[t] = groups;
  }
  for (int32_t area : {kDeskAreaLeft, kDeskAreaRight, kDeskAreaTop, kDeskAreaBottom}) {
    std::vector<QDockWidget*> here;
    for (QDockWidget* d : docks) {
      int32_t da = static_cast<int32_t>(w.dockWidgetArea(d));
      if (!IsDeskArea(da)) da = kDeskAreaLeft;
      if (da == area) here.push_back(d);
    }
    // Members of a tab group take the place of the group's first member.
    auto along = [&](QDockWidget* d) {
      if (group.count(d))
        for (QDockWidget* o : here)
          if (group.count(o) && group[o] == group[d]) return Vertical(area) ? o->y() : o->x();
      return Vertical(area) ? d->y() : d->x();
    };
    std::stable_sort(here.begin(), here.end(), [&](QDockWidget* x, QDockWidget* y) { return along(x) < along(y); });
    int32_t order = 0;
    for (QDockWidget* d : here) {
      if (static_cast<int32_t>(a.Docks.size()) >= kDeskMaxItems) break;
      TDockPlacement p;
      p.Name = S(d->objectName());
      p.Area = area;
      p.Order = std::min(order++, kDeskMaxItems - 1);
      p.TabGroup = group.count(d) ? std::min(group[d], kDeskMaxItems) : 0;
      p.Floating = d->isFloating();
      const QRect g = d->geometry();
      p.Left = Clamp(g.x(), -kC, kC);
      p.Top = Clamp(g.y(), -kC, kC);
      p.Width = Clamp(g.width(), 0, kC);
      p.Height = Clamp(g.height(), 0, kC);
      p.DockedWidth = p.Floating ? 0 : p.Width;
      p.DockedHeight = p.Floating ? 0 : p.Height;
      p.Visible = !d->isHidden();
      a.Docks.push_back(std::move(p));
    }
  }
  return a;
}

void ApplyDeskArrangement(QMainWindow& w, const TDesktopArrangement& a) {
  // Every bar and panel put in place would lay out the whole window again; the window's layout
  // waits until all are in place and then runs once.
  QLayout* layout = w.layout();
  const bool layoutOn = layout && layout->isEnabled();
  if (layoutOn) layout->setEnabled(false);
  // Tool bars: taken out and put back side by side, line by line.
  auto bars = Placed<QToolBar>(w, a.ToolBars, [](const TToolBarPlacement& p) {
    return std::tuple(p.Area, p.Line, p.Position);
  });
  for (const auto& [p, b] : bars) w.removeToolBar(b);
  for (size_t i = 0; i < bars.size(); ++i) {
    const TToolBarPlacement& p = *bars[i].first;
    const auto area = static_cast<Qt::ToolBarArea>(p.Area);
    if (i > 0 && bars[i - 1].first->Area == p.Area && bars[i - 1].first->Line != p.Line) w.addToolBarBreak(area);
    w.addToolBar(area, bars[i].second);
    bars[i].second->setVisible(p.Visible);
  }

  // Dock panels: each side in order; the first of a tab group takes the place, the others join it.
  auto docks = Placed<QDockWidget>(w, a.Docks, [](const TDockPlacement& p) { return std::tuple(p.Area, p.Order); });
  std::map<int32_t, QDockWidget*> leaders;  // tab group -> its first panel
  QList<QDockWidget*> across[2], along[2];
  QList<int> acrossSize[2], alongSize[2];
  const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                         : QRect(0, 0, 1024, 768);
  for (const auto& [p, d] : docks) {
    const auto area = static_cast<Qt::DockWidgetArea>(p->Area);
    // Docking a docked panel again hides and shows it, a layout pass of the window each; only
    // tab groups need that pass (it settles which of their panels comes to the front).
    if (d->isFloating() || p->TabGroup > 0) d->setFloating(false);
    const int32_t key = p->TabGroup > 0 && !p->Floating ? p->TabGroup + 1000 * p->Area : 0;
    const auto leader = key ? leaders.find(key) : leaders.end();
    if (leader != leaders.end()) {
      w.tabifyDockWidget(leader->second, d);  // takes the size of its group
    } else {
      w.addDockWidget(area, d, Vertical(p->Area) ? Qt::Vertical : Qt::Horizontal);
      if (key) leaders[key] = d;
      const int i = Vertical(p->Area) ? 0 : 1;
      if (!p->Floating && p->Visible && p->DockedWidth > 0 && p->DockedHeight > 0) {
        across[i] << d;
        acrossSize[i] << (Vertical(p->Area) ? p->DockedWidth : p->DockedHeight);
        along[i] << d;
        alongSize[i] << (Vertical(p->Area) ? p->DockedHeight : p->DockedWidth);
      }
    }
    if (p->Floating) {
      d->setFloating(true);
      QRect g(p->Left, p->Top, std::max(p->Width, 40), std::max(p->Height, 40));
      // A window that would sit off every screen comes back onto the main one.
      if (!screen.intersects(g)) g.moveTopLeft(screen.topLeft());
      d->setGeometry(g);
    }
    d->setVisible(p->Visible);
  }
  // The order of the window's panels is the order of a tab group as the next capture reads it:
  // in the order of the file, the one in front (the last joined) last.
  for (const auto& [p, d] : docks)
    if (p->TabGroup > 0 && !p->Floating) d->raise();
  w.resizeDocks(across[0], acrossSize[0], Qt::Horizontal);
  w.resizeDocks(along[0], alongSize[0], Qt::Vertical);
  w.resizeDocks(across[1], acrossSize[1], Qt::Vertical);
  w.resizeDocks(along[1], alongSize[1], Qt::Horizontal);
  if (layoutOn) {
    layout->setEnabled(true);
    layout->invalidate();
    layout->activate();
  }
}
