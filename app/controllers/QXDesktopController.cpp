// Desktop layouts of a main window and the tool bar that picks them.
#include "QXDesktopController.h"

#include "platform/QtText.h"
#include "platform/Retranslate.h"

#include "platform/DeskArrangement.h"
#include "GeraetPort_Form.h"
#include "HostServices.h"
#include "Log.h"
#include "SysUtils.h"

#include <QAction>
#include <QComboBox>
#include <QMainWindow>
#include <QSignalBlocker>
#include <QToolBar>

#include <filesystem>

namespace fs = std::filesystem;

namespace {


// The arrangements the program ships, by file name: shown in the user's language. A user's own
// keep the name they were saved under.
const char* const kShippedTemplates[] = {QT_TRANSLATE_NOOP("TForm1", "Live Anzeige"),
                                         QT_TRANSLATE_NOOP("TForm1", "Nur Grafik")};
}  // namespace

// Compares the untranslated file name and translates on each call, so the result follows the
// current language. "Nur Grafik" goes through tr, while a user's own "Labor" comes back unchanged.
QString TQXDesktopController::ShownName(const std::string& fileName) {
  for (const char* shipped : kShippedTemplates)
    if (fileName == shipped) return tr(shipped);
  return Q(fileName);
}

TQXDesktopController::TQXDesktopController(QMainWindow& window, std::string userRoot, std::string templatesDir)
    : window_(window), userRoot_(std::move(userRoot)), templatesDir_(std::move(templatesDir)) {}

std::string TQXDesktopController::WorkFile() const { return userRoot_ + "/" + kDesktopWorkFile; }
std::string TQXDesktopController::DefaultFile() const { return userRoot_ + "/" + kDesktopDefaultFile; }

// Builds once; later calls return the same bar. The actions and the combo box belong to the
// window's widget tree, so the connections take guard_.Context() as context object and Qt drops
// them when that object goes.
QToolBar* TQXDesktopController::BuildToolBar() {
  if (bar_) return bar_;
  bar_ = new QToolBar(&window_);
  TRetranslate* tx = RetranslateOf(bar_);
  QToolBar* bar = bar_;
  tx->Add([bar] { bar->setWindowTitle(tr("Ansicht")); });
  bar_->setObjectName("ToolbarDesktop");
  auto action = [&](const char* name, const char* text, void (TQXDesktopController::*click)()) {
    auto* a = new QAction(&window_);
    // The lambda keeps only the pointer to text, so callers must pass a string that lives as long
    // as the action, such as a literal.
    tx->Add([a, text] { a->setText(tr(text)); });
    a->setObjectName(name);
    QObject::connect(a, &QAction::triggered, guard_.Context(), [this, click] { (this->*click)(); });
    return a;
  };
  reset_ = action("Toolbar_DesktopResetDefault", QT_TR_NOOP("Ansicht zurücksetzen"),
                  &TQXDesktopController::ResetDefaultClick);
  auto* combo = new TDropDownComboBox(bar_);
  combo->setObjectName("Toolbar_DesktopCombo");
  tx->Add([combo] { combo->setToolTip(tr("Fensteransicht auswählen")); });
  combo->setMinimumContentsLength(16);
  // The user data holds the file name and is what CurrentEntry and SelectEntry work with. The
  // visible text may be a translation and must not be used as a key.
  combo->addItem(kDesktopWorkName, QString(kDesktopWorkName));
  // The list is read from the folder again each time it opens, so arrangements added or removed in
  // the meantime show up.
  combo->OnDropDown = guard_.Guard([this] { LoadToCombo(); });
  combo_ = combo;
  // Each entry shows its name and carries its file name.
  tx->Add([combo] {
    // The caption is derived from the item's data, not from its present text, which may already be
    // in another language.
    for (int i = 0; i < combo->count(); ++i) combo->setItemText(i, ShownName(S(combo->itemData(i).toString())));
  });
  // Only a pick by the user loads; changes made in code never do.
  QObject::connect(combo, &QComboBox::activated, guard_.Context(),
                   [this, combo](int i) { ComboChange(S(combo->itemData(i).toString())); });
  save_ = action("Toolbar_DesktopSpeichern", QT_TR_NOOP("Ansicht speichern"), &TQXDesktopController::SaveClick);
  delete_ = action("Toolbar_DesktopLoeschen", QT_TR_NOOP("Ansicht löschen"), &TQXDesktopController::DeleteClick);
  bar_->addAction(reset_);
  bar_->addWidget(combo);
  bar_->addAction(save_);
  bar_->addAction(delete_);
  window_.addToolBar(Qt::TopToolBarArea, bar_);
  return bar_;
}

