#include "audit/DelayFindings.h"

#include <algorithm>
#include <charconv>

#include "audit/AuditContext.h"
#include "audit/RuleCatalogue.h"
#include "domain/ListIndex.h"

namespace ZORLAN {

namespace {

void appendInteger(std::string& into, long long value) {
    char digits[24];
    into.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

bool ignoredRule(const AuditOptions& options, Rule rule) {
    for (const std::string& name : options.ignoredRules) {
        if (namesRule(name, ruleInfo(rule))) {
            return true;
        }
    }
    return false;
}

} // namespace

void formDelayTexts(const DelayTraceValues& trace, std::string& message, std::string& observed) {
    message.assign("itinerary ");
    appendInteger(message, trace.itinerary);
    message.append(": ");
    appendInteger(message, trace.passengers);
    message.append(" passengers arrive ");
    appendInteger(message, trace.delayMinutes);
    message.append(" min late (cost key ");
    message.append(trace.costKey);
    message.append(", delay coefficient ");
    // As the checker writes it: a stream's default notation, which is printf's %g.
    char coefficient[32];
    message.append(coefficient, std::to_chars(coefficient, coefficient + sizeof coefficient, trace.coefficient,
                                              std::chars_format::general, 6)
                                    .ptr);
    message.push_back(')');
    observed.clear();
    appendInteger(observed, trace.delayMinutes);
    observed.append(" min");
}

DelayFindings delayFindings(const Instance& instance, const std::vector<Diagnostic>& diagnostics,
                            const AuditOptions& options) {
    DelayFindings delays;
    if (ignoredRule(options, Rule::ItineraryDelay)) {
        return delays;
    }
    const auto traced = [](const Diagnostic& diagnostic) { return diagnostic.kind == DiagnosticKind::DelayTrace; };
    const auto firstTrace = std::find_if(diagnostics.begin(), diagnostics.end(), traced);
    if (firstTrace == diagnostics.end()) {
        return delays;
    }
    const ListIndex<int> solutionByNumber(instance.solutionItineraries,
                                          [](const Itinerary& i) { return i.getItineraryNumber(); });
    const std::string file = fileName(InputFile::SolutionItineraries);
    std::string message;
    std::string observed;
    // As the context does, a finding shares the last one's texts when they are the same.
    FindingTexts lastTexts;
    FindingTexts lastAmounts;
    for (auto at = firstTrace; at != diagnostics.end(); ++at) {
        if (!traced(*at)) {
            continue;
        }
        ++delays.found;
        if (delays.listed.size() >= options.maxFindings) {
            continue;
        }
        const DelayTraceValues& trace = at->trace;
        const long long position = solutionByNumber.first(trace.itinerary);
        const int line =
            position < 0 ? 0
                         : AuditContext::lineAt(instance.lines.solutionItineraries, static_cast<std::size_t>(position));
        char number[16];
        const std::string_view itinerary(
            number,
            static_cast<std::size_t>(std::to_chars(number, number + sizeof number, trace.itinerary).ptr - number));
        formDelayTexts(trace, message, observed);
        FindingTexts::Pieces pieces;
        pieces[FindingTexts::Itinerary] = itinerary;
        pieces[FindingTexts::File] = file;
        pieces[FindingTexts::Message] = message;
        if (!lastTexts.holds(pieces)) {
            lastTexts = FindingTexts(pieces);
        }
        FindingTexts::Pieces amountPieces;
        amountPieces[FindingTexts::Observed] = observed;
        if (!lastAmounts.holds(amountPieces)) {
            lastAmounts = FindingTexts(amountPieces);
        }
        delays.listed.emplace_back(Rule::ItineraryDelay, lastTexts, lastAmounts, line);
    }
    return delays;
}

} // namespace ZORLAN
