// Main window: the view menu; desktop layouts go through the desktop controller.
#include "QXMain.h"
#include "platform/QtText.h"

#include "platform/Retranslate.h"
#include "controllers/QXDesktopController.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// Toolbar and menu

void TForm1::BuildViewMenu() {
  // A second call would add another "Ansicht" menu with its own set of connections, so the flag
  // ends it here. It is set before any menu work starts.
  if (viewMenuBuilt_) return;
  viewMenuBuilt_ = true;
  // Taken before the controller builds its own bar: a bar created by that call is not in this
  // list, and gets its entry once, from the separate addAction after the loop.
  const QList<QToolBar*> bars = findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly);

  QToolBar* bar = desktop_->BuildToolBar();
  QAction* reset = desktop_->ResetAction();
  QAction* save = desktop_->SaveAction();
  QAction* del = desktop_->DeleteAction();

  Menu_Ansicht = menuBar()->addMenu(QString());
  // The menu starts without a title. The text is given as a function that calls tr() whenever it
  // runs, not as a fixed string, so it can be run again for another language.
  tx_->Add([=, this] { Menu_Ansicht->setTitle(tr("Ansicht")); });
  Menu_Ansicht->setObjectName("Menu_Ansicht");
  Menu_Ansicht->addAction(reset);
  Menu_Ansicht->addAction(save);
  Menu_Ansicht->addAction(del);
  Menu_Ansicht->addSeparator();
  BuildStyleMenu(Menu_Ansicht);

  // Toolbars: shown or hidden one by one.
  QMenu* barsMenu = Menu_Ansicht->addMenu(QString());
  tx_->Add([=, this] { barsMenu->setTitle(tr("Symbolleisten")); });
  barsMenu->setObjectName("Menu_Ansicht_Symbolleisten");
  for (QToolBar* b : bars) barsMenu->addAction(b->toggleViewAction());
  barsMenu->addAction(bar->toggleViewAction());
  Menu_Ansicht_GrosseButtons = Menu_Ansicht->addAction(QString());
  tx_->Add([=, this] { Menu_Ansicht_GrosseButtons->setText(tr("Grosse Buttons")); });
  Menu_Ansicht_GrosseButtons->setObjectName("Menu_Ansicht_GrosseButtons");
  Menu_Ansicht_GrosseButtons->setCheckable(true);
  // triggered comes from a click but not from setChecked(), so checking this entry from code
  // leaves the icon size alone.
  connect(Menu_Ansicht_GrosseButtons, &QAction::triggered, this, [this] { Menu_Ansicht_GrosseButtonsClick(); });
  Menu_Ansicht->addSeparator();

  // Page entries ("3D Grafik" has none).
  auto* pages = new QActionGroup(this);
  pages->setExclusive(true);
  const std::pair<const char*, int> pageEntries[] = {{QT_TR_NOOP("Grafik"), pgGrafik},
                                                     {QT_TR_NOOP("Tabelle"), pgTabelle},
                                                     {QT_TR_NOOP("Big Letter"), pgBigLetter},
                                                     {QT_TR_NOOP("Analoganzeige"), pgAnalog},
                                                     {QT_TR_NOOP("Kurvenvergleich"), pgKurvenvergleich},
                                                     {QT_TR_NOOP("Objektverwaltung"), pgObjekt}};
  for (const auto& entry : pageEntries) {
    const char* caption = entry.first;
    const int page = entry.second;
    // An entry whose number has no tab yet is left out, so MainPages must have its pages before
    // this menu is built.
    if (page >= MainPages->count()) continue;
    QAction* a = Menu_Ansicht->addAction(QString());
    // QT_TR_NOOP only marks the caption for translation; tr() looks it up here. The pointer may be
    // kept because it points to a string literal.
    tx_->Add([=, this, caption = caption] { a->setText(tr(caption)); });
    a->setObjectName(QString("Menu_Ansicht_Seite%1").arg(page));
    a->setCheckable(true);
    a->setData(page);
    a->setChecked(MainPages->currentIndex() == page);
    pages->addAction(a);
    connect(a, &QAction::triggered, this, [this, page] { MainPageChangeClick(page); });
  }
  // Keeps the checks right however the page was changed. setChecked() does not emit triggered, so
  // this does not lead back into MainPageChangeClick. On pgGrafik3D no entry matches and none
  // stays checked.
  connect(MainPages, &QTabWidget::currentChanged, this, [pages](int page) {
    for (QAction* a : pages->actions()) a->setChecked(a->data().toInt() == page);
  });
  Menu_Ansicht->addSeparator();

  // Panel entries of the dock panels this window has; both comment entries switch the
  // one panel that holds the two comments.
  const std::pair<const char*, const char*> panelEntries[] = {
      {QT_TR_NOOP("Live Daten"), "DockLiveDaten"},
      {QT_TR_NOOP("Messfenster"), "DockMesswerte"},
      {QT_TR_NOOP("Datei Kommentar"), "DockKommentar"},
      {QT_TR_NOOP("Datensatz Kommentar"), "DockKommentar"},
      {QT_TR_NOOP("Zellenanzeige"), "DockZellenanzeige"},
      {QT_TR_NOOP("Grafik Marker"), "DockGrafikMarker"},
      {QT_TR_NOOP("Kurveneinstellungen"), "DockKurven"},
      {QT_TR_NOOP("Empfangsanzeige (Schnittstelle)"), "DockSerialLogging"},
      {QT_TR_NOOP("Debug Logging"), "DockDebugLogging"}};
  for (const auto& [caption, dockName] : panelEntries) {
    // Docks are looked up by object name at this moment; one created later gets no entry.
    auto* dock = findChild<QDockWidget*>(dockName);
    if (!dock) continue;
    QAction* a = Menu_Ansicht->addAction(QString());
    tx_->Add([=, this, caption = caption] { a->setText(tr(caption)); });
    // Built from the untranslated caption, so the name stays the same in every language: "Live
    // Daten" gives "Menu_Ansicht_LiveDaten".
    a->setObjectName(QString("Menu_Ansicht_") + QString(caption).remove(' '));
    connect(a, &QAction::triggered, this, [this, dock] { ToggleDockPanel(dock); });
  }
  if (Grafik_Messen) Menu_Ansicht->addAction(Grafik_Messen);
}

