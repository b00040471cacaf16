/*
 * Lets the user change the start time and the time format of a chart's x axis while the chart
 * shows the effect. SetValues has to come before showing; FormShow then fills the controls and
 * remembers the opening state. Edits go through the callbacks in target_ straight into the shown
 * data set, or for the format into the device when no data set is shown. Nothing is buffered, so
 * every way of closing except "Übernehmen" has to write the opening values back. Independently of
 * this, a timer renews a sample text in the current format once a second.
 */
#include "XAchse_ZeitDatum_Toolbox.h"

#include "DateTime.h"
#include "DeviceRoot.h"
#include "HostServices.h"
#include "Log.h"
#include "LogStream.h"
#include "platform/QtText.h"
#include "platform/Retranslate.h"
#include "SysUtils.h"
#include "TimeFormatPreview.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Must match the literals in QT_TRANSLATE_NOOP and the context of tr(), or texts would stay
// untranslated.
const char* const kXAchseZeitDatumToolboxCtx = "TXAchse_ZeitDatum_Toolbox";

// Day 0 of TDateTime, which counts days as a floating-point number. UTC keeps each day at 24
// hours; local time would bring in jumps at the change to summer time.
const QDateTime& Epoch() {
  static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
  return epoch;
}
// A day has 86400000 ms. Rounding is needed because most times of day have no exact binary
// fraction. 1.5 becomes 129600000 ms, which is 31.12.1899 12:00.
QDateTime ToQt(TDateTime t) { return Epoch().addMSecs(std::llround(t * 86400000.0)); }
// The inverse of ToQt, exact to the millisecond; finer fractions were already lost there.
TDateTime FromQt(const QDateTime& d) { return static_cast<double>(Epoch().msecsTo(d)) / 86400000.0; }

// True only when the prefix is at the very start; an empty text has none.
bool KnownPrefix(const std::string& f) { return f.rfind("D_", 0) == 0 || f.rfind("Z_", 0) == 0 || f.rfind("R_", 0) == 0; }
}  // namespace

// The suggestions for FormatCombo in the order shown. The box is editable, so a format in use need
// not be among them.
const std::vector<std::string>& XAxisTimeFormats() {
  static const std::vector<std::string> formats = {
      "Z_", "R_", "Z_%ssum \"s\"", "Z_%nsum \"Min\"", "Z_%hsum \"h\"", "Z_%dsum \"d\"", "Z_%ssumr \"s\"",
      "Z_%nsumr \"m\"", "Z_%hsumr \"h\"", "Z_%dsumr \"d\"", "Z_%hh%:%nn", "R_%hh%:%nn", "R_%h%:%n",
      "Z_%hh%:%nn%:%ss", "R_%hh%:%nn%:%ss", "R_%h%:%n%:%s", "Z_%hh%:%nn%:%ss,%zzz", "R_%hh%:%nn%:%ss,%zzz",
      "R_%h%:%n%:%s,%z", "Z_%dd%:%hh%:%nn", "R_%dd%:%hh%:%nn", "R_%d%:%h%:%n", "Z_%dd%:%hh%:%nn%:%ss",
      "R_%dd%:%hh%:%nn%:%ss", "R_%d%:%h%:%n%:%s", "Z_%hh\"h\"%nn\"m\"", "R_%hh\"h\"%nn\"m\"", "R_%h\"h\"%n\"m\"",
      "Z_%hh\"h\"%nn\"m\"%ss\"s\"", "R_%hh\"h\"%nn\"m\"%ss\"s\"", "R_%h\"h\"%n\"m\"%s\"s\"",
      "Z_%hh\"h\" %nn\"m\" %ss\"s\"", "R_%hh\"h\" %nn\"m\" %ss\"s\"", "R_%h\"h\" %n\"m\" %s\"s\"",
      "Z_%hh\"Std\" %nn\"Min\"", "R_%hh\"Std\" %nn\"Min\"", "R_%h\"Std\" %n\"Min\"",
      "Z_%hh\"Std\" %nn\"Min\" %ss\"Sek\"", "R_%hh\"Std\" %nn\"Min\" %ss\"Sek\"", "R_%h\"Std\" %n\"Min\" %s\"Sek\"",
      "", "D_", "D_%ddddd", "D_%ddd %tt", "D_\"Zeit \" %t %am/pm", "D_%ddddd\",\" %hh\":\"%nn\":\"%ss",
      "D_%ddddd\",\" %hh\"h\" %nn\"m\" %ss\"s\""};
  return formats;
}

