#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "webfront/csrf_check.h"

namespace {

const std::string token = "qwertyuiopasdfghjklzxcvbnmqwerty";

struct Case {
    const char* what;
    std::string method;
    std::string body;
    bool overTls;
    const char* host;   // null: no header
    const char* origin; // null: no header
    bool accepted;
};

TEST(CsrfCheck, PostsNeedTheTokenAndOurOrigin)
{
    const std::string withToken = "a=1&csrf_token=" + token + "&b=2";
    const std::vector<Case> cases = {
        {"token, no origin", "POST", withToken, true, "host:8447", nullptr, true},
        {"token first", "POST", "csrf_token=" + token, true, "host:8447", nullptr, true},
        {"no token", "POST", "a=1", true, "host:8447", nullptr, false},
        {"empty token", "POST", "csrf_token=", true, "host:8447", nullptr, false},
        {"wrong token", "POST", "csrf_token=" + std::string(token.size(), 'a'), true, "host:8447", nullptr, false},
        {"token prefix", "POST", "csrf_token=" + token.substr(0, 31), true, "host:8447", nullptr, false},
        {"token longer", "POST", "csrf_token=" + token + "x", true, "host:8447", nullptr, false},
        {"token in the query only", "POST", "", true, "host:8447", nullptr, false},
        {"own origin", "POST", withToken, true, "host:8447", "https://host:8447", true},
        {"own origin, other case", "POST", withToken, true, "Host:8447", "https://host:8447", true},
        {"own origin over plain HTTP", "POST", withToken, false, "host:8447", "http://host:8447", true},
        {"other scheme", "POST", withToken, true, "host:8447", "http://host:8447", false},
        {"other port", "POST", withToken, true, "host:8447", "https://host:8448", false},
        {"other site", "POST", withToken, true, "host:8447", "https://evil.example", false},
        {"longer host", "POST", withToken, true, "host:8447", "https://host:8447.evil.example", false},
        {"opaque origin", "POST", withToken, true, "host:8447", "null", false},
        {"origin without host", "POST", withToken, true, nullptr, "https://host:8447", false},
        {"GET carries no form", "GET", "", true, "host:8447", "https://evil.example", true},
    };
    for (const Case& c : cases) {
        HttpRequest request;
        request.method = c.method;
        request.input = c.body;
        request.queryString = "csrf_token=" + token;
        request.overTls = c.overTls;
        if (c.host)
            request.headers.emplace_back("Host", c.host);
        if (c.origin)
            request.headers.emplace_back("Origin", c.origin);
        EXPECT_EQ(c.accepted, webfront::postTokenAccepted(request, token)) << c.what;
    }
}

TEST(CsrfCheck, SessionWithoutTokenAcceptsNoPost)
{
    HttpRequest request;
    request.method = "POST";
    request.input = "csrf_token=";
    EXPECT_FALSE(webfront::postTokenAccepted(request, ""));
}

TEST(CsrfCheck, ForbiddenAnswerIsWholeAndNotFramedOrStored)
{
    HttpRequest request;
    webfront::sendForbidden(request);
    EXPECT_TRUE(request.outputEnded);
    const std::string& out = request.output;
    EXPECT_EQ(0u, out.find("HTTP/1.1 403 Forbidden\r\n")) << out;
    const std::string::size_type end = out.find("\r\n\r\n");
    ASSERT_NE(std::string::npos, end) << out;
    const std::string headers = out.substr(0, end + 2);
    EXPECT_NE(std::string::npos, headers.find("\r\nContent-Type: text/html\r\n")) << out;
    EXPECT_NE(std::string::npos, headers.find("\r\nX-Frame-Options: DENY\r\n")) << out;
    EXPECT_NE(std::string::npos, headers.find("\r\nCache-Control: no-store\r\n")) << out;
    EXPECT_NE(std::string::npos, out.find("<html>", end)) << out;
}

} // namespace
