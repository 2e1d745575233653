// itineraries.csv and sol_itineraries.csv, line-wise, one itinerary a line:
//   number type price size {flight dd/mm/yy cabin | cancelled}...
//   10 A 250.50 3 1001 01/03/08 E 1002 01/03/08 B
// number and segment flight: number words; price: in-stream decimal; size: in-stream integer. A
// "cancelled" word adds no segment, so an itinerary of the solution that is only "cancelled" has
// none. Blank lines are skipped; the data ends at a line whose first word is "#".
//
// These two files are most of an instance's text, so a line of the plain form every valid file
// uses (unsigned numbers of at most nine digits, a price of at most fifteen digits and at most one
// point, each number a whole word) is read in one pass; any other line, the marker and errors
// included, goes through the general reading, which gives the same values for a plain line.

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "read/ReaderSupport.h"
#include "read/Readers.h"

namespace ZORLAN {

namespace {

bool nextPlainWord(const char*& p, const char* end, std::string_view& word) {
    while (p != end && isFieldSpace(*p)) {
        ++p;
    }
    const char* const start = p;
    while (p != end && !isFieldSpace(*p)) {
        ++p;
    }
    word = std::string_view(start, static_cast<std::size_t>(p - start));
    return p != start;
}

// A line's words one after another, blank by blank.
class ScannedWords {
public:
    explicit ScannedWords(std::string_view line) : p(line.data()), end(line.data() + line.size()) {}
    bool next(std::string_view& word) { return nextPlainWord(p, end, word); }

private:
    const char* p;
    const char* end;
};

// The words of a line of at most 64 bytes, from a mask of its blanks made 16 bytes at a time:
// most lines are that short, and a word is then found in a few instructions, not byte by byte.
class MaskedWords {
public:
    static constexpr std::size_t kMost = 64;

    explicit MaskedWords(std::string_view line) : line(line.data()) {
        char bytes[kMost];
        std::memcpy(bytes, line.data(), line.size());
        std::memset(bytes + line.size(), ' ', kMost - line.size()); // past the line: blanks
#if defined(__SSE2__)
        for (std::size_t at = 0; at < kMost; at += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
            // Space, or a byte from tab to carriage return: (byte - 9) at most 4, unsigned.
            const __m128i fromTab = _mm_sub_epi8(chunk, _mm_set1_epi8('\t'));
            const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(fromTab, _mm_set1_epi8(4)), fromTab);
            const __m128i space = _mm_cmpeq_epi8(chunk, _mm_set1_epi8(' '));
            const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_or_si128(control, space)));
            blanks |= static_cast<std::uint64_t>(bits) << at;
        }
#else
        for (std::size_t at = 0; at < kMost; ++at) {
            blanks |= static_cast<std::uint64_t>(isFieldSpace(bytes[at])) << at;
        }
#endif
    }

    bool next(std::string_view& word) {
        const std::uint64_t ahead = position < kMost ? ~blanks & (~std::uint64_t(0) << position) : 0;
        if (ahead == 0) {
            return false;
        }
        const auto start = static_cast<unsigned>(__builtin_ctzll(ahead));
        const std::uint64_t after = blanks & (~std::uint64_t(0) << start);
        position = after == 0 ? static_cast<unsigned>(kMost) : static_cast<unsigned>(__builtin_ctzll(after));
        word = std::string_view(line + start, position - start);
        return true;
    }

private:
    const char* line;
    std::uint64_t blanks = 0; // bit i: byte i is blank
    unsigned position = 0;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// One to nine digits: what the in-stream and number-word readings give for the word.
bool plainNumber(std::string_view word, int& value) {
    if (word.empty() || word.size() > 9) {
        return false;
    }
    int number = 0;
    for (char c : word) {
        if (!isDigit(c)) {
            return false;
        }
        number = number * 10 + (c - '0');
    }
    value = number;
    return true;
}

