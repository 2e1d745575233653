#ifndef ZORLAN_AIRCRAFT_H
#define ZORLAN_AIRCRAFT_H

#include <string>
#include <utility>
#include <vector>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "domain/Rotation.h"

namespace ZORLAN {

// The maintenance slot of one aircraft; position "NULL" when it has none.
class Maintenance {
public:
    Maintenance() : startTime(0, 0, 0), endTime(0, 0, 0), maxFlowTime(0, 0, 0) {}

    void setMaintenancePosition(const std::string& position) { maintenancePosition = position; }
    void setStartDate(const boost::gregorian::date& date) { startDate = date; }
    void setEndDate(const boost::gregorian::date& date) { endDate = date; }
    void setStartTime(const boost::posix_time::time_duration& time) { startTime = time; }
    void setEndTime(const boost::posix_time::time_duration& time) { endTime = time; }
    void setMaxFlowTime(const boost::posix_time::time_duration& time) { maxFlowTime = time; }

    // Read access for tests and embedding programs; the cost rules never look at maintenance.
    const std::string& getMaintenancePosition() const { return maintenancePosition; }
    const boost::gregorian::date& getStartDate() const { return startDate; }
    const boost::gregorian::date& getEndDate() const { return endDate; }
    const boost::posix_time::time_duration& getStartTime() const { return startTime; }
    const boost::posix_time::time_duration& getEndTime() const { return endTime; }
    const boost::posix_time::time_duration& getMaxFlowTime() const { return maxFlowTime; }

private:
    std::string maintenancePosition;
    boost::gregorian::date startDate;
    boost::gregorian::date endDate;
    boost::posix_time::time_duration startTime;
    boost::posix_time::time_duration endTime;
    boost::posix_time::time_duration maxFlowTime;
};

// A fleet aircraft, or an aircraft type record (model, family and cabin layout only).
class Aircraft {
public:
    // Fleet form: capacities start at 0 and are set afterwards.
    Aircraft(const std::string& number, const std::string& model, const std::string& family,
             const boost::posix_time::time_duration& durationA, const double& costPerHour,
             const boost::posix_time::time_duration& durationB, const boost::posix_time::time_duration& durationC,
             const std::string& initialAirportCode);
    // Type-record form.
    Aircraft(const std::string& model, const std::string& family, int firstCabinCapacity, int businessCabinCapacity,
             int ecoCabinCapacity);

    const std::string& getNumber() const { return number; }
    const std::string& getModel() const { return model; }
    const std::string& getFamily() const { return family; }
    double getCostPerHour() const { return costPerHour; }
    int getFirstCabinCapacity() const { return firstCabinCapacity; }
    int getBusinessCabinCapacity() const { return businessCabinCapacity; }
    int getEcoCabinCapacity() const { return ecoCabinCapacity; }

    void setFirstCabinCapacity(int capacity) { firstCabinCapacity = capacity; }
    void setBusinessCabinCapacity(int capacity) { businessCabinCapacity = capacity; }
    void setEcoCabinCapacity(int capacity) { ecoCabinCapacity = capacity; }
    void setMaintenance(const Maintenance& maintenance) { this->maintenance = maintenance; }
    void setRotationList(std::vector<Rotation>& rotations) { rotationList = rotations; }
    void setRotationList(std::vector<Rotation>&& rotations) { rotationList = std::move(rotations); }

    // Same type and cabin layout: family, model, then business, first and economy seats.
    bool isSameType(const Aircraft& other) const;
    bool operator==(const Aircraft& other) const { return isSameType(other); }
    bool operator!=(const Aircraft& other) const { return !isSameType(other); }

    bool hasRotations() const { return !rotationList.empty(); }
    // Whether the aircraft flies at all; it does not compare airports.
    bool hasMoved() const { return !rotationList.empty(); }
    // Callers test hasRotations() first.
    const Rotation& getLastRotation() const { return rotationList.back(); }
    // Destination of the last rotation in list order, or the initial airport if it never flies.
    const std::string& getFinalAirportCode() const;
    // Appends copies of the rotations dated `day`, in list order; neither clears nor sorts.
    void sortRotationByDate(std::vector<Rotation>& out, const boost::gregorian::date& day) const;

    // Read access for tests and embedding programs.
    const std::string& getInitialAirportCode() const { return initialAirportCode; }
    const Maintenance& getMaintenance() const { return maintenance; }
    const std::vector<Rotation>& getRotationList() const { return rotationList; }
    const boost::posix_time::time_duration& getDurationA() const { return durationA; }
    const boost::posix_time::time_duration& getDurationB() const { return durationB; }
    const boost::posix_time::time_duration& getDurationC() const { return durationC; }

private:
    std::string number;
    std::string model;
    std::string family;
    boost::posix_time::time_duration durationA;
    double costPerHour;
    boost::posix_time::time_duration durationB;
    boost::posix_time::time_duration durationC;
    std::string initialAirportCode;
    int firstCabinCapacity;
    int businessCabinCapacity;
    int ecoCabinCapacity;
    Maintenance maintenance;
    std::vector<Rotation> rotationList;
};

} // namespace ZORLAN

#endif
