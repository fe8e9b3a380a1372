#include "webfront/settings_request.h"

#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "webfront/form_encoding.h"
#include "webfront/setting_fields.h"

namespace {

const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n";

std::string request(const std::string& products)
{
    return declaration + "<request><command value=\"set_component_params\" />" + products + "</request>\n";
}

struct FormCase {
    const char* what;
    std::string body;
    std::string products;
};

TEST(SettingsRequestTest, PostedFieldsBecomeTheRequest)
{
    const FormCase cases[] = {
        {"no products", "csrf_token=t", "<products />"},
        {"a product without settings", "product_list=p+&p_parameters=", "<products><product id=\"p\"><settings />"
                                                                         "</product></products>"},
        {"products and settings in the order listed; an empty value is sent",
         "product_list=q+p+&p_parameters=b+a+&q_parameters=x+&p_a=1&p_b=&q_x=%3C%26%22%3E",
         "<products><product id=\"q\"><settings><setting id=\"x\" value='&lt;&amp;&quot;&gt;' /></settings>"
         "</product><product id=\"p\"><settings><setting id=\"b\" value=\"\" /><setting id=\"a\" value=\"1\" />"
         "</settings></product></products>"},
        // An unticked box posts only its hidden "false"; a disabled one, and
        // the fields it disables, post nothing and are left out.
        {"boolean unticked, its dependents disabled",
         "product_list=p+&p_parameters=tls+cert+strict+pin+&p_tls=false",
         "<products><product id=\"p\"><settings><setting id=\"tls\" value=\"false\" /></settings></product>"
         "</products>"},
        {"boolean ticked: the box comes before its hidden false",
         "product_list=p+&p_parameters=tls+cert+&p_tls=true&p_tls=false&p_cert=%2Fetc%2Fc.pem",
         "<products><product id=\"p\"><settings><setting id=\"tls\" value=\"true\" />"
         "<setting id=\"cert\" value=\"/etc/c.pem\" /></settings></product></products>"},
        {"a setting without a control (unknown type) is left out", "product_list=p&p_parameters=odd+kept&p_kept=v",
         "<products><product id=\"p\"><settings><setting id=\"kept\" value=\"v\" /></settings></product></products>"},
    };
    for (const FormCase& c : cases)
        EXPECT_EQ(request(c.products), webfront::settingsRequest(c.body)) << c.what;
}

TEST(SettingsRequestTest, IdsWithBlanksAndQuotesComeBackWhole)
{
    const std::string product = "my \"panel\"&co";
    const std::string setting = "it's";
    const std::string body = "product_list=" + webfront::formEncodedName(webfront::shellWord(product) + " ") + "&" +
                             webfront::formEncodedName(product + "_parameters") + "=" +
                             webfront::formEncodedName(webfront::shellWord(setting) + " ") + "&" +
                             webfront::formEncodedName(product + "_" + setting) + "=a+b";
    EXPECT_EQ("my+%22panel%22%26co_it%27s", webfront::formEncodedName(product + "_" + setting));
    EXPECT_EQ(request("<products><product id='my &quot;panel&quot;&amp;co'><settings>"
                      "<setting id=\"it&apos;s\" value=\"a b\" /></settings></product></products>"),
              webfront::settingsRequest(body));
}

TEST(SettingsRequestTest, LongFieldsAreCut)
{
    const std::string longValue(3000, 'v');
    const std::string longId(1100, 'p');
    const std::string cut = webfront::settingsRequest("product_list=" + longId + "&" + longId.substr(0, 1023) +
                                                      "_parameters=s&" + longId.substr(0, 1023) + "_s=" + longValue);
    EXPECT_NE(std::string::npos, cut.find("<product id=\"" + longId.substr(0, 1023) + "\">"));
    EXPECT_NE(std::string::npos, cut.find("value=\"" + longValue.substr(0, 2045) + "\""));
    EXPECT_EQ(std::string::npos, cut.find(longValue.substr(0, 2046)));
}

TEST(SettingsRequestTest, MalformedListIsAnError)
{
    EXPECT_THROW(webfront::settingsRequest("product_list=%22p%22q"), error);
}

} // namespace
