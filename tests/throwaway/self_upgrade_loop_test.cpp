// The self-upgrade switch over the demo catalogue in a throwaway root, with
// offered installers that answer the version probe as newer than they are: a
// build whose answer and compiled-in version disagree, and a script that runs
// the old build. Each run switches once and then fails; none restarts for ever.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include <boost/filesystem.hpp>

#include "common/build_info.h"
#include "support/apt_root_reason.h"
#include "support/demo_root_setup.h"
#include "support/text_lines.h"
#include "support/throwaway_root.h"
#include "system/child_descriptors.h"
#include "throwaway/installer_binds.h"

namespace {

using test::ThrowawayRoot;
using test::catalogueInside;
using test::contains;

const std::string refusal = std::string("The version ") + build::version +
                            " that was downloaded is not suitable for installation of the product you selected.";
const std::string wayOn = "That installer was removed from the cache /var/cache/brimcore_installer. To go on without "
                          "upgrading Brimcore Installer, run it again with the option --disable-self-upgrade.";

// Each run of an offered installer adds a line to /tmp/switches.
const char* const reportsNewerBuild = "#!/bin/bash\n"
                                      "if [ \"$1\" = --print-version-of-this-binary ]; then echo 99.0; exit 0; fi\n"
                                      "echo switched >> /tmp/switches\n"
                                      "exec -a \"$(readlink -f \"$0\")\" /opt/brimcore-build/brimcore_installer \"$@\"\n";
const char* const runsTheOldBuild = "#!/bin/sh\n"
                                    "if [ \"$1\" = --print-version-of-this-binary ]; then echo 99.0; exit 0; fi\n"
                                    "echo switched >> /tmp/switches\n"
                                    "exec /opt/brimcore-build/brimcore_installer \"$@\"\n";

struct Ended {
    int status = -1;
    std::string output;
    int switches = 0;
    // The end of the output, enough to tell a loop's restarts.
    std::string last() const { return output.size() > 3000 ? output.substr(output.size() - 3000) : output; }
};

class SelfUpgradeLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string unavailable = test::aptRootUnavailableReason();
        if (!unavailable.empty())
            GTEST_SKIP() << unavailable;
        ASSERT_TRUE(boost::filesystem::exists(std::string(DEMO_CATALOGUE) + "/products.inf3"))
            << "the build makes the demo catalogue (target demo_catalogue)";
        leakOptions = test::installerBinds(root);
        root.bind(DEMO_CATALOGUE, test::builtCatalogueInside);
        const ThrowawayRoot::Result made = root.command(test::demoRootSetUp(true));
        ASSERT_EQ(0, made.status) << made.output;
    }

    // Puts `script` beside the catalogue and has the product list require
    // installer 99.0, which it offers.
    void offer(const std::string& script)
    {
        const std::string directory = catalogueInside + std::string("/Brimcore_Installer");
        const std::string commands = "mkdir -p " + directory + " && cat > " + directory + "/offered <<'END'\n" +
                                     script + "END\nchmod 755 " + directory + "/offered && sum=$(md5sum " +
                                     directory + "/offered | cut -d' ' -f1) && sed -i \"s|<vendors>|<vendors>"
                                     "<required_installer version='99.0' binary_name='offered' md5='$sum'/>|\" " +
                                     catalogueInside + "/products.inf3";
        const ThrowawayRoot::Result done = root.command(commands);
        ASSERT_EQ(0, done.status) << done.output;
    }

    // Runs the installer with `arguments`, for at most a minute: a loop
    // would go on until then.
    Ended installer(const std::string& arguments)
    {
        const std::string environment = "APT_CONFIG=/srv/apt-no-retries.conf " + leakOptions;
        const std::string program = test::installerInside + std::string("/brimcore_installer ");
        // A status query stops the status server a batch run leaves behind; with
        // the switch off, it runs nothing from the cache.
        const std::string run = "rm -f /tmp/switches; cd /root && " + environment + "timeout 60 " + program + arguments +
                                " > /tmp/run.out 2>&1; status=$?; " + environment + program +
                                "--disable-self-upgrade --query-status >/dev/null 2>&1; cat /tmp/run.out; exit $status";
        const ThrowawayRoot::Result result = root.command(run, 200);
        Ended outcome;
        outcome.status = result.status;
        outcome.output = result.output;
        outcome.switches =
            static_cast<int>(test::lines(root.command("cat /tmp/switches 2>/dev/null").output).size());
        return outcome;
    }

    std::string installedPackages()
    {
        return root.command("dpkg-query -W -f='${db:Status-Abbrev}${Package}\\n' 'plumwick-*' 2>/dev/null | "
                            "sed -n 's/^ii *//p'")
            .output;
    }

    ThrowawayRoot root;
    std::string leakOptions;
};

