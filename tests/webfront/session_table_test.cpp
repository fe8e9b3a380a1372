#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "webfront/session_ids.h"
#include "webfront/sessions.h"

namespace {

using webfront::ClockTime;
using webfront::SessionLookup;
using webfront::SessionTable;
using webfront::WebSession;

// A clock the test moves by hand.
struct TestClock {
    ClockTime now{1000, 0};
    webfront::Clock clock()
    {
        return [this] { return now; };
    }
    void advance(std::int64_t seconds, std::int64_t microseconds = 0)
    {
        now.seconds += seconds;
        now.microseconds += microseconds;
        now.seconds += now.microseconds / 1000000;
        now.microseconds %= 1000000;
    }
};

bool isSessionId(const std::string& id)
{
    return id.size() == 24 && id.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
}

std::string cookie(const std::string& id)
{
    return "sessionID=" + id;
}

// A table holding one logged-in session, whose id it returns.
std::string loggedIn(SessionTable& table)
{
    EXPECT_TRUE(table.createSession());
    return table.activateSession(table.currentSessionId());
}

TEST(SessionCookie, HeadersAgainstALoggedInSession)
{
    TestClock clock;
    SessionTable table(clock.clock(), "");
    const std::string id = loggedIn(table);
    const std::string longName(5001, 'n');
    const std::string longValue(5000, 'v');

    struct Case {
        std::string header;
        SessionLookup expected;
    };
    const std::vector<Case> cases = {
        {cookie(id), webfront::sessionLoggedIn},
        {"theme=dark; " + cookie(id), webfront::sessionLoggedIn},
        {"theme=dark;\t" + cookie(id) + "; lang=de", webfront::sessionLoggedIn},
        {"sessionID=other; " + cookie(id), webfront::sessionLoggedIn}, // the later one counts
        {cookie(id) + ";", webfront::sessionMalformedCookie},
        {cookie(id) + "; ", webfront::sessionMalformedCookie},
        {"sessionID", webfront::sessionMalformedCookie},
        {"theme; " + cookie(id), webfront::sessionMalformedCookie},
        {"theme=dark", webfront::sessionMalformedCookie},
        {"sessionid=" + id, webfront::sessionMalformedCookie}, // names keep their case
        {"sessionID=abcdefghijklmnopqrstuvwx", webfront::sessionUnknown},
        {"sessionID=", webfront::sessionUnknown},
        {longName + "=x; " + cookie(id), webfront::sessionLoggedIn},
        {longName + "n=x; " + cookie(id), webfront::sessionMalformedCookie},
        {"big=" + longValue + "; " + cookie(id), webfront::sessionLoggedIn},
        {"big=" + longValue + "v; " + cookie(id), webfront::sessionMalformedCookie},
        {"theme\r=dark; " + cookie(id), webfront::sessionMalformedCookie},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, table.lookupSession(c.header.c_str())) << c.header.substr(0, 80);
        const bool found = c.expected == webfront::sessionLoggedIn;
        EXPECT_EQ(found ? id : std::string(), table.currentSessionId()) << c.header.substr(0, 80);
    }
    EXPECT_EQ(1u, table.sessions().size());
}

TEST(SessionCookie, LookupKeepsTheRequestsCookies)
{
    TestClock clock;
    SessionTable table(clock.clock(), "");
    const std::string id = loggedIn(table);
    ASSERT_EQ(webfront::sessionLoggedIn, table.lookupSession(("theme=dark; " + cookie(id)).c_str()));
    const WebSession* session = table.currentSession();
    ASSERT_NE(nullptr, session);
    EXPECT_EQ("dark", session->vars.at("theme"));
    EXPECT_EQ(id, session->vars.at("sessionID"));
}

