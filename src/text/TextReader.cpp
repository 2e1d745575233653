/*
 * Turns input files, or text a caller already holds, into an InputText, and reads lines, words and
 * numbers from it. loadInputFile either maps a regular file read-only, when mapInputFiles turned
 * that on, or copies it into an anonymous mapping that doubles as it fills. viewInputText wraps
 * the caller's memory, and capacity 0 tells release and forget to leave that memory alone. Each
 * path drops a leading UTF-8 byte-order mark by setting skipped, which view() hides. The free
 * functions scan a string_view for line feeds, blank lines, separator words and numbers, and
 * LineReader and TextCursor walk a text by line or by field, keeping the positions and line
 * numbers that error messages use.
 */
#include "text/TextReader.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "text/Const.h"

namespace ZORLAN {

namespace {

// ASCII '0' to '9' only; it takes a plain char, so bytes above 127 need no cast as they would for
// std::isdigit.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Closes the descriptor on every path out.
struct FileDescriptor {
    // -1 from a failed open makes the destructor do nothing.
    int fd;
    ~FileDescriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// What a path that is not a regular file is, for the message.
const char* kindOfFile(mode_t mode) {
    if (S_ISFIFO(mode)) {
        return "not a regular file (a FIFO)";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "not a regular file (a device)";
    }
    if (S_ISSOCK(mode)) {
        return "not a regular file (a socket)";
    }
    // Any other type; directories are turned away before this is asked.
    return "not a regular file";
}

// A lone flag read once per load, so relaxed ordering is enough: it orders no other data.
std::atomic<bool> mappingFiles{false};

// The file's pages mapped read-only and faulted in at once; false when the system will not map it.
bool mapWhole(int fd, std::size_t length, char*& data) {
    // mmap rejects a length of 0, so the caller only comes here for a non-empty file; MAP_POPULATE
    // faults every page in at once instead of on first read.
    void* memory = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (memory == MAP_FAILED) {
        return false;
    }
    // data is set only on success, so after a failure the fallback still sees the nullptr that
    // release left.
    data = static_cast<char*>(memory);
    return true;
}

} // namespace

void mapInputFiles(bool mapped) { mappingFiles.store(mapped, std::memory_order_relaxed); }

// Only memory mapped here (capacity non-zero) is unmapped; a viewed text belongs to its caller.
// All four fields are reset because the byte-order-mark checks only ever set skipped to 3 and
// never back to 0.
void InputText::release() {
    if (data != nullptr && capacity != 0) {
        ::munmap(data, capacity);
    }
    data = nullptr;
    size = capacity = skipped = 0;
}

// Offsets count from the view, so skipped is added to reach the bytes. Only whole pages are given
// back: first is rounded up and last rounded down. With 4096-byte pages, bytes from address 5000
// to 13000 give begin 8192 and end 12288, so one page.
bool InputText::forget(std::size_t from, std::size_t to) {
    // A viewed text (capacity 0) or an empty range gives nothing back.
    if (capacity == 0 || from >= to) {
        return false;
    }
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(data + skipped + from);
    const auto last = reinterpret_cast<std::uintptr_t>(data + skipped + to);
    const std::uintptr_t begin = (first + page - 1) / page * page;
    const std::uintptr_t end = last / page * page;
    // A range inside one page leaves begin at or past end; a failing madvise also reports false.
    return begin < end && ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED) == 0;
}

// Every check that can fail comes before release, so on a false return `text` still holds what it
// held before.
bool loadInputFile(const std::string& path, InputText& text, std::string* reason) {
    // Without blocking: opening a FIFO that no one writes would wait for ever.
    FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) {
        return false;
    }
    struct stat status;
    // A directory gives false with no reason set.
    if (::fstat(file.fd, &status) != 0 || S_ISDIR(status.st_mode)) {
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        if (reason != nullptr) {
            *reason = kindOfFile(status.st_mode);
        }
        return false;
    }
    text.release();
    // Maps only a non-empty file and only with mapping turned on; if mmap fails, the code falls
    // through to copying.
    if (status.st_size > 0 && mappingFiles.load(std::memory_order_relaxed) &&
        mapWhole(file.fd, static_cast<std::size_t>(status.st_size), text.data)) {
        text.size = text.capacity = static_cast<std::size_t>(status.st_size);
        // compare on a text shorter than three bytes just compares unequal, so a one-byte file
        // needs no length check.
        if (std::string_view(text.data, text.size).compare(0, 3, "\xEF\xBB\xBF") == 0) {
            text.skipped = 3;
        }
        return true;
    }
    // Room for the whole file and a byte more, so that one read sees its end; more as it grows.
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // One byte past the size lets the first read fill the file and the second return 0 without
    // growing the buffer. A 10000-byte file on 4096-byte pages asks for 10001, which rounds up to
    // 12288; an empty or special file starts at 65536.
    const std::size_t expected =
        status.st_size > 0 ? static_cast<std::size_t>(status.st_size) + 1 : std::size_t(1) << 16;
    std::size_t capacity = (expected + page - 1) / page * page;
    void* memory = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        throw std::bad_alloc();
    }
    // A large text on huge pages where the system grants them: a fault for each 2 MiB, not each 4 KiB.
    constexpr std::size_t kHugePage = std::size_t(2) << 20;
    // A hint only; its result is ignored, and the text reads the same either way.
    if (capacity >= kHugePage) {
        ::madvise(memory, capacity, MADV_HUGEPAGE);
    }
    // The mapping belongs to `text` before the loop, so a throw below still leaves it for release
    // to unmap.
    text.data = static_cast<char*>(memory);
    text.capacity = capacity;
    for (;;) {
        // Full: doubles the capacity, and mremap may move the data, so the pointer is taken again.
        if (text.size == text.capacity) {
            capacity = text.capacity * 2;
            memory = ::mremap(text.data, text.capacity, capacity, MREMAP_MAYMOVE);
            if (memory == MAP_FAILED) {
                throw std::bad_alloc();
            }
            text.data = static_cast<char*>(memory);
            text.capacity = capacity;
        }
        // Reads into the free tail; a file that grew after fstat is still read whole, because only
        // a read of 0 ends the loop.
        const ssize_t count = ::read(file.fd, text.data + text.size, text.capacity - text.size);
        if (count == 0) {
            break;
        }
        if (count < 0) {
            // A read cut short by a signal is retried, not reported.
            if (errno == EINTR) {
                continue;
            }
            throw InputError(path + ": read error: " + std::strerror(errno));
        }
        text.size += static_cast<std::size_t>(count);
    }
    // The same byte-order-mark check as the mapped path, on the copied bytes.
    if (std::string_view(text.data, text.size).compare(0, 3, "\xEF\xBB\xBF") == 0) {
        text.skipped = 3;
    }
    return true;
}

