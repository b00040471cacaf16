#include "GlobalSettings_Form.h"

#include "GeraetPort_Form.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "LiveWidgets.h"
#include "Log.h"
#include "QXMain.h"
#include "QXMainHooks.h"
#include "WebServer.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
std::string S(const QString& s) { return s.toUtf8().toStdString(); }

QFont ToQFont(const TQXFontSetting& f) {
  QFont q(Q(f.Name));
  q.setBold(f.Bold);
  q.setItalic(f.Italic);
  q.setUnderline(f.Underline);
  if (f.Size > 0) q.setPointSize(f.Size);
  return q;
}

void FromQFont(const QFont& q, TQXFontSetting& f, bool withSize) {
  f.Name = S(q.family());
  f.Bold = q.bold();
  f.Italic = q.italic();
  f.Underline = q.underline();
  if (withSize && q.pointSize() > 0) f.Size = q.pointSize();
}

template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(name);
  return w;
}

// The separators of the radio buttons, in the order of the buttons' ids.
const char* const kSeparators[] = {";", ",", "#", ":", "_", "/", ".", "-", "*"};
}  // namespace

TGlobalSettings::TGlobalSettings(ProgramSettings& model, QWidget* parent) : QDialog(parent), Model(model) {
  setObjectName("GlobalSettings");
  setWindowTitle("Einstellungen ...");
  auto* top = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  ListBox1 = Named(new QListWidget(this), "ListBox1");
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
  ButtonOK = Named(new QPushButton("OK", this), "ButtonOK");
  ButtonCancel = Named(new QPushButton("Abbrechen", this), "ButtonCancel");
  buttons->addStretch();
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonCancel);
  top->addLayout(buttons);

  // 0 "Allgemein"
  {
    QWidget* p = AddPage("Allgemein", "Allgemeine Programmeinstellungen");
    auto* l = new QVBoxLayout(p);
    l->addWidget(new QLabel("Pfad für Logdateien", p));
    auto* row = new QHBoxLayout;
    PfadLogDateien = Named(new QLineEdit(p), "PfadLogDateien");
    PfadLogDateienWaehlen = Named(new QPushButton("...", p), "PfadLogDateienWaehlen");
    row->addWidget(PfadLogDateien);
    row->addWidget(PfadLogDateienWaehlen);
    l->addLayout(row);
    auto* link = Named(new QLabel("<a href=\"#\">Einstellungen zur Objektverwaltung</a>", p), "ObjektverwaltungLink");
    l->addWidget(link);
    connect(link, &QLabel::linkActivated, this, [this] { ListBox1Click(2); });
    QXRDateiendungRegistrieren = Named(new QCheckBox("*.QXR und *.QXO in Windows registrieren", p), "QXRDateiendungRegistrieren");
    l->addWidget(QXRDateiendungRegistrieren);
    auto* g1 = new QGroupBox(" Programmstart ", p);
    auto* g1l = new QVBoxLayout(g1);
    CheckBox_AutoOpenPort = Named(new QCheckBox("Port nach dem Programmstart öffnen", g1), "CheckBox_AutoOpenPort");
    g1l->addWidget(CheckBox_AutoOpenPort);
    l->addWidget(g1);
    auto* g2 = new QGroupBox(" Aufzeichnungshandling ", p);
    auto* g2l = new QVBoxLayout(g2);
    CheckBox_AutoGrafik = Named(new QCheckBox("Grafik beim Aufzeichnen automatisch anzeigen", g2), "CheckBox_AutoGrafik");
    CheckBox_ShowAktDataSet = Named(new QCheckBox("immer den aktuellen Datensatz anzeigen", g2), "CheckBox_ShowAktDataSet");
    g2l->addWidget(CheckBox_AutoGrafik);
    g2l->addWidget(CheckBox_ShowAktDataSet);
    l->addWidget(g2);
    l->addStretch();
    connect(PfadLogDateienWaehlen, &QPushButton::clicked, this, [this] { ChooseFolder(PfadLogDateien); });
    connect(QXRDateiendungRegistrieren, &QCheckBox::clicked, this, [this] { QXRDateiendungRegistrierenClick(); });
  }
  // 1 "Tabelle"
  {
    QWidget* p = AddPage("Tabelle", "Tabelleneinstellungen");
    auto* l = new QVBoxLayout(p);
    auto* g = new QGroupBox(" Separator für CSV Export ", p);
    auto* gl = new QVBoxLayout(g);
    SeparatorGroup = new QButtonGroup(this);
    const std::pair<QRadioButton**, const char*> radios[] = {
        {&SepSemikolon, ";  [Semikolon]"}, {&SepKomma, ",  [Komma]"},        {&SepRaute, "#  [Raute]"},
        {&SepDoppelpunkt, ":  [Doppelpunkt]"}, {&SepTiefstrich, "_  [Tiefstrich]"}, {&SepSchraeger, "/  [Schrägstrich]"},
        {&SepPunkt, ".  [Punkt]"},         {&SepStrich, "-  [Strich]"},      {&SepStern, "*  [Stern]"}};
    const char* names[] = {"SepSemikolon", "SepKomma",  "SepRaute",  "SepDoppelpunkt", "SepTiefstrich",
                           "SepSchraeger", "SepPunkt", "SepStrich", "SepStern"};
    int id = 0;
    for (const auto& [field, text] : radios) {
      *field = Named(new QRadioButton(text, g), names[id]);
      SeparatorGroup->addButton(*field, id++);
      gl->addWidget(*field);
    }
    auto* row = new QHBoxLayout;
    SepSpeziell = Named(new QRadioButton("spezielles Zeichen:", g), "SepSpeziell");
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
  // 2 "Objektverwaltung"
  {
    QWidget* p = AddPage("Objektverwaltung", "Einstellungen zur Objektverwaltung");
    auto* l = new QVBoxLayout(p);
    ObjektVerwVerwenden = Named(new QCheckBox("Objektverwaltung verwenden", p), "ObjektVerwVerwenden");
    l->addWidget(ObjektVerwVerwenden);
    ObjektPfadGroup = new QGroupBox(" Standardpfad für Objekte ", p);
    auto* pl = new QHBoxLayout(ObjektPfadGroup);
    ObjektVerwStandardPfad = Named(new QLineEdit(ObjektPfadGroup), "ObjektVerwStandardPfad");
    ObjektVerwPfadWaehlen = Named(new QPushButton("...", ObjektPfadGroup), "ObjektVerwPfadWaehlen");
    pl->addWidget(ObjektVerwStandardPfad);
    pl->addWidget(ObjektVerwPfadWaehlen);
    l->addWidget(ObjektPfadGroup);
    ObjektAktionGroup = new QGroupBox(" Defaultaktion im Dateimanager ", p);
    auto* al = new QHBoxLayout(ObjektAktionGroup);
    auto* add = new QGroupBox(" hinzufügen ", ObjektAktionGroup);
    auto* addl = new QVBoxLayout(add);
    ObjektVerwVerschieben = Named(new QRadioButton("verschieben", add), "ObjektVerwVerschieben");
    ObjektVerwKopieren = Named(new QRadioButton("kopieren", add), "ObjektVerwKopieren");
    addl->addWidget(ObjektVerwVerschieben);
    addl->addWidget(ObjektVerwKopieren);
    auto* rem = new QGroupBox(" entfernen ", ObjektAktionGroup);
    auto* reml = new QVBoxLayout(rem);
    ObjektVerwLoeschen = Named(new QRadioButton("löschen", rem), "ObjektVerwLoeschen");
    ObjektVerwVerschiebenNach = Named(new QRadioButton("verschieben nach ...", rem), "ObjektVerwVerschiebenNach");
    ObjektVerwUmbenennen = Named(new QRadioButton("umbenennen (*.old)", rem), "ObjektVerwUmbenennen");
    reml->addWidget(ObjektVerwLoeschen);
    reml->addWidget(ObjektVerwVerschiebenNach);
    reml->addWidget(ObjektVerwUmbenennen);
    al->addWidget(add);
    al->addWidget(rem);
    l->addWidget(ObjektAktionGroup);
    ObjektDateiGroup = new QGroupBox(" Defaulteinstellung für die Dateiverwaltung ", p);
    auto* dl = new QVBoxLayout(ObjektDateiGroup);
    ObjektVerwDefaultNurQuorvixDateien =
        Named(new QCheckBox("nur Quorvix Dateien anzeigen", ObjektDateiGroup), "ObjektVerwDefaultNurQuorvixDateien");
    dl->addWidget(ObjektVerwDefaultNurQuorvixDateien);
    l->addWidget(ObjektDateiGroup);
    l->addStretch();
    connect(ObjektVerwVerwenden, &QCheckBox::toggled, this, [this] { ObjektVerwVerwendenChange(); });
    connect(ObjektVerwPfadWaehlen, &QPushButton::clicked, this, [this] { ChooseFolder(ObjektVerwStandardPfad); });
  }
  // 3 "Formatierungen"
  {
    QWidget* p = AddPage("Formatierungen", "Formatierungen");
    auto* l = new QVBoxLayout(p);
    l->addWidget(new QLabel("Zeitausgabe", p));
    CheckBox_ZeitAusgabeAbsolut = Named(new QCheckBox("Zeit absolut ausgeben", p), "CheckBox_ZeitAusgabeAbsolut");
    l->addWidget(CheckBox_ZeitAusgabeAbsolut);
    l->addWidget(new QLabel("Grafikexport", p));
    CheckBox_GrafikExport_FullPath = Named(new QCheckBox("Dateiname mit Pfad", p), "CheckBox_GrafikExport_FullPath");
    CheckBox_GrafikExport_Datum = Named(new QCheckBox("Datum ausgeben", p), "CheckBox_GrafikExport_Datum");
    CheckBox_GrafikExport_Uhrzeit = Named(new QCheckBox("Uhrzeit ausgeben", p), "CheckBox_GrafikExport_Uhrzeit");
    CheckBox_GrafikExport_Dateiname = Named(new QCheckBox("Dateiname ausgeben", p), "CheckBox_GrafikExport_Dateiname");
    for (QCheckBox* c : {CheckBox_GrafikExport_FullPath, CheckBox_GrafikExport_Datum, CheckBox_GrafikExport_Uhrzeit,
                         CheckBox_GrafikExport_Dateiname})
      l->addWidget(c);
    auto fontGroup = [&](const char* title, QLabel*& sample, const char* name, TQXFontSetting& font, bool big) {
      auto* g = new QGroupBox(title, p);
      auto* gl = new QHBoxLayout(g);
      sample = Named(new QLabel("12.472 V", g), name);
      auto* b = new QPushButton("Auswahl der Schriftart", g);
      gl->addWidget(sample, 1);
      gl->addWidget(b);
      l->addWidget(g);
      connect(b, &QPushButton::clicked, this, [this, &font, sample, big] { ChooseFont(font, sample, big); });
    };
    fontGroup(" Big Letters Schriftart ", BigLettersSample, "BigLettersSample", bigLetters_, true);
    fontGroup(" Grafik Label Schriftart ", FloatPanelSample, "FloatPanelSample", floatPanel_, false);
    l->addStretch();
  }
  // 4 "Transparenz"
  {
    QWidget* p = AddPage("Transparenz", "Transparenz");
    auto* l = new QVBoxLayout(p);
    AlphaBlendOnOff = Named(new QCheckBox("Transparenz für Dialoge / Toolboxen freigeben", p), "AlphaBlendOnOff");
    l->addWidget(AlphaBlendOnOff);
    l->addWidget(new QLabel("Transparenz zu Beginn:", p));
    AlphaBlendValue = Named(new QSlider(Qt::Horizontal, p), "AlphaBlendValue");
    AlphaBlendValue->setRange(0, 150);
    l->addWidget(AlphaBlendValue);
    l->addStretch();
  }
  // 5 "Messpausen"
  {
    QWidget* p = AddPage("Messpausen", "Messpausen Einstellungen");
    auto* l = new QVBoxLayout(p);
    Checkbox_MesspausenAusblendung =
        Named(new QCheckBox("Messpausen (bei Strom = 0) ausblenden", p), "Checkbox_MesspausenAusblendung");
    Messpausenersatz_Wert = Named(new QSpinBox(p), "Messpausenersatz_Wert");
    Messpausenersatz_Wert->setRange(1, 10);
    l->addWidget(Checkbox_MesspausenAusblendung);
    l->addWidget(Messpausenersatz_Wert);
    l->addStretch();
  }
  // 6 "Speichern"
  {
    QWidget* p = AddPage("Speichern", "Speichern");
    auto* l = new QVBoxLayout(p);
    AutoSave_Use = Named(new QCheckBox("Autosave verwenden", p), "AutoSave_Use");
    AutoSave_Minutes = Named(new QSpinBox(p), "AutoSave_Minutes");
    AutoSave_Minutes->setRange(5, 120);
    Autosave_BackupFile = Named(new QCheckBox("Backup Datei anlegen", p), "Autosave_BackupFile");
    l->addWidget(AutoSave_Use);
    l->addWidget(new QLabel("Minutenabstand zwischen dem Autosave", p));
    l->addWidget(AutoSave_Minutes);
    l->addWidget(Autosave_BackupFile);
    l->addStretch();
  }
  // 7 "Webserver"
  {
    QWidget* p = AddPage("Webserver", "Webserver (Experimentell !!)");
    auto* l = new QVBoxLayout(p);
    WebserverActive = Named(new QCheckBox("Webserver aktivieren", p), "WebserverActive");
    WebserverIP = Named(new QComboBox(p), "WebserverIP");
    WebserverIP->setEditable(true);
    WebserverPort = Named(new QSpinBox(p), "WebserverPort");
    WebserverPort->setRange(1, 65535);
    WebserverRecordOption = Named(new QCheckBox("Benutzer kann die Aufzeichnung stoppen", p), "WebserverRecordOption");
    CallWebside = Named(new QLabel("http://IP-ADRESS:99", p), "CallWebside");
    l->addWidget(WebserverActive);
    l->addWidget(new QLabel("IP Adresse des Servers (IPv4)", p));
    l->addWidget(WebserverIP);
    l->addWidget(new QLabel("IP Port des Servers (1 .. 65535)", p));
    l->addWidget(WebserverPort);
    l->addWidget(WebserverRecordOption);
    l->addWidget(CallWebside);
    l->addStretch();
    connect(WebserverIP, &QComboBox::currentTextChanged, this, [this] { CallWebside->setText(WebLink()); });
    connect(WebserverPort, &QSpinBox::valueChanged, this, [this] { CallWebside->setText(WebLink()); });
  }
  // 8 "Passthrough Output"
  {
    QWidget* p = AddPage("Passthrough Output", "Passthrough Output (Experimentell !!)");
    auto* l = new QVBoxLayout(p);
    PassthroughActive = Named(new QCheckBox("Passthrough Activate", p), "PassthroughActive");
    PassthroughPortselect = Named(new QComboBox(p), "PassthroughPortselect");
    for (const auto& port : EnumerateSystemSerialPorts()) PassthroughPortselect->addItem(Q(port.Name));
    l->addWidget(PassthroughActive);
    l->addWidget(PassthroughPortselect);
    l->addStretch();
    connect(PassthroughActive, &QCheckBox::clicked, this, [this] { PassthroughActiveClick(); });
  }
  // "Externer Widerstand": a page without list entry.
  {
    auto* p = new QWidget(SettingsTab);
    p->setObjectName("externerWiderstand");
    p->setProperty("caption", "Externer Widerstand");
    auto* l = new QVBoxLayout(p);
    EntladewiderstandBeruecksichtigen = Named(
        new QCheckBox("Entladewiderstand bei der Stromberechnung berücksichtigen", p), "EntladewiderstandBeruecksichtigen");
    auto* row = new QHBoxLayout;
    EntladewiderstandWert = Named(new QLineEdit("1000", p), "EntladewiderstandWert");
    row->addWidget(EntladewiderstandWert);
    row->addWidget(new QLabel("mOhm", p));
    l->addWidget(EntladewiderstandBeruecksichtigen);
    l->addLayout(row);
    l->addStretch();
    SettingsTab->addWidget(p);
  }

  connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) ListBox1Click(row);
  });
  connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
  LoadControls();
}

