#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "packages/dependency_file.h"
#include "packages/package.h"
#include "packages/shell_output.h"
#include "sources/source_sys_rpm.h"
#include "support/failure.h"
#include "sources/rpm_fixture.h"
#include "sources/system_reader_env.h"
#include "support/hostile_entries.h"
#include "support/planted_directory.h"

namespace {

std::string text(const Dependency* d)
{
    std::ostringstream out;
    d->print(out);
    return out.str();
}

std::vector<std::string> dependencies(const Package* p, Dependency* (Package::*get)(unsigned) const, bool files)
{
    std::vector<std::string> out;
    for (unsigned i = 0; Dependency* d = (p->*get)(i); ++i)
        if ((DependencyFile::cast(d) != nullptr) == files)
            out.push_back(text(d));
    return out;
}

// "name epoch:version-release arch installtime buildtime F-name", as rpm itself
// prints them (no epoch part without an epoch).
std::multiset<std::string> rpmsOwnList(bool full)
{
    std::multiset<std::string> out;
    const std::string file = full ? "system_installed_%{NAME}-%{VERSION}-%{RELEASE}.%{ARCH}.rpm"
                                  : "system_installed_brief_%{NAME}-%{VERSION}-%{RELEASE}.rpm";
    for (const std::string& line : test::shellLines(
             "rpm -qa --qf '%{NAME} %|EPOCH?{%{EPOCH}:}|%{VERSION}-%{RELEASE} %{ARCH} %{INSTALLTIME} %{BUILDTIME} " +
             file + "\\n'"))
        out.insert(line);
    return out;
}

std::multiset<std::string> readerList(const Repository& repository)
{
    std::multiset<std::string> out;
    for (const Package* p : repository.getPackages()) {
        std::ostringstream line;
        line << p->getName() << " " << p->getVersion().toString() << " " << p->getArch() << " "
             << p->getInstallTime() << " " << p->getBuildTime() << " " << p->getFileName();
        out.insert(line.str());
    }
    return out;
}

const Package* only(const Repository& repository, const std::string& name)
{
    const Package* found = nullptr;
    for (const Package* p : repository.getPackages())
        if (p->getName() == name) {
            EXPECT_EQ(nullptr, found) << name << " listed twice";
            found = p;
        }
    return found;
}

class SourceSysRPMTest : public ::testing::Test {
protected:
    SourceSysRPMTest() : home("HOME", test::RpmFixture::get().home()), cacheFile(env.dir.file("packages.cache")) {}

