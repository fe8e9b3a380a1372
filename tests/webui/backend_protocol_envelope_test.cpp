#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/tinybind.h"
#include "webui/backend_protocol.h"

namespace {

// The answer as the transport prints it: compact, no line breaks.
std::string printed(BackendProtocol& protocol)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    protocol.getRoot()->GetDocument()->Accept(&printer);
    return printer.Str();
}

const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";

TEST(BackendProtocolEnvelope, EachCommandStartsFromAFreshOkAnswer)
{
    BackendProtocol protocol;
    EXPECT_THROW(protocol.getRoot(), error);
    protocol.reset();
    EXPECT_EQ(declaration + "<quillmate status=\"ok\" />", printed(protocol));

    protocol.sendCurrentPage("summary");
    protocol.reset();
    EXPECT_EQ(declaration + "<quillmate status=\"ok\" />", printed(protocol));
}

TEST(BackendProtocolEnvelope, StatusAnswers)
{
    const struct {
        const char* what;
        void (*make)(BackendProtocol&);
        const char* root;
    } cases[] = {
        {"error after elements keeps them, the second error wins in place",
         [](BackendProtocol& p) {
             p.sendCurrentPage("a");
             p.sendError("first", "user");
             p.sendError("line 1\nline <2>\n", "internal");
         },
         "<quillmate status=\"error\" error_message=\"line 1&#x0A;line &lt;2&gt;&#x0A;\" error_class=\"internal\">"
         "<page id=\"a\" /></quillmate>"},
        {"bad page names the page", [](BackendProtocol& p) { p.sendBadPage("components"); },
         "<quillmate status=\"bad_page\"><page id=\"components\" /></quillmate>"},
        {"bad page without a page", [](BackendProtocol& p) { p.sendBadPage(""); },
         "<quillmate status=\"bad_page\"><page id=\"\" /></quillmate>"},
        {"current page", [](BackendProtocol& p) { p.sendCurrentPage("progress"); },
         "<quillmate status=\"ok\"><page id=\"progress\" /></quillmate>"},
        {"self-upgrade download", [](BackendProtocol& p) { p.sendPrepareSelfUpgrade(); },
         "<quillmate status=\"prepare_self_upgrade\" />"},
        {"self-upgrade restart", [](BackendProtocol& p) { p.sendStartSelfUpgrade(); },
         "<quillmate status=\"start_self_upgrade\" />"},
    };
    for (const auto& c : cases) {
        BackendProtocol protocol;
        protocol.reset();
        c.make(protocol);
        EXPECT_EQ(declaration + c.root, printed(protocol)) << c.what;
    }
}

TEST(BackendProtocolEnvelope, WarningsWaitInTheQueueAcrossAnswers)
{
    BackendProtocol protocol;
    protocol.addWarning("one");
    protocol.reset();
    protocol.addWarning("two");
    protocol.reset();
    ASSERT_EQ(2u, protocol.queuedWarnings().size());
    EXPECT_EQ("one", protocol.queuedWarnings().front());
    EXPECT_EQ(declaration + "<quillmate status=\"ok\" />", printed(protocol));
}

} // namespace
