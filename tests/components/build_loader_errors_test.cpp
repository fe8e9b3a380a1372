#include <functional>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "build_loader_fixture.h"
#include "common/messages.h"
#include "support/log_capture.h"

namespace {

class BuildLoaderErrorsTest : public test::BuildLoaderTest {};

// Every failure while a release is loaded names the release and keeps the
// cause's text and codes; nothing reaches the tree.
TEST_F(BuildLoaderErrorsTest, FailuresBecomeErrLoadReleaseOfTheRelease)
{
    const std::string source = fetcher.sourceUrls.front();
    struct Case {
        const char* name;
        std::function<void(Release&)> spoil;
        std::string body;
        // The whole text, or its start when `more` is set.
        std::string text;
        bool more;
        int eclass;
        int report;
        int state;
        int support;
    };
    const std::vector<Case> cases = {
        {"no build for the system",
         [](Release& r) { (*r._builds.begin())->_os_vendor = "Debian"; }, comp("a"),
         Messages::getMessage("err_rel_notsupp"), false, error::e_user, error::r_none, error::s_stable,
         error::su_maybe},
        {"descriptor missing", [](Release& r) { (*r._builds.begin())->_config = "r1/absent.inf3"; }, comp("a"),
         formatMessage("err_misfile", source + "r1/absent.inf3"), false, error::e_system, error::r_again,
         error::s_stable, error::su_none},
        // The parser's own description follows the path.
        {"descriptor unreadable", [](Release&) {}, "<component name='a'",
         "Syntax error in file " + source + "r1/build.inf3:\n", true, error::e_repository, error::r_none,
         error::s_stable, error::su_need},
        // The placeholder's descriptor is never fetched: there is none to fetch.
        {"included descriptor", [](Release&) {}, comp("a") + "<include config='never/there.inf3'/>",
         "  included components inside .build.inf3 temporary not supported", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        catalogue._releases.clear();
        const boost::shared_ptr<Release> r = release("r1", c.body);
        c.spoil(*r);
        test::LogCapture log(3);
        try {
            catalogue.accept(*loader);
            ADD_FAILURE() << "no error";
        } catch (const BuildLoader::ErrLoadRelease& e) {
            EXPECT_EQ(e.release.lock(), r);
            EXPECT_EQ(e.lines().size(), 1u) << e.getText();
            const std::string line = e.lines().empty() ? std::string() : e.lines().front();
            if (c.more)
                EXPECT_TRUE(line.size() > c.text.size() && line.compare(0, c.text.size(), c.text) == 0) << line;
            else
                EXPECT_EQ(line, c.text);
            EXPECT_EQ(e.getClass(), c.eclass);
            EXPECT_EQ(e.getReportCode(), c.report);
            EXPECT_EQ(e.getState(), c.state);
            EXPECT_EQ(e.getSupport(), c.support);
        }
        EXPECT_NE(log.text().find("DEBUG: BuildLoader: release visit failed (throwing an exception)."),
                  std::string::npos);
        (*r->_builds.begin())->_parent.reset();
    }
    EXPECT_FALSE(boost::filesystem::exists(fetcher.targetDir + "/never"));
    EXPECT_TRUE(manager.nodes.empty());
    test::LogCapture log(2);
    loader.reset();
    EXPECT_NE(log.text().find("Warning: BuildLoader finish with unsuccess."), std::string::npos);
}

TEST_F(BuildLoaderErrorsTest, TheIncludePlaceholderHasNoCodes)
{
    const boost::shared_ptr<Release> r = release("r1", "<include config='never/there.inf3'/>");
    try {
        catalogue.accept(*loader);
        FAIL() << "no error";
    } catch (const BuildLoader::ErrLoadRelease& e) {
        EXPECT_EQ(e.getClass(), 0);
        EXPECT_EQ(e.getReportCode(), 0);
        EXPECT_EQ(e.getState(), 0);
        EXPECT_EQ(e.getSupport(), 0);
    }
}

TEST_F(BuildLoaderErrorsTest, AnAddonFailureNamesTheReleaseItWasAttachedTo)
{
    const boost::shared_ptr<Release> r = release("r1", comp("a"));
    const boost::shared_ptr<Addon> a = addon("plus", comp("b"), false);
    (*a->_builds.begin())->_config = "addons/plus/absent.inf3";
    test::LogCapture log(3);
    try {
        catalogue.accept(*loader);
        FAIL() << "no error";
    } catch (const BuildLoader::ErrLoadRelease& e) {
        EXPECT_EQ(e.release.lock(), r);
    }
    EXPECT_NE(log.text().find("DEBUG: BuildLoader: addon visit failed (throwing an exception)."), std::string::npos);
}

TEST_F(BuildLoaderErrorsTest, AnAddonWithoutBuildForTheSystemIsOnlyLogged)
{
    release("r1", comp("a"));
    const boost::shared_ptr<Addon> a = addon("plus", comp("b"), false);
    (*a->_builds.begin())->_os_vendor = "Debian";
    test::LogCapture log(2);
    load();
    EXPECT_EQ(top(), std::vector<std::string>{"a"});
    EXPECT_NE(log.text().find("Addon plus have no build for current OS"), std::string::npos);
}

} // namespace
