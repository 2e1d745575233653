/*
 * Declares a plain holder for a span kept as separate start and end dates and times. Each setter
 * copies one part in, and each getter reads one part back. Nothing checks that the end comes after
 * the start.
 */
#ifndef ZORLAN_TIMEINTERVAL_H
#define ZORLAN_TIMEINTERVAL_H

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace ZORLAN {

// A span from a start date and time to an end date and time (the recovery window).
class TimeInterval {
public:
    // Both dates stay default-constructed, which Boost treats as not-a-date-time, so is_special()
    // is true for them until a setter fills them.
    TimeInterval();
    TimeInterval(boost::gregorian::date& startDate, boost::posix_time::time_duration& startTime,
                 boost::gregorian::date& endDate, boost::posix_time::time_duration& endTime);
    virtual ~TimeInterval();

    void setStartDate(boost::gregorian::date& date) { startDate = date; }
    void setEndDate(boost::gregorian::date& date) { endDate = date; }
    void setStartTime(boost::posix_time::time_duration& time) { startTime = time; }
    void setEndTime(boost::posix_time::time_duration& time) { endTime = time; }

    // The getters hand out references to the members, so they are valid only while this object
    // lives.
    const boost::gregorian::date& getStartDate() const { return startDate; }
    const boost::gregorian::date& getEndDate() const { return endDate; }
    const boost::posix_time::time_duration& getStartTime() const { return startTime; }
    const boost::posix_time::time_duration& getEndTime() const { return endTime; }

private:
    boost::gregorian::date startDate;
    boost::posix_time::time_duration startTime;
    boost::gregorian::date endDate;
    boost::posix_time::time_duration endTime;
};

} // namespace ZORLAN

#endif
