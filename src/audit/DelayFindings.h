#ifndef ZORLAN_AUDIT_DELAYFINDINGS_H
#define ZORLAN_AUDIT_DELAYFINDINGS_H

// The findings of the pricing's delay traces (rule itinerary.delay), formed apart from the other
// rules': the traces are complete once pricing ends, while the rules may still be running, and on
// a large solution they are half of all findings.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "audit/Finding.h"
#include "evaluate/Instance.h"
#include "text/Diagnostics.h"

namespace ZORLAN {

class AuditContext;

// A delay trace's message and observed amount, formed into buffers reused from one trace to the
// next; each of the few coefficients (one per cost key) is written out once.
class DelayTexts {
public:
    void form(const DelayTraceValues& trace);
    std::string message;
    std::string observed;

private:
    std::string_view coefficientText(double coefficient);
    struct Written {
        double coefficient;
        std::string text;
    };
    std::vector<Written> written; // at most kWritten, the oldest replaced first
    std::size_t replaced = 0;
    static constexpr std::size_t kWritten = 16;
};

// The traces' findings as the rules' context would keep them: in the traces' order, each at the
// line of the first solution itinerary with its number, at most options.maxFindings listed.
// None is inherited: the plan's own audit is given no traces. Findings of one delay share their
// amount's text.
struct DelayFindings {
    std::deque<Finding> listed;
    std::size_t found = 0; // listed or not; 0 when the rule is ignored
    std::string file;      // the one file they name
};
DelayFindings delayFindings(const Instance& instance, const std::vector<DelayTraceValues>& traces,
                            const AuditOptions& options);

// checkInputs() but for the delay traces, whose findings delayFindings() forms.
void checkInputsButDelays(AuditContext& context, const std::vector<Diagnostic>& diagnostics);

} // namespace ZORLAN

#endif
