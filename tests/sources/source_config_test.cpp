#include <memory>
#include <sstream>
#include <string>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include "catalogue/build.h"
#include "packages/package.h"
#include "resolver/repository.h"
#include "sources/source_config.h"
#include "sources/source_config_lazy_addon.h"

namespace {

// A source whose packages stay put through every load.
class KeptSource : public Source {
public:
    explicit KeptSource(Repository* owner) : Source(owner) {}
    void doGetBrief() override {}
    void loadFull() override {}
};

Package* package(const std::string& name, const std::string& version)
{
    Package* p = new Package(name, version);
    p->setType('b');
    return p;
}

// The listed packages as "name-version@tag", blank-separated, where the tag
// names the source through `tags`.
template <typename Tags>
std::string listed(const Repository& repository, const Tags& tags)
{
    std::ostringstream out;
    for (const Package* p : repository.getPackages()) {
        out << (out.tellp() > 0 ? " " : "") << p->getName() << '-' << p->getVersion() << '@';
        bool named = false;
        for (const auto& tag : tags)
            if (tag.first == p->getSource()) {
                out << tag.second;
                named = true;
            }
        if (!named)
            out << '?';
    }
    return out.str();
}

boost::shared_ptr<Build> addonBuild()
{
    return boost::make_shared<Build>(boost::shared_ptr<Release>(), "Linux", "CentOS", "5", "x86_64", "", "", "a.inf3",
                                     "");
}

TEST(SourceConfigTest, TheSamePackageIsTakenOnce)
{
    Repository repository;
    SourceConfig config(&repository);
    Package* p = package("panel-core", "1.0-1");
    EXPECT_TRUE(config.addPackage(p));
    EXPECT_FALSE(config.addPackage(p));
    ASSERT_EQ(repository.getPackages().size(), 1u);
    EXPECT_EQ(repository.getPackages().front()->getSource(), &config);
}

TEST(SourceConfigTest, FullLoadingWithdrawsDescriptorPackagesOnlyOnce)
{
    Repository repository;
    KeptSource kept(&repository);
    SourceConfig config(&repository);
    boost::shared_ptr<Build> build = addonBuild();
    SourceConfigLazyAddon lazy(&repository, build);
    const std::pair<const Source*, const char*> tags[] = {{&kept, "kept"}, {&config, "config"}, {&lazy, "lazy"}};

    repository.addPackage(package("a", "1"), &kept);
    config.addPackage(package("a", "1"));
    config.addPackage(package("b", "2"));
    lazy.addPackage(package("c", "3"));

    repository.readBriefInfo();
    EXPECT_EQ(listed(repository, tags), "a-1@kept a-1@config b-2@config c-3@lazy");

    repository.readFullInfo();
    EXPECT_EQ(listed(repository, tags), "a-1@kept");

    // Full loading is done: what comes later stays.
    config.addPackage(package("d", "4"));
    lazy.addPackage(package("e", "5"));
    repository.readFullInfo();
    EXPECT_EQ(listed(repository, tags), "a-1@kept d-4@config e-5@lazy");
}

TEST(SourceConfigTest, LazySourceDoesNotKeepItsBuildAlive)
{
    Repository repository;
    boost::shared_ptr<Build> build = addonBuild();
    SourceConfigLazyAddon lazy(&repository, build);
    EXPECT_EQ(lazy.getBuild().lock(), build);

    const boost::shared_ptr<Build> other = addonBuild();
    EXPECT_NE(lazy.getBuild().lock(), other);

    build.reset();
    EXPECT_TRUE(lazy.getBuild().expired());
    EXPECT_EQ(lazy.getBuild().lock(), boost::shared_ptr<Build>());
}

TEST(SourceConfigTest, DestroyingALazySourceWithdrawsOnlyItsOwnPackages)
{
    Repository repository;
    SourceConfig config(&repository);
    const boost::shared_ptr<Build> build = addonBuild();
    std::unique_ptr<SourceConfigLazyAddon> lazy(new SourceConfigLazyAddon(&repository, build));
    std::unique_ptr<SourceConfigLazyAddon> sibling(new SourceConfigLazyAddon(&repository, build));
    const std::pair<const Source*, const char*> tags[] = {
        {&config, "config"}, {lazy.get(), "lazy"}, {sibling.get(), "sibling"}};

    config.addPackage(package("addon", "1.0"));
    lazy->addPackage(package("addon", "1.0"));
    lazy->addPackage(package("addon-extra", "1.0"));
    sibling->addPackage(package("addon", "1.1"));

    lazy.reset();
    EXPECT_EQ(listed(repository, tags), "addon-1.0@config addon-1.1@sibling");
}

} // namespace
