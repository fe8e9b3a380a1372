#include <sstream>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "common/error.h"
#include "common/messages.h"
#include "components/component_manager.h"
#include "components/lazy_addon_processor.h"
#include "components/qm_component.h"
#include "components/system_package_lookup.h"
#include "resolver/repository.h"
#include "sources/source_kinds.h"
#include "sources/source_manager.h"
#include "sources/source_manager_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "system/file_fetcher.h"

namespace {

class RecordingLookup : public SystemPackageLookup {
public:
    Package* findSystemPackage(const std::string&) override { return nullptr; }
    void reconfigureSources() override { ++reconfigured; }
    int reconfigured = 0;
};

// Update-server sources that read nothing; making the sources of the build
// "broken.inf3" fails.
SourceKinds kinds()
{
    SourceKinds k;
    k.buildTree = [](Repository* owner, const FileFetcher& f, const boost::shared_ptr<Build>& b) {
        if (b->_config == "broken.inf3") {
            error e(error::e_system, error::r_none, error::s_stable, error::su_maybe);
            e << "no directory";
            throw e;
        }
        return SourceKinds::source_ptr(new test::TreeSource(owner, f, b, 'b'));
    };
    k.buildSection = [](Repository* owner, const FileFetcher& f, const boost::shared_ptr<Build>& b,
                        Package::type_t kind) { return SourceKinds::source_ptr(new test::TreeSource(owner, f, b, kind)); };
    return k;
}

class LazyAddonProcessorTest : public ::testing::Test {
protected:
    LazyAddonProcessorTest()
        : fetcher("http://updates.example.com/products.inf3", target.path()), sources(&repository, kinds())
    {
        Messages::init();
    }

    // A component of the lazily loaded build `build` (null: of no add-on) with `request`.
    void component(const boost::shared_ptr<Build>& build, int request)
    {
        boost::shared_ptr<QmComponent> c = boost::make_shared<QmComponent>(
            build ? build : plain, "c" + std::to_string(manager.components.size()), "", "",
            std::vector<KeyPackageSection>());
        c->lazyAddonBuild = build;
        c->request = request;
        manager.components.push_back(c);
        manager.nodes.push_back(c);
    }

    void run(SystemPackageLookup* configurator)
    {
        LazyAddonProcessor processor(fetcher, sources, configurator);
        manager.accept(processor);
        processor.finish();
    }

    std::string held() const
    {
        std::string out;
        for (const boost::shared_ptr<Source>& s : sources.getSources()) {
            std::ostringstream one;
            one << *s;
            out += (out.empty() ? "" : " ") + one.str();
        }
        return out;
    }

    test::TempDir target;
    Repository repository;
    FileFetcher fetcher;
    SourceManager sources;
    ComponentManager manager;
    boost::shared_ptr<Build> plain = test::loadedBuild("plain.inf3");
    boost::shared_ptr<Build> first = test::loadedBuild("first.inf3");
    boost::shared_ptr<Build> second = test::loadedBuild("second.inf3");
};

const int install = QmCompNode::REQ_INSTALL;
const int leave = QmCompNode::REQ_LEAVE;
const int removal = QmCompNode::REQ_REMOVE;

TEST_F(LazyAddonProcessorTest, SwitchesTheSourcesOfLazyBuildsByTheirRequests)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int> > components; // build ("" none) and request
        std::vector<std::string> activeBefore;
        std::string heldAfter;
        int reconfigured;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"no lazy component", {{"", install}}, {"plain"}, "Tree_b_plain.inf3", 0, {}},
        {"wanted and not served", {{"first", leave}, {"first", install}}, {}, "Tree_b_first.inf3", 1,
         {"DEBUG: activating repositories from build for Linux CentOS 5 x86_64 (first.inf3)."}},
        {"wanted and served", {{"first", install}}, {"first"}, "Tree_b_first.inf3", 0, {}},
        {"served, only left or removed", {{"first", leave}, {"first", removal}}, {"plain", "first"},
         "Tree_b_plain.inf3", 1, {"DEBUG: deactivating repositories from build for Linux CentOS 5 x86_64 (first.inf3)."}},
        {"two builds change", {{"first", install}, {"second", leave}}, {"second"}, "Tree_b_first.inf3", 1,
         {"activating repositories from build for Linux CentOS 5 x86_64 (first.inf3)",
          "deactivating repositories from build for Linux CentOS 5 x86_64 (second.inf3)"}},
        // A build served but met by no component is not the processor's business.
        {"served and never met", {{"", leave}}, {"first"}, "Tree_b_first.inf3", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager.nodes.clear();
        manager.components.clear();
        for (const boost::shared_ptr<Build>& b : {plain, first, second})
            sources.dropSource(b);
        for (const std::string& b : c.activeBefore)
            sources.addBuildSources(fetcher, b == "plain" ? plain : b == "first" ? first : second);
        for (const auto& entry : c.components)
            component(entry.first.empty() ? boost::shared_ptr<Build>()
                                          : entry.first == "first" ? first : second,
                      entry.second);
        RecordingLookup lookup;
        test::LogCapture log(3);
        run(&lookup);
        EXPECT_EQ(held(), c.heldAfter);
        EXPECT_EQ(lookup.reconfigured, c.reconfigured);
        for (const std::string& line : c.lines)
            EXPECT_NE(log.text().find(line), std::string::npos) << line;
        EXPECT_EQ(log.text().find("reconfiguring sources") != std::string::npos, c.reconfigured == 1);
        if (c.lines.empty()) {
            EXPECT_EQ(log.text().find("activating"), std::string::npos);
        }
    }
}

TEST_F(LazyAddonProcessorTest, WithoutConfiguratorTheSourcesStillChange)
{
    component(first, install);
    test::LogCapture log(3);
    run(nullptr);
    EXPECT_EQ(held(), "Tree_b_first.inf3");
    EXPECT_EQ(log.text().find("dynamic components selection was changed"), std::string::npos);
}

TEST_F(LazyAddonProcessorTest, NothingChangesWithoutFinishAndFailuresReachTheCaller)
{
    component(first, install);
    {
        LazyAddonProcessor processor(fetcher, sources, nullptr);
        manager.accept(processor);
    }
    EXPECT_EQ(held(), "");

    boost::shared_ptr<Build> broken = test::loadedBuild("broken.inf3");
    component(broken, install);
    RecordingLookup lookup;
    LazyAddonProcessor processor(fetcher, sources, &lookup);
    manager.accept(processor);
    try {
        processor.finish();
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_EQ(e.getText().find("no directory") != std::string::npos, true) << e.getText();
    }
    // The failure ends the work before the reconfiguration.
    EXPECT_EQ(lookup.reconfigured, 0);
}

TEST_F(LazyAddonProcessorTest, AComponentWhoseBuildIsGoneIsIgnored)
{
    {
        boost::shared_ptr<Build> gone = test::loadedBuild("gone.inf3");
        component(gone, install);
        // The component keeps its own build alive; only the lazy link may expire.
        manager.components.back()->build = plain;
    }
    RecordingLookup lookup;
    run(&lookup);
    EXPECT_EQ(held(), "");
    EXPECT_EQ(lookup.reconfigured, 0);
}

} // namespace