TEST(SessionCookie, NoOrEmptyHeaderMakesANewSession)
{
    TestClock clock;
    SessionTable table(clock.clock(), "");
    EXPECT_EQ(webfront::sessionNotLoggedIn, table.lookupSession(nullptr));
    const std::string first = table.currentSessionId();
    EXPECT_EQ(webfront::sessionNotLoggedIn, table.lookupSession(""));
    const std::string second = table.currentSessionId();
    EXPECT_TRUE(isSessionId(first)) << first;
    EXPECT_TRUE(isSessionId(second)) << second;
    EXPECT_NE(first, second);
    ASSERT_NE(nullptr, table.currentSession());
    EXPECT_FALSE(table.currentSession()->active);
    // A known session that is not logged in.
    EXPECT_EQ(webfront::sessionNotLoggedIn, table.lookupSession(cookie(first).c_str()));
    EXPECT_EQ(first, table.currentSessionId());
}

TEST(SessionCookie, AnnouncedIdLogsInOnceThenIsForgotten)
{
    TestClock clock;
    const std::string announced = "announcedannouncedannoun";
    SessionTable table(clock.clock(), announced);
    std::string other = loggedIn(table);

    EXPECT_EQ(webfront::sessionAnnouncedLogin, table.lookupSession(cookie(announced).c_str()));
    const std::string id = table.currentSessionId();
    EXPECT_TRUE(isSessionId(id)) << id;
    EXPECT_NE(announced, id); // a login gets a fresh id
    ASSERT_NE(nullptr, table.currentSession());
    EXPECT_TRUE(table.currentSession()->active);
    EXPECT_EQ(id, table.currentSession()->vars.at("sessionID"));
    EXPECT_EQ(nullptr, table.findSession(announced));
    EXPECT_EQ(webfront::sessionNotLoggedIn, table.lookupSession(cookie(other).c_str()));
    EXPECT_EQ(webfront::sessionLoggedIn, table.lookupSession(cookie(id).c_str()));

    // Logged out by another login, the announced id does not come back.
    loggedIn(table);
    EXPECT_EQ(webfront::sessionUnknown, table.lookupSession(cookie(announced).c_str()));
}

TEST(SessionTable, ExpiresAnHourAfterTheLastUse)
{
    TestClock clock;
    SessionTable table(clock.clock(), "");
    const std::string id = loggedIn(table);
    clock.advance(3599, 999999);
    EXPECT_EQ(webfront::sessionLoggedIn, table.lookupSession(cookie(id).c_str()));
    clock.advance(3599, 999999); // within an hour of the renewal
    EXPECT_EQ(webfront::sessionLoggedIn, table.lookupSession(cookie(id).c_str()));
    clock.advance(3600);
    EXPECT_EQ(webfront::sessionNotLoggedIn, table.lookupSession(cookie(id).c_str()));
    EXPECT_FALSE(table.findSession(id)->active);
    // Expired stays logged out, even when used again at once.
    EXPECT_EQ(webfront::sessionNotLoggedIn, table.lookupSession(cookie(id).c_str()));
}

TEST(SessionTable, LoginMovesTheSessionToAFreshIdAndLogsOthersOut)
{
    TestClock clock;
    SessionTable table(clock.clock(), "");
    const std::string first = loggedIn(table);
    const std::string firstToken = table.findSession(first)->csrfToken;

    ASSERT_TRUE(table.createSession());
    const std::string before = table.currentSessionId();
    const std::string beforeToken = table.currentSession()->csrfToken;
    const std::string after = table.activateSession(before);

    EXPECT_NE(before, after);
    EXPECT_TRUE(isSessionId(after)) << after;
    EXPECT_EQ(after, table.currentSessionId());
    EXPECT_EQ(nullptr, table.findSession(before));
    const WebSession* session = table.findSession(after);
    ASSERT_NE(nullptr, session);
    EXPECT_EQ(after, session->vars.at("sessionID"));
    EXPECT_NE(beforeToken, session->csrfToken);
    EXPECT_NE(firstToken, session->csrfToken);
    EXPECT_GE(session->csrfToken.size(), 24u);

    // The cookie from before the login finds nothing; the first browser is logged out.
    EXPECT_EQ(webfront::sessionUnknown, table.lookupSession(cookie(before).c_str()));
    EXPECT_EQ(webfront::sessionNotLoggedIn, table.lookupSession(cookie(first).c_str()));
    EXPECT_EQ(webfront::sessionLoggedIn, table.lookupSession(cookie(after).c_str()));
    EXPECT_EQ(2u, table.sessions().size());
}

