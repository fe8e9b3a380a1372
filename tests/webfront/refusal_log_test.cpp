#include "webfront/refusal_log.h"

#include <gtest/gtest.h>

namespace {

using webfront::RefusalLog;

TEST(RefusalLogTest, FirstEventAtOnceThenOneLineAMinuteWithTheCount)
{
    const RefusalLog::Clock::time_point start;
    const auto at = [&](int seconds) { return start + std::chrono::seconds(seconds); };
    RefusalLog log;
    const struct {
        const char* address;
        int second;
        std::size_t told;
    } events[] = {
        {"10.0.0.1", 0, 1},  {"10.0.0.1", 1, 0},  {"10.0.0.2", 2, 1},   {"10.0.0.1", 30, 0},
        {"10.0.0.1", 59, 0}, {"10.0.0.1", 60, 4}, {"10.0.0.1", 61, 0},  {"10.0.0.1", 119, 0},
        {"10.0.0.1", 120, 3},
    };
    std::string toldAs;
    for (const auto& event : events) {
        EXPECT_EQ(event.told, log.note(event.address, at(event.second), toldAs)) << event.address << " at "
                                                                                 << event.second;
        EXPECT_EQ(event.address, toldAs);
    }
}

TEST(RefusalLogTest, AddressesBeyondTheTablesSizeAreCountedAsOne)
{
    const RefusalLog::Clock::time_point start;
    RefusalLog log;
    std::string toldAs;
    for (std::size_t i = 0; i < RefusalLog::maxAddresses; ++i)
        ASSERT_EQ(1u, log.note("2001:db8::" + std::to_string(i), start, toldAs));
    EXPECT_EQ(1u, log.note("2001:db8:1::1", start, toldAs));
    EXPECT_EQ(RefusalLog::otherAddresses, toldAs);
    EXPECT_EQ(0u, log.note("2001:db8:1::2", start, toldAs));
    EXPECT_EQ(RefusalLog::otherAddresses, toldAs);
    EXPECT_EQ(RefusalLog::maxAddresses + 1, log.addressCount());
    // A known address keeps its own line.
    EXPECT_EQ(0u, log.note("2001:db8::7", start, toldAs));
    EXPECT_EQ("2001:db8::7", toldAs);
}

TEST(RefusalLogTest, WhatAQuietAddressHeldBackIsToldAndTheAddressForgotten)
{
    const RefusalLog::Clock::time_point start;
    const auto at = [&](int seconds) { return start + std::chrono::seconds(seconds); };
    RefusalLog log;
    std::string toldAs;
    log.note("10.0.0.1", at(0), toldAs);
    log.note("10.0.0.1", at(5), toldAs);
    log.note("10.0.0.1", at(6), toldAs);
    log.note("10.0.0.2", at(10), toldAs);
    EXPECT_EQ(at(60), log.nextDue());
    EXPECT_TRUE(log.takeDue(at(59)).empty());
    const std::map<std::string, std::size_t> due = log.takeDue(at(60));
    ASSERT_EQ(1u, due.size());
    EXPECT_EQ(2u, due.at("10.0.0.1"));
    // Nothing held for the other: it goes without a line.
    EXPECT_TRUE(log.takeDue(at(70)).empty());
    EXPECT_EQ(0u, log.addressCount());
    EXPECT_EQ(RefusalLog::Clock::time_point::max(), log.nextDue());
    // A forgotten address starts again with a line at once.
    EXPECT_EQ(1u, log.note("10.0.0.1", at(71), toldAs));
}

} // namespace
