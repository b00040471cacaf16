/*
 * Converts between RTF text and a document of paragraphs made of styled runs, whose text is UTF-8
 * in memory. Reading is one pass over the bytes with a stack of group states: braces push and pop,
 * control words change the top state, and characters go to the destination it names. Writing
 * builds the body first, because only that fills the font and colour tables that stand before it.
 * Appending to RTF reads, extends and rewrites the whole, so only what the document model holds
 * survives.
 */
#include "RtfCodec.h"

#include "text/Codec.h"
#include "IniFile.h"
#include "text/Lines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// Windows-1252 code points of 0x80..0x9F (0 = undefined).
const uint16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

uint32_t Cp1252ToCodePoint(unsigned char c) {
  if (c >= 0x80 && c < 0xA0 && kCp1252High[c - 0x80]) return kCp1252High[c - 0x80];
  return c;
}

// Windows-1252 byte of a code point; -1 when it has none.
int CodePointToCp1252(uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int k = 0; k < 32; ++k)
    if (kCp1252High[k] && kCp1252High[k] == cp) return 0x80 + k;
  return -1;
}



// The reader adds text one character at a time; joining neighbours of equal style keeps that from
// making a run per character.
void AppendRun(TRtfParagraph& p, const std::string& text, const TRtfTextStyle& style) {
  if (text.empty()) return;
  if (!p.Runs.empty() && p.Runs.back().Style == style) p.Runs.back().Text += text;
  else p.Runs.push_back({text, style});
}

// ---- writer ----

void WriteEscapedText(std::string& out, const std::string& text) {
  // The output is pure ASCII: U+00FC goes out as \'fc. The blank after \tab ends the control word
  // and is no text.
  for (uint32_t cp : CodePoints(text)) {
    if (cp == '\\' || cp == '{' || cp == '}') {
      out += '\\';
      out += static_cast<char>(cp);
    } else if (cp == '\t') {
      out += "\\tab ";
    } else if (cp >= 0x20 && cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x20) {
      // other control characters carry no text
    } else if (int b = CodePointToCp1252(cp); b >= 0) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\'%02x", b);
      out += buf;
    } else {
      auto emit = [&](uint32_t unit) {
        out += "\\u" + std::to_string(static_cast<int16_t>(static_cast<uint16_t>(unit))) + "?";
      };
      if (cp >= 0x10000) {
        uint32_t v = cp - 0x10000;
        emit(0xD800 + (v >> 10));
        emit(0xDC00 + (v & 0x3FF));
      } else {
        emit(cp);
      }
    }
  }
}

// ---- reader ----

enum class Dest { Text, Skip, FontTable, ColorTable };

struct State {
  TRtfTextStyle style;
  int fontIndex = -1;
  int colorIndex = 0;
  int ucSkip = 1;
  Dest dest = Dest::Text;
};

// Good for one run: Run moves the document out, and d_ is only a reference, so the bytes must
// outlive the reader. What spans groups, such as the paragraph being built, is held outside the
// stack.
class Reader {
 public:
  explicit Reader(const Bytes& d) : d_(d) {}

  TRtfDocument Run() {
    State st;
    st.style = DefaultCharStyle();
    // This base state is never popped, so a surplus closing brace cannot leave stack_.back()
    // without an element.
    stack_.push_back(st);
    size_t i = 0;
    while (i < d_.size()) {
      unsigned char c = static_cast<unsigned char>(d_[i]);
      if (c == '{') {
        ++i;
        // Deeper groups are only counted, which bounds the memory and still pairs their closing
        // braces.
        if (stack_.size() < kMaxDepth) stack_.push_back(stack_.back());
        else ++overflow_;
        groupStart_ = true;
        continue;
      }
      if (c == '}') {
        ++i;
        if (overflow_ > 0) --overflow_;
        else if (stack_.size() > 1) PopGroup();
        groupStart_ = false;
        continue;
      }
      if (c == '\\') {
        i = ControlWord(i);
        continue;
      }
      ++i;
      groupStart_ = false;
      if (c == '\r' || c == '\n') continue;
      if (c == '\t') {
        Text(U'\t');
        continue;
      }
      if (c < 0x20) continue;
      Text(c < 0x80 ? c : Cp1252ToCodePoint(c));
    }
    FinishFontName();
    // A last paragraph without \par is kept; text ending in \par leaves no empty one behind.
    if (!para_.Runs.empty()) doc_.Paragraphs.push_back(std::move(para_));
    return std::move(doc_);
  }

