#include "text/SideTask.h"

#include <atomic>

namespace ZORLAN {

namespace {
std::atomic<bool> sideThreads{true};
} // namespace

void allowSideThreads(bool allowed) { sideThreads.store(allowed, std::memory_order_relaxed); }

bool sideThreadsAllowed() { return sideThreads.load(std::memory_order_relaxed); }

void HeldDiagnostics::report(const Diagnostic& diagnostic) {
    std::lock_guard<std::mutex> lock(mutex);
    records.push_back(diagnostic);
    if (records.size() == kBatch) {
        batchReady.notify_one();
    }
}

void HeldDiagnostics::close() {
    std::lock_guard<std::mutex> lock(mutex);
    closed = true;
    batchReady.notify_one();
}

std::vector<Diagnostic> HeldDiagnostics::take() {
    std::unique_lock<std::mutex> lock(mutex);
    batchReady.wait(lock, [this] { return closed || records.size() >= kBatch; });
    std::vector<Diagnostic> taken;
    taken.swap(records);
    return taken;
}

} // namespace ZORLAN
