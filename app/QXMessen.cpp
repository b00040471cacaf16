/*
 * Measures curves with up to two cursors that live as tools in the chart, found by their tags.
 * PrepareTools creates the tools, StartMode shows those that Mode needs, and ApplyOptions takes
 * over the option buttons. Mouse events come in through eventFilter, go through MoveCursor, which
 * may snap to a data point, and end in CursorChange, which refreshes label, slope line, result
 * fields and table. Cursor positions are kept in the tools and not in this class, so results are
 * read from there. The main window's part below passes its toolbar calls on to a controller.
 */
#include "QXMessen.h"
#include "DeviceIniLoader.h"
#include "platform/QtText.h"

#include "DeviceRoot.h"
#include "DeviceUtils.h"
#include "GlobalUtils.h"
#include "Log.h"
#include "platform/QXChart.h"
#include "QXMain.h"
#include "platform/Retranslate.h"
#include "Session.h"
#include "controllers/QXMeasuringController.h"

#include <QAction>
#include <QDockWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableWidget>
#include <QToolBar>

#include <QCoreApplication>

#include <cmath>

namespace {

// Maps cursor index 0 or 1 to its tool tag. The methods taking n use this index, while tool names
// shown to the user count from 1.
constexpr int kCursorTags[2] = {kToolTagCursor1, kToolTagCursor2};
constexpr int kHitPixels = 5;

// Texts of the measuring toolbar (context TForm1, the window that holds it).
QString TrMess(const char* text) { return QCoreApplication::translate("TForm1", text); }

// The closure keeps the bare pointer text, so the string must live as long as the closure does;
// the callers here pass literals.
QAction* CheckButton(QToolBar& bar, TRetranslate* tx, const char* name, const char* text) {
  QAction* a = bar.addAction(QString());
  tx->Add([a, text] { a->setText(TrMess(text)); });
  a->setObjectName(name);
  a->setCheckable(true);
  return a;
}

// Unchecking by code does not send triggered, so releasing a button does not run a handler
// connected to that signal.
void Release(QAction* a) {
  if (a) a->setChecked(false);
}
}  // namespace

// The callback runs before the list opens, so entries it fills in are already there when the popup
// takes its size.
void TMessenSeriesCombo::showPopup() {
  if (OnDropDown) OnDropDown();
  QComboBox::showPopup();
}

// Here the order is reversed: the popup is closed before the callback runs, so the callback finds
// the list gone.
void TMessenSeriesCombo::hidePopup() {
  QComboBox::hidePopup();
  if (OnCloseUp) OnCloseUp();
}

// The returned struct holds plain pointers. The widgets and actions made here are children of the
// bar or of its box and go with it; messGrid comes from the caller and is just passed on.
TMessenControls BuildMessenControls(QToolBar& bar, QTableWidget* messGrid) {
  TMessenControls c;
  auto* tx = new TRetranslate(&bar);
  c.MessGrid = messGrid;
  c.MessenSeries = new TMessenSeriesCombo(&bar);
  c.MessenSeries->setObjectName("MessenSeries");
  tx->Add([combo = c.MessenSeries] { combo->setToolTip(QCoreApplication::translate("TForm1", "Messkurve")); });
  c.MessenSeries->setMinimumContentsLength(14);
  bar.addWidget(c.MessenSeries);
  static const char* const modes[4] = {
      QT_TRANSLATE_NOOP("TForm1", "eine Kurve messen"), QT_TRANSLATE_NOOP("TForm1", "alle Kurven messen"),
      QT_TRANSLATE_NOOP("TForm1", "Differenzmessung"), QT_TRANSLATE_NOOP("TForm1", "Steigung messen")};
  for (int i = 0; i < 4; ++i) {
    c.Messen[static_cast<size_t>(i)] = CheckButton(bar, tx, "", modes[i]);
    c.Messen[static_cast<size_t>(i)]->setObjectName(QString("Messen%1").arg(i + 1));
    // Button i carries i + 1, the number that ApplyOptions and SyncButtons compare with Mode.
    // Button "Messen3" at index 2 therefore belongs to mode 3.
    c.Messen[static_cast<size_t>(i)]->setData(i + 1);  // tag
  }
  bar.addSeparator();
  c.MessenSnap = CheckButton(bar, tx, "MessenSnap", QT_TRANSLATE_NOOP("TForm1", "auf der Kurve einrasten"));
  c.MessenFollowMouse =
      CheckButton(bar, tx, "MessenFollowMouse", QT_TRANSLATE_NOOP("TForm1", "der Maus folgen mit Messcursor"));
  c.MessenCursorValues =
      CheckButton(bar, tx, "MessenCursorValues", QT_TRANSLATE_NOOP("TForm1", "Wert an Cursor anzeigen"));
  c.MessenSteigLinie = CheckButton(bar, tx, "MessenSteigLinie", QT_TRANSLATE_NOOP("TForm1", "Steigungslinie anzeigen"));
  c.MessenCenter = bar.addAction(QString());
  tx->Add([a = c.MessenCenter] { a->setText(QCoreApplication::translate("TForm1", "Messcursor neu zentrieren")); });
  c.MessenCenter->setObjectName("MessenCenter");
  bar.addSeparator();
  auto* box = new QWidget(&bar);
  auto* l = new QHBoxLayout(box);
  l->setContentsMargins(2, 0, 2, 0);
  // Takes the two pointers by reference so that one call fills both fields of the struct. The
  // value field is read-only, since it shows results and takes no input.
  auto edit = [&](QLabel*& caption, QLineEdit*& e, const char* name, const char* text) {
    caption = new QLabel(QString::fromUtf8(text), box);
    caption->setObjectName(QString(name) + "Caption");
    e = new QLineEdit(box);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setMinimumWidth(110);
    l->addWidget(caption);
    l->addWidget(e);
  };
  edit(c.MessenXCaption, c.MessenXValue, "MessenXValue", "X");
  edit(c.MessenYCaption, c.MessenYValue, "MessenYValue", "Y");
  bar.addWidget(box);
  return c;
}

