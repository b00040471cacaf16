/*
 * Collects the type, name, folder and extra data of a new object in five steps, and creates
 * nothing itself. seite_ counts the steps 0 to 4, while the stack holds seven pages, because step
 * 4 shows one of three pages depending on the type. The name and path boxes update each other:
 * basis_ holds the chosen parent folder, and updating_ stops the two handlers from calling each
 * other in circles. After the last step fertig_ is true and the caller reads the answers through
 * Typ(), Name(), Pfad() and ZusatzWerte(). Start() resets the wizard for another run.
 */
#include "ObjektWizard.h"

#include "HostServices.h"
#include "Log.h"
#include "platform/NumberField.h"
#include "platform/QtText.h"
#include "platform/Retranslate.h"
#include "platform/input/FieldInput.h"
#include "SysUtils.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Must equal the class name, since tr() in the methods below looks in that context.
constexpr const char* kObjektWizardCtx = "TObjektWizardForm";

// Returns the widget with its own type, so creating, naming and assigning fit in one expression.
template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(name);
  return w;
}

// Drops the nine forbidden characters as they are typed or pasted.
void FilterForbidden(QLineEdit* e) {
  // textEdited reports user input only, so the setText() below does not call this handler again.
  QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& text) {
    const QString clean = Q(OhneVerboteneZeichen(S(text)));
    if (clean == text) return;
    // setText() moves the cursor to the end, so its place is worked out beforehand, moved left by
    // the number of characters dropped. With the cursor at 3 and one character removed, it ends up
    // at 2.
    const int pos = e->cursorPosition() - static_cast<int>(text.size() - clean.size());
    e->setText(clean);
    e->setCursorPosition(std::max(0, pos));
  });
}

// Turns the application's short date format into Qt's. Qt reads "m" as minutes and "M" as months,
// and "/" stands for the configured separator: "dd/mm/yyyy" with "." becomes "dd.MM.yyyy".
QString DateDisplayFormat() {
  QString f = Q(FormatSettings().ShortDateFormat);
  f.replace('m', 'M');
  f.replace('/', QChar(FormatSettings().DateSeparator));
  return f;
}

QDateEdit* DateEdit(QWidget* parent, const char* name) {
  auto* d = Named(new QDateEdit(QDate::currentDate(), parent), name);
  d->setCalendarPopup(true);
  // The same format as ObjektDatumText(), so the user sees the date just as it is handed on.
  d->setDisplayFormat(DateDisplayFormat());
  return d;
}

QComboBox* Combo(QWidget* parent, const char* name, const QStringList& items, bool editable) {
  auto* c = Named(new QComboBox(parent), name);
  c->addItems(items);
  c->setEditable(editable);
  return c;
}

// A page of the wizard, added to the stack.
QWidget* AddWizardPage(QStackedWidget* pages, const char* name) {
  auto* w = Named(new QWidget(pages), name);
  pages->addWidget(w);
  return w;
}

// The heading of a step page: bold and larger.
void Heading(QWidget* p, QVBoxLayout* l, const char* text) {
  auto* h = TrText(new QLabel(p), kObjektWizardCtx, text);
  QFont f = h->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * 1.3);
  h->setFont(f);
  l->addWidget(h);
}

// A page of extra information: a bold title over a form of fields.
QFormLayout* FieldsPage(QWidget* p, const char* title) {
  auto* l = new QVBoxLayout(p);
  auto* h = TrText(new QLabel(p), kObjektWizardCtx, title);
  QFont f = h->font();
  f.setBold(true);
  h->setFont(f);
  l->addWidget(h);
  // The caller adds its rows to the returned form; the stretch below keeps them at the top of the
  // page.
  auto* fl = new QFormLayout;
  l->addLayout(fl);
  l->addStretch();
  return fl;
}

QLabel* FieldLabel(QWidget* p, const char* text) { return TrText(new QLabel(p), kObjektWizardCtx, text); }

// The data loggers offered for motors and models.
QStringList LoggerNames() { return {"MidiLogger", "UniTest 1", "UniTest 2", "Meissner Logger"}; }

}  // namespace

// The text follows the current short date format. ObjektDatumLesen() reads by that format too, so
// text written under a different setting may not be readable.
std::string ObjektDatumText(const QDate& d) { return S(d.toString(DateDisplayFormat())); }

