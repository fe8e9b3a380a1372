#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "common/error.h"
#include "installers/install_deb.h"
#include "configurators/apt_fixture.h"
#include "resolver/fixture_source.h"
#include "support/failure.h"
#include "support/log_capture.h"

namespace {

using test::AptTest;

const char* const original = "deb http://deb.debian.org/debian bookworm main\n# keep me\n";
const char* const markers = "## This is temporary appended by Quillmate for \n"
                            "## specify source of product's packages for APT.\n";
const char* const ownList = "etc/apt/sources.list.d/50dq_quillmate.list";
const char* const backup = "etc/apt/sources.list.qm_back";

class AptSources : public AptTest {
protected:
    AptSources()
    {
        addBuild({"", "dists/stable main", "prod"});
        addBuild({"", "dists/extra main", "addon"});
    }
    bool has(const std::string& relative) const { return boost::filesystem::exists(root.file(relative)); }
};

TEST_F(AptSources, AppendsAMarkedBlockToSourcesListAndRenamesTheOriginalBack)
{
    const std::string path = root.write("etc/apt/sources.list", original);
    ::chmod(path.c_str(), 0640);
    const auto before = test::snapshot(root.path());
    struct stat was;
    ::stat(path.c_str(), &was);

    DebianAPTConfigurator& c = make();
    c.doConfigureSystem();
    EXPECT_EQ(sourcesList(), std::string(original) + "\n" + markers +
                                 "deb file:///srv/media/prod/dists/stable main\n"
                                 "deb file:///srv/media/addon/dists/extra main\n");
    EXPECT_TRUE(c.sourcesListModified);
    EXPECT_FALSE(c.apt_conf_d_used);
    EXPECT_EQ(root.read(backup), original);
    struct stat now;
    ::stat(path.c_str(), &now);
    EXPECT_EQ(now.st_mode & 07777, 0640u) << "the new file keeps the original's mode";
    EXPECT_EQ(stand.calls(), "apt-get [update] http_proxy=\napt-cache [policy]\n");

    c.restore();
    EXPECT_EQ(test::snapshot(root.path()), before);
    ::stat(path.c_str(), &now);
    EXPECT_EQ(now.st_ino, was.st_ino) << "the saved original itself is back";
    EXPECT_EQ(stand.calls(), "apt-get [update] http_proxy=\napt-cache [policy]\napt-get [update] http_proxy=\n");
}

TEST_F(AptSources, OnlySourcesListDGetsAnOwnFileWithEveryLineAndRestoreDeletesIt)
{
    // Another file already holds one of the lines: the own file still gets it.
    root.write("etc/apt/sources.list.d/debian.sources", "Types: deb\n");
    root.write("etc/apt/sources.list.d/other.list", "deb file:///srv/media/prod/dists/stable main\n");
    const auto before = test::snapshot(root.path());

    DebianAPTConfigurator& c = make();
    c.doConfigureSystem();
    EXPECT_TRUE(c.apt_conf_d_used);
    EXPECT_EQ(root.read(ownList), std::string(markers) + "deb file:///srv/media/prod/dists/stable main\n"
                                                         "deb file:///srv/media/addon/dists/extra main\n");
    struct stat st;
    ::stat(root.file(ownList).c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0644u);

    c.restore();
    EXPECT_EQ(test::snapshot(root.path()), before);
    EXPECT_EQ(stand.calls(), "apt-get [update] http_proxy=\napt-cache [policy]\n") << "no update after restore";
}

// A run stopped while writing leaves its temporaries; the next configure takes
// the ones of the product's own files, and nothing else of that look.
TEST_F(AptSources, TemporariesOfOwnFilesLeftByAnInterruptedRunAreRemoved)
{
    boost::filesystem::create_directories(root.file("etc/apt/keyrings/.50dq_quillmate.gpg.dir123"));
    root.write("etc/apt/keyrings/.other.gpg.abcdef", "another tool's");
    root.write("etc/apt/.sources.list.abcdef", "another tool's");
    root.write("etc/apt/sources.list.d/.other.list.abcdef", "another tool's");
    const auto before = test::snapshot(root.path());
    const char* const stale[] = {
        "etc/apt/keyrings/.50dq_quillmate.gpg.a1B2c3",
        "etc/apt/keyrings/.50dq_quillmate.asc.Zz0099",
        "etc/apt/sources.list.d/.50dq_quillmate.list.q1w2e3",
    };
    for (const char* name : stale)
        root.write(name, "half");

    DebianAPTConfigurator& c = make();
    c.doConfigureSystem();
    c.restore();
    EXPECT_EQ(test::snapshot(root.path()), before);
}

TEST_F(AptSources, NeitherSourcesListNorItsDirectoryFailsWithoutChange)
{
    boost::filesystem::remove_all(root.file("etc/apt/sources.list.d"));
    const auto before = test::snapshot(root.path());
    DebianAPTConfigurator& c = make();
    error raised;
    EXPECT_EQ(test::failureOf([&] { c.doConfigureSystem(); }, &raised), "Can't configure APT sources\n");
    EXPECT_EQ(raised.getClass(), 0);
    EXPECT_EQ(test::snapshot(root.path()), before);
}

TEST_F(AptSources, LinesAlreadyPresentLeaveTheFileUntouched)
{
    root.write("etc/apt/sources.list", std::string(original) +
                                           "  deb file:///srv/media/prod/dists/stable main  \n"
                                           "deb file:///srv/media/addon/dists/extra main\n");
    const auto before = test::snapshot(root.path());
    test::LogCapture log(1);
    DebianAPTConfigurator& c = make();
    c.doConfigureSystem();
    EXPECT_NE(log.text().find("sources.list is not modified"), std::string::npos);
    EXPECT_FALSE(c.sourcesListModified);
    EXPECT_EQ(test::snapshot(root.path()), before);
    c.restore();
    EXPECT_EQ(test::snapshot(root.path()), before);
    EXPECT_EQ(stand.calls(), "apt-get [update] http_proxy=\napt-cache [policy]\n") << "restore does nothing";
}

TEST_F(AptSources, OnlyTheMissingLinesAreAppended)
{
    root.write("etc/apt/sources.list", "deb file:///srv/media/addon/dists/extra main\n");
    make().doConfigureSystem();
    EXPECT_EQ(sourcesList(), std::string("deb file:///srv/media/addon/dists/extra main\n\n") + markers +
                                 "deb file:///srv/media/prod/dists/stable main\n");
}

TEST_F(AptSources, ABackupLeftByAnInterruptedRunIsMovedBackFirst)
{
    root.write(backup, original);
    root.write("etc/apt/sources.list", std::string(original) + "\n" + markers + "deb file:///old/line main\n");
    DebianAPTConfigurator& c = make();
    c.doConfigureSystem();
    EXPECT_EQ(sourcesList().find("/old/line"), std::string::npos);
    EXPECT_EQ(sourcesList().compare(0, std::string(original).size(), original), 0);
    c.restore();
    EXPECT_EQ(sourcesList(), original);
    EXPECT_FALSE(has(backup));
}

TEST_F(AptSources, ReconfiguringAppendsOnceAndStillRestores)
{
    root.write("etc/apt/sources.list", original);
    const auto before = test::snapshot(root.path());
    DebianAPTConfigurator& c = make();
    c.doConfigureSystem();
    const std::string once = sourcesList();
    c.reconfigureSources();
    EXPECT_EQ(sourcesList(), once);
    c.restore();
    EXPECT_EQ(test::snapshot(root.path()), before);
}

// A configure that fails after changing the sources takes its changes back,
// and passes its failure on.
TEST_F(AptSources, FailureHalfWayRestoresAndPassesTheFailureOn)
{
    struct Case {
        const char* name;
        bool sourcesListPresent;
        bool withKeyring;
        std::function<void(test::AptStandIns&)> breakIt;
        const char* failure;
    } const cases[] = {
        {"no release source, sources.list", true, true,
         [](test::AptStandIns& s) { s.setPolicy("     release v=11.9,o=Debian,n=bullseye,c=main\n"); },
         "Not found source for system packages (release 12.11)"},
        {"no release source, own file", false, true,
         [](test::AptStandIns& s) { s.setPolicy("     release v=11.9,o=Debian,n=bullseye,c=main\n"); },
         "Not found source for system packages (release 12.11)"},
        {"apt-get cannot run", true, true, [](test::AptStandIns& s) { s.setExit("apt-get", 255); },
         "Failed to update the apt cache."},
        {"apt-get cannot run, own file", false, false, [](test::AptStandIns& s) { s.setExit("apt-get", 255); },
         "Failed to update the apt cache."},
    };
    for (const Case& k : cases) {
        test::TempDir fresh;
        boost::filesystem::create_directories(fresh.file("etc/apt/sources.list.d"));
        if (k.sourcesListPresent)
            fresh.write("etc/apt/sources.list", original);
        const std::string keyring = fresh.write("product.gpg", "binary key");
        test::AptStandIns stand;
        stand.setPolicy(bookwormPolicy);
        k.breakIt(stand);
        const auto before = test::snapshot(fresh.path());

        DebianAPTConfigurator& c = make();
        c.aptRoot = fresh.path();
        if (k.withKeyring)
            c.keyringSource = keyring;
        const std::string text = test::failureOf([&] { c.doConfigureSystem(); });
        EXPECT_NE(text.find(k.failure), std::string::npos) << k.name << ": " << text;
        EXPECT_EQ(test::snapshot(fresh.path()), before) << k.name;
    }
}

TEST_F(AptSources, AKeyringIsCopiedNamedByEveryLineAndRemovedAgain)
{
    root.write("etc/apt/sources.list", original);
    const std::string armored = target.write("product-key.asc", "-----BEGIN PGP PUBLIC KEY BLOCK-----\n");
    const std::string binary = target.write("product.gpg", std::string("\x99\x01\x0d", 3));
    struct Case {
        std::string source;
        bool keyringsDirExists;
        const char* copy;
    } const cases[] = {
        {binary, true, "etc/apt/keyrings/50dq_quillmate.gpg"},
        {armored, true, "etc/apt/keyrings/50dq_quillmate.asc"},
        {binary, false, "etc/apt/keyrings/50dq_quillmate.gpg"},
    };
    for (const Case& k : cases) {
        boost::filesystem::remove_all(root.file("etc/apt/keyrings"));
        if (k.keyringsDirExists)
            boost::filesystem::create_directories(root.file("etc/apt/keyrings"));
        const auto before = test::snapshot(root.path());
        DebianAPTConfigurator& c = make();
        c.keyringSource = k.source;
        c.doConfigureSystem();
        const std::string option = std::string("deb [signed-by=/") + k.copy + "] ";
        EXPECT_NE(sourcesList().find(option + "file:///srv/media/prod/dists/stable main\n"), std::string::npos)
            << sourcesList();
        EXPECT_NE(sourcesList().find(option + "file:///srv/media/addon/dists/extra main\n"), std::string::npos);
        EXPECT_EQ(root.read(k.copy), test::TempDir::readFile(k.source));
        struct stat st;
        ::stat(root.file(k.copy).c_str(), &st);
        EXPECT_EQ(st.st_mode & 07777, 0644u);
        c.restore();
        EXPECT_EQ(test::snapshot(root.path()), before) << k.copy << " " << k.keyringsDirExists;
    }
}

TEST_F(AptSources, TheBackEndIsTheDebianOneTiedToThisConfigurator)
{
    DebianAPTConfigurator& c = make();
    std::unique_ptr<Installer> installer(c.createInstaller(nullptr));
    const InstallDeb* deb = dynamic_cast<const InstallDeb*>(installer.get());
    ASSERT_NE(deb, nullptr);
    const AptSourceState* state = &*deb->aptState;
    EXPECT_EQ(state, static_cast<AptSourceState*>(&c));
}

TEST_F(AptSources, WithoutAKeyringSettingTheLinesCarryNoOption)
{
    make().doConfigureSystem();
    EXPECT_EQ(root.read(ownList).find("signed-by"), std::string::npos);
    EXPECT_FALSE(has("etc/apt/keyrings"));
}

TEST_F(AptSources, AnUnreadableKeyringFailsBeforeAnyChange)
{
    root.write("etc/apt/sources.list", original);
    const auto before = test::snapshot(root.path());
    DebianAPTConfigurator& c = make();
    c.keyringSource = target.file("missing.gpg");
    const std::string text = test::failureOf([&] { c.doConfigureSystem(); });
    EXPECT_NE(text.find("missing.gpg"), std::string::npos) << text;
    EXPECT_NE(text.find("keyring"), std::string::npos) << text;
    EXPECT_EQ(test::snapshot(root.path()), before);
}

} // namespace