// Copies the series into the point type InterpolateY works on. An index outside the chart gives 0,
// which a caller cannot tell from a measured 0.
double InterpolateSeriesY(const TQXChart& chart, int series, double x) {
  if (series < 0 || series >= chart.SeriesCount()) return 0;
  std::vector<TMessPunkt> pts;
  for (const TQXPoint& p : chart.Points(series)) pts.push_back({p.X, p.Y});
  return InterpolateY(pts, x);
}

TQXMessen::TQXMessen(const TMessenControls& controls, QObject* parent) : QObject(parent), c_(controls) {}

TQXMessen::~TQXMessen() = default;

// Moves the event filter along, so that just one chart feeds this object. Passing null detaches
// it; Mode and Curve are left as they are.
void TQXMessen::SetChart(TQXChart* chart) {
  if (chart_ == chart) return;
  if (chart_) chart_->removeEventFilter(this);
  chart_ = chart;
  if (chart_) chart_->installEventFilter(this);
}

// An index holds just for the moment, so methods look it up by tag again instead of storing it.
// Without a chart the result is -1, like a missing tool.
int TQXMessen::ToolIndex(int tag) const { return chart_ ? chart_->FindTool(tag) : -1; }

bool TQXMessen::ToolActive(int tag) const {
  const int i = ToolIndex(tag);
  return i >= 0 && chart_->Tool(i).Active;
}

// A tool already in the wanted state is not written, which spares the chart a needless update.
void TQXMessen::SetToolActive(int tag, bool on) {
  const int i = ToolIndex(tag);
  if (i < 0 || chart_->Tool(i).Active == on) return;
  TQXToolSettings t = chart_->Tool(i);
  t.Active = on;
  chart_->SetTool(i, t);
}

bool TQXMessen::CursorActive(int n) const { return n >= 0 && n < 2 && ToolActive(kCursorTags[n]); }

TMessPunkt TQXMessen::CursorPos(int n) const {
  const int i = n >= 0 && n < 2 ? ToolIndex(kCursorTags[n]) : -1;
  if (i < 0) return {};
  return {chart_->Tool(i).X1, chart_->Tool(i).Y1};
}

// Here n indexes the tag table unchecked and must be 0 or 1. This moves the tool alone; label,
// slope line and results follow when CursorChange is called.
void TQXMessen::SetCursorPos(int n, double x, double y) {
  const int i = ToolIndex(kCursorTags[n]);
  if (i < 0) return;
  TQXToolSettings t = chart_->Tool(i);
  t.X1 = x;
  t.Y1 = y;
  chart_->SetTool(i, t);
}

