#pragma once
// The qxr recording file: one channel stream with its header, data sets and stored telegrams.
// All integers little-endian; strings Windows-1252 on disk, UTF-8 in memory.
#include "LogStream.h"
#include "Types.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

class TQXDevice;

inline constexpr std::string_view kStreamMagic = "Quorvix-Stream:V";
inline constexpr int64_t kMaxQxrBlockSize = 0x7FFFFFFF;
inline constexpr int kHeaderReservedBytes = 80;  // from version 3 on

// Bounded reader over a file or a byte buffer. Every length read from the input is checked against
// the bytes that remain before anything is allocated.
class TQxrReader {
 public:
  virtual ~TQxrReader() = default;
  int64_t Size() const { return size_; }
  int64_t Position() const { return pos_; }
  int64_t Remaining() const { return size_ - pos_; }
  // False (position unspecified) when fewer than n bytes remain or the input fails.
  bool Read(void* dst, size_t n);
  bool Skip(int64_t n);
  bool ReadByte(uint8_t& v);
  bool ReadInt32(int32_t& v);
  bool ReadInt64(int64_t& v);
  bool ReadDouble(double& v);

 protected:
  virtual bool ReadRaw(void* dst, size_t n) = 0;
  virtual bool SkipRaw(int64_t n) = 0;
  int64_t size_ = 0;
  int64_t pos_ = 0;
};

class TQxrMemReader : public TQxrReader {
 public:
  explicit TQxrMemReader(std::string_view data);

 protected:
  bool ReadRaw(void* dst, size_t n) override;
  bool SkipRaw(int64_t n) override;

 private:
  std::string_view d_;
};

class TQxrFileReader : public TQxrReader {
 public:
  explicit TQxrFileReader(const std::string& path);
  ~TQxrFileReader() override;
  bool IsOpen() const { return f_ != nullptr; }

 protected:
  bool ReadRaw(void* dst, size_t n) override;
  bool SkipRaw(int64_t n) override;

 private:
  std::FILE* f_ = nullptr;
};

// Primitive encodings.
void WriteInt32(Bytes& out, int32_t v);
void WriteInt64(Bytes& out, int64_t v);
void WriteDouble(Bytes& out, double v);
void WriteStringToStream(Bytes& out, const std::string& utf8);
void WriteStringsToStream(Bytes& out, const TStringList& list);
void WriteStreamToStream(Bytes& out, const Bytes& data);
// False when fewer than 4 length bytes or fewer than L text bytes remain (or L is negative).
bool ReadStringFromStream(TQxrReader& in, std::string& utf8);
// Empties the list first.
bool ReadStringsFromStream(TQxrReader& in, TStringList& list);
// Empties the target first; fails for a negative size or one beyond the remaining bytes.
bool ReadStreamFromStream(TQxrReader& in, Bytes& data);

// Port settings of the serial port, as codes of the port component.
enum TQXStopBits : int { sbOne = 0, sbOneAndHalf = 1, sbTwo = 2 };
enum TQXParity : int { ptNone = 0, ptOdd = 1, ptEven = 2, ptMark = 3, ptSpace = 4 };
struct TQXPortSettings {
  std::string Name;
  int BaudRate = 9600;
  int DataBits = 8;
  int StopBits = sbOne;
  int Parity = ptNone;
};

uint8_t BaudToIndex(int baud);
uint8_t DataBitsToIndex(int dataBits);
uint8_t StopBitsToIndex(int stopBitsCode);
uint8_t ParityToIndex(int parityCode);

// Rewrites Header (exactly the new header, nothing of an older one stays) from Info, the port and the
// device, and copies the device's type, ClusterSize and TimeStep_ms into Info. Without a device the
// device part comes from Info.
void LogStream_WriteHeader(TQXLogMemoryStream& stream, const TQXDevice* device, const std::string& programVersion,
                           const TQXPortSettings& port);

