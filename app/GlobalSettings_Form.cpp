/*
 * Builds the settings dialog page by page and moves values between its controls and the
 * ProgramSettings in Model. The constructor creates the frame and the pages and then fills the
 * controls with LoadControls; OK runs StoreControls, ApplySettings and the save to Ini in that
 * order, while a rejected dialog loads the controls again from Model. A row of ListBox1 and the
 * page shown in SettingsTab share one index, so the order in which pages are added matters. Fonts
 * are edited in the working copies bigLetters_ and floatPanel_. The pass-through port stands
 * apart: its click opens or closes the port and writes Model at once. The web server, the main
 * port and the redraw are reached through callbacks in host_, which are tested before use.
 */
#include "GlobalSettings_Form.h"
#include "platform/QtText.h"

#include "platform/Retranslate.h"

#include "GeraetPort_Form.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "platform/LiveWidgets.h"
#include "Log.h"
#include "platform/NumberField.h"
#include "WebServer.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

// A Size of zero or less keeps the point size QFont starts with, because setPointSize accepts only
// values above zero.
QFont ToQFont(const TQXFontSetting& f) {
  QFont q(Q(f.Name));
  q.setBold(f.Bold);
  q.setItalic(f.Italic);
  q.setUnderline(f.Underline);
  if (f.Size > 0) q.setPointSize(f.Size);
  return q;
}

namespace {

// The counterpart of ToQFont. Without withSize the stored Size stays as it was. A font measured in
// pixels reports a point size of -1, which the test keeps out of the settings.
void FromQFont(const QFont& q, TQXFontSetting& f, bool withSize) {
  f.Name = S(q.family());
  f.Bold = q.bold();
  f.Italic = q.italic();
  f.Underline = q.underline();
  if (withSize && q.pointSize() > 0) f.Size = q.pointSize();
}

// Returns the pointer with its own widget type, so that creating, naming and assigning a control
// fit into one expression.
template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(name);
  return w;
}

// The same text as the class name, which is the context tr() searches, so translations looked up
// through this constant and through tr() come from one place.
constexpr char kGlobalSettingsFormCtx[] = "TGlobalSettings";

// Looks the text up at the moment of the call, so a message box or file type description appears
// in the language active then.
std::string Tr(const char* text) { return S(QCoreApplication::translate(kGlobalSettingsFormCtx, text)); }

// The separators of the radio buttons, in the order of the buttons' ids.
const char* const kSeparators[] = {";", ",", "#", ":", "_", "/", ".", "-", "*"};
}  // namespace

// BuildFrame has to run first, since AddPage puts its pages into ListBox1 and SettingsTab. The
// order of the page calls fixes the row numbers: the link on the general page counts on the object
// page being row 2, and the resistor page comes last because it has no row in the list.
TGlobalSettings::TGlobalSettings(ProgramSettings& model, THost host, QWidget* parent)
    : QDialog(parent), Model(model), host_(std::move(host)) {
  setObjectName("GlobalSettings");
  SetNumberOfProgram(this);
  TrText(this, kGlobalSettingsFormCtx, QT_TR_NOOP("Einstellungen ..."));
  BuildFrame();
  BuildGeneralPage();
  BuildTablePage();
  BuildObjectPage();
  BuildFormatPage();
  BuildTransparencyPage();
  BuildPausePage();
  BuildSavePage();
  BuildWebPage();
  BuildPassthroughPage();
  BuildResistorPage();

  // Qt reports row -1 when no row is current; there is no page to show for it.
  connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) ListBox1Click(row);
  });
  connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
  // Runs after all the pages are built, because it writes to controls of every one of them.
  LoadControls();
  // The heading follows the language of the page list; the list is as wide as its longest entry.
  RetranslateOf(this)->Add([this] {
    // A page carries its caption as untranslated source text in a property, so the heading can be
    // looked up afresh after a language change. The pointer is null only while the stack has no
    // pages.
    if (QWidget* w = SettingsTab->currentWidget())
      HeadLabel->setText(tr(w->property("caption").toByteArray().constData()));
    // Text width, the frame on both sides and 8 pixels to spare. With a hint of 150 and a frame of
    // 1 the list gets at least 160 and at most 170 pixels; with a hint of 200 both limits become
    // 210, so a long entry is not cut off.
    const int fit = ListBox1->sizeHintForColumn(0) + 2 * ListBox1->frameWidth() + 8;
    ListBox1->setMinimumWidth(fit);
    ListBox1->setMaximumWidth(std::max(170, fit));
  });
}

// The list of pages, the heading, the page stack and the buttons.
void TGlobalSettings::BuildFrame() {
  auto* top = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  ListBox1 = Named(new QListWidget(this), "ListBox1");
  // A starting limit; the retranslation step registered in the constructor sets the width from the
  // entries.
  ListBox1->setMaximumWidth(170);
  auto* right = new QVBoxLayout;
  HeadLabel = Named(new QLabel(this), "HeadLabel");
  QFont hf = HeadLabel->font();
  hf.setBold(true);
  HeadLabel->setFont(hf);
  SettingsTab = Named(new QStackedWidget(this), "SettingsTab");
  right->addWidget(HeadLabel);
  right->addWidget(SettingsTab, 1);
  body->addWidget(ListBox1);
  body->addLayout(right, 1);
  top->addLayout(body, 1);
  auto* buttons = new QHBoxLayout;
  ButtonOK = Named(TrText(new QPushButton(this), kGlobalSettingsFormCtx, QT_TR_NOOP("OK")), "ButtonOK");
  ButtonCancel = Named(TrText(new QPushButton(this), kGlobalSettingsFormCtx, QT_TR_NOOP("Abbrechen")), "ButtonCancel");
  SetNumberCancel(ButtonCancel);  // a text a field refuses is dropped with the rest
  buttons->addStretch();
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonCancel);
  top->addLayout(buttons);
}

