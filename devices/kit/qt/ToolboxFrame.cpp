/*
 * Builds the common toolbox window and runs its life from first show to release. A Bind method
 * ties a control to a driver field; a change of the control runs VorgabewertChange, which compares
 * with the data set behind target_ and sets the apply button. Applying, or a yes to the question
 * on close, writes through SchreibeInDatensatz and then runs the redraw. A user's close just hides
 * the window, while Form_Close and CloseRelease set releasing_, which lets the close event pass
 * without a question, and delete the window later.
 */
#include "ToolboxFrame.h"

#include "HostServices.h"
#include "Log.h"
#include "platform/QtText.h"
#include "platform/ToolboxPosition.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>


namespace {
// The option a control shows (its parameter's name in the data set).
constexpr const char* kOptionProperty = "qxOption";
}  // namespace

// The slider and the buttons exist only if the configuration asks for them; otherwise their
// pointers stay null, which is why the other methods test them. The window keeps its own copy of
// the configuration but just a reference to the session.
TQXToolboxFrame::TQXToolboxFrame(const TQXToolboxConfig& config, QWidget* owner, IQXReceiveContext& session)
    // A tool window has no minimise button: the window manager would minimise the main window
    // with it.
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         (config.StaysOnTop ? Qt::WindowStaysOnTopHint : Qt::WindowFlags())),
      config_(config),
      session_(session),
      channelTarget_(session) {
  setWindowTitle(config_.Caption);
  auto* outer = new QVBoxLayout(this);
  body_ = new QVBoxLayout();
  outer->addLayout(body_, 1);  // the window's own controls take the room the window has

  auto* bottom = new QHBoxLayout();
  if (config_.HasSlider) {
    LabelTransparenz = new QLabel(this);
    SliderTransparenz = new QSlider(Qt::Horizontal, this);
    SliderTransparenz->setObjectName(QStringLiteral("SliderTransparenz"));
    // The range is set before the value, as a slider clamps its value to the range it has at that
    // moment.
    SliderTransparenz->setRange(config_.SliderMin, config_.SliderMax);
    SliderTransparenz->setTickInterval(config_.SliderTick);
    SliderTransparenz->setTickPosition(QSlider::TicksBelow);
    SliderTransparenz->setValue(config_.SliderDesign);
    // Connected after the design value is set, so building the window does not yet change its
    // opacity.
    connect(SliderTransparenz, &QSlider::valueChanged, this, &TQXToolboxFrame::SliderTransparenzChange);
    bottom->addWidget(LabelTransparenz);
    bottom->addWidget(SliderTransparenz, 1);
  }
  bottom->addStretch();
  if (config_.HasOptions) {
    ButtonDatenUebernehmen = new QPushButton(this);
    ButtonDatenUebernehmen->setObjectName(QStringLiteral("ButtonDatenUebernehmen"));
    ButtonDatenUebernehmen->setEnabled(false);
    connect(ButtonDatenUebernehmen, &QPushButton::clicked, this, &TQXToolboxFrame::ButtonDatenUebernehmenClick);
    bottom->addWidget(ButtonDatenUebernehmen);
  }
  if (config_.HasCloseButton) {
    ButtonSchliessen = new QPushButton(this);
    // close() goes through closeEvent, so the button asks the same question as the close box.
    connect(ButtonSchliessen, &QPushButton::clicked, this, [this] { close(); });
    bottom->addWidget(ButtonSchliessen);
  }
  // Until it is added, the bottom row has no parent that would delete it, so an unused one is
  // deleted here.
  if (config_.HasSlider || config_.HasOptions || config_.HasCloseButton) outer->addLayout(bottom);
  else delete bottom;
  RetranslateFrame();
}

TQXToolboxFrame::~TQXToolboxFrame() = default;

// The configuration holds source texts and tr() runs on each call, so the captions follow a
// language change while the window lives.
void TQXToolboxFrame::RetranslateFrame() {
  if (LabelTransparenz) LabelTransparenz->setText(tr(config_.SliderLabel));
  if (ButtonDatenUebernehmen) ButtonDatenUebernehmen->setText(tr("Übernehmen"));
  if (ButtonSchliessen) ButtonSchliessen->setText(tr(config_.CloseCaption));
}

void TQXToolboxFrame::changeEvent(QEvent* e) {
  if (e->type() == QEvent::LanguageChange) RetranslateFrame();
  QWidget::changeEvent(e);
}

// The four functions read the field, write the field, read the control and write the control. They
// must agree on int32_t, since std::get throws for another type. The control is held by plain
// pointer and has to live as long as the binding.
void TQXToolboxFrame::BindInteger(const std::string& param, QSpinBox* control, std::function<int32_t()> field,
                                  std::function<void(int32_t)> setField) {
  options_.Add({param, [field] { return TQXOptionValue(field()); },
                [setField](const TQXOptionValue& v) { setField(std::get<int32_t>(v)); },
                [control] { return TQXOptionValue(static_cast<int32_t>(control->value())); },
                [control](const TQXOptionValue& v) { control->setValue(std::get<int32_t>(v)); }});
  control->setProperty(kOptionProperty, QString::fromStdString(param));
  connect(control, &QSpinBox::valueChanged, this, [this] { VorgabewertChange(); });
  OfferWhileTyped(control);
}

