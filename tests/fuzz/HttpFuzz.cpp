// Requests to the built-in HTTP server, as bytes from a client, through its routes.
#include "FuzzSupport.h"
#include "QtFuzzSupport.h"
#include "WebServer.h"

#include <fstream>

// Sends the input as one raw request to a server that is built on the first input and kept, so
// whatever a request leaves in it meets the next one. An empty answer passes; any other must begin
// as HTTP/1.1, and the text "206 Partial" may not occur even in a body.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Host();
  static TQX_HTTP_Server* server = [] {
    auto* s = new TQX_HTTP_Server(fuzz::ScratchDir().string());
    std::ofstream(fuzz::ScratchDir() / "WebServer" / "style.css") << "body { color: red; }";
    s->OnCommand = [](const TWebserverCommand&) {};
    return s;
  }();
  const std::string request(reinterpret_cast<const char*>(data), size);
  const std::string answer = server->ServeRequestBytes(request);
  fuzz::Check(answer.empty() || answer.rfind("HTTP/1.1 ", 0) == 0, "every answer is an HTTP answer");
  fuzz::Check(answer.find("206 Partial") == std::string::npos, "no partial answers");
  return 0;
}