// release first, so capacity is 0 and neither release nor forget will touch the caller's memory.
void viewInputText(std::string_view given, InputText& text) {
    text.release();
    text.data = const_cast<char*>(given.data()); // read only: capacity 0 marks it as not ours
    text.size = given.size();
    if (given.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        text.skipped = 3;
    }
}

// A given source never fails; only a file can fail to open.
bool loadInput(const InputSource& source, InputText& text, std::string* reason) {
    if (source.given) {
        viewInputText(source.text, text);
        return true;
    }
    return loadInputFile(source.path, text, reason);
}

// Example: the word "a\nb\nc\nd\n" XORed with eight line feeds has four zero bytes, so zero holds
// four high bits and adds 1 to four byte counters.
std::size_t countLineFeeds(std::string_view text) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7fULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    constexpr std::uint64_t kEvenBytes = 0x00ff00ff00ff00ffULL;
    constexpr std::uint64_t kOnes16 = 0x0001000100010001ULL;
    const char* p = text.data();
    const char* const end = p + text.size();
    std::size_t count = 0;
    // Each outer pass handles at most 255 words, so no byte counter can pass 255 and carry into
    // its neighbour.
    while (end - p >= 8) {
        // Up to 255 words summed in eight byte-wide counters, then added up in four 16-bit lanes.
        std::uint64_t counters = 0;
        for (int words = 0; words < 255 && end - p >= 8; ++words, p += 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            const std::uint64_t x = word ^ (kOnes * '\n');
            // A byte's high bit ends up set exactly where x's byte is zero: no carry crosses bytes.
            const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x) & kHigh;
            // Moves each high bit down to bit 0, adding one per line feed to that byte's counter.
            counters += zero >> 7;
        }
        // Adds odd bytes onto even ones in 16-bit lanes, each at most 510.
        const std::uint64_t pairs = (counters & kEvenBytes) + ((counters >> 8) & kEvenBytes);
        // Multiplying by kOnes16 sums the four lanes into the top 16 bits; at most 8 × 255 = 2040,
        // so nothing overflows.
        count += static_cast<std::size_t>((pairs * kOnes16) >> 48);
    }
    // The last 0 to 7 bytes are checked one by one.
    for (; p != end; ++p) {
        count += *p == '\n' ? 1 : 0;
    }
    return count;
}

