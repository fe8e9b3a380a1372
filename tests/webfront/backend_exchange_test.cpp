#include "webfront/backend_exchange.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/messages.h"
#include "common/tinybind.h"
#include "support/temp_dir.h"
#include "webfront/fake_backend_link.h"

namespace {

using test::answerText;

class BackendExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Messages::setLocale("en_US");
        backend.answers["get_current_page"] = answerText("ok", "<page id=\"params\"/>");
    }
    void TearDown() override { Messages::setLocale("en_US"); }

    static std::string catalogue(const char* id) { return Messages::getMessage(id); }

    test::FakeBackendLink backend;
};

const std::string pageRequest = webfront::commandRequest("get_releases_list");

struct AnswerCase {
    const char* name;
    std::string answer;
    std::string status;   // expected
    std::string element;  // name of the returned element, "" for none
    std::vector<std::string> warnings;
    std::string output;   // what the exchange wrote into the response
};

TEST_F(BackendExchangeTest, ActsOnEveryStatusOfAnAnswer)
{
    const std::string toParams = "HTTP/1.1 303 See Other\r\nLocation: /cp.html\r\n\r\n";
    const AnswerCase cases[] = {
        {"ok", answerText("ok", "<products n=\"1\"/><warning>first</warning><warning>second</warning>"), "ok",
         "products", {"first", "second"}, ""},
        {"warning", answerText("warning", "<products/><warning>versions differ</warning>"), "warning", "products",
         {"versions differ"}, ""},
        {"bad_values", answerText("bad_values", "<preferences/>"), "bad_values", "preferences", {}, ""},
        {"ok, empty", answerText("ok"), "ok", "", {}, ""},
        {"bad_page", answerText("bad_page", "<warning>moved on</warning>"), "bad_page", "", {"moved on"}, toParams},
        {"prepare", answerText("prepare_self_upgrade", "<products/>"), "prepare_self_upgrade", "", {}, ""},
        {"start", answerText("start_self_upgrade"), "start_self_upgrade", "", {}, ""},
        {"unknown", answerText("later"), "later", "", {}, ""},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        backend.answers["get_releases_list"] = c.answer;
        HttpRequest request;
        request.method = "GET";
        TiXmlDocument answer;
        std::string status;
        std::vector<std::string> warnings;
        const TiXmlElement* element = webfront::askBackend(request, answer, pageRequest, status, warnings);
        EXPECT_EQ(c.status, status);
        EXPECT_EQ(c.element, element ? element->ValueStr() : std::string());
        EXPECT_EQ(c.warnings, warnings);
        EXPECT_EQ(c.output, request.output);
        EXPECT_EQ(!c.output.empty(), request.outputEnded);
    }
    EXPECT_EQ(pageRequest, backend.requests.front());
}

