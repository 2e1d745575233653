// config.csv: seven lines, tokens separated by blanks and tabs; no header, no comments.
//   1  window start date, start time, end date, end time     01/03/08 00:00 02/03/08 23:59
//      (dates dd/mm/yy; times in the schedule form: any day suffix adds 24 hours once)
//   2  delay coefficients, groups of three:                    F I 0.5 B C 0.4 ...
//   3  outbound cancellation coefficients, groups of three
//   4  inbound cancellation coefficients, groups of three
//   5  downgrading coefficients, groups of four:                F E I 100 ...
//   6  penaltyFamily penaltyModel penaltyConfig
//   7  Alpha Beta Gamma
// A coefficient is stored under its code tokens joined (FI, FEI); a later group with the same key
// replaces the earlier one, and on lines 6 and 7 the last group of three stands. A number must be
// the whole token. Missing lines read as empty ones and leave what they would set; lines after
// the seventh are ignored. A group cut short, or a token that is not a number where a number
// stands, ends the reading of its line with a warning: the complete groups before it are stored.

#include "read/ReaderSupport.h"
#include "read/Readers.h"
#include "text/Const.h"

namespace ZORLAN {

namespace {

// Tokens of a config.csv line, split at blanks and tabs.
std::vector<std::string_view> configTokens(std::string_view line) { return splitAtAny(line, " \t"); }

// A number that is the whole token; false for a token that is not one. A number beyond what a
// double holds is an input error.
bool configNumber(const SourcePlace& place, std::string_view token, double& value) {
    std::size_t position = 0;
    const NumberRead read = readDecimal(token, position, value);
    if (read == NumberRead::OutOfRange) {
        failAt(place, "number out of range", token);
    }
    return read == NumberRead::Ok && position == token.size();
}

// The groups of a line, `groupSize` tokens each, the numbers where `isNumber` says. Each complete
// group is handed to `store` in order; a group cut short, or a token that is not a number, ends the
// line's reading with a warning, leaving stored what came before.
template <typename Store>
void readGroups(const SourcePlace& place, std::string_view line, std::size_t groupSize,
                bool (*isNumber)(std::size_t index, std::size_t groupSize), DiagnosticSink& sink, Store store) {
    const std::vector<std::string_view> tokens = configTokens(line);
    double numbers[4];
    for (std::size_t group = 0; group < tokens.size(); group += groupSize) {
        if (group + groupSize > tokens.size()) {
            const std::string_view tail = line.substr(static_cast<std::size_t>(tokens[group].data() - line.data()));
            warnInput(sink, place, "incomplete group", tail, "not stored");
            return;
        }
        for (std::size_t i = 0; i < groupSize; ++i) {
            if (isNumber(i, groupSize) && !configNumber(place, tokens[group + i], numbers[i])) {
                warnInput(sink, place, "invalid number", tokens[group + i], "the rest of the line is not read");
                return;
            }
        }
        store(&tokens[group], numbers);
    }
}

bool lastIsNumber(std::size_t index, std::size_t groupSize) { return index + 1 == groupSize; }
bool allAreNumbers(std::size_t, std::size_t) { return true; }

// Groups of `codes` code tokens and one number, stored under the codes joined.
void readCoefficientLine(const SourcePlace& place, std::string_view line, std::size_t codes,
                         std::map<std::string, double>& table, DiagnosticSink& sink) {
    readGroups(place, line, codes + 1, lastIsNumber, sink, [&](const std::string_view* group, const double* numbers) {
        std::string key;
        for (std::size_t code = 0; code < codes; ++code) {
            key.append(group[code]);
        }
        table[key] = numbers[codes];
    });
}

// Groups of three numbers; the last complete group stands. A line that stores none leaves the three
// values at 0 and silently zeroes a whole part of the score: `zeroed` says which, and is said.
void readThreeNumbers(const SourcePlace& place, std::string_view line, double& first, double& second, double& third,
                      DiagnosticSink& sink, const char* zeroed) {
    bool stored = false;
    readGroups(place, line, 3, allAreNumbers, sink, [&](const std::string_view*, const double* numbers) {
        first = numbers[0];
        second = numbers[1];
        third = numbers[2];
        stored = true;
    });
    if (stored || first != 0.0 || second != 0.0 || third != 0.0) {
        return;
    }
    Diagnostic diagnostic;
    diagnostic.kind = DiagnosticKind::ConfigValuesZero;
    diagnostic.file = *place.path;
    diagnostic.line = place.line;
    diagnostic.key = "no group of three numbers";
    diagnostic.text = std::string(line);
    diagnostic.detail = zeroed;
    if (line.find_first_of(",;") != std::string_view::npos) {
        diagnostic.detail += "; hint: fields are separated by blanks or tabs, not commas or semicolons";
    }
    sink.report(diagnostic);
}

} // namespace

bool readCostConfig(const std::string& path, DiagnosticSink& sink, CostConfig& config) {
    InputText contents;
    if (!openInput(path, sink, contents)) {
        return false;
    }
    if (countNonBlankLines(contents) == 0) {
        // The window's line is then an input error; this says why first.
        Diagnostic diagnostic;
        diagnostic.kind = DiagnosticKind::NoRecord;
        diagnostic.file = path;
        diagnostic.key = "holds no record";
        diagnostic.detail = "no recovery window, coefficient, penalty or weight is read";
        sink.report(diagnostic);
    }
    LineReader reader(contents);
    std::string_view lines[7];
    for (std::string_view& line : lines) {
        if (!reader.nextLine(line)) {
            line = std::string_view(); // a missing line reads as empty
        }
    }
    const auto placeOf = [&path](int line) { return SourcePlace{&path, line}; };
    // A run-ending error hints at commas when its line holds one.
    const auto readLine = [&lines](int number, auto read) {
        try {
            read();
        } catch (const InputError& error) {
            throw error.inRecord(number, lines[number - 1].find(',') != std::string_view::npos);
        }
    };

    readLine(1, [&] {
        const std::vector<std::string_view> window = configTokens(lines[0]);
        const auto token = [&window](std::size_t i) { return i < window.size() ? window[i] : std::string_view(); };
        // The setters take modifiable references.
        boost::gregorian::date startDate = dateAt(placeOf(1), token(0));
        boost::gregorian::date endDate = dateAt(placeOf(1), token(2));
        boost::posix_time::time_duration startTime = scheduleTimeAt(placeOf(1), token(1));
        boost::posix_time::time_duration endTime = scheduleTimeAt(placeOf(1), token(3));
        config.recoveryWindow.setStartDate(startDate);
        config.recoveryWindow.setEndDate(endDate);
        config.recoveryWindow.setStartTime(startTime);
        config.recoveryWindow.setEndTime(endTime);
    });
    readLine(2, [&] { readCoefficientLine(placeOf(2), lines[1], 2, config.delayCoefficients, sink); });
    readLine(3, [&] { readCoefficientLine(placeOf(3), lines[2], 2, config.outboundCancellationCoefficients, sink); });
    readLine(4, [&] { readCoefficientLine(placeOf(4), lines[3], 2, config.inboundCancellationCoefficients, sink); });
    readLine(5, [&] { readCoefficientLine(placeOf(5), lines[4], 3, config.downgradingCoefficients, sink); });
    readLine(6, [&] {
        readThreeNumbers(placeOf(6), lines[5], config.penaltyFamily, config.penaltyModel, config.penaltyConfig, sink,
                         "the penalties for a missing family, another model and another configuration are 0: no "
                         "location penalty is priced");
    });
    readLine(7, [&] {
        readThreeNumbers(placeOf(7), lines[6], config.Alpha, config.Beta, config.Gamma, sink,
                         "the weights Alpha, Beta and Gamma are 0: the total is 0");
    });
    return true;
}

} // namespace ZORLAN
