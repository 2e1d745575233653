#ifndef ZORLAN_AUDIT_PAGEFILE_H
#define ZORLAN_AUDIT_PAGEFILE_H

// The --html page's file: written to a temporary file beside the path and renamed over it when
// complete, so that a reader of the path never sees a page cut short, and a run that ends early
// leaves what was there. A path that is one of the inputs, or that exists as anything but a regular
// file (a FIFO would block), is refused.

#include <memory>
#include <string>

#include "audit/Audit.h"

namespace ZORLAN {

class PageFile {
public:
    // The temporary file created beside `path`; nullptr and `problem` when the path is refused or
    // cannot be written.
    static std::unique_ptr<PageFile> open(const std::string& path, const InputLocation& inputs, std::string& problem);
    ~PageFile(); // takes the temporary file away unless the page was put in place
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    // Writes the page and puts it at the path; false and `problem` when that fails.
    bool write(const AuditRun& run, const InputLocation& inputs, std::string& problem);

private:
    PageFile(std::string path, std::string temporary) : path(std::move(path)), temporary(std::move(temporary)) {}

    std::string path;
    std::string temporary; // empty once renamed
};

} // namespace ZORLAN

#endif