// An empty result stands for no chart or no valid curve; MoveCursor then leaves the position
// unsnapped.
std::vector<TMessPunkt> TQXMessen::CurvePoints() const {
  std::vector<TMessPunkt> pts;
  if (!chart_ || Curve < 0 || Curve >= chart_->SeriesCount()) return pts;
  for (const TQXPoint& p : chart_->Points(Curve)) pts.push_back({p.X, p.Y});
  return pts;
}

// Can run repeatedly: a tool that exists keeps its position and active state and is just tied to
// the present curve, a missing one is created inactive. Run it before StartMode, which skips tools
// it does not find.
void TQXMessen::PrepareTools() {
  SiMethode->LogMessage("QXMessen - procedure TQXMessen.PrepareTools");
  if (!chart_) return;
  // A curve index that does not fit the chart becomes -1, so no tool is left tied to a series that
  // is not there.
  const int series = Curve >= 0 && Curve < chart_->SeriesCount() ? Curve : -1;
  chart_->BeginUpdate();
  for (int n = 0; n < 2; ++n) {
    const int i = ToolIndex(kCursorTags[n]);
    if (i >= 0) {
      TQXToolSettings t = chart_->Tool(i);
      t.Series = series;
      t.PenVisible = true;
      chart_->SetTool(i, t);
    } else {
      TQXToolSettings t;
      t.Tag = kCursorTags[n];
      t.Kind = TQXToolKind::Cursor;
      t.Name = n == 0 ? "Messcursor 1" : "Messcursor 2";
      t.Active = false;
      t.PenVisible = true;
      t.Series = series;
      t.CursorStyle = TQXCursorStyle::Both;
      t.PenColor = n == 0 ? 0x000000 : 0x0000FF;
      chart_->AddTool(t);
    }
  }
  if (const int i = ToolIndex(kToolTagSlopeLine); i >= 0) {
    TQXToolSettings t = chart_->Tool(i);
    t.Series = series;
    t.PenVisible = true;
    chart_->SetTool(i, t);
  } else {
    TQXToolSettings t;
    t.Tag = kToolTagSlopeLine;
    t.Kind = TQXToolKind::Line;
    t.Name = "Steigungslinie";
    t.Active = false;
    t.PenVisible = true;
    t.Series = series;
    // These ends are placeholders; ApplyOptions and CursorChange set them to the two cursor
    // positions when the line is shown.
    t.X1 = 10;
    t.Y1 = 10;
    t.X2 = 0;
    t.Y2 = 0;
    chart_->AddTool(t);
  }
  // The label hangs on no series, so an existing one needs no refresh, unlike the cursors and the
  // line.
  if (ToolIndex(kToolTagValueLabel) < 0) {
    TQXToolSettings t;
    t.Tag = kToolTagValueLabel;
    t.Kind = TQXToolKind::Annotation;
    t.Name = "Messwert";
    t.Active = false;
    t.CalloutVisible = false;
    t.Left = 0;
    t.Top = 0;
    t.PenVisible = false;
    t.Transparent = true;
    t.TextColor = 0x000000;
    chart_->AddTool(t);
  }
  chart_->EndUpdate();
}

// Brings chart and toolbar into the state that MessenZustand gives for Mode, so Mode must be set
// before the call. To end measuring use Stop: this method switches the first cursor on whatever
// the mode.
void TQXMessen::StartMode() {
  SiMethode->LogMessage("QXMessen - procedure TQXMessen.StartMode : " + std::to_string(Mode));
  const TMessenZustand z = MessenZustand(Mode);
  if (chart_) {
    chart_->BeginUpdate();
    for (int n = 0; n < 2; ++n) {
      const int i = ToolIndex(kCursorTags[n]);
      if (i < 0) continue;
      TQXToolSettings t = chart_->Tool(i);
      t.Active = n == 0 || z.Cursor2;
      t.PenVisible = true;
      // Scope wins over the cross, and a mode asking for neither gets a vertical line. CursorHit
      // reads this style again to decide what counts as a hit.
      t.CursorStyle = z.Scope ? TQXCursorStyle::Scope : z.Kreuz ? TQXCursorStyle::Both : TQXCursorStyle::Vertical;
      chart_->SetTool(i, t);
    }
    if (const int i = ToolIndex(kToolTagSlopeLine); i >= 0 && Mode == mmSteigung) {
      TQXToolSettings t = chart_->Tool(i);
      t.PenVisible = true;
      chart_->SetTool(i, t);
    }
    chart_->EndUpdate();
  }
  c_.MessenCenter->setEnabled(z.CenterEnabled);
  c_.MessenSnap->setEnabled(z.SnapEnabled);
  c_.MessenXValue->setEnabled(z.EditsEnabled);
  c_.MessenYValue->setEnabled(z.EditsEnabled);
  c_.MessenFollowMouse->setEnabled(z.FollowMouseEnabled);
  c_.MessenCursorValues->setEnabled(z.CursorValuesEnabled);
  c_.MessenSteigLinie->setEnabled(z.SteigLinieEnabled);
  c_.MessenXCaption->setText(Q(z.XCaption));
  c_.MessenYCaption->setText(Q(z.YCaption));
  c_.MessenXCaption->setVisible(z.XEditVisible);
  c_.MessenXValue->setVisible(z.XEditVisible);
  c_.MessenYCaption->setVisible(z.YEditVisible);
  c_.MessenYValue->setVisible(z.YEditVisible);
  // Comes last because it releases buttons the mode does not offer and may disable the centre
  // button that was enabled above.
  ApplyOptions();
}