// The three builders create the controls that ConnectEvents needs, so it comes last. This also
// keeps signals sent while the controls are filled, such as the first addItem setting the edit
// text, from reaching the handlers.
TXAchse_ZeitDatum_Toolbox::TXAchse_ZeitDatum_Toolbox(TXAxisTimeTarget target, QWidget* parent)
    : QDialog(parent, Qt::Tool), target_(std::move(target)) {
  setObjectName("TXAchse_ZeitDatum_Toolbox");
  setSizeGripEnabled(true);
  TrText(this, kXAchseZeitDatumToolboxCtx, QT_TRANSLATE_NOOP("TXAchse_ZeitDatum_Toolbox", "X-Achse Zeit- und Datumsformat"));
  QGroupBox* group = BuildFormatGroup();
  QGridLayout* grid = BuildTimeFields();
  QHBoxLayout* buttons = BuildButtons();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group, 1);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  resize(460, 560);
  ConnectEvents();
}

// The format in use with the list of formats and the help on the format codes.
QGroupBox* TXAchse_ZeitDatum_Toolbox::BuildFormatGroup() {
  auto* group = TrText(new QGroupBox(this), kXAchseZeitDatumToolboxCtx,
                       QT_TRANSLATE_NOOP("TXAchse_ZeitDatum_Toolbox", " Zeit- und Datumsformat einstellen "));
  FormatCombo = new QComboBox(group);
  FormatCombo->setObjectName("FormatCombo");
  FormatCombo->setEditable(true);
  // Enter in the box must not add the typed text to the list.
  FormatCombo->setInsertPolicy(QComboBox::NoInsert);
  for (const std::string& f : XAxisTimeFormats()) FormatCombo->addItem(Q(f));
  HelpMemo = new QPlainTextEdit(group);
  HelpMemo->setObjectName("HelpMemo");
  HelpMemo->setReadOnly(true);
  // Without wrapping and with a fixed-width font the "=" signs of the table stay in one column.
  HelpMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  HelpMemo->setFont(QFont("Courier New", 9));
  RetranslateOf(this)->Add([this] {
    HelpMemo->setPlainText(QCoreApplication::translate(
        "TXAchse_ZeitDatum_Toolbox",
        "'D_'    = Start mit Datum\n"
        "'Z_'    = Start mit 0 Sekunden\n"
        "'R_'    = Start mit 0 Sekunden, ohne führende Nullwerte\n"
        "Texte werden in doppelte Anführungszeichen gesetzt: \"Text\"\n"
        "\n"
        "%d      = Tage ohne führende Null\n"
        "%dd     = Tage mit führender Null\n"
        "%h      = Stunden ohne führende Null\n"
        "%hh     = Stunden mit führender Null\n"
        "%n      = Minuten ohne führende Null\n"
        "%nn     = Minuten mit führender Null\n"
        "%s      = Sekunden ohne führende Null\n"
        "%ss     = Sekunden mit führender Null\n"
        "%z      = Millisekunden ohne führende Null\n"
        "%zzz    = Millisekunden mit führender Null\n"
        "%/      = Datumstrenner\n"
        "%:      = Zeittrenner\n"
        "%dsum   = Summe Tage\n"
        "%dsumr  = Summe Tage ohne Nachkommastellen\n"
        "%hsum   = Summe Stunden\n"
        "%hsumr  = Summe Stunden ohne Nachkommastellen\n"
        "%nsum   = Summe Minuten\n"
        "%nsumr  = Summe Minuten ohne Nachkommastellen\n"
        "%ssum   = Summe Sekunden\n"
        "%ssumr  = Summe Sekunden ohne Nachkommastellen\n"
        "%zsum   = Summe Millisekunden\n"
        "\n"
        "Nur mit 'D_':\n"
        "%y, %yy = Jahr zweistellig (26)\n"
        "%yyyy   = Jahr vierstellig (2026)\n"
        "%m      = Monat ohne führende Null (3)\n"
        "%mm     = Monat mit führender Null (03)\n"
        "%mmm    = Monat kurz (Mrz)\n"
        "%mmmm   = Monat lang (März)\n"
        "%ddd    = Wochentag kurz (Mo)\n"
        "%dddd   = Wochentag lang (Montag)\n"
        "%ddddd  = Datum kurz (02.03.2026)\n"
        "%dddddd = Datum lang (Montag, 2. März 2026)\n"
        "%c      = Datum und Zeit (02.03.2026 14:05:09)\n"
        "%t      = Zeit kurz (14:05)\n"
        "%tt     = Zeit lang (14:05:09)\n"
        "%am/pm  = am oder pm\n"
        "%a/p    = a oder p"));
  });
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(FormatCombo);
  groupLayout->addWidget(HelpMemo, 1);
  return group;
}

