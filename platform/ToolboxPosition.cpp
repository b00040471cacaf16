#include "ToolboxPosition.h"

#include "Log.h"

#include <QAbstractSlider>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace {

TWindowGeometry ScreenOf(QWidget* w) {
  QScreen* s = w->screen();
  if (!s) s = QGuiApplication::primaryScreen();
  if (!s) return {0, 0, 0, 0};
  const QRect r = s->geometry();
  return {r.x(), r.y(), r.width(), r.height()};
}

TWindowGeometry GeometryOf(QWidget* w) {
  const QRect f = w->frameGeometry();
  return {w->x(), w->y(), f.width(), f.height()};
}

std::string CaptionOf(QWidget* w) { return w->windowTitle().toStdString(); }

QWidget* OwnerOf(QWidget* w) { return w->parentWidget() ? w->parentWidget()->window() : nullptr; }

constexpr const char* kKeepPlace = "qxKeepFramePlace";

// Puts the frame of a window the manager has just framed where it was meant to be (the place given
// before it was framed went to the window's inside), once. The frame comes without an event of the
// window's own, so it is looked for while the window is shown, for a few seconds at most.
class TKeepFramePlace : public QObject {
 public:
  TKeepFramePlace(QWidget* w, QPoint place) : QObject(w), window_(w), place_(place) {
    setObjectName(QString::fromLatin1(kKeepPlace));
    auto* timer = new QTimer(this);
    timer->setInterval(kLookMs);
    connect(timer, &QTimer::timeout, this, [this] { Look(); });
    timer->start();
  }

 private:
  static constexpr int kLookMs = 20;
  static constexpr int kLooks = 500;  // ten seconds
  void Look() {
    const QWindow* handle = window_->windowHandle();
    const bool framed = window_->isVisible() && handle && !handle->frameMargins().isNull();
    if (!framed && ++looks_ < kLooks) return;
    if (framed && window_->pos() != place_) window_->move(place_);
    deleteLater();
  }

  QWidget* window_;
  QPoint place_;
  int looks_ = 0;
};

// Puts the window's frame (title bar included) with its top left at (left, top). Before a window is
// first framed by the window manager a move places its inside there, the title bar above (at the
// screen's top: out of reach, the window cannot be moved, and each stored and restored position
// creeps up by a title bar): the frame of its owner, from the same window manager, stands in for
// the one it will get, and once the window is framed its frame goes to the place (the owner may
// not be framed yet either, as at the start).
void MoveFrameTo(QWidget* w, int left, int top) {
  QPoint inside;
  const bool framed = w->windowHandle() && !w->windowHandle()->frameMargins().isNull();
  if (!framed && w->frameGeometry() == w->geometry())
    if (QWidget* owner = OwnerOf(w)) inside = owner->geometry().topLeft() - owner->frameGeometry().topLeft();
  w->move(left + inside.x(), top + inside.y());
  delete w->findChild<TKeepFramePlace*>(QString::fromLatin1(kKeepPlace), Qt::FindDirectChildrenOnly);
  if (!framed) new TKeepFramePlace(w, QPoint(left, top));
}

constexpr const char* kKeepOnScreen = "qxKeepOnScreen";
constexpr const char* kStoredPlace = "qxStoredPlace";  // the place the settings hold for the window
constexpr const char* kOwnPlace = "qxOwnPlace";        // where it was moved to stay on the screen

// Keeps a tool window wholly on its screen as it is shown and as its size changes (a list filled
// after it was placed makes it wider): one wider than the screen gets the screen's width, one past
// an edge moves in. Such a move is the program's, not the user's: the stored place stays.
class TKeepOnScreen : public QObject {
 public:
  explicit TKeepOnScreen(QWidget* w) : QObject(w), window_(w) {
    setObjectName(QString::fromLatin1(kKeepOnScreen));
    w->installEventFilter(this);
  }
  void Fit() {
    if (!window_->isVisible() || fitting_) return;
    const TWindowGeometry s = ScreenOf(window_);
    if (s.Width <= 0 || s.Height <= 0) return;
    fitting_ = true;
    QRect f = window_->frameGeometry();
    if (f.width() > s.Width) {
      window_->resize(std::max(1, s.Width - (f.width() - window_->width())), window_->height());
      f = window_->frameGeometry();
    }
    const int left = std::clamp(f.left(), s.Left, std::max(s.Left, s.Left + s.Width - f.width()));
    const int top = std::clamp(f.top(), s.Top, std::max(s.Top, s.Top + s.Height - f.height()));
    if (left != f.left() || top != f.top()) {
      MoveFrameTo(window_, left, top);
      window_->setProperty(kOwnPlace, QPoint(left, top));
    }
    fitting_ = false;
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == window_ && (e->type() == QEvent::Resize || e->type() == QEvent::Show)) Fit();
    return false;
  }

 private:
  QWidget* window_;
  bool fitting_ = false;
};

