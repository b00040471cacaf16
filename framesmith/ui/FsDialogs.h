// Message boxes and file choosers of the editor, replaceable in tests.
#pragma once

#include <QString>

class QWidget;

namespace fsui {

class TFsDialogs {
 public:
  enum Answer { Yes, No, Cancel };
  virtual ~TFsDialogs() = default;
  virtual void Warning(const QString& text) = 0;
  virtual void Information(const QString& text) = 0;
  virtual Answer AskYesNoCancel(const QString& text) = 0;
  // True for "Ja".
  virtual bool AskYesNo(const QString& text) = 0;
  // Empty when the user cancels. The chooser starts in `folder`.
  virtual QString SaveFileName(const QString& folder) = 0;
  virtual QString OpenFileName(const QString& folder) = 0;
};

class TQtDialogs : public TFsDialogs {
 public:
  explicit TQtDialogs(QWidget* parent) : parent_(parent) {}
  void Warning(const QString& text) override;
  void Information(const QString& text) override;
  Answer AskYesNoCancel(const QString& text) override;
  bool AskYesNo(const QString& text) override;
  QString SaveFileName(const QString& folder) override;
  QString OpenFileName(const QString& folder) override;

 private:
  QString Choose(bool save, const QString& folder);
  QWidget* parent_;
};

}  // namespace fsui