// Returns false and leaves d untouched if neither attempt gives a valid date. Surrounding blanks
// are ignored.
bool ObjektDatumLesen(const std::string& text, QDate& d) {
  QDate r = QDate::fromString(Q(Trim(text)), DateDisplayFormat());
  if (!r.isValid()) {
    // two-digit years and single digits as the short format may write them
    QString f = DateDisplayFormat();
    // Qt insists on two digits for "dd" and "MM". With "dd.MM.yyyy" the second attempt uses
    // "d.M.yyyy", which accepts "5.3.2024".
    f.replace("dd", "d").replace("MM", "M");
    r = QDate::fromString(Q(Trim(text)), f);
  }
  if (!r.isValid()) return false;
  d = r;
  return true;
}

// The pages and buttons have to exist before Start(), which clears fields and changes the buttons
// through ShowSeite().
TObjektWizardForm::TObjektWizardForm(QWidget* parent) : QDialog(parent) {
  setObjectName("ObjektWizardForm");
  SetNumberOfProgram(this);
  // CustomizeWindowHint drops the default title bar buttons and leaves just the title, so the way
  // out is by the wizard's own buttons or Esc.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  TrText(this, kObjektWizardCtx, QT_TR_NOOP("Objektassistent"));
  setModal(true);
  auto* main = new QVBoxLayout(this);
  Pages = Named(new QStackedWidget(this), "ObjektWizardPages");
  main->addWidget(Pages);

  // The order of these calls fixes the stack indexes ShowSeite() relies on: 0 to 3 for the common
  // steps, then battery 4, motor 5 and model 6.
  BuildWelcomePage();
  BuildTypePage();
  BuildNamePage();
  BuildPathPage();
  BuildBatteryPage();
  BuildMotorPage();
  BuildModelPage();
  BuildButtons(*main);
  connect(WeiterButton, &QPushButton::clicked, this, [this] { WeiterButtonClick(); });
  connect(ZurueckButton, &QPushButton::clicked, this, [this] { ZurueckButtonClick(); });
  connect(AbbrechenButton, &QPushButton::clicked, this, [this] { AbbrechenButtonClick(); });
  // This caption depends on the step, so it is worked out anew here, while the other buttons have
  // a fixed text through TrText().
  RetranslateOf(this)->Add([this] {
    WeiterButton->setText(seite_ == 4 ? tr("Fertig stellen") : tr("Weiter >"));
  });
  resize(460, 300);
  Start();
}

// The welcome page.
void TObjektWizardForm::BuildWelcomePage() {
  QWidget* p = AddWizardPage(Pages, "ObjektWizardWillkommenTab");
  auto* l = new QVBoxLayout(p);
  Heading(p, l, QT_TR_NOOP("Willkommen"));
  auto* t = TrText(new QLabel(p), kObjektWizardCtx,
                   QT_TR_NOOP("Dieser Assistent legt ein neues Objekt an: einen Akku, einen Motor oder ein Modell.\n"
                              "Das Objekt erhält ein eigenes Verzeichnis für seine Aufzeichnungen und Dokumente."));
  t->setWordWrap(true);
  l->addWidget(t);
  l->addStretch();
}

// The page choosing the type of the object.
void TObjektWizardForm::BuildTypePage() {
  QWidget* p = AddWizardPage(Pages, "ObjektWizardTypTab");
  auto* l = new QVBoxLayout(p);
  Heading(p, l, QT_TR_NOOP("Objekttyp"));
  // Typ() returns these words and ObjektSeiteVonTyp() chooses the extra page by them. They are
  // therefore data and are not translated.
  ObjektWizardTypCombo = Combo(p, "ObjektWizardTypCombo", {"Akku", "Motor", "Modell"}, false);
  // Filling a combo box selects its first entry. Index -1 takes that back, so the user has to make
  // a choice, which step 1 checks.
  ObjektWizardTypCombo->setCurrentIndex(-1);
  l->addWidget(ObjektWizardTypCombo);
  l->addStretch();
}

// The page of the object's name.
void TObjektWizardForm::BuildNamePage() {
  QWidget* p = AddWizardPage(Pages, "ObjektWizardNameTab");
  auto* l = new QVBoxLayout(p);
  Heading(p, l, QT_TR_NOOP("Objektname"));
  ObjektWizardNameEdit = Named(new QLineEdit(p), "ObjektWizardNameEdit");
  FilterForbidden(ObjektWizardNameEdit);
  // textChanged also fires when code sets the text, which is why NameChange() needs its updating_
  // guard.
  connect(ObjektWizardNameEdit, &QLineEdit::textChanged, this, [this](const QString& t) { NameChange(t); });
  l->addWidget(ObjektWizardNameEdit);
  l->addStretch();
}

