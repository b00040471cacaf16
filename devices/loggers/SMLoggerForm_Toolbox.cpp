/*
 * Builds the tabbed window of an SM logger and couples it to a TQXSMLoggerEngine. Clicks go down
 * to the engine, which answers through two callbacks: Changed refreshes the widgets from its view,
 * and SettingsDecoded fills the settings page. Calculation options take another path:
 * LeseVomDatensatz brings them from the shown data set into fields and controls, and
 * DatenUebernehmen writes them back. Their defaults and the live cycle sit in a device INI file,
 * read at the first show and written on apply or close. FormShow notes the port status that
 * FormClose restores, so the two belong together.
 */
#include "SMLoggerForm_Toolbox.h"

#include "DeviceUtils.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "IniFile.h"
#include "LogStream.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramState.h"
#include "platform/QtText.h"
#include "platform/ToolboxPosition.h"
#include "ToolboxOptions.h"
#include "ToolboxPort.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <filesystem>

namespace {

TQXToolboxConfig LoggerConfig(const QString& caption) {
  TQXToolboxConfig c;
  c.Caption = caption;
  c.OnShow = TQXToolboxConfig::ShowPlacement::PositionAndSlider;
  // FormClose stores the place and the slider, each time the user closes the window and when
  // it is released.
  c.OnRelease = TQXToolboxConfig::ReleaseStore::Nothing;
  c.HasSlider = true;
  c.HasOptions = true;
  // The macro only marks the text for translation and returns it unchanged, so the configuration
  // holds the German source text under the frame's context.
  c.CloseCaption = QT_TRANSLATE_NOOP("TQXToolboxFrame", "Schliessen");
  return c;
}

}  // namespace