TEST_F(BackendExchangeTest, RefusesBrokenAndNegativeAnswers)
{
    const struct {
        const char* name;
        std::string answer;
        std::string text;
    } cases[] = {
        {"no xml", "the backend crashed", catalogue("web_err_pl_responce_no_root")},
        {"empty", "", catalogue("web_err_pl_responce_no_root")},
        {"cut short", "<quillmate status=\"ok\"><products>", catalogue("web_err_pl_responce_no_root")},
        {"wrong root", "<answer status=\"ok\"/>", catalogue("web_err_pl_responce_wrong_root")},
        {"no status", "<quillmate><products/></quillmate>", catalogue("web_err_pl_responce_no_status")},
        {"error", answerText("error"), "Unknown error occured in backend."},
        {"error text", "<quillmate status=\"error\" error_message=\"releases not selected yet\"/>",
         "releases not selected yet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.answers["get_releases_list"] = c.answer;
        HttpRequest request;
        request.method = "GET";
        TiXmlDocument answer;
        std::string status;
        std::vector<std::string> warnings;
        try {
            webfront::askBackend(request, answer, pageRequest, status, warnings);
            ADD_FAILURE() << "no error";
        } catch (const error& e) {
            EXPECT_EQ(c.text + "\n", e.getText());
            EXPECT_EQ(error::e_system, e.getClass());
            EXPECT_EQ(error::r_again, e.getReportCode());
            EXPECT_EQ(error::s_stable, e.getState());
            EXPECT_EQ(error::su_maybe, e.getSupport());
        }
        EXPECT_TRUE(request.output.empty());
    }
}

TEST_F(BackendExchangeTest, AWarningMustHoldExactlyOneTextNode)
{
    const struct {
        const char* inner;
        const char* text;
    } cases[] = {
        {"<warning>one<br/>two</warning>", "There is not only text node in element 'warning' (row:2 col:"},
        {"<warning/>", "Text node not found in element 'warning' (row:2 col:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inner);
        backend.answers["get_releases_list"] = answerText("ok", std::string("<products/>") + c.inner);
        HttpRequest request;
        request.method = "GET";
        TiXmlDocument answer;
        std::string status;
        std::vector<std::string> warnings;
        try {
            webfront::askBackend(request, answer, pageRequest, status, warnings);
            ADD_FAILURE() << "no failure";
        } catch (const tinybind::err& e) {
            EXPECT_EQ(0u, e.text.find(c.text)) << e.text;
        }
    }
}

TEST_F(BackendExchangeTest, APostGoesThroughItsHandler)
{
    const struct {
        const char* name;
        std::string handlerAnswer;
        std::string status;
        std::string element;
        std::vector<std::string> warnings;
        std::string output;
        std::string error;
    } cases[] = {
        {"ok redirects", answerText("ok", "<products/>"), "redirect", "", {},
         "HTTP/1.1 303 See Other\r\nLocation: /cp.html\r\n\r\n", ""},
        {"bad values render again", answerText("bad_values", "<products/><warning>port</warning>"), "bad_values",
         "products", {catalogue("web_bad_fields_values"), "port"}, "", ""},
        {"warning renders", answerText("warning", "<products/>"), "warning", "products", {}, "", ""},
        {"error", "<quillmate status=\"error\" error_message=\"background installation task in progress\"/>", "", "",
         {}, "", "background installation task in progress\n"},
        {"self-upgrade", answerText("prepare_self_upgrade"), "", "", {}, "", "Unknown error occured in backend.\n"},
        {"no root", "oops", "", "", {}, "", catalogue("web_err_pl_responce_no_root") + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.requests.clear();
        backend.commands.clear();
        HttpRequest request;
        request.method = "POST";
        request.input = "field=1";
        int calls = 0;
        const webfront::PostHandler handler = [&](HttpRequest& posted) {
            ++calls;
            EXPECT_EQ("field=1", posted.input);
            return c.handlerAnswer;
        };
        TiXmlDocument answer;
        std::string status;
        std::vector<std::string> warnings;
        try {
            const TiXmlElement* element = webfront::askBackend(request, answer, pageRequest, status, warnings, handler);
            EXPECT_EQ(c.element, element ? element->ValueStr() : std::string());
            EXPECT_EQ(c.status, status);
            EXPECT_TRUE(c.error.empty());
        } catch (const error& e) {
            EXPECT_EQ(c.error, e.getText());
        }
        EXPECT_EQ(1, calls);
        EXPECT_EQ(c.warnings, warnings);
        EXPECT_EQ(c.output, request.output);
        // The page's own request is never sent on a POST.
        for (const std::string& command : backend.commands)
            EXPECT_EQ("get_current_page", command);
    }
}

TEST_F(BackendExchangeTest, AGetWithAHandlerSendsThePagesRequest)
{
    backend.answers["get_releases_list"] = answerText("ok", "<products/>");
    HttpRequest request;
    request.method = "GET";
    bool called = false;
    TiXmlDocument answer;
    std::string status;
    std::vector<std::string> warnings;
    webfront::askBackend(request, answer, pageRequest, status, warnings, [&](HttpRequest&) {
        called = true;
        return std::string();
    });
    EXPECT_FALSE(called);
    EXPECT_EQ(std::vector<std::string>{"get_releases_list"}, backend.commands);
}

TEST_F(BackendExchangeTest, AUnitQueryNamesNoFileToAnswerFrom)
{
    test::TempDir dir;
    const std::string planted = dir.write("answer.xml", answerText("ok", "<planted/>"));
    backend.answers["get_releases_list"] = answerText("ok", "<products/>");
    HttpRequest request;
    request.method = "GET";
    request.queryString = "unit=" + planted;
    TiXmlDocument answer;
    std::string status;
    std::vector<std::string> warnings;
    const TiXmlElement* element = webfront::askBackend(request, answer, pageRequest, status, warnings);
    ASSERT_NE(nullptr, element);
    EXPECT_EQ("products", element->ValueStr());
    EXPECT_EQ(std::vector<std::string>{"get_releases_list"}, backend.commands);
}

TEST_F(BackendExchangeTest, ChecksAnswersOfPostHandlers)
{
    const struct {
        std::string answer;
        bool passes;
        std::string status;
        std::string errorText;
    } cases[] = {
        {answerText("ok"), true, "ok", ""},
        {answerText("warning"), true, "warning", ""},
        {answerText("bad_values"), true, "bad_values", ""},
        {answerText("bad_page"), true, "bad_page", ""},
        {"<quillmate status=\"error\" error_message=\"no\"/>", false, "error", "no"},
        {answerText("start_self_upgrade"), false, "start_self_upgrade", "Unknown error occured in backend."},
        {"<quillmate/>", false, "", catalogue("web_err_pl_responce_no_status")},
        {"<request/>", false, "", catalogue("web_err_pl_responce_wrong_root")},
        {"", false, "", catalogue("web_err_pl_responce_no_root")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        std::string errorText;
        std::string status;
        EXPECT_EQ(c.passes, webfront::checkAnswer(c.answer, errorText, status));
        EXPECT_EQ(c.status, status);
        EXPECT_EQ(c.errorText, errorText);
    }
}

TEST_F(BackendExchangeTest, MapsTheCurrentPageToItsUrl)
{
    const struct {
        std::string answer;
        const char* url;
    } cases[] = {
        {answerText("ok", "<page id=\"releases\"/>"), "/summary.html"},
        {answerText("ok", "<page id=\"components\"/>"), "/select_components.html"},
        {answerText("ok", "<page id=\"examine\"/>"), "/examine.html"},
        {answerText("ok", "<page id=\"params\"/>"), "/cp.html"},
        {answerText("ok", "<page id=\"installation\"/>"), "/install_progress.html"},
        {answerText("ok", "<page id=\"update_components\"/>"), "/update_components.html"},
        {answerText("ok", "<page id=\"preferences\"/>"), "/summary.html"},
        {answerText("ok", "<other id=\"examine\"/><page id=\"examine\"/><page id=\"params\"/>"), "/examine.html"},
        {answerText("ok", "<page/>"), "/summary.html"},
        {answerText("ok"), "/summary.html"},
        {answerText("warning", "<page id=\"examine\"/>"), "/summary.html"},
        {"<answer status=\"ok\"><page id=\"examine\"/></answer>", "/summary.html"},
        {"no xml", "/summary.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        backend.answers["get_current_page"] = c.answer;
        EXPECT_EQ(c.url, webfront::currentPageUrl());
    }
    backend.failing = true;
    EXPECT_EQ("/summary.html", webfront::currentPageUrl());
    EXPECT_EQ(webfront::commandRequest("get_current_page"), backend.requests.back());
}

TEST_F(BackendExchangeTest, FixedRequestsAreDeclarationNewlineAndOneCommand)
{
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
              "<request><command value=\"get_current_page\" /></request>",
              webfront::commandRequest("get_current_page"));
}

TEST_F(BackendExchangeTest, SwitchesBothCataloguesEvenWhenTheBackendFails)
{
    backend.answers["set_locale"] = answerText("ok");
    webfront::setLocale("de_DE");
    EXPECT_EQ("de_DE.UTF-8", Messages::getLocale());
    ASSERT_EQ(1u, backend.requests.size());
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
              "<request><command value=\"set_locale\" /><locale name=\"de_DE\" /></request>\n",
              backend.requests[0]);

    backend.failing = true;
    webfront::setLocale("fr-FR");
    EXPECT_EQ("fr_FR.UTF-8", Messages::getLocale());
}

TEST_F(BackendExchangeTest, TakesTheLocaleFromTheQuery)
{
    backend.answers["set_locale"] = answerText("ok");
    const struct {
        const char* query;
        const char* sent; // the locale the backend is told, "" for none
    } cases[] = {
        {"locale=it_IT&x=1", "it_IT"},
        {"x=1&LOCALE=es_ES", "es_ES"},
        {"locale=", ""},
        {"", ""},
        {"xlocale=nl_NL", ""},
        {"locale=a%22b%3C", "a\"b<"},
        {"locale=abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        backend.requests.clear();
        HttpRequest request;
        request.queryString = c.query;
        webfront::applyQueryLocale(request);
        if (*c.sent == '\0') {
            EXPECT_TRUE(backend.requests.empty());
        } else {
            ASSERT_EQ(1u, backend.requests.size());
            TiXmlDocument sent;
            sent.Parse(backend.requests[0].c_str());
            const TiXmlElement* locale = sent.RootElement()->FirstChildElement("locale");
            ASSERT_NE(nullptr, locale);
            EXPECT_STREQ(c.sent, locale->Attribute("name"));
        }
    }
}

} // namespace
