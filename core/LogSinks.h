#pragma once
// Stream destinations of the diagnostic log: TCP and a named pipe (FIFO). Neither blocks nor
// throws into the program: a background thread owns the connection, entries wait in a bounded
// queue, and while the peer is absent (or the queue is full) entries are dropped and counted.
// Connecting is retried with a growing pause.
#include "Log.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct TLogStreamOptions {
  size_t QueueLimit = 10000;  // entries waiting at most
  int RetryMinMs = 250;       // first pause after a failed connect, doubled up to RetryMaxMs
  int RetryMaxMs = 10000;
  int TimeoutMs = 30000;      // connect and stalled-send limit
};

class TStreamLogSink : public ILogSink {
 public:
  ~TStreamLogSink() override;
  TStreamLogSink(const TStreamLogSink&) = delete;
  TStreamLogSink& operator=(const TStreamLogSink&) = delete;

  // Queues the entry's text line, or drops it while the peer is absent or the queue is full.
  void Write(const TSiLogEntry& e) override;
  // Queues raw bytes (same rules as Write).
  void WriteText(const std::string& line);

  uint64_t Sent() const { return state_->sent; }
  uint64_t Dropped() const { return state_->dropped; }
  bool Connected() const { return state_->connected; }
  // True once a connect attempt has been made (successful or not).
  bool Tried() const { return state_->attempts > 0; }
  // Waits at most TimeoutMs until the queue is empty and everything queued was handed to the peer.
  bool WaitIdle(int timeoutMs) const;
  // Waits at most TimeoutMs until a connection stands.
  bool WaitConnected(int timeoutMs) const;
  // Waits at most TimeoutMs until at least n connect attempts were made.
  bool WaitAttempts(uint64_t n, int timeoutMs) const;

 protected:
  // The transport, used on the worker thread only.
  struct TTransport {
    virtual ~TTransport() = default;
    // One attempt; true when connected. Must return within the options' timeout.
    virtual bool Connect(const std::atomic<bool>& stop) = 0;
    // Sends everything; false when the connection is lost.
    virtual bool Send(const std::string& bytes, const std::atomic<bool>& stop) = 0;
    virtual void Disconnect() = 0;
  };
  TStreamLogSink(std::unique_ptr<TTransport> transport, const TLogStreamOptions& options);

 private:
  struct TState {
    std::mutex mu;
    mutable std::condition_variable cv;
    std::deque<std::string> queue;
    bool busy = false;  // the worker holds taken entries
    bool done = false;
    std::atomic<bool> stop{false};
    std::atomic<bool> connected{false};
    std::atomic<bool> peerAbsent{false};
    std::atomic<uint64_t> sent{0}, dropped{0}, attempts{0};
  };
  static void Run(std::shared_ptr<TState> st, std::unique_ptr<TTransport> tr, TLogStreamOptions opt);

  std::shared_ptr<TState> state_;
  TLogStreamOptions options_;
  std::thread worker_;
};

// Log lines over TCP to host:port.
class TTcpLogSink : public TStreamLogSink {
 public:
  TTcpLogSink(std::string host, int port, const TLogStreamOptions& options = {});
};

// Log lines into an existing FIFO whose reader is present. The FIFO must belong to this user;
// anything else at the path (a regular file, another user's FIFO) is refused.
class TPipeLogSink : public TStreamLogSink {
 public:
  explicit TPipeLogSink(std::string path, const TLogStreamOptions& options = {});
};

// One part of a connection string: protocol "pipe", "tcp" or "file" (lower case) with its options
// (names lower case, values without quotes).
struct TLogConnection {
  std::string Protocol;
  std::map<std::string, std::string> Options;
};
// Splits "pipe(), tcp(host="x", port=4228, timeout=30000), file(filename="...")". Commas inside
// quotes and parentheses belong to the part. Malformed parts are skipped.
std::vector<TLogConnection> ParseLogConnections(const std::string& Connections);

struct TLogSinkOptions {
  std::string PipeFolder;  // where a pipe name without a folder lies (the user root's "Debug" folder)
  TLogStreamOptions Stream;
};
// Name of the FIFO when the pipe part names none.
inline constexpr const char* kDefaultPipeName = "smartinspect";

// Applies a connection string to Si(): its pipe and tcp parts get stream sinks (replacing those of
// the previous call), its file part a log file (through the start-up's file handling), and
// Si().Connections records the string. Returns at once; nothing here waits for a peer.
void ApplyLoggingConnections(const std::string& Connections, const TLogSinkOptions& Options);
// The stream sinks applied last (null when none); for tests and the debug view.
std::shared_ptr<TStreamLogSink> CurrentPipeLogSink();
std::shared_ptr<TStreamLogSink> CurrentTcpLogSink();
