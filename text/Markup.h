#pragma once
// The one escape of text for HTML and XML content and attribute values: & < > " ' become entities.
#include <string>

// The apostrophe as "&apos;" (XML's own entity).
std::string XmlEscape(const std::string& text);
// The apostrophe as "&#39;" (HTML 4 has no "&apos;").
std::string HtmlEscape(const std::string& text);
