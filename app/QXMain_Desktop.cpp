// Main window: desktop layouts (qxd files, the working copy, named arrangements) and the view menu.
// A layout file lists the tool bars and the dock panels and where they sit; the window's own
// binary state is never read from a file.
#include "QXMain.h"
#include "QtText.h"

#include "Retranslate.h"

#include "DeskArrangement.h"
#include "DesktopLayout.h"
#include "HostServices.h"
#include "Log.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTabWidget>
#include <QSignalBlocker>
#include <QToolBar>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

bool IsFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(fs::path(path), ec);
}

// Combo box that refreshes its list before it drops down.
class TDesktopCombo : public QComboBox {
 public:
  using QComboBox::QComboBox;
  std::function<void()> OnDropDown;
  void showPopup() override {
    if (OnDropDown) OnDropDown();
    QComboBox::showPopup();
  }
};
}  // namespace

// ---------------------------------------------------------------------------------------------
// Toolbar and menu

void TForm1::BuildViewMenu() {
  if (viewMenuBuilt_) return;
  viewMenuBuilt_ = true;
  const QList<QToolBar*> bars = findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly);

  auto* bar = new QToolBar(this);
  tx_->Add([=, this] { bar->setWindowTitle(tr("Ansicht")); });
  bar->setObjectName("ToolbarDesktop");
  auto* reset = new QAction(this);
  tx_->Add([=, this] { reset->setText(tr("Ansicht zurücksetzen")); });
  reset->setObjectName("Toolbar_DesktopResetDefault");
  connect(reset, &QAction::triggered, this, [this] { Toolbar_DesktopResetDefaultClick(); });
  auto* combo = new TDesktopCombo(bar);
  combo->setObjectName("Toolbar_DesktopCombo");
  tx_->Add([=, this] { combo->setToolTip(tr("Fensteransicht auswählen")); });
  combo->setMinimumContentsLength(16);
  combo->addItem(kDesktopWorkName);
  combo->OnDropDown = [this] { LoadDesktopsToCombo(); };
  Toolbar_DesktopCombo = combo;
  // Only a pick by the user loads; changes made in code never do.
  connect(combo, &QComboBox::textActivated, this, [this](const QString& t) { Toolbar_DesktopComboChange(S(t)); });
  auto* save = new QAction(this);
  tx_->Add([=, this] { save->setText(tr("Ansicht speichern")); });
  save->setObjectName("Toolbar_DesktopSpeichern");
  connect(save, &QAction::triggered, this, [this] { Toolbar_DesktopSpeichernClick(); });
  auto* del = new QAction(this);
  tx_->Add([=, this] { del->setText(tr("Ansicht löschen")); });
  del->setObjectName("Toolbar_DesktopLoeschen");
  connect(del, &QAction::triggered, this, [this] { Toolbar_DesktopLoeschenClick(); });
  bar->addAction(reset);
  bar->addWidget(combo);
  bar->addAction(save);
  bar->addAction(del);
  addToolBar(Qt::TopToolBarArea, bar);

  Menu_Ansicht = menuBar()->addMenu(QString());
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
    if (page >= MainPages->count()) continue;
    QAction* a = Menu_Ansicht->addAction(QString());
    tx_->Add([=, this, caption = caption] { a->setText(tr(caption)); });
    a->setObjectName(QString("Menu_Ansicht_Seite%1").arg(page));
    a->setCheckable(true);
    a->setData(page);
    a->setChecked(MainPages->currentIndex() == page);
    pages->addAction(a);
    connect(a, &QAction::triggered, this, [this, page] { MainPageChangeClick(page); });
  }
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
    auto* dock = findChild<QDockWidget*>(dockName);
    if (!dock) continue;
    QAction* a = Menu_Ansicht->addAction(QString());
    tx_->Add([=, this, caption = caption] { a->setText(tr(caption)); });
    a->setObjectName(QString("Menu_Ansicht_") + QString(caption).remove(' '));
    connect(a, &QAction::triggered, this, [this, dock] { ToggleDockPanel(dock); });
  }
  if (Grafik_Messen) Menu_Ansicht->addAction(Grafik_Messen);
}

