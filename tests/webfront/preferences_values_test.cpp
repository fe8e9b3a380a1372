#include "webfront/preferences_values.h"

#include <map>
#include <string>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "common/messages.h"
#include "common/tinybind.h"
#include "webfront/preferences_form.h"

namespace {

const std::string commented = "<!--";

// The page values of a "preferences" element given as XML text.
PageValues valuesOf(const std::string& preferences)
{
    TiXmlDocument document;
    document.Parse(preferences.c_str());
    EXPECT_FALSE(document.Error()) << preferences;
    webfront::PreferencesForm form;
    webfront::readPreferences(*document.RootElement(), form);
    PageValues values;
    webfront::setPreferencesValues(form, true, values);
    return values;
}

class PreferencesValues : public ::testing::Test {
protected:
    void SetUp() override { Messages::setLocale("en_US"); }
};

// Answers as the backend prints them, and the refused forms it sends back.
TEST_F(PreferencesValues, FormFromAnswers)
{
    const std::string markup = "&quot;&gt;&lt;script&gt;window.__xss=1&lt;/script&gt;&lt;img src=x &apos;";
    const std::string escaped = "&quot;&gt;&lt;script&gt;window.__xss=1&lt;/script&gt;&lt;img src=x &#39;";
    const std::string bad = "<div class=\"form-error-description\">";
    const struct {
        const char* name;
        std::string preferences;
        std::map<std::string, std::string> expected;
    } cases[] = {
        {"default server, no proxy",
         "<preferences><source type=\"orvane\"><target path=\"/dl\" /></source><proxy use=\"false\" /></preferences>",
         {{"target_path", "/dl"}, {"use_proxy", ""}, {"proxy_auth", ""}, {"freebsd_specific_begin", commented},
          {"freebsd_specific_end", "-->"}, {"warning_msg", ""}, {"target_path_status", "label"},
          {"target_path_errmsg", ""}, {"submit_disabled", ""}}},
        {"set user without use: the box is ticked, the password never shown",
         "<preferences><source type=\"mirror\"><mirror src=\"http://m.example/a&amp;b\" /><target path=\"/dl\" />"
         "</source><proxy use=\"true\" host=\"proxy.lan\" port=\"3128\"><auth user=\"joe\" password=\"\" /></proxy>"
         "</preferences>",
         {{"mirror_url", "http://m.example/a&amp;b"}, {"use_proxy", "checked=\"checked\""},
          {"proxy_host", "proxy.lan"}, {"proxy_port", "3128"}, {"proxy_auth", "checked=\"checked\""},
          {"proxy_user", "joe"}}},
        {"no use and no user: unticked", "<preferences><proxy use=\"true\"><auth user=\"\" /></proxy></preferences>",
         {{"proxy_auth", ""}, {"proxy_user", ""}}},
        {"use false keeps the user shown, unticked",
         "<preferences><proxy use=\"true\"><auth use=\"false\" user=\"joe\" /></proxy></preferences>",
         {{"proxy_auth", ""}, {"proxy_user", "joe"}}},
        {"use true, only the first auth counts",
         "<preferences><proxy use=\"true\"><auth use=\"true\" user=\"a\" password=\"s3cret\" />"
         "<auth use=\"false\" user=\"b\"><error>second</error></auth></proxy></preferences>",
         {{"proxy_auth", "checked=\"checked\""}, {"proxy_user", "a"}, {"proxy_auth_status", "label"},
          {"warning_msg", ""}}},
        {"hostile texts escaped where they land",
         "<preferences><source type=\"local\"><mirror src=\"" + markup + "\" /><source path=\"" + markup +
             "\" /><target path=\"" + markup + "\"><error>" + markup + "</error></target></source>"
             "<proxy use=\"true\" host=\"" + markup + "\" port=\"" + markup + "\"><auth user=\"" + markup +
             "\" /></proxy><ports use=\"custom\"><tarball src=\"" + markup + "\" /><target path=\"" + markup +
             "\" /><cvsup use=\"true\" from=\"" + markup + "\" /><master_site_override>&lt;/textarea&gt;" + markup +
             "</master_site_override></ports></preferences>",
         {{"mirror_url", escaped}, {"source_path", escaped}, {"target_path", escaped},
          {"target_path_status", "label form-error"}, {"target_path_errmsg", bad + escaped + "</div>\n"},
          {"proxy_host", escaped}, {"proxy_port", escaped}, {"proxy_user", escaped}, {"tarball_url", escaped},
          {"ports_dir", escaped}, {"cvsup_url", escaped}, {"do_cvsup", "checked=\"checked\""},
          {"master_site_override", "&lt;/textarea&gt;" + escaped}, {"freebsd_specific_begin", ""},
          {"use_custom_ports", "checked=\"checked\""}, {"use_system_ports", ""}}},
        {"ports not supported: fieldset commented, no radio ticked",
         "<preferences><ports use=\"not_supported\"><target path=\"/usr/ports\" readonly=\"false\" /></ports>"
         "</preferences>",
         {{"freebsd_specific_begin", commented}, {"use_system_ports", ""}, {"use_product_ports", ""},
          {"use_custom_ports", ""}, {"readonly_ports_dir", ""}}},
        {"ports directory without readonly stays read-only",
         "<preferences><ports use=\"product\"><target path=\"/usr/ports\" /></ports></preferences>",
         {{"freebsd_specific_begin", ""}, {"use_product_ports", "checked=\"checked\""},
          {"readonly_ports_dir", "disabled=\"disabled\""}, {"ports_dir", "/usr/ports"}}},
        {"only readonly false makes it editable",
         "<preferences><ports use=\"system\"><target path=\"/p\" readonly=\"no\" /></ports></preferences>",
         {{"use_system_ports", "checked=\"checked\""}, {"readonly_ports_dir", "disabled=\"disabled\""}}},
        {"an error without text: rejected, empty message, warning shown",
         "<preferences><source type=\"mirror\"><mirror src=\"ftp://x\"><error /></mirror></source></preferences>",
         {{"mirror_url_status", "label form-error"}, {"mirror_url_errmsg", ""},
          {"warning_msg", "<div class=\"msg-warning\">Some fields contain improper values. Please specify proper "
                          "values.</div>\n"}}},
        {"only the first error counts",
         "<preferences><proxy use=\"true\" port=\"x\"><error>first</error><error>second</error></proxy>"
         "</preferences>",
         {{"proxy_status", "label form-error"}, {"proxy_errmsg", bad + "first</div>\n"},
          {"proxy_auth_status", "label"}}},
        {"the source's own error marks no field but the form",
         "<preferences><source type=\"ftp\"><target path=\"/srv\" /><error>Invalid source type: ftp</error>"
         "</source></preferences>",
         {{"target_path", "/srv"}, {"target_path_status", "label"}, {"mirror_url_status", "label"},
          {"warning_msg", ""}}},
        {"a source without type is skipped whole",
         "<preferences><source><mirror src=\"http://m/\"><error>e</error></mirror></source></preferences>",
         {{"mirror_url", ""}, {"mirror_url_status", "label"}, {"warning_msg", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageValues values = valuesOf(c.preferences);
        for (const auto& expected : c.expected)
            EXPECT_EQ(expected.second, values[expected.first]) << expected.first;
        for (const auto& value : values)
            EXPECT_EQ(std::string::npos, value.second.find("s3cret")) << value.first;
    }
}

TEST_F(PreferencesValues, SourceTypeSelected)
{
    const struct {
        const char* preferences;
        const char* selected;
    } cases[] = {
        {"<preferences><source type=\"orvane\" /></preferences>", "official"},
        {"<preferences><source type=\"mirror\" /></preferences>", "mirror"},
        {"<preferences><source type=\"local\" /></preferences>", "local"},
        {"<preferences><source type=\"local\" /><source type=\"ftp\" /></preferences>", "local"},
        {"<preferences />", "official"},
    };
    for (const auto& c : cases) {
        const std::string options = valuesOf(c.preferences)["source_types"];
        EXPECT_NE(std::string::npos,
                  options.find(std::string("<option value=\"") + c.selected + "\" selected=\"selected\">"))
            << c.preferences << "\n" << options;
        EXPECT_EQ(options.find(" selected="), options.rfind(" selected=")) << options;
    }
    EXPECT_EQ("              <option value=\"official\">Official Brimcore update server</option>\n"
              "              <option value=\"mirror\" selected=\"selected\">Mirror server</option>\n"
              "              <option value=\"local\">Local media</option>\n",
              webfront::sourceTypeOptions(webfront::SourceType::mirror));
}

TEST_F(PreferencesValues, NoAnswerDisablesSaving)
{
    PageValues values;
    webfront::setPreferencesValues(webfront::PreferencesForm(), false, values);
    EXPECT_EQ("disabled=\"disabled\"", values["submit_disabled"]);
    EXPECT_EQ(commented, values["freebsd_specific_begin"]);
    EXPECT_NE(std::string::npos, values["language_selector"].find("<select name=\"login_locale\">"));
}

TEST_F(PreferencesValues, OverrideOfSeveralTextsFails)
{
    TiXmlDocument document;
    document.Parse("<preferences><ports use=\"system\"><master_site_override>a<!-- -->b</master_site_override>"
                   "</ports></preferences>");
    webfront::PreferencesForm form;
    EXPECT_THROW(webfront::readPreferences(*document.RootElement(), form), tinybind::err);
}

} // namespace
