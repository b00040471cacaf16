/*
 * Builds the context menu of the curve list and applies its entries to the selected curve and its
 * axis. The constructor creates the entries group by group and files the named ones in entries_,
 * where the handlers look them up to read or set their marks. Just before the menu shows,
 * ChartListBoxPopupPopup loads the marks and numbers from the chart. A handler then finds the
 * curve again through Curve(), changes a copy of the settings, writes it back and reports through
 * Changed() and, where needed, Place(). Those two, like the tool entries, lead to callbacks that
 * the owner sets from outside.
 */
#include "CurveMenu.h"

#include "platform/ChartEditing.h"
#include "platform/ChartHelpers.h"
#include "platform/CurveList.h"
#include "platform/MenuNumberField.h"
#include "platform/NumberField.h"
#include "HostServices.h"
#include "Log.h"
#include "platform/QXChart.h"
#include "platform/QtText.h"
#include "platform/Retranslate.h"

#include <QActionGroup>
#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>
#include <QWidgetAction>

#include <cmath>

namespace {
// The QT_TRANSLATE_NOOP marks in this file must name the same context, because a translation is
// looked up by context and text together.
const char* const kCurveMenuCtx = "TQXCurveMenu";

// A number field of a sub-menu with its caption; its messages name the sub-menu too ("Max + / -"
// stands in two of them).
void AddField(QMenu* menu, QAbstractSpinBox* field, const char* caption, TMenuNumber number) {
  AddMenuNumberField(menu, field, TrText(new QLabel, kCurveMenuCtx, caption), std::move(number));
  // The title is read when the callback runs, so the field's message name follows the title the
  // menu has at that moment.
  RetranslateOf(menu)->Add([menu, field] { SetNumberChannel(field, menu->title()); });
}

// A label format and the axis increment that is set together with it.
struct TValueFormat {
  const char* Format;
  double Increment;
};
// The index is the entry's tag minus 1, so the order must match formatTexts in
// BuildAxisFormatEntries. The last row belongs to "Automatik".
const TValueFormat kFormats[] = {{"0", 1}, {"0.0", 0.1}, {"0.00", 0.01}, {"0.000", 0.001}, {"#,##0.###", 0.001}};
}  // namespace

TQXCurveMenu::TQXCurveMenu(TQXCurveList* list, QWidget* parent) : QMenu(parent), list_(list) {
  setObjectName("Popup_Kurvenauswahl");
  // The order of these calls is the order of the entries in the menu. All of them must have run
  // before the menu first shows, because the popup handler uses the looked-up entries without a
  // null check.
  BuildLineEntries();
  BuildAxisEndEntries();
  BuildAxisOffsetEntries();
  BuildAxisFormatEntries();
  BuildToolEntries();
  // A replaceable callback: the default opens the colour dialog, which returns an invalid colour
  // when it is cancelled.
  ChooseColor = [this](const QColor& c) { return QColorDialog::getColor(c, this); };
  // The list's hover marks go before the menu shows.
  connect(this, &QMenu::aboutToShow, this, [this] { ChartListBoxPopupPopup(); });
}

