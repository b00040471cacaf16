/*
 * Escapes in a single pass, so the "&" of an entity just written is not escaped again; the two
 * callers differ only in the apostrophe's entity.
 */
#include "text/Markup.h"

namespace {
std::string Escape(const std::string& s, const char* apostrophe) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += apostrophe; break;
      // Bytes of multi-byte UTF-8 characters pass unchanged.
      default: out += c;
    }
  }
  return out;
}
}  // namespace

std::string XmlEscape(const std::string& text) { return Escape(text, "&apos;"); }
std::string HtmlEscape(const std::string& text) { return Escape(text, "&#39;"); }