// Example: "a\n \nb" counts "a" and "b" but not " ", giving 2. A last line without a line feed is
// added on return.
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

SeparatorWords findSeparatorWords(std::string_view text) {
    SeparatorWords found;
    // Most files hold neither character: two fast searches decide that.
    if (std::memchr(text.data(), ',', text.size()) == nullptr &&
        std::memchr(text.data(), ';', text.size()) == nullptr) {
        return found;
    }
    // Lines are split as LineReader splits them, so firstLine is the same line number the other
    // readers report.
    LineReader lines(text);
    std::string_view line;
    while (lines.nextLine(line)) {
        bool firstWord = true;
        for (std::size_t position = 0; position < line.size();) {
            while (position < line.size() && isFieldSpace(line[position])) {
                ++position;
            }
            const std::size_t start = position;
            while (position < line.size() && !isFieldSpace(line[position])) {
                ++position;
            }
            const std::string_view word = line.substr(start, position - start);
            if (word.empty()) {
                // Only trailing white space is left, so the line is done.
                break;
            }
            // Only a line's first word can end the data.
            if (firstWord && word == "#") {
                return found;
            }
            firstWord = false;
            if (word.find_first_of(",;") != std::string_view::npos) {
                // Every matching word is counted; only the first one's line and text are kept for
                // the message.
                if (found.count++ == 0) {
                    found.firstLine = lines.lineNumber();
                    found.first = word;
                }
            }
        }
    }
    return found;
}

// position moves only on Ok or OutOfRange. On Missing it stays where it was, spaces and any sign
// included, so the caller can still read the field another way.
NumberRead readInteger(std::string_view text, std::size_t& position, int& value) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin + position;
    while (p != end && isFieldSpace(*p)) {
        ++p;
    }
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    if (p == end || !isDigit(*p)) {
        return NumberRead::Missing;
    }
    // Once past 2^31 the value can only be out of range; the digits are still consumed.
    long long magnitude = 0;
    for (; p != end && isDigit(*p); ++p) {
        magnitude = magnitude * 10 + (*p - '0');
        // The limit 2147483648 lets "-2147483648" reach INT_MIN. "2147483648" passes here but
        // fails the INT_MAX check below. The loop stops soon after passing the limit, so long long
        // cannot overflow.
        if (magnitude > 2147483648LL) {
            while (p != end && isDigit(*p)) {
                ++p;
            }
            position = static_cast<std::size_t>(p - begin);
            return NumberRead::OutOfRange;
        }
    }
    position = static_cast<std::size_t>(p - begin);
    const long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT_MAX) {
        return NumberRead::OutOfRange;
    }
    value = static_cast<int>(signedValue);
    return NumberRead::Ok;
}

