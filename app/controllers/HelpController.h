#pragma once
// The help menu and the update check: help pages beside the program (the English one when
// English is active), web addresses, the program information box, the update window and the
// start of the Installer for a web update.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <string>

class QWidget;
class TUpdateForm;

class TQXHelpController : public QObject {
  Q_OBJECT
 public:
  struct THost {
    // The program's folder (FindShippedFolders finds Help/, the pictures and the Installer from
    // it); empty: no window yet.
    std::function<std::string()> ProgramDir;
    // 2 while English is active.
    std::function<int()> ActiveLanguage;
    // Parent of the update window.
    std::function<QWidget*()> Window;
    // Opens an address with the desktop.
    std::function<bool(const QUrl& url)> OpenUrl;
    // Starts a program without a shell.
    std::function<bool(const QString& program, const QStringList& args)> StartProcess;
    // The window's usual close (save question); false when it was cancelled.
    std::function<bool()> CloseWindow;
    // Ends the program.
    std::function<void()> Quit;
    // The check mark of "Programminfo" while the box is open.
    std::function<void(bool on)> SetProgramInfoChecked;
  };

  explicit TQXHelpController(THost host, QObject* parent = nullptr);
  // The window's part of the host, given when a window is attached: its program folder, its
  // active language, the parent of the update window and its usual close.
  void AttachWindow(std::function<std::string()> programDir, std::function<int()> activeLanguage,
                    std::function<QWidget*()> window, std::function<bool()> closeWindow);

  // The help page of the shipped Help/; empty without a program folder.
  std::string HelpPage(const std::string& name) const;
  // Opens the page, or tells the user that it is missing.
  void ShowHelpPage(const std::string& name);
  void OpenWebAddress(const std::string& address);
  void ShowProgramInfo();
  // "Updatesuche": one window at most, made on demand.
  void ShowUpdateWindow();
  TUpdateForm* UpdateWindow() const;
  // Closes the window as usual and starts the shipped Installer with /webupdate; false when the
  // program is a system installation (its folder is not writable: said in a message), the
  // Installer is missing, the close was cancelled or the start failed.
  bool StartWebUpdate();

 private:
  THost host_;
  QPointer<TUpdateForm> updateForm_;
};
