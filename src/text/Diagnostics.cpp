/*
 * Turns each Diagnostic into text lines, and provides the process-wide sink that the static
 * operations report to. Errors and delay traces go to the `out` stream and warnings to the
 * `warnings` stream, and keys taken from the data pass through escapeControlBytes first.
 * processSink hands back the sink installed by setProcessSink, or else a TextDiagnosticSink over
 * standard output and standard error. The installed pointer is never deleted here, so the caller
 * keeps ownership and must keep that sink alive until it is uninstalled.
 */
#include "text/Diagnostics.h"

#include <charconv>
#include <iostream>
#include <string>

#include "text/InputError.h"
#include "text/InputFiles.h"
#include "text/NumberText.h"

namespace ZORLAN {

void TextDiagnosticSink::report(const Diagnostic& diagnostic) {
    switch (diagnostic.kind) {
    case DiagnosticKind::FileNotOpened:
        out << "Error while opening the following file: " << escapeControlBytes(diagnostic.file) << '\n';
        // A reason for the failure adds a second line on the warnings stream, while the error line
        // stays on `out`.
        if (!diagnostic.detail.empty()) {
            warnings << "warning: " << diagnostic.file << ": " << diagnostic.detail
                     << ": read as a file that cannot be opened\n";
        }
        break;
    case DiagnosticKind::ItineraryNotFound:
        out << "Error: cannot find itinerary with id " << escapeControlBytes(diagnostic.key) << '\n';
        break;
    case DiagnosticKind::DistanceTypeNotFound:
        out << "Error: cannot find distance type for " << escapeControlBytes(diagnostic.key) << '\n';
        break;
    case DiagnosticKind::DistanceTypeUndefined:
        out << "Error: Unable to define distance type" << '\n';
        break;
    case DiagnosticKind::AircraftNotFound:
        out << "Error:Can not find aircraft in the list: " << escapeControlBytes(diagnostic.key) << '\n';
        break;
    case DiagnosticKind::FlownAircraftNotFound:
        // The two spaces after the colon are all that tells this line apart from the
        // AircraftNotFound line.
        out << "Error:Can not find aircraft in the list:  " << escapeControlBytes(diagnostic.key) << '\n';
        break;
    case DiagnosticKind::DelayTrace: {
        // Tens of thousands of these in a large run: formed in one buffer and written at once.
        // The numbers read as the stream would print them in its default notation (decimal
        // integers, the coefficient to six significant digits), whatever state it was left in.
        const DelayTraceValues& trace = diagnostic.trace;
        std::string text;
        text.reserve(160 + trace.costKey.size());
        text += "There is a delay! \nFor Itinerary: ";
        appendNumber(text, trace.itinerary);
        text += "\nNumber of passengers: ";
        appendNumber(text, trace.passengers);
        text += "\ncost key : ";
        text += trace.costKey;
        text += "\ndelay (minutes): ";
        appendNumber(text, trace.delayMinutes);
        text += "\ndelay coefficient: ";
        // With general format and six significant digits, 1.5 prints as 1.5 and 1234567.0 as
        // 1.23457e+06, so 64 bytes leaves ample room.
        char coefficient[64];
        const std::to_chars_result written = std::to_chars(coefficient, coefficient + sizeof coefficient,
                                                           trace.coefficient, std::chars_format::general, 6);
        // `written.ptr` marks the end of the digits, and only that span is appended.
        text.append(coefficient, written.ptr);
        text += '\n';
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        break;
    }
    case DiagnosticKind::InputWarning:
    case DiagnosticKind::SeparatorInWord:
    case DiagnosticKind::DateFarFromWindow:
    case DiagnosticKind::ConfigValuesZero:
    case DiagnosticKind::NoRecord:
        // All five kinds share the InputWarning form, and a line number of 0 leaves out the
        // ":<line>" part.
        warnings << "warning: " << diagnostic.file;
        if (diagnostic.line > 0) {
            warnings << ':' << diagnostic.line;
        }
        warnings << ": " << diagnostic.key;
        if (diagnostic.kind != DiagnosticKind::NoRecord) {
            warnings << ' ' << quoteForMessage(diagnostic.text);
        }
        if (!diagnostic.detail.empty()) {
            warnings << ": " << diagnostic.detail;
        }
        warnings << '\n';
        break;
    case DiagnosticKind::TextAfterMarker:
        warnings << "warning: " << diagnostic.file << ':' << diagnostic.line << ": end-of-data marker; "
                 << diagnostic.count << (diagnostic.count == 1 ? " line after it is" : " lines after it are")
                 << " not read" << '\n';
        break;
    case DiagnosticKind::FilesNotOpened:
        warnings << "warning: " << diagnostic.count << " of " << kInputFiles.size()
                 << " input files could not be opened;"
                 << " the score covers only what was read (for a strict verdict: audit "
                 << (diagnostic.file.empty() ? std::string("--instance DIR --solution DIR") : diagnostic.file) << ")"
                 << '\n';
        break;
    }
}

namespace {
DiagnosticSink* installedSink = nullptr;
} // namespace

DiagnosticSink& processSink() {
    // A function-local static is built once, on the first call, and C++ makes that first
    // construction thread-safe.
    static TextDiagnosticSink standardSink(std::cout, std::cerr);
    return installedSink != nullptr ? *installedSink : standardSink;
}

// The sink is not copied, so later reports reach the very object passed in.
void setProcessSink(DiagnosticSink* sink) { installedSink = sink; }

} // namespace ZORLAN