// The general page: log folder, file types, start and recording options.
void TGlobalSettings::BuildGeneralPage() {
  QWidget* p = AddPage(QT_TR_NOOP("Allgemein"), QT_TR_NOOP("Allgemeine Programmeinstellungen"));
  auto* l = new QVBoxLayout(p);
  l->addWidget(TrText(new QLabel(p), kGlobalSettingsFormCtx, QT_TR_NOOP("Pfad für Logdateien")));
  auto* row = new QHBoxLayout;
  PfadLogDateien = Named(new QLineEdit(p), "PfadLogDateien");
  PfadLogDateienWaehlen = Named(TrText(new QPushButton(p), kGlobalSettingsFormCtx, QT_TR_NOOP("...")), "PfadLogDateienWaehlen");
  row->addWidget(PfadLogDateien);
  row->addWidget(PfadLogDateienWaehlen);
  l->addLayout(row);
  auto* link = Named(TrText(new QLabel(p), kGlobalSettingsFormCtx, QT_TR_NOOP("<a href=\"#\">Einstellungen zur Objektverwaltung</a>")), "ObjektverwaltungLink");
  l->addWidget(link);
  // Row 2 is the object page: the general page is 0 and the table page 1. A page added before it
  // would shift this number. The "#" target only makes the label emit linkActivated; a QLabel
  // opens no link by itself unless told to.
  connect(link, &QLabel::linkActivated, this, [this] { ListBox1Click(2); });
  QXRDateiendungRegistrieren = Named(TrText(new QCheckBox(p), kGlobalSettingsFormCtx, QT_TR_NOOP("*.QXR und *.QXO in Windows registrieren")), "QXRDateiendungRegistrieren");
  l->addWidget(QXRDateiendungRegistrieren);
  auto* g1 = TrText(new QGroupBox(p), kGlobalSettingsFormCtx, QT_TR_NOOP(" Programmstart "));
  auto* g1l = new QVBoxLayout(g1);
  CheckBox_AutoOpenPort = Named(TrText(new QCheckBox(g1), kGlobalSettingsFormCtx, QT_TR_NOOP("Port nach dem Programmstart öffnen")), "CheckBox_AutoOpenPort");
  g1l->addWidget(CheckBox_AutoOpenPort);
  l->addWidget(g1);
  auto* g2 = TrText(new QGroupBox(p), kGlobalSettingsFormCtx, QT_TR_NOOP(" Aufzeichnungshandling "));
  auto* g2l = new QVBoxLayout(g2);
  CheckBox_AutoGrafik = Named(TrText(new QCheckBox(g2), kGlobalSettingsFormCtx, QT_TR_NOOP("Grafik beim Aufzeichnen automatisch anzeigen")), "CheckBox_AutoGrafik");
  CheckBox_ShowAktDataSet = Named(TrText(new QCheckBox(g2), kGlobalSettingsFormCtx, QT_TR_NOOP("immer den aktuellen Datensatz anzeigen")), "CheckBox_ShowAktDataSet");
  g2l->addWidget(CheckBox_AutoGrafik);
  g2l->addWidget(CheckBox_ShowAktDataSet);
  l->addWidget(g2);
  l->addStretch();
  connect(PfadLogDateienWaehlen, &QPushButton::clicked, this, [this] { ChooseFolder(PfadLogDateien); });
  // clicked comes from the user and not from setChecked, so showing the current registration in
  // showEvent does not register anything.
  connect(QXRDateiendungRegistrieren, &QCheckBox::clicked, this, [this] { QXRDateiendungRegistrierenClick(); });
}

// The table page: the separator of the CSV export.
void TGlobalSettings::BuildTablePage() {
  QWidget* p = AddPage(QT_TR_NOOP("Tabelle"), QT_TR_NOOP("Tabelleneinstellungen"));
  auto* l = new QVBoxLayout(p);
  auto* g = TrText(new QGroupBox(p), kGlobalSettingsFormCtx, QT_TR_NOOP(" Separator für CSV Export "));
  auto* gl = new QVBoxLayout(g);
  SeparatorGroup = new QButtonGroup(this);
  // Holds the addresses of the member pointers, so that the loop below can fill the fields. This
  // table, the names below and kSeparators must keep the same order, because the position in it is
  // the button's id and the index of its separator.
  const std::pair<QRadioButton**, const char*> radios[] = {
      {&SepSemikolon, QT_TR_NOOP(";  [Semikolon]")}, {&SepKomma, QT_TR_NOOP(",  [Komma]")},        {&SepRaute, QT_TR_NOOP("#  [Raute]")},
      {&SepDoppelpunkt, QT_TR_NOOP(":  [Doppelpunkt]")}, {&SepTiefstrich, QT_TR_NOOP("_  [Tiefstrich]")}, {&SepSchraeger, QT_TR_NOOP("/  [Schrägstrich]")},
      {&SepPunkt, QT_TR_NOOP(".  [Punkt]")},         {&SepStrich, QT_TR_NOOP("-  [Strich]")},      {&SepStern, QT_TR_NOOP("*  [Stern]")}};
  const char* names[] = {"SepSemikolon", "SepKomma",  "SepRaute",  "SepDoppelpunkt", "SepTiefstrich",
                         "SepSchraeger", "SepPunkt", "SepStrich", "SepStern"};
  int id = 0;
  for (const auto& [field, text] : radios) {
    *field = Named(TrText(new QRadioButton(g), kGlobalSettingsFormCtx, text), names[id]);
    // The ids run from 0 to 8, for example 1 for the comma, which is kSeparators[1]. LoadControls
    // and StoreControls translate between button and separator through them.
    SeparatorGroup->addButton(*field, id++);
    gl->addWidget(*field);
  }
  auto* row = new QHBoxLayout;
  SepSpeziell = Named(TrText(new QRadioButton(g), kGlobalSettingsFormCtx, QT_TR_NOOP("spezielles Zeichen:")), "SepSpeziell");
  // After the loop id is 9, one past the last index of kSeparators. StoreControls recognises the
  // special separator by that.
  SeparatorGroup->addButton(SepSpeziell, id);
  SpezialSeparator = Named(new QLineEdit(g), "SpezialSeparator");
  SpezialSeparator->setMaxLength(255);
  row->addWidget(SepSpeziell);
  row->addWidget(SpezialSeparator);
  gl->addLayout(row);
  SepSemikolon->setChecked(true);
  l->addWidget(g);
  l->addStretch();
}