// The page of the object's folder.
void TObjektWizardForm::BuildPathPage() {
  QWidget* p = AddWizardPage(Pages, "ObjektWizardPfadTab");
  auto* l = new QVBoxLayout(p);
  Heading(p, l, QT_TR_NOOP("Objektpfad"));
  auto* row = new QHBoxLayout;
  ObjektWizardPfadEdit = Named(new QLineEdit(p), "ObjektWizardPfadEdit");
  // The user cannot type here; the text comes from the folder choice and from changes of the name.
  ObjektWizardPfadEdit->setReadOnly(true);
  FilterForbidden(ObjektWizardPfadEdit);
  connect(ObjektWizardPfadEdit, &QLineEdit::textChanged, this, [this](const QString& t) { PfadChange(t); });
  ObjektWizardPfadWaehlen = Named(TrText(new QPushButton(p), kObjektWizardCtx, QT_TR_NOOP("Pfad wählen")), "ObjektWizardPfadWaehlen");
  connect(ObjektWizardPfadWaehlen, &QPushButton::clicked, this, [this] { PfadWaehlenClick(); });
  row->addWidget(ObjektWizardPfadEdit, 1);
  row->addWidget(ObjektWizardPfadWaehlen);
  l->addLayout(row);
  l->addStretch();
}

// Extra information of a battery.
void TObjektWizardForm::BuildBatteryPage() {
  QWidget* p = AddWizardPage(Pages, "ObjektWizardAkkuTab");
  QFormLayout* f = FieldsPage(p, QT_TR_NOOP("Angaben zum Akku"));
  AkkuBezeichnung = Named(new QLineEdit(p), "ObjektAssistentAkkuBezeichnung");
  // A closed list, in contrast to the motor type and logger boxes, which take free text as well.
  AkkuTyp = Combo(p, "ObjektAssistentAkkuTyp", {"NiCD", "NiMH", "LiPo", "LiIo", "LiMa", "Blei(-gel)"}, false);
  AkkuZellenzahl = NumberSpin(p, 1, 1000, 1, "ObjektAssistentAkkuZellenzahl");
  AkkuKapazitaet = NumberSpin(p, 1, 999999, 1000, "ObjektAssistentAkkuKapazitaet");
  AkkuKaufdatum = DateEdit(p, "ObjektAssistentAkkuKaufdatum");
  f->addRow(FieldLabel(p, QT_TR_NOOP("Bezeichnung")), AkkuBezeichnung);
  f->addRow(FieldLabel(p, QT_TR_NOOP("Akkutyp")), AkkuTyp);
  f->addRow(FieldLabel(p, QT_TR_NOOP("Zellenzahl")), AkkuZellenzahl);
  f->addRow(FieldLabel(p, QT_TR_NOOP("Kapazität (mAh)")), AkkuKapazitaet);
  f->addRow(FieldLabel(p, QT_TR_NOOP("Kaufdatum")), AkkuKaufdatum);
}

// Extra information of a motor.
void TObjektWizardForm::BuildMotorPage() {
  QWidget* p = AddWizardPage(Pages, "ObjektWizardMotorTab");
  QFormLayout* f = FieldsPage(p, QT_TR_NOOP("Angaben zum Motor"));
  MotorBezeichnung = Named(new QLineEdit(p), "ObjektAssistentMotorBezeichnung");
  MotorTyp = Combo(p, "ObjektAssistentMotorTyp", {"Innenläufer BL", "Aussenläufer BL", "Bürstenmotor"}, true);
  // Shares LoggerNames() with the model page, so a logger added there appears on both.
  MotorDatenlogger = Combo(p, "ObjektAssistentMotorDatenlogger", LoggerNames(), true);
  // Boxes of names: a known name may be completed as the user types.
  field_input::NameBox(MotorTyp);
  field_input::NameBox(MotorDatenlogger);
  MotorDatum = DateEdit(p, "ObjektAssistentMotorDatum");
  MotorBetriebsspannung = Named(new QLineEdit(p), "ObjektAssistentMotorBetriebsspannung");
  f->addRow(FieldLabel(p, QT_TR_NOOP("Bezeichnung")), MotorBezeichnung);
  f->addRow(FieldLabel(p, QT_TR_NOOP("Motortyp")), MotorTyp);
  f->addRow(FieldLabel(p, QT_TR_NOOP("Datenlogger")), MotorDatenlogger);
  f->addRow(FieldLabel(p, QT_TR_NOOP("Kaufdatum")), MotorDatum);
  f->addRow(FieldLabel(p, QT_TR_NOOP("Betriebsspannung")), MotorBetriebsspannung);
}