// "Linie Aktiv", "Linienfarbe", "Linienstärke", "Grid", "Alle Punkte zeichnen".
void TQXCurveMenu::BuildLineEntries() {
  Add(this, QT_TRANSLATE_NOOP("TQXCurveMenu", "Linie Aktiv"), "Kurve_Aktiv", [this] { Kurve_AktivClick(); }, true);
  Add(this, QT_TRANSLATE_NOOP("TQXCurveMenu", "Linienfarbe"), "Kurve_Farbe", [this] { Kurve_FarbeClick(); });
  QMenu* width = TrText(addMenu(QString()), kCurveMenuCtx, QT_TRANSLATE_NOOP("TQXCurveMenu", "Linienstärke"));
  // An action group is exclusive by default, so checking one width clears the other two.
  auto* widths = new QActionGroup(this);
  const char* const widthTexts[] = {QT_TRANSLATE_NOOP("TQXCurveMenu", "Stärke 1"), QT_TRANSLATE_NOOP("TQXCurveMenu", "Stärke 2"),
                                    QT_TRANSLATE_NOOP("TQXCurveMenu", "Stärke 3")};
  for (int w = 1; w <= 3; ++w) {
    const std::string name = "Kurve_LinienStaerke" + std::to_string(w);
    // The empty name keeps Add from filing the entry; the lines below do it with the composed
    // name, such as "Kurve_LinienStaerke2" for w = 2.
    QAction* a = Add(width, widthTexts[w - 1], "", [this, w] { Kurve_LinienStaerkeClick(w); }, true);
    a->setObjectName(QString::fromStdString(name));
    entries_[name] = a;
    widths->addAction(a);
  }
  QMenu* grid = TrText(addMenu(QString()), kCurveMenuCtx, QT_TRANSLATE_NOOP("TQXCurveMenu", "Grid"));
  Add(grid, QT_TRANSLATE_NOOP("TQXCurveMenu", "X Grid an / aus"), "Kurve_GridX", [this] { Kurve_GridXClick(); }, true);
  Add(grid, QT_TRANSLATE_NOOP("TQXCurveMenu", "Y Grid an / aus"), "Kurve_GridY", [this] { Kurve_GridYClick(); }, true);
  Add(this, QT_TRANSLATE_NOOP("TQXCurveMenu", "Alle Punkte zeichnen"), "Kurve_DrawAllPoints",
      [this] { Kurve_DrawAllPointsClick(); }, true);
}

// "Achse Endwerte": automatic ends, ends at 0, the step fields and rounding.
void TQXCurveMenu::BuildAxisEndEntries() {
  QMenu* ends = TrText(addMenu(QString()), kCurveMenuCtx, QT_TRANSLATE_NOOP("TQXCurveMenu", "Achse Endwerte"));
  Add(ends, QT_TRANSLATE_NOOP("TQXCurveMenu", "Auto Bereichswahl"), "Kurve_AchsEndwerteAuto",
      [this] { Kurve_AchsEndwerteAutoClick(); }, true);
  Add(ends, QT_TRANSLATE_NOOP("TQXCurveMenu", "Auto Maximum"), "Kurve_AchsEndwerteMaxAuto",
      [this] { Kurve_AchsEndwerteMaxAutoClick(); }, true);
  Add(ends, QT_TRANSLATE_NOOP("TQXCurveMenu", "Auto Minimum"), "Kurve_AchsEndwerteMinAuto",
      [this] { Kurve_AchsEndwerteMinAutoClick(); }, true);
  Add(ends, QT_TRANSLATE_NOOP("TQXCurveMenu", "Maximum auf 0"), "Kurve_AchsEndwerteMaxAufNull",
      [this] { Kurve_AchsEndwerteMaxAufNullClick(); }, true);
  Add(ends, QT_TRANSLATE_NOOP("TQXCurveMenu", "Minimum auf 0"), "Kurve_AchsEndwerteMinAufNull",
      [this] { Kurve_AchsEndwerteMinAufNullClick(); }, true);
  Kurve_AchsEndwerteMaxSpin = NumberDoubleSpin(nullptr, -999999, 999999, 3, 0, "Kurve_AchsEndwerteMaxSpin");
  Kurve_AchsEndwerteMinSpin = NumberDoubleSpin(nullptr, -999999, 999999, 3, 0, "Kurve_AchsEndwerteMinSpin");
  // A field gets a reader and a writer. The reader may dereference Chart() because Held runs it
  // only for a valid curve, and that implies a chart.
  AddField(ends, Kurve_AchsEndwerteMaxSpin, QT_TRANSLATE_NOOP("TQXCurveMenu", "Max + / -"),
           {[this] { return Held([this](int c) { return CurveAxisMaximum(*Chart(), c); }); },
            [this](double v) { ApplyMax(v); }});
  AddField(ends, Kurve_AchsEndwerteMinSpin, QT_TRANSLATE_NOOP("TQXCurveMenu", "Min + / - "),
           {[this] { return Held([this](int c) { return CurveAxisMinimum(*Chart(), c); }); },
            [this](double v) { ApplyMin(v); }});
  Add(ends, QT_TRANSLATE_NOOP("TQXCurveMenu", "Maximum runden"), "Kurve_AchsEndwerteRundenMax",
      [this] { Kurve_AchsEndwerteRundenMaxClick(); }, true);
  Add(ends, QT_TRANSLATE_NOOP("TQXCurveMenu", "Minimum runden"), "Kurve_AchsEndwerteRundenMin",
      [this] { Kurve_AchsEndwerteRundenMinClick(); }, true);
}

