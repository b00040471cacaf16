/*
 * Serves a small status page and its chart image over HTTP and turns the page's form posts into
 * application commands. UpdateWebPage writes new files under TEMP_ names, and the next request
 * that reaches the file step renames them into place before it opens its file. StartServer binds
 * and runs the accept loop on a thread of its own; StopServer ends that loop and joins the thread.
 * A request passes the Host and body length checks, then the form parser, the origin check and the
 * path checks. Commands reach OnCommand through PostToMain and a weak pointer, and lock_ covers
 * the rename and open steps.
 */
#include "WebServer.h"

#include "DateTime.h"
#include "HostServices.h"
#include "IniFile.h"
#include "Log.h"
#include "platform/QXChart.h"
#include "SysUtils.h"
#include "WebConnections.h"
#include "text/Markup.h"

#include <QBuffer>
#include <QByteArray>
#include <QPixmap>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxBody = 16 * 1024;       // form bodies are a few bytes
constexpr size_t kMaxLoggedBody = 256;
constexpr int kMaxChannel = 10;

// Returns -1 for a character that is no hex digit, which FormDecode uses to tell a real escape
// from a stray percent sign.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes one name or value of a URL-encoded form: "a%2Bb+c" becomes "a+b c". A percent sign
// without two hex digits after it stays as it is, so malformed input never fails and never reads
// past the end.
std::string FormDecode(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
      // For "%41" this gives 4 * 16 + 1 = 65, the letter A; the loop then skips both digits.
      out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

bool StartsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }

// Printable form of bytes from the network for the log.
std::string LogSafe(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size() && i < kMaxLoggedBody; ++i) {
    // Without the cast, bytes from 0x80 up could be negative and count as control characters; this
    // way UTF-8 text reaches the log unchanged. Line breaks become dots, so one request cannot
    // start a new log line.
    const unsigned char c = static_cast<unsigned char>(s[i]);
    out += (c < 0x20 || c == 0x7F) ? '.' : static_cast<char>(c);
  }
  if (s.size() > kMaxLoggedBody) out += "...";
  return out;
}

// Host (lower case, IPv6 without brackets) and port of an "http://host[:port]..." URL; false for
// anything else.
bool HttpHostAndPort(const std::string& url, std::string& host, int& port) {
  const std::string scheme = "http://";
  if (!StartsText(scheme, url)) return false;
  const size_t end = url.find_first_of("/?#", scheme.size());
  const std::string auth = url.substr(scheme.size(), end == std::string::npos ? std::string::npos : end - scheme.size());
  // A part with '@' carries user information before the host; it is refused rather than taken
  // apart, so the caller compares a plain host or nothing.
  if (auth.empty() || auth.find('@') != std::string::npos) return false;
  size_t colon;
  if (auth[0] == '[') {
    const size_t close = auth.find(']');
    if (close == std::string::npos) return false;
    host = auth.substr(1, close - 1);
    // For "[::1]:8080" the bracket closes at 4 and colon becomes 5. With nothing after the
    // bracket, colon equals the length and the port block below is skipped.
    colon = close + 1;
    if (colon < auth.size() && auth[colon] != ':') return false;
  } else {
    // Without a colon this is npos, which makes substr take the whole text and also fails the
    // "colon < size" test below, leaving port 80.
    colon = auth.find(':');
    host = auth.substr(0, colon);
  }
  if (host.empty()) return false;
  port = 80;
  if (colon < auth.size()) {
    const std::string digits = auth.substr(colon + 1);
    // Five digits at most keep std::stoi from overflowing; a value such as 99999 gets through here
    // and fails the range test at the end.
    if (digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
    if (!digits.empty()) port = std::stoi(digits);
  }
  host = LowerCase(host);
  return port > 0 && port <= 65535;
}

// True when url is an http URL of the address and port a request came in on.
bool NamesServer(const std::string& url, std::string local, int localPort) {
  std::string host;
  int port = 0;
  // A URL without a port counts as port 80, so it matches only a server on that port. An Origin of
  // "null" or an https URL fails already in HttpHostAndPort.
  if (!HttpHostAndPort(Trim(url), host, port) || port != localPort) return false;
  local = LowerCase(local);
  if (StartsWith(local, "::ffff:") && local.find('.') != std::string::npos) local.erase(0, 7);
  if (host == local) return true;
  // The name localhost counts only when the connection itself came in over a loopback address.
  return host == "localhost" && (StartsWith(local, "127.") || local == "::1");
}

}  // namespace

