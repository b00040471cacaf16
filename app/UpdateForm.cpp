// "Updatesuche": the online update check's window.
#include "UpdateForm.h"
#include "platform/QtText.h"

#include "platform/Retranslate.h"
#include "UpdateCheck.h"

#include "HostServices.h"
#include "Log.h"
#include "QxVersion.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace {
// Must equal the literal in every QT_TRANSLATE_NOOP below and the class name that tr() uses, or
// the lookups would miss their entries.
const char* const kUpdateFormCtx = "TUpdateForm";
}

// Only builds the window; the check itself begins with showEvent. Label5, Label6 and ResultLabel
// stay empty here because FormShow and UpdateCaption fill them.
TUpdateForm::TUpdateForm(QWidget* parent) : QDialog(parent), InstalledVersion(QX_VERSION) {
  setObjectName("UpdateForm");
  // Closing deletes the window, even while a check is running. That is why the worker in FormShow
  // never touches it directly.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlag(Qt::Tool);
  setModal(false);
  TrText(this, kUpdateFormCtx, QT_TRANSLATE_NOOP("TUpdateForm", "Updatesuche"));
  auto* top = new QVBoxLayout(this);
  auto* intro = TrText(new QLabel(this), kUpdateFormCtx,
                       QT_TRANSLATE_NOOP("TUpdateForm", "Es wird online nach einer neueren Version von Quorvix gesucht. "
                                                        "Bitte haben Sie einen Moment Geduld bis die Informationen "
                                                        "abgerufen wurden."));
  intro->setWordWrap(true);
  top->addWidget(intro);
  auto* grid = new QGridLayout;
  grid->addWidget(TrText(new QLabel(this), kUpdateFormCtx, QT_TRANSLATE_NOOP("TUpdateForm", "installierte Version")), 0, 0);
  grid->addWidget(TrText(new QLabel(this), kUpdateFormCtx, QT_TRANSLATE_NOOP("TUpdateForm", "online verfügbare Version")), 1, 0);
  Label5 = new QLabel(this);
  Label5->setObjectName("Label5");
  Label6 = new QLabel(this);
  Label6->setObjectName("Label6");
  grid->addWidget(Label5, 0, 1);
  grid->addWidget(Label6, 1, 1);
  top->addLayout(grid);
  ResultLabel = new QLabel(this);
  ResultLabel->setObjectName("ResultLabel");
  QFont bold = ResultLabel->font();
  bold.setBold(true);
  ResultLabel->setFont(bold);
  top->addWidget(ResultLabel);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  UpdateAnzeigen = TrText(new QPushButton(this), kUpdateFormCtx, QT_TRANSLATE_NOOP("TUpdateForm", "Update anzeigen"));
  UpdateAnzeigen->setObjectName("UpdateAnzeigen");
  // Stays disabled until UpdateCaption has found a newer version.
  UpdateAnzeigen->setEnabled(false);
  UpdateAnzeigen->setAutoDefault(false);
  connect(UpdateAnzeigen, &QPushButton::clicked, this, [this] { UpdateAnzeigenClick(); });
  Button2 = TrText(new QPushButton(this), kUpdateFormCtx, QT_TRANSLATE_NOOP("TUpdateForm", "Schliessen"));
  Button2->setObjectName("Button2");
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  buttons->addWidget(UpdateAnzeigen);
  buttons->addWidget(Button2);
  top->addLayout(buttons);
  resize(460, 220);
}

// Each show event asks for a check; FormShow ignores it while one is still running.
void TUpdateForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FormShow();
}

void TUpdateForm::SetResult(const QString& text, const QColor& color) {
  ResultLabel->setText(text);
  QPalette p = ResultLabel->palette();
  // An invalid color stands for the normal text color. It is read from the window's palette, not
  // the label's, so that a red or blue set earlier does not stay.
  p.setColor(QPalette::WindowText, color.isValid() ? color : palette().color(QPalette::WindowText));
  ResultLabel->setPalette(p);
}

QColor TUpdateForm::ResultColor() const { return ResultLabel->palette().color(QPalette::WindowText); }