// The object management page.
void TGlobalSettings::BuildObjectPage() {
  QWidget* p = AddPage(QT_TR_NOOP("Objektverwaltung"), QT_TR_NOOP("Einstellungen zur Objektverwaltung"));
  auto* l = new QVBoxLayout(p);
  ObjektVerwVerwenden = Named(TrText(new QCheckBox(p), kGlobalSettingsFormCtx, QT_TR_NOOP("Objektverwaltung verwenden")), "ObjektVerwVerwenden");
  l->addWidget(ObjektVerwVerwenden);
  ObjektPfadGroup = TrText(new QGroupBox(p), kGlobalSettingsFormCtx, QT_TR_NOOP(" Standardpfad für Objekte "));
  auto* pl = new QHBoxLayout(ObjektPfadGroup);
  ObjektVerwStandardPfad = Named(new QLineEdit(ObjektPfadGroup), "ObjektVerwStandardPfad");
  ObjektVerwPfadWaehlen = Named(TrText(new QPushButton(ObjektPfadGroup), kGlobalSettingsFormCtx, QT_TR_NOOP("...")), "ObjektVerwPfadWaehlen");
  pl->addWidget(ObjektVerwStandardPfad);
  pl->addWidget(ObjektVerwPfadWaehlen);
  l->addWidget(ObjektPfadGroup);
  ObjektAktionGroup = TrText(new QGroupBox(p), kGlobalSettingsFormCtx, QT_TR_NOOP(" Defaultaktion im Dateimanager "));
  auto* al = new QHBoxLayout(ObjektAktionGroup);
  // Adding and removing get a group box each, because radio buttons exclude one another among the
  // children of one parent. In a shared box only one of the five could be checked.
  auto* add = TrText(new QGroupBox(ObjektAktionGroup), kGlobalSettingsFormCtx, QT_TR_NOOP(" hinzufügen "));
  auto* addl = new QVBoxLayout(add);
  ObjektVerwVerschieben = Named(TrText(new QRadioButton(add), kGlobalSettingsFormCtx, QT_TR_NOOP("verschieben")), "ObjektVerwVerschieben");
  ObjektVerwKopieren = Named(TrText(new QRadioButton(add), kGlobalSettingsFormCtx, QT_TR_NOOP("kopieren")), "ObjektVerwKopieren");
  addl->addWidget(ObjektVerwVerschieben);
  addl->addWidget(ObjektVerwKopieren);
  auto* rem = TrText(new QGroupBox(ObjektAktionGroup), kGlobalSettingsFormCtx, QT_TR_NOOP(" entfernen "));
  auto* reml = new QVBoxLayout(rem);
  ObjektVerwLoeschen = Named(TrText(new QRadioButton(rem), kGlobalSettingsFormCtx, QT_TR_NOOP("löschen")), "ObjektVerwLoeschen");
  ObjektVerwVerschiebenNach = Named(TrText(new QRadioButton(rem), kGlobalSettingsFormCtx, QT_TR_NOOP("verschieben nach ...")), "ObjektVerwVerschiebenNach");
  ObjektVerwUmbenennen = Named(TrText(new QRadioButton(rem), kGlobalSettingsFormCtx, QT_TR_NOOP("umbenennen (*.old)")), "ObjektVerwUmbenennen");
  reml->addWidget(ObjektVerwLoeschen);
  reml->addWidget(ObjektVerwVerschiebenNach);
  reml->addWidget(ObjektVerwUmbenennen);
  al->addWidget(add);
  al->addWidget(rem);
  l->addWidget(ObjektAktionGroup);
  ObjektDateiGroup = TrText(new QGroupBox(p), kGlobalSettingsFormCtx, QT_TR_NOOP(" Defaulteinstellung für die Dateiverwaltung "));
  auto* dl = new QVBoxLayout(ObjektDateiGroup);
  ObjektVerwDefaultNurQuorvixDateien =
      Named(TrText(new QCheckBox(ObjektDateiGroup), kGlobalSettingsFormCtx, QT_TR_NOOP("nur Quorvix Dateien anzeigen")), "ObjektVerwDefaultNurQuorvixDateien");
  dl->addWidget(ObjektVerwDefaultNurQuorvixDateien);
  l->addWidget(ObjektDateiGroup);
  l->addStretch();
  // toggled also reports changes made by code, but only when the state really changes.
  // LoadControls therefore calls the handler itself as well.
  connect(ObjektVerwVerwenden, &QCheckBox::toggled, this, [this] { ObjektVerwVerwendenChange(); });
  connect(ObjektVerwPfadWaehlen, &QPushButton::clicked, this, [this] { ChooseFolder(ObjektVerwStandardPfad); });
}

// The formatting page: time output, image export banner, fonts.
void TGlobalSettings::BuildFormatPage() {
  QWidget* p = AddPage(QT_TR_NOOP("Formatierungen"), QT_TR_NOOP("Formatierungen"));
  auto* l = new QVBoxLayout(p);
  l->addWidget(TrText(new QLabel(p), kGlobalSettingsFormCtx, QT_TR_NOOP("Zeitausgabe")));
  CheckBox_ZeitAusgabeAbsolut = Named(TrText(new QCheckBox(p), kGlobalSettingsFormCtx, QT_TR_NOOP("Zeit absolut ausgeben")), "CheckBox_ZeitAusgabeAbsolut");
  l->addWidget(CheckBox_ZeitAusgabeAbsolut);
  l->addWidget(TrText(new QLabel(p), kGlobalSettingsFormCtx, QT_TR_NOOP("Grafikexport")));
  CheckBox_GrafikExport_FullPath = Named(TrText(new QCheckBox(p), kGlobalSettingsFormCtx, QT_TR_NOOP("Dateiname mit Pfad")), "CheckBox_GrafikExport_FullPath");
  CheckBox_GrafikExport_Datum = Named(TrText(new QCheckBox(p), kGlobalSettingsFormCtx, QT_TR_NOOP("Datum ausgeben")), "CheckBox_GrafikExport_Datum");
  CheckBox_GrafikExport_Uhrzeit = Named(TrText(new QCheckBox(p), kGlobalSettingsFormCtx, QT_TR_NOOP("Uhrzeit ausgeben")), "CheckBox_GrafikExport_Uhrzeit");
  CheckBox_GrafikExport_Dateiname = Named(TrText(new QCheckBox(p), kGlobalSettingsFormCtx, QT_TR_NOOP("Dateiname ausgeben")), "CheckBox_GrafikExport_Dateiname");
  for (QCheckBox* c : {CheckBox_GrafikExport_FullPath, CheckBox_GrafikExport_Datum, CheckBox_GrafikExport_Uhrzeit,
                       CheckBox_GrafikExport_Dateiname})
    l->addWidget(c);
  // Builds one font row. The sample label is passed as a reference to the member pointer, so the
  // helper fills the field itself. The font must be a member of the dialog, since the click
  // handler keeps a reference to it long after this function has returned.
  auto fontGroup = [&](const char* title, QLabel*& sample, const char* name, TQXFontSetting& font, bool big) {
    auto* g = TrText(new QGroupBox(p), kGlobalSettingsFormCtx, title);
    auto* gl = new QHBoxLayout(g);
    sample = Named(new QLabel("12.472 V", g), name);
    auto* b = TrText(new QPushButton(g), kGlobalSettingsFormCtx, QT_TR_NOOP("Auswahl der Schriftart"));
    gl->addWidget(sample, 1);
    gl->addWidget(b);
    l->addWidget(g);
    // Copies the label pointer, so the label has to be created before this line. The font is
    // captured by reference: the choice goes into the working copy and reaches Model only through
    // StoreControls.
    connect(b, &QPushButton::clicked, this, [this, &font, sample, big] { ChooseFont(font, sample, big); });
  };
  fontGroup(QT_TR_NOOP(" Big Letters Schriftart "), BigLettersSample, "BigLettersSample", bigLetters_, true);
  fontGroup(QT_TR_NOOP(" Grafik Label Schriftart "), FloatPanelSample, "FloatPanelSample", floatPanel_, false);
  l->addStretch();
}