// Decides whether a Host header names this server: the address the connection arrived on, the
// bound address, localhost over loopback, or one of the machine's names. The comparison ignores
// case, and a port is checked for its form only, not against the server's port.
bool WebHostAllowed(const std::string& host, const std::string& localAddr, const std::string& boundIP,
                    const std::vector<std::string>& hostNames) {
  const std::string h = LowerCase(Trim(host));
  // A request without a Host header is let through, as HTTP/1.0 clients may leave it out.
  if (h.empty()) return true;
  std::string name;
  size_t rest;
  if (h[0] == '[') {
    rest = h.find(']');
    if (rest == std::string::npos) return false;
    name = h.substr(1, rest - 1);
    ++rest;
  } else {
    rest = h.find(':');
    name = h.substr(0, rest);
  }
  if (rest < h.size()) {
    // The text still includes the colon, so lengths 2 to 6 mean one to five digits: ":8080" has
    // length 5, while a bare ":" is refused.
    const std::string digits = h.substr(rest);
    if (digits[0] != ':' || digits.size() < 2 || digits.size() > 6 ||
        !std::all_of(digits.begin() + 1, digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
  }
  if (!name.empty() && name.back() == '.') name.pop_back();  // "localhost." is "localhost"
  if (name.empty()) return false;
  const auto plain = [](std::string a) {
    a = LowerCase(a);
    if (StartsWith(a, "::ffff:") && a.find('.') != std::string::npos) a.erase(0, 7);
    return a;
  };
  const std::string local = plain(localAddr);
  if (name == local) return true;
  const std::string bound = plain(boundIP);
  // The wildcard addresses mean "every interface" and identify no host, so they must not match a
  // Host header that repeats them.
  if (!bound.empty() && bound != "0.0.0.0" && bound != "::" && name == bound) return true;
  if (name == "localhost") return StartsWith(local, "127.") || local == "::1";
  return std::any_of(hostNames.begin(), hostNames.end(),
                     [&](const std::string& n) { return !n.empty() && LowerCase(n) == name; });
}

std::vector<std::string> LocalHostNames() {
  std::vector<std::string> out;
  // The buffer is zeroed and its last byte is withheld from gethostname, so the text is terminated
  // even if a long name is cut.
  char buf[256] = {};
  if (::gethostname(buf, sizeof buf - 1) != 0 || !buf[0]) return out;
  const std::string full = LowerCase(buf);
  out.push_back(full);
  // For a machine named "pc.lan" the list becomes "pc.lan", "pc" and "pc.local"; the last is the
  // form used by multicast DNS.
  const std::string first = full.substr(0, full.find('.'));
  if (first != full) out.push_back(first);
  if (first != "localhost") out.push_back(first + ".local");
  return out;
}

// Origin decides alone when it is present, and Referer is looked at only without it. A request
// with neither header is accepted, so clients that are not browsers can send commands.
bool WebCommandOriginAllowed(const std::string& origin, const std::string& referer, const std::string& localAddr,
                             int localPort) {
  if (!origin.empty()) return NamesServer(origin, localAddr, localPort);
  if (!referer.empty()) return NamesServer(referer, localAddr, localPort);
  return true;
}

// Splits at '&' and '=' before decoding, so an encoded "%26" or "%3D" inside a value does not
// separate anything. "a=1&&b" gives ("a","1") and ("b",""): empty parts are dropped and do not
// count towards maxParams, and a name without '=' gets an empty value.
std::vector<std::pair<std::string, std::string>> ParseFormParams(const std::string& body, size_t maxParams) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t pos = 0;
  while (pos <= body.size() && out.size() < maxParams) {
    size_t amp = body.find('&', pos);
    if (amp == std::string::npos) amp = body.size();
    const std::string part = body.substr(pos, amp - pos);
    if (!part.empty()) {
      const size_t eq = part.find('=');
      if (eq == std::string::npos) out.emplace_back(FormDecode(part), std::string());
      else out.emplace_back(FormDecode(part.substr(0, eq)), FormDecode(part.substr(eq + 1)));
    }
    // When the last part ended at the end of the body, pos is now one past its size, which ends
    // the loop.
    pos = amp + 1;
  }
  return out;
}

// Works on all or nothing: a malformed channel value returns false and leaves out empty, even if
// other parameters were good. Unknown names are ignored. The resulting order is fixed as channel,
// start, stop, whatever the order in the form.
bool WebCommandsFromForm(const std::string& body, std::vector<TWebserverCommand>& out) {
  out.clear();
  const auto params = ParseFormParams(body);
  std::vector<TWebserverCommand> cmds;
  bool start = false, stop = false;
  for (const auto& [name, value] : params) {
    if (name == "SelectChannel" || StartsWith(name, "SelectChannel_")) {
      const std::string v = Trim(value);
      // Two digits at most: "08" is channel 8, "0" and "11" are logged and ignored further down,
      // while "100" or "x" rejects the whole form.
      if (v.empty() || v.size() > 2 || !std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
      const int n = std::stoi(v);
      if (n >= 1 && n <= kMaxChannel) {
        // Start and stop are added only after the loop, so cmds is empty here until the first
        // valid channel; later channels in the same form have no effect.
        if (cmds.empty()) cmds.push_back({n, "SetChannel"});
      } else {
        SiCommon->LogWarning("Webserver : Kanal außerhalb 1..10 ignoriert: " + v);
      }
    } else if (name == "START_RECORDING") {
      start = true;
    } else if (name == "STOP_RECORDING") {
      stop = true;
    }
  }
  if (start) cmds.push_back({-1, "START_RECORDING"});
  if (stop) cmds.push_back({-1, "STOP_RECORDING"});
  out = std::move(cmds);
  return true;
}

// Maps a URL path to a file name under root by its text alone; an empty result means refused. It
// does not look at the disk, so links are left to WebFileInsideRoot.
std::string ResolveWebPath(const std::string& root, const std::string& docPath) {
  std::string p = docPath;
  if (p == "/" || p == "/PageResult") p = "/index.html";
  if (p.empty() || p[0] != '/' || p.size() > 1024) return {};
  for (char c : p)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '\\' || c == ':') return {};
  size_t pos = 1;
  while (pos <= p.size()) {
    size_t slash = p.find('/', pos);
    if (slash == std::string::npos) slash = p.size();
    const std::string seg = p.substr(pos, slash - pos);
    // Refuses empty and dot segments. For "/a/" the loop runs once more with pos equal to the
    // length 3 and finds an empty segment, so a trailing slash is refused like a double one.
    if (seg.empty() || seg == "." || seg == "..") return {};
    pos = slash + 1;
  }
  return root + p;
}

// Compares the paths after canonical has resolved links and dots, so a link inside root that leads
// elsewhere is turned down. A missing file makes canonical fail and gives false too.
bool WebFileInsideRoot(const std::string& root, const std::string& path) {
  std::error_code ec;
  const fs::path realRoot = fs::canonical(root, ec);
  if (ec) return false;
  const fs::path real = fs::canonical(path, ec);
  if (ec || !fs::is_regular_file(real, ec)) return false;
  // The comparison goes by path component, not by character, so a sibling such as "/x/WebServer2"
  // does not pass as part of "/x/WebServer".
  auto r = realRoot.begin();
  auto f = real.begin();
  for (; r != realRoot.end(); ++r, ++f)
    if (f == real.end() || *r != *f) return false;
  return f != real.end();
}

// Chooses the type from the file extension in any letter case; an unknown or absent extension is
// sent as plain bytes.
std::string WebContentType(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".html" || ext == ".htm") return "text/html; charset=utf-8";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".png") return "image/png";
  if (ext == ".gif") return "image/gif";
  if (ext == ".css") return "text/css";
  if (ext == ".js") return "text/javascript";
  if (ext == ".txt") return "text/plain; charset=utf-8";
  if (ext == ".ico") return "image/x-icon";
  if (ext == ".svg") return "image/svg+xml";
  return "application/octet-stream";
}

