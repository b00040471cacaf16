#pragma once
// The parses of the last telegrams a driver read, each kept with the bytes it was made of. A
// telegram is parsed when it arrives; the display routine, run once for a batch of received
// telegrams, reads the stored records of the batch again in the order they came and finds their
// parses here instead of parsing each a second time.
//
// Where telegrams are never read again (a recording replayed after an open, received telegrams
// nobody shows), keeping each parse costs more than the parse: after kQuietAfter new telegrams
// in a row with none read again the ring keeps only the newest parse, and notes the others' keys
// by hash. A telegram read again that was noted (or still kept) turns keeping back on; until
// then such a telegram is parsed again. Whatever the mode, the answer is the parse of the bytes
// asked for.
#include "Types.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

// At least as many telegrams as the receiver lets wait for the display at once.
constexpr size_t kParsesKept = 512;

// Telegrams longer than maxKeptBytes are parsed every time they are asked for, so that the ring
// holds at most kParsesKept such keys (and what their parses hold) whatever a device or file sends.
template <class T, size_t maxKeptBytes = 4096>
class TQXParseRing {
 public:
  static constexpr size_t kMaxKeptBytes = maxKeptBytes;

  // The parse of key (with tag: what else the parse depends on), made by fill(const Bytes&, T&)
  // from a copy of key into a kept value when it is not kept. The reference holds until the next
  // call; kept values never move, so a value may point into itself.
  template <class Fill>
  const T& Get(std::string_view key, int tag, Fill&& fill) {
    if (key.size() > kMaxKeptBytes) {  // never kept: parsed each time
      spillKey_.assign(key.data(), key.size());
      fill(static_cast<const Bytes&>(spillKey_), spill_);
      return spill_;
    }
    const size_t hash = HashOf(key) ^ (static_cast<size_t>(tag) * 0x9E3779B97F4A7C15ull);
    // The newest parse while only that one is kept (several operations read one telegram in a row).
    if (single_.Kept && single_.Hash == hash && single_.Tag == tag && std::string_view(single_.Key) == key)
      return single_.Value;
    TNoted& noted = noted_[hash % kNoted];
    const TNoted mark = static_cast<TNoted>(hash >> 32) | 1u;
    if (!keeping_) {
      if (noted != mark) return ParseOnly(key, tag, hash, noted, mark, fill);
      keeping_ = true;  // read again: the display routine walks a batch
      newInARow_ = 0;
    }
    if (!entries_.empty()) {
      // The telegram asked for last, or the one behind it: the display routine walks the records
      // in the order they were parsed.
      if (entries_[last_].Hash == hash && Matches(last_, key, tag)) return entries_[last_].Value;
      const size_t next = last_ + 1 == entries_.size() ? 0 : last_ + 1;
      size_t found = kNone;
      if (entries_[next].Hash == hash && Matches(next, key, tag)) {
        found = next;
      } else {
        for (uint16_t i = index_[hash % kBuckets]; i != kNone; i = entries_[i].Next)
          if (entries_[i].Hash == hash && Matches(i, key, tag)) {
            found = i;
            break;
          }
      }
      if (found != kNone) {
        newInARow_ = 0;
        return entries_[last_ = found].Value;
      }
    }
    if (++newInARow_ > kQuietAfter) {
      keeping_ = false;
      return ParseOnly(key, tag, hash, noted, mark, fill);
    }
    single_.Kept = false;
    if (entries_.size() < kParsesKept) {
      if (entries_.empty()) entries_.reserve(kParsesKept);
      entries_.emplace_back();
      last_ = entries_.size() - 1;
    } else {
      last_ = oldest_;
      oldest_ = oldest_ + 1 == kParsesKept ? 0 : oldest_ + 1;
      // Out of its bucket's chain (a parse that threw left it out already).
      uint16_t* link = &index_[entries_[last_].Hash % kBuckets];
      while (*link != kNone && *link != last_) link = &entries_[*link].Next;
      if (*link == last_) *link = entries_[last_].Next;
    }
    noted = mark;
    TEntry& e = entries_[last_];
    Refill(e, key, tag, hash, fill);
    uint16_t& bucket = index_[hash % kBuckets];
    e.Next = bucket;
    bucket = static_cast<uint16_t>(last_);
    return e.Value;
  }

  // New telegrams in a row, none read again, after which only the newest parse is kept.
  static constexpr size_t kQuietAfter = 2 * kParsesKept;

 private:
  using TNoted = uint32_t;  // the upper half of a key's hash, odd (0 notes nothing)

  struct TEntry {
    Bytes Key;
    int Tag = 0;
    size_t Hash = 0;
    uint16_t Next = kNone;  // the next entry of the same bucket
    bool Kept = false;      // Value is the parse of Key
    T Value{};
  };
  static constexpr size_t kBuckets = 4 * kParsesKept;
  static constexpr uint16_t kNone = 0xFFFF;
  static_assert(kParsesKept < kNone);

  // A quick hash of the key, eight bytes at a time; the products of the words do not wait for
  // each other. It only spreads the keys over the buckets and notes them.
  static size_t HashOf(std::string_view key) {
    constexpr uint64_t kMul = 0xBF58476D1CE4E5B9ull, kMix = 0x94D049BB133111EBull;
    uint64_t h = 0x9E3779B97F4A7C15ull ^ key.size();
    size_t i = 0;
    for (; i + 8 <= key.size(); i += 8) {
      uint64_t w = 0;
      std::memcpy(&w, key.data() + i, 8);
      h = std::rotl(h, 23) + (w ^ kMix) * kMul;
    }
    uint64_t w = 0;
    for (; i < key.size(); ++i) w = (w << 8) | static_cast<unsigned char>(key[i]);
    h = std::rotl(h, 23) + (w ^ kMix) * kMul;
    h = (h ^ (h >> 29)) * kMix;
    return static_cast<size_t>(h ^ (h >> 32));
  }

  // The parse of a key while not keeping: only the newest, its key noted.
  template <class Fill>
  const T& ParseOnly(std::string_view key, int tag, size_t hash, TNoted& noted, TNoted mark, Fill& fill) {
    noted = mark;
    Refill(single_, key, tag, hash, fill);
    return single_.Value;
  }

  // An entry takes the key and its parse; while the parse runs (it may throw) it keeps none.
  template <class Fill>
  static void Refill(TEntry& e, std::string_view key, int tag, size_t hash, Fill& fill) {
    e.Kept = false;
    e.Key.assign(key.data(), key.size());
    e.Tag = tag;
    e.Hash = hash;
    fill(static_cast<const Bytes&>(e.Key), e.Value);
    e.Kept = true;
  }

  bool Matches(size_t i, std::string_view key, int tag) const {
    const TEntry& e = entries_[i];
    return e.Kept && e.Tag == tag && std::string_view(e.Key) == key;
  }

  std::vector<TEntry> entries_;  // reserved once, grows to kParsesKept, then the oldest is replaced
  size_t oldest_ = 0;
  size_t last_ = 0;  // the entry asked for or made last
  std::array<uint16_t, kBuckets> index_ = MakeIndex();  // each bucket's first entry
  Bytes spillKey_;
  T spill_{};
  // While not keeping: the newest parse, and the keys parsed before by hash (upper half, odd).
  bool keeping_ = true;
  size_t newInARow_ = 0;
  TEntry single_;
  static constexpr size_t kNoted = 4 * kParsesKept;
  std::array<TNoted, kNoted> noted_{};

  static std::array<uint16_t, kBuckets> MakeIndex() {
    std::array<uint16_t, kBuckets> a;
    a.fill(kNone);
    return a;
  }
};
