#pragma once
// Plain models of the live displays that device code fills; the widgets observe them.
#include "StringGrid.h"

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

struct LiveDisplays;

// A writer that keeps the newest numbers and makes their texts only when they are read.
class ILiveTextMaker {
 public:
  virtual ~ILiveTextMaker() = default;
  virtual void MakeTexts(LiveDisplays& live) = 0;
};

// An analog gauge: scale, value, tracked minimum and maximum, captions.
struct TGaugeModel {
  double ScaleMin = 0;
  double ScaleMax = 100;
  double Value = 0;
  double MinTracked = 0;
  double MaxTracked = 0;
  bool TrackMinMax = true;
  bool MinMaxValid = false;
  std::string Caption;   // first caption line (name)
  std::string Caption2;  // second caption line (value and unit)
  std::string Unit;
  bool Visible = true;
};

// A large-digit text display.
struct TBigDigitModel {
  std::string Text;
  std::string Caption;
  bool Visible = true;
};

// The cell-voltage bar chart: one bar per cell.
struct TCellBarsModel {
  std::vector<double> Values;
  std::vector<std::string> Labels;
  std::string Title;
  double Min = 0;
  double Max = 0;
  bool Visible = false;
  unsigned Resets = 0;  // bumped when a device change empties the display: its title starts again
  void Clear() {
    Values.clear();
    Labels.clear();
  }
};

// The floating panel's text: set as a text, or as lines of numbers followed by a fixed text (CR LF
// between lines) whose text is made when it is read.
class TPanelText {
 public:
  TPanelText() = default;
  TPanelText(std::string text) : text_(std::move(text)) {}
  TPanelText& operator=(std::string text) {
    text_ = std::move(text);
    pending_ = false;
    return *this;
  }
  TPanelText& operator=(const char* text) { return *this = std::string(text ? text : ""); }
  void SetLines(const std::array<TGridNumber, 3>& lines) { SetLines(lines.data(), lines.size()); }
  // The lines' storage is kept from one call to the next.
  void SetLines(const TGridNumber* lines, size_t count, std::string_view tail = {}) {
    lines_.assign(lines, lines + count);
    tail_.assign(tail);
    pending_ = true;
  }
  const std::string& Str() const {
    if (pending_) {
      text_.clear();
      for (size_t i = 0; i < lines_.size(); ++i) {
        if (i) text_ += "\r\n";
        text_ += lines_[i].Text();
      }
      if (!tail_.empty()) {
        if (!lines_.empty()) text_ += "\r\n";
        text_ += tail_;
      }
      pending_ = false;
    }
    return text_;
  }
  operator const std::string&() const { return Str(); }
  friend bool operator==(const TPanelText& a, const std::string& b) { return a.Str() == b; }
  friend bool operator==(const TPanelText& a, const char* b) { return a.Str() == b; }
  friend std::ostream& operator<<(std::ostream& o, const TPanelText& t) { return o << t.Str(); }

 private:
  mutable std::string text_;
  std::vector<TGridNumber> lines_;
  std::string tail_;
  mutable bool pending_ = false;
};

// The floating value panel of the chart.
struct TFloatPanelModel {
  TPanelText Text;
  int Width = 0;   // 0: the widget keeps its own size
  int Height = 0;
  bool Visible = false;
};

struct LiveDisplays {
  TStringGrid LiveDatenGrid;            // live value grid: name, value, unit rows
  TCellBarsModel LipoZellanzeige;       // cell-voltage chart
  std::array<TGaugeModel, 4> Gauges;    // Gauge1..Gauge4
  std::array<TBigDigitModel, 3> LCDTexts;  // LCDText1..LCDText3
  TFloatPanelModel FloatPanel;
  std::string StatusText;               // the main window's status panel text
  int Progress = -1;                    // the device's progress bar in percent; -1: it shows none
  unsigned Revision = 0;                // bumped by writers after a change

  // Texts still to be made from numbers a device keeps (telegrams arrive faster than anyone
  // reads the displays): whoever reads the texts calls FlushTexts first; a reset of the
  // displays drops them.
  std::weak_ptr<ILiveTextMaker> PendingTexts;
  void FlushTexts() {
    if (auto maker = PendingTexts.lock()) {
      PendingTexts.reset();
      maker->MakeTexts(*this);
    }
  }
  void DropTexts() { PendingTexts.reset(); }
  // A maker the displays keep alive for writers without an object of their own (the kit).
  std::shared_ptr<ILiveTextMaker> OwnedTexts;

  void Touch() { ++Revision; }
  // A device change: nothing the previous device showed stays (gauges at 0 on the range 0..10
  // without captions, big digits, cell bars with their title, grid values, value label and the
  // status panel emptied). The new device's channel setup fills in its own captions afterwards.
  void ResetForDevice() {
    DropTexts();
    for (TGaugeModel& g : Gauges) {
      g.ScaleMin = 0;
      g.ScaleMax = 10;
      g.Value = 0;
      g.MinMaxValid = false;
      g.Caption.clear();
      g.Caption2.clear();
      g.Unit.clear();
    }
    for (TBigDigitModel& d : LCDTexts) {
      d.Text.clear();
      d.Caption.clear();
    }
    LipoZellanzeige.Clear();
    LipoZellanzeige.Min = LipoZellanzeige.Max = 0;
    ++LipoZellanzeige.Resets;
    for (int r = LiveDatenGrid.FixedRows; r < LiveDatenGrid.RowCount(); ++r) {
      LiveDatenGrid.SetCell(1, r, "");
      LiveDatenGrid.SetCellStyle(1, r, TCellStyle::Normal);
    }
    FloatPanel.Text = "";
    StatusText.clear();
    Touch();
  }
  // Gauge n with its caption made first when one is pending (a maker uses Gauges).
  TGaugeModel& Gauge(int n) {
    FlushTexts();
    return Gauges[static_cast<size_t>((n < 1 ? 1 : n > 4 ? 4 : n) - 1)];
  }
  // Big digit n with its text made first when one is pending (a maker uses LCDTexts).
  TBigDigitModel& LCDText(int n) {
    FlushTexts();
    return LCDTexts[static_cast<size_t>((n < 1 ? 1 : n > 3 ? 3 : n) - 1)];
  }
};