// ---------------------------------------------------------------------------------------------
// Layout files

bool TQXDesktopController::SaveLayout(const std::string& fileName) {
  SiCommon->LogMessage("SaveLayout : " + fileName);
  RememberBuiltIn();
  if (!WriteDesktopLayoutFile(fileName, DesktopLayoutOf(CaptureDeskArrangement(window_)))) {
    SiCommon->LogError("SaveLayout : Datei kann nicht geschrieben werden : " + fileName);
    ShowMessage(S(tr("Layout Datei kann nicht geschrieben werden : ")) + fileName);
    return false;
  }
  return true;
}

// Captures only on the first call. It has to run before any arrangement is applied, otherwise a
// loaded layout would be kept as the built-in one and a reset would return to that.
void TQXDesktopController::RememberBuiltIn() {
  if (!builtIn_) builtIn_ = CaptureDeskArrangement(window_);
}

bool TQXDesktopController::LoadLayout(const std::string& fileName) {
  SiCommon->LogMessage("LoadLayout : " + fileName);
  RememberBuiltIn();
  SiCommon->LogMessage("LoadLayout : Kennung");
  TDesktopLayout layout;
  TDesktopArrangement arrangement;
  std::string message;
  // Reading and parsing both end in one status: a file that reads well but does not parse becomes
  // Damaged and takes the same error path below.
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
  // Painting is off while bars and docks move, so half-applied states are not drawn. Any return
  // added before updates are switched on again would leave the window frozen.
  window_.setUpdatesEnabled(false);
  ApplyDeskArrangement(window_, arrangement);
  // Runs while painting is still off, so a bar that the layout shows and this callback hides again
  // does not flash up.
  if (Applied) Applied();
  SiCommon->LogMessage("LoadLayout : BarManager");
  SiCommon->LogMessage("LoadLayout : Docking");
  window_.setUpdatesEnabled(true);
  return true;
}

// The first step guarantees that builtIn_ holds a value before it is dereferenced. The result is
// always true, which lets ResetDefaultClick use it interchangeably with LoadLayout.
bool TQXDesktopController::ApplyBuiltIn() {
  RememberBuiltIn();
  SiCommon->LogMessage("LoadLayout : eingebaute Ansicht");
  ApplyDeskArrangement(window_, *builtIn_);
  if (Applied) Applied();
  return true;
}

void TQXDesktopController::SaveToWorkcopy() { SaveLayout(WorkFile()); }

void TQXDesktopController::LoadFromWorkcopy() {
  RememberBuiltIn();
  // The choice depends only on which file exists. If LoadLayout refuses that file, the next one is
  // not tried and the window stays as it is.
  if (FileExists(WorkFile())) LoadLayout(WorkFile());
  else if (FileExists(DefaultFile())) LoadLayout(DefaultFile());
  else ApplyBuiltIn();
}

// ---------------------------------------------------------------------------------------------
// Combo box and commands

std::string TQXDesktopController::CurrentEntry() const {
  return combo_ ? S(combo_->currentData().toString()) : std::string();
}

void TQXDesktopController::SelectEntry(const std::string& text) {
  if (!combo_) return;
  const int i = combo_->findData(Q(text));
  const QSignalBlocker block(combo_);
  // An unknown name gives -1 from findData and selects row 0, which is the work entry because both
  // places that fill the list add it first.
  combo_->setCurrentIndex(i >= 0 ? i : 0);
}

void TQXDesktopController::LoadToCombo() {
  if (!combo_) return;
  std::error_code ec;
  // Without a templates folder the list stays as it was; the error code overload keeps a failing
  // query from throwing.
  if (!fs::is_directory(fs::path(templatesDir_), ec)) return;
  // Must be read before clear(), which drops the current item and its data.
  std::string text = CurrentEntry();
  if (text.empty()) text = kDesktopWorkName;
  {
    const QSignalBlocker block(combo_);
    combo_->clear();
    combo_->addItem(kDesktopWorkName, QString(kDesktopWorkName));
    for (const std::string& name : ListDesktopTemplates(templatesDir_)) combo_->addItem(ShownName(name), Q(name));
  }
  // If the file of the entry shown before has gone, this falls back to the work entry.
  SelectEntry(text);
}

