/*
 * Loads input files and turns their text into numbers, words, dates and times, reporting any bad
 * field with the file and line it came from. loadInputFile reads a whole file into one string,
 * LineReader splits that string into lines, and TextCursor walks one record's text word by word.
 * The free readers (readInteger, readDecimal, nextPiece) move a position index forward through a
 * string_view. The *At functions turn a parse exception into a failure at a given SourcePlace.
 * dateAt keeps a small static cache of recent date texts, which every caller shares.
 */
#include "TextReader.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DateTimeText.h"

namespace ZORLAN {

namespace {

// ASCII digits only, so locale-dependent digits never count.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Closes the descriptor on every path out.
struct FileDescriptor {
    // Negative when open failed; the destructor then does nothing.
    int fd;
    ~FileDescriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

} // namespace

bool loadInputFile(const std::string& path, std::string& contents) {
    FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    // Open and fstat failures return false, which openInput reports as a file not opened. A read
    // error throws instead.
    if (file.fd < 0) {
        return false;
    }
    struct stat status;
    // A directory can be opened read-only, so it is rejected here before read() would fail on it.
    if (::fstat(file.fd, &status) != 0 || S_ISDIR(status.st_mode)) {
        return false;
    }
    contents.clear();
    // Only a regular file has a size worth reserving. A pipe or device reports 0, and its contents
    // simply grow as they are read.
    if (S_ISREG(status.st_mode) && status.st_size > 0) {
        contents.reserve(static_cast<std::size_t>(status.st_size));
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t count = ::read(file.fd, buffer, sizeof buffer);
        if (count == 0) {
            break;
        }
        if (count < 0) {
            // A read interrupted by a signal is retried, not treated as an error.
            if (errno == EINTR) {
                continue;
            }
            throw InputError(path + ": read error: " + std::strerror(errno));
        }
        contents.append(buffer, static_cast<std::size_t>(count));
    }
    // Drops a UTF-8 byte order mark so that the first word of the file compares equal to plain
    // text such as "#".
    if (contents.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        contents.erase(0, 3);
    }
    return true;
}

// Counts lines holding at least one non-space character. A last line without '\n' still counts:
// "a\n\nb" gives 2.
std::size_t countNonBlankLines(std::string_view text) {
    std::size_t count = 0;
    bool blank = true;
    for (char c : text) {
        if (c == '\n') {
            count += blank ? 0 : 1;
            blank = true;
        } else if (!isFieldSpace(c)) {
            blank = false;
        }
    }
    return count + (blank ? 0 : 1);
}

// Skips field space, reads an optional sign and a run of digits. On Missing the position is left
// unchanged. On Ok or OutOfRange it moves past every digit, even those after the value grew too
// large.
NumberRead readInteger(std::string_view text, std::size_t& position, int& value) {
    std::size_t p = position;
    while (p < text.size() && isFieldSpace(text[p])) {
        ++p;
    }
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
        negative = text[p] == '-';
        ++p;
    }
    if (p >= text.size() || !isDigit(text[p])) {
        return NumberRead::Missing;
    }
    long long magnitude = 0;
    bool tooLarge = false;
    for (; p < text.size() && isDigit(text[p]); ++p) {
        if (!tooLarge) {
            magnitude = magnitude * 10 + (text[p] - '0');
            // The limit is 2^31, not INT_MAX, so that "-2147483648" can still reach INT_MIN. Once
            // it is passed, accumulation stops, so the long long never overflows.
            tooLarge = magnitude > 2147483648LL;
        }
    }
    position = p;
    const long long signedValue = negative ? -magnitude : magnitude;
    // Example: "2147483648" ends with magnitude 2147483648, tooLarge false, signedValue above
    // INT_MAX, so OutOfRange. With a leading '-' it is INT_MIN and Ok.
    if (tooLarge || signedValue > INT_MAX || signedValue < INT_MIN) {
        return NumberRead::OutOfRange;
    }
    value = static_cast<int>(signedValue);
    return NumberRead::Ok;
}

// Accepts sign, digits, an optional fraction and an optional exponent. Digits may sit on either
// side of the point: ".5" and "5." are numbers, "." and "-" are Missing.
NumberRead readDecimal(std::string_view text, std::size_t& position, double& value) {
    std::size_t p = position;
    while (p < text.size() && isFieldSpace(text[p])) {
        ++p;
    }
    const std::size_t start = p;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
        ++p;
    }
    std::size_t digits = 0;
    for (; p < text.size() && isDigit(text[p]); ++p) {
        ++digits;
    }
    if (p < text.size() && text[p] == '.') {
        ++p;
        for (; p < text.size() && isDigit(text[p]); ++p) {
            ++digits;
        }
    }
    // digits counts both sides of the point, leading zeros included. This count is what picks the
    // fast path below.
    if (digits == 0) {
        return NumberRead::Missing;
    }
    bool exponent = false;
    if (p < text.size() && (text[p] == 'e' || text[p] == 'E')) {
        // A stream takes the exponent sign along and then fails without exponent digits.
        std::size_t q = p + 1;
        if (q < text.size() && (text[q] == '+' || text[q] == '-')) {
            ++q;
        }
        // An exponent marker without digits makes the whole field Missing rather than stopping
        // before the 'e'.
        if (q >= text.size() || !isDigit(text[q])) {
            return NumberRead::Missing;
        }
        while (q < text.size() && isDigit(text[q])) {
            ++q;
        }
        p = q;
        exponent = true;
    }
    position = p;
    const std::string_view number = text.substr(start, p - start);
    // Example: "250.50" gives mantissa 25050 and fractionDigits 2, so 25050 / 1e2 = 250.5. Fifteen
    // digits stay below 2^53, and every power up to 1e15 is exact as a double.
    if (digits <= 15 && !exponent) {
        // Up to 15 significant digits and no exponent: one division of two exact doubles is
        // correctly rounded, so it gives strtod's result without the copy.
        long long mantissa = 0;
        int fractionDigits = 0;
        bool inFraction = false;
        for (char c : number) {
            if (c == '.') {
                inFraction = true;
            } else if (isDigit(c)) {
                mantissa = mantissa * 10 + (c - '0');
                fractionDigits += inFraction ? 1 : 0;
            }
        }
        static const double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const double magnitude = static_cast<double>(mantissa) / kPowersOfTen[fractionDigits];
        // number includes the sign, so a leading '-' negates the result here while a '+' is
        // ignored.
        value = number.front() == '-' ? -magnitude : magnitude;
        return NumberRead::Ok;
    }
    const std::string copy(number);
    errno = 0;
    const double parsed = std::strtod(copy.c_str(), nullptr);
    // strtod sets ERANGE on overflow, returning a huge value, and on underflow, returning a tiny
    // one. Only the first is rejected; an underflowed value is kept.
    if (errno == ERANGE && std::fabs(parsed) > 1.0) {
        return NumberRead::OutOfRange;
    }
    value = parsed;
    return NumberRead::Ok;
}

