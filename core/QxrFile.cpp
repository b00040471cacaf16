/*
 * Reads and writes recordings as a little-endian stream: a size-prefixed header, the data-set
 * blocks, then the size and bytes of the records. Loads from a file or from memory share one
 * bounded reader interface and meet in LoadImpl, which parses into locals before it touches the
 * channel or the device. Older layouts are accepted on loading, while saving writes only the
 * current block layout. LogStream_WriteHeader must therefore run before a save, because the file
 * front copies the stored header bytes as they stand. Files are written beside the target and
 * renamed over it.
 */
#include "QxrFile.h"

#include "text/Codec.h"
#include "DeviceIniLoader.h"
#include "DeviceUtils.h"
#include "IniFile.h"
#include "LargeBuffer.h"
#include "HostServices.h"
#include "Log.h"
#include "RecordTrailer.h"
#include "RtfCodec.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

// ---- bounded readers ----

bool TQxrReader::Read(void* dst, size_t n) {
  if (n == 0) return true;
  // Both sides are compared unsigned, so a huge n cannot turn negative and pass. On a refusal
  // nothing is consumed and pos_ stays where it was.
  if (static_cast<uint64_t>(n) > static_cast<uint64_t>(Remaining())) return false;
  if (!ReadRaw(dst, n)) {
    pos_ = size_;  // a failing input reads as exhausted
    return false;
  }
  pos_ += static_cast<int64_t>(n);
  return true;
}

bool TQxrReader::Skip(int64_t n) {
  // The range is tested here because the raw skips do not test it: fseeko moves past the end of a
  // file without an error.
  if (n < 0 || n > Remaining()) return false;
  if (n == 0) return true;
  if (!SkipRaw(n)) {
    pos_ = size_;
    return false;
  }
  pos_ += n;
  return true;
}

bool TQxrReader::ReadByte(uint8_t& v) { return Read(&v, 1); }

bool TQxrReader::ReadInt32(int32_t& v) {
  unsigned char b[4];
  if (!Read(b, 4)) return false;
  // The value is built from single bytes, lowest first, so the result does not depend on the
  // machine's byte order: 02 01 00 00 gives 258.
  v = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
  return true;
}

bool TQxrReader::ReadInt64(int64_t& v) {
  unsigned char b[8];
  if (!Read(b, 8)) return false;
  uint64_t u = 0;
  // Starts with the highest byte and shifts it up, so b[0] ends in the lowest eight bits.
  for (int i = 7; i >= 0; --i) u = (u << 8) | b[i];
  v = static_cast<int64_t>(u);
  return true;
}

bool TQxrReader::ReadDouble(double& v) {
  int64_t bits = 0;
  if (!ReadInt64(bits)) return false;
  // The bit pattern is copied, not converted: the eight bytes are the double itself, and
  // WriteDouble does the reverse.
  std::memcpy(&v, &bits, sizeof v);
  return true;
}

TQxrMemReader::TQxrMemReader(std::string_view data) : d_(data) { size_ = static_cast<int64_t>(data.size()); }

bool TQxrMemReader::ReadRaw(void* dst, size_t n) {
  // Needs no range test of its own, since Read has made it. Read moves pos_ only after this call,
  // so pos_ still points at the first wanted byte.
  std::memcpy(dst, d_.data() + pos_, n);
  return true;
}

// Nothing to do: Skip advances pos_, and ReadRaw takes its address from there.
bool TQxrMemReader::SkipRaw(int64_t) { return true; }

TQxrFileReader::TQxrFileReader(const std::string& path) {
  f_ = std::fopen(path.c_str(), "rb");
  if (!f_) return;
  struct stat st {};
  // Only regular files are accepted, because size_ bounds every later read and a pipe or device
  // has no useful st_size. Opening a directory for reading can succeed, so it is turned away here
  // with EISDIR.
  if (::fstat(::fileno(f_), &st) != 0 || !S_ISREG(st.st_mode)) {
    const int e = S_ISDIR(st.st_mode) ? EISDIR : errno;
    std::fclose(f_);
    // fclose may change errno, so it is put back for LogStream_LoadFromFile and
    // LogStream_PeekFile, which turn it into the message for the user.
    errno = e;
    f_ = nullptr;
    return;
  }
  size_ = static_cast<int64_t>(st.st_size);
}

TQxrFileReader::~TQxrFileReader() {
  if (f_) std::fclose(f_);
}

bool TQxrFileReader::ReadRaw(void* dst, size_t n) { return f_ && std::fread(dst, 1, n, f_) == n; }

bool TQxrFileReader::SkipRaw(int64_t n) { return f_ && ::fseeko(f_, static_cast<off_t>(n), SEEK_CUR) == 0; }

// ---- primitive encodings ----

