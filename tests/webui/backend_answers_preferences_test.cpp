#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/tinybind.h"
#include "support/failure.h"
#include "webui/answer_text.h"
#include "webui/backend_protocol.h"
#include "webui/web_preferences.h"

namespace {

using test::answerDeclaration;
using test::handedOver;

const std::string defaultSource = Options::defaultSourceLocation;

std::string described(const WebPreferences& p)
{
    return "source=" + p.sourceUrl + " target=" + p.targetDirectory + " proxy=" + p.proxy.host + ":" +
           std::to_string(p.proxy.port) + " user=" + p.proxy.user + " password=" + p.proxy.password +
           " ports=" + p.portsMode + " tarball=" + p.portsTarballUrl + " cvsup=" + p.cvsupHost +
           " override=" + p.masterSiteOverride + " dir=" + p.portsDirectory;
}

WebPreferences current()
{
    WebPreferences p;
    p.sourceUrl = "http://old.example/";
    p.targetDirectory = "/var/old";
    p.proxy.host = "old.proxy";
    p.proxy.port = 8080;
    p.proxy.user = "olduser";
    p.proxy.password = "oldpw";
    p.portsMode = "system";
    p.portsTarballUrl = "t0";
    p.cvsupHost = "c0";
    p.masterSiteOverride = "m0";
    p.portsDirectory = "/usr/ports";
    return p;
}

class BackendAnswersPreferences : public ::testing::Test {
protected:
    void SetUp() override { Messages::setLocale("en_US"); }
};

TEST_F(BackendAnswersPreferences, AnswerNamesSourceTypeAndNeverThePassword)
{
    const struct {
        const char* what;
        std::string source;
        std::string host;
        std::string user;
        std::string preferences;
    } cases[] = {
        {"default server, no proxy", defaultSource, "", "",
         "<source type=\"orvane\"><target path=\"/dl\" /></source><proxy use=\"false\" />"},
        {"local path, proxy without user", "/srv/products", "proxy.lan", "",
         "<source type=\"local\"><source path=\"/srv/products\" /><target path=\"/dl\" /></source>"
         "<proxy use=\"true\" host=\"proxy.lan\" port=\"3128\" />"},
        {"mirror, proxy with user", "http://mirror.example/a&b", "proxy.lan", "joe",
         "<source type=\"mirror\"><mirror src=\"http://mirror.example/a&amp;b\" /><target path=\"/dl\" /></source>"
         "<proxy use=\"true\" host=\"proxy.lan\" port=\"3128\"><auth user=\"joe\" password=\"\" /></proxy>"},
        {"mirror with a password: the user stays, the password not", "http://joe:m1rror-pw@mirror.example/p/", "",
         "", "<source type=\"mirror\"><mirror src=\"http://joe@mirror.example/p/\" /><target path=\"/dl\" /></source>"
             "<proxy use=\"false\" />"},
        {"relative path is a mirror", "products", "", "",
         "<source type=\"mirror\"><mirror src=\"products\" /><target path=\"/dl\" /></source><proxy use=\"false\" />"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BackendProtocol protocol;
        protocol.reset();
        protocol.sendPreferences(c.source, "/dl", c.host, 3128, c.user);
        const std::string text = handedOver(protocol);
        EXPECT_EQ(answerDeclaration + "<quillmate status=\"ok\"><preferences>" + c.preferences +
                      "</preferences></quillmate>",
                  text);
        EXPECT_TRUE(test::xmllintAccepts(text));
    }
}

TEST_F(BackendAnswersPreferences, AcceptedRequestsChangeOnlyWhatTheySet)
{
    const std::string target = "<target path='/var/new'/>";
    const std::string fullProxy = "use='true' host='new.proxy' port='3129'";
    const struct {
        const char* what;
        std::string body;
        std::function<void(WebPreferences&)> change;
    } cases[] = {
        {"no sections", "<other/>", [](WebPreferences&) {}},
        {"default server", "<source type='orvane'>" + target + "</source>",
         [](WebPreferences& p) {
             p.sourceUrl = defaultSource;
             p.targetDirectory = "/var/new";
         }},
        {"mirror", "<source type='mirror'><mirror src='http://m/'/><source path='/ignored'/>" + target + "</source>",
         [](WebPreferences& p) {
             p.sourceUrl = "http://m/";
             p.targetDirectory = "/var/new";
         }},
        {"local", "<source type='local'><mirror src='http://ignored/'/><source path='/srv/p'/>" + target + "</source>",
         [](WebPreferences& p) {
             p.sourceUrl = "/srv/p";
             p.targetDirectory = "/var/new";
         }},
        {"first section of a name counts",
         "<proxy use='false'/><source type='mirror'><mirror src='http://1/'/>" + target +
             "</source><source type='mirror'><mirror src='http://2/'/>" + target + "</source>",
         [](WebPreferences& p) {
             p.sourceUrl = "http://1/";
             p.targetDirectory = "/var/new";
             p.proxy.host.clear();
             p.proxy.user.clear();
             p.proxy.password.clear();
         }},
        {"proxy unticked clears it, port kept", "<proxy use='false' host='x' port='1'><auth use='true' user='u' "
                                                "password='p'/></proxy>",
         [](WebPreferences& p) {
             p.proxy.host.clear();
             p.proxy.user.clear();
             p.proxy.password.clear();
         }},
        {"authentication unticked clears user and password",
         "<proxy " + fullProxy + "><auth use='false' user='u' password='p'/></proxy>",
         [](WebPreferences& p) {
             p.proxy = {"new.proxy", 3129, "", ""};
         }},
        {"no authentication element", "<proxy " + fullProxy + "/>",
         [](WebPreferences& p) {
             p.proxy = {"new.proxy", 3129, "", ""};
         }},
        {"empty password for the same user keeps it",
         "<proxy " + fullProxy + "><auth use='true' user='olduser' password=''/></proxy>",
         [](WebPreferences& p) {
             p.proxy = {"new.proxy", 3129, "olduser", "oldpw"};
         }},
        {"empty password for another user is empty",
         "<proxy " + fullProxy + "><auth use='true' user='newuser' password=''/></proxy>",
         [](WebPreferences& p) {
             p.proxy = {"new.proxy", 3129, "newuser", ""};
         }},
        {"a new password replaces it", "<proxy " + fullProxy + "><auth use='true' user='olduser' password='n&gt;w'/></proxy>",
         [](WebPreferences& p) {
             p.proxy = {"new.proxy", 3129, "olduser", "n>w"};
         }},
        {"custom ports", "<ports use='custom'><tarball src='http://t/p.tgz'/><target path='/p'/>"
                         "<cvsup use='true' from='cvs.example'/><master_site_override>http://o/</master_site_override>"
                         "</ports>",
         [](WebPreferences& p) {
             p.portsMode = "custom";
             p.portsTarballUrl = "http://t/p.tgz";
             p.cvsupHost = "cvs.example";
             p.masterSiteOverride = "http://o/";
             p.portsDirectory = "/p";
         }},
        {"system ports drop the tarball, cvsup unticked keeps its host",
         "<ports use='system'><tarball src='http://ignored/'/><target path='/p'/><cvsup use='false' from='x'/>"
         "<master_site_override/></ports>",
         [](WebPreferences& p) {
             p.portsTarballUrl.clear();
             p.masterSiteOverride.clear();
             p.portsDirectory = "/p";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BackendProtocol protocol;
        protocol.reset();
        tinybind::Document request = tinybind::Document::fromText("<preferences>" + c.body + "</preferences>");
        WebPreferences preferences = current();
        WebPreferences expected = current();
        c.change(expected);
        EXPECT_TRUE(protocol.parsePreferences(preferences, request.RootElement()));
        EXPECT_EQ(described(expected), described(preferences));
        EXPECT_EQ(answerDeclaration + "<quillmate status=\"ok\" />", handedOver(protocol));
    }
}

TEST_F(BackendAnswersPreferences, RefusedSectionsComeBackMarked)
{
    const struct {
        const char* what;
        std::string body;
        std::string marked;
        std::function<void(WebPreferences&)> change;
    } cases[] = {
        {"local without its path: the target is not read",
         "<source type='local'><target path='/var/new'/></source>",
         "<source type=\"local\"><target path=\"/var/new\" /><error>XML error: There is no child element &apos;source&apos; in "
         "tag &apos;source&apos;</error></source>",
         [](WebPreferences&) {}},
        {"unknown type: the target is still read", "<source type='ftp'><target path='/var/new'/></source>",
         "<source type=\"ftp\"><target path=\"/var/new\" /><error>Invalid source type: ftp</error></source>",
         [](WebPreferences& p) { p.targetDirectory = "/var/new"; }},
        {"empty type and no target: two marks", "<source/>",
         "<source><error>Attribute &apos;type&apos; is empty</error><error>XML error: There is no child element &apos;target&apos; in tag "
         "&apos;source&apos;</error></source>",
         [](WebPreferences&) {}},
        {"mirror kept though the target is missing", "<source type='mirror'><mirror src='http://m/'/></source>",
         "<source type=\"mirror\"><mirror src=\"http://m/\" /><error>XML error: There is no child element &apos;target&apos; "
         "in tag &apos;source&apos;</error></source>",
         [](WebPreferences& p) { p.sourceUrl = "http://m/"; }},
        {"custom ports without a tarball",
         "<ports use='custom'><target path='/p'/><cvsup use='true' from='c'/><master_site_override/></ports>",
         "<ports use=\"custom\"><target path=\"/p\" /><cvsup use=\"true\" from=\"c\" /><master_site_override />"
         "<error>XML error: There is no child element &apos;tarball&apos; in tag &apos;ports&apos;</error></ports>",
         [](WebPreferences& p) { p.portsMode = "custom"; }},
        {"an override of several texts",
         "<ports use='system'><cvsup/><master_site_override>a<!-- -->b</master_site_override><target path='/p'/>"
         "</ports>",
         "<ports use=\"system\"><cvsup /><master_site_override>a<!-- -->b</master_site_override><target path=\"/p\" />"
         "<error>XML error: There is not only text node in element &apos;master_site_override&apos; (row:1 col:42)</error>"
         "</ports>",
         [](WebPreferences& p) { p.portsTarballUrl.clear(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BackendProtocol protocol;
        protocol.reset();
        // The proxy's password goes back empty in the copy; the record takes it.
        const std::string proxy =
            "<proxy use='true' host='h' port='1'><auth use='true' user='u' password='secret'/></proxy>";
        tinybind::Document request =
            tinybind::Document::fromText("<preferences>" + c.body + proxy + "</preferences>");
        WebPreferences preferences = current();
        WebPreferences expected = current();
        c.change(expected);
        expected.proxy = {"h", 1, "u", "secret"};
        EXPECT_FALSE(protocol.parsePreferences(preferences, request.RootElement()));
        EXPECT_EQ(described(expected), described(preferences));
        const std::string text = handedOver(protocol);
        EXPECT_EQ(answerDeclaration + "<quillmate status=\"bad_values\"><preferences>" + c.marked +
                      "<proxy use=\"true\" host=\"h\" port=\"1\"><auth use=\"true\" user=\"u\" password=\"\" /></proxy>"
                      "</preferences></quillmate>",
                  text);
        EXPECT_TRUE(test::xmllintAccepts(text));
    }
}

TEST_F(BackendAnswersPreferences, AMirrorPostedBackWithoutItsPasswordKeepsIt)
{
    const std::string stored = "http://joe:m1rror-pw@mirror.example/p/";
    const struct {
        const char* what;
        std::string posted;
        std::string source;
    } cases[] = {
        {"the answer's URL posted back", "http://joe@mirror.example/p/", stored},
        {"the stored URL itself", stored, stored},
        {"a new password", "http://joe:n3w@mirror.example/p/", "http://joe:n3w@mirror.example/p/"},
        {"another user", "http://ann@mirror.example/p/", "http://ann@mirror.example/p/"},
        {"another directory", "http://joe@mirror.example/q/", "http://joe@mirror.example/q/"},
        {"another host", "http://joe@other.example/p/", "http://joe@other.example/p/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BackendProtocol protocol;
        protocol.reset();
        tinybind::Document request = tinybind::Document::fromText(
            "<preferences><source type='mirror'><mirror src='" + c.posted + "'/><target path='/dl'/></source>"
            "</preferences>");
        WebPreferences preferences = current();
        preferences.sourceUrl = stored;
        EXPECT_TRUE(protocol.parsePreferences(preferences, request.RootElement()));
        EXPECT_EQ(c.source, preferences.sourceUrl);
    }
}

TEST_F(BackendAnswersPreferences, ARefusedRequestComesBackWithoutTheMirrorsPassword)
{
    BackendProtocol protocol;
    protocol.reset();
    tinybind::Document request = tinybind::Document::fromText(
        "<preferences><source type='mirror'><mirror src='ftp://joe:m1rror-pw@mirror.example/p/'/></source>"
        "</preferences>");
    WebPreferences preferences = current();
    EXPECT_FALSE(protocol.parsePreferences(preferences, request.RootElement()));
    EXPECT_EQ(answerDeclaration + "<quillmate status=\"bad_values\"><preferences><source type=\"mirror\">"
                                  "<mirror src=\"ftp://joe@mirror.example/p/\" /><error>XML error: There is no child "
                                  "element &apos;target&apos; in tag &apos;source&apos;</error></source></preferences>"
                                  "</quillmate>",
              handedOver(protocol));
}

TEST_F(BackendAnswersPreferences, AProxyPortThatIsNoPortNumberIsMarkedOnTheProxy)
{
    const std::string noNumber = "Invalid number format.";
    const std::string outside = "The port must be a number from 1 to 65535.";
    const struct {
        const char* port;
        std::string error;
    } cases[] = {
        {"80a", noNumber}, {"0x50", noNumber}, {"99999999999", noNumber}, {"1 2", noNumber},
        {"-5", outside},   {"0", outside},     {"65536", outside},       {"2147483647", outside},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        BackendProtocol protocol;
        protocol.reset();
        tinybind::Document request = tinybind::Document::fromText(
            std::string("<preferences><source type='orvane'><target path='/dl'/></source>"
                        "<proxy use='true' host='h' port='") +
            c.port + "'><auth use='true' user='u' password='pw'/></proxy></preferences>");
        WebPreferences preferences = current();
        const int portBefore = preferences.proxy.port;
        EXPECT_FALSE(protocol.parsePreferences(preferences, request.RootElement()));
        EXPECT_EQ(portBefore, preferences.proxy.port);
        const std::string text = handedOver(protocol);
        EXPECT_EQ(answerDeclaration + "<quillmate status=\"bad_values\"><preferences><source type=\"orvane\">"
                                      "<target path=\"/dl\" /></source><proxy use=\"true\" host=\"h\" port=\"" +
                      c.port + "\"><auth use=\"true\" user=\"u\" password=\"\" /><error>" + c.error +
                      "</error></proxy></preferences></quillmate>",
                  text);
        EXPECT_TRUE(test::xmllintAccepts(text));
    }
    // The edges of the range are ports.
    for (const char* port : {"1", "65535"}) {
        BackendProtocol protocol;
        protocol.reset();
        tinybind::Document request = tinybind::Document::fromText(
            std::string("<preferences><proxy use='true' host='h' port='") + port + "'/></preferences>");
        WebPreferences preferences = current();
        EXPECT_TRUE(protocol.parsePreferences(preferences, request.RootElement())) << port;
        EXPECT_EQ(std::stoi(port), preferences.proxy.port);
    }
}

} // namespace
