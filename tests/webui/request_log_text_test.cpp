#include <gtest/gtest.h>

#include <string>

#include "common/secret_mask.h"
#include "webui/request_log_text.h"

namespace {

TEST(RequestLogText, MasksEveryPasswordARequestMayCarry)
{
    const struct {
        const char* request;
        const char* secret;
        const char* kept;
    } cases[] = {
        // The proxy's password, however deep.
        {"<request><command value=\"set_preferences\"/><preferences><proxy use=\"true\" host=\"px\"><auth use=\"true\" "
         "user=\"op\" password=\"proxy-pw\"/></proxy></preferences></request>",
         "proxy-pw", "host=\"px\""},
        // A setting may be a password: no setting's value is shown.
        {"<request><command value=\"set_component_params\"/><products><product id=\"p\"><settings><setting "
         "id=\"db_pass\" value=\"param-pw\"/></settings></product></products></request>",
         "param-pw", "id=\"db_pass\""},
        // A source URL with credentials.
        {"<request><command value=\"set_preferences\"/><preferences><source type=\"mirror\"><mirror "
         "src=\"http://op:url-pw@mirror.example/\"/></source></preferences></request>",
         "url-pw", "mirror.example"},
        // Text that is no document still has its passwords masked.
        {"<request><mirror src=\"http://op:cut-pw@mirror.example/", "cut-pw", "mirror.example"},
        {"<request><auth user=\"op\" password=\"cut-pw2\"", "cut-pw2", "user=\"op\""},
        {"<request><setting id=\"x\" value='cut-pw3'/>", "cut-pw3", "id=\"x\""},
    };
    for (const auto& c : cases) {
        const std::string shown = requestLogText(c.request);
        EXPECT_EQ(std::string::npos, shown.find(c.secret)) << shown;
        EXPECT_NE(std::string::npos, shown.find(c.kept)) << shown;
        EXPECT_NE(std::string::npos, shown.find(maskedSecret)) << shown;
    }
}

// A browser may send any length; the masking must not recurse per character.
TEST(RequestLogText, MasksAnUnparsableRequestOfAnyLength)
{
    const std::string secret(300000, 's');
    for (const std::string& request : {"<request><setting id=\"x\" value=\"" + secret,
                                       "<request><auth PassWord = '" + secret + "' user=\"op\"/>",
                                       "<request><mirror src=\"http://op:" + secret + "@host/\""}) {
        const std::string shown = requestLogText(request);
        EXPECT_EQ(std::string::npos, shown.find("sss")) << shown.substr(0, 80);
        EXPECT_NE(std::string::npos, shown.find(maskedSecret)) << shown.substr(0, 80);
    }
    // Names and '=' without a quoted value are text, not secrets.
    const std::string plain = "<request value = x password passwd= >" + std::string(100000, ' ');
    EXPECT_EQ(plain, requestLogText(plain));
    // A value ends at its own quote.
    EXPECT_EQ("<r value=\"***\"b'", requestLogText("<r value='v1\" a='b'"));
}

TEST(RequestLogText, LeavesOtherRequestsAsTheyAre)
{
    const std::string request = "<request><command value=\"get_log\" size=\"100\" /></request>";
    EXPECT_EQ(request, requestLogText(request));
}

} // namespace
