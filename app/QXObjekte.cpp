/*
 * Runs the object view of the main window: a page with head fields, picture, notes and extra
 * fields, a page with the files of the object's folder, and the menu, pop-up and toolbar for both.
 * The widgets hold the open object's data; it counts as open while type, name and path are filled
 * in, and the commands check this before they work on it. Loading goes from the folder through a
 * TObjekt into the fields, and saving goes back the same way, with notes and picture handled
 * beside it. Opening another object saves the current one, clears the fields and then fills them,
 * in that order. The file table is drawn from grid_, whose row 0 is the header, so table row r is
 * grid row r + 1.
 */
#include "QXObjekte.h"

#include "ChannelLogic.h"
#include "DateTime.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "IniFile.h"
#include "Log.h"
#include "ObjectFiles.h"
#include "ObjektAuswaehlenForm.h"
#include "ObjektWizard.h"
#include "ProgramSettings.h"
#include <QMainWindow>
#include "platform/NumberField.h"
#include "platform/QtText.h"
#include "RtfCodec.h"
#include "platform/Retranslate.h"
#include "platform/input/FieldInput.h"
#include "StartupLogic.h"
#include "SysUtils.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <filesystem>

namespace {

// Translation context for captions looked up outside tr. It has to stay equal to the class name,
// because the texts marked with QT_TR_NOOP inside the class are collected under that name;
// otherwise the lookup returns the German source text.
constexpr const char* kQXObjekteCtx = "TQXObjekte";

// Hands the same pointer back, so a widget can be created, named and stored in one expression.
template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(name);
  return w;
}

// Captions and patterns alternate, separated by '|', and the patterns of one entry are separated
// by ';'. A translation has to keep this structure. Patterns come in lower and upper case so that
// both spellings match where file names are case-sensitive. The text is only marked here; Tr
// translates it at the time of use.
const char* const kDateiFilter =
    QT_TRANSLATE_NOOP("TQXObjekte",
                      "Alle (*.qxr; *.bak; *.pdf; *.doc; *.rtf; *.txt; *.xls; *.csv;*.jpg; *.bmp; *.png; *.gif; *.exe; *.bat)|"
                      "*.qxr;*.QXR;*.bak;*.BAK;*.pdf;*.PDF;*.doc;*.DOC;*.rtf;*.RTF;*.txt;*.TXT;*.xls;*.XLS;*.csv;*.CSV;"
                      "*.jpg;*.JPG;*.bmp;*.BMP;*.png;*.PNG;*.gif;*.GIF;*.exe;*.EXE;*.bat;*.BAT|"
                      "Quorvix Datei (*.qxr)|*.qxr;*.QXR|Quorvix Backupdatei (*.bak)|*.bak;*.BAK|"
                      "PDF Dokument (*.pdf)|*.pdf;*.PDF|Word Dokument (*.doc)|*.doc;*.DOC|"
                      "RichText Datei (*.rtf)|*.rtf;*.RTF|Text Datei (*.txt)|*.txt;*.TXT|"
                      "Excel Mappe (*.xls)|*.xls;*.XLS|Character Separated Values Datei (*.csv)|*.csv;*.CSV|"
                      "JPG Grafik (*.jpg)|*.jpg;*.JPG|BMP Grafik (*.bmp)|*.bmp;*.BMP|PNG Grafik (*.png)|*.png;*.PNG|"
                      "GIF Grafik (*.gif)|*.gif;*.GIF|EXE Datei (*.exe)|*.exe;*.EXE|BAT Script (*.bat)|*.bat;*.BAT");
const char* const kBildFilter = QT_TRANSLATE_NOOP(
    "TQXObjekte",
    "Alle (*.jpg; *.jpeg; *.bmp; *.emf; *.wmf)|*.jpg;*.JPG;*.jpeg;*.JPEG;*.bmp;*.BMP;*.emf;*.EMF;*.wmf;*.WMF|"
    "JPEG-Grafikdatei (*.jpg)|*.jpg;*.JPG|JPEG-Grafikdatei (*.jpeg)|*.jpeg;*.JPEG|Bitmaps (*.bmp)|*.bmp;*.BMP|"
    "Erweiterte Metadatei (*.emf)|*.emf;*.EMF|Metadateien (*.wmf)|*.wmf;*.WMF");

// For constants marked with QT_TRANSLATE_NOOP. Translating at the call instead of at start-up lets
// them follow a change of language.
QString Tr(const char* source) { return QCoreApplication::translate(kQXObjekteCtx, source); }

}  // namespace

// The base class reads page.Window before page is moved into page_, so that order is sound; after
// it, page_ is the one to use. The build order matters too: BuildMenu connects to ObjektBild from
// BuildInfoPage, and the reset at the end touches widgets from all build steps.
TQXObjekte::TQXObjekte(TObjectPage page) : QObject(page.Window), page_(std::move(page)) {
  setObjectName("Objekte");
  // Dialogs, modal forms and the opening of documents go through function members, so they can be
  // replaced without touching the commands. A cancelled folder dialog gives an empty string, which
  // the callers take as "stop".
  ChooseFolder = [this](const QString& caption, const std::string& start) {
    return S(QFileDialog::getExistingDirectory(page_.Window, caption, Q(start)));
  };
  // Keeps a cancelled dialog (nullopt) apart from an empty text confirmed with OK.
  AskText = [this](const QString& caption, const QString& prompt) -> std::optional<std::string> {
    bool ok = false;
    const QString t = QInputDialog::getText(page_.Window, caption, prompt, QLineEdit::Normal, QString(), &ok);
    if (!ok) return std::nullopt;
    return S(t);
  };
  // fromLocalFile builds a proper file URL, so characters such as '#' or '%' in a file name are
  // not read as parts of a URL. The result false leads to the message in ObjektDateiOeffnenClick.
  OpenDocument = [](const std::string& file) { return QDesktopServices::openUrl(QUrl::fromLocalFile(Q(file))); };
  RunWizard = [](TObjektWizardForm& w) { w.exec(); };
  RunChooser = [](TObjektAuswaehlen& c) { c.exec(); };

  // The tab at page_.Index must exist already, since the whole view is laid out inside it.
  QWidget* tab = page_.Pages->widget(page_.Index);
  ObjektPageControl = Named(new QStackedWidget(tab), "ObjektPageControl");
  auto* info = Named(new QWidget(ObjektPageControl), "TabObjektInformationen");
  auto* files = Named(new QWidget(ObjektPageControl), "TabObjektDateiverwaltung");
  ObjektPageControl->addWidget(info);
  ObjektPageControl->addWidget(files);
  auto* tl = new QVBoxLayout(tab);
  tl->setContentsMargins(0, 0, 0, 0);
  tl->addWidget(ObjektPageControl);
  // setParent hides a widget, so both boxes have to be shown again after the move.
  page_.InfoBox->setParent(info);
  page_.ExtraBox->setParent(info);
  page_.InfoBox->show();
  page_.ExtraBox->show();
  BuildInfoPage(info);
  // The extra fields are made when the page is first laid out or an object needs them.
  auto* extra = new QVBoxLayout(page_.ExtraBox);
  ObjektZusatzInfos = Named(new QStackedWidget(page_.ExtraBox), "ObjektZusatzInfos");
  SetNumberOfProgram(ObjektZusatzInfos);
  extra->addWidget(ObjektZusatzInfos);
  BuildFilePage(files);
  BuildMenu();
  // Both pages are watched for their size: a resize of the info page makes the extra fields if
  // they are missing, a resize of the file page fits the table columns.
  info->installEventFilter(this);
  files->installEventFilter(this);
  // Has to come last, when the widgets touched by the reset and the tab change exist. The second
  // argument false leaves the main window on the view it is showing.
  ObjektResetFelder();
  ObjektTabWechsel(true, false);
}

TQXObjekte::~TQXObjekte() = default;

std::string TQXObjekte::UserRootFolder() const { return page_.UserRootPath(); }
std::string TQXObjekte::StandardPfad() const { return defaultFolder_; }
// A reference to the list held by the main window, not a copy, so a new entry is seen there at
// once.
std::array<std::string, 10>& TQXObjekte::Historie() { return *page_.History; }

