#include "webfront/product_selection_page.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/messages.h"
#include "logged_in_gate.h"
#include "support/required_programs.h"
#include "support/temp_dir.h"
#include "webfront/product_selection_request.h"

namespace {

const char* const htmlHeader =
    "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nX-Frame-Options: DENY\r\nCache-Control: no-store\r\n\r\n";
const char* const redirect = "HTTP/1.1 303 See Other\r\nLocation: /install_progress.html\r\n\r\n";

// Markup, quotes and a script end in every name the page shows or scripts.
const char* const hostileProducts =
    "<products customer_feedback_required=\"true\">"
    "<product id=\"plum'wick\" name=\"&lt;img src=x onerror=&quot;window.__xss=1&quot;&gt;\"><releases>"
    "<release id=\"pw-1.0\" version=\"1.0\"/>"
    "<release id=\"pw-2.0\" version=\"2.0\" name=\"Two &lt;/script&gt;\" display_tag=\"it's\">"
    "<installation_types><type name=\"Admin's &lt;/script&gt;\" description=\"&lt;b&gt;'all'&lt;/b&gt;\"/>"
    "<type name=\"typical\" description=\"Most used\"/></installation_types></release>"
    "</releases></product>"
    "<product id=\"panel\" name=\"Panel\" current_version=\"1.0\" selected=\"true\"><releases>"
    "<release id=\"pa-1.0\" version=\"1.0\"/><release id=\"pa-1.5\" version=\"1.5\"/></releases></product>"
    "</products>";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string between(const std::string& text, const std::string& from, const std::string& to)
{
    const std::size_t start = text.find(from);
    if (start == std::string::npos)
        return "(no " + from + ")";
    const std::size_t end = text.find(to, start + from.size());
    return text.substr(start + from.size(), end == std::string::npos ? std::string::npos : end - start - from.size());
}

std::string boxesOf(const std::string& page) { return between(page, "<div class=\"wrapper\">\n", "    <form"); }

class ProductSelectionPageTest : public ::testing::Test {
protected:
    void SetUp() override { Messages::setLocale("en_US"); }

    HttpRequest call(const std::string& method = "GET", const std::string& body = "")
    {
        site.backend.requests.clear();
        site.backend.commands.clear();
        HttpRequest r = site.request(site.sessionId, "/iup.html", method, body);
        webfront::showProductSelectionPage(r, site.gate);
        EXPECT_TRUE(r.outputEnded);
        return r;
    }

    std::string post(const std::string& form) { return "csrf_token=" + site.token + "&" + form; }

