#include "batch/Leaderboard.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <ostream>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include "audit/Audit.h"
#include "evaluate/Instance.h"
#include "output/HtmlReport.h"
#include "text/Diagnostics.h"
#include "text/InputError.h"
#include "text/SideTask.h"

namespace ZORLAN {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Pair {
    std::string team;
    std::string instance;
};

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool isFolder(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// The rows of a results.jsonl or progress.jsonl; a line cut short by a kill, or anything else that
// is not a whole row, is left out.
std::vector<Row> readRows(const std::string& path) {
    std::vector<Row> rows;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        Row row;
        if (!in.eof() && parseRow(line, row)) {
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

// Finished rows, appended one whole line at a time as they come.
class Journal {
public:
    explicit Journal(const std::string& path) : fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)) {}
    ~Journal() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;
    bool ok() const { return fd >= 0; }
    bool append(const std::string& line) {
        const std::string text = line + "\n";
        std::size_t written = 0;
        while (written < text.size()) {
            const ssize_t now = ::write(fd, text.data() + written, text.size() - written);
            if (now <= 0) {
                return false;
            }
            written += static_cast<std::size_t>(now);
        }
        return true;
    }

private:
    int fd;
};

// The child's address space when it starts: the loaded instance and the program.
unsigned long long addressSpaceNow() {
    std::ifstream statm("/proc/self/statm");
    unsigned long long pages = 0;
    statm >> pages;
    return pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE));
}

// The wall time allowed from now; a process past it ends on SIGALRM.
void startTimer(double seconds) {
    itimerval timer{};
    timer.it_value.tv_sec = static_cast<time_t>(seconds);
    timer.it_value.tv_usec = static_cast<suseconds_t>((seconds - static_cast<double>(timer.it_value.tv_sec)) * 1e6);
    if (timer.it_value.tv_sec == 0 && timer.it_value.tv_usec == 0) {
        timer.it_value.tv_usec = 1;
    }
    ::setitimer(ITIMER_REAL, &timer, nullptr);
}

void stopTimer() {
    const itimerval none{};
    ::setitimer(ITIMER_REAL, &none, nullptr);
}

unsigned long long memoryLimitBytes(const LeaderboardOptions& options) {
    return static_cast<unsigned long long>(options.memoryMiB) << 20;
}

void limitAddressSpace(unsigned long long start, const LeaderboardOptions& options) {
    const rlim_t limit = static_cast<rlim_t>(start + memoryLimitBytes(options));
    const rlimit space{limit, limit};
    ::setrlimit(RLIMIT_AS, &space);
}

void limitChild(const LeaderboardOptions& options) {
    std::signal(SIGALRM, SIG_DFL);
    startTimer(options.timeoutSeconds);
    limitAddressSpace(addressSpaceNow(), options);
}