// Builds the status page. The form has no action, so a browser posts it back to the page's own
// address, and its button names must stay those that WebCommandsFromForm recognises. Pressing
// channel 3, for example, sends "SelectChannel_3=3".
std::string BuildIndexHtml(const TWebPageInfo& info, int refreshSeconds, bool withImage) {
  const std::string nl = "\r\n";
  const std::string refresh = std::to_string(refreshSeconds);
  std::string h;
  h += "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\">" + nl;
  h += "<html><head><title>Quorvix Webserver</title>" + nl;
  h += "<meta http-equiv=\"refresh\" content=\"" + refresh + "\">" + nl;
  h += "</head>" + nl + "<body>" + nl;
  h += "<table border=0 cellSpacing=2 summary=Header cellPadding=0 width=\"100%\" bgColor=#aaaaff>" + nl;
  h += "  <tr>" + nl;
  h += "     <td vAlign=top align=left><b><font size=+2 face=VERDANA,ARIAL,HELVETICA>Quorvix Webserver</font></b></td>" + nl;
  h += "     <td align=right>" + nl;
  h += "<form  method=\"post\" accept-charset=\"ISO-8859-1\">";
  if (info.RecordButtons) {
    h += "  <input value=START type=submit name=START_RECORDING>" + nl;
    h += "  <input value=STOP type=submit name=STOP_RECORDING> &nbsp;&nbsp;";
  }
  h += "  Channel :" + nl;
  for (int k = 1; k <= 8; ++k) {
    const std::string d = std::to_string(k);
    h += "  <input value=" + d + " type=submit name=SelectChannel_" + d + "> " + nl;
  }
  h += "</form></td>" + nl + "   </tr>" + nl + "   <tr>" + nl;
  // The device name is the one free text on the page and goes through HtmlEscape, so markup
  // characters in it cannot break the table.
  const std::string device = info.DeviceName.empty() ? "No Device selected" : info.DeviceName;
  h += "     <td>Device : " + HtmlEscape(device) + " <br>Channel : " + std::to_string(info.Channel) + "</td>" + nl;
  h += "     <td align=right>Site generated : " + FormatDateTime(FormatSettings().LongTimeFormat, info.Time) +
       "<br>Auto Refresh Cycle : " + refresh + " </td> " + nl;
  h += "   </tr>" + nl + "</table>";
  if (withImage) {
    // The relative name must match the chart file that SwapGeneratedFiles puts in place.
    h += "<img alt=\"actual Quorvix Chart\" src=\"mychart.jpg\">" + nl;
  } else {
    for (const char* line : {"<font face=\"VERDANA,ARIAL,HELVETICA\"><br>", "<b>Problem :</b> <br>",
                             "Actually there are no charts available.<br>", "<br>", "<b>Solution : </b><br>",
                             "Please start a recording in Quorvix or load a file. <br>", "<br></font>"})
      h += std::string(line) + nl;
  }
  h += "</body></html>";
  return h;
}

