// Desktop layout files: read, checked and put onto a main window with panels and tool bars
// named like the program's.
#include "platform/DeskArrangement.h"
#include "DesktopLayout.h"
#include "FuzzSupport.h"
#include "QtFuzzSupport.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QToolBar>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Host();
  static QMainWindow* w = [] {
    auto* m = new QMainWindow;
    for (int i = 0; i < 5; ++i) {
      auto* d = new QDockWidget(QString("Dock%1").arg(i), m);
      d->setObjectName(QString("Dock%1").arg(i));
      m->addDockWidget(i % 2 ? Qt::RightDockWidgetArea : Qt::LeftDockWidgetArea, d);
    }
    for (int i = 0; i < 4; ++i) {
      auto* b = new QToolBar(QString("Bar%1").arg(i), m);
      b->setObjectName(QString("Bar%1").arg(i));
      m->addToolBar(b);
    }
    m->resize(800, 600);
    m->show();
    return m;
  }();
  TDesktopLayout layout;
  TDesktopArrangement a;
  std::string message;
  const Bytes bytes(reinterpret_cast<const char*>(data), size);
  if (DecodeDesktopLayout(bytes, layout, message) != TDesktopLayoutStatus::Ok) return 0;
  if (!ParseDesktopArrangement(layout, a, message)) {
    fuzz::Check(!message.empty(), "a refused layout says why");
    return 0;
  }
  ApplyDeskArrangement(*w, a);
  // What is on the window now is written and read back unchanged.
  const TDesktopArrangement now = CaptureDeskArrangement(*w);
  TDesktopArrangement back;
  fuzz::Check(ParseDesktopArrangement(DesktopLayoutOf(now), back, message), "a captured arrangement reads back");
  fuzz::Check(back == now, "a captured arrangement round-trips");
  return 0;
}
