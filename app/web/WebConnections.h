#pragma once
// The HTTP server's connection handling: one request per connection, a time limit for reading
// the request and another for the answer (a client that sends slowly cannot hold a worker),
// enough workers for many such clients, and a stop that closes open connections at once.
// Range requests are answered with the whole file.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>

class TWebHttpServer : public httplib::Server {
 public:
  static constexpr size_t kWorkers = 32;
  static constexpr std::chrono::milliseconds kRequestTime{4000};  // request line, headers, body
  static constexpr std::chrono::milliseconds kAnswerTime{30000};

  TWebHttpServer();
  ~TWebHttpServer() override;

  // Ends every open connection and refuses new ones; call before stop().
  void CloseConnections();
  // Number of connections being served (tests).
  size_t OpenConnections() const;
  // Runs one request given as bytes through the routes and returns the bytes written back
  // (only on a server that is not listening).
  std::string ServeBytes(const std::string& request);
  // Called by a route once the request is read: the answer gets its own time.
  static void AnswerStarts();

 private:
  bool process_and_close_socket(socket_t sock) override;

  mutable std::mutex lock_;
  std::set<socket_t> open_;
  bool closing_ = false;
};
