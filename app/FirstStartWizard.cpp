/*
 * Builds a five-page dialog in code, steps through it with Next and Back, and collects the answers
 * when Next is clicked on the last page. The constructor creates frame, pages, buttons and
 * connections, then has StartWiz_LanguageChange fill in the texts and shows page 0. The widgets
 * themselves hold the answers until WizardSave reads them. The page index also selects the
 * captions, so the order of the Add calls and the tables must agree. WizardDeviceDir must be set
 * before the device page is shown, and WizardUserRoot before the wizard is finished.
 */
#include "FirstStartWizard.h"
#include "platform/QtText.h"

#include "DevicePortLogic.h"
#include "StartupLogic.h"

#include <algorithm>

#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QStyle>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// A combo box that refills itself each time its list drops down.
class TDropDownCombo : public QComboBox {
 public:
  using QComboBox::QComboBox;
  // Called before each opening of the list; may be left empty.
  std::function<void()> OnDropDown;
  void showPopup() override {
    // The refill has to come before the base call, which sizes and opens the popup from the items
    // present at that moment.
    if (OnDropDown) OnDropDown();
    QComboBox::showPopup();
  }
};

// One text in both languages, as UTF-8; readers must decode it with QString::fromUtf8 or the
// umlauts break.
struct TText {
  const char* de;
  const char* en;
};
// Indexed by page number, so a new page needs an entry at the same position. Page 0 has an empty
// caption.
const TText kCaptions[] = {{"", ""}, {"Port", "Port"}, {"Gerät", "Device"}, {"Log Pfad", "Log path"},
                           {"AutoSave", "AutoSave"}};

// Entry i belongs to the info label of page i; StartWiz_LanguageChange pairs them by position.
const TText kInfo[] = {
    {"Quorvix wird zum ersten Mal gestartet.\nDer Assistent stellt einige Grundeinstellungen ein:\n"
     "Sprache, Port, Gerät und das automatische Speichern.",
     "Quorvix is started for the first time.\nThe wizard sets a few basic options:\n"
     "language, port, device and automatic saving."},
    {"Ihr Gerät verwendet eine serielle Schnittstelle oder einen USB-Port mit USB-Seriell-Treiber.\n"
     "Fehlt der Port in der Liste, liegt meist ein Treiberproblem vor.",
     "Your device uses a serial port or a USB port with a USB-serial driver.\n"
     "If the port is missing from the list, there is usually a driver problem."},
    {"Die Liste zeigt alle Geräte, die Quorvix unterstützt.\nWählen Sie das Gerät, das an dem gewählten Port "
     "angeschlossen ist.",
     "The list shows every device Quorvix supports.\nChoose the device that is connected to the chosen port."},
    {"Aufzeichnungen (QXR-Dateien) werden in diesem Ordner gespeichert, mit einem Unterordner je Gerät.\n"
     "Ohne Ordner wählen Sie bei jedem Speichern einen aus.",
     "Recordings (QXR files) are stored in this folder, with one sub-folder per device.\n"
     "Without a folder you choose one at each save."},
    {"AutoSave speichert die Aufzeichnung alle paar Minuten, in eine temporäre Datei, solange sie noch keinen "
     "Namen hat.\nBackup-Dateien behalten die alte QXR-Datei mit der Endung BAK, bevor sie neu geschrieben wird.",
     "AutoSave saves the recording every few minutes, into a temporary file while it has no name yet.\n"
     "Backup files keep the old QXR file with the extension BAK before it is rewritten."},
};

// Gives a bold, wrapping label without text; the text comes from StartWiz_LanguageChange, so that
// a language switch reaches it.
QLabel* Heading(const QString& name, QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  // font() gives a const reference, so a copy is changed and set back.
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  l->setWordWrap(true);
  return l;
}

QLabel* Info(const QString& name, QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setWordWrap(true);
  return l;
}

}  // namespace

// The order matters: BuildFrame creates Pages, which the Add calls fill, BuildButtons appends its
// row below the stack, and ConnectEvents needs all the widgets to exist.
TStartWizard_Form::TStartWizard_Form(TWizardSources sources, QWidget* parent)
    : QDialog(parent), sources_(std::move(sources)) {
  QVBoxLayout& right = BuildFrame();
  AddLanguagePage();
  AddPortPage();
  AddDevicePage();
  AddFolderPage();
  AddAutoSavePage();
  BuildButtons(right);
  ConnectEvents();

  StartWiz_Language->setCurrentIndex(0);
  // Called directly because index 0 is already current once the first item was added, so
  // setCurrentIndex(0) emits no change signal and the labels would stay blank.
  StartWiz_LanguageChange();
  resize(640, 400);
  ShowPage(0);
}

