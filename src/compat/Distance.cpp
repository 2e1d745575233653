// The process-wide distance table of the static interface.
#include "compat/Distance.h"

#include "read/Readers.h"
#include "text/Const.h"

namespace ZORLAN {

// Shared for the whole process; GetDistanceType also inserts into it.
std::map<std::string, std::string> Distance::distances;

void Distance::LoadDistances(std::string directory) {
    readDistances(directory + DIST_INPUT_FILENAME, processSink(), distances);
}

const std::string& Distance::GetDistanceType(const std::string& key) {
    auto entry = distances.find(key);
    if (entry == distances.end()) {
        reportMissingDistancePair(processSink(), key);
        // Storing an empty type makes later lookups of this key hit, so each missing key is
        // reported only once.
        entry = distances.emplace(key, std::string()).first;
    }
    return entry->second;
}

} // namespace ZORLAN
