/*
 * Keeps recordings as one byte buffer divided into data sets, along with their texts, parameters
 * and modified marks. A data set stores only where it starts; its end follows from the next start
 * or the buffer's end, so deleting one shifts the offsets behind it. Changes pass through the
 * setters, which raise the overall modified mark and ask a registered handler to refresh the
 * caption. Parameters are name=value lines: the typed readers fetch the text through ReadString
 * and fall back to the caller's default when it is absent.
 */
#include "LogStream.h"

#include "DateTime.h"
#include "DeviceUtils.h"
#include "HostServices.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramState.h"
#include "RtfCodec.h"
#include "Session.h"
#include "SysUtils.h"

namespace {
// A function-local static is built on first use, so the handler exists even if a stream object is
// created during static initialisation.
std::function<bool()>& CaptionHandler() {
  static std::function<bool()> h;
  return h;
}

// Cuts UTF-8 text to at most n characters without splitting a character.
std::string CutChars(const std::string& s, size_t n) {
  size_t chars = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // Continuation bytes have the form 10xxxxxx and are not counted. With n = 1, "äb" is cut
    // before the b, at byte 2, so both bytes of the ä stay.
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (chars == n) return s.substr(0, i);
      ++chars;
    }
  }
  return s;
}
}  // namespace

std::string RecordingDateTimeText(TDateTime t) {
  return FormatDateTime(FormatSettings().ShortDateFormat, t) + ", " + FormatDateTime(FormatSettings().LongTimeFormat, t);
}

// ---- TQXStreamInfo ----

TQXStreamInfo::TQXStreamInfo() {
  CreatedText = RecordingDateTimeText(HostNow());
  SetViewModified(false);
  SetDataModified(false);
  SetModified(false);
  // Whatever the setters did to the mark, a new object starts with no caption update owed.
  CaptionDirty = false;
}

void SetCaptionUpdateHandler(std::function<bool()> handler) { CaptionHandler() = std::move(handler); }

void TQXStreamInfo::SetModified(bool v) {
  if (v != Modified) {
    CaptionDirty = true;
    Modified = v;
    // Clearing the overall mark clears both detail marks. The reverse does not hold: clearing a
    // detail mark leaves Modified set.
    if (!v) {
      ViewModified = false;
      DataModified = false;
    }
  }
  // Reached even when Modified did not change, so an update is tried again if there was no handler
  // before or it returned false.
  if (CaptionDirty && CaptionHandler() && CaptionHandler()()) CaptionDirty = false;
}

// Setting the mark passes through SetModified and so reaches the caption handler. Clearing it only
// leaves the caption dirty until the next SetModified call.
void TQXStreamInfo::SetViewModified(bool v) {
  if (v == ViewModified) return;
  CaptionDirty = true;
  ViewModified = v;
  if (v) SetModified(true);
}

void TQXStreamInfo::SetDataModified(bool v) {
  if (v == DataModified) return;
  CaptionDirty = true;
  DataModified = v;
  if (v) SetModified(true);
}

// ---- TQXDataSet ----

TQXDataSet::TQXDataSet() {
  Created = HostNow();
  TimeBase = Created;
  TRtfDocument doc;
  // Written in the language in use when the set is made; stored, it stays as it is.
  doc.AddText(TranslateText("TQXDataSet", "empfangen: ") + RecordingDateTimeText(Created), MainTextStyles()[0]);
  Comment = RtfWrite(doc);
}

// Makes no time stamp and no comment; the members keep their declared initial values.
TQXDataSet::TQXDataSet(Blank) {}

// ---- TQXLogMemoryStream ----

int TQXLogMemoryStream::GetKanal() const {
  std::string v;
  if (!StringListValue(Info.InfoLines, "Kanal", v) || Trim(v).empty()) return 0;
  int32_t k = 0;
  if (!TryStrToInt(Trim(v), k)) {
    SiCoreHandling->LogWarning("LogStreamUtils - GetKanal: ungültiger Kanal \"" + v + "\"");
    return 0;
  }
  return (k >= 1 && k <= kChannelCount) ? k - 1 : 0;
}

void LogStream_Clear(TQXLogStreamSlot& slot) {
  // The old stream is freed first, so the two are never in memory together. Pointers into it are
  // invalid afterwards.
  slot.reset();
  slot = std::make_unique<TQXLogMemoryStream>();
}

// Both positions are inclusive. With starts 0 and 100 in 250 bytes, set 0 covers 0 to 99 and set 1
// covers 100 to 249. Two equal starts make the earlier set empty, with last = first - 1, which is
// accepted. An empty buffer gives false.
bool LogStream_GetPositionen(const TQXLogMemoryStream& s, int i, int64_t& first, int64_t& last) {
  first = 0;
  last = -1;
  if (i < 0 || i >= s.DataSetCount()) return false;
  const int64_t size = static_cast<int64_t>(s.Daten.size());
  first = s.DataSet[static_cast<size_t>(i)]->StartOffset;
  last = (i + 1 < s.DataSetCount()) ? s.DataSet[static_cast<size_t>(i) + 1]->StartOffset - 1 : size - 1;
  if (first < 0 || first > size - 1 || last > size - 1) return false;
  // The next set must not start before this one (a corrupt offset list).
  if (last < first - 1) return false;
  return true;
}

// Only the displayed text is translated; the stored name stays the fixed constant, so the
// comparison works in every language.
std::string LogStream_DatensatzNameShown(const TQXDataSet& dataSet) {
  static const char* const kShown = QX_TRANSLATE_NOOP("DatasetDisplay", "Datensatz ohne Grafikdaten");
  return dataSet.Name == kDataSetWithoutGraphic ? TranslateText("DatasetDisplay", kShown) : dataSet.Name;
}

