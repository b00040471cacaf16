/*
 * Builds the GLOG1 toolbox window and keeps its widgets in step with the view held by the protocol
 * object. A button click first copies the radio buttons and sliders into that view and then runs
 * the protocol command; the protocol reports back through Changed, and the view is written to the
 * widgets again. While showing_ is set, signals raised by the code's own writes are not taken for
 * user input. Without a matching protocol the pages stay disabled.
 */
#include "ELV_GLOG1_Toolbox.h"

#include "ELV_GLOG1.h"
#include "ELV_GLOG1_Protocol.h"
#include "HidLogger_Toolbox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

TQXToolboxConfig MakeConfig() {
  TQXToolboxConfig c;
  c.Caption = QStringLiteral("GLOG1 Toolbox");
  c.OnShow = TQXToolboxConfig::ShowPlacement::Nothing;
  c.OnRelease = TQXToolboxConfig::ReleaseStore::Position;
  c.CloseCaption = QT_TRANSLATE_NOOP("TQXToolboxFrame", "OK");
  return c;
}

template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

QSlider* Slider(QWidget* parent, const char* name, int lo, int hi, int pos) {
  auto* s = Named(new QSlider(Qt::Horizontal, parent), name);
  // The range has to come first: a new QSlider goes from 0 to 99 and would cut a start value of
  // 2048 to 99.
  s->setRange(lo, hi);
  s->setValue(pos);
  return s;
}

}  // namespace

TForm_ELV_GLOG1_Toolbox::TForm_ELV_GLOG1_Toolbox(QWidget* owner, IQXReceiveContext& session, IToolboxProtocol* protocol)
    : TQXToolboxFrame(MakeConfig(), owner, session), protocol_(dynamic_cast<TQXGLOG1Toolbox*>(protocol)) {
  setObjectName(QStringLiteral("TForm_ELV_GLOG1_Toolbox"));
  Pages_GLOG1 = Named(new QTabWidget(this), "Pages_GLOG1");

  // The order of these calls gives the tabs the indexes 0, 1 and 2, which are cast to and from
  // TGLOG1Page.
  BuildToolsPage();
  BuildCalibrationPage();
  BuildMemoryPage();
  Body()->addWidget(Pages_GLOG1, 1);
  ButtonOK = ButtonSchliessen;

  // Checked before ConnectControls, because a toggle would otherwise run TakeControls and
  // overwrite the protocol's settings with these defaults.
  Herz[0]->setChecked(true);
  Bereich[0]->setChecked(true);
  ConnectControls();
  ShowView();
}

// "Tools": commands, range, period and the logger's information.
void TForm_ELV_GLOG1_Toolbox::BuildToolsPage() {
  // Created without a parent; addTab hands the page to the tab widget, which then owns it.
  Page_Tools = Named(new QWidget, "Page_Tools");
  auto* tools = new QGridLayout(Page_Tools);
  auto* commands = new QGroupBox(tr(" Kommandos "), Page_Tools);
  auto* cl = new QVBoxLayout(commands);
  Get_Data = Named(new QPushButton(tr("Übertrage die gespeicherten Messdaten "), commands), "Get_Data");
  Set_Clock = Named(new QPushButton(tr("Uhr setzen nach PC Uhr"), commands), "Set_Clock");
  Set_EmptyData = Named(new QPushButton(tr("Speicher löschen"), commands), "Set_EmptyData");
  for (QPushButton* b : {Get_Data, Set_Clock, Set_EmptyData}) cl->addWidget(b);
  auto* range = new QGroupBox(tr(" Messbereich "), Page_Tools);
  auto* rl = new QVBoxLayout(range);
  // Radio buttons with the same parent exclude one another, so range and rate each need their own
  // group box. The array index is the value of view.range: 4 g is 1.
  Bereich = {Named(new QRadioButton(QStringLiteral("+/- 2g"), range), "Bereich_2g"),
             Named(new QRadioButton(QStringLiteral("+/- 4g"), range), "Bereich_4g"),
             Named(new QRadioButton(QStringLiteral("+/- 8g"), range), "Bereich_8g")};
  for (QRadioButton* b : Bereich) rl->addWidget(b);
  Set_Range = Named(new QPushButton(tr("Setzen"), range), "Set_Range");
  rl->addWidget(Set_Range);
  auto* rate = new QGroupBox(tr(" Messperiode "), Page_Tools);
  auto* pl = new QVBoxLayout(rate);
  Herz = {Named(new QRadioButton(QStringLiteral("25 Hz"), rate), "Herz_25"),
          Named(new QRadioButton(QStringLiteral("5 Hz"), rate), "Herz_5"),
          Named(new QRadioButton(QStringLiteral("1 Hz"), rate), "Herz_1"),
          Named(new QRadioButton(tr("0,1 Hz"), rate), "Herz_01")};
  for (QRadioButton* b : Herz) pl->addWidget(b);
  Set_Periode = Named(new QPushButton(tr("Setzen"), rate), "Set_Periode");
  pl->addWidget(Set_Periode);
  auto* info = new QGroupBox(tr(" Geräteinfos "), Page_Tools);
  auto* il = new QGridLayout(info);
  LabelFirmware = Named(new QLabel(QStringLiteral("0.0"), info), "LabelFirmware");
  LabelTime = Named(new QLabel(QStringLiteral("00.00.0000"), info), "LabelTime");
  Button1 = Named(new QPushButton(tr("Lesen"), info), "Button1");
  il->addWidget(new QLabel(tr("Firmware:"), info), 0, 0);
  il->addWidget(LabelFirmware, 0, 1);
  il->addWidget(new QLabel(tr("Uhrzeit:"), info), 1, 0);
  il->addWidget(LabelTime, 1, 1);
  il->addWidget(Button1, 0, 2, 2, 1);
  Status = Named(new QPlainTextEdit(Page_Tools), "Status");
  Status->setReadOnly(true);
  tools->addWidget(commands, 0, 0);
  tools->addWidget(range, 0, 1);
  tools->addWidget(rate, 0, 2);
  tools->addWidget(info, 1, 0, 1, 3);
  tools->addWidget(Status, 2, 0, 1, 3);
  tools->setRowStretch(2, 1);
  Pages_GLOG1->addTab(Page_Tools, tr("Tools"));
}