void TQXMessen::ApplyOptions() {
  // At most one mode button ends up checked: with Mode 2 that is index 1.
  for (int i = 0; i < 4; ++i) c_.Messen[static_cast<size_t>(i)]->setChecked(Mode == i + 1);
  const TMessenOptionen o = AngeboteneOptionen(Mode);
  if (!o.Snap) Release(c_.MessenSnap);
  if (!o.FollowMouse) Release(c_.MessenFollowMouse);
  if (!o.CursorValues) Release(c_.MessenCursorValues);
  if (!o.SteigLinie) Release(c_.MessenSteigLinie);
  if (!o.Center) c_.MessenCenter->setEnabled(false);
  // Read after the releases above, so an option the mode does not offer cannot stay in force
  // through these two flags.
  snap_ = c_.MessenSnap->isChecked();
  follow_ = c_.MessenFollowMouse->isChecked();
  if (!chart_) return;
  // Without tracking, Qt sends mouse moves only while a button is held, and the cursor could not
  // follow a free mouse.
  if (follow_) chart_->setMouseTracking(true);
  chart_->BeginUpdate();
  SetToolActive(kToolTagValueLabel, c_.MessenCursorValues->isChecked());
  const bool line = c_.MessenSteigLinie->isChecked();
  SetToolActive(kToolTagSlopeLine, line);
  // The line is put on the cursors right away; otherwise it would show its old ends until a cursor
  // moves next.
  if (const int i = ToolIndex(kToolTagSlopeLine); line && i >= 0) {
    TQXToolSettings t = chart_->Tool(i);
    const TMessPunkt a = CursorPos(0), b = CursorPos(1);
    t.X1 = a.X;
    t.Y1 = a.Y;
    t.X2 = b.X;
    t.Y2 = b.Y;
    chart_->SetTool(i, t);
  }
  chart_->EndUpdate();
}

void TQXMessen::CursorsIntoView() {
  if (!chart_) return;
  chart_->Repaint(true);  // current axis ranges
  const QCPRange xr = chart_->BottomRange();
  // The curve decides which vertical axis the cursor values refer to; without a valid curve -1 is
  // passed on as the axis.
  const int axis = Curve >= 0 && Curve < chart_->SeriesCount() ? chart_->Series(Curve).VertAxis : -1;
  const QCPRange yr = chart_->AxisRange(axis);
  const bool a1 = CursorActive(0), a2 = CursorActive(1);
  TMessPunkt c1 = CursorPos(0), c2 = CursorPos(1);
  // The old positions are kept to see which cursors IntoView really moved; the others are neither
  // written nor reported.
  const TMessPunkt o1 = c1, o2 = c2;
  IntoView(Mode, {xr.lower, xr.upper}, {yr.lower, yr.upper}, a1, a2, c1, c2);
  chart_->BeginUpdate();
  if (a1 && !(c1 == o1)) SetCursorPos(0, c1.X, c1.Y);
  if (a2 && !(c2 == o2)) SetCursorPos(1, c2.X, c2.Y);
  chart_->EndUpdate();
  // Reported after both positions are written, because CursorChange reads both cursors. Reporting
  // the first one earlier would show a difference between a new and an old position.
  if (a1 && !(c1 == o1)) CursorChange(0);
  if (a2 && !(c2 == o2)) CursorChange(1);
}

