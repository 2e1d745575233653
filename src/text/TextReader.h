#ifndef ZORLAN_TEXTREADER_H
#define ZORLAN_TEXTREADER_H

// Reading primitives shared by every input file.
//
//   word            a maximal run of characters other than space, tab, LF, CR, VT, FF
//   line            the characters up to a line feed; one carriage return before it is dropped,
//                   so files saved with CRLF endings read the same
//   byte-order mark one UTF-8 mark (EF BB BF) at the start of a file is dropped, so files
//                   exported by spreadsheets read the same as without it
//   in-stream int   white space skipped, optional sign, decimal digits; reading stops at the first
//                   character that cannot continue the number and the next field starts there
//   in-stream real  the same with a decimal point and an exponent, as a stream reads a double
//   number word     the leading integer of a word; a word without leading digits gives 0

#include <string>
#include <string_view>
#include <vector>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "text/InputError.h"

namespace ZORLAN {

// Space, tab, LF, VT, FF, CR.
inline bool isFieldSpace(char c) { return c == ' ' || static_cast<unsigned char>(c - '\t') < 5; }

// A whole input file's text. Its memory is mapped apart from the heap and goes back to the system
// with the text: a heap keeps what is freed for later use (on huge pages, whole), and the largest
// texts would stay resident to the end of the run.
class InputText {
public:
    InputText() = default;
    ~InputText() { release(); }
    InputText(const InputText&) = delete;
    InputText& operator=(const InputText&) = delete;

    std::string_view view() const { return std::string_view(data + skipped, size - skipped); }
    operator std::string_view() const { return view(); }
    // The text as read, its byte-order mark included: what a reader given it as text would see.
    std::string_view bytes() const { return std::string_view(data, size); }

    // Gives back to the system the whole pages within bytes [from, to) of the view, which a reader
    // is done with: they read as zeros afterwards (a mapped file's, as the file). A caller's text is
    // left as it is. Two threads may forget ranges apart. Whether any page was given back.
    bool forget(std::size_t from, std::size_t to);

private:
    friend bool loadInputFile(const std::string& path, InputText& text, std::string* reason);
    friend void viewInputText(std::string_view given, InputText& text);
    void release();

    char* data = nullptr;
    std::size_t size = 0;     // bytes read
    std::size_t capacity = 0; // bytes mapped; 0 for a caller's text, which stays the caller's
    std::size_t skipped = 0;  // a byte-order mark
};

// Whether loadInputFile maps a regular file's pages rather than copying them into memory of its
// own: no copy and no page to clear, but a file cut short by another program while it is mapped
// raises SIGBUS where its lost pages are read. Off unless a program that handles that signal turns
// it on (run/ProgramGuards.h: readInputFilesMapped).
void mapInputFiles(bool mapped);

// Loads a whole file, without its byte-order mark. False when it cannot be opened as a regular
// file (missing, unreadable, a directory, a FIFO, a device); a failure while reading an opened file
// is an InputError. For a path that opens but is neither a regular file nor a directory, `reason`
// receives what it is: a FIFO would block the run and a device may never end.
bool loadInputFile(const std::string& path, InputText& text, std::string* reason = nullptr);

// A text the caller holds in memory, read as a file with that content (its byte-order mark
// dropped); the caller keeps it alive while `text` is read.
void viewInputText(std::string_view given, InputText& text);

// Where a reader finds a file: on disk at `path`, or given in memory, `path` then naming it in
// what the reader says. Rows handed over by a program read exactly as the file they would make.
struct InputSource {
    InputSource(const std::string& path) : path(path) {} // a path is a source: callers pass strings
    InputSource(const std::string& name, std::string_view text) : path(name), text(text), given(true) {}