const std::string installTypical = std::string("--source ") + catalogueInside +
                                   "/ --select-product-id plumwick --select-release-id plumwick-1.0 "
                                   "--installation-type typical";

TEST_F(SelfUpgradeLoop, ABatchRunSwitchesOnceAndFailsWhenTheOfferedInstallerIsStillTooOld)
{
    const struct {
        const char* what;
        const char* script;
    } cases[] = {
        // Switched to, it finds itself too old for the catalogue.
        {"a build that reports a newer version", reportsNewerBuild},
        // The old build it runs finds the script, newer, in the cache.
        {"a script that runs the old build", runsTheOldBuild},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(0, root.command("rm -rf /var/cache/brimcore_installer /tmp/quillmate3.log " +
                                  std::string(catalogueInside) + " && " + test::demoRootSetUp(true))
                         .status);
        offer(c.script);
        const Ended run = installer(installTypical);
        EXPECT_EQ(1, run.status) << run.last();
        EXPECT_EQ(1, run.switches) << run.last();
        EXPECT_TRUE(contains(run.output, refusal + "\n" + wayOn)) << run.last();
        EXPECT_EQ("", installedPackages());
        // The operator is sent to the log: the refusal is there.
        const std::string log = root.command("cat /tmp/quillmate3.log").output;
        EXPECT_TRUE(contains(log, refusal)) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);

        // The binary found unfit left the cache: a status query neither
        // switches nor fails.
        const Ended query = installer("--query-status");
        EXPECT_EQ(0, query.status) << query.last();
        EXPECT_EQ(0, query.switches) << query.last();
        EXPECT_FALSE(contains(query.output, refusal)) << query.last();
    }

    // In XML the refusal is the error answer; the status query after it answers as usual.
    ASSERT_EQ(0, root.command("rm -rf /var/cache/brimcore_installer").status);
    const Ended xml = installer("--enable-xml-output --no-daemon " + installTypical);
    EXPECT_EQ(1, xml.switches) << xml.last();
    EXPECT_TRUE(contains(xml.output, "status=\"error\" error_message=\"")) << xml.last();
    EXPECT_TRUE(contains(xml.output, "--disable-self-upgrade")) << xml.last();
    const Ended status = installer("--enable-xml-output --query-status");
    EXPECT_EQ(0, status.switches) << status.last();
    EXPECT_TRUE(contains(status.output, "<quillmate status=\"query_ok\"")) << status.last();

    // The way on the refusal names: the same request without the upgrade.
    const Ended without = installer("--disable-self-upgrade " + installTypical);
    EXPECT_EQ(0, without.status) << without.last();
    EXPECT_EQ(0, without.switches) << without.last();
    EXPECT_EQ("plumwick-core\nplumwick-web\n", installedPackages());
}

// After a switch at start-up, the product's action holds its standard streams
// and nothing else: not the switched script, nor what the installer inherited.
TEST_F(SelfUpgradeLoop, AnActionAfterASwitchSeesOnlyItsStandardDescriptors)
{
    // The download puts the offered build into the cache, and the switched
    // run, refused, takes it out again; put back where the log says it was,
    // and without the requirement, the next run switches to it at its start
    // and installs.
    offer(reportsNewerBuild);
    installer(installTypical);
    const std::string log = root.command("cat /tmp/quillmate3.log").output;
    std::smatch removed;
    ASSERT_TRUE(std::regex_search(log, removed, std::regex("removed (/var/cache/brimcore_installer/[^ ]+) from the cache")))
        << log;
    const std::string cached = removed[1];
    ASSERT_EQ(0, root.command("cp " + std::string(catalogueInside) + "/Brimcore_Installer/offered " + cached +
                              " && md5sum " + cached + " > " + cached + ".md5sum")
                     .status);
    // ls lists its own table from a subshell of the action's shell: a
    // redirection in the shell itself would leave the shell's saved copies.
    const std::string listing =
        "sed -i 's|<required_installer [^>]*/>||' " + std::string(catalogueInside) + "/products.inf3 && "
        "sed -i 's|echo .post base 1.0.|(exec ls -v /proc/self/fd \\&gt; /tmp/action-fds); "
        "(exec ls -l /proc/self/fd \\&gt; /tmp/action-fds-long); &|' " +
        catalogueInside + "/plumwick/debian12-1.0.inf3";
    ASSERT_EQ(0, root.command(listing).status);

    const Ended run = installer(installTypical);
    EXPECT_EQ(0, run.status) << run.last();
    EXPECT_EQ(1, run.switches) << run.last();
    EXPECT_EQ(test::onlyStandardDescriptors, root.command("cat /tmp/action-fds").output)
        << root.command("cat /tmp/action-fds-long").output;
}

} // namespace
