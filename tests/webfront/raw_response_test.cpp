#include "webfront/raw_response.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

typedef std::vector<std::pair<std::string, std::string> > Headers;

TEST(RawResponseTest, TakesApartWhatHandlersWrite)
{
    const struct {
        const char* name;
        std::string raw;
        bool valid;
        int status;
        Headers headers;
        std::string body;
    } cases[] = {
        {"file", "HTTP/1.1 200 OK\r\nContent-Type: image/gif\r\nContent-length: 3\r\n\r\nGIF", true, 200,
         {{"Content-Type", "image/gif"}}, "GIF"},
        {"redirect", "HTTP/1.1 303 See Other\r\nLocation: /cp.html\r\nSet-Cookie: a=1\r\nSet-Cookie: b=2\r\n\r\n", true,
         303, {{"Location", "/cp.html"}, {"Set-Cookie", "a=1"}, {"Set-Cookie", "b=2"}}, ""},
        {"error page keeps its extra line",
         "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n\r\n<html>\r\n\r\n", true, 200,
         {{"Content-Type", "text/html"}}, "\r\n<html>\r\n\r\n"},
        {"status line only", "HTTP/1.1 204 No Content\r\n\r\n", true, 204, {}, ""},
        {"bare code", "HTTP/1.0 404\r\n\r\nx", true, 404, {}, "x"},
        {"odd header lines",
         "HTTP/1.1 200 OK\r\nno colon here\r\n X-A :  v w \r\nCONTENT-LENGTH: 9\r\n\r\nb", true, 200,
         {{"X-A", "v w"}}, "b"},
        {"no blank line", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n", false, 0, {}, ""},
        {"no status line", "<html></html>\r\n\r\n", false, 0, {}, ""},
        {"short code", "HTTP/1.1 20 OK\r\n\r\n", false, 0, {}, ""},
        {"code glued to text", "HTTP/1.1 2000 OK\r\n\r\n", false, 0, {}, ""},
        {"empty", "", false, 0, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        webfront::RawResponse response;
        EXPECT_EQ(c.valid, webfront::parseRawResponse(c.raw, response));
        if (!c.valid)
            continue;
        EXPECT_EQ(c.status, response.status);
        EXPECT_EQ(c.headers, response.headers);
        EXPECT_EQ(c.body, response.body);
    }
}

} // namespace
