/*
 * Lets the user pick German or English and then opens the main window in that language. The source
 * texts are German, so English needs a translator for them, while Qt's own texts are English and
 * need one for German. A toggle leads through LangClick to LoadLanguage, which swaps the
 * translators, sets the texts again and fits the size. The window owns the translator and the main
 * window, so it has to live as long as the main window does.
 */
#include "LForm.h"

#include "InstallForm.h"

#include <algorithm>

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QFontMetrics>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTranslator>
#include <QVBoxLayout>

namespace {
QPixmap Flag(bool german) {
  QPixmap p(24, 16);
  QPainter g(&p);
  if (german) {
    // The stripes overlap by one row: red starts at row 5 and gold at row 10, which leaves 5, 5
    // and 6 visible rows of the 16.
    g.fillRect(0, 0, 24, 6, Qt::black);
    g.fillRect(0, 5, 24, 6, QColor(221, 0, 0));
    g.fillRect(0, 10, 24, 6, QColor(255, 206, 0));
  } else {
    g.fillRect(0, 0, 24, 16, QColor(1, 33, 105));
    // White goes first and the narrower red on top, so a white rim stays: the upright bar is 6
    // wide in white and 4 in red, one pixel on either side.
    g.setPen(QPen(Qt::white, 4));
    g.drawLine(0, 0, 24, 16);
    g.drawLine(0, 16, 24, 0);
    g.setPen(QPen(QColor(200, 16, 46), 2));
    g.drawLine(0, 0, 24, 16);
    g.drawLine(0, 16, 24, 0);
    g.fillRect(9, 0, 6, 16, Qt::white);
    g.fillRect(0, 5, 24, 6, Qt::white);
    g.fillRect(10, 0, 4, 16, QColor(200, 16, 46));
    g.fillRect(0, 6, 24, 4, QColor(200, 16, 46));
  }
  return p;
}
} // namespace

QString InstallerTranslationFile() {
  const QString name = "installer_en.qm";
  const QString dir = qEnvironmentVariable("QX_INSTALLER_LANG_DIR");
  // The folder from the environment is taken without a look for the file. If loading then fails,
  // the German source texts stay.
  if (!dir.isEmpty()) return dir + "/" + name;
  if (QFileInfo::exists(":/Language/" + name)) return ":/Language/" + name;
  return QCoreApplication::applicationDirPath() + "/Language/" + name;
}

void UseQtGermanTexts(bool german) {
  // installTranslator does not take ownership, so this pointer keeps the translator alive between
  // calls and lets the next call remove it.
  static std::unique_ptr<QTranslator> qt;
  if (qt) QCoreApplication::removeTranslator(qt.get());
  qt.reset();
  if (!german) return;
  auto t = std::make_unique<QTranslator>();
  if (t->load("qtbase_de", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(t.get());
    qt = std::move(t);
  }
}

TLForm::TLForm(const QString& installerFile, bool uninstallCopy, QWidget* parent)
    : QWidget(parent), InstallerFile_(installerFile), UninstallCopy_(uninstallCopy) {
  setObjectName("LForm");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  Group = new QGroupBox(this);
  Deu = new QRadioButton(Group);
  Deu->setObjectName("Deu");
  Eng = new QRadioButton(Group);
  Eng->setObjectName("Eng");
  auto* deFlag = new QLabel(Group);
  deFlag->setPixmap(Flag(true));
  auto* enFlag = new QLabel(Group);
  enFlag->setPixmap(Flag(false));
  auto* grid = new QVBoxLayout(Group);
  auto* r1 = new QHBoxLayout;
  r1->addWidget(deFlag);
  r1->addWidget(Deu, 1);
  auto* r2 = new QHBoxLayout;
  r2->addWidget(enFlag);
  r2->addWidget(Eng, 1);
  grid->addLayout(r1);
  grid->addLayout(r2);
  Note = new QLabel(this);
  Note->setWordWrap(true);
  QFont small = Note->font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  Note->setFont(small);
  Button1 = new QPushButton(this);
  auto* all = new QVBoxLayout(this);
  all->addWidget(Group);
  all->addWidget(Note);
  auto* b = new QHBoxLayout;
  b->addStretch(1);
  b->addWidget(Button1);
  all->addLayout(b);

  // FormCreate: German variants preselect "Deutsch".
  (QLocale::system().language() == QLocale::German ? Deu : Eng)->setChecked(true);
  // Connected after the preselection, which therefore loads nothing yet. One signal is enough: the
  // two buttons exclude each other, so choosing Eng switches Deu off.
  connect(Deu, &QRadioButton::toggled, this, [this] { LangClick(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  LoadLanguage();
  // Comes after LoadLanguage, because the centre depends on the size FitSize has set.
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

// The designed 217 x 155, wider where the caption (beside the window manager's buttons) or a
// text of the chosen language needs it.
void TLForm::FitSize() {
  const int captionRoom = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(windowTitle()) + 140;
  const int textRoom = std::max(Group->sizeHint().width(), Button1->sizeHint().width()) + 24;
  const int w = std::max({217, captionRoom, textRoom});
  // Note wraps its text, so the height is asked for the width just chosen.
  const int h = std::max(155, layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(w) : layout()->totalSizeHint().height());
  setFixedSize(w, h);
}

TLForm::~TLForm() {
  if (Translator_) QCoreApplication::removeTranslator(Translator_.get());
  UseQtGermanTexts(false);
}

bool TLForm::German() const { return Deu->isChecked(); }

void TLForm::LangClick() { LoadLanguage(); }

void TLForm::LoadLanguage() {
  // The old translator goes first, so switching back and forth does not pile them up.
  if (Translator_) QCoreApplication::removeTranslator(Translator_.get());
  Translator_.reset();
  UseQtGermanTexts(German());
  if (!German()) {
    auto t = std::make_unique<QTranslator>();
    if (t->load(InstallerTranslationFile())) {
      QCoreApplication::installTranslator(t.get());
      Translator_ = std::move(t);
    }
  }
  Retranslate();
}

void TLForm::Retranslate() {
  setWindowTitle(tr("Sprache / Language"));
  Group->setTitle(tr(" Bitte eine Sprache auswählen "));
  // The two language names stay untranslated and can be read in either setting.
  Deu->setText("Deutsch");
  Eng->setText("English");
  Note->setText(tr("Die Sprache gilt nur für den Installer ! "));
  Button1->setText(tr("Weiter ..."));
  FitSize();
}

void TLForm::Button1Click() {
  // Hidden and not destroyed: the translators installed here also serve the main window.
  hide();
  Main_ = std::make_unique<TInstallForm>(InstallerFile_, German(), UninstallCopy_);
  Main_->show();
}
