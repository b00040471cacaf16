/*
 * Shows one frameless window in two roles: start-up progress and the information box.
 * ShowSplashScreen picks the role through about_, and closeEvent acts on it: the start-up window
 * is only hidden, the information box is deleted. Closing needs both the stopped three-second
 * timer and the may-close flag, whichever comes last; AllowClose and the timer's tick each ask for
 * it. The free functions at the end reach the window through the process-wide pointer and do
 * nothing while it is empty.
 */
#include "SplashScreen.h"
#include "platform/QtText.h"

#include "platform/Retranslate.h"

#include "GlobalUtils.h"
#include "HostServices.h"
#include "Log.h"
#include "QxVersion.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

QPointer<TSplashScreenForm> SplashScreenForm;

namespace {
const char* const kWebsite = kQxHomepage;


// number is both the index into Labels and the suffix of the object name; index 0 is left to the
// picture.
struct TLabelPlace {
  int number, left, top;
  const char* text;
};
const TLabelPlace kPlaces[] = {
    {1, 249, 120, "Version"},
    {2, 370, 120, "Build : V "},
    {3, 249, 140, "Website"},
    {4, 370, 140, ""},
    {5, 249, 160, "Credits"},
    {6, 370, 160, "Qt, pugixml, spdlog, fmt,"},
    {7, 370, 175, "QCustomPlot, hidapi, cpp-httplib, libzip"},
    {10, 249, 210, QT_TRANSLATE_NOOP("TSplashScreenForm", "Quorvix wird ohne Gewähr zur Verfügung gestellt.")},
    {8, 249, 230, QT_TRANSLATE_NOOP("TSplashScreenForm", "Für Schäden an Akkus und Geräten wird nicht gehaftet.")},
    {9, 249, 245, QT_TRANSLATE_NOOP("TSplashScreenForm", "Weitergabe nur unverändert und kostenlos.")},
    {11, 10, 390, "Memory usage: "},
    {12, 249, 350, "State: "},
    {13, 250, 351, "State: "},
};
}  // namespace

TSplashScreenForm::TSplashScreenForm(std::string ProgramDir, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      programDir_(std::move(ProgramDir)) {
  setObjectName("SplashScreenForm");
  setFixedSize(612, 412);
  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setScaledContents(true);
  Image1->setGeometry(0, 0, 612, 412);
  Labels[0] = Image1;
  for (const auto& p : kPlaces) {
    auto* l = new QLabel(QString::fromUtf8(p.text), this);
    l->setObjectName(QString("Label%1").arg(p.number));
    l->move(p.left, p.top);
    Labels[static_cast<size_t>(p.number)] = l;
  }
  Labels[4]->setText(QString("<a href=\"%1\">%1</a>").arg(kWebsite));
  Labels[4]->setOpenExternalLinks(true);
  Labels[4]->setCursor(Qt::PointingHandCursor);
  TrToolTip(Labels[4], "TSplashScreenForm", QT_TR_NOOP("Quorvix Webseite aufrufen"));
  // Label 12 lies over label 13, whose copy of the same text sits one pixel right and down and
  // shows as its shadow.
  Labels[12]->setStyleSheet("color: blue; background: transparent;");
  Labels[13]->setStyleSheet("color: #e0e0e0; background: transparent;");
  for (auto* l : Labels) l->adjustSize();
  // The memory and state lines change while the program starts: they reach to the window's right
  // edge from here on, so a new text needs no new size (one line each).
  for (int n : {11, 12, 13}) {
    QLabel* l = Labels[static_cast<size_t>(n)];
    l->resize(width() - l->x(), l->height());
  }
  // The fixed texts follow the language.
  RetranslateOf(this)->Add([this] {
    for (const auto& p : kPlaces) {
      // Only 8 to 10 are marked for translation in kPlaces; the other labels keep their text,
      // among them the build and state lines set at run time.
      if (p.number < 8 || p.number > 10) continue;
      QLabel* l = Labels[static_cast<size_t>(p.number)];
      l->setText(tr(p.text));
      l->adjustSize();
    }
  });

  SchliessenButton = TrText(new QPushButton(this), "TSplashScreenForm", QT_TR_NOOP("Schließen"));
  SchliessenButton->setObjectName("SchliessenButton");
  TrToolTip(SchliessenButton, "TSplashScreenForm", QT_TR_NOOP("Infofenster schließen"));
  SchliessenButton->setGeometry(500, 375, 100, 26);
  SchliessenButton->hide();
  connect(SchliessenButton, &QPushButton::clicked, this, &TSplashScreenForm::SchliessenButtonClick);

  SplashTimer = new QTimer(this);
  SplashTimer->setInterval(3000);
  connect(SplashTimer, &QTimer::timeout, this, &TSplashScreenForm::SplashTimerTimer);
  SplashTimer->start();
}

bool TSplashScreenForm::TimerRunning() const { return SplashTimer->isActive(); }

// May be called again on the same window to turn the hidden splash into the information box;
// positions, build text and button visibility are therefore set anew on each call.
void TSplashScreenForm::ShowSplashScreen(bool about) {
  about_ = about;
  for (const auto& p : kPlaces) Labels[static_cast<size_t>(p.number)]->move(p.left, p.top);
  Labels[2]->setText(Q(std::string("Build : ") + kQxVersionText));
  Labels[2]->adjustSize();
  ShowMemoryUsage();
  SchliessenButton->setGeometry(500, 375, 100, 26);

  const std::string picture = programDir_ + "/Bilder/SplashScreen.bmp";
  QPixmap pix;
  if (!QFileInfo(Q(picture)).isFile() || !pix.load(Q(picture))) {
    const std::string prefix = "EFOpenError, error raised in ShowSplashScreen: ";
    const std::string message = tr("Bild kann nicht geladen werden : ").toUtf8().toStdString() + picture;
    SiCoreHandling->LogError(prefix + message);
    ShowMessageBox(TMsgKind::Error, prefix + "\r\n" + message, "Exception", mbOK);
  } else {
    Image1->setPixmap(pix);
  }

  setFixedSize(612, 412);
  if (const QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
  show();
  Image1->repaint();
  // The last one raised lies on top, so 12 comes after 13 to keep the text above its shadow.
  for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 12}) Labels[static_cast<size_t>(n)]->raise();
  SchliessenButton->raise();
  SchliessenButton->setVisible(about);
  Labels[12]->setVisible(!about);
  Labels[13]->setVisible(!about);
}