// Preview, the original time (a click takes it over), the new time and "sofort in aktueller
// Grafik anzeigen".
QGridLayout* TXAchse_ZeitDatum_Toolbox::BuildTimeFields() {
  auto* previewCaption = TrText(new QLabel(this), kXAchseZeitDatumToolboxCtx, QT_TRANSLATE_NOOP("TXAchse_ZeitDatum_Toolbox", "Vorschau"));
  Label2 = new QLabel(this);
  Label2->setObjectName("Label2");
  Label2->setFrameShape(QFrame::StyledPanel);
  Label2->setMinimumWidth(220);
  auto* orgCaption = TrText(new QLabel(this), kXAchseZeitDatumToolboxCtx, QT_TRANSLATE_NOOP("TXAchse_ZeitDatum_Toolbox", "Orginal:"));
  OrgZeitpunktLabel = new QLabel(this);
  OrgZeitpunktLabel->setObjectName("OrgZeitpunktLabel");
  OrgZeitpunktLabel->setCursor(Qt::PointingHandCursor);
  // A QLabel has no clicked signal; eventFilter turns the mouse release into
  // OrgZeitpunktLabelClick.
  OrgZeitpunktLabel->installEventFilter(this);
  NewDateTime = new QDateTimeEdit(this);
  NewDateTime->setObjectName("NewDateTime");
  NewDateTime->setCalendarPopup(true);
  // Has to match Epoch. With local time, one hour east of UTC, PickerTime would be off by an hour.
  NewDateTime->setTimeSpec(Qt::UTC);
  NewDateTime->setDisplayFormat("dd.MM.yyyy HH:mm:ss");
  // Time 0 is the earliest that can be picked.
  NewDateTime->setMinimumDateTime(Epoch());
  Label5 = new QLabel(this);
  Label5->setObjectName("Label5");
  PreviewEnabled = TrText(new QCheckBox(this), kXAchseZeitDatumToolboxCtx,
                          QT_TRANSLATE_NOOP("TXAchse_ZeitDatum_Toolbox", "sofort in aktueller Grafik anzeigen"));
  PreviewEnabled->setObjectName("PreviewEnabled");
  PreviewEnabled->setChecked(true);

  auto* grid = new QGridLayout;
  grid->addWidget(previewCaption, 0, 0);
  grid->addWidget(Label2, 0, 1);
  grid->addWidget(orgCaption, 1, 0);
  grid->addWidget(OrgZeitpunktLabel, 1, 1);
  grid->addWidget(Label5, 2, 0, 1, 2);
  grid->addWidget(NewDateTime, 3, 0, 1, 2);
  grid->addWidget(PreviewEnabled, 4, 0, 1, 2);
  return grid;
}

// "Übernehmen", "Abbrechen".
QHBoxLayout* TXAchse_ZeitDatum_Toolbox::BuildButtons() {
  Button_Uebernehmen = TrText(new QPushButton(this), kXAchseZeitDatumToolboxCtx, QT_TRANSLATE_NOOP("TXAchse_ZeitDatum_Toolbox", "Übernehmen"));
  Button_Uebernehmen->setObjectName("Button_Uebernehmen");
  Button_Abbrechen = TrText(new QPushButton(this), kXAchseZeitDatumToolboxCtx, QT_TRANSLATE_NOOP("TXAchse_ZeitDatum_Toolbox", "Abbrechen"));
  Button_Abbrechen->setObjectName("Button_Abbrechen");
  // Buttons in a dialog are autoDefault, so without this Enter in the format box could press one
  // of them. The same holds for "Abbrechen".
  Button_Uebernehmen->setAutoDefault(false);
  Button_Abbrechen->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button_Uebernehmen);
  buttons->addWidget(Button_Abbrechen);
  return buttons;
}

// The timer is only prepared here; FormShow starts it and hideEvent stops it. PreviewEnabled has
// no handler: its state is read at the next change of format or time.
void TXAchse_ZeitDatum_Toolbox::ConnectEvents() {
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  connect(FormatCombo, &QComboBox::editTextChanged, this, [this] { FormatComboChange(); });
  connect(NewDateTime, &QDateTimeEdit::dateTimeChanged, this, [this] { NewDateTimeChange(); });
  connect(Button_Uebernehmen, &QPushButton::clicked, this, [this] { Button_UebernehmenClick(); });
  connect(Button_Abbrechen, &QPushButton::clicked, this, [this] { Button_AbbrechenClick(); });
}