// ---------------------------------------------------------------------------------------------
// Building

void TQXObjekte::BuildInfoPage(QWidget* page) {
  (void)page;
  // The box must arrive without a layout, because a widget takes only one and it is made here.
  QGroupBox* g = page_.InfoBox;
  auto* l = new QVBoxLayout(g);
  auto* fl = new QFormLayout;
  // The head edits are read-only because they are the store for type, number, name and path: Offen
  // and the commands read them back. Typing into them would separate the shown object from its
  // folder.
  auto field = [&](const char* name, const char* caption) {
    auto* e = Named(new QLineEdit(g), name);
    e->setReadOnly(true);
    fl->addRow(TrText(new QLabel(g), kQXObjekteCtx, caption), e);
    return e;
  };
  ObjektTypEdit = field("ObjektTyp", QT_TR_NOOP("Objekttyp:"));
  ObjektNummerEdit = field("ObjektNummer", QT_TR_NOOP("Objektnummer:"));
  ObjektNameEdit = field("ObjektName", QT_TR_NOOP("Objektname:"));
  ObjektPfadEdit = field("ObjektPfad", QT_TR_NOOP("Objektpfad:"));
  auto* top = new QHBoxLayout;
  top->addLayout(fl, 1);
  ObjektBild = Named(new QLabel(g), "ObjektBild");
  // The fixed size keeps a large picture from stretching the form and gives ShowPicture the frame
  // to scale to.
  ObjektBild->setFixedSize(160, 120);
  ObjektBild->setFrameShape(QFrame::StyledPanel);
  ObjektBild->setAlignment(Qt::AlignCenter);
  top->addWidget(ObjektBild);
  l->addLayout(top);
  l->addWidget(TrText(new QLabel(g), kQXObjekteCtx, QT_TR_NOOP("Notizen:")));
  ObjektRichViewEdit = Named(new QTextEdit(g), "ObjektRichViewEdit");
  // NotesRtf takes only the plain text from this edit, so pasted formatting would look kept but be
  // lost on saving.
  ObjektRichViewEdit->setAcceptRichText(false);
  l->addWidget(ObjektRichViewEdit, 1);
}

// Makes the pages with the extra fields once; later calls return at once, so code that needs the
// fields may call it freely. Until then ZusatzFelder is empty and loops over it do nothing. Within
// a page, the position in ZusatzFelder is the position in ObjektFelder and in TObjekt::Felder, so
// the three must keep the same order.
void TQXObjekte::BuildZusatzPages() {
  if (ObjektZusatzInfos->count() > 0) return;
  // Indexed by page number: the order has to follow TObjektSeite, and there must be a name for
  // each of the kObjektSeiten pages.
  const char* pageNames[] = {"ObjektZusatzAkku", "ObjektZusatzMotor", "ObjektZusatzModell"};
  // Captions of the extra fields by control name.
  const std::pair<const char*, const char*> captions[] = {
      {"AkkuBezeichnung", QT_TR_NOOP("Bezeichnung")},       {"AkkuTyp", QT_TR_NOOP("Akkutyp")},
      {"AkkuZellenzahl", QT_TR_NOOP("Zellenzahl")},         {"AkkuNennkapazitaet", QT_TR_NOOP("Nennkapazität")},
      {"AkkuAnzahlLadungen", QT_TR_NOOP("Anzahl Ladungen")}, {"AkkuMaxLadestrom", QT_TR_NOOP("max. Ladestrom")},
      {"AkkuMaxEntladestrom", QT_TR_NOOP("max. Entladestrom")}, {"AkkuKaufdatum", QT_TR_NOOP("Kaufdatum")},
      {"AkkuLetzteLadung", QT_TR_NOOP("letzte Ladung")},     {"MotorBezeichnung", QT_TR_NOOP("Bezeichnung")},
      {"MotorTyp", QT_TR_NOOP("Motortyp")},                 {"MotorDatenlogger", QT_TR_NOOP("Datenlogger")},
      {"MotorBetriebsspannung", QT_TR_NOOP("Betriebsspannung")}, {"MotorDrehzahlVolt", QT_TR_NOOP("Drehzahl / Volt")},
      {"MotorDauerstrom", QT_TR_NOOP("Dauerstrom")},         {"MotorMaxStrom", QT_TR_NOOP("max. Strom")},
      {"MotorWirkungsgrad", QT_TR_NOOP("Wirkungsgrad")},     {"MotorInnenwiderstand", QT_TR_NOOP("Innenwiderstand")},
      {"MotorKaufdatum", QT_TR_NOOP("Kaufdatum")},           {"MotorAnzahlFluege", QT_TR_NOOP("Anzahl Flüge")},
      {"ModellBezeichnung", QT_TR_NOOP("Bezeichnung")},      {"ModellDatenlogger", QT_TR_NOOP("Datenlogger")},
      {"ModellKaufdatum", QT_TR_NOOP("Kaufdatum")},
  };
  // Suggestions only: the boxes that get these lists are editable and take other texts as well.
  const QStringList motorTypen = {"Innenläufer BL", "Aussenläufer BL", "Bürstenmotor"};
  const QStringList logger = {"UniTest 1", "UniTest 2", "Meissner Logger"};
  for (int s = 0; s < kObjektSeiten; ++s) {
    auto* page = Named(new QWidget(ObjektZusatzInfos), pageNames[s]);
    auto* fl = new QFormLayout(page);
    for (const TObjektFeld& f : ObjektFelder(static_cast<TObjektSeite>(s))) {
      QWidget* w = nullptr;
      const std::string control = f.Control;
      // The kind selects the editor: 'i' a number box, 'd' a date box, otherwise a text edit or,
      // for three named controls, an editable list. FieldText, SetFieldText and ObjektResetFelder
      // tell editors apart by class, so a new sort of editor needs a branch in all three.
      if (f.Kind == 'i') {
        w = NumberSpin(page, 0, 999999, 0);
      } else if (f.Kind == 'd') {
        auto* d = new QDateEdit(QDate::currentDate(), page);
        d->setCalendarPopup(true);
        // The program's date format uses 'm' for the month and '/' as a placeholder for the
        // separator, while in Qt 'm' means minutes. With the separator '.', "dd/mm/yyyy" becomes
        // "dd.MM.yyyy".
        d->setDisplayFormat(Q(FormatSettings().ShortDateFormat).replace('m', 'M').replace('/', QChar(FormatSettings().DateSeparator)));
        w = d;
      } else if (control == "MotorTyp" || control == "MotorDatenlogger" || control == "ModellDatenlogger") {
        auto* c = new QComboBox(page);
        // Without this, setCurrentText would ignore a stored text that is not in the list.
        c->setEditable(true);
        field_input::NameBox(c);  // a known name may be completed as the user types
        c->addItems(control == "MotorTyp" ? motorTypen : logger);
        // Adding entries to an empty box selects the first one; -1 leaves the field blank until
        // the user or an object fills it.
        c->setCurrentIndex(-1);
        w = c;
      } else {
        w = new QLineEdit(page);
      }
      // The control name doubles as the object name, which is how findChild reaches the two
      // current fields below and in ObjektResetFelder.
      w->setObjectName(f.Control);
      // A control without an entry in captions is labelled with its own name.
      const char* caption = f.Control;
      for (const auto& c : captions)
        if (control == c.first) caption = c.second;
      fl->addRow(TrText(new QLabel(page), kQXObjekteCtx, caption), w);
      ZusatzFelder[static_cast<size_t>(s)].push_back(w);
    }
    ObjektZusatzInfos->addWidget(page);
  }
  // As the reset leaves them.
  for (const char* name : {"AkkuMaxLadestrom", "AkkuMaxEntladestrom"})
    if (auto* e = ObjektZusatzInfos->findChild<QLineEdit*>(name)) e->setText("0");
}

