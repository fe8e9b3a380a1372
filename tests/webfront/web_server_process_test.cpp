#include "webfront/web_server_process.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cert_fixture.h"
#include "command_output.h"
#include "fake_backend_link.h"
#include "support/loopback.h"
#include "support/temp_dir.h"
#include "webfront/static_files.h"

namespace {

const char* const secret = "abcdefghijklmnopqrst";

std::map<std::string, std::string> backendAnswers()
{
    return {
        {"get_current_page", test::answerText("ok", "<page id=\"releases\"/>")},
        {"set_locale", test::answerText("ok")},
        {"get_log", test::answerText("ok", "<log>first line\nsecond line\n</log>")},
        {"get_releases_list",
         test::answerText("ok", "<products><product id=\"panel\" name=\"Harbour Panel\"><releases>"
                                "<release id=\"p1\" action=\"install\" version=\"1.0\"/></releases></product>"
                                "</products>")},
    };
}

// runWebServer in a child of its own, as the launcher runs it: it never
// returns while it serves, so the child is ended with SIGTERM.
class ServerChild {
public:
    ServerChild(int port, const std::string& certificatePath)
    {
        pid_ = ::fork();
        if (pid_ != 0)
            return;
        ::setenv("WEB_SECRET", secret, 1);
        int status = 2;
        try {
            test::FakeBackendLink link;
            link.answers = backendAnswers();
            status = webfront::runWebServer(port, certificatePath, link);
        } catch (...) {
        }
        _exit(status);
    }
    ~ServerChild()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }

    // The child's exit status once it has ended within `limit`; -1 while it
    // still runs.
    int exitStatusWithin(std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        do {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < end);
        return -1;
    }

