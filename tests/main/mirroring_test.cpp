#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/messages.h"
#include "common/options.h"
#include "main/mirroring_run.h"
#include "run/error_report.h"
#include "sources/mirror_fixture.h"
#include "support/failure.h"
#include "support/installer_run.h"

namespace {

class MirroringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::InstallerRun::available())
            GTEST_SKIP() << "needs a private mount namespace (root)";
        Messages::setLocale("en_US");
        // The run must reach the test's server on the loopback.
        installer.privateNetwork = false;
    }

    test::InstallerRun installer;
    const std::string english = "LC_ALL=C";
};

TEST_F(MirroringTest, ALocalSourceIsRefusedBeforeAnyDownload)
{
    const auto result =
        installer.run("--source /var/mirror --select-release-id R --mirror-os build.inf3 --target /tmp/m", english);
    EXPECT_NE(result.status, 0);
    const std::string deprecated = Messages::getMessage("mirroring_mode_is_deprecated");
    const std::string refused = Messages::getMessage("err_mirr_src");
    // The console shows both; the log keeps their order.
    EXPECT_NE(result.err.find(deprecated), std::string::npos) << result.err;
    EXPECT_NE(result.out.find(refused), std::string::npos) << result.out;
    const std::string log = installer.readTmp("quillmate3.log");
    ASSERT_NE(log.find(deprecated), std::string::npos) << log;
    EXPECT_GT(log.find("Error: " + refused), log.find(deprecated)) << log;
    EXPECT_EQ(log.find("FileFetcher"), std::string::npos) << log;
    EXPECT_EQ(result.out.find("internal error"), std::string::npos) << result.out;
    EXPECT_FALSE(std::filesystem::exists(installer.tmpFile("m")));
}

void buildWithLocalSource(Options& options)
{
    options.source = SourceUrl("/var/mirror");
}

// In this process: a report of the mode's failure names its source, also when
// the source is the reason.
TEST(MirroringRun, TheErrorReportNamesTheSource)
{
    Messages::setLocale("en_US");
    ErrorReport::setSourceUrl("");
    Options::reset();
    Options::setBuilder(buildWithLocalSource);
    const std::string failure = test::failureOf([] { runMirroring(); });
    Options::setBuilder(nullptr);
    Options::reset();
    EXPECT_EQ(failure, Messages::getMessage("err_mirr_src") + "\n");
    EXPECT_EQ(ErrorReport::sourceUrl(), SourceUrl("/var/mirror").text());
    ErrorReport::setSourceUrl("");
}

TEST_F(MirroringTest, TheBinaryMirrorsTheChosenBuildFromTheServer)
{
    test::MirrorTree t;
    test::writeCatalogue(t);
    test::writeBuilds(t);
    const auto result = installer.run("--source http://127.0.0.1:" + std::to_string(t.server.port()) +
                                          "/ --select-release-id R --mirror-os build.inf3 --target /tmp/mirror",
                                      english);
    EXPECT_EQ(result.status, 0) << result.out << result.err;

    std::map<std::string, std::string> expected = test::MirrorTree::files(t.tree());
    for (auto it = expected.begin(); it != expected.end();)
        it = it->first.compare(0, 9, "panel/c6/") == 0 ? expected.erase(it) : std::next(it);
    EXPECT_EQ(test::MirrorTree::files(installer.tmpFile("mirror")), expected);

    // An unknown build is a plain user error, after the catalogue only.
    const auto unknown = installer.run("--source " + t.server.base() +
                                           " --select-release-id R --mirror-os nosuch.inf3 --target /tmp/other",
                                       english);
    EXPECT_NE(unknown.status, 0);
    EXPECT_NE(unknown.out.find("You specified a product build, which is not available."), std::string::npos)
        << unknown.out;
    EXPECT_FALSE(std::filesystem::exists(installer.tmpFile("other/panel/c5")));
}

} // namespace
