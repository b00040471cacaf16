#include "PegasusProfi02_Toolbox.h"

#include "DeviceUtils.h"
#include "HostServices.h"
#include "platform/QtText.h"
#include "SysUtils.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QApplication>

namespace {

TQXToolboxConfig MakeConfig() {
  TQXToolboxConfig c;
  c.Caption = QStringLiteral("Pegasus Profi 02 Toolbox");
  c.OnShow = TQXToolboxConfig::ShowPlacement::Nothing;
  return c;
}

TQXPegasusProfi02* Driver(const IQXReceiveContext& s) { return DeviceService<TQXPegasusProfi02>(s); }

}  // namespace

TForm_PegasusProfi02_ToolBox::TForm_PegasusProfi02_ToolBox(QWidget* owner, IQXReceiveContext& session)
    : TQXToolboxFrame(MakeConfig(), owner, session) {
  auto* grid = new QGridLayout();
  const QStringList items = {"0,250", "0,500", "0,750", "1,000", "1,500", "2,000",
                             "3,000", "4,000", "5,000", "7,000", "9,000", "9,999"};
  for (int i = 0; i < 4; ++i) {
    const int k = i + 1;
    auto* box = new QGroupBox(tr(" Kanal %1 ").arg(k), this);
    SetNumberChannel(box, tr("Kanal %1").arg(k));
    auto* lay = new QVBoxLayout(box);
    lay->addWidget(new QLabel(tr("mitgeführter Stromwert (A)"), box));
    auto* row = new QHBoxLayout();
    AmpCombo[i] = new QComboBox(box);
    AmpCombo[i]->setObjectName(QStringLiteral("AmpCombo%1").arg(k));
    AmpCombo[i]->setEditable(true);
    AmpCombo[i]->addItems(items);
    AmpCombo[i]->setInsertPolicy(QComboBox::NoInsert);
    // Keys reach the box, which hands them to its line: the filter watches both.
    AmpCombo[i]->installEventFilter(this);
    AmpCombo[i]->lineEdit()->installEventFilter(this);
    row->addWidget(AmpCombo[i]);
    for (int d = 0; d < 4; ++d) {
      if (d == 1) row->addWidget(new QLabel(QStringLiteral(","), box));
      auto* ud = NumberSpin(box, 0, 9, 0);
      ud->setObjectName(QStringLiteral("UpDown%1%2").arg(k).arg(d + 1));
      SetNumberCaption(ud, tr("mitgeführter Stromwert (A), Stelle %1").arg(d + 1));
      ud->setFixedWidth(40);
      UpDown[i][d] = ud;
      row->addWidget(ud);
      connect(ud, &QSpinBox::valueChanged, this, [this, k, d] { UpDownClick(k, d + 1); });
    }
    lay->addLayout(row);
    auto* radios = new QHBoxLayout();
    LadenRadio[i] = new QRadioButton(tr("Laden"), box);
    LadenRadio[i]->setObjectName(QStringLiteral("LadenRadio%1").arg(k));
    EntladenRadio[i] = new QRadioButton(tr("Entladen"), box);
    EntladenRadio[i]->setObjectName(QStringLiteral("EntladenRadio%1").arg(k));
    radios->addWidget(LadenRadio[i]);
    radios->addWidget(EntladenRadio[i]);
    lay->addLayout(radios);
    auto* sums = new QHBoxLayout();
    mah[i] = new QLabel(QStringLiteral("0.00"), box);
    mah[i]->setObjectName(QStringLiteral("mah%1").arg(k));
    mah[i + 4] = new QLabel(QStringLiteral("0.00"), box);
    mah[i + 4]->setObjectName(QStringLiteral("mah%1").arg(k + 4));
    sums->addWidget(mah[i]);
    sums->addStretch();
    sums->addWidget(mah[i + 4]);
    lay->addLayout(sums);
    grid->addWidget(box, i / 2, i % 2);

    // The driver's statement (defaults "1,000", charging) into the controls.
    const TQXPegasusProfi02* d = Driver(Session());
    AmpCombo[i]->setEditText(Q(d ? d->AmpText(k) : std::string("1,000")));
    (d && !d->Laden(k) ? EntladenRadio[i] : LadenRadio[i])->setChecked(true);
    AmpComboChange(k);
    // A current goes to the driver when its edit ends or an entry of the list is chosen.
    connect(AmpCombo[i], &QComboBox::activated, this, [this, k] { AmpEditEnded(k); });
    connect(LadenRadio[i], &QRadioButton::toggled, this, [this, k] { Direction(k); });
  }
  Body()->addLayout(grid);
  // The driver records with the current and direction the window shows.
  BindDriver([this] {
    for (int k = 1; k <= 4; ++k) {
      AmpComboChange(k);
      Direction(k);
    }
    AttachToolboxSink<TQXPegasusProfi02>(Session(), static_cast<IPegasusSink*>(this));
  });
}

