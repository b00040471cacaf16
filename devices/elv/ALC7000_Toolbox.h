#pragma once
// The ALC 7000 toolbox: a page per channel with program, cells, currents, capacity and battery
// type, and "Auslesen", "Setzen", "Starte Kanal", "S T O P"; below them the progress of the
// command walk. The commands and their sequence are TQXALC7000Link's; the window shows it and
// passes the clicks on.
#include "ALC7000_Protocol.h"
#include "ToolboxFrame.h"

#include <array>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;

class TForm_ELV_ALC7000_Toolbox : public TQXToolboxFrame, public IALC7000View {
  Q_OBJECT
 public:
  struct ChannelPage {
    QComboBox* Funktion = nullptr;
    QSpinBox* Zellen = nullptr;
    QSpinBox* Ladestrom = nullptr;
    QSpinBox* Entladestrom = nullptr;
    QSpinBox* Kapazitaet = nullptr;
    QComboBox* AkkuTyp = nullptr;
    QPushButton* Auslesen = nullptr;
    QPushButton* Setzen = nullptr;
    QPushButton* Start = nullptr;
    QPushButton* STOP = nullptr;
  };

  TForm_ELV_ALC7000_Toolbox(QWidget* owner, IQXReceiveContext& session, IToolboxProtocol* protocol);
  ~TForm_ELV_ALC7000_Toolbox() override;

  TQXALC7000Link* Link() const { return link_; }
  ChannelPage& Page(int k) { return pages_.at(static_cast<size_t>(k)); }
  QTabWidget* PageControl1 = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QLabel* StatusLabel = nullptr;

  void CaptionChanged(const std::string& description) override;
  void ProgressChanged(int position, const std::string& text) override;
  void PagesEnabled(bool on) override;
  void ShowFirstPage() override;
  // Refills the control an answer set, unless the user is editing it.
  void FieldChanged(int k, TQXALC7000Field field) override;

 protected:
  void FormShow() override;

 private:
  QWidget* BuildChannel(int k);
  void ReadPage(int k);
  void ShowPage(int k);

  TQXALC7000Link* link_ = nullptr;
  std::array<ChannelPage, 4> pages_{};
  bool showing_ = false;  // controls set from the link, not by the user
};
