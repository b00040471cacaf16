/*
 * Cuts a byte stream into fixed-length blocks, with the caller holding the unfinished bytes in
 * rest between calls. Each pass of Frame first lets Resync bring a prefix to the front, then takes
 * one block off.
 */
#include "PrefixFramer.h"

#include <algorithm>

TQXPrefixFramer::TQXPrefixFramer(Bytes prefix, size_t length)
    : prefix_(std::move(prefix)), length_(std::max(length, prefix_.size())) {}

void TQXPrefixFramer::Resync(Bytes& buffer) {
  const size_t p = buffer.find(prefix_);
  if (p != Bytes::npos) {
    dropped_ += p;
    buffer.erase(0, p);
    return;
  }
  // No whole prefix: keep the longest tail that the next chunk may complete to one.
  size_t keep = std::min(buffer.size(), prefix_.size() > 0 ? prefix_.size() - 1 : 0);
  while (keep > 0 && buffer.compare(buffer.size() - keep, keep, prefix_, 0, keep) != 0) --keep;
  // With the prefix "AB" and the buffer "xxA", keep ends at 1, so two bytes are dropped and "A"
  // waits.
  dropped_ += buffer.size() - keep;
  buffer.erase(0, buffer.size() - keep);
}

void TQXPrefixFramer::Frame(const Bytes& chunk, Bytes& rest, std::vector<Bytes>& blocks) {
  if (!rest.empty() && chunk.compare(0, prefix_.size(), prefix_) == 0) {
    dropped_ += rest.size();
    rest.clear();
  }
  rest += chunk;
  for (;;) {
    Resync(rest);
    if (rest.size() < length_ || rest.compare(0, prefix_.size(), prefix_) != 0) return;
    blocks.push_back(rest.substr(0, length_));
    rest.erase(0, length_);
  }
}