 private:
  static constexpr size_t kMaxDepth = 256;

  // The font is looked up at each call: the start style, made before any font table is read, gets
  // Arial, while \plain behind the table gets the font of \deff.
  TRtfTextStyle DefaultCharStyle() const {
    TRtfTextStyle s;
    s.FontName = FontName(defaultFont_);
    s.SizePt = 12;  // RTF default \fs24
    s.Color = 0;
    return s;
  }

  std::string FontName(int index) const {
    for (const auto& f : fonts_)
      if (f.first == index) return f.second;
    return fonts_.empty() ? std::string("Arial") : fonts_.front().second;
  }

  void PopGroup() {
    Dest was = stack_.back().dest;
    if (was == Dest::FontTable) FinishFontName();
    stack_.pop_back();
  }

  // Within a font table this runs at each ;, at the next \f and at the end of the group. Clearing
  // name and number makes a second call for one entry do nothing, so {\f0 Arial;} is stored once.
  void FinishFontName() {
    if (!fontName_.empty() || curFontNo_ >= 0) {
      std::string name = fontName_;
      while (!name.empty() && (name.back() == ' ' || name.back() == ';')) name.pop_back();
      while (!name.empty() && name.front() == ' ') name.erase(name.begin());
      if (curFontNo_ >= 0 && !name.empty() && fonts_.size() < 4096) fonts_.emplace_back(curFontNo_, name);
    }
    fontName_.clear();
    curFontNo_ = -1;
  }

  // Text in the current destination; characters right after \uN are its fallback and skipped.
  void Text(uint32_t cp) {
    State& st = stack_.back();
    // Comes first so that a fallback character is dropped before it has any effect: the ? after
    // the first half of a surrogate pair must not reach the reset of highSurrogate_ below.
    if (skipChars_ > 0) {
      --skipChars_;
      return;
    }
    if (cp < 0x20 && cp != '\t') return;  // control characters carry no text
    switch (st.dest) {
      case Dest::Skip:
        return;
      case Dest::FontTable:
        if (cp == ';') FinishFontName();
        else if (fontName_.size() < 256) AppendUtf8(fontName_, cp);
        return;
      case Dest::ColorTable:
        if (cp == ';') {
          // An entry without components still takes a place: the usual leading ; becomes colour 0,
          // so \cf1 finds the first real colour in colors_[1].
          if (colors_.size() < 4096) colors_.push_back(colorDefined_ ? curColor_ : 0);
          curColor_ = 0;
          colorDefined_ = false;
        }
        return;
      case Dest::Text:
        break;
    }
    if (highSurrogate_ && !(cp >= 0xDC00 && cp <= 0xDFFF)) highSurrogate_ = 0;
    std::string u;
    AppendUtf8(u, cp);
    AppendRun(para_, u, st.style);
  }

