#pragma once
// The confirmation window of a cancel request.

#include <QDialog>

class QLabel;
class QPushButton;

class TWarningForm : public QDialog {
  Q_OBJECT
 public:
  explicit TWarningForm(QWidget* parent = nullptr);
  void SetTexts(const QString& header, const QString& text);

  QLabel* Header = nullptr;
  QLabel* Text = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancleButton = nullptr;

 signals:
  void Confirmed();  // OK: the run is to stop
  void Withdrawn();  // Abbrechen: the run goes on
};
