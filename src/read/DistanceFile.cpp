// dist.csv and the lookups in its table.
#include "read/DistanceTable.h"

#include <string_view>

#include "read/ReaderSupport.h"
#include "read/Readers.h"

namespace ZORLAN {

// Called from typeOf only the first time a given lookup misses a key; the key is origin code
// followed by destination code.
void reportMissingDistancePair(DiagnosticSink& sink, const std::string& key) {
    Diagnostic diagnostic;
    diagnostic.kind = DiagnosticKind::DistanceTypeNotFound;
    diagnostic.key = key;
    sink.report(diagnostic);
}

// Returns false only when the file cannot be opened; a malformed data line throws InputError
// within its record, and a later line for the same pair overwrites the earlier type.
bool readDistances(const std::string& path, DiagnosticSink& sink, DistanceTable& distances) {
    InputText contents;
    if (!openInput(path, sink, contents)) {
        return false;
    }
    LineReader lines(contents);
    std::string_view line;
    while (lines.nextLine(line)) {
        // Only a line exactly "#" ends the data, so "# " with trailing blanks reaches the origin
        // check below instead.
        if (line == "#") {
            warnTextAfterMarker(sink, path, lines.lineNumber(), lines.rest());
            break;
        }
        TextCursor cursor(line, path, lines.lineNumber());
        cursor.beginRecord();
        std::string_view origin;
        if (!cursor.nextWord(origin)) {
            continue;
        }
        if (origin == "#") {
            // A marker with trailing blanks is data; it cannot name a pair, so a short or
            // malformed one is passed over instead of failing a valid file.
            try {
                // On a complete marker line such as "# NCE 686 D", the stored key is "#NCE".
                TextCursor rest = cursor;
                const std::string_view destination = rest.requireWord();
                rest.requireInteger();
                const std::string_view type = rest.requireWord();
                distances[std::string(origin) + std::string(destination)] = std::string(type);
            } catch (const InputError&) {
            }
            continue;
        }
        std::string_view destination;
        std::string_view type;
        try {
            destination = cursor.requireWord();
            // The distance is read only to check it and is then dropped.
            cursor.requireInteger();
            type = cursor.requireWord();
        } catch (const InputError& error) {
            rethrowInRecord(error, cursor);
        }
        // For example, "CDG NCE 686 D" stores "D" under "CDGNCE".
        std::string key;
        key.reserve(origin.size() + destination.size());
        key.append(origin).append(destination);
        distances[key] = std::string(type);
    }
    return true;
}

// The index keeps views of the table's keys and pointers to its values, so those entries must stay
// in place while the index is used.
DistanceIndex::DistanceIndex(const DistanceTable& table) {
    types.reserve(table.size());
    for (const auto& entry : table) {
        types.emplace(entry.first, &entry.second);
    }
}

const std::string* DistanceIndex::find(std::string_view key) const {
    const auto entry = types.find(key);
    return entry == types.end() ? nullptr : entry->second;
}

const std::string& DistanceLookup::typeOf(const std::string& key) {
    static const std::string noType;
    if (index != nullptr) {
        if (const std::string* type = index->find(key)) {
            return *type;
        }
    } else {
        const auto entry = table.find(key);
        if (entry != table.end()) {
            return entry->second;
        }
    }
    // insert reports true only for a key not yet missed, so each absent pair is reported once per
    // lookup object.
    if (missing.insert(key).second) {
        reportMissingDistancePair(sink, key);
    }
    // The static empty string lives for the whole run, so returning it by reference is valid.
    return noType;
}

} // namespace ZORLAN