void TQXMessen::CenterCursors() {
  if (!chart_) return;
  const QCPRange xr = chart_->BottomRange();
  const int axis = Curve >= 0 && Curve < chart_->SeriesCount() ? chart_->Series(Curve).VertAxis : -1;
  const QCPRange yr = chart_->AxisRange(axis);
  TMessPunkt c1 = CursorPos(0), c2 = CursorPos(1);
  CenterPositions(Mode, {xr.lower, xr.upper}, {yr.lower, yr.upper}, c1, c2);
  // The second cursor takes part just in the two modes that measure between two points, even if
  // its tool is active otherwise.
  const bool a1 = CursorActive(0), a2 = CursorActive(1) && (Mode == mmDifferenz || Mode == mmSteigung);
  chart_->BeginUpdate();
  if (a1) SetCursorPos(0, c1.X, c1.Y);
  if (a2) SetCursorPos(1, c2.X, c2.Y);
  chart_->EndUpdate();
  if (a1) CursorChange(0);
  if (a2) CursorChange(1);
  chart_->Repaint();
}

void TQXMessen::Stop() {
  SiMethode->LogMessage("QXMessen - procedure TQXMessen.Stop");
  Mode = mmAus;
  for (QAction* a : c_.Messen) Release(a);
  // The options are disabled but keep their check marks, so ApplyOptions can pick them up at the
  // next start. Reset is the method that unchecks them too.
  for (QAction* a : {c_.MessenSnap, c_.MessenFollowMouse, c_.MessenCursorValues, c_.MessenSteigLinie, c_.MessenCenter})
    a->setEnabled(false);
  // The fields are shown again because the all-curves and slope modes hide some of them.
  for (QLineEdit* e : {c_.MessenXValue, c_.MessenYValue}) {
    e->setEnabled(false);
    e->clear();
    e->setVisible(true);
  }
  c_.MessenXCaption->setText("X");
  c_.MessenYCaption->setText("Y");
  c_.MessenXCaption->setVisible(true);
  c_.MessenYCaption->setVisible(true);
  // Ends a drag under way, so the next mouse move does not act on a cursor that is switched off
  // below.
  drag_ = -1;
  if (!chart_) return;
  chart_->BeginUpdate();
  for (int tag : {kToolTagCursor1, kToolTagCursor2, kToolTagSlopeLine, kToolTagValueLabel}) SetToolActive(tag, false);
  chart_->EndUpdate();
}

// Forgets the curve and the options and empties the curve list, but leaves Mode and the mode
// buttons alone. SyncButtons therefore calls Stop first.
void TQXMessen::Reset() {
  SiMethode->LogMessage("QXMessen - procedure TQXMessen.Reset");
  Curve = -1;
  snap_ = follow_ = false;
  drag_ = -1;
  if (chart_) {
    chart_->BeginUpdate();
    for (int tag : {kToolTagCursor1, kToolTagCursor2, kToolTagSlopeLine, kToolTagValueLabel}) SetToolActive(tag, false);
    chart_->EndUpdate();
  }
  for (QAction* a : {c_.MessenSnap, c_.MessenFollowMouse, c_.MessenCursorValues, c_.MessenSteigLinie}) {
    a->setChecked(false);
    a->setEnabled(false);
  }
  c_.MessenCenter->setEnabled(false);
  c_.MessenXValue->clear();
  c_.MessenYValue->clear();
  c_.MessenSeries->clear();
}