void TQXObjekte::BuildFilePage(QWidget* page) {
  auto* l = new QVBoxLayout(page);
  auto* group = TrText(new QGroupBox(page), kQXObjekteCtx, QT_TR_NOOP(" Dateiverwaltung       (Bitte rechte Maustaste benutzen!) "));
  auto* gl = new QVBoxLayout(group);
  ObjektDateiListe = Named(new QTableWidget(group), "ObjektDateiListe");
  // Name, size, date and time; ShowGrid and LayoutFileColumns rely on these four columns and their
  // order.
  ObjektDateiListe->setColumnCount(4);
  ObjektDateiListe->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The file commands work on one file, the one SelectedFile returns.
  ObjektDateiListe->setSelectionMode(QAbstractItemView::SingleSelection);
  ObjektDateiListe->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ObjektDateiListe->verticalHeader()->hide();
  ObjektDateiListe->verticalHeader()->setDefaultSectionSize(15);
  ObjektDateiListe->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ObjektDateiListe->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  ObjektDateiListe->horizontalHeader()->setSectionsClickable(true);
  // Keeps the table out of context menu handling; eventFilter opens the pop-up on the right button
  // press, after it has selected the row under the mouse.
  ObjektDateiListe->setContextMenuPolicy(Qt::NoContextMenu);
  // The mouse events of a table arrive at its viewport, not at the table itself.
  ObjektDateiListe->viewport()->installEventFilter(this);
  // Sorting is done on grid_ and not by the table, because SelectedFile looks up the name in grid_
  // by row number and both have to keep the same order.
  connect(ObjektDateiListe->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { SortByColumn(c); });
  // the pop-up also over the header row, without changing the selection
  ObjektDateiListe->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  // PopupObjekt is made later, in BuildMenu. That is fine here because the member is read when the
  // menu is requested, not when the connection is made.
  connect(ObjektDateiListe->horizontalHeader(), &QHeaderView::customContextMenuRequested, this, [this](const QPoint& p) {
    PopupObjekt->popup(ObjektDateiListe->horizontalHeader()->mapToGlobal(p));
  });
  connect(ObjektDateiListe, &QTableWidget::cellDoubleClicked, this, [this] { ObjektDateiOeffnenClick(); });
  RetranslateOf(ObjektDateiListe)->Add([this] {
    ObjektDateiListe->setHorizontalHeaderLabels({tr("Dateiname"), tr("Größe"), tr("Datum"), tr("Uhrzeit")});
  });
  gl->addWidget(ObjektDateiListe);
  l->addWidget(group);
}

void TQXObjekte::BuildMenu() {
  // The caption changes with the language, the object name stays as the fixed handle. Passing this
  // as the context ends the connection together with this object, although the action belongs to
  // the window.
  auto act = [this](const char* name, const char* caption, auto slot) {
    auto* a = Named(TrText(new QAction(page_.Window), kQXObjekteCtx, caption), name);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  ObjektNeu = act("ObjektNeu", QT_TR_NOOP("Neu"), [this] { ObjektNeuClick(); });
  ObjektLaden = act("ObjektLaden", QT_TR_NOOP("Laden..."), [this] { ObjektLadenClick(); });
  ObjektLadenListe = act("ObjektLadenListe", QT_TR_NOOP("Liste anzeigen..."), [this] { ObjektLadenListeClick(); });
  ObjektSpeichern = act("ObjektSpeichern", QT_TR_NOOP("Speichern"), [this] { ObjektSpeichernClick(); });
  ObjektSchliessen = act("ObjektSchliessen", QT_TR_NOOP("Schliessen"), [this] { ObjektSchliessenClick(); });
  ObjektUmbenennen = act("ObjektUmbenennen", QT_TR_NOOP("Umbenennen"), [this] { ObjektUmbenennenClick(); });
  ObjektLoeschen = act("ObjektLoeschen", QT_TR_NOOP("Löschen"), [this] { ObjektLoeschenClick(); });
  ObjektDrucken = act("ObjektDrucken", QT_TR_NOOP("Drucken"), [] {});
  ObjektDrucken->setEnabled(false);
  Objekt_DateiInformationen = act("Objekt_DateiInformationen", QT_TR_NOOP("Objektinformationen"), [this] { ObjektTabWechsel(true); });
  Objekt_DateiVerwaltung = act("Objekt_DateiVerwaltung", QT_TR_NOOP("Objekt Dateiverwaltung"), [this] { ObjektTabWechsel(false); });
  Objekt_DateiInformationen->setCheckable(true);
  Objekt_DateiVerwaltung->setCheckable(true);
  ObjektDateiHinzufuegen = act("ObjektDateiHinzufuegen", QT_TR_NOOP("Datei hinzufügen"), [this] { ObjektDateiHinzufuegenClick(); });
  ObjektDateiEntfernen = act("ObjektDateiEntfernen", QT_TR_NOOP("Datei entfernen"), [this] { ObjektDateiEntfernenClick(); });
  Objekt_BildHinzufuegen = act("Objekt_BildHinzufuegen", QT_TR_NOOP("Bild hinzufügen"), [this] { ObjektBildClick(); });
  Objekt_BildEntfernen = act("Objekt_BildEntfernen", QT_TR_NOOP("Bild entfernen"), [this] { ObjektBildEntfernenClick(); });
  Objekt_DateiOeffnen = act("Objekt_DateiOeffnen", QT_TR_NOOP("Datei öffnen"), [this] { ObjektDateiOeffnenClick(); });
  Objekt_DateiInfos = act("Objekt_DateiInfos", QT_TR_NOOP("Dateiinformationen"), [this] { ObjektDateiInformationenClick(); });
  Objekt_NurQuorvixDateienAnzeigen = act("Objekt_NurQuorvixDateienAnzeigen", QT_TR_NOOP("nur Quorvix Dateien anzeigen"),
                                         [this] { ObjektVerwNurQuorvixDateienClick(); });
  Objekt_NurQuorvixDateienAnzeigen->setCheckable(true);
  Objekt_NurQuorvixDateienAnzeigen->setChecked(true);

  ObjektBeiHinzufuegenCombo = Named(new QComboBox(page_.Window), "ObjektBeiHinzufuegenCombo");
  ObjektNachEntfernenCombo = Named(new QComboBox(page_.Window), "ObjektNachEntfernenCombo");
  RetranslateOf(ObjektBeiHinzufuegenCombo)->Add([this] {
    // Clearing a box drops its choice, so both indices are saved first and set again afterwards.
    // On the first fill they are -1 and become 1, which means copy on adding and rename on
    // removing.
    const int a = ObjektBeiHinzufuegenCombo->currentIndex(), r = ObjektNachEntfernenCombo->currentIndex();
    ObjektBeiHinzufuegenCombo->clear();
    // The commands go by index, not by text: 0 moves, 1 copies.
    ObjektBeiHinzufuegenCombo->addItems({tr("verschieben"), tr("kopieren")});
    ObjektNachEntfernenCombo->clear();
    // The order has to match the switch in ObjektDateiEntfernenClick: 0 deletes, 1 renames, 2
    // moves to another folder.
    ObjektNachEntfernenCombo->addItems({tr("löschen"), tr("umbenennen (*.old)"), tr("verschieben nach ...")});
    ObjektBeiHinzufuegenCombo->setCurrentIndex(a < 0 ? 1 : a);
    ObjektNachEntfernenCombo->setCurrentIndex(r < 0 ? 1 : r);
  });

  MenuObjekt = Named(TrText(new QMenu(page_.Window), kQXObjekteCtx, QT_TR_NOOP("Objekt")), "MenuObjekt");
  page_.Window->menuBar()->addMenu(MenuObjekt);
  for (QAction* a : {ObjektNeu, ObjektLaden, ObjektLadenListe, ObjektSpeichern, ObjektSchliessen, ObjektUmbenennen,
                     ObjektLoeschen})
    MenuObjekt->addAction(a);
  MenuObjekt->addSeparator();
  MenuObjekt->addAction(ObjektDrucken);
  QMenu* hist = Named(TrText(MenuObjekt->addMenu(QString()), kQXObjekteCtx, QT_TR_NOOP("Historie")), "ObjektHistorie");
  // The ten actions come from the main window; here they only get their place and their handler. n
  // counts from 1 and is captured by value, so the third entry sits at index 2 and calls
  // Objekt_HistClick(3).
  for (int n = 1; n <= 10; ++n) {
    QAction* a = page_.HistoryEntries[static_cast<size_t>(n - 1)];
    hist->addAction(a);
    connect(a, &QAction::triggered, this, [this, n] { Objekt_HistClick(n); });
  }
  MenuObjekt->addSeparator();
  for (QAction* a : {Objekt_DateiInformationen, Objekt_DateiVerwaltung}) MenuObjekt->addAction(a);
  MenuObjekt->addSeparator();
  for (QAction* a : {ObjektDateiHinzufuegen, ObjektDateiEntfernen, Objekt_BildHinzufuegen, Objekt_BildEntfernen,
                     Objekt_DateiOeffnen, Objekt_DateiInfos, Objekt_NurQuorvixDateienAnzeigen})
    MenuObjekt->addAction(a);

  // Uses the same actions as the menu and the toolbar, so check marks and captions agree without
  // extra code.
  PopupObjekt = Named(new QMenu(page_.Window), "Popup_Objekt");
  PopupObjekt->addAction(Objekt_BildHinzufuegen);
  PopupObjekt->addAction(Objekt_BildEntfernen);
  PopupObjekt->addSeparator();
  PopupObjekt->addAction(Objekt_DateiOeffnen);
  PopupObjekt->addAction(Objekt_DateiInfos);
  PopupObjekt->addSeparator();
  PopupObjekt->addAction(Objekt_NurQuorvixDateienAnzeigen);
  // The object's picture opens the menu at the mouse.
  ObjektBild->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ObjektBild, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupObjekt->popup(ObjektBild->mapToGlobal(p)); });

  ObjektTools = Named(TrText(new QToolBar(page_.Window), kQXObjekteCtx, QT_TR_NOOP("Objekt Tools")), "ObjektTools");
  // Starts a new toolbar row, so the object tools do not squeeze in behind the toolbars already
  // there.
  page_.Window->addToolBarBreak(Qt::TopToolBarArea);
  page_.Window->addToolBar(Qt::TopToolBarArea, ObjektTools);
  for (QAction* a : {ObjektNeu, ObjektLaden, ObjektLadenListe, ObjektSpeichern, ObjektSchliessen}) ObjektTools->addAction(a);
  ObjektTools->addSeparator();
  for (QAction* a : {Objekt_DateiInformationen, Objekt_DateiVerwaltung}) ObjektTools->addAction(a);
  ObjektTools->addSeparator();
  ObjektTools->addAction(ObjektDateiHinzufuegen);
  ObjektTools->addWidget(TrText(new QLabel(ObjektTools), kQXObjekteCtx, QT_TR_NOOP(" bei Hinzufügen die Datei ")));
  ObjektTools->addWidget(ObjektBeiHinzufuegenCombo);
  ObjektTools->addAction(ObjektDateiEntfernen);
  ObjektTools->addWidget(TrText(new QLabel(ObjektTools), kQXObjekteCtx, QT_TR_NOOP(" bei Entfernen die Datei ")));
  ObjektTools->addWidget(ObjektNachEntfernenCombo);
  ObjektTools->addAction(Objekt_NurQuorvixDateienAnzeigen);
}