// A whole word read as an integer; anything after the digits is ignored, so "12x" gives 12. A word
// with no leading digits yields 0 and Missing, which numberWordAt accepts as 0.
NumberRead readNumberWord(std::string_view word, int& value) {
    std::size_t position = 0;
    const NumberRead read = readInteger(word, position, value);
    if (read == NumberRead::Missing) {
        value = 0;
    }
    return read;
}

// Skips any run of separators first, so adjacent separators never produce an empty piece. At the
// end the position is set to text.size() and false is returned.
bool nextPiece(std::string_view text, std::string_view separators, std::size_t& position, std::string_view& piece) {
    const std::size_t start = text.find_first_not_of(separators, position);
    if (start == std::string_view::npos) {
        position = text.size();
        return false;
    }
    std::size_t end = text.find_first_of(separators, start);
    if (end == std::string_view::npos) {
        end = text.size();
    }
    piece = text.substr(start, end - start);
    position = end;
    return true;
}

// Example: "a,,b" split at "," gives "a" and "b". Text made only of separators gives an empty
// vector.
std::vector<std::string_view> splitAtAny(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> pieces;
    std::size_t position = 0;
    std::string_view piece;
    while (nextPiece(text, separators, position, piece)) {
        pieces.push_back(piece);
    }
    return pieces;
}

