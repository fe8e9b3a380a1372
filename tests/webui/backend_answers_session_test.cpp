#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/messages.h"
#include "common/tinybind.h"
#include "support/failure.h"
#include "webui/answer_text.h"
#include "webui/backend_protocol.h"

namespace {

using test::answerDeclaration;
using test::handedOver;

class BackendAnswersSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        Messages::setLocale("en_US");
        protocol.reset();
    }

    BackendProtocol protocol;
};

TEST_F(BackendAnswersSession, SetLocaleReadsTheLocaleElement)
{
    const struct {
        const char* body;
        const char* locale;
    } good[] = {
        {"<command value='set_locale'/><locale name='de_DE'/>", "de_DE"},
        {"<locale name='fr_FR'/><command value='set_locale'/><locale name='ru_RU'/>", "fr_FR"},
        {"<command value='set_locale'/><locale/>", ""},
        {"<locale name='&lt;x&gt;'/>", "<x>"},
    };
    for (const auto& c : good) {
        tinybind::Document request = test::request(c.body);
        EXPECT_EQ(c.locale, protocol.parseSetLocale(request.RootElement())) << c.body;
    }

    tinybind::Document missing = test::request("<command value='set_locale'><locale name='de_DE'/></command>");
    error e;
    EXPECT_EQ("Invalid 'set_locale' request: not found child element locale in element request\n",
              test::failureOf([&] { protocol.parseSetLocale(missing.RootElement()); }, &e));
    EXPECT_EQ(error::e_internal, e.getClass());
    EXPECT_EQ(error::su_need, e.getSupport());
    EXPECT_EQ(answerDeclaration + "<quillmate status=\"ok\" />", handedOver(protocol));
}

TEST_F(BackendAnswersSession, LogSizeIsTheCommandsNumber)
{
    const struct {
        const char* body;
        std::int64_t size;
    } good[] = {
        {"<command value='get_log' size='4096'/>", 4096},
        {"<command value='get_log' size='+7'/>", 7},
        {"<command value='get_log' size='0'/>", 0},
    };
    for (const auto& c : good) {
        tinybind::Document request = test::request(c.body);
        EXPECT_EQ(c.size, protocol.parseLogSize(request.RootElement())) << c.body;
    }

    const struct {
        const char* body;
        const char* start;
    } bad[] = {
        {"<command value='get_log'/>", "An internal error occured"},
        {"<command value='get_log' size=''/>", "An internal error occured"},
        {"<command value='get_log' size='12k'/>", "Invalid number format."},
        {"<command value='get_log' size='99999999999999999999999'/>", "Invalid number format."},
        {"<command value='get_log' size=' 1'/>", "Invalid number format."},
    };
    for (const auto& c : bad) {
        tinybind::Document request = test::request(c.body);
        error e;
        const std::string text = test::failureOf([&] { protocol.parseLogSize(request.RootElement()); }, &e);
        EXPECT_EQ(0u, text.rfind(c.start, 0)) << c.body << ": " << text;
        EXPECT_EQ(error::e_internal, e.getClass()) << c.body;
    }

    tinybind::Document noCommand = test::request("<log size='1'/>");
    try {
        protocol.parseLogSize(noCommand.RootElement());
        ADD_FAILURE() << "no failure";
    } catch (const tinybind::notfound& e) {
        EXPECT_EQ("There is no child element 'command' in tag 'request'", e.text);
    }
}

TEST_F(BackendAnswersSession, ProductIconRequest)
{
    const struct {
        const char* body;
        const char* id;
        bool enabled;
    } good[] = {
        {"<command value='get_product_icon' prod_id='panel' enabled='true'/>", "panel", true},
        {"<command value='get_product_icon' prod_id='panel' enabled='no'/>", "panel", false},
        {"<command value='get_product_icon' enabled='yes'/>", "", true},
    };
    for (const auto& c : good) {
        tinybind::Document request = test::request(c.body);
        const BackendProtocol::IconRequest icon = protocol.parseProductIcon(request.RootElement());
        EXPECT_EQ(c.id, icon.productId) << c.body;
        EXPECT_EQ(c.enabled, icon.enabled) << c.body;
    }

    const struct {
        const char* body;
        const char* text;
    } bad[] = {
        {"<command value='get_product_icon' prod_id='panel'/>",
         "There is no attribute 'enabled' in element command (row:1 col:10)"},
        {"<command value='get_product_icon' prod_id='panel' enabled='TRUE'/>",
         "There is incorrect boolean attribute 'enabled' in element command (row:1 col:10). Must be 'true' or "
         "'false'."},
        {"<icon prod_id='panel' enabled='true'/>", "There is no child element 'command' in tag 'request'"},
    };
    for (const auto& c : bad) {
        tinybind::Document request = test::request(c.body);
        try {
            protocol.parseProductIcon(request.RootElement());
            ADD_FAILURE() << "no failure: " << c.body;
        } catch (const tinybind::err& e) {
            EXPECT_EQ(c.text, e.text);
        }
    }
}

TEST_F(BackendAnswersSession, LogAndIconAnswers)
{
    protocol.sendLog("line 1\nline <2> & \"3\"\n");
    std::string text = handedOver(protocol);
    EXPECT_EQ(answerDeclaration + "<quillmate status=\"ok\"><log>line 1&#x0A;line &lt;2&gt; &amp; &quot;3&quot;&#x0A;</log>"
                                  "</quillmate>",
              text);
    EXPECT_TRUE(test::xmllintAccepts(text));

    protocol.reset();
    protocol.sendProductIcon(std::string("\x89PNG\r\n\x1a\n", 8) + std::string(49, '\0') + "!");
    text = handedOver(protocol);
    EXPECT_EQ(answerDeclaration + "<quillmate status=\"ok\"><data encoding=\"base64\">"
                                  "iVBORw0KGgoAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                                  "&#x0D;&#x0A;IQ==</data></quillmate>",
              text);
    EXPECT_TRUE(test::xmllintAccepts(text));

    protocol.reset();
    EXPECT_THROW(protocol.sendProductIcon(""), error);
    EXPECT_EQ(answerDeclaration + "<quillmate status=\"ok\" />", handedOver(protocol));
}

} // namespace
