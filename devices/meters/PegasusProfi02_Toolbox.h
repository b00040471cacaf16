#pragma once
// The Pegasus Profi 02 toolbox: per output the current that flows and its direction (the device
// does not measure it), and the charge sums.
#include "PegasusProfi02.h"
#include "ToolboxFrame.h"

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

class TForm_PegasusProfi02_ToolBox : public TQXToolboxFrame, public IPegasusSink {
  Q_OBJECT
 public:
  explicit TForm_PegasusProfi02_ToolBox(QWidget* owner, IQXReceiveContext& session);
  ~TForm_PegasusProfi02_ToolBox() override;

  std::array<QComboBox*, 4> AmpCombo{};
  std::array<std::array<QSpinBox*, 4>, 4> UpDown{};  // [output][digit]
  std::array<QRadioButton*, 4> LadenRadio{};
  std::array<QRadioButton*, 4> EntladenRadio{};
  std::array<QLabel*, 8> mah{};  // mah1..mah4 filled, mah5..mah8 live

  void ShowCharges(const std::array<double, 4>& filled, const std::array<double, 4>& live) override;
  // Output k (1..4): the combo's text to the up-downs and the driver; an up-down to the text.
  void AmpComboChange(int k);
  void UpDownClick(int k, int digit);
  // The edit of output k's box ended (Enter, the focus elsewhere, a list entry, the window
  // hidden): a "d,ddd" current goes to the driver; any other text is named and the box shows the
  // current the records keep.
  void AmpEditEnded(int k);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Direction(int k);
  int OutputOf(const QLineEdit* edit) const;
  bool syncing_ = false;
};
