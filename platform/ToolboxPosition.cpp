#include "ToolboxPosition.h"

#include "Log.h"

#include <QAbstractSlider>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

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

}  // namespace

void LoadToolboxPosition(const TOmniXML_INI& ini, const ProgramSettings& settings, QWidget* window,
                         QAbstractSlider* slider, QWidget* label) {
  if (!window) return;
  TWindowGeometry screen = ScreenOf(window);
  const TWindowGeometry current = GeometryOf(window);
  TToolboxPlacement p = LoadToolboxPosition(ini, settings, CaptionOf(window), current, screen, slider != nullptr);
  if (screen.Width <= 0 || screen.Height <= 0) p.Geometry = current;  // no screen to check against
  window->move(p.Geometry.Left, p.Geometry.Top);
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
}

void LoadToolboxPosition(QWidget* window, QAbstractSlider* slider, QWidget* label) {
  if (!SettingsFile) {
    SiCoreHandling->LogError("ToolboxUtils - LoadToolboxPosition: SettingsFile fehlt");
    return;
  }
  LoadToolboxPosition(*SettingsFile, GlobalSettings(), window, slider, label);
}

void SaveToolboxPosition(TOmniXML_INI& ini, QWidget* window, QAbstractSlider* slider) {
  if (!window) return;
  std::optional<int> pos;
  if (slider) pos = slider->value();
  SaveToolboxPosition(ini, CaptionOf(window), GeometryOf(window), window->isVisible(), pos);
}

void SaveToolboxPosition(QWidget* window, QAbstractSlider* slider) {
  if (!SettingsFile) {
    SiCoreHandling->LogError("ToolboxUtils - SaveToolboxPosition: SettingsFile fehlt");
    return;
  }
  SaveToolboxPosition(*SettingsFile, window, slider);
}