bool LineReader::nextLine(std::string_view& line) {
    if (position >= text.size()) {
        return false;
    }
    // A last line without '\n' runs to the end of the text.
    std::size_t end = text.find('\n', position);
    if (end == std::string_view::npos) {
        end = text.size();
    }
    line = text.substr(position, end - position);
    // Strips a trailing '\r' so that CRLF files read like LF files.
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    // Moving past the newline means a text ending in '\n' yields no extra empty line.
    position = end + 1;
    ++number;
    return true;
}

// Field space includes '\n', as the test inside shows, so a cursor can span lines. line counts
// every newline it crosses.
void TextCursor::skipSpace() {
    while (position < text.size() && isFieldSpace(text[position])) {
        if (text[position] == '\n') {
            ++line;
        }
        ++position;
    }
}

std::string_view TextCursor::wordAt(std::size_t from) const {
    std::size_t end = from;
    while (end < text.size() && !isFieldSpace(text[end])) {
        ++end;
    }
    return text.substr(from, end - from);
}

// Looks only from the record's start to the end of the current line. The guard keeps substr off a
// line that ends before the record began.
bool TextCursor::recordHasComma() const {
    std::size_t lineEnd = text.find('\n', position);
    if (lineEnd == std::string_view::npos) {
        lineEnd = text.size();
    }
    return lineEnd > recordStart && text.substr(recordStart, lineEnd - recordStart).find(',') != std::string_view::npos;
}

// Returns empty when the cursor is on the last line.
std::string_view TextCursor::restAfterLine() const {
    const std::size_t lineEnd = text.find('\n', position);
    return lineEnd == std::string_view::npos ? std::string_view() : text.substr(lineEnd + 1);
}

// Must be called before reading a record's fields. failIncomplete quotes the text from recordStart
// and uses recordLine.
void TextCursor::beginRecord() {
    skipSpace();
    recordStart = position;
    recordLine = line;
}

bool TextCursor::atEnd() {
    skipSpace();
    return position >= text.size();
}

bool TextCursor::nextWord(std::string_view& word) {
    if (atEnd()) {
        return false;
    }
    // fieldLine is set before the word is taken, so a later failure is placed at the line of this
    // field, not at a line crossed afterwards.
    fieldLine = line;
    word = wordAt(position);
    position += word.size();
    return true;
}

std::string_view TextCursor::requireWord() {
    std::string_view word;
    if (!nextWord(word)) {
        failIncomplete();
    }
    return word;
}

// Reaching the end where a number is required is an incomplete record, not an invalid number.
std::size_t TextCursor::beginNumber() {
    if (atEnd()) {
        failIncomplete();
    }
    fieldLine = line;
    return position;
}

void TextCursor::failNumber(NumberRead read, std::size_t start) const {
    fail(read == NumberRead::OutOfRange ? "number out of range" : "invalid number", wordAt(start));
}

int TextCursor::requireInteger() {
    const std::size_t start = beginNumber();
    int value = 0;
    const NumberRead read = readInteger(text, position, value);
    if (read != NumberRead::Ok) {
        failNumber(read, start);
    }
    return value;
}