    std::string path;
    std::string_view text;
    bool given = false;
};

// The source's text: the file loaded, or the given text viewed. False when the file cannot be
// opened.
// `reason` as for loadInputFile.
bool loadInput(const InputSource& source, InputText& text, std::string* reason = nullptr);

// How many line feeds `text` holds, eight bytes at a time: the readers size their lists by it.
std::size_t countLineFeeds(std::string_view text);

// How many lines of `text` hold something besides white space.
std::size_t countNonBlankLines(std::string_view text);

// Words that hold ";" or ",": a file saved by a spreadsheet joins its fields with them, and the
// joined word reads as one field. Counted in the lines before the first whose first word is "#",
// which ends the data of every file.
struct SeparatorWords {
    std::size_t count = 0;
    int firstLine = 0;
    std::string_view first;
};
SeparatorWords findSeparatorWords(std::string_view text);

enum class NumberRead { Ok, Missing, OutOfRange };

NumberRead readInteger(std::string_view text, std::size_t& position, int& value);
NumberRead readDecimal(std::string_view text, std::size_t& position, double& value);
// Number word: `value` is 0 when the word has no leading digits (Missing).
NumberRead readNumberWord(std::string_view word, int& value);

// Pieces between separator characters; runs of separators count as one, no empty piece.
std::vector<std::string_view> splitAtAny(std::string_view text, std::string_view separators);
// The next such piece from `position` on, without building a list; false when none is left.
bool nextPiece(std::string_view text, std::string_view separators, std::size_t& position, std::string_view& piece);

// Splits a text into lines.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text(text) {}
    // From `from`, the start of a line, after `linesBefore` lines: a stretch of a text read apart.
    LineReader(std::string_view text, std::size_t from, int linesBefore)
        : text(text), position(from), number(linesBefore) {}
    bool nextLine(std::string_view& line);
    int lineNumber() const { return number; }
    // Where the next line begins.
    std::size_t offset() const { return position; }
    // The text after the last line read.
    std::string_view rest() const { return position < text.size() ? text.substr(position) : std::string_view(); }

private:
    std::string_view text;
    std::size_t position = 0;
    int number = 0;
};

// Reads fields one after another from a line or from a whole file, tracking line numbers.
class TextCursor {
public:
    TextCursor(std::string_view text, const std::string& path, int firstLine = 1)
        : text(text), path(&path), line(firstLine), fieldLine(firstLine) {}

    // Marks where a record begins, for the message of a record cut short.
    void beginRecord();
    // False when only white space is left.
    bool nextWord(std::string_view& word);
    // The next word; a record cut short is an InputError.
    std::string_view requireWord();
    int requireInteger();
    double requireDecimal();
    // The next in-stream integer; false, and nothing read, when the record has ended or its next
    // field does not begin with a number. A number beyond 32 bits is an InputError.
    bool tryInteger(int& value);
    bool atEnd();

    SourcePlace place() const { return SourcePlace{path, fieldLine}; }
    // Where the current record began: its offset in the text and its line.
    std::size_t recordOffset() const { return recordStart; }
    int recordLineNumber() const { return recordLine; }
    // Whether the current record, up to the end of the line reached, holds a comma.
    bool recordHasComma() const;
    // The text after the line reached.
    std::string_view restAfterLine() const;
    [[noreturn]] void fail(const std::string& problem, std::string_view text,
                           const std::string& detail = std::string()) const;
    [[noreturn]] void failIncomplete() const;

private:
    void skipSpace();
    // Where a numeric field starts; a record that ends before it is an InputError.
    std::size_t beginNumber();
    [[noreturn]] void failNumber(NumberRead read, std::size_t start) const;
    std::string_view wordAt(std::size_t from) const;

    std::string_view text;
    const std::string* path;
    std::size_t position = 0;
    std::size_t recordStart = 0;
    int line;
    int fieldLine;
    int recordLine = 1;
};

// A number word; out of range names the file and line of the field.
int numberWordAt(const SourcePlace& place, std::string_view word);

} // namespace ZORLAN

#endif