// The picture strip, the page and type labels over the page stack; gives the right column.
QVBoxLayout& TStartWizard_Form::BuildFrame() {
  setObjectName("StartWizard_Form");
  setWindowTitle("Quorvix Wizard");
  auto* outer = new QHBoxLayout(this);
  auto* strip = new QLabel(this);  // picture strip
  strip->setObjectName("WizardPicture");
  strip->setFixedWidth(120);
  strip->setStyleSheet("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1d4f91, stop:1 #8fb8e8);");
  outer->addWidget(strip);
  auto* right = new QVBoxLayout;
  // Stretch 1 gives the right column all the spare width; the strip keeps its 120 pixels.
  outer->addLayout(right, 1);

  Site = new QLabel(this);
  Site->setObjectName("Site");
  TypLabel = new QLabel(this);
  TypLabel->setObjectName("TypLabel");
  auto* top = new QHBoxLayout;
  top->addWidget(Site);
  top->addStretch();
  top->addWidget(TypLabel);
  right->addLayout(top);

  Pages = new QStackedWidget(this);
  // Stretch 1 lets the page stack take the spare height, which keeps the button row at the bottom
  // edge.
  right->addWidget(Pages, 1);
  // The layout belongs to the outer layout of the dialog, so the reference stays valid after this
  // method returns.
  return *right;
}

// Page 1: language.
void TStartWizard_Form::AddLanguagePage() {
  // Created without a parent; Pages->addWidget at the end hands it to the stack, which then owns
  // it. The other pages do the same.
  auto* p = new QWidget;
  auto* v = new QVBoxLayout(p);
  Wizard_Action = Heading("Wizard_Action", p);
  v->addWidget(Wizard_Action);
  // These prompts are fixed and stay in all four languages whatever is chosen, so they are not
  // kept as members.
  for (const char* prompt : {"Bitte die Sprache auswählen", "Please choose your language",
                             "Veuillez choisir la langue", "Por favor, seleccione el idioma"})
    v->addWidget(new QLabel(QString::fromUtf8(prompt), p));
  StartWiz_Language = new QComboBox(p);
  StartWiz_Language->setObjectName("StartWiz_Language");
  // The order is relied on: English() tests for index 1, and WizardSave passes the index on as
  // LanguageIndex.
  StartWiz_Language->addItems({"Deutsch", "English"});
  v->addWidget(StartWiz_Language);
  Info1 = Info("Info1", p);
  v->addWidget(Info1);
  v->addStretch();
  Label1 = new QLabel(p);
  Label1->setObjectName("Label1");
  v->addWidget(Label1);
  Pages->addWidget(p);
}

// Page 2: port.
void TStartWizard_Form::AddPortPage() {
  auto* p = new QWidget;
  auto* v = new QVBoxLayout(p);
  Head_2 = Heading("Head_2", p);
  v->addWidget(Head_2);
  Label11 = new QLabel(p);
  Label11->setObjectName("Label11");
  v->addWidget(Label11);
  auto* combo = new TDropDownCombo(p);
  // Set through the local pointer, because StartWiz_ComCombo is a plain QComboBox pointer and has
  // no OnDropDown.
  combo->OnDropDown = [this] { StartWiz_ComComboDropDown(); };
  StartWiz_ComCombo = combo;
  StartWiz_ComCombo->setObjectName("StartWiz_ComCombo");
  // As in the device dialog, a port the system does not list (a pseudo-terminal, a renamed
  // adapter) may be typed.
  StartWiz_ComCombo->setEditable(true);
  // Pressing Enter on a typed port does not add it to the list; it lives only in the edit field,
  // where currentText finds it.
  StartWiz_ComCombo->setInsertPolicy(QComboBox::NoInsert);
  v->addWidget(StartWiz_ComCombo);
  StartWiz_CustomCom = new QCheckBox(p);
  StartWiz_CustomCom->setObjectName("StartWiz_CustomCom");
  v->addWidget(StartWiz_CustomCom);
  Info2 = Info("Info2", p);
  v->addWidget(Info2);
  v->addStretch();
  Pages->addWidget(p);
}

