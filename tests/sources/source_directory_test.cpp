#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/messages.h"
#include "packages/dependency_file.h"
#include "packages/package.h"
#include "packages/rpm_package.h"
#include "packages/shell_output.h"
#include "resolver/fixture_source.h"
#include "resolver/repository.h"
#include "sources/rpm_fixture.h"
#include "sources/source_directory.h"
#include "sources/source_kinds.h"
#include "support/file_copy.h"
#include "support/failure.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

class SourceDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string built = test::RpmFixture::get().builtPackages();
        alpha = built + "/noarch/alpha-1.0-1.noarch.rpm";
        beta = built + "/noarch/beta-0.9-3.noarch.rpm";
        twin686 = built + "/i686/twin-1.0-1.i686.rpm";
        for (const fs::directory_entry& arch : fs::directory_iterator(built)) {
            const std::string name = arch.path().filename().string();
            if (name != "noarch" && name != "i686") {
                machineArch = name;
                twinHere = arch.path().string() + "/twin-1.0-1." + name + ".rpm";
            }
        }
        ASSERT_TRUE(fs::exists(twinHere));
    }

    // Copies `from` to `to` under the test directory, making its folders.
    std::string put(const std::string& from, const std::string& to) const
    {
        const std::string target = dir.file(to);
        fs::create_directories(fs::path(target).parent_path());
        test::copyFile(from, target);
        return target;
    }
    std::string write(const std::string& to, const std::string& content) const
    {
        fs::create_directories(fs::path(dir.file(to)).parent_path());
        return dir.write(to, content);
    }

    // "name version arch type file" of every package of `source`, in list order.
    static std::vector<std::string> listed(const Repository& repository, const Source* source)
    {
        std::vector<std::string> lines;
        for (const Package* p : repository.getPackages()) {
            if (p->getSource() != source)
                continue;
            std::ostringstream line;
            line << p->getName() << " " << p->getVersion().toString() << " " << p->getArch() << " "
                 << static_cast<char>(p->getType()) << " " << p->getFileName();
            lines.push_back(line.str());
        }
        return lines;
    }

    // The first package of `source`, or null.
    static const Package* firstOf(const Repository& repository, const Source* source)
    {
        for (const Package* p : repository.getPackages())
            if (p->getSource() == source)
                return p;
        return nullptr;
    }

    test::TempDir dir;
    std::string alpha, beta, twin686, twinHere, machineArch;
};

std::string text(const Dependency* d)
{
    std::ostringstream out;
    d->print(out);
    return out.str();
}

TEST_F(SourceDirectoryTest, ListsEveryPackageFileBelowTheTreeInPathOrder)
{
    put(alpha, "tree/a/b/c/alpha-1.0-1.noarch.rpm");
    put(beta, "tree/beta-0.9-3.noarch.rpm");
    // A directory whose name ends in ".rpm" is walked, not taken for a package.
    put(twin686, "tree/x.rpm/twin-1.0-1.i686.rpm");
    // The identity comes from the header, not from the file name.
    put(twinHere, "tree/z/twin.rpm");
    // The same package twice is two packages, each with its own file.
    put(alpha, "tree/z/again.rpm");
    write("tree/readme.txt", "not listed");
    write("tree/z/notes.rpm.txt", "not listed");
    // Links are not followed, whether to a package or to a directory outside.
    put(beta, "outside/gamma.rpm");
    fs::create_symlink(dir.file("outside/gamma.rpm"), dir.file("tree/linked.rpm"));
    fs::create_directory_symlink(dir.file("outside"), dir.file("tree/linked-dir.rpm"));
    fs::create_directory_symlink(dir.file("outside"), dir.file("tree/a/linked-dir"));

    const std::string tree = dir.file("tree");
    const std::vector<std::string> expected = {
        "alpha 2:1.0-1 noarch u " + tree + "/a/b/c/alpha-1.0-1.noarch.rpm",
        "beta 0.9-3 noarch u " + tree + "/beta-0.9-3.noarch.rpm",
        "twin 1.0-1 i686 u " + tree + "/x.rpm/twin-1.0-1.i686.rpm",
        "alpha 2:1.0-1 noarch u " + tree + "/z/again.rpm",
        "twin 1.0-1 " + machineArch + " u " + tree + "/z/twin.rpm",
    };
    for (const std::string& given : {tree, tree + "/", tree + "//"}) {
        Repository repository;
        SourceDirectory source(&repository, given);
        source.ensureBrief();
        EXPECT_EQ(listed(repository, &source), expected) << given;
        EXPECT_TRUE(source.isBriefLoaded());
        EXPECT_FALSE(source.isRemote());
    }
}

TEST_F(SourceDirectoryTest, IdentityHasTheHeaderBuildTimeAndNoInstallTime)
{
    const std::string path = put(alpha, "tree/alpha.rpm");
    Repository repository;
    SourceDirectory source(&repository, dir.file("tree"));
    source.ensureBrief();
    const Package* package = firstOf(repository, &source);
    ASSERT_NE(package, nullptr);
    EXPECT_NE(dynamic_cast<const RPMPackage*>(package), nullptr);
    EXPECT_EQ(std::to_string(package->getBuildTime()), test::shellOutput("rpm -qp --qf '%{BUILDTIME}' " + path));
    EXPECT_EQ(package->getInstallTime(), 0);
    // The brief list reads no dependencies.
    EXPECT_EQ(package->getRequire(0), nullptr);
}