// ---------------------------------------------------------------------------------------------
// Fields

bool TQXObjekte::Offen() const { return !ObjektTyp().empty() && !ObjektName().empty() && !ObjektPfad().empty(); }
std::string TQXObjekte::ObjektTyp() const { return S(ObjektTypEdit->text()); }
std::string TQXObjekte::ObjektName() const { return S(ObjektNameEdit->text()); }
std::string TQXObjekte::ObjektPfad() const { return S(ObjektPfadEdit->text()); }
std::string TQXObjekte::ObjektNummer() const { return S(ObjektNummerEdit->text()); }

TObjektInfo TQXObjekte::Objekt() const { return {ObjektName(), ObjektNummer(), ObjektPfad()}; }

// Leaves the number alone, since that comes from the object list and is set separately. An empty
// value for one of the three makes Offen return false.
void TQXObjekte::SetKopf(const std::string& typ, const std::string& name, const std::string& pfad) {
  ObjektTypEdit->setText(Q(typ));
  ObjektNameEdit->setText(Q(name));
  ObjektPfadEdit->setText(Q(pfad));
}

TObjektSeite TQXObjekte::AktiveSeite() const {
  // Before the fields are made the first page is the one they will show.
  return ObjektZusatzInfos->count() > 0 ? static_cast<TObjektSeite>(ObjektZusatzInfos->currentIndex()) : TObjektSeite::Akku;
}
// Keine has no page, so the one last shown stays visible.
void TQXObjekte::SetAktiveSeite(TObjektSeite s) {
  BuildZusatzPages();
  if (s != TObjektSeite::Keine) ObjektZusatzInfos->setCurrentIndex(static_cast<int>(s));
}

namespace {

// Reads an editor in the text form used by TObjekt::Felder; SetFieldText is the way back. A widget
// of another class gives an empty text.
std::string FieldText(QWidget* w) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) return S(e->text());
  if (auto* c = qobject_cast<QComboBox*>(w)) return S(c->currentText());
  if (auto* s = qobject_cast<QSpinBox*>(w)) return IntToStr(s->value());
  if (auto* d = qobject_cast<QDateEdit*>(w)) return ObjektDatumText(d->date());
  return {};
}

// Text that is not a number becomes 0 in a number box, and the box then limits the value to its
// own range.
void SetFieldText(QWidget* w, const std::string& text) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(Q(text));
  else if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentText(Q(text));
  else if (auto* s = qobject_cast<QSpinBox*>(w)) s->setValue(StrToIntDef(text, 0));
  else if (auto* d = qobject_cast<QDateEdit*>(w)) {
    QDate date;
    // An unreadable or empty date leaves the box unchanged; after ObjektResetFelder that means
    // today's date.
    if (ObjektDatumLesen(text, date)) d->setDate(date);
  }
}

}  // namespace

// Collects the head and the extra fields as they stand on the screen. Notes and picture are not
// part of the result: Speichern writes the notes itself, and the picture entry is written by
// ObjektBildSchreiben.
TObjekt TQXObjekte::FromFields() const {
  TObjekt o;
  o.Typ = ObjektTyp();
  o.Name = ObjektName();
  o.Pfad = ObjektPfad();
  // An object without a number has an empty edit here and gets 0.
  o.Nummer = StrToIntDef(ObjektNummer(), 0);
  o.Seite = AktiveSeite();
  // An object can be saved before the info page was ever laid out. Without the pages the value
  // lists would come out empty, so they are made here, which is the reason for the const_cast. The
  // first page is then current, as AktiveSeite has just reported.
  const_cast<TQXObjekte*>(this)->BuildZusatzPages();
  for (size_t s = 0; s < ZusatzFelder.size(); ++s) {
    // Emptied first, so that the values start at index 0 whatever a new TObjekt brings along.
    o.Felder[s].clear();
    for (QWidget* w : ZusatzFelder[s]) o.Felder[s].push_back(FieldText(w));
  }
  return o;
}

// Counterpart of FromFields. The callers clear the fields first and load picture and notes
// themselves.
void TQXObjekte::ToFields(const TObjekt& o) {
  SetKopf(o.Typ, o.Name, o.Pfad);
  ObjektNummerEdit->setText(Q(IntToStr(o.Nummer)));
  // Must come before the loop, which would otherwise find no fields. The loop stops at the shorter
  // side: with nine fields and five stored values the first five are set and the other four keep
  // what the reset left.
  BuildZusatzPages();
  for (size_t s = 0; s < ZusatzFelder.size(); ++s)
    for (size_t i = 0; i < ZusatzFelder[s].size() && i < o.Felder[s].size(); ++i) SetFieldText(ZusatzFelder[s][i], o.Felder[s][i]);
  SetAktiveSeite(o.Seite);
}

