#pragma once
// Fetching Install.xml and the packages from the update server in ranges.

#include "Archive.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace installer {

constexpr int64_t kChunkSize = 20480;
constexpr int kHeadTries = 5;
constexpr int kMaxReconnects = 10;
constexpr int64_t kMaxDownloadBytes = int64_t(1) << 31;

struct TProxy {
  bool Use = false;
  std::string Host;
  int Port = 0;
  std::string User, Password;
};

// "<scheme>://" + server + "/" + folder + "/" + GUID + "/" + name, blanks as "%20";
// https unless the server is a loopback host.
std::string MakeAddress(const TAppInfo& info, const std::string& name);
bool IsLoopbackHost(const std::string& hostPort);
// Splits an address into "scheme://host:port" and the path.
bool SplitAddress(const std::string& address, std::string& origin, std::string& path);
// "bytes=a-b" for the range starting at position of a file of total bytes.
std::string RangeFor(int64_t position, int64_t total);

// Mean of the last 30 speed samples in bytes per millisecond (= KB/s).
class TSpeedMeter {
 public:
  void Begin(int64_t tickMs);
  // Returns the new mean when the tick moved on.
  std::optional<double> Work(int64_t tickMs, int64_t count);

 private:
  std::array<float, 30> Samples_{};
  int64_t Tick_ = 0, Count_ = 0;
};

// kCannotWrite: the destination folder cannot take the file (a full disk, no right to write);
// WriteError() tells why.
enum TDownloadResult : int { kSaved = 0, kNotSaved = 1, kFileInUse = 2, kCannotWrite = 3 };

class TDownloader {
 public:
  TDownloader(TAppInfo info, const std::atomic<bool>* cancel) : Info_(std::move(info)), Cancel_(cancel) {}
  void SetProxy(const TProxy& p) { Proxy_ = p; }
  // The decimal separator of the size texts.
  void SetDecimalSeparator(const std::string& s) { Separator_ = s; }
  const std::string& WriteError() const { return WriteError_; }

  std::function<void(const std::string&, bool detail)> Log;
  std::function<void(int64_t position, int64_t total)> Progress;
  std::function<void(const std::string& sizeText)> Size;
  std::function<void(double kbPerSecond)> Speed;

  int DownloadFile(const std::string& name, const std::string& destFolder);
  bool CheckInternet();

 private:
  void L(const std::string& s, bool detail) { if (Log) Log(s, detail); }
  bool Cancelled() const { return Cancel_ && Cancel_->load(); }
  // The steps of DownloadFile; false ends the attempt.
  struct TFetch;
  bool ReadSize(TFetch& f);  // HEAD: the size when the server gives one
  // GET of a range ("" for all); false without an answer, lost when the connection went.
  bool GetRange(TFetch& f, const std::string& range, int& status, std::string& contentRange, std::string& body,
                bool& lost);
  bool FetchWhole(TFetch& f);   // size unknown: one GET
  bool FetchRanges(TFetch& f);  // size known: range by range, resuming after lost connections
  TAppInfo Info_;
  const std::atomic<bool>* Cancel_;
  TProxy Proxy_;
  TSpeedMeter Meter_;
  std::string Separator_ = ".", WriteError_;
};

} // namespace installer
