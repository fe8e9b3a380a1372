#include "webfront/response_writers.h"

#include <string>

#include <gtest/gtest.h>

#include "common/messages.h"
#include "webfront/fake_backend_link.h"

namespace {

class ResponseWritersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Messages::setLocale("en_US");
        backend.answers["get_current_page"] = test::answerText("ok", "<page id=\"components\"/>");
    }

    test::FakeBackendLink backend;
};

const unsigned char gifBytes[] = {'G', 'I', 'F', '8', '9', 'a', 0, 1};

const unsigned char* bytesOf(const char* text) { return reinterpret_cast<const unsigned char*>(text); }

struct WriterCase {
    const char* name;
    void (*write)(HttpRequest&);
    bool overTls;
    std::string expected;
    bool ended;
};

const WriterCase writerCases[] = {
    {"gif", [](HttpRequest& r) { webfront::sendGif(r, gifBytes, sizeof gifBytes); }, false,
     std::string("HTTP/1.1 200 OK\r\nContent-Type: image/gif\r\nContent-length: 8\r\n\r\nGIF89a\0\1", 71), true},
    {"png", [](HttpRequest& r) { webfront::sendPng(r, gifBytes, 3); }, false,
     "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-length: 3\r\n\r\nGIF", true},
    {"css", [](HttpRequest& r) { webfront::sendCss(r, bytesOf("a{}"), 3); }, false,
     "HTTP/1.1 200 OK\r\nContent-Type: text/css\r\nContent-length: 3\r\n\r\na{}", true},
    {"javascript", [](HttpRequest& r) { webfront::sendJavascript(r, bytesOf("x=1;"), 4); }, false,
     "HTTP/1.1 200 OK\r\nContent-Type: text/javascript\r\nContent-length: 4\r\n\r\nx=1;", true},
    {"text", [](HttpRequest& r) { webfront::sendText(r, "log\nline", 8); }, false,
     "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nlog\nline", true},
    {"html header", [](HttpRequest& r) { webfront::sendHtmlHeader(r); }, false,
     "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nX-Frame-Options: DENY\r\nCache-Control: no-store\r\n\r\n", false},
    {"attachment",
     [](HttpRequest& r) { webfront::sendAttachmentHeader(r, "brimcore-installation-log.txt", "text/plain"); }, false,
     "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
     "Content-Disposition: attachment; filename=brimcore-installation-log.txt\r\n\r\n",
     false},
    {"refresh", [](HttpRequest& r) { webfront::sendRefreshToSummary(r); }, false,
     "<html>\r\n<head>\r\n<meta http-equiv=\"refresh\" content=\"0; url=/summary.html\"></head><body>\r\n"
     "</body></html>\r\n",
     true},
    {"error page", [](HttpRequest& r) { webfront::sendErrorPage(r, "bad <b>\"answer\"</b> & more"); }, false,
     "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nX-Frame-Options: DENY\r\nCache-Control: no-store\r\n\r\n\r\n"
     "<html>\r\n<head><title>Brimcore Installer</title></head>\r\n<body>\r\nInternal error occured:<br>\r\n"
     "bad &lt;b&gt;&quot;answer&quot;&lt;/b&gt; &amp; more<br>\r\n<hr>\r\n</body></html>\r\n",
     true},
    {"redirect", [](HttpRequest& r) { webfront::redirectToCurrentPage(r); }, false,
     "HTTP/1.1 303 See Other\r\nLocation: /select_components.html\r\n\r\n", true},
    {"cookie plain", [](HttpRequest& r) { webfront::redirectWithCookie(r, "abcdefghijklmnopqrstuvwx"); }, false,
     "HTTP/1.1 303 See Other\r\nLocation: /select_components.html\r\n"
     "Set-Cookie: sessionID=abcdefghijklmnopqrstuvwx; Path=/; HttpOnly; SameSite=Lax\r\n\r\n",
     true},
    {"cookie tls", [](HttpRequest& r) { webfront::redirectWithCookie(r, "abcdefghijklmnopqrstuvwx"); }, true,
     "HTTP/1.1 303 See Other\r\nLocation: /select_components.html\r\n"
     "Set-Cookie: sessionID=abcdefghijklmnopqrstuvwx; Path=/; HttpOnly; SameSite=Lax; Secure\r\n\r\n",
     true},
};

TEST_F(ResponseWritersTest, WriteTheirBytesExactly)
{
    for (const WriterCase& c : writerCases) {
        SCOPED_TRACE(c.name);
        HttpRequest request;
        request.overTls = c.overTls;
        c.write(request);
        EXPECT_EQ(c.expected, request.output);
        EXPECT_EQ(c.ended, request.outputEnded);
    }
}

TEST_F(ResponseWritersTest, FilesLargerThanTheOldBufferAreSentWhole)
{
    const std::string big(3 * 1024 * 1024 + 5, 'x');
    HttpRequest request;
    EXPECT_EQ(big.size(), webfront::writeBytes(request, bytesOf(big.c_str()), big.size()));
    EXPECT_EQ(big, request.output);

    HttpRequest page;
    webfront::sendCss(page, bytesOf(big.c_str()), big.size());
    EXPECT_EQ("HTTP/1.1 200 OK\r\nContent-Type: text/css\r\nContent-length: 3145733\r\n\r\n" + big, page.output);
}

TEST_F(ResponseWritersTest, RedirectsGoToTheSummaryWhenTheBackendCannotTell)
{
    backend.failing = true;
    HttpRequest request;
    webfront::redirectToCurrentPage(request);
    EXPECT_EQ("HTTP/1.1 303 See Other\r\nLocation: /summary.html\r\n\r\n", request.output);
}

} // namespace