namespace {

// Every file under `root` that holds `secret` and others may read.
std::string readableHolders(const std::string& root, const std::string& secret)
{
    std::string found;
    for (const auto& entry : test::snapshot(root)) {
        const std::string::size_type colon = entry.second.find(':');
        if (entry.second.compare(0, 4, "dir ") == 0 || colon == std::string::npos)
            continue;
        const unsigned mode = std::stoul(entry.second.substr(0, colon));
        if ((mode & 004) && entry.second.find(secret, colon) != std::string::npos)
            found += entry.first + " ";
    }
    return found;
}

unsigned modeOf(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

// A source location with a password: APT gets it where others cannot read it,
// from a file of its own where APT reads one (1.8 and later), else from a list
// file of the product's that only root reads; restore leaves APT as it was.
TEST_F(AptSources, ThePasswordOfTheLocationGoesWhereOnlyRootReadsIt)
{
    const char* const authFile = "etc/apt/auth.conf.d/50dq_quillmate.conf";
    struct Case {
        const char* name;
        const char* aptVersion; // installed apt, "" for none known
        bool sourcesListPresent;
        const char* location;
        // The auth file's content, "" for none; otherwise the own list file
        // holds the lines with the location as given, 0600.
        const char* auth;
    } const cases[] = {
        {"current apt, sources.list", "2.6.1", true, "http://joe:s3cret@updates.example.com/products.inf3",
         "machine http://updates.example.com/prod/dists/stable login joe password s3cret\n"
         "machine http://updates.example.com/addon/dists/extra login joe password s3cret\n"},
        {"current apt, own list", "1.9.5", false, "http://joe:s3cret@updates.example.com/products.inf3",
         "machine http://updates.example.com/prod/dists/stable login joe password s3cret\n"
         "machine http://updates.example.com/addon/dists/extra login joe password s3cret\n"},
        // Before 1.9.5 a token with a scheme never matches; one without
        // matches http and https.
        {"apt 1.8, own list", "1.8.2", false, "http://joe:s3cret@updates.example.com:8080/products.inf3",
         "machine updates.example.com:8080/prod/dists/stable login joe password s3cret\n"
         "machine updates.example.com:8080/addon/dists/extra login joe password s3cret\n"},
        {"apt 1.9.4, sources.list", "1.9.4", true, "https://joe:s3cret@updates.example.com/products.inf3",
         "machine updates.example.com/prod/dists/stable login joe password s3cret\n"
         "machine updates.example.com/addon/dists/extra login joe password s3cret\n"},
        {"apt 1.8, ftp", "1.8.2", true, "ftp://joe:s3cret@updates.example.com/products.inf3", ""},
        {"a quote in the password", "2.6.1", true, "http://joe:s3cret'x@updates.example.com/products.inf3",
         "machine http://updates.example.com/prod/dists/stable login joe password s3cret'x\n"
         "machine http://updates.example.com/addon/dists/extra login joe password s3cret'x\n"},
        {"encoded credentials", "2.6.1", true, "http://j%40e:s3cret%3A%25@updates.example.com/products.inf3",
         "machine http://updates.example.com/prod/dists/stable login j@e password s3cret:%\n"
         "machine http://updates.example.com/addon/dists/extra login j@e password s3cret:%\n"},
        {"a blank the auth file cannot hold", "2.6.1", true,
         "http://joe:s3cret%20x@updates.example.com/products.inf3", ""},
        {"old apt, sources.list", "1.6.17", true, "http://joe:s3cret@updates.example.com/products.inf3", ""},
        {"old apt, own list", "1.4.11", false, "http://joe:s3cret@updates.example.com/products.inf3", ""},
        {"apt unknown", "", true, "http://joe:s3cret@updates.example.com/products.inf3", ""},
    };
    for (const Case& k : cases) {
        test::TempDir fresh;
        boost::filesystem::create_directories(fresh.file("etc/apt/sources.list.d"));
        if (k.sourcesListPresent)
            fresh.write("etc/apt/sources.list", original);
        const auto before = test::snapshot(fresh.path());
        Repository withApt;
        test::FixtureSource installed(&withApt);
        if (*k.aptVersion)
            installed.add(test::makePackage("apt", k.aptVersion, "amd64", 's'));
        test::LogCapture log(3);

        DebianAPTConfigurator& c = make(k.location);
        c.aptRoot = fresh.path();
        c.repository = &withApt;
        c.doConfigureSystem();
        EXPECT_EQ(readableHolders(fresh.path(), "s3cret"), "") << k.name;
        if (*k.auth) {
            EXPECT_EQ(fresh.read(authFile), k.auth) << k.name;
            EXPECT_EQ(modeOf(fresh.file(authFile)), 0600u) << k.name;
            const std::string lines =
                k.sourcesListPresent ? fresh.read("etc/apt/sources.list") : fresh.read(ownList);
            // The lines name the place without the login.
            std::string place = k.location;
            place.erase(place.find("://") + 3, place.find('@') - place.find("://") - 2);
            place = place.substr(0, place.rfind('/') + 1);
            const std::string plainLines =
                "deb " + place + "prod/dists/stable main\ndeb " + place + "addon/dists/extra main\n";
            EXPECT_NE(lines.find(plainLines), std::string::npos) << k.name << ": " << lines;
        } else {
            EXPECT_FALSE(boost::filesystem::exists(fresh.file(authFile))) << k.name;
            std::string withPassword = k.location;
            withPassword = withPassword.substr(0, withPassword.rfind('/') + 1);
            EXPECT_EQ(fresh.read(ownList), std::string(markers) + "deb " + withPassword + "prod/dists/stable main\n" +
                                               "deb " + withPassword + "addon/dists/extra main\n")
                << k.name;
            EXPECT_EQ(modeOf(fresh.file(ownList)), 0600u) << k.name;
            if (k.sourcesListPresent) {
                EXPECT_EQ(fresh.read("etc/apt/sources.list"), original) << k.name;
            }
        }
        EXPECT_EQ(log.text().find("s3cret"), std::string::npos) << k.name << ": " << log.text();
        c.restore();
        EXPECT_EQ(test::snapshot(fresh.path()), before) << k.name;
    }
}

// A run that died with the product's auth file or list file in place: the
// next configure starts without them.
TEST_F(AptSources, AnAuthFileLeftByAnInterruptedRunIsRemoved)
{
    root.write("etc/apt/sources.list", original);
    const auto before = test::snapshot(root.path());
    boost::filesystem::create_directories(root.file("etc/apt/auth.conf.d"));
    root.write("etc/apt/auth.conf.d/50dq_quillmate.conf", "machine http://old/ login a password b\n");
    ASSERT_TRUE(has("etc/apt/auth.conf.d/50dq_quillmate.conf"));
    root.write("etc/apt/auth.conf.d/.50dq_quillmate.conf.x1y2z3", "half");
    DebianAPTConfigurator& c = make();
    c.doConfigureSystem();
    EXPECT_FALSE(has("etc/apt/auth.conf.d/50dq_quillmate.conf"));
    c.restore();
    boost::filesystem::remove(root.file("etc/apt/auth.conf.d"));
    EXPECT_EQ(test::snapshot(root.path()), before);
}

// A run that died with the product's list file in place left the password in
// it (0600): the next run removes it whichever file it writes its lines to.
TEST_F(AptSources, AListFileLeftByAnInterruptedRunIsRemovedWhereverTheNextRunWrites)
{
    const struct {
        const char* name;
        const char* aptVersion;
        bool sourcesListPresent;
        const char* location;
    } cases[] = {
        {"sources.list, no password", "2.6.1", true, "http://updates.example.com/products.inf3"},
        {"sources.list, the auth file", "2.6.1", true, "http://joe:s3cret@updates.example.com/products.inf3"},
        {"own list, old apt", "1.4.11", true, "http://joe:s3cret@updates.example.com/products.inf3"},
        {"own list, no sources.list", "2.6.1", false, "http://updates.example.com/products.inf3"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        test::TempDir fresh;
        boost::filesystem::create_directories(fresh.file("etc/apt/sources.list.d"));
        if (k.sourcesListPresent)
            fresh.write("etc/apt/sources.list", original);
        const auto before = test::snapshot(fresh.path());
        fresh.write(ownList,
                    std::string(markers) + "deb http://old:0ld-s3cret@updates.example.com/prod/ stable main\n");
        ::chmod(fresh.file(ownList).c_str(), 0600);
        Repository withApt;
        test::FixtureSource installed(&withApt);
        installed.add(test::makePackage("apt", k.aptVersion, "amd64", 's'));

        DebianAPTConfigurator& c = make(k.location);
        c.aptRoot = fresh.path();
        c.repository = &withApt;
        c.doConfigureSystem();
        for (const auto& entry : test::snapshot(fresh.path()))
            EXPECT_EQ(entry.second.find("0ld-s3cret"), std::string::npos) << entry.first;
        c.restore();
        EXPECT_EQ(test::snapshot(fresh.path()), before);
    }
}
