/*
 * Sets the end values of the value axes of several curves in one step, either the same for all or
 * stepped from curve to curve. FormShow lists one checkable row per curve, and the row number is
 * the curve index used everywhere else. Changes to checks, numbers, directions or mode lead to
 * WertChange, which only refreshes the range preview. The chart is left alone until Button1Click
 * gathers the fields into a TQXEndValues and ApplyEndValues accepts them; ViewChanged then tells
 * the owner.
 */
#include "EndwerteAssistent_Toolbox.h"
#include "DeviceIniLoader.h"

#include "platform/ChartEditing.h"
#include "HostServices.h"
#include "Log.h"
#include "platform/NumberField.h"
#include "platform/QXChart.h"
#include "platform/QtText.h"
#include "platform/Retranslate.h"
#include "SysUtils.h"
#include "platform/ToolboxPosition.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
const char* const kEndwerteAssistentToolboxCtx = "TEndwerteAssistent_Toolbox";

// Limits and increments share the same range and step.
QDoubleSpinBox* ValueEdit(QWidget* parent, const char* name, double value) {
  QDoubleSpinBox* e = NumberDoubleSpin(parent, -999999, 999999, 2, value, name);
  e->setSingleStep(0.1);
  SetNumberEmptyIsZero(e);  // a field left empty gets 0
  return e;
}
// False while a number is still being typed, that is for an empty field or a lone minus sign.
bool Usable(const QDoubleSpinBox* e) {
  const QString t = e->cleanText().trimmed();
  return !t.isEmpty() && t != "-";
}
}  // namespace

