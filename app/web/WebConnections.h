#pragma once
// The HTTP server's connection handling: one request per connection, a time limit for reading
// the request, a shorter one for each wait on the next request byte (an idle connection ends
// early) and another for the answer; at most a few connections per client address are served
// at once, so slow clients from one address cannot hold the workers; a stop closes open
// connections at once. Range requests are answered with the whole file.
#include "WebServer.h"

#include <httplib.h>

#include <map>
#include <mutex>
#include <set>
#include <string>

class TWebHttpServer : public httplib::Server {
 public:
  explicit TWebHttpServer(const TWebLimits& limits = {});
  ~TWebHttpServer() override;

  // Ends every open connection and refuses new ones; call before stop().
  void CloseConnections();
  // Number of connections being served.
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
  bool process_and_close_socket(socket_t sock) override;

  struct TAddressUse {
    size_t open = 0;
    bool refusalLogged = false;
  };
  const TWebLimits limits_;
  mutable std::mutex lock_;
  std::set<socket_t> open_;
  std::map<std::string, TAddressUse> perAddress_;
  bool closing_ = false;
};