// "Achse Offset (Pixel)": the step fields and the reset.
void TQXCurveMenu::BuildAxisOffsetEntries() {
  QMenu* offsets = TrText(addMenu(QString()), kCurveMenuCtx, QT_TRANSLATE_NOOP("TQXCurveMenu", "Achse Offset (Pixel)"));
  Kurve_AchsOffsetMax = NumberSpin(nullptr, -99999, 99999, 0, "Kurve_AchsOffsetMax");
  Kurve_AchsOffsetMin = NumberSpin(nullptr, -99999, 99999, 0, "Kurve_AchsOffsetMin");
  // The field works with doubles while offsets are whole pixels. lround takes the nearest one, so
  // 9.6 becomes 10 where a plain cast would give 9.
  AddField(offsets, Kurve_AchsOffsetMax, QT_TRANSLATE_NOOP("TQXCurveMenu", "Max + / -"),
           {[this] { return Held([this](int c) { return double(CurveAxis(*Chart(), c).MaximumOffset); }); },
            [this](double v) { ApplyOffset(true, static_cast<int>(std::lround(v))); }});
  AddField(offsets, Kurve_AchsOffsetMin, QT_TRANSLATE_NOOP("TQXCurveMenu", "Min + / - "),
           {[this] { return Held([this](int c) { return double(CurveAxis(*Chart(), c).MinimumOffset); }); },
            [this](double v) { ApplyOffset(false, static_cast<int>(std::lround(v))); }});
  // The arrows step by ten pixels; any whole number may be typed.
  Kurve_AchsOffsetMax->setSingleStep(10);
  Kurve_AchsOffsetMin->setSingleStep(10);
  Add(offsets, QT_TRANSLATE_NOOP("TQXCurveMenu", "Reset Offset"), "Kurve_AchsOffsetReset",
      [this] { Kurve_AchsOffsetResetClick(); });
}

// "Achse Werteformat", side, inversion and logarithmic scale of the curve's axis.
void TQXCurveMenu::BuildAxisFormatEntries() {
  QMenu* format = TrText(addMenu(QString()), kCurveMenuCtx, QT_TRANSLATE_NOOP("TQXCurveMenu", "Achse Werteformat"));
  auto* formats = new QActionGroup(this);
  const char* const formatTexts[] = {"0", "0.0", "0.00", "0.000", QT_TRANSLATE_NOOP("TQXCurveMenu", "Automatik")};
  // Add is not used here because it would send the number patterns through translation. Only
  // "Automatik", tag 5, is a word that needs it.
  for (int tag = 1; tag <= 5; ++tag) {
    const std::string name = "Kurve_AchsWerteFormat" + std::to_string(tag);
    QAction* a = format->addAction(QString());
    if (tag == 5) TrText(a, kCurveMenuCtx, formatTexts[4]);
    else a->setText(formatTexts[tag - 1]);
    a->setObjectName(QString::fromStdString(name));
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, tag] { Kurve_AchsWerteFormatClick(tag); });
    entries_[name] = a;
    formats->addAction(a);
  }
  Add(this, QT_TRANSLATE_NOOP("TQXCurveMenu", "Achse Links / Rechts"), "Kurve_AchsPosition",
      [this] { Kurve_AchsPositionClick(); }, true);
  Add(this, QT_TRANSLATE_NOOP("TQXCurveMenu", "Achse Invertiert"), "Kurve_AchseInvertiert",
      [this] { Kurve_AchseInvertiertClick(); }, true);
  Add(this, QT_TRANSLATE_NOOP("TQXCurveMenu", "Achse Logarithmisch"), "Kurve_AchseLog", [this] { Kurve_AchseLogClick(); },
      true);
}