TEST(SessionTable, FullTableDropsTheOldestInactiveNeverTheLoggedIn)
{
    TestClock clock;
    SessionTable table(clock.clock(), "");
    // The logged-in session expires first of all.
    const std::string active = loggedIn(table);
    std::vector<std::string> inactive;
    for (int i = 0; i < 31; ++i) {
        clock.advance(0, 1);
        ASSERT_TRUE(table.createSession());
        inactive.push_back(table.currentSessionId());
    }
    ASSERT_EQ(32u, table.sessions().size());

    clock.advance(1);
    ASSERT_TRUE(table.createSession());
    EXPECT_EQ(32u, table.sessions().size());
    EXPECT_NE(nullptr, table.findSession(active));
    EXPECT_EQ(nullptr, table.findSession(inactive[0]));
    EXPECT_NE(nullptr, table.findSession(inactive[1]));

    ASSERT_TRUE(table.createSession());
    EXPECT_EQ(nullptr, table.findSession(inactive[1]));
    EXPECT_NE(nullptr, table.findSession(inactive[2]));
    EXPECT_EQ(webfront::sessionLoggedIn, table.lookupSession(cookie(active).c_str()));
}

TEST(SessionTable, EqualExpiriesDropTheFirstIdInOrder)
{
    TestClock clock;
    SessionTable table(clock.clock(), "");
    std::set<std::string> ids;
    for (int i = 0; i < 32; ++i) {
        ASSERT_TRUE(table.createSession());
        ids.insert(table.currentSessionId());
    }
    table.dropOldestInactiveSession();
    EXPECT_EQ(nullptr, table.findSession(*ids.begin()));
    EXPECT_EQ(31u, table.sessions().size());
}

TEST(SessionTable, DroppingWithEveryoneLoggedInRemovesNothing)
{
    TestClock clock;
    SessionTable table(clock.clock(), "");
    loggedIn(table);
    table.dropOldestInactiveSession();
    EXPECT_EQ(1u, table.sessions().size());
}

TEST(SessionTable, ALoginGetsASessionWhenEveryOtherIsPinnedAndTheExcessGoesLater)
{
    TestClock clock;
    SessionTable table(clock.clock(), "");
    std::vector<std::string> pinned;
    for (std::size_t i = 0; i < SessionTable::maxSessions; ++i) {
        ASSERT_TRUE(table.createSession());
        pinned.push_back(table.currentSessionId());
        table.pin(pinned.back());
    }
    EXPECT_FALSE(table.createSession());
    table.createSessionForLogin();
    const std::string first = table.activateSession(table.currentSessionId());
    // The next login takes the place of the one it logs out.
    table.createSessionForLogin();
    const std::string second = table.activateSession(table.currentSessionId());
    EXPECT_EQ(SessionTable::maxSessions + 1, table.sessions().size());
    EXPECT_EQ(nullptr, table.findSession(first));
    EXPECT_EQ(webfront::sessionLoggedIn, table.lookupSession(cookie(second).c_str()));

    for (const std::string& id : pinned)
        table.unpin(id);
    ASSERT_TRUE(table.createSession());
    EXPECT_EQ(SessionTable::maxSessions, table.sessions().size());
    EXPECT_NE(nullptr, table.findSession(second));
}

TEST(SessionIds, TwoTablesDrawDifferentIds)
{
    // Two servers started in the same second, with the same clock.
    TestClock clock;
    SessionTable one(clock.clock(), "");
    SessionTable two(clock.clock(), "");
    ASSERT_TRUE(one.createSession());
    ASSERT_TRUE(two.createSession());
    EXPECT_NE(one.currentSessionId(), two.currentSessionId());
    EXPECT_NE(one.currentSession()->csrfToken, two.currentSession()->csrfToken);

    const std::string token = webfront::newCsrfToken();
    EXPECT_GE(token.size(), 24u);
    EXPECT_EQ(std::string::npos, token.find_first_not_of("abcdefghijklmnopqrstuvwxyz"));
}

} // namespace