QWidget* TGlobalSettings::AddPage(const QString& entry, const QString& caption) {
  auto* page = new QWidget(SettingsTab);
  page->setProperty("caption", caption);
  SettingsTab->addWidget(page);
  ListBox1->addItem(entry);
  return page;
}

void TGlobalSettings::ListBox1Click(int row) {
  if (row < 0 || row >= ListBox1->count()) return;
  SettingsTab->setCurrentIndex(row);
  HeadLabel->setText(SettingsTab->currentWidget()->property("caption").toString());
  if (ListBox1->currentRow() != row) {
    QSignalBlocker b(ListBox1);
    ListBox1->setCurrentRow(row);
  }
}

QString TGlobalSettings::WebLink() const {
  return "http://" + WebserverIP->currentText() + ":" + QString::number(WebserverPort->value());
}

void TGlobalSettings::LoadControls() {
  const ProgramSettings& m = Model;
  PfadLogDateien->setText(Q(m.PfadLogDateien));
  CheckBox_AutoOpenPort->setChecked(m.CheckBox_AutoOpenPort);
  CheckBox_AutoGrafik->setChecked(m.CheckBox_AutoGrafik);
  CheckBox_ShowAktDataSet->setChecked(m.CheckBox_ShowAktDataSet);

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
  ObjektVerwVerwendenChange();

  CheckBox_ZeitAusgabeAbsolut->setChecked(m.CheckBox_ZeitAusgabeAbsolut);
  CheckBox_GrafikExport_FullPath->setChecked(m.CheckBox_GrafikExport_FullPath);
  CheckBox_GrafikExport_Datum->setChecked(m.CheckBox_GrafikExport_Datum);
  CheckBox_GrafikExport_Uhrzeit->setChecked(m.CheckBox_GrafikExport_Uhrzeit);
  CheckBox_GrafikExport_Dateiname->setChecked(m.CheckBox_GrafikExport_Dateiname);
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
    QSignalBlocker b(WebserverIP);
    WebserverIP->clear();
    for (const std::string& ip : GetLocalIPList()) WebserverIP->addItem(Q(ip));
  }
  WebserverIP->setCurrentText(Q(m.WebserverIP));
  WebserverPort->setValue(m.WebserverPort);
  WebserverRecordOption->setChecked(m.WebserverRecordOption);
  CallWebside->setText(WebLink());
  {
    QSignalBlocker b(PassthroughActive);
    PassthroughActive->setChecked(m.PassthroughActive);
  }
  EntladewiderstandBeruecksichtigen->setChecked(m.EntladewiderstandBeruecksichtigen);
  EntladewiderstandWert->setText(Q(m.EntladewiderstandWert));
}

