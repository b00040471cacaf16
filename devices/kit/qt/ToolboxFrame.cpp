#include "ToolboxFrame.h"

#include "HostServices.h"
#include "Log.h"
#include "platform/QtText.h"
#include "platform/ToolboxPosition.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <type_traits>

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
    SliderTransparenz->setRange(config_.SliderMin, config_.SliderMax);
    SliderTransparenz->setTickInterval(config_.SliderTick);
    SliderTransparenz->setTickPosition(QSlider::TicksBelow);
    SliderTransparenz->setValue(config_.SliderDesign);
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
    connect(ButtonSchliessen, &QPushButton::clicked, this, [this] { close(); });
    bottom->addWidget(ButtonSchliessen);
  }
  if (config_.HasSlider || config_.HasOptions || config_.HasCloseButton) outer->addLayout(bottom);
  else delete bottom;
  RetranslateFrame();
}

TQXToolboxFrame::~TQXToolboxFrame() = default;

void TQXToolboxFrame::RetranslateFrame() {
  if (LabelTransparenz) LabelTransparenz->setText(tr(config_.SliderLabel));
  if (ButtonDatenUebernehmen) ButtonDatenUebernehmen->setText(tr("Übernehmen"));
  if (ButtonSchliessen) ButtonSchliessen->setText(tr(config_.CloseCaption));
}

void TQXToolboxFrame::changeEvent(QEvent* e) {
  if (e->type() == QEvent::LanguageChange) RetranslateFrame();
  QWidget::changeEvent(e);
}

void TQXToolboxFrame::BindInteger(const std::string& param, QSpinBox* control, std::function<int32_t()> field,
                                  std::function<void(int32_t)> setField) {
  options_.Add({param, [field] { return TQXOptionValue(field()); },
                [setField](const TQXOptionValue& v) { setField(std::get<int32_t>(v)); },
                [control] { return TQXOptionValue(static_cast<int32_t>(control->value())); },
                [control](const TQXOptionValue& v) { control->setValue(std::get<int32_t>(v)); }});
  connect(control, &QSpinBox::valueChanged, this, [this] { VorgabewertChange(); });
}

void TQXToolboxFrame::BindBool(const std::string& param, QCheckBox* control, std::function<bool()> field,
                               std::function<void(bool)> setField) {
  options_.Add({param, [field] { return TQXOptionValue(field()); },
                [setField](const TQXOptionValue& v) { setField(std::get<bool>(v)); },
                [control] { return TQXOptionValue(control->isChecked()); },
                [control](const TQXOptionValue& v) { control->setChecked(std::get<bool>(v)); }});
  connect(control, &QCheckBox::toggled, this, [this] { VorgabewertChange(); });
}

void TQXToolboxFrame::BindFloat(const std::string& param, QDoubleSpinBox* control, std::function<double()> field,
                                std::function<void(double)> setField) {
  options_.Add({param, [field] { return TQXOptionValue(field()); },
                [setField](const TQXOptionValue& v) { setField(std::get<double>(v)); },
                [control] { return TQXOptionValue(control->value()); },
                [control](const TQXOptionValue& v) { control->setValue(std::get<double>(v)); }});
  connect(control, &QDoubleSpinBox::valueChanged, this, [this] { VorgabewertChange(); });
}

void TQXToolboxFrame::BindText(const std::string& param, QLineEdit* control, std::function<std::string()> field,
                               std::function<void(const std::string&)> setField) {
  options_.Add({param, [field] { return TQXOptionValue(field()); },
                [setField](const TQXOptionValue& v) { setField(std::get<std::string>(v)); },
                [control] { return TQXOptionValue(S(control->text())); },
                [control](const TQXOptionValue& v) {
                  control->setText(Q(std::get<std::string>(v)));
                }});
  connect(control, &QLineEdit::textChanged, this, [this] { VorgabewertChange(); });
}

void TQXToolboxFrame::BindDriver(std::function<void()> bind) {
  bind();
  binds_.push_back(std::move(bind));
}

void TQXToolboxFrame::RebindDriver() {
  for (const auto& bind : binds_) bind();
}

void TQXToolboxFrame::BindOptions() {
  options_.LeseVomDatensatz();
  binds_.push_back([this] {
    for (const TQXOptionBinding& o : options_.Options()) o.SetField(o.Control());
  });
}

