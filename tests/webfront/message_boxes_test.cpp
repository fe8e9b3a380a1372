#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <tinyxml.h>

#include "common/messages.h"
#include "support/log_capture.h"
#include "webfront/message_boxes.h"

namespace {

std::string boxes(const std::vector<std::string>& warnings, const std::string& errorText = std::string())
{
    PageValues values;
    webfront::messageBoxes(values, warnings, errorText);
    return values["error_message"];
}

std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(MessageBoxesTest, ErrorTextHidesTheWarningsAndIsEscaped)
{
    EXPECT_EQ("\t<div class=\"msg-error\">Failed: &lt;img src=x onerror=alert(1)&gt;\n\t</div>\n",
              boxes({"first warning", "<p>second</p>"}, "Failed: <img src=x onerror=alert(1)>\n"));
}

TEST(MessageBoxesTest, BoxesAreAppendedBehindWhatTheValueHolds)
{
    PageValues values{{"error_message", "<p>before</p>\n"}};
    webfront::messageBoxes(values, {"one", "", "two"}, "");
    EXPECT_EQ("<p>before</p>\n\t<div class=\"msg-warning\">one\t</div>\n\t<div class=\"msg-warning\">two\t</div>\n",
              values["error_message"]);
}

TEST(MessageBoxesTest, WarningsBecomeBoxes)
{
    const struct {
        const char* warning;
        const char* box; // between the box's opening tag and "\t</div>\n"
    } cases[] = {
        // Text: escaped, its line breaks kept, addresses linked (an escaped '&' still links right).
        {"See https://h.example/a?b=1&c=2 now",
         "See <a href=\"https://h.example/a?b=1&amp;c=2\" target=\"_blank\">https://h.example/a?b=1&amp;c=2</a> now"},
        {"line one\nline <two>", "line one<br />\nline &lt;two&gt;"},
        {"  \n ", "  <br />\n "},
        {"a <script>alert(1)</script>", "a &lt;script&gt;alert(1)&lt;/script&gt;"},
        {"http://h/\"onmouseover=\"x",
         "<a href=\"http://h/\" target=\"_blank\">http://h/</a>&quot;onmouseover=&quot;x"},
        {"http://h/it's", "<a href=\"http://h/it\" target=\"_blank\">http://h/it</a>&#39;s"},
        // HTML: no added breaks, cut down to the allowed markup, links made once.
        {" \n\t<p>one\ntwo</p>", " \n\t<p>one\ntwo</p>"},
        {"<p onclick=\"x()\">Get it from https://h.example/ <img src=x onerror=alert(1)></p>",
         "<p>Get it from <a href=\"https://h.example/\" target=\"_blank\">https://h.example/</a> </p>"},
        {"<p><a href=\"https://h.example/\" target=\"_blank\">https://h.example/</a></p>",
         "<p><a href=\"https://h.example/\" target=\"_blank\">https://h.example/</a></p>"},
        {"<a href=\"javascript:alert(1)\">click</a>", "<a>click</a>"},
        {"<p>caution<!-- <script>x</script> --><script>alert(1)</script>", "<p>caution</p>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string("\t<div class=\"msg-warning\">") + c.box + "\t</div>\n", boxes({c.warning}))
            << c.warning;
}

TEST(MessageBoxesTest, LinkifyLinksWebAddressesOnly)
{
    const struct {
        const char* html;
        const char* linked;
    } cases[] = {
        {"go to http://h.example/p?q=1#top, then", "go to <a href=\"http://h.example/p?q=1#top\" "
                                                   "target=\"_blank\">http://h.example/p?q=1#top</a>, then"},
        {"a https://x/1 b http://y/2",
         "a <a href=\"https://x/1\" target=\"_blank\">https://x/1</a> b <a href=\"http://y/2\" "
         "target=\"_blank\">http://y/2</a>"},
        {"ftp://h/ and HTTP://h/ and javascript:alert(1)", "ftp://h/ and HTTP://h/ and javascript:alert(1)"},
        {"<b>http://h/x</b>", "<b><a href=\"http://h/x\" target=\"_blank\">http://h/x</a></b>"},
        {"http://h/?a&b&amp;c&lt;d", "<a href=\"http://h/?a&b&amp;c\" target=\"_blank\">http://h/?a&b&amp;c</a>&lt;d"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.linked, webfront::linkify(c.html)) << c.html;
}

TEST(MessageBoxesTest, TextWithBreaksEscapesAndBreaksLines)
{
    const struct {
        const char* text;
        const char* html;
    } cases[] = {
        {"a\nb", "a<br/>\nb"},
        {"a\r\nb", "a<br/>\n<br/>\nb"},
        {"a\n\rb", "a<br/>\nb"},
        {"a\rb", "a<br/>\nb"},
        {"<b>&\"'", "&lt;b&gt;&amp;&quot;&apos;"},
        {"&#x3C;script&#x3E;", "&amp;#x3C;script&amp;#x3E;"},
        {"tab\there\x01", "tab&#x09;here&#x01;"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.html, webfront::textWithBreaks(c.text)) << c.text;
}

TEST(LanguageSelectorTest, CurrentCatalogueLanguageIsSelected)
{
    test::LogCapture log(2);
    Messages::setLocale("de_DE.UTF-8");
    const std::string html = webfront::languageSelector(true);
    Messages::setLocale("en_US");
    EXPECT_EQ(0u, html.find("<select name=\"login_locale\" onChange=\"submit()\">\n"
                            "        <option value=\"en_US\">English</option>\n"
                            "        <option value=\"de_DE\" selected=\"selected\">German</option>\n"));
    EXPECT_EQ(1u, count(html, "selected=\"selected\""));
    EXPECT_EQ(11u, count(html, "<option "));
    EXPECT_NE(std::string::npos, html.find("        <option value=\"zh_TW\">Chinese TW</option>\n"));
    EXPECT_EQ(html.size() - 14, html.find("\n    </select>"));
}

TEST(LanguageSelectorTest, ListLocaleAndSubmitCases)
{
    const std::vector<std::pair<std::string, std::string> > two = {{"en_US", "English"}, {"ru_RU", "Russian"}};
    EXPECT_EQ("", webfront::languageSelector({}, "en_US.UTF-8", true));
    EXPECT_EQ("<select name=\"login_locale\">\n"
              "        <option value=\"en_US\">English</option>\n"
              "        <option value=\"ru_RU\" selected=\"selected\">Russian</option>\n"
              "    </select>",
              webfront::languageSelector(two, "ru_RU.UTF-8", false));
    // A process started without a language runs in English.
    for (const char* english : {"C", "POSIX", "en_US.UTF-8"})
        EXPECT_NE(std::string::npos,
                  webfront::languageSelector(two, english, true).find("<option value=\"en_US\" selected=\"selected\">"))
            << english;
    EXPECT_EQ(std::string::npos, webfront::languageSelector(two, "ru", true).find("selected="));
}

TEST(LanguageSelectorTest, LanguageOfALocaleName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "de_DE"}, {"de_DE", "de_DE"}, {"en_US.UTF-8", "en_US"}, {"C", "en_US"},
        {"POSIX", "en_US"},       {"C.UTF-8", "en_US"}, {"", ""},               {"Cx", "Cx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, webfront::languageOf(c.first)) << c.first;
}

TEST(MessageBoxesTest, AttributeReaders)
{
    TiXmlDocument document;
    document.Parse("<release a=\"true\" b=\"True\" c=\"\" d=\"1\"/>");
    const TiXmlElement* element = document.RootElement();
    ASSERT_NE(nullptr, element);
    EXPECT_EQ("true", webfront::attributeText(element, "a"));
    EXPECT_EQ("", webfront::attributeText(element, "missing"));
    EXPECT_EQ("", webfront::attributeText(nullptr, "a"));
    EXPECT_TRUE(webfront::attributeIsTrue(element, "a"));
    for (const char* name : {"b", "c", "d", "missing"})
        EXPECT_FALSE(webfront::attributeIsTrue(element, name)) << name;
}

} // namespace
