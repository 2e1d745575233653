#ifndef ZORLAN_DISTANCE_H
#define ZORLAN_DISTANCE_H

// dist.csv, read line by line:
//   origin destination distance type      e.g.  CDG NCE 686 D
// The distance is read and dropped; the type is stored under origin+destination (CDGNCE), the
// last line for a pair winning. Only a line that is exactly "#" ends the data; blank lines add
// nothing.

#include <map>
#include <string>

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
