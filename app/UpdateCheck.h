#pragma once
// The online update check without windows: fetching the update description (Install.xml),
// finding the program's version in it and comparing versions.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The update server ("host" or "host:port"); https, plain http only for a loopback host. Tests
// point it at a local server.
extern std::string UpdateServer;
constexpr const char* kUpdatePath = "/Update/Quorvix%20V2/Install.xml";
constexpr const char* kProgramFileName = "quorvix";
constexpr size_t kMaxInstallXmlBytes = 1024 * 1024;
constexpr int kUpdateTimeoutSeconds = 20;

bool IsLoopbackServer(const std::string& hostPort);

struct TFetchResult {
  bool Ok = false;
  std::string Body;   // the reply when Ok
  std::string Error;  // for the log otherwise
};
// GET of path from the server, bounded in size and total time; certificates are checked.
TFetchResult FetchFromUpdateServer(const std::string& server, const std::string& path,
                                   size_t maxBytes = kMaxInstallXmlBytes, int timeoutSeconds = kUpdateTimeoutSeconds);

// The FileVersion text of the first entry below "Install_Data" whose "Filename" is the program
// file (case ignored); empty when there is none or the text is no XML.
std::string OnlineVersionFromInstallXml(const std::string& xml);

// Usable: not empty, at most 12 characters, no "not".
bool UsableVersionText(const std::string& text);
// Up to four numbers split at "." (at "," when the text holds one); missing parts are 0. False
// when a part is not a number.
bool ParseVersion(const std::string& text, std::array<int64_t, 4>& parts);
// -1, 0, 1 for a below, equal to, above b, part by part.
int CompareVersions(const std::array<int64_t, 4>& a, const std::array<int64_t, 4>& b);
