/*
 * Turns log calls on named sessions into entries and passes them to the registered sinks. A
 * session method first asks whether its level is on, then builds an entry with time, session and
 * thread, and the single shared logger hands it to each sink in turn. One sink here appends text
 * lines to a file through spdlog, the other keeps a limited number of entries in memory. Mutexes
 * guard the sink list and the memory entries, while the on/off switches and levels are atomics
 * read without a lock.
 */
#include "Log.h"

#include "DateTime.h"
#include "SysUtils.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <functional>
#include <thread>

namespace {
// Gives "?" for a number outside the listed levels, so the caller never gets a null pointer.
const char* LevelName(TSiLevel l) {
  switch (l) {
    case TSiLevel::Debug: return "Debug";
    case TSiLevel::Verbose: return "Verbose";
    case TSiLevel::Message: return "Message";
    case TSiLevel::Warning: return "Warning";
    case TSiLevel::Error: return "Error";
    case TSiLevel::Fatal: return "Fatal";
  }
  return "?";
}

class SpdlogFileSink : public ILogSink {
 public:
  explicit SpdlogFileSink(std::shared_ptr<spdlog::logger> l) : logger_(std::move(l)) {}
  void Write(const TSiLogEntry& e) override {
    try {
      // Every entry goes out as spdlog's info, whatever its own level; the real level is part of
      // the text. The single-argument call takes the text as it is, so braces in it are not read
      // as format fields.
      logger_->info(FormatLogEntry(e));
      // Flushing after each entry keeps the last lines in the file if the program then crashes.
      logger_->flush();
    } catch (...) {
    }
  }

 private:
  std::shared_ptr<spdlog::logger> logger_;
};
}  // namespace

// A stream shows only its size, so 16 bytes titled "Frame" read "Frame (16 Bytes)". Colour and
// thread id do not appear, and a list spans several lines.
std::string FormatLogEntry(const TSiLogEntry& e) {
  std::string text;
  switch (e.Kind) {
    case TSiEntryKind::EnterMethod: text = "Enter: " + e.Title; break;
    case TSiEntryKind::LeaveMethod: text = "Leave: " + e.Title; break;
    case TSiEntryKind::Value: text = e.Title + " = " + e.Data; break;
    case TSiEntryKind::List: text = e.Title + ":\n" + e.Data; break;
    case TSiEntryKind::Stream: text = e.Title + " (" + std::to_string(e.Data.size()) + " Bytes)"; break;
    default: text = e.Title;
  }
  return FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", e.Time) + " [" + e.Session + "] " + LevelName(e.Level) + ": " + text;
}

void TSiMemorySink::Write(const TSiLogEntry& e) {
  std::lock_guard<std::mutex> g(mu_);
  // Clearing arrives as an ordinary entry, so it takes its place among the writes; the marker
  // itself is not stored.
  if (e.Kind == TSiEntryKind::Clear) {
    entries_.clear();
    return;
  }
  // Dropping the older half at once spares moving the whole vector on every write: with a limit of
  // 1000, the oldest 500 go and the new entry becomes number 501.
  if (entries_.size() >= limit_) entries_.erase(entries_.begin(), entries_.begin() + static_cast<long>(limit_ / 2));
  entries_.push_back(e);
}

// Returns a copy, so the caller can go through it while other threads keep logging.
std::vector<TSiLogEntry> TSiMemorySink::Entries() const {
  std::lock_guard<std::mutex> g(mu_);
  return entries_;
}

// Case matters here, and an empty text matches as soon as there is one entry.
bool TSiMemorySink::Contains(const std::string& text) const {
  std::lock_guard<std::mutex> g(mu_);
  for (const auto& e : entries_)
    if (e.Title.find(text) != std::string::npos || e.Data.find(text) != std::string::npos) return true;
  return false;
}

void TSiMemorySink::Clear() {
  std::lock_guard<std::mutex> g(mu_);
  entries_.clear();
}

