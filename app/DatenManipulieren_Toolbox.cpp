/*
 * Lets the user change the plotted data of one chart from three tabs: delete a time range, clamp a
 * curve, or filter out a peak. Showing the dialog runs FormShow, which refills both curve lists
 * and disables the action buttons; each button is enabled again by the selection step before it.
 * The delete and peak tabs share one selection band on the chart, switched on by their check boxes
 * and read when the button is clicked. The edits go through free functions on the chart, and
 * AfterChange then informs the owner and repaints. A position in a curve list doubles as the
 * curve's series index.
 */
#include "DatenManipulieren_Toolbox.h"

#include "platform/BandDragger.h"
#include "platform/ChartEditing.h"
#include "Log.h"
#include "platform/NumberField.h"
#include "platform/QXChart.h"
#include "platform/QtText.h"
#include "platform/Retranslate.h"
#include "platform/ToolboxPosition.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
const char* const kDatenManipulierenToolboxCtx = "TDatenManipulieren_Toolbox";

// Returns the widget with its own type, so creating, captioning and naming it fit into one
// assignment to a member.
template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(name);
  return w;
}
// Word wrap is needed because some of these instructions are longer than one line of the dialog's
// width.
QLabel* Note(QWidget* parent, const char* text) {
  auto* l = TrText(new QLabel(parent), kDatenManipulierenToolboxCtx, text);
  l->setWordWrap(true);
  return l;
}
}  // namespace

TDatenManipulieren_Toolbox::TDatenManipulieren_Toolbox(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("TDatenManipulieren_Toolbox");
  setModal(false);
  SetNumberOfProgram(this);
  TrText(this, kDatenManipulierenToolboxCtx, QT_TRANSLATE_NOOP("TDatenManipulieren_Toolbox", "Chartdaten Manipulation"));
  Pages = new QTabWidget(this);
  Pages->setObjectName("Pages");

  auto* del = new QWidget(Pages);
  LoeschenAktivieren = Named(TrText(new QCheckBox(del), kDatenManipulierenToolboxCtx, QT_TRANSLATE_NOOP("TDatenManipulieren_Toolbox", "Auswahl aktivieren")),
                             "LoeschenAktivieren");
  LoeschenStarten = Named(TrText(new QPushButton(del), kDatenManipulierenToolboxCtx, QT_TRANSLATE_NOOP("TDatenManipulieren_Toolbox", "Daten löschen")),
                          "LoeschenStarten");
  auto* delLayout = new QVBoxLayout(del);
  delLayout->addWidget(Note(del, QT_TRANSLATE_NOOP("TDatenManipulieren_Toolbox", "1) Auswahl im Chart freischalten")));
  delLayout->addWidget(LoeschenAktivieren);
  delLayout->addWidget(Note(del, QT_TRANSLATE_NOOP("TDatenManipulieren_Toolbox",
                                                   "2) Bereich einstellen - Dazu mit der Maus auf den linken bzw. rechten "
                                                   "Rand klicken         und mit gedrückter Maustaste ziehen. ")));
  delLayout->addWidget(Note(del, QT_TRANSLATE_NOOP("TDatenManipulieren_Toolbox", "3) Zum Daten löschen den Button anklicken")));
  delLayout->addWidget(LoeschenStarten);
  delLayout->addWidget(Note(del, QT_TRANSLATE_NOOP("TDatenManipulieren_Toolbox",
                                                   "Die ursprünglichen Daten können mit \"Datensatz neu berechnen\" "
                                                   "wiederhergestellt werden.")));
  delLayout->addStretch();
  // The tab is added without a title; the retranslate callback at the end of the page setup sets
  // it from kTabs.
  Pages->addTab(del, QString());

  auto* clamp = new QWidget(Pages);
  MinMaxSelect = Named(new QComboBox(clamp), "MinMaxSelect");
  MinEdit = NumberDoubleSpin(clamp, -1e9, 1e9, 3, 0, "MinEdit");
  MaxEdit = NumberDoubleSpin(clamp, -1e9, 1e9, 3, 0, "MaxEdit");
  for (QDoubleSpinBox* e : {MinEdit, MaxEdit}) e->setSingleStep(0.1);
  MinMaxBegrenzen = Named(TrText(new QPushButton(clamp), kDatenManipulierenToolboxCtx, QT_TRANSLATE_NOOP("TDatenManipulieren_Toolbox", "Daten begrenzen")),
                          "MinMaxBegrenzen");
  auto* clampLayout = new QFormLayout(clamp);
  clampLayout->addRow(MinMaxSelect);
  clampLayout->addRow(TrText(new QLabel(clamp), kDatenManipulierenToolboxCtx, QT_TRANSLATE_NOOP("TDatenManipulieren_Toolbox", "Min")), MinEdit);
  clampLayout->addRow(TrText(new QLabel(clamp), kDatenManipulierenToolboxCtx, QT_TRANSLATE_NOOP("TDatenManipulieren_Toolbox", "Max")), MaxEdit);
  clampLayout->addRow(MinMaxBegrenzen);
  Pages->addTab(clamp, QString());

  auto* peak = new QWidget(Pages);
  PeakSelect = Named(new QComboBox(peak), "PeakSelect");
  PeakFilterAktivieren = Named(TrText(new QCheckBox(peak), kDatenManipulierenToolboxCtx, QT_TRANSLATE_NOOP("TDatenManipulieren_Toolbox", "Auswahl aktivieren")),
                               "PeakFilterAktivieren");
  PeakFiltern = Named(TrText(new QPushButton(peak), kDatenManipulierenToolboxCtx, QT_TRANSLATE_NOOP("TDatenManipulieren_Toolbox", "Peak filtern")),
                      "PeakFiltern");
  auto* peakLayout = new QVBoxLayout(peak);
  peakLayout->addWidget(PeakSelect);
  peakLayout->addWidget(PeakFilterAktivieren);
  peakLayout->addWidget(PeakFiltern);
  peakLayout->addStretch();
  Pages->addTab(peak, QString());
  // The titles must stand in the order of the addTab calls, because the index into this array is
  // also the tab index. The array is static so that the callback below can still read it after the
  // constructor has returned.
  static const char* const kTabs[] = {QT_TRANSLATE_NOOP("TDatenManipulieren_Toolbox", " Daten löschen "),
                                      QT_TRANSLATE_NOOP("TDatenManipulieren_Toolbox", " Min / Max Begrenzer "),
                                      QT_TRANSLATE_NOOP("TDatenManipulieren_Toolbox", " Peak Filter ")};
  // The loop bound has to follow the number of tabs and of kTabs entries when a page is added or
  // removed.
  RetranslateOf(this)->Add([this] {
    for (int i = 0; i < 3; ++i) Pages->setTabText(i, QCoreApplication::translate(kDatenManipulierenToolboxCtx, kTabs[i]));
  });
  (new QVBoxLayout(this))->addWidget(Pages);
  resize(420, 300);

  // The clicked signal comes from the user's click and not from setChecked. FormShow and the
  // button handlers can therefore clear the boxes without running these handlers, but they must
  // then set the dependent buttons and the band themselves.
  connect(LoeschenAktivieren, &QCheckBox::clicked, this, [this] { LoeschenAktivierenClick(); });
  connect(PeakFilterAktivieren, &QCheckBox::clicked, this, [this] { PeakFilterAktivierenClick(); });
  connect(LoeschenStarten, &QPushButton::clicked, this, [this] { LoeschenStartenClick(); });
  // The activated signal is sent for a choice made by the user, so clearing, filling or resetting
  // the list in code does not load any limits.
  connect(MinMaxSelect, &QComboBox::activated, this, [this] { MinMaxSelectSelect(); });
  connect(MinMaxBegrenzen, &QPushButton::clicked, this, [this] { MinMaxBegrenzenClick(); });
  connect(PeakSelect, &QComboBox::activated, this, [this] { PeakSelectSelect(); });
  connect(PeakFiltern, &QPushButton::clicked, this, [this] { PeakFilternClick(); });
}

