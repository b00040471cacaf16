#pragma once
// The language window: German or English for the Installer's windows.

#include <QWidget>

#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTranslator;
class TInstallForm;

class TLForm : public QWidget {
  Q_OBJECT
 public:
  // installerFile: the running Installer; uninstallCopy: started as the temporary copy.
  TLForm(const QString& installerFile, bool uninstallCopy, QWidget* parent = nullptr);
  ~TLForm() override;

  void LangClick();
  void Button1Click();
  bool German() const;
  TInstallForm* MainForm() const { return Main_.get(); }

  QRadioButton* Deu = nullptr;
  QRadioButton* Eng = nullptr;
  QGroupBox* Group = nullptr;
  QLabel* Note = nullptr;
  QPushButton* Button1 = nullptr;

 private:
  void LoadLanguage();
  void Retranslate();
  void FitSize();
  QString InstallerFile_;
  bool UninstallCopy_;
  std::unique_ptr<QTranslator> Translator_;
  std::unique_ptr<TInstallForm> Main_;
};

// The English translation file of the Installer: $QX_INSTALLER_LANG_DIR (for translators),
// else the built-in resource, else Language/ beside the program.
QString InstallerTranslationFile();

// Qt's own texts (Yes/No buttons, file dialogs) in German, or in English again.
void UseQtGermanTexts(bool german);