// The chart tools ("Endwerte Assistent...", "Vorlage", the editors) and the compare chart.
void TQXCurveMenu::BuildToolEntries() {
  addSeparator();
  // The callback is tested at the click and not at creation, so it may be set after the menu is
  // built. While it is unset, the entry does nothing.
  Add(this, QT_TRANSLATE_NOOP("TQXCurveMenu", "Endwerte Assistent..."), "Grafik_EndwerteAssistent", [this] {
    if (EndValueWizard) EndValueWizard();
  });
  // Stays empty here; the TQXChartTools constructor fills it with the form's template actions.
  Vorlage = TrText(addMenu(QString()), kCurveMenuCtx, QT_TRANSLATE_NOOP("TQXCurveMenu", "Vorlage"));
  Vorlage->setObjectName("Kurve_Vorlage");
  Add(this, QT_TRANSLATE_NOOP("TQXCurveMenu", "Grafikeditor (einfach)"), "Kurve_ChartEditorEinfach", [this] {
    if (SimpleEditor) SimpleEditor();
  });
  Add(this, QT_TRANSLATE_NOOP("TQXCurveMenu", "Grafikeditor (erweitert)"), "Kurve_ChartEditorErweitert", [this] {
    if (ExtendedEditor) ExtendedEditor();
  });
  // Kept hidden and without effect.
  for (const char* text : {"New : Copy Format", "New : Paste Format", "New : Nach vorne setzen", "New : Nach hinten setzen"}) {
    QAction* a = addAction(QString::fromLatin1(text));
    a->setVisible(false);
    a->setEnabled(false);
  }
  addSeparator();
  Add(this, QT_TRANSLATE_NOOP("TQXCurveMenu", "Übertrage in Kurvenvergleich"), "Kurve_InKurvenvergleich", [this] {
    SiUseractions->LogMessage("QXMain - procedure TForm1.Kurve_InKurvenvergleichClick");
    // Curve() is asked at the click, so an index that no longer fits the chart is not passed on.
    if (ToCompare && Curve() >= 0) ToCompare(Curve());
  });
  Add(this, QT_TRANSLATE_NOOP("TQXCurveMenu", "Kurve Löschen (Vergleich)"), "Kurve_InKurvenvergleichLoeschen", [this] {
    if (DeleteCompare && Curve() >= 0) DeleteCompare(Curve());
  });
}

// Creates one entry with translated text, files it under its name and connects it. The action is
// returned so that a caller can name it itself when it passed an empty name.
QAction* TQXCurveMenu::Add(QMenu* menu, const char* text, const char* name, std::function<void()> run, bool checkable) {
  QAction* a = TrText(menu->addAction(QString()), kCurveMenuCtx, text);
  if (*name) {
    a->setObjectName(name);
    entries_[name] = a;
  }
  // Qt flips the mark of a checkable action before it emits triggered. The handlers therefore read
  // isChecked() as the state the user wants, not as the old one.
  a->setCheckable(checkable);
  connect(a, &QAction::triggered, this, std::move(run));
  return a;
}

// Unknown names give null. Handlers that dereference the result directly rely on the Build methods
// having filed exactly the same spelling.
QAction* TQXCurveMenu::Entry(const std::string& name) const {
  const auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : it->second;
}

TQXChart* TQXCurveMenu::Chart() const { return list_ ? list_->Chart() : nullptr; }