    bool servesOn(int port)
    {
        for (int i = 0; i < 500; ++i) {
            if (test::acceptsConnections(port))
                return true;
            if (exitStatusWithin(std::chrono::milliseconds(0)) >= 0)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

private:
    pid_t pid_ = -1;
};

// What curl shows of one answer: the status, the headers and the body.
struct Answer {
    int status = 0;
    std::string headers;
    std::string body;
    std::string cookieLine; // the Set-Cookie header's value, empty when none
    std::string sessionId;  // the sessionID it sets

    std::string header(const std::string& name) const
    {
        const std::string key = "\r\n" + name + ": ";
        const std::size_t at = headers.find(key);
        if (at == std::string::npos)
            return "";
        const std::size_t from = at + key.size();
        return headers.substr(from, headers.find("\r\n", from) - from);
    }
};

Answer fetch(int port, const std::string& target, const std::string& sessionId = std::string(),
             const std::string& curlOptions = std::string())
{
    std::string command = "curl -sk -i --max-time 20 " + curlOptions + " ";
    if (!sessionId.empty())
        command += "-b 'sessionID=" + sessionId + "' ";
    command += "'https://127.0.0.1:" + std::to_string(port) + target + "'";
    const test::CommandOutput output = test::commandOutput(command);
    Answer answer;
    const std::size_t split = output.text.find("\r\n\r\n");
    answer.headers = output.text.substr(0, split);
    answer.body = split == std::string::npos ? "" : output.text.substr(split + 4);
    if (answer.headers.compare(0, 9, "HTTP/1.1 ") == 0)
        answer.status = std::atoi(answer.headers.c_str() + 9);
    answer.cookieLine = answer.header("Set-Cookie");
    if (answer.cookieLine.compare(0, 10, "sessionID=") == 0)
        answer.sessionId = answer.cookieLine.substr(10, answer.cookieLine.find(';') - 10);
    return answer;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class WebServerProcessTest : public ::testing::Test {
protected:
    void SetUp() override { certificate = dir.write("web.pem", test::plantedCertText(test::CertRecipe())); }

    test::TempDir dir;
    std::string certificate;
};

TEST_F(WebServerProcessTest, ServesTheGateThePagesAndTheStaticFiles)
{
    const int port = test::freeLoopbackPort();
    ServerChild server(port, certificate);
    ASSERT_TRUE(server.servesOn(port));

    const Answer login = fetch(port, "/");
    EXPECT_EQ(200, login.status) << login.headers;
    EXPECT_TRUE(contains(login.cookieLine, "; HttpOnly")) << login.cookieLine;
    EXPECT_TRUE(contains(login.cookieLine, "; Secure")) << login.cookieLine;
    EXPECT_TRUE(contains(login.body, "<form")) << login.body;

    const Answer bySecret = fetch(port, std::string("/?secret=") + secret);
    EXPECT_EQ(303, bySecret.status) << bySecret.headers;
    EXPECT_EQ("/summary.html", bySecret.header("Location"));
    ASSERT_EQ(24u, bySecret.sessionId.size()) << bySecret.cookieLine;

    // The secret logs in once.
    const Answer again = fetch(port, std::string("/?secret=") + secret);
    EXPECT_EQ(200, again.status) << again.headers;
    EXPECT_NE(bySecret.sessionId, again.sessionId);
    EXPECT_TRUE(contains(again.body, "<form"));

    const Answer summary = fetch(port, "/summary.html", bySecret.sessionId);
    EXPECT_EQ(200, summary.status) << summary.headers;
    EXPECT_TRUE(contains(summary.body, "Harbour Panel")) << summary.body;

    const Answer root = fetch(port, "/", bySecret.sessionId);
    EXPECT_EQ(303, root.status) << root.headers;
    EXPECT_EQ("/summary.html", root.header("Location"));

    const Answer style = fetch(port, "/css/style.css");
    EXPECT_EQ(200, style.status) << style.headers;
    EXPECT_EQ("text/css", style.header("Content-Type"));
    EXPECT_TRUE(style.cookieLine.empty());

    EXPECT_EQ(404, fetch(port, "/no_such_page.html").status);
    const Answer icon = fetch(port, "/favicon.ico");
    EXPECT_EQ(204, icon.status) << icon.headers;
    EXPECT_TRUE(icon.body.empty()) << icon.body;
    const Answer preferences = fetch(port, "/preferences.html", bySecret.sessionId);
    EXPECT_EQ(200, preferences.status) << preferences.headers;
    EXPECT_TRUE(contains(preferences.body, "name=\"srctype\"")) << preferences.body;
}

std::string staticBytes(const char* uri)
{
    const webfront::StaticFile* file = webfront::staticFile(uri);
    return file ? std::string(reinterpret_cast<const char*>(file->bytes), file->size) : "(no " + std::string(uri) + ")";
}

TEST_F(WebServerProcessTest, EachSmallPageReachesItsHandler)
{
    const int port = test::freeLoopbackPort();
    ServerChild server(port, certificate);
    ASSERT_TRUE(server.servesOn(port));
    const std::string session = fetch(port, std::string("/?secret=") + secret).sessionId;
    ASSERT_EQ(24u, session.size());

    const std::string loginForm = "<form";
    const std::string enabledIcon = staticBytes("/images/icon_default_product.gif");
    const std::string disabledIcon = staticBytes("/images/icon_default_product_disabled.gif");
    const struct {
        const char* target;
        bool loggedIn;
        const char* curlOptions;
        int status;
        std::string header; // "Name: value" the answer carries; empty: none checked
        std::string body;   // what the body holds
    } cases[] = {
        {"/log.html", false, "", 200, "", loginForm},
        {"/cancel.html", false, "-X POST -d ''", 200, "", loginForm},
        {"/clear.html", false, "", 200, "", loginForm},
        {"/get_enabled_product_icon?prod_id=panel", false, "", 200, "Content-Type: image/gif", enabledIcon},
        {"/get_disabled_product_icon?prod_id=panel", false, "", 200, "Content-Type: image/gif", disabledIcon},
        {"/log.html", true, "", 200, "Content-Disposition: attachment; filename=brimcore-installation-log.txt",
         "first line\nsecond line\n"},
        {"/cancel.html", true, "", 303, "Location: /summary.html", ""},
        {"/clear.html", true, "-X POST -d ''", 403, "", "<h1>Forbidden</h1>"},
    };
    for (const auto& c : cases) {
        const Answer answer = fetch(port, c.target, c.loggedIn ? session : std::string(), c.curlOptions);
        SCOPED_TRACE(std::string(c.target) + (c.loggedIn ? " logged in\n" : "\n") + answer.headers);
        EXPECT_EQ(c.status, answer.status);
        EXPECT_TRUE(contains(answer.body, c.body));
        if (!c.header.empty()) {
            EXPECT_TRUE(contains(answer.headers + "\r\n", "\r\n" + c.header + "\r\n"));
        }
    }
}

TEST_F(WebServerProcessTest, OnlyALoggedInOperatorMayPostMoreThanTheLoginForm)
{
    const int port = test::freeLoopbackPort();
    ServerChild server(port, certificate);
    ASSERT_TRUE(server.servesOn(port));
    const std::string session = fetch(port, std::string("/?secret=") + secret).sessionId;
    ASSERT_EQ(24u, session.size());
    const std::string form = "--data-binary @" + dir.write("form", "a=" + std::string(20000, 'b'));

    // Left unread: the address again, as a GET, leads to the login page.
    const Answer stranger = fetch(port, "/preferences.html", std::string(), form);
    EXPECT_EQ(303, stranger.status) << stranger.headers;
    EXPECT_EQ("/preferences.html", stranger.header("Location"));
    EXPECT_EQ("close", stranger.header("Connection"));
    // Read and checked: it lacks the session's form token.
    const Answer operatorForm = fetch(port, "/preferences.html", session, form);
    EXPECT_EQ(403, operatorForm.status) << operatorForm.headers;
    // The login form itself is read from anyone.
    const Answer login = fetch(port, "/", std::string(), "--data-binary 'login=root&password=wrong'");
    EXPECT_EQ(200, login.status) << login.headers;
    EXPECT_TRUE(contains(login.body, "<form")) << login.body;
}

TEST_F(WebServerProcessTest, TwoServersStartedTogetherGiveDifferentSessionIds)
{
    const int firstPort = test::freeLoopbackPort();
    ServerChild first(firstPort, certificate);
    const int secondPort = test::freeLoopbackPort();
    ServerChild second(secondPort, certificate);
    ASSERT_TRUE(first.servesOn(firstPort));
    ASSERT_TRUE(second.servesOn(secondPort));

    const Answer a = fetch(firstPort, std::string("/?secret=") + secret);
    const Answer b = fetch(secondPort, std::string("/?secret=") + secret);
    ASSERT_EQ(303, a.status);
    ASSERT_EQ(303, b.status);
    ASSERT_EQ(24u, a.sessionId.size());
    EXPECT_NE(a.sessionId, b.sessionId);
}

TEST_F(WebServerProcessTest, PlainHttpWithoutCertificate)
{
    const int port = test::freeLoopbackPort();
    ServerChild server(port, "");
    ASSERT_TRUE(server.servesOn(port));
    const test::CommandOutput output = test::commandOutput(
        "curl -s -o /dev/null -w '%{http_code}' --max-time 20 http://127.0.0.1:" + std::to_string(port) + "/css/style.css");
    EXPECT_EQ("200", output.text);
}

TEST_F(WebServerProcessTest, ReturnsFailureWhenTheServerCannotStart)
{
    const int taken = test::freeLoopbackPort();
    ServerChild holder(taken, certificate);
    ASSERT_TRUE(holder.servesOn(taken));

    const std::string notPem = dir.write("broken.pem", "not a certificate\n");
    const struct {
        const char* what;
        int port;
        std::string certificate;
    } cases[] = {
        {"port taken", taken, certificate},
        {"unusable certificate", test::freeLoopbackPort(), notPem},
        {"missing certificate", test::freeLoopbackPort(), dir.file("absent.pem")},
    };
    for (const auto& c : cases) {
        ServerChild server(c.port, c.certificate);
        EXPECT_EQ(1, server.exitStatusWithin(std::chrono::seconds(20))) << c.what;
    }
}

} // namespace