TForm_PegasusProfi02_ToolBox::~TForm_PegasusProfi02_ToolBox() {
  DetachToolboxSink<TQXPegasusProfi02>(Session(), static_cast<IPegasusSink*>(this));
}

bool TForm_PegasusProfi02_ToolBox::eventFilter(QObject* watched, QEvent* event) {
  auto* combo = qobject_cast<QComboBox*>(watched);
  QLineEdit* edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(watched);
  const int k = edit ? OutputOf(edit) : 0;
  if (k > 0 && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (combo && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) AmpEditEnded(k);
    const QString text = key->text();
    // Navigation keys and shortcuts (Ctrl+A) pass; every typed character goes through the filter,
    // judged against the text it makes (a selected part is replaced). A point is the decimal
    // comma, as the box writes it.
    const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!shortcut && !text.isEmpty() && text.at(0).unicode() >= 0x20) {
      QString kept = edit->text();
      if (edit->hasSelectedText()) kept.remove(edit->selectionStart(), edit->selectedText().size());
      const char c = text.at(0).unicode() < 0x80 ? text.at(0).toLatin1() : '\0';
      if (c == '.') {
        if (PegasusKeyAccepted(S(kept), ',')) edit->insert(QStringLiteral(","));
        return true;
      }
      if (!PegasusKeyAccepted(S(kept), c)) return true;
    }
  }
  // The edit ends when the focus leaves the box (not for its own list) or the window hides it.
  if (k > 0 && combo && event->type() == QEvent::FocusOut &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
    AmpEditEnded(k);
  if (k > 0 && combo && event->type() == QEvent::Hide) AmpEditEnded(k);
  return TQXToolboxFrame::eventFilter(watched, event);
}

int TForm_PegasusProfi02_ToolBox::OutputOf(const QLineEdit* edit) const {
  for (int i = 0; i < 4; ++i)
    if (AmpCombo[static_cast<size_t>(i)] && AmpCombo[static_cast<size_t>(i)]->lineEdit() == edit) return i + 1;
  return 0;
}

void TForm_PegasusProfi02_ToolBox::AmpEditEnded(int k) {
  QComboBox* box = AmpCombo[static_cast<size_t>(k - 1)];
  const std::string text = S(box->currentText());
  TQXPegasusProfi02* d = Driver(Session());
  const std::string kept = d ? d->AmpText(k) : std::string("1,000");
  if (IsPegasusAmpText(text)) {
    AmpComboChange(k);
    return;
  }
  // Any other text is named once and the box shows the current the records keep; the message
  // comes once the event that ended the edit is over.
  box->setEditText(Q(kept));
  const std::string told = S(tr("Kanal %1, \"%2\": \"%3\" ist kein Strom der Form d,ddd (etwa 2,500); es gilt weiter %4.")
                                 .arg(k)
                                 .arg(tr("mitgeführter Stromwert (A)"), Q(text), Q(kept)));
  QTimer::singleShot(0, qApp, [told] { ShowMessageBox(TMsgKind::Warning, told, "Quorvix", mbOK); });
}

void TForm_PegasusProfi02_ToolBox::AmpComboChange(int k) {
  if (syncing_) return;
  const std::string text = S(AmpCombo[k - 1]->currentText());
  if (!IsPegasusAmpText(text)) return;  // the driver keeps the last "d,ddd"
  if (TQXPegasusProfi02* d = Driver(Session())) d->SetAmpText(k, text);
  syncing_ = true;
  const auto digits = PegasusDigits(text);
  for (int i = 0; i < 4; ++i) UpDown[k - 1][i]->setValue(digits[static_cast<size_t>(i)]);
  syncing_ = false;
}

void TForm_PegasusProfi02_ToolBox::UpDownClick(int k, int digit) {
  if (syncing_) return;
  const std::string text =
      PegasusSetDigit(S(AmpCombo[k - 1]->currentText()), digit, UpDown[k - 1][digit - 1]->value());
  AmpCombo[k - 1]->setEditText(Q(text));
  AmpComboChange(k);
}

void TForm_PegasusProfi02_ToolBox::Direction(int k) {
  if (TQXPegasusProfi02* d = Driver(Session())) d->SetLaden(k, LadenRadio[k - 1]->isChecked());
}

void TForm_PegasusProfi02_ToolBox::ShowCharges(const std::array<double, 4>& filled, const std::array<double, 4>& live) {
  for (size_t i = 0; i < 4; ++i) {
    mah[i]->setText(Q(FormatFloat("0.00", filled[i])));
    mah[i + 4]->setText(Q(FormatFloat("0.00", live[i])));
  }
}