// The transparency page of dialogs and toolboxes.
void TGlobalSettings::BuildTransparencyPage() {
  QWidget* p = AddPage(QT_TR_NOOP("Transparenz"), QT_TR_NOOP("Transparenz"));
  auto* l = new QVBoxLayout(p);
  AlphaBlendOnOff = Named(TrText(new QCheckBox(p), kGlobalSettingsFormCtx, QT_TR_NOOP("Transparenz für Dialoge / Toolboxen freigeben")), "AlphaBlendOnOff");
  l->addWidget(AlphaBlendOnOff);
  l->addWidget(TrText(new QLabel(p), kGlobalSettingsFormCtx, QT_TR_NOOP("Transparenz zu Beginn:")));
  AlphaBlendValue = Named(new QSlider(Qt::Horizontal, p), "AlphaBlendValue");
  // The slider pulls values into this range: a stored 200 is shown as 150, and OK then stores 150.
  AlphaBlendValue->setRange(0, 150);
  l->addWidget(AlphaBlendValue);
  l->addStretch();
}

// The measuring pause page.
void TGlobalSettings::BuildPausePage() {
  QWidget* p = AddPage(QT_TR_NOOP("Messpausen"), QT_TR_NOOP("Messpausen Einstellungen"));
  auto* l = new QVBoxLayout(p);
  Checkbox_MesspausenAusblendung =
      Named(TrText(new QCheckBox(p), kGlobalSettingsFormCtx, QT_TR_NOOP("Messpausen (bei Strom = 0) ausblenden")), "Checkbox_MesspausenAusblendung");
  Messpausenersatz_Wert = NumberSpin(p, 1, 10, 1, "Messpausenersatz_Wert");
  l->addWidget(Checkbox_MesspausenAusblendung);
  l->addWidget(Messpausenersatz_Wert);
  l->addStretch();
}

// The AutoSave page.
void TGlobalSettings::BuildSavePage() {
  QWidget* p = AddPage(QT_TR_NOOP("Speichern"), QT_TR_NOOP("Speichern"));
  auto* l = new QVBoxLayout(p);
  AutoSave_Use = Named(TrText(new QCheckBox(p), kGlobalSettingsFormCtx, QT_TR_NOOP("Autosave verwenden")), "AutoSave_Use");
  AutoSave_Minutes = NumberSpin(p, 5, 120, 5, "AutoSave_Minutes");
  Autosave_BackupFile = Named(TrText(new QCheckBox(p), kGlobalSettingsFormCtx, QT_TR_NOOP("Backup Datei anlegen")), "Autosave_BackupFile");
  l->addWidget(AutoSave_Use);
  l->addWidget(TrText(new QLabel(p), kGlobalSettingsFormCtx, QT_TR_NOOP("Minutenabstand zwischen dem Autosave")));
  l->addWidget(AutoSave_Minutes);
  l->addWidget(Autosave_BackupFile);
  l->addStretch();
}

// The web server page: address, port, record option, link.
void TGlobalSettings::BuildWebPage() {
  QWidget* p = AddPage(QT_TR_NOOP("Webserver"), QT_TR_NOOP("Webserver (Experimentell !!)"));
  auto* l = new QVBoxLayout(p);
  WebserverActive = Named(TrText(new QCheckBox(p), kGlobalSettingsFormCtx, QT_TR_NOOP("Webserver aktivieren")), "WebserverActive");
  WebserverIP = Named(new QComboBox(p), "WebserverIP");
  WebserverIP->setEditable(true);
  WebserverPort = NumberSpin(p, 1, 65535, 1, "WebserverPort");
  WebserverRecordOption = Named(TrText(new QCheckBox(p), kGlobalSettingsFormCtx, QT_TR_NOOP("Benutzer kann die Aufzeichnung stoppen")), "WebserverRecordOption");
  // A placeholder until ShowWebLink writes the real address. CallWebsideClick looks for the word
  // "IP-ADRESS" in it and opens nothing while it is there.
  CallWebside = Named(new QLabel("http://IP-ADRESS:" + QString::number(kWebserverDialogPort), p), "CallWebside");
  // Shown as a link; a click opens it (CallWebsideClick).
  CallWebside->setCursor(Qt::PointingHandCursor);
  CallWebside->setStyleSheet("color: blue; text-decoration: underline");
  // A QLabel has no clicked signal, so the dialog watches the label's events in eventFilter.
  CallWebside->installEventFilter(this);
  l->addWidget(WebserverActive);
  l->addWidget(TrText(new QLabel(p), kGlobalSettingsFormCtx, QT_TR_NOOP("IP Adresse des Servers (IPv4)")));
  l->addWidget(WebserverIP);
  l->addWidget(TrText(new QLabel(p), kGlobalSettingsFormCtx, QT_TR_NOOP("IP Port des Servers (1 .. 65535)")));
  l->addWidget(WebserverPort);
  l->addWidget(WebserverRecordOption);
  l->addWidget(CallWebside);
  l->addStretch();
  // The box is editable, so this fires while the user types as well as on a choice from the list,
  // and the link follows each change.
  connect(WebserverIP, &QComboBox::currentTextChanged, this, [this] { ShowWebLink(); });
  connect(WebserverPort, &QSpinBox::valueChanged, this, [this] { ShowWebLink(); });
}

