/*
 * Moves option values between driver fields, toolbox controls and the parameter lines of a data
 * set. A write happens only when some control differs from its field; the controls then go into
 * the fields, and the lines are made from the fields. Written forms its lines from the same
 * bindings but changes nothing. The channel adapter looks up its stream and data set anew on each
 * call, so it holds no pointer to a data set that may be gone.
 */
#include "ToolboxOptions.h"

#include "DeviceUtils.h"
#include "LogStream.h"
#include "ReceiveContext.h"
#include "SysUtils.h"

#include <algorithm>

std::string FormatOptionValue(const TQXOptionValue& value) {
  if (const auto* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
  if (const auto* b = std::get_if<bool>(&value)) return *b ? "-1" : "0";
  if (const auto* d = std::get_if<double>(&value)) return FloatToStr(*d);
  return std::get<std::string>(value);
}

std::optional<bool> ParseOptionBool(const std::string& text) {
  const std::string t = Trim(text);
  if (t == "-1" || t == "1" || SameText(t, "True")) return true;
  if (t == "0" || SameText(t, "False")) return false;
  return std::nullopt;
}

bool TQXToolboxOptions::DatenChanged(const IQXDataSetParams* target) const {
  if (!target || !target->HasDataSet()) return false;
  // Variants compare by type as well as value: a control giving int32_t 1 differs from a field
  // giving true, so both sides of a binding must use the same type.
  for (const auto& o : options_)
    if (o.Control && o.Field && o.Control() != o.Field()) return true;
  return false;
}

bool TQXToolboxOptions::SchreibeInDatensatz(IQXDataSetParams* target) {
  if (!DatenChanged(target)) return false;
  for (auto& o : options_)
    if (o.Control && o.SetField) o.SetField(o.Control());
  // Runs after all controls are stored, because it reads the fields; options without a control are
  // written too.
  for (auto& o : options_)
    if (o.Field) target->WriteParam(o.ParamName, FormatOptionValue(o.Field()));
  target->SetDataModified();
  return true;
}

TStringList TQXToolboxOptions::Written() const {
  TStringList lines;
  const bool changed =
      std::any_of(options_.begin(), options_.end(), [](const auto& o) { return o.Control && o.Field && o.Control() != o.Field(); });
  if (!changed) return lines;
  // A control without SetField never reaches its field, so the field's value is listed, as the
  // write would do.
  for (const auto& o : options_)
    if (o.Field) lines.push_back(o.ParamName + "=" + FormatOptionValue(o.Control && o.SetField ? o.Control() : o.Field()));
  return lines;
}

void TQXToolboxOptions::LeseVomDatensatz() {
  for (auto& o : options_)
    if (o.Field && o.SetControl) o.SetControl(o.Field());
}

TQXLogMemoryStream* TQXChannelDataSetParams::Stream() const {
  const TQXDevice* device = session_->Device();
  return session_->Stream(Channel ? Channel() : (device ? device->CurrentChannel : 0));
}

TQXDataSet* TQXChannelDataSetParams::DataSet() const {
  TQXLogMemoryStream* s = Stream();
  if (!s) return nullptr;
  const int i = Index ? Index() : s->ShownDataSet;
  // An index of -1 or one past the last data set gives null, which turns WriteParam into a no-op.
  return i >= 0 && i < s->DataSetCount() ? s->DataSet[static_cast<size_t>(i)].get() : nullptr;
}

bool TQXChannelDataSetParams::HasDataSet() const { return DataSet() != nullptr; }

void TQXChannelDataSetParams::WriteParam(const std::string& name, const std::string& value) {
  if (TQXDataSet* d = DataSet()) StringListSetValue(d->Parameters, name, value);
}

void TQXChannelDataSetParams::SetDataModified() {
  if (TQXLogMemoryStream* s = Stream()) s->Info.SetDataModified(true);
}