TQXSMLoggerForm::TQXSMLoggerForm(const QString& caption, QWidget* owner, IQXReceiveContext& session,
                                 IToolboxProtocol* protocol, uint8_t type, std::function<void()> grafikNeuanzeige)
    : TQXToolboxFrame(LoggerConfig(caption), owner, session), type_(type), redraw_(std::move(grafikNeuanzeige)) {
  // The cast gives null both for a missing protocol object and for one of another class. Only then
  // does the form create an engine, which own_ keeps alive; otherwise engine_ is borrowed and own_
  // stays empty.
  engine_ = dynamic_cast<TQXSMLoggerEngine*>(protocol);
  if (!engine_) {
    own_ = std::make_unique<TQXSMLoggerEngine>(type == kTypeUniLog ? MakeUniLogPolicy(session)
                                                                   : MakeLipoWatchPolicy(session));
    engine_ = own_.get();
  }
  PageControl1 = new QTabWidget(this);
  Body()->addWidget(PageControl1);

  // "Daten"
  TabSheetDaten = new QWidget;
  auto* daten = new QGridLayout(TabSheetDaten);
  auto* readOut = new QGroupBox(tr(" Datenspeicher "), TabSheetDaten);
  auto* ro = new QGridLayout(readOut);
  ButtonDatenspeicherAuslesen = new QPushButton(readOut);
  Progress = new QProgressBar(readOut);
  Progress->setRange(0, 100);
  LabelAusleseStatus = new QLabel(readOut);
  LabelGesamtFehler = new QLabel(readOut);
  ButtonSpeicherLoeschen = new QPushButton(tr("Löschen"), readOut);
  ro->addWidget(ButtonDatenspeicherAuslesen, 0, 0);
  ro->addWidget(Progress, 0, 1, 1, 2);
  ro->addWidget(new QLabel(tr("Datensatz:"), readOut), 1, 0);
  ro->addWidget(LabelAusleseStatus, 1, 1, 1, 2);
  ro->addWidget(new QLabel(tr("Fehler gesamt:"), readOut), 2, 0);
  ro->addWidget(LabelGesamtFehler, 2, 1);
  ro->addWidget(ButtonSpeicherLoeschen, 2, 2);
  daten->addWidget(readOut, 0, 0, 1, 2);

  auto* live = new QGroupBox(tr(" Live-Daten "), TabSheetDaten);
  auto* lv = new QHBoxLayout(live);
  ButtonLiveabfrage = new QPushButton(live);
  ComboBox_LiveZyklus = new QComboBox(live);
  // The position in this list is the value itself: it goes into LiveIndex and into the INI file.
  // Reordering the entries would give stored numbers another meaning.
  ComboBox_LiveZyklus->addItems({"1/4 s", "1/2 s", "1 s", "2 s", "5 s", "10 s"});
  ComboBox_LiveZyklus->setCurrentIndex(engine_->LiveIndex);
  lv->addWidget(ButtonLiveabfrage);
  lv->addWidget(new QLabel(tr("Zyklus:"), live));
  lv->addWidget(ComboBox_LiveZyklus);
  daten->addWidget(live, 1, 0, 1, 2);

  auto* info = new QGroupBox(tr(" Gerät "), TabSheetDaten);
  auto* in = new QGridLayout(info);
  LabelSpeicher = new QLabel(info);
  LabelVersion = new QLabel(info);
  LabelSeriennr = new QLabel(info);
  Button_CheckSettings = new QPushButton(tr("Check"), info);
  ButtonStartStopLogging = new QPushButton(info);
  in->addWidget(new QLabel(tr("Speicherbelegung:"), info), 0, 0);
  in->addWidget(LabelSpeicher, 0, 1);
  in->addWidget(new QLabel(tr("Firmware:"), info), 1, 0);
  in->addWidget(LabelVersion, 1, 1);
  in->addWidget(new QLabel(tr("Seriennr.: "), info), 2, 0);
  in->addWidget(LabelSeriennr, 2, 1);
  in->addWidget(Button_CheckSettings, 0, 2);
  in->addWidget(ButtonStartStopLogging, 2, 2);
  daten->addWidget(info, 2, 0, 1, 2);
  PageControl1->addTab(TabSheetDaten, tr("Daten"));

  // "Einstellungen"
  TabSheetEinstellungen = new QWidget;
  auto* einst = new QVBoxLayout(TabSheetEinstellungen);
  SettingsLayout = new QFormLayout;
  einst->addLayout(SettingsLayout);
  auto* sb = new QHBoxLayout;
  ButtonStartReadSettings = new QPushButton(tr("Auslesen"), TabSheetEinstellungen);
  ButtonStartWriteSettings = new QPushButton(TabSheetEinstellungen);
  sb->addStretch();
  sb->addWidget(ButtonStartReadSettings);
  sb->addWidget(ButtonStartWriteSettings);
  einst->addLayout(sb);
  einst->addStretch();
  PageControl1->addTab(TabSheetEinstellungen, tr("Einstellungen"));

  // "Berechnungen"
  TabSheetBerechnungen = new QWidget;
  CalcLayout = new QFormLayout(TabSheetBerechnungen);
  PageControl1->addTab(TabSheetBerechnungen, tr("Berechnungen"));

  // Connected after the pages are added, so building them does not run it. The apply button is
  // shown on the calculation page alone, because it acts on those values.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
    if (ButtonDatenUebernehmen) ButtonDatenUebernehmen->setVisible(PageControl1->currentWidget() == TabSheetBerechnungen);
    VorgabewertChange();
  });
  if (ButtonDatenUebernehmen) {
    ButtonDatenUebernehmen->setVisible(false);
    // Drops whatever the button was already connected to on this form, so that one click runs
    // DatenUebernehmen once and nothing else here.
    ButtonDatenUebernehmen->disconnect(this);
    connect(ButtonDatenUebernehmen, &QPushButton::clicked, this, [this] { DatenUebernehmen(); });
  }

  connect(ButtonDatenspeicherAuslesen, &QPushButton::clicked, this, [this] { engine_->ButtonDatenspeicherAuslesenClick(); });
  connect(ButtonLiveabfrage, &QPushButton::clicked, this, [this] { engine_->ButtonLiveabfrageClick(); });
  connect(ButtonSpeicherLoeschen, &QPushButton::clicked, this, [this] { engine_->ButtonSpeicherLoeschenClick(); });
  connect(ButtonStartStopLogging, &QPushButton::clicked, this, [this] { engine_->ButtonStartStopLoggingClick(); });
  connect(Button_CheckSettings, &QPushButton::clicked, this, [this] { engine_->Button_CheckSettingsClick(); });
  connect(ButtonStartReadSettings, &QPushButton::clicked, this, [this] { engine_->ButtonStartReadSettingsClick(); });
  // The controls must be copied into the engine's settings first; the engine would otherwise send
  // what it held before the user's edits.
  connect(ButtonStartWriteSettings, &QPushButton::clicked, this, [this] {
    PageToSettings();
    engine_->ButtonStartWriteSettingsClick();
  });
  connect(ComboBox_LiveZyklus, &QComboBox::currentIndexChanged, this, [this](int i) { engine_->LiveIndex = i; });
  engine_->Changed = [this] { Refresh(); };
  // Filling the controls fires their change signals. The flag makes SettingChanged ignore them, so
  // values just read from the logger do not count as edits that still have to be sent.
  engine_->SettingsDecoded = [this] {
    loadingPage_ = true;
    SettingsToPage();
    loadingPage_ = false;
  };
  Refresh();
}

