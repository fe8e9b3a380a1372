#include "webfront/product_icons.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "logged_in_gate.h"
#include "webfront/static_files.h"

namespace {

typedef std::vector<unsigned char> Bytes;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The OpenSSL encoder, one line.
std::string encoded(const Bytes& bytes)
{
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    text.resize(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&text[0]), bytes.data(),
                                static_cast<int>(bytes.size())));
    return text;
}

std::string gifAnswer(const Bytes& bytes)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: image/gif\r\nContent-length: " + std::to_string(bytes.size()) +
           "\r\n\r\n" + std::string(bytes.begin(), bytes.end());
}

std::string defaultIcon(bool enabled)
{
    const webfront::StaticFile* file = webfront::staticFile(enabled ? "/images/icon_default_product.gif"
                                                                    : "/images/icon_default_product_disabled.gif");
    return gifAnswer(Bytes(file->bytes, file->bytes + file->size));
}

TEST(Base64Test, DecodesTheAlphabetUpToThePadding)
{
    struct Case {
        const char* text;
        const char* bytes;
    };
    const Case cases[] = {
        {"TWFu", "Man"},
        {"TWFuTWE=", "ManMa"},   // 4n characters, one padding: 3n - 1 bytes
        {"TWFuTQ==", "ManM"},    // two paddings: 3n - 2
        {"TWE", "Ma"},           // a group cut short without padding
        {"TWFuT", "Man"},        // one value holds no byte
        {"TQ==TWFu", "M"},       // nothing after the first '=' counts
        {"TW=Fu", "M"},
        {" T W\r\nF\tu.-_*", "Man"},
        {"", ""},
        {"==", ""},
    };
    for (const Case& c : cases) {
        Bytes bytes = bytesOf(">");
        webfront::decodeBase64(c.text, bytes);
        EXPECT_EQ(bytesOf(std::string(">") + c.bytes), bytes) << c.text;
    }
}

TEST(Base64Test, LinesOf76DecodeAsTheUnbrokenText)
{
    Bytes all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<unsigned char>(i));
    for (std::size_t size : {all.size(), all.size() - 1, all.size() - 2}) {
        const Bytes original(all.begin(), all.begin() + size);
        const std::string text = encoded(original);
        std::string lines;
        for (std::size_t at = 0; at < text.size(); at += 76)
            lines += text.substr(at, 76) + "\n";
        Bytes fromText, fromLines;
        webfront::decodeBase64(text, fromText);
        webfront::decodeBase64(lines, fromLines);
        EXPECT_EQ(original, fromText) << size;
        EXPECT_EQ(original, fromLines) << size;
    }
}

class ProductIconTest : public ::testing::Test {
protected:
    HttpRequest icon(const std::string& cookie, const std::string& query, bool enabled)
    {
        HttpRequest r = site.request(cookie, enabled ? "/get_enabled_product_icon" : "/get_disabled_product_icon");
        r.queryString = query;
        webfront::sendProductIcon(r, enabled, site.gate);
        EXPECT_TRUE(r.outputEnded);
        return r;
    }

    test::LoggedInGate site;
};

TEST_F(ProductIconTest, WithoutLoginTheDefaultIconAndNoBackendRequest)
{
    site.backend.answers["get_product_icon"] =
        test::answerText("ok", "<data encoding=\"base64\">" + encoded(bytesOf("GIF89a")) + "</data>");
    const std::size_t sessions = site.gate.sessions().sessions().size();
    const std::string expired = site.sessionId;
    for (const bool enabled : {true, false}) {
        for (const std::string& cookie : {std::string(), std::string("unknownunknownunknownabc")}) {
            const HttpRequest r = icon(cookie, "prod_id=panel", enabled);
            EXPECT_EQ(defaultIcon(enabled), r.output) << enabled << " " << cookie;
        }
    }
    // An expired login is no login either.
    site.now.seconds += 2 * webfront::SessionTable::lifetimeSeconds;
    EXPECT_EQ(defaultIcon(true), icon(expired, "prod_id=panel", true).output);

    EXPECT_TRUE(site.backend.requests.empty());
    EXPECT_EQ(sessions, site.gate.sessions().sessions().size());
}

TEST_F(ProductIconTest, LoggedInGetsTheBackendsIconDecoded)
{
    const Bytes gif = bytesOf(std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff;", 16));
    std::string lines = encoded(gif);
    lines.insert(8, "\n");
    site.backend.answers["get_product_icon"] =
        test::answerText("ok", "<data encoding=\"base64\">" + lines + "</data>");

    EXPECT_EQ(gifAnswer(gif), icon(site.sessionId, "prod_id=a%22%3Cb%26&x=1", true).output);
    EXPECT_EQ(gifAnswer(gif), icon(site.sessionId, "prod_id=panel", false).output);
    ASSERT_EQ(2u, site.backend.requests.size());
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><request><command "
              "value=\"get_product_icon\" prod_id='a&quot;&lt;b&amp;' enabled=\"true\" /></request>\n",
              site.backend.requests[0]);
    EXPECT_NE(std::string::npos, site.backend.requests[1].find("prod_id=\"panel\" enabled=\"false\""));
}

TEST_F(ProductIconTest, AnythingButAnIconGivesTheDefaultWith200)
{
    struct Case {
        const char* query;
        std::string answer; // empty: the exchange fails
    };
    const Case cases[] = {
        {"", test::answerText("ok", "<data>R0lG</data>")},
        {"other=1", test::answerText("ok", "<data>R0lG</data>")},
        {"prod_id=", test::answerText("ok", "<data>R0lG</data>")},
        {"prod_id=p", "<?xml version=\"1.0\" ?>\n<quillmate status=\"error\" error_message=\"A URL for a product "
                      "icon is not defined.\" error_class=\"user\"/>\n"},
        {"prod_id=p", test::answerText("prepare_self_upgrade")},
        {"prod_id=p", test::answerText("bad_values", "<data>R0lG</data>")},
        {"prod_id=p", test::answerText("ok")},
        {"prod_id=p", test::answerText("ok", "<data/>")},
        {"prod_id=p", test::answerText("ok", "<data>===</data>")},
        {"prod_id=p", test::answerText("ok", "<warning>a</warning><warning/><data>R0lG</data>")},
        {"prod_id=p", ""},
    };
    for (const Case& c : cases) {
        site.backend.answers.erase("get_product_icon");
        if (!c.answer.empty())
            site.backend.answers["get_product_icon"] = c.answer;
        for (const bool enabled : {true, false})
            EXPECT_EQ(defaultIcon(enabled), icon(site.sessionId, c.query, enabled).output) << c.query << c.answer;
    }
}

} // namespace