// The reset runs on each show event, so the lists match the series the chart has at that moment
// and no half-made selection is carried over.
void TDatenManipulieren_Toolbox::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FormShow();
}

// Counterpart of the LoadToolboxPosition call at the end of FormShow.
void TDatenManipulieren_Toolbox::hideEvent(QHideEvent* e) {
  SaveToolboxPosition(this);
  QDialog::hideEvent(e);
}

// Returns the dialog to its starting state. Without a chart both lists stay empty, and since every
// action needs a chosen curve or a band, the handlers then do nothing.
void TDatenManipulieren_Toolbox::FormShow() {
  MinMaxSelect->clear();
  PeakSelect->clear();
  if (chart_)
    for (int i = 0; i < chart_->SeriesCount(); ++i) {
      // Both lists are filled in series order, because the handlers pass the list index on as the
      // curve number.
      MinMaxSelect->addItem(chart_->SeriesName(i));
      PeakSelect->addItem(chart_->SeriesName(i));
    }
  LoeschenAktivieren->setChecked(false);
  PeakFilterAktivieren->setChecked(false);
  LoeschenStarten->setEnabled(false);
  MinMaxBegrenzen->setEnabled(false);
  PeakFiltern->setEnabled(false);
  MinEdit->setValue(0);
  MaxEdit->setValue(0);
  MinEdit->setEnabled(false);
  MaxEdit->setEnabled(false);
  // A combo box selects its first entry by itself when entries are added to an empty list. Setting
  // -1 afterwards forces a deliberate choice, which in turn enables the fields or the check box.
  MinMaxSelect->setCurrentIndex(-1);
  PeakSelect->setCurrentIndex(-1);
  // The list may still be locked from an earlier session in which the peak selection was active
  // when the dialog was hidden.
  PeakSelect->setEnabled(true);
  PeakFilterAktivieren->setEnabled(false);
  LoadToolboxPosition(this);
}