void TQXMessen::SyncButtons() {
  // Starting from no selection makes a missing curve show up as empty text below. A title not
  // found in the list gives index -1 and ends the same way.
  c_.MessenSeries->setCurrentIndex(-1);
  if (chart_ && Curve >= 0 && Curve < chart_->SeriesCount())
    c_.MessenSeries->setCurrentIndex(c_.MessenSeries->findText(chart_->SeriesName(Curve)));
  // Without a curve to show, measuring ends. Stop sets Mode to mmAus, so the code below runs
  // through its off branch.
  if (c_.MessenSeries->currentText().isEmpty()) {
    Stop();
    Reset();
  }
  for (int i = 0; i < 4; ++i) c_.Messen[static_cast<size_t>(i)]->setChecked(Mode == i + 1);
  auto enable = [](QAction* a, bool on) { a->setEnabled(on); };
  switch (Mode) {
    case mmAus:
      for (QAction* a : {c_.MessenSnap, c_.MessenFollowMouse, c_.MessenCursorValues, c_.MessenSteigLinie}) Release(a);
      for (QAction* a : {c_.MessenSnap, c_.MessenCenter, c_.MessenSteigLinie, c_.MessenFollowMouse, c_.MessenCursorValues})
        enable(a, false);
      c_.MessenXCaption->setText("X");
      c_.MessenYCaption->setText("Y");
      break;
    case mmEineKurve:
      c_.MessenFollowMouse->setChecked(follow_);
      // The check mark is taken from the tool in the chart, because the toolbar may last have
      // shown another state. The slope line button is handled the same way below.
      c_.MessenCursorValues->setChecked(ToolActive(kToolTagValueLabel));
      for (QAction* a : {c_.MessenSnap, c_.MessenFollowMouse, c_.MessenCursorValues, c_.MessenCenter}) enable(a, true);
      Release(c_.MessenSteigLinie);
      enable(c_.MessenSteigLinie, false);
      c_.MessenXCaption->setText("X");
      c_.MessenYCaption->setText("Y");
      break;
    case mmAlleKurven:
      c_.MessenFollowMouse->setChecked(follow_);
      Release(c_.MessenCursorValues);
      for (QAction* a : {c_.MessenSnap, c_.MessenFollowMouse, c_.MessenCenter}) enable(a, true);
      enable(c_.MessenCursorValues, false);
      enable(c_.MessenSteigLinie, false);
      // The list type is spelled out because labels and line edits have different pointer types,
      // from which the compiler could not deduce a common one.
      for (QWidget* w : std::initializer_list<QWidget*>{c_.MessenXCaption, c_.MessenXValue, c_.MessenYCaption, c_.MessenYValue})
        w->setVisible(false);
      break;
    case mmDifferenz:
      Release(c_.MessenFollowMouse);
      Release(c_.MessenCursorValues);
      enable(c_.MessenFollowMouse, false);
      enable(c_.MessenCursorValues, false);
      enable(c_.MessenSnap, true);
      enable(c_.MessenCenter, true);
      c_.MessenXCaption->setText("dX");
      c_.MessenYCaption->setText("dY");
      break;
    case mmSteigung:
      c_.MessenSteigLinie->setChecked(ToolActive(kToolTagSlopeLine));
      enable(c_.MessenSteigLinie, true);
      enable(c_.MessenSnap, true);
      enable(c_.MessenCenter, true);
      // The slope is a single number and uses the X field, so the Y pair is hidden here.
      c_.MessenXCaption->setText("m");
      c_.MessenYCaption->setVisible(false);
      c_.MessenYValue->setVisible(false);
      break;
  }
}

// Call it after the position is in the tool: it reads the cursors from the chart and derives the
// rest from them. An index other than 0 or 1, no chart, or mode off leaves everything as it is.
void TQXMessen::CursorChange(int n) {
  if (!chart_ || n < 0 || n > 1 || Mode == mmAus) return;
  const TMessPunkt p = CursorPos(n);
  const int axis = Curve >= 0 && Curve < chart_->SeriesCount() ? chart_->Series(Curve).VertAxis : -1;
  // 1. value label at the cursor
  if (Mode == mmEineKurve && c_.MessenCursorValues->isChecked())
    if (const int i = ToolIndex(kToolTagValueLabel); i >= 0) {
      TQXToolSettings t = chart_->Tool(i);
      t.Text = CursorLabelText(p.X, p.Y);
      // The height is taken off the cursor's y pixel, so the label stands above the point. A font
      // height of 16 gives 20; a cursor at pixel 200 puts the top at 180.
      const int height = QFontMetrics(chart_->font()).height() + 4;
      t.Left = static_cast<int>(std::lround(chart_->QcpBottomAxis()->coordToPixel(p.X)));
      t.Top = static_cast<int>(std::lround(chart_->QcpAxis(axis)->coordToPixel(p.Y))) - height;
      chart_->SetTool(i, t);
    }
  // 2. slope line
  const TMessPunkt c1 = CursorPos(0), c2 = CursorPos(1);
  if (Mode == mmSteigung && c_.MessenSteigLinie->isChecked())
    if (const int i = ToolIndex(kToolTagSlopeLine); i >= 0) {
      TQXToolSettings t = chart_->Tool(i);
      t.X1 = c1.X;
      t.Y1 = c1.Y;
      t.X2 = c2.X;
      t.Y2 = c2.Y;
      chart_->SetTool(i, t);
    }
  // 3. results
  const bool both = CursorActive(0) && CursorActive(1);
  // Difference and slope need both cursors active; with one missing the fields keep their last
  // text. The same holds when Steigung returns false and gives no result.
  if (Mode == mmEineKurve) {
    c_.MessenXValue->setText(Q(ZeitText(p.X)));
    c_.MessenYValue->setText(Q(WertText(p.Y)));
  } else if (Mode == mmDifferenz && both) {
    const TMessDifferenz d = Differenz(c1, c2);
    c_.MessenXValue->setText(Q(ZeitText(d.dX)));
    c_.MessenYValue->setText(Q(WertText(d.dY)));
  } else if (Mode == mmSteigung && both) {
    double m = 0;
    if (Steigung(c1, c2, m)) c_.MessenXValue->setText(Q(SteigungText(m)));
  }
  // 4. table
  FillTable(p.X);
}

