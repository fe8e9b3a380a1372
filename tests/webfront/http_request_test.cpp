#include <gtest/gtest.h>

#include <string>

#include "webfront/http_request.h"

namespace {

TEST(HttpRequestTest, GetVarFindsDecodesAndCutsVariables)
{
    const struct {
        const char* data;
        const char* name;
        std::size_t capacity;
        int length;
        const char* value;
    } cases[] = {
        {"a=1&login=root", "login", 64, 4, "root"},
        {"LOGIN=root", "login", 64, 4, "root"},                   // names compare without case
        {"xlogin=1&login=2", "login", 64, 1, "2"},                // only at the start or after '&'
        {"a=1;login=2", "login", 64, -1, ""},                     // ';' separates nothing
        {"login=a+b%20c%3d%26", "login", 64, 7, "a b c=&"},       // '+' and %XX decoded
        {"login=%zz%4", "login", 64, 5, "%zz%4"},                 // broken escapes stay as they are
        {"login=abcdef", "login", 4, 3, "abc"},                   // capacity - 1 characters and a NUL
        {"login=", "login", 64, 0, ""},
        {"password=x", "login", 64, -1, ""},
        {"login", "login", 64, -1, ""},                           // no '=' after the name
        {"", "login", 64, -1, ""},
    };
    for (const auto& c : cases) {
        char out[64] = "garbage";
        const std::string data = c.data;
        EXPECT_EQ(c.length, HttpRequest::getVar(c.name, data.data(), data.size(), out, c.capacity)) << c.data;
        EXPECT_STREQ(c.value, out) << c.data;
        EXPECT_EQ(c.length < 0 ? std::string() : HttpRequest::getVar(c.name, data).substr(0, c.capacity - 1),
                  std::string(c.value))
            << c.data;
    }
}

TEST(HttpRequestTest, EnvironmentHeadersAndOutput)
{
    HttpRequest request;
    request.method = "POST";
    request.headers = {{"Cookie", "sessionID=x"}, {"cookie", "second"}};
    EXPECT_STREQ("POST", request.getEnv("REQUEST_METHOD"));
    EXPECT_EQ(nullptr, request.getEnv("QUERY_STRING")); // no query
    request.queryString = "a=1";
    EXPECT_STREQ("a=1", request.getEnv("QUERY_STRING"));
    EXPECT_EQ(nullptr, request.getEnv("HOME"));
    EXPECT_STREQ("sessionID=x", request.getHeader("COOKIE")); // the first, any case
    EXPECT_EQ(nullptr, request.getHeader("Origin"));

    const std::string big(3 * 1024 * 1024, 'x'); // more than any fixed buffer: nothing is cut
    request.printf("%s %d|", "n", 7);
    request.write(big.data(), big.size());
    request.printf("%s", big.c_str());
    EXPECT_EQ(4 + 2 * big.size(), request.output.size());
    EXPECT_EQ("n 7|", request.output.substr(0, 4));
}

} // namespace
