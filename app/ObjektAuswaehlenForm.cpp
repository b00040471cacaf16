/*
 * Lets the user pick an object from a sorted list, loads it through TQXObjekte, or leaves without
 * one. The list is rebuilt from the stored object list at each show and after creating an object,
 * so it holds no state worth keeping. A chosen row is traced back to its object by the number in
 * its text, not by its position.
 */
#include "ObjektAuswaehlenForm.h"

#include "HostServices.h"
#include "Log.h"
#include "ObjectStore.h"
#include "QXObjekte.h"
#include "platform/QtText.h"
#include "platform/Retranslate.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Equals the class name, which is the context tr() uses, so all texts of the dialog are looked up
// in one place.
constexpr const char* kObjektAuswaehlenFormCtx = "TObjektAuswaehlen";
}

TObjektAuswaehlen::TObjektAuswaehlen(TQXObjekte& objekte, QWidget* parent) : QDialog(parent), objekte_(objekte) {
  setObjectName("ObjektAuswaehlen");
  TrText(this, kObjektAuswaehlenFormCtx, QT_TR_NOOP("Bitte ein Objekt auswählen"));
  auto* main = new QVBoxLayout(this);
  auto* group = TrText(new QGroupBox(this), kObjektAuswaehlenFormCtx, QT_TR_NOOP(" Verfügbare Objekte "));
  auto* gl = new QVBoxLayout(group);
  ListBox1 = new QListWidget(group);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setSortingEnabled(true);
  gl->addWidget(ListBox1);
  main->addWidget(group);
  auto* buttons = new QHBoxLayout;
  ButtonKeinObjekt = TrText(new QPushButton(this), kObjektAuswaehlenFormCtx, QT_TR_NOOP("kein Objekt verwenden"));
  ButtonKeinObjekt->setObjectName("ButtonKeinObjekt");
  ButtonObjektVerwenden = TrText(new QPushButton(this), kObjektAuswaehlenFormCtx, QT_TR_NOOP("gewähltes Objekt verwenden"));
  ButtonObjektVerwenden->setObjectName("ButtonObjektVerwenden");
  ButtonObjektAnlegen = TrText(new QPushButton(this), kObjektAuswaehlenFormCtx, QT_TR_NOOP("neues Objekt anlegen"));
  ButtonObjektAnlegen->setObjectName("ButtonObjektAnlegen");
  buttons->addWidget(ButtonKeinObjekt);
  buttons->addWidget(ButtonObjektVerwenden);
  buttons->addWidget(ButtonObjektAnlegen);
  main->addLayout(buttons);
  connect(ButtonKeinObjekt, &QPushButton::clicked, this, [this] { ButtonKeinObjektClick(); });
  connect(ButtonObjektVerwenden, &QPushButton::clicked, this, [this] { ButtonObjektVerwendenClick(); });
  connect(ButtonObjektAnlegen, &QPushButton::clicked, this, [this] { ButtonObjektAnlegenClick(); });
  // A double click takes the same path as the button, including its checks.
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { ButtonObjektVerwendenClick(); });
  resize(480, 320);
}

void TObjektAuswaehlen::showEvent(QShowEvent* e) {
  Fuellen();
  ListBox1->setFocus();
  QDialog::showEvent(e);
}

// Clears the widget first because it runs repeatedly; the rows would otherwise pile up.
void TObjektAuswaehlen::Fuellen() {
  TObjektListe list(objekte_.UserRootFolder());
  list.Bereinigen();
  ListBox1->clear();
  for (const TObjektEintrag& e : list.Eintraege()) ListBox1->addItem(Q(ObjektAuswahlText(e)));
  ListBox1->sortItems();
}

void TObjektAuswaehlen::ButtonObjektVerwendenClick() {
  QListWidgetItem* item = ListBox1->currentItem();
  // Qt can have a current item that is not selected, so both are tested before anything is opened.
  if (!item || !item->isSelected()) {
    ShowMessage(S(tr("Bitte ein Objekt wählen!")));
    return;
  }
  // Sorting separates row and list order, so the number comes from the row's text. A number of 0
  // or less gives an empty path, and nothing is loaded.
  const int n = ObjektAuswahlNummer(S(item->text()));
  const std::string pfad = n > 0 ? TObjektListe(objekte_.UserRootFolder()).PfadVon(n) : std::string();
  SiUseractions->LogMessage("ObjektAuswaehlen -> " + pfad);
  // The history gets the path only after the load succeeded.
  if (!pfad.empty() && objekte_.ObjektLaden_ext(MitSchraegstrich(pfad) + kObjektDatei)) objekte_.ObjektHistorieAdd(pfad);
  accept();
}

void TObjektAuswaehlen::ButtonKeinObjektClick() { reject(); }

// The dialog stays open; the refill makes a newly created object available for selection.
void TObjektAuswaehlen::ButtonObjektAnlegenClick() {
  objekte_.ObjektNeuClick();
  Fuellen();
}
