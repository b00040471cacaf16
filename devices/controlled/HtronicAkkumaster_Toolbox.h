#pragma once
// The Akkumaster C3 and C4 toolbox windows: a page per channel with the charge program, the
// record box and "S T O P", the hint and status pages and the current totals. The requests and
// their sequence are TQXAkkumasterLink's; the window shows it and forwards the clicks.
#include "HtronicAkkumaster_Protocol.h"
#include "ToolboxFrame.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

class TForm_HtronicAkkumaster_ToolBox : public TQXToolboxFrame, public IAkkumasterView {
  Q_OBJECT
 public:
  struct ChannelPage {
    QRadioButton* DirektStart = nullptr;
    QRadioButton* PCStart = nullptr;
    QLabel* InfoLabel = nullptr;
    QGroupBox* AkkuGroup = nullptr;
    QSpinBox* Kapazitaet = nullptr;
    QComboBox* Zellenzahl = nullptr;
    QComboBox* AkkuTyp = nullptr;
    QGroupBox* ProgrammGroup = nullptr;
    QComboBox* Programmname = nullptr;
    QSpinBox* Ladestrom = nullptr;
    QSpinBox* Entladestrom = nullptr;
    QSpinBox* FormierenWarten = nullptr;
    QLabel* WartezeitLabel = nullptr;
    QCheckBox* ExtraOnOff = nullptr;
    QGroupBox* ExtraGroup = nullptr;
    QSpinBox* Wiederholungen = nullptr;
    QSpinBox* Wartezeit = nullptr;
    QSpinBox* Speicher = nullptr;
    QCheckBox* StartStop = nullptr;
    QPushButton* STOP = nullptr;
  };

  TForm_HtronicAkkumaster_ToolBox(QWidget* owner, IQXReceiveContext& session, IToolboxProtocol* protocol, bool c4);
  ~TForm_HtronicAkkumaster_ToolBox() override;

  TQXAkkumasterLink* Link() const { return link_; }
  ChannelPage& Page(int k) { return pages_.at(static_cast<size_t>(k)); }
  QTabWidget* Pages = nullptr;
  QPlainTextEdit* StatusMemo = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QLabel* GesamtLadeStrom = nullptr;
  QLabel* GesamtEntladeStrom = nullptr;

  void StartStopChanged(int k, bool on) override;
  void TotalsChanged(const std::string& charge, const std::string& discharge) override;
  void StatusChanged(const std::vector<std::string>& lines) override;
  void VariantLearned(int variant, const std::vector<int>& refused) override;
  // The current fields take at most the variant's current; `nothingSent`: a start was refused.
  void ApplyCurrentVariant(bool nothingSent = false);

 protected:
  void changeEvent(QEvent* e) override;

 private:
  QWidget* BuildChannel(int k);
  void ReadPage(int k);
  void UpdateEnabled(int k);

  TQXAkkumasterLink* link_ = nullptr;
  bool c4_;
  std::array<ChannelPage, 4> pages_{};
};

class TForm_HtronicAkkumasterC3_ToolBox : public TForm_HtronicAkkumaster_ToolBox {
  Q_OBJECT
 public:
  TForm_HtronicAkkumasterC3_ToolBox(QWidget* owner, IQXReceiveContext& session, IToolboxProtocol* protocol)
      : TForm_HtronicAkkumaster_ToolBox(owner, session, protocol, false) {}
};

class TForm_HtronicAkkumasterC4_ToolBox : public TForm_HtronicAkkumaster_ToolBox {
  Q_OBJECT
 public:
  TForm_HtronicAkkumasterC4_ToolBox(QWidget* owner, IQXReceiveContext& session, IToolboxProtocol* protocol)
      : TForm_HtronicAkkumaster_ToolBox(owner, session, protocol, true) {}
};
