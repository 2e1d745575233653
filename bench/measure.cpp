// bench_measure [--runs N] [--timeout SECONDS] -- program [arguments...]
// Runs a program N times with its standard output sent to /dev/null and prints
//   median_s <median wall seconds> maxrss_kib <largest peak resident set> status <exit status> runs <completed runs>
//   cpu_s <median user + system seconds>
// all on one line. CPU time is steadier than wall time on a busy machine, but blind to a second core.
// status is the first non-zero exit status, "signal-N", "timeout", or 0. Stops at the first failed run.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

// One run's measurements. `status` stays "0" unless the child exits non-zero, dies by a signal or
// times out, and main stops the series on any other value.
struct RunResult {
    double seconds = 0;
    double cpuSeconds = 0;
    long maxResidentKib = 0;
    std::string status = "0";
};

// SIGCHLD must already be blocked, as main does before any run, so that a child exiting between
// the wait4 poll and the sigtimedwait still wakes the wait. Wall time is counted from before the
// fork.
RunResult runOnce(char** command, double timeoutSeconds) {
    // SIGCHLD stays blocked so sigtimedwait can wait for the child with a deadline.
    sigset_t childSignal;
    sigemptyset(&childSignal);
    sigaddset(&childSignal, SIGCHLD);

    RunResult result;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("bench_measure: fork");
        std::exit(2);
    }
    if (child == 0) {
        // The blocked mask is inherited across fork and exec, so the child unblocks SIGCHLD before
        // the measured program starts.
        sigprocmask(SIG_UNBLOCK, &childSignal, nullptr);
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0)
            dup2(devNull, STDOUT_FILENO);
        execvp(command[0], command);
        std::fprintf(stderr, "bench_measure: cannot run %s: %s\n", command[0], std::strerror(errno));
        // 127 becomes this run's status and ends the series; _exit skips the atexit handlers and
        // the stdio flushes of buffers copied from the parent.
        _exit(127);
    }

    int status = 0;
    rusage usage{};
    // The deadline counts from before the fork, so with --timeout 600 the child is killed about
    // 600 s after `start`, however the polling falls.
    const auto deadline = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(timeoutSeconds));
    for (;;) {
        const pid_t done = wait4(child, &status, WNOHANG, &usage);
        if (done == child)
            break;
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) {
            // The blocking wait4 after SIGKILL reaps the child and still fills `usage`, so a
            // timed-out run reports its memory and CPU figures.
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
            result.status = "timeout";
            break;
        }
        const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::min<std::chrono::steady_clock::duration>(left, std::chrono::seconds(1)));
        // Splits the nanoseconds, capped at one second above, into seconds and remainder:
        // 250000000 ns gives {0, 250000000}.
        timespec interval{static_cast<time_t>(wait.count() / 1000000000), static_cast<long>(wait.count() % 1000000000)};
        // Returns on SIGCHLD or when the interval ends; the loop polls wait4 again either way, so
        // an early wake-up does no harm.
        sigtimedwait(&childSignal, nullptr, &interval);
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.maxResidentKib = usage.ru_maxrss;
    // The microsecond fields are added before dividing, so 0.7 s plus 0.6 s of tv_usec correctly
    // gives 1.3 s.
    result.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    // A killed child would otherwise read as "signal-9", so the "timeout" label is kept.
    if (result.status != "timeout") {
        if (WIFEXITED(status))
            result.status = std::to_string(WEXITSTATUS(status));
        else if (WIFSIGNALED(status))
            result.status = "signal-" + std::to_string(WTERMSIG(status));
    }
    return result;
}

int usage() {
    std::cerr << "usage: bench_measure [--runs N] [--timeout SECONDS] -- program [arguments...]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int runs = 5;
    double timeoutSeconds = 600;
    int index = 1;
    // Options come in name-and-value pairs before "--". A name without a value, or any other word,
    // is a usage error.
    for (; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--") {
            ++index;
            break;
        }
        if (index + 1 >= argc)
            return usage();
        if (argument == "--runs")
            runs = std::atoi(argv[++index]);
        else if (argument == "--timeout")
            timeoutSeconds = std::atof(argv[++index]);
        else
            return usage();
    }
    // A program must follow "--". atoi and atof give 0 for text that is not a number, and these
    // bounds reject that.
    if (index >= argc || runs < 1 || timeoutSeconds <= 0)
        return usage();

    sigset_t childSignal;
    sigemptyset(&childSignal);
    sigaddset(&childSignal, SIGCHLD);
    // Blocked once here, before every run, so that runOnce can wait for each child with
    // sigtimedwait.
    sigprocmask(SIG_BLOCK, &childSignal, nullptr);

    std::vector<double> seconds;
    std::vector<double> cpuSeconds;
    long maxResidentKib = 0;
    std::string status = "0";
    // The first run with a status other than "0" ends the series, but its times still count in the
    // medians and in `runs`.
    for (int run = 0; run < runs; ++run) {
        const RunResult result = runOnce(argv + index, timeoutSeconds);
        seconds.push_back(result.seconds);
        cpuSeconds.push_back(result.cpuSeconds);
        maxResidentKib = std::max(maxResidentKib, result.maxResidentKib);
        if (result.status != "0") {
            status = result.status;
            break;
        }
    }
    // Sorts a copy. An even count averages the two middle values: 1.0, 1.2, 1.4, 3.0 give 1.3. The
    // vector is never empty, since runs is at least 1.
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const std::size_t middle = values.size() / 2;
        return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    };
    std::printf("median_s %.6f maxrss_kib %ld status %s runs %zu cpu_s %.6f\n", median(seconds), maxResidentKib,
                status.c_str(), seconds.size(), median(cpuSeconds));
    return 0;
}