// The pass-through output page.
void TGlobalSettings::BuildPassthroughPage() {
  QWidget* p = AddPage(QT_TR_NOOP("Passthrough Output"), QT_TR_NOOP("Passthrough Output (Experimentell !!)"));
  auto* l = new QVBoxLayout(p);
  PassthroughActive = Named(TrText(new QCheckBox(p), kGlobalSettingsFormCtx, QT_TR_NOOP("Passthrough Activate")), "PassthroughActive");
  // The system's ports are listed when the dialog is first shown.
  PassthroughPortselect = Named(new QComboBox(p), "PassthroughPortselect");
  l->addWidget(PassthroughActive);
  l->addWidget(PassthroughPortselect);
  l->addStretch();
  // clicked leaves out changes made by code, so loading the stored tick does not open the port or
  // ask the user anything.
  connect(PassthroughActive, &QCheckBox::clicked, this, [this] { PassthroughActiveClick(); });
}

// "Externer Widerstand": a page without list entry.
void TGlobalSettings::BuildResistorPage() {
  // Added to the stack without AddPage and therefore without a list row. The nine pages before it
  // hold the indexes 0 to 8 and this one is 9, which ListBox1Click refuses. If AddPage ran after
  // it, the new row and its page would be one apart.
  auto* p = new QWidget(SettingsTab);
  p->setObjectName("externerWiderstand");
  p->setProperty("caption", QT_TR_NOOP("Externer Widerstand"));
  auto* l = new QVBoxLayout(p);
  EntladewiderstandBeruecksichtigen = Named(
      TrText(new QCheckBox(p), kGlobalSettingsFormCtx, QT_TR_NOOP("Entladewiderstand bei der Stromberechnung berücksichtigen")), "EntladewiderstandBeruecksichtigen");
  auto* row = new QHBoxLayout;
  // The value stays text in Model; LoadControls replaces this initial content.
  EntladewiderstandWert = Named(new QLineEdit("1000", p), "EntladewiderstandWert");
  row->addWidget(EntladewiderstandWert);
  row->addWidget(TrText(new QLabel(p), kGlobalSettingsFormCtx, QT_TR_NOOP("mOhm")));
  l->addWidget(EntladewiderstandBeruecksichtigen);
  l->addLayout(row);
  l->addStretch();
  SettingsTab->addWidget(p);
}

// Adds the page and its list row together, which keeps their indexes equal. Both texts must be
// string literals marked for translation: the retranslation step keeps the entry pointer for later
// language changes, and the caption is stored as source text for the heading.
QWidget* TGlobalSettings::AddPage(const char* entry, const char* caption) {
  auto* page = new QWidget(SettingsTab);
  page->setProperty("caption", caption);
  SettingsTab->addWidget(page);
  ListBox1->addItem(QString());
  // The row number is fixed when the page is added, so rows must not be removed or reordered
  // later; the texts would land on the wrong entries.
  RetranslateOf(this)->Add([this, entry, row = ListBox1->count() - 1] { ListBox1->item(row)->setText(tr(entry)); });
  return page;
}

// Serves the list, the link on the general page and the first showing of the dialog. Called with 2
// while row 0 is selected, it shows the object page, sets its heading and then moves the list
// selection after it. Rows outside the list are ignored.
void TGlobalSettings::ListBox1Click(int row) {
  if (row < 0 || row >= ListBox1->count()) return;
  SettingsTab->setCurrentIndex(row);
  HeadLabel->setText(tr(SettingsTab->currentWidget()->property("caption").toByteArray().constData()));
  if (ListBox1->currentRow() != row) {
    // Without the blocker, setting the row would emit currentRowChanged and run this method a
    // second time.
    QSignalBlocker b(ListBox1);
    ListBox1->setCurrentRow(row);
  }
}

// Takes address and port from the controls and not from Model, so the link shows what has been
// entered before it is stored.
QString TGlobalSettings::WebLink() const {
  return "http://" + WebserverIP->currentText() + ":" + QString::number(WebserverPort->value());
}

void TGlobalSettings::ShowWebLink() { CallWebside->setText(WebLink()); }

// Reacts to the release of the left button over the link label and reports it as handled, so the
// label does not get it. Everything else takes the normal path of QDialog.
bool TGlobalSettings::eventFilter(QObject* watched, QEvent* e) {
  if (watched == CallWebside && e->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
    CallWebsideClick();
    return true;
  }
  return QDialog::eventFilter(watched, e);
}

void TGlobalSettings::CallWebsideClick() {
  SiUseractions->LogMessage("GlobalSettings - CallWebsideClick");
  // Read before ApplySettings, which writes the label again through ShowWebLink; the address
  // opened is the one that was clicked.
  const QString link = CallWebside->text();
  // Nothing happens while the label shows the placeholder, while the host offers no way to ask for
  // the server, or while the server is not running.
  if (link.contains("IP-ADRESS") || !host_.WebServerRunning || !host_.WebServerRunning()) return;
  ApplySettings();
  if (host_.OpenAddress) host_.OpenAddress(S(link));
}

