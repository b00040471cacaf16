#pragma once
// Diagnostic sessions: a process-wide logger with named sessions, each with an active flag and a
// level. A line is written only when the logger is enabled, its session is active and the line's
// level is at least both the session's and the logger's level. Checking costs two atomic loads.
#include "Types.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

enum class TSiLevel : int { Debug = 0, Verbose = 1, Message = 2, Warning = 3, Error = 4, Fatal = 5 };

enum class TSiEntryKind { Text, EnterMethod, LeaveMethod, Value, List, Stream, Colored, Clear };

struct TSiLogEntry {
  TDateTime Time = 0;
  std::string Session;
  TSiLevel Level = TSiLevel::Message;
  TSiEntryKind Kind = TSiEntryKind::Text;
  std::string Title;
  std::string Data;  // value, list lines (LF separated) or stream bytes
  uint32_t Color = 0;
  uint64_t ThreadId = 0;
};

// Destination of log entries. Write may be called from any thread and must neither block nor throw.
class ILogSink {
 public:
  virtual ~ILogSink() = default;
  virtual void Write(const TSiLogEntry& e) = 0;
};

// Keeps entries in memory (tests, the debug view).
class TSiMemorySink : public ILogSink {
 public:
  void Write(const TSiLogEntry& e) override;
  std::vector<TSiLogEntry> Entries() const;
  bool Contains(const std::string& text) const;
  void Clear();

 private:
  mutable std::mutex mu_;
  std::vector<TSiLogEntry> entries_;
  size_t limit_ = 100000;
};

// Appends text lines to a file through spdlog; failures to open give no sink (Create returns null).
std::shared_ptr<ILogSink> CreateFileLogSink(const std::string& path);

// One line of text as the file and stream sinks write it.
std::string FormatLogEntry(const TSiLogEntry& e);

class TSiLogger {
 public:
  std::atomic<bool> Enabled{false};
  std::atomic<int> Level{static_cast<int>(TSiLevel::Debug)};
  std::string Connections;  // the connection string applied last

  void AddSink(std::shared_ptr<ILogSink> sink);
  void RemoveSink(const std::shared_ptr<ILogSink>& sink);
  void ClearSinks();
  void Dispatch(const TSiLogEntry& e);
  bool HasSinks() const;

 private:
  mutable std::mutex mu_;
  std::vector<std::shared_ptr<ILogSink>> sinks_;
};

class TSiSession;

// Writes the leave line when it goes out of scope.
class TSiMethodTracker {
 public:
  TSiMethodTracker(TSiSession* s, TSiLevel level, std::string name);
  ~TSiMethodTracker();
  TSiMethodTracker(const TSiMethodTracker&) = delete;
  TSiMethodTracker& operator=(const TSiMethodTracker&) = delete;

 private:
  TSiSession* s_;
  TSiLevel level_;
  std::string name_;
  bool entered_;
};

class TSiSession {
 public:
  explicit TSiSession(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }

  std::atomic<bool> Active{true};
  std::atomic<int> Level{static_cast<int>(TSiLevel::Debug)};

  bool IsOn(TSiLevel l) const;

  void LogDebug(const std::string& text) { Log(TSiLevel::Debug, text); }
  void LogVerbose(const std::string& text) { Log(TSiLevel::Verbose, text); }
  void LogMessage(const std::string& text) { Log(TSiLevel::Message, text); }
  void LogWarning(const std::string& text) { Log(TSiLevel::Warning, text); }
  void LogError(const std::string& text) { Log(TSiLevel::Error, text); }
  void LogFatal(const std::string& text) { Log(TSiLevel::Fatal, text); }
  void Log(TSiLevel level, const std::string& text);
  // Literal texts: no string is made while the line would not be written.
  void LogDebug(const char* text) { Log(TSiLevel::Debug, text); }
  void LogVerbose(const char* text) { Log(TSiLevel::Verbose, text); }
  void LogMessage(const char* text) { Log(TSiLevel::Message, text); }
  void LogWarning(const char* text) { Log(TSiLevel::Warning, text); }
  void LogError(const char* text) { Log(TSiLevel::Error, text); }
  void LogFatal(const char* text) { Log(TSiLevel::Fatal, text); }
  void Log(TSiLevel level, const char* text) {
    if (IsOn(level)) Log(level, std::string(text));
  }
  // Builds the text only when the line would be written.
  template <class F>
  void LogLazy(TSiLevel level, F&& make) {
    if (IsOn(level)) Log(level, make());
  }

  void EnterMethod(const std::string& name, TSiLevel level = TSiLevel::Debug);
  void LeaveMethod(const std::string& name, TSiLevel level = TSiLevel::Debug);
  void EnterMethod(const char* name, TSiLevel level = TSiLevel::Debug) {
    if (IsOn(level)) EnterMethod(std::string(name), level);
  }
  void LeaveMethod(const char* name, TSiLevel level = TSiLevel::Debug) {
    if (IsOn(level)) LeaveMethod(std::string(name), level);
  }
  TSiMethodTracker TrackMethod(const std::string& name, TSiLevel level = TSiLevel::Debug) {
    return TSiMethodTracker(this, level, name);
  }

  void LogString(const std::string& name, const std::string& value, TSiLevel level = TSiLevel::Debug);
  void LogInteger(const std::string& name, int64_t value, TSiLevel level = TSiLevel::Debug);
  void LogBoolean(const std::string& name, bool value, TSiLevel level = TSiLevel::Debug);
  void LogStringList(const std::string& title, const TStringList& list, TSiLevel level = TSiLevel::Debug);
  void LogStream(const std::string& title, const Bytes& data, TSiLevel level = TSiLevel::Debug);
  void LogColored(uint32_t rgb, const std::string& text, TSiLevel level = TSiLevel::Message);
  // A settings line: label padded with blanks to width, ": ", value (message level).
  void LogValueLine(const std::string& label, const std::string& value, int width = 21);

 private:
  void Emit(TSiLevel level, TSiEntryKind kind, const std::string& title, const std::string& data, uint32_t color = 0);
  std::string name_;
};

TSiLogger& Si();
// The logger's own main session and the eight program sessions.
TSiSession& SiMain();
extern TSiSession* const SiCommon;
extern TSiSession* const SiUseractions;
extern TSiSession* const SiMethode;
extern TSiSession* const SiDeviceMethode;
extern TSiSession* const SiDevice;
extern TSiSession* const SiSerialData;
extern TSiSession* const SiSerialNG;
extern TSiSession* const SiCoreHandling;
// The eight program sessions in their creation order.
const std::vector<TSiSession*>& SiSessions();
TSiSession* SiSessionByName(const std::string& name);
// Asks every sink to clear its log (the console's log at start-up).
void SiClearLog();