// Shared by both check boxes. The dragger is requested only when the band is switched on, since
// without a band there are no edges to move.
void TDatenManipulieren_Toolbox::SwitchBand(bool on) {
  if (!chart_) return;
  SwitchSelectionBand(*chart_, on);
  if (on) TQXBandDragger::Of(chart_);
}

void TDatenManipulieren_Toolbox::LoeschenAktivierenClick() {
  SwitchBand(LoeschenAktivieren->isChecked());
  LoeschenStarten->setEnabled(LoeschenAktivieren->isChecked());
}

// While the band is active the curve list is locked, so the curve PeakFilternClick reads is the
// one chosen before the range was set. Unchecking the box unlocks the list again.
void TDatenManipulieren_Toolbox::PeakFilterAktivierenClick() {
  SwitchBand(PeakFilterAktivieren->isChecked());
  PeakFiltern->setEnabled(PeakFilterAktivieren->isChecked());
  PeakSelect->setEnabled(!PeakFilterAktivieren->isChecked());
}

// The repaint comes last so that it shows both the changed data and the markers placed again. Both
// callbacks are optional.
void TDatenManipulieren_Toolbox::AfterChange() {
  if (DataChanged) DataChanged();
  if (PlaceMarkers) PlaceMarkers();
  if (chart_) chart_->Repaint();
}

void TDatenManipulieren_Toolbox::LoeschenStartenClick() {
  SiUseractions->LogMessage("TDatenManipulieren_Toolbox.LoeschenStartenClick");
  double from = 0, to = 0;
  // Without a chart or a readable band range nothing is touched, and the check box and button keep
  // their state.
  if (!chart_ || !SelectionBandRange(*chart_, from, to)) return;
  const bool changed = DeleteTimeRange(*chart_, from, to);
  // The range has been read by now, so the band can go. It is removed even if no point fell into
  // the range; setChecked does not trigger the click handler, hence the direct call.
  LoeschenStarten->setEnabled(false);
  LoeschenAktivieren->setChecked(false);
  SwitchSelectionBand(*chart_, false);
  if (changed) AfterChange();
}

// Loads the chosen curve's present Y range as starting limits. For a curve running from 2 to 8 the
// fields show 2 and 8; raising Min to 3 and pressing the button passes 3 and 8 to ClampCurve.
void TDatenManipulieren_Toolbox::MinMaxSelectSelect() {
  const int c = MinMaxSelect->currentIndex();
  double mn = 0, mx = 0;
  if (!chart_ || c < 0 || !CurveYRange(*chart_, c, mn, mx)) return;
  MinEdit->setValue(mn);
  MaxEdit->setValue(mx);
  MinEdit->setEnabled(true);
  MaxEdit->setEnabled(true);
  MinMaxBegrenzen->setEnabled(true);
}

void TDatenManipulieren_Toolbox::MinMaxBegrenzenClick() {
  SiUseractions->LogMessage("TDatenManipulieren_Toolbox.MinMaxBegrenzenClick");
  const int c = MinMaxSelect->currentIndex();
  // The list was filled when the dialog was shown, so the index is checked against the number of
  // series the chart has now.
  if (!chart_ || c < 0 || c >= chart_->SeriesCount()) return;
  ClampCurve(*chart_, c, MinEdit->value(), MaxEdit->value());
  // Back to the state set by FormShow: the next clamp needs a new choice of curve, which loads
  // that curve's own limits.
  MinEdit->setValue(0);
  MaxEdit->setValue(0);
  MinEdit->setEnabled(false);
  MaxEdit->setEnabled(false);
  MinMaxSelect->setCurrentIndex(-1);
  MinMaxBegrenzen->setEnabled(false);
  AfterChange();
}

// The band for a peak can be switched on only after a curve is chosen; index -1 keeps the check
// box disabled.
void TDatenManipulieren_Toolbox::PeakSelectSelect() { PeakFilterAktivieren->setEnabled(PeakSelect->currentIndex() >= 0); }

// Curve and range are both read before the controls are reset, because the reset clears the list
// index and removes the band.
void TDatenManipulieren_Toolbox::PeakFilternClick() {
  SiUseractions->LogMessage("TDatenManipulieren_Toolbox.PeakFilternClick");
  const int c = PeakSelect->currentIndex();
  double from = 0, to = 0;
  if (!chart_ || c < 0 || !SelectionBandRange(*chart_, from, to)) return;
  const bool changed = PeakFilter(*chart_, c, from, to);
  // Unlocks the list that PeakFilterAktivierenClick had locked and goes back to step one, whether
  // or not the filter changed a point.
  PeakSelect->setEnabled(true);
  PeakSelect->setCurrentIndex(-1);
  PeakFiltern->setEnabled(false);
  PeakFilterAktivieren->setChecked(false);
  PeakFilterAktivieren->setEnabled(false);
  SwitchSelectionBand(*chart_, false);
  if (changed) AfterChange();
}