std::shared_ptr<ILogSink> CreateFileLogSink(const std::string& path) {
  try {
    // The logger is built directly and not entered in spdlog's registry, so several file sinks can
    // share this name. The false argument appends to an existing file instead of emptying it.
    auto logger = std::make_shared<spdlog::logger>(
        "qx-file", std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false));
    // FormatLogEntry already supplies time and level; spdlog's default pattern would put its own
    // in front.
    logger->set_pattern("%v");
    return std::make_shared<SpdlogFileSink>(logger);
  } catch (...) {
    // spdlog throws when the file cannot be opened; the null result can go straight to AddSink,
    // which ignores it.
    return nullptr;
  }
}

void TSiLogger::AddSink(std::shared_ptr<ILogSink> sink) {
  if (!sink) return;
  std::lock_guard<std::mutex> g(mu_);
  sinks_.push_back(std::move(sink));
}

void TSiLogger::RemoveSink(const std::shared_ptr<ILogSink>& sink) {
  std::lock_guard<std::mutex> g(mu_);
  std::erase(sinks_, sink);
}

void TSiLogger::ClearSinks() {
  std::lock_guard<std::mutex> g(mu_);
  sinks_.clear();
}

bool TSiLogger::HasSinks() const {
  std::lock_guard<std::mutex> g(mu_);
  return !sinks_.empty();
}

void TSiLogger::Dispatch(const TSiLogEntry& e) {
  std::vector<std::shared_ptr<ILogSink>> copy;
  {
    std::lock_guard<std::mutex> g(mu_);
    // Sinks are called without the lock, so one may log or change the sink list without blocking
    // itself. The copied pointers keep a sink alive if it is removed meanwhile, and it may still
    // receive this entry.
    copy = sinks_;
  }
  for (auto& s : copy) {
    try {
      s->Write(e);
    } catch (...) {
      // a sink must never take the program down
    }
  }
}

// The decision is made once, at entry, and a null session is allowed. If the level is switched on
// later, no "Leave" appears without its "Enter"; if it is switched off meanwhile, LeaveMethod
// drops the "Leave". The session must outlive the tracker.
TSiMethodTracker::TSiMethodTracker(TSiSession* s, TSiLevel level, std::string name)
    : s_(s), level_(level), name_(std::move(name)), entered_(s && s->IsOn(level)) {
  if (entered_) s_->EnterMethod(name_, level_);
}

TSiMethodTracker::~TSiMethodTracker() {
  if (entered_) s_->LeaveMethod(name_, level_);
}

// An entry has to reach both the session's and the logger's level, so the stricter one decides.
// Relaxed reads are enough because the switches guard no other data; another thread may notice a
// change slightly later.
bool TSiSession::IsOn(TSiLevel l) const {
  const TSiLogger& lg = Si();
  return lg.Enabled.load(std::memory_order_relaxed) && Active.load(std::memory_order_relaxed) &&
         static_cast<int>(l) >= Level.load(std::memory_order_relaxed) &&
         static_cast<int>(l) >= lg.Level.load(std::memory_order_relaxed);
}

// Does not check the level itself, so callers ask IsOn first. ThreadId is a hash of the C++ thread
// id, not the system's number.
void TSiSession::Emit(TSiLevel level, TSiEntryKind kind, const std::string& title, const std::string& data,
                      uint32_t color) {
  TSiLogEntry e;
  e.Time = SystemNow();
  e.Session = name_;
  e.Level = level;
  e.Kind = kind;
  e.Title = title;
  e.Data = data;
  e.Color = color;
  e.ThreadId = std::hash<std::thread::id>()(std::this_thread::get_id());
  Si().Dispatch(e);
}

void TSiSession::Log(TSiLevel level, const std::string& text) {
  if (IsOn(level)) Emit(level, TSiEntryKind::Text, text, "");
}

void TSiSession::EnterMethod(const std::string& name, TSiLevel level) {
  if (IsOn(level)) Emit(level, TSiEntryKind::EnterMethod, name, "");
}

