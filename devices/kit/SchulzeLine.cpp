/*
 * Turns the serial text of Schulze chargers into values and keeps running sums per channel. One of
 * the two framers first cuts the incoming chunks into telegrams, with unfinished bytes waiting in
 * the caller's rest buffer. ParseSchulzeLine then reads a telegram by fixed columns, and the mode
 * letter it returns can be turned into text by the two SchulzeNextModus functions.
 * TQXChargerChannel takes the measured values: Fill serves recorded data sets, AddLive the live
 * display, and they share no sums.
 */
#include "SchulzeLine.h"

#include "FieldReader.h"
#include "Framing.h"
#include "Messages.h"

#include <cctype>

namespace {

constexpr int kColChannel = FromOne(1);
constexpr int kColTime = FromOne(3);
constexpr int kColVolt = FromOne(9);
constexpr int kColAmpere = FromOne(15);
constexpr int kColSign = FromOne(20);
constexpr int kColMode = FromOne(21);
constexpr int kColTemp = FromOne(22);
constexpr int kCellPitch = 6;

// " --" is no temperature; otherwise the digits among the three characters as one number,
// negative when a "-" comes before the first digit.
int TemperatureOf(const TQXFieldReader& f) {
  const std::string t = f.Text(kColTemp, 3);
  if (t == " --") return 0;
  int v = 0;
  bool digits = false, minus = false;
  for (char ch : t) {
    if (ch >= '0' && ch <= '9') {
      v = v * 10 + (ch - '0');
      digits = true;
    } else if (ch == '-' && !digits) {
      // A minus after a digit is ignored: "-05" gives -5, while "2-5" gives 25.
      minus = true;
    }
  }
  return minus ? -v : v;
}

// Returns null for an unknown letter so that each caller can add its own fallback text.
const char* KnownMode(char mode) {
  switch (mode) {
    case 'L': return QX_TRANSLATE_NOOP("LiveDaten", "Laden");
    case 'e': return QX_TRANSLATE_NOOP("LiveDaten", "Start Entladen");
    case 'E': return QX_TRANSLATE_NOOP("LiveDaten", "Entladen");
    case 'T': return QX_TRANSLATE_NOOP("LiveDaten", "Erhaltungsladung");
    case 'r': return QX_TRANSLATE_NOOP("LiveDaten", "Entladung - Start Rückladung in Autoakku");
    case 'R': return QX_TRANSLATE_NOOP("LiveDaten", "Entladung - Rückladung in Autoakku");
    case 'p': return QX_TRANSLATE_NOOP("LiveDaten", "LiXxx / PB Laden Anfang (CCCV)");
    case 'P': return QX_TRANSLATE_NOOP("LiveDaten", "LiXxx / PB Laden (CCCV)");
    case 'd': return QX_TRANSLATE_NOOP("LiveDaten", "Dauerladung Start");
    case 'D': return QX_TRANSLATE_NOOP("LiveDaten", "Dauerladung");
    default: return nullptr;
  }
}

}  // namespace

TQXSchulzeLine ParseSchulzeLine(const Bytes& line, int cellCount, int firstCellColumn) {
  const TQXFieldReader f(line);
  TQXSchulzeLine l;
  const char c = f.Char(kColChannel);
  l.Channel = c >= '1' && c <= '9' ? c - '0' : 0;
  bool ok[3] = {};
  l.Time = static_cast<int32_t>(f.Decimal(kColTime, 5, &ok[0]));
  l.TimeOk = ok[0];
  // The line carries thousandths, so the digits 12345 become 12.345 V.
  l.Volt = static_cast<double>(f.Decimal(kColVolt, 5, &ok[1])) / 1000.0;
  l.Ampere = static_cast<double>(f.Decimal(kColAmpere, 5, &ok[2])) / 1000.0;
  l.NumbersOk = ok[0] && ok[1] && ok[2];
  const char sign = f.Char(kColSign);
  l.Sign = sign == ':' ? '+' : sign;
  l.Mode = f.Char(kColMode);
  l.Celsius = TemperatureOf(f);
  // Clamped to 0..14 because the loop below writes into a fixed array with this count as its
  // bound.
  l.CellCount = cellCount < 0 ? 0 : cellCount > TQXSchulzeLine::kMaxCells ? TQXSchulzeLine::kMaxCells : cellCount;
  // With firstCellColumn 25 the cells are read at columns 25, 31, 37 and so on; their conversion
  // flags are not asked for, so NumbersOk says nothing about the cells.
  for (int i = 0; i < l.CellCount; ++i)
    l.Cells[static_cast<size_t>(i)] =
        static_cast<double>(f.Decimal(FromOne(firstCellColumn + i * kCellPitch), 5)) / 1000.0;
  return l;
}

std::string SchulzeCharText(char c) { return c ? std::string(1, c) : std::string(); }