// Only stores the values. newTime and format reach the controls with the next FormShow, whereas
// openingTime is what Restore and a click on the original time write back.
void TXAchse_ZeitDatum_Toolbox::SetValues(TDateTime newTime, TDateTime openingTime, const std::string& format) {
  newTime_ = newTime;
  openingTime_ = openingTime;
  format_ = format;
}

// Start time as the picker holds it, in whole milliseconds.
TDateTime TXAchse_ZeitDatum_Toolbox::PickerTime() const { return FromQt(NewDateTime->dateTime()); }

// Sends dateTimeChanged when the value differs, so a caller that does not want NewDateTimeChange
// to run must block the signals.
void TXAchse_ZeitDatum_Toolbox::SetPickerTime(TDateTime t) { NewDateTime->setDateTime(ToQt(t)); }

void TXAchse_ZeitDatum_Toolbox::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FormShow();
}

// Runs at each show, so the window can be reused: the flag, the sample and the opening state all
// start afresh.
void TXAchse_ZeitDatum_Toolbox::FormShow() {
  SiUseractions->LogMessage("TXAchse_ZeitDatum_Toolbox.FormShow");
  closing_ = false;
  sample_ = 0;
  {
    // Filling the controls is no change of the user's.
    const QSignalBlocker b1(FormatCombo), b2(NewDateTime);
    // An empty format leaves the box as it is.
    if (!format_.empty()) FormatCombo->setEditText(Q(format_));
    NewDateTime->setDateTime(ToQt(newTime_));
  }
  OrgZeitpunktLabel->setText(Q(FormatDateTime("ddddd", openingTime_) + " " + FormatDateTime("tt", openingTime_)));
  // Read back from the box instead of copied from format_, so that an untouched box counts as
  // unchanged in Button_UebernehmenClick even if format_ was empty.
  openingFormat_ = S(FormatCombo->currentText());
  Label5->setText(tr("Hier kann der Startzeitpunkt einer Grafik geändert werden."));
  // Draws the first preview at once; the timer would fire only after a second.
  Timer1Timer();
  Timer1->start();
}

// The callbacks in target_ are optional, so each one is tested before its call.
void TXAchse_ZeitDatum_Toolbox::RepaintChart() {
  if (target_.Repaint) target_.Repaint();
}

// Writes the format into the live object without asking. The shown data set has priority; the
// device is changed only when there is none.
void TXAchse_ZeitDatum_Toolbox::FormatComboChange() {
  // Only while the chart is to show changes at once, and only a format it understands.
  const std::string text = S(FormatCombo->currentText());
  // Half-typed text is held back: "D" changes nothing, "D_" and each further key do.
  if (!PreviewEnabled->isChecked() || !KnownPrefix(text)) return;
  if (TQXDataSet* ds = target_.ShownDataSet ? target_.ShownDataSet() : nullptr) ds->DateTimeFormat = text;
  else if (TQXDevice* dev = target_.Device ? target_.Device() : nullptr) dev->DateTimeFormat = text;
  RepaintChart();
}

void TXAchse_ZeitDatum_Toolbox::NewDateTimeChange() {
  // The start time follows the same box as the format.
  if (!PreviewEnabled->isChecked()) return;
  // There is no branch for the device as with the format, because the start time is kept only in
  // the data set.
  if (TQXDataSet* ds = target_.ShownDataSet ? target_.ShownDataSet() : nullptr) ds->TimeBase = PickerTime();
  // Applies the format from the box together with the new time.
  FormatComboChange();
  // Needed although FormatComboChange repaints too: with an unknown prefix it returns early, and
  // the new start time would not be drawn.
  RepaintChart();
}

void TXAchse_ZeitDatum_Toolbox::OrgZeitpunktLabelClick() {
  {
    // Blocked so that NewDateTimeChange does not run. It would write the picker's rounded time and
    // apply the format, and it would do nothing at all with the box unticked, while this click
    // works in both cases.
    const QSignalBlocker b(NewDateTime);
    SetPickerTime(openingTime_);
  }
  // Takes the stored time instead of PickerTime, so fractions of a millisecond survive.
  if (TQXDataSet* ds = target_.ShownDataSet ? target_.ShownDataSet() : nullptr) ds->TimeBase = openingTime_;
  RepaintChart();
}