  void Unicode(int32_t n) {
    // Undoes the signed form: -10179 gives 0xD83D, -3 gives 0xFFFD.
    int64_t v = n < 0 ? int64_t{n} + 65536 : int64_t{n};
    uint32_t unit = (v < 0 || v > 0x10FFFF) ? 0xFFFD : static_cast<uint32_t>(v);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      highSurrogate_ = unit;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      if (highSurrogate_) {
        // 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = U+1F600. skipChars_ is cleared before
        // Text, since a fallback still awaited from the first half would swallow this character.
        uint32_t cp = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00);
        highSurrogate_ = 0;
        skipChars_ = 0;
        Text(cp);
      }
    } else {
      skipChars_ = 0;
      Text(unit);
    }
    skipChars_ = stack_.back().ucSkip;
  }

  void Paragraph() {
    // Needed for a backslash before a line end, which comes here without passing the destination
    // checks in Apply.
    if (stack_.back().dest != Dest::Text) return;
    doc_.Paragraphs.push_back(std::move(para_));
    para_ = TRtfParagraph();
  }

  static bool IsAlpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  static int HexVal(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Handles the control word or symbol at i (a backslash); returns the position after it.
  size_t ControlWord(size_t i) {
    ++i;
    if (i >= d_.size()) return i;
    unsigned char c = static_cast<unsigned char>(d_[i]);
    if (!IsAlpha(c)) {
      ++i;
      // Saved before clearing, because \* marks a destination only as the first thing in its
      // group.
      bool wasGroupStart = groupStart_;
      groupStart_ = false;
      switch (c) {
        case '\\':
        case '{':
        case '}':
          Text(c);
          break;
        case '\'': {
          int hi = i < d_.size() ? HexVal(static_cast<unsigned char>(d_[i])) : -1;
          int lo = i + 1 < d_.size() ? HexVal(static_cast<unsigned char>(d_[i + 1])) : -1;
          if (hi >= 0 && lo >= 0) {
            i += 2;
            Text(Cp1252ToCodePoint(static_cast<unsigned char>(hi * 16 + lo)));
          }
          break;
        }
        case '~':
          Text(0xA0);
          break;
        case '_':
          Text('-');
          break;
        case '*':
          if (wasGroupStart) stack_.back().dest = Dest::Skip;
          break;
        case '\r':
        case '\n':
          Paragraph();
          break;
        default:
          break;
      }
      return i;
    }
    size_t start = i;
    while (i < d_.size() && IsAlpha(static_cast<unsigned char>(d_[i])) && i - start < 32) ++i;
    std::string word = d_.substr(start, i - start);
    while (i < d_.size() && IsAlpha(static_cast<unsigned char>(d_[i]))) ++i;  // over-long word: drop the rest
    bool hasParam = false;
    bool neg = false;
    int64_t param = 0;
    if (i < d_.size() && d_[i] == '-' && i + 1 < d_.size() && d_[i + 1] >= '0' && d_[i + 1] <= '9') {
      neg = true;
      ++i;
    }
    int digits = 0;
    while (i < d_.size() && d_[i] >= '0' && d_[i] <= '9') {
      // Ten digits at most are added up, so param cannot overflow before the clamp below; further
      // digits are read past.
      if (digits < 10) param = param * 10 + (d_[i] - '0');
      ++digits;
      ++i;
    }
    hasParam = digits > 0;
    if (neg) param = -param;
    // One blank ends a control word and belongs to it; a second one is text.
    if (i < d_.size() && d_[i] == ' ') ++i;
    int32_t p = static_cast<int32_t>(std::clamp<int64_t>(param, INT32_MIN, INT32_MAX));
    bool wasGroupStart = groupStart_;
    groupStart_ = false;
    // The raw bytes may contain braces and backslashes, so they are jumped over unparsed, at most
    // to the end of the data.
    if (word == "bin") {
      int64_t n = hasParam && p > 0 ? p : 0;
      size_t left = d_.size() - i;
      i += static_cast<size_t>(std::min<int64_t>(n, static_cast<int64_t>(left)));
      return i;
    }
    Apply(word, hasParam, p, wasGroupStart);
    return i;
  }

  void Apply(const std::string& w, bool hasParam, int32_t p, bool groupStart) {
    State& st = stack_.back();
    const bool on = !hasParam || p != 0;
    if (w == "fonttbl") {
      st.dest = Dest::FontTable;
      return;
    }
    if (w == "colortbl") {
      st.dest = Dest::ColorTable;
      curColor_ = 0;
      colorDefined_ = false;
      return;
    }
    static const char* const kSkip[] = {"stylesheet", "info",      "pict",         "object",    "header",
                                        "footer",     "headerl",   "headerr",      "headerf",   "footerl",
                                        "footerr",    "footerf",   "fldinst",      "listtable", "listoverridetable",
                                        "rsidtbl",    "themedata", "colorschememapping",      "latentstyles",
                                        "datastore",  "xmlnstbl",  "generator",    "filetbl",   "revtbl",
                                        "footnote",   "pntext",    "pntxta",       "pntxtb",    "nonshppict",
                                        "shppict",    "template",  "userprops",    "mmathPr",   "ftnsep"};
    // The content of these groups is not body text. The mark sits in the group's own state, so the
    // closing brace brings back the destination from before.
    for (const char* s : kSkip) {
      if (w == s) {
        st.dest = Dest::Skip;
        return;
      }
    }
    if (st.dest == Dest::FontTable) {
      if (w == "f" && hasParam) {
        FinishFontName();
        curFontNo_ = p;
      }
      return;
    }
    if (st.dest == Dest::ColorTable) {
      if (hasParam) {
        int v = std::clamp<int32_t>(p, 0, 255);
        // Colours are packed as 0xRRGGBB, each mask clearing just its own byte:
        // \red255\green128\blue0 gives 0xFF8000.
        if (w == "red") curColor_ = (curColor_ & 0x00FFFF) | (v << 16), colorDefined_ = true;
        else if (w == "green") curColor_ = (curColor_ & 0xFF00FF) | (v << 8), colorDefined_ = true;
        else if (w == "blue") curColor_ = (curColor_ & 0xFFFF00) | v, colorDefined_ = true;
      }
      return;
    }
    if (st.dest == Dest::Skip) return;
    (void)groupStart;
    if (w == "par" || w == "line" || w == "sect" || w == "page") Paragraph();
    else if (w == "tab") Text('\t');
    else if (w == "emdash") Text(0x2014);
    else if (w == "endash") Text(0x2013);
    else if (w == "lquote") Text(0x2018);
    else if (w == "rquote") Text(0x2019);
    else if (w == "ldblquote") Text(0x201C);
    else if (w == "rdblquote") Text(0x201D);
    else if (w == "bullet") Text(0x2022);
    else if (w == "u" && hasParam) Unicode(p);
    else if (w == "uc" && hasParam) st.ucSkip = std::clamp<int32_t>(p, 0, 10);
    else if (w == "deff" && hasParam) defaultFont_ = p;
    else if (w == "plain") {
      st.style = DefaultCharStyle();
      st.fontIndex = -1;
      st.colorIndex = 0;
    } else if (w == "b") st.style.Bold = on;
    else if (w == "i") st.style.Italic = on;
    else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash" || w == "ulth" || w == "ulwave")
      st.style.Underline = on;
    else if (w == "ulnone") st.style.Underline = false;
    else if (w == "fs" && hasParam) {
      // The number is in half points: \fs21 is 10.5 pt. Zero, negative or larger numbers leave the
      // size as it was.
      if (p > 0 && p <= 3276) st.style.SizePt = p / 2.0;
    } else if (w == "f" && hasParam) {
      st.fontIndex = p;
      // Resolved to a name at once, so the font table must come before the text that uses it.
      st.style.FontName = FontName(p);
    } else if (w == "cf" && hasParam) {
      st.colorIndex = p;
      st.style.Color = (p > 0 && static_cast<size_t>(p) < colors_.size()) ? colors_[p] : 0;
    }
  }

  const Bytes& d_;
  std::vector<State> stack_;
  size_t overflow_ = 0;
  bool groupStart_ = false;
  int skipChars_ = 0;
  uint32_t highSurrogate_ = 0;
  int defaultFont_ = 0;
  std::vector<std::pair<int, std::string>> fonts_;
  std::string fontName_;
  int curFontNo_ = -1;
  std::vector<uint32_t> colors_;
  uint32_t curColor_ = 0;
  bool colorDefined_ = false;
  TRtfParagraph para_;
  TRtfDocument doc_;
};
}  // namespace

