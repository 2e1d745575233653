#include "text/SideTask.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include <unistd.h>

namespace ZORLAN {

namespace {
std::atomic<bool> sideThreads{true};
} // namespace

void allowSideThreads(bool allowed) { sideThreads.store(allowed, std::memory_order_relaxed); }

bool sideThreadsAllowed() { return sideThreads.load(std::memory_order_relaxed); }

namespace {

// The kept thread: one turn of work at a time. Never destroyed, so that a program may end while it
// waits for work. A child forked from the process has none (only the forking thread goes on in it)
// and starts a thread for each task, as a process that never asked for one does.
class KeptThread {
public:
    explicit KeptThread(pid_t owner) : owner(owner) { thread = std::thread([this] { serve(); }); }

    unsigned long long hand(std::function<void()>& work) {
        std::lock_guard<std::mutex> lock(mutex);
        if (pending || busy) {
            return 0;
        }
        pending = std::move(work);
        busy = true;
        ++handed;
        workCame.notify_one();
        return handed;
    }

    void waitFor(unsigned long long turn) {
        std::unique_lock<std::mutex> lock(mutex);
        turnEnded.wait(lock, [this, turn] { return ended >= turn; });
    }

    const pid_t owner;

private:
    void serve() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            workCame.wait(lock, [this] { return static_cast<bool>(pending); });
            std::function<void()> work = std::move(pending);
            pending = nullptr;
            lock.unlock();
            work(); // catches what its task throws
            work = nullptr; // what the task held is let go before its caller goes on
            lock.lock();
            busy = false;
            ended = handed;
            turnEnded.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable workCame;
    std::condition_variable turnEnded;
    std::function<void()> pending;
    bool busy = false;
    unsigned long long handed = 0;
    unsigned long long ended = 0;
    std::thread thread;
};

std::mutex keptMutex;
KeptThread* kept = nullptr;

// The process's kept thread, or nullptr when it started none.
KeptThread* keptThread() {
    std::lock_guard<std::mutex> lock(keptMutex);
    return kept != nullptr && kept->owner == ::getpid() ? kept : nullptr;
}

} // namespace

void startSideThread() {
    if (!sideThreadsAllowed()) {
        return;
    }
    const pid_t self = ::getpid();
    std::lock_guard<std::mutex> lock(keptMutex);
    if (kept == nullptr || kept->owner != self) {
        try {
            kept = new KeptThread(self); // a forked child's copy of its parent's is left alone
        } catch (const std::system_error&) {
            // no thread to be had: each task starts its own, or runs here
        }
    }
}

unsigned long long runOnSideThread(std::function<void()>& work) {
    KeptThread* const thread = keptThread();
    return thread != nullptr ? thread->hand(work) : 0;
}

void waitForSideThread(unsigned long long turn) {
    KeptThread* thread = nullptr;
    {
        std::lock_guard<std::mutex> lock(keptMutex);
        thread = kept;
    }
    thread->waitFor(turn);
}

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
