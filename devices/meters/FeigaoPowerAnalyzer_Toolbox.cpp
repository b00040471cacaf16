#include "FeigaoPowerAnalyzer_Toolbox.h"

#include "DeviceUtils.h"
#include "platform/QtText.h"
#include "ToolboxOptions.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

TQXToolboxConfig MakeConfig() {
  TQXToolboxConfig c;
  c.Caption = QStringLiteral("Power Analyzer Toolbox");
  c.OnShow = TQXToolboxConfig::ShowPlacement::Nothing;
  c.CloseCaption = QT_TRANSLATE_NOOP("TQXToolboxFrame", "Schliessen");
  return c;
}

TQXFeigaoPowerAnalyzer* Driver(const IQXReceiveContext& s) { return DeviceService<TQXFeigaoPowerAnalyzer>(s); }

}  // namespace

TForm_FeigaoPowerAnalyzer_ToolBox::TForm_FeigaoPowerAnalyzer_ToolBox(QWidget* owner, IQXReceiveContext& session)
    : TQXToolboxFrame(MakeConfig(), owner, session) {
  auto* row = new QHBoxLayout();
  row->addWidget(new QLabel(tr("Aufzeichnungsintervall"), this));
  PowerAnalyzer_Speed = new QComboBox(this);
  PowerAnalyzer_Speed->setObjectName(QStringLiteral("PowerAnalyzer_Speed"));
  PowerAnalyzer_Speed->setEditable(true);
  PowerAnalyzer_Speed->setInsertPolicy(QComboBox::NoInsert);
  PowerAnalyzer_Speed->addItems({"500 ms", "1000 ms", "2000 ms", "5000 ms", "10000 ms"});
  PowerAnalyzer_Speed->setEditText(QStringLiteral("1000 ms"));
  row->addWidget(PowerAnalyzer_Speed, 1);
  PowerAnalyzer_DatenUebernehmen = new QPushButton(tr("Übernehmen"), this);
  PowerAnalyzer_DatenUebernehmen->setObjectName(QStringLiteral("PowerAnalyzer_DatenUebernehmen"));
  PowerAnalyzer_DatenUebernehmen->setEnabled(false);
  row->addWidget(PowerAnalyzer_DatenUebernehmen);
  Body()->addLayout(row);
  if (const TQXFeigaoPowerAnalyzer* d = Driver(Session())) PowerAnalyzer_Speed->setEditText(Q(d->SpeedText));
  connect(PowerAnalyzer_Speed, &QComboBox::currentTextChanged, this, [this](const QString& t) {
    if (TQXFeigaoPowerAnalyzer* d = Driver(Session())) d->SpeedText = S(t);
    PowerAnalyzer_DatenUebernehmen->setEnabled(true);
  });
  BindDriver([this] {
    if (TQXFeigaoPowerAnalyzer* d = Driver(Session())) {
      d->SpeedText = S(PowerAnalyzer_Speed->currentText());
      d->SetSink(this);
    }
  });
  connect(PowerAnalyzer_DatenUebernehmen, &QPushButton::clicked, this, [this] {
    SchreibeInDatensatz();
    PowerAnalyzer_DatenUebernehmen->setEnabled(false);
  });
  // "Schliessen" keeps the interval in the data set before the window hides; the close box and the
  // window's release do not.
  ButtonSchliessen->setObjectName(QStringLiteral("PowerAnalyzer_DialogSchliessen"));
  ButtonSchliessen->disconnect(this);
  connect(ButtonSchliessen, &QPushButton::clicked, this, [this] {
    SchreibeInDatensatz();
    close();
  });
}

TForm_FeigaoPowerAnalyzer_ToolBox::~TForm_FeigaoPowerAnalyzer_ToolBox() {
  DetachToolboxSink<TQXFeigaoPowerAnalyzer>(Session(), static_cast<IFeigaoSink*>(this));
}

void TForm_FeigaoPowerAnalyzer_ToolBox::SpeedEnabled(bool on) { PowerAnalyzer_Speed->setEnabled(on); }

void TForm_FeigaoPowerAnalyzer_ToolBox::LeseVomDatensatz() {
  TQXFeigaoPowerAnalyzer* d = Driver(Session());
  if (!d) return;
  const QSignalBlocker block(PowerAnalyzer_Speed);
  // The box shows the interval new data sets are stamped with: while the requests run (the box is
  // locked) the one they run with; otherwise the interval of the data set drawn, which the next
  // recording then takes.
  if (PowerAnalyzer_Speed->isEnabled()) d->SpeedText = std::to_string(d->Interval) + " ms";
  PowerAnalyzer_Speed->setEditText(Q(d->SpeedText));
}

void TForm_FeigaoPowerAnalyzer_ToolBox::SchreibeInDatensatz() {
  TQXFeigaoPowerAnalyzer* d = Driver(Session());
  // While the port is open the box is locked and shows the running interval, which is not the
  // interval of a data set drawn meanwhile.
  if (!d || !PowerAnalyzer_Speed->isEnabled()) return;
  const std::string text = S(PowerAnalyzer_Speed->currentText());
  const int32_t ms = DigitsOf(text);
  TQXChannelDataSetParams target(Session());
  if (ms <= 0 || ms == d->Interval || !target.HasDataSet()) return;
  d->Interval = ms;
  target.WriteParam(TQXFeigaoPowerAnalyzer::kSpeedParam, text);
  target.SetDataModified();
}

void TForm_FeigaoPowerAnalyzer_ToolBox::changeEvent(QEvent* e) {
  TQXToolboxFrame::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
    LeseVomDatensatz();
    PowerAnalyzer_DatenUebernehmen->setEnabled(false);
  }
}
