// Main window: channel and data-set choice, the displays that follow a channel switch, clearing a
// channel, the comment editors, the caption and the change marks, the layout of the live pages.
#include "QXMain.h"

#include "Session.h"
#include "GeraetPort_Form.h"
#include "platform/QtText.h"

#include "platform/Retranslate.h"
#include "controllers/QXChannelBarController.h"

#include "ChannelLogic.h"
#include "DatasetDisplay.h"
#include "DeviceUtils.h"
#include "HostServices.h"
#include "platform/LiveWidgets.h"
#include "Log.h"
#include "LogStream.h"
#include "OmniXML_INI.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "QxrFile.h"
#include "platform/ValueTable.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include <functional>

namespace {

// Null without a device or when the channel has no stream, so callers test the result. It follows
// the device's CurrentChannel, so during a channel switch it names the channel being left until
// step 4 of SwitchSettingsToKanal.
TQXLogMemoryStream* CurrentStream(const TQXSession& session) {
  TQXDevice* dev = session.Device();
  return dev ? session.Stream(dev->CurrentChannel) : nullptr;
}

// Falls back to channel 0 without a device; a caller that must tell the two cases apart has to
// test the device itself.
int CurrentChannelIndex(const TQXSession& session) {
  TQXDevice* dev = session.Device();
  return dev ? dev->CurrentChannel : 0;
}

// The layout takes edit over from its earlier parent and makes it a child of the new pane. The
// pane itself has no parent until the splitter takes it. The caption stays an untranslated literal
// so that TrText can look it up in the "TForm1" context.
QWidget* CommentPane(const char* caption, QTextEdit* edit) {
  auto* w = new QWidget;
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(2, 2, 2, 2);
  l->addWidget(TrText(new QLabel(w), "TForm1", caption));
  l->addWidget(edit);
  return w;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Controls

void TForm1::BuildChannelControls() {
  // The bar reaches the window only through these callbacks. ChannelsSwitchable is asked at call
  // time, so switching opens once InitialisierungBeendet is set, without the bar being told.
  TQXChannelBarController::TCallbacks on;
  on.ChannelsSwitchable = [this] { return session_.State().InitialisierungBeendet; };
  on.SwitchToChannel = [this](int ch) { SwitchSettingsToKanal(ch); };
  on.DataSetPicked = [this] { DatensatzComboItemClick(); };
  on.DataSetListUpdate = [this] { DatensatzStringListeUpdate(); };
  on.DataSetNameEdited = [this] { DatensatzComboKeyUp(); };
  on.DataSetDelete = [this] { DatensatzLoeschenClick(); };
  channelBar_ = std::make_unique<TQXChannelBarController>(*this, std::move(on));
  // The data-set list shows the mark of a set without a name in the active language.
  tx_->Add([this] {
    // Before the first activation has finished there is no list to renew. ListChanged has to be
    // raised here because DatensatzStringListeUpdate refills the names only when it is set.
    TQXLogMemoryStream* s = session_.State().InitialisierungBeendet ? CurrentStream(session_) : nullptr;
    if (!s) return;
    s->Info.ListChanged = true;
    DatensatzStringListeUpdate();
  });

  // Comments of the recording and of the data set.
  auto* dock = new QDockWidget(this);
  tx_->Add([=, this] { dock->setWindowTitle(tr("Kommentar")); });
  // Qt's saveState and restoreState recognise a dock by its object name, so a renamed dock loses
  // its stored place.
  dock->setObjectName("DockKommentar");
  auto* split = new QSplitter(Qt::Vertical, dock);
  RTFEdit_FileComment = new QTextEdit(split);
  RTFEdit_FileComment->setObjectName("RTFEdit_FileComment");
  // Comments are read back with toPlainText, so pasted formatting is refused at once instead of
  // being shown and then lost.
  RTFEdit_FileComment->setAcceptRichText(false);
  RTFEdit_DatasetComment = new QTextEdit(split);
  RTFEdit_DatasetComment->setObjectName("RTFEdit_DatasetComment");
  RTFEdit_DatasetComment->setAcceptRichText(false);
  // Filling an editor blocks its signals: only typing reaches these.
  connect(RTFEdit_FileComment, &QTextEdit::textChanged, this, [this] { RTFEdit_FileCommentChange(); });
  connect(RTFEdit_DatasetComment, &QTextEdit::textChanged, this, [this] { RTFEdit_DatasetCommentChange(); });
  split->addWidget(CommentPane(QT_TR_NOOP("Datei"), RTFEdit_FileComment));
  split->addWidget(CommentPane(QT_TR_NOOP("Datensatz"), RTFEdit_DatasetComment));
  dock->setWidget(split);
  addDockWidget(Qt::RightDockWidgetArea, dock);

  // Change marks of the status bar.
  StatusPanelViewModified = new QLabel(this);
  StatusPanelViewModified->setObjectName("StatusPanelViewModified");
  StatusPanelViewModified->setMinimumWidth(16);
  StatusPanelDataModified = new QLabel(this);
  StatusPanelDataModified->setObjectName("StatusPanelDataModified");
  StatusPanelDataModified->setMinimumWidth(16);
  statusBar()->addPermanentWidget(StatusPanelViewModified);
  statusBar()->addPermanentWidget(StatusPanelDataModified);

  // The live pages are laid out by SetEchtZeitSize whenever they change size.
  for (int page : {pgAnalog, pgBigLetter}) {
    QWidget* w = MainPages->widget(page);
    // A layout would move the gauges and digits again after SetEchtZeitSize has placed them.
    // Deleting it leaves the child widgets alive, and deleting null does nothing.
    delete w->layout();
    new TEventHook(w, QEvent::Resize, [this] { SetEchtZeitSize(); });
  }

  // The handler is kept outside the window and may be called after the window is gone. The
  // QPointer is null by then and the handler answers false, as it does before the first activation
  // has finished.
  QPointer<TForm1> self(this);
  // The caption follows the recording's state once the first activation has finished.
  SetCaptionUpdateHandler([self] {
    if (!self || !self->session_.State().InitialisierungBeendet) return false;
    self->Caption_Update();
    return true;
  });
}

// ---------------------------------------------------------------------------------------------
// Channel selection

TQXChannelBarController& TForm1::ChannelBar() const { return *channelBar_; }

// This and the next three forward to channelBar_ without a test, so BuildChannelControls must have
// run before them.
void TForm1::FillKanalCombo(int channelCount) { channelBar_->FillChannels(channelCount); }
void TForm1::KanalComboItemClick() { channelBar_->ChannelPicked(); }
void TForm1::KanalZurueckClick() { channelBar_->ChannelBackClick(); }
void TForm1::KanalVorClick() { channelBar_->ChannelForwardClick(); }

// Makes ch (0-based, shown 1-based in the log) the current channel. The order matters: the
// displays change while CurrentChannel still names the old channel, because they save its state;
// the data-set list changes afterwards, because it reads the new channel through CurrentStream.
void TForm1::SwitchSettingsToKanal(int ch) {
  auto track = SiMethode->TrackMethod("QXMain - procedure TForm1.SwitchSettingsToKanal");
  TQXDevice* dev = session_.Device();
  if (!dev || ch < 0 || ch >= kChannelCount) {
    SiMethode->LogWarning("SwitchSettingsToKanal: kein Gerät oder Kanal ungültig (" + std::to_string(ch + 1) + ")");
    return;
  }
  // This memory is shared with DatensatzComboItemClick, which compares its
  // LastDataSetChangeChannel with the current channel. That field is left alone here and so still
  // names the channel of the last data-set display when step 8 runs.
  TChannelSwitchMemory& mem = ChannelSwitchMemory();
  // 1.
  if (ChannelSwitchSkipped(ch, dev->CurrentChannel, dev->DeviceType, session_.State().GrafikKanal, mem)) {
    SiMethode->LogMessage("SwitchSettingsToKanal --> keine Umschaltung");
    return;
  }
  // 2. The data set in display of the channel being left.
  if (TQXLogMemoryStream* left = session_.Stream(dev->CurrentChannel))
    left->ShownDataSet = channelBar_->DataSetCombo->count() > 0 ? channelBar_->DataSetCombo->currentIndex() : -1;
  // 3.
  SwitchDisplaysToKanal(ch);
  // Comes after the displays because the table is set up only when GrafikKanal is already ch + 1,
  // which SwitchGrafikToKanal sees to. For ch = 2 GrafikKanal must be 3.
  SetTabelleToKanal(ch);
  // 4.
  dev->CurrentChannel = static_cast<uint8_t>(ch);
  session_.State().ShownChannel = ch;
  channelBar_->ShowChannel(ch);
  // 5.
  TQXLogMemoryStream* s = session_.Stream(ch);
  // The remembered data set and the change flag are read before the refill: the flag is forced two
  // steps later, and DatensatzStringListeUpdate ends by overwriting ShownDataSet with the list's
  // index. Below, c is that new value.
  const int b = s ? s->ShownDataSet : -1;
  const bool f = s && s->Info.ListChanged;
  // 6.
  DatensatzListeClear();
  // The list has just been emptied. Without the forced flag a channel whose names had not changed
  // would keep an empty list.
  if (s) s->Info.ListChanged = true;
  DatensatzStringListeUpdate();
  // 7.
  const int c = s ? s->ShownDataSet : -1;
  const int idx =
      DataSetAfterChannelSwitch(b, c, f, session_.Settings().CheckBox_ShowAktDataSet, DatensatzGetNamenCount());
  // 8.
  DatensatzNeuAnzeigeIdx(idx);
  // Reads the current stream, so it has to follow step 4; earlier it would show the file name and
  // change marks of the channel just left.
  Caption_Update();
  // 9. "Speichern" is always usable: a recording without a file name is saved as "Speichern
  // unter" does; a disabled entry lost Ctrl+S for new and recovered recordings.
  // 10. (the device may have been replaced by a hook on the way)
  mem.ForcedSwitchPending = false;
  if (TQXDevice* d = session_.Device()) mem.LastDeviceType = d->DeviceType;
}

// Call this while CurrentChannel still names the old channel. SwitchMemoToKanal stores the
// editor's text into that channel's stream and does nothing when ch is already current, so a late
// call would lose the old comment and leave it on screen.
void TForm1::SwitchDisplaysToKanal(int ch) {
  MainLiveDisplays().DropTexts();  // texts of the channel shown before
  SetGaugesToKanal(ch);
  SetBigLetterToKanal(ch);
  SwitchGrafikToKanal(ch);
  SwitchMemoToKanal(ch);
  RefreshLiveDisplays();
}

void TForm1::SetGaugesToKanal(int ch) {
  TQXDevice* dev = session_.Device();
  if (!dev || ch < 0 || ch >= kChannelCount) return;
  LiveDisplays& live = MainLiveDisplays();
  const TQXDataInfo& info = dev->DataInfo[static_cast<size_t>(ch)];
  for (int n = 1; n <= 4; ++n) {
    // Gauges are numbered from 1 and their widgets from 0: gauge 4 is Gauges[3]. A gauge without a
    // widget is passed over.
    if (!live_->Gauges[static_cast<size_t>(n - 1)]) continue;
    const TGaugeSetup g = GaugeSetupFor(info, n);
    if (!g.Valid) {
      SiMethode->LogWarning("SetGaugesToKanal: Gauge" + std::to_string(n) + " ohne Wertvorgabe");
      // The model keeps its former caption and scale in this case; the other gauges are still set.
      continue;
    }
    TGaugeModel& m = live.Gauge(n);
    m.Caption = g.Caption;
    m.Caption2.clear();
    m.ScaleMin = g.Min;
    m.ScaleMax = g.Max;
    m.Unit = g.Unit;
  }
  live.Touch();
}

void TForm1::SetBigLetterToKanal(int ch) {
  TQXDevice* dev = session_.Device();
  if (!dev || ch < 0 || ch >= kChannelCount) return;
  LiveDisplays& live = MainLiveDisplays();
  const TQXDataInfo& info = dev->DataInfo[static_cast<size_t>(ch)];
  // Three digit displays with the same shift as the gauges: text 1 belongs to Digits[0].
  for (int n = 1; n <= 3; ++n) {
    if (!live_->Digits[static_cast<size_t>(n - 1)]) continue;
    live.LCDText(n).Text = BigLetterTextFor(info, n);
  }
  live.Touch();
}

void TForm1::SwitchGrafikToKanal(int ch) {
  const int cur = CurrentChannelIndex(session_);
  SiMethode->LogMessage("SwitchGrafikToKanal von Kanal : " + std::to_string(cur + 1));
  SiMethode->LogMessage("SwitchGrafikToKanal zu Kanal  : " + std::to_string(ch + 1));
  if (!GrafikSwitchNeeded(ch, cur, session_.State().GrafikKanal)) {
    SiMethode->LogMessage("--> keine Umschaltung");
    return;
  }
  // Measuring ends and the shown set's chart settings are stored while the chart still holds the
  // old channel. Once GrafikKanal has changed and GrafikClear has rebuilt the chart, those
  // settings could no longer be taken from it.
  hooks_.Concerns->MessenAus();
  hooks_.Chart->SaveShownChartToDataSet();
  // GrafikKanal counts from 1 while ch counts from 0: channel 0 is stored as 1.
  session_.State().GrafikKanal = ch + 1;
  hooks_.Chart->GrafikClear(ch, true);
  // The value label shows or hides as before.
  const bool on = GrafikLabelWerteAnzeigen->isChecked();
  {
    // Qt emits toggled only on a real change. Checked, for example, is first turned off with
    // signals blocked and then on again unblocked, so the handlers run once with the old state and
    // apply it to the rebuilt chart.
    const QSignalBlocker block(GrafikLabelWerteAnzeigen);
    GrafikLabelWerteAnzeigen->setChecked(!on);
  }
  GrafikLabelWerteAnzeigen->setChecked(on);
  FloatPanel->setVisible(on);
}

void TForm1::SwitchMemoToKanal(int ch) {
  const int cur = CurrentChannelIndex(session_);
  if (ch == cur) return;
  // The editor is the only place holding unsaved typing, so its text goes into the old channel's
  // stream before ShowFileComment replaces it. A new channel without a stream gets an empty
  // editor.
  if (TQXLogMemoryStream* s = session_.Stream(cur)) s->Info.Comment = FileCommentRtf();
  TQXLogMemoryStream* to = session_.Stream(ch);
  ShowFileComment(to ? to->Info.Comment : Bytes());
}

void TForm1::SetTabelleToKanal(int ch) {
  TQXDevice* dev = session_.Device();
  // The table belongs to the channel in the chart, so another channel, or one beyond the device's
  // channel count, leaves it untouched.
  if (!dev || ch + 1 != session_.State().GrafikKanal || ch > ChannelCountOf(dev->GetMaxKanal()) - 1) return;
  const int count = std::max(0, static_cast<int>(dev->DatenelementeAnzahl(ch)));
  const std::vector<TTableHeader> headers = TableHeaders(dev->DataInfo[static_cast<size_t>(ch)], count);
  // Keeps the table from painting half-built columns. Every way out below this line must reach the
  // call that turns updates on again.
  DatenTabelle->setUpdatesEnabled(false);
  TQXValueTableModel& model = DatenTabelle->Model();
  model.Clear();
  // The columns must exist before the loop gives them headers and widths.
  model.SetColCount(count);
  model.SetPositionColumns(PositionColumns(*dev));
  const QFontMetrics fm(DatenTabelle->font());
  for (int i = 0; i < count; ++i) {
    const TTableHeader& h = headers[static_cast<size_t>(i)];
    model.SetHeader(i, h.Text);
    // A header text 40 pixels wide with an ExtraWidth of 10 gives a column of 50 pixels, measured
    // in the table's own font.
    DatenTabelle->setColumnWidth(i, fm.horizontalAdvance(Q(h.Text)) + h.ExtraWidth);
  }
  DatenTabelle->setUpdatesEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// Data-set list

void TForm1::DatensatzListeClear() { channelBar_->ClearDataSets(); }

void TForm1::DatensatzListeFuellen(const std::vector<std::string>& names) { channelBar_->FillDataSets(names); }

// Clears the list and fills it anew, so the selection does not survive. Callers read the index
// beforehand and set it again through SelectionAfterRefill.
void TForm1::RefillDatensatzNamen() {
  TQXLogMemoryStream* s = CurrentStream(session_);
  if (!s) return;
  TStringList names;
  DatensatzListeClear();
  LogStream_DatensatzNamenToStringList(*s, &names);
  channelBar_->SetDataSetNames(names);
}

void TForm1::DatensatzComboDropDown() {
  auto track = SiMethode->TrackMethod("TForm1.DatensatzComboPopup");
  SiUseractions->LogMessage("QXMain - procedure TForm1.DatensatzComboPopup");
  // Data sets split off since the last refresh appear in the list.
  DatensatzStringListeUpdate();
}

// Brings the list up to date with the current stream. Pending records are split first so that a
// refill already contains the new sets; the names are refilled only when ListChanged is set.
void TForm1::DatensatzStringListeUpdate() {
  TQXLogMemoryStream* s = CurrentStream(session_);
  if (!s) return;
  const int a = channelBar_->DataSetCombo->currentIndex();
  if (s->Info.SplitPending) hooks_.Chart->DatensatzUpdate(*s);
  if (s->Info.ListChanged) {
    RefillDatensatzNamen();
    DatensatzSetIdx(SelectionAfterRefill(a, channelBar_->DataSetCombo->count()));
    channelBar_->UpdateDataSetArrows();
  }
  // Runs even when nothing was refilled. A caller that needs the previously shown set must read
  // ShownDataSet before calling.
  s->ShownDataSet = channelBar_->DataSetCombo->currentIndex();
}

int TForm1::DatensatzGetNamenCount() const { return channelBar_->DataSetCount(); }

void TForm1::DatensatzSetIdx(int index) { channelBar_->SelectDataSet(index); }

int TForm1::Get_DataSetIndex_Selected() const { return channelBar_->SelectedDataSet(); }

void TForm1::SaveShowAktDataSet(bool on) {
  session_.Settings().CheckBox_ShowAktDataSet = on;
  WriteSettingsNow();
}

// Shows the set selected in the list; code that changes the selection also ends here through
// DatensatzNeuAnzeige. The set on display so far is known from ShownDataSet, so that field must
// still hold the old index on entry.
void TForm1::DatensatzComboItemClick() {
  TQXLogMemoryStream* s = CurrentStream(session_);
  if (!s) return;
  TChannelSwitchMemory& mem = ChannelSwitchMemory();
  const int ch = CurrentChannelIndex(session_);
  // 1.
  const int shown = s->ShownDataSet;
  const int count = channelBar_->DataSetCombo->count();
  // -1 stands for no data set; an empty list gives it whatever index the combo box reports.
  const int sel = count > 0 ? channelBar_->DataSetCombo->currentIndex() : -1;
  // 2.
  if (sel >= 0 && sel != shown && ch == mem.LastDataSetChangeChannel) {
    // Only for a change within one channel. After a channel switch LastDataSetChangeChannel still
    // names the other channel, and SwitchGrafikToKanal is the one that takes these two steps. They
    // precede step 6 because the chart still shows the old set.
    hooks_.Concerns->MessenAus();
    hooks_.Chart->SaveShownChartToDataSet();
  }
  // 3.
  SiMethode->LogMessage("Datensatzindex : " + std::to_string(sel));
  mem.LastDataSetChangeChannel = static_cast<uint8_t>(ch);
  // 4.
  if (sel < 0 || channelBar_->DataSetCombo->currentText().isEmpty()) {
    SiMethode->LogMessage("--> keine Aktion");
    // With nothing to show, following the newest set is switched on, since ShowNewestDataSet would
    // otherwise ignore the first set that arrives.
    if (!session_.Settings().CheckBox_ShowAktDataSet) SaveShowAktDataSet(true);
    return;
  }
  // 5.
  switch (ShowAktAfterDataSetChange(session_.State().PortStatus == 2, shown, sel, count,
                                    session_.Settings().CheckBox_ShowAktDataSet)) {
    // The settings are written only when the choice really changes; None leaves both the value and
    // the file alone.
    case TShowAktChange::Uncheck: SaveShowAktDataSet(false); break;
    case TShowAktChange::Check: SaveShowAktDataSet(true); break;
    case TShowAktChange::None: break;
  }
  // 6.
  channelBar_->UpdateDataSetArrows();
  // From here on sel counts as the shown set, so a repeated call with the same selection redraws
  // without running step 2 again.
  s->ShownDataSet = sel;
  // 7.
  hooks_.Chart->GrafikNeuanzeige();
  SiMethode->LogMessage("Chart Repaint -> DS Change !");
  hooks_.Chart->SetChartAutoRepaint(true);
  hooks_.Chart->CheckAxisWidth();
  hooks_.Chart->RepaintChart();
  // 8.
  if (hooks_.Web->WebServerRunning()) hooks_.Web->UpdateWebPage();
}

void TForm1::DatensatzComboKeyUp() {
  TQXLogMemoryStream* s = CurrentStream(session_);
  if (!s) return;
  const int d = s->ShownDataSet;
  if (d < 0 || d >= s->DataSetCount()) return;
  const std::string text = S(channelBar_->DataSetCombo->currentText());
  TQXDataSet& ds = *s->DataSet[static_cast<size_t>(d)];
  // Keys that leave the text as it is, such as the cursor keys, must not mark the recording as
  // changed. Comparing with the shown name rather than ds.Name also keeps the mark of an unnamed
  // set from being stored as its name.
  if (text == LogStream_DatensatzNameShown(ds)) return;
  ds.Name = text;
  s->Info.SetDataModified(true);
  s->Info.ListChanged = true;
  // The refill puts the item's text back into the edit field; the cursor stays where it was.
  const int cursor = channelBar_->DataSetCombo->lineEdit()->cursorPosition();
  DatensatzStringListeUpdate();
  channelBar_->DataSetCombo->lineEdit()->setCursorPosition(cursor);
}

void TForm1::DatensatzZurueckClick() { channelBar_->DataSetBackClick(); }

void TForm1::DatensatzVorClick() { channelBar_->DataSetForwardClick(); }

void TForm1::DatensatzNeuAnzeige() { DatensatzComboItemClick(); }

void TForm1::DatensatzNeuAnzeigeIdx(int index) {
  // The index travels through the list: DatensatzComboItemClick takes no argument and reads the
  // selection, so it has to be set first.
  DatensatzSetIdx(index);
  DatensatzNeuAnzeige();
}

// The first argument is ignored; the index applies to the current channel's list.
void TForm1::ShowDataSet(int, int index) { DatensatzNeuAnzeigeIdx(index); }

void TForm1::ShowImported() {
  DatensatzLetztenNeuAnzeigen();
  RefreshLiveDisplays();
}

void TForm1::ShowNewestDataSet(int) {
  // A user who has picked an older set keeps it in view; only with the setting on does the display
  // move to the newest one.
  if (!session_.Settings().CheckBox_ShowAktDataSet) return;
  MessenAus();
  DatensatzLetztenNeuAnzeigen();
}

// True only on the first two pages (index 0 or 1) of a window that is not minimized; page 2
// already answers false, and so does a window without pages.
bool TForm1::DisplayRefreshAllowed() { return MainPages && MainPages->currentIndex() <= 1 && !isMinimized(); }

// Unlike DatensatzStringListeUpdate this splits and refills without asking the flags, then shows
// the last set: with 5 sets that is index 4. It does not write ShownDataSet itself, so
// DatensatzComboItemClick can still tell that the set changes and store the old one's chart
// settings.
void TForm1::DatensatzLetztenNeuAnzeigen() {
  TQXLogMemoryStream* s = CurrentStream(session_);
  if (!s) return;
  s->Info.ListChanged = true;
  hooks_.Chart->DatensatzUpdate(*s);
  const int a = channelBar_->DataSetCombo->currentIndex();
  RefillDatensatzNamen();
  DatensatzSetIdx(SelectionAfterRefill(a, channelBar_->DataSetCombo->count()));
  channelBar_->UpdateDataSetArrows();
  const int count = channelBar_->DataSetCombo->count();
  if (count >= 1) {
    DatensatzNeuAnzeigeIdx(count - 1);
    if (session_.Settings().CheckBox_AutoGrafik) SwitchView(pgGrafik);
  }
}

void TForm1::DatensatzLoeschenClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.DatensatzLoeschenClick");
  // A command that changes the channel's records follows the file commands while the device
  // transfers stored data: refused before it asks.
  if (Files && Files->RefusedDuringTransfer()) return;
  if (ShowMessageBox(TMsgKind::Confirmation, tr("Datensatz löschen ?").toUtf8().toStdString(), "Quorvix", mbYes | mbNo) !=
      mrYes)
    return;
  // Fetched only after the question is answered, so the deletion works on the channel that is
  // current then.
  TQXLogMemoryStream* s = CurrentStream(session_);
  if (!s) return;
  SiUseractions->LogMessage("ButtonTabelleDatasetRemoveClick -> Datensatz löschen  ");
  ShowDatasetComment({});
  // No rebuild is asked for because the redisplay at the end draws the chart again.
  hooks_.Chart->GrafikClear(CurrentChannelIndex(session_), false);
  LogStream_DatensatzLoeschen(*s, channelBar_->DataSetCombo->currentIndex());
  // This also sets ShownDataSet to the list's new index. The redisplay below then finds selection
  // and shown set equal and skips storing chart settings, which would otherwise put the deleted
  // set's look into its neighbour.
  DatensatzStringListeUpdate();
  DatensatzNeuAnzeige();
}

void TForm1::CheckBoxKomplettGrafikClick() { DatensatzNeuAnzeige(); }

// ---------------------------------------------------------------------------------------------
// Clearing a channel

bool TForm1::ClearDataStream_Kanal(int ch) {
  auto track = SiMethode->TrackMethod("QXMain - procedure TForm1.ClearDataStream_Kanal");
  // An invalid channel has nothing to clear and counts as done. False is kept for one case, the
  // refusal by SaveChangedStreams, where the channel stays as it was.
  if (ch < 0 || ch >= kChannelCount) return true;
  TQXDevice* dev = session_.Device();
  // 1.
  if (!hooks_.Port->SaveChangedStreams(dev, ch)) {
    SiMethode->LogMessage("ClearDataStream_Kanal --> abgebrochen");
    return false;
  }
  // A reference to the session's own pointer, not a copy: LogStream_Clear receives it, and the
  // later lines work on whatever it holds after that. RecordEnabled stays 0 from here to the last
  // step, so that the stream is set up again before recording is enabled.
  auto& slot = session_.Streams()[static_cast<size_t>(ch)];
  // 2.
  if (slot) slot->RecordEnabled = 0;
  // 3.
  ShowFileComment({});
  // Both editors are emptied with their signals blocked; otherwise the change handlers would mark
  // the channel as modified just by clearing it.
  ShowDatasetComment({});
  // 4.
  LogStream_Clear(slot);
  // The header needs the port's description even without a device; the name is then empty and the
  // other values still come from DevicePortSettings.
  TQXPortSettings port;
  port.Name = dev ? dev->ComPort : std::string();
  port.BaudRate = DevicePortSettings().BaudRate;
  port.DataBits = DevicePortSettings().DataBits;
  port.StopBits = DevicePortSettings().StopBits;
  port.Parity = DevicePortSettings().Parity;
  LogStream_WriteHeader(*slot, session_.Device(), cfg_.VersionText, port);
  // 5. ("Speichern" stays usable: without a file name it asks for one.)
  Caption_Update();
  DatensatzListeClear();
  channelBar_->DataSetBack->setEnabled(false);
  channelBar_->DataSetForward->setEnabled(false);
  // 6.
  DatenTabelle->Model().Clear();
  hooks_.Chart->GrafikClear(ch, true);
  // 7.-8.
  LiveDisplays& live = MainLiveDisplays();
  // The old texts are dropped before the zero texts are set, so that the drop cannot take the new
  // ones with it.
  live.DropTexts();
  live.LCDText(1).Text = "0.000";
  live.LCDText(2).Text = "0.000";
  live.LCDText(3).Text = "0";
  live.LiveDatenGrid.SetRowCount(2);
  // Blanks a 2 by 2 area; the column test keeps the loop inside a grid that has fewer than two
  // columns.
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c)
      if (c < live.LiveDatenGrid.ColCount()) live.LiveDatenGrid.SetCell(c, r, "");
  live.LipoZellanzeige.Clear();
  live.Touch();
  RefreshLiveDisplays();
  // 9.
  if (TQXDevice* d = session_.Device()) d->InitValues(static_cast<uint8_t>(ch));
  // 10.
  hooks_.Chart->FindAnnotations();
  // 11.
  slot->RecordEnabled = 1;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Caption, change marks, menu buttons

void TForm1::Caption_Update() {
  // Without a stream the file name is empty and all three change flags count as false, so the
  // title and both marks are still renewed. Without a settings file changes are not ignored.
  TQXLogMemoryStream* s = CurrentStream(session_);
  const bool ignoreAll = SettingsFile && SettingsFile->ReadBool("Ignore_Changes", "All", false);
  const std::string file = s ? s->Info.FileName : std::string();
  setWindowTitle(Q(CaptionText(cfg_.VersionText, file, s && s->Info.Modified, ignoreAll)));
  StatusPanelViewModified->setText(Q(ViewModifiedMark(s && s->Info.ViewModified)));
  StatusPanelDataModified->setText(Q(DataModifiedMark(s && s->Info.DataModified)));
}

void TForm1::ResetMenuButtons() { SiMethode->LogMessage("QXMain - procedure TForm1.ResetMenuButtons"); }

// ---------------------------------------------------------------------------------------------
// Comment editors

Bytes TForm1::FileCommentRtf() const {
  // The editor holds plain text only. The bytes last shown and the document's modified flag go
  // along with it, because the text alone cannot tell an untouched comment from an edited one.
  return CommentBytesFromEditor(fileCommentShown_, RTFEdit_FileComment->document()->isModified(),
                                S(RTFEdit_FileComment->toPlainText()));
}

void TForm1::ShowFileComment(const Bytes& rtf) {
  const QSignalBlocker block(RTFEdit_FileComment);
  fileCommentShown_ = rtf;
  RTFEdit_FileComment->setPlainText(Q(CommentTextForEditor(rtf)));
  // Cleared after the text is set, so that only later typing counts as an edit for FileCommentRtf.
  RTFEdit_FileComment->document()->setModified(false);
}

Bytes TForm1::DatasetCommentRtf() const {
  return CommentBytesFromEditor(datasetCommentShown_, RTFEdit_DatasetComment->document()->isModified(),
                                S(RTFEdit_DatasetComment->toPlainText()));
}

void TForm1::RTFEdit_FileCommentChange() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.RTF_FileCommentChange");
  // Only the mark is set here. The text stays in the editor until it is fetched through
  // FileCommentRtf, as SwitchMemoToKanal does.
  if (TQXLogMemoryStream* s = CurrentStream(session_)) s->Info.SetDataModified(true);
}

void TForm1::RTFEdit_DatasetCommentChange() {
  TQXLogMemoryStream* s = CurrentStream(session_);
  // Typing without a valid set changes nothing that could be saved: with 3 sets only the indexes 0
  // to 2 set the mark, and -1 does not.
  if (s && s->ShownDataSet >= 0 && s->ShownDataSet < s->DataSetCount()) s->Info.SetDataModified(true);
}

// Works as ShowFileComment does: the bytes are remembered beside the plain text so that
// DatasetCommentRtf can hand both on.
void TForm1::ShowDatasetComment(const Bytes& rtf) {
  const QSignalBlocker block(RTFEdit_DatasetComment);
  datasetCommentShown_ = rtf;
  RTFEdit_DatasetComment->setPlainText(Q(CommentTextForEditor(rtf)));
  RTFEdit_DatasetComment->document()->setModified(false);
}

// ---------------------------------------------------------------------------------------------
// Live pages

void TForm1::SetEchtZeitSize() {
  // Sizes come from the page, not the window. A resize of either live page places the widgets of
  // both, each by its own page's size; missing widgets are passed over.
  QWidget* page = MainPages->widget(pgAnalog);
  const auto r = GaugeLayout(page->width(), page->height());
  for (size_t i = 0; i < 4; ++i)
    if (TGaugeWidget* g = live_->Gauges[i]) g->setGeometry(r[i].Left, r[i].Top, r[i].Width, r[i].Height);
  BigLetters_Resize();
}

void TForm1::BigLetters_Resize() {
  QWidget* page = MainPages->widget(pgBigLetter);
  const auto r = BigLetterLayout(page->width(), page->height());
  for (size_t i = 0; i < 3; ++i)
    if (TBigDigitWidget* d = live_->Digits[i]) d->setGeometry(r[i].Left, r[i].Top, r[i].Width, r[i].Height);
}
