// The channel bar of a main window.
#include "QXChannelBarController.h"

#include "ChannelLogic.h"
#include "GeraetPort_Form.h"
#include "Log.h"
#include "platform/QtText.h"
#include "platform/Retranslate.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QSignalBlocker>
#include <QToolBar>

namespace {

// Lets a callback the window left unset be skipped; calling an empty std::function would throw
// std::bad_function_call.
void Call(const std::function<void()>& f) {
  if (f) f();
}
}  // namespace

// The watched object becomes the parent, so the hook is deleted along with it and needs no owner
// of its own.
TEventHook::TEventHook(QObject* target, QEvent::Type type, std::function<void()> f)
    : QObject(target), type_(type), f_(std::move(f)) {
  target->installEventFilter(this);
}

bool TEventHook::eventFilter(QObject*, QEvent* e) {
  // An event filter runs before the target handles the event, so f_ sees the state from before
  // that handling.
  if (e->type() == type_ && f_) f_();
  // False passes the event on; true would swallow it and the watched widget would never get it.
  return false;
}

// Builds the bar as a child of the window, then registers the texts and finally connects the
// handlers. The pointers in the header are non-owning: the widgets belong to the bar.
TQXChannelBarController::TQXChannelBarController(QMainWindow& window, TCallbacks callbacks)
    : on_(std::move(callbacks)) {
  Bar = new QToolBar(&window);
  TRetranslate* tx = RetranslateOf(Bar);
  // Local copies of the member pointers are captured here and below, so the text functions do not
  // depend on this controller.
  QToolBar* bar = Bar;
  tx->Add([bar] { bar->setWindowTitle(tr("Kanal / Datensatz")); });
  Bar->setObjectName("ToolbarKanalDatensatz");
  ChannelBack = Bar->addAction("<");
  ChannelBack->setObjectName("KanalZurueck");
  ChannelCombo = new QComboBox(Bar);
  ChannelCombo->setObjectName("KanalCombo");
  ChannelCombo->setMinimumContentsLength(8);
  Bar->addWidget(ChannelCombo);
  ChannelForward = Bar->addAction(">");
  ChannelForward->setObjectName("KanalVor");
  Bar->addSeparator();
  DataSetBack = Bar->addAction("<");
  DataSetBack->setObjectName("DatensatzZurueck");
  auto* datasets = new TDropDownComboBox(Bar);
  // This class is no QObject, so Qt cannot drop its callbacks by itself; those that capture this
  // go through guard_.
  datasets->OnDropDown = guard_.Guard([this] {
    auto track = SiMethode->TrackMethod("TForm1.DatensatzComboPopup");
    SiUseractions->LogMessage("QXMain - procedure TForm1.DatensatzComboPopup");
    // Data sets split off since the last refresh appear in the list.
    Call(on_.DataSetListUpdate);
  });
  DataSetCombo = datasets;
  DataSetCombo->setObjectName("DatensatzCombo");
  // Must come before lineEdit() is used at the end of the constructor, since a combo box that is
  // not editable has none.
  DataSetCombo->setEditable(true);
  // Otherwise Enter in the edit field would add the typed text as a new entry and the indexes
  // would no longer match the data sets.
  DataSetCombo->setInsertPolicy(QComboBox::NoInsert);
  DataSetCombo->setMinimumContentsLength(28);
  Bar->addWidget(DataSetCombo);
  DataSetForward = Bar->addAction(">");
  DataSetForward->setObjectName("DatensatzVor");
  // Created without a caption; the text function below supplies it.
  DataSetDelete = Bar->addAction(QString());
  DataSetDelete->setObjectName("DatensatzLoeschen");
  QComboBox* channels = ChannelCombo;
  QAction *chBack = ChannelBack, *chForward = ChannelForward, *dsBack = DataSetBack, *dsForward = DataSetForward,
          *dsDelete = DataSetDelete;
  tx->Add([=] {
    chBack->setToolTip(tr("Kanal zurück"));
    channels->setToolTip(tr("Kanal umschalten"));
    // Renames the entries in place, which keeps count and selection. Index 0 becomes "Kanal 1",
    // index 3 "Kanal 4".
    for (int i = 0; i < channels->count(); ++i) channels->setItemText(i, tr("Kanal %1").arg(i + 1));
    chForward->setToolTip(tr("Kanal vor"));
    dsBack->setToolTip(tr("Datensatz zurückblättern"));
    datasets->setToolTip(tr("Datensatz umschalten"));
    dsForward->setToolTip(tr("Datensatz vorblättern"));
    dsDelete->setText(tr("Datensatz löschen"));
  });
  window.addToolBar(Qt::TopToolBarArea, Bar);
  // Nothing is listed yet, so there is nowhere to step; FillChannels and FillDataSets set the
  // arrows later.
  for (QAction* a : {ChannelBack, ChannelForward, DataSetBack, DataSetForward}) a->setEnabled(false);

  // currentIndexChanged also fires when code changes the selection, so the methods below block the
  // combo's signals whenever they set it themselves.
  QObject::connect(ChannelCombo, &QComboBox::currentIndexChanged, guard_.Context(), [this](int) { ChannelPicked(); });
  QObject::connect(ChannelBack, &QAction::triggered, guard_.Context(), [this] { ChannelBackClick(); });
  QObject::connect(ChannelForward, &QAction::triggered, guard_.Context(), [this] { ChannelForwardClick(); });
  // Every change of the selection in code is made silently; a pick by the user runs the handler.
  QObject::connect(DataSetCombo, &QComboBox::activated, guard_.Context(), [this](int) { Call(on_.DataSetPicked); });
  QObject::connect(DataSetBack, &QAction::triggered, guard_.Context(), [this] { DataSetBackClick(); });
  QObject::connect(DataSetForward, &QAction::triggered, guard_.Context(), [this] { DataSetForwardClick(); });
  QObject::connect(DataSetDelete, &QAction::triggered, guard_.Context(), [this] { Call(on_.DataSetDelete); });
  // Fires on each key release, including keys that leave the text unchanged. A typed character is
  // already in the field by then, as it is inserted on the key press.
  new TEventHook(DataSetCombo->lineEdit(), QEvent::KeyRelease, guard_.Guard([this] { Call(on_.DataSetNameEdited); }));
}