void TSiSession::LeaveMethod(const std::string& name, TSiLevel level) {
  if (IsOn(level)) Emit(level, TSiEntryKind::LeaveMethod, name, "");
}

void TSiSession::LogString(const std::string& name, const std::string& value, TSiLevel level) {
  if (IsOn(level)) Emit(level, TSiEntryKind::Value, name, value);
}

void TSiSession::LogInteger(const std::string& name, int64_t value, TSiLevel level) {
  if (IsOn(level)) Emit(level, TSiEntryKind::Value, name, std::to_string(value));
}

void TSiSession::LogBoolean(const std::string& name, bool value, TSiLevel level) {
  if (IsOn(level)) Emit(level, TSiEntryKind::Value, name, value ? "True" : "False");
}

void TSiSession::LogStringList(const std::string& title, const TStringList& list, TSiLevel level) {
  // Returns before the list is joined, so a switched-off level costs no string building.
  if (!IsOn(level)) return;
  std::string data;
  for (const auto& s : list) data += s + "\n";
  Emit(level, TSiEntryKind::List, title, data);
}

void TSiSession::LogStream(const std::string& title, const Bytes& data, TSiLevel level) {
  if (IsOn(level)) Emit(level, TSiEntryKind::Stream, title, data);
}

void TSiSession::LogColored(uint32_t rgb, const std::string& text, TSiLevel level) {
  if (IsOn(level)) Emit(level, TSiEntryKind::Colored, text, "", rgb);
}

void TSiSession::LogValueLine(const std::string& label, const std::string& value, int width) {
  if (!IsOn(TSiLevel::Message)) return;
  std::string l = label;
  // Width counts bytes, and longer labels are not cut. Label "Volt" with width 8 and value "12"
  // gives "Volt    : 12".
  if (static_cast<int>(l.size()) < width) l.append(static_cast<size_t>(width) - l.size(), ' ');
  Emit(TSiLevel::Message, TSiEntryKind::Text, l + ": " + value, "");
}

// Created on the first call, so initialisers of globals in other files can already use it.
TSiLogger& Si() {
  static TSiLogger logger;
  return logger;
}

TSiSession& SiMain() {
  static TSiSession main("Main");
  return main;
}

namespace {
// These are plain globals, so unlike Si() they may not be constructed yet while another file's
// globals are initialised.
TSiSession gCommon("Common"), gUseractions("Useractions"), gMethode("Methode"), gDeviceMethode("DeviceMethode"),
    gDevice("Device"), gSerialData("SerialData"), gSerialNG("SerialNG"), gCoreHandling("CoreHandling");
}  // namespace

TSiSession* const SiCommon = &gCommon;
TSiSession* const SiUseractions = &gUseractions;
TSiSession* const SiMethode = &gMethode;
TSiSession* const SiDeviceMethode = &gDeviceMethode;
TSiSession* const SiDevice = &gDevice;
TSiSession* const SiSerialData = &gSerialData;
TSiSession* const SiSerialNG = &gSerialNG;
TSiSession* const SiCoreHandling = &gCoreHandling;

// SiSessionByName searches this list, so a new session has to be added here to be found. "Main" is
// not in it and is handled there separately.
const std::vector<TSiSession*>& SiSessions() {
  static const std::vector<TSiSession*> all = {SiCommon, SiUseractions, SiMethode,  SiDeviceMethode,
                                               SiDevice, SiSerialData,  SiSerialNG, SiCoreHandling};
  return all;
}

TSiSession* SiSessionByName(const std::string& name) {
  for (auto* s : SiSessions())
    if (SameText(s->Name(), name)) return s;
  if (SameText(name, "Main")) return &SiMain();
  return nullptr;
}

// Goes to the logger directly, past IsOn, so clearing works while logging is switched off.
void SiClearLog() {
  TSiLogEntry e;
  e.Kind = TSiEntryKind::Clear;
  e.Time = SystemNow();
  Si().Dispatch(e);
}