TEndwerteAssistent_Toolbox::TEndwerteAssistent_Toolbox(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("TEndwerteAssistent_Toolbox");
  SetNumberOfProgram(this);
  TrText(this, kEndwerteAssistentToolboxCtx, QT_TRANSLATE_NOOP("TEndwerteAssistent_Toolbox", "Endwerte Assistent"));
  CheckListBox1 = new QListWidget(this);
  CheckListBox1->setObjectName("CheckListBox1");
  TypGleich = TrText(new QRadioButton(this), kEndwerteAssistentToolboxCtx, QT_TRANSLATE_NOOP("TEndwerteAssistent_Toolbox", "Gleiche Endwerte"));
  TypGleich->setObjectName("TypGleich");
  TypGleich->setChecked(true);
  TypInkrementell = TrText(new QRadioButton(this), kEndwerteAssistentToolboxCtx,
                           QT_TRANSLATE_NOOP("TEndwerteAssistent_Toolbox", "Inkrementelle Endwerte"));
  TypInkrementell->setObjectName("TypInkrementell");

  // Builds the controls for one side and stores them through the reference parameters in the
  // matching members, so Max and Min keep the same layout. The prefix chooses the object names:
  // "Max" gives SetMax and MaxWert, anything else the Min names.
  auto side = [this](const char* caption, const char* prefix, QCheckBox*& set, QDoubleSpinBox*& value,
                     QDoubleSpinBox*& inc, QLabel*& incLabel, QCheckBox*& dir, QLabel*& range) {
    auto* box = new QGroupBox(this);
    set = TrText(new QCheckBox(box), kEndwerteAssistentToolboxCtx, caption);
    set->setObjectName(QString(prefix) == "Max" ? "SetMax" : "SetMin");
    set->setChecked(true);
    value = ValueEdit(box, QString(prefix) == "Max" ? "MaxWert" : "MinWert", 0);
    inc = ValueEdit(box, QString(prefix) == "Max" ? "MaxIncrement" : "MinIncrement", 0.2);
    incLabel = TrText(new QLabel(box), kEndwerteAssistentToolboxCtx, QT_TRANSLATE_NOOP("TEndwerteAssistent_Toolbox", "Inkrement"));
    dir = TrText(new QCheckBox(box), kEndwerteAssistentToolboxCtx,
                 QT_TRANSLATE_NOOP("TEndwerteAssistent_Toolbox", "Aufsteigend (X) / Absteigend ( )"));
    dir->setObjectName(QString(prefix) == "Max" ? "MaxDirection" : "MinDirection");
    dir->setChecked(true);
    range = new QLabel(box);
    range->setObjectName(QString(prefix) == "Max" ? "MaxBereich" : "MinBereich");
    auto* g = new QGridLayout(box);
    g->addWidget(set, 0, 0);
    g->addWidget(value, 0, 1);
    g->addWidget(incLabel, 1, 0);
    g->addWidget(inc, 1, 1);
    g->addWidget(dir, 2, 0, 1, 2);
    g->addWidget(range, 3, 0, 1, 2);
    return box;
  };
  QGroupBox* maxBox = side(QT_TRANSLATE_NOOP("TEndwerteAssistent_Toolbox", "Max Endwert"), "Max", SetMax, MaxWert,
                           MaxIncrement, MaxIncrementLabel, MaxDirection, MaxBereich);
  QGroupBox* minBox = side(QT_TRANSLATE_NOOP("TEndwerteAssistent_Toolbox", "Min Endwert"), "Min", SetMin, MinWert,
                           MinIncrement, MinIncrementLabel, MinDirection, MinBereich);
  Button1 = TrText(new QPushButton(this), kEndwerteAssistentToolboxCtx, QT_TRANSLATE_NOOP("TEndwerteAssistent_Toolbox", "Übernehmen"));
  Button1->setObjectName("Button1");
  Button2 = TrText(new QPushButton(this), kEndwerteAssistentToolboxCtx, QT_TRANSLATE_NOOP("TEndwerteAssistent_Toolbox", "Schliessen"));
  Button2->setObjectName("Button2");
  SetNumberCancel(Button2);  // it closes without applying: a text a field refuses goes with it
  // Push buttons in a dialog are auto-default, so Enter in a number field could otherwise press
  // one of them and apply or close by accident.
  Button1->setAutoDefault(false);
  Button2->setAutoDefault(false);

  auto* types = new QHBoxLayout;
  types->addWidget(TypGleich);
  types->addWidget(TypInkrementell);
  auto* sides = new QHBoxLayout;
  sides->addWidget(maxBox);
  sides->addWidget(minBox);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(CheckListBox1, 1);
  layout->addLayout(types);
  layout->addLayout(sides);
  layout->addLayout(buttons);
  resize(480, 420);

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { close(); });
  // The order matters: a single checked curve first loads its axis values into the fields, then
  // the preview is built from them.
  connect(CheckListBox1, &QListWidget::itemChanged, this, [this] {
    CheckListBox1ClickCheck();
    WertChange();
  });
  connect(CheckListBox1, &QListWidget::itemClicked, this, [this] { WertChange(); });
  for (QDoubleSpinBox* e : {MaxWert, MinWert, MaxIncrement, MinIncrement})
    connect(e, &QDoubleSpinBox::valueChanged, this, [this] { WertChange(); });
  // Both sides have an "Inkrement": its messages name the side.
  RetranslateOf(this)->Add([this] {
    SetNumberChannel(MaxIncrement, tr("Max Endwert"));
    SetNumberChannel(MinIncrement, tr("Min Endwert"));
  });
  for (QCheckBox* d : {MaxDirection, MinDirection}) connect(d, &QCheckBox::toggled, this, [this] { WertChange(); });
  connect(SetMax, &QCheckBox::toggled, this, [this] { SetMaxClick(); });
  connect(SetMin, &QCheckBox::toggled, this, [this] { SetMinClick(); });
  // Radio buttons with the same parent exclude each other, so choosing either one toggles
  // TypGleich and a single connection covers both directions.
  connect(TypGleich, &QRadioButton::toggled, this, [this] { TypChangeClick(); });
  // No signal has run these yet, so they are called once to match the start state: both limits
  // enabled, the increment controls disabled because TypGleich is checked.
  SetMaxClick();
  SetMinClick();
}

void TEndwerteAssistent_Toolbox::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FormShow();
}

void TEndwerteAssistent_Toolbox::hideEvent(QHideEvent* e) {
  SaveToolboxPosition(this);
  QDialog::hideEvent(e);
}

