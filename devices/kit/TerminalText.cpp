/*
 * Applies incoming characters to the kept text one by one and trims only after the whole batch, so
 * a long batch can pass the limit meanwhile.
 */
#include "TerminalText.h"

bool TQXTerminalText::Type(std::string_view chars) {
  bool changed = false;
  for (char c : chars) {
    switch (c) {
      case '\x0C':
        changed = changed || !text_.empty();
        text_.clear();
        break;
      case '\n': break;
      case '\r':
        text_ += '\n';
        changed = true;
        break;
      default:
        text_ += c;
        changed = true;
    }
  }
  if (text_.size() > kMaxChars) {
    // Keep the newest half, from a line start when there is one.
    size_t cut = text_.size() - kMaxChars / 2;
    const size_t nl = text_.find('\n', cut);
    if (nl != std::string::npos) cut = nl + 1;
    text_.erase(0, cut);
  }
  return changed;
}