// Progress of a long read or write: bytes done of total.
using TQxrProgress = std::function<void(int64_t done, int64_t total)>;

// The file image of a stream (header as last written, data sets, Daten).
Bytes LogStream_SaveToBytes(const TQXLogMemoryStream& stream);
// Writes through a temporary file in the same folder and a rename: a failed save leaves an existing
// file as it was. False with a message on failure.
bool LogStream_SaveToFile(const TQXLogMemoryStream& stream, const std::string& fileName, std::string* error = nullptr,
                          const TQxrProgress& progress = {});

// Why a write failed: the system's error number and a text for the log.
struct TWriteError {
  int Errno = 0;
  std::string Text;
};
// The file image's front (header, data sets, size of Daten): what precedes Daten in the file.
Bytes LogStream_FileFront(const TQXLogMemoryStream& stream);
// The same with other data sets: the stream's first `kept`, then `added`.
Bytes LogStream_FileFront(const TQXLogMemoryStream& stream, size_t kept,
                          const std::vector<std::unique_ptr<TQXDataSet>>& added);
// Writes front and data as one file through a synced temporary file in the same folder and a
// rename: fileName is afterwards either the complete new file or as it was. Logs a failure.
bool WriteRecordingFile(const std::string& fileName, std::string_view front, std::string_view data,
                        TWriteError* error = nullptr, const TQxrProgress& progress = {});
// Copies a file the same way: to is either the complete copy or as it was.
bool CopyRecordingFile(const std::string& from, const std::string& to, TWriteError* error = nullptr);
// Tests: asked before the temporary file of a write is created (offset -1) and before each block
// (offset: bytes written so far); an errno other than 0 fails that step as the system would.
using TRecordingWriteFault = std::function<int(const std::string& path, int64_t offset)>;
void SetRecordingWriteFaultHook(TRecordingWriteFault hook);
// Records in Daten: fixed length when Info.ClusterSize >= 1, else length-prefixed.
int64_t LogStream_RecordCount(const TQXLogMemoryStream& stream);

// Where the records of a recording end early: the first stored record length that cannot be
// (shorter than its trailer or than the shortest telegram of its device's driver, or
// beyond its data set). Data set and record count from 1.
struct TQxrDamage {
  int DataSet = 0;  // 0: the records are whole
  int Record = 0;
  int64_t Offset = 0;    // of the damaged length in Daten
  uint32_t Length = 0;   // the length stored there
};
// Walks the length-prefixed records of every data set (those of fixed length have none) once;
// the first damaged length, if any.
TQxrDamage FindDamagedRecord(const TQXLogMemoryStream& stream);

// Reads a recording into a fresh stream; only when the whole input was read is it applied to the
// stream in the slot (header, info and, with full, the data sets and Daten) and to the device (none:
// the data sets are completed from the header alone). A failed load leaves both exactly as they were
// and gives a message. A damaged record length (full) is no failure: what precedes it is kept (the
// record, those behind it and the data sets that begin there are dropped) and damage says where.
bool LogStream_LoadFromFile(TQXLogStreamSlot& slot, const std::string& fileName, bool full, TQXDevice* device,
                            std::string* error = nullptr, const TQxrProgress& progress = {},
                            TQxrDamage* damage = nullptr);
bool LogStream_LoadFromBytes(TQXLogStreamSlot& slot, std::string_view data, bool full, TQXDevice* device,
                             std::string* error = nullptr, TQxrDamage* damage = nullptr);
// Reads a whole recording into the slot without touching any device (a look at a file).
bool LogStream_PeekFile(const std::string& fileName, TQXLogStreamSlot& slot, std::string* error = nullptr);

// Parses the stream's Header into Info; with apply the device (when given) takes the device part.
bool LogStream_ReadHeader(TQXLogMemoryStream& stream, TQXDevice* device, bool apply);
// Version and magic test on the bytes behind the header size.
bool LogStream_VersionIsOK(TQxrReader& in);
