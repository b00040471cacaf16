#pragma once
// A small rich-text (RTF) codec for comments: writes paragraphs of styled text, reads back the
// text with bold, italic, underline, font, font size and colour. Anything else in a document is
// skipped; no input makes it fail.
#include "Types.h"

#include <cstdint>
#include <string>
#include <vector>

struct TRtfTextStyle {
  std::string FontName = "Arial";
  double SizePt = 10;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  uint32_t Color = 0;  // 00RRGGBB

  bool operator==(const TRtfTextStyle&) const = default;
};

// The program's text styles; style 0 is normal text.
const std::vector<TRtfTextStyle>& MainTextStyles();

struct TRtfRun {
  std::string Text;  // UTF-8, no paragraph breaks
  TRtfTextStyle Style;
};

struct TRtfParagraph {
  std::vector<TRtfRun> Runs;
  std::string Text() const;
};

class TRtfDocument {
 public:
  std::vector<TRtfParagraph> Paragraphs;

  bool Empty() const { return Paragraphs.empty(); }
  // Appends text to the end of the last paragraph; CR, LF and CR LF start a new paragraph.
  void AddText(const std::string& text, const TRtfTextStyle& style);
  // Adds text as new paragraphs.
  void AddParagraph(const std::string& text, const TRtfTextStyle& style);
  // Paragraph texts joined with CR LF.
  std::string PlainText() const;
  TStringList Lines() const;
};

// True when the bytes begin (after blanks) with "{\rtf".
bool RtfLooksLikeRtf(const Bytes& data);
Bytes RtfWrite(const TRtfDocument& doc);
// Reads RTF; other bytes are taken as plain text lines. Empty input gives an empty document.
TRtfDocument RtfRead(const Bytes& data);

// One paragraph per line, in the given style (text style 0 by default).
Bytes RtfFromLines(const TStringList& lines);
Bytes RtfFromLines(const TStringList& lines, const TRtfTextStyle& style);
// Loads the document (when not empty), appends the texts in order with the style and writes it back.
Bytes RtfAppendTexts(const Bytes& rtf, const std::vector<std::string>& texts, const TRtfTextStyle& style);
