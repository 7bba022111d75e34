#pragma once

#include <cstddef>
#include <cstdint>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace LargeBuffers
{
// Asks the system to back a large buffer that has not been written yet with transparent huge pages:
// its first writes then fault in one page per 2 MB instead of one per 4 KB, which is most of the cost
// of filling a fresh buffer of megabytes. Buffers under 4 MB, and systems without the advice, are
// left alone; the advice never changes what the buffer holds.
inline void preferHugePages(const void* data, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t hugePage = std::uintptr_t(2) << 20;
    if (data == nullptr || bytes < 2 * hugePage)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (start + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t end = (start + bytes) & ~(hugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

// Has the C library keep the memory that the process frees for its next allocations instead of handing
// it back to the system. A fresh page costs a fault and its zeroing; a search of a hundred thousand hits
// fills some 150 MB of buffers, and the next search fills as much again. By default the library maps
// each large block on its own (above a bound that rises to at most 32 MB) and unmaps it when freed, so
// each such search faulted its buffers in anew; now every block comes from the heap, and the heap is
// trimmed only past 256 MB free at its top.
// Called once, at start, before the allocations it is for.
inline void keepFreedMemory()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}
} // namespace LargeBuffers
