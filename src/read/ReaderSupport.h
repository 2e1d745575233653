#ifndef ZORLAN_READERSUPPORT_H
#define ZORLAN_READERSUPPORT_H

// What the reader units share besides the text primitives.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "text/DateTimeText.h"
#include "text/Diagnostics.h"
#include "text/TextReader.h"

namespace ZORLAN {

// Fields joined by ";" or "," read as one word and change the score without an error: the first
// such word of a file is said once, with how many there are.
inline void warnSeparatorWords(DiagnosticSink& sink, const std::string& path, std::string_view contents) {
    const SeparatorWords found = findSeparatorWords(contents);
    if (found.count == 0) {
        return;
    }
    Diagnostic diagnostic;
    diagnostic.kind = DiagnosticKind::SeparatorInWord;
    diagnostic.file = path;
    diagnostic.line = found.firstLine;
    diagnostic.key = "separator in a word";
    diagnostic.text = std::string(found.first);
    diagnostic.count = static_cast<long long>(found.count);
    diagnostic.detail = std::to_string(found.count) + (found.count == 1 ? " word holds" : " words hold") +
                        " \";\" or \",\" (each reads as one field); hint: fields are separated by blanks or tabs, "
                        "not commas or semicolons";
    sink.report(diagnostic);
}

// Loads the whole file; one that cannot be opened is reported to the sink. A file read twice is
// warned about on its first reading only (`firstReading`): joined fields, and why it cannot be
// opened.
inline bool openInput(const InputSource& source, DiagnosticSink& sink, InputText& contents,
                      bool firstReading = true) {
    const std::string& path = source.path;
    std::string reason;
    if (loadInput(source, contents, &reason)) {
        if (firstReading) {
            warnSeparatorWords(sink, path, contents);
        }
        return true;
    }
    Diagnostic diagnostic;
    diagnostic.kind = DiagnosticKind::FileNotOpened;
    diagnostic.file = path;
    diagnostic.detail = firstReading ? reason : std::string();
    sink.report(diagnostic);
    return false;
}

// Room for one record a line, so large lists grow once; no more than records of the shortest
// sensible length could fill, so a file of blank lines reserves little.
inline std::size_t expectedRecords(std::string_view contents, std::size_t shortestRecord) {
    const std::size_t lines = countLineFeeds(contents) + 1;
    return std::min(lines, contents.size() / shortestRecord + 1);
}

// A run-ending error met in the cursor's current record, told within that record.
[[noreturn]] inline void rethrowInRecord(const InputError& error, const TextCursor& cursor) {
    throw error.inRecord(cursor.recordLineNumber(), cursor.recordHasComma());
}

// Lines that hold something after the marker that ended the data are not read: a comment header
// above the data makes a file read as empty, so that is said.
inline void warnTextAfterMarker(DiagnosticSink& sink, const std::string& path, int markerLine, std::string_view rest) {
    const std::size_t unread = countNonBlankLines(rest);
    if (unread == 0) {
        return;
    }
    Diagnostic diagnostic;
    diagnostic.kind = DiagnosticKind::TextAfterMarker;
    diagnostic.file = path;
    diagnostic.line = markerLine;
    diagnostic.count = static_cast<long long>(unread);
    sink.report(diagnostic);
}

// A value the reader had to choose, and what it did instead; reading goes on.
inline void warnInput(DiagnosticSink& sink, const SourcePlace& place, const std::string& problem, std::string_view text,
                      const std::string& detail) {
    Diagnostic diagnostic;
    diagnostic.kind = DiagnosticKind::InputWarning;
    diagnostic.file = *place.path;
    diagnostic.line = place.line;
    diagnostic.key = problem;
    diagnostic.text = std::string(text);
    diagnostic.detail = detail;
    sink.report(diagnostic);
}

// Room in the record lines beside the records.
inline void reserveLines(std::vector<int>* lines, std::size_t records) {
    if (lines != nullptr) {
        lines->reserve(lines->size() + records);
    }
}

inline void noteLine(std::vector<int>* lines, int line) {
    if (lines != nullptr) {
        lines->push_back(line);
    }
}

// Records that may run across lines, read word by word: `readRecord(cursor, firstWord)` reads one
// record from its first word on. The data ends with the text or at a "#" word.
template <class ReadRecord>
void forEachStreamRecord(std::string_view contents, const std::string& path, DiagnosticSink& sink,
                         std::vector<int>* lines, ReadRecord readRecord) {
    TextCursor cursor(contents, path);
    std::string_view firstWord;
    try {
        for (;;) {
            cursor.beginRecord();
            if (!cursor.nextWord(firstWord)) {
                break;
            }
            if (firstWord == "#") {
                warnTextAfterMarker(sink, path, cursor.place().line, cursor.restAfterLine());
                break;
            }
            readRecord(cursor, firstWord);
            noteLine(lines, cursor.recordLineNumber());
        }
    } catch (const InputError& error) {
        rethrowInRecord(error, cursor);
    }
}

// The marker test of the line-wise readings: the first character of the line.
inline bool startsWithMarker(std::string_view line) { return !line.empty() && line.front() == '#'; }

// One record a line: `readRecord(cursor)` reads the line's record. The data ends with the text or
// at a line that begins with the marker.
template <class ReadRecord>
void forEachLineRecord(std::string_view contents, const std::string& path, DiagnosticSink& sink,
                       std::vector<int>* lines, ReadRecord readRecord) {
    LineReader reader(contents);
    std::string_view line;
    while (reader.nextLine(line)) {
        if (startsWithMarker(line)) {
            warnTextAfterMarker(sink, path, reader.lineNumber(), reader.rest());
            break;
        }
        TextCursor cursor(line, path, reader.lineNumber());
        cursor.beginRecord();
        try {
            readRecord(cursor);
        } catch (const InputError& error) {
            rethrowInRecord(error, cursor);
        }
        noteLine(lines, reader.lineNumber());
    }
}

} // namespace ZORLAN

#endif