std::string SchulzeNextModusName(char mode) {
  const char* known = KnownMode(mode);
  return known ? std::string(known) : "Unbekannter Modus : " + SchulzeCharText(mode);
}

std::string SchulzeNextModusText(char mode) {
  // These four letters have a text here only; SchulzeNextModusName reports them as unknown.
  switch (mode) {
    case 'i': return QX_TRANSLATE_NOOP("LiveDaten", "Initialisierung I");
    case 'I': return QX_TRANSLATE_NOOP("LiveDaten", "Initialisierung II");
    case 'l': return QX_TRANSLATE_NOOP("LiveDaten", "Hochfahren des Akkus");
    case 'o': return QX_TRANSLATE_NOOP("LiveDaten", "Spannungsmessung des Akkus");
    default: break;
  }
  const char* known = KnownMode(mode);
  return known ? std::string(known) : "UNBEKANNTER MODUS: " + SchulzeCharText(mode);
}

bool ContainsNoCase(const Bytes& s, const std::string& word) {
  // An empty word passes this test and is found at once, even in an empty s.
  if (word.size() > s.size()) return false;
  for (size_t i = 0; i + word.size() <= s.size(); ++i) {
    size_t k = 0;
    while (k < word.size() &&
           std::tolower(static_cast<unsigned char>(s[i + k])) == std::tolower(static_cast<unsigned char>(word[k])))
      ++k;
    if (k == word.size()) return true;
  }
  return false;
}

bool EndsInCrLf(const Bytes& line) {
  const size_t n = line.size();
  return n >= 2 && line[n - 2] == '\r' && line[n - 1] == '\n';
}

bool CrLfAt(const Bytes& line, int column) {
  const TQXFieldReader f(line);
  return f.Is(FromOne(column), '\r') && f.Is(FromOne(column) + 1, '\n');
}

void FrameSchulzeLines(const Bytes& chunk, Bytes& rest, std::vector<Bytes>& telegrams, size_t longestLine) {
  FrameWithCutter(chunk, rest, telegrams, [longestLine](std::string_view buffer, Bytes& telegram) -> size_t {
    const size_t lf = buffer.find('\n');
    if (lf == std::string_view::npos) {
      const size_t keep = longestLine > 0 ? longestLine - 1 : 0;
      // Without an LF the surplus oldest bytes are cut off: with longestLine 40 and 50 bytes
      // waiting, 11 go and 39 stay.
      return buffer.size() > keep ? buffer.size() - keep : 0;
    }
    telegram = buffer.substr(0, lf + 1);
    return lf + 1;
  });
}

TQXChargerChannel::Filled TQXChargerChannel::Fill(const TQXPauseSettings& pause, int32_t recordIndex, double volt,
                                                  double ampere, double seconds) {
  Filled r;
  r.Volt = volt;
  r.Ampere = ampere;
  r.Power = volt * ampere;
  // The replacement runs before the sums, so during a replaced pause charge and energy grow with
  // the previous record's current and power.
  r.Replaced = Pause.ApplyCharger(recordIndex, r.Ampere, r.Volt, r.Power, pause);
  r.Mah = Charge.Add(recordIndex, r.Ampere, seconds);
  r.Wh = Energy.Add(recordIndex, r.Power, seconds);
  return r;
}

double TQXChargerChannel::AddLive(bool restart, double ampere, double seconds) {
  if (restart) LiveCharge = 0;
  // Ampere-seconds divided by 3.6 give mAh: 1 A for 3600 s adds 1000.
  LiveCharge += ampere * seconds / 3.6;
  return LiveCharge;
}

void FrameSchulzeIslLines(bool isl8, const Bytes& chunk, Bytes& rest, std::vector<Bytes>& telegrams) {
  // A line cut by the port waits in the rest buffer for its end.
  Bytes buf = rest + chunk;
  rest.clear();
  const size_t n = buf.size();
  // The size counts the waiting rest too, and a match passes the whole buffer on at once, with or
  // without an LF.
  if ((!isl8 && n <= 28) || (isl8 && (n <= 26 || n == 128 || n == 142))) {
    telegrams.push_back(buf);
    return;
  }
  while (true) {
    // A buffer of 128 bytes on entry was already passed on above, so this catches one left over
    // after earlier cuts.
    if (isl8 && buf.size() == 128 && buf.find("\r\n\r\n") != Bytes::npos) {
      telegrams.push_back(buf);
      return;
    }
    Bytes piece = CutAfter(buf, '\n');
    if (piece.empty()) break;
    if (isl8) LogFramingText(SiSerialData, "Split: ", piece);
    telegrams.push_back(piece);
  }
  rest = buf;
}

bool TextAt(const Bytes& b, int column, const std::string& text) {
  const size_t pos = static_cast<size_t>(FromOne(column));
  // A column below 1 is refused before pos is used.
  return column >= 1 && pos + text.size() <= b.size() && b.compare(pos, text.size(), text) == 0;
}
