#include "batch/Leaderboard.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <ostream>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>

#include <fcntl.h>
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

void limitChild(const LeaderboardOptions& options) {
    std::signal(SIGALRM, SIG_DFL);
    itimerval timer{};
    timer.it_value.tv_sec = static_cast<time_t>(options.timeoutSeconds);
    timer.it_value.tv_usec = static_cast<suseconds_t>((options.timeoutSeconds - static_cast<double>(timer.it_value.tv_sec)) * 1e6);
    if (timer.it_value.tv_sec == 0 && timer.it_value.tv_usec == 0) {
        timer.it_value.tv_usec = 1;
    }
    ::setitimer(ITIMER_REAL, &timer, nullptr);
    const rlim_t limit = static_cast<rlim_t>(addressSpaceNow() + (static_cast<unsigned long long>(options.memoryMiB) << 20));
    const rlimit space{limit, limit};
    ::setrlimit(RLIMIT_AS, &space);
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
    std::string status = "scored";
    std::string message;
    std::string body;
    try {
        // Never destroyed: the child ends with _exit, and freeing a large instance object by object
        // would cost more than the system's taking back its pages.
        CollectingDiagnosticSink sink;
        const Instance& run = *new Instance(loadSolution(std::move(loaded), solutionDirectory, sink));
        const AuditResult& result = *new AuditResult(shared != nullptr ? auditLoaded(run, std::move(sink.records), *shared)
                                                                   : auditLoaded(run, std::move(sink.records), AuditOptions()));
        body = scoredBody(result);
        if (!pageFile.empty()) {
            std::ostringstream page;
            writeHtmlReport(page, run, result, HtmlReportInfo{run.location.instanceDirectory, solutionDirectory});
            if (!writeWhole(pageFile, page.str())) {
                message = "cannot write " + pageFile;
            }
        }
    } catch (const InputError& error) {
        status = "input-error";
        message = error.what();
    } catch (const std::bad_alloc&) {
        status = "memory";
        message = memoryMessage(options);
    } catch (const std::system_error& error) {
        const bool noRoom = error.code() == std::errc::resource_unavailable_try_again ||
                            error.code() == std::errc::not_enough_memory;
        status = noRoom ? "memory" : "crashed";
        message = noRoom ? memoryMessage(options) : std::string("internal error: ") + error.what();
    } catch (const std::exception& error) {
        status = "crashed";
        message = std::string("internal error: ") + error.what();
    }
    if (status != "scored") {
        body = unscoredBody();
    }
    const bool written = writeWhole(resultFile, outcomeText(status, message, body));
    std::fflush(nullptr);
    ::_exit(written ? 0 : 3);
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

struct Child {
    Pair pair;
    std::string resultFile;
    std::chrono::steady_clock::time_point started;
};

class Batch {
public:
    // `unstarted`: at most how many solutions will be scored.
    Batch(const LeaderboardOptions& options, Journal& journal, std::size_t unstarted)
        : options(options), journal(journal), unstarted(unstarted) {}

    void score(const Pair& pair, InstanceLoad& loaded, const InstanceAudit* shared, const std::string& solutionDirectory) {
        while (running.size() >= std::max(1u, options.jobs)) {
            reapOne();
        }
        const std::string resultFile = options.out + "/.running/" + std::to_string(serial++) + ".json";
        std::string pageFile;
        if (options.pages) {
            std::error_code ignored;
            fs::create_directories(options.out + "/pages/" + pair.team, ignored);
            pageFile = options.out + "/pages/" + pair.team + "/" + pair.instance + ".html";
        }
        unstarted -= std::min<std::size_t>(unstarted, 1);
        // No other child runs beside this one, now or later (with -j 1, none ever does).
        const bool alone = options.jobs < 2 || (running.empty() && unstarted == 0);
        std::fflush(nullptr);
        const auto started = std::chrono::steady_clock::now();
        const pid_t pid = ::fork();
        if (pid == 0) {
            scoreInChild(loaded, shared, solutionDirectory, resultFile, pageFile, options, alone);
        }
        if (pid < 0) {
            finish(pair, "crashed", unscoredBody(), -1, std::string("cannot start a process: ") + std::strerror(errno));
            return;
        }
        running.emplace(pid, Child{pair, resultFile, started});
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
        while (!running.empty()) {
            reapOne();
        }
    }

    std::vector<Row> rows;
    bool journalFailed = false;

private:
    void reapOne() {
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, 0);
        if (pid < 0) {
            // No child left to wait for: none of those counted can still be running.
            for (const auto& child : running) {
                finish(child.second.pair, "crashed", unscoredBody(), -1, "lost track of its process");
            }
            running.clear();
            return;
        }
        const auto found = running.find(pid);
        if (found == running.end()) {
            return;
        }
        const Child child = found->second;
        running.erase(found);
        const double seconds = secondsSince(child.started);
        std::ifstream in(child.resultFile, std::ios::binary);
        const json outcome = json::parse(in, nullptr, false);
        in.close();
        std::remove(child.resultFile.c_str());
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && outcome.is_object()) {
            finish(child.pair, outcome.value("status", "crashed"), outcome.value("body", unscoredBody()), seconds,
                   outcome.value("message", ""));
        } else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
            std::ostringstream message;
            message << "no result within " << options.timeoutSeconds << " seconds";
            finish(child.pair, "timeout", unscoredBody(), seconds, message.str());
        } else if (WIFSIGNALED(status)) {
            finish(child.pair, "crashed", unscoredBody(), seconds,
                   "killed by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")");
        } else {
            finish(child.pair, "crashed", unscoredBody(), seconds,
                   "ended with status " + std::to_string(WEXITSTATUS(status)) + " and no result");
        }
    }

    const LeaderboardOptions& options;
    Journal& journal;
    std::map<pid_t, Child> running;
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
        std::unique_ptr<InstanceLoad> loaded;
        InstanceAudit shared;
        bool planShared = false;
        std::string failure;
        std::string failureStatus = "crashed";
        try {
            loaded.reset(new InstanceLoad(loadInstance(options.instances + "/" + instance)));
            // A failed instance ends every solution with its error: no plan to audit.
            planShared = !loaded->failed() && auditPlanApart(loaded->instance, options, shared);
        } catch (const std::bad_alloc&) {
            failureStatus = "memory";
            failure = "out of memory reading the instance";
        } catch (const std::exception& error) {
            failure = std::string("internal error reading the instance: ") + error.what();
        }
        for (const Pair& pair : present) {
            if (loaded) {
                batch.score(pair, *loaded, planShared ? &shared : nullptr, options.solutions + "/" + pair.team + "/" + pair.instance);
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