// A result of 0 or more guarantees that there is a chart and that the index fits it, which the
// handlers rely on when they dereference Chart(). With three series 0 to 2 pass; everything else,
// including a missing list, becomes -1.
int TQXCurveMenu::Curve() const {
  TQXChart* chart = Chart();
  const int i = list_ ? list_->SelectedSeries() : -1;
  return chart && i >= 0 && i < chart->SeriesCount() ? i : -1;
}

void TQXCurveMenu::Changed() {
  if (ViewChanged) ViewChanged();
}

void TQXCurveMenu::Place() {
  if (PlaceAxes) PlaceAxes();
}

// Returns false and shows nothing without a selected curve. popup() does not wait for a choice, so
// true means only that the menu was opened.
bool TQXCurveMenu::PopupAt(const QPoint& globalPos) {
  if (Curve() < 0) return false;
  popup(globalPos);
  return true;
}

// Brings the whole menu in line with the chart, so handlers need not keep entries of other groups
// up to date. Without a valid curve the marks stay as they were.
void TQXCurveMenu::ChartListBoxPopupPopup() {
  if (list_) list_->EndHover();
  TQXChart* chart = Chart();
  const int c = Curve();
  if (c < 0) return;
  const TQXSeriesSettings& s = chart->Series(c);
  const TQXAxisSettings a = CurveAxis(*chart, c);
  Entry("Kurve_Aktiv")->setChecked(s.Active);
  Entry("Kurve_AchsPosition")->setChecked(a.OtherSide);
  for (int w = 1; w <= 3; ++w) Entry("Kurve_LinienStaerke" + std::to_string(w))->setChecked(s.LineWidth == w);
  // The mark is found by comparing the stored format text with the table, so an axis whose format
  // is not in the table shows none of the five as checked.
  for (int tag = 1; tag <= 5; ++tag)
    Entry("Kurve_AchsWerteFormat" + std::to_string(tag))->setChecked(a.ValueFormat == kFormats[tag - 1].Format);
  Entry("Kurve_GridX")->setChecked(chart->BottomAxis().GridVisible);
  Entry("Kurve_GridY")->setChecked(a.GridVisible);
  Entry("Kurve_DrawAllPoints")->setChecked(s.DrawAllPoints);
  // Without the page callbacks, copying to the comparison is enabled and deleting from it is
  // disabled.
  Entry("Kurve_InKurvenvergleich")->setEnabled(OnChartPage ? OnChartPage() : true);
  Entry("Kurve_InKurvenvergleichLoeschen")->setEnabled(OnComparePage ? OnComparePage() : false);
  Entry("Kurve_AchsEndwerteAuto")->setChecked(a.AutomaticMaximum && a.AutomaticMinimum);
  Entry("Kurve_AchsEndwerteMaxAuto")->setChecked(a.AutomaticMaximum);
  Entry("Kurve_AchsEndwerteMinAuto")->setChecked(a.AutomaticMinimum);
  const double mx = CurveAxisMaximum(*chart, c), mn = CurveAxisMinimum(*chart, c);
  // Exact comparison: an end of 0.001 does not count as 0.
  Entry("Kurve_AchsEndwerteMaxAufNull")->setChecked(mx == 0);
  Entry("Kurve_AchsEndwerteMinAufNull")->setChecked(mn == 0);
  ShowMenuNumber(Kurve_AchsEndwerteMaxSpin, mx);
  ShowMenuNumber(Kurve_AchsEndwerteMinSpin, mn);
  Entry("Kurve_AchsEndwerteRundenMax")->setChecked(a.RoundMaximum);
  Entry("Kurve_AchsEndwerteRundenMin")->setChecked(a.RoundMinimum);
  // Rounding can be switched only while the end is automatic. The mark still shows the stored flag
  // when the entry is disabled.
  Entry("Kurve_AchsEndwerteRundenMax")->setEnabled(a.AutomaticMaximum);
  Entry("Kurve_AchsEndwerteRundenMin")->setEnabled(a.AutomaticMinimum);
  ShowMenuNumber(Kurve_AchsOffsetMax, a.MaximumOffset);
  ShowMenuNumber(Kurve_AchsOffsetMin, a.MinimumOffset);
  Entry("Kurve_AchseInvertiert")->setChecked(a.Inverted);
  Entry("Kurve_AchseLog")->setChecked(a.Logarithmic);
}