void TSplashScreenForm::SetState(const std::string& text) {
  const QString shown = Q(text);
  for (int n : {12, 13}) {
    Labels[static_cast<size_t>(n)]->setText(shown);
    Labels[static_cast<size_t>(n)]->repaint();
  }
  ShowMemoryUsage();
}

// While the timer still runs, close() has no effect and only the flag is kept; the timer's tick
// then closes the window.
void TSplashScreenForm::AllowClose(bool allow) {
  mayClose_ = allow;
  close();
}

void TSplashScreenForm::ShowMemoryUsage() {
  Labels[11]->setText(Q(MemoryUsageText(WorkingSetBytes())));
}

void TSplashScreenForm::InitDone() {
  Labels[13]->setStyleSheet("color: black; background: transparent;");
  Labels[12]->setStyleSheet("color: white; background: transparent;");
}

void TSplashScreenForm::SplashTimerTimer() {
  // Stopped before close(), since closeEvent refuses while the timer is active.
  SplashTimer->stop();
  close();
}

void TSplashScreenForm::SchliessenButtonClick() {
  emit InfoBoxClosed();
  // The pointer is cleared now because deleteLater frees the window only later, back in the event
  // loop; a splash step in between finds nothing. Deleting at once would destroy the button while
  // its clicked signal is still being delivered.
  if (SplashScreenForm == this) SplashScreenForm.clear();
  hide();
  deleteLater();
}

void TSplashScreenForm::closeEvent(QCloseEvent* e) {
  // The event is refused in every case, as hiding and deleting are done here by hand.
  e->ignore();
  if (SplashTimer->isActive() || !mayClose_) return;
  if (!about_) {
    hide();  // kept for the information box
    return;
  }
  SchliessenButtonClick();
}

std::string TSplashScreenForm::MemoryUsageText(int64_t workingSetBytes) {
  const int64_t kb = BytesToKB(workingSetBytes);
  const int64_t mb = BytesToKB(kb);
  return tr("Speicherbelastung: %1 kB (%2 MB)").arg(kb).arg(mb).toUtf8().toStdString();
}

int64_t TSplashScreenForm::WorkingSetBytes() {
  // The second number of statm is the resident set in pages (the kernel's VmRSS).
  const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char buf[128];
  const ssize_t n = ::read(fd, buf, sizeof buf - 1);
  ::close(fd);
  if (n <= 0) return 0;
  // read adds no terminator and sscanf needs one; the read was one byte shorter than the buffer to
  // leave room for it.
  buf[n] = '\0';
  unsigned long long size = 0, resident = 0;
  if (std::sscanf(buf, "%llu %llu", &size, &resident) != 2) return 0;
  const long page = ::sysconf(_SC_PAGESIZE);
  // With 4096-byte pages, a resident count of 1200 gives 4915200 bytes.
  return page > 0 ? static_cast<int64_t>(resident) * page : 0;
}

void SplashSetState(const std::string& text) {
  if (SplashScreenForm) SplashScreenForm->SetState(text);
}

void SplashInitDone() {
  if (SplashScreenForm) SplashScreenForm->InitDone();
}
