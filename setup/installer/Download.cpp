/*
 * Fetches files from the update server over HTTP and writes them into a folder, and checks that
 * the server can be reached. DownloadFile builds the address, asks for the size with HEAD and then
 * collects the body in memory, either range by range when the size is known or with a single GET
 * when it is not. The state of one file travels between these steps in a TFetch. Nothing reaches
 * the disk until the received bytes match the size. Lost connections are retried within limits,
 * while other failures end the attempt, and the log, progress and speed callbacks run on the
 * calling thread.
 */
#include "Download.h"

#include "InstallUtils.h"

#include <httplib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <memory>

namespace installer {

namespace {
// Milliseconds of the steady clock, so a change of the system time during a download cannot
// distort the measured speed.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Takes the port off: "[::1]:8080" gives "::1" and "example.com:80" gives "example.com". Two or
// more colons without brackets are read as a bare IPv6 address and left whole, as is a bracket
// that is not closed.
std::string HostOf(const std::string& hostPort) {
  if (!hostPort.empty() && hostPort[0] == '[') {
    size_t e = hostPort.find(']');
    return e == std::string::npos ? hostPort : hostPort.substr(1, e - 1);
  }
  size_t c = hostPort.find(':');
  if (c != std::string::npos && hostPort.find(':', c + 1) == std::string::npos) return hostPort.substr(0, c);
  return hostPort;
}

std::unique_ptr<httplib::Client> MakeClient(const std::string& origin, const TProxy& proxy) {
  auto cli = std::make_unique<httplib::Client>(origin);
  // The path is sent as MakeAddress built it, with its blanks already turned into "%20".
  cli->set_url_encode(false);
  cli->set_connection_timeout(15);
  cli->set_read_timeout(30);
  // A redirect therefore arrives as its own 3xx status: ReadSize takes it as a failure,
  // CheckInternet accepts a 302 as an answer.
  cli->set_follow_location(false);
  cli->enable_server_certificate_verification(true);
  cli->set_default_headers({{"Accept", "text/html, */*"}, {"User-Agent", "Mozilla/3.0 (compatible; Indy Library)"}});
  if (proxy.Use && !proxy.Host.empty()) {
    cli->set_proxy(proxy.Host, proxy.Port);
    if (!proxy.User.empty()) cli->set_proxy_basic_auth(proxy.User, proxy.Password);
  }
  return cli;
}

// The errors worth another try, because the server was being talked to or was slow to answer.
// Others, such as a certificate that does not verify, would fail the same way again.
bool IsLostConnection(httplib::Error e) {
  return e == httplib::Error::Read || e == httplib::Error::Write || e == httplib::Error::ConnectionTimeout;
}

// "bytes a-b/total" -> a; -1 when unreadable.
int64_t RangeStart(const std::string& contentRange) {
  int64_t a = -1, b = -1;
  // Anything unreadable gives -1, which can't equal a position in the file, so FetchRanges drops
  // the bytes of such an answer.
  if (std::sscanf(contentRange.c_str(), "bytes %ld-%ld", &a, &b) != 2 || a < 0 || b < a) return -1;
  return a;
}
} // namespace

bool IsLoopbackHost(const std::string& hostPort) {
  std::string h = ToLower(HostOf(hostPort));
  if (h == "localhost" || h == "::1") return true;
  unsigned a, b, c, d;
  char extra;
  // The trailing %c must find nothing, so "127.0.0.1.example.com" yields five values instead of
  // four and is not taken for a loopback address.
  return std::sscanf(h.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &extra) == 4 && a == 127 && b < 256 && c < 256 && d < 256;
}

std::string MakeAddress(const TAppInfo& info, const std::string& name) {
  std::string scheme = IsLoopbackHost(info.AppUpdateServer) ? "http://" : "https://";
  std::string a = scheme + info.AppUpdateServer + "/" + info.AppUpdateFolder + "/" + info.GUID + "/" + name;
  std::string out;
  for (char c : a) {
    if (c == ' ') out += "%20";
    else out += c;
  }
  return out;
}

bool SplitAddress(const std::string& address, std::string& origin, std::string& path) {
  size_t s = address.find("://");
  if (s == std::string::npos) return false;
  size_t p = address.find('/', s + 3);
  origin = address.substr(0, p);
  path = p == std::string::npos ? "/" : address.substr(p);
  return s + 3 < origin.size();
}

// With 50000 bytes in total the ranges are "bytes=0-20479", "bytes=20480-40959" and
// "bytes=40960-". The last one stays open, also when exactly kChunkSize bytes remain.
std::string RangeFor(int64_t position, int64_t total) {
  if (total - position > kChunkSize) return "bytes=" + std::to_string(position) + "-" + std::to_string(position + kChunkSize - 1);
  return "bytes=" + std::to_string(position) + "-";
}

// Sets the starting point of the next sample but keeps the older samples, so the mean carries on
// from one range request to the next.
void TSpeedMeter::Begin(int64_t tickMs) {
  Tick_ = tickMs;
  Count_ = 0;
}

std::optional<double> TSpeedMeter::Work(int64_t tickMs, int64_t count) {
  // The bytes of a tick count from the tick's start: a sample measures all that came since the
  // last one (a body that came within one tick is measured over that tick, never as zero).
  if (tickMs == Tick_) return std::nullopt;
  for (size_t i = Samples_.size() - 1; i > 0; --i) Samples_[i] = Samples_[i - 1];
  // Bytes per millisecond since the last sample: 20480 bytes after 10 ms give 2048. The sum is
  // divided by all 30 slots, so that first sample alone yields about 68 and the figure climbs as
  // the slots fill.
  Samples_[0] = static_cast<float>(double(count - Count_) / double(tickMs - Tick_));
  double sum = 0;
  for (float f : Samples_) sum += f;
  Tick_ = tickMs;
  Count_ = count;
  return sum / Samples_.size();
}

// One file on its way: the connection, its size once known and the bytes received.
struct TDownloader::TFetch {
  // Borrowed from DownloadFile, which owns the client for as long as the TFetch exists.
  httplib::Client& Cli;
  std::string Path, Name;
  // -1 means unknown and makes DownloadFile choose FetchWhole.
  int64_t Total = -1;
  // Counted over the HEAD tries and the ranges together: four reconnects for the header leave six
  // of the ten for the body.
  int Reconnects = 0;
  std::string Buffer;
  int64_t Position = 0;
};

bool TDownloader::ReadSize(TFetch& f) {
  // A lost connection is retried a few times; any other failure ends the attempt.
  for (int tries = 1;; ++tries) {
    auto res = f.Cli.Head(f.Path);
    if (res) {
      if (res->status < 200 || res->status > 299) {
        L("Error : HTTP status " + std::to_string(res->status) + " - " + f.Name, true);
        return false;
      }
      if (res->has_header("Content-Length")) {
        try { f.Total = std::stoll(res->get_header_value("Content-Length")); } catch (...) { f.Total = -1; }
      }
      return true;
    }
    if (!IsLostConnection(res.error()) || tries >= kHeadTries) {
      L("[Connection Error] Reload File ...", true);
      return false;
    }
    L("[Reconnect " + std::to_string(++f.Reconnects) + "] Connection lost (Header) ...", true);
  }
}

bool TDownloader::GetRange(TFetch& f, const std::string& range, int& status, std::string& contentRange,
                           std::string& body, bool& lost) {
  httplib::Headers h;
  if (!range.empty()) h.emplace("Range", range);
  const int64_t begin = NowMs();
  Meter_.Begin(begin);
  bool measured = false;
  // An announced size is also the upper bound of a body, so a server that sends more than it
  // declared is cut off.
  const int64_t limit = f.Total < 0 ? kMaxDownloadBytes : f.Total;
  auto res = f.Cli.Get(
      f.Path, h,
      [&](const httplib::Response& r) {
        // Kept outside the result because refusing the status here makes the whole request fail;
        // the callers read the status to tell an HTTP error from a lost connection.
        status = r.status;
        contentRange = r.get_header_value("Content-Range");
        return r.status == 200 || r.status == 206;
      },
      [&](const char* data, size_t len) {
        // Returning false aborts the request with an error that does not count as a lost
        // connection, so neither a cancel nor an oversized body is retried.
        if (Cancelled() || int64_t(body.size() + len) > limit) return false;
        body.append(data, len);
        if (auto kb = Meter_.Work(NowMs(), int64_t(body.size())); kb && Speed) {
          Speed(*kb);
          measured = true;
        }
        return true;
      });
  // A body that came within one tick of the clock is measured over that tick.
  if (res && !measured && !body.empty() && Speed)
    if (auto kb = Meter_.Work(std::max(NowMs(), begin + 1), int64_t(body.size()))) Speed(*kb);
  lost = !res && IsLostConnection(res.error());
  return bool(res);
}

bool TDownloader::FetchWhole(TFetch& f) {
  int status = 0;
  std::string cr;
  bool lost = false;
  const bool got = GetRange(f, "", status, cr, f.Buffer, lost);
  if (!got || status != 200) {
    if (Cancelled()) return false;
    if (status && status != 200) L("Error : HTTP status " + std::to_string(status) + " - " + f.Name, true);
    else if (lost) L("Connection lost (File) ...", true);
    else L("[Connection Error] Reload File ...", true);
    return false;
  }
  // The size was unknown until now; DownloadFile needs it for the final progress report.
  f.Position = f.Total = int64_t(f.Buffer.size());
  return true;
}

bool TDownloader::FetchRanges(TFetch& f) {
  // Bounds the loop even if the server sends tiny pieces: 50000 bytes give 2 + 2 + 10 = 14.
  const int64_t maxRounds = f.Total / kChunkSize + 2 + kMaxReconnects;
  // The check for round 0 sends one request for an empty file too.
  for (int64_t round = 0; f.Position < f.Total || round == 0; ++round) {
    if (Cancelled() || round > maxRounds) return false;
    int status = 0;
    std::string cr, chunk;
    bool lostConnection = false;
    const bool got = GetRange(f, RangeFor(f.Position, f.Total), status, cr, chunk, lostConnection);
    bool lost = false;
    if (!got) {
      if (Cancelled()) return false;
      if (status && status != 200 && status != 206) {
        L("Error : HTTP status " + std::to_string(status) + " - " + f.Name, true);
        return false;
      }
      if (!lostConnection) {
        L("[Connection Error] Reload File ...", true);
        return false;
      }
      lost = true;
    } else if (status == 200) {
      f.Buffer = std::move(chunk); // the whole file: it replaces what was collected
      f.Position = int64_t(f.Buffer.size());
    } else if (RangeStart(cr) == f.Position && !chunk.empty()) {
      f.Buffer += chunk;
      f.Position += int64_t(chunk.size());
    } else {
      lost = true; // a range that does not continue the file: its bytes are dropped
    }
    if (lost) {
      if (++f.Reconnects > kMaxReconnects) {
        L("[Connection Error] Reload File ...", true);
        return false;
      }
      L("[Reconnect " + std::to_string(f.Reconnects) + "] Connection lost (" + std::to_string(f.Position - kChunkSize) +
            " - " + std::to_string(f.Position) + ") ...",
        true);
      continue;
    }
    if (Progress) Progress(f.Position, f.Total);
    if (f.Total == 0) break;
  }
  // The buffer must match the announced size exactly before DownloadFile may write it.
  if (f.Position != f.Total || int64_t(f.Buffer.size()) != f.Total) {
    L("Error : " + std::to_string(f.Buffer.size()) + " Bytes received, Content-Length " + std::to_string(f.Total) +
          " - " + f.Name,
      true);
    return false;
  }
  return true;
}

int TDownloader::DownloadFile(const std::string& name, const std::string& destFolder) {
  L("Download : " + Info_.GUID + "\\" + name, false);
  if (Size) Size("");
  if (Progress) Progress(0, 0);
  std::string origin, path;
  if (!SplitAddress(MakeAddress(Info_, name), origin, path)) return kNotSaved;
  auto cli = MakeClient(origin, Proxy_);
  if (!cli->is_valid()) {
    L("[Connection Error] Reload File ...", true);
    return kNotSaved;
  }
  TFetch f{*cli, path, name};
  if (!ReadSize(f)) return kNotSaved;
  // Catches an announced size that is too large before a body is requested; with an unknown size
  // GetRange applies the same limit while receiving.
  if (f.Total > kMaxDownloadBytes) {
    L("Error : File too large - " + name, true);
    return kNotSaved;
  }
  if (Size) Size(SizeToText(f.Total, Separator_));
  if (!(f.Total < 0 ? FetchWhole(f) : FetchRanges(f))) return kNotSaved;
  std::string target = WithSlash(destFolder) + ToFsPath(name);
  size_t slash = target.rfind('/');
  if (!CreateFolderPath(target.substr(0, slash)) || !WriteFileAtomic(target, f.Buffer)) {
    // Taken before the log callback runs, since that could overwrite errno.
    const int err = errno;
    if (err == ETXTBSY || err == EBUSY) {
      L("[Accessviolation] File uin Use : " + name, true);
      return kFileInUse;
    }
    // Not a file in use: the folder cannot take it.
    WriteError_ = std::strerror(err);
    L("Error : Cannot write " + target + " - " + WriteError_, true);
    return kCannotWrite;
  }
  // Gives a file of unknown size its first real progress report, as FetchWhole sends none.
  if (Progress) Progress(f.Total, f.Total);
  return kSaved;
}

bool TDownloader::CheckInternet() {
  L("Check internet Connection ...", false);
  std::string origin, path;
  TAppInfo root = Info_;
  // The name is empty because just the origin is used here; the path is ignored.
  SplitAddress(MakeAddress(root, ""), origin, path);
  auto cli = MakeClient(origin, Proxy_);
  auto res = cli->Head("/");
  if (!res || (res->status != 200 && res->status != 302)) {
    L("Error : No Connection to the internet available", true);
    return false;
  }
  // Here an answer with any status will do; no answer at all is reported as a missing proxy.
  auto ver = cli->Head("/version.txt");
  if (!ver) {
    L("Error : Your cionnection needs a proxy", true);
    return false;
  }
  L("Internet Connection OK", true);
  return true;
}

} // namespace installer