// Extra information of a model.
void TObjektWizardForm::BuildModelPage() {
  QWidget* p = AddWizardPage(Pages, "ObjektWizardModellTab");
  QFormLayout* f = FieldsPage(p, QT_TR_NOOP("Angaben zum Modell"));
  ModellBezeichnung = Named(new QLineEdit(p), "ObjektAssistentModellBezeichnung");
  ModellDatenlogger = Combo(p, "ObjektAssistentModellDatenlogger", LoggerNames(), true);
  field_input::NameBox(ModellDatenlogger);
  ModellDatum = DateEdit(p, "ObjektAssistentModellDatum");
  f->addRow(FieldLabel(p, QT_TR_NOOP("Bezeichnung")), ModellBezeichnung);
  f->addRow(FieldLabel(p, QT_TR_NOOP("Datenlogger")), ModellDatenlogger);
  f->addRow(FieldLabel(p, QT_TR_NOOP("Kaufdatum")), ModellDatum);
}

// "< Zurück", "Weiter >" (or "Fertig stellen" on the last page) and "Abbrechen".
void TObjektWizardForm::BuildButtons(QVBoxLayout& main) {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  ZurueckButton = Named(TrText(new QPushButton(this), kObjektWizardCtx, QT_TR_NOOP("< Zurück")), "ZurueckButton");
  // Gets no text here: ShowSeite() sets it, and Start() calls that before the constructor ends.
  WeiterButton = Named(new QPushButton(this), "WeiterButton");
  AbbrechenButton = Named(TrText(new QPushButton(this), kObjektWizardCtx, QT_TR_NOOP("Abbrechen")), "AbbrechenButton");
  SetNumberCancel(AbbrechenButton);
  buttons->addWidget(ZurueckButton);
  buttons->addWidget(WeiterButton);
  buttons->addWidget(AbbrechenButton);
  main.addLayout(buttons);
}

// Clears type, name and path and returns to the first step. basis_ needs no reset, because it is
// not read while the path box is empty.
void TObjektWizardForm::Start() {
  {
    // With signals on, clearing the name while a path is still there would make NameChange() write
    // a new path.
    const QSignalBlocker a(ObjektWizardTypCombo), b(ObjektWizardNameEdit), c(ObjektWizardPfadEdit);
    ObjektWizardTypCombo->setCurrentIndex(-1);
    ObjektWizardNameEdit->clear();
    ObjektWizardPfadEdit->clear();
  }
  fertig_ = false;
  ShowSeite(0);
}

// Steps 0 to 3 are also stack indexes; step 4 adds the value of ZusatzSeite(). A value of 1 shows
// index 5, the motor page, and a negative one is raised to 0 and shows index 4.
void TObjektWizardForm::ShowSeite(int seite) {
  seite_ = seite;
  int widget = seite;
  if (seite == 4) widget = 4 + std::max(0, static_cast<int>(ZusatzSeite()));
  Pages->setCurrentIndex(widget);
  ZurueckButton->setEnabled(seite > 0);
  WeiterButton->setText(seite == 4 ? tr("Fertig stellen") : tr("Weiter >"));
}

// Only logs and reports; the step stays the same unless the caller changes it.
void TObjektWizardForm::Fehler(const QString& text) {
  SiUseractions->LogWarning("ObjektWizard -> " + S(text));
  ShowMessageBox(TMsgKind::Warning, S(text), S(tr("Objektassistent Fehler")), mbOK);
}

// Each step checks its own input before moving on, so a later step can count on the earlier
// answers. After an error the user remains on the page concerned, except for a rejected name,
// which is found in step 3 and leads back to step 2.
void TObjektWizardForm::WeiterButtonClick() {
  switch (seite_) {
    case 0: ShowSeite(1); break;
    case 1:
      if (ObjektWizardTypCombo->currentIndex() < 0) Fehler(tr("Wählen Sie bitte einen Objekttyp aus."));
      else ShowSeite(2);
      break;
    case 2:
      if (ObjektWizardNameEdit->text().isEmpty()) Fehler(tr("Wählen Sie bitte einen Objektnamen aus."));
      else ShowSeite(3);
      break;
    case 3:
      // The empty path is tested first, because basis_, needed for the name test, is set together
      // with the path.
      if (ObjektWizardPfadEdit->text().isEmpty()) {
        Fehler(tr("Wählen Sie bitte einen Objektpfad aus."));
      } else if (!IstEinfacherName(Name()) || NameExistiertIn(basis_, Name())) {
        Fehler(tr("Das Objekt \"%1\" existiert schon.").arg(Q(Name())) + "\r\n" + tr("Bitte den Namen des Objekts ändern!"));
        // On the name page NameChange() rewrites the path below the same basis_, so the folder
        // does not have to be chosen again.
        ShowSeite(2);
      } else {
        ShowSeite(4);
      }
      break;
    case 4:
      // Set before accept(), so that it already holds when the dialog reports its end.
      fertig_ = true;
      accept();
      break;
    default: break;
  }
}

