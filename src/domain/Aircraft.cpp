/*
 * Builds an aircraft in one of two forms: a fleet aircraft with its durations, hourly cost and
 * starting airport, or a type record holding only model, family and seat counts. It also answers
 * questions over the aircraft's rotation list. The type comparison ignores number, durations, cost
 * and airport, so a fleet aircraft and a type record with the same family, model and cabin layout
 * compare equal.
 */
#include "domain/Aircraft.h"

namespace ZORLAN {

Aircraft::Aircraft(const std::string& number, const std::string& model, const std::string& family,
                   const boost::posix_time::time_duration& durationA, const double& costPerHour,
                   const boost::posix_time::time_duration& durationB, const boost::posix_time::time_duration& durationC,
                   const std::string& initialAirportCode)
    : number(number), model(model), family(family), durationA(durationA), costPerHour(costPerHour),
      durationB(durationB), durationC(durationC), initialAirportCode(initialAirportCode), firstCabinCapacity(0),
      businessCabinCapacity(0), ecoCabinCapacity(0) {}

// Number and initial airport stay empty, and the durations and hourly cost are zero, so a type
// record never reports a position or a cost of its own.
Aircraft::Aircraft(const std::string& model, const std::string& family, int firstCabinCapacity,
                   int businessCabinCapacity, int ecoCabinCapacity)
    : model(model), family(family), durationA(0, 0, 0), costPerHour(0.0), durationB(0, 0, 0), durationC(0, 0, 0),
      firstCabinCapacity(firstCabinCapacity), businessCabinCapacity(businessCabinCapacity),
      ecoCabinCapacity(ecoCabinCapacity) {}

bool Aircraft::isSameType(const Aircraft& other) const {
    return other.family == family && other.model == model && other.businessCabinCapacity == businessCabinCapacity &&
           other.firstCabinCapacity == firstCabinCapacity && other.ecoCabinCapacity == ecoCabinCapacity;
}

const std::string& Aircraft::getFinalAirportCode() const {
    // hasMoved only checks that the list is non-empty, so an aircraft whose last flight returns it
    // home still takes this branch and yields that same airport.
    if (hasMoved()) {
        return rotationList.back().getRotationFlight().getDestination();
    }
    return initialAirportCode;
}

void Aircraft::sortRotationByDate(std::vector<Rotation>& out, const boost::gregorian::date& day) const {
    for (const Rotation& rotation : rotationList) {
        if (rotation.getRotationDate() == day) {
            out.push_back(rotation);
        }
    }
}

} // namespace ZORLAN