// A borrowed engine can outlive this window, and both callbacks capture the form. Clearing them
// keeps the engine from calling into a destroyed object.
TQXSMLoggerForm::~TQXSMLoggerForm() {
  engine_->Changed = nullptr;
  engine_->SettingsDecoded = nullptr;
}

void TQXSMLoggerForm::SettingChanged() {
  if (!loadingPage_) engine_->Register_SetzenErforderlich();
}

void TQXSMLoggerForm::Refresh() {
  const auto& v = engine_->view;
  // The engine supplies German source captions and tr() looks them up at run time. Each needs an
  // entry in kCaptions to be found for translation; a text without a translation appears as it is.
  ButtonDatenspeicherAuslesen->setText(tr(v.AuslesenCaption.c_str()));
  ButtonDatenspeicherAuslesen->setEnabled(v.Auslesen);
  Progress->setValue(v.Progress);
  Progress->setEnabled(v.Auslesen);
  LabelAusleseStatus->setText(Q(v.AusleseStatus));
  LabelGesamtFehler->setText(Q(v.GesamtFehler));
  LabelAusleseStatus->setEnabled(v.LabelsActive);
  LabelGesamtFehler->setEnabled(v.LabelsActive);
  ButtonLiveabfrage->setText(tr(v.LiveCaption.c_str()));
  ButtonLiveabfrage->setEnabled(v.Live);
  ComboBox_LiveZyklus->setEnabled(v.LiveZyklus);
  ButtonSpeicherLoeschen->setEnabled(v.Clear);
  ButtonStartStopLogging->setText(tr(v.LoggingCaption.c_str()));
  ButtonStartStopLogging->setEnabled(v.Logging);
  LabelSpeicher->setText(Q(v.Speicher));
  LabelVersion->setText(Q(v.Version));
  LabelSeriennr->setText(Q(v.Seriennr));
  ButtonStartReadSettings->setEnabled(v.ReadSettings);
  ButtonStartWriteSettings->setEnabled(v.WriteSettings);
  ButtonStartWriteSettings->setText(tr(v.SetzenCaption.c_str()));
  QFont f = ButtonStartWriteSettings->font();
  f.setBold(v.SetzenBold);
  ButtonStartWriteSettings->setFont(f);
  if (ButtonSchliessen) ButtonSchliessen->setEnabled(v.Schliessen);
}

// Captions the engine hands over, for the translation.
[[maybe_unused]] static const char* const kCaptions[] = {
    QT_TRANSLATE_NOOP("TQXSMLoggerForm", "Start Auslesen"), QT_TRANSLATE_NOOP("TQXSMLoggerForm", "Stop Auslesen"),
    QT_TRANSLATE_NOOP("TQXSMLoggerForm", "Start Live-Aufzeichnung"),
    QT_TRANSLATE_NOOP("TQXSMLoggerForm", "Stop Live-Aufzeichnung"), QT_TRANSLATE_NOOP("TQXSMLoggerForm", "Start Logging"),
    QT_TRANSLATE_NOOP("TQXSMLoggerForm", "Stop Logging"), QT_TRANSLATE_NOOP("TQXSMLoggerForm", "Setzen"),
    QT_TRANSLATE_NOOP("TQXSMLoggerForm", "Setzen !"), QT_TRANSLATE_NOOP("TQXSMLoggerForm", "Setzen - OK"),
    QT_TRANSLATE_NOOP("TQXSMLoggerForm", "Setzen - Fehler")};

// Takes each control's value into its option field in any case, and into the data set only when
// the index is not negative and a set exists. DatenUebernehmen passes -1 when the channel has no
// stream, which leaves the fields as the only target.
void TQXSMLoggerForm::SchreibeInDatensatz(int index) {
  TQXChannelDataSetParams target(Session());
  target.Index = [index] { return index; };
  for (const TQXOptionBinding& o : Options().Options()) {
    const TQXOptionValue v = o.Control();
    o.SetField(v);
    if (index >= 0 && target.HasDataSet()) {
      TQXOptionValue w = v;
      // Only the copy for the data set is cut to 255 bytes; the field has already received the
      // full text. A text of 300 bytes therefore stays 300 long in the field and loses its last 45
      // in the set.
      if (auto* s = std::get_if<std::string>(&w)) *s = s->substr(0, 255);
      target.WriteParam(o.ParamName, FormatOptionValue(w));
    }
  }
  target.SetDataModified();
}