bool TXAchse_ZeitDatum_Toolbox::eventFilter(QObject* watched, QEvent* e) {
  if (watched == OrgZeitpunktLabel && e->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
    // Only the left button's release over this label is used up here; other events go on to
    // QDialog.
    OrgZeitpunktLabelClick();
    return true;
  }
  return QDialog::eventFilter(watched, e);
}

// With a data set shown, time and format go into it. Without one, the format becomes the device's
// default and the picked time is not used.
void TXAchse_ZeitDatum_Toolbox::Button_UebernehmenClick() {
  SiUseractions->LogMessage("TXAchse_ZeitDatum_Toolbox.Button_UebernehmenClick");
  const std::string text = S(FormatCombo->currentText());
  TQXDataSet* ds = target_.ShownDataSet ? target_.ShownDataSet() : nullptr;
  if (!ds) {
    ShowMessage(S(tr("Hinweis: ") + "\r\n" + tr("Das Zeitformat >>> ") + Q(text) +
                  tr(" <<< wird als Default für das Gerät übernommen.") + "\r\n" +
                  tr("Zum Ändern Datei > Neu auswählen und Format einstellen.")));
    if (TQXDevice* dev = target_.Device ? target_.Device() : nullptr) dev->DateTimeFormat = text;
  } else {
    // Converting to the picker can shift the time by up to about half a millisecond without any
    // input. An opening time 0.3 ms past a whole millisecond differs by 0.3 and counts as
    // unchanged, while one second more differs by about 1000.
    const TDateTime picked = PickerTime();
    // The picker keeps whole milliseconds.
    if (std::fabs(picked - openingTime_) * 86400000.0 >= 0.5 || text != openingFormat_) {
      // Written even if the preview did so already, because with PreviewEnabled unticked nothing
      // has reached the data set yet.
      ds->TimeBase = picked;
      ds->DateTimeFormat = text;
      // Told only after a real change; an unchanged "Übernehmen" just repaints and closes.
      if (target_.ViewChanged) target_.ViewChanged();
      if (target_.TableUpdate) target_.TableUpdate();
    }
  }
  RepaintChart();
  // Must be set before close(), because closing a visible QDialog calls reject(), which would
  // otherwise undo what was just taken over.
  closing_ = true;
  close();
}

// Undoes the live changes, choosing between data set and device as FormatComboChange does. For the
// device only the format goes back, since no time is ever written to it.
void TXAchse_ZeitDatum_Toolbox::Restore() {
  if (TQXDataSet* ds = target_.ShownDataSet ? target_.ShownDataSet() : nullptr) {
    ds->TimeBase = openingTime_;
    ds->DateTimeFormat = openingFormat_;
  } else if (TQXDevice* dev = target_.Device ? target_.Device() : nullptr) {
    dev->DateTimeFormat = openingFormat_;
  }
  RepaintChart();
}

void TXAchse_ZeitDatum_Toolbox::Button_AbbrechenClick() {
  SiUseractions->LogMessage("TXAchse_ZeitDatum_Toolbox.Button_AbbrechenClick");
  Restore();
  // Restore has already run, so reject() must not do it a second time.
  closing_ = true;
  close();
}

void TXAchse_ZeitDatum_Toolbox::reject() {
  // Closed by the frame or Escape: as "Abbrechen".
  if (!closing_) Restore();
  // Reset so that a later close by frame or Escape restores again.
  closing_ = false;
  // The base class hides the window, and hideEvent then stops the timer.
  QDialog::reject();
}

void TXAchse_ZeitDatum_Toolbox::hideEvent(QHideEvent* e) {
  // No preview is worked out while the window is hidden; the next FormShow starts the timer again.
  Timer1->stop();
  QDialog::hideEvent(e);
}

// Reads the format from the box, not from the data set, so the preview also follows texts that
// FormatComboChange holds back.
void TXAchse_ZeitDatum_Toolbox::Timer1Timer() {
  const std::optional<std::string> text =
      TimeFormatPreview(S(FormatCombo->currentText()), sample_, PickerTime(), FormatSettings());
  // No value means that the format could not be applied.
  Label2->setText(text ? Q(*text) : tr("SYNTAX ERROR !!"));
  // Moved on only after the display, so the first preview after showing uses sample 0. The two
  // random numbers from 0 to 99999 are drawn anew at each tick.
  sample_ = NextPreviewSample(sample_, std::uniform_int_distribution<int>(0, 99999)(random_),
                              std::uniform_int_distribution<int>(0, 99999)(random_));
}