// Like readInteger, position is left alone on Missing.
NumberRead readDecimal(std::string_view text, std::size_t& position, double& value) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin + position;
    while (p != end && isFieldSpace(*p)) {
        ++p;
    }
    // start keeps the sign, because strtod is handed the field from here.
    const char* const start = p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // The mantissa is gathered on the way; it is used only when it holds every digit.
    std::size_t digits = 0;
    long long mantissa = 0;
    int fractionDigits = 0;
    for (; p != end && isDigit(*p); ++p) {
        // Digits past the fifteenth are counted but frozen out of mantissa, and leading zeros
        // count too: "0000000000000001.5" has 17 digits and goes to strtod.
        mantissa = ++digits <= 15 ? mantissa * 10 + (*p - '0') : mantissa;
    }
    if (p != end && *p == '.') {
        ++p;
        for (; p != end && isDigit(*p); ++p) {
            mantissa = ++digits <= 15 ? mantissa * 10 + (*p - '0') : mantissa;
            ++fractionDigits;
        }
    }
    // A lone sign, ".", or "-." has no digits and is Missing.
    if (digits == 0) {
        return NumberRead::Missing;
    }
    bool exponent = false;
    if (p != end && (*p == 'e' || *p == 'E')) {
        // A stream takes the exponent sign along and then fails without exponent digits.
        const char* q = p + 1;
        if (q != end && (*q == '+' || *q == '-')) {
            ++q;
        }
        // "2e" or "2e+" makes the whole field Missing, with position not moved.
        if (q == end || !isDigit(*q)) {
            return NumberRead::Missing;
        }
        while (q != end && isDigit(*q)) {
            ++q;
        }
        p = q;
        exponent = true;
    }
    position = static_cast<std::size_t>(p - begin);
    // Example: "12.50" gives mantissa 1250 and fractionDigits 2, so 1250 / 100 = 12.5.
    // fractionDigits never exceeds 15, so the table index is in range.
    if (digits <= 15 && !exponent) {
        // Up to 15 significant digits and no exponent: one division of two exact doubles is
        // correctly rounded, so it gives strtod's result without the copy.
        static const double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const double magnitude = static_cast<double>(mantissa) / kPowersOfTen[fractionDigits];
        value = negative ? -magnitude : magnitude;
        return NumberRead::Ok;
    }
    // The text is not NUL-terminated, so strtod gets a copy that ends where the field ends.
    const std::string copy(start, p);
    errno = 0;
    const double parsed = std::strtod(copy.c_str(), nullptr);
    // Overflow gives ±HUGE_VAL with ERANGE; underflow also sets ERANGE but its result is small, so
    // it is kept as the value.
    if (errno == ERANGE && std::fabs(parsed) > 1.0) {
        return NumberRead::OutOfRange;
    }
    value = parsed;
    return NumberRead::Ok;
}

// "12abc" gives 12 and Ok, and "abc" gives 0 and Missing. On OutOfRange, value keeps whatever it
// held.
NumberRead readNumberWord(std::string_view word, int& value) {
    std::size_t position = 0;
    const NumberRead read = readInteger(word, position, value);
    if (read == NumberRead::Missing) {
        value = 0;
    }
    return read;
}

// Example: "a,,b," with separators "," gives "a", then "b", then false with position at the end.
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

std::vector<std::string_view> splitAtAny(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> pieces;
    std::size_t position = 0;
    std::string_view piece;
    while (nextPiece(text, separators, position, piece)) {
        pieces.push_back(piece);
    }
    return pieces;
}

