#include <string>

#include <gtest/gtest.h>

#include "webfront/login_throttle.h"

namespace {

using webfront::ClockTime;
using webfront::LoginThrottle;

struct TestClock {
    ClockTime now{5000, 0};
    webfront::Clock clock()
    {
        return [this] { return now; };
    }
    void advance(std::int64_t seconds) { now.seconds += seconds; }
};

TEST(LoginThrottle, FiveFailuresLockTheAddressUntilTenMinutesAfterTheLast)
{
    TestClock clock;
    LoginThrottle throttle(clock.clock());
    const std::string address = "192.0.2.7";
    for (int i = 0; i < 4; ++i) {
        throttle.recordFailure(address);
        clock.advance(30);
        EXPECT_FALSE(throttle.refused(address)) << "after failure " << i + 1;
    }
    throttle.recordFailure(address); // the fifth, at 120 s
    EXPECT_TRUE(throttle.refused(address));
    EXPECT_FALSE(throttle.refused("192.0.2.8"));
    EXPECT_FALSE(throttle.refused("2001:db8::7"));

    // Refused attempts are not failures: the wait does not grow.
    clock.advance(599);
    EXPECT_TRUE(throttle.refused(address));
    clock.advance(1);
    EXPECT_FALSE(throttle.refused(address));

    // Each failure now counts against the four still within the window.
    throttle.recordFailure(address);
    EXPECT_FALSE(throttle.refused(address));
}

TEST(LoginThrottle, FailuresSpreadOverMoreThanTheWindowDoNotLock)
{
    TestClock clock;
    LoginThrottle throttle(clock.clock());
    for (int i = 0; i < 20; ++i) {
        throttle.recordFailure("192.0.2.7");
        EXPECT_FALSE(throttle.refused("192.0.2.7")) << "failure " << i + 1;
        clock.advance(151); // the fifth failure always falls after the first leaves
    }
}

TEST(LoginThrottle, MemoryStaysBounded)
{
    TestClock clock;
    LoginThrottle throttle(clock.clock());
    for (int i = 0; i < 3000; ++i)
        throttle.recordFailure("10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256));
    EXPECT_LE(throttle.addressCount(), LoginThrottle::maxAddresses);

    // A flood of new addresses does not free a locked one.
    for (int i = 0; i < 5; ++i)
        throttle.recordFailure("192.0.2.7");
    clock.advance(300);
    for (int i = 0; i < 2000; ++i)
        throttle.recordFailure("10.1." + std::to_string(i / 256) + "." + std::to_string(i % 256));
    EXPECT_TRUE(throttle.refused("192.0.2.7"));
    EXPECT_LE(throttle.addressCount(), LoginThrottle::maxAddresses);

    // Once their failures have aged out, entries go with the next new address.
    clock.advance(600);
    throttle.recordFailure("192.0.2.10");
    EXPECT_EQ(1u, throttle.addressCount());
}

} // namespace
