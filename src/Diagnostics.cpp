/*
 * Prints each kind of diagnostic as fixed text and holds the sink the program reports through.
 * Errors and the delay trace go to the first stream and warnings to the second. The process sink
 * is the installed one, or else a text sink on standard output and standard error.
 */
#include "Diagnostics.h"

#include <iostream>

#include "InputError.h"

namespace ZORLAN {

void TextDiagnosticSink::report(const Diagnostic& diagnostic) {
    switch (diagnostic.kind) {
    case DiagnosticKind::FileNotOpened:
        out << "Error while opening the following file: " << diagnostic.file << '\n';
        break;
    case DiagnosticKind::ItineraryNotFound:
        out << "Error: cannot find itinerary with id " << diagnostic.key << '\n';
        break;
    case DiagnosticKind::DistanceTypeNotFound:
        out << "Error: cannot find distance type for " << diagnostic.key << '\n';
        break;
    case DiagnosticKind::DistanceTypeUndefined:
        out << "Error: Unable to define distance type" << '\n';
        break;
    case DiagnosticKind::AircraftNotFound:
        out << "Error:Can not find aircraft in the list: " << diagnostic.key << '\n';
        break;
    case DiagnosticKind::FlownAircraftNotFound:
        out << "Error:Can not find aircraft in the list:  " << diagnostic.key << '\n';
        break;
    case DiagnosticKind::DelayTrace: {
        const DelayTraceValues& trace = diagnostic.trace;
        // The coefficient in the stream's default notation, whatever the stream was left in.
        const std::ios_base::fmtflags flags = out.flags();
        const std::streamsize precision = out.precision();
        out.flags(std::ios_base::dec | std::ios_base::skipws);
        out.precision(6);
        out << "There is a delay! " << '\n'
            << "For Itinerary: " << trace.itinerary << '\n'
            << "Number of passengers: " << trace.passengers << '\n'
            << "cost key : " << trace.costKey << '\n'
            << "delay (minutes): " << trace.delayMinutes << '\n'
            << "delay coefficient: " << trace.coefficient << '\n';
        out.flags(flags);
        out.precision(precision);
        break;
    }
    // The line gives file:line, then the key, then the text as quoteForMessage renders it, and
    // then the detail only when there is one.
    case DiagnosticKind::InputWarning:
        warnings << "warning: " << diagnostic.file << ':' << diagnostic.line << ": " << diagnostic.key << ' '
                 << quoteForMessage(diagnostic.text);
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
        warnings << "warning: " << diagnostic.count
                 << (diagnostic.count == 1 ? " input file could not be opened" : " input files could not be opened")
                 << "; the score covers only what was read (audit gives a strict verdict)" << '\n';
        break;
    }
}

namespace {
// The installed sink is not owned. A sink passed to setProcessSink must outlive its installation,
// and passing nullptr goes back to the standard sink.
DiagnosticSink* installedSink = nullptr;
} // namespace

DiagnosticSink& processSink() {
    // This is a function-local static, built on the first call and kept for the rest of the run.
    // It is used whenever no sink is installed.
    static TextDiagnosticSink standardSink(std::cout, std::cerr);
    return installedSink != nullptr ? *installedSink : standardSink;
}

void setProcessSink(DiagnosticSink* sink) { installedSink = sink; }

} // namespace ZORLAN
