/*
 * Builds a small fixed-size dialog with a bold header, a wrapped text and two buttons, and reports
 * the choice by signal. The dialog does not stop anything itself: whoever connects to Confirmed
 * and Withdrawn acts on them. SetTexts fills the labels, which exist from construction on.
 */
#include "WarningForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TWarningForm::TWarningForm(QWidget* parent) : QDialog(parent) {
  setObjectName("WarningForm");
  setWindowTitle(tr("WARNUNG"));
  setFixedSize(415, 151);
  auto* picture = new QLabel(this);
  picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
  picture->setAlignment(Qt::AlignTop);
  Header = new QLabel(this);
  Header->setObjectName("Header");
  QFont bold = Header->font();
  bold.setBold(true);
  Header->setFont(bold);
  Text = new QLabel(this);
  Text->setObjectName("Text");
  Text->setWordWrap(true);
  Text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  OKButton = new QPushButton(tr("OK"), this);
  OKButton->setObjectName("OKButton");
  CancleButton = new QPushButton(tr("Abbrechen"), this);
  CancleButton->setObjectName("CancleButton");
  // Enter chooses to go on with the run unless another button has the focus.
  CancleButton->setDefault(true);

  auto* texts = new QVBoxLayout;
  texts->addWidget(Header);
  texts->addWidget(Text, 1);
  auto* top = new QHBoxLayout;
  top->addWidget(picture);
  top->addLayout(texts, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKButton);
  buttons->addWidget(CancleButton);
  // Passing this installs the layout on the dialog, which then owns the nested layouts; the
  // widgets are its children, so nothing needs deleting by hand.
  auto* all = new QVBoxLayout(this);
  all->addLayout(top, 1);
  all->addLayout(buttons);

  // The signal goes out first, so directly connected slots run while the window is still open.
  connect(OKButton, &QPushButton::clicked, this, [this] {
    emit Confirmed();
    close();
  });
  connect(CancleButton, &QPushButton::clicked, this, [this] {
    emit Withdrawn();
    close();
  });
}

void TWarningForm::SetTexts(const QString& header, const QString& text) {
  Header->setText(header);
  Text->setText(text);
}
