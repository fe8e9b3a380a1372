#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/shared_ptr.hpp>

#include "common/error.h"
#include "common/messages.h"
#include "common/tee_log.h"
#include "configurators/zypper_configurator.h"
#include "configurators/zypper_product_files.h"
#include "configurators/zypper_repo_file.h"
#include "configurators/zypper_root_fixture.h"
#include "resolver/fixture_source.h"
#include "resolver/repository.h"
#include "sources/source_manager.h"
#include "sources/source_manager_fixture.h"
#include "sources/system_reader_env.h"
#include "support/failure.h"
#include "support/log_capture.h"
#include "support/option_like_names.h"
#include "support/temp_dir.h"
#include "system/file_fetcher.h"

namespace {

const std::string standIns = BRIM_ZYPPER_STAND_IN_DIR;

// A ZypperConfigurator over update-server sources of kinds 'b', 'u' and 't',
// the zypper stand-in first on PATH recording its calls, the vendor file in a
// temporary directory.
class ZypperConfiguratorTest : public ::testing::Test {
protected:
    ZypperConfiguratorTest()
        : path("PATH", standIns + ":" + std::getenv("PATH")), recordDir("BRIM_STAND_IN_DIR", record.path()),
          reposDir("BRIM_STAND_IN_REPOS_DIR", repos.path()),
          fetcher("http://updates.example.com/products.inf3", target.path()), manager(&env.repository, kinds()),
          updates(true)
    {
        Messages::init();
        errorreport::takeBuffer();
    }

    static SourceKinds kinds() { return test::treeSourceKinds(); }

    // A build of release `release` whose descriptor lies in `dir`, with an
    // updates and a thirdparty directory when named.
    boost::shared_ptr<Build> addBuild(const std::string& release, const std::string& dir,
                                      const std::string& updatesDir = "", const std::string& thirdpartyDir = "")
    {
        const boost::shared_ptr<Build> b = test::loadedBuild(dir + "/suse.inf3", updatesDir, thirdpartyDir);
        b->_inf->_release_id = release;
        manager.addBuildSources(fetcher, b);
        return b;
    }

    ZypperConfigurator& make()
    {
        configurator.reset(new ZypperConfigurator("http://updates.example.com/", &manager, &env.repository));
        configurator->vendorFile = vendor.file("etc/zypp/vendors.d/brimcore.vendor");
        configurator->reposDir = repos.path();
        configurator->credentialsDir = vendor.file("etc/zypp/credentials.d");
        return *configurator;
    }

    // The status of the Nth zypper call (1, 2, ...).
    void status(int call, int code) const
    {
        record.write("zypper-" + std::to_string(call) + ".status", std::to_string(code));
    }
    std::string calls() const { return record.read("calls"); }
    void forgetCalls() const { ::unlink(record.file("calls").c_str()); }
    std::vector<std::string> ids() const
    {
        std::vector<std::string> out;
        for (const auto& repo : configurator->repos)
            out.push_back(repo->id);
        return out;
    }

