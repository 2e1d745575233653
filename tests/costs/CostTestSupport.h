// What the cost tests share: a few dates and durations, capturing standard output, and a clean
// process-wide cost state before each test.
#ifndef CHECKER_TESTS_COSTTESTSUPPORT_H
#define CHECKER_TESTS_COSTTESTSUPPORT_H

#include <iostream>
#include <string>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <gtest/gtest.h>

#include "compat/Costs.h"
#include "compat/Distance.h"

namespace cost_test {

const boost::gregorian::date kMarch14(2008, 3, 14);
const boost::gregorian::date kMarch15(2008, 3, 15);
const boost::gregorian::date kMarch16(2008, 3, 16);

inline boost::posix_time::time_duration hm(int hours, int minutes, int seconds = 0) {
    return boost::posix_time::time_duration(hours, minutes, seconds);
}

template <typename Action>
std::string stdoutOf(Action action) {
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

// The stream's default notation back too: a report earlier in the process leaves it fixed.
inline void resetCostState() {
    ZORLAN::Costs::Reset();
    ZORLAN::Distance::distances.clear();
    std::cout.unsetf(std::ios::floatfield);
    std::cout.precision(6);
}

} // namespace cost_test

#endif
