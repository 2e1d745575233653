#ifndef ZORLAN_INPUTERROR_H
#define ZORLAN_INPUTERROR_H

#include <stdexcept>
#include <string>
#include <string_view>

namespace ZORLAN {

// Where a field came from, for messages.
struct SourcePlace {
    const std::string* path;
    int line;
};

// A run-ending input error. what() reads
//   <path>:<line>: <problem> "<text>"[: <detail>][ (record began on line <n>)][; hint: ...]
class InputError : public std::runtime_error {
public:
    InputError(const SourcePlace& place, const std::string& problem, std::string_view text,
               const std::string& detail = std::string());
    // A failure that belongs to no line, such as a read error.
    explicit InputError(const std::string& message) : std::runtime_error(message) {}

    int line() const { return errorLine; }
    // The same error told within its record: where the record began, when that is another line
    // (a word-stream record shifted by a missing or extra word is found there), and a hint when
    // the record holds a comma, the usual separator of files named .csv. Told once.
    InputError inRecord(int recordLine, bool recordHasComma) const;

private:
    InputError(const std::string& message, int line) : std::runtime_error(message), errorLine(line), told(true) {}

    int errorLine = 0;
    bool told = false;
};

[[noreturn]] void failAt(const SourcePlace& place, const std::string& problem, std::string_view text,
                         const std::string& detail = std::string());

// The text as it can safely stand in a one-line message: control bytes escaped, long texts cut.
std::string quoteForMessage(std::string_view text);

// The text with C0 control bytes and DEL written as \xHH, so that data cannot drive a terminal;
// every other byte, a backslash included, stands as it is.
std::string escapeControlBytes(std::string_view text);

} // namespace ZORLAN

#endif
