#pragma once
// Unit SplashScreen: the splash window that shows the start-up's progress, and the program's
// information box ("Programminfo"). One process-wide reference, SplashScreenForm.
#include "QXMainHooks.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>

class QLabel;
class QPushButton;
class QTimer;

class TSplashScreenForm : public QWidget {
  Q_OBJECT
 public:
  // ProgramDir holds "Bilder/SplashScreen.bmp". The 3-second timer runs from here on.
  explicit TSplashScreenForm(std::string ProgramDir, QWidget* parent = nullptr);

  // Lays the window out and shows it: about = false for the start-up (state lines, no close
  // button), true for the information box (close button, no state lines).
  void ShowSplashScreen(bool about);
  // Both state labels take the text; the memory text is refreshed.
  void SetState(const std::string& text);
  // Sets the may-close flag and asks the window to close.
  void AllowClose(bool allow);
  void ShowMemoryUsage();
  // The main window's initialisation is done: the state labels change colours.
  void InitDone();
  // The timer's tick: stops the timer and asks the window to close.
  void SplashTimerTimer();
  void SchliessenButtonClick();

  bool MayClose() const { return mayClose_; }
  bool TimerRunning() const;
  bool AboutMode() const { return about_; }

  // "Speicherbelastung: " + KiB + " kB (" + MiB + " MB)", both rounded up.
  static std::string MemoryUsageText(int64_t workingSetBytes);
  // The process's resident set in bytes (0 when unknown).
  static int64_t WorkingSetBytes();

  std::array<QLabel*, 14> Labels{};  // Label1..Label13 at their numbers; [0] is the picture
  QLabel* Image1 = nullptr;
  QPushButton* SchliessenButton = nullptr;
  QTimer* SplashTimer = nullptr;

 signals:
  // The information box was closed with its button (the "Programminfo" button is released).
  void InfoBoxClosed();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  std::string programDir_;
  bool mayClose_ = false;
  bool about_ = false;
};

// The process-wide reference; empty until a splash or information box exists, cleared when the
// information box is closed with its button.
extern QPointer<TSplashScreenForm> SplashScreenForm;

// The main window's splash steps for the process-wide splash window, when it exists.
void SplashSetState(const std::string& text);
void SplashInitDone();

// Adds the splash steps to the main window's setup group (TWithSplash<TWindowSetupHooks>).
template <class THooks>
struct TWithSplash : THooks {
  using THooks::THooks;
  void SplashSetState(const std::string& text) override { ::SplashSetState(text); }
  void SplashInitDone() override { ::SplashInitDone(); }
};