// ---- curve

void TQXCurveMenu::Kurve_AktivClick() {
  const int c = Curve();
  if (c < 0) return;
  TQXSeriesSettings s = Chart()->Series(c);
  s.Active = Entry("Kurve_Aktiv")->isChecked();
  Chart()->SetSeries(c, s);
  // Runs after SetSeries so that PlaceAxes already finds the curve's new state in the chart.
  Place();
  if (list_) list_->Refresh();
  Changed();
}

void TQXCurveMenu::Kurve_FarbeClick() {
  const int c = Curve();
  if (c < 0) return;
  TQXChart& chart = *Chart();
  // Without a callback the colour is invalid and is handled like a cancelled dialog.
  const QColor chosen = ChooseColor ? ChooseColor(RgbColor(chart.Series(c).Color)) : QColor();
  if (chosen.isValid()) {
    TQXSeriesSettings s = chart.Series(c);
    s.Color = ToRgb(chosen);
    chart.SetSeries(c, s);
    // The line of the curve's axis takes the same colour. The axis settings are read, changed and
    // written back as a whole, which keeps their other values.
    TQXAxisSettings a = CurveAxis(chart, c);
    a.LineColor = s.Color;
    SetCurveAxis(chart, c, a);
  }
  // Depending on the chart's setting, the axes take their colours from the series or the axis
  // titles become black.
  if (IsAxisColorFromSeries(chart)) SetAxisColorsFromSeries(chart);
  else SetAxisTitleColor(chart, 0x000000);
  if (list_) list_->Refresh();
  Changed();
}

void TQXCurveMenu::Kurve_LinienStaerkeClick(int width) {
  const int c = Curve();
  if (c < 0) return;
  TQXSeriesSettings s = Chart()->Series(c);
  // Not range-checked here; the menu passes 1 to 3.
  s.LineWidth = width;
  Chart()->SetSeries(c, s);
  if (list_) list_->Refresh();
  Changed();
}

void TQXCurveMenu::Kurve_DrawAllPointsClick() {
  const int c = Curve();
  if (c < 0) return;
  TQXSeriesSettings s = Chart()->Series(c);
  s.DrawAllPoints = Entry("Kurve_DrawAllPoints")->isChecked();
  Chart()->SetSeries(c, s);
  Changed();
}

// The X grid belongs to the bottom axis and not to one curve's value axis. A curve must be
// selected all the same.
void TQXCurveMenu::Kurve_GridXClick() {
  if (Curve() < 0) return;
  TQXAxisSettings b = Chart()->BottomAxis();
  b.GridVisible = Entry("Kurve_GridX")->isChecked();
  Chart()->SetBottomAxis(b);
  Changed();
}

// ---- value axis

namespace {
// Changes the selected curve's axis by `edit`.
template <class F>
bool EditAxis(TQXChart* chart, int c, F edit) {
  // Covers the missing chart and the missing curve in one place, so callers can pass Chart() and
  // Curve() unchecked. False means that edit did not run and nothing was written; callers use it
  // to skip Changed().
  if (!chart || c < 0) return false;
  TQXAxisSettings a = CurveAxis(*chart, c);
  edit(a);
  SetCurveAxis(*chart, c, a);
  return true;
}
}  // namespace

void TQXCurveMenu::Kurve_GridYClick() {
  // Read before the edit, because the lambda only stores the wanted state in the copy of the axis
  // settings.
  const bool on = Entry("Kurve_GridY")->isChecked();
  if (EditAxis(Chart(), Curve(), [&](TQXAxisSettings& a) { a.GridVisible = on; })) Changed();
}