void TQXMessen::FillTable(double x) {
  QTableWidget* g = c_.MessGrid;
  if (!g || !chart_) return;
  auto set = [g](int r, int c, const std::string& s) {
    QTableWidgetItem* it = g->item(r, c);
    // Cells are created on first use and then belong to the table; later calls just change their
    // text, which matters as this runs on cursor moves.
    if (!it) g->setItem(r, c, it = new QTableWidgetItem);
    it->setText(Q(s));
  };
  // One row for the time and one for each series, shown or not. With four series of which one is
  // inactive there are five rows: time, three values and one blank.
  const int rows = chart_->SeriesCount() + 1;
  g->setColumnCount(2);
  g->setRowCount(rows);
  set(0, 0, TrMess(QT_TRANSLATE_NOOP("TForm1", "Zeit")).toUtf8().toStdString());
  set(0, 1, DurationToStr(x));
  int r = 1;
  for (int s = 0; s < chart_->SeriesCount(); ++s) {
    if (!chart_->Series(s).Active) continue;
    // The value comes from interpolation at x, so curves without a point exactly there still get
    // one. The unit is looked up by series index s, not by row r, as the two part once a series is
    // skipped.
    const double v = InterpolateSeriesY(*chart_, s, x);
    set(r, 0, DeviceFileText(chart_->Series(s).Title));
    set(r, 1, TabellenWert(v, static_cast<bool>(UnitOf), UnitOf ? UnitOf(s) : std::string()));
    ++r;
  }
  // Clears the rows left over by inactive series, which could still hold text from an earlier
  // fill.
  for (; r < rows; ++r) {
    set(r, 0, "");
    set(r, 1, "");
  }
}

void TQXMessen::MoveCursor(int n, double x, double y) {
  if (!chart_ || n < 0 || n > 1 || !CursorActive(n)) return;
  // Converting a pixel on an unusable axis may give infinity or NaN; such a value must not get
  // into the tool, where the results would take it over.
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  // With snapping on, the nearest point is chosen by x and replaces both coordinates, so the
  // height of the mouse no longer matters. Without points, k is below 0 and the mouse position
  // stands.
  if (snap_) {
    const std::vector<TMessPunkt> pts = CurvePoints();
    const int k = NearestPointIndex(pts, x);
    if (k >= 0) {
      x = pts[static_cast<size_t>(k)].X;
      y = pts[static_cast<size_t>(k)].Y;
    }
  }
  SetCursorPos(n, x, y);
  CursorChange(n);
}

// Needs a chart, which eventFilter ensures before the call. Returns the index of the cursor hit or
// -1.
int TQXMessen::CursorHit(const QPoint& p) const {
  const int axis = Curve >= 0 && Curve < chart_->SeriesCount() ? chart_->Series(Curve).VertAxis : -1;
  // Goes from the second cursor to the first, so where both lie on one spot the second is grabbed.
  for (int n = 1; n >= 0; --n) {
    const int i = ToolIndex(kCursorTags[n]);
    if (i < 0 || !chart_->Tool(i).Active) continue;
    const TQXToolSettings& t = chart_->Tool(i);
    const double px = chart_->QcpBottomAxis()->coordToPixel(t.X1);
    const double py = chart_->QcpAxis(axis)->coordToPixel(t.Y1);
    const bool nearX = std::fabs(p.x() - px) <= kHitPixels;
    const bool nearY = std::fabs(p.y() - py) <= kHitPixels;
    // The hit area follows the drawn shape: a scope needs both distances within 10 pixels, a
    // vertical line just the x distance, a cross either one. With a cross at (200, 100), a press
    // at (204, 400) hits by its x distance of 4, while (206, 400) misses.
    switch (t.CursorStyle) {
      case TQXCursorStyle::Scope:
        if (std::fabs(p.x() - px) <= 10 && std::fabs(p.y() - py) <= 10) return n;
        break;
      case TQXCursorStyle::Vertical:
        if (nearX) return n;
        break;
      default:
        if (nearX || nearY) return n;
        break;
    }
  }
  return -1;
}