void LogStream_DatensatzNamenToStringList(TQXLogMemoryStream& s, TStringList* list) {
  if (list) {
    list->clear();
    for (const auto& ds : s.DataSet) list->push_back(LogStream_DatensatzNameShown(*ds));
  }
  // Also cleared when list is null, which lets a caller acknowledge the change without fetching
  // names.
  s.Info.ListChanged = false;
}

void LogStream_DatensatzLoeschen(TQXLogMemoryStream& s, int i) {
  int64_t first = 0, last = 0;
  if (!LogStream_GetPositionen(s, i, first, last)) {
    SiCoreHandling->LogWarning("LogStreamUtils - LogStream_DatensatzLoeschen: Error in LogStream_GetPositionen");
    return;
  }
  // Records behind the split are in no data set yet (a transfer holds them back until its end):
  // the last set ends at the split, and they stay for the next data-set update.
  if (i == s.DataSetCount() - 1 && s.SplitPosition > first && s.SplitPosition <= last) last = s.SplitPosition - 1;
  // If the last set covers 100 to 249 and the split is at 200, last was lowered to 199: 100 bytes
  // go, the 50 behind the split stay and the split moves to 100.
  const int64_t n = last - first + 1;
  s.Daten.erase(static_cast<size_t>(first), static_cast<size_t>(n));
  s.DataSet.erase(s.DataSet.begin() + i);
  // After the erase, index i is the set that followed the deleted one. With starts 0, 100 and 160,
  // deleting the second moves the third from 160 to 100.
  for (size_t k = static_cast<size_t>(i); k < s.DataSet.size(); ++k) s.DataSet[k]->StartOffset -= n;
  s.SplitPosition -= n;
  if (s.NextDataSetNo > 0) --s.NextDataSetNo;
  else if (s.NextDataSetNo < 0) ++s.NextDataSetNo;
  s.Info.ListChanged = true;
  s.Info.SetDataModified(true);
}

// The parameters are not in text order: middle comes before first in the call, but the texts are
// appended as first, middle, last.
void LogStream_RTF_AddText(TQXLogMemoryStream& s, int i, const std::string& middle, const std::string& first,
                           const std::string& last) {
  if (i < 0 || i >= s.DataSetCount()) return;
  auto& ds = *s.DataSet[static_cast<size_t>(i)];
  ds.Comment = RtfAppendTexts(ds.Comment, {first, middle, last}, MainTextStyles()[0]);
  SiMethode->LogDebug("LogStream_RTF_SaveToMemStream: RTF in Stream gespeichert");
}

// ---- name=value lists ----

bool StringListValue(const TStringList& list, const std::string& name, std::string& value) {
  // The first matching line wins, and only its first '=' separates, so "a=b=c" gives "b=c".
  // Without a match, value is left untouched.
  for (const auto& line : list) {
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    if (SameText(line.substr(0, eq), name)) {
      value = line.substr(eq + 1);
      return true;
    }
  }
  return false;
}

// Replaces the first match in place, taking over the spelling of name passed in, or else appends a
// line.
void StringListSetValue(TStringList& list, const std::string& name, const std::string& value) {
  for (auto& line : list) {
    auto eq = line.find('=');
    if (eq != std::string::npos && SameText(line.substr(0, eq), name)) {
      line = name + "=" + value;
      return;
    }
  }
  list.push_back(name + "=" + value);
}

// ---- TQXDatensatzParam ----

std::string TQXDatensatzParam::ReadString(int i, const std::string& name, const std::string& def) {
  const TQXLogMemoryStream* s = stream_;
  std::string value;
  // No stream, a bad index, an unknown name and an empty value all end alike: the default is
  // returned and AllFound is cleared.
  if (s && i >= 0 && i < s->DataSetCount() && !s->DataSet[static_cast<size_t>(i)]->Parameters.empty())
    StringListValue(s->DataSet[static_cast<size_t>(i)]->Parameters, name, value);
  value = CutChars(value, 255);
  if (!value.empty()) return value;
  AllFound = false;
  return def;
}

int32_t TQXDatensatzParam::ReadInteger(int i, const std::string& name, int32_t def) {
  // The empty default makes a missing value recognisable; ReadString has already cleared AllFound
  // in that case.
  const std::string v = ReadString(i, name, "");
  if (v.empty()) return def;
  int32_t r = 0;
  if (TryStrToInt(v, r)) return r;
  SiCoreHandling->LogWarning("TQXDatensatzParam.ReadInteger: \"" + name + "\" = \"" + v + "\" ist keine Zahl");
  AllFound = false;
  return def;
}

bool TQXDatensatzParam::ReadBool(int i, const std::string& name, bool def) {
  const std::string v = Trim(ReadString(i, name, ""));
  if (v.empty()) return def;
  if (SameText(v, "True")) return true;
  if (SameText(v, "False")) return false;
  // Numbers count as true unless zero, so "-1" is true; "0.5" is no integer and gets its answer
  // from the decimal check.
  int32_t r = 0;
  if (TryStrToInt(v, r)) return r != 0;
  double d = 0;
  if (TryStrToFloatAny(v, d)) return d != 0;
  SiCoreHandling->LogWarning("TQXDatensatzParam.ReadBool: \"" + name + "\" = \"" + v + "\" ist kein Boolean");
  AllFound = false;
  return def;
}

double TQXDatensatzParam::ReadFloat(int i, const std::string& name, double def) {
  const std::string v = Trim(ReadString(i, name, ""));
  if (v.empty()) return def;
  double d = 0;
  if (TryStrToFloatAny(v, d)) return d;
  return 0;
}
