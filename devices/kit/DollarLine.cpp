#include "DollarLine.h"

#include "Framing.h"
#include "Log.h"

#include <string_view>

namespace {

// The next "$" line from position start on; start moves behind every line looked at.
Bytes NextDollarLine(const Bytes& buffer, size_t& start, const TQXDollarLineCut& cut, size_t* dropped) {
  const std::string_view all(buffer);
  while (all.size() - start >= cut.minBuffer) {
    const size_t end = all.find(cut.lineEnd, start);
    if (end == std::string_view::npos) break;
    size_t length = end + 1 - start;
    if (cut.maxLine > 0 && length > cut.maxLine) length = cut.maxLine;
    const std::string_view kept = all.substr(start, length);
    const size_t dollar = kept.find('$');
    const size_t lineStart = start;
    start = end + 1;
    if (dollar != std::string_view::npos) return Bytes(kept.substr(dollar));
    LogFramingText(SiDevice, "Zeile ohne \"$\" verworfen: ", buffer.substr(lineStart, start - lineStart));
    if (dropped) ++*dropped;
  }
  return Bytes();
}

}  // namespace

Bytes CutDollarLine(Bytes& buffer, const TQXDollarLineCut& cut, size_t* dropped) {
  size_t start = 0;
  Bytes line = NextDollarLine(buffer, start, cut, dropped);
  buffer.erase(0, start);
  return line;
}

void FrameDollarLines(const Bytes& chunk, Bytes& rest, std::vector<Bytes>& lines, const TQXDollarLineCut& cut,
                      size_t* dropped) {
  rest += chunk;
  size_t start = 0;
  for (Bytes line = NextDollarLine(rest, start, cut, dropped); !line.empty();
       line = NextDollarLine(rest, start, cut, dropped))
    lines.push_back(std::move(line));
  rest.erase(0, start);
}
