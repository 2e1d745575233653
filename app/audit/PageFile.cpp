/*
 * Writes the HTML page through a temporary file beside the target path and renames it over the
 * path once the page is complete. open refuses a path that exists as a non-regular file or names
 * one of the inputs, then creates the temporary and registers it with removeOnFailure. write fills
 * the temporary and renames it. The destructor removes the temporary when no rename happened. A
 * non-empty temporary field means a file is still to be cleaned up.
 */
#include "PageFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "output/HtmlReport.h"
#include "run/ProgramGuards.h"

namespace ZORLAN {

namespace {

namespace fs = std::filesystem;

// Whether `path` names the same file as one of the inputs.
bool isAnInput(const std::string& path, const InputLocation& inputs) {
    std::error_code failed;
    // weakly_canonical accepts a page path that does not exist yet. On failure it yields an empty
    // path, which the test below excludes so that it never matches.
    const fs::path page = fs::weakly_canonical(path, failed);
    for (const InputFileEntry& entry : kInputFiles) {
        const std::string input = inputs.pathOf(entry.file);
        // equivalent catches an existing page reached by another name or a hard link. The
        // canonical comparison catches a page that does not exist yet but spells an input's
        // location.
        if ((fs::equivalent(path, input, failed) && !failed) ||
            (!page.empty() && page == fs::weakly_canonical(input, failed))) {
            return true;
        }
    }
    return false;
}

} // namespace

std::unique_ptr<PageFile> PageFile::open(const std::string& path, const InputLocation& inputs, std::string& problem) {
    struct stat status;
    // A path that does not exist passes, because only a successful stat of a non-regular file is
    // refused.
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        problem = "not a regular file";
        return nullptr;
    }
    if (isAnInput(path, inputs)) {
        problem = "it is an input file";
        return nullptr;
    }
    std::vector<char> name(path.begin(), path.end());
    const char suffix[] = ".tmp-XXXXXX";
    // For example "out.html" becomes "out.html.tmp-XXXXXX", and mkstemp replaces the Xs in place.
    name.insert(name.end(), suffix, suffix + sizeof suffix); // with its terminating zero
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        problem = std::strerror(errno);
        return nullptr;
    }
    // mkstemp makes the file private; a page gets the mode a newly written file would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    static_cast<void>(::fchmod(fd, 0666 & ~mask));
    ::close(fd);
    std::unique_ptr<PageFile> page(new PageFile(path, std::string(name.data())));
    // The temporary is removed if the run ends early.
    removeOnFailure(page->temporary.c_str());
    return page;
}

PageFile::~PageFile() {
    if (!temporary.empty()) {
        removeOnFailure(nullptr);
        std::remove(temporary.c_str());
    }
}

bool PageFile::write(const AuditRun& run, const InputLocation& inputs, std::string& problem) {
    std::ofstream page(temporary, std::ios::binary | std::ios::trunc);
    writeHtmlReport(page, run.instance, run.result, HtmlReportInfo{inputs.instanceDirectory, inputs.solutionDirectory});
    errno = 0;
    page.close();
    if (!page) {
        problem = errno != 0 ? std::strerror(errno) : "write error";
        return false;
    }
    // The temporary lies in the same directory, so the rename replaces the path in one step.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        problem = std::strerror(errno);
        return false;
    }
    // The registration is dropped and the field cleared, so the destructor leaves the finished
    // page alone.
    removeOnFailure(nullptr);
    temporary.clear();
    return true;
}

} // namespace ZORLAN
