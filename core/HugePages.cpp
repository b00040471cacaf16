/*
 * Rounds a buffer inward to 2 MiB boundaries and hints the kernel.
 */
#include "HugePages.h"

#include <cstdint>
#include <sys/mman.h>

void AdviseHugePages(const void* data, size_t bytes) {
  constexpr size_t kHuge = size_t{2} << 20;
  if (!data || bytes < 4 * kHuge) return;
  const uintptr_t p = reinterpret_cast<uintptr_t>(data);
  // 3 to 13 MiB becomes 4 to 12 MiB.
  const uintptr_t start = (p + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t end = (p + bytes) & ~(kHuge - 1);
  if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}
