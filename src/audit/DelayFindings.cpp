/*
 * Turns the pricing's delay traces into findings of rule itinerary.delay without going through the
 * rules' context. delayFindings() walks the traces in order. It finds each itinerary's line
 * through a ListIndex over the solution itineraries, and a DelayTexts forms the message and
 * observed amount into reused buffers. Consecutive findings with the same itinerary, file and
 * message share one FindingTexts block. All findings of one delay in minutes share one amounts
 * block.
 */
#include "audit/DelayFindings.h"

#include <charconv>
#include <cstring>
#include <unordered_map>

#include "audit/AuditContext.h"
#include "audit/RuleCatalogue.h"
#include "domain/ListIndex.h"
#include "text/NumberText.h"

namespace ZORLAN {

// A bytewise comparison finds a coefficient already written, so -0.0 and 0.0 get separate entries
// and a NaN matches itself. form() reads the returned view before any further call.
std::string_view DelayTexts::coefficientText(double coefficient) {
    for (const Written& known : written) {
        if (std::memcmp(&known.coefficient, &coefficient, sizeof coefficient) == 0) {
            return known.text;
        }
    }
    // As the checker writes it: a stream's default notation, which is printf's %g.
    char text[32];
    // to_chars' general form with precision 6 gives the %g text: 0.5 gives "0.5", 1234567.0 gives
    // "1.23457e+06".
    Written fresh{
        coefficient,
        std::string(text, std::to_chars(text, text + sizeof text, coefficient, std::chars_format::general, 6).ptr)};
    if (written.size() < kWritten) {
        written.push_back(std::move(fresh));
        return written.back().text;
    }
    // Once kWritten are kept, entries are overwritten in turn: with 16 kept, the 17th new
    // coefficient replaces written[0] and the 18th replaces written[1].
    Written& oldest = written[replaced++ % kWritten];
    oldest = std::move(fresh);
    return oldest.text;
}

void DelayTexts::form(const DelayTraceValues& trace) {
    const std::string_view coefficient = coefficientText(trace.coefficient);
    message.assign("itinerary ");
    appendNumber(message, trace.itinerary);
    message.append(": ");
    appendNumber(message, trace.passengers);
    message.append(" passengers arrive ");
    appendNumber(message, trace.delayMinutes);
    message.append(" min late (cost key ");
    message.append(trace.costKey);
    message.append(", delay coefficient ");
    message.append(coefficient);
    message.push_back(')');
    observed.clear();
    appendNumber(observed, trace.delayMinutes);
    observed.append(" min");
}

DelayFindings delayFindings(const Instance& instance, const std::vector<DelayTraceValues>& traces,
                            const AuditOptions& options) {
    DelayFindings delays;
    delays.file = fileName(InputFile::SolutionItineraries);
    // An ignored rule returns before counting, so found stays 0.
    if (namedByAny(options.ignoredRules, ruleInfo(Rule::ItineraryDelay))) {
        return delays;
    }
    delays.found = traces.size();
    // found counts every trace even when maxFindings is 0 and none is listed.
    if (traces.empty() || options.maxFindings == 0) {
        return delays;
    }
    const ListIndex<int> solutionByNumber(instance.solutionItineraries,
                                          [](const Itinerary& i) { return i.getItineraryNumber(); });
    const std::string& file = delays.file;
    DelayTexts texts;
    // As the context does, a finding shares the last one's texts when they are the same.
    FindingTexts lastTexts;
    std::unordered_map<long long, FindingTexts> amountsOf; // by the delay's minutes
    for (std::size_t at = 0; at < traces.size() && delays.listed.size() < options.maxFindings; ++at) {
        const DelayTraceValues& trace = traces[at];
        const long long position = solutionByNumber.first(trace.itinerary);
        const int line =
            position < 0 ? 0
                         : AuditContext::lineAt(instance.lines.solutionItineraries, static_cast<std::size_t>(position));
        char number[16];
        const std::string_view itinerary(
            number,
            static_cast<std::size_t>(std::to_chars(number, number + sizeof number, trace.itinerary).ptr - number));
        texts.form(trace);
        FindingTexts::Pieces pieces;
        pieces[FindingTexts::Itinerary] = itinerary;
        pieces[FindingTexts::File] = file;
        pieces[FindingTexts::Message] = texts.message;
        // When the pieces equal the previous finding's, its block is reused by copying, which only
        // raises a count.
        if (!lastTexts.holds(pieces)) {
            lastTexts = FindingTexts(pieces);
        }
        FindingTexts& amounts = amountsOf[trace.delayMinutes];
        // An empty observed text marks a fresh map entry, since a formed one always ends in "
        // min".
        if (amounts[FindingTexts::Observed].empty()) {
            FindingTexts::Pieces amountPieces;
            amountPieces[FindingTexts::Observed] = texts.observed;
            amounts = FindingTexts(amountPieces);
        }
        delays.listed.emplace_back(Rule::ItineraryDelay, lastTexts, amounts, line);
    }
    return delays;
}

} // namespace ZORLAN
