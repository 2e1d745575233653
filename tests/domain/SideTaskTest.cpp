// Work beside the caller gives back what the same task run here gives: its value, everything it
// said in order (more than one batch), and the error that ended it after what it said before.
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "text/SideTask.h"

namespace {

using ZORLAN::CollectingDiagnosticSink;
using ZORLAN::Diagnostic;
using ZORLAN::DiagnosticSink;
using ZORLAN::SideTask;

using Task = SideTask<std::string>;

void say(DiagnosticSink& sink, int count) {
    for (int i = 0; i < count; ++i) {
        Diagnostic diagnostic;
        diagnostic.key = std::to_string(i);
        sink.report(diagnostic);
    }
}

void expectSaidInOrder(const CollectingDiagnosticSink& sink, int count) {
    ASSERT_EQ(sink.records.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(sink.records[static_cast<std::size_t>(i)].key, std::to_string(i));
    }
}

class SideTaskWhere : public testing::TestWithParam<Task::Where> {};

TEST_P(SideTaskWhere, HandsBackValueAndEverythingSaidInOrder) {
    for (const int count : {0, 3, 511, 512, 1500}) {
        Task task(GetParam(), [count](DiagnosticSink& said) {
            say(said, count);
            return std::string("value");
        });
        CollectingDiagnosticSink sink;
        EXPECT_EQ(task.join(sink), "value");
        expectSaidInOrder(sink, count);
    }
}

TEST_P(SideTaskWhere, RethrowsTheErrorAfterWhatWasSaidBeforeIt) {
    Task task(GetParam(), [](DiagnosticSink& said) -> std::string {
        say(said, 700);
        throw std::runtime_error("ended");
    });
    CollectingDiagnosticSink sink;
    EXPECT_THROW(task.join(sink), std::runtime_error);
    expectSaidInOrder(sink, 700);
}

TEST_P(SideTaskWhere, LeftUnjoinedOnAnErrorOfTheCaller) {
    EXPECT_THROW(
        {
            Task task(GetParam(), [](DiagnosticSink& said) {
                say(said, 2000);
                return std::string();
            });
            throw std::logic_error("the caller's own error");
        },
        std::logic_error);
}

// A process that keeps one thread for its tasks: a task started while it is busy gets a thread of
// its own, one started inside a task too, and each hands back its own value.
TEST(SideTaskBeside, TasksAtOnceAndWithinATask) {
    ZORLAN::startSideThread();
    std::atomic<bool> release{false};
    Task first([&release](DiagnosticSink& said) {
        Task inner([](DiagnosticSink& innerSaid) {
            say(innerSaid, 600);
            return std::string("inner");
        });
        CollectingDiagnosticSink innerSink;
        std::string value = inner.join(innerSink);
        expectSaidInOrder(innerSink, 600);
        while (!release.load()) {
            std::this_thread::yield();
        }
        say(said, 2);
        return value + " first";
    });
    Task second([](DiagnosticSink& said) {
        say(said, 3);
        return std::string("second");
    });
    CollectingDiagnosticSink secondSink;
    EXPECT_EQ(second.join(secondSink), "second");
    release.store(true);
    CollectingDiagnosticSink firstSink;
    EXPECT_EQ(first.join(firstSink), "inner first");
    expectSaidInOrder(firstSink, 2);
    expectSaidInOrder(secondSink, 3);
}

// A child forked after tasks ran on the kept thread does not wait for its parent's thread, which it
// has not: its tasks start threads of their own.
TEST(SideTaskBeside, RunsInAForkedChild) {
    ZORLAN::startSideThread();
    Task before([](DiagnosticSink&) { return std::string("parent"); });
    CollectingDiagnosticSink sink;
    ASSERT_EQ(before.join(sink), "parent");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(10); // a hang fails the test instead of holding it
        Task task([](DiagnosticSink&) { return std::string("child"); });
        CollectingDiagnosticSink childSink;
        ::_exit(task.join(childSink) == "child" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

INSTANTIATE_TEST_SUITE_P(BesideAndHere, SideTaskWhere, testing::Values(Task::Where::Beside, Task::Where::Here));

} // namespace
