#ifndef ZORLAN_READERSUPPORT_H
#define ZORLAN_READERSUPPORT_H

// What the reader units share besides the text primitives.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "Diagnostics.h"
#include "TextReader.h"

namespace ZORLAN {

// Loads the whole file; one that cannot be opened is reported to the sink.
inline bool openInput(const std::string& path, DiagnosticSink& sink, std::string& contents) {
    if (loadInputFile(path, contents)) {
        return true;
    }
    Diagnostic diagnostic;
    diagnostic.kind = DiagnosticKind::FileNotOpened;
    diagnostic.file = path;
    sink.report(diagnostic);
    return false;
}

// Room for one record a line, so large lists grow once; no more than records of the shortest
// sensible length could fill, so a file of blank lines reserves little.
inline std::size_t expectedRecords(std::string_view contents, std::size_t shortestRecord) {
    const auto lines = static_cast<std::size_t>(std::count(contents.begin(), contents.end(), '\n')) + 1;
    return std::min(lines, contents.size() / shortestRecord + 1);
}

inline void noteLine(std::vector<int>* lines, int line) {
    if (lines != nullptr) {
        lines->push_back(line);
    }
}

} // namespace ZORLAN

#endif
