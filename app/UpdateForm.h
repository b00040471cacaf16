#pragma once
// "Updatesuche": compares the installed version with the one the update server offers and, when
// the user agrees, hands over to the Installer. One window at most; it frees itself when closed.
#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>
#include <string>

class QLabel;
class QPushButton;

class TUpdateForm : public QDialog {
  Q_OBJECT
 public:
  explicit TUpdateForm(QWidget* parent = nullptr);

  QLabel* Label5 = nullptr;       // installed version
  QLabel* Label6 = nullptr;       // online version
  QLabel* ResultLabel = nullptr;
  QPushButton* UpdateAnzeigen = nullptr;  // "Update anzeigen"
  QPushButton* Button2 = nullptr;         // "Schliessen"

  // The running program's version ("2.7.6" from the build); tests set another.
  std::string InstalledVersion;
  // "Update anzeigen" after the user agreed: the main window closes and the Installer starts.
  std::function<void()> StartUpdate;

  // Starts the check on a worker thread; its result reaches this window only while it exists.
  void FormShow();
  // The worker's result on the main thread.
  void UpdateCaption(const std::string& online, const std::string& installed);
  void UpdateAnzeigenClick();
  void Button2Click();
  bool CheckRunning() const { return running_; }
  QColor ResultColor() const;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void SetResult(const QString& text, const QColor& color);
  bool running_ = false;
};
