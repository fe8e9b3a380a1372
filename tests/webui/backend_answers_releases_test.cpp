#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/catalogue_fixture.h"
#include "catalogue/release_fixture.h"
#include "common/error.h"
#include "common/run_record.h"
#include "run/feedback.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "webui/answer_check.h"
#include "webui/backend_protocol.h"

namespace {

// Feedback flags in a directory of the test's own.
class FeedbackFlags {
public:
    FeedbackFlags() : saved(Feedback::flagDirectory()) { Feedback::flagDirectory() = dir.path() + "/flags"; }
    ~FeedbackFlags() { Feedback::flagDirectory() = saved; }

private:
    test::TempDir dir;
    std::string saved;
};

boost::shared_ptr<Release> checked(const boost::shared_ptr<Product>& product, const std::string& id,
                                   const std::string& version, int updateMode, bool withBuild = true)
{
    boost::shared_ptr<Release> release = test::makeRelease(product, id, version, "0.1", withBuild);
    release->_state = 2;
    release->_update_mode = updateMode;
    return release;
}

// Writes one installation type, or fails for the releases named in `failing`.
BackendProtocol::InstallationTypesWriter typesWriter(const std::vector<std::string>& failing = {})
{
    return [failing](TiXmlElement& element, const Release& release) {
        for (const std::string& id : failing)
            if (id == release._id) {
                error e(error::e_user, error::r_none, error::s_stable, error::su_none);
                e << "no types file";
                throw e;
            }
        TiXmlElement* type = new TiXmlElement("installation_type");
        type->SetAttribute("id", "Typical");
        element.LinkEndChild(type);
    };
}

class BackendReleasesAnswer : public ::testing::Test {
protected:
    BackendReleasesAnswer()
    {
        protocol.reset();
    }

    std::string send(const std::vector<std::string>& failing = {})
    {
        protocol.sendReleasesList(catalogue, typesWriter(failing), test::centos5());
        const std::string body = test::printedAnswer(protocol);
        EXPECT_TRUE(test::xmllintAcceptsBody(body)) << body;
        return body;
    }