// A check box changes in one step, so it needs no OfferWhileTyped.
void TQXToolboxFrame::BindBool(const std::string& param, QCheckBox* control, std::function<bool()> field,
                               std::function<void(bool)> setField) {
  options_.Add({param, [field] { return TQXOptionValue(field()); },
                [setField](const TQXOptionValue& v) { setField(std::get<bool>(v)); },
                [control] { return TQXOptionValue(control->isChecked()); },
                [control](const TQXOptionValue& v) { control->setChecked(std::get<bool>(v)); }});
  control->setProperty(kOptionProperty, QString::fromStdString(param));
  connect(control, &QCheckBox::toggled, this, [this] { VorgabewertChange(); });
}

void TQXToolboxFrame::BindFloat(const std::string& param, QDoubleSpinBox* control, std::function<double()> field,
                                std::function<void(double)> setField) {
  options_.Add({param, [field] { return TQXOptionValue(field()); },
                [setField](const TQXOptionValue& v) { setField(std::get<double>(v)); },
                [control] { return TQXOptionValue(control->value()); },
                [control](const TQXOptionValue& v) { control->setValue(std::get<double>(v)); }});
  control->setProperty(kOptionProperty, QString::fromStdString(param));
  connect(control, &QDoubleSpinBox::valueChanged, this, [this] { VorgabewertChange(); });
  OfferWhileTyped(control);
}

// A number field takes its value when the edit ends: "Übernehmen" is offered while a number is
// typed, so that a press straight after typing takes it (the press ends the edit first), and is
// judged anew when the edit ends.
void TQXToolboxFrame::OfferWhileTyped(QAbstractSpinBox* control) {
  // textEdited reports typing but not values set by the program, so filling the controls from the
  // driver does not enable the button this way.
  if (auto* edit = control->findChild<QLineEdit*>())
    connect(edit, &QLineEdit::textEdited, this, [this] {
      if (ButtonDatenUebernehmen) ButtonDatenUebernehmen->setEnabled(true);
    });
  // Needed when the typed number ends up equal to the old one: the value has not changed, yet the
  // button was enabled while typing and has to be judged again.
  connect(control, &QAbstractSpinBox::editingFinished, this, [this] { VorgabewertChange(); });
}

// textChanged comes with each keystroke and also when the program sets the text, so the button is
// judged at once without OfferWhileTyped.
void TQXToolboxFrame::BindText(const std::string& param, QLineEdit* control, std::function<std::string()> field,
                               std::function<void(const std::string&)> setField) {
  options_.Add({param, [field] { return TQXOptionValue(field()); },
                [setField](const TQXOptionValue& v) { setField(std::get<std::string>(v)); },
                [control] { return TQXOptionValue(S(control->text())); },
                [control](const TQXOptionValue& v) {
                  control->setText(Q(std::get<std::string>(v)));
                }});
  control->setProperty(kOptionProperty, QString::fromStdString(param));
  connect(control, &QLineEdit::textChanged, this, [this] { VorgabewertChange(); });
}

void TQXToolboxFrame::BindDriver(std::function<void()> bind) {
  // Called before the move below, which may leave the function empty. What it captures must live
  // as long as the window, since RebindDriver calls it again.
  bind();
  binds_.push_back(std::move(bind));
}

void TQXToolboxFrame::RebindDriver() {
  for (const auto& bind : binds_) bind();
}

// The directions differ: now the driver's fields fill the controls, but on a rebind the controls
// fill the new driver.
void TQXToolboxFrame::BindOptions() {
  options_.LeseVomDatensatz();
  // Stored directly and not through BindDriver, which would run it at once and write the controls
  // back into the driver. The options are looked up when it runs, so those bound later take part
  // as well.
  binds_.push_back([this] {
    for (const TQXOptionBinding& o : options_.Options()) o.SetField(o.Control());
  });
}

bool TQXToolboxFrame::DatenChanged() const { return options_.DatenChanged(target_); }

void TQXToolboxFrame::SchreibeInDatensatz() {
  // A false result ends the method with neither a log line nor a redraw.
  if (!options_.SchreibeInDatensatz(target_)) return;
  SiDeviceMethode->LogVerbose(S(config_.Caption) + " - Optionen in den Datensatz geschrieben");
  if (afterWrite_) afterWrite_();
}

void TQXToolboxFrame::SchreibeInDatensatz(int index) {
  // A target for this one call, fixed to the given index; target_ and with it the comparison for
  // the apply button stay as they are.
  TQXChannelDataSetParams target(session_);
  target.Index = [index] { return index; };
  if (options_.SchreibeInDatensatz(&target) && afterWrite_) afterWrite_();
}