    test::TempDir record;
    test::TempDir target;
    test::TempDir vendor;
    test::TempDir repos;
    test::ScopedEnv path;
    test::ScopedEnv recordDir;
    test::ScopedEnv reposDir;
    test::SystemReaderEnv env;
    FileFetcher fetcher;
    SourceManager manager;
    test::UpdatesInUse updates;
    std::unique_ptr<ZypperConfigurator> configurator;
};

const char* const base = "http://updates.example.com/";

TEST_F(ZypperConfiguratorTest, ConfigureAddsBuildAndThirdpartyDirectoriesAndWritesTheVendorFile)
{
    addBuild("R1", "suse/1", "updates", "thirdparty");
    addBuild("R2", "suse/2");
    make().configure();

    EXPECT_EQ(calls(), "zypper [addrepo] [-t] [rpm-md] [" + std::string(base) + "suse/1/dist/] [R1-dist]\n"
                       "zypper [addrepo] [-t] [rpm-md] [" + base + "suse/1/thirdparty/] [R1-thirdparty]\n"
                       "zypper [addrepo] [-t] [rpm-md] [" + base + "suse/2/dist/] [R2-dist]\n");
    EXPECT_EQ(ids(), (std::vector<std::string>{"R1-dist", "R1-thirdparty", "R2-dist"}));
    EXPECT_EQ(vendor.read("etc/zypp/vendors.d/brimcore.vendor"), "[main]\nvendors = brimcore,dravik\n");
    struct stat st;
    ASSERT_EQ(::stat(configurator->vendorFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);

    // Restore removes them; the vendor file stays.
    forgetCalls();
    configurator->restoreIfConfigured();
    EXPECT_EQ(calls(), "zypper [removerepo] [R1-dist]\nzypper [removerepo] [R1-thirdparty]\n"
                       "zypper [removerepo] [R2-dist]\n");
    EXPECT_TRUE(configurator->repos.empty());
    EXPECT_TRUE(boost::filesystem::exists(configurator->vendorFile));
}

TEST_F(ZypperConfiguratorTest, AVendorFileThatCannotBeWrittenIsLoggedAndThePassGoesOn)
{
    addBuild("R1", "suse/1");
    make();
    // A directory stands where the file would go: the new file cannot replace it.
    boost::filesystem::create_directories(configurator->vendorFile);
    test::LogCapture log(1);
    configurator->configure();
    EXPECT_NE(log.text().find("Cannot write " + configurator->vendorFile), std::string::npos) << log.text();
    EXPECT_EQ(ids(), (std::vector<std::string>{"R1-dist"}));

    // Its directory cannot be made (a file is in the way): nothing is touched.
    forgetCalls();
    ZypperConfigurator blocked("", &manager, &env.repository);
    blocked.vendorFile = vendor.write("plain", "") + "/vendors.d/brimcore.vendor";
    EXPECT_NE(test::failureOf([&] { blocked.configure(); }), "no failure");
    EXPECT_EQ(calls(), "");
}

TEST_F(ZypperConfiguratorTest, LaterPassesAddAndRemoveOnlyWhatChanged)
{
    addBuild("R1", "suse/1");
    const boost::shared_ptr<Build> second = addBuild("R2", "suse/2");
    make().configure();

    forgetCalls();
    configurator->reconfigureSources();
    EXPECT_EQ(calls(), "") << "unchanged sources run nothing";

    manager.dropSource(second);
    configurator->reconfigureSources();
    EXPECT_EQ(calls(), "zypper [removerepo] [R2-dist]\n");
    EXPECT_EQ(ids(), (std::vector<std::string>{"R1-dist"}));

    forgetCalls();
    addBuild("R3", "suse/3");
    configurator->reconfigureSources();
    EXPECT_EQ(calls(), "zypper [addrepo] [-t] [rpm-md] [" + std::string(base) + "suse/3/dist/] [R3-dist]\n");
    EXPECT_EQ(ids(), (std::vector<std::string>{"R1-dist", "R3-dist"}));
}

TEST_F(ZypperConfiguratorTest, CommandsQuoteHostileIdsAndLocations)
{
    const struct {
        const char* text;
        const char* word;
    } cases[] = {
        {"R1-dist", "R1-dist"},
        {"", "''"},
        {"two words", "'two words'"},
        {"it's", "'it'\\''s'"},
        {"$(touch pwned)", "'$(touch pwned)'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ZypperConfigurator::addCommand(c.text, c.text),
                  std::string("zypper addrepo -t rpm-md ") + c.word + " " + c.word);
        EXPECT_EQ(ZypperConfigurator::removeCommand(c.text), std::string("zypper removerepo ") + c.word);
        EXPECT_EQ(ZypperConfigurator::infoCommand(c.text),
                  std::string("env LANG=C LC_ALL=C zypper --non-interactive --gpg-auto-import-keys --no-gpg-checks "
                              "info -- ") +
                      c.word + " 2>/dev/null");
    }

    addBuild("$(touch pwned) it's", "suse/a b");
    make().configure();
    EXPECT_EQ(calls(),
              "zypper [addrepo] [-t] [rpm-md] [" + std::string(base) + "suse/a b/dist/] [$(touch pwned) it's-dist]\n");
    EXPECT_FALSE(boost::filesystem::exists("pwned"));
}

TEST_F(ZypperConfiguratorTest, ALineBreakInAReleaseIdOrLocationIsRefusedBeforeZypperRuns)
{
    const struct {
        const char* release;
        const char* dir;
        const char* named;
    } cases[] = {
        {"R\n1", "suse/1", "\"R\\x0a1\""},
        {"R1", "suse/\r1", "suse/\\x0d1/dist/\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.release);
        forgetCalls();
        SourceManager own(&env.repository, kinds());
        const boost::shared_ptr<Build> b = test::loadedBuild(std::string(c.dir) + "/suse.inf3");
        b->_inf->_release_id = c.release;
        own.addBuildSources(fetcher, b);
        ZypperConfigurator z("", &own, &env.repository);
        z.vendorFile = vendor.file("vendor");
        const std::string text = test::failureOf([&] { z.configure(); });
        EXPECT_EQ(text.find("A package source of the product for zypper holds a line break: "), 0u) << text;
        EXPECT_NE(text.find(c.named), std::string::npos) << text;
        EXPECT_EQ(calls(), "");
    }
}

TEST_F(ZypperConfiguratorTest, AFailedPassRemovesWhatItAddedBeforeItsErrorGoesOn)
{
    addBuild("R1", "suse/1", "", "thirdparty");
    addBuild("R1", "suse/other");
    error e;
    EXPECT_EQ(test::failureOf([&] { make().configure(); }, &e),
              "Unable to configure sources to zypper: Used Release and Addons have not uniq IDs.\n");
    EXPECT_EQ(e.getClass(), error::e_repository);
    EXPECT_EQ(calls(), "zypper [addrepo] [-t] [rpm-md] [" + std::string(base) + "suse/1/dist/] [R1-dist]\n"
                       "zypper [addrepo] [-t] [rpm-md] [" + base + "suse/1/thirdparty/] [R1-thirdparty]\n"
                       "zypper [removerepo] [R1-dist]\nzypper [removerepo] [R1-thirdparty]\n");
    EXPECT_TRUE(configurator->repos.empty());
    EXPECT_FALSE(configurator->configured);
}

TEST_F(ZypperConfiguratorTest, AnAddThatFailsIsTriedOnceMoreAfterARemoval)
{
    const std::string add = "zypper [addrepo] [-t] [rpm-md] [" + std::string(base) + "suse/1/dist/] [R1-dist]\n";
    const struct {
        int addStatus;   // of the second add
        int removeStatus;
        const char* failure;
    } cases[] = {
        {0, 0, "no failure"},
        {4, 0, "The repository \"R1-dist\" could not be added to zypper.\n"},
        {0, 3, "Unable to add repository to zypper\nCommand (zypper) exited with non-zero status (3).\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        forgetCalls();
        SourceManager own(&env.repository, kinds());
        const boost::shared_ptr<Build> b = test::loadedBuild("suse/1/suse.inf3");
        b->_inf->_release_id = "R1";
        own.addBuildSources(fetcher, b);
        status(1, 4);
        status(2, c.removeStatus);
        status(3, c.addStatus);
        ZypperConfigurator z("", &own, &env.repository);
        z.vendorFile = vendor.file("vendor");
        z.reposDir = repos.path();
        EXPECT_EQ(test::failureOf([&] { z.configure(); }), c.failure);
        EXPECT_EQ(calls(), add + "zypper [removerepo] [R1-dist]\n" + (c.removeStatus ? "" : add));
        EXPECT_EQ(z.repos.size(), c.failure == std::string("no failure") ? 1u : 0u);
    }
}

// zypper reads the password from a root-only file the URL names; the password
// is on no command line and in no error text.
TEST_F(ZypperConfiguratorTest, APasswordOfTheSourceGoesIntoACredentialsFileTheUrlNames)
{
    const struct {
        const char* login;     // in the source's URL
        const char* file;      // the credentials file's content; a failure when null
        const char* failure;   // how the failure begins
    } cases[] = {
        {"alice:s3cret@", "username=alice\npassword=s3cret\n", ""},
        {"al%20ice:s%40c%3Aret@", "username=al ice\npassword=s@c:ret\n", ""},
        {"alice:s3c'ret@", "username=alice\npassword=s3c'ret\n", ""},
        {"alice:s3c%0Aret@", nullptr, "A package source of the product for zypper holds a line break: \"http://alice:***@"},
        // No tool reads a login from this: refused before anything is fetched.
        {"alice:s3c@ret@", nullptr, "The location \"http://alice:***@"},
    };
    record.write("zypper-1.out", "zypper 1.14.42\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.login);
        forgetCalls();
        SourceManager own(&env.repository, kinds());
        std::unique_ptr<FileFetcher> secured;
        const std::string refused = test::failureOf([&] {
            secured.reset(
                new FileFetcher("http://" + std::string(c.login) + "updates.example.com/products.inf3", target.path()));
        });
        if (!secured) {
            EXPECT_EQ(refused.find(c.failure), 0u) << refused;
            EXPECT_FALSE(refused.find("s3c") != std::string::npos) << refused;
            EXPECT_EQ(calls(), "");
            continue;
        }
        const boost::shared_ptr<Build> b = test::loadedBuild("suse/1/suse.inf3");
        b->_inf->_release_id = "R1";
        own.addBuildSources(*secured, b);
        ZypperConfigurator z("", &own, &env.repository);
        z.vendorFile = vendor.file("vendor");
        z.reposDir = repos.path();
        z.credentialsDir = vendor.file("credentials.d");
        const auto holdsPassword = [](const std::string& text) {
            return text.find("s3c") != std::string::npos || text.find("s@c") != std::string::npos ||
                   text.find("s%40c") != std::string::npos;
        };
        test::LogCapture log(3);
        const std::string failure = test::failureOf([&] { z.configure(); });
        EXPECT_FALSE(holdsPassword(log.text())) << log.text();
        if (!c.file) {
            EXPECT_EQ(failure.find(c.failure), 0u) << failure;
            EXPECT_FALSE(holdsPassword(failure)) << failure;
            EXPECT_EQ(calls(), "zypper [--version]\n") << "zypper saw no location";
            EXPECT_FALSE(boost::filesystem::exists(z.credentialsDir));
            continue;
        }
        EXPECT_EQ(failure, "no failure");
        const std::string user = std::string(c.login).substr(0, std::string(c.login).find(':'));
        EXPECT_EQ(calls(), "zypper [--version]\nzypper [addrepo] [-t] [rpm-md] [http://" + user +
                               "@updates.example.com/suse/1/dist/?credentials=brimcore-R1-dist] [R1-dist]\n");
        const std::string file = z.credentialsDir + "/brimcore-R1-dist";
        EXPECT_EQ(test::TempDir::readFile(file), std::string(zypperProductMark) + "\n" + c.file);
        struct stat st;
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);

        z.restoreIfConfigured();
        EXPECT_FALSE(boost::filesystem::exists(z.credentialsDir)) << "made by the run, gone with it";
    }
}

// zypper before 1.0 knows no "?credentials=": the run writes the alias's
// repository file itself, root's alone, and runs no addrepo; "zypper
// removerepo" takes it away again. A zypper that names no version counts as
// old. A location without a password asks no version.
TEST_F(ZypperConfiguratorTest, AZypperWithoutCredentialsFilesGetsTheRepositoryFileTheRunWrites)
{
    const std::string file = std::string(zypperProductMark) +
                             "\n[R1-dist]\nname=R1-dist\nenabled=1\nautorefresh=0\n"
                             "baseurl=http://alice:s3cret@updates.example.com/suse/1/dist/\ntype=rpm-md\n";
    const struct {
        const char* what;
        const char* login;
        const char* version;   // zypper's answer to --version; fails when null
        const char* calls;     // of the configure pass
        bool ownFile;
    } cases[] = {
        {"zypper 0.11", "alice:s3cret@", "zypper 0.11.11\n", "zypper [--version]\n", true},
        {"no version", "alice:s3cret@", nullptr, "zypper [--version]\n", true},
        {"zypper 1.14", "alice:s3cret@", "zypper 1.14.42\n",
         "zypper [--version]\nzypper [addrepo] [-t] [rpm-md] "
         "[http://alice@updates.example.com/suse/1/dist/?credentials=brimcore-R1-dist] [R1-dist]\n",
         false},
        {"no password", "", "zypper 0.11.11\n",
         "zypper [addrepo] [-t] [rpm-md] [http://updates.example.com/suse/1/dist/] [R1-dist]\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        forgetCalls();
        ::unlink(record.file("zypper-1.out").c_str());
        ::unlink(record.file("zypper-1.status").c_str());
        if (c.version)
            record.write("zypper-1.out", c.version);
        else
            status(1, 1);
        SourceManager own(&env.repository, kinds());
        FileFetcher secured("http://" + std::string(c.login) + "updates.example.com/products.inf3", target.path());
        const boost::shared_ptr<Build> b = test::loadedBuild("suse/1/suse.inf3");
        b->_inf->_release_id = "R1";
        own.addBuildSources(secured, b);
        ZypperConfigurator z("", &own, &env.repository);
        z.vendorFile = vendor.file("vendor");
        z.reposDir = repos.path();
        z.credentialsDir = vendor.file("credentials.d");
        test::LogCapture log(3);

        EXPECT_EQ(test::failureOf([&] { z.configure(); }), "no failure");

        EXPECT_EQ(calls(), c.calls);
        const std::string path = repos.file("R1-dist.repo");
        if (c.ownFile) {
            EXPECT_EQ(test::TempDir::readFile(path), file);
            struct stat st;
            ASSERT_EQ(::stat(path.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0600u);
            EXPECT_FALSE(boost::filesystem::exists(z.credentialsDir));
        }
        EXPECT_EQ(log.text().find("s3cret"), std::string::npos) << log.text();
        forgetCalls();
        z.restoreIfConfigured();
        EXPECT_EQ(calls(), "zypper [removerepo] [R1-dist]\n");
        EXPECT_FALSE(boost::filesystem::exists(path));
    }
}

// The operator's repository under the alias is set aside for the file the
// run writes and comes back byte for byte when the run's goes.
TEST_F(ZypperConfiguratorTest, TheRunsOwnRepositoryFileKeepsAnOperatorsFileUnderTheAlias)
{
    record.write("zypper-1.out", "zypper 0.11.11\n");
    const std::string theirs = "[R1-dist]\nname=Theirs\nbaseurl=http://theirs.example.com/\n";
    const std::string path = repos.write("R1-dist.repo", theirs);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    SourceManager own(&env.repository, kinds());
    FileFetcher secured("http://alice:s3cret@updates.example.com/products.inf3", target.path());
    const boost::shared_ptr<Build> b = test::loadedBuild("suse/1/suse.inf3");
    b->_inf->_release_id = "R1";
    own.addBuildSources(secured, b);
    ZypperConfigurator z("", &own, &env.repository);
    z.vendorFile = vendor.file("vendor");
    z.reposDir = repos.path();
    z.credentialsDir = vendor.file("credentials.d");

    z.configure();
    EXPECT_EQ(calls(), "zypper [--version]\nzypper [removerepo] [R1-dist]\n");
    EXPECT_NE(test::TempDir::readFile(path).find("baseurl=http://alice:s3cret@"), std::string::npos);

    z.restoreIfConfigured();
    EXPECT_EQ(test::TempDir::readFile(path), theirs);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(ZypperConfiguratorTest, RestoreTriesEveryRepositoryThenRaisesTheFirstFailure)
{
    addBuild("R1", "suse/1");
    addBuild("R2", "suse/2");
    addBuild("R3", "suse/3");
    make().configure();
    forgetCalls();
    // 255 is a failure whatever the status check says.
    status(1, 255);
    status(2, 255);
    const std::string text = test::failureOf([&] { configurator->restore(); });
    EXPECT_NE(text, "no failure");
    EXPECT_EQ(calls(), "zypper [removerepo] [R1-dist]\nzypper [removerepo] [R2-dist]\n"
                       "zypper [removerepo] [R3-dist]\n");
    EXPECT_EQ(ids(), (std::vector<std::string>{"R1-dist", "R2-dist"})) << "still registered";
}

TEST_F(ZypperConfiguratorTest, LookupReadsTheLastVersionLineOfZypperInfo)
{
    const struct {
        std::vector<std::string> lines;
        const char* version;
    } cases[] = {
        {{"Name: hello", "Version: 2.10-3.1", "Arch: x86_64"}, "2.10-3.1"},
        {{"Version : 1:1.0-1", "Version: 2.0-1"}, "2.0-1"},
        {{"Version: "}, ""},
        {{"version: 1.0"}, ""},
        {{"Information for package hello:"}, ""},
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZypperConfigurator::versionFromInfo(c.lines), c.version);

    make();
    record.write("zypper-1.out", "Loading repository data...\nName           : hello\nVersion        : 1:2.10-3.1\n");
    std::unique_ptr<Package> found(configurator->lookupPackage("hello"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->getVersion().toString(), "1:2.10-3.1");
    EXPECT_EQ(found->getFileName(), "package_from_zypper_info");
    EXPECT_EQ(found->getType(), 'u');
    EXPECT_EQ(calls(),
              "zypper [--non-interactive] [--gpg-auto-import-keys] [--no-gpg-checks] [info] [--] [hello]\n");

    record.write("zypper-2.out", "Version: 1.0\n");
    status(2, 1);
    EXPECT_EQ(configurator->lookupPackage("hello"), nullptr) << "a failing query";
    EXPECT_EQ(configurator->lookupPackage("nothing"), nullptr) << "no Version line";
}

TEST_F(ZypperConfiguratorTest, AnOptionLikeNameIsRefusedBeforeZypperRuns)
{
    make();
    for (const char* name : test::optionLikeNames) {
        SCOPED_TRACE(name);
        EXPECT_EQ(test::failureOf([&] { std::unique_ptr<Package>(configurator->lookupPackage(name)); }),
                  test::optionLikeRefusal(name));
    }
    EXPECT_EQ(calls(), "");
}

TEST_F(ZypperConfiguratorTest, CheckZypperWantsTheProgramAndVersion0116OrLater)
{
    const struct {
        bool program;
        const char* installed;  // none when null
        const char* failure;
    } cases[] = {
        {false, nullptr, "The Zypper utility is not installed in your system.\n"},
        {true, nullptr, "no failure"},
        {true, "0.11.6", "no failure"},
        {true, "1.14.59", "no failure"},
        {true, "0.11.5", "An unsupported version of Zypper detected (at least 0.11.6 is required).\n"
                         "Installation will not continue\n"},
    };
    const std::string program = vendor.write("zypper", "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.installed ? c.installed : "none");
        errorreport::takeBuffer();
        Repository repository;
        test::FixtureSource installed(&repository);
        if (c.installed)
            installed.add(test::makePackage("zypper", c.installed, "x86_64", 's'));
        ZypperConfigurator z("", &manager, &repository);
        z.zypperProgram = c.program ? program : vendor.file("missing");
        error e;
        EXPECT_EQ(test::failureOf([&] { z.checkZypper(); }, &e), c.failure);
        if (std::string(c.failure) != "no failure") {
            EXPECT_EQ(e.getClass(), error::e_system);
        }
        EXPECT_EQ(errorreport::takeBuffer().find("Info: zypper version is 0.11.5\n") != std::string::npos,
                  c.installed && std::string(c.installed) == "0.11.5");
    }
}

TEST(ZypperRepoUrl, StoredFormsOfTheAddedLocationCountAsTheSame)
{
    const struct {
        const char* stored;
        const char* location;
        bool same;
    } cases[] = {
        {"dir:/srv/t/r1/dist", "/srv/t/r1/dist/", true},
        {"file:/srv/t/r1/dist", "file:///srv/t/r1/dist/", true},
        {"http://updates.example.com/p/dist/", "http://updates.example.com/p/dist/", true},
        {"http://updates.example.com/p/dist", "http://updates.example.com/p/dist/", true},
        {"dir:/srv/t/r2/dist", "/srv/t/r1/dist/", false},
        {"http://mirror.example.com/p/dist/", "http://updates.example.com/p/dist/", false},
        {"", "/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sameRepoUrl(c.stored, c.location), c.same) << c.stored << " " << c.location;
}

// Only a file whose section names another URL is the operator's.
TEST(ZypperRepoUrl, TheOperatorsFileIsSavedWithItsModeAndBytes)
{
    test::TempDir dir;
    EXPECT_EQ(otherRepoFile(dir.path(), "R1-dist", "/srv/r1/dist/"), nullptr) << "no file";
    dir.write("R1-dist.repo", "[R1-dist]\nbaseurl=dir:/srv/r1/dist\n");
    EXPECT_EQ(otherRepoFile(dir.path(), "R1-dist", "/srv/r1/dist/"), nullptr) << "a leftover";
    const std::string mine = "# mine\n[other]\nbaseurl=dir:/srv/r1/dist\n[R1-dist]\nbaseurl = http://x/y\n";
    ::chmod(dir.write("R1-dist.repo", mine).c_str(), 0604);
    const std::unique_ptr<OtherRepoFile> saved = otherRepoFile(dir.path(), "R1-dist", "/srv/r1/dist/");
    ASSERT_NE(saved, nullptr);
    ::unlink(dir.file("R1-dist.repo").c_str());
    saved->putBack();
    EXPECT_EQ(dir.read("R1-dist.repo"), mine);
    struct stat st;
    ASSERT_EQ(::stat(dir.file("R1-dist.repo").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
}

} // namespace