void TQXCurveMenu::Kurve_AchseInvertiertClick() {
  const bool on = Entry("Kurve_AchseInvertiert")->isChecked();
  if (EditAxis(Chart(), Curve(), [&](TQXAxisSettings& a) { a.Inverted = on; })) Changed();
}

void TQXCurveMenu::Kurve_AchseLogClick() {
  const bool on = Entry("Kurve_AchseLog")->isChecked();
  if (EditAxis(Chart(), Curve(), [&](TQXAxisSettings& a) { a.Logarithmic = on; })) Changed();
}

// Makes both ends automatic, whichever way the click flipped the mark.
void TQXCurveMenu::Kurve_AchsEndwerteAutoClick() {
  if (!EditAxis(Chart(), Curve(), [](TQXAxisSettings& a) { a.AutomaticMaximum = a.AutomaticMinimum = true; })) return;
  // Clicking an entry that was already checked has just cleared its mark, so it is set again.
  // Automatic mode is left by giving an end a fixed value, not by a second click.
  Entry("Kurve_AchsEndwerteAuto")->setChecked(true);
  Entry("Kurve_AchsEndwerteMaxAuto")->setChecked(true);
  Entry("Kurve_AchsEndwerteMinAuto")->setChecked(true);
  Entry("Kurve_AchsEndwerteRundenMax")->setEnabled(true);
  Entry("Kurve_AchsEndwerteRundenMin")->setEnabled(true);
  Changed();
}

// Affects the maximum alone. The mark of "Auto Bereichswahl", which stands for both ends, is
// worked out again when the menu next shows.
void TQXCurveMenu::Kurve_AchsEndwerteMaxAutoClick() {
  if (!EditAxis(Chart(), Curve(), [](TQXAxisSettings& a) { a.AutomaticMaximum = true; })) return;
  Entry("Kurve_AchsEndwerteMaxAuto")->setChecked(true);
  Entry("Kurve_AchsEndwerteRundenMax")->setEnabled(true);
  Changed();
}

void TQXCurveMenu::Kurve_AchsEndwerteMinAutoClick() {
  if (!EditAxis(Chart(), Curve(), [](TQXAxisSettings& a) { a.AutomaticMinimum = true; })) return;
  Entry("Kurve_AchsEndwerteMinAuto")->setChecked(true);
  Entry("Kurve_AchsEndwerteRundenMin")->setEnabled(true);
  Changed();
}

void TQXCurveMenu::ApplyMax(double value) {
  const int c = Curve();
  if (c < 0) return;
  // A refused value is answered with a message and leaves marks and rounding as they are. With a
  // minimum of 5, for example, a maximum of 3 breaks the rule named in the text.
  if (!SetCurveAxisMaximum(*Chart(), c, value)) {
    ShowMessage(S(tr("Maximum must be >= Minimum")));
    return;
  }
  // A typed maximum is a fixed one, so neither automatic mark holds any longer and rounding is not
  // available, matching the rule in ChartListBoxPopupPopup. The minimum's own mark is left alone.
  Entry("Kurve_AchsEndwerteAuto")->setChecked(false);
  Entry("Kurve_AchsEndwerteMaxAuto")->setChecked(false);
  Entry("Kurve_AchsEndwerteRundenMax")->setEnabled(false);
  Changed();
}

void TQXCurveMenu::ApplyMin(double value) {
  const int c = Curve();
  if (c < 0) return;
  if (!SetCurveAxisMinimum(*Chart(), c, value)) {
    ShowMessage(S(tr("Minimum must be <= Maximum")));
    return;
  }
  // The counterpart of ApplyMax: only the common mark and those of the minimum change.
  Entry("Kurve_AchsEndwerteAuto")->setChecked(false);
  Entry("Kurve_AchsEndwerteMinAuto")->setChecked(false);
  Entry("Kurve_AchsEndwerteRundenMin")->setEnabled(false);
  Changed();
}