bool writeWhole(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

// What a child that runs out of memory leaves, formed before it starts: once the limit is reached,
// unwinding may itself need memory the process no longer has, so the first failed allocation writes
// this with system calls alone and ends the child.
struct OutOfMemoryNote {
    std::string text;
    std::string temporary;
    std::string path;
};
OutOfMemoryNote* outOfMemoryNote = nullptr;

void writeOutOfMemoryNote() {
    const int fd = ::open(outOfMemoryNote->temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool written = fd >= 0 && ::write(fd, outOfMemoryNote->text.data(), outOfMemoryNote->text.size()) ==
                                  static_cast<ssize_t>(outOfMemoryNote->text.size());
    written = fd >= 0 && ::close(fd) == 0 && written;
    written = written && ::rename(outOfMemoryNote->temporary.c_str(), outOfMemoryNote->path.c_str()) == 0;
    ::_exit(written ? 0 : 3);
}

std::string memoryMessage(const LeaderboardOptions& options) {
    return "out of memory: more than " + std::to_string(options.memoryMiB) + " MiB";
}

std::string outcomeText(const std::string& status, const std::string& message, const std::string& body) {
    const json outcome = {{"status", status}, {"message", message}, {"body", body}};
    return outcome.dump(-1, ' ', false, json::error_handler_t::replace);
}

struct Outcome {
    std::string status = "scored";
    std::string message;
    std::string body;
};

// A solution read by `load` (onto the loaded instance, moved in or copied), audited and priced,
// and its page written when `pageFile` names one. With `keep`, what it made is never destroyed: a
// child that ends with _exit saves freeing a large instance object by object.
template <class Load>
Outcome scoreSolution(Load load, const InstanceAudit* shared, const std::string& solutionDirectory,
                      const std::string& pageFile, const LeaderboardOptions& options, bool keep) {
    Outcome outcome;
    try {
        CollectingDiagnosticSink sink;
        std::unique_ptr<const Instance> run(new Instance(load(sink)));
        std::unique_ptr<const AuditResult> result(new AuditResult(
            shared != nullptr ? auditLoaded(*run, std::move(sink.records), *shared)
                              : auditLoaded(*run, std::move(sink.records), AuditOptions())));
        outcome.body = scoredBody(*result);
        if (!pageFile.empty()) {
            std::ostringstream page;
            writeHtmlReport(page, *run, *result, HtmlReportInfo{run->location.instanceDirectory, solutionDirectory});
            if (!writeWhole(pageFile, page.str())) {
                outcome.message = "cannot write " + pageFile;
            }
        }
        if (keep) {
            run.release();
            result.release();
        }
    } catch (const InputError& error) {
        outcome.status = "input-error";
        outcome.message = error.what();
    } catch (const std::bad_alloc&) {
        outcome.status = "memory";
        outcome.message = memoryMessage(options);
    } catch (const std::system_error& error) {
        const bool noRoom = error.code() == std::errc::resource_unavailable_try_again ||
                            error.code() == std::errc::not_enough_memory;
        outcome.status = noRoom ? "memory" : "crashed";
        outcome.message = noRoom ? memoryMessage(options) : std::string("internal error: ") + error.what();
    } catch (const std::exception& error) {
        outcome.status = "crashed";
        outcome.message = std::string("internal error: ") + error.what();
    }
    if (outcome.status != "scored") {
        outcome.body = unscoredBody();
    }
    return outcome;
}

// The child: the solution onto the instance it was forked with, audited and priced; its outcome in
// `resultFile` as {status, message, body}. Never returns.
[[noreturn]] void scoreInChild(InstanceLoad& loaded, const InstanceAudit* shared, const std::string& solutionDirectory,
                               const std::string& resultFile, const std::string& pageFile,
                               const LeaderboardOptions& options, bool alone) {
    static OutOfMemoryNote note{outcomeText("memory", memoryMessage(options), unscoredBody()), resultFile + ".tmp",
                                resultFile};
    outOfMemoryNote = &note;
    std::set_new_handler(writeOutOfMemoryNote);
    limitChild(options);
    // Children side by side keep the cores busy between them; one alone takes a second thread.
    allowSideThreads(alone);
    const auto load = [&loaded, &solutionDirectory](DiagnosticSink& sink) {
        return loadSolution(std::move(loaded), solutionDirectory, sink);
    };
    const Outcome outcome = scoreSolution(load, shared, solutionDirectory, pageFile, options, true);
    const bool written = writeWhole(resultFile, outcomeText(outcome.status, outcome.message, outcome.body));
    std::fflush(nullptr);
    ::_exit(written ? 0 : 3);
}

// A solution handed to a worker: where it is and where its outcome and page go.
struct WorkOrder {
    std::string solutionDirectory;
    std::string resultFile;
    std::string pageFile;
    bool alone = false;
};

bool sendAll(int fd, const std::string& bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t now = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (now < 0 && errno == EINTR) {
            continue;
        }
        if (now <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(now);
    }
    return true;
}

bool receiveAll(int fd, char* bytes, std::size_t size) {
    for (std::size_t received = 0; received < size;) {
        const ssize_t now = ::recv(fd, bytes + received, size - received, 0);
        if (now < 0 && errno == EINTR) {
            continue;
        }
        if (now <= 0) {
            return false;
        }
        received += static_cast<std::size_t>(now);
    }
    return true;
}

void appendText(std::string& bytes, const std::string& text) {
    const std::uint32_t size = static_cast<std::uint32_t>(text.size());
    bytes.append(reinterpret_cast<const char*>(&size), sizeof size);
    bytes += text;
}

bool receiveText(int fd, std::string& text) {
    std::uint32_t size = 0;
    if (!receiveAll(fd, reinterpret_cast<char*>(&size), sizeof size)) {
        return false;
    }
    text.resize(size);
    return receiveAll(fd, &text[0], size);
}

bool sendOrder(int fd, const WorkOrder& order) {
    std::string bytes(1, order.alone ? '1' : '0');
    appendText(bytes, order.solutionDirectory);
    appendText(bytes, order.resultFile);
    appendText(bytes, order.pageFile);
    return sendAll(fd, bytes);
}

// False at the end of the orders (the parent closed its end, or is gone).
bool receiveOrder(int fd, WorkOrder& order) {
    char alone = 0;
    if (!receiveAll(fd, &alone, 1)) {
        return false;
    }
    order.alone = alone == '1';
    return receiveText(fd, order.solutionDirectory) && receiveText(fd, order.resultFile) &&
           receiveText(fd, order.pageFile);
}

// A worker's replies to an order: the outcome is in the result file; after kRetiring, it ends.
constexpr char kDone = 'd';
constexpr char kRetiring = 'r';

// A worker: forked once from the loaded instance, it scores the solutions it is sent in turn, each
// onto a copy of the instance it holds (never changed), under the same wall-time limit per
// solution and the same address-space limit as a child of its own. It reuses its heap's pages
// instead of copying the instance's pages a fresh child writes to. A solution it cannot score (it
// runs out of memory, crashes or fails) ends the worker without an answer, and the parent scores
// that solution again in a child of its own, which gives the row its status and message: a worker's
// heap is not a fresh child's. Never returns.
[[noreturn]] void serveInWorker(const InstanceLoad& loaded, const InstanceAudit* shared, int orders,
                                const LeaderboardOptions& options) {
    std::set_new_handler([] { ::_exit(3); });
    std::signal(SIGALRM, SIG_DFL);
    const unsigned long long start = addressSpaceNow();
    limitAddressSpace(start, options);
    WorkOrder order;
    while (receiveOrder(orders, order)) {
        startTimer(options.timeoutSeconds);
        allowSideThreads(order.alone);
        const Outcome outcome = scoreSolution(
            [&loaded, &order](DiagnosticSink& sink) { return loadSolution(loaded, order.solutionDirectory, sink); },
            shared, order.solutionDirectory, order.pageFile, options, false);
        if ((outcome.status != "scored" && outcome.status != "input-error") ||
            !writeWhole(order.resultFile, outcomeText(outcome.status, outcome.message, outcome.body))) {
            ::_exit(3);
        }
        stopTimer();
        // A heap grown past half the room a solution has would make the next ones fail here and be
        // scored twice: a fresh worker takes over.
        const bool retiring = addressSpaceNow() > start + memoryLimitBytes(options) / 2;
        const char reply = retiring ? kRetiring : kDone;
        if (!sendAll(orders, std::string(1, reply)) || retiring) {
            ::_exit(0);
        }
    }
    ::_exit(0);
}

// The plan's findings, audited once per instance in a process of its own that hands their subjects
// back through a pipe. Audited here, its scratch memory (a copy of the instance, the plan's
// context) would stay in the heap every solution's child starts from, and each child would pay a
// page copy for every page of it that it reuses. Under the children's limits; false when it
// fails, and each child then audits the plan itself.
bool auditPlanApart(const Instance& instance, const LeaderboardOptions& options, InstanceAudit& shared) {
    int ends[2];
    if (::pipe(ends) != 0) {
        return false;
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ends[0]);
        std::set_new_handler([] { ::_exit(3); });
        limitChild(options);
        std::string text;
        try {
            for (const std::string& subject : auditInstance(instance, AuditOptions()).planned) {
                text += std::to_string(subject.size()) + ":" + subject;
            }
        } catch (...) {
            ::_exit(3);
        }
        std::size_t written = 0;
        while (written < text.size()) {
            const ssize_t now = ::write(ends[1], text.data() + written, text.size() - written);
            if (now <= 0) {
                ::_exit(3);
            }
            written += static_cast<std::size_t>(now);
        }
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string text;
    if (pid > 0) {
        char buffer[65536];
        for (ssize_t now; (now = ::read(ends[0], buffer, sizeof buffer)) != 0;) {
            if (now < 0 && errno != EINTR) {
                break;
            }
            text.append(buffer, static_cast<std::size_t>(std::max<ssize_t>(now, 0)));
        }
    }
    ::close(ends[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return false;
    }
    shared.options = AuditOptions();
    shared.planned.clear();
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t colon = text.find(':', at);
        if (colon == std::string::npos) {
            return false;
        }
        const std::size_t length = std::stoul(text.substr(at, colon - at));
        shared.planned.insert(text.substr(colon + 1, length));
        at = colon + 1 + length;
    }
    return true;
}

// What the solutions of one instance start from, kept while any of them may still need a process.
struct LoadedInstance {
    InstanceLoad loaded;
    InstanceAudit shared;
    bool planShared = false;
    const InstanceAudit* sharedPlan() const { return planShared ? &shared : nullptr; }
};

struct Job {
    Pair pair;
    std::shared_ptr<LoadedInstance> instance;
    std::string solutionDirectory;
    std::string resultFile;
    std::string pageFile;
    std::chrono::steady_clock::time_point started;
};

// A child scoring one solution, or a worker scoring one after another. Its socket's other end is in
// the process alone: it reads end of file once the process has ended.
struct Process {
    pid_t pid = -1;
    int socket = -1;
    bool worker = false;
    std::shared_ptr<LoadedInstance> instance; // a worker's
    std::unique_ptr<Job> job;                 // the solution it is scoring, if any
};

class Batch {
public:
    // `unstarted`: at most how many solutions will be scored.
    Batch(const LeaderboardOptions& options, Journal& journal, std::size_t unstarted)
        : options(options), journal(journal), unstarted(unstarted) {}
    ~Batch() {
        for (Process& process : processes) {
            ::kill(process.pid, SIGKILL);
            ::close(process.socket);
            ::waitpid(process.pid, nullptr, 0);
        }
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // `left`: how many solutions of this instance, this one included, are still to be handed out.
    void score(const Pair& pair, const std::shared_ptr<LoadedInstance>& instance, const std::string& solutionDirectory,
               std::size_t left) {
        const unsigned jobs = std::max(1u, options.jobs);
        while (busy() >= jobs) {
            awaitOne();
        }
        retireIdleWorkersExcept(instance.get());
        std::unique_ptr<Job> job(new Job{pair, instance, solutionDirectory, std::string(), std::string(), {}});
        job->resultFile = options.out + "/.running/" + std::to_string(serial++) + ".json";
        if (options.pages) {
            std::error_code ignored;
            fs::create_directories(options.out + "/pages/" + pair.team, ignored);
            job->pageFile = options.out + "/pages/" + pair.team + "/" + pair.instance + ".html";
        }
        unstarted -= std::min<std::size_t>(unstarted, 1);
        Process* worker = idleWorkerOf(instance.get());
        // A worker pays for its copy of the instance when some process will score more than one.
        if (worker == nullptr && options.reuseWorkers && left > jobs - busy()) {
            worker = startWorker(instance);
        }
        if (worker != nullptr) {
            job->started = std::chrono::steady_clock::now();
            if (sendOrder(worker->socket,
                          WorkOrder{job->solutionDirectory, job->resultFile, job->pageFile, aloneNow()})) {
                worker->job = std::move(job);
                return;
            }
            end(*worker); // gone before it was given the solution
        }
        startChild(std::move(job));
    }

    void finish(const Pair& pair, const std::string& status, const std::string& body, double seconds,
                const std::string& message) {
        Row row = makeRow(pair.team, pair.instance, status, body, options.timing ? seconds : -1, message);
        if (!journal.append(row.line)) {
            journalFailed = true;
        }
        rows.push_back(std::move(row));
    }

    // A row for a solution no child scores.
    void unscored(const Pair& pair, const std::string& status, const std::string& message) {
        unstarted -= std::min<std::size_t>(unstarted, 1);
        finish(pair, status, unscoredBody(), -1, message);
    }

    void reapAll() {
        while (busy() > 0) {
            awaitOne();
        }
        retireIdleWorkersExcept(nullptr);
    }

    std::vector<Row> rows;
    bool journalFailed = false;

private:
    std::size_t busy() const {
        return static_cast<std::size_t>(std::count_if(processes.begin(), processes.end(),
                                                      [](const Process& process) { return process.job != nullptr; }));
    }

    // No other child runs beside this one, now or later (with -j 1, none ever does).
    bool aloneNow() const { return options.jobs < 2 || (busy() == 0 && unstarted == 0); }

    Process* idleWorkerOf(const LoadedInstance* instance) {
        for (Process& process : processes) {
            if (process.worker && process.job == nullptr && process.instance.get() == instance) {
                return &process;
            }
        }
        return nullptr;
    }

    void retireIdleWorkersExcept(const LoadedInstance* instance) {
        for (std::size_t index = processes.size(); index-- > 0;) {
            Process& process = processes[index];
            if (process.worker && process.job == nullptr && process.instance.get() != instance) {
                end(process); // idle: nothing of it is lost
            }
        }
    }

    // A process with a socket to this one; in the process, the other processes' sockets are closed,
    // so that each reads end of file when this one closes its end or ends. -1 when none could start.
    pid_t forkWithSocket(int& parentEnd, int& childEnd) {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
            return -1;
        }
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            for (const Process& process : processes) {
                ::close(process.socket);
            }
            ::close(ends[0]);
            childEnd = ends[1];
            return 0;
        }
        ::close(ends[1]);
        if (pid < 0) {
            ::close(ends[0]);
            return -1;
        }
        parentEnd = ends[0];
        return pid;
    }

    Process* startWorker(const std::shared_ptr<LoadedInstance>& instance) {
        int parentEnd = -1;
        int childEnd = -1;
        const pid_t pid = forkWithSocket(parentEnd, childEnd);
        if (pid == 0) {
            serveInWorker(instance->loaded, instance->sharedPlan(), childEnd, options);
        }
        if (pid < 0) {
            return nullptr; // a child of its own scores it
        }
        processes.push_back(Process{pid, parentEnd, true, instance, nullptr});
        return &processes.back();
    }

    void startChild(std::unique_ptr<Job> job) {
        const bool alone = aloneNow();
        int parentEnd = -1;
        int childEnd = -1;
        job->started = std::chrono::steady_clock::now();
        const pid_t pid = forkWithSocket(parentEnd, childEnd);
        if (pid == 0) {
            scoreInChild(job->instance->loaded, job->instance->sharedPlan(), job->solutionDirectory, job->resultFile,
                         job->pageFile, options, alone);
        }
        if (pid < 0) {
            finish(job->pair, "crashed", unscoredBody(), -1,
                   std::string("cannot start a process: ") + std::strerror(errno));
            return;
        }
        processes.push_back(Process{pid, parentEnd, false, nullptr, std::move(job)});
    }

    // Waits for a process to answer or end, and settles what that means for its solution.
    void awaitOne() {
        std::vector<pollfd> waiting;
        for (const Process& process : processes) {
            waiting.push_back(pollfd{process.socket, POLLIN, 0});
        }
        if (::poll(waiting.data(), waiting.size(), -1) < 0) {
            return; // interrupted: the caller asks again
        }
        for (std::size_t index = waiting.size(); index-- > 0;) {
            if (waiting[index].revents != 0) {
                settle(index);
            }
        }
    }

    void settle(std::size_t index) {
        Process& process = processes[index];
        char reply = 0;
        ssize_t got = ::recv(process.socket, &reply, 1, 0);
        if (got < 0 && errno == EINTR) {
            return;
        }
        if (got == 1 && process.worker && process.job != nullptr) {
            const Job& job = *process.job;
            const json outcome = readOutcome(job.resultFile);
            if (outcome.is_object()) {
                finish(job.pair, outcome.value("status", "crashed"), outcome.value("body", unscoredBody()),
                       secondsSince(job.started), outcome.value("message", ""));
                process.job.reset();
                if (reply != kRetiring) {
                    return;
                }
            }
        }
        // The process has ended, or is to end.
        std::unique_ptr<Job> job = std::move(process.job);
        const bool worker = process.worker;
        const pid_t pid = process.pid;
        ::close(process.socket);
        processes.erase(processes.begin() + static_cast<std::ptrdiff_t>(index));
        int status = 0;
        if (worker) {
            ::kill(pid, SIGKILL); // if it is still there, it failed its solution or is retiring
            const bool reaped = ::waitpid(pid, &status, 0) == pid;
            if (job == nullptr) {
                return;
            }
            std::remove(job->resultFile.c_str());
            if (reaped && WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
                finish(job->pair, "timeout", unscoredBody(), secondsSince(job->started), timeoutMessage());
                return;
            }
            startChild(std::move(job));
            return;
        }
        if (::waitpid(pid, &status, 0) != pid) {
            finish(job->pair, "crashed", unscoredBody(), -1, "lost track of its process");
            return;
        }
        settleChild(*job, status);
    }

    void end(Process& process) {
        ::kill(process.pid, SIGKILL);
        ::close(process.socket);
        ::waitpid(process.pid, nullptr, 0);
        processes.erase(processes.begin() + (&process - processes.data()));
    }

    static json readOutcome(const std::string& resultFile) {
        std::ifstream in(resultFile, std::ios::binary);
        json outcome = json::parse(in, nullptr, false);
        in.close();
        std::remove(resultFile.c_str());
        return outcome;
    }

    std::string timeoutMessage() const {
        std::ostringstream message;
        message << "no result within " << options.timeoutSeconds << " seconds";
        return message.str();
    }

    void settleChild(const Job& job, int status) {
        const double seconds = secondsSince(job.started);
        const json outcome = readOutcome(job.resultFile);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && outcome.is_object()) {
            finish(job.pair, outcome.value("status", "crashed"), outcome.value("body", unscoredBody()), seconds,
                   outcome.value("message", ""));
        } else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
            finish(job.pair, "timeout", unscoredBody(), seconds, timeoutMessage());
        } else if (WIFSIGNALED(status)) {
            finish(job.pair, "crashed", unscoredBody(), seconds,
                   "killed by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")");
        } else {
            finish(job.pair, "crashed", unscoredBody(), seconds,
                   "ended with status " + std::to_string(WEXITSTATUS(status)) + " and no result");
        }
    }

    const LeaderboardOptions& options;
    Journal& journal;
    std::vector<Process> processes;
    unsigned long serial = 0;
    std::size_t unstarted;
};