// ---------------------------------------------------------------------------------------------
// Channels

void TQXChannelBarController::UpdateChannelArrows() {
  const TArrowState a = ArrowButtons(ChannelCombo->currentIndex(), ChannelCombo->count());
  ChannelBack->setEnabled(a.Back);
  ChannelForward->setEnabled(a.Forward);
}

void TQXChannelBarController::FillChannels(int channelCount) {
  {
    // Without the block, clearing and refilling would run ChannelPicked and switch channels. The
    // inner scope ends it before the arrows are set.
    const QSignalBlocker block(ChannelCombo);
    ChannelCombo->clear();
    // The length of KanalListe decides how many entries appear, not channelCount directly.
    const int n = static_cast<int>(KanalListe(channelCount).size());
    for (int i = 0; i < n; ++i) ChannelCombo->addItem(tr("Kanal %1").arg(i + 1));
    ChannelCombo->setCurrentIndex(0);
  }
  UpdateChannelArrows();
}

void TQXChannelBarController::ChannelPicked() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.KanalComboItemClick");
  // A missing ChannelsSwitchable counts as permission. Index -1 means that nothing is selected and
  // must not reach the callback.
  if ((!on_.ChannelsSwitchable || on_.ChannelsSwitchable()) && ChannelCombo->currentIndex() >= 0 && on_.SwitchToChannel)
    on_.SwitchToChannel(ChannelCombo->currentIndex());
  UpdateChannelArrows();
}

void TQXChannelBarController::StepChannel(int delta) {
  const int i = ChannelCombo->currentIndex();
  const int to = i + delta;
  // With four channels and index 3, a step of 1 gives 4 and is refused. The test of i is needed
  // too: from -1 a step forward would give 0 and look valid.
  if (i >= 0 && to >= 0 && to < ChannelCombo->count()) {
    {
      // Keeps ChannelPicked from running, which would switch a second time besides the direct call
      // below.
      const QSignalBlocker block(ChannelCombo);
      ChannelCombo->setCurrentIndex(to);
    }
    if (on_.SwitchToChannel) on_.SwitchToChannel(to);
  }
  UpdateChannelArrows();
}

void TQXChannelBarController::ShowChannel(int ch) {
  {
    const QSignalBlocker block(ChannelCombo);
    // An index past the end clears the selection: with four channels, 4 gives -1.
    ChannelCombo->setCurrentIndex(ch < ChannelCombo->count() ? ch : -1);
  }
  UpdateChannelArrows();
}

void TQXChannelBarController::ChannelBackClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.KanalZurueckClick");
  StepChannel(-1);
}

void TQXChannelBarController::ChannelForwardClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.KanalVorClick");
  StepChannel(1);
}

// ---------------------------------------------------------------------------------------------
// Data sets

void TQXChannelBarController::UpdateDataSetArrows() {
  // Depends on the current index and count, so it has to follow any change to either.
  const TArrowState a = ArrowButtons(DataSetCombo->currentIndex(), DataSetCombo->count());
  DataSetBack->setEnabled(a.Back);
  DataSetForward->setEnabled(a.Forward);
}

void TQXChannelBarController::ClearDataSets() {
  const QSignalBlocker block(DataSetCombo);
  DataSetCombo->clear();
}

void TQXChannelBarController::SetDataSetNames(const std::vector<std::string>& names) {
  ClearDataSets();
  // A second block is needed because the one in ClearDataSets ended when that method returned.
  const QSignalBlocker block(DataSetCombo);
  for (const std::string& n : names) DataSetCombo->addItem(Q(n));
}

void TQXChannelBarController::FillDataSets(const std::vector<std::string>& names) {
  SetDataSetNames(names);
  // An empty list has no entry 0, so -1 is selected.
  SelectDataSet(names.empty() ? -1 : 0);
  UpdateDataSetArrows();
}

void TQXChannelBarController::SelectDataSet(int index) {
  const QSignalBlocker block(DataSetCombo);
  // Any index outside the list, negative or too large, ends as -1, so callers need not check it
  // first.
  DataSetCombo->setCurrentIndex(index >= 0 && index < DataSetCombo->count() ? index : -1);
}

int TQXChannelBarController::SelectedDataSet() const { return DataSetCombo->currentIndex(); }

int TQXChannelBarController::DataSetCount() const { return DataSetCombo->count(); }

void TQXChannelBarController::ShowDataSet(int index) {
  SelectDataSet(index);
  // Selecting in code does not emit activated, so the callback is called by hand. It also runs
  // when the index was outside the list and nothing is selected.
  Call(on_.DataSetPicked);
}

void TQXChannelBarController::DataSetBackClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.DatensatzZurueckClick");
  // Has to come before the index is read, because the update may change the list and its
  // selection.
  Call(on_.DataSetListUpdate);
  const int i = DataSetCombo->currentIndex();
  if (i > 0) ShowDataSet(i - 1);
}

void TQXChannelBarController::DataSetForwardClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.DatensatzVorClick");
  Call(on_.DataSetListUpdate);
  const int i = DataSetCombo->currentIndex();
  // With three entries the last index is 2, which is not below 2, so the step stops there; -1 is
  // refused as well.
  if (i >= 0 && i < DataSetCombo->count() - 1) ShowDataSet(i + 1);
}
