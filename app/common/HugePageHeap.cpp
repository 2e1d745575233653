// Linked into each program, never into the library: the programs' heap is mimalloc's, on
// transparent huge pages where the system grants them. A large run holds a hundred megabytes in
// small objects; handed out 4 KB at a time, their pages cost the kernel more than the reading.
//
// The options take effect while the program starts, before main allocates anything large. Where
// huge pages are refused (transparent huge pages off, or not built into the kernel), mimalloc and
// the advice below fall back to ordinary pages; nothing else changes. An allocation that fails
// ends the program with "out of memory" and exit status 2.
#include <cerrno>
#include <cstdint>

#include <sys/mman.h>

#include <mimalloc.h>

#include "run/ProgramGuards.h"

namespace {

// mimalloc 2 maps its memory in aligned 32 MiB segments.
constexpr int kMimallocMajorVersion = 2;
constexpr std::uintptr_t kSegmentSize = std::uintptr_t(32) << 20;

// mimalloc aborts when an allocation fails (its operator new does not reach the program's new
// handler); it reports the failure here first.
void onHeapError(int error, void*) {
    if (error == ENOMEM) {
        ZORLAN::exitOutOfMemory();
    }
}

struct HugePageHeap {
    HugePageHeap() {
        mi_register_error(onHeapError, nullptr);
        // Every segment mapped from now on is advised for huge pages, committed as it is mapped
        // (a huge page is committed whole anyway), the second thread's first one included.
        mi_option_set(mi_option_eager_commit_delay, 0);
        mi_option_enable(mi_option_large_os_pages);
        // The segment the libraries' start-up allocations opened was mapped before these options,
        // and the main thread fills it first: advise it too.
        if (mi_version() / 100 == kMimallocMajorVersion) {
            void* const block = mi_malloc(1);
            const std::uintptr_t segment = reinterpret_cast<std::uintptr_t>(block) & ~(kSegmentSize - 1);
            ::madvise(reinterpret_cast<void*>(segment), kSegmentSize, MADV_HUGEPAGE);
            mi_free(block);
        }
    }
};

const HugePageHeap heap;

} // namespace
