/*
 * Cuts a stream of received bytes into clusters. Feed collects bytes in pending_ and ends a
 * cluster at the size limit, the event character or the hard cap; Poll ends one after silence, and
 * Flush does so at once. Finished clusters queue in ready_ until TakeClusters empties it. There is
 * no timer here, so the owner must call Poll, for instance at NextDeadline.
 */
#include "SerialCluster.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

TSerialClusterRule::TSerialClusterRule(TClock clock) : clock_(std::move(clock)) {
  if (!clock_) {
    clock_ = [] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
    };
  }
}

void TSerialClusterRule::Configure(const TPortSettings& s) {
  SetBaudRate(s.BaudRate);
  SetReadTimeout(s.ReadTimeoutMs);
  SetEventChar(s.UseEventChar, s.EventChar);
  SetClusterSize(s.ClusterSize);
}

void TSerialClusterRule::SetBaudRate(int baud) { baud_ = baud; }

void TSerialClusterRule::SetClusterSize(int size) {
  clusterSize_ = size;
  SplitBySize();
}

void TSerialClusterRule::SetEventChar(bool use, char c) {
  useEventChar_ = use;
  eventChar_ = c;
}

void TSerialClusterRule::SetReadTimeout(int ms) { readTimeoutMs_ = std::max(0, ms); }

int TSerialClusterRule::IdleGapMs() const {
  int gap = kMinIdleGapMs;
  if (baud_ > 0) {
    // kIdleChars characters of 10 bits, rounded up to whole milliseconds.
    const int64_t chars = (int64_t{kIdleChars} * 10 * 1000 + baud_ - 1) / baud_;
    // At 9600 baud chars is 5 ms, so the 25 ms minimum wins; at 300 baud 40000 / 300 rounds up to
    // 134 ms.
    gap = static_cast<int>(std::max<int64_t>(gap, chars));
  }
  if (readTimeoutMs_ > 0) gap = std::min(gap, readTimeoutMs_);
  return gap;
}

void TSerialClusterRule::Feed(const Bytes& data) {
  if (data.empty()) return;
  lastByteMs_ = clock_();
  size_t pos = 0;
  while (pos < data.size()) {
    size_t take = data.size() - pos;
    bool end = false;
    if (clusterSize_ > 0) {
      // pending_ must be shorter than clusterSize_ here, or the unsigned subtraction wraps;
      // handing on each full cluster and SplitBySize after a size change keep it so.
      const size_t room = static_cast<size_t>(clusterSize_) - pending_.size();
      if (take >= room) {
        take = room;
        end = true;
      }
    }
    if (useEventChar_) {
      const size_t at = data.find(eventChar_, pos);
      // The earlier end wins: with size 4 and event character 'x', "ABxCDEFG" gives "ABx", then
      // "CDEF", and "G" stays pending.
      if (at != Bytes::npos && at - pos + 1 <= take) {
        take = at - pos + 1;
        end = true;
      }
    }
    if (pending_.size() + take >= kMaxClusterBytes) {
      take = kMaxClusterBytes - pending_.size();
      end = true;
    }
    pending_.append(data, pos, take);
    pos += take;
    if (end) HandOn();
  }
}

void TSerialClusterRule::MarkError() { pendingError_ = true; }

void TSerialClusterRule::Poll() {
  if (pending_.empty()) return;
  // The >= lets a Poll made exactly at NextDeadline succeed.
  if (clock_() - lastByteMs_ >= IdleGapMs()) HandOn();
}

void TSerialClusterRule::Flush() {
  if (!pending_.empty()) HandOn();
}

void TSerialClusterRule::Clear() {
  pending_.clear();
  pendingError_ = false;
  ready_.clear();
}

int64_t TSerialClusterRule::NextDeadline() const {
  if (pending_.empty()) return -1;
  return lastByteMs_ + IdleGapMs();
}

std::vector<TRxDataCluster> TSerialClusterRule::TakeClusters() {
  std::vector<TRxDataCluster> out;
  out.swap(ready_);
  return out;
}

void TSerialClusterRule::HandOn() {
  // The error flag goes with the first cluster handed on after MarkError, so later pieces of one
  // split start without it.
  ready_.push_back(TRxDataCluster{std::move(pending_), pendingError_});
  pending_.clear();
  pendingError_ = false;
}

void TSerialClusterRule::SplitBySize() {
  if (clusterSize_ <= 0 || pending_.size() < static_cast<size_t>(clusterSize_)) return;
  Bytes rest = std::move(pending_);
  pending_.clear();
  const size_t n = static_cast<size_t>(clusterSize_);
  size_t pos = 0;
  for (; rest.size() - pos >= n; pos += n) {
    pending_.assign(rest, pos, n);
    HandOn();
  }
  // The remainder, shorter than n, goes on collecting with its old time stamp.
  pending_.assign(rest, pos, Bytes::npos);
}

TPortFault PortFaultFromErrno(int err) {
  switch (err) {
    case 0: return TPortFault::None;
    case EBUSY: return TPortFault::Busy;
    case EACCES:
    case EPERM: return TPortFault::NoPermission;
    case ENOENT:
    case ENODEV:
    case ENXIO: return TPortFault::Missing;
    default: return TPortFault::Other;
  }
}
