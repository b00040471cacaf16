#pragma once
// The recording model: one TQXLogMemoryStream per channel holds the stored telegrams, their data
// sets, the header information and the channel's last decoded record.
#include "ChartContainer.h"
#include "Types.h"
#include "ValueRecord.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

inline constexpr int kChannelCount = 10;
inline constexpr int32_t kCurrentStreamVersion = 5;
inline constexpr const char* kDefaultDateTimeFormat = "R_%hh\"h\" %nn\"m\" %ss\"s\"";

// Date and time as the recording texts carry them: short date, ", ", long time.
std::string RecordingDateTimeText(TDateTime t);

class TQXStreamInfo {
 public:
  TQXStreamInfo();

  bool Modified = false;
  bool ViewModified = false;
  bool DataModified = false;
  bool CaptionDirty = false;
  int32_t Version = kCurrentStreamVersion;
  std::string MagicText;
  std::string ProgramVersion;
  std::string CreatedText;
  std::string SavedText;
  TStringList InfoLines;  // name=value lines
  std::string DeviceName;
  uint8_t DeviceType = 0;
  int32_t ClusterSize = 0;
  int32_t TimeStepValue = 0;
  std::string ComPort;
  uint8_t BaudIndex = 0;
  uint8_t DataBitsIndex = 0;
  uint8_t StopBitsIndex = 0;
  uint8_t ParityIndex = 0;
  Bytes Comment;  // rich text
  std::string FileName;
  bool ListChanged = false;
  bool SplitPending = false;
  bool LiveData = false;

  void SetModified(bool v);
  void SetViewModified(bool v);
  void SetDataModified(bool v);
};

// Called when a recording's modified state changed the caption (the main window installs it). It
// answers whether it redrew the caption: false before the window's first activation has finished,
// which keeps CaptionDirty set for the next change.
void SetCaptionUpdateHandler(std::function<bool()> handler);

class TQXDataSet {
 public:
  // A new set: default comment "empfangen: <date>, <time>" (in the language in use), Created and
  // TimeBase now.
  TQXDataSet();
  struct Blank {};
  // A set whose every field is about to be read from a file (no default comment).
  explicit TQXDataSet(Blank);

  int64_t StartOffset = 0;
  std::string Name;
  TQXChartContainer Chart;
  TStringList ReservedListA;
  int32_t YAxisReduce = 0;
  int32_t RecordCount = 0;
  int32_t GraphicRecordCount = 0;
  int32_t ShownRecords = 0;
  int32_t ShownGraphicRecords = 0;
  // Where the display continues: the offset in Daten of the first record not yet shown. It holds
  // while ShownRecords equals ShownCursorRecords and StartOffset equals ShownCursorStart; otherwise
  // the display finds the record by walking from the set's start.
  int64_t ShownCursorOffset = -1;
  int32_t ShownCursorRecords = 0;
  int64_t ShownCursorStart = 0;
  std::array<int32_t, 3> ReservedInts{0, 0, 0};
  std::string ChartTitle;
  TStringList Parameters;  // name=value lines
  Bytes Comment;           // rich text
  Bytes ReservedStream;
  TStringList ReservedListC;
  std::array<uint8_t, 3> ReservedBytes{0, 0, 0};
  std::array<int32_t, 4> ReservedDisplay{50, 150, 40, 100};
  int32_t ElementCount = 0;
  int32_t ClusterSize = 0;  // below 1: variable-length records
  int32_t SWVersion = 0;
  TDateTime Created = 0;
  std::string DateTimeFormat = kDefaultDateTimeFormat;
  TDateTime TimeBase = 0;
  uint8_t ViewChanged = 0;
  uint8_t DataChanged = 0;
  uint8_t DeviceType = 0;
  int32_t ClusterErweiterung = 0;
  uint8_t ContainerApplies = 0;
};

class TQXLogMemoryStream {
 public:
  TQXLogMemoryStream() = default;
  TQXLogMemoryStream(const TQXLogMemoryStream&) = delete;
  TQXLogMemoryStream& operator=(const TQXLogMemoryStream&) = delete;

  Bytes Header;  // serialized header (LogStream_WriteHeader)
  TQXStreamInfo Info;
  std::vector<std::unique_ptr<TQXDataSet>> DataSet;
  Bytes Daten;  // the stored telegrams, one contiguous buffer
  int32_t TelegramCounter = 0;
  int32_t ShownDataSet = -1;
  uint8_t RecordEnabled = 0;
  int64_t SplitPosition = 0;
  int32_t NextDataSetNo = 0;
  TQXValues Values{};

  // Channel index 0..9 from the info line "Kanal" (1..10); 0 when missing, not a number or out of range.
  int GetKanal() const;
  int DataSetCount() const { return static_cast<int>(DataSet.size()); }
};

using TQXLogStreamSlot = std::unique_ptr<TQXLogMemoryStream>;

// Replaces the stream in the slot by a new empty one.
void LogStream_Clear(TQXLogStreamSlot& slot);

// First and last byte (in Daten) of data set i; false for an invalid index or when the set lies
// outside Daten.
bool LogStream_GetPositionen(const TQXLogMemoryStream& stream, int i, int64_t& first, int64_t& last);

// The name a data set carries until its first graphic record names it (a mark, kept in German; it
// is shown in the active language). Drivers answer it from DatensatzName for "no name".
inline constexpr const char* kDataSetWithoutGraphic = "Datensatz ohne Grafikdaten";

// A data set's name as it is shown.
std::string LogStream_DatensatzNameShown(const TQXDataSet& dataSet);
// Fills the list (when given) with the names of the data sets in order, as they are shown;
// clears ListChanged.
void LogStream_DatensatzNamenToStringList(TQXLogMemoryStream& stream, TStringList* list);

// Deletes data set i and its records.
void LogStream_DatensatzLoeschen(TQXLogMemoryStream& stream, int i);

// Appends first, middle and last (in this order, text style 0) to the end of data set i's comment.
void LogStream_RTF_AddText(TQXLogMemoryStream& stream, int i, const std::string& middle, const std::string& first,
                           const std::string& last);

// Value of a name=value list (first line whose name matches without regard to case); false when absent.
bool StringListValue(const TStringList& list, const std::string& name, std::string& value);
// Sets or appends a name=value line.
void StringListSetValue(TStringList& list, const std::string& name, const std::string& value);

// Reads parameters of the data sets of one channel stream (a driver passes its current channel's).
class TQXDatensatzParam {
 public:
  // A null stream answers every read with its default.
  explicit TQXDatensatzParam(const TQXLogMemoryStream* stream) : stream_(stream) {}

  bool AllFound = true;

  // At most 255 characters; the default (clearing AllFound) when the value is empty or missing or
  // the index is invalid.
  std::string ReadString(int dataSet, const std::string& name, const std::string& def);
  // A present value that does not convert gives the default as well (and clears AllFound).
  int32_t ReadInteger(int dataSet, const std::string& name, int32_t def);
  bool ReadBool(int dataSet, const std::string& name, bool def);
  // Comma or point as decimal mark; a value that does not convert gives 0.
  double ReadFloat(int dataSet, const std::string& name, double def);

 private:
  const TQXLogMemoryStream* stream_;
};
