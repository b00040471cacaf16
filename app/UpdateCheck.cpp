// The online update check without windows.
#include "UpdateCheck.h"

#include "SysUtils.h"

#include <httplib.h>
#include <pugixml.hpp>

#include <chrono>
#include <cstdio>

std::string UpdateServer = "update.quorvix.org";

// Decides whether FetchFromUpdateServer uses plain http, so it must not say true for a foreign
// host. The port is cut off first, then only the host part is compared.
bool IsLoopbackServer(const std::string& hostPort) {
  std::string host = hostPort;
  // With "[::1]:8080" the bracket closes at index 4, so 3 characters from index 1 give "::1".
  if (!host.empty() && host[0] == '[') {
    host = host.substr(1, host.find(']') == std::string::npos ? std::string::npos : host.find(']') - 1);
  } else if (host.find(':') != std::string::npos && host.find(':') == host.rfind(':')) {
    // Just one colon means "host:port". A bare "::1" has more than one and stays whole.
    host = host.substr(0, host.find(':'));
  }
  host = LowerCase(host);
  if (host == "localhost" || host == "::1") return true;
  // 127.a.b.c with numbers only.
  unsigned a = 0, b = 0, c = 0, d = 0;
  char extra = 0;
  // The extra %c catches text behind the fourth number: "127.0.0.1.example.org" fills five fields,
  // not four, and is no loopback host.
  return std::sscanf(host.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &extra) == 4 && a == 127 && b < 256 && c < 256 &&
         d < 256;
}

TFetchResult FetchFromUpdateServer(const std::string& server, const std::string& path, size_t maxBytes,
                                   int timeoutSeconds) {
  TFetchResult r;
  const std::string origin = (IsLoopbackServer(server) ? "http://" : "https://") + server;
  try {
    httplib::Client cli(origin);
    cli.set_connection_timeout(timeoutSeconds);
    cli.set_read_timeout(timeoutSeconds);
    cli.set_write_timeout(timeoutSeconds);
    // A redirect is not followed, so it ends as a status error below.
    cli.set_follow_location(false);
    cli.enable_server_certificate_verification(true);
    // The three timeouts above apply to single steps of the connection. This deadline limits the
    // whole transfer and is tested whenever a piece of the body arrives.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    bool tooLarge = false, tooSlow = false;
    std::string body;
    auto res = cli.Get(path, httplib::Headers{{"Cache-Control", "no-cache"}},
                       [&](const char* data, size_t n) {
                         // Tested before appending, so body never grows beyond maxBytes; a reply
                         // of exactly that size still passes.
                         if (body.size() + n > maxBytes) {
                           tooLarge = true;
                           return false;
                         }
                         if (std::chrono::steady_clock::now() > deadline) {
                           tooSlow = true;
                           return false;
                         }
                         body.append(data, n);
                         return true;
                       });
    // Stopping the receiver also makes res a failure, so the two flags must be asked first or
    // their reason would be lost.
    if (tooLarge) {
      r.Error = "Antwort zu groß";
    } else if (tooSlow) {
      r.Error = "Zeitüberschreitung";
    } else if (!res) {
      r.Error = httplib::to_string(res.error());
    } else if (res->status != 200) {
      r.Error = "Status:" + std::to_string(res->status);
    } else {
      r.Ok = true;
      r.Body = std::move(body);
    }
  } catch (const std::exception& e) {
    r.Error = e.what();
  }
  return r;
}

std::string OnlineVersionFromInstallXml(const std::string& xml) {
  pugi::xml_document doc;
  if (!doc.load_buffer(xml.data(), xml.size())) return {};
  for (pugi::xml_node entry : doc.child("Install_Data").children()) {
    // Only the name from the XML is lowered, so kProgramFileName itself has to be lower case.
    if (LowerCase(Trim(entry.child("Filename").child_value())) == kProgramFileName)
      return entry.child("FileVersion").child_value();
  }
  return {};
}

bool UsableVersionText(const std::string& text) {
  return !text.empty() && text.size() <= 12 && text.find("not") == std::string::npos;
}

// On false, parts may already hold the numbers read before the bad one. "2.7.6" gives {2, 7, 6,
// 0}.
bool ParseVersion(const std::string& text, std::array<int64_t, 4>& parts) {
  parts = {0, 0, 0, 0};
  const char sep = text.find(',') != std::string::npos ? ',' : '.';
  size_t start = 0;
  for (size_t i = 0; i < 4; ++i) {
    const size_t end = text.find(sep, start);
    const std::string part = Trim(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    int64_t v = 0;
    if (!TryStrToInt64(part, v) || v < 0) return false;
    parts[i] = v;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
  return true;  // parts behind the fourth are not compared
}

// Numbers are compared, not text, so 2.10 is above 2.9.
int CompareVersions(const std::array<int64_t, 4>& a, const std::array<int64_t, 4>& b) {
  for (size_t i = 0; i < 4; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}
