#ifndef ZORLAN_ITINERARY_H
#define ZORLAN_ITINERARY_H

#include <string>
#include <vector>

#include "domain/Segment.h"

namespace ZORLAN {

// A booking of itinerarySize passengers over an ordered list of segments.
class Itinerary {
public:
    Itinerary();
    Itinerary(int number, const std::string& type, double price, int size);

    int getItineraryNumber() const { return itineraryNumber; }
    const std::string& getItineraryType() const { return itineraryType; }
    double getItineraryPrice() const { return itineraryPrice; }
    int getItinerarySize() const { return itinerarySize; }
    const std::vector<Segment>& getItinerarySegmentList() const { return itinerarySegmentList; }

    void setItinerarySegmentList(const std::vector<Segment>& segments);
    void setItinerarySegmentList(std::vector<Segment>&& segments);
    // A trip with no leg left is cancelled.
    bool isCanselled() const { return itinerarySegmentList.empty(); }

private:
    int itineraryNumber;
    std::string itineraryType;
    double itineraryPrice;
    int itinerarySize;
    std::vector<Segment> itinerarySegmentList;
};

} // namespace ZORLAN

#endif