bool TQXToolboxFrame::DatenChanged() const { return options_.DatenChanged(target_); }

void TQXToolboxFrame::SchreibeInDatensatz() {
  if (!options_.SchreibeInDatensatz(target_)) return;
  SiDeviceMethode->LogVerbose(S(config_.Caption) + " - Optionen in den Datensatz geschrieben");
  if (afterWrite_) afterWrite_();
}

void TQXToolboxFrame::SchreibeInDatensatz(int index) {
  TQXChannelDataSetParams target(session_);
  target.Index = [index] { return index; };
  if (options_.SchreibeInDatensatz(&target) && afterWrite_) afterWrite_();
}

void TQXToolboxFrame::LeseVomDatensatz() {
  options_.LeseVomDatensatz();
  if (ButtonDatenUebernehmen) ButtonDatenUebernehmen->setEnabled(DatenChanged());
}

void TQXToolboxFrame::VorgabewertChange() {
  if (ButtonDatenUebernehmen) ButtonDatenUebernehmen->setEnabled(DatenChanged());
}

void TQXToolboxFrame::ButtonDatenUebernehmenClick() {
  SchreibeInDatensatz();
  if (ButtonDatenUebernehmen) ButtonDatenUebernehmen->setEnabled(false);
}

void TQXToolboxFrame::SliderTransparenzChange(int position) { setWindowOpacity(ToolboxOpacity(position) / 255.0); }

void TQXToolboxFrame::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void TQXToolboxFrame::FormShow() {
  using P = TQXToolboxConfig::ShowPlacement;
  bool stored = false;
  if (config_.OnShow == P::Position) stored = LoadToolboxPosition(this);
  if (config_.OnShow == P::PositionAndSlider) stored = LoadToolboxPosition(this, SliderTransparenz, LabelTransparenz);
  // A window the user has not placed yet goes beside the main window, not to the screen's corner
  // over the main window's menu bar; afterwards it stays where it was.
  if (!stored && !placed_) PlaceBesideOwner(this);
  placed_ = true;
  if (config_.HasOptions) {
    LeseVomDatensatz();
    if (ButtonDatenUebernehmen) ButtonDatenUebernehmen->setEnabled(false);
  }
}

void TQXToolboxFrame::closeEvent(QCloseEvent* e) {
  if (releasing_ || FormClose(false))
    e->accept();
  else
    e->ignore();
}

bool TQXToolboxFrame::FormClose(bool releasing) {
  if (config_.HasOptions && DatenChanged()) {
    const int answer = Host().MessageBox(TMsgKind::Confirmation, S(tr("Geänderte Einstellungen übernehmen ?")),
                                         S(config_.Caption), mbYes | mbNo | mbCancel);
    if (answer == mrCancel && !releasing) return false;
    if (answer == mrYes) SchreibeInDatensatz();
  }
  if (config_.CloseStoresPosition && isVisible()) SaveToolboxPosition(this, SliderTransparenz);
  return true;
}

void TQXToolboxFrame::Show() {
  show();
  raise();
}

void TQXToolboxFrame::DisableTimer(const std::string& name) {
  if (auto* t = findChild<QTimer*>(Q(name))) t->stop();
}

void TQXToolboxFrame::CloseRelease() {
  releasing_ = true;
  close();
  deleteLater();
}

void TQXToolboxFrame::Form_Close() {
  using R = TQXToolboxConfig::ReleaseStore;
  if (config_.OnRelease == R::Position) SaveToolboxPosition(this);
  if (config_.OnRelease == R::PositionAndAlpha) SaveToolboxPosition(this, SliderTransparenz);
  FormClose(true);
  releasing_ = true;
  close();
  deleteLater();
}

namespace {
// Takes more decimals while typing and rounds them to a step when the edit ends.
class TQXStepSpinBox : public QDoubleSpinBox {
 public:
  using QDoubleSpinBox::QDoubleSpinBox;
  QValidator::State validate(QString& text, int& pos) const override {
    const QValidator::State s = QDoubleSpinBox::validate(text, pos);
    if (s != QValidator::Invalid) return s;
    bool ok = false;
    locale().toDouble(Bare(text), &ok);
    return ok ? QValidator::Intermediate : QValidator::Invalid;
  }
  void fixup(QString& text) const override {
    bool ok = false;
    const double v = locale().toDouble(Bare(text), &ok);
    if (!ok) return QDoubleSpinBox::fixup(text);
    const double scale = std::pow(10.0, decimals());
    text = textFromValue(std::clamp(std::round(v * scale) / scale, minimum(), maximum()));
  }

