// A finding's texts live in one block its copies share: each copy must read its own texts after the
// others are gone or changed.

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "audit/Finding.h"

namespace ZORLAN {
namespace {

// Fills only aircraft, flight and date; every other key stays empty.
FindingKeys keysOf(std::string aircraft, std::string flight, std::string date) {
    FindingKeys keys;
    keys.aircraft = std::move(aircraft);
    keys.flight = std::move(flight);
    keys.date = std::move(date);
    return keys;
}

TEST(FindingTexts, EachPieceReadsBackWhateverItsNeighboursHold) {
    FindingKeys keys = keysOf("A1", "", "2008-03-01");
    keys.itinerary = "7";
    keys.cabin = "B";
    keys.airport = "CDG";
    // Every key, the file, the message and both amounts are set, and an empty flight sits between
    // two non-empty neighbours.
    const Finding full(Rule::AircraftRange, keys, "sol_rotations.csv", 4, "a message", "25 min", "30 min");
    // The severity is taken from the rule's table entry, not given to the constructor.
    EXPECT_EQ(full.severity, ruleInfo(Rule::AircraftRange).severity);
    EXPECT_EQ(full.line, 4);
    // The pieces are listed in the order FindingTexts::Pieces holds them: six keys, then file,
    // message, observed and limit.
    const FindingTexts::Pieces expected{"A1", "", "2008-03-01", "7", "B", "CDG", "sol_rotations.csv", "a message",
                                        "25 min", "30 min"};
    const FindingTexts::Pieces read{full.aircraft(), full.flight(), full.date(),    full.itinerary(), full.cabin(),
                                    full.airport(),  full.file(),   full.message(), full.observed(),  full.limit()};
    EXPECT_EQ(read, expected);
    EXPECT_TRUE(FindingTexts(expected).holds(expected));

    // An all-empty finding must read every piece as empty and must not claim to hold the full
    // pieces.
    const Finding empty(Rule::AircraftRange, FindingKeys(), "", 0, "");
    for (const std::string_view piece : empty.texts.pieces()) {
        EXPECT_TRUE(piece.empty());
    }
    EXPECT_FALSE(empty.texts.holds(expected));
}

TEST(FindingTexts, CopiesOutliveTheOriginalAndChangeAlone) {
    std::deque<Finding> findings;
    {
        const Finding original(Rule::FlightDuplicate, keysOf("A1", "101", "2008-03-01"), "sol_rotations.csv", 9,
                               std::string(100, 'm'));
        for (int line = 10; line < 13; ++line) {
            // Each copy shares the original's texts and amounts and takes its own line (10, 11,
            // 12). The original is destroyed when the block ends.
            findings.emplace_back(Rule::FlightDuplicate, original.texts, original.amounts, line);
        }
    }
    // Changing the file on one copy must leave the other copies' files alone.
    findings[1].setFile("rotations.csv");
    findings[2] = findings[1];
    findings.pop_front();
    Finding moved = std::move(findings.back());
    EXPECT_EQ(moved.file(), "rotations.csv");
    EXPECT_EQ(moved.line, 11);
    EXPECT_EQ(moved.message(), std::string(100, 'm'));
    // The remaining copy must still read all its texts after its neighbour was moved out.
    EXPECT_EQ(findings.front().file(), "rotations.csv");
    EXPECT_EQ(findings.front().aircraft(), "A1");
    EXPECT_EQ(findings.front().flight(), "101");
}

} // namespace
} // namespace ZORLAN