std::vector<std::string> GetLocalIPList() {
  std::vector<std::string> out;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) list = nullptr;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    // An interface may have no address at all, so the pointer is checked before the family is
    // read.
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
    char buf[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
    if (!::inet_ntop(AF_INET, &in->sin_addr, buf, sizeof buf)) continue;
    const std::string ip = buf;
    if (StartsWith(ip, "127.")) continue;
    if (std::find(out.begin(), out.end(), ip) == out.end()) out.push_back(ip);
  }
  if (list) ::freeifaddrs(list);
  out.push_back("127.0.0.1");
  return out;
}

// ---- server

struct TQX_HTTP_Server::Impl {
  // Set from a successful StartServer until StopServer; both use it to tell whether there is a
  // server.
  std::unique_ptr<TWebHttpServer> server;
  std::thread listener;
  // Turned true by the listener thread when the accept loop returns, which is what StopServer
  // waits for.
  std::atomic<bool> listenerDone{true};

  static void CommandGet(TQX_HTTP_Server& self, std::weak_ptr<std::function<void(const TWebserverCommand&)>> sink,
                         const httplib::Request& req, httplib::Response& res);
  static void AddRoutes(TQX_HTTP_Server& self, TWebHttpServer& srv);
};

// Creates the web folder and writes a first page without a chart, so requests are answered before
// UpdateWebPage has run. Failures are logged and do not stop construction.
TQX_HTTP_Server::TQX_HTTP_Server(const std::string& userRootPath, const TWebPageInfo& firstPage)
    : impl_(std::make_unique<Impl>()),
      sink_(std::make_shared<std::function<void(const TWebserverCommand&)>>()) {
  RootPath = userRootPath + "/WebServer";
  LastPageUpdate = HostNow();
  std::error_code ec;
  fs::create_directories(RootPath, ec);
  if (ec) SiCommon->LogError("Webserver : Verzeichnis kann nicht angelegt werden: " + RootPath);
  TWebPageInfo info = firstPage;
  if (info.Time == 0) info.Time = LastPageUpdate;
  if (!SaveTextFile(RootPath + "/index.html", BuildIndexHtml(info, RefreshSeconds, false)))
    SiCommon->LogError("Webserver : Kann HTML nicht speichern -> " + RootPath + "/index.html");
}