// Returns false, and leaves the position unchanged, at the end of the text or when no digits
// follow. An out-of-range value still fails.
bool TextCursor::tryInteger(int& value) {
    if (atEnd()) {
        return false;
    }
    fieldLine = line;
    const std::size_t start = position;
    const NumberRead read = readInteger(text, position, value);
    if (read == NumberRead::OutOfRange) {
        failNumber(read, start);
    }
    return read == NumberRead::Ok;
}

double TextCursor::requireDecimal() {
    const std::size_t start = beginNumber();
    double value = 0.0;
    const NumberRead read = readDecimal(text, position, value);
    if (read != NumberRead::Ok) {
        failNumber(read, start);
    }
    return value;
}

void TextCursor::fail(const std::string& problem, std::string_view offending,
                      const std::string& detail) const {
    failAt(place(), problem, offending, detail);
}

void TextCursor::failIncomplete() const {
    std::size_t end = position;
    // Trailing space is trimmed so that the quoted record ends at its last word.
    while (end > recordStart && isFieldSpace(text[end - 1])) {
        --end;
    }
    failAt(SourcePlace{path, recordLine}, "incomplete record", text.substr(recordStart, end - recordStart));
}

boost::gregorian::date dateAt(const SourcePlace& place, std::string_view text) {
    // An instance spans a few days, so the same few date texts come back again and again.
    struct CachedDate {
        char text[16];
        std::size_t length = 0;
        boost::gregorian::date value;
    };
    // Eight slots, shared by every call, refilled round-robin. lastHit is tried first because the
    // same date text usually repeats on consecutive records.
    static CachedDate cache[8];
    static std::size_t next = 0;
    static std::size_t lastHit = 0;
    if (text.size() <= sizeof cache[0].text) {
        const auto matches = [&text](const CachedDate& entry) {
            // An empty slot has length 0 and never matches, so an empty or all-blank cache never
            // answers.
            return entry.length == text.size() && entry.length != 0 &&
                   std::memcmp(entry.text, text.data(), text.size()) == 0;
        };
        if (matches(cache[lastHit])) {
            return cache[lastHit].value;
        }
        for (std::size_t i = 0; i < sizeof cache / sizeof cache[0]; ++i) {
            if (matches(cache[i])) {
                lastHit = i;
                return cache[i].value;
            }
        }
    }
    try {
        const boost::gregorian::date value = parseDate(text, "/");
        // Only texts that parsed are cached, and only if they fit a slot; a longer text is parsed
        // on every call.
        if (text.size() <= sizeof cache[0].text && !text.empty()) {
            CachedDate& entry = cache[next];
            next = (next + 1) % (sizeof cache / sizeof cache[0]);
            std::memcpy(entry.text, text.data(), text.size());
            entry.length = text.size();
            entry.value = value;
        }
        return value;
    } catch (const std::exception& error) {
        // Any parse exception becomes an invalid-date failure at the place the caller captured
        // before reading the word.
        failAt(place, "invalid date", text, error.what());
    }
}

boost::posix_time::time_duration scheduleTimeAt(const SourcePlace& place, std::string_view text) {
    try {
        std::string time(text);
        return parseScheduleTime(time);
    } catch (const std::exception& error) {
        failAt(place, "invalid time", text, error.what());
    }
}

boost::posix_time::time_duration solutionTimeAt(const SourcePlace& place, std::string_view text) {
    try {
        return parseSolutionTime(std::string(text));
    } catch (const std::exception& error) {
        failAt(place, "invalid time", text, error.what());
    }
}

boost::posix_time::time_duration clockTimeAt(const SourcePlace& place, std::string_view text) {
    try {
        return parseClockTime(std::string(text));
    } catch (const std::exception& error) {
        failAt(place, "invalid time", text, error.what());
    }
}

// Only an out-of-range value fails here; a non-numeric word gives 0.
int numberWordAt(const SourcePlace& place, std::string_view word) {
    int value = 0;
    if (readNumberWord(word, value) == NumberRead::OutOfRange) {
        failAt(place, "number out of range", word);
    }
    return value;
}

} // namespace ZORLAN