void TForm1::MainPageChangeClick(int page) { SwitchView(page); }

void TForm1::Menu_Ansicht_GrosseButtonsClick() {
  const bool large = Menu_Ansicht_GrosseButtons->isChecked();
  const int normal = style()->pixelMetric(QStyle::PM_ToolBarIconSize, nullptr, this);
  const int size = large ? std::max(32, normal * 2) : normal;
  for (QToolBar* b : findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) b->setIconSize(QSize(size, size));
}

void TForm1::ToggleDockPanel(QDockWidget* dock) {
  if (!dock) return;
  // A panel behind another tab counts as hidden: it is brought to the front.
  const bool visible = !dock->isHidden() && (!isVisible() || dock->isVisible());
  if (visible) {
    dock->hide();
  } else {
    dock->show();
    dock->raise();
  }
}

// ---------------------------------------------------------------------------------------------
// Layout files

bool TForm1::SaveLayout(const std::string& fileName) {
  SiCommon->LogMessage("SaveLayout : " + fileName);
  RememberBuiltInLayout();
  if (!WriteDesktopLayoutFile(fileName, DesktopLayoutOf(CaptureDeskArrangement(*this)))) {
    SiCommon->LogError("SaveLayout : Datei kann nicht geschrieben werden : " + fileName);
    ShowMessage(S(tr("Layout Datei kann nicht geschrieben werden : ")) + fileName);
    return false;
  }
  return true;
}

void TForm1::RememberBuiltInLayout() {
  if (!builtInLayout_) builtInLayout_ = CaptureDeskArrangement(*this);
}

bool TForm1::LoadLayout(const std::string& fileName) {
  SiCommon->LogMessage("LoadLayout : " + fileName);
  RememberBuiltInLayout();
  SiCommon->LogMessage("LoadLayout : Kennung");
  TDesktopLayout layout;
  TDesktopArrangement arrangement;
  std::string message;
  TDesktopLayoutStatus status = ReadDesktopLayoutFile(fileName, layout, message);
  // The whole file is checked before anything is applied: a damaged one changes nothing.
  if (status == TDesktopLayoutStatus::Ok && !ParseDesktopArrangement(layout, arrangement, message))
    status = TDesktopLayoutStatus::Damaged;
  if (status != TDesktopLayoutStatus::Ok) {
    SiCommon->LogError("LoadLayout : " + message + " (" + fileName + ")");
    if (status == TDesktopLayoutStatus::NoHeader) ShowMessage(S(tr("Keine gültige Layout Datei !")));
    else ShowMessage(S(tr("Keine gültige Layout Datei !\n")) + message + "\n" + fileName);
    return false;
  }
  SiCommon->LogStream("BarManager Stream to load", layout.BarLayout);
  setUpdatesEnabled(false);
  ApplyDeskArrangement(*this, arrangement);
  SiCommon->LogMessage("LoadLayout : BarManager");
  SiCommon->LogMessage("LoadLayout : Docking");
  setUpdatesEnabled(true);
  return true;
}

bool TForm1::ApplyBuiltInLayout() {
  RememberBuiltInLayout();
  SiCommon->LogMessage("LoadLayout : eingebaute Ansicht");
  ApplyDeskArrangement(*this, *builtInLayout_);
  return true;
}

void TForm1::SaveDesktopToWorkcopy() { SaveLayout(userRootPath_ + "/" + kDesktopWorkFile); }

void TForm1::LoadDesktopFromWorkcopy() {
  RememberBuiltInLayout();
  const std::string work = userRootPath_ + "/" + kDesktopWorkFile;
  const std::string def = userRootPath_ + "/" + kDesktopDefaultFile;
  if (IsFile(work)) LoadLayout(work);
  else if (IsFile(def)) LoadLayout(def);
  else ApplyBuiltInLayout();
}

// ---------------------------------------------------------------------------------------------
// Combo box and commands

void TForm1::SelectDesktopEntry(const std::string& text) {
  if (!Toolbar_DesktopCombo) return;
  const int i = Toolbar_DesktopCombo->findText(Q(text));
  const QSignalBlocker block(Toolbar_DesktopCombo);
  Toolbar_DesktopCombo->setCurrentIndex(i >= 0 ? i : 0);
}