// "Kalibrierung": offsets and factors of the three axes.
void TForm_ELV_GLOG1_Toolbox::BuildCalibrationPage() {
  Page_Kalib = Named(new QWidget, "Page_Kalib");
  auto* kl = new QVBoxLayout(Page_Kalib);
  auto* top = new QHBoxLayout;
  Calib_Edit = Named(new QLineEdit(Page_Kalib), "Calib_Edit");
  Calib_Edit->setReadOnly(true);
  SaveCalib = Named(new QPushButton(tr("Save"), Page_Kalib), "SaveCalib");
  ResetCalib = Named(new QPushButton(tr("Reset"), Page_Kalib), "ResetCalib");
  top->addWidget(Calib_Edit, 1);
  top->addWidget(SaveCalib);
  top->addWidget(ResetCalib);
  kl->addLayout(top);
  const char* offsetNames[] = {"OffsetX", "OffsetY", "OffsetZ"};
  const char* factNames[] = {"FactX", "FactY", "FactZ"};
  for (size_t i = 0; i < 3; ++i) {
    Offset[i] = Slider(Page_Kalib, offsetNames[i], 0, 255, 128);
    Fact[i] = Slider(Page_Kalib, factNames[i], 1, 4095, 2048);
  }
  // Makes one titled box with a label and slider per row. The sliders were created under
  // Page_Kalib; adding them to the box's layout makes them children of the box.
  auto group = [&](const QString& title, std::initializer_list<std::pair<QString, QSlider*>> rows) {
    auto* g = new QGroupBox(title, Page_Kalib);
    auto* gl = new QGridLayout(g);
    int r = 0;
    for (const auto& [label, slider] : rows) {
      gl->addWidget(new QLabel(label, g), r, 0);
      gl->addWidget(slider, r++, 1);
    }
    kl->addWidget(g);
  };
  group(tr(" 1) Logger flach hinlegen - 0 g einstellen (X Y) "),
        {{QStringLiteral("X"), Offset[0]}, {QStringLiteral("Y"), Offset[1]}});
  group(tr(" 2) Logger um 90° kippen - 0 g einstellen (Z) "),
        {{QStringLiteral("Z"), Offset[2]}});
  group(tr(" 3) Faktoren einstellen "),
        {{QStringLiteral("X"), Fact[0]}, {QStringLiteral("Y"), Fact[1]}, {QStringLiteral("Z"), Fact[2]}});
  Pages_GLOG1->addTab(Page_Kalib, tr("Kalibrierung"));
}

// "Speicher": the memory state and the factory defaults.
void TForm_ELV_GLOG1_Toolbox::BuildMemoryPage() {
  Page_Mem = Named(new QWidget, "Page_Mem");
  auto* ml = new QVBoxLayout(Page_Mem);
  MemStat = Named(new QPlainTextEdit(Page_Mem), "MemStat");
  MemStat->setReadOnly(true);
  Set_Fact_Defaults = Named(new QPushButton(tr("Werkseinstelllungen setzen"), Page_Mem), "Set_Fact_Defaults");
  ml->addWidget(MemStat, 1);
  ml->addWidget(Set_Fact_Defaults);
  Pages_GLOG1->addTab(Page_Mem, tr("Speicher"));
}

