/*
 * Cuts whole answers out of incoming chunks, finding each length from the first byte and keeping
 * an unfinished answer in rest.
 */
#include "AnswerFramer.h"

bool TQXAnswerFramer::WholeAnswer(const Bytes& chunk) const {
  if (chunk.empty()) return false;
  const TQXAnswerLength l = lengthOf_(static_cast<uint8_t>(chunk[0]));
  switch (l.kind) {
    case TQXAnswerLength::Exact: return chunk.size() == l.bytes;
    case TQXAnswerLength::AtLeast:
    case TQXAnswerLength::Rest: return chunk.size() >= l.bytes;
    default: return false;
  }
}

void TQXAnswerFramer::Frame(const Bytes& chunk, Bytes& rest, std::vector<Bytes>& answers) {
  // A chunk that is complete by itself is not glued to an old fragment; the fragment is dropped
  // and counted.
  if (!rest.empty() && WholeAnswer(chunk)) {
    dropped_ += rest.size();
    rest.clear();
  }
  rest += chunk;
  while (!rest.empty()) {
    const TQXAnswerLength l = lengthOf_(static_cast<uint8_t>(rest[0]));
    if (l.kind == TQXAnswerLength::Unknown) {
      dropped_ += rest.size();
      rest.clear();
      return;
    }
    if (rest.size() < l.bytes) return;  // cut short: wait for the next chunk
    // Any kind other than Exact takes everything buffered.
    const size_t n = l.kind == TQXAnswerLength::Exact ? l.bytes : rest.size();
    answers.push_back(rest.substr(0, n));
    rest.erase(0, n);
  }
}
