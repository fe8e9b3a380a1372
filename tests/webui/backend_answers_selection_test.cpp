#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/build_inf_text.h"
#include "catalogue/catalogue_fixture.h"
#include "catalogue/release_fixture.h"
#include "catalogue/releases_compatibility_checker.h"
#include "common/error.h"
#include "common/messages.h"
#include "common/tinybind.h"
#include "components/component_fixture.h"
#include "components/components_changeset.h"
#include "run/components_examine.h"
#include "support/failure.h"
#include "support/temp_dir.h"
#include "system/file_fetcher.h"
#include "webui/answer_text.h"
#include "webui/backend_protocol.h"

namespace {

using test::answerDeclaration;
using test::handedOver;

// A release of the test system whose descriptor "r.inf3" lies in a local
// source; the answer's root gets a "release" element to hold the types.
class BackendAnswersInstallationTypes : public ::testing::Test {
protected:
    void SetUp() override
    {
        Messages::setLocale("en_US");
        protocol.reset();
        release = test::makeRelease(test::makeProduct("panel", "Panel"), "r", "1.0");
        releaseElement = new TiXmlElement("release");
        protocol.getRoot()->LinkEndChild(releaseElement);
    }

    std::string typesFor(const std::string& types)
    {
        source.write("r.inf3", test::buildText(test::baseComponent() + types));
        protocol.sendInstallationTypes(releaseElement, *release, fetcher, test::centos5());
        return handedOver(protocol);
    }