const std::vector<TRtfTextStyle>& MainTextStyles() {
  static const std::vector<TRtfTextStyle> styles = {TRtfTextStyle{}};
  return styles;
}

std::string TRtfParagraph::Text() const {
  std::string s;
  for (const auto& r : Runs) s += r.Text;
  return s;
}

void TRtfDocument::AddText(const std::string& text, const TRtfTextStyle& style) {
  if (Paragraphs.empty()) Paragraphs.emplace_back();
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // A \r\n inside the text counts as one break. A text ending in a break leaves an empty
    // paragraph, which the next AddText fills.
    if (c == '\r' || c == '\n') {
      AppendRun(Paragraphs.back(), cur, style);
      cur.clear();
      Paragraphs.emplace_back();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  AppendRun(Paragraphs.back(), cur, style);
}

void TRtfDocument::AddParagraph(const std::string& text, const TRtfTextStyle& style) {
  Paragraphs.emplace_back();
  AddText(text, style);
}

std::string TRtfDocument::PlainText() const {
  std::string s;
  for (size_t i = 0; i < Paragraphs.size(); ++i) {
    if (i) s += "\r\n";
    s += Paragraphs[i].Text();
  }
  return s;
}

TStringList TRtfDocument::Lines() const {
  TStringList l;
  for (const auto& p : Paragraphs) l.push_back(p.Text());
  return l;
}

bool RtfLooksLikeRtf(const Bytes& data) {
  size_t i = 0;
  while (i < data.size() && (data[i] == ' ' || data[i] == '\r' || data[i] == '\n' || data[i] == '\t')) ++i;
  return data.compare(i, 5, "{\\rtf") == 0;
}

Bytes RtfWrite(const TRtfDocument& doc) {
  std::vector<std::string> fonts;
  std::vector<uint32_t> colors;
  auto fontIndex = [&](const std::string& name) {
    const std::string n = name.empty() ? std::string("Arial") : name;
    auto it = std::find(fonts.begin(), fonts.end(), n);
    if (it != fonts.end()) return static_cast<int>(it - fonts.begin());
    fonts.push_back(n);
    return static_cast<int>(fonts.size() - 1);
  };
  auto colorIndex = [&](uint32_t c) {
    auto it = std::find(colors.begin(), colors.end(), c & 0xFFFFFF);
    // Plus one, because entry 0 of the written table is the empty one before the first ;.
    if (it != colors.end()) return static_cast<int>(it - colors.begin()) + 1;
    colors.push_back(c & 0xFFFFFF);
    return static_cast<int>(colors.size());
  };
  // Entered first so that the main font is \f0, which \deff0 names, even if no run uses it.
  fontIndex(MainTextStyles()[0].FontName);
  colorIndex(MainTextStyles()[0].Color);
  std::string body;
  for (const auto& p : doc.Paragraphs) {
    body += "\\pard";
    for (const auto& r : p.Runs) {
      const auto& s = r.Style;
      int half = static_cast<int>(std::lround(std::clamp(s.SizePt, 1.0, 1638.0) * 2));
      // Each run resets with \plain and then states its attributes, so nothing has to be switched
      // off afterwards.
      body += "\\plain\\f" + std::to_string(fontIndex(s.FontName)) + "\\fs" + std::to_string(half) + "\\cf" +
              std::to_string(colorIndex(s.Color));
      if (s.Bold) body += "\\b";
      if (s.Italic) body += "\\i";
      if (s.Underline) body += "\\ul";
      // Ends the last control word: without it the text 12 after \cf1 would read as \cf112.
      body += ' ';
      WriteEscapedText(body, r.Text);
    }
    body += "\\par\r\n";
  }
  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
  for (size_t i = 0; i < fonts.size(); ++i) {
    out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset0 ";
    WriteEscapedText(out, fonts[i]);
    out += ";}";
  }
  out += "}\r\n{\\colortbl;";
  for (uint32_t c : colors)
    out += "\\red" + std::to_string((c >> 16) & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
           std::to_string(c & 0xFF) + ";";
  out += "}\r\n";
  out += body;
  out += "}";
  return out;
}

TRtfDocument RtfRead(const Bytes& data) {
  if (data.empty()) return {};
  // Text that is not RTF becomes one paragraph per line in the main style; control characters
  // other than tabs are dropped.
  if (!RtfLooksLikeRtf(data)) {
    TRtfDocument doc;
    for (const auto& line : SplitLines(DecodeTolerant(data))) {
      std::string clean;
      for (char c : line)
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') clean += c;
      doc.AddParagraph(clean, MainTextStyles()[0]);
    }
    return doc;
  }
  return Reader(data).Run();
}

Bytes RtfFromLines(const TStringList& lines) { return RtfFromLines(lines, MainTextStyles()[0]); }

Bytes RtfFromLines(const TStringList& lines, const TRtfTextStyle& style) {
  TRtfDocument doc;
  for (const auto& l : lines) doc.AddParagraph(l, style);
  return RtfWrite(doc);
}

Bytes RtfAppendTexts(const Bytes& rtf, const std::vector<std::string>& texts, const TRtfTextStyle& style) {
  TRtfDocument doc = RtfRead(rtf);
  // The first text continues the last paragraph: a document ending in A\par} reads back with A as
  // its last paragraph, so B makes AB, while a leading line break starts a new one.
  for (const auto& t : texts) doc.AddText(t, style);
  return RtfWrite(doc);
}
