#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include <boost/filesystem.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "common/error.h"
#include "run/self_upgrade.h"
#include "run/self_upgrade_checked_binary.h"
#include "run/self_upgrade_fixture.h"
#include "run/self_upgrade_record.h"
#include "run/self_upgrade_restart.h"
#include "run/self_upgrade_switch_mark.h"
#include "support/log_capture.h"
#include "system/child_descriptors.h"

namespace {

using ::testing::HasSubstr;

const std::string refusal = std::string("The version ") + SelfUpgrade::ownVersion() +
                            " that was downloaded is not suitable for installation of the product you selected.";

// The mark as a switch leaves it; taken again without it, the process counts
// as one nobody switched to.
class SwitchMarkTest : public test::SelfUpgradeTest {
protected:
    SwitchMarkTest() : log(3) { setArguments({dir.file("running_installer"), "--batch", "--install"}); }
    ~SwitchMarkTest() override
    {
        ::unsetenv(SelfUpgrade::switchMarkVariable);
        SelfUpgrade::takeSwitchMark();
    }

    static void startAsSwitched()
    {
        SelfUpgrade::setSwitchMark(-1);
        SelfUpgrade::takeSwitchMark();
    }

    test::LogCapture log;
};

TEST_F(SwitchMarkTest, TheMarkIsNotedAndLeavesTheEnvironment)
{
    SelfUpgrade::takeSwitchMark();
    EXPECT_FALSE(SelfUpgrade::startedBySwitch());

    SelfUpgrade::setSwitchMark(-1);
    ASSERT_NE(nullptr, std::getenv(SelfUpgrade::switchMarkVariable));
    SelfUpgrade::takeSwitchMark();
    EXPECT_TRUE(SelfUpgrade::startedBySwitch());
    // No child of the run may see it.
    EXPECT_EQ(nullptr, std::getenv(SelfUpgrade::switchMarkVariable));
}

// The installer a switched script runs closes the script's descriptor that the
// mark names, and nothing that took its number since.
TEST_F(SwitchMarkTest, AScriptsDescriptorIsClosedOnlyWhileItIsThatFile)
{
    const std::string script = executable("script", "#!/bin/sh\n");
    const std::string other = dir.write("other", "");
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "another file at its number" : "the script's own");
        const SelfUpgrade::CheckedBinary binary(script);
        const int fd = binary.scriptDescriptor();
        ASSERT_GE(fd, 3);
        SelfUpgrade::setSwitchMark(fd);
        const int kept = ::dup(fd);
        if (replaced) {
            const int file = ::open(other.c_str(), O_RDONLY);
            ASSERT_EQ(fd, ::dup2(file, fd));
            ::close(file);
        }
        SelfUpgrade::takeSwitchMark();
        EXPECT_TRUE(SelfUpgrade::startedBySwitch());
        EXPECT_EQ(replaced, ::fcntl(fd, F_GETFD) >= 0);
        // Back under the object's ownership for its destructor.
        ::dup2(kept, fd);
        ::close(kept);
    }
}

TEST_F(SwitchMarkTest, ASwitchedProcessThatIsStillTooOldFailsInsteadOfSwitching)
{
    TiXmlDocument document;
    document.Parse("<vendors><required_installer version='99.0'/></vendors>");
    startAsSwitched();
    try {
        SelfUpgrade::check_required_QM_version(*document.RootElement());
        ADD_FAILURE() << "no error";
    } catch (const SelfUpgrade::NeedSelfUpgrade&) {
        ADD_FAILURE() << "asked for another switch";
    } catch (const error& e) {
        EXPECT_THAT(e.getText(), HasSubstr(refusal));
    }
    EXPECT_THAT(log.text(), HasSubstr("does not switch again: the catalogue requires 99.0"));

    // A requirement it meets is no failure.
    TiXmlDocument met;
    met.Parse("<vendors><required_installer version='1.0'/></vendors>");
    EXPECT_NO_THROW(SelfUpgrade::check_required_QM_version(*met.RootElement()));
}

TEST_F(SwitchMarkTest, ASwitchedProcessDoesNotSwitchToANewerCachedBinary)
{
    const std::string marker = dir.file("marker");
    putInCache(test::fakeInstaller("99.0", marker));
    startAsSwitched();
    // A switch would replace the process: it is tried in a child of the test.
    EXPECT_EXIT(
        {
            try {
                SelfUpgrade::runFromCacheIfNewer();
            } catch (const error& e) {
                std::_Exit(e.getText().find(refusal) != std::string::npos ? 3 : 4);
            }
            std::_Exit(5);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_FALSE(boost::filesystem::exists(marker));
    // Taken out of the cache, so that no later run switches to it again.
    EXPECT_FALSE(boost::filesystem::exists(cached()));
    EXPECT_FALSE(boost::filesystem::exists(cached() + ".md5sum"));

    // An older one is still cleaned away.
    putInCache(test::fakeInstaller("1.0", marker));
    EXPECT_NO_THROW(SelfUpgrade::runFromCacheIfNewer());
    EXPECT_FALSE(boost::filesystem::exists(cached()));
}

// A binary switched to holds nothing of the switch but its standard streams,
// and carries the mark. (The switch replaces the process: it happens in a
// child of the test.)
TEST_F(SwitchMarkTest, TheNewProgramGetsTheMarkAndNoDescriptorOfTheCheck)
{
    putInCache(test::TempDir::readFile("/bin/sh"));
    const std::string listing = dir.file("listing");
    // ls's own directory descriptor is the lowest free one.
    setArguments({"sh", "-c", "(exec ls -v /proc/self/fd > " + listing + "); echo \"$" +
                                  SelfUpgrade::switchMarkVariable + "\" >> " + listing});
    EXPECT_EXIT(
        {
            test::hideInheritedDescriptors();
            const SelfUpgrade::CheckedBinary binary(cached());
            SelfUpgrade::restartFrom(binary, SelfUpgrade::savedArgumentVector());
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(std::string(test::onlyStandardDescriptors) + "binary\n", test::TempDir::readFile(listing));
}

} // namespace