// Gives one "name=value" line per option, straight from the controls and without touching the
// fields. The cut to 255 bytes matches SchreibeInDatensatz, so both ways store the same text.
TStringList TQXSMLoggerForm::NewDataSetParams() const {
  TStringList lines;
  for (const TQXOptionBinding& o : Options().Options()) {
    TQXOptionValue v = o.Control();
    if (auto* s = std::get_if<std::string>(&v)) *s = s->substr(0, 255);
    lines.push_back(o.ParamName + "=" + FormatOptionValue(v));
  }
  return lines;
}

// CalcLayout must exist before this is called. Until then CheckBoxDefaultSpeichern is null, which
// is why the other methods test it before use.
void TQXSMLoggerForm::AddDefaultRow() {
  const bool uni = type_ == kTypeUniLog;
  CheckBoxDefaultSpeichern =
      new QCheckBox(uni ? tr("Speichern als UniLog-Default") : tr("Speichern als LipoWatch-Default"), TabSheetBerechnungen);
  ButtonLadenDefault = new QPushButton(tr("Defaultwerte Laden"), TabSheetBerechnungen);
  auto* row = new QHBoxLayout;
  row->addWidget(CheckBoxDefaultSpeichern);
  row->addStretch();
  row->addWidget(ButtonLadenDefault);
  CalcLayout->addRow(row);
  connect(CheckBoxDefaultSpeichern, &QCheckBox::toggled, this, [this] { VorgabewertChange(); });
  // Loading changes the controls, not the data set; the values get there when the user applies
  // them. The live cycle is also set back to the stored one, as LoadToolboxValues reads both.
  connect(ButtonLadenDefault, &QPushButton::clicked, this, [this] {
    LoadToolboxValues();
    VorgabewertChange();
  });
}

void TQXSMLoggerForm::VorgabewertChange() {
  if (ButtonDatenUebernehmen)
    ButtonDatenUebernehmen->setEnabled(DatenChanged() || (CheckBoxDefaultSpeichern && CheckBoxDefaultSpeichern->isChecked()));
}

void TQXSMLoggerForm::DatenUebernehmen() {
  SiDeviceMethode->LogDebug("procedure TForm_" + std::string(engine_->Policy().Name()) + "_Toolbox.DatenUebernehmen");
  if (DatenChanged()) {
    TQXDevice* dev = Session().Device();
    const TQXLogMemoryStream* s = dev ? Session().Stream(dev->CurrentChannel) : nullptr;
    // The index comes from the stream of the device's current channel. Without a device or stream
    // it is -1 and no data set is written.
    SchreibeInDatensatz(s ? s->ShownDataSet : -1);
    if (redraw_) redraw_();
  }
  const bool defaults = CheckBoxDefaultSpeichern && CheckBoxDefaultSpeichern->isChecked();
  // The live cycle is left out here and is stored by FormClose. With the default box unchecked the
  // file is written back without new values.
  SaveToolboxValues(defaults, false);
  // Clearing the box fires toggled and so VorgabewertChange, which may enable the button again.
  // The button is therefore disabled after this step, not before.
  if (CheckBoxDefaultSpeichern) CheckBoxDefaultSpeichern->setChecked(false);
  if (ButtonDatenUebernehmen) ButtonDatenUebernehmen->setEnabled(false);
}

void TQXSMLoggerForm::LeseVomDatensatz() {
  SiDeviceMethode->LogDebug("procedure TForm_" + std::string(engine_->Policy().Name()) + "_Toolbox.LeseVomDatensatz");
  // The order matters: the fields first take the controls' values, ReadParams then replaces those
  // the data set has, and the last call shows the result. An option missing in the set thus keeps
  // its present value instead of one left from an earlier set.
  for (const TQXOptionBinding& o : Options().Options()) o.SetField(o.Control());
  const bool all = ReadParams();
  Options().LeseVomDatensatz();
  TQXDevice* dev = Session().Device();
  const TQXLogMemoryStream* s = dev ? Session().Stream(dev->CurrentChannel) : nullptr;
  // The firmware of the data set shown; with none the label keeps what the logger told.
  if (s && s->ShownDataSet >= 0 && s->ShownDataSet < s->DataSetCount()) engine_->view.Version = dev->GetSWVersionStr();
  Refresh();
  if (!all && s && s->ShownDataSet > 0 && s->ShownDataSet < s->DataSetCount()) {
    TellValuesMissing(*s->DataSet[static_cast<size_t>(s->ShownDataSet)]);
    // Enabled without asking DatenChanged(), since the missing values are worth writing even when
    // the user has altered nothing.
    if (ButtonDatenUebernehmen) ButtonDatenUebernehmen->setEnabled(true);
  } else {
    VorgabewertChange();
  }
}