// Overwrites every control and both working fonts with the values of Model, so input that has not
// been stored is lost. It runs at construction, on showing and on rejecting. A new setting needs a
// line here and one in StoreControls.
void TGlobalSettings::LoadControls() {
  const ProgramSettings& m = Model;
  PfadLogDateien->setText(Q(m.PfadLogDateien));
  CheckBox_AutoOpenPort->setChecked(m.CheckBox_AutoOpenPort);
  CheckBox_AutoGrafik->setChecked(m.CheckBox_AutoGrafik);
  CheckBox_ShowAktDataSet->setChecked(m.CheckBox_ShowAktDataSet);

  // The special button is the fallback, and the loop moves the tick only on a match. A stored ","
  // without the special flag checks button 1. With the flag set, even a ";" stays special, and a
  // separator missing from the table ends there too.
  SepSpeziell->setChecked(true);
  for (int i = 0; i < 9; ++i)
    if (!m.SepSpeziell && m.CSVSeparator == kSeparators[i]) SeparatorGroup->button(i)->setChecked(true);
  SpezialSeparator->setText(Q(m.SpezialSeparator));

  ObjektVerwVerwenden->setChecked(m.ObjektVerwVerwenden);
  ObjektVerwStandardPfad->setText(Q(m.ObjektVerwStandardPfad));
  (m.ObjektVerwVerschieben ? ObjektVerwVerschieben : ObjektVerwKopieren)->setChecked(true);
  (m.ObjektVerwLoeschen          ? ObjektVerwLoeschen
   : m.ObjektVerwVerschiebenNach ? ObjektVerwVerschiebenNach
                                 : ObjektVerwUmbenennen)
      ->setChecked(true);
  ObjektVerwDefaultNurQuorvixDateien->setChecked(m.ObjektVerwDefaultNurQuorvixDateien);
  // Called directly because setChecked stays silent when the state does not change; the visibility
  // of the groups and the signal to listeners would otherwise be left out.
  ObjektVerwVerwendenChange();

  CheckBox_ZeitAusgabeAbsolut->setChecked(m.CheckBox_ZeitAusgabeAbsolut);
  CheckBox_GrafikExport_FullPath->setChecked(m.CheckBox_GrafikExport_FullPath);
  CheckBox_GrafikExport_Datum->setChecked(m.CheckBox_GrafikExport_Datum);
  CheckBox_GrafikExport_Uhrzeit->setChecked(m.CheckBox_GrafikExport_Uhrzeit);
  CheckBox_GrafikExport_Dateiname->setChecked(m.CheckBox_GrafikExport_Dateiname);
  // Working copies: ChooseFont changes only these, so a rejected dialog drops a font choice by
  // copying them again.
  bigLetters_ = m.FontDialogBigLetters;
  floatPanel_ = m.FontDialogFloatPanel;
  RefreshSamples();

  AlphaBlendOnOff->setChecked(m.AlphaBlendOnOff);
  AlphaBlendValue->setValue(m.AlphaBlendValue);
  Checkbox_MesspausenAusblendung->setChecked(m.Checkbox_MesspausenAusblendung);
  Messpausenersatz_Wert->setValue(m.Messpausenersatz_Wert);
  AutoSave_Use->setChecked(m.AutoSave_Use);
  AutoSave_Minutes->setValue(m.AutoSave_Minutes);
  Autosave_BackupFile->setChecked(m.Autosave_BackupFile);

  WebserverActive->setChecked(m.WebserverActive);
  {
    // Clearing and filling the box changes its current text, and each change would rewrite the
    // link from a half-loaded state.
    QSignalBlocker b(WebserverIP);
    WebserverIP->clear();
    // The entries are only suggestions. Because the box is editable, an address from Model can be
    // shown even if it is not among them.
    for (const std::string& ip : GetLocalIPList()) WebserverIP->addItem(Q(ip));
  }
  // No address chosen yet: the one the server binds then.
  WebserverIP->setCurrentText(Q(m.WebserverIP.empty() ? std::string(kDefaultBoundIP) : m.WebserverIP));
  WebserverPort->setValue(m.WebserverPort);
  WebserverRecordOption->setChecked(m.WebserverRecordOption);
  ShowWebLink();
  {
    // Only displays the stored state; opening and closing the port is left to
    // PassthroughActiveClick.
    QSignalBlocker b(PassthroughActive);
    PassthroughActive->setChecked(m.PassthroughActive);
  }
  EntladewiderstandBeruecksichtigen->setChecked(m.EntladewiderstandBeruecksichtigen);
  EntladewiderstandWert->setText(Q(m.EntladewiderstandWert));
}

// The reverse of LoadControls, run by OK before ApplySettings. It changes Model only; saving and
// applying are separate steps.
void TGlobalSettings::StoreControls() {
  ProgramSettings& m = Model;
  m.PfadLogDateien = S(PfadLogDateien->text());
  m.CheckBox_AutoOpenPort = CheckBox_AutoOpenPort->isChecked();
  m.CheckBox_AutoGrafik = CheckBox_AutoGrafik->isChecked();
  m.CheckBox_ShowAktDataSet = CheckBox_ShowAktDataSet->isChecked();

  // Gives 0 to 8 for the fixed separators, 9 for the special one and -1 if no button is checked;
  // the last two take the special branch below.
  const int sep = SeparatorGroup->checkedId();
  // Stored whichever button is checked, so the user's own text is still there after a switch to a
  // fixed separator. With id 1 the export separator becomes ","; with id 9 and the text "||" it
  // becomes "||" and the special flag is set.
  m.SpezialSeparator = S(SpezialSeparator->text().left(255));
  if (sep >= 0 && sep < 9) {
    m.CSVSeparator = kSeparators[sep];
    m.SepSpeziell = false;
  } else {
    m.CSVSeparator = m.SpezialSeparator;
    m.SepSpeziell = true;
  }

  m.ObjektVerwVerwenden = ObjektVerwVerwenden->isChecked();
  m.ObjektVerwStandardPfad = S(ObjektVerwStandardPfad->text());
  // The radio buttons exclude one another, so at most one flag of a set is true. On loading, the
  // flags are tested in order and the last choice of each set stands for none of the others being
  // set.
  m.ObjektVerwVerschieben = ObjektVerwVerschieben->isChecked();
  m.ObjektVerwKopieren = ObjektVerwKopieren->isChecked();
  m.ObjektVerwLoeschen = ObjektVerwLoeschen->isChecked();
  m.ObjektVerwVerschiebenNach = ObjektVerwVerschiebenNach->isChecked();
  m.ObjektVerwUmbenennen = ObjektVerwUmbenennen->isChecked();
  m.ObjektVerwDefaultNurQuorvixDateien = ObjektVerwDefaultNurQuorvixDateien->isChecked();

  m.CheckBox_ZeitAusgabeAbsolut = CheckBox_ZeitAusgabeAbsolut->isChecked();
  m.CheckBox_GrafikExport_FullPath = CheckBox_GrafikExport_FullPath->isChecked();
  m.CheckBox_GrafikExport_Datum = CheckBox_GrafikExport_Datum->isChecked();
  m.CheckBox_GrafikExport_Uhrzeit = CheckBox_GrafikExport_Uhrzeit->isChecked();
  m.CheckBox_GrafikExport_Dateiname = CheckBox_GrafikExport_Dateiname->isChecked();
  m.FontDialogBigLetters = bigLetters_;
  m.FontDialogFloatPanel = floatPanel_;

  m.AlphaBlendOnOff = AlphaBlendOnOff->isChecked();
  m.AlphaBlendValue = AlphaBlendValue->value();
  m.Checkbox_MesspausenAusblendung = Checkbox_MesspausenAusblendung->isChecked();
  m.Messpausenersatz_Wert = Messpausenersatz_Wert->value();
  m.AutoSave_Use = AutoSave_Use->isChecked();
  m.AutoSave_Minutes = AutoSave_Minutes->value();
  m.Autosave_BackupFile = Autosave_BackupFile->isChecked();

  m.WebserverActive = WebserverActive->isChecked();
  m.WebserverIP = S(WebserverIP->currentText());
  m.WebserverPort = WebserverPort->value();
  m.WebserverRecordOption = WebserverRecordOption->isChecked();
  m.PassthroughActive = PassthroughActive->isChecked();
  m.EntladewiderstandBeruecksichtigen = EntladewiderstandBeruecksichtigen->isChecked();
  m.EntladewiderstandWert = S(EntladewiderstandWert->text());
}