    test::SystemReaderEnv env;
    test::ScopedEnv home;
    std::string cacheFile;
};

TEST_F(SourceSysRPMTest, BriefListAgreesWithRpm)
{
    SourceSysRPM source(&env.repository, cacheFile);
    env.repository.readBriefInfo();

    EXPECT_TRUE(source.isBriefLoaded());
    EXPECT_FALSE(source.isFullLoaded());
    EXPECT_EQ(rpmsOwnList(false), readerList(env.repository));
    EXPECT_EQ(4u, env.repository.getPackages().size());
    for (const Package* p : env.repository.getPackages()) {
        EXPECT_EQ('s', p->getType());
        EXPECT_EQ(&source, p->getSource());
        EXPECT_EQ(nullptr, p->getRequire(0)) << "brief records carry no dependencies";
    }
    EXPECT_NE(std::string::npos, env.log.text().find("Checking for installed packages... \n"));
}

TEST_F(SourceSysRPMTest, FullInformationReplacesTheBriefRecords)
{
    SourceSysRPM source(&env.repository, cacheFile);
    env.repository.readFullInfo();

    EXPECT_TRUE(source.isFullLoaded());
    EXPECT_EQ(rpmsOwnList(true), readerList(env.repository));
    EXPECT_NE(std::string::npos, env.log.text().find("Retrieving information about the installed packages... \n"));
    EXPECT_NE(std::string::npos, env.log.text().find("read cache file\n"));

    const Package* alpha = only(env.repository, "alpha");
    ASSERT_NE(nullptr, alpha);
    EXPECT_EQ(std::vector<std::string>{"beta >= 0.5"}, dependencies(alpha, &Package::getRequire, false));
    EXPECT_EQ((std::vector<std::string>{"alpha = 2:1.0-1", "alpha-cap = 1.0"}),
              dependencies(alpha, &Package::getProvide, false));
    EXPECT_EQ(std::vector<std::string>{"gamma < 1"}, dependencies(alpha, &Package::getConflict, false));
    EXPECT_EQ(std::vector<std::string>{"oldalpha < 1.0"}, dependencies(alpha, &Package::getObsolete, false));

    // Files as `rpm -q --dump` lists them: path size mtime digest mode(octal) ... link target.
    std::map<std::string, const DependencyFile*> files;
    for (unsigned i = 0; Dependency* d = alpha->getProvide(i); ++i)
        if (const DependencyFile* f = DependencyFile::cast(d))
            files[text(f)] = f;
    const std::vector<std::string> dump = test::shellLines("rpm -q --dump alpha");
    EXPECT_EQ(dump.size(), files.size());
    for (const std::string& line : dump) {
        std::istringstream fields(line);
        std::string path, size, mtime, digest, mode, owner, group, config, doc, rdev, link;
        fields >> path >> size >> mtime >> digest >> mode >> owner >> group >> config >> doc >> rdev >> link;
        ASSERT_EQ(1u, files.count(path)) << path;
        const DependencyFile* file = files[path];
        EXPECT_EQ(std::stoi(mode, nullptr, 8), file->getMode()) << path;
        if (S_ISREG(file->getMode())) {
            EXPECT_EQ(digest.substr(0, 32), file->getDigestText()) << path;
        } else if (S_ISLNK(file->getMode())) {
            EXPECT_EQ(link, file->getDigestText()) << path;
        }
    }
    EXPECT_EQ(1u, files.count("/opt/brimtest/alpha-link"));
}

TEST_F(SourceSysRPMTest, TwoArchesGiveTwoRecords)
{
    SourceSysRPM source(&env.repository, cacheFile);
    env.repository.readBriefInfo();
    std::set<std::string> briefNames, briefArches;
    for (const Package* p : env.repository.getPackages())
        if (std::string(p->getName()) == "twin") {
            briefNames.insert(p->getFileName());
            briefArches.insert(p->getArch());
        }
    EXPECT_EQ(1u, briefNames.size());
    EXPECT_EQ(2u, briefArches.size());

    env.repository.readFullInfo();
    std::set<std::string> fullNames;
    for (const Package* p : env.repository.getPackages())
        if (std::string(p->getName()) == "twin")
            fullNames.insert(p->getFileName());
    EXPECT_EQ(2u, fullNames.size());
}

TEST_F(SourceSysRPMTest, DirectVersionQuery)
{
    const std::string planted = env.dir.file("planted");
    struct Case {
        std::string name;
        std::string version;
    } const cases[] = {
        {"alpha", "1.0"},
        {"beta", "0.9"},
        {"twin", ""}, // installed twice
        {"nosuch", ""},
        // A name is never an option nor shell syntax.
        {"--eval=%(touch " + planted + ")", ""},
        {"alpha; touch " + planted, ""},
        {"$(touch " + planted + ")", ""},
    };
    SourceSysRPM source(&env.repository, cacheFile);
    for (const Case& c : cases) {
        env.log.clear();
        EXPECT_EQ(c.version, source.getPkgVersionFromSystemDirectly(c.name)) << c.name;
        const std::string line = "DEBUG: SourceSysRPM::getPkgVersionFromSystemDirectly " + c.name +
                                 (c.version.empty() ? " not installed in system\n"
                                                    : " version " + c.version + " installed in system\n");
        EXPECT_NE(std::string::npos, env.log.text().find(line)) << env.log.text();
    }
    EXPECT_NE(0, ::access(planted.c_str(), F_OK));
    EXPECT_EQ("1.0", env.repository.getPkgVersionFromSystemDirectly("alpha"));
}

TEST_F(SourceSysRPMTest, ReloadReadsTheBriefListAgainAndDuesTheFullOne)
{
    SourceSysRPM source(&env.repository, cacheFile);
    env.repository.readFullInfo();
    ASSERT_EQ(0, ::unlink(cacheFile.c_str()));

    source.reload();
    EXPECT_TRUE(source.isBriefLoaded());
    EXPECT_FALSE(source.isFullLoaded());
    EXPECT_EQ(rpmsOwnList(false), readerList(env.repository));
    EXPECT_NE(0, ::access(cacheFile.c_str(), F_OK));

    env.repository.readFullInfo();
    EXPECT_TRUE(source.isFullLoaded());
    EXPECT_EQ(0, ::access(cacheFile.c_str(), F_OK)) << "the full query ran again";
    EXPECT_EQ(rpmsOwnList(true), readerList(env.repository));
}

// A planted link, another user's file or a second hard link is removed and the
// list written to a new file of root's; what the link pointed to stays.
TEST_F(SourceSysRPMTest, PlantedCacheFileIsReplacedNeverFollowed)
{
    const std::string victim = env.dir.write("victim", "keep me\n");
    SourceSysRPM source(&env.repository, cacheFile);
    env.repository.readBriefInfo();
    const std::function<void()> plants[] = {
        [&] { ASSERT_EQ(0, ::symlink(victim.c_str(), cacheFile.c_str())); },
        [&] { ASSERT_EQ(0, ::link(victim.c_str(), cacheFile.c_str())); },
        [&] {
            env.dir.write("packages.cache", "N:planted\n");
            ASSERT_EQ(0, ::chown(cacheFile.c_str(), 65534, 65534));
        },
        // A stale file of our own is simply rewritten.
        [&] { env.dir.write("packages.cache", "stale, not a package record\n"); },
    };
    for (const auto& plant : plants) {
        ::unlink(cacheFile.c_str());
        plant();
        source.reload();
        env.repository.readFullInfo();
        EXPECT_TRUE(source.isFullLoaded());
        EXPECT_EQ(rpmsOwnList(true), readerList(env.repository));
        EXPECT_EQ("keep me\n", test::TempDir::readFile(victim));
        struct stat st;
        ASSERT_EQ(0, ::lstat(cacheFile.c_str(), &st));
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(0u, st.st_uid);
        EXPECT_EQ(1u, st.st_nlink);
    }
}

// Another user's directory at the cache path, empty or holding links and
// FIFOs, is moved aside and removed; the list goes to a new file of root's.
TEST_F(SourceSysRPMTest, PlantedCacheDirectoryIsRemoved)
{
    test::Deadline deadline(120);
    ASSERT_EQ(0, ::chmod(env.dir.path().c_str(), 01777));
    const std::string outside = env.dir.file("outside");
    ASSERT_EQ(0, ::mkdir(outside.c_str(), 0755));
    env.dir.write("outside/precious", "keep me\n");
    SourceSysRPM source(&env.repository, cacheFile);
    env.repository.readBriefInfo();
    for (const char* shape : {"empty", "filled"}) {
        test::plantDirectoryAs(test::nobodyId, cacheFile, shape, outside);
        env.log.clear();
        source.reload();
        env.repository.readFullInfo();
        EXPECT_TRUE(source.isFullLoaded()) << shape;
        EXPECT_EQ(rpmsOwnList(true), readerList(env.repository)) << shape;
        EXPECT_NE(std::string::npos,
                  env.log.text().find("Warning: removed " + cacheFile +
                                      ", a directory owned by user id 65534, to create it anew\n"))
            << shape << ": " << env.log.text();
        EXPECT_EQ("keep me\n", env.dir.read("outside/precious")) << shape;
        struct stat st;
        ASSERT_EQ(0, ::lstat(cacheFile.c_str(), &st));
        EXPECT_TRUE(S_ISREG(st.st_mode)) << shape;
        EXPECT_EQ(0u, st.st_uid) << shape;
        for (const auto& entry : boost::filesystem::directory_iterator(env.dir.path()))
            EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".planted-"))
                << shape << ": " << entry.path();
    }
}