void TForm_ELV_GLOG1_Toolbox::ConnectControls() {
  if (protocol_) {
    // The protocol holds a single callback with a raw this, so the destructor has to clear it.
    protocol_->Changed = [this] { ShowView(); };
    // The controls are taken over before the command runs, so that it works with what the user
    // sees: with 1 Hz checked, view.rate is 2 when SetPeriode starts.
    const auto act = [this](QPushButton* b, void (TQXGLOG1Toolbox::*op)()) {
      connect(b, &QPushButton::clicked, this, [this, op] {
        TakeControls();
        (protocol_->*op)();
      });
    };
    act(Button1, &TQXGLOG1Toolbox::Read);
    act(Get_Data, &TQXGLOG1Toolbox::GetData);
    act(Set_Clock, &TQXGLOG1Toolbox::SetClock);
    act(Set_EmptyData, &TQXGLOG1Toolbox::EmptyData);
    act(Set_Fact_Defaults, &TQXGLOG1Toolbox::FactoryDefaults);
    act(Set_Periode, &TQXGLOG1Toolbox::SetPeriode);
    act(Set_Range, &TQXGLOG1Toolbox::SetRange);
    act(SaveCalib, &TQXGLOG1Toolbox::SaveCalib);
    act(ResetCalib, &TQXGLOG1Toolbox::ResetCalib);
    for (QSlider* s : {Offset[0], Offset[1], Offset[2], Fact[0], Fact[1], Fact[2]})
      connect(s, &QSlider::valueChanged, this, [this] {
        if (!showing_) TakeControls();
      });
    // One choice raises toggled twice, for the button left and for the new one. TakeControls reads
    // the whole group each time, so the order does not matter.
    for (QRadioButton* b : {Herz[0], Herz[1], Herz[2], Herz[3], Bereich[0], Bereich[1], Bereich[2]})
      connect(b, &QRadioButton::toggled, this, [this] {
        if (!showing_) TakeControls();
      });
    connect(Pages_GLOG1, &QTabWidget::currentChanged, this, [this](int page) {
      if (!showing_) protocol_->PageChanged(static_cast<TGLOG1Page>(page));
    });
  }
}

TForm_ELV_GLOG1_Toolbox::~TForm_ELV_GLOG1_Toolbox() {
  // The protocol can outlive the window, and a later Notify would call into the destroyed form.
  // The protocol itself must still exist at this point.
  if (protocol_) protocol_->Changed = nullptr;
}

void TForm_ELV_GLOG1_Toolbox::FormShow() {
  TQXToolboxFrame::FormShow();
  // Keeps the jump to the first tab from reaching PageChanged; the protocol learns of the fresh
  // start through Shown instead.
  showing_ = true;
  Pages_GLOG1->setCurrentIndex(0);
  showing_ = false;
  if (protocol_) protocol_->Shown();
}

// The radio buttons and sliders into the protocol's view.
void TForm_ELV_GLOG1_Toolbox::TakeControls() {
  if (!protocol_) return;
  TQXGLOG1View& v = protocol_->view;
  // Stays -1 if no rate button is checked, whereas the range falls back to 0.
  v.rate = -1;
  for (int i = 0; i < 4; ++i)
    if (Herz[static_cast<size_t>(i)]->isChecked()) v.rate = i;
  v.range = 0;
  for (int i = 0; i < 3; ++i)
    if (Bereich[static_cast<size_t>(i)]->isChecked()) v.range = i;
  for (size_t i = 0; i < 3; ++i) {
    v.sliders.offset[i] = Offset[i]->value();
    v.sliders.factor[i] = Fact[i]->value();
  }
}

void TForm_ELV_GLOG1_Toolbox::ShowView() {
  if (!protocol_) {
    Pages_GLOG1->setEnabled(false);
    return;
  }
  // Without the flag, setting the first slider would run TakeControls, which would copy the old
  // positions of the other sliders into the view before their new values were shown.
  showing_ = true;
  const TQXGLOG1View& v = protocol_->view;
  ShowStatusLines(Status, v.status);
  ShowStatusLines(MemStat, v.memStat);
  LabelFirmware->setText(QString::fromStdString(v.firmware));
  LabelTime->setText(QString::fromStdString(v.time));
  // A rate of -1 leaves the buttons as they are; the limits also keep the array index valid.
  if (v.rate >= 0 && v.rate <= 3) Herz[static_cast<size_t>(v.rate)]->setChecked(true);
  if (v.range >= 0 && v.range <= 2) Bereich[static_cast<size_t>(v.range)]->setChecked(true);
  for (size_t i = 0; i < 3; ++i) {
    // A slider cuts the value to its own range: a factor of 0 shows as 1, while the view keeps 0
    // until the next TakeControls.
    Offset[i]->setValue(v.sliders.offset[i]);
    Fact[i]->setValue(v.sliders.factor[i]);
  }
  Calib_Edit->setText(QString::fromStdString(v.preview));
  Pages_GLOG1->setCurrentIndex(static_cast<int>(v.page));
  // Evaluated only when ShowView runs, so the protocol has to call Changed when a transfer starts
  // or ends.
  Pages_GLOG1->setEnabled(v.pagesEnabled && !protocol_->Transferring());
  showing_ = false;
}
