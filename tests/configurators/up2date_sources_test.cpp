#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"
#include "configurators/up2date_fixture.h"
#include "support/failure.h"
#include "support/file_size_limit.h"
#include "support/log_capture.h"

namespace {

using test::Up2dateTest;

const char* const sourcesPath = "etc/sysconfig/rhn/sources";
const char* const backupPath = "etc/sysconfig/rhn/sources.qmback";
const char* const header = "\n## This is temporary appended by Quillmate in order to \n"
                           "## specify source of product's packages for up2date.\n";
const char* const original = "up2date default\n# keep me\n";

class Up2dateSources : public Up2dateTest {};

TEST_F(Up2dateSources, BuildAndThirdpartyDirectoriesGetLinesUpdatesNone)
{
    addBuild("panel-8.6", "prod", "updates", "thirdparty");
    addBuild("addon-1.0", "addon");
    root.write(sourcesPath, original);

    test::LogCapture log(1);
    make().doConfigureSystem();
    const std::string block = "yum panel-8.6-dist-rpms http://updates.example.com/prod/dist/\n"
                              "yum panel-8.6-thirdparty-rpms http://updates.example.com/prod/thirdparty/\n"
                              "yum addon-1.0-dist-rpms http://updates.example.com/addon/dist/\n";
    EXPECT_EQ(sources(), original + std::string(header) + block);
    EXPECT_EQ(root.read(backupPath), original);
    EXPECT_NE(log.text().find("add line 'yum addon-1.0-dist-rpms http://updates.example.com/addon/dist/' to "
                              "up2date's sources\n"),
              std::string::npos)
        << log.text();

    configurator->restore();
    EXPECT_EQ(sources(), original);
    EXPECT_FALSE(has(backupPath));
}

TEST_F(Up2dateSources, TheLocationDecidesTheMethodOfEveryLine)
{
    addBuild("r1", "prod", "", "thirdparty");
    const struct {
        const char* location;
        const char* method;
    } cases[] = {
        {"/srv/media/", "dir"},
        {"/", "dir"},
        {"http://updates.example.com/", "yum"},
        {"media/", "yum"},
        {"", "yum"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        ::unlink(root.file(sourcesPath).c_str());
        make(c.location).doConfigureSystem();
        const std::string m = c.method;
        EXPECT_EQ(sources(), std::string(header) + m + " r1-dist-rpms http://updates.example.com/prod/dist/\n" + m +
                                 " r1-thirdparty-rpms http://updates.example.com/prod/thirdparty/\n");
    }
}

// Every file under `root` whose bytes hold `secret`, by path under the root.
std::string holders(const std::string& root, const std::string& secret)
{
    std::string found;
    for (boost::filesystem::recursive_directory_iterator it(root), end; it != end; ++it)
        if (boost::filesystem::is_regular_file(it->path()) &&
            test::TempDir::readFile(it->path().string()).find(secret) != std::string::npos)
            found += it->path().string().substr(root.size()) + " ";
    return found;
}

// A file made for the block holds the password as long as the block is in it:
// restore, or the next run after one cut short, takes the run's lines out, and
// the file with them when nothing else came into it meanwhile.
TEST_F(Up2dateSources, ASourcesFileTheRunMadeLosesTheRunsLinesAtRestore)
{
    const std::string line = "yum r1-dist-rpms http://joe:s3cret@updates.example.com/prod/dist/\n";
    const struct {
        const char* name;
        const char* before; // written in front of the file during the run
        const char* after;  // appended during the run
        bool interrupted;   // restored by the next run's configurator
        const char* left;   // the file after restore, "-" for none
    } cases[] = {
        {"nothing else", "", "", false, "-"},
        {"cut short", "", "", true, "-"},
        {"a line appended", "", "dir local /srv/local\n", false, "dir local /srv/local\n"},
        {"a line in front, cut short", "# mine\n", "", true, "# mine\n"},
        {"a copy of a run's line and blanks", "", "\n  \n", false, "-"},
        {"the same line once more", "", "yum r1-dist-rpms http://joe:s3cret@updates.example.com/prod/dist/",
         false, "yum r1-dist-rpms http://joe:s3cret@updates.example.com/prod/dist/"},
    };
    FileFetcher withPassword("http://joe:s3cret@updates.example.com/products.inf3", target.path());
    const boost::shared_ptr<Build> b = test::loadedBuild("prod/el4.inf3", "", "");
    b->_inf->_release_id = "r1";
    manager.addBuildSources(withPassword, b);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(root.file(sourcesPath).c_str());
        make("http://joe:s3cret@updates.example.com/").doConfigureSystem();
        ASSERT_EQ(sources(), std::string(header) + line);
        root.write(sourcesPath, c.before + sources() + c.after);
        ::chmod(root.file(sourcesPath).c_str(), 0600);

        if (c.interrupted)
            make();
        else
            configurator->restore();
        if (std::string(c.left) == "-") {
            EXPECT_FALSE(has(sourcesPath));
            EXPECT_EQ(holders(root.path(), "s3cret"), "");
        } else {
            EXPECT_EQ(sources(), c.left);
            struct stat st;
            ASSERT_EQ(::stat(root.file(sourcesPath).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0600u);
        }
        EXPECT_FALSE(has("etc/sysconfig/rhn/sources.qmcreated"));
        EXPECT_FALSE(has(backupPath));
        // Restoring once more changes nothing.
        const std::string now = has(sourcesPath) ? sources() : "-";
        make().restore();
        EXPECT_EQ(has(sourcesPath) ? sources() : "-", now);
    }
}

// The lines may carry the source's password: the file is root's alone while
// they are in it, and restore puts back the file's own mode with its content.
TEST_F(Up2dateSources, TheSourcesFileIsRootsAloneWhileItHoldsTheLines)
{
    FileFetcher withPassword("http://joe:s3cret@updates.example.com/products.inf3", target.path());
    const boost::shared_ptr<Build> b = test::loadedBuild("prod/el4.inf3", "", "");
    b->_inf->_release_id = "r1";
    manager.addBuildSources(withPassword, b);
    root.write(sourcesPath, original);
    ::chmod(root.file(sourcesPath).c_str(), 0644);
    struct stat was;
    ASSERT_EQ(::stat(root.file(sourcesPath).c_str(), &was), 0);

    Up2dateConfigurator& c = make("http://joe:s3cret@updates.example.com/");
    c.doConfigureSystem();
    EXPECT_EQ(sources(), original + std::string(header) + "yum r1-dist-rpms http://joe:s3cret@updates.example.com/prod/dist/\n");
    struct stat now;
    ASSERT_EQ(::stat(root.file(sourcesPath).c_str(), &now), 0);
    EXPECT_EQ(now.st_mode & 07777, 0600u);

    c.restore();
    EXPECT_EQ(sources(), original);
    ASSERT_EQ(::stat(root.file(sourcesPath).c_str(), &now), 0);
    EXPECT_EQ(now.st_mode & 07777, 0644u);
    EXPECT_EQ(now.st_ino, was.st_ino);
    EXPECT_FALSE(has(backupPath));
}

TEST_F(Up2dateSources, LinesAlreadyPresentAfterStrippingLeaveTheFileAlone)
{
    addBuild("r1", "prod", "", "thirdparty");
    const std::string content = "  yum r1-dist-rpms http://updates.example.com/prod/dist/\t\n"
                                "yum r1-thirdparty-rpms http://updates.example.com/prod/thirdparty/   ";
    root.write(sourcesPath, content);
    make().doConfigureSystem();
    EXPECT_EQ(sources(), content);
    EXPECT_EQ(root.read(backupPath), content);

    // Only the missing line comes.
    root.write(sourcesPath, "yum r1-dist-rpms http://updates.example.com/prod/dist/\n");
    make().doConfigureSystem();
    EXPECT_EQ(sources(), "yum r1-dist-rpms http://updates.example.com/prod/dist/\n" + std::string(header) +
                             "yum r1-thirdparty-rpms http://updates.example.com/prod/thirdparty/\n");
}

TEST_F(Up2dateSources, TwoSourcesWithTheSameLineAreBothWritten)
{
    addBuild("r1", "prod");
    addBuild("r1", "prod");
    make().doConfigureSystem();
    EXPECT_EQ(sources(), std::string(header) + "yum r1-dist-rpms http://updates.example.com/prod/dist/\n"
                                               "yum r1-dist-rpms http://updates.example.com/prod/dist/\n");
}

TEST_F(Up2dateSources, OtherSourcesGiveNoLine)
{
    addBuild("r1", "prod");
    manager.addAdditionalSource({{"directory", 0, "/srv/extra", "", ""}}, target.path());
    make().doConfigureSystem();
    EXPECT_EQ(sources(), std::string(header) + "yum r1-dist-rpms http://updates.example.com/prod/dist/\n");
}

TEST_F(Up2dateSources, ReconfiguringGivesOneBlockOverAnEarlierFile)
{
    addBuild("r1", "prod");
    root.write(sourcesPath, original);
    Up2dateConfigurator& c = make();
    c.doConfigureSystem();
    addBuild("r2", "addon");
    c.reconfigureSources();
    EXPECT_EQ(sources(), original + std::string(header) +
                             "yum r1-dist-rpms http://updates.example.com/prod/dist/\n"
                             "yum r2-dist-rpms http://updates.example.com/addon/dist/\n");
    c.restore();
    EXPECT_EQ(sources(), original);
    EXPECT_FALSE(has(backupPath));
}

TEST_F(Up2dateSources, ReconfiguringWithoutAnEarlierFileGivesOneBlockAndRestoreRemovesIt)
{
    addBuild("r1", "prod");
    Up2dateConfigurator& c = make();
    c.doConfigureSystem();
    addBuild("r2", "addon");
    c.reconfigureSources();
    EXPECT_EQ(sources(), std::string(header) + "yum r1-dist-rpms http://updates.example.com/prod/dist/\n"
                                               "yum r2-dist-rpms http://updates.example.com/addon/dist/\n");
    c.restore();
    EXPECT_FALSE(has(sourcesPath));
}

TEST_F(Up2dateSources, ABackupLeftByAnInterruptedRunIsPutBackAtConstruction)
{
    root.write(sourcesPath, "changed\n");
    root.write(backupPath, original);
    make();
    EXPECT_EQ(sources(), original);
    EXPECT_FALSE(has(backupPath));
}

// A full disk while the block is appended: configure fails and is never
// restored, so it takes its backup back itself.
TEST_F(Up2dateSources, AnAppendThatFailsLeavesNoBackupAndTheFileAsItWas)
{
    addBuild("r1", "prod");
    // Larger than the script, which is written first and must fit.
    const std::string large = original + std::string(8000, '#') + "\n";
    root.write(sourcesPath, large);
    Up2dateConfigurator& c = make();
    std::string text;
    {
        test::FileSizeLimit full(large.size());
        text = test::failureOf([&] { c.configure(); });
    }
    EXPECT_NE(text.find("Failed to configure the up2date utility."), std::string::npos) << text;
    EXPECT_FALSE(c.configured);
    EXPECT_EQ(sources(), large);
    EXPECT_FALSE(has(backupPath));
}

TEST_F(Up2dateSources, RestoreWithoutABackupChangesNothing)
{
    root.write(sourcesPath, original);
    make().restore();
    EXPECT_EQ(sources(), original);
    EXPECT_FALSE(has(backupPath));
}

TEST_F(Up2dateSources, ALineBreakInAReleaseIdOrLocationIsRefusedNamingIt)
{
    const struct {
        const char* release;
        const char* thirdparty;
        const char* named;
    } cases[] = {
        {"r1\ndir evil-rpms /tmp/evil", "", "\"r1\\x0adir evil-rpms /tmp/evil\""},
        {"r1\r", "", "\"r1\\x0d\""},
        {"r1", "tp\nyum evil-rpms http://evil/",
         "\"http://updates.example.com/prod/tp\\x0ayum evil-rpms http://evil/\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        test::TempDir fresh;
        boost::filesystem::create_directories(fresh.file("etc/sysconfig/rhn"));
        fresh.write(sourcesPath, original);
        SourceManager own(&repository, kinds());
        const boost::shared_ptr<Build> b = test::loadedBuild("prod/el4.inf3", "", c.thirdparty);
        b->_inf->_release_id = c.release;
        own.addBuildSources(fetcher, b);

        Up2dateConfigurator configurator("http://updates.example.com/", &own, &repository, fresh.path());
        configurator.opsys = Opsys("Linux", "RedHat", "el4", "i686", "");
        configurator.tempDirectory = scripts.path();
        error e;
        const std::string text = test::failureOf([&] { configurator.configure(); }, &e);
        EXPECT_EQ(text, "Failed to configure the up2date utility.\n"
                        "A package source of the product for up2date holds a line break: " +
                            std::string(c.named) + "\n");
        EXPECT_EQ(e.getClass(), error::e_repository);
        EXPECT_EQ(fresh.read(sourcesPath), original);
        EXPECT_FALSE(configurator.configured);
    }
}

TEST_F(Up2dateSources, AMissingSourceManagerFailsAsConfigure)
{
    Up2dateConfigurator c("http://updates.example.com/", nullptr, &repository, root.path());
    c.opsys = Opsys("Linux", "RedHat", "el4", "i686", "");
    c.tempDirectory = scripts.path();
    const std::string text = test::failureOf([&] { c.doConfigureSystem(); });
    EXPECT_EQ(text, "Failed to configure the up2date utility.\n"
                    "Try of use NULL pointer: ../common/checked_pointer:19\n");
}

} // namespace