void TQXCurveMenu::Kurve_AchsEndwerteMaxAufNullClick() {
  const int c = Curve();
  if (c < 0) return;
  // Whether 0 is possible is decided from the other end before it is applied. A minimum of -5
  // allows it; with a minimum of 2 ApplyMax shows its message, and the mark that the click had set
  // is cleared again.
  const bool ok = CurveAxisMinimum(*Chart(), c) <= 0;
  ApplyMax(0);
  Entry("Kurve_AchsEndwerteMaxAufNull")->setChecked(ok);
}

void TQXCurveMenu::Kurve_AchsEndwerteMinAufNullClick() {
  const int c = Curve();
  if (c < 0) return;
  // Mirrors the maximum: an upper end of 10 allows 0 as minimum, an upper end of -3 does not.
  const bool ok = CurveAxisMaximum(*Chart(), c) >= 0;
  ApplyMin(0);
  Entry("Kurve_AchsEndwerteMinAufNull")->setChecked(ok);
}

void TQXCurveMenu::Kurve_AchsEndwerteRundenMaxClick() {
  const bool on = Entry("Kurve_AchsEndwerteRundenMax")->isChecked();
  EditAxis(Chart(), Curve(), [&](TQXAxisSettings& a) { a.RoundMaximum = on; });
}

void TQXCurveMenu::Kurve_AchsEndwerteRundenMinClick() {
  const bool on = Entry("Kurve_AchsEndwerteRundenMin")->isChecked();
  EditAxis(Chart(), Curve(), [&](TQXAxisSettings& a) { a.RoundMinimum = on; });
}

void TQXCurveMenu::Kurve_AchsOffsetResetClick() {
  if (!EditAxis(Chart(), Curve(), [](TQXAxisSettings& a) { a.MaximumOffset = a.MinimumOffset = 0; })) return;
  // The fields otherwise take their values from the chart when the menu shows, so the zeros are
  // put in by hand here.
  ShowMenuNumber(Kurve_AchsOffsetMax, 0);
  ShowMenuNumber(Kurve_AchsOffsetMin, 0);
  Changed();
}

void TQXCurveMenu::Kurve_AchsWerteFormatClick(int tag) {
  // Protects the table index below. Tag 3, for example, picks row 2 and sets the format "0.00"
  // with an increment of 0.01.
  if (tag < 1 || tag > 5) return;
  const TValueFormat& f = kFormats[tag - 1];
  if (!EditAxis(Chart(), Curve(), [&](TQXAxisSettings& a) {
        a.LabelSeparation = 100;
        a.ValueFormat = f.Format;
        a.Increment = f.Increment;
      }))
    return;
  // The axes are placed only after the new format is stored, so PlaceAxes works with the changed
  // axis.
  Place();
  Changed();
}

void TQXCurveMenu::Kurve_AchsPositionClick() {
  const bool on = Entry("Kurve_AchsPosition")->isChecked();
  // When no curve is selected the method ends here, and the axes are neither placed again nor
  // reported as changed.
  if (!EditAxis(Chart(), Curve(), [&](TQXAxisSettings& a) { a.OtherSide = on; })) return;
  Place();
  Changed();
}

// ---- typed end values and offsets

std::optional<double> TQXCurveMenu::Held(const std::function<double(int)>& of) const {
  // An empty result tells the number field that there is no curve to read from. The given function
  // is called only with a valid index and need not check the chart itself.
  const int c = Curve();
  if (c < 0) return std::nullopt;
  return of(c);
}

void TQXCurveMenu::ApplyOffset(bool max, int value) {
  // The conditional yields the member itself and not its value, so the assignment reaches the
  // chosen one: max = true with 20 sets MaximumOffset to 20 and leaves MinimumOffset as it was.
  if (EditAxis(Chart(), Curve(), [&](TQXAxisSettings& a) { (max ? a.MaximumOffset : a.MinimumOffset) = value; }))
    Changed();
}
