#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "catalogue/releases_compatibility_checker.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "webui/answer_text.h"
#include "webui/backend_protocol.h"
#include "webui/base64_text.h"

namespace {

using test::answerDeclaration;
using test::handedOver;

TEST(BackendAnswerHandover, WarningsGoOnlyIntoAnswersThatCarryThem)
{
    const struct {
        const char* what;
        std::function<void(BackendProtocol&)> answer;
        const char* root;
    } cases[] = {
        {"ok with a payload takes them in queue order",
         [](BackendProtocol& p) { p.getRoot()->LinkEndChild(new TiXmlElement("products")); },
         "<quillmate status=\"warning\"><products /><warning>one</warning><warning>two &amp; &lt;b&gt;</warning>"
         "</quillmate>"},
        {"warning status takes them",
         [](BackendProtocol& p) { p.sendBestWithInfo({}); },
         "<quillmate status=\"warning\"><bestwith_info /><warning>one</warning><warning>two &amp; &lt;b&gt;</warning>"
         "</quillmate>"},
        {"no child element", [](BackendProtocol&) {}, "<quillmate status=\"ok\" />"},
        {"page", [](BackendProtocol& p) { p.sendCurrentPage("components"); },
         "<quillmate status=\"ok\"><page id=\"components\" /></quillmate>"},
        {"log", [](BackendProtocol& p) { p.sendLog("text"); }, "<quillmate status=\"ok\"><log>text</log></quillmate>"},
        {"data", [](BackendProtocol& p) { p.sendProductIcon("x"); },
         "<quillmate status=\"ok\"><data encoding=\"base64\">eA==</data></quillmate>"},
        {"error", [](BackendProtocol& p) {
             p.getRoot()->LinkEndChild(new TiXmlElement("products"));
             p.sendError("broken", "user");
         },
         "<quillmate status=\"error\" error_message=\"broken\" error_class=\"user\"><products /></quillmate>"},
        {"bad values", [](BackendProtocol& p) {
             p.getRoot()->SetAttribute("status", "bad_values");
             p.getRoot()->LinkEndChild(new TiXmlElement("preferences"));
         },
         "<quillmate status=\"bad_values\"><preferences /></quillmate>"},
        {"bad page", [](BackendProtocol& p) { p.sendBadPage("releases"); },
         "<quillmate status=\"bad_page\"><page id=\"releases\" /></quillmate>"},
        {"self-upgrade", [](BackendProtocol& p) {
             p.getRoot()->LinkEndChild(new TiXmlElement("products"));
             p.sendPrepareSelfUpgrade();
         },
         "<quillmate status=\"prepare_self_upgrade\"><products /></quillmate>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BackendProtocol protocol;
        protocol.addWarning("one");
        protocol.addWarning("two & <b>");
        protocol.reset();
        c.answer(protocol);
        const std::string text = handedOver(protocol);
        EXPECT_EQ(answerDeclaration + c.root, text);
        EXPECT_TRUE(test::xmllintAccepts(text));

        // Written once, or kept for the next answer that carries them.
        const bool written = text.find("<warning>") != std::string::npos;
        EXPECT_EQ(written ? 0u : 2u, protocol.queuedWarnings().size());
        protocol.reset();
        protocol.getRoot()->LinkEndChild(new TiXmlElement("products"));
        const std::string next = handedOver(protocol);
        if (written)
            EXPECT_EQ(std::string::npos, next.find("<warning>")) << "written once";
        else
            EXPECT_NE(std::string::npos, next.find("<products /><warning>one</warning><warning>two")) << "kept";
    }
}

TEST(BackendAnswerHandover, HandsOverNothingBeforeTheFirstReset)
{
    BackendProtocol protocol;
    protocol.addWarning("waits");
    EXPECT_THROW(protocol.getAnswer(), error);
    EXPECT_EQ(1u, protocol.queuedWarnings().size());
}

TEST(BackendAnswerHandover, TextsAreMadeFitForXml)
{
    BackendProtocol protocol;
    protocol.reset();
    protocol.sendLog(std::string("bad \xff byte, bell \x07 gone"));
    protocol.sendError(std::string("esc \x1b"), "internal");
    const std::string text = handedOver(protocol);
    EXPECT_EQ(answerDeclaration +
                  "<quillmate status=\"error\" error_message=\"esc \" error_class=\"internal\">"
                  "<log>bad \xef\xbf\xbd byte, bell  gone</log></quillmate>",
              text);
    EXPECT_TRUE(test::xmllintAccepts(text));
}

TEST(BackendAnswerHandover, ErrorMarkerAppendsItsTextLast)
{
    tinybind::Document request = test::request("<source type='x'><target path='/t'/></source>");
    const tinybind::ChildElement source = tinybind::childElement(tinybind::ChildElement(request.RootElement()), "source");
    { BackendProtocol::ErrorMarker(source) << "Invalid source type: " << 'x'; }
    { BackendProtocol::ErrorMarker mark(source); }
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    request.Accept(&printer);
    EXPECT_EQ("<request><source type=\"x\"><target path=\"/t\" /><error>Invalid source type: x</error><error></error>"
              "</source></request>",
              printer.Str());
}

TEST(BackendAnswerHandover, Base64LinesAndPadding)
{
    const std::string line57(57, '\xfb');
    std::string encoded57;
    for (int group = 0; group < 19; ++group)
        encoded57 += "+/v7";
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"", ""},
        {"M", "TQ=="},
        {"Ma", "TWE="},
        {"Man", "TWFu"},
        {std::string("\0\xff\xfe", 3), "AP/+"},
        {line57, encoded57 + "\r\n"},
        {line57 + "M", encoded57 + "\r\nTQ=="},
        {line57 + line57, encoded57 + "\r\n" + encoded57 + "\r\n"},
        // The padded group fills the line: no break after it.
        {std::string(55, '\xfb'), encoded57.substr(0, 72) + "+w=="},
        {std::string(56, '\xfb'), encoded57.substr(0, 72) + "+/s="},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, base64Encode(c.bytes)) << c.bytes.size() << " bytes";
}

} // namespace
