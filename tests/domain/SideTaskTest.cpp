// Work beside the caller gives back what the same task run here gives: its value, everything it
// said in order (more than one batch), and the error that ended it after what it said before.
#include <stdexcept>
#include <string>
#include <vector>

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

INSTANTIATE_TEST_SUITE_P(BesideAndHere, SideTaskWhere, testing::Values(Task::Where::Beside, Task::Where::Here));

} // namespace