// Page 3: device.
void TStartWizard_Form::AddDevicePage() {
  auto* p = new QWidget;
  auto* v = new QVBoxLayout(p);
  Head_3 = Heading("Head_3", p);
  v->addWidget(Head_3);
  Label12 = new QLabel(p);
  Label12->setObjectName("Label12");
  v->addWidget(Label12);
  // Left empty here, since WizardDeviceDir cannot be set from outside until the constructor has
  // returned. ShowPage fills it.
  StartWiz_DeviceCombo = new QComboBox(p);
  StartWiz_DeviceCombo->setObjectName("StartWiz_DeviceCombo");
  StartWiz_DeviceCombo->setMaxVisibleItems(20);
  v->addWidget(StartWiz_DeviceCombo);
  Info3 = Info("Info3", p);
  v->addWidget(Info3);
  v->addStretch();
  Pages->addWidget(p);
}

// Page 4: folder for recordings.
void TStartWizard_Form::AddFolderPage() {
  auto* p = new QWidget;
  auto* v = new QVBoxLayout(p);
  Head_4 = Heading("Head_4", p);
  v->addWidget(Head_4);
  Label2 = new QLabel(p);
  Label2->setObjectName("Label2");
  v->addWidget(Label2);
  auto* h = new QHBoxLayout;
  LogFilePath = new QLineEdit(p);
  LogFilePath->setObjectName("LogFilePath");
  LogFilePathButton = new QPushButton("...", p);
  LogFilePathButton->setObjectName("LogFilePathButton");
  LogFilePathButton->setFixedWidth(30);
  h->addWidget(LogFilePath);
  h->addWidget(LogFilePathButton);
  v->addLayout(h);
  Info4 = Info("Info4", p);
  v->addWidget(Info4);
  v->addStretch();
  Pages->addWidget(p);
}

// Page 5: AutoSave.
void TStartWizard_Form::AddAutoSavePage() {
  auto* p = new QWidget;
  auto* v = new QVBoxLayout(p);
  Head_5 = Heading("Head_5", p);
  v->addWidget(Head_5);
  StartWiz_AutoSave = new QCheckBox(p);
  StartWiz_AutoSave->setObjectName("StartWiz_AutoSave");
  StartWiz_AutoSave->setChecked(true);
  StartWiz_Backup = new QCheckBox(p);
  StartWiz_Backup->setObjectName("StartWiz_Backup");
  StartWiz_Backup->setChecked(false);
  v->addWidget(StartWiz_AutoSave);
  v->addWidget(StartWiz_Backup);
  Info5 = Info("Info5", p);
  v->addWidget(Info5);
  v->addStretch();
  Pages->addWidget(p);
}

// Appends the row to the column made by BuildFrame, so it must run after Pages was added there.
// The captions are set by StartWiz_LanguageChange.
void TStartWizard_Form::BuildButtons(QVBoxLayout& right) {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  Button_Back = new QPushButton(this);
  Button_Back->setObjectName("Button_Back");
  Button_Next = new QPushButton(this);
  Button_Next->setObjectName("Button_Next");
  // As the default button, Next answers the Enter key in the dialog.
  Button_Next->setDefault(true);
  Button_Cancel = new QPushButton(this);
  Button_Cancel->setObjectName("Button_Cancel");
  buttons->addWidget(Button_Back);
  buttons->addWidget(Button_Next);
  buttons->addWidget(Button_Cancel);
  right.addLayout(buttons);
}

void TStartWizard_Form::ConnectEvents() {
  connect(Button_Next, &QPushButton::clicked, this, &TStartWizard_Form::Button_NextClick);
  connect(Button_Back, &QPushButton::clicked, this, &TStartWizard_Form::Button_BackClick);
  connect(Button_Cancel, &QPushButton::clicked, this, &TStartWizard_Form::Button_CancelClick);
  connect(LogFilePathButton, &QPushButton::clicked, this, &TStartWizard_Form::LogFilePathButtonClick);
  // qOverload picks the int form of the signal where a QString form exists too. The slot takes no
  // argument and reads the index from the combo box itself.
  connect(StartWiz_Language, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &TStartWizard_Form::StartWiz_LanguageChange);
}

