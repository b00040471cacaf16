#pragma once
// Text a device prints between its telegrams, as a toolbox terminal shows it. The driver types
// the characters into a TQXTerminalText and tells its sink (the toolbox window, when it exists).
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

// The terminal's text: FF (0Ch) clears it, LF is skipped, CR starts a new line ("\n"); every other
// character is appended. The oldest lines go when the text would grow past kMaxChars.
class TQXTerminalText {
 public:
  static constexpr size_t kMaxChars = 32768;

  explicit TQXTerminalText(std::string initial = {}) : text_(std::move(initial)) {}
  // True when the text changed.
  bool Type(std::string_view chars);
  void Clear() { text_.clear(); }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// What a driver's terminal text reaches: the window shows the whole text on each change.
class ITerminalTextSink {
 public:
  virtual ~ITerminalTextSink() = default;
  virtual void TerminalTextChanged(const std::string& text) {}
};