void TForm1::LoadDesktopsToCombo() {
  if (!Toolbar_DesktopCombo) return;
  std::error_code ec;
  if (!fs::is_directory(fs::path(templatesDesktopDir_), ec)) return;
  std::string text = S(Toolbar_DesktopCombo->currentText());
  if (text.empty()) text = kDesktopWorkName;
  {
    const QSignalBlocker block(Toolbar_DesktopCombo);
    Toolbar_DesktopCombo->clear();
    Toolbar_DesktopCombo->addItem(kDesktopWorkName);
    for (const std::string& name : ListDesktopTemplates(templatesDesktopDir_)) Toolbar_DesktopCombo->addItem(Q(name));
  }
  SelectDesktopEntry(text);
}

void TForm1::Toolbar_DesktopComboChange(const std::string& text) {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Toolbar_DesktopComboChange : " + text);
  SelectDesktopEntry(text);
  if (text == kDesktopWorkName) {
    LoadDesktopFromWorkcopy();
    return;
  }
  if (!IsPlainDesktopTemplateName(text)) return;
  const std::string path = templatesDesktopDir_ + "/" + text + ".qxd";
  if (IsFile(path)) LoadLayout(path);
}

void TForm1::Toolbar_DesktopSpeichernClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Toolbar_DesktopSpeichernClick");
  std::error_code ec;
  fs::create_directories(fs::path(templatesDesktopDir_), ec);
  if (ec) {
    SiCommon->LogError("Ordner kann nicht angelegt werden : " + templatesDesktopDir_);
    ShowMessage(S(tr("Ordner kann nicht angelegt werden : ")) + templatesDesktopDir_);
    return;
  }
  const std::string chosen = Host().ChooseSaveFile(S(tr("Ansicht speichern")), templatesDesktopDir_ + "/", "Quorvix Desktop|*.qxd", "");
  if (chosen.empty()) return;
  // Named arrangements always live in the templates folder under a clean file name.
  const std::string name = CleanDesktopTemplateName(chosen);
  if (name.empty()) {
    ShowMessage(S(tr("Ungültiger Name für die Ansicht : ")) + chosen);
    return;
  }
  const std::string target = templatesDesktopDir_ + "/" + name + ".qxd";
  // An arrangement of that name is replaced only when the user agrees.
  if (IsFile(target) &&
      Host().MessageBox(TMsgKind::Confirmation, S(tr("Die Ansicht \"%1\" ist bereits vorhanden. Ersetzen ?").arg(Q(name))),
                        S(tr("Ansicht speichern")), mbYes | mbNo) != mrYes)
    return;
  if (!SaveLayout(target)) return;
  LoadDesktopsToCombo();
  SelectDesktopEntry(name);
}

void TForm1::Toolbar_DesktopResetDefaultClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Toolbar_DesktopResetDefaultClick");
  const std::string def = userRootPath_ + "/" + kDesktopDefaultFile;
  // Without a default file the window's built-in arrangement is the default.
  const bool ok = IsFile(def) ? LoadLayout(def) : ApplyBuiltInLayout();
  if (ok) SaveDesktopToWorkcopy();
}

void TForm1::Toolbar_DesktopLoeschenClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Toolbar_DesktopLoeschenClick");
  if (!Toolbar_DesktopCombo) return;
  const std::string text = S(Toolbar_DesktopCombo->currentText());
  if (text == kDesktopWorkName) {
    ShowMessage(S(tr("Diese Ansicht kann nicht gelöscht werden !")));
    return;
  }
  if (!IsPlainDesktopTemplateName(text)) return;
  const std::string path = templatesDesktopDir_ + "/" + text + ".qxd";
  if (!IsFile(path)) return;
  std::error_code ec;
  if (!fs::remove(fs::path(path), ec) || ec) {
    SiCommon->LogError("Ansicht kann nicht gelöscht werden : " + path);
    ShowMessage(S(tr("Ansicht kann nicht gelöscht werden : ")) + path);
    return;
  }
  LoadDesktopsToCombo();
  LoadDesktopFromWorkcopy();
  SelectDesktopEntry(kDesktopWorkName);
}