    test::TempDir source;
    test::TempDir downloads;
    FileFetcher fetcher{source.path() + "/", downloads.path()};
    boost::shared_ptr<Release> release;
    BackendProtocol protocol;
    TiXmlElement* releaseElement = nullptr;
};

std::string typeElement(const std::string& name, const std::string& description = "")
{
    return "<type name='" + name + "' description='" + description + "'><component>base</component></type>";
}

const std::string fullText = "<type name=\"Full\" description=\"Install all components.\" />";
const std::string customText =
    "<type name=\"Custom\" description=\"Custom components selection. Recommended only for experienced users.\" />";

TEST_F(BackendAnswersInstallationTypes, DeclaredTypesThenFullUnlessDeclaredThenCustom)
{
    const struct {
        const char* what;
        std::string types;
        std::string answer;
    } cases[] = {
        {"no types", "", fullText + customText},
        {"declared Full keeps its own text and place",
         "<installation_types>" + typeElement("Minimal", "Few") + typeElement("Full", "Everything &amp; more") +
             "</installation_types>",
         "<type name=\"Minimal\" description=\"Few\" /><type name=\"Full\" description=\"Everything &amp; more\" />" +
             customText},
        {"letter case does not make Full", "<installation_types>" + typeElement("full", "Lower") + "</installation_types>",
         "<type name=\"full\" description=\"Lower\" />" + fullText + customText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const std::string text = typesFor(c.types);
        EXPECT_EQ(answerDeclaration + "<quillmate status=\"ok\"><release><installation_types>" + c.answer +
                      "</installation_types></release></quillmate>",
                  text);
        EXPECT_TRUE(test::xmllintAccepts(text));
    }
}

TEST_F(BackendAnswersInstallationTypes, FailuresLeaveTheReleaseWithoutTypes)
{
    // No build for another system: the internal error.
    source.write("r.inf3", test::buildText(test::baseComponent()));
    const std::string otherSystem = test::failureOf(
        [&] { protocol.sendInstallationTypes(releaseElement, *release, fetcher, Opsys("Linux", "Debian", "12", "x86_64", "")); });
    EXPECT_EQ(0u, otherSystem.rfind("An internal error occured", 0)) << otherSystem;

    // A missing descriptor passes the fetch's error.
    boost::filesystem::remove(source.file("r.inf3"));
    const std::string missing = test::failureOf(
        [&] { protocol.sendInstallationTypes(releaseElement, *release, fetcher, test::centos5()); });
    EXPECT_NE(std::string::npos, missing.find("r.inf3")) << missing;

    EXPECT_EQ(answerDeclaration + "<quillmate status=\"ok\"><release /></quillmate>", handedOver(protocol));
}

TEST(BackendAnswersCompatibility, BestWithAdvice)
{
    BackendProtocol protocol;
    protocol.reset();
    std::vector<BestWithInfo> records(2);
    records[0] = {"panel", "Panel", "10.4", {{"sites", "Sites", "2.0", "1.5"}, {"mail", "Mail <x>", "3", "2"}}};
    records[1] = {"sites", "Sites", "1.5", {}};
    protocol.sendBestWithInfo(records);
    const std::string text = handedOver(protocol);
    EXPECT_EQ(answerDeclaration + "<quillmate status=\"warning\"><bestwith_info>"
                                  "<product id=\"panel\" description=\"Panel\" version=\"10.4\">"
                                  "<bestwith id=\"sites\" description=\"Sites\" version=\"2.0\" instead_of=\"1.5\" />"
                                  "<bestwith id=\"mail\" description=\"Mail &lt;x&gt;\" version=\"3\" instead_of=\"2\" />"
                                  "</product><product id=\"sites\" description=\"Sites\" version=\"1.5\" />"
                                  "</bestwith_info></quillmate>",
              text);
    EXPECT_TRUE(test::xmllintAccepts(text));
}

TEST(BackendAnswersCompatibility, DependenciesListOnlyAddedChangesOncePerName)
{
    typedef QmComponent C;
    std::unique_ptr<QmComponent> asked = test::component("web", C::NOT_INSTALLED);
    std::unique_ptr<QmComponent> added = test::component("mail", C::NOT_INSTALLED);
    std::unique_ptr<QmComponent> dropped = test::component("dns", C::INSTALLED);
    std::unique_ptr<QmComponent> kept = test::component("ftp", C::INSTALLED);
    std::unique_ptr<QmComponent> twinA = test::component("php", C::INSTALLED);
    std::unique_ptr<QmComponent> twinB = test::component("php", C::INSTALLED);
    twinA->description = "PHP A";
    twinB->description = "PHP B";

    ComponentsChangeset changeset;
    changeset.setRequest(*asked, C::REQ_INSTALL);
    changeset.addDirectChange("web");
    changeset.setRequest(*added, C::REQ_INSTALL);
    changeset.setRequest(*dropped, C::REQ_REMOVE);
    changeset.setRequest(*kept, C::REQ_LEAVE);
    changeset.setRequest(*twinA, C::REQ_INSTALL);
    changeset.setRequest(*twinB, C::REQ_REMOVE);

    BackendProtocol protocol;
    protocol.reset();
    protocol.sendDependenciesInfo(changeset);

    // The changeset walks its entries in its own order; the answer follows it.
    std::vector<std::string> expected;
    const QmComponent* firstTwin = nullptr;
    for (const auto& entry : changeset.requests) {
        const QmComponent* c = entry.first;
        if (c == added.get())
            expected.push_back("<component id=\"mail\" description=\"mail text\" type=\"install\" />");
        else if (c == dropped.get())
            expected.push_back("<component id=\"dns\" description=\"dns text\" type=\"remove\" />");
        else if ((c == twinA.get() || c == twinB.get()) && !firstTwin) {
            firstTwin = c;
            expected.push_back(c == twinA.get() ? "<component id=\"php\" description=\"PHP A\" type=\"install\" />"
                                                : "<component id=\"php\" description=\"PHP B\" type=\"remove\" />");
        }
    }
    std::string body;
    for (const std::string& e : expected)
        body += e;
    const std::string text = handedOver(protocol);
    EXPECT_EQ(answerDeclaration + "<quillmate status=\"warning\"><dependencies_info>" + body +
                  "</dependencies_info></quillmate>",
              text);
    EXPECT_TRUE(test::xmllintAccepts(text));

    ComponentsChangeset direct;
    direct.setRequest(*asked, C::REQ_INSTALL);
    direct.addDirectChange("web");
    protocol.reset();
    protocol.sendDependenciesInfo(direct);
    EXPECT_EQ(answerDeclaration + "<quillmate status=\"warning\"><dependencies_info /></quillmate>",
              handedOver(protocol));
}

TEST(BackendAnswersExamine, ResultsAnsweredAndAskedAgain)
{
    const std::vector<ExamineResult> results = {
        {"disk", "", "Only 1 GB free.\n", true},
        {"ports & <names>", "port 80 busy", "", false},
    };
    const std::string examine = "<examine><warnings>"
                                "<warning name=\"disk\"><output></output><error>Only 1 GB free.&#x0A;</error></warning>"
                                "<warning name=\"ports &amp; &lt;names&gt;\"><output>port 80 busy</output>"
                                "<error></error></warning></warnings></examine>";

    BackendProtocol protocol;
    protocol.reset();
    protocol.sendPreExamine(results);
    std::string text = handedOver(protocol);
    EXPECT_EQ(answerDeclaration + "<quillmate status=\"ok\">" + examine + "</quillmate>", text);
    EXPECT_TRUE(test::xmllintAccepts(text));

    protocol.reset();
    protocol.sendPreExamine({});
    EXPECT_EQ(answerDeclaration + "<quillmate status=\"ok\"><examine><warnings /></examine></quillmate>",
              handedOver(protocol));

    const struct {
        const char* body;
        bool ignore;
        std::string answer;
    } requests[] = {
        {"<command value='set_pre_examine'/><examine ignore='true'/>", true, "<quillmate status=\"ok\" />"},
        {"<command value='set_pre_examine'/><examine ignore='false'/>", false,
         "<quillmate status=\"warning\">" + examine + "</quillmate>"},
    };
    for (const auto& c : requests) {
        protocol.reset();
        tinybind::Document request = test::request(c.body);
        EXPECT_EQ(c.ignore, protocol.parsePreExamine(request.RootElement(), results)) << c.body;
        text = handedOver(protocol);
        EXPECT_EQ(answerDeclaration + c.answer, text) << c.body;
        EXPECT_TRUE(test::xmllintAccepts(text));
    }

    protocol.reset();
    tinybind::Document noExamine = test::request("<command value='set_pre_examine' ignore='true'/>");
    error e;
    test::failureOf([&] { protocol.parsePreExamine(noExamine.RootElement(), results); }, &e);
    EXPECT_EQ(error::e_internal, e.getClass());
    const char* badFlags[] = {"<examine/>", "<examine ignore='1'/>"};
    for (const char* body : badFlags) {
        tinybind::Document request = test::request(body);
        EXPECT_THROW(protocol.parsePreExamine(request.RootElement(), results), tinybind::err) << body;
    }
    EXPECT_EQ(answerDeclaration + "<quillmate status=\"ok\" />", handedOver(protocol));
}

} // namespace