// Brings the view into the state without an object; Offen is false afterwards. It does not save,
// so a caller that wants to keep the data has to call Speichern first.
void TQXObjekte::ObjektResetFelder() {
  SiMethode->LogDebug("QXMain - procedure ObjektResetFelder");
  SetKopf("", "", "");
  ObjektNummerEdit->clear();
  ObjektRichViewEdit->clear();
  // NotesRtf works from notesShown_ and the edit together, so nothing of the previous object may
  // stay in either of them.
  notesShown_.clear();
  ObjektRichViewEdit->document()->setModified(false);
  // Does nothing as long as the extra pages are not made. A date box cannot be empty, so it gets
  // today's date instead.
  for (auto& page : ZusatzFelder)
    for (QWidget* w : page) {
      if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
      else if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentText(QString());
      else if (auto* s = qobject_cast<QSpinBox*>(w)) s->setValue(0);
      else if (auto* d = qobject_cast<QDateEdit*>(w)) d->setDate(QDate::currentDate());
    }
  // These two are text edits that start with "0" and not blank, the same as after
  // BuildZusatzPages. If the pages are not there yet, findChild returns null and the step is
  // skipped.
  for (const char* name : {"AkkuMaxLadestrom", "AkkuMaxEntladestrom"})
    if (auto* e = ObjektZusatzInfos->findChild<QLineEdit*>(name)) e->setText("0");
  ShowPicture({});
  ObjektDateiGrid(grid_, {}, {});
  ShowGrid();
}