// The key is the set's address together with its name, so a new set that reuses an old address
// under another name is still reported. The stored pointer is only compared, not followed, and may
// outlast its set.
void TQXSMLoggerForm::TellValuesMissing(const TQXDataSet& dataSet) {
  // Once per data set: every redraw reads the values back, and the same set is not reported again.
  if (!toldMissing_.insert({&dataSet, dataSet.Name}).second) return;
  const std::string first = S(tr("Toolboxwerte im Datensatz nicht vorhanden oder unvollständig!"));
  const std::string how = S(tr("Bitte bei Bedarf vervollständigen und"));
  const std::string apply = S(tr("mit \"Übernehmen\" im Datensatz eintragen!"));
  SiDevice->LogWarning(first + " (" + dataSet.Name + ")");
  // While a session runs (a live query polls) a box would stop nobody but the user: the polling
  // goes on behind it. The main window's status bar tells it instead.
  if (engine_->SessionActive()) {
    if (auto* main = qobject_cast<QMainWindow*>(parentWidget())) main->statusBar()->showMessage(Q(first + " " + how + " " + apply));
    return;
  }
  ShowMessageBox(TMsgKind::Warning, first + "\n\r\n\r" + how + "\n\r" + apply, "Quorvix", mbOK);
}

// The loaded device's own INI file counts only when the device is of this toolbox's type; with
// another device or none, the path is built from the type name below the user's folder. Loading
// and saving both go through here and so agree on the file.
static std::string DefaultsPath(IQXReceiveContext& session, uint8_t type) {
  const TQXDevice* dev = session.Device();
  if (dev && dev->DeviceType == type && !dev->IniFileName.empty()) return dev->IniFileName;
  return session.State().UserRoot + "/Geraete/" + DeviceTypeToName(type) + ".ini";
}

void TQXSMLoggerForm::LoadToolboxValues() {
  const std::string path = DefaultsPath(Session(), type_);
  SiMethode->LogDebug("QXMain - procedure TForm_" + std::string(engine_->Policy().Name()) + "_Toolbox.LoadToolboxValues");
  SiMethode->LogDebug("INI : Lade Geräteinfos von : " + path);
  if (!std::filesystem::exists(path)) {
    ShowMessageBox(TMsgKind::Error, IDS(155) + "\n\r" + path, "Quorvix", mbOK);
    SiCommon->LogError("Fehler : Geräte-Ini-Datei nicht gefunden! " + path);
    return;
  }
  TMemIniFile ini(path);
  // The control's current value is the fallback, so a key missing in the file leaves that control
  // as it is.
  for (const TDefault& d : defaults_) d.Set(ini.ReadString(d.Section, d.Key, d.Get()));
  // Without an entry the cycle becomes index 2, which is "1 s". A changed index also reaches the
  // engine's LiveIndex through the combo box's signal.
  ComboBox_LiveZyklus->setCurrentIndex(ini.ReadInteger("ReadLiveData", "Intervall", 2));
}

void TQXSMLoggerForm::SaveToolboxValues(bool defaults, bool interval) {
  const std::string path = DefaultsPath(Session(), type_);
  SiMethode->LogDebug("QXMain - procedure TForm_" + std::string(engine_->Policy().Name()) + "_Toolbox.SaveToolboxValues");
  SiMethode->LogDebug("INI : Speichere Geräteinfos nach : " + path);
  if (!std::filesystem::exists(path)) {
    ShowMessageBox(TMsgKind::Error, IDS(155) + "\n\r" + path, "Quorvix", mbOK);
    SiCommon->LogError("Fehler : Geräte-Ini-Datei nicht gefunden! " + path);
    return;
  }
  // Made before the file is read and alive until after UpdateFile, so that reading, changing and
  // writing back form one step under the lock. Creating it later could overwrite an entry stored
  // in between.
  TFileUpdateLock lock(path);
  TMemIniFile ini(path);
  if (defaults)
    for (const TDefault& d : defaults_) ini.WriteString(d.Section, d.Key, d.Get());
  if (interval) ini.WriteInteger("ReadLiveData", "Intervall", ComboBox_LiveZyklus->currentIndex());
  ini.UpdateFile();
}

