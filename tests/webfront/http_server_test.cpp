#include "webfront/http_server.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/messages.h"
#include "common/tinybind.h"
#include "support/temp_dir.h"
#include "webfront/cert_fixture.h"
#include "webfront/command_output.h"
#include "webfront/fake_backend_link.h"
#include "webfront/tls_server_fixture.h"
#include "webfront/response_writers.h"
#include "webfront/ssl_cert.h"

namespace {

const char* const helloResponse = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nX-Test: yes\r\n"
                                  "Content-length: 5\r\n\r\nhello";

class HttpServerTest : public test::TlsServerTest {
protected:
    // Headers and body as curl receives them.
    test::CommandOutput curl(const std::string& path, const std::string& options = std::string()) const
    {
        // No "Expect: 100-continue": its interim answer would come first.
        return test::commandOutput("curl -sk --max-time 30 -H 'Expect:' -D - " + options + " '" + url(path) + "'");
    }
};

std::string statusLine(const std::string& response) { return response.substr(0, response.find("\r\n")); }

int headerCount(const std::string& response, const std::string& name)
{
    const std::regex line("^" + name + ":", std::regex::icase | std::regex::multiline);
    return static_cast<int>(std::distance(std::sregex_iterator(response.begin(), response.end(), line),
                                          std::sregex_iterator()));
}

std::string bodyOf(const std::string& response)
{
    const std::string::size_type end = response.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : response.substr(end + 4);
}

TEST_F(HttpServerTest, HandsTheRequestToItsHandlerAndSendsWhatItWrote)
{
    startTls();
    HttpRequest seen;
    server->registerUri("/page.html", [&](HttpRequest& request) {
        seen = request;
        request.printf("%s", helloResponse);
        request.endOfOutput();
    });

    const test::CommandOutput got =
        curl("/page.html?x=1%202&locale=de", "-H 'X-Mine: value' --data-binary 'a=1&b=%41'");
    ASSERT_EQ(0, got.exitCode) << got.text;
    EXPECT_EQ("HTTP/1.1 200 OK", statusLine(got.text));
    EXPECT_NE(std::string::npos, got.text.find("\r\nX-Test: yes\r\n"));
    EXPECT_NE(std::string::npos, got.text.find("\r\nContent-Type: text/plain\r\n"));
    EXPECT_EQ(1, headerCount(got.text, "Content-Length"));
    EXPECT_EQ("hello", bodyOf(got.text));

    EXPECT_EQ("POST", seen.method);
    EXPECT_EQ("/page.html", seen.path);
    EXPECT_EQ("x=1%202&locale=de", seen.queryString);
    EXPECT_EQ("a=1&b=%41", seen.input);
    EXPECT_STREQ("value", seen.getHeader("x-mine"));
    EXPECT_EQ(nullptr, seen.getHeader("REMOTE_ADDR"));
    EXPECT_EQ("127.0.0.1", seen.clientAddress);
    EXPECT_TRUE(seen.overTls);
    EXPECT_FALSE(seen.morePostData);
}

TEST_F(HttpServerTest, SendsRedirectsWithTheirCookieAndALengthWhereNoneWasWritten)
{
    test::FakeBackendLink backend;
    backend.answers["get_current_page"] = test::answerText("ok", "<page id=\"examine\"/>");
    startTls();
    server->registerUri("/", [](HttpRequest& request) {
        webfront::redirectWithCookie(request, "abcdefghijklmnopqrstuvwx");
    });
    server->registerUri("/log.txt", [](HttpRequest& request) { webfront::sendText(request, "line\n", 5); });

    const test::CommandOutput redirect = curl("/");
    EXPECT_EQ("HTTP/1.1 303 See Other", statusLine(redirect.text));
    EXPECT_NE(std::string::npos, redirect.text.find("\r\nLocation: /examine.html\r\n"));
    EXPECT_NE(std::string::npos,
              redirect.text.find("\r\nSet-Cookie: sessionID=abcdefghijklmnopqrstuvwx; Path=/; HttpOnly; SameSite=Lax; "
                                 "Secure\r\n"));
    EXPECT_EQ(1, headerCount(redirect.text, "Content-Length"));

    const test::CommandOutput text = curl("/log.txt");
    EXPECT_NE(std::string::npos, text.text.find("\r\nContent-Length: 5\r\n"));
    EXPECT_EQ("line\n", bodyOf(text.text));
}

TEST_F(HttpServerTest, AnswersPathsWithoutAHandlerWith404)
{
    startTls();
    int calls = 0;
    server->registerUri("/summary.html", [&](HttpRequest& request) {
        ++calls;
        request.printf("%s", helloResponse);
    });
    for (const char* path : {"/", "/summary.htm", "/summary.html/x", "/other.html?/summary.html"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ("HTTP/1.1 404 Not Found", statusLine(curl(path).text));
    }
    EXPECT_EQ("HTTP/1.1 200 OK", statusLine(curl("/summary.html?x=/").text));
    EXPECT_EQ(1, calls);
}

TEST_F(HttpServerTest, TakesBodiesUpToTheLargestForm)
{
    startTls();
    std::size_t received = 0;
    int calls = 0;
    server->registerUri("/post.html", [&](HttpRequest& request) {
        ++calls;
        received = request.input.size();
        request.printf("%s", helloResponse);
    });
    const std::size_t most = HttpServer::maxBodyLength;
    ASSERT_GT(most, 64u * 1024);
    const std::string justUnder = dir->write("under", std::string(most - 16, 'a'));
    const std::string over = dir->write("over", std::string(most + 1, 'a'));

    // curl sends them as forms, which the library alone would refuse over 8 KiB.
    EXPECT_EQ("HTTP/1.1 200 OK", statusLine(curl("/post.html", "--data-binary @" + justUnder).text));
    EXPECT_EQ(most - 16, received);
    EXPECT_EQ("HTTP/1.1 413 Payload Too Large", statusLine(curl("/post.html", "--data-binary @" + over).text));
    EXPECT_EQ(1, calls);
}

TEST_F(HttpServerTest, RunsOneHandlerAtATime)
{
    startTls();
    std::atomic<int> active(0);
    std::atomic<int> mostActive(0);
    std::atomic<int> calls(0);
    server->registerUri("/slow.html", [&](HttpRequest& request) {
        const int now = ++active;
        mostActive = std::max(mostActive.load(), now);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ++calls;
        --active;
        request.printf("%s", helloResponse);
    });
    const std::string one = "curl -sk --max-time 30 -o /dev/null -w '%{http_code}\\n' '" + url("/slow.html") + "'";
    const test::CommandOutput got = test::commandOutput(one + " & " + one + " & " + one + " & wait");
    EXPECT_EQ("200\n200\n200\n", got.text);
    EXPECT_EQ(3, calls.load());
    EXPECT_EQ(1, mostActive.load());
}

TEST_F(HttpServerTest, ATlsVersionBelow12GetsTheProtocolVersionAlert)
{
    startTls();
    // The client's own configuration would refuse TLS 1.1 before asking.
    const std::string client = "OPENSSL_CONF=/dev/null openssl s_client -connect 127.0.0.1:" +
                               std::to_string(server->port()) + " -cipher 'DEFAULT:@SECLEVEL=0' ";
    const test::CommandOutput old = test::commandOutput(client + "-tls1_1 </dev/null 2>&1");
    EXPECT_NE(0, old.exitCode);
    EXPECT_NE(std::string::npos, old.text.find("alert protocol version")) << old.text;

    for (const char* version : {"-tls1_2", "-tls1_3"}) {
        SCOPED_TRACE(version);
        const test::CommandOutput got = test::commandOutput(client + version + " </dev/null 2>&1");
        EXPECT_EQ(0, got.exitCode) << got.text;
        EXPECT_NE(std::string::npos, got.text.find(std::string("New, TLSv1.") + version[6])) << got.text;
    }
}

TEST_F(HttpServerTest, AHandlerThatFailsGets500AndTheServerGoesOn)
{
    startTls();
    std::string kind;
    server->registerUri("/fails.html", [&](HttpRequest& request) {
        request.printf("HTTP/1.1 200 OK\r\n");
        if (kind == "error")
            throw error(error::e_system, error::s_stable, error::su_maybe) << "backend gone";
        if (kind == "tinybind")
            throw tinybind::err(1, "There is not only text node in element 'warning'");
        if (kind == "std")
            throw std::runtime_error("broken");
        throw 7;
    });
    server->registerUri("/fine.html", [](HttpRequest& request) { request.printf("%s", helloResponse); });
    for (const char* thrown : {"error", "tinybind", "std", "int"}) {
        SCOPED_TRACE(thrown);
        kind = thrown;
        EXPECT_EQ("HTTP/1.1 500 Internal Server Error", statusLine(curl("/fails.html").text));
        EXPECT_EQ("hello", bodyOf(curl("/fine.html").text));
    }
}

TEST_F(HttpServerTest, CallsAHandlerAgainUntilItWrites)
{
    startTls();
    int calls = 0;
    server->registerUri("/later.html", [&](HttpRequest& request) {
        if (++calls == 3)
            request.printf("%s", helloResponse);
    });
    server->registerUri("/never.html", [](HttpRequest&) {});
    server->registerUri("/garbled.html", [](HttpRequest& request) { request.printf("<html>no status line</html>"); });

    EXPECT_EQ("hello", bodyOf(curl("/later.html").text));
    EXPECT_EQ(3, calls);
    EXPECT_EQ("HTTP/1.1 500 Internal Server Error", statusLine(curl("/never.html").text));
    EXPECT_EQ("HTTP/1.1 500 Internal Server Error", statusLine(curl("/garbled.html").text));
}

TEST_F(HttpServerTest, ServesPlainHttpWithoutACertificate)
{
    const char* argv[] = {"quillmate", "-ports", "0"};
    server = HttpServer::init(3, argv);
    bool overTls = true;
    server->registerUri("/page.html", [&](HttpRequest& request) {
        overTls = request.overTls;
        request.printf("%s", helloResponse);
    });
    server->poll(1);
    const test::CommandOutput got = test::commandOutput(
        "curl -s --max-time 30 'http://127.0.0.1:" + std::to_string(server->port()) + "/page.html'");
    EXPECT_EQ("hello", got.text);
    EXPECT_FALSE(overTls);
}

TEST_F(HttpServerTest, InitRefusesWhatItCannotServe)
{
    startTls();
    const std::string busy = std::to_string(server->port()) + "s";
    const std::string missing = dir->file("missing.pem");
    test::CertRecipe withoutKey;
    withoutKey.withKey = false;
    const std::string keyless = dir->write("keyless.pem", test::plantedCertText(withoutKey));
    const struct {
        std::vector<const char*> argv;
        const char* text;
    } cases[] = {
        {{"quillmate"}, "no port"},
        {{"quillmate", "-ports"}, "no value for -ports"},
        {{"quillmate", "-ports", "8447x"}, "bad port '8447x'"},
        {{"quillmate", "-ports", "65536"}, "bad port '65536'"},
        {{"quillmate", "-ports", "s"}, "bad port 's'"},
        {{"quillmate", "-ports", "0s"}, "a TLS port needs a certificate"},
        {{"quillmate", "-ports", "0", "-ssl_cert", certificate.c_str()}, "a certificate is given for a plain port"},
        {{"quillmate", "-port", "0"}, "unknown option '-port'"},
        {{"quillmate", "-ports", "0s", "-ssl_cert", missing.c_str()}, "cannot use the certificate"},
        {{"quillmate", "-ports", "0s", "-ssl_cert", keyless.c_str()}, "cannot use the certificate"},
        {{"quillmate", "-ports", busy.c_str(), "-ssl_cert", certificate.c_str()}, "cannot listen on port"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            HttpServer::init(static_cast<int>(c.argv.size()), c.argv.data());
            ADD_FAILURE() << "no error";
        } catch (const error& e) {
            EXPECT_NE(std::string::npos, e.getText().find(c.text)) << e.getText();
        }
    }
}

TEST_F(HttpServerTest, PollWaitsAboutAsLongAsAsked)
{
    startTls();
    const auto start = std::chrono::steady_clock::now();
    server->poll(200);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(190));
    EXPECT_LT(waited, std::chrono::seconds(5));
}

} // namespace

