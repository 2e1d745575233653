#ifndef ZORLAN_DISTANCETABLE_H
#define ZORLAN_DISTANCETABLE_H

// The distance type of each ordered airport pair, from dist.csv, read line by line:
//   origin destination distance type      e.g.  CDG NCE 686 D
// The distance is read and dropped; the type is stored under origin+destination (CDGNCE), the
// last line for a pair winning. Only a line that is exactly "#" ends the data; blank lines add
// nothing.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "text/Diagnostics.h"

namespace ZORLAN {

// Origin code + destination code to distance type.
typedef std::map<std::string, std::string> DistanceTable;

// A table's pairs hashed, for the tens of thousands of lookups of a large evaluation: built once,
// then only read, by any number of threads. The table must outlive it.
class DistanceIndex {
public:
    explicit DistanceIndex(const DistanceTable& table);
    // The stored type, or nullptr.
    const std::string* find(std::string_view key) const;

private:
    std::unordered_map<std::string_view, const std::string*> types;
};

// One evaluation's lookups in a table (through its index, when given): a pair the table lacks is
// reported once, then answered with an empty type.
class DistanceLookup {
public:
    DistanceLookup(const DistanceTable& table, DiagnosticSink& sink) : table(table), sink(sink) {}
    DistanceLookup(const DistanceTable& table, const DistanceIndex& index, DiagnosticSink& sink)
        : table(table), index(&index), sink(sink) {}
    const std::string& typeOf(const std::string& key);
    // The pairs asked for that the table lacks.
    const std::set<std::string>& missingPairs() const { return missing; }

private:
    const DistanceTable& table;
    const DistanceIndex* index = nullptr;
    DiagnosticSink& sink;
    std::set<std::string> missing;
};

// Says that the table has no type for `key` (origin code + destination code).
void reportMissingDistancePair(DiagnosticSink& sink, const std::string& key);

} // namespace ZORLAN

#endif