void WriteInt32(Bytes& out, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  // Emits the lowest byte first: 258 becomes 02 01 00 00. Shifting the unsigned copy keeps
  // negative values well defined, and -1 becomes four FF bytes.
  for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

void WriteInt64(Bytes& out, int64_t v) {
  const uint64_t u = static_cast<uint64_t>(v);
  for (int i = 0; i < 8; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

void WriteDouble(Bytes& out, double v) {
  int64_t bits = 0;
  std::memcpy(&bits, &v, sizeof v);
  WriteInt64(out, bits);
}

void WriteStringToStream(Bytes& out, const std::string& utf8) {
  const std::string b = EncodeFileText(utf8);
  // The length counts the encoded bytes, not those of the UTF-8 text, so it must be taken after
  // EncodeFileText.
  WriteInt32(out, static_cast<int32_t>(b.size()));
  out += b;
}

void WriteStringsToStream(Bytes& out, const TStringList& list) {
  WriteInt32(out, static_cast<int32_t>(list.size()));
  for (const auto& s : list) WriteStringToStream(out, s);
}

void WriteStreamToStream(Bytes& out, const Bytes& data) {
  WriteInt64(out, static_cast<int64_t>(data.size()));
  out += data;
}

bool ReadStringFromStream(TQxrReader& in, std::string& utf8) {
  utf8.clear();
  int32_t len = 0;
  // The length is checked against what is left before the buffer is made, so a damaged length
  // cannot ask for gigabytes of memory.
  if (!in.ReadInt32(len) || len < 0 || len > in.Remaining()) return false;
  std::string raw(static_cast<size_t>(len), '\0');
  if (!in.Read(raw.data(), raw.size())) return false;
  utf8 = DecodeTolerant(raw);
  return true;
}

bool ReadStringsFromStream(TQxrReader& in, TStringList& list) {
  list.clear();
  int32_t count = 0;
  if (!in.ReadInt32(count) || count < 0) return false;
  // Every entry carries at least its 4 length bytes.
  if (static_cast<int64_t>(count) * 4 > in.Remaining()) return false;
  // The count has passed the test above, so this reserve stays in proportion to the input: 100
  // remaining bytes allow at most 25 entries.
  list.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    std::string s;
    if (!ReadStringFromStream(in, s)) {
      // A list is returned whole or empty; callers do not see the entries read before the failure.
      list.clear();
      return false;
    }
    list.push_back(std::move(s));
  }
  return true;
}

bool ReadStreamFromStream(TQxrReader& in, Bytes& data) {
  data.clear();
  int64_t size = 0;
  if (!in.ReadInt64(size) || size < 0 || size > in.Remaining()) return false;
  // An empty stream is valid and consists of its eight size bytes alone.
  if (size == 0) return true;
  data.resize(static_cast<size_t>(size));
  if (!in.Read(data.data(), data.size())) {
    data.clear();
    return false;
  }
  return true;
}

// ---- port index tables ----

uint8_t BaudToIndex(int baud) {
  // Rates without an index of their own are lost on saving: 230400 is stored as 7 and reads back
  // as the index of 9600.
  switch (baud) {
    case 110: return 1;
    case 300: return 2;
    case 600: return 3;
    case 1200: return 4;
    case 2400: return 5;
    case 4800: return 6;
    case 14400: return 8;
    case 19200: return 9;
    case 38400: return 10;
    case 56000: return 11;
    case 57600: return 12;
    case 115200: return 13;
    case 128000: return 14;
    case 256000: return 15;
    default: return 7;  // 9600 and any other rate
  }
}

uint8_t DataBitsToIndex(int dataBits) {
  switch (dataBits) {
    case 5: return 0;
    case 6: return 1;
    case 7: return 2;
    default: return 3;
  }
}

// Port codes: 0 = 1, 1 = 1.5, 2 = 2 stop bits. One stop bit is stored as 0.
uint8_t StopBitsToIndex(int code) {
  switch (code) {
    case sbOneAndHalf: return 1;
    case sbTwo: return 2;
    default: return 0;
  }
}

// Mark and space are stored as 0 like none.
uint8_t ParityToIndex(int code) {
  switch (code) {
    case ptOdd: return 1;
    case ptEven: return 2;
    default: return 0;
  }
}

// ---- header ----

namespace {

// Holds the parsed header apart from channel and device, so that a header that breaks off halfway
// changes neither of them.
struct THeaderData {
  int32_t Version = 0;
  std::string Magic, ProgramVersion, Created, Saved;
  Bytes Comment;
  TStringList InfoLines;
  std::string ComPort;
  uint8_t Baud = 0, DataBits = 0, Parity = 0, StopBits = 0;
  std::string DeviceName;
  uint8_t DeviceType = 0;
  int32_t ClusterSize = 0, TimeStep = 0;
  TStringList DeviceIniLines;  // version 4 on
};

// The order of the reads is the format and must match LogStream_WriteHeader. Parsing works on the
// header block alone, so a wrong length in it cannot run on into the data sets. On failure err
// names the part that broke, and h may be partly filled.
bool ParseHeader(const Bytes& header, THeaderData& h, std::string& err) {
  TQxrMemReader r(header);
  const auto bad = [&](const char* part) {
    err = std::string("Dateikopf beschädigt (") + part + ")";
    return false;
  };
  if (!r.ReadInt32(h.Version) || !ReadStringFromStream(r, h.Magic)) return bad("Version");
  // Only the beginning of the magic text is compared, since the writer appends the version number
  // to it. A text shorter than kStreamMagic compares unequal and is refused too.
  if (h.Version <= 0 || h.Version > kCurrentStreamVersion || h.Magic.compare(0, kStreamMagic.size(), kStreamMagic) != 0)
    return bad("Version");
  if (!ReadStringFromStream(r, h.ProgramVersion) || !ReadStringFromStream(r, h.Created) ||
      !ReadStringFromStream(r, h.Saved))
    return bad("Versionsteil");
  // From version 3 on the comment is stored as one stream. Before that it was a list of lines,
  // which is converted here so that later code meets a single form.
  if (h.Version >= 3) {
    if (!ReadStreamFromStream(r, h.Comment)) return bad("Kommentar");
  } else {
    TStringList lines;
    if (!ReadStringsFromStream(r, lines)) return bad("Kommentar");
    h.Comment = RtfFromLines(lines);
  }
  if (!ReadStringsFromStream(r, h.InfoLines)) return bad("Info");
  if (!ReadStringFromStream(r, h.ComPort) || !r.ReadByte(h.Baud) || !r.ReadByte(h.DataBits) ||
      !r.ReadByte(h.Parity) || !r.ReadByte(h.StopBits))
    return bad("Schnittstelle");
  std::string name;
  if (!ReadStringFromStream(r, name) || !r.ReadInt32(h.ClusterSize) || !r.ReadInt32(h.TimeStep))
    return bad("Gerät");
  if (h.Version >= 4 && !ReadStringsFromStream(r, h.DeviceIniLines)) return bad("Geräte-INI");
  h.DeviceType = DeviceNameToType(name);
  // For these two types the name in the file is kept. For the others it is replaced by the name
  // belonging to the type, so a differing spelling in the file does not reach the device.
  h.DeviceName = (h.DeviceType == kTypeTelemask || h.DeviceType == kTypeCsvImport) ? name : DeviceTypeToName(h.DeviceType);
  return true;
}

// Takes h by value so that callers can move it in. DeviceIniLines has no place in Info, so
// ApplyHeaderToDevice has to run before the header is moved away.
void HeaderToInfo(THeaderData h, TQXStreamInfo& info) {
  info.Version = h.Version;
  info.MagicText = std::move(h.Magic);
  info.ProgramVersion = std::move(h.ProgramVersion);
  info.CreatedText = std::move(h.Created);
  info.SavedText = std::move(h.Saved);
  info.Comment = std::move(h.Comment);
  info.InfoLines = std::move(h.InfoLines);
  info.ComPort = std::move(h.ComPort);
  info.BaudIndex = h.Baud;
  info.DataBitsIndex = h.DataBits;
  info.ParityIndex = h.Parity;
  info.StopBitsIndex = h.StopBits;
  info.DeviceName = std::move(h.DeviceName);
  info.DeviceType = h.DeviceType;
  info.ClusterSize = h.ClusterSize;
  info.TimeStepValue = h.TimeStep;
}

// With apply the device takes the device part, else only the file's INI lines as RecordingIni.
void ApplyHeaderToDevice(const THeaderData& h, TQXDevice* dev, bool apply) {
  if (!dev) return;
  if (apply) {
    dev->DeviceName = h.DeviceName;
    dev->DeviceType = h.DeviceType;
    dev->ClusterSize = h.ClusterSize;
    dev->TimeStep_ms = h.TimeStep;
    // An empty list leaves the device's present INI alone. Version 3 keeps its INI lines in the
    // data sets, and LoadImpl applies those.
    if (h.Version >= 4 && !h.DeviceIniLines.empty()) dev->DeviceIni.SetStrings(h.DeviceIniLines);
  } else if (h.Version >= 4 && !h.DeviceIniLines.empty()) {
    dev->RecordingIni.SetStrings(h.DeviceIniLines);
  }
}

void WriteZeros(Bytes& out, size_t n) { out.append(n, '\0'); }

// Must stay field for field in step with the branch of ReadDataSetBlock for version 3 and later,
// as the block carries no field names or total length. The runs of zeros match its Skip calls of
// 7, 96, 72 and 48 bytes; changing one side shifts everything behind it.
void WriteDataSetBlock(Bytes& out, const TQXDataSet& ds) {
  WriteInt64(out, ds.StartOffset);
  WriteStringToStream(out, ds.Name);
  ContainerToStream(ds.Chart, out);
  WriteStringsToStream(out, ds.ReservedListA);
  out += static_cast<char>(ds.DataChanged);
  WriteZeros(out, 7);
  WriteInt32(out, ds.YAxisReduce);
  WriteZeros(out, 96);
  WriteInt32(out, ds.RecordCount);
  WriteInt32(out, ds.GraphicRecordCount);
  for (int32_t v : ds.ReservedInts) WriteInt32(out, v);
  WriteStringToStream(out, ds.ChartTitle);
  WriteStringsToStream(out, ds.Parameters);
  WriteStreamToStream(out, ds.Comment);
  WriteStreamToStream(out, ds.ReservedStream);
  WriteStringsToStream(out, ds.ReservedListC);
  for (uint8_t b : ds.ReservedBytes) out += static_cast<char>(b);
  for (int32_t v : ds.ReservedDisplay) WriteInt32(out, v);
  WriteZeros(out, 72);
  WriteInt32(out, ds.SWVersion);
  WriteInt32(out, ds.ElementCount);
  WriteInt32(out, ds.ClusterSize);
  WriteDouble(out, ds.Created);
  WriteStringToStream(out, ds.DateTimeFormat);
  WriteDouble(out, ds.TimeBase);
  WriteZeros(out, 48);
}

// Everything in front of the Daten size: the stream's first `kept` data sets, then `added`.
Bytes FileFront(const TQXLogMemoryStream& s, size_t kept, const std::vector<std::unique_ptr<TQXDataSet>>& added) {
  // A kept beyond the present sets is cut down, so the count written below agrees with the blocks
  // that follow. With 3 sets, kept 5 and 2 added, the file says 5.
  kept = std::min(kept, s.DataSet.size());
  Bytes out;
  WriteInt64(out, static_cast<int64_t>(s.Header.size()));
  out += s.Header;
  WriteZeros(out, kHeaderReservedBytes);
  WriteInt32(out, static_cast<int32_t>(kept + added.size()));
  for (size_t i = 0; i < kept; ++i) WriteDataSetBlock(out, *s.DataSet[i]);
  for (const auto& ds : added) WriteDataSetBlock(out, *ds);
  return out;
}

Bytes FileFront(const TQXLogMemoryStream& s) { return FileFront(s, s.DataSet.size(), {}); }

// Smallest data-set block of each version (all texts, lists and streams empty).
int64_t MinDataSetBlock(int32_t version) {
  // These sizes let LoadImpl refuse an impossible count before it reserves memory. Version 1 needs
  // 8 bytes of offset and 4 each for name, comment lines and an ignored number, 20 in all. Version
  // 2 adds 36: two counts, three reserved numbers, title, parameters and two more ignored numbers.
  // Version 3 has 4 more than version 4 for the count of its INI list. A format change must adjust
  // them.
  if (version >= 4) return 353;
  if (version == 3) return 357;
  if (version == 2) return 56;
  return 20;
}

// iniV3 travels beside the data set because only version 3 stores INI lines per block; LoadImpl
// takes those of the first set and drops the rest.
struct TLoadedSet {
  std::unique_ptr<TQXDataSet> ds;
  TStringList iniV3;
};

bool ReadDataSetBlock(TQxrReader& in, int32_t v, TLoadedSet& out) {
  // Filled locally and handed to out only after the last read, so a failure leaves out.ds empty.
  // Fields the older versions lack keep what Blank gave them.
  auto ds = std::make_unique<TQXDataSet>(TQXDataSet::Blank{});
  TQXDataSet& d = *ds;
  if (!in.ReadInt64(d.StartOffset) || !ReadStringFromStream(in, d.Name)) return false;
  if (v >= 3) {
    if (!ContainerFromStream(d.Chart, in) || !ReadStringsFromStream(in, d.ReservedListA) || !in.ReadByte(d.DataChanged) ||
        !in.Skip(7) || !in.ReadInt32(d.YAxisReduce) || !in.Skip(96) || !in.ReadInt32(d.RecordCount) ||
        !in.ReadInt32(d.GraphicRecordCount))
      return false;
    for (auto& r : d.ReservedInts)
      if (!in.ReadInt32(r)) return false;
    if (!ReadStringFromStream(in, d.ChartTitle) || !ReadStringsFromStream(in, d.Parameters)) return false;
    if (v == 3 && !ReadStringsFromStream(in, out.iniV3)) return false;
    if (!ReadStreamFromStream(in, d.Comment) || !ReadStreamFromStream(in, d.ReservedStream) ||
        !ReadStringsFromStream(in, d.ReservedListC))
      return false;
    for (auto& b : d.ReservedBytes)
      if (!in.ReadByte(b)) return false;
    for (auto& r : d.ReservedDisplay)
      if (!in.ReadInt32(r)) return false;
    if (!in.Skip(72) || !in.ReadInt32(d.SWVersion) || !in.ReadInt32(d.ElementCount) || !in.ReadInt32(d.ClusterSize) ||
        !in.ReadDouble(d.Created) || !ReadStringFromStream(in, d.DateTimeFormat) || !in.ReadDouble(d.TimeBase) ||
        !in.Skip(48))
      return false;
  } else {
    TStringList commentLines;
    int32_t ignored = 0;
    if (!ReadStringsFromStream(in, commentLines) || !in.ReadInt32(ignored)) return false;
    if (v == 2) {
      if (!in.ReadInt32(d.RecordCount) || !in.ReadInt32(d.GraphicRecordCount)) return false;
      for (auto& r : d.ReservedInts)
        if (!in.ReadInt32(r)) return false;
      if (!ReadStringFromStream(in, d.ChartTitle) || !ReadStringsFromStream(in, d.Parameters) ||
          !in.ReadInt32(ignored) || !in.ReadInt32(ignored))
        return false;
      d.ReservedBytes[0] = 0;
    } else {
      // Version 1 stores no counts. These zeros stand until LoadImpl works out the numbers from
      // the record bytes.
      d.RecordCount = 0;
      d.GraphicRecordCount = 0;
      d.ReservedInts = {-1, -1, -1};
      d.ChartTitle.clear();
    }
    d.Comment = RtfFromLines(commentLines);
  }
  out.ds = std::move(ds);
  return true;
}

// Fields a data set takes from the device the recording is loaded for.
void CompleteDataSet(TQXDataSet& d, int32_t version, TQXDevice& dev, int channel) {
  // Blocks up to version 2 carry none of these values, so the device supplies them all. Newer
  // blocks keep their own, and only gaps are filled.
  if (version <= 2) {
    d.SWVersion = 0;
    d.ElementCount = dev.DatenelementeAnzahl(channel);
    d.ClusterSize = dev.GetClusterSize();
    d.Created = 0;
    d.TimeBase = 0;
    d.DateTimeFormat = dev.DateTimeFormat;
  } else {
    // The device's version is swapped for the recorded one while it is asked, then restored. With
    // 120 in the file and 130 in the device, DatenelementeAnzahl answers for 120 and the device
    // ends at 130 again. A return added in between would leave it at 120.
    const int32_t deviceVersion = dev.SWVersion;
    if (d.SWVersion <= 0) d.SWVersion = 0;
    else dev.SWVersion = d.SWVersion;  // element counts may depend on it
    if (d.ElementCount <= 0) d.ElementCount = dev.DatenelementeAnzahl(channel);
    if (d.ClusterSize == 0) d.ClusterSize = dev.GetClusterSize();
    if (d.DateTimeFormat.empty()) d.DateTimeFormat = dev.DateTimeFormat;
    dev.SWVersion = deviceVersion;
  }
  d.DeviceType = dev.DeviceType;
  // The extension is not part of any block, so it comes from the device for every version.
  // LogStream_RecordCount adds it to the length of fixed records.
  d.ClusterErweiterung = dev.ClusterErweiterung;
}

// Keeps what precedes a damaged record length: Daten ends there, the data sets that begin there
// or later go, the damaged one counts its whole records.
void CutAtDamage(TQXLogMemoryStream& s, const TQxrDamage& d) {
  // DataSet and Record count from 1. Damage in set 3, record 5, at byte 9000 gives index 2 and 4
  // whole records: set 3 stays with 4, later sets go, and Daten keeps 9000 bytes. Had record 1
  // been damaged, set 3 would go as well. The counts are set before the erase, which can
  // invalidate ds.
  const size_t set = static_cast<size_t>(d.DataSet - 1);
  TQXDataSet& ds = *s.DataSet[set];
  const int32_t whole = d.Record - 1;
  ds.RecordCount = whole;
  ds.GraphicRecordCount = std::min(ds.GraphicRecordCount, whole);
  s.DataSet.erase(s.DataSet.begin() + static_cast<std::ptrdiff_t>(whole > 0 ? set + 1 : set), s.DataSet.end());
  s.Daten.resize(static_cast<size_t>(d.Offset));
}

// Common path of all loads. Each return of false comes before slot or dev is changed, so a failed
// load keeps the previous recording, and an empty slot stays empty. Without full it stops after
// the header and leaves data sets and records as they were.
bool LoadImpl(TQXLogStreamSlot& slot, TQxrReader& in, bool full, std::string& err, const TQxrProgress& progress,
              TQXDevice* dev, TQxrDamage* damage) {
  // Header size, version test, header.
  int64_t headerSize = 0;
  if (!in.ReadInt64(headerSize)) {
    err = "Datei zu kurz";
    return false;
  }
  if (headerSize < 0 || headerSize > kMaxQxrBlockSize || headerSize > in.Remaining()) {
    err = "ungültige Kopfgröße";
    return false;
  }
  Bytes header(static_cast<size_t>(headerSize), '\0');
  if (!in.Read(header.data(), header.size())) {
    err = "Dateikopf unvollständig";
    return false;
  }
  {
    // Tested with a reader of its own before parsing, so that a foreign file is reported as such
    // and not as a damaged header. ParseHeader then starts again at the first byte.
    TQxrMemReader versionTest(header);
    if (!LogStream_VersionIsOK(versionTest)) {
      err = "keine Quorvix-Aufzeichnung oder nicht unterstützte Version";
      return false;
    }
  }
  THeaderData h;
  if (!ParseHeader(header, h, err)) return false;
  const int32_t v = h.Version;
  // The reserved block behind the header exists from version 3 on; skipping it for older files
  // would swallow the data-set count.
  if (v >= 3 && !in.Skip(kHeaderReservedBytes)) {
    err = "Datei zu kurz (reservierter Block fehlt)";
    return false;
  }

  std::vector<TLoadedSet> sets;
  Bytes daten;
  if (full) {
    int32_t count = 0;
    // The product is formed in 64 bits. A version 4 file claiming 1000 sets must still have 353000
    // bytes left, or it is refused before the reserve below.
    if (!in.ReadInt32(count) || count < 0 || static_cast<int64_t>(count) * MinDataSetBlock(v) > in.Remaining()) {
      err = "ungültige Anzahl Datensätze";
      return false;
    }
    sets.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      TLoadedSet ls;
      if (!ReadDataSetBlock(in, v, ls)) {
        err = "Datensatz " + std::to_string(i + 1) + " von " + std::to_string(count) + " beschädigt oder unvollständig";
        return false;
      }
      sets.push_back(std::move(ls));
    }
    int64_t size = 0;
    if (!in.ReadInt64(size)) {
      err = "Datei zu kurz (Datengröße fehlt)";
      return false;
    }
    if (size < 0 || size > kMaxQxrBlockSize || size > in.Remaining()) {
      err = "ungültige Datengröße";
      return false;
    }
    // Half as much again is kept free: a recording that goes on after the load (the port opened
    // with recording) appends there instead of copying the whole buffer on its first telegram.
    // Room not written to takes no memory. The buffer grows by one block before each read into
    // it, so that the fill a std::string needs stays in the cache the read then writes over.
    const auto total = static_cast<size_t>(size);
    // Example: 100 MiB of records reserve 150 MiB.
    daten.reserve(total + total / 2);
    PrefaultLargeBuffer(daten.data(), total);
    constexpr size_t kBlock = 1u << 20;
    constexpr int64_t kProgressBytes = 16 << 20;
    int64_t reported = 0;
    for (size_t done = 0; done < total;) {
      const size_t n = std::min(kBlock, total - done);
      daten.resize(done + n);
      if (!in.Read(daten.data() + done, n)) {
        err = "Daten unvollständig (" + std::to_string(done) + " von " + std::to_string(total) + " Byte gelesen)";
        return false;
      }
      done += n;
      // Reports after every 16 MiB and once at the end: 40 MiB of records report at 16, 32 and 40.
      // Without records the loop does not run and nothing is reported.
      if (progress && (static_cast<int64_t>(done) - reported >= kProgressBytes || done == total)) {
        reported = static_cast<int64_t>(done);
        progress(reported, size);
      }
    }
  }

  // Everything was read: apply to the device and the channel.
  if (!slot) slot = std::make_unique<TQXLogMemoryStream>();
  // From here on no step fails the load. With full false the device keeps its own values and
  // receives only RecordingIni.
  ApplyHeaderToDevice(h, dev, full);
  if (full) {
    // Version 3 lines go in before CompleteDataSet asks the device, so its answers come from the
    // device as the recording describes it.
    if (v == 3 && !sets.empty() && !sets.front().iniV3.empty() && dev) dev->DeviceIni.SetStrings(sets.front().iniV3);
    TQXDevice fallback;  // answers for a load without a current device
    if (!dev) {
      fallback.DeviceName = h.DeviceName;
      fallback.DeviceType = h.DeviceType;
      fallback.ClusterSize = h.ClusterSize;
      fallback.TimeStep_ms = h.TimeStep;
      // A fixed record's length holds the extension of the device file the recording carries.
      if (!h.DeviceIniLines.empty()) {
        TMemIniFile ini;
        ini.SetStrings(h.DeviceIniLines);
        fallback.ClusterErweiterung = DeviceIniClusterExtension(ini);
      }
    }
    TQXDevice& d = dev ? *dev : fallback;
    // The channel must come from the new info lines, but slot->Info still describes the old
    // recording. A temporary stream with just these lines answers GetKanal.
    TQXLogMemoryStream probe;
    probe.Info.InfoLines = h.InfoLines;
    const int channel = probe.GetKanal();
    for (auto& ls : sets) CompleteDataSet(*ls.ds, v, d, channel);
  }
  const int32_t headerCluster = h.ClusterSize;
  HeaderToInfo(std::move(h), slot->Info);
  // The raw bytes are kept, since LogStream_ReadHeader parses them again and FileFront writes them
  // back unchanged.
  slot->Header = std::move(header);
  if (!full) return true;

  slot->DataSet.clear();
  for (auto& ls : sets) slot->DataSet.push_back(std::move(ls.ds));
  // Swapping hands over the buffer together with its spare room; a copy would cost time and could
  // lose the reserve made above.
  slot->Daten.swap(daten);
  daten = Bytes();
  slot->Info.ListChanged = false;
  // Must follow CompleteDataSet, because the search uses each set's ClusterSize, DeviceType and
  // SWVersion. Damage does not fail the load: the undamaged beginning is kept and the finding is
  // passed on.
  if (const TQxrDamage d = FindDamagedRecord(*slot); d.DataSet > 0) {
    CutAtDamage(*slot, d);
    if (damage) *damage = d;
  }

  if (v == 1) {
    // A version 1 record is the header's cluster size plus 8 bytes. With cluster size 12 a record
    // takes 20, so a set from byte 0 to 199 holds 200 / 20 = 10. last is the final byte itself,
    // hence the + 1. A length of zero or less gives 0 records instead of a division by zero.
    const int64_t recordLen = static_cast<int64_t>(headerCluster) + 8;
    for (int i = 0; i < slot->DataSetCount(); ++i) {
      int64_t first = 0, last = 0;
      if (!LogStream_GetPositionen(*slot, i, first, last)) {
        SiCoreHandling->LogWarning("LogStreamUtils - LogStream_LoadFromFile: Error in LogStream_GetPositionen");
        break;
      }
      const int32_t n = recordLen > 0 ? static_cast<int32_t>((last + 1 - first) / recordLen) : 0;
      slot->DataSet[static_cast<size_t>(i)]->RecordCount = n;
      slot->DataSet[static_cast<size_t>(i)]->GraphicRecordCount = n;
    }
  }
  return true;
}

}  // namespace

// Follows the length fields through each data set and returns the first that cannot be right, with
// set and record counted from 1. Sets with a ClusterSize of 1 or more have fixed records without
// length fields and are passed over. Callers take DataSet > 0 as a finding.
TQxrDamage FindDamagedRecord(const TQXLogMemoryStream& s) {
  const std::string& d = s.Daten;
  for (int i = 0; i < s.DataSetCount(); ++i) {
    const TQXDataSet& ds = *s.DataSet[static_cast<size_t>(i)];
    int64_t first = 0, last = 0;
    if (ds.ClusterSize >= 1 || !LogStream_GetPositionen(s, i, first, last)) continue;
    const TQXDriverDescriptor* driver = DriverDescriptor(ds.DeviceType);
    // Without a driver, or without a function for it, the telegram part counts as 0 and only the
    // trailer sets the lower limit.
    const size_t telegram =
        driver && driver->Constants.ShortestTelegram ? driver->Constants.ShortestTelegram(ds.SWVersion) : 0;
    const uint64_t shortest = static_cast<uint64_t>(kRecordTrailerSize) + telegram;
    int record = 1;
    for (int64_t pos = first; pos <= last; ++record) {
      uint32_t len = 0;
      // Fewer than 4 bytes may remain: with last 99 and pos 97 only 3 are left. The length is then
      // not read, and the record is reported with length 0.
      const bool lengthWhole = pos + 4 <= last + 1;
      if (lengthWhole)
        for (int k = 0; k < 4; ++k) len |= static_cast<uint32_t>(static_cast<uint8_t>(d[static_cast<size_t>(pos + k)])) << (8 * k);
      // The record must end inside its set. With pos 0 and last 99 a length of 96 just fits and 97
      // is damage. lengthWhole is tested first, so the difference cannot be negative when it is
      // cast to unsigned.
      if (!lengthWhole || len < shortest || len > static_cast<uint64_t>(last + 1 - pos - 4))
        return {i + 1, record, pos, len};
      pos += 4 + static_cast<int64_t>(len);
    }
  }
  return {};
}

// Uses up the version and magic text, so whoever wants the whole header afterwards needs a fresh
// reader.
bool LogStream_VersionIsOK(TQxrReader& in) {
  int32_t version = 0;
  std::string magic;
  if (!in.ReadInt32(version) || !ReadStringFromStream(in, magic)) return false;
  return version > 0 && version <= kCurrentStreamVersion && magic.compare(0, kStreamMagic.size(), kStreamMagic) == 0;
}

// Parses the stored header bytes again without touching data sets or records. If they do not
// parse, Info and device keep their values and only a warning is logged.
bool LogStream_ReadHeader(TQXLogMemoryStream& stream, TQXDevice* device, bool apply) {
  THeaderData h;
  std::string err;
  if (!ParseHeader(stream.Header, h, err)) {
    SiCoreHandling->LogWarning("LogStreamUtils - LogStream_ReadHeader: " + err);
    return false;
  }
  ApplyHeaderToDevice(h, device, apply);
  HeaderToInfo(std::move(h), stream.Info);
  return true;
}

// Builds the header in the order ParseHeader reads it and replaces s.Header at the end. Nothing
// reaches a file here; a save made without this call repeats the old header, including its saved
// time.
void LogStream_WriteHeader(TQXLogMemoryStream& s, const TQXDevice* dev, const std::string& programVersion,
                           const TQXPortSettings& port) {
  SiMethode->LogDebug("LogStreamUtils - LogStream_WriteHeader");
  Bytes h;
  // version part
  WriteInt32(h, kCurrentStreamVersion);
  WriteStringToStream(h, std::string(kStreamMagic) + std::to_string(kCurrentStreamVersion));
  WriteStringToStream(h, programVersion);
  WriteStringToStream(h, s.Info.CreatedText);
  WriteStringToStream(h, RecordingDateTimeText(HostNow()));
  WriteStreamToStream(h, s.Info.Comment);
  WriteStringsToStream(h, s.Info.InfoLines);
  // port part
  WriteStringToStream(h, port.Name);
  h += static_cast<char>(BaudToIndex(port.BaudRate));
  h += static_cast<char>(DataBitsToIndex(port.DataBits));
  h += static_cast<char>(ParityToIndex(port.Parity));
  h += static_cast<char>(StopBitsToIndex(port.StopBits));
  // device part
  if (dev) {
    WriteStringToStream(h, dev->DeviceName);
    WriteInt32(h, dev->ClusterSize);
    WriteInt32(h, dev->TimeStep_ms);
    WriteStringsToStream(h, dev->DeviceIni.GetStrings());
    // Info follows the device so that it agrees with the header just built; LogStream_RecordCount
    // picks its way of counting from Info.ClusterSize.
    s.Info.DeviceType = dev->DeviceType;
    s.Info.ClusterSize = dev->ClusterSize;
    s.Info.TimeStepValue = dev->TimeStep_ms;
  } else {
    WriteStringToStream(h, s.Info.DeviceName);
    WriteInt32(h, s.Info.ClusterSize);
    WriteInt32(h, s.Info.TimeStepValue);
    // The empty list still writes its count of 0. ParseHeader expects that field from version 4 on
    // and would fail without it.
    WriteStringsToStream(h, {});
  }
  s.Header = std::move(h);
}

// Gives the same bytes as a saved file, which LogStream_LoadFromBytes reads back. It holds a
// second copy of the records in memory, which WriteRecordingFile avoids by writing front and data
// separately.
Bytes LogStream_SaveToBytes(const TQXLogMemoryStream& s) {
  Bytes out = FileFront(s);
  WriteInt64(out, static_cast<int64_t>(s.Daten.size()));
  out += s.Daten;
  return out;
}

namespace {
std::mutex gWriteFaultMu;
TRecordingWriteFault gWriteFault;

int InjectedFault(const std::string& path, int64_t offset) {
  // The hook is called with the lock held, so it must not call SetRecordingWriteFaultHook itself.
  // In return a hook is not exchanged while it runs.
  std::lock_guard<std::mutex> g(gWriteFaultMu);
  return gWriteFault ? gWriteFault(path, offset) : 0;
}

// Writes a file's bytes (body returns 0 or an errno) into a temporary file beside target, synced,
// then renames it over target.
bool WriteThroughTemp(const std::string& target, const std::function<int(std::FILE*, const std::string&)>& body,
                      TWriteError& err) {
  const auto fail = [&](const char* what, int e) {
    // An errno of 0 becomes EIO, so a failure always carries a code and a text.
    err.Errno = e ? e : EIO;
    err.Text = std::string(what) + ": " + std::strerror(err.Errno);
    return false;
  };
  if (target.empty()) return fail("kein Dateiname", ENOENT);
  RemoveStaleSaveTempsOf(target);
  const std::string tmp = SaveTempName(target);
  // Offset -1 stands for creating the file; WriteBlock asks with offsets from 0 up. Any answer
  // other than 0 is handled like an errno from the system.
  if (const int e = InjectedFault(tmp, -1)) return fail("Datei kann nicht angelegt werden", e);
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return fail("Datei kann nicht angelegt werden", errno);
  int e = body(f, tmp);
  // The bytes must be on the disk before the rename, or a crash could leave the target's name on a
  // file with missing contents. fflush comes first because fsync does not see what is still in the
  // FILE buffer.
  if (e == 0 && (std::fflush(f) != 0 || ::fsync(::fileno(f)) != 0)) e = errno ? errno : EIO;
  // The file is closed even after an error. A failure to close counts only if nothing failed
  // earlier, so the first cause is the one reported.
  if (std::fclose(f) != 0 && e == 0) e = errno ? errno : EIO;
  if (e != 0) {
    std::remove(tmp.c_str());
    return fail("Schreiben fehlgeschlagen", e);
  }
  // The temporary file lies beside the target, so the rename stays within one file system and
  // replaces the old file in one step. Until then, and on each failure, the old recording remains.
  if (std::rename(tmp.c_str(), target.c_str()) != 0) {
    // Saved before std::remove, which may overwrite errno.
    e = errno;
    std::remove(tmp.c_str());
    return fail("Umbenennen fehlgeschlagen", e);
  }
  return true;
}

// One block at offset done of the file being written to tmp; 0 or an errno.
int WriteBlock(std::FILE* f, const std::string& tmp, const char* data, size_t n, int64_t done) {
  // Asked before fwrite, so a block with an injected fault is not written at all.
  if (const int e = InjectedFault(tmp, done)) return e;
  if (std::fwrite(data, 1, n, f) != n) return errno ? errno : EIO;
  return 0;
}
}  // namespace

void SetRecordingWriteFaultHook(TRecordingWriteFault hook) {
  std::lock_guard<std::mutex> g(gWriteFaultMu);
  gWriteFault = std::move(hook);
}

Bytes LogStream_FileFront(const TQXLogMemoryStream& s) { return LogStream_FileFront(s, s.DataSet.size(), {}); }

// Adds the size of s.Daten to the front. A caller must follow it with exactly that many record
// bytes, whatever sets were kept or added, or the file will not load correctly.
Bytes LogStream_FileFront(const TQXLogMemoryStream& s, size_t kept, const std::vector<std::unique_ptr<TQXDataSet>>& added) {
  Bytes front = FileFront(s, kept, added);
  WriteInt64(front, static_cast<int64_t>(s.Daten.size()));
  return front;
}

bool WriteRecordingFile(const std::string& fileName, std::string_view front, std::string_view data, TWriteError* error,
                        const TQxrProgress& progress) {
  TWriteError err;
  const auto body = [&](std::FILE* f, const std::string& tmp) {
    // Progress counts the records' bytes, as the caller's total does.
    const int64_t front_size = static_cast<int64_t>(front.size());
    const int64_t total = static_cast<int64_t>(data.size());
    int64_t done = 0;
    constexpr size_t kChunk = 16u << 20;
    // The two views are written one after the other without being joined. Both must stay valid and
    // unchanged until the call returns.
    for (const std::string_view piece : {front, data}) {
      for (size_t at = 0; at < piece.size();) {
        const size_t n = std::min(kChunk, piece.size() - at);
        if (const int e = WriteBlock(f, tmp, piece.data() + at, n, done)) return e;
        at += n;
        done += static_cast<int64_t>(n);
        // The pointer comparison tells the records from the front. done includes the front, so its
        // size is taken off: after a 500-byte front, 40 MiB of records report 16, 32 and 40 MiB.
        if (progress && piece.data() == data.data()) progress(done - front_size, total);
      }
    }
    return 0;
  };
  if (WriteThroughTemp(fileName, body, err)) return true;
  SiCoreHandling->LogError("LogStreamUtils - LogStream_SaveToFile: " + fileName + " -> " + err.Text);
  if (error) *error = err;
  return false;
}

bool CopyRecordingFile(const std::string& from, const std::string& to, TWriteError* error) {
  TWriteError err;
  bool ok = false;
  // The source is opened before anything is created for the target, so an unreadable source leaves
  // the target alone.
  if (std::FILE* in = std::fopen(from.c_str(), "rb")) {
    const auto body = [&](std::FILE* f, const std::string& tmp) {
      std::vector<char> block(1u << 20);
      int64_t done = 0;
      while (true) {
        const size_t n = std::fread(block.data(), 1, block.size(), in);
        // fread returns 0 both at the end and on an error, and only ferror tells them apart.
        // Taking an error for the end would rename a shortened copy over the target.
        if (n == 0) return std::ferror(in) ? (errno ? errno : EIO) : 0;
        if (const int e = WriteBlock(f, tmp, block.data(), n, done)) return e;
        done += static_cast<int64_t>(n);
      }
    };
    ok = WriteThroughTemp(to, body, err);
    std::fclose(in);
  } else {
    err.Errno = errno ? errno : EIO;
    err.Text = std::string("Datei kann nicht gelesen werden: ") + std::strerror(err.Errno);
  }
  if (ok) return true;
  SiCoreHandling->LogError("LogStreamUtils - Kopie " + from + " -> " + to + " : " + err.Text);
  if (error) *error = err;
  return false;
}

// Saves header, data sets and records as they are now in s. The records are passed as a view, so
// Daten must not change during the call.
bool LogStream_SaveToFile(const TQXLogMemoryStream& s, const std::string& fileName, std::string* error,
                          const TQxrProgress& progress) {
  SiMethode->LogDebug("LogStreamUtils - LogStream_SaveToFile: " + fileName);
  TWriteError err;
  if (WriteRecordingFile(fileName, LogStream_FileFront(s), s.Daten, &err, progress)) return true;
  if (error) *error = err.Text;
  return false;
}

int64_t LogStream_RecordCount(const TQXLogMemoryStream& s) {
  const std::string& d = s.Daten;
  if (s.Info.ClusterSize >= 1) {
    const int64_t ext = s.DataSet.empty() ? 0 : s.DataSet.front()->ClusterErweiterung;
    // Fixed records take cluster size, extension and 8 bytes: 12 + 4 + 8 = 24, so 240 bytes hold
    // 10 and an incomplete rest is not counted. The extension of the first set is used for the
    // whole recording.
    const int64_t len = int64_t{s.Info.ClusterSize} + ext + 8;
    return len > 0 ? static_cast<int64_t>(d.size()) / len : 0;
  }
  int64_t n = 0;
  for (size_t pos = 0; pos + 4 <= d.size(); ++n) {
    uint32_t len = 0;
    for (int i = 0; i < 4; ++i) len |= static_cast<uint32_t>(static_cast<uint8_t>(d[pos + i])) << (8 * i);
    // The loop condition ensures pos + 4 <= d.size(), so the subtraction cannot wrap. In 30 bytes
    // with lengths 10 and 20, the second record starts at 14 with 12 bytes behind its length, so
    // the count stops at 1.
    if (len > d.size() - pos - 4) break;
    pos += 4 + len;
  }
  return n;
}

namespace {
void LogDamage(const std::string& what, const TQxrDamage& d) {
  // DataSet 0 means no damage, so the loaders can call this after every successful load.
  if (d.DataSet > 0)
    SiCoreHandling->LogWarning("LogStreamUtils - " + what + " -> Datensatz " + std::to_string(d.DataSet) + ", Satz " +
                               std::to_string(d.Record) + " beschädigt (Satzlänge " + std::to_string(d.Length) +
                               " an Byte " + std::to_string(d.Offset) + "), geladen bis dort");
}
}  // namespace

bool LogStream_LoadFromFile(TQXLogStreamSlot& slot, const std::string& fileName, bool full, TQXDevice* device,
                            std::string* error, const TQxrProgress& progress, TQxrDamage* damage) {
  SiMethode->LogDebug("LogStreamUtils - LogStream_LoadFromFile: " + fileName);
  std::string err;
  TQxrFileReader in(fileName);
  // Collected locally so that damage is logged even if the caller passes no damage pointer.
  TQxrDamage found;
  bool ok = false;
  // Relies on errno as the reader's constructor left it, so no call that may change it belongs
  // between the two.
  if (!in.IsOpen()) err = std::string("Datei kann nicht geöffnet werden: ") + std::strerror(errno ? errno : ENOENT);
  else ok = LoadImpl(slot, in, full, err, progress, device, &found);
  if (!ok) {
    SiCoreHandling->LogWarning("LogStreamUtils - LogStream_LoadFromFile: " + fileName + " -> " + err);
    if (error) *error = err;
    return false;
  }
  LogDamage("LogStream_LoadFromFile: " + fileName, found);
  if (damage) *damage = found;
  return true;
}

bool LogStream_PeekFile(const std::string& fileName, TQXLogStreamSlot& slot, std::string* error) {
  std::string err;
  TQxrFileReader in(fileName);
  bool ok = false;
  if (!in.IsOpen()) err = std::string("Datei kann nicht geöffnet werden: ") + std::strerror(errno ? errno : ENOENT);
  else ok = LoadImpl(slot, in, true, err, {}, nullptr, nullptr);
  if (!ok && error) *error = err;
  return ok;
}

bool LogStream_LoadFromBytes(TQXLogStreamSlot& slot, std::string_view data, bool full, TQXDevice* device,
                             std::string* error, TQxrDamage* damage) {
  std::string err;
  // The reader only refers to data, which has to outlive this call but not the loaded stream,
  // since LoadImpl copies what it keeps.
  TQxrMemReader in(data);
  TQxrDamage found;
  if (!LoadImpl(slot, in, full, err, {}, device, &found)) {
    SiCoreHandling->LogWarning("LogStreamUtils - LogStream_LoadFromBytes -> " + err);
    if (error) *error = err;
    return false;
  }
  LogDamage("LogStream_LoadFromBytes", found);
  if (damage) *damage = found;
  return true;
}