// The place beside the shown window that owns w: its frame and the strip of title bar and menu
// bar at its top.
std::optional<TWindowGeometry> BesideOwner(QWidget* w, const TWindowGeometry& screen) {
  QWidget* owner = OwnerOf(w);
  if (!owner || !owner->isVisible() || screen.Width <= 0 || screen.Height <= 0) return std::nullopt;
  const QRect f = owner->frameGeometry();
  int strip = owner->geometry().top() - f.top();
  if (auto* main = qobject_cast<QMainWindow*>(owner); main && main->menuWidget() && main->menuWidget()->isVisible())
    strip += main->menuWidget()->geometry().bottom() + 1;
  return PlaceBesideOwner(GeometryOf(w), {f.x(), f.y(), f.width(), f.height()}, strip, screen);
}

}  // namespace

TWindowGeometry PlaceBesideOwner(const TWindowGeometry& Window, const TWindowGeometry& Owner, int OwnerTopStrip,
                                 const TWindowGeometry& Screen) {
  constexpr int kGap = 8;
  const int screenRight = Screen.Left + Screen.Width, screenBottom = Screen.Top + Screen.Height;
  const int ownerRight = Owner.Left + Owner.Width;
  TWindowGeometry g = Window;
  if (ownerRight + kGap + Window.Width <= screenRight) {
    g.Left = ownerRight + kGap;
    g.Top = Owner.Top;
  } else if (Owner.Left - kGap - Window.Width >= Screen.Left) {
    g.Left = Owner.Left - kGap - Window.Width;
    g.Top = Owner.Top;
  } else {
    g.Left = std::min(ownerRight, screenRight) - kGap - Window.Width;
    g.Top = Owner.Top + OwnerTopStrip + kGap;
  }
  g.Left = std::clamp(g.Left, Screen.Left, std::max(Screen.Left, screenRight - Window.Width));
  g.Top = std::clamp(g.Top, Screen.Top, std::max(Screen.Top, screenBottom - Window.Height));
  return g;
}

void PlaceBesideOwner(QWidget* window) {
  if (!window) return;
  if (const auto g = BesideOwner(window, ScreenOf(window))) MoveFrameTo(window, g->Left, g->Top);
}

bool LoadToolboxPosition(const TOmniXML_INI& ini, const ProgramSettings& settings, QWidget* window,
                         QAbstractSlider* slider, QWidget* label) {
  if (!window) return false;
  TWindowGeometry screen = ScreenOf(window);
  const TWindowGeometry current = GeometryOf(window);
  const bool stored = ini.SectionExists(CaptionOf(window));
  const std::optional<int> position = slider ? std::optional<int>(slider->value()) : std::nullopt;
  TToolboxPlacement p = LoadToolboxPosition(ini, settings, CaptionOf(window), current, screen, position);
  if (screen.Width <= 0 || screen.Height <= 0) p.Geometry = current;  // no screen to check against
  // Without a stored position a window on the screen keeps its place (or the one the window
  // manager gives it when it is first shown).
  if (stored || p.Geometry.Left != current.Left || p.Geometry.Top != current.Top)
    MoveFrameTo(window, p.Geometry.Left, p.Geometry.Top);
  window->setProperty(kOwnPlace, QVariant());
  window->setProperty(kStoredPlace, stored ? QVariant(QPoint(ini.ReadInteger(CaptionOf(window), "Left", p.Geometry.Left),
                                                            ini.ReadInteger(CaptionOf(window), "Top", p.Geometry.Top)))
                                           : QVariant());
  auto* keep = window->findChild<TKeepOnScreen*>(QString::fromLatin1(kKeepOnScreen), Qt::FindDirectChildrenOnly);
  if (!keep) keep = new TKeepOnScreen(window);
  keep->Fit();
  if (p.AlphaBlend) {
    if (slider) {
      slider->setEnabled(p.SliderEnabled);
      slider->setValue(p.SliderPosition);
    }
  } else {
    window->setWindowOpacity(1.0);
    if (slider) {
      slider->setEnabled(false);
      slider->setValue(0);
    }
  }
  if (label) label->setEnabled(p.LabelEnabled);
  if (slider && p.AlphaBlend) window->setWindowOpacity(ToolboxOpacity(slider->value()) / 255.0);
  return stored;
}

bool LoadToolboxPosition(QWidget* window, QAbstractSlider* slider, QWidget* label) {
  if (!SettingsFile) {
    SiCoreHandling->LogError("ToolboxUtils - LoadToolboxPosition: SettingsFile fehlt");
    return false;
  }
  return LoadToolboxPosition(*SettingsFile, GlobalSettings(), window, slider, label);
}

void SaveToolboxPosition(TOmniXML_INI& ini, QWidget* window, QAbstractSlider* slider) {
  if (!window) return;
  std::optional<int> pos;
  if (slider) pos = slider->value();
  TWindowGeometry g = GeometryOf(window);
  // Where the program moved it to keep it on the screen, the place the user chose stays stored.
  const QVariant own = window->property(kOwnPlace), stored = window->property(kStoredPlace);
  if (own.isValid() && stored.isValid() && own.toPoint() == QPoint(g.Left, g.Top)) {
    g.Left = stored.toPoint().x();
    g.Top = stored.toPoint().y();
  }
  SaveToolboxPosition(ini, CaptionOf(window), g, window->isVisible(), pos);
}

void SaveToolboxPosition(QWidget* window, QAbstractSlider* slider) {
  if (!SettingsFile) {
    SiCoreHandling->LogError("ToolboxUtils - SaveToolboxPosition: SettingsFile fehlt");
    return;
  }
  SaveToolboxPosition(*SettingsFile, window, slider);
}
