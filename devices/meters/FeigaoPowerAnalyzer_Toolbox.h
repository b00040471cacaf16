#pragma once
// The Feigao Power Analyzer toolbox: the recording interval, kept in each data set as
// "MeasureSpeed".
#include "FeigaoPowerAnalyzer.h"
#include "ToolboxFrame.h"

class QComboBox;
class QPushButton;

class TForm_FeigaoPowerAnalyzer_ToolBox : public TQXToolboxFrame, public IFeigaoSink {
  Q_OBJECT
 public:
  explicit TForm_FeigaoPowerAnalyzer_ToolBox(QWidget* owner, IQXReceiveContext& session);
  ~TForm_FeigaoPowerAnalyzer_ToolBox() override;

  QComboBox* PowerAnalyzer_Speed = nullptr;
  QPushButton* PowerAnalyzer_DatenUebernehmen = nullptr;

  void SpeedEnabled(bool on) override;
  // Run when the window becomes active (a redraw does not run it: the box keeps the interval
  // chosen for the next recording): the box shows the interval of the data set drawn last.
  void LeseVomDatensatz() override;
  // A changed interval goes into the data set last shown (not redrawn); nothing while the box is
  // locked (port open).
  void SchreibeInDatensatz() override;

 protected:
  void changeEvent(QEvent* e) override;
};