void TQXSMLoggerForm::FormShow() {
  // Done at the first show only, so that later shows keep what the user has entered. The flag is
  // set even when the file was missing, and the error box does not return with each show.
  if (!defaultsLoaded_) {
    LoadToolboxValues();
    defaultsLoaded_ = true;
  }
  TQXToolboxFrame::FormShow();
  engine_->view.Speicher = "...";
  IToolboxPort* port = ToolboxPort();
  // FormClose compares the port with this value and goes back to it. Without a port it is 0.
  engine_->RememberedPortStatus = port ? port->PortStatus() : 0;
  Refresh();
  // The settings are read when a port is chosen. The LipoWatch's live query gives way to that read;
  // any other session that runs (a read-out shown again after a hide, the UniLog's live query) is
  // not cut by it: its commands and answers would mix.
  const uint8_t st = engine_->SessionState();
  const bool givesWay = type_ != kTypeUniLog && st == smSessionLive;
  // A LipoWatch in a live query gives way and is not busy, so the settings are read; a UniLog in
  // the same state is busy and is left alone. A session in smStatusStartLogging does not hold the
  // read back either.
  const bool busy = engine_->SessionActive() && st != smStatusStartLogging && !givesWay;
  if (!busy && port && port->PortChosen()) engine_->StartReadSettings();
}

// Returns false to keep the window open, which can happen only when the user closes it. With
// releasing set, the question about the running session is skipped and Cancel in the second box no
// longer stops the close.
bool TQXSMLoggerForm::FormClose(bool releasing) {
  const bool uni = type_ == kTypeUniLog;
  SiDeviceMethode->LogDebug("procedure TForm_" + std::string(engine_->Policy().Name()) + "_Toolbox.FormClose");
  const uint8_t s = engine_->SessionState();
  // A running session: the user may go on (Abort) or keep the window (OK). The UniLog does not ask
  // during a live query.
  const bool asks = uni ? (s != smSessionLive && s != smSessionFehler) : s != smSessionFehler;
  if (!releasing && asks && engine_->SessionActive()) {
    const int a = ShowMessageBox(TMsgKind::Error,
                                 S(tr("Kommunikation ist noch aktiv!\n\r\n\rBitte erst Aktion beenden (Abbrechen)!")),
                                 "Quorvix", mbOK | mbAbort);
    if (a == mrOk) return false;
  }
  // Changed calculation values, asked only while the window is shown: the UniLog takes them over
  // as "Übernehmen" does; the LipoWatch keeps them as its defaults, not in the data set.
  bool defaults = false;
  // Yes stores the values, No drops them, and Cancel returns before anything is written. While
  // releasing, Cancel has the same effect as No.
  if (isVisible() && DatenChanged()) {
    const int a = ShowMessageBox(TMsgKind::Confirmation, S(TQXToolboxFrame::tr("Geänderte Einstellungen übernehmen ?")), S(Config().Caption),
                                 mbYes | mbNo | mbCancel);
    if (a == mrCancel && !releasing) return false;
    if (a == mrYes) {
      if (uni) DatenUebernehmen();
      else defaults = true;
    }
  }
  // For the UniLog, DatenUebernehmen has already saved checked defaults, so this call adds just
  // the live cycle. For the LipoWatch, Yes makes it write the defaults too.
  SaveToolboxValues(defaults, true);
  SaveToolboxPosition(this, SliderTransparenz);
  // The port as it was when the window was shown; an error closes it. A live query keeps its port
  // (also the LipoWatch's, which goes on after the window is closed: given back, the port would
  // stop its recording or its polls).
  IToolboxPort* port = ToolboxPort();
  if (port && s != smSessionLive) {
    if (s == smSessionFehler) port->SetPortStatus(0);
    else if (port->PortStatus() != engine_->RememberedPortStatus) {
      const int r = engine_->RememberedPortStatus;
      // Only the states 1 and 2 are restored; other remembered values become 0. If 1 was
      // remembered and the port now reports 2, it goes back to 1; a remembered 5 would give 0.
      port->SetPortStatus(r == 1 || r == 2 ? r : 0);
    }
  }
  return true;
}