void TEndwerteAssistent_Toolbox::FormShow() {
  {
    // Setting the flags and check state of an item already in the list sends itemChanged. Blocked
    // here, the handlers do not run on a half-filled list; WertChange is called once after the
    // block instead.
    const QSignalBlocker quiet(CheckListBox1);
    CheckListBox1->clear();
    if (chart_)
      for (int i = 0; i < chart_->SeriesCount(); ++i) {
        // The rows show the axis title rather than the series name. Giving the list as parent
        // appends the item, so row i belongs to curve i.
        auto* item = new QListWidgetItem(Q(DeviceFileText(CurveAxis(*chart_, i).Title)), CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
      }
  }
  WertChange();
  LoadToolboxPosition(this);
}

// Returns the indices in ascending order. They are valid for the chart as it was when FormShow
// filled the list.
std::vector<int> TEndwerteAssistent_Toolbox::CheckedCurves() const {
  std::vector<int> out;
  for (int i = 0; i < CheckListBox1->count(); ++i)
    if (CheckListBox1->item(i)->checkState() == Qt::Checked) out.push_back(i);
  return out;
}

// Loads the axis limits when exactly one curve is checked. Checking further curves leaves the
// fields as they are, so the values of the first can be adjusted and then applied to the whole
// group.
void TEndwerteAssistent_Toolbox::CheckListBox1ClickCheck() {
  const std::vector<int> checked = CheckedCurves();
  if (checked.size() != 1 || !chart_ || checked[0] >= chart_->SeriesCount()) return;
  MaxWert->setValue(CurveAxisMaximum(*chart_, checked[0]));
  MinWert->setValue(CurveAxisMinimum(*chart_, checked[0]));
}

void TEndwerteAssistent_Toolbox::WertChange() {
  // While a field is incomplete the last preview stays, instead of jumping to a value the user did
  // not mean.
  if (!Usable(MaxWert) || !Usable(MinWert) || MaxIncrement->cleanText().trimmed().isEmpty() ||
      MinIncrement->cleanText().trimmed().isEmpty())
    return;
  const int n = static_cast<int>(CheckedCurves().size());
  if (n == 0) {
    MaxBereich->setText(tr("Keine Kurve ausgewählt !"));
    MinBereich->setText(tr("Keine Kurve ausgewählt !"));
    return;
  }
  // The stepped preview runs from the entered value to that of the last checked curve. Counting
  // starts at 0, so three checked curves ask EndValueAt for index 2, and a single one for index 0.
  auto text = [&](QDoubleSpinBox* value, QDoubleSpinBox* inc, QCheckBox* dir) {
    if (TypGleich->isChecked()) return tr("Bereich : fest  ") + Q(FloatToStr(value->value()));
    return tr("Bereich : ") + Q(FloatToStr(value->value())) + " - " +
           Q(FloatToStr(EndValueAt(value->value(), inc->value(), dir->isChecked(), n - 1)));
  };
  MaxBereich->setText(text(MaxWert, MaxIncrement, MaxDirection));
  MinBereich->setText(text(MinWert, MinIncrement, MinDirection));
}

// The limit follows its own check box, while the increment, direction and range need incremental
// mode as well. With SetMax checked and TypGleich chosen, MaxWert can be edited but MaxIncrement
// cannot.
void TEndwerteAssistent_Toolbox::SetMaxClick() {
  const bool inc = TypInkrementell->isChecked() && SetMax->isChecked();
  MaxWert->setEnabled(SetMax->isChecked());
  for (QWidget* w : std::initializer_list<QWidget*>{MaxIncrement, MaxIncrementLabel, MaxDirection, MaxBereich})
    w->setEnabled(inc);
}

// Same rule as SetMaxClick for the other side; the two check boxes are independent, so one limit
// can be set without the other.
void TEndwerteAssistent_Toolbox::SetMinClick() {
  const bool inc = TypInkrementell->isChecked() && SetMin->isChecked();
  MinWert->setEnabled(SetMin->isChecked());
  for (QWidget* w : std::initializer_list<QWidget*>{MinIncrement, MinIncrementLabel, MinDirection, MinBereich})
    w->setEnabled(inc);
}

// The mode affects both sides, so both enable states are refreshed before the preview text is
// rebuilt.
void TEndwerteAssistent_Toolbox::TypChangeClick() {
  SetMaxClick();
  SetMinClick();
  WertChange();
}

// Copies the state of all fields, including those of a side that is switched off; the SetMax and
// SetMin flags tell ApplyEndValues which sides count.
void TEndwerteAssistent_Toolbox::Button1Click() {
  SiUseractions->LogMessage("TEndwerteAssistent_Toolbox.Button1Click");
  if (!chart_) return;
  TQXEndValues v;
  v.Curves = CheckedCurves();
  v.Incremental = TypInkrementell->isChecked();
  v.SetMax = SetMax->isChecked();
  v.SetMin = SetMin->isChecked();
  v.Max = MaxWert->value();
  v.Min = MinWert->value();
  v.MaxIncrement = MaxIncrement->value();
  v.MinIncrement = MinIncrement->value();
  v.MaxAscending = MaxDirection->isChecked();
  v.MinAscending = MinDirection->isChecked();
  // The two refusals show a message and return with the dialog still open and the entries kept, so
  // they can be corrected. Only an applied result reaches ViewChanged.
  switch (ApplyEndValues(*chart_, v)) {
    case TQXEndValueResult::NoCurve:
      ShowMessage(S(tr("Es muss mindestens eine Kurve selektiert werden !")));
      return;
    case TQXEndValueResult::MinAboveMax:
      ShowMessage(S(tr("Maximum must be >= Minimum !")));
      return;
    case TQXEndValueResult::Applied:
      break;
  }
  if (ViewChanged) ViewChanged();
}
