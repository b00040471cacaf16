/*
 * Builds a two-tab window that shows what a LipoBal driver reports: message lines, one lamp per
 * cell and one balancing time per cell. The constructor creates the widgets first and binds the
 * driver last, because the ILipoBalSink methods write straight into those widgets without a null
 * check. Data runs from the driver into the window, and the edit fields and the message box are
 * read-only. The destructor detaches the sink, so the driver does not keep a pointer to a
 * destroyed window.
 */
#include "Schulze_LipoBal_Toolbox.h"

#include "DeviceUtils.h"
#include "platform/LedWidget.h"
#include "platform/QtText.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

TQXToolboxConfig MakeConfig() {
  TQXToolboxConfig c;
  c.Caption = QStringLiteral("Lipo(Profi)Bal 8 / 14 - Toolbox");
  c.HasCloseButton = false;  // the window's close box closes it
  return c;
}

}  // namespace

TForm_LipoBal_Toolbox::TForm_LipoBal_Toolbox(QWidget* owner, IQXReceiveContext& session)
    : TQXToolboxFrame(MakeConfig(), owner, session) {
  auto* pages = new QTabWidget(this);
  pages->setObjectName(QStringLiteral("NxPageControl1"));
  auto* status = new QWidget(pages);
  status->setObjectName(QStringLiteral("NxTabSheet1"));
  auto* sl = new QVBoxLayout(status);
  Memo1 = new QPlainTextEdit(status);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setMaximumBlockCount(2000);  // a long session does not grow the window without end
  sl->addWidget(Memo1, 1);
  auto* cells = new QGroupBox(tr(" Balance Status / Balance Zeit (Sek.) "), status);
  cells->setObjectName(QStringLiteral("ZellenGroupBox"));
  auto* grid = new QGridLayout(cells);
  for (int i = 0; i < 14; ++i) {
    const int n = i + 1;
    // Two blocks of seven cells stand side by side, each three grid columns wide (name, lamp,
    // time). Cell 8 has i = 7 and lands in column 3, row 0; cell 14 has i = 13 and lands in column
    // 3, row 6.
    const int col = (i / 7) * 3, row = i % 7;
    auto* label = new QLabel(QStringLiteral("Z%1").arg(n), cells);
    label->setObjectName(QStringLiteral("Label_Zelle_%1").arg(n));
    Led_Zelle[i] = new TQXLed(cells);
    Led_Zelle[i]->setObjectName(QStringLiteral("Led_Zelle_%1").arg(n));
    Edit_Zelle[i] = new QLineEdit(QStringLiteral("0"), cells);
    Edit_Zelle[i]->setObjectName(QStringLiteral("Edit_Zelle_%1").arg(n));
    Edit_Zelle[i]->setReadOnly(true);
    Edit_Zelle[i]->setMaximumWidth(70);
    grid->addWidget(label, row, col);
    grid->addWidget(Led_Zelle[i], row, col + 1);
    grid->addWidget(Edit_Zelle[i], row, col + 2);
  }
  sl->addWidget(cells);
  pages->addTab(status, tr(" Status Meldungen "));
  auto* settings = new QWidget(pages);
  settings->setObjectName(QStringLiteral("NxTabSheet2"));
  auto* el = new QVBoxLayout(settings);
  auto* later = new QLabel(tr("kommt noch :-) "), settings);
  later->setObjectName(QStringLiteral("Label1"));
  el->addWidget(later);
  el->addStretch();
  pages->addTab(settings, tr(" Einstellungen "));
  Body()->addWidget(pages, 1);
  resize(420, 460);
  // The cast selects the ILipoBalSink base, whose address can differ from that of the window
  // object under multiple inheritance. The destructor must pass the same base pointer.
  BindDriver([this] { AttachToolboxSink<TQXSchulzeLipoBal>(Session(), static_cast<ILipoBalSink*>(this)); });
}

TForm_LipoBal_Toolbox::~TForm_LipoBal_Toolbox() {
  // Runs in the destructor body, while the child widgets still exist; Qt deletes them later, in
  // the base class destructor.
  DetachToolboxSink<TQXSchulzeLipoBal>(Session(), static_cast<ILipoBalSink*>(this));
}

void TForm_LipoBal_Toolbox::SetBalancerLed(int n, bool on) {
  // Cell numbers count from 1, so 1 maps to index 0 and 14 to index 13. Other numbers, such as 0
  // or 15, are ignored.
  if (n >= 1 && n <= 14) Led_Zelle[static_cast<size_t>(n - 1)]->SetOn(on);
}

void TForm_LipoBal_Toolbox::SetBalanceTime(int n, int seconds) {
  if (n >= 1 && n <= 14) Edit_Zelle[static_cast<size_t>(n - 1)]->setText(QString::number(seconds));
}

void TForm_LipoBal_Toolbox::AddMessage(const std::string& line) { Memo1->appendPlainText(Q(line)); }

void TForm_LipoBal_Toolbox::ClearAll() {
  // Resets the times and the messages only; the lamps keep their state until SetBalancerLed
  // changes them.
  for (QLineEdit* e : Edit_Zelle) e->setText(QStringLiteral("0"));
  Memo1->clear();
}
