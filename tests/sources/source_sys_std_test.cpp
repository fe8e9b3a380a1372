#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include "catalogue/build.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/error.h"
#include "common/messages.h"
#include "packages/dependency.h"
#include "packages/package.h"
#include "resolver/repository.h"
#include "sources/component_packages.h"
#include "sources/source_sys_std.h"
#include "sources/std_version_test.h"
#include "support/failure.h"
#include "support/log_capture.h"

namespace {

// A component tree of plain records: each component is a build of a product
// and the packages its descriptor names. The tree owns those packages; the
// source adds copies of its own.
class FakeTree : public ComponentPackages {
public:
    void add(const std::string& product, const std::vector<std::pair<const char*, const char*> >& packages)
    {
        Component c;
        // No product: a build outside any release.
        boost::shared_ptr<Release> release;
        if (!product.empty()) {
            boost::shared_ptr<Product> p = boost::make_shared<Product>();
            p->_id = product;
            release = boost::make_shared<Release>(p, product + "-r", product, "1.0", "0");
        }
        c.build = boost::make_shared<Build>(release, "Linux", "CentOS", "5", "x86_64", "", "", "b.inf3", "");
        for (const auto& nameVersion : packages) {
            owned.emplace_back(new Package(nameVersion.first, nameVersion.second));
            c.packages.push_back(owned.back().get());
        }
        components.push_back(c);
    }
    void forEachComponent(const Visit& visit) const override
    {
        ++walks;
        for (const Component& c : components)
            visit(*c.build, c.packages);
    }

    std::vector<std::unique_ptr<Package> > owned;
    mutable int walks = 0;

private:
    struct Component {
        boost::shared_ptr<Build> build;
        cpkgs_t packages;
    };
    std::vector<Component> components;
};

// "name-version.arch type provides" of each listed package, blank-separated.
std::string installed(const Repository& repository, const Source& source)
{
    std::ostringstream out;
    for (const Package* p : repository.getPackages()) {
        out << (out.tellp() > 0 ? " " : "") << *p << ' ' << char(p->getType());
        if (p->getSource() != &source)
            out << " other-source";
        for (unsigned i = 0; p->getProvide(i); ++i) {
            out << " [";
            p->getProvide(i)->print(out);
            out << ']';
        }
    }
    return out.str();
}

class SourceSysStdTest : public ::testing::Test {
protected:
    SourceSysStdTest() { Messages::init(); }

    test::StdVersionFiles files;
    Repository repository;
};

TEST_F(SourceSysStdTest, InstalledVersionCoversLowerAndEqualPackagesOfStandardProducts)
{
    files.writeOrvane("10.4.4 w2 w3 45\n");
    files.writeLumbrel("4.5.0 build 7\n");
    FakeTree tree;
    tree.add("orvane", {{"panel-core", "10.4.4-45"}, {"panel-web", "10.3.1-1"}, {"panel-next", "10.4.5-1"},
                        {"panel-build", "10.4.4-46"}});
    tree.add("vav", {{"vav-tool", "1.0-1"}});
    tree.add("lumbrel", {{"builder", "4.5.0"}, {"builder-new", "4.5.1"}});
    tree.owned[0]->setArch("x86_64");

    SourceSysStd source(&repository, &tree);
    repository.readBriefInfo();

    EXPECT_EQ(installed(repository, source),
              "panel-core-10.4.4-45.x86_64 s [panel-core = 10.4.4-45] "
              "panel-web-10.3.1-1.noarch s [panel-web = 10.3.1-1] "
              "builder-4.5.0.noarch s [builder = 4.5.0]");
    EXPECT_EQ(tree.walks, 1);
    EXPECT_TRUE(source.isBriefLoaded());
}

TEST_F(SourceSysStdTest, NothingIsInstalledWithoutVersionFiles)
{
    FakeTree tree;
    tree.add("orvane", {{"panel-core", "1.0-1"}});
    tree.add("lumbrel", {{"builder", "1.0"}});
    SourceSysStd source(&repository, &tree);
    source.ensureFull();
    EXPECT_EQ(installed(repository, source), "");
    EXPECT_TRUE(source.isFullLoaded());
}

TEST_F(SourceSysStdTest, BrokenPanelFileStopsTheBriefLoading)
{
    files.writeOrvane("10.4.4 w2\n");
    FakeTree tree;
    tree.add("orvane", {{"panel-core", "1.0-1"}});
    SourceSysStd source(&repository, &tree);
    EXPECT_EQ(test::failureOf([&] { source.ensureBrief(); }),
              "Error in product description file " + files.orvane() + ".\n");
    EXPECT_FALSE(source.isBriefLoaded());
}

TEST_F(SourceSysStdTest, BuildOutsideAReleaseIsAnInternalError)
{
    files.writeOrvane("10.4.4 w2 w3 45\n");
    FakeTree tree;
    tree.add("", {{"stray", "1.0-1"}});
    SourceSysStd source(&repository, &tree);
    error raised;
    test::failureOf([&] { source.ensureBrief(); }, &raised);
    EXPECT_EQ(raised.getClass(), error::e_internal);
    EXPECT_EQ(repository.getPackages().size(), 0u);
}

TEST_F(SourceSysStdTest, WithoutAComponentTreeNothingIsWalked)
{
    files.writeOrvane("10.4.4 w2 w3 45\n");
    SourceSysStd source(&repository, nullptr);
    test::LogCapture log(2);
    error raised;
    EXPECT_EQ(test::failureOf([&] { source.ensureBrief(); }, &raised),
              "Internal error in SourceSysStd, line 36: ComponentManager object is missing.\n");
    EXPECT_EQ(raised.getClass(), error::e_internal);
    EXPECT_EQ(raised.getReportCode(), error::r_none);
    EXPECT_EQ(raised.getState(), error::s_stable);
    EXPECT_EQ(raised.getSupport(), error::su_need);
    EXPECT_EQ(log.text(), "Checking for installed standard packages\n");
    EXPECT_FALSE(source.isBriefLoaded());
    EXPECT_TRUE(repository.getPackages().empty());
}

} // namespace