// Works on Model and not on the controls, so new input takes effect only if StoreControls has run
// before. The closing signal is sent after path and server have been dealt with, and listeners
// find the finished state.
void TGlobalSettings::ApplySettings() {
  SiMethode->LogDebug("GlobalSettings - ApplySettings");
  ProgramSettings& m = Model;
  // Makes the folder end in a slash: "logs" becomes "logs/". An empty path stays empty, since a
  // lone slash would mean the root folder; the test also has to come first because back() must not
  // be called on an empty string.
  if (!m.PfadLogDateien.empty() && m.PfadLogDateien.back() != '/') m.PfadLogDateien += '/';
  if (host_.WebServerRunning) {
    // A running server is stopped even if its settings are unchanged, so that the start below can
    // pick up the address and port in Model.
    if (host_.WebServerRunning() && host_.StopWebServer) host_.StopWebServer();
    ShowWebLink();
    // Asks again whether the server runs: it is started only if it is wanted and the stop above
    // has really ended it.
    if (m.WebserverActive && !host_.WebServerRunning() && host_.StartWebServer)
      host_.StartWebServer(m.WebserverIP, m.WebserverPort);
  }
  // Shows the slash that may have been added above, so field and Model agree.
  PfadLogDateien->setText(Q(m.PfadLogDateien));
  emit SettingsChanged();
}

void TGlobalSettings::ButtonOKClick() {
  SiUseractions->LogMessage("GlobalSettings - ButtonOKClick");
  // The order matters: ApplySettings needs the values from the controls, and it may still complete
  // the log path, so saving comes after both. Without Ini the settings are applied but not saved
  // here.
  StoreControls();
  ApplySettings();
  if (Ini) Model.Einstellungen_Speichern(*Ini);
  if (host_.Redraw) host_.Redraw();
  accept();
}

void TGlobalSettings::ButtonCancelClick() {
  SiUseractions->LogMessage("GlobalSettings - ButtonCancelClick");
  reject();
}

// Qt also calls this for the Escape key and for closing the window, so the reset belongs here and
// not in ButtonCancelClick. A change of the pass-through port is not undone by it, as that is
// already in Model.
void TGlobalSettings::reject() {
  // The controls (and with them the object page of the main window) show the settings again.
  LoadControls();
  QDialog::reject();
}

// Loads again on showing, so that changes made to Model since the last time appear in the
// controls.
void TGlobalSettings::showEvent(QShowEvent* e) {
  LoadControls();
  // Done once: the first page is selected and the serial ports are listed. On later showings the
  // dialog keeps the page last used.
  if (firstActivation_) {
    firstActivation_ = false;
    ListBox1Click(0);
    for (const auto& port : EnumerateSystemSerialPorts())
      if (PassthroughPortselect->findText(Q(port.Name)) < 0) PassthroughPortselect->addItem(Q(port.Name));
  }
  {
    // This tick comes from the system's registration of .qxr and not from Model, since it can
    // change outside the program.
    QSignalBlocker b(QXRDateiendungRegistrieren);
    QXRDateiendungRegistrieren->setChecked(FileTypeRegistered(".qxr"));
  }
  // Centres the dialog over its parent. With the parent's centre at 800, 500 and a dialog of 600
  // by 400, whose own centre is 299, 199, the corner goes to 501, 301.
  if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
  QDialog::showEvent(e);
}

// Hidden groups keep their values, and StoreControls still reads them. The signal is sent on every
// call, also when loading changes nothing, so listeners must cope with the same value twice.
void TGlobalSettings::ObjektVerwVerwendenChange() {
  const bool on = ObjektVerwVerwenden->isChecked();
  ObjektPfadGroup->setVisible(on);
  ObjektAktionGroup->setVisible(on);
  ObjektDateiGroup->setVisible(on);
  emit ObjektVerwendungChanged(on);
}

void TGlobalSettings::ChooseFolder(QLineEdit* edit) {
  QString dir = QFileDialog::getExistingDirectory(this, tr("Verzeichnis auswählen"), edit->text());
  // An empty result means that the user cancelled; the old path stays.
  if (dir.isEmpty()) return;
  // A root folder already ends in a slash and does not get a second one. The path is only put into
  // the field and reaches Model with OK.
  if (!dir.endsWith('/')) dir += '/';
  edit->setText(dir);
}

// For the big digits the font dialog opens at 20 points and the size chosen there is ignored: with
// a stored size of 12, picking bold at 28 sets bold and leaves 12. For the other font the size is
// taken too. Cancelling changes neither.
void TGlobalSettings::ChooseFont(TQXFontSetting& font, QLabel* sample, bool bigDigits) {
  QFont start = ToQFont(font);
  if (bigDigits) start.setPointSize(20);
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, start, this);
  if (ok) FromQFont(chosen, font, !bigDigits);
  RefreshSamples();
  (void)sample;
}

