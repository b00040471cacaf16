// Main window: the five visual styles of the view menu and "Menü Designer".
#include "QXMain.h"

#include "Session.h"
#include "platform/QtText.h"

#include "platform/Retranslate.h"

#include "Log.h"
#include "ProgramSettings.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>

namespace {

// Offers five program styles, numbered 0 to 4, and applies them to the whole application. Each
// number selects a Qt style key and a palette, so entries sharing a key can still look different.
// A menu click passes through Menu_Ansicht_Aendern to SetLayout, which has ApplyProgramStyle do
// the switch and records the number in the window and the session settings only if that succeeds.
// The tool bar and panel menu behind "Menü Designer" is separate from this and comes from Qt.
QPalette DarkPalette() {
  QPalette p;
  const QColor window(45, 45, 48), base(30, 30, 30), text(220, 220, 220), disabled(120, 120, 120);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, window);
  p.setColor(QPalette::ToolTipBase, window);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, window);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, Qt::red);
  p.setColor(QPalette::Link, QColor(86, 156, 214));
  p.setColor(QPalette::Highlight, QColor(38, 79, 120));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::PlaceholderText, disabled);
  // Setting a role without a group fills the disabled group too, so these greyed colours must come
  // after the calls above or they would be overwritten.
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, disabled);
  return p;
}

QPalette TintedPalette(const QPalette& base, const QColor& window, const QColor& button) {
  QPalette p = base;
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::Button, button);
  // 105 means five percent brighter: a window grey of 240 gives alternate rows of 252.
  p.setColor(QPalette::AlternateBase, window.lighter(105));
  return p;
}

}  // namespace

const std::array<TStyleEntry, 5>& StyleEntries() {
  // The position is the style number, shared with StylePalette, StyleActions and the saved layout,
  // so entries must not be reordered. The captions are only marked here; the context "TForm1" has
  // to match the translate() call in BuildStyleMenu.
  static const std::array<TStyleEntry, 5> entries{{
      {QT_TRANSLATE_NOOP("TForm1", "Style 1 (Standard)"), "Windows"},
      {QT_TRANSLATE_NOOP("TForm1", "Style 2 (XP)"), "Fusion"},
      {QT_TRANSLATE_NOOP("TForm1", "Style 3 (Office)"), "Fusion"},
      {QT_TRANSLATE_NOOP("TForm1", "Style 4 (Dot Net)"), "Windows"},
      {QT_TRANSLATE_NOOP("TForm1", "Style 5 (Black)"), "Fusion"},
  }};
  return entries;
}

namespace {
QPalette StylePalette(int n, const QStyle& style) {
  const QPalette standard = style.standardPalette();
  // Numbers count from 0, captions from 1: case 4 is "Style 5 (Black)". Numbers 0, 1 and 3 keep
  // the style's own palette.
  switch (n) {
    case 2: return TintedPalette(standard, QColor(221, 232, 245), QColor(205, 221, 242));
    case 3: return TintedPalette(standard, QColor(240, 240, 240), QColor(250, 250, 250));
    case 4: return DarkPalette();
    default: return standard;
  }
}
}  // namespace

bool ApplyProgramStyle(int n) {
  if (n < 0 || n > 4) return false;
  // Setting a style or palette restyles every widget of the program, also when it is the same.
  static QPointer<QStyle> applied;
  // -1 equals no valid number, so the first call goes through. The QPointer beside it turns null
  // when Qt deletes the style.
  static int appliedNumber = -1;
  // Skips the work only if the style object is still the one in use, the number is the same and
  // nobody has changed the palette since.
  if (applied && applied == QApplication::style() && appliedNumber == n &&
      StylePalette(n, *applied) == QApplication::palette())
    return true;
  const TStyleEntry& e = StyleEntries()[static_cast<size_t>(n)];
  QStyle* style = QStyleFactory::create(e.StyleKey);
  // create() returns null for a key Qt does not know; if Fusion fails as well, the old style
  // stays.
  if (!style) style = QStyleFactory::create("Fusion");
  if (!style) return false;
  QApplication::setStyle(style);  // the application owns it from here
  applied = style;
  appliedNumber = n;
  // Has to follow setStyle(), because Qt sets the palette back when the style is switched.
  QApplication::setPalette(StylePalette(n, *style));
  return true;
}

void TForm1::SetLayout(int n) {
  SiMethode->LogMessage("QXMain - procedure TForm1.SetLayout");
  if (!ApplyProgramStyle(n)) return;  // above 4: nothing changes
  styleNumber_ = n;
  session_.Settings().Layout = n;  // the settings dialog's save stores the checked style
  // The slot is empty until BuildStyleMenu has run. setChecked() does not emit triggered, so this
  // does not call SetLayout again.
  if (StyleActions[static_cast<size_t>(n)]) StyleActions[static_cast<size_t>(n)]->setChecked(true);
  hooks_.Setup->SetLayout(n);
}

void TForm1::Menu_Ansicht_Aendern(QAction* entry) {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Menu_Ansicht_Aendern");
  if (entry) SetLayout(entry->data().toInt());
}

void TForm1::BuildStyleMenu(QMenu* parent) {
  QMenu* styles = parent->addMenu(QString());
  tx_->Add([=, this] { styles->setTitle(tr("Style")); });
  styles->setObjectName("Menu_Ansicht_Style");
  auto* group = new QActionGroup(this);
  group->setExclusive(true);
  for (int n = 0; n < 5; ++n) {
    QAction* a = styles->addAction(QString());
    // Points into the static table, so the caption function may keep it after this method ends.
    const char* caption = StyleEntries()[static_cast<size_t>(n)].Caption;
    tx_->Add([=] { a->setText(QCoreApplication::translate("TForm1", caption)); });
    a->setObjectName(QString("Menu_Ansicht_Style%1").arg(n + 1));
    a->setCheckable(true);
    a->setData(n);
    // Shows a style that was applied before the menu existed.
    a->setChecked(n == styleNumber_);
    group->addAction(a);
    StyleActions[static_cast<size_t>(n)] = a;
    connect(a, &QAction::triggered, this, [this, a] { Menu_Ansicht_Aendern(a); });
  }
  QAction* designer = parent->addAction(QString());
  tx_->Add([=, this] { designer->setText(tr("Menü Designer")); });
  designer->setObjectName("Menu_Ansicht_MenuDesigner");
  connect(designer, &QAction::triggered, this, [this] { Menu_Ansicht_MenuDesignerClick(); });
}

QMenu* TForm1::MenuDesignerMenu() {
  // Qt has no bar editor: the tool bars and panels are switched on and off here.
  QMenu* m = createPopupMenu();
  // createPopupMenu() gives null if the window has no tool bars or docks to list.
  if (m) {
    m->setObjectName("MenuDesignerMenu");
    m->setAttribute(Qt::WA_DeleteOnClose);
  }
  return m;
}

void TForm1::Menu_Ansicht_MenuDesignerClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Menu_Ansicht_MenuDesignerClick");
  // popup() returns at once, so the menu must outlive this call; WA_DeleteOnClose frees it when it
  // closes.
  if (QMenu* m = MenuDesignerMenu()) m->popup(QCursor::pos());
}