// Returns true for the events of a cursor drag, which keeps the chart from zooming or panning with
// them. Other events still go to the chart.
bool TQXMessen::eventFilter(QObject* o, QEvent* e) {
  if (o != chart_ || Mode == mmAus) return QObject::eventFilter(o, e);
  const auto type = e->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
    return QObject::eventFilter(o, e);
  auto* me = static_cast<QMouseEvent*>(e);
  const QPoint pos = me->position().toPoint();
  const int axis = Curve >= 0 && Curve < chart_->SeriesCount() ? chart_->Series(Curve).VertAxis : -1;
  const double x = chart_->QcpBottomAxis()->pixelToCoord(pos.x());
  const double y = chart_->QcpAxis(axis)->pixelToCoord(pos.y());
  // In follow mode the first cursor already hangs on the mouse, so nothing is grabbed. A press
  // beside the cursors sets drag_ to -1 and returns false, which leaves it to the chart.
  if (type == QEvent::MouseButtonPress && me->button() == Qt::LeftButton && !follow_) {
    drag_ = CursorHit(pos);
    return drag_ >= 0;
  }
  if (type == QEvent::MouseMove) {
    if (drag_ >= 0) {
      MoveCursor(drag_, x, y);
      return true;
    }
    // The first cursor follows while the mouse is over the plot and stays at its last place when
    // it leaves. The move is still passed on, unlike one that drags.
    if (follow_ && chart_->axisRect()->rect().contains(pos)) MoveCursor(0, x, y);
    return false;
  }
  // A release is kept back just when its press grabbed a cursor.
  if (type == QEvent::MouseButtonRelease && drag_ >= 0) {
    drag_ = -1;
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// The main window's measuring toolbar goes through the measuring controller.

void TForm1::BuildMessBar() {
  // The unit lookup asks for the device at the time of the call, so it follows a change of device
  // or channel. No device, a channel out of range or a series without an entry gives an empty
  // unit.
  measuring_ = std::make_unique<TQXMeasuringController>(
      *this, live_->MessGrid, findChild<QDockWidget*>("DockMesswerte"), MainChart, CompareChart,
      [this](int series) -> std::string {
        TQXDevice* dev = session_.Device();
        if (!dev || dev->CurrentChannel >= dev->DataInfo.size()) return {};
        const auto& w = dev->DataInfo[dev->CurrentChannel].WertVorgaben;
        // Series 0 thus reads element 1, and with three elements series 2 is already out of range.
        const size_t k = static_cast<size_t>(series) + 1;  // element 0 is the time column
        return k < w.size() ? w[k].Einheit : std::string();
      });
}

// This and the forwarding methods below use the controller without a check, so BuildMessBar must
// have run before them.
TQXMeasuringController& TForm1::Measuring() const { return *measuring_; }

TQXMessen* TForm1::ActiveMessen() const { return measuring_->Active(); }
void TForm1::MessenSeriesDropDown() { measuring_->SeriesDropDown(); }
void TForm1::MessenSeriesChange() { measuring_->SeriesChange(); }
void TForm1::MessenSeriesCloseUp() { measuring_->SeriesCloseUp(); }
void TForm1::MessenClick(QAction* button) { measuring_->ModeClick(button); }
void TForm1::MessenPropertyClick() { measuring_->PropertyClick(); }
void TForm1::MessenCenterClick() { measuring_->CenterClick(); }
void TForm1::MessenAus() { measuring_->Off(); }

// Pages without a chart are ignored here, whereas UseMeasuring accepts them.
void TForm1::RefreshMeasuring(int page) {
  if (page != pgGrafik && page != pgKurvenvergleich) return;
  measuring_->Refresh();
}

// Any page other than the two chart pages selects NoChart, and the page is remembered in
// messenInUse_ in that case too.
void TForm1::UseMeasuring(int page) {
  messenInUse_ = page;
  measuring_->Use(page == pgGrafik            ? TQXMeasuringController::MainChart
                  : page == pgKurvenvergleich ? TQXMeasuringController::CompareChart
                                              : TQXMeasuringController::NoChart);
}