// A stand-in rpm first on PATH.
class FailingRpmTest : public ::testing::Test {
protected:
    FailingRpmTest() : cacheFile(env.dir.file("packages.cache")) {}

    void useRpm(const std::string& script)
    {
        const std::string bin = env.dir.file("bin");
        ::mkdir(bin.c_str(), 0755);
        env.dir.write("bin/rpm", "#!/bin/sh\n" + script);
        ::chmod(env.dir.file("bin/rpm").c_str(), 0755);
        path.reset();
        path.reset(new test::ScopedEnv("PATH", bin + ":/usr/bin:/bin"));
    }

    test::SystemReaderEnv env;
    std::string cacheFile;
    std::unique_ptr<test::ScopedEnv> path;
};

TEST_F(FailingRpmTest, BriefFailuresNameTheRpmUtility)
{
    const std::string record = "F:a-1-1.rpm\nN:a\nE:(none)\nV:1\nL:1\nA:noarch\nf:1\nB:1\nX:\n";
    struct Case {
        const char* name;
        std::string script;
        const char* reason;
        std::size_t kept;
        int eclass; // the reader's own class stays
    } const cases[] = {
        {"non-zero exit", "printf '" + record + "'\nexit 3\n", "quillmate: Error in execution of rpm", 1,
         error::e_system},
        {"malformed record", "printf '" + record + "N:b\\n'\n", "", 1, error::e_repository},
        {"killed", "kill -9 $$\n", "quillmate: Error in execution of rpm", 0, error::e_system},
    };
    for (const Case& c : cases) {
        useRpm(c.script);
        Repository repository;
        SourceSysRPM source(&repository, cacheFile);
        error caught;
        const std::string failure = test::failureOf([&] { repository.readBriefInfo(); }, &caught);
        EXPECT_NE(std::string::npos,
                  failure.find("Unable to retrieve the information about the packages installed in the system:"))
            << c.name << ": " << failure;
        EXPECT_NE(std::string::npos, failure.find(c.reason)) << c.name << ": " << failure;
        EXPECT_EQ(c.eclass, caught.getClass()) << c.name;
        EXPECT_FALSE(source.isBriefLoaded()) << c.name;
        EXPECT_EQ(c.kept, repository.getPackages().size()) << c.name;
    }
}