// The big digits are always shown at 30 points, because their stored size is not edited here; the
// other sample appears in its own size.
void TGlobalSettings::RefreshSamples() {
  QFont big = ToQFont(bigLetters_);
  big.setPointSize(30);
  BigLettersSample->setFont(big);
  BigLettersSample->setStyleSheet("color: navy");
  FloatPanelSample->setFont(ToQFont(floatPanel_));
}

// By the time clicked arrives the box already shows the new state, so isChecked tells what the
// user wants. The second extension is tried only after the first has succeeded, and a failure puts
// the tick back before its message appears.
void TGlobalSettings::QXRDateiendungRegistrierenClick() {
  QSignalBlocker b(QXRDateiendungRegistrieren);
  const std::string prog = ProgramPath;
  // The desktop names the file types and their program in the user's language.
  const std::string desc = Tr(QT_TR_NOOP("Quorvix - Datenvisualisierung für Modellbauer"));
  if (QXRDateiendungRegistrieren->isChecked()) {
    if (!RegisterFileType(".qxr", "Quorvix-Datei", desc, prog, "%1", 0)) {
      QXRDateiendungRegistrieren->setChecked(false);
      ShowMessageBox(TMsgKind::Error, "Extension .qxr can not be registered.", "Error: register file extension", mbOK);
    } else if (!RegisterFileType(".qxo", "Quorvix-Objekt", desc, prog, "%1", 0)) {
      QXRDateiendungRegistrieren->setChecked(false);
      ShowMessageBox(TMsgKind::Error, "Extension .qxo can not be registered.", "Error: register file extension", mbOK);
    }
  } else {
    if (!UnregisterFileType(".qxr", "Quorvix-Datei")) {
      QXRDateiendungRegistrieren->setChecked(true);
      ShowMessageBox(TMsgKind::Error, "Extension .qxr can not be unregistered.", "Error: unregister file extension !",
                     mbOK);
    } else if (!UnregisterFileType(".qxo", "Quorvix-Objekt")) {
      QXRDateiendungRegistrieren->setChecked(true);
      ShowMessageBox(TMsgKind::Error, "Extension .qxo can not be unregistered.", "Error: unregister file extension !",
                     mbOK);
    }
  }
}

// Acts at once, without waiting for OK. The cases are tested in order: an open main port refuses
// the request, an active pass-through port is closed, and otherwise the user is asked to confirm
// the port before it is opened.
void TGlobalSettings::PassthroughActiveClick() {
  // Keeps the ticks set by code in this method from sending signals; it holds until the method
  // returns, message boxes included.
  QSignalBlocker b(PassthroughActive);
  // Port, tick and Model are reset together so that they cannot contradict each other. Each path
  // that ends without an open port goes through here.
  auto off = [this] {
    PassthroughPort.Close();
    PassthroughActive->setChecked(false);
    Model.PassthroughActive = false;
  };
  if (host_.MainPortOpen && host_.MainPortOpen()) {
    // Before the message, so the tick is already gone while the box is open.
    off();
    ShowMessageBox(TMsgKind::Error,
                   Tr(QT_TR_NOOP("You can only start the Passtrough function if the main port \r\nin Quorvix is "
                                 "closed. Deactivate the recording and try again.")),
                   Tr(QT_TR_NOOP("Quorvix Main Port active!")), mbOK);
    return;
  }
  // The port is already open, so this click means switching it off; no question is needed.
  if (PassthroughPort.Active()) {
    SiUseractions->LogMessage("GlobalSettings - Passthrough Port geschlossen");
    off();
    return;
  }
  const std::string chosen = S(PassthroughPortselect->currentText());
  // Only shown to the user for comparison, and empty if the host does not supply it. The two names
  // are not compared by the program.
  const std::string mainPort = host_.MainPortText ? host_.MainPortText() : std::string();
  const int answer = ShowMessageBox(
      TMsgKind::Warning,
      Tr(QT_TR_NOOP("You choose the port: ")) + chosen + "\r\n" + Tr(QT_TR_NOOP("Quorvix uses the port : ")) + mainPort +
          "\r\n\r\n" + Tr(QT_TR_NOOP("Please confirm that the port are not the same (would result in conflicts). ")) +
          "\r\n\r\n" + Tr(QT_TR_NOOP("OK - Use the selected port")) + "\r\n" +
          Tr(QT_TR_NOOP("CANCEL - Select another port")),
      Tr(QT_TR_NOOP("Confirm your portselection")), mbOK | mbCancel);
  // Any answer other than OK counts as a refusal.
  if (answer != mrOk) {
    off();
    return;
  }
  // Apart from the name, the port settings are fixed: 57600 baud, 8 data bits, no parity, one stop
  // bit and RTS/CTS flow control.
  TPortSettings ps;
  ps.PortName = chosen;
  ps.BaudRate = 57600;
  ps.DataBits = 8;
  ps.Parity = TParity::None;
  ps.StopBits = TStopBits::One;
  ps.FlowControl = TFlowControl::RtsCts;
  ps.WriteTimeoutMs = 100;
  // An empty reason means no error so far. A complaint about the settings skips the attempt to
  // open the port, and its text goes into the log and the message below.
  std::string reason = PortSettingsError(ps);
  if (reason.empty() && !PassthroughPort.Open(ps)) reason = PassthroughPort.LastError().Msg;
  if (reason.empty()) {
    // Tick and Model are set only now, after the port has been opened.
    PassthroughActive->setChecked(true);
    Model.PassthroughActive = true;
    SiUseractions->LogMessage("GlobalSettings - Passthrough Port geöffnet: " + chosen);
    return;
  }
  // Closes and resets first, then logs and reports, so the dialog already shows the port as off
  // while the message is open.
  off();
  SiCommon->LogWarning("GlobalSettings - Passthrough Port " + chosen + " nicht geöffnet: " + reason);
  ShowMessageBox(TMsgKind::Error,
                 Tr(QT_TR_NOOP("There was a problem with the selected Passthrough port. \r\nMaybe you use the same "
                               "port as the Quorvix mainport. \r\n\r\nSelect a different port and try again.")) +
                     "\r\n\r\n" + Tr(QT_TR_NOOP("Port: ")) + chosen + "\r\n" + reason,
                 Tr(QT_TR_NOOP("Problem with the selected port")), mbOK);
}
