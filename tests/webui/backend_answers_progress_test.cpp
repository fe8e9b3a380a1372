#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/catalogue_fixture.h"
#include "common/error.h"
#include "components/tree_fixture.h"
#include "support/log_capture.h"
#include "webui/answer_check.h"
#include "webui/backend_protocol.h"
#include "webui/progress_console_text.h"

namespace {

typedef std::vector<ProductsProgress::ReleaseProgress> Records;

// Two products in the catalogue, each one release: "panel" selected with a
// component to install, "mail" not selected.
class BackendProgressAnswer : public ::testing::Test {
protected:
    BackendProgressAnswer()
    {
        for (const char* id : {"panel", "mail"}) {
            boost::shared_ptr<Release> release = tree.build(id)->_parent;
            release->_state = 2;
            release->_update_mode = 1;
            release->_product->_name = std::string(id) + " name";
            catalogue._releases.push_back(release);
        }
        catalogue._releases[0]->_selected = true;
        tree.add("core", QmComponent::NOT_INSTALLED).request = QmComponent::REQ_INSTALL;
        tree.add("imap", QmComponent::NOT_INSTALLED, "mail");
        protocol.reset();
    }

    std::string send(bool finished, bool succeeded, const Records* records, const std::string& console = "",
                     bool toolStarted = false)
    {
        protocol.sendProgress(console, finished, succeeded,
                              BackendProtocol::releasesBeingChanged(&tree.manager, &catalogue), records, toolStarted);
        const std::string body = test::printedAnswer(protocol);
        EXPECT_TRUE(test::xmllintAcceptsBody(body)) << body;
        return body;
    }

    ProductsProgress::ReleaseProgress record(int index, int state, int percent)
    {
        ProductsProgress::ReleaseProgress r;
        r.release = catalogue._releases[index];
        r.state = state;
        r.percent = percent;
        return r;
    }

