#pragma once
// The HTTP server's connection handling: one request per connection. Requests are read by one
// reader thread that waits on every connection at once, so a slow client holds a socket but no
// worker; only a request read whole goes to a worker, which answers it. The reader bounds the
// connections still reading in total (the oldest gives way to a new one) and each client address
// to a few connections; a request has a time limit, each wait for its next byte a shorter one
// (an idle connection ends early), and the answer another. A stop closes open connections at
// once. Range requests are answered with the whole file.
#include "WebServer.h"

#include <httplib.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class TWebHttpServer : public httplib::Server {
 public:
  explicit TWebHttpServer(const TWebLimits& limits = {});
  ~TWebHttpServer() override;

  // Ends every open connection and refuses new ones; call before stop().
  void CloseConnections();
  // Number of connections being read or answered.
  size_t OpenConnections() const;
  // Runs one request given as bytes through the routes and returns the bytes written back
  // (only on a server that is not listening).
  std::string ServeBytes(const std::string& request);
  // After the bind: lets a burst of connections wait for their accept instead of the library's
  // five, whose overflow makes a client's connect wait a second for a resent SYN.
  void WidenListenQueue();
  // Called by a route once the request is read: the answer gets its own time.
  static void AnswerStarts();

 private:
  using Clock = std::chrono::steady_clock;
  // A connection whose request is still coming in.
  struct TReading {
    socket_t sock;
    std::string client;
    std::string bytes;
    Clock::time_point deadline;   // of the whole request
    Clock::time_point idleUntil;  // of the wait for the next byte
  };
  // Runs on the accept loop: takes the connection in (or refuses it) and returns at once.
  bool process_and_close_socket(socket_t sock) override;
  void ReadLoop();
  // Reads what a connection has; false when it ended or its request is complete (handed on).
  bool ReadSome(TReading& r);
  void Answer(socket_t sock, const std::string& client, std::string request);
  // Takes a connection out of the books and closes it.
  void Release(socket_t sock, const std::string& client);
  void StartReader();   // caller holds lock_
  void StopReader();

  struct TAddressUse {
    size_t open = 0;
    bool refusalLogged = false;
  };
  const TWebLimits limits_;
  mutable std::mutex lock_;
  std::set<socket_t> open_;
  std::map<std::string, TAddressUse> perAddress_;
  std::vector<TReading> inbox_;  // accepted, not yet taken by the reader
  bool closing_ = false;
  bool readerStop_ = false;
  int wake_[2] = {-1, -1};  // pipe that wakes the reader
  std::thread reader_;
  std::unique_ptr<httplib::ThreadPool> answers_;
};