// The server stops first, since its handlers refer to this object. Dropping sink_ afterwards makes
// commands that are still queued find an expired pointer and do nothing.
TQX_HTTP_Server::~TQX_HTTP_Server() {
  StopServer();
  sink_.reset();
}

bool TQX_HTTP_Server::SaveTextFile(const std::string& path, const std::string& text) { return WriteFileAtomic(path, text); }

// Binds, starts the listener thread and returns true once the server is set up. If a server
// already exists, changed settings are not applied and the current state is returned; a failed
// bind is logged and shown, and leaves no server behind.
bool TQX_HTTP_Server::StartServer() {
  if (impl_->server) return running_;
  *sink_ = OnCommand;
  const std::string ip = BoundIP.empty() ? std::string("127.0.0.1") : BoundIP;

  auto srv = std::make_unique<TWebHttpServer>(Limits);
  // Address reuse only for restarts (TIME_WAIT); no second listener may share the port.
  srv->set_socket_options([](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  Impl::AddRoutes(*this, *srv);

  int port = BoundPort;
  // Cleared so that a port outside the valid range, which makes no system call, is not reported
  // with the reason of some earlier error.
  errno = 0;
  bool bound = false;
  // Port 0 lets the system pick a free port; the number chosen ends up in actualPort_, while
  // BoundPort stays 0.
  if (port == 0) {
    port = srv->bind_to_any_port(ip);
    bound = port > 0;
  } else if (port > 0 && port <= 65535) {
    bound = srv->bind_to_port(ip, port);
  }
  if (!bound) {
    // Saved at once, because building the message may change errno.
    const int err = errno;
    const std::string cls = "ESocketError";
    std::string msg = "Could not bind socket " + ip + ":" + std::to_string(BoundPort);
    if (err != 0) msg += ". " + std::string(std::strerror(err));
    SiCommon->LogError(Format("WebServer : Exception %s in Activate. Error is:\"%s\".", {cls, msg}));
    ShowMessage(Format("Exception %s in Activate. Error is:\"%s\".", {cls, msg}));
    return false;
  }

  srv->WidenListenQueue();
  impl_->server = std::move(srv);
  // Must be set before the thread starts; set later, it could overwrite the thread's own true and
  // leave StopServer waiting for a loop that has already ended.
  impl_->listenerDone = false;
  // The thread works with this raw pointer, which stays valid because StopServer joins the thread
  // before it destroys the server.
  httplib::Server* s = impl_->server.get();
  impl_->listener = std::thread([this, s] {
    s->listen_after_bind();
    impl_->listenerDone = true;
  });
  // Wait until the accept loop runs, so that a stop right after the start is not lost.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!s->is_running() && !impl_->listenerDone && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  actualPort_ = port;
  running_ = true;
  SiCommon->LogMessage("WebServer : HTTP Server gestartet!");
  return true;
}

// Does nothing without a server, so it can be called repeatedly, as the destructor may do after an
// explicit stop.
void TQX_HTTP_Server::StopServer() {
  if (!impl_->server) return;
  // Open connections end at once; stop() only acts once the accept loop runs, so it is
  // repeated until the loop has ended.
  impl_->server->CloseConnections();
  while (!impl_->listenerDone) {
    impl_->server->stop();
    if (!impl_->listenerDone) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (impl_->listener.joinable()) impl_->listener.join();
  impl_->server.reset();
  running_ = false;
  actualPort_ = 0;
  SiCommon->LogMessage("WebServer : HTTP Server gestoppt!");
}

size_t TQX_HTTP_Server::OpenConnections() const { return impl_->server ? impl_->server->OpenConnections() : 0; }

void TQX_HTTP_Server::Impl::AddRoutes(TQX_HTTP_Server& self, TWebHttpServer& srv) {
  srv.set_payload_max_length(kMaxBody);
  // A Host that names neither this server nor this machine (a foreign name rebound to it) is
  // refused before anything is read or served. A body without a stated length would be read
  // until the client closes: refused before reading.
  srv.set_pre_routing_handler([bound = self.BoundIP, names = LocalHostNames()](const httplib::Request& req,
                                                                              httplib::Response& res) {
    // bound and names are copies taken when the routes were added, so a later change of BoundIP
    // needs a restart to count here. Two Host headers are refused because it would be unclear
    // which one applies.
    if (req.get_header_value_count("Host") > 1 ||
        !WebHostAllowed(req.get_header_value("Host"), req.local_addr, bound, names)) {
      SiCommon->LogWarning(">>> Webserver : fremder Host abgewiesen: \"" + LogSafe(req.get_header_value("Host")) + "\"");
      res.status = 421;
      res.set_content("Misdirected Request", "text/plain");
      return httplib::Server::HandlerResponse::Handled;
    }
    const bool body = req.method == "POST" || req.method == "PUT" || req.method == "PATCH" ||
                      req.method == "DELETE" || req.method == "PRI";
    // Any Transfer-Encoding is refused as well, even beside a Content-Length, so a body is read
    // only by its stated length.
    if (!body || (req.has_header("Content-Length") && !req.has_header("Transfer-Encoding")))
      return httplib::Server::HandlerResponse::Unhandled;
    SiCommon->LogWarning(">>> Webserver : " + LogSafe(req.method) + " ohne Content-Length abgewiesen");
    res.status = 411;
    res.set_content("Length Required", "text/plain");
    return httplib::Server::HandlerResponse::Handled;
  });
  srv.set_read_timeout(2, 0);
  srv.set_write_timeout(5, 0);
  // The routes hold the sink weakly; a strong pointer would keep the callback alive after the
  // destructor has dropped it.
  std::weak_ptr<std::function<void(const TWebserverCommand&)>> sink = self.sink_;
  auto handler = [&self, sink](const httplib::Request& req, httplib::Response& res) {
    TWebHttpServer::AnswerStarts();
    Impl::CommandGet(self, sink, req, res);
  };
  // Both methods share one handler for every path; CommandGet sorts out paths and commands itself.
  srv.Get(".*", handler);
  srv.Post(".*", handler);
  srv.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
    std::string what = "unbekannt";
    try {
      // Rethrowing is the way to reach the text of a stored exception. It goes to the log only;
      // the client gets a fixed answer.
      if (ep) std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    SiCommon->LogError("Webserver : Fehler bei " + LogSafe(req.path) + ": " + what);
    res.status = 500;
    res.set_content("Internal Server Error", "text/plain");
  });
}

// Sends the request through the same routes on a temporary server that is never bound. Files and
// commands are the real ones, so a posted command still reaches OnCommand.
std::string TQX_HTTP_Server::ServeRequestBytes(const std::string& request) {
  *sink_ = OnCommand;
  TWebHttpServer srv;
  Impl::AddRoutes(*this, srv);
  return srv.ServeBytes(request);
}

void TQX_HTTP_Server::SwapGeneratedFiles() {
  // Caller holds lock_. rename() replaces the target in one step, so a reader sees the old
  // file or the new one, never a partly written one.
  const struct {
    const char* temp;
    const char* target;
    const char* log;
  } pairs[] = {{"TEMP_index.html", "index.html", ">>> Webserver : Datei umkopieren (TEMP_index -> index)"},
               {"TEMP_mychart.jpg", "mychart.jpg", ">>> Webserver : Datei umkopieren (TEMP_mychart -> mychart)"}};
  for (const auto& p : pairs) {
    const fs::path temp = fs::path(RootPath) / p.temp;
    std::error_code ec;
    // Looks at the entry itself without following a link, so a link under the temporary name is
    // left alone. A missing file, the usual case between page updates, is skipped without a log
    // entry.
    if (!fs::is_regular_file(fs::symlink_status(temp, ec))) continue;
    fs::rename(temp, fs::path(RootPath) / p.target, ec);
    // After a failed rename the old target remains in use and the next request tries again.
    if (ec) SiCommon->LogWarning(std::string(">>> Webserver : ") + p.temp + " bleibt liegen: " + ec.message());
    else SiCommon->LogMessage(p.log);
  }
}

// Answers one GET or POST: commands are parsed, checked and posted first, then the file is served.
// A command is therefore carried out even if the path is later refused or the file is missing.
void TQX_HTTP_Server::Impl::CommandGet(TQX_HTTP_Server& self,
                                       std::weak_ptr<std::function<void(const TWebserverCommand&)>> sink,
                                       const httplib::Request& req, httplib::Response& res) {
  // Only the URL-encoded body of a POST carries commands.
  std::string form;
  if (req.method == "POST" && StartsWith(req.get_header_value("Content-Type"), "application/x-www-form-urlencoded"))
    form = req.body;
  SiCommon->LogMessage(">>> Webserver : " + LogSafe(form));

  std::vector<TWebserverCommand> cmds;
  if (!WebCommandsFromForm(form, cmds)) {
    SiCommon->LogWarning(">>> Webserver : ungültige Kanalangabe, Anforderung abgewiesen");
    res.status = 400;
    res.set_content("Bad Request", "text/plain");
    return;
  }
  // The origin check applies only when there are commands, so pages elsewhere may still link to
  // the page or image.
  if (!cmds.empty() &&
      !WebCommandOriginAllowed(req.get_header_value("Origin"), req.get_header_value("Referer"), req.local_addr,
                               req.local_port)) {
    SiCommon->LogWarning(">>> Webserver : Befehl von fremder Seite abgewiesen (Origin \"" +
                         LogSafe(req.get_header_value("Origin")) + "\", Referer \"" +
                         LogSafe(req.get_header_value("Referer")) + "\")");
    res.status = 403;
    res.set_content("Forbidden", "text/plain");
    return;
  }
  for (const TWebserverCommand& c : cmds) {
    // The lambda owns copies of the command and the weak pointer, so it can run after this request
    // has ended.
    Host().PostToMain([sink, c] {
      if (auto f = sink.lock(); f && *f) (*f)(c);
    });
  }

  const std::string file = ResolveWebPath(self.RootPath, req.path);
  if (file.empty()) {
    SiCommon->LogWarning(">>> Webserver : Pfad abgewiesen: " + LogSafe(req.path));
    res.status = 403;
    res.set_content("Forbidden", "text/plain");
    return;
  }

  std::shared_ptr<std::ifstream> in;
  size_t size = 0;
  {
    // Swap, check, open and size form one step under the lock; otherwise another request could
    // rename a new file into place between them, and the size would belong to a different file
    // than the stream.
    std::lock_guard<std::mutex> g(self.lock_);
    self.SwapGeneratedFiles();
    if (WebFileInsideRoot(self.RootPath, file)) {
      auto f = std::make_shared<std::ifstream>(file, std::ios::binary);
      std::error_code ec;
      const auto n = fs::file_size(file, ec);
      if (*f && !ec) {
        SiCommon->LogMessage(">>> Webserver : Anforderung : " + file);
        in = std::move(f);
        size = static_cast<size_t>(n);
      }
    }
  }
  // A file that is missing, lies outside the root or cannot be opened gets the same answer.
  if (!in) {
    res.status = 404;
    res.set_content("Not Found", "text/plain");
    return;
  }
  // The open stream keeps the file's contents even when a later swap replaces its name.
  res.set_content_provider(size, WebContentType(file),
                           [in, size](size_t offset, size_t length, httplib::DataSink& sink) {
                             if (offset >= size) return false;
                             char buf[64 * 1024];
                             // Sends at most 64 KiB per call, and the library calls again with the
                             // next offset: a file of 150000 bytes goes out as 65536, 65536 and
                             // 18928.
                             const size_t want = std::min({length, sizeof buf, size - offset});
                             in->seekg(static_cast<std::streamoff>(offset));
                             in->read(buf, static_cast<std::streamsize>(want));
                             const std::streamsize got = in->gcount();
                             // Returning false ends the transfer, for example when the file can no
                             // longer be read to its announced size.
                             if (got <= 0) return false;
                             return sink.write(buf, static_cast<size_t>(got));
                           });
}

bool TQX_HTTP_Server::PageUpdateDue(TDateTime now) const {
  // TDateTime counts days, hence the factor 86400. The small addend keeps a difference of exactly
  // 10 seconds from being cut to 9 by rounding error. A clock set back before the last update also
  // makes the page due.
  const double seconds = std::trunc((now - LastPageUpdate) * 86400.0 + 1e-6);
  return seconds >= PageUpdateInterval || now < LastPageUpdate;
}

// Writes the page and chart under their TEMP_ names only; visitors see them after the next request
// has swapped them in. Must run on the GUI thread because it uses QPixmap. Without a Chart it
// returns before touching LastPageUpdate, so the update stays due.
void TQX_HTTP_Server::UpdateWebPage(const TWebPageInfo& info) {
  if (!Chart) return;
  SiCommon->LogMessage(">>> WEBSEITE NEU GENERIERT <<<");
  TWebPageInfo page = info;
  if (page.Time == 0) page.Time = HostNow();
  if (SaveTextFile(RootPath + "/TEMP_index.html", BuildIndexHtml(page, RefreshSeconds, true)))
    SiCommon->LogMessage(">>> WEBSEITE index.html saved !");
  else
    SiCommon->LogWarning("Webserver : Kann HTML nicht speichern -> Datei durch Webserver im Zugriff");

  bool saved = false;
  const QPixmap pix = Chart->toPixmap(ImageWidth, ImageHeight);
  if (!pix.isNull()) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // JPEG has no transparency, so the image is converted to a format without an alpha channel
    // before it is encoded in memory.
    if (pix.toImage().convertToFormat(QImage::Format_RGB32).save(&buf, "JPG", 95))
      saved = WriteFileAtomic(RootPath + "/TEMP_mychart.jpg", std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
  }
  if (saved) SiCommon->LogMessage(">>> WEBSEITE mychart.jpg saved !");
  else SiCommon->LogWarning("Webserver : Kann Chart nicht speichern -> Datei durch Webserver im Zugriff");
  // Set even when saving failed, so the next attempt waits for the normal interval instead of
  // repeating at once.
  LastPageUpdate = HostNow();
}