// Brotli takes seconds over a large page, while every other request waits.
TEST_F(HttpServerTest, CompressesWithGzipEvenWhenTheBrowserPrefersBrotli)
{
    startTls();
    const std::string page(200000, 'x');
    server->registerUri("/big.html", [&page](HttpRequest& request) {
        webfront::sendHtmlHeader(request);
        request.write(page.data(), page.size());
        request.endOfOutput();
    });
    const struct {
        const char* accepted;
        const char* encoding; // null: none
    } cases[] = {{"br, gzip, deflate", "gzip"}, {"br", nullptr}, {"gzip", "gzip"}, {"identity", nullptr}};
    for (const auto& c : cases) {
        const std::string response = curl("/big.html", std::string("-H 'Accept-Encoding: ") + c.accepted + "'").text;
        EXPECT_EQ("HTTP/1.1 200 OK", statusLine(response)) << c.accepted;
        if (c.encoding)
            EXPECT_NE(std::string::npos, response.find(std::string("\r\nContent-Encoding: ") + c.encoding + "\r\n"))
                << c.accepted;
        else
            EXPECT_EQ(0, headerCount(response, "Content-Encoding")) << c.accepted;
    }
    // Compressed once, however often it is asked for.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(page, bodyOf(curl("/big.html", "--compressed").text)) << i;
}