// Setting the controls can fire their change signals one after the other, so the button is judged
// once more when the last one is filled.
void TQXToolboxFrame::LeseVomDatensatz() {
  options_.LeseVomDatensatz();
  if (ButtonDatenUebernehmen) ButtonDatenUebernehmen->setEnabled(DatenChanged());
}

void TQXToolboxFrame::VorgabewertChange() {
  if (ButtonDatenUebernehmen) ButtonDatenUebernehmen->setEnabled(DatenChanged());
}

void TQXToolboxFrame::ButtonDatenUebernehmenClick() {
  SchreibeInDatensatz();
  // Switched off without a new comparison; the next change of a control judges it again.
  if (ButtonDatenUebernehmen) ButtonDatenUebernehmen->setEnabled(false);
}

// Qt takes the opacity as 0.0 to 1.0, so 204 of 255 becomes 0.8.
void TQXToolboxFrame::SliderTransparenzChange(int position) { setWindowOpacity(ToolboxOpacity(position) / 255.0); }

void TQXToolboxFrame::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Spontaneous events come from the window system, for example when a minimised window is
  // restored. Running FormShow then would read the options again and overwrite changes not yet
  // applied.
  if (!e->spontaneous()) FormShow();
}

void TQXToolboxFrame::FormShow() {
  using P = TQXToolboxConfig::ShowPlacement;
  // Stays false when the configuration loads no position or none could be loaded; the window is
  // then placed beside its owner, but just the first time.
  bool stored = false;
  if (config_.OnShow == P::Position) stored = LoadToolboxPosition(this);
  if (config_.OnShow == P::PositionAndSlider) stored = LoadToolboxPosition(this, SliderTransparenz, LabelTransparenz);
  // A window the user has not placed yet goes beside the main window, not to the screen's corner
  // over the main window's menu bar; afterwards it stays where it was.
  if (!stored && !placed_) PlaceBesideOwner(this);
  placed_ = true;
  if (config_.HasOptions) {
    LeseVomDatensatz();
    // LeseVomDatensatz may have enabled the button because the options differ from the data set;
    // opening the window is no edit, so it starts disabled.
    if (ButtonDatenUebernehmen) ButtonDatenUebernehmen->setEnabled(false);
  }
}

void TQXToolboxFrame::closeEvent(QCloseEvent* e) {
  // A number still being typed counts: its edit ends before the question.
  if (!releasing_) EndNumberEdit(this);
  // On release FormClose is not called from here: Form_Close has already run it, and CloseRelease
  // leaves it out. An accepted close hides the window, an ignored one keeps it open.
  if (releasing_ || FormClose(false))
    e->accept();
  else
    e->ignore();
}

bool TQXToolboxFrame::FormClose(bool releasing) {
  if (config_.HasOptions && DatenChanged()) {
    const int answer = Host().MessageBox(TMsgKind::Confirmation, S(tr("Geänderte Einstellungen übernehmen ?")),
                                         S(config_.Caption), mbYes | mbNo | mbCancel);
    // Cancel keeps the window open only on a user's close. On release it acts like No: nothing is
    // written and the method goes on.
    if (answer == mrCancel && !releasing) return false;
    if (answer == mrYes) SchreibeInDatensatz();
  }
  // During a user's close the window is still visible here, as Qt hides it after the event is
  // accepted. A window already hidden does not store its place again.
  if (config_.CloseStoresPosition && isVisible()) SaveToolboxPosition(this, SliderTransparenz);
  return true;
}

void TQXToolboxFrame::Show() {
  show();
  // show() does nothing for a window that is already visible, so raise() brings it to the front.
  raise();
}

void TQXToolboxFrame::DisableTimer(const std::string& name) {
  // The search covers nested children too; an unknown name stops nothing.
  if (auto* t = findChild<QTimer*>(Q(name))) t->stop();
}

void TQXToolboxFrame::CloseRelease() {
  // Set before close(), so that closeEvent accepts without a question. deleteLater then leaves the
  // object alive until control is back in the event loop, so callers still on the stack can
  // finish.
  releasing_ = true;
  close();
  deleteLater();
}

void TQXToolboxFrame::Form_Close() {
  using R = TQXToolboxConfig::ReleaseStore;
  // The place is stored before the close, and also for a hidden window, unlike in FormClose.
  if (config_.OnRelease == R::Position) SaveToolboxPosition(this);
  if (config_.OnRelease == R::PositionAndAlpha) SaveToolboxPosition(this, SliderTransparenz);
  // Ends a number still being typed, so that the comparison in FormClose sees it; closeEvent skips
  // this step once releasing_ is set.
  EndNumberEdit(this);
  // The result is ignored, as a release cannot be refused. releasing_ is set after this call, so
  // close() does not ask a second time.
  FormClose(true);
  releasing_ = true;
  close();
  deleteLater();
}
