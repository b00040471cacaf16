#pragma once
// Large buffers that are about to be filled.
#include <cstddef>

// Asks for huge pages for the whole 2 MiB pages inside [data, data + bytes), so that filling a
// large buffer costs few page faults. Buffers under 8 MiB are left alone.
void AdviseHugePages(const void* data, size_t bytes);
