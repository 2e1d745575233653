#ifndef ZORLAN_AIRCRAFTPOSITIONS_H
#define ZORLAN_AIRCRAFTPOSITIONS_H

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "domain/Aircraft.h"

namespace ZORLAN {

// Airport code to the aircraft types expected (or found) there, with their counts.
typedef std::map<std::string, std::vector<std::pair<Aircraft, int>>> AircraftPositionsMap;

} // namespace ZORLAN

#endif