// Inputs survive going back. A type changed on the way takes effect when step 4 is shown again.
void TObjektWizardForm::ZurueckButtonClick() {
  if (seite_ > 0) ShowSeite(seite_ - 1);
}

void TObjektWizardForm::AbbrechenButtonClick() {
  fertig_ = false;
  reject();
}

// A name is required first because the path is put together from folder and name. If ChooseFolder
// is not set or returns an empty text, the previous path stays.
void TObjektWizardForm::PfadWaehlenClick() {
  if (ObjektWizardNameEdit->text().isEmpty()) {
    ShowMessageBox(TMsgKind::Information, S(tr("Bitte erst einen Namen angeben.")),
                   S(tr("Hinweis: Nicht genügend Angaben")), mbOK);
    return;
  }
  const std::string chosen = ChooseFolder ? ChooseFolder(tr("Verzeichnis auswählen"), StandardPfad) : std::string();
  if (chosen.empty()) return;
  basis_ = MitSchraegstrich(chosen);
  // With basis_ "/data/" and the name "Akku1" this gives "/data/Akku1/". PfadChange() then reads
  // the name back from the last folder.
  ObjektWizardPfadEdit->setText(Q(basis_) + ObjektWizardNameEdit->text() + "/");
}

// Swaps the last folder of the path for the new name: below "/data/", typing "Akku2" gives
// "/data/Akku2/". Before a folder is chosen the path is empty and stays so.
void TObjektWizardForm::NameChange(const QString& text) {
  if (updating_ || ObjektWizardPfadEdit->text().isEmpty()) return;
  // Keeps PfadChange() from setting the name box again while the user is typing in it.
  updating_ = true;
  ObjektWizardPfadEdit->setText(Q(basis_) + text + "/");
  updating_ = false;
}

// The opposite direction: ensures the closing slash and takes the name from the last folder.
// basis_ is not changed here, so whoever sets a new path must set it too.
void TObjektWizardForm::PfadChange(const QString& text) {
  if (updating_) return;
  updating_ = true;
  if (!text.isEmpty() && !text.endsWith('/')) ObjektWizardPfadEdit->setText(text + "/");
  // Reads the box again instead of using text, since the line above may have added the slash.
  ObjektWizardNameEdit->setText(Q(LetzterOrdnername(S(ObjektWizardPfadEdit->text()))));
  updating_ = false;
}

// Empty as long as no type is chosen.
std::string TObjektWizardForm::Typ() const { return S(ObjektWizardTypCombo->currentText()); }
std::string TObjektWizardForm::Name() const { return S(ObjektWizardNameEdit->text()); }
std::string TObjektWizardForm::Pfad() const { return MitSchraegstrich(S(ObjektWizardPfadEdit->text())); }
// Worked out from the type at each call rather than stored, so page and values follow a later
// change of the type.
TObjektSeite TObjektWizardForm::ZusatzSeite() const { return ObjektSeiteVonTyp(Typ()); }

// Pairs of field number and text for the chosen type, in the order of the form and not of the
// numbers. A number has meaning only together with the type: 2 is the cell count of a battery, the
// logger of a motor and the purchase date of a model.
std::vector<std::pair<int, std::string>> TObjektWizardForm::ZusatzWerte() const {
  switch (ZusatzSeite()) {
    case TObjektSeite::Akku:
      return {{0, S(AkkuBezeichnung->text())},
              {1, S(AkkuTyp->currentText())},
              {2, IntToStr(AkkuZellenzahl->value())},
              {3, IntToStr(AkkuKapazitaet->value())},
              {7, ObjektDatumText(AkkuKaufdatum->date())}};
    case TObjektSeite::Motor:
      return {{0, S(MotorBezeichnung->text())},
              {1, S(MotorTyp->currentText())},
              {2, S(MotorDatenlogger->currentText())},
              {9, ObjektDatumText(MotorDatum->date())},
              {3, S(MotorBetriebsspannung->text())}};
    case TObjektSeite::Modell:
      return {{0, S(ModellBezeichnung->text())},
              {1, S(ModellDatenlogger->currentText())},
              {2, ObjektDatumText(ModellDatum->date())}};
    // A type without an extra page yields an empty list.
    default: return {};
  }
}
