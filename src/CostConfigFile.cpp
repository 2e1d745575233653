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
// the seventh are ignored. A group cut short is an input error.

#include "Const.h"
#include "Costs.h"
#include "ReaderSupport.h"
#include "Readers.h"
#include "StaticCosts.h"

namespace ZORLAN {

namespace {

// Tokens of a config.csv line, split at blanks and tabs.
std::vector<std::string_view> configTokens(std::string_view line) { return splitAtAny(line, " \t"); }

double configNumber(const SourcePlace& place, std::string_view token) {
    std::size_t position = 0;
    double value = 0.0;
    const NumberRead read = readDecimal(token, position, value);
    if (read == NumberRead::OutOfRange) {
        failAt(place, "number out of range", token);
    }
    if (read != NumberRead::Ok || position != token.size()) {
        failAt(place, "invalid number", token);
    }
    return value;
}

// The text of the line from the first token of its incomplete last group on.
std::string_view incompleteTail(std::string_view line, const std::vector<std::string_view>& tokens,
                                std::size_t groupSize) {
    const std::string_view first = tokens[tokens.size() - tokens.size() % groupSize];
    return line.substr(static_cast<std::size_t>(first.data() - line.data()));
}

// Groups of `codes` code tokens and one number, stored under the codes joined.
void readCoefficientLine(const SourcePlace& place, std::string_view line, std::size_t codes,
                         std::map<std::string, double>& table) {
    const std::vector<std::string_view> tokens = configTokens(line);
    const std::size_t groupSize = codes + 1;
    if (tokens.size() % groupSize != 0) {
        failAt(place, "incomplete group", incompleteTail(line, tokens, groupSize));
    }
    for (std::size_t group = 0; group < tokens.size(); group += groupSize) {
        std::string key;
        for (std::size_t code = 0; code < codes; ++code) {
            key.append(tokens[group + code]);
        }
        table[key] = configNumber(place, tokens[group + codes]);
    }
}

// Groups of three numbers; the last complete group stands.
void readThreeNumbers(const SourcePlace& place, std::string_view line, double& first, double& second,
                      double& third) {
    const std::vector<std::string_view> tokens = configTokens(line);
    if (tokens.size() % 3 != 0) {
        failAt(place, "incomplete group", incompleteTail(line, tokens, 3));
    }
    for (std::size_t group = 0; group < tokens.size(); group += 3) {
        first = configNumber(place, tokens[group]);
        second = configNumber(place, tokens[group + 1]);
        third = configNumber(place, tokens[group + 2]);
    }
}

} // namespace

bool readCostConfig(const std::string& path, DiagnosticSink& sink, CostConfig& config) {
    std::string contents;
    if (!openInput(path, sink, contents)) {
        return false;
    }
    LineReader reader(contents);
    std::string_view lines[7];
    for (std::string_view& line : lines) {
        if (!reader.nextLine(line)) {
            line = std::string_view(); // a missing line reads as empty
        }
    }
    const auto placeOf = [&path](int line) { return SourcePlace{&path, line}; };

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

    readCoefficientLine(placeOf(2), lines[1], 2, config.delayCoefficients);
    readCoefficientLine(placeOf(3), lines[2], 2, config.outboundCancellationCoefficients);
    readCoefficientLine(placeOf(4), lines[3], 2, config.inboundCancellationCoefficients);
    readCoefficientLine(placeOf(5), lines[4], 3, config.downgradingCoefficients);
    readThreeNumbers(placeOf(6), lines[5], config.penaltyFamily, config.penaltyModel, config.penaltyConfig);
    readThreeNumbers(placeOf(7), lines[6], config.Alpha, config.Beta, config.Gamma);
    return true;
}

// Read over the current static values, so that a line read changes only what it names; what was
// read before an input error stays, as each line is stored as it is read.
void Costs::LoadCostsCoefficients(std::string directory) {
    CostConfig config = staticCostConfig();
    struct StoreBack {
        CostConfig& config;
        ~StoreBack() {
            SetRecoveryWindow(config.recoveryWindow);
            delayCoefficients.swap(config.delayCoefficients);
            outboundCancellationCoefficients.swap(config.outboundCancellationCoefficients);
            inboundCancellationCoefficients.swap(config.inboundCancellationCoefficients);
            downgradingCoefficients.swap(config.downgradingCoefficients);
            penaltyFamily = config.penaltyFamily;
            penaltyModel = config.penaltyModel;
            penaltyConfig = config.penaltyConfig;
            Alpha = config.Alpha;
            Beta = config.Beta;
            Gamma = config.Gamma;
        }
    } storeBack{config};
    readCostConfig(directory + CONFIG_INPUT_FILENAME, processSink(), config);
}

} // namespace ZORLAN
