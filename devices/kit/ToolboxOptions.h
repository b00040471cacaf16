#pragma once
// Options that a toolbox keeps as parameters of a data set: each option has a field in the
// driver (what the decoder uses) and a control in the toolbox (what the user edits). Written into
// the data set as name=value lines, read back into the controls after a redraw.
#include "Types.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class IQXReceiveContext;
class TQXDataSet;
class TQXLogMemoryStream;

using TQXOptionValue = std::variant<int32_t, bool, double, std::string>;

// Parameter text of a value: integers decimal, truth values "-1" / "0", fractions the shortest
// text with up to 15 significant digits and the locale's decimal separator, texts as they stand.
std::string FormatOptionValue(const TQXOptionValue& value);
// Truth value of a parameter: "-1", "1" and "True" (any case) are true, "0" and "False" false;
// anything else gives nothing.
std::optional<bool> ParseOptionBool(const std::string& text);

// The data set that options are written into.
class IQXDataSetParams {
 public:
  virtual ~IQXDataSetParams() = default;
  // A data set exists to write into.
  virtual bool HasDataSet() const = 0;
  // Replaces the line of that name (matched without regard to case) or appends one.
  virtual void WriteParam(const std::string& name, const std::string& value) = 0;
  // Marks the recording's data as changed.
  virtual void SetDataModified() = 0;
};

struct TQXOptionBinding {
  std::string ParamName;
  std::function<TQXOptionValue()> Field;             // the driver's option field
  std::function<void(const TQXOptionValue&)> SetField;
  std::function<TQXOptionValue()> Control;           // the toolbox control
  std::function<void(const TQXOptionValue&)> SetControl;
};

class TQXToolboxOptions {
 public:
  void Add(TQXOptionBinding binding) { options_.push_back(std::move(binding)); }
  const std::vector<TQXOptionBinding>& Options() const { return options_; }

  // A control differs from its field and a data set exists to write into.
  bool DatenChanged(const IQXDataSetParams* target) const;
  // When DatenChanged: controls into fields, every option into the data set, data marked
  // changed; true when written.
  bool SchreibeInDatensatz(IQXDataSetParams* target);
  // What SchreibeInDatensatz writes into a data set, as name=value lines, writing nothing (empty
  // when it would not write).
  TStringList Written() const;
  // Fields into controls.
  void LeseVomDatensatz();

 private:
  std::vector<TQXOptionBinding> options_;
};

// The data sets of a session's channel recording: the channel and the data-set index are asked
// for at every use (by default the session's device's channel and the data set last shown on it).
class TQXChannelDataSetParams : public IQXDataSetParams {
 public:
  explicit TQXChannelDataSetParams(IQXReceiveContext& session) : session_(&session) {}

  std::function<int()> Channel;  // 0..9
  std::function<int()> Index;    // -1: none

  bool HasDataSet() const override;
  void WriteParam(const std::string& name, const std::string& value) override;
  void SetDataModified() override;

 private:
  TQXLogMemoryStream* Stream() const;
  TQXDataSet* DataSet() const;

  IQXReceiveContext* session_;
};
