#pragma once
// The built-in HTTP server: serves the user root's "WebServer" folder, generates the page
// "index.html" with the chart image "mychart.jpg", and hands the page's commands (channel,
// start and stop of the recording) to the main thread. Requests run on the server's own
// connection threads; they never touch the program's state, they only post commands.
#include "ProgramSettings.h"
#include "Types.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class TQXChart;

// Window message of a web command (kept for the log and for callers that speak in messages).
constexpr unsigned WM_WEBSERVERCOMMAND = 0x1511;

// One command from the page, carried out on the main thread.
struct TWebserverCommand {
  int Channel = -1;     // 1..10 for "SetChannel", -1 for the other commands
  std::string Command;  // "SetChannel", "START_RECORDING" or "STOP_RECORDING"
};

// What the generated page shows.
struct TWebPageInfo {
  std::string DeviceName;  // empty: "No Device selected"
  int Channel = 1;         // 1-based
  TDateTime Time = 0;
  bool RecordButtons = true;  // START and STOP buttons
};

// Limits of the server's connections.
struct TWebLimits {
  size_t Workers = 32;                          // requests answered at once
  size_t Reading = 256;                         // connections still reading their request, in total
  size_t PerAddress = 8;                        // connections served at once per client address
  std::chrono::milliseconds RequestTime{4000};  // request line, headers, body
  std::chrono::milliseconds IdleTime{1000};     // longest wait for the next request byte
  std::chrono::milliseconds AnswerTime{30000};
};

// ---- request helpers (pure, any thread)

// name=value pairs of a URL-encoded form body ('+' and %XX decoded); at most maxParams pairs.
std::vector<std::pair<std::string, std::string>> ParseFormParams(const std::string& body, size_t maxParams = 64);
// The commands a form body carries, in the order channel, start, stop. False when a channel
// parameter is not a number (nothing may be posted then); a number outside 1..10 is dropped.
bool WebCommandsFromForm(const std::string& body, std::vector<TWebserverCommand>& out);
// The file a document path names inside root ("/" and "/PageResult" name "/index.html"), or
// empty when the path is refused: not absolute, with "." or ".." segments, backslashes or
// control characters. Symbolic links are checked when the file is opened.
std::string ResolveWebPath(const std::string& root, const std::string& docPath);
// True when path is an existing regular file whose real location lies inside root.
bool WebFileInsideRoot(const std::string& root, const std::string& path);
// True when a command may be carried out: the Origin, or else the Referer, names the address and
// port the request came in on ("localhost" counts for a loopback address); a request with
// neither (a script, not a browser page) is allowed.
bool WebCommandOriginAllowed(const std::string& origin, const std::string& referer, const std::string& localAddr,
                             int localPort);
// True when a request's Host header may be answered: it names the address the request came in
// on or the bound address, one of this machine's host names (hostNames), or "localhost" when
// that address is a loopback address; any port. A request without Host (a script) is answered.
// Any other name (a name rebound to this machine by a foreign page) is refused.
bool WebHostAllowed(const std::string& host, const std::string& localAddr, const std::string& boundIP,
                    const std::vector<std::string>& hostNames);
// This machine's host names: the system's host name, its first label and that with ".local".
std::vector<std::string> LocalHostNames();
// Content type by file extension.
std::string WebContentType(const std::string& path);
// The page text, with or without the chart image.
std::string BuildIndexHtml(const TWebPageInfo& info, int refreshSeconds, bool withImage);
// The address the server binds when none is chosen.
inline constexpr const char* kDefaultBoundIP = "127.0.0.1";
// The machine's IPv4 addresses as dotted text, then "127.0.0.1" (other loopback addresses left out).
std::vector<std::string> GetLocalIPList();

class TQX_HTTP_Server {
 public:
  // Creates RootPath (userRootPath + "/WebServer") when missing and writes the first page.
  explicit TQX_HTTP_Server(const std::string& userRootPath, const TWebPageInfo& firstPage = {});
  ~TQX_HTTP_Server();
  TQX_HTTP_Server(const TQX_HTTP_Server&) = delete;
  TQX_HTTP_Server& operator=(const TQX_HTTP_Server&) = delete;

  int RefreshSeconds = 15;
  std::string BoundIP = kDefaultBoundIP;  // empty binds to loopback
  int BoundPort = kWebserverStartPort;  // 0: any free port (see ActualPort)
  std::string RootPath;
  TQXChart* Chart = nullptr;  // not owned
  int ImageWidth = 800;
  int ImageHeight = 480;
  TDateTime LastPageUpdate = 0;
  int PageUpdateInterval = 5;  // seconds
  TWebLimits Limits;           // taken at the start

  // Carries out a command on the main thread (posted through Host().PostToMain). Set before start.
  std::function<void(const TWebserverCommand&)> OnCommand;

  // Binds BoundIP:BoundPort and serves; false (with a message) when the address cannot be bound.
  bool StartServer();
  // Stops serving: open connections are closed; returns once the connection threads have ended.
  void StopServer();
  // Answers one request given as bytes without a socket and returns the answer's bytes.
  std::string ServeRequestBytes(const std::string& request);
  bool Running() const { return running_; }
  // The port really bound (BoundPort, or the chosen one for 0); 0 when not running.
  int ActualPort() const { return actualPort_; }
  // Connections being served now.
  size_t OpenConnections() const;

  // Main thread: writes TEMP_index.html and TEMP_mychart.jpg and stamps LastPageUpdate.
  void UpdateWebPage(const TWebPageInfo& info);
  // True when at least PageUpdateInterval whole seconds have passed since LastPageUpdate.
  bool PageUpdateDue(TDateTime now) const;

  // Creates or replaces a file with text's bytes (through a temporary file, so never half written).
  static bool SaveTextFile(const std::string& path, const std::string& text);

 private:
  struct Impl;
  // Swaps waiting TEMP_ files in (under lock_).
  void SwapGeneratedFiles();
  friend struct Impl;

  std::unique_ptr<Impl> impl_;
  std::mutex lock_;
  std::atomic<bool> running_{false};
  std::atomic<int> actualPort_{0};
  // Keeps posted commands from reaching a server that no longer exists.
  std::shared_ptr<std::function<void(const TWebserverCommand&)>> sink_;
};
