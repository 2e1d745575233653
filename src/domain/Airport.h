#ifndef ZORLAN_AIRPORT_H
#define ZORLAN_AIRPORT_H

#include <string>
#include <vector>

#include "domain/AirportCapacityTimeWindow.h"

namespace ZORLAN {

// An airport code; no input fills its capacity windows.
class Airport {
public:
    Airport() {}

    std::string getIataCode() const { return iataCode; }
    void setIataCode(const std::string& code) { iataCode = code; }
    const std::vector<AirportCapacityTimeWindow>& getCapacityWindows() const { return capacityWindows; }

private:
    std::string iataCode;
    std::vector<AirportCapacityTimeWindow> capacityWindows;
};

} // namespace ZORLAN

#endif