void sortRows(std::vector<Row>& rows) { std::stable_sort(rows.begin(), rows.end(), rowBefore); }

} // namespace

bool parseShard(const std::string& text, Shard& shard) {
    unsigned index = 0;
    unsigned count = 0;
    char slash = 0;
    std::istringstream in(text);
    if (!(in >> index >> slash >> count) || slash != '/' || in.peek() != EOF || index < 1 || index > count) {
        return false;
    }
    shard = Shard{index, count};
    return true;
}

std::vector<std::string> folderNames(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        std::error_code error;
        if (!name.empty() && name[0] != '.' && entry.is_directory(error)) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

int runLeaderboard(const LeaderboardOptions& options, std::ostream& out, std::ostream& err) {
    std::vector<std::string> instances;
    std::vector<std::string> teams;
    try {
        instances = folderNames(options.instances);
        teams = folderNames(options.solutions);
        // What children of a run cut short left there is no outcome of this one.
        fs::remove_all(options.out + "/.running");
        fs::create_directories(options.out + "/.running");
    } catch (const fs::filesystem_error& error) {
        err << "leaderboard: " << error.what() << std::endl;
        return 2;
    }

    std::vector<Pair> selected;
    std::size_t index = 0;
    for (const std::string& team : teams) {
        for (const std::string& instance : instances) {
            if (index++ % options.shard.count == options.shard.index - 1) {
                selected.push_back(Pair{team, instance});
            }
        }
    }

    const std::string journalPath = options.out + "/progress.jsonl";
    std::map<std::pair<std::string, std::string>, Row> kept;
    if (options.resume) {
        for (const std::string& file : {options.out + "/results.jsonl", journalPath}) {
            for (Row& row : readRows(file)) {
                kept.emplace(std::make_pair(row.team, row.instance), std::move(row));
            }
        }
    }
    std::vector<Row> rows;
    std::set<std::pair<std::string, std::string>> done;
    for (const Pair& pair : selected) {
        const auto found = kept.find({pair.team, pair.instance});
        if (found != kept.end()) {
            rows.push_back(found->second);
            done.insert(found->first);
        }
    }
    // The journal starts again from the rows kept, without a line a kill may have cut short.
    std::string keptText;
    for (const Row& row : rows) {
        keptText += row.line + "\n";
    }
    if (!writeWhole(journalPath, keptText)) {
        err << "leaderboard: cannot write " << journalPath << std::endl;
        return 2;
    }
    Journal journal(journalPath);
    if (!journal.ok()) {
        err << "leaderboard: cannot write " << journalPath << std::endl;
        return 2;
    }

    Batch batch(options, journal, selected.size() - done.size());
    for (const std::string& instance : instances) {
        std::vector<Pair> pending;
        for (const Pair& pair : selected) {
            if (pair.instance == instance && done.count({pair.team, pair.instance}) == 0) {
                pending.push_back(pair);
            }
        }
        std::vector<Pair> present;
        for (const Pair& pair : pending) {
            if (isFolder(options.solutions + "/" + pair.team + "/" + pair.instance)) {
                present.push_back(pair);
            } else {
                batch.unscored(pair, "missing", "no solution for this instance");
            }
        }
        if (present.empty()) {
            continue;
        }
        // Read here, once, with what every solution's audit shares; every child starts from them.
        std::shared_ptr<LoadedInstance> loaded;
        std::string failure;
        std::string failureStatus = "crashed";
        try {
            loaded = std::make_shared<LoadedInstance>();
            loaded->loaded = loadInstance(options.instances + "/" + instance);
            // A failed instance ends every solution with its error: no plan to audit.
            loaded->planShared =
                !loaded->loaded.failed() && auditPlanApart(loaded->loaded.instance, options, loaded->shared);
        } catch (const std::bad_alloc&) {
            loaded.reset();
            failureStatus = "memory";
            failure = "out of memory reading the instance";
        } catch (const std::exception& error) {
            loaded.reset();
            failure = std::string("internal error reading the instance: ") + error.what();
        }
        for (std::size_t next = 0; next < present.size(); ++next) {
            const Pair& pair = present[next];
            if (loaded) {
                batch.score(pair, loaded, options.solutions + "/" + pair.team + "/" + pair.instance,
                            present.size() - next);
            } else {
                batch.unscored(pair, failureStatus, failure);
            }
        }
    }
    batch.reapAll();

    for (Row& row : batch.rows) {
        rows.push_back(std::move(row));
    }
    sortRows(rows);
    if (batch.journalFailed) {
        err << "leaderboard: cannot write " << journalPath << std::endl;
        return 2;
    }
    try {
        writeResultFiles(options.out, rows, ResultFileOptions{options.rankBy, options.pages});
    } catch (const std::exception& error) {
        err << "leaderboard: " << error.what() << std::endl;
        return 2;
    }
    std::error_code ignored;
    fs::remove(journalPath, ignored);
    fs::remove_all(options.out + "/.running", ignored);
    writeStandings(out, rankTeams(parsedRows(rows), options.rankBy));
    out.flush();
    if (!out) {
        err << "leaderboard: cannot write the ranking to standard output (the files are written)" << std::endl;
        return 2;
    }
    return 0;
}

int mergeShards(const std::string& out, const std::vector<std::string>& shards, const ResultFileOptions& options,
                std::ostream& standings, std::ostream& err) {
    std::map<std::pair<std::string, std::string>, Row> byPair;
    for (const std::string& shard : shards) {
        const std::string file = shard + "/results.jsonl";
        if (!fs::exists(file)) {
            err << "leaderboard merge: " << file << " not found (has that shard finished?)" << std::endl;
            return 2;
        }
        for (Row& row : readRows(file)) {
            const auto key = std::make_pair(row.team, row.instance);
            const auto found = byPair.find(key);
            if (found != byPair.end() && found->second.line != row.line) {
                err << "leaderboard merge: two different rows for team " << row.team << " and instance "
                    << row.instance << std::endl;
                return 2;
            }
            byPair.emplace(key, std::move(row));
        }
    }
    std::vector<Row> rows;
    for (auto& entry : byPair) {
        rows.push_back(std::move(entry.second));
    }
    sortRows(rows);
    try {
        fs::create_directories(out);
        if (options.pages) {
            for (const std::string& shard : shards) {
                if (fs::is_directory(shard + "/pages") && !fs::equivalent(shard, out)) {
                    fs::copy(shard + "/pages", out + "/pages",
                             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
                }
            }
        }
        writeResultFiles(out, rows, options);
    } catch (const std::exception& error) {
        err << "leaderboard merge: " << error.what() << std::endl;
        return 2;
    }
    writeStandings(standings, rankTeams(parsedRows(rows), options.rankBy));
    standings.flush();
    if (!standings) {
        err << "leaderboard merge: cannot write the ranking to standard output (the files are written)" << std::endl;
        return 2;
    }
    return 0;
}

} // namespace ZORLAN