 private:
  QString Bare(const QString& text) const {
    QString t = text;
    if (t.startsWith(prefix())) t.remove(0, prefix().size());
    if (t.endsWith(suffix())) t.chop(suffix().size());
    return t.trimmed();
  }
};
}  // namespace

QDoubleSpinBox* ToolboxStepSpin(QWidget* parent, double lo, double hi, int decimals, double value, const char* name) {
  auto* s = new TQXStepSpinBox(parent);
  if (name) s->setObjectName(QString::fromLatin1(name));
  s->setDecimals(decimals);
  s->setRange(lo, hi);
  s->setSingleStep(std::pow(10.0, -decimals));
  s->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  s->setValue(value);
  return s;
}

namespace {

// A number field that keeps a number outside its limits as typed (its value stays) and, when the
// edit ends with one, names the limits and shows its value again.
template <class TSpin>
class TQXLimitTellingSpin : public TSpin {
 public:
  using TSpin::TSpin;

  QValidator::State validate(QString& text, int& pos) const override {
    const QValidator::State s = TSpin::validate(text, pos);
    if (s != QValidator::Invalid) return s;
    // Only a number outside the limits is kept for the end of the edit to name it.
    const QString bare = Bare(text);
    double v = 0;
    const bool outside = bare.size() <= 12 && Number(bare, &v) && (v < this->minimum() || v > this->maximum());
    return outside ? QValidator::Intermediate : QValidator::Invalid;
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    const bool ends = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const QString outside = ends ? Outside() : QString();
    TSpin::keyPressEvent(e);
    Tell(outside);
  }
  void focusOutEvent(QFocusEvent* e) override {
    const QString outside = Outside();
    TSpin::focusOutEvent(e);
    Tell(outside);
  }

 private:
  QString Bare(const QString& text) const {
    QString t = text;
    if (t.startsWith(this->prefix())) t.remove(0, this->prefix().size());
    if (t.endsWith(this->suffix())) t.chop(this->suffix().size());
    return t.trimmed();
  }
  bool Number(const QString& bare, double* value = nullptr) const {
    bool ok = false;
    const double v = this->locale().toDouble(bare, &ok);
    if (value) *value = v;
    if constexpr (std::is_same_v<TSpin, QSpinBox>) {
      for (const QChar c : bare)
        if (!c.isDigit() && c != u'-') return false;
    }
    return ok;
  }
  // The text shown when it is a number outside the limits, else nothing.
  QString Outside() const {
    const QString bare = Bare(this->text());
    double v = 0;
    if (bare.isEmpty() || !Number(bare, &v)) return {};
    return v < this->minimum() || v > this->maximum() ? bare : QString();
  }
  // Told after the field went back to its value, once the focus change is over.
  void Tell(const QString& outside) {
    if (outside.isEmpty()) return;
    const QString text = QCoreApplication::translate("TQXToolboxFrame", "%1 liegt außerhalb der Grenzen %2 bis %3.")
                             .arg(outside, this->textFromValue(this->minimum()), this->textFromValue(this->maximum()));
    QTimer::singleShot(0, this, [text] { ShowMessageBox(TMsgKind::Warning, S(text), "Quorvix", mbOK); });
  }
};

}  // namespace

QSpinBox* ToolboxSpin(QWidget* parent, int lo, int hi, int value, const char* name) {
  auto* s = new TQXLimitTellingSpin<QSpinBox>(parent);
  if (name) s->setObjectName(QString::fromLatin1(name));
  s->setRange(lo, hi);
  s->setValue(value);
  s->setKeyboardTracking(false);  // a number is taken when its edit ends, never half typed
  return s;
}

QDoubleSpinBox* ToolboxDoubleSpin(QWidget* parent, double lo, double hi, int decimals, double value, const char* name) {
  auto* s = new TQXLimitTellingSpin<QDoubleSpinBox>(parent);
  if (name) s->setObjectName(QString::fromLatin1(name));
  s->setDecimals(decimals);
  s->setRange(lo, hi);
  s->setValue(value);
  s->setKeyboardTracking(false);
  return s;
}