    FeedbackFlags flags;
    test::EmptyCatalogue catalogue;
    BackendProtocol protocol;
};

TEST_F(BackendReleasesAnswer, EmptyCatalogueWithTheFeedbackQuestionOpen)
{
    EXPECT_EQ("<quillmate status=\"ok\"><products customer_feedback_required=\"true\" /></quillmate>", send());
    Feedback::setEnabled(false);
    protocol.reset();
    EXPECT_EQ("<quillmate status=\"ok\"><products /></quillmate>", send());
}

TEST_F(BackendReleasesAnswer, ProductsReleasesAndTheirMarks)
{
    Feedback::setEnabled(true);
    boost::shared_ptr<Product> panel = test::makeProduct("panel", "Panel <&>");
    boost::shared_ptr<Release> installed = checked(panel, "p10", "1.0", 4);
    installed->_installed_version = "1.0";
    installed->addNotInstalledComponent("extra");
    boost::shared_ptr<Build> removable = test::makeBuild("CentOS", "5.3");
    removable->_uninstall_support = true;
    installed->addBuild(removable);
    boost::shared_ptr<Release> newer = checked(panel, "p20", "2.0", 2);
    newer->_installed_version = "1.0";
    newer->_selected = true;
    newer->_display_text = "beta";
    newer->_details_url = "https://example.test/notes?a=1&b=2";
    boost::shared_ptr<Release> elsewhere = checked(panel, "p30", "3.0", 2, false);
    elsewhere->_installed_version = "1.0";
    boost::shared_ptr<Product> mail = test::makeProduct("mail", "Mail");
    mail->_product_site = "https://mail.example.test/";
    boost::shared_ptr<Release> broken = checked(mail, "m1", "1.0", 1);
    boost::shared_ptr<Release> fine = checked(mail, "m2", "2.0", 1);
    catalogue._releases = {installed, newer, elsewhere, broken, fine};

    test::LogCapture log(0);
    EXPECT_EQ("<quillmate status=\"ok\"><products>"
              "<product name=\"Panel &lt;&amp;&gt;\" id=\"panel\" current_version=\"1.0\" selected=\"true\"><releases>"
              "<release id=\"p10\" version=\"1.0\" name=\"p10 name\" display_tag=\"currently installed\" "
              "action=\"up2date\" num_of_not_installed_components=\"1\" uninstall_support=\"true\">"
              "<installation_type id=\"Typical\" /></release>"
              "<release id=\"p20\" version=\"2.0\" name=\"p20 name\" display_tag=\"beta\" selected=\"true\" "
              "action=\"upgrade\" details_url=\"https://example.test/notes?a=1&amp;b=2\">"
              "<installation_type id=\"Typical\" /></release>"
              "</releases></product>"
              "<product name=\"Mail\" id=\"mail\"><product_site src=\"https://mail.example.test/\" /><releases>"
              "<release id=\"m2\" version=\"2.0\" name=\"m2 name\" display_tag=\"stable\" action=\"install\">"
              "<installation_type id=\"Typical\" /></release>"
              "</releases></product></products></quillmate>",
              send({"m1"}));
    EXPECT_NE(std::string::npos, log.text().find("Can't get installation types for m1\n: no types file"));
}

TEST_F(BackendReleasesAnswer, AnInstalledReleaseWithEverythingInstalledCountsZero)
{
    boost::shared_ptr<Release> installed = checked(test::makeProduct("panel", "Panel"), "p10", "1.0", 4);
    installed->_installed_version = "1.0";
    catalogue._releases = {installed};
    const std::string body = send();
    EXPECT_NE(std::string::npos, body.find("num_of_not_installed_components=\"0\""));
    EXPECT_EQ(std::string::npos, body.find("uninstall_support"));
}

TEST_F(BackendReleasesAnswer, ARunOfAnotherProductBetweenGivesTheProductTwice)
{
    boost::shared_ptr<Product> panel = test::makeProduct("panel", "Panel");
    boost::shared_ptr<Product> mail = test::makeProduct("mail", "Mail");
    catalogue._releases = {checked(panel, "p1", "1.0", 1), checked(mail, "m1", "1.0", 1),
                           checked(panel, "p2", "2.0", 1)};
    EXPECT_EQ("<quillmate status=\"ok\"><products customer_feedback_required=\"true\">"
              "<product name=\"Panel\" id=\"panel\"><releases><release id=\"p1\" version=\"1.0\" name=\"p1 name\" "
              "display_tag=\"stable\" action=\"install\"><installation_type id=\"Typical\" /></release></releases>"
              "</product>"
              "<product name=\"Mail\" id=\"mail\"><releases><release id=\"m1\" version=\"1.0\" name=\"m1 name\" "
              "display_tag=\"stable\" action=\"install\"><installation_type id=\"Typical\" /></release></releases>"
              "</product>"
              "<product name=\"Panel\" id=\"panel\"><releases><release id=\"p2\" version=\"2.0\" name=\"p2 name\" "
              "display_tag=\"stable\" action=\"install\"><installation_type id=\"Typical\" /></release></releases>"
              "</product>"
              "</products></quillmate>",
              send());
}

// A run found cut short at start is named as it was, with its changes; one
// of this session that failed is marked as not finished.
TEST_F(BackendReleasesAnswer, LeftoversOfEarlierRunsAndOfThisSession)
{
    Feedback::setEnabled(false);
    catalogue._releases = {checked(test::makeProduct("panel", "Panel"), "p1", "1.0", 1),
                           checked(test::makeProduct("mail", "Mail"), "m1", "1.0", 1)};
    runrecord::setFoundAtStart({{"panel", "p1", {"core"}, {}, {}, {"packages"}}, {"mail", "m1", {}, {}, {"imap"}, {}}});
    runrecord::noteUnfinishedHere({"mail"});
    const std::string body = send();
    runrecord::forgetFound({"panel", "mail"});
    runrecord::setFoundAtStart({});
    EXPECT_NE(std::string::npos,
              body.find("<product name=\"Panel\" id=\"panel\"><interrupted_run release_id=\"p1\" "
                        "last_step=\"packages\"><install component=\"core\" /></interrupted_run><releases>"))
        << body;
    EXPECT_NE(std::string::npos,
              body.find("<product name=\"Mail\" id=\"mail\"><interrupted_run release_id=\"m1\" "
                        "last_step=\"none\" did_not_finish=\"true\"><remove component=\"imap\" />"
                        "</interrupted_run><releases>"))
        << body;
}

TEST_F(BackendReleasesAnswer, AReleaseNotCheckedYetFailsTheWholeList)
{
    boost::shared_ptr<Product> panel = test::makeProduct("panel", "Panel");
    boost::shared_ptr<Release> unchecked = test::makeRelease(panel, "p2", "2.0");
    catalogue._releases = {checked(panel, "p1", "1.0", 1), unchecked};
    EXPECT_THROW(protocol.sendReleasesList(catalogue, typesWriter(), test::centos5()), error);
    EXPECT_EQ("<quillmate status=\"ok\" />", test::printedAnswer(protocol));
}

TEST(BackendProductSelectionRequest, Table)
{
    const struct {
        const char* request;
        const char* records; // id/release/type/customize, one line each; "throws" for a failure
    } cases[] = {
        {"<request><products><product id='panel' release_id='p2' installation_type='Custom' customize='yes'/>"
         "<product id='mail'/><other id='x'/></products></request>",
         "panel/p2/Custom/1\nmail///0\n"},
        {"<request><products/></request>", ""},
        {"<request><products><product id='a' customize='false'/><product id='b' customize='no'/></products></request>",
         "a///0\nb///0\n"},
        {"<request><products><product id='&lt;x&gt;' release_id='\"' installation_type='&#xA;'/></products></request>",
         "<x>/\"/\n/0\n"},
        {"<request><command>product_selection</command></request>", "throws"},
        {"<request><products><product id='a' customize='TRUE'/></products></request>", "throws"},
        {"<request><products><product id='a' customize=''/></products></request>", "throws"},
        {"<request><products customer_feedback_enabled='maybe'/></request>", "throws"},
    };
    for (const auto& c : cases) {
        FeedbackFlags flags;
        BackendProtocol protocol;
        auto doc = test::requestDocument(c.request);
        std::string got;
        try {
            for (const BackendProtocol::ProductSelection& s : protocol.parseProductSelection(*doc->RootElement()))
                got += s.productId + "/" + s.releaseId + "/" + s.installationType + "/" + (s.customize ? "1" : "0") +
                       "\n";
        } catch (const tinybind::err&) {
            got = "throws";
        }
        EXPECT_EQ(c.records, got) << c.request;
    }
}

TEST(BackendProductSelectionRequest, MissingProductsNamesTheElementAndTag)
{
    BackendProtocol protocol;
    auto doc = test::requestDocument("<request><command>product_selection</command></request>");
    try {
        protocol.parseProductSelection(*doc->RootElement());
        FAIL() << "no error";
    } catch (const tinybind::notfound& e) {
        EXPECT_EQ("There is no child element 'products' in tag 'request'", e.text);
    }
}

TEST(BackendProductSelectionRequest, TheFeedbackChoiceIsStoredBeforeTheProductsAreRead)
{
    FeedbackFlags flags;
    BackendProtocol protocol;
    auto empty = test::requestDocument("<request><products customer_feedback_enabled='no'/></request>");
    EXPECT_TRUE(protocol.parseProductSelection(*empty->RootElement()).empty());
    EXPECT_EQ(Feedback::state_disabled, Feedback::getState());

    auto failing = test::requestDocument(
        "<request><products customer_feedback_enabled='yes'><product id='a' customize='sure'/></products></request>");
    EXPECT_THROW(protocol.parseProductSelection(*failing->RootElement()), tinybind::err);
    EXPECT_EQ(Feedback::state_enabled, Feedback::getState());
}

} // namespace