void TForm1::MainPageChangeClick(int page) { SwitchView(page); }

void TForm1::Menu_Ansicht_GrosseButtonsClick() {
  // Qt has already switched the check when triggered arrives, so this is the new state.
  const bool large = Menu_Ansicht_GrosseButtons->isChecked();
  const int normal = style()->pixelMetric(QStyle::PM_ToolBarIconSize, nullptr, this);
  // Doubles the style's normal size but never goes below 32: 24 becomes 48, 12 becomes 32.
  // Unchecking returns to the normal size.
  const int size = large ? std::max(32, normal * 2) : normal;
  for (QToolBar* b : findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) b->setIconSize(QSize(size, size));
}

void TForm1::ToggleDockPanel(QDockWidget* dock) {
  if (!dock) return;
  // A panel behind another tab counts as hidden: it is brought to the front.
  const bool visible = !dock->isHidden() && (!isVisible() || dock->isVisible());
  // While the main window itself is not shown, isVisible() is false for its docks too, so then
  // isHidden() alone decides.
  if (visible) {
    dock->hide();
  } else {
    dock->show();
    // show() undoes an explicit hide; raise() is needed as well to bring the panel in front of
    // others tabbed with it.
    dock->raise();
  }
}

// ---------------------------------------------------------------------------------------------
// Desktop layouts

TQXDesktopController& TForm1::Desktop() const { return *desktop_; }

// This and the following entries pass their arguments on unchanged and use desktop_ without a
// test, so the controller must exist before the first call.
bool TForm1::SaveLayout(const std::string& fileName) { return desktop_->SaveLayout(fileName); }
bool TForm1::LoadLayout(const std::string& fileName) { return desktop_->LoadLayout(fileName); }
void TForm1::SaveDesktopToWorkcopy() { desktop_->SaveToWorkcopy(); }
void TForm1::LoadDesktopFromWorkcopy() { desktop_->LoadFromWorkcopy(); }
void TForm1::LoadDesktopsToCombo() { desktop_->LoadToCombo(); }
void TForm1::Toolbar_DesktopComboChange(const std::string& text) { desktop_->ComboChange(text); }
void TForm1::Toolbar_DesktopSpeichernClick() { desktop_->SaveClick(); }
void TForm1::Toolbar_DesktopResetDefaultClick() { desktop_->ResetDefaultClick(); }
void TForm1::Toolbar_DesktopLoeschenClick() { desktop_->DeleteClick(); }