// Digits with at most one point, at least one and at most fifteen digits: the in-stream decimal
// reading's exact division of the digits by a power of ten.
bool plainPrice(std::string_view word, double& value) {
    static const double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    long long mantissa = 0;
    int digits = 0;
    int fractionDigits = 0;
    bool point = false;
    for (char c : word) {
        if (isDigit(c)) {
            mantissa = mantissa * 10 + (c - '0');
            fractionDigits += point ? 1 : 0;
            if (++digits > 15) {
                return false;
            }
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (digits == 0) {
        return false;
    }
    value = static_cast<double>(mantissa) / kPowersOfTen[fractionDigits];
    return true;
}

// A line of the plain form, its words from `words`, into `itinerary` and `segments`; false, with
// nothing to keep, for any other line.
template <class Words>
bool readPlainWords(Words words, const std::string& path, int lineNumber, Itinerary& itinerary,
                    std::vector<Segment>& segments) {
    std::string_view numberWord;
    std::string_view type;
    std::string_view priceWord;
    std::string_view sizeWord;
    int number = 0;
    double price = 0.0;
    int size = 0;
    if (!words.next(numberWord) || !plainNumber(numberWord, number) || !words.next(type) || !words.next(priceWord) ||
        !plainPrice(priceWord, price) || !words.next(sizeWord) || !plainNumber(sizeWord, size)) {
        return false;
    }
    segments.clear();
    std::string_view flightWord;
    while (words.next(flightWord)) {
        if (flightWord == "cancelled") {
            continue;
        }
        int flightNumber = 0;
        std::string_view dateText;
        std::string_view cabin;
        if (!plainNumber(flightWord, flightNumber) || !words.next(dateText) || !words.next(cabin)) {
            return false;
        }
        try {
            segments.emplace_back(flightNumber, dateAt(SourcePlace{&path, lineNumber}, dateText), std::string(cabin));
        } catch (const InputError&) {
            return false; // said by the general reading, within its record
        }
    }
    itinerary = Itinerary(number, std::string(type), price, size);
    return true;
}

bool readPlainLine(std::string_view line, const std::string& path, int lineNumber, Itinerary& itinerary,
                   std::vector<Segment>& segments) {
    if (line.size() <= MaskedWords::kMost) {
        return readPlainWords(MaskedWords(line), path, lineNumber, itinerary, segments);
    }
    return readPlainWords(ScannedWords(line), path, lineNumber, itinerary, segments);
}

} // namespace

bool readItineraryLines(std::string_view text, std::size_t from, std::size_t to, int linesBefore,
                        const std::string& path, DiagnosticSink& sink, const ItineraryTaker& take,
                        const ReadingPassed& passed) {
    constexpr std::size_t kPassedEvery = std::size_t(1) << 18;
    std::vector<Segment> segments; // reused; each itinerary keeps an exact-size copy
    LineReader reader(text, from, linesBefore);
    std::size_t nextPassed = from + kPassedEvery;
    std::string_view line;
    while (reader.offset() < to && reader.nextLine(line)) {
        const std::size_t lineStart = static_cast<std::size_t>(line.data() - text.data());
        if (passed && lineStart >= nextPassed) {
            passed(lineStart);
            nextPassed = lineStart + kPassedEvery;
        }
        Itinerary itinerary;
        if (readPlainLine(line, path, reader.lineNumber(), itinerary, segments)) {
            itinerary.setItinerarySegmentList(std::vector<Segment>(segments.begin(), segments.end()));
            take(std::move(itinerary), reader.lineNumber());
            continue;
        }
        TextCursor cursor(line, path, reader.lineNumber());
        cursor.beginRecord();
        std::string_view numberWord;
        if (!cursor.nextWord(numberWord)) {
            continue; // blank line
        }
        if (numberWord == "#") {
            warnTextAfterMarker(sink, path, reader.lineNumber(), reader.rest());
            return false;
        }
        try {
            const std::string type(cursor.requireWord());
            const double price = cursor.requireDecimal();
            const int size = cursor.requireInteger();
            itinerary = Itinerary(numberWordAt(cursor.place(), numberWord), type, price, size);

            segments.clear();
            std::string_view flightWord;
            while (cursor.nextWord(flightWord)) {
                if (flightWord == "cancelled") {
                    continue;
                }
                const int flightNumber = numberWordAt(cursor.place(), flightWord);
                const std::string_view dateText = cursor.requireWord();
                const SourcePlace datePlace = cursor.place();
                const std::string cabin(cursor.requireWord());
                segments.emplace_back(flightNumber, dateAt(datePlace, dateText), cabin);
            }
        } catch (const InputError& error) {
            rethrowInRecord(error, cursor);
        }
        itinerary.setItinerarySegmentList(std::vector<Segment>(segments.begin(), segments.end()));
        take(std::move(itinerary), reader.lineNumber());
    }
    return true;
}

bool readItineraries(const InputSource& source, DiagnosticSink& sink, std::vector<Itinerary>& itineraries,
                     std::vector<int>* lines) {
    InputText contents;
    if (!openInput(source, sink, contents)) {
        return false;
    }
    const std::string_view text = contents;
    const std::size_t expected = expectedRecords(text, 16); // counted once: it passes the whole text
    itineraries.reserve(itineraries.size() + expected);
    reserveLines(lines, expected);
    readItineraryLines(text, 0, text.size(), 0, source.path, sink, [&itineraries, lines](Itinerary&& itinerary, int line) {
        itineraries.push_back(std::move(itinerary));
        noteLine(lines, line);
    });
    return true;
}

} // namespace ZORLAN