bool TStartWizard_Form::English() const { return StartWiz_Language->currentIndex() == 1; }

int TStartWizard_Form::PageIndex() const { return Pages->currentIndex(); }

// Page must be a valid index of both Pages and kCaptions, 0 to 4; the callers keep to that range.
void TStartWizard_Form::ShowPage(int page) {
  Pages->setCurrentIndex(page);
  // The list is built again each time the device page is entered, from either side.
  if (page == 2) FillDeviceCombo();
  Button_Back->setEnabled(page != 0);
  Site->setText(QString::fromUtf8(English() ? kCaptions[page].en : kCaptions[page].de));
  TypLabel->setVisible(page != 0);
}

// With five pages, last is 4: a click on page 3 shows page 4 and turns the caption into the
// finishing one, and the next click there saves and closes with accept.
void TStartWizard_Form::Button_NextClick() {
  const int page = PageIndex();
  const int last = Pages->count() - 1;
  if (page == last) {
    WizardSave();
    accept();
    return;
  }
  ShowPage(page + 1);
  if (page + 1 == last) Button_Next->setText(English() ? "Done" : "Fertigstellen");
}

void TStartWizard_Form::Button_BackClick() {
  const int page = PageIndex();
  if (page == 0) return;
  // Needs no test, since the page before the current one can never be the last.
  Button_Next->setText(English() ? "Next   >" : "Weiter   >");
  ShowPage(page - 1);
  Button_Next->setEnabled(true);
  Button_Cancel->setEnabled(true);
}

// Closes without going through WizardSave, so no answers are written.
void TStartWizard_Form::Button_CancelClick() { reject(); }

// Sets every translated text again from the current language, both for the first filling by the
// constructor and for each change of the combo box. A new translated label must be added here.
void TStartWizard_Form::StartWiz_LanguageChange() {
  const bool en = English();
  auto t = [en](const char* de, const char* eng) { return QString::fromUtf8(en ? eng : de); };
  Wizard_Action->setText(t("Quorvix Grundkonfiguration", "Quorvix base configuration"));
  Label1->setText(t("Zum fortfahren auf Weiter klicken.", "Press Next to go on"));
  TypLabel->setText(t("Grundkonfiguration", "Base configuration"));
  Head_2->setText(t("An welchem Port ist Ihr Gerät angeschlossen?", "Which port is used by your device?"));
  Label11->setText(t("verwendeter Port", "Used port"));
  StartWiz_CustomCom->setText(
      t("verfügbare Ports nicht automatisch ermitteln (wichtig für \"Problemrechner\")",
        "do not enumerate available ports automatically (important for \"problem PCs\")"));
  Head_3->setText(t("Welches Gerät ist an dem Port angeschlossen?", "Which device is connected?"));
  Label12->setText(t("angeschlossenes Gerät", "Connected device"));
  Head_4->setText(t("Wo möchten Sie die Log Dateien speichern?", "Where should the log file be saved?"));
  Label2->setText(t("Pfad für Log Dateien", "Path for Log files"));
  Head_5->setText(t("Möchten Sie die AutoSave Funktion verwenden?", "Do you want to use the AutoSave function?"));
  StartWiz_AutoSave->setText(t("AutoSave Funktion verwenden", "use AutoSave function"));
  StartWiz_Backup->setText(
      t("Backup Dateien (.BAK) beim Speichern anlegen", "create backup files (.BAK) during filesave"));
  // Must stay in the order of kInfo and at the same length as the loop count.
  QLabel* infos[] = {Info1, Info2, Info3, Info4, Info5};
  for (int i = 0; i < 5; ++i) infos[i]->setText(t(kInfo[i].de, kInfo[i].en));
  Button_Back->setText(t("<   Zurück", "<   Back"));
  // Next has two captions, so the page decides which one is translated.
  const bool last = Pages->currentIndex() == Pages->count() - 1;
  Button_Next->setText(last ? t("Fertigstellen", "Done") : t("Weiter   >", "Next   >"));
  Button_Cancel->setText(t("Abbrechen", "Cancel"));
  const int page = Pages->currentIndex();
  Site->setText(t(kCaptions[page].de, kCaptions[page].en));
  update();
}

