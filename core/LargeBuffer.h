#pragma once
// Large buffers filled at once (a recording read from a file): their pages are made present in
// one call before they are filled, instead of one page fault per page while they are written.
// Only the bytes that will be written are asked for, so the buffer takes no more memory than its
// filling would take; where the system does not support it nothing changes.
#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// The whole pages inside [p, p + bytes).
inline void PrefaultLargeBuffer(void* p, size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  constexpr uintptr_t kPage = 4096;
  if (p == nullptr || bytes < 64 * kPage) return;
  const auto begin = (reinterpret_cast<uintptr_t>(p) + kPage - 1) & ~(kPage - 1);
  const auto end = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(kPage - 1);
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
  (void)p;
  (void)bytes;
#endif
}
