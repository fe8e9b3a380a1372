#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include <boost/regex.hpp>

#include "support/repeat_text.h"

#include "webfront/html_text.h"

namespace {

TEST(HtmlTextTest, EscapeHtmlCoversTextAndBothQuotes)
{
    EXPECT_EQ("&lt;a href=&quot;x&quot; title=&#39;y&#39;&gt;&amp;amp;&lt;/a&gt;",
              webfront::escapeHtml("<a href=\"x\" title='y'>&amp;</a>"));
    EXPECT_EQ("plain text", webfront::escapeHtml("plain text"));
}

TEST(HtmlTextTest, OnlyHttpAndHttpsAreWebLinks)
{
    const struct {
        const char* url;
        bool web;
    } cases[] = {{"http://a.example/", true},   {"https://a.example/x?y=1", true}, {"HTTPS://A.EXAMPLE", true},
                 {"hTtP://a", true},            {"javascript:alert(1)", false},     {"JavaScript:alert(1)", false},
                 {"data:text/html,x", false},   {" http://a", false},               {"//a.example/", false},
                 {"http:/a", false},            {"httpx://a", false},               {"", false},
                 {"ftp://a.example/", false},   {"/relative", false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.web, webfront::isWebLink(c.url)) << c.url;
}

TEST(HtmlTextTest, SafeWarningHtmlKeepsOnlyHarmlessMarkup)
{
    const struct {
        const char* html;
        const char* safe;
    } cases[] = {
        {"<p>Read <b>this</b>, <i>then</i> <em>that</em>.<br>Or <strong>not</strong><br/></p>",
         "<p>Read <b>this</b>, <i>then</i> <em>that</em>.<br />Or <strong>not</strong><br /></p>"},
        {"<ul><li>one</li><li>two</li></ul><ol><li>x</li></ol><div><span>s</span></div>",
         "<ul><li>one</li><li>two</li></ul><ol><li>x</li></ol><div><span>s</span></div>"},
        {"<P CLASS=x Style='color:red'>x</P>", "<p>x</p>"},
        {"<img src=x onerror=alert(1)>", ""},
        {"<svg onload=alert(1)><circle/></svg>t", "t"},
        {"<iframe src=\"javascript:alert(1)\"></iframe>", ""},
        {"<a href=\"javascript:x\">t</a>", "<a>t</a>"},
        {"<a href=\" javascript:x\" target=_blank>t</a>", "<a target=\"_blank\">t</a>"},
        {"<a href=\"&#106;avascript:x\">t</a>", "<a>t</a>"},
        {"<a href=\"&#x6A;avascript:x\">t</a>", "<a>t</a>"},
        {"<a href=\"data:text/html,<script>\">t</a>", "<a>t</a>"},
        {"<a href=\"https://h.example/?a=1&amp;b=2\" target=\"_blank\" onclick=\"x()\">t</a>",
         "<a href=\"https://h.example/?a=1&amp;b=2\" target=\"_blank\">t</a>"},
        {"<a href=HTTP://h.example/x>t</a>", "<a href=\"HTTP://h.example/x\">t</a>"},
        {"<a href='http://h/\"onmouseover=\"alert(1)'>t</a>",
         "<a href=\"http://h/&quot;onmouseover=&quot;alert(1)\">t</a>"},
        {"<a target=\"_blank\" target=\"x\" href=\"http://a\" href=\"javascript:x\">t</a>",
         "<a target=\"_blank\" href=\"http://a\">t</a>"},
        {"<p onclick=\"alert(1)\">x</p>", "<p>x</p>"},
        {"<p title=\"a>b\" onclick='c>d'>x</p>", "<p>x</p>"},
        {"<script>alert(1)</script>after", "after"},
        {"<SCRIPT type=text/javascript>alert('</p>')</SCRIPT >after", "after"},
        {"<script>alert(1)", ""},
        {"<style>p { color: red }</style>x", "x"},
        {"a<!-- <script>alert(1)</script> -->b", "ab"},
        {"a<!-- unclosed <b>x</b>", "a"},
        {"a<!DOCTYPE html>b<?php x ?>c", "abc"},
        {"<b>bold", "<b>bold</b>"},
        {"<div><b>x</div>y", "<div><b>x</b></div>y"},
        {"</div>x</b>", "x"},
        {"<p>x<img src=x onerror=alert(1)", "<p>x&lt;img src=x onerror=alert(1)</p>"},
        {"<a href=\"http://h/unclosed>t", "&lt;a href=&quot;http://h/unclosed&gt;t"},
        {"<p title=\"x <b>y</b>", "&lt;p title=&quot;x &lt;b&gt;y&lt;/b&gt;"},
        {"<scr<script>ipt>alert(1)</script>", "ipt&gt;alert(1)"},
        {"<u>under</u> &amp; &nbsp; &#169; & 1 < 2 > 0 \"q\" 'a'",
         "under &amp; &nbsp; &#169; &amp; 1 &lt; 2 &gt; 0 &quot;q&quot; &#39;a&#39;"},
        {"< p>x</ p>", "&lt; p&gt;x&lt;/ p&gt;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.safe, webfront::safeWarningHtml(c.html)) << c.html;
}

// Whatever comes in, the output holds only allowed tags with allowed attributes.
TEST(HtmlTextTest, SafeWarningHtmlOutputHasOnlyAllowedTags)
{
    const char* const hostile[] = {
        "<img src=x onerror=alert(1)>",
        "<<script>>alert(1)<</script>>",
        "<a href=\"javascript:alert(1)\"><img src=x></a>",
        "<p/onclick=alert(1)>x",
        "<div style=\"background:url(javascript:alert(1))\">",
        "<a/href=\"http://h\"/onclick=x>t",
        "<b =\"x\" onmouseover=y>",
        "<math><mi xlink:href=\"javascript:alert(1)\">x</mi></math>",
        "<p>\"><script>alert(1)</script></p>",
        "<a href=\"http://h\" target='\"><script>x</script>'>t</a>",
        "<!--><script>alert(1)</script>-->",
        "<br onload=x/><span id=y class=z>s",
    };
    const boost::regex tag("<(/?)([a-z]+)((?: [a-z]+=\"[^\"<>]*\")*)( /)?>");
    const boost::regex allowedName("p|br|b|i|em|strong|ul|ol|li|span|div|a");
    const boost::regex allowedAttributes("( href=\"https?://[^\"]*\")?( target=\"[^\"]*\")?", boost::regex::icase);
    for (const char* html : hostile) {
        const std::string safe = webfront::safeWarningHtml(html);
        SCOPED_TRACE(std::string(html) + " -> " + safe);
        std::string::const_iterator at = safe.begin();
        boost::smatch m;
        std::string rest;
        while (boost::regex_search(at, safe.end(), m, tag)) {
            rest.append(at, m[0].first);
            EXPECT_TRUE(boost::regex_match(m[2].str(), allowedName)) << m[0];
            EXPECT_TRUE(boost::regex_match(m[3].str(), allowedAttributes)) << m[0];
            EXPECT_TRUE(m[3].str().empty() || m[2].str() == "a") << m[0];
            at = m[0].second;
        }
        rest.append(at, safe.end());
        EXPECT_EQ(std::string::npos, rest.find_first_of("<>\"'")) << rest;
        EXPECT_EQ(std::string::npos, safe.find("script>"));
    }
}

// Four times the unended tags, about four times the time, where a scan to the
// end for each tag would take sixteen. Best of three each, against a busy
// machine.
TEST(HtmlTextTest, SafeWarningHtmlStaysLinearOnTagsThatNeverEnd)
{
    const auto bestTime = [](int count) {
        const std::string html = test::repeat("<a title=\"x ", count);
        std::chrono::steady_clock::duration best = std::chrono::hours(1);
        for (int round = 0; round < 3; ++round) {
            const auto start = std::chrono::steady_clock::now();
            const std::string safe = webfront::safeWarningHtml(html);
            best = std::min(best, std::chrono::steady_clock::now() - start);
            EXPECT_EQ(std::string::npos, safe.find('<'));
        }
        return best;
    };
    const auto small = bestTime(50000);
    const auto large = bestTime(200000);
    EXPECT_LT(large, small * 9) << std::chrono::duration_cast<std::chrono::milliseconds>(small).count() << " ms, "
                                << std::chrono::duration_cast<std::chrono::milliseconds>(large).count() << " ms";
}

} // namespace