// Rebuilds the port list at each opening, so an adapter plugged in meanwhile can show up and a
// change of StartWiz_CustomCom takes effect.
void TStartWizard_Form::StartWiz_ComComboDropDown() {
  // Taken before clear(), which empties the edit field along with the list.
  const QString remembered = StartWiz_ComCombo->currentText();
  StartWiz_ComCombo->clear();
  // The fixed names are used without calling SerialPortEntries, so no ports are enumerated while
  // the box is checked.
  if (StartWiz_CustomCom->isChecked()) {
    for (const std::string& name : FixedSerialPortNames()) StartWiz_ComCombo->addItem(Q(name));
  } else if (sources_.SerialPortEntries) {
    for (const auto& e : sources_.SerialPortEntries()) StartWiz_ComCombo->addItem(Q(e));
  }
  // Adding items makes the first one current, so the former choice must be looked up again. For a
  // typed "/dev/pts/3" that is not listed, findText gives -1 and the text is put back into the
  // edit field.
  const int i = StartWiz_ComCombo->findText(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (i >= 0) StartWiz_ComCombo->setCurrentIndex(i);
  else if (!remembered.isEmpty()) StartWiz_ComCombo->setCurrentText(remembered);  // a port typed stays
}

void TStartWizard_Form::FillDeviceCombo() {
  StartWiz_DeviceCombo->clear();
  // Without a source the list stays empty, and WizardSave then passes on an empty device text.
  if (!sources_.ListINIFiles) return;
  // The entry is stored as it stands ("name  -  vendor"); shown, a device file's placeholder vendor
  // ("NO VENDOR") is left out.
  for (const auto& e : WizardDeviceEntries(WizardDeviceDir, sources_.ListINIFiles(WizardDeviceDir))) {
    const QString entry = Q(e);
    // The separator is five characters long, hence sep + 5. For "Akku  -  NO VENDOR" sep is 4, the
    // rest from 9 is "NO VENDOR", and "Akku" is shown. Searching from the end leaves a separator
    // inside the name alone.
    const int sep = entry.lastIndexOf("  -  ");
    const bool placeholder =
        sep >= 0 && entry.mid(sep + 5).trimmed().compare("NO VENDOR", Qt::CaseInsensitive) == 0;
    // The full entry travels as item data, so WizardSave gets it back even when the shown text was
    // shortened.
    StartWiz_DeviceCombo->addItem(placeholder ? entry.left(sep) : entry, entry);
  }
  // The list opens wide enough for its longest entry.
  int widest = 0;
  const QFontMetrics metrics(StartWiz_DeviceCombo->font());
  for (int i = 0; i < StartWiz_DeviceCombo->count(); ++i)
    widest = std::max(widest, metrics.horizontalAdvance(StartWiz_DeviceCombo->itemText(i)));
  // The popup also needs room for its scroll bar and a little margin, or the longest entry would
  // be cut off. Only the popup is widened, not the closed combo box.
  StartWiz_DeviceCombo->view()->setMinimumWidth(widest + StartWiz_DeviceCombo->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 16);
}

// Both ways of asking start from the path now in the field; the injected ChooseFolder, when set,
// replaces Qt's own dialog.
void TStartWizard_Form::LogFilePathButtonClick() {
  std::string folder;
  if (sources_.ChooseFolder) {
    folder = sources_.ChooseFolder(S(LogFilePath->text()));
  } else {
    folder = S(QFileDialog::getExistingDirectory(this, "Select a folder:", LogFilePath->text()));
  }
  // An empty result means the choice was cancelled, and the former path stays.
  if (!folder.empty()) LogFilePath->setText(Q(folder));
}

// Reads the answers from the widgets of all pages and hands them over in one call;
// Button_NextClick runs it before accept.
void TStartWizard_Form::WizardSave() {
  TWizardAnswers a;
  a.LanguageIndex = StartWiz_Language->currentIndex();
  const QVariant entry = StartWiz_DeviceCombo->currentData();
  // currentData is invalid when no item is selected; the shown text then serves instead.
  a.DeviceText = S(entry.isValid() ? entry.toString() : StartWiz_DeviceCombo->currentText());
  // currentText covers listed and typed ports alike.
  a.PortText = S(StartWiz_ComCombo->currentText());
  a.AutoSave = StartWiz_AutoSave->isChecked();
  a.Backup = StartWiz_Backup->isChecked();
  a.LogFilePath = S(LogFilePath->text());
  WriteWizardAnswers(WizardUserRoot, a);
}
