#ifndef ZORLAN_DISTANCE_H
#define ZORLAN_DISTANCE_H

// The process-wide distance table of the static interface (the file's grammar: read/DistanceTable.h).

#include <map>
#include <string>

#include "read/DistanceTable.h"

namespace ZORLAN {

class Distance {
public:
    static void LoadDistances(std::string directory);
    // The stored type; a missing key is reported once, then answered with an empty type.
    static const std::string& GetDistanceType(const std::string& key);

    static std::map<std::string, std::string> distances;
};

} // namespace ZORLAN

#endif
