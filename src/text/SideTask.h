#ifndef ZORLAN_SIDETASK_H
#define ZORLAN_SIDETASK_H

// Work run beside the caller: the one way the program starts a thread. A task is started on a
// second thread, or run at once on the calling thread when no thread can be had; either way the
// caller gets back, when it joins, the task's value, what it said and the error that ended it,
// and places them where the one-thread order would have them.
//
//   SideTask<Ledger> later([&](DiagnosticSink& said) { ... return ledger; });
//   ... the caller's own stretch ...
//   Ledger ledger = later.join(sink); // what the task said, then its error or its value

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "text/Diagnostics.h"

namespace ZORLAN {

// What a task says, held for the caller. The caller may take it in batches while the task still
// runs (a large run says tens of thousands of things), so that passing them on overlaps the work.
class HeldDiagnostics : public DiagnosticSink {
public:
    void report(const Diagnostic& diagnostic) override;
    // No more will come.
    void close();
    // What has come, once a batch has or no more will; empty once everything is taken.
    std::vector<Diagnostic> take();

private:
    static constexpr std::size_t kBatch = 512;
    std::mutex mutex;
    std::condition_variable batchReady;
    std::vector<Diagnostic> records;
    bool closed = false;
};

// Whether a task may start a thread. A process whose siblings already keep every core busy (each
// of the leaderboard's children) runs its tasks here instead: a thread there only competes for a
// core and costs its own start and heap.
void allowSideThreads(bool allowed);
bool sideThreadsAllowed();

// Starts one thread that the process keeps for its tasks: started before the program's own set-up,
// it is waiting when the first task comes, and each later task meets a thread already running (and
// its heap already mapped) instead of starting one. Without it, and while it is busy, each task
// starts a thread of its own. A program that forks does better without one: threads in a child of
// a process running several are a hazard.
void startSideThread();
// Hands `work` to the kept thread when there is one and it is idle, and returns its turn's number,
// to be given to waitForSideThread; 0 otherwise, and `work` is not taken.
unsigned long long runOnSideThread(std::function<void()>& work);
// Returns once the turn has ended: `work` has returned and the thread is idle again.
void waitForSideThread(unsigned long long turn);

template <class Value>
class SideTask {
public:
    enum class Where {
        Beside, // on a second thread when one can be had
        Here,   // at once, on the calling thread: a stretch that must speak after one still running
    };

    // `task` is called as `Value task(DiagnosticSink& said)`.
    template <class Task>
    explicit SideTask(Task task) : SideTask(Where::Beside, std::move(task)) {}
    template <class Task>
    SideTask(Where where, Task task) {
        if (where == Where::Beside && sideThreadsAllowed()) {
            std::function<void()> work = [this, task]() mutable { run(task); };
            turn = runOnSideThread(work);
            if (turn != 0) {
                return;
            }
            // the kept thread is busy with another task: one of this task's own
            try {
                thread = std::thread(std::move(work));
                return;
            } catch (const std::system_error&) {
                // no thread to be had: the task runs here
            }
        }
        run(task);
    }
    SideTask(const SideTask&) = delete;
    SideTask& operator=(const SideTask&) = delete;
    // Waits for the task on every way out; what it said and its error are then dropped.
    ~SideTask() { wait(); }

    // Passes everything the task said to `to` (in batches while it still runs), then rethrows the
    // error that ended it or returns its value. Called once.
    Value join(DiagnosticSink& to) {
        for (std::vector<Diagnostic> batch = said.take(); !batch.empty(); batch = said.take()) {
            for (const Diagnostic& diagnostic : batch) {
                to.report(diagnostic);
            }
        }
        wait();
        if (error) {
            std::rethrow_exception(error);
        }
        return std::move(*value);
    }

private:
    template <class Task>
    void run(Task& task) {
        try {
            value.emplace(task(static_cast<DiagnosticSink&>(said)));
        } catch (...) {
            error = std::current_exception();
        }
        said.close();
    }

    void wait() {
        if (thread.joinable()) {
            thread.join();
        } else if (turn != 0) {
            waitForSideThread(turn);
            turn = 0;
        }
    }

    HeldDiagnostics said;
    std::optional<Value> value;
    std::exception_ptr error;
    unsigned long long turn = 0; // on the kept thread
    std::thread thread; // last: started once everything it writes exists
};

} // namespace ZORLAN

#endif