void TGlobalSettings::StoreControls() {
  ProgramSettings& m = Model;
  m.PfadLogDateien = S(PfadLogDateien->text());
  m.CheckBox_AutoOpenPort = CheckBox_AutoOpenPort->isChecked();
  m.CheckBox_AutoGrafik = CheckBox_AutoGrafik->isChecked();
  m.CheckBox_ShowAktDataSet = CheckBox_ShowAktDataSet->isChecked();

  const int sep = SeparatorGroup->checkedId();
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

void TGlobalSettings::ApplySettings() {
  SiMethode->LogDebug("GlobalSettings - ApplySettings");
  ProgramSettings& m = Model;
  if (MainForm) {
    for (auto* lcd : MainForm->LCDTexts)
      if (lcd) {
        QFont f = ToQFont(m.FontDialogBigLetters);
        f.setPointSize(lcd->font().pointSize() > 0 ? lcd->font().pointSize() : 30);
        lcd->setFont(f);
      }
    if (MainForm->FloatPanel) MainForm->FloatPanel->setFont(ToQFont(m.FontDialogFloatPanel));
  }
  if (!m.PfadLogDateien.empty() && m.PfadLogDateien.back() != '/') m.PfadLogDateien += '/';
  m.SyncToState();
  if (AfterApply) AfterApply();
  if (Hooks) {
    if (Hooks->WebServerRunning()) Hooks->StopWebServer();
    CallWebside->setText(WebLink());
    if (m.WebserverActive && !Hooks->WebServerRunning()) Hooks->StartWebServer(m.WebserverIP, m.WebserverPort);
  }
  PfadLogDateien->setText(Q(m.PfadLogDateien));
}

void TGlobalSettings::ButtonOKClick() {
  SiUseractions->LogMessage("GlobalSettings - ButtonOKClick");
  StoreControls();
  ApplySettings();
  if (Ini) Model.Einstellungen_Speichern(*Ini);
  if (Hooks) Hooks->GrafikNeuanzeige();
  accept();
}

void TGlobalSettings::ButtonCancelClick() {
  SiUseractions->LogMessage("GlobalSettings - ButtonCancelClick");
  LoadControls();
  reject();
}

void TGlobalSettings::showEvent(QShowEvent* e) {
  LoadControls();
  if (firstActivation_) {
    firstActivation_ = false;
    ListBox1Click(0);
  }
  {
    QSignalBlocker b(QXRDateiendungRegistrieren);
    QXRDateiendungRegistrieren->setChecked(FileTypeRegistered(".qxr"));
  }
  if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
  QDialog::showEvent(e);
}

void TGlobalSettings::ObjektVerwVerwendenChange() {
  const bool on = ObjektVerwVerwenden->isChecked();
  ObjektPfadGroup->setVisible(on);
  ObjektAktionGroup->setVisible(on);
  ObjektDateiGroup->setVisible(on);
}

void TGlobalSettings::ChooseFolder(QLineEdit* edit) {
  QString dir = QFileDialog::getExistingDirectory(this, "Verzeichnis auswählen", edit->text());
  if (dir.isEmpty()) return;
  if (!dir.endsWith('/')) dir += '/';
  edit->setText(dir);
}

void TGlobalSettings::ChooseFont(TQXFontSetting& font, QLabel* sample, bool bigDigits) {
  QFont start = ToQFont(font);
  if (bigDigits) start.setPointSize(20);
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, start, this);
  if (ok) FromQFont(chosen, font, !bigDigits);
  RefreshSamples();
  (void)sample;
}

