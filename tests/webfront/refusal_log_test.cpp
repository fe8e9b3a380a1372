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
    for (const auto& event : events)
        EXPECT_EQ(event.told, log.note(event.address, at(event.second))) << event.address << " at " << event.second;
}

TEST(RefusalLogTest, WhatAQuietAddressHeldBackIsToldAndTheAddressForgotten)
{
    const RefusalLog::Clock::time_point start;
    const auto at = [&](int seconds) { return start + std::chrono::seconds(seconds); };
    RefusalLog log;
    log.note("10.0.0.1", at(0));
    log.note("10.0.0.1", at(5));
    log.note("10.0.0.1", at(6));
    log.note("10.0.0.2", at(10));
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
    EXPECT_EQ(1u, log.note("10.0.0.1", at(71)));
}

} // namespace