void TQXDesktopController::ComboChange(const std::string& text) {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Toolbar_DesktopComboChange : " + text);
  SelectEntry(text);
  if (text == kDesktopWorkName) {
    LoadFromWorkcopy();
    return;
  }
  // The text becomes part of a path, so names the check rejects stop here. "Nur Grafik" leads to
  // "Nur Grafik.qxd" in the templates folder, whatever language the entry is shown in.
  if (!IsPlainDesktopTemplateName(text)) return;
  const std::string path = templatesDir_ + "/" + text + ".qxd";
  if (FileExists(path)) LoadLayout(path);
}

void TQXDesktopController::SaveClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Toolbar_DesktopSpeichernClick");
  std::error_code ec;
  fs::create_directories(fs::path(templatesDir_), ec);
  // create_directories also returns false when the folder already exists, so only the error code
  // tells a failure.
  if (ec) {
    SiCommon->LogError("Ordner kann nicht angelegt werden : " + templatesDir_);
    ShowMessage(S(tr("Ordner kann nicht angelegt werden : ")) + templatesDir_);
    return;
  }
  const std::string chosen = Host().ChooseSaveFile(S(tr("Ansicht speichern")), templatesDir_ + "/", "Quorvix Desktop|*.qxd", "");
  if (chosen.empty()) return;
  // Named arrangements always live in the templates folder under a clean file name.
  const std::string name = CleanDesktopTemplateName(chosen);
  if (name.empty()) {
    ShowMessage(S(tr("Ungültiger Name für die Ansicht : ")) + chosen);
    return;
  }
  const std::string target = templatesDir_ + "/" + name + ".qxd";
  // An arrangement of that name is replaced only when the user agrees.
  if (FileExists(target) &&
      Host().MessageBox(TMsgKind::Confirmation, S(tr("Die Ansicht \"%1\" ist bereits vorhanden. Ersetzen ?").arg(Q(name))),
                        S(tr("Ansicht speichern")), mbYes | mbNo) != mrYes)
    return;
  // SaveLayout has already told the user about a failure; the list and the selection then stay
  // untouched.
  if (!SaveLayout(target)) return;
  // The refill has to come before the selection: until the new name is in the list, SelectEntry
  // would not find it and would pick the work entry.
  LoadToCombo();
  SelectEntry(name);
}

void TQXDesktopController::ResetDefaultClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Toolbar_DesktopResetDefaultClick");
  // Without a default file the window's built-in arrangement is the default.
  const bool ok = FileExists(DefaultFile()) ? LoadLayout(DefaultFile()) : ApplyBuiltIn();
  // Only a reset that worked replaces the working copy; a refused default file leaves the previous
  // one on disk.
  if (ok) SaveToWorkcopy();
}

void TQXDesktopController::DeleteClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Toolbar_DesktopLoeschenClick");
  if (!combo_) return;
  const std::string text = CurrentEntry();
  if (text == kDesktopWorkName) {
    ShowMessage(S(tr("Diese Ansicht kann nicht gelöscht werden !")));
    return;
  }
  if (!IsPlainDesktopTemplateName(text)) return;
  const std::string path = templatesDir_ + "/" + text + ".qxd";
  if (!FileExists(path)) return;
  std::error_code ec;
  // remove returns false without an error when there was nothing to delete, so both the result and
  // the error code count as failure.
  if (!fs::remove(fs::path(path), ec) || ec) {
    SiCommon->LogError("Ansicht kann nicht gelöscht werden : " + path);
    ShowMessage(S(tr("Ansicht kann nicht gelöscht werden : ")) + path);
    return;
  }
  // The deleted name is no longer found, so the refill already drops back to the work entry; the
  // window then gets the arrangement that belongs to that entry.
  LoadToCombo();
  LoadFromWorkcopy();
  SelectEntry(kDesktopWorkName);
}
