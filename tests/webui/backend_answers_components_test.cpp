#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"
#include "components/tree_fixture.h"
#include "support/log_capture.h"
#include "webui/answer_check.h"
#include "webui/backend_protocol.h"

namespace {

class BackendComponentsAnswer : public ::testing::Test {
protected:
    BackendComponentsAnswer() { protocol.reset(); }

    // The release of the fixture's build of `productId`, checked as `updateMode`.
    void product(const std::string& productId, const std::string& name, int updateMode, bool uninstall)
    {
        boost::shared_ptr<Build> build = tree.build(productId);
        build->_uninstall_support = uninstall;
        build->_parent->_state = 2;
        build->_parent->_update_mode = updateMode;
        build->_parent->_product->_name = name;
    }

    std::string send(const std::vector<std::string>& hidden = {})
    {
        protocol.sendComponents(&tree.manager, hidden);
        const std::string body = test::printedAnswer(protocol);
        EXPECT_TRUE(test::xmllintAcceptsBody(body)) << body;
        return body;
    }

    test::Tree tree;
    BackendProtocol protocol;
};

TEST_F(BackendComponentsAnswer, TreeNestedAsGroupsAndAlternatives)
{
    product("panel", "Panel", 2, true);
    product("mail", "Mail & more", 1, false);
    QmComponent& core = tree.add("core", QmComponent::OLDER_INSTALLED);
    core.request = QmComponent::REQ_INSTALL;
    core.required = true;
    core.installedTime = 100;
    core.availableTime = 200;
    core.installedVersion = "1.0";
    core.availableVersion = "2.0";
    core.uninstallSupport = false;
    boost::shared_ptr<QmComponent> docs = tree.make("docs", QmComponent::INSTALLED);
    docs->request = QmComponent::REQ_REMOVE;
    docs->required = true;
    boost::shared_ptr<QmComponent> mysql = tree.make("mysql", QmComponent::NOT_INSTALLED);
    mysql->request = QmComponent::REQ_INSTALL;
    boost::shared_ptr<QmComponent> pgsql = tree.make("pgsql", QmComponent::NOT_AVAILABLE);
    boost::shared_ptr<QmRadioGroup> db = tree.radio("db", {mysql, pgsql}, "panel", false);
    tree.sub("extras", {docs, db});
    tree.add("imap", QmComponent::NOT_INSTALLED, "mail");

    EXPECT_EQ(
        "<quillmate status=\"ok\"><products>"
        "<product id=\"panel\" name=\"Panel\" action=\"upgrade\" uninstall_support=\"true\"><components>"
        "<component id=\"core\" action=\"upgrade\" serverbuildtime=\"200\" localbuildtime=\"100\" "
        "serverversion=\"2.0\" "
        "localversion=\"1.0\" kernelupdate=\"false\" markedForInstall=\"true\" markedForRemove=\"false\" "
        "installed=\"true\" uninstall_support=\"false\" required=\"true\" description=\"core text\" />"
        "<group name=\"extras\" description=\"extras title\">"
        "<component id=\"docs\" action=\"up2date\" serverbuildtime=\"0\" localbuildtime=\"0\" serverversion=\"\" "
        "localversion=\"\" kernelupdate=\"false\" markedForInstall=\"false\" markedForRemove=\"true\" "
        "installed=\"true\" uninstall_support=\"true\" description=\"docs text\" />"
        "<alternative_components name=\"db\" description=\"db title\" selected=\"true\">"
        "<component id=\"mysql\" action=\"install\" serverbuildtime=\"0\" localbuildtime=\"0\" serverversion=\"\" "
        "localversion=\"\" kernelupdate=\"false\" markedForInstall=\"true\" markedForRemove=\"false\" "
        "installed=\"false\" uninstall_support=\"true\" description=\"mysql text\" />"
        "<component id=\"pgsql\" action=\"error\" serverbuildtime=\"0\" localbuildtime=\"0\" serverversion=\"\" "
        "localversion=\"\" kernelupdate=\"false\" markedForInstall=\"false\" markedForRemove=\"false\" "
        "installed=\"false\" uninstall_support=\"true\" description=\"pgsql text\" />"
        "</alternative_components></group></components></product>"
        "<product id=\"mail\" name=\"Mail &amp; more\" action=\"install\" uninstall_support=\"false\"><components>"
        "<component id=\"imap\" action=\"install\" serverbuildtime=\"0\" localbuildtime=\"0\" serverversion=\"\" "
        "localversion=\"\" kernelupdate=\"false\" markedForInstall=\"false\" markedForRemove=\"false\" "
        "installed=\"false\" uninstall_support=\"true\" description=\"imap text\" />"
        "</components></product></products></quillmate>",
        send());
}

TEST_F(BackendComponentsAnswer, HiddenProductsKeepTheirGroupsOnly)
{
    product("panel", "Panel", 1, false);
    tree.add("core", QmComponent::NOT_INSTALLED);
    tree.radio("db", {tree.make("mysql", QmComponent::NOT_INSTALLED)});
    EXPECT_EQ("<quillmate status=\"ok\"><products>"
              "<product id=\"panel\" name=\"Panel\" action=\"install\" uninstall_support=\"false\"><components>"
              "<alternative_components name=\"db\" description=\"db title\" selected=\"false\" />"
              "</components></product></products></quillmate>",
              send({"panel"}));

    test::Tree flat;
    flat.add("core", QmComponent::NOT_INSTALLED);
    BackendProtocol other;
    other.reset();
    other.sendComponents(&flat.manager, {"panel"});
    EXPECT_EQ("<quillmate status=\"ok\"><products /></quillmate>", test::printedAnswer(other));
}

// A request taken up from an interrupted run's record is marked as such
// while it stands; one the operator has changed since is not.
TEST_F(BackendComponentsAnswer, RequestsFromTheRecordAreMarked)
{
    product("panel", "Panel", 2, true);
    const struct {
        const char* name;
        int mode;
        int recorded;
        int request;
        bool marked;
    } cases[] = {
        {"removal", QmComponent::INSTALLED, QmCompNode::REQ_REMOVE, QmCompNode::REQ_REMOVE, true},
        {"installation", QmComponent::NOT_INSTALLED, QmCompNode::REQ_INSTALL, QmCompNode::REQ_INSTALL, true},
        {"removal changed to leave", QmComponent::INSTALLED, QmCompNode::REQ_REMOVE, QmCompNode::REQ_LEAVE, false},
        {"own removal", QmComponent::INSTALLED, QmCompNode::REQ_LEAVE, QmCompNode::REQ_REMOVE, false},
        {"nothing recorded, nothing asked", QmComponent::INSTALLED, QmCompNode::REQ_LEAVE, QmCompNode::REQ_LEAVE,
         false},
    };
    for (const auto& c : cases) {
        QmComponent& component = tree.add(c.name, c.mode);
        component.recordedRequest = c.recorded;
        component.request = c.request;
    }
    const std::string body = send();
    for (const auto& c : cases) {
        const std::string::size_type at = body.find(std::string("<component id=\"") + c.name + "\"");
        ASSERT_NE(std::string::npos, at) << c.name;
        const std::string element = body.substr(at, body.find("/>", at) - at);
        EXPECT_EQ(c.marked, element.find(" from_earlier_run=\"true\"") != std::string::npos) << c.name << ": "
                                                                                            << element;
    }
}

TEST_F(BackendComponentsAnswer, FailuresOfTheTree)
{
    EXPECT_THROW(protocol.sendComponents(nullptr, {}), error);
    product("panel", "Panel", 1, false);
    tree.add("core", QmComponent::NOT_CHECKED);
    EXPECT_THROW(protocol.sendComponents(&tree.manager, {}), error);
}

TEST(BackendComponentSelectionRequest, Table)
{
    const struct {
        const char* request;
        const char* lists; // "product: +install -remove", one line each, or the error text
    } cases[] = {
        {"<request><products><product id='panel'><components>"
         "<component id='a' state='install'/><component id='b' state='remove'/><component id='c' state='keep'/>"
         "<component id='d' state='Install'/><component id='e'/><component id='f' state='install'/>"
         "</components></product><product><components/></product></products></request>",
         "panel: +a +f -b\n:\n"},
        {"<request><products/></request>", ""},
        {"<request><products><product id='&lt;p&gt;'><components><component id='&amp;x' state='remove'/>"
         "</components></product></products></request>",
         "<p>: -&x\n"},
        {"<request><command>component_selection</command></request>",
         "There is no child element 'products' in tag 'request'"},
        {"<request><products><product id='a'><components/></product><product id='b'/></products></request>",
         "There is no child element 'components' in tag 'product'"},
    };
    for (const auto& c : cases) {
        BackendProtocol protocol;
        auto doc = test::requestDocument(c.request);
        std::string got;
        try {
            for (const BackendProtocol::ComponentNameLists& l : protocol.parseComponentSelection(*doc->RootElement())) {
                got += l.productId + ":";
                for (const std::string& n : l.installNames)
                    got += " +" + n;
                for (const std::string& n : l.removeNames)
                    got += " -" + n;
                got += "\n";
            }
        } catch (const tinybind::notfound& e) {
            got = e.text;
        }
        EXPECT_EQ(c.lists, got) << c.request;
    }
}

TEST(BackendComponentSelectionRequest, OtherStatesAreLogged)
{
    BackendProtocol protocol;
    auto doc = test::requestDocument("<request><products><product id='p'><components><component id='c' state='keep'/>"
                             "</components></product></products></request>");
    test::LogCapture log(3);
    protocol.parseComponentSelection(*doc->RootElement());
    EXPECT_NE(std::string::npos, log.text().find("DEBUG: BackendProtocol::parseComponentSelection : "
                                                 "ignored state (keep) of component c\n"));
}

} // namespace