// "a\n\nb" gives "a", "", "b"; a text that ends with a line feed gives no empty last line.
bool LineReader::nextLine(std::string_view& line) {
    if (position >= text.size()) {
        return false;
    }
    std::size_t end = text.find('\n', position);
    if (end == std::string_view::npos) {
        end = text.size();
    }
    line = text.substr(position, end - position);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    // On a last line without a line feed this steps one past the size, which the check at the top
    // treats as done.
    position = end + 1;
    ++number;
    return true;
}

// The scanning loops work on locals: a char read may alias the cursor's own members, which would
// otherwise be reloaded and stored at every character.
void TextCursor::skipSpace() {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin + position;
    // Line feeds crossed while skipping are counted, so line follows the cursor across records.
    int lines = line;
    while (p != end && isFieldSpace(*p)) {
        lines += *p == '\n' ? 1 : 0;
        ++p;
    }
    position = static_cast<std::size_t>(p - begin);
    line = lines;
}

// Empty when `from` is at white space or at the end.
std::string_view TextCursor::wordAt(std::size_t from) const {
    const char* const begin = text.data() + from;
    const char* const end = text.data() + text.size();
    const char* p = begin;
    while (p != end && !isFieldSpace(*p)) {
        ++p;
    }
    return std::string_view(begin, static_cast<std::size_t>(p - begin));
}

// Looks from the record's start to the end of the line where the cursor now stands. The lineEnd
// check covers a record that begins at the end of the text.
bool TextCursor::recordHasComma() const {
    std::size_t lineEnd = text.find('\n', position);
    if (lineEnd == std::string_view::npos) {
        lineEnd = text.size();
    }
    return lineEnd > recordStart && text.substr(recordStart, lineEnd - recordStart).find(',') != std::string_view::npos;
}

// Empty when the cursor stands on the last line.
std::string_view TextCursor::restAfterLine() const {
    const std::size_t lineEnd = text.find('\n', position);
    return lineEnd == std::string_view::npos ? std::string_view() : text.substr(lineEnd + 1);
}

// Spaces are skipped first, so the offset and line point at the record's first field.
void TextCursor::beginRecord() {
    skipSpace();
    recordStart = position;
    recordLine = line;
}

// Skips white space as it asks, so later reads start at the field.
bool TextCursor::atEnd() {
    skipSpace();
    return position >= text.size();
}

// fieldLine is the line of the word just taken, which place() reports in messages.
bool TextCursor::nextWord(std::string_view& word) {
    if (atEnd()) {
        return false;
    }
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

// White space is already skipped, so the returned start is the field's first character, which
// failNumber quotes.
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

// Reads in-stream: "12x" gives 12 and leaves "x" for the next field. "x12" is an invalid number,
// and "99999999999" is out of range.
int TextCursor::requireInteger() {
    const std::size_t start = beginNumber();
    int value = 0;
    const NumberRead read = readInteger(text, position, value);
    if (read != NumberRead::Ok) {
        failNumber(read, start);
    }
    return value;
}

// On Missing only white space has been consumed, so a following nextWord reads the same field as a
// word.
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

// place() gives the line of the last field taken, not the record's.
void TextCursor::fail(const std::string& problem, std::string_view offending, const std::string& detail) const {
    failAt(place(), problem, offending, detail);
}

// The record's text, with trailing white space trimmed, is quoted at the line where the record
// began.
void TextCursor::failIncomplete() const {
    std::size_t end = position;
    while (end > recordStart && isFieldSpace(text[end - 1])) {
        --end;
    }
    failAt(SourcePlace{path, recordLine}, "incomplete record", text.substr(recordStart, end - recordStart));
}

// A word without leading digits is 0 without an error; only a number beyond 32 bits fails.
int numberWordAt(const SourcePlace& place, std::string_view word) {
    int value = 0;
    if (readNumberWord(word, value) == NumberRead::OutOfRange) {
        failAt(place, "number out of range", word);
    }
    return value;
}

} // namespace ZORLAN
