#include "text/SideTask.h"

namespace ZORLAN {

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