TEST_F(SourceDirectoryTest, FileThatIsNoPackageFailsNamingItAndKeepsThoseBefore)
{
    struct {
        const char* what;
        std::string content;
    } const cases[] = {{"empty", ""}, {"text", "not a package\n"}, {"long junk", std::string(200, 'x')}};
    for (const auto& c : cases) {
        test::TempDir root;
        fs::create_directories(root.file("tree/a"));
        test::copyFile(alpha, root.file("tree/a/alpha.rpm"));
        const std::string bad = root.write("tree/bad.rpm", c.content);
        test::copyFile(beta, root.file("tree/beta.rpm"));

        Repository repository;
        SourceDirectory source(&repository, root.file("tree"));
        test::LogCapture log(1);
        error raised;
        EXPECT_EQ(test::failureOf([&] { source.ensureBrief(); }, &raised),
                  "Failed to read the " + bad + " package file.\n")
            << c.what;
        EXPECT_EQ(raised.getClass(), error::e_system);
        EXPECT_EQ(raised.getReportCode(), error::r_none);
        EXPECT_EQ(raised.getState(), error::s_stable);
        EXPECT_EQ(raised.getSupport(), error::su_maybe);
        // Why it failed is in the log.
        EXPECT_NE(log.text().find(formatMessage("err_pkgread", bad) + ": "), std::string::npos) << log.text();
        EXPECT_EQ(listed(repository, &source),
                  std::vector<std::string>{"alpha 2:1.0-1 noarch u " + root.file("tree/a/alpha.rpm")})
            << c.what;
        EXPECT_FALSE(source.isBriefLoaded());
    }
}

TEST_F(SourceDirectoryTest, MissingDirectoryFailsBeforeReadingAnything)
{
    const std::string file = write("plain.rpm", "a file, not a directory");
    for (const std::string& missing : {dir.file("none"), dir.file("none/"), file}) {
        Repository repository;
        SourceDirectory source(&repository, missing);
        error raised;
        EXPECT_EQ(test::failureOf([&] { source.ensureBrief(); }, &raised),
                  "The directory " + missing + " was not found.\n");
        EXPECT_EQ(raised.getClass(), error::e_system);
        EXPECT_EQ(raised.getSupport(), error::su_maybe);
        EXPECT_TRUE(repository.getPackages().empty());
    }
}

TEST_F(SourceDirectoryTest, TreeWithoutPackagesAddsNothing)
{
    fs::create_directories(dir.file("tree/empty/deeper"));
    write("tree/notes.txt", "no packages here");
    Repository repository;
    SourceDirectory source(&repository, dir.file("tree"));
    EXPECT_EQ(test::failureOf([&] { source.ensureFull(); }), "no failure");
    EXPECT_TRUE(repository.getPackages().empty());
    EXPECT_TRUE(source.isFullLoaded());
}

TEST_F(SourceDirectoryTest, FullLoadReadsOnlyItsOwnPackagesFromTheirFiles)
{
    const std::string path = put(alpha, "tree/alpha.rpm");
    Repository repository;
    // Reading this one would fail: it has no file.
    test::FixtureSource other(&repository);
    RPMPackage* elsewhere = new RPMPackage("alpha", "1.0-1");
    elsewhere->setFileName(dir.file("absent.rpm"));
    other.add(elsewhere);
    SourceDirectory source(&repository, dir.file("tree"));

    source.ensureFull();
    const Package* package = firstOf(repository, &source);
    ASSERT_NE(package, nullptr);
    ASSERT_NE(package->getRequire(0), nullptr);
    EXPECT_EQ(text(package->getRequire(0)), "beta >= 0.5");
    std::vector<std::string> files;
    for (unsigned i = 0; const Dependency* d = package->getProvide(i); ++i)
        if (DependencyFile::cast(d))
            files.push_back(d->getName());
    EXPECT_NE(std::find(files.begin(), files.end(), "/opt/brimtest/alpha.txt"), files.end());
    EXPECT_EQ(package->getFileName(), path);
    EXPECT_EQ(package->getSize(), static_cast<std::int64_t>(fs::file_size(path)));
    EXPECT_EQ(elsewhere->getRequire(0), nullptr);
}

TEST_F(SourceDirectoryTest, FullLoadFailurePassesOnUnchanged)
{
    const std::string path = put(alpha, "tree/alpha.rpm");
    Repository repository;
    SourceDirectory source(&repository, dir.file("tree"));
    source.ensureBrief();
    fs::remove(path);
    const std::string failure = test::failureOf([&] { source.ensureFull(); });
    // The reader's own text, with its reason, not the brief load's.
    EXPECT_EQ(failure.rfind(formatMessage("err_pkgread", path) + ": ", 0), 0u) << failure;
    EXPECT_FALSE(source.isFullLoaded());
}

TEST_F(SourceDirectoryTest, StandardKindsMakeADirectorySource)
{
    Repository repository;
    const SourceKinds::source_ptr made = SourceKinds::standard().directory(&repository, "/srv/packages");
    const SourceDirectory* source = dynamic_cast<const SourceDirectory*>(made.get());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->getDirectory(), "/srv/packages");
    EXPECT_EQ(source->getOwner(), &repository);
}

} // namespace