void TQXObjekte::ShowPicture(const std::string& file) {
  QPixmap pix;
  if (!file.empty()) pix.load(Q(file));
  // emf and wmf pictures, and no picture, show the placeholder (when it is there)
  if (pix.isNull()) pix.load(Q(FindShippedFolders(page_.ProgramDir).Data + "/Bilder/keineBilddatei.bmp"));
  // The placeholder is missing too, so a picture of the previous object must not stay on the
  // label.
  if (pix.isNull()) {
    ObjektBild->clear();
    return;
  }
  // Fits the picture into the label without distortion: 800 x 400 becomes 160 x 80 in the 160 x
  // 120 frame, and smaller pictures are enlarged.
  ObjektBild->setPixmap(pix.scaled(ObjektBild->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Keeps the notes as read in notesShown_ and puts only their plain text into the edit. The
// modified flag is cleared after filling, so from then on it tells whether the user has typed.
void TQXObjekte::LoadNotes(const std::string& folder) {
  notesShown_ = ObjektNotizenLesen(folder);
  ObjektRichViewEdit->setPlainText(Q(CommentTextForEditor(notesShown_)));
  ObjektRichViewEdit->document()->setModified(false);
}

// Gives the notes as RTF bytes for saving, made from the bytes last shown, the modified flag and
// the current text. The result therefore depends on the flag, which matters for the order in
// Speichern.
Bytes TQXObjekte::NotesRtf() const {
  Bytes rtf = CommentBytesFromEditor(notesShown_, ObjektRichViewEdit->document()->isModified(),
                                     S(ObjektRichViewEdit->toPlainText()));
  // Without notes an empty RTF document is returned, so the notes file still gets valid content.
  if (rtf.empty()) rtf = RtfWrite(TRtfDocument());
  return rtf;
}

// The prefix names the handler and goes to the log only; the user sees the text alone.
void TQXObjekte::Message(const std::string& logPrefix, const QString& text) {
  SiUseractions->LogWarning(logPrefix + " -> " + S(text));
  ShowMessage(S(text));
}

void TQXObjekte::ResetMenuButtons() { page_.ResetMenuButtons(); }

void TQXObjekte::ObjektTabWechsel(bool info, bool switchPage) {
  // A hidden tab is not brought to the front; this is the case while object management is switched
  // off.
  if (switchPage && page_.Pages->isTabVisible(page_.Index)) page_.SwitchView(page_.Index);
  ObjektPageControl->setCurrentIndex(info ? 0 : 1);
  // The two entries behave like radio buttons. A click on the active one would uncheck it, so both
  // marks are set here from the page shown. setChecked does not emit triggered, so the handlers
  // are not called again.
  Objekt_DateiInformationen->setChecked(info);
  Objekt_DateiVerwaltung->setChecked(!info);
}

// defaultFolder_ is where the folder dialog and the wizard start, and ObjektLadenClick checks
// stored paths against it. Setting the check mark emits no triggered, so the file list of an open
// object is not read again here.
void TQXObjekte::ApplySettings(const ProgramSettings& s) {
  defaultFolder_ = s.ObjektVerwStandardPfad;
  ObjektBeiHinzufuegenCombo->setCurrentIndex(s.ObjektBeiHinzufuegenIndex());
  ObjektNachEntfernenCombo->setCurrentIndex(s.ObjektNachEntfernenIndex());
  Objekt_NurQuorvixDateienAnzeigen->setChecked(s.ObjektVerwDefaultNurQuorvixDateien);
  SetVerwendet(s.ObjektVerwVerwenden);
}

// Shows or hides the ways into object management: menu, toolbar, tab and the entries in the view
// menu. The data of an open object is not touched.
void TQXObjekte::SetVerwendet(bool on) {
  verwendet_ = on;
  // The entry in the menu bar is the menu's action; hiding the QMenu itself would leave it there.
  MenuObjekt->menuAction()->setVisible(on);
  ObjektTools->setVisible(on);
  ObjektTools->toggleViewAction()->setVisible(on);  // the entry of the view menu's tool bar list
  page_.Pages->setTabVisible(page_.Index, on);
  // The entry is found by its name, so index 3 looks for "Menu_Ansicht_Seite3". If there is no
  // such action, nothing happens.
  if (QAction* view = page_.Window->findChild<QAction*>(QString("Menu_Ansicht_Seite%1").arg(page_.Index))) view->setVisible(on);
}

// Hides the toolbar again in case an applied layout has made it visible. While object management
// is in use, the toolbar keeps the state the layout gave it.
void TQXObjekte::LayoutApplied() {
  if (!verwendet_) ObjektTools->hide();
}

// ---------------------------------------------------------------------------------------------
// Object commands

TObjektWizardForm* TQXObjekte::Wizard() {
  // Made on first use and kept, with the main window as its owner.
  if (!wizard_) {
    wizard_ = new TObjektWizardForm(page_.Window);
    // Calls the member when a folder is needed instead of copying it, so a ChooseFolder replaced
    // later also works in the wizard.
    wizard_->ChooseFolder = [this](const QString& c, const std::string& start) { return ChooseFolder(c, start); };
  }
  // Set on each request, because the settings may have changed since the wizard was made.
  wizard_->StandardPfad = defaultFolder_;
  return wizard_;
}

// The dialog gets this object itself and can change it directly; ObjektLadenListeClick sees the
// outcome by comparing the name before and after.
TObjektAuswaehlen* TQXObjekte::Chooser() {
  if (!chooser_) chooser_ = new TObjektAuswaehlen(*this, page_.Window);
  return chooser_;
}

// Writes the open object and its notes and returns whether both worked. On failure the user gets a
// message, and the notes stay marked as modified so that the next save tries again.
bool TQXObjekte::Speichern() {
  if (!Offen()) return false;
  const TObjekt o = FromFields();
  // The scope operator is needed because the menu action ObjektSpeichern hides the function of the
  // same name. If writing the object fails, the notes are not written.
  const bool ok = ::ObjektSpeichern(o) && ObjektNotizenSchreiben(o.Pfad, NotesRtf());
  if (!ok) Message("ObjektSpeichernClick", tr("Das Objekt \"%1\" konnte nicht gespeichert werden!").arg(Q(o.Name)));
  if (ok) {
    // Must come before the flag is cleared: NotesRtf looks at the flag, and with it already off
    // the user's edits would not be taken for a change.
    notesShown_ = NotesRtf();
    ObjektRichViewEdit->document()->setModified(false);
  }
  return ok;
}

// Gives an object its number in the list of the user folder. A folder already listed keeps its
// entry, and 0 from Hinzufuegen means there is no number to show. Type and name are read from the
// fields, so those must be filled first.
void TQXObjekte::ListeEintragen(const std::string& folder) {
  TObjektListe list(UserRootFolder());
  if (list.Finden(folder) != 0) return;
  const int n = list.Hinzufuegen(ObjektTyp(), ObjektName(), folder);
  if (n == 0) return;
  ObjektNummerEdit->setText(Q(IntToStr(n)));
  // Written again so that the new number, which FromFields now picks up from the edit, reaches the
  // object's head.
  ObjektKopfSchreiben(FromFields());
}

void TQXObjekte::ObjektNeuClick() {
  SiUseractions->LogMessage("QXMain - ObjektNeuClick");
  TObjektWizardForm* w = Wizard();
  w->Start();
  RunWizard(*w);
  if (!w->Fertig()) return;  // cancelled: the open object stays as it is
  // Before the reset, which would discard unsaved input. It happens only after the wizard is
  // finished, so cancelling changes nothing.
  if (Offen()) Speichern();
  ObjektResetFelder();
  const std::string pfad = w->Pfad();
  SetKopf(w->Typ(), w->Name(), pfad);
  const TObjektSeite seite = w->ZusatzSeite();
  SetAktiveSeite(seite);
  // The wizard gives pairs of field index and value for the chosen page. SetAktiveSeite has made
  // the fields by now, an index beyond them is skipped, and Keine must not be used as an index.
  if (seite != TObjektSeite::Keine)
    for (const auto& [i, value] : w->ZusatzWerte())
      if (i < static_cast<int>(ZusatzFelder[static_cast<size_t>(seite)].size()))
        SetFieldText(ZusatzFelder[static_cast<size_t>(seite)][static_cast<size_t>(i)], value);
  page_.SwitchView(page_.Index);
  ResetMenuButtons();
  // The fields already show the new object at this point, so a failure has to clear them again.
  // The previous object has been saved and stays closed.
  if (!ObjektOrdnerAnlegen(pfad)) {
    Message("ObjektNeuClick", tr("Das Verzeichnis \"%1\" konnte nicht angelegt werden!").arg(Q(pfad)));
    ObjektResetFelder();
    return;
  }
  // The head and the notes go into the new folder first, then the list assigns the number, and the
  // full save afterwards includes it.
  ObjektKopfSchreiben(FromFields());
  ObjektNotizenSchreiben(pfad, NotesRtf());
  const int n = TObjektListe(UserRootFolder()).Hinzufuegen(w->Typ(), w->Name(), pfad);
  ObjektNummerEdit->setText(Q(IntToStr(n)));
  Speichern();
  ObjektDateiListeNeu();
  ObjektHistorieAdd(pfad);
}

void TQXObjekte::ObjektLadenClick() {
  SiUseractions->LogMessage("QXMain - ObjektLadenClick");
  std::string folder = ChooseFolder(tr("Verzeichnis auswählen"), defaultFolder_);
  if (folder.empty()) return;
  folder = MitSchraegstrich(folder);
  if (!HatObjektDateien(folder)) {
    Message("ObjektLadenClick", tr("Die Datei \"~Objekt.qxo\" und/oder \"~Objekt.rtf\" konnte nicht gefunden werden!") +
                                    "\r\n" + tr("Wahrscheinlich ist \"%1\" kein gültiges Quorvix Objekt.").arg(Q(folder)));
    return;
  }
  // Read completely before the open object is closed, so a damaged file leaves the current view as
  // it was.
  TObjekt o;
  if (ObjektLesen(folder, o) != TObjektLesen::Ok) {
    Message("ObjektLadenClick", tr("Die Objektdatei in \"%1\" ist beschädigt oder zu groß und wurde nicht geladen.").arg(Q(folder)));
    return;
  }
  if (Offen()) Speichern();
  ObjektResetFelder();
  if (!LiegtImOrdner(o.PfadAusDatei, defaultFolder_)) {
    const QString q = tr("Der Objektpfad passt nicht überein : ") + "\r\n" + tr("Pfad gewählt : ") + Q(folder) + "\r\n" +
                      tr("Pfad aus INI : ") + Q(o.PfadAusDatei) + "\r\n\r\n" + tr("Soll der Pfad korrigiert werden?");
    if (ShowMessageBox(TMsgKind::Warning, S(q), "Quorvix", mbYes | mbNo) != mrYes) {
      // Answering no leaves the view without an object; the one open before has already been saved
      // and closed.
      ObjektResetFelder();
      return;
    }
  }
  ToFields(o);
  ObjektKopfSchreiben(o);
  // BildAusDatei is the entry as read and is named in the message, Bild is the path that is
  // opened. If that is empty or leads to no file, the placeholder from the reset stays.
  if (!o.BildAusDatei.empty()) {
    if (!o.Bild.empty() && FileExists(o.Bild)) ShowPicture(o.Bild);
    else Message("ObjektLadenClick", tr("Das Bild \"%1\" konnte nicht gefunden werden!").arg(Q(o.BildAusDatei)));
  }
  LoadNotes(folder);
  ObjektDateiListeNeu();
  page_.SwitchView(page_.Index);
  ResetMenuButtons();
  ObjektTabWechsel(true);
  // Needs the fields filled by ToFields, because the list entry takes type and name from them.
  ListeEintragen(folder);
  ObjektHistorieAdd(folder);
}

// Loads an object without a dialog and returns whether it is now open; on false the previous
// object stays as it was. Unlike ObjektLadenClick it asks nothing about the path, does not switch
// the main view and adds nothing to the history. Callers that want the last two do them
// themselves.
bool TQXObjekte::ObjektLaden_ext(const std::string& path) {
  SiMethode->LogDebug("QXMain - ObjektLaden_ext " + path);
  const std::string folder = ObjektOrdnerVon(path);
  if (!HatObjektDateien(folder)) {
    Message("ObjektLaden_ext", tr("Die Datei \"~Objekt.rtf\" und/oder \"~Objekt.qxo\" konnte nicht gefunden werden!") +
                                   "\r\n" + tr("Wahrscheinlich ist \"%1\" kein gültiges Quorvix Objekt.").arg(Q(folder)));
    return false;
  }
  TObjekt o;
  const TObjektLesen r = ObjektLesen(folder, o);
  if (r == TObjektLesen::Ungueltig) {
    Message("ObjektLaden_ext", tr("Die Objektdatei in \"%1\" ist beschädigt oder zu groß und wurde nicht geladen.").arg(Q(folder)));
    return false;
  }
  if (Offen()) Speichern();
  ObjektResetFelder();
  ToFields(o);
  if (!o.BildAusDatei.empty()) {
    if (!o.Bild.empty() && FileExists(o.Bild)) ShowPicture(o.Bild);
    else Message("ObjektLaden_ext", tr("Das Bild \"%1\" konnte nicht gefunden werden!").arg(Q(o.BildAusDatei)));
  }
  LoadNotes(folder);
  ObjektDateiListeNeu();
  ResetMenuButtons();
  // Turns to the info page inside the object view but leaves the main window where it is.
  ObjektTabWechsel(true, false);
  ListeEintragen(folder);
  return true;
}

void TQXObjekte::ObjektLadenListeClick() {
  SiUseractions->LogMessage("QXMain - ObjektLadenListeClick");
  const std::string before = ObjektName();
  RunChooser(*Chooser());
  // The dialog reports no result here; a changed name is taken as the sign that another object is
  // open.
  if (ObjektName() != before) {
    page_.SwitchView(page_.Index);
    ObjektHistorieAdd(ObjektPfad());
  }
}

// Shows the same dialog without a view change or a history entry.
void TQXObjekte::ChooseObjekt() { RunChooser(*Chooser()); }

void TQXObjekte::ObjektSpeichernClick() {
  SiUseractions->LogMessage("QXMain - ObjektSpeichernClick");
  Speichern();
}

void TQXObjekte::ObjektSchliessenClick() {
  SiUseractions->LogMessage("QXMain - ObjektSchliessenClick");
  if (!Offen()) return;
  // OK saves first, Cancel only skips the saving: the object is closed in both cases.
  if (ShowMessageBox(TMsgKind::Confirmation, S(tr("Soll das aktuelle Objekt vor dem Schließen gespeichert werden?")),
                     S(tr("aktuelles Objekt speichern")), mbOK | mbCancel) == mrOk)
    Speichern();
  ObjektResetFelder();
}

void TQXObjekte::ObjektUmbenennenClick() {
  SiUseractions->LogMessage("QXMain - ObjektUmbenennenClick");
  if (!Offen()) return;
  const std::optional<std::string> answer =
      AskText(tr("Neuen Objektnamen eingeben"), tr("Unzulässige Zeichen / \\ : * ? \" < > |"));
  if (!answer || answer->empty()) return;
  // Checked before anything changes on disk, because the object name is also the name of its
  // folder.
  if (ObjektNameHatVerboteneZeichen(*answer)) {
    Message("ObjektUmbenennenClick", tr("Die Zeichen <<<    / \\ : * ? \" < > |    >>> sind nicht zulässig!") + "\r\n" +
                                         tr("Das Umbenennen wird abgebrochen. Bitte den Vorgang wiederholen."));
    return;
  }
  const std::string oldFolder = ObjektPfad();
  const std::string newFolder = ObjektOrdnerUmbenennen(oldFolder, *answer);
  if (newFolder.empty()) {
    // Built only for the message, to name the folder that may be in the way. The trailing slash
    // has to go first, or parent_path would merely strip it: "/objekte/Alt/" with the name "Neu"
    // gives "/objekte/Alt", then "/objekte" and finally "/objekte/Neu/".
    const std::string wanted = MitSchraegstrich(
        (std::filesystem::path(OhneSchraegstrich(oldFolder)).lexically_normal().parent_path() / *answer).string());
    Message("ObjektUmbenennenClick", tr("Das Verzeichnis \"%1\" konnte nicht umbenannt werden!").arg(Q(oldFolder)) + "\r\n" +
                                         tr("Evtl. ist \"%1\" schon vorhanden.").arg(Q(wanted)));
    return;
  }
  // Path and name are set before Speichern, which writes to the folder named in the fields; the
  // old one is gone by now.
  ObjektPfadEdit->setText(Q(newFolder));
  ObjektNameEdit->setText(Q(*answer));
  Speichern();
  TObjektListe list(UserRootFolder());
  // If the old folder had no list entry to rename, the object is entered as new.
  if (!list.Umbenennen(oldFolder, newFolder, *answer)) ListeEintragen(newFolder);
  ObjektDateiListeNeu();
}

void TQXObjekte::ObjektLoeschenClick() {
  SiUseractions->LogMessage("QXMain - ObjektLoeschenClick");
  if (!Offen()) return;
  const std::string folder = ObjektPfad();
  const QString q = tr("Das Objekt \"%1\" wird endgültig gelöscht.").arg(Q(ObjektName())) + "\r\n" +
                    tr("Alle Informationen im Verzeichnis \"%1\" gehen verloren.").arg(Q(folder)) + "\r\n" +
                    tr("Bitte mit OK bestätigen oder Vorgang abbrechen.");
  if (ShowMessageBox(TMsgKind::Warning, S(q), S(tr("ACHTUNG: Objekt löschen")), mbOK | mbCancel) != mrOk) return;
  const TObjektLoeschen r = ObjektOrdnerLoeschen(folder, UserRootFolder());
  if (r != TObjektLoeschen::Ok) {
    Message("ObjektLoeschenClick", tr("Das Verzeichnis \"%1\" wurde nicht gelöscht: es ist kein Objektverzeichnis oder "
                                      "enthält das Benutzerverzeichnis.").arg(Q(folder)));
    // A refusal keeps the object open and listed. Fehler goes on: the entry leaves the list and
    // the fields are cleared, as after a complete deletion.
    if (r != TObjektLoeschen::Fehler) return;
  }
  // The number has to be read before the reset clears it; 0 stands for an object without a list
  // entry.
  const int n = StrToIntDef(ObjektNummer(), 0);
  if (n > 0) TObjektListe(UserRootFolder()).Entfernen(n);
  // Cleared without saving, because a save would write to the folder just removed.
  ObjektResetFelder();
}

// Numbers outside 1 to 10 and unused entries are ignored. The order of the history stays as it is,
// since ObjektLaden_ext does not add to it.
void TQXObjekte::Objekt_HistClick(int n) {
  if (n < 1 || n > 10) return;
  const std::string path = Historie()[static_cast<size_t>(n - 1)];
  if (path.empty()) return;
  const std::string before = ObjektName();
  ObjektLaden_ext(MitSchraegstrich(path));
  if (ObjektName() != before) page_.SwitchView(page_.Index);
}

void TQXObjekte::ObjektHistorieAdd(const std::string& path) {
  // The scope operator selects the function that works on the list; the member of the same name
  // would hide it. False is taken to mean that the path is already listed, so the menu needs no
  // update.
  if (!::ObjektHistorieAdd(Historie(), path)) {
    SiMethode->LogDebug("Objekt " + OhneSchraegstrich(path) + " ist schon im Objekt Historie Menü");
    return;
  }
  ObjektHistorieAnzeigen();
}

// Unused entries are hidden, so the menu shows no blank lines.
void TQXObjekte::ObjektHistorieAnzeigen() {
  for (size_t i = 0; i < 10; ++i) {
    page_.HistoryEntries[i]->setText(Q(Historie()[i]));
    page_.HistoryEntries[i]->setVisible(!Historie()[i].empty());
  }
}

// ---------------------------------------------------------------------------------------------
// File manager

void TQXObjekte::ObjektDateiListeNeu() {
  const std::vector<std::string> header = {S(tr("Dateiname")), S(tr("Größe")), S(tr("Datum")), S(tr("Uhrzeit"))};
  // The files are read from disk again with the filter as currently checked; without an object
  // just the header remains.
  if (Offen()) ObjektDateiGrid(grid_, ObjektDateien(ObjektPfad(), Objekt_NurQuorvixDateienAnzeigen->isChecked()), header);
  else ObjektDateiGrid(grid_, {}, header);
  ShowGrid();
}

void TQXObjekte::ShowGrid() {
  // Row 0 of the grid is the header: four grid rows give three table rows. With the header alone,
  // max(1, 0) still gives one row, so the table does not look broken off.
  const int rows = std::max(1, grid_.RowCount() - 1);
  ObjektDateiListe->clearContents();
  ObjektDateiListe->setRowCount(rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < 4; ++c) ObjektDateiListe->setItem(r, c, new QTableWidgetItem(Q(grid_.Cell(c, r + 1))));
  LayoutFileColumns();
}

void TQXObjekte::LayoutFileColumns() {
  const int w = ObjektDateiListe->viewport()->width();
  // The name column takes what the others leave: 70 + 70 + 80 is 220, and 5 pixels stay free. A
  // width of 600 gives it 375. It does not go below 60, so in a view narrower than 285 the last
  // columns run out of sight, as there is no horizontal scroll bar.
  ObjektDateiListe->setColumnWidth(0, std::max(60, w - 225));
  ObjektDateiListe->setColumnWidth(1, 70);
  ObjektDateiListe->setColumnWidth(2, 70);
  ObjektDateiListe->setColumnWidth(3, 80);
}

// Sorts the data behind the table and draws it again, which keeps row numbers and grid_ in step.
void TQXObjekte::SortByColumn(int col) {
  SortStringGrid(grid_, col);
  ShowGrid();
}

// Returns the name of the selected file, or an empty string that makes the callers stop. Both
// checks are needed because a table can have a current row that is not selected.
std::string TQXObjekte::SelectedFile() const {
  const int row = ObjektDateiListe->currentRow();
  if (row < 0 || !ObjektDateiListe->selectionModel()->isRowSelected(row, {})) return {};
  return grid_.Cell(0, row + 1);
}

void TQXObjekte::SelectRow(int row) {
  if (row < 0 || row >= ObjektDateiListe->rowCount()) return;
  ObjektDateiListe->selectRow(row);
}

bool TQXObjekte::eventFilter(QObject* watched, QEvent* e) {
  if (watched == ObjektDateiListe->viewport() && e->type() == QEvent::MouseButtonPress) {
    auto* me = static_cast<QMouseEvent*>(e);
    if (me->button() == Qt::RightButton || me->button() == Qt::MiddleButton) {
      // rowAt expects viewport coordinates, which is what the event carries, since the viewport is
      // the watched widget. Below the last row it gives -1 and the selection stays.
      const int row = ObjektDateiListe->rowAt(me->position().toPoint().y());
      if (row >= 0) SelectRow(row);
      // Opened after the row is selected, so the commands in the pop-up apply to the file under
      // the mouse.
      if (me->button() == Qt::RightButton) PopupObjekt->popup(me->globalPosition().toPoint());
      // The press is used up here; the table does not handle it a second time.
      return true;
    }
  }
  if (e->type() == QEvent::Resize && watched == ObjektPageControl->widget(1)) LayoutFileColumns();
  if (e->type() == QEvent::Resize && watched == ObjektPageControl->widget(0)) {
    // The fields have to exist before the page is laid out around them.
    BuildZusatzPages();
    page_.LayoutInfoPage();
  }
  return QObject::eventFilter(watched, e);
}

void TQXObjekte::ObjektVerwNurQuorvixDateienClick() {
  if (!Offen()) return;
  // triggered arrives after the check mark has changed, so the list is read with the new filter.
  ObjektDateiListeNeu();
}

void TQXObjekte::ObjektDateiHinzufuegenClick() {
  if (!Offen()) return;
  const std::string file = Host().ChooseOpenFile(S(tr("Datei hinzufügen")), UserRootFolder(), S(Tr(kDateiFilter)));
  if (file.empty()) return;
  const bool move = ObjektBeiHinzufuegenCombo->currentIndex() == 0;
  const TDateiErgebnis r = DateiInOrdner(file, ObjektPfad(), move);
  if (!r.Ok()) {
    const QString name = Q(std::filesystem::path(file).filename().string());
    const QString text = move ? tr("Datei \"%1\" konnte nicht verschoben werden!").arg(name)
                              : tr("Datei \"%1\" konnte nicht kopiert werden!").arg(name);
    Message("ObjektDateiHinzufuegenClick", text + "\r\n" + tr("Datei \"%1\" ist evtl. schon vorhanden.").arg(Q(r.Ziel)));
  }
  // Read again after a failure too, so the table shows what is really in the folder.
  ObjektDateiListeNeu();
}

void TQXObjekte::ObjektDateiEntfernenClick() {
  if (!Offen()) return;
  const std::string name = SelectedFile();
  if (name.empty()) return;
  const QString qn = Q(name);
  // The cases follow the order of the entries set in BuildMenu. Only deleting asks for
  // confirmation, as the file is gone for good. Cancelling a dialog returns without a refresh
  // because nothing has changed.
  switch (ObjektNachEntfernenCombo->currentIndex()) {
    case 0: {
      const QString q = tr("Die Datei \"%1\" wird endgültig gelöscht. ").arg(qn) + "\r\n" +
                        tr("Bitte mit OK bestätigen oder Vorgang abbrechen.");
      if (ShowMessageBox(TMsgKind::Warning, S(q), S(tr("ACHTUNG: Datei löschen")), mbOK | mbCancel) != mrOk) return;
      if (!ObjektDateiLoeschen(ObjektPfad(), name).Ok())
        Message("ObjektDateiEntfernenClick", tr("Datei \"%1\" konnte nicht gelöscht werden!").arg(qn));
      break;
    }
    case 1: {
      const TDateiErgebnis r = ObjektDateiAltUmbenennen(ObjektPfad(), name);
      if (!r.Ok())
        Message("ObjektDateiEntfernenClick", tr("Datei \"%1\" konnte nicht umbenannt werden!").arg(qn) + "\r\n" +
                                                 tr("Datei \"%1\" ist evtl. schon vorhanden.").arg(Q(r.Ziel)));
      break;
    }
    case 2: {
      const std::string target = ChooseFolder(tr("Verzeichnis auswählen"), UserRootFolder());
      if (target.empty()) return;
      const TDateiErgebnis r = ObjektDateiVerschieben(ObjektPfad(), name, target);
      if (!r.Ok())
        Message("ObjektDateiEntfernenClick", tr("Datei \"%1\" konnte nicht verschoben werden!").arg(qn) + "\r\n" +
                                                 tr("Datei \"%1\" ist evtl. schon vorhanden.").arg(Q(r.Ziel)));
      break;
    }
    default: return;
  }
  ObjektDateiListeNeu();
}

void TQXObjekte::ObjektDateiOeffnenClick() {
  if (!Offen()) return;
  const std::string name = SelectedFile();
  if (name.empty()) return;
  const std::string path = MitSchraegstrich(ObjektPfad()) + name;
  // Recordings are loaded into the program itself, programs and scripts are refused, and what
  // remains goes to the desktop's application.
  if (ObjektDateiIstAufzeichnung(name)) {
    if (LoadRecording) LoadRecording(path, 0);
    return;
  }
  // Has to come before OpenDocument: the file filter lets programs into an object's folder, and
  // the desktop might run them instead of showing them.
  if (ObjektDateiIstProgramm(name)) {
    Message("ObjektDateiListeDblClick",
            tr("Die Datei \"%1\" ist ein Programm oder Skript. Quorvix öffnet solche Dateien nicht, damit sie nicht "
               "ungewollt ausgeführt werden.").arg(Q(name)));
    return;
  }
  if (!OpenDocument || !OpenDocument(path))
    Message("ObjektDateiListeDblClick",
            tr("Die Datei konnte nicht geöffnet werden. Vermutlich ist keine") + "\r\n" +
                tr("passende Software für die Anzeige von Dateien mit der Endung") + "\r\n\"." +
                Q(ObjektDateiEndung(name)) + "\"" + tr(" installiert. Oder es fehlt die Berechtigung."));
}

void TQXObjekte::ObjektDateiInformationenClick() {
  if (!Offen()) return;
  const std::string name = SelectedFile();
  TObjektDateiInfo info;
  if (name.empty() || !ObjektDateiInfoLesen(MitSchraegstrich(ObjektPfad()) + name, info)) return;
  QString text = tr("Name: ") + Q(name) + "\r\n" + tr("Pfad: ") + Q(ObjektPfad()) + "\r\n" + tr("Größe: ") +
                 QString::number(info.Size) + tr(" Bytes");
  // Date and time lines are left out when the file's time could not be determined.
  if (info.TimeKnown)
    text += "\r\n" + tr("Datum: ") + Q(FormatDateTime(FormatSettings().ShortDateFormat, info.Time)) + "\r\n" +
            tr("Uhrzeit: ") + Q(FormatDateTime(FormatSettings().LongTimeFormat, info.Time));
  ShowMessageBox(TMsgKind::Information, S(text), S(tr("Dateiinformationen")), mbOK);
}

void TQXObjekte::ObjektBildClick() {
  if (!Offen()) return;
  const std::string file = Host().ChooseOpenFile(S(tr("Bild hinzufügen")), UserRootFolder(), S(Tr(kBildFilter)));
  if (file.empty()) return;
  // Turns to the page with the picture first, so the user sees the result.
  ObjektTabWechsel(true);
  const TDateiErgebnis r = ObjektBildKopieren(file, ObjektPfad());
  if (!r.Ok()) {
    Message("ObjektBildClick", tr("Datei \"%1\" konnte nicht kopiert werden!").arg(Q(file)) + "\r\n" +
                                   tr("Datei \"%1\" ist evtl. schon vorhanden.").arg(Q(r.Ziel)));
    return;
  }
  // Shows and records the copy in the object's folder, not the file chosen, so the object does not
  // depend on the original staying where it is.
  ShowPicture(r.Ziel);
  ObjektBildSchreiben(ObjektPfad(), r.Ziel);
}

void TQXObjekte::ObjektBildEntfernenClick() {
  if (!Offen()) return;
  TObjekt o;
  // The view keeps just the pixels, so the file name has to be read from the object file. If that
  // cannot be read or names no picture, no file is deleted, but the display and the entry are
  // cleared all the same.
  if (ObjektLesen(ObjektPfad(), o) == TObjektLesen::Ok && !o.BildAusDatei.empty())
    ObjektBildLoeschen(ObjektPfad(), o.BildAusDatei);
  ShowPicture({});
  ObjektBildSchreiben(ObjektPfad(), "");
}
