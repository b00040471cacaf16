#pragma once
// Temporary HOME/XDG/TMPDIR folders and a local update server with fault knobs.

#include "Archive.h"
#include "InstallUtils.h"

#include <httplib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace qxtest {

// A full disk while it lives: files this process writes stop at 64 KB.
struct TFullDisk {
  rlimit Before{};
  void (*Signal)(int) = nullptr;
  TFullDisk() {
    ::getrlimit(RLIMIT_FSIZE, &Before);
    Signal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = Before;
    full.rlim_cur = 64 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &full);
  }
  ~TFullDisk() {
    ::setrlimit(RLIMIT_FSIZE, &Before);
    std::signal(SIGXFSZ, Signal);
  }
};

// Points HOME, XDG_* and TMPDIR at a fresh temporary tree; restores them afterwards.
class TEnvFolders {
 public:
  TEnvFolders() {
    char tpl[] = "/tmp/qxinst-XXXXXX";
    Root = std::string(::mkdtemp(tpl)) + "/";
    for (const char* n : {"home", "data", "config", "tmp", "desktop", "system", "outside"})
      installer::CreateFolderPath(Root + n);
    Set("HOME", Root + "home");
    Set("XDG_DATA_HOME", Root + "data");
    Set("XDG_CONFIG_HOME", Root + "config");
    Set("XDG_DESKTOP_DIR", Root + "desktop");
    Set("TMPDIR", Root + "tmp");
    Set("QX_INSTALLER_SYSTEM_STATE", Root + "system");
  }
  ~TEnvFolders() {
    for (auto& [k, v] : Saved_) {
      if (v.first) ::setenv(k.c_str(), v.second.c_str(), 1);
      else ::unsetenv(k.c_str());
    }
    installer::RemoveTree(Root);
  }
  std::string Root;

 private:
  void Set(const std::string& k, const std::string& v) {
    const char* old = std::getenv(k.c_str());
    if (!Saved_.count(k)) Saved_[k] = {old != nullptr, old ? old : ""};
    ::setenv(k.c_str(), v.c_str(), 1);
  }
  std::map<std::string, std::pair<bool, std::string>> Saved_;
};

struct TRequestSeen {
  std::string Method, Path, Range;
};

// Serves files under their decoded paths on 127.0.0.1 with fault knobs per path.
class TUpdateServer {
 public:
  TUpdateServer() {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); };
    Svr_.Get(".*", handler);
    Port = Svr_.bind_to_any_port("127.0.0.1");
    Thread_ = std::thread([this] { Svr_.listen_after_bind(); });
    // Until the accept loop runs a stop is lost, and the destructor would wait for it for ever.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!Svr_.is_running() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~TUpdateServer() {
    Svr_.stop();
    Thread_.join();
  }
  std::string Host() const { return "127.0.0.1:" + std::to_string(Port); }

  void Put(const std::string& path, const std::string& bytes) {
    std::lock_guard<std::mutex> l(M_);
    Files_[path] = bytes;
  }
  void Remove(const std::string& path) {
    std::lock_guard<std::mutex> l(M_);
    Files_.erase(path);
  }
  std::vector<TRequestSeen> Requests() {
    std::lock_guard<std::mutex> l(M_);
    return Seen_;
  }
  int Count(const std::string& method, const std::string& path) {
    int n = 0;
    for (const auto& r : Requests()) n += r.Method == method && r.Path == path;
    return n;
  }

  // Knobs (per path): drop the connection during the first N ranged GETs; answer ranges
  // with the whole file (200); answer the first N ranges from a wrong start; name no length in HEAD;
  // name this length in HEAD.
  std::map<std::string, int> DropFirst;
  std::set<std::string> IgnoreRange, NoLength;
  std::map<std::string, int> WrongRangeFirst;
  std::map<std::string, long> HeadLength;
  int Port = 0;

 private:
  void Serve(const httplib::Request& req, httplib::Response& res) {
    std::string body;
    int drop = 0;
    {
      std::lock_guard<std::mutex> l(M_);
      Seen_.push_back({req.method, req.path, req.get_header_value("Range")});
      auto it = Files_.find(req.path);
      if (it == Files_.end()) {
        res.status = 404;
        return;
      }
      body = it->second;
      if (req.method == "GET" && DropFirst[req.path] > 0) drop = DropFirst[req.path]--;
    }
    if (req.method == "HEAD") {
      if (NoLength.count(req.path)) {
        res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& s) { s.done(); return true; });
        return;
      }
      auto hl = HeadLength.find(req.path);
      size_t len = hl != HeadLength.end() ? size_t(hl->second) : body.size();
      res.set_content_provider(len, "application/octet-stream", [](size_t, size_t, httplib::DataSink&) { return true; });
      return;
    }
    if (IgnoreRange.count(req.path) || NoLength.count(req.path) || req.ranges.empty()) {
      const_cast<httplib::Request&>(req).ranges.clear(); // answer 200 with the whole file
      auto b = std::make_shared<std::string>(body);
      res.set_chunked_content_provider("application/octet-stream", [b](size_t off, httplib::DataSink& s) {
        if (off < b->size()) s.write(b->data() + off, b->size() - off);
        else s.done();
        return true;
      });
      return;
    }
    long first = long(req.ranges[0].first), last = long(req.ranges[0].second);
    if (last < 0 || last >= long(body.size())) last = long(body.size()) - 1;
    {
      std::lock_guard<std::mutex> l(M_);
      if (WrongRangeFirst[req.path] > 0 && first > 0) {
        --WrongRangeFirst[req.path];
        first -= 7;
      }
    }
    res.status = 206;
    res.set_header("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(body.size()));
    auto part = std::make_shared<std::string>(body.substr(size_t(first), size_t(last - first + 1)));
    res.set_chunked_content_provider("application/octet-stream", [part, drop](size_t off, httplib::DataSink& s) {
      if (drop) {
        s.write(part->data(), part->size() / 2);
        return false; // the connection breaks off mid-range
      }
      if (off < part->size()) s.write(part->data() + off, part->size() - off);
      else s.done();
      return true;
    });
  }

  httplib::Server Svr_;
  std::thread Thread_;
  std::mutex M_;
  std::map<std::string, std::string> Files_;
  std::vector<TRequestSeen> Seen_;
};

} // namespace qxtest