TEST_F(FailingRpmTest, FullQueryFailureIsReported)
{
    useRpm("exit 1\n");
    Repository repository;
    SourceSysRPM source(&repository, cacheFile);
    error caught;
    const std::string failure = test::failureOf([&] { source.loadFull(); }, &caught);
    EXPECT_NE(std::string::npos,
              failure.find("Unable to retrieve the detailed information about the packages installed in the system:"))
        << failure;
    EXPECT_NE(std::string::npos, failure.find("quillmate: Error in execution of rpm")) << failure;
    EXPECT_EQ(error::e_system, caught.getClass());
    EXPECT_EQ(error::r_again, caught.getReportCode());
}

TEST_F(FailingRpmTest, MissingRpmIsAnError)
{
    path.reset();
    path.reset(new test::ScopedEnv("PATH", env.dir.path()));
    SourceSysRPM source(&env.repository, cacheFile);
    const std::string failure = test::failureOf([&] { env.repository.readBriefInfo(); });
    EXPECT_NE(std::string::npos, failure.find("rpm")) << failure;
    EXPECT_NE(std::string::npos,
              failure.find("Unable to retrieve the information about the packages installed in the system:"));
    EXPECT_EQ("", source.getPkgVersionFromSystemDirectly("alpha"));
}

} // namespace
