#ifndef ZORLAN_OUTPUT_COMPAREHTML_H
#define ZORLAN_OUTPUT_COMPAREHTML_H

// The comparison as one self-contained HTML page: each cost line's difference as a bar, the
// findings fixed and new, the rotation chart with BASE above NEW for each changed aircraft (the
// fixed findings marked on BASE's flights, the new ones on NEW's), and the amounts that moved most.

#include <iosfwd>
#include <string>

#include "audit/Audit.h"
#include "compare/Comparison.h"

namespace ZORLAN {

struct ComparePageInfo {
    std::string instancePath;
    std::string basePath;
    std::string candidatePath;
};

void writeCompareHtml(std::ostream& out, const AuditRun& base, const AuditRun& candidate,
                      const Comparison& comparison, const ComparePageInfo& info);

} // namespace ZORLAN

#endif