void TUpdateForm::FormShow() {
  // A second worker would bring a second result, so a check in progress is left alone.
  // UpdateCaption clears the flag.
  if (running_) return;
  Label5->clear();
  Label6->clear();
  UpdateAnzeigen->setEnabled(false);
  SetResult(tr("Bitte warten ..."), Qt::blue);
  running_ = true;
  // The worker owns copies only; the window may be gone when it ends.
  QPointer<TUpdateForm> self(this);
  // Copied on the main thread, so the worker does not read the global or the member while they may
  // change.
  const std::string server = UpdateServer, installed = InstalledVersion;
  QThread* worker = QThread::create([self, server, installed] {
    // This call blocks, which is why it runs on the worker. After a failure online stays empty,
    // and UpdateCaption turns that into the error display.
    const TFetchResult r = FetchFromUpdateServer(server, kUpdatePath);
    std::string online;
    if (r.Ok) online = OnlineVersionFromInstallXml(r.Body);
    else SiCommon->LogWarning("RemoteVersion - Abruf fehlgeschlagen : " + r.Error);
    // Posted to qApp because the window may already be deleted. The test of self then runs on the
    // main thread, where the window is also destroyed, so it cannot vanish between the test and
    // the call.
    QMetaObject::invokeMethod(
        qApp,
        [self, online, installed] {
          if (self) self->UpdateCaption(online, installed);  // a closed window gets nothing
        },
        Qt::QueuedConnection);
  });
  // The thread has no parent: closing the window must not destroy a QThread that is still running.
  // It deletes itself once it has finished.
  connect(worker, &QThread::finished, worker, &QObject::deleteLater);
  worker->start();
}

void TUpdateForm::UpdateCaption(const std::string& online, const std::string& installed) {
  // Cleared before anything can return, so that after an error the next show can start a new
  // check.
  running_ = false;
  std::array<int64_t, 4> o{}, i{};
  // An empty text from a failed fetch is refused by UsableVersionText. An installed version that
  // cannot be parsed ends here as well, since there would be nothing to compare.
  if (!UsableVersionText(online) || !ParseVersion(online, o) || !ParseVersion(installed, i)) {
    SetResult(tr("Fehler - keine Versionsinfo gefunden !"), Qt::red);
    Label5->setText("N/A");
    Label6->setText("N/A");
    SiUseractions->LogError(
        "RemoteVersion - UpdateCaption -> Fehler: Quorvix konnte keine Daten abrufen! Sie sind sehr wahrscheinlich "
        "nicht mit dem Internet verbunden. Oder Quorvix kann keine Verbindung zum Internet aufbauen. Bitte stellen Sie "
        "sicher, das Quorvix ins Internet gelangt!");
    return;
  }
  Label5->setText(Q(installed));
  Label6->setText(Q(online));
  // The installed version comes first, so -1 means that the server has a newer one: 2.7.6 against
  // 2.8 is {2, 7, 6, 0} against {2, 8, 0, 0}, decided by 7 < 8.
  switch (CompareVersions(i, o)) {
    case -1:
      SetResult(tr("Eine neuere Version ist verfügbar!"), QColor(0, 128, 0));
      UpdateAnzeigen->setEnabled(true);
      break;
    case 0: SetResult(tr("Sie setzen die aktuelle Version ein!"), QColor()); break;
    default: SetResult(tr("Die Online Version ist veraltet!"), Qt::red); break;
  }
}

void TUpdateForm::UpdateAnzeigenClick() {
  SiUseractions->LogMessage("Update - procedure TUpdateForm.UpdateAnzeigenClick");
  const QString text = tr("Das Update für Quorvix wird nun gestartet. Dafür ist es notwenig") + "\r\n" +
                       tr("das Quorvix beendet wird. ") + "\r\n\r\n" +
                       tr("Bitte nur fortfahren wenn alle Daten vorher gesichert wurden!") + "\r\n" +
                       tr("Das Update kann sonst zu Datenverlusten führen!");
  // Anything but OK, including closing the message, leaves the program running.
  if (ShowMessageBox(TMsgKind::Warning, S(text), S(tr("Bitte Daten speichern ...")), mbOK | mbCancel) != mrOk) return;
  // Without a handler set by the owner the click ends here.
  if (StartUpdate) StartUpdate();
}

// Closing also deletes the window. A running check is not stopped; its result is dropped.
void TUpdateForm::Button2Click() { close(); }