void TGlobalSettings::RefreshSamples() {
  QFont big = ToQFont(bigLetters_);
  big.setPointSize(30);
  BigLettersSample->setFont(big);
  BigLettersSample->setStyleSheet("color: navy");
  FloatPanelSample->setFont(ToQFont(floatPanel_));
}

void TGlobalSettings::QXRDateiendungRegistrierenClick() {
  QSignalBlocker b(QXRDateiendungRegistrieren);
  const std::string prog = ProgramPath;
  const char* desc = "Quorvix - Datenvisualisierung für Modellbauer";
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

void TGlobalSettings::PassthroughActiveClick() {
  QSignalBlocker b(PassthroughActive);
  if (!PassthroughActive->isChecked()) return;
  if (Hooks && Hooks->SerialPortOpen()) {
    PassthroughActive->setChecked(false);
    ShowMessageBox(TMsgKind::Error,
                   "You can only start the Passtrough function if the main port \r\nin Quorvix is closed. Deactivate "
                   "the recording and try again.",
                   "Quorvix Main Port active!", mbOK);
    return;
  }
  // The pass-through port itself is not available on this system yet: the output stays off.
  PassthroughActive->setChecked(false);
  SiCommon->LogWarning("GlobalSettings - Passthrough Port nicht verfügbar");
  ShowMessageBox(TMsgKind::Error,
                 "There was a problem with the selected Passthrough port. \r\nMaybe you use the same port as the "
                 "Quorvix mainport. \r\n\r\nSelect a different port and try again.",
                 "Problem with the selected port", mbOK);
}
