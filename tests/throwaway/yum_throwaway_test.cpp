// The yum configurator against a real package manager in a throwaway root:
// dnf plays yum there, with a toy system repository.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <boost/shared_ptr.hpp>

#include "common/error.h"
#include "common/messages.h"
#include "configurators/yum_configurator.h"
#include "packages/package.h"
#include "resolver/repository.h"
#include "sources/source_manager.h"
#include "sources/source_manager_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/throwaway_root.h"
#include "system/file_fetcher.h"
#include "throwaway/yum_root_fixture.h"

namespace {

using test::ThrowawayRoot;

const char* const repoFile = "/etc/yum.repos.d/quillmate-sources.repo";

SourceKinds treeKinds()
{
    SourceKinds k;
    k.buildTree = [](Repository* owner, const FileFetcher& f, const boost::shared_ptr<Build>& b) {
        return SourceKinds::source_ptr(new test::TreeSource(owner, f, b, 'b'));
    };
    k.buildSection = [](Repository* owner, const FileFetcher& f, const boost::shared_ptr<Build>& b,
                        Package::type_t kind) {
        return SourceKinds::source_ptr(new test::TreeSource(owner, f, b, kind));
    };
    return k;
}

// The configurator of the running root over one product build with a
// thirdparty directory, on the update server and in a local tree.
struct ProductRun {
    ProductRun()
        : fetcher("http://updates.example.com/products.inf3", target.path()),
          localFetcher("/srv/prod/products.inf3", target.path()), sources(&repository, treeKinds()),
          yum("http://updates.example.com/", &sources, &repository)
    {
        Messages::init();
        const boost::shared_ptr<Build> build = test::loadedBuild("prod/centos5.inf3", "updates", "thirdparty");
        build->_inf->_release_id = "toy-1";
        sources.addBuildSources(fetcher, build);
        const boost::shared_ptr<Build> local = test::loadedBuild("tree/centos5.inf3");
        local->_inf->_release_id = "toy-2";
        sources.addBuildSources(localFetcher, local);
    }

    test::TempDir target;
    Repository repository;
    FileFetcher fetcher;
    FileFetcher localFetcher;
    SourceManager sources;
    YumConfigurator yum;
};

class YumThrowawayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ThrowawayRoot::unavailableReason().empty())
            GTEST_SKIP() << ThrowawayRoot::unavailableReason();
        ASSERT_EQ(0, test::prepareYumRoot(root));
    }

    // Runs `body` on a fresh configurator inside the root; its log (level 3)
    // follows what the body wrote.
    std::string inside(const std::function<void(YumConfigurator&, std::string&)>& body)
    {
        const ThrowawayRoot::Result result = root.run(
            [&body](std::string& out) {
                test::LogCapture log(3);
                ProductRun run;
                body(run.yum, out);
                out += "--- log\n" + log.text();
                return 0;
            },
            240);
        EXPECT_EQ(0, result.status) << result.output;
        return result.output;
    }

    ThrowawayRoot root;
};

TEST_F(YumThrowawayTest, ConfigureInstallsThePluginOnceWritesTheFilesAndRestoreTakesTheFileAway)
{
    std::string output = inside([](YumConfigurator& yum, std::string&) { yum.doConfigureSystem(); });
    EXPECT_EQ(output.find("already installed"), std::string::npos) << output;
    EXPECT_EQ("yum-priorities-1.1-1.noarch\n", root.command("rpm -q yum-priorities").output);
    EXPECT_EQ("\n"
              "## This is temporary appended by Brimcore from Dravik for \n"
              "## specify source of product's packages for yum.\n"
              "[toy-1-dist]\nname=Brimcore product toy-1 dist\nbaseurl=http://updates.example.com/prod/dist/\n"
              "enabled=0\ngpgcheck=0\n\n"
              "[toy-1-thirdparty]\nname=Brimcore product toy-1 thirdparty\n"
              "baseurl=http://updates.example.com/prod/thirdparty/\nenabled=0\ngpgcheck=0\n\n"
              "[toy-2-dist]\nname=Brimcore product toy-2 dist\nbaseurl=file:///srv/prod/tree/dist/\n"
              "enabled=0\ngpgcheck=0\n\n",
              root.command(std::string("cat ") + repoFile).output);
    EXPECT_EQ("700 #!/usr/bin/python\n",
              root.command("stat -c '%a ' /usr/local/hqt/bin/yum_install | tr -d '\\n'; "
                           "head -1 /usr/local/hqt/bin/yum_install").output);
    // yum reads the file, and keeps the product's repositories off.
    EXPECT_EQ(0, root.command("yum -q repolist --disabled 2>&1 | grep -q toy-1-thirdparty").status)
        << root.command("yum repolist --all 2>&1").output;

    output = inside([](YumConfigurator& yum, std::string&) {
        yum.doConfigureSystem();
        yum.restore();
    });
    EXPECT_NE(output.find("Yum priorities plugin is already installed\n"), std::string::npos) << output;
    EXPECT_EQ(1, root.command(std::string("test -e ") + repoFile).status);
    EXPECT_EQ(0, root.command("test -x /usr/local/hqt/bin/yum_install").status) << "the helper stays";
}

TEST_F(YumThrowawayTest, YumInfoAnswersWhatTheRepositoriesOffer)
{
    ASSERT_EQ(0, root.command(std::string("rpm -i ") + test::yumSystemRepository + "/toy-web-1.0-1.noarch.rpm").status);
    const std::string output = inside([](YumConfigurator& yum, std::string& out) {
        for (const char* name : {"toy-web", "yum-priorities", "no-such", "$(touch /tmp/pwned)", "a\nb"}) {
            std::unique_ptr<Package> found(yum.lookupPackage(name));
            out += std::string(name) + ": " + (found ? found->getVersion().toString() : "none") + "\n";
        }
    });
    // Installed 1.0-1 is listed before the available 1.1-2: the last counts.
    EXPECT_EQ(output.substr(0, output.find("--- log")), "toy-web: 1.1-2\n"
                                                        "yum-priorities: 1.1-1\n"
                                                        "no-such: none\n"
                                                        "$(touch /tmp/pwned): none\n"
                                                        "a\nb: none\n");
    EXPECT_EQ(1, root.command("test -e /tmp/pwned").status);
}

} // namespace