    test::Tree tree;
    test::EmptyCatalogue catalogue;
    BackendProtocol protocol;
};

TEST_F(BackendProgressAnswer, BeforeAnyPackageTheSelectedReleasesWait)
{
    const Records none;
    const std::string product = "<product id=\"panel\" name=\"panel name\" action=\"install\" version=\"1.0\">";
    EXPECT_EQ("<quillmate status=\"ok\"><products>" + product +
                  "<progress percentage=\"0\" status=\"waiting\" /></product></products>"
                  "<console></console></quillmate>",
              send(false, false, &none));
    protocol.reset();
    EXPECT_EQ("<quillmate status=\"ok\"><products>" + product +
                  "<progress percentage=\"0\" status=\"failed\" /></product></products>"
                  "<console></console></quillmate>",
              send(true, false, &none));
}

// A job that only removes registers no package: the product it changes is
// listed all the same, so that the page follows the job to its true end.
TEST_F(BackendProgressAnswer, ARemovalListsTheProductItChanges)
{
    tree.manager.nodes.clear();
    tree.add("webmail", QmComponent::INSTALLED).request = QmComponent::REQ_REMOVE;
    tree.add("core", QmComponent::INSTALLED).request = QmComponent::REQ_LEAVE;
    const Records none;
    const std::string product = "<product id=\"panel\" name=\"panel name\" action=\"install\" version=\"1.0\">";
    const struct {
        bool finished;
        bool succeeded;
        bool toolStarted;
        const char* status;
    } cases[] = {{false, false, false, "waiting"},
                 {false, false, true, "started"},
                 {true, true, true, "completed"},
                 {true, false, true, "failed"},
                 {true, false, false, "failed"}};
    for (const auto& c : cases) {
        protocol.reset();
        EXPECT_EQ("<quillmate status=\"ok\"><products>" + product + "<progress percentage=\"0\" status=\"" +
                      c.status + "\" /></product></products><console></console></quillmate>",
                  send(c.finished, c.succeeded, &none, "", c.toolStarted))
            << c.status;
    }
}

// One product installs while another only loses a component: the records
// name the first, and the second stays listed after them until the end.
TEST_F(BackendProgressAnswer, AProductWithoutRecordsFollowsTheRecords)
{
    catalogue._releases[1]->_selected = true;
    tree.add("pop3", QmComponent::INSTALLED, "mail").request = QmComponent::REQ_REMOVE;
    const Records records = {record(0, 2, 40)};
    const std::string mail = "<product id=\"mail\" name=\"mail name\" action=\"install\" version=\"1.0\">";
    EXPECT_EQ("<quillmate status=\"ok\"><products>"
              "<product id=\"panel\" name=\"panel name\" action=\"install\" version=\"1.0\">"
              "<progress status=\"in_progress\" percentage=\"40\" /></product>" +
                  mail + "<progress percentage=\"0\" status=\"started\" /></product></products>"
                         "<console></console></quillmate>",
              send(false, false, &records, "", true));
    protocol.reset();
    EXPECT_EQ("<quillmate status=\"ok\"><products>"
              "<product id=\"panel\" name=\"panel name\" action=\"install\" version=\"1.0\">"
              "<progress status=\"completed\" percentage=\"40\" /></product>" +
                  mail + "<progress percentage=\"0\" status=\"completed\" /></product></products>"
                         "<console></console></quillmate>",
              send(true, true, &records, "", true));
}

TEST_F(BackendProgressAnswer, RecordsGiveStatusAndPercentage)
{
    const struct {
        bool finished;
        bool succeeded;
        int state;
        const char* progress;
    } cases[] = {
        {false, false, 0, "<progress status=\"waiting\" percentage=\"40\" />"},
        {false, false, 1, "<progress status=\"started\" percentage=\"40\" />"},
        {false, false, 2, "<progress status=\"in_progress\" percentage=\"40\" />"},
        {false, false, 3, "<progress status=\"completed\" percentage=\"40\" />"},
        {false, false, ProductsProgress::NO_DATA, "<progress status=\"failed\" percentage=\"40\" />"},
        {false, false, 7, "<progress percentage=\"40\" />"},
        {true, true, 2, "<progress status=\"completed\" percentage=\"40\" />"},
        {true, false, 3, "<progress status=\"failed\" percentage=\"40\" />"},
    };
    for (const auto& c : cases) {
        protocol.reset();
        const Records records = {record(0, c.state, 40)};
        test::LogCapture log(0);
        EXPECT_EQ("<quillmate status=\"ok\"><products>"
                  "<product id=\"panel\" name=\"panel name\" action=\"install\" version=\"1.0\">" +
                      std::string(c.progress) + "</product></products><console></console></quillmate>",
                  send(c.finished, c.succeeded, &records))
            << c.state;
        EXPECT_EQ(c.state == 7, log.text().find("ERROR: Internal error: product progress state=7\n") !=
                                    std::string::npos);
    }
}

TEST_F(BackendProgressAnswer, WithoutAnInstallerBackEndItIsAnInternalError)
{
    try {
        send(false, false, nullptr);
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_EQ(error::e_internal, e.getClass());
    }
}

TEST_F(BackendProgressAnswer, ConsoleTextOfBothForms)
{
    const std::string captured = "a & b <script>\r\nnext \"line\"\n";
    const Records none;
    EXPECT_EQ("<quillmate status=\"ok\"><products><product id=\"panel\" name=\"panel name\" action=\"install\" "
              "version=\"1.0\"><progress percentage=\"0\" status=\"waiting\" /></product></products>"
              "<console>a &amp;amp; b &amp;lt;script&amp;gt;&lt;br /&gt;&#x0A;next &quot;line&quot;&lt;br /&gt;&#x0A;"
              "</console></quillmate>",
              send(false, false, &none, progressPageText(captured)));

    const struct {
        const char* captured;
        const char* page;
        const char* delta;
    } cases[] = {
        {"", "", "\"\""},
        {"a & b <i>x</i>\r\n", "a &amp; b &lt;i&gt;x&lt;/i&gt;<br />\n",
         "\"a&nbsp;&amp;&nbsp;b&nbsp;&lt;i&gt;x&lt;/i&gt;<br>\\n\""},
        {"&amp;\n\n", "&amp;amp;<br />\n<br />\n", "\"&amp;amp;<br>\\n<br>\\n\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.page, progressPageText(c.captured)) << c.captured;
        EXPECT_EQ(c.delta, progressDeltaText(c.captured)) << c.captured;
    }
}

} // namespace