    test::LoggedInGate site;
};

TEST_F(ProductSelectionPageTest, GetShowsTheRowsAndAskedOnlyForTheReleases)
{
    site.backend.answers["get_releases_list"] = test::answerText("ok", hostileProducts);
    const HttpRequest r = call();
    ASSERT_EQ(0u, r.output.find(htmlHeader)) << r.output;
    EXPECT_EQ(std::vector<std::string>{"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                                       "<request>  <command value=\"get_releases_list\" /></request>"},
              site.backend.requests);

    const std::string& page = r.output;
    EXPECT_TRUE(contains(page, "<caption>Select the products you want to install or upgrade:</caption>"));
    EXPECT_TRUE(contains(page, "<h3>&lt;img src=x onerror=&quot;window.__xss=1&quot;&gt;</h3>"));
    EXPECT_TRUE(contains(page, "<option value=\"pw-2.0\" selected=\"selected\">Two &lt;/script&gt; (it&#39;s)"));
    EXPECT_TRUE(contains(page, "<input type=\"hidden\" name=\"csrf_token\" value=\"" + site.token + "\" />"));
    EXPECT_TRUE(contains(page, "name=\"customer_feedback_required\""));
    EXPECT_TRUE(contains(page, "onclick=\"return confirm('Product installation was not finished.\\nCancel "
                               "anyway?');\">Cancel installation</a>"));
    EXPECT_TRUE(contains(page, "  prodSelect(\"plum\\u0027wick\");\n  setInstallationTypes(\"plum\\u0027wick\");\n"
                               "  prodSelect(\"panel\");\n\n}"));
    EXPECT_FALSE(contains(page, "<img")) << "markup from the answer reached the page";
    EXPECT_FALSE(contains(page, "Admin's")) << "a quote from the answer reached the script";
    EXPECT_EQ("\n", boxesOf(page));
}

// Hostile names leave the page well formed and its script intact.
TEST_F(ProductSelectionPageTest, PageAndScriptStayValid)
{
    BRIM_REQUIRE_PROGRAMS("xmllint", "node");
    site.backend.answers["get_releases_list"] = test::answerText("ok", hostileProducts);
    const std::string page = call().output.substr(std::string(htmlHeader).size());
    test::TempDir dir;
    const std::string html = dir.write("iup.html", page);
    EXPECT_EQ(0, std::system(("xmllint --html --noout " + html + " 2>&1").c_str()));

    const std::string script = between(page, "<script type=\"text/javascript\">", "</script>");
    ASSERT_EQ(std::string::npos, script.find("(no ")) << page;
    // The script's own functions, run over a stand-in for the page's elements.
    const std::string check = dir.write(
        "check.js",
        "const elements = {};\n"
        "function element(id) { return elements[id] || (elements[id] = {id: id, checked: id === "
        "'checker_plum\\'wick', disabled: true, value: '', className: '', innerHTML: '', options: []}); }\n"
        "const document = {getElementById: element};\n"
        "function Option(text, value) { this.text = text; this.value = value; }\n"
        "element('rels_plum\\'wick').value = 'pw-2.0';\n" +
            script +
            "\nrecheckProducts();\n"
            "element('itypes_plum\\'wick').value = element('itypes_plum\\'wick').options[0].value;\n"
            "setITypeDesc(\"plum'wick\");\n"
            "const out = [element('selected_products').value, element('submitProds').disabled,\n"
            "  element('itypes_plum\\'wick').options.map(o => o.text + '=' + o.value).join('|'),\n"
            "  element('plum\\'wick_itypes_desc').innerHTML, element('row_plum\\'wick').className];\n"
            "require('fs').writeFileSync(process.argv[2], out.join('\\n'));\n");
    const std::string out = dir.file("out");
    ASSERT_EQ(0, std::system(("node " + check + " " + out).c_str()));
    EXPECT_EQ("plum'wick\nfalse\nAdmin's </script>=Admin's </script>|typical=typical\n"
              "&lt;b&gt;&#39;all&#39;&lt;/b&gt;\nselected",
              test::TempDir::readFile(out));
}

TEST_F(ProductSelectionPageTest, AcceptedSelectionGoesToTheCurrentPage)
{
    site.backend.answers["product_selection"] = test::answerText("ok");
    const std::string form = "selected_products=plumwick&rel_plumwick=pw-2.0&itypes_plumwick=typical";
    const HttpRequest r = call("POST", post(form));
    EXPECT_EQ(redirect, r.output);
    EXPECT_EQ((std::vector<std::string>{"product_selection", "get_current_page"}), site.backend.commands);
    EXPECT_EQ(webfront::productSelectionRequest(form), site.backend.requests[0]);
}

TEST_F(ProductSelectionPageTest, RefusedOrFailedSelectionShowsThePageAgain)
{
    const struct {
        const char* name;
        std::string answer; // empty: the backend cannot be reached
        std::string boxes;
        bool rows;
    } cases[] = {
        {"versions that do not match", test::answerText("warning", "<bestwith_info><product description='Panel' "
                                                                   "version='2.0'><bestwith description='Mail' "
                                                                   "version='3.1' instead_of='3.0'/></product>"
                                                                   "</bestwith_info>" +
                                                                       std::string(hostileProducts)),
         "\n", true},
        {"bad values", test::answerText("bad_values", hostileProducts),
         "\t<div class=\"msg-warning\">Some fields contain improper values. Please specify proper values."
         "\t</div>\n\n",
         true},
        {"error", test::answerText("error\" error_message=\"background installation task in progress",
                                   hostileProducts),
         "\t<div class=\"msg-error\">background installation task in progress\n\t</div>\n\n", false},
        {"unreachable", "", "\t<div class=\"msg-error\">backend unreachable for product_selection\n\t</div>\n\n",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.answer.empty())
            site.backend.answers.erase("product_selection");
        else
            site.backend.answers["product_selection"] = c.answer;
        const HttpRequest r = call("POST", post("selected_products=panel&rel_panel=pa-1.5"));
        ASSERT_EQ(0u, r.output.find(htmlHeader)) << r.output;
        EXPECT_EQ(std::vector<std::string>{"product_selection"}, site.backend.commands);
        EXPECT_EQ(c.boxes, boxesOf(r.output));
        EXPECT_EQ(c.rows, contains(r.output, "id=\"row_panel\""));
        EXPECT_EQ(c.answer.find("bestwith_info") != std::string::npos,
                  contains(r.output, "<li>Panel v.2.0 works better with Mail v.3.1.<br />"));
    }
}

TEST_F(ProductSelectionPageTest, ListNoteWithoutRows)
{
    site.backend.answers["get_releases_list"] = test::answerText("ok", "<products/>");
    const HttpRequest r = call();
    EXPECT_EQ("\t<div class=\"msg-warning\">There are no suitable product versions\t</div>\n\n", boxesOf(r.output));
    EXPECT_TRUE(contains(r.output, "<caption></caption>"));
    EXPECT_TRUE(contains(r.output, "id=\"submitProds\" disabled=\"disabled\""));
}

TEST_F(ProductSelectionPageTest, RunningInstallationRedirects)
{
    site.backend.answers["get_releases_list"] = test::answerText("bad_page");
    EXPECT_EQ(redirect, call().output);
}

TEST_F(ProductSelectionPageTest, PostWithoutTheFormTokenIsRefused)
{
    site.backend.answers["product_selection"] = test::answerText("ok");
    const HttpRequest r = call("POST", "selected_products=panel&rel_panel=pa-1.5");
    EXPECT_EQ(0u, r.output.find("HTTP/1.1 403 Forbidden\r\n")) << r.output;
    EXPECT_TRUE(site.backend.commands.empty());
}

} // namespace
