#include <functional>
#include <sstream>
#include <string>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "common/error.h"
#include "packages/dependency_file.h"
#include "packages/package.h"
#include "resolver/repository.h"
#include "sources/repodata_fixture.h"
#include "sources/source_repodata.h"
#include "support/failure.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "system/http_test_server.h"

namespace {

namespace fs = boost::filesystem;

const Opsys debian("Linux", "Debian", "12", "x86_64", "");

Package* named(const Repository& repository, const std::string& name)
{
    for (Package* package : repository.getPackages())
        if (name == package->getName())
            return package;
    return nullptr;
}

typedef Dependency* (Package::*DependencyAt)(unsigned) const;

std::string dependencies(const Package& package, DependencyAt at)
{
    std::string text;
    for (unsigned i = 0; Dependency* dependency = (package.*at)(i); ++i) {
        std::ostringstream one;
        dependency->print(one);
        text += (text.empty() ? "" : ", ") + one.str();
    }
    return text;
}

// The file provides with their modes: "path:mode" in hexadecimal.
std::string files(const Package& package)
{
    std::string text;
    for (unsigned i = 0; Dependency* dependency = package.getProvide(i); ++i) {
        const DependencyFile* file = DependencyFile::cast(dependency);
        if (!file)
            continue;
        std::ostringstream one;
        file->print(one);
        one << ":" << std::hex << file->getMode();
        text += (text.empty() ? "" : " ") + one.str();
    }
    return text;
}

// Serves a directory over HTTP on the loopback.
struct Served {
    explicit Served(const std::string& root) { server.server.set_mount_point("/", root); }
    std::string url() const { return server.base(); }
    test::HttpTestServer server;
};

// Replaces the sha256 the index gives for `file` by that of its present content.
void reindex(const std::string& root, const std::string& file, const std::string& oldSum)
{
    test::shellOutput("sed -i 's/" + oldSum + "/" + test::sha256Of(root + "/" + file) + "/' " + root +
                      "/repodata/repomd.xml");
}

class SourceRepodataTreeTest : public ::testing::Test {
protected:
    SourceRepodataTreeTest() : tree(test::RepodataTree::get()), log(3) {}

    const test::RepodataTree& tree;
    test::LogCapture log;
    test::TempDir dir;
    Repository repository;
};

TEST_F(SourceRepodataTreeTest, LocalDirectoryGivesTheBriefListWithDependencies)
{
    SourceRepodata source(&repository, tree.root(), "", "", dir.file("target"), debian);
    EXPECT_TRUE(source.isRemote());
    EXPECT_EQ(source.primaryLocation(), "repodata/primary.xml.gz");
    EXPECT_EQ(source.fileListLocation(), "repodata/filelists.xml.gz");
    source.ensureBrief();

    EXPECT_EQ(test::listedPackages(repository), "alpha-2:1.0-1.noarch beta-0.9-3.noarch");
    const Package* alpha = named(repository, "alpha");
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->getType(), 'u');
    EXPECT_EQ(alpha->getSource(), &source);
    EXPECT_EQ(alpha->getFileName(), "alpha-1.0-1.noarch.rpm");
    EXPECT_EQ(alpha->getSize(), static_cast<std::int64_t>(fs::file_size(tree.root() + "/alpha-1.0-1.noarch.rpm")));
    EXPECT_GT(alpha->getBuildTime(), 0u);
    // The indexer writes epoch 0 into every entry, and entries keep it.
    EXPECT_EQ(dependencies(*alpha, &Package::getRequire), "beta >= 0:0.5");
    EXPECT_EQ(dependencies(*alpha, &Package::getConflict), "gamma < 0:1");
    EXPECT_EQ(dependencies(*alpha, &Package::getObsolete), "oldalpha < 0:1.0");
    EXPECT_NE(dependencies(*alpha, &Package::getProvide).find("alpha-cap = 0:1.0"), std::string::npos)
        << dependencies(*alpha, &Package::getProvide);
    EXPECT_EQ(files(*alpha), "");
    EXPECT_NE(log.text().find("Use additional source: " + tree.root()), std::string::npos);
    // Nothing is written for a local repository.
    EXPECT_FALSE(fs::exists(dir.file("target")));
}

TEST_F(SourceRepodataTreeTest, FullLoadOverHttpAddsTheFilesWithTheirModes)
{
    Served served(tree.root());
    SourceRepodata source(&repository, served.url(), "", "", dir.file("target"), debian);
    source.ensureFull();

    const Package* alpha = named(repository, "alpha");
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(files(*alpha), "/opt/brimtest:4000 /opt/brimtest/alpha-link:0 /opt/brimtest/alpha.txt:0");
    EXPECT_EQ(files(*named(repository, "beta")), "");
    EXPECT_EQ(served.server.requests("/repodata/repomd.xml"), 1);
    EXPECT_EQ(served.server.requests("/repodata/primary.xml.gz"), 1);
    EXPECT_EQ(served.server.requests("/repodata/filelists.xml.gz"), 1);
}

TEST_F(SourceRepodataTreeTest, DownloadChecksThePackageAndPointsItAtTheLocalCopy)
{
    Served served(tree.root());
    SourceRepodata source(&repository, served.url(), "", "", dir.file("target"), debian);
    source.ensureBrief();
    Package* beta = named(repository, "beta");
    ASSERT_NE(beta, nullptr);
    source.downloadPackage(beta);
    EXPECT_EQ(beta->getFileName(), dir.file("target/beta-0.9-3.noarch.rpm"));
    EXPECT_EQ(test::sha256Of(beta->getFileName()), test::sha256Of(tree.root() + "/beta-0.9-3.noarch.rpm"));
}

TEST_F(SourceRepodataTreeTest, CorruptedPackageIsDeletedAndTheErrorNamesBothSums)
{
    const std::string root = dir.file("repo");
    tree.copyTo(root);
    const std::string rpm = root + "/alpha-1.0-1.noarch.rpm";
    const std::string good = test::sha256Of(rpm);
    test::shellOutput("printf x >> " + rpm);
    const std::string bad = test::sha256Of(rpm);
    Served served(root);
    SourceRepodata source(&repository, served.url(), "", "", dir.file("target"), debian);
    source.ensureBrief();
    Package* alpha = named(repository, "alpha");
    ASSERT_NE(alpha, nullptr);

    error raised;
    const std::string text = test::failureOf([&] { source.downloadPackage(alpha); }, &raised);
    EXPECT_NE(text.find("alpha-2:1.0-1.noarch"), std::string::npos) << text;
    EXPECT_NE(text.find("expected " + good), std::string::npos) << text;
    EXPECT_NE(text.find("found " + bad), std::string::npos) << text;
    EXPECT_EQ(raised.getClass(), error::e_repository);
    EXPECT_FALSE(fs::exists(dir.file("target/alpha-1.0-1.noarch.rpm")));
    EXPECT_FALSE(fs::exists(dir.file("target/alpha-1.0-1.noarch.rpm.tmp")));
    EXPECT_EQ(alpha->getFileName(), "alpha-1.0-1.noarch.rpm");
}

TEST_F(SourceRepodataTreeTest, ThePasswordOfTheSourceStaysOutOfTheLogAndTheErrors)
{
    const std::string root = dir.file("repo");
    tree.copyTo(root);
    test::shellOutput("printf x >> " + root + "/alpha-1.0-1.noarch.rpm");
    Served served(root);
    const std::string plain = served.url();
    ASSERT_EQ(plain.rfind("http://", 0), 0u) << plain;
    const std::string url = "http://reader:s3cret@" + plain.substr(7);
    SourceRepodata source(&repository, url, "", "", dir.file("target"), debian);
    source.ensureBrief();
    Package* alpha = named(repository, "alpha");
    ASSERT_NE(alpha, nullptr);

    const std::string text = test::failureOf([&] { source.downloadPackage(alpha); });
    EXPECT_NE(text.find("http://reader:***@" + plain.substr(7)), std::string::npos) << text;
    EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
    EXPECT_NE(log.text().find("Use additional source: http://reader:***@"), std::string::npos) << log.text();
    EXPECT_EQ(log.text().find("s3cret"), std::string::npos) << log.text();
}

TEST_F(SourceRepodataTreeTest, CorruptedPackageOfALocalRepositoryIsLeftInPlace)
{
    const std::string root = dir.file("repo");
    tree.copyTo(root);
    test::shellOutput("printf x >> " + root + "/beta-0.9-3.noarch.rpm");
    SourceRepodata source(&repository, root, "", "", dir.file("target"), debian);
    source.ensureBrief();
    Package* beta = named(repository, "beta");
    ASSERT_NE(beta, nullptr);
    EXPECT_NE(test::failureOf([&] { source.downloadPackage(beta); }).find("does not match its sha256 checksum"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(root + "/beta-0.9-3.noarch.rpm"));
}

TEST_F(SourceRepodataTreeTest, PrimaryThatFailsTheIndexChecksumIsRefusedAndRemoved)
{
    const std::string root = dir.file("repo");
    tree.copyTo(root);
    // A well-formed list, just not the one the index describes.
    test::shellOutput("cp " + root + "/repodata/other.xml.gz " + root + "/repodata/primary.xml.gz");
    Served served(root);
    SourceRepodata source(&repository, served.url(), "", "", dir.file("target"), debian);
    error raised;
    const std::string text = test::failureOf([&] { source.ensureBrief(); }, &raised);
    EXPECT_NE(text.find("The file repodata/primary.xml.gz of the repodata repository"), std::string::npos) << text;
    EXPECT_NE(text.find("found " + test::sha256Of(root + "/repodata/primary.xml.gz")), std::string::npos) << text;
    EXPECT_EQ(raised.getClass(), error::e_repository);
    EXPECT_FALSE(source.isBriefLoaded());
    EXPECT_EQ(test::listedPackages(repository), "");
    EXPECT_FALSE(fs::exists(dir.file("target/repodata/primary.xml.gz")));
}

TEST_F(SourceRepodataTreeTest, TruncatedPrimaryIsADecompressionErrorNamingTheFile)
{
    const std::string root = dir.file("repo");
    tree.copyTo(root);
    const std::string primary = root + "/repodata/primary.xml.gz";
    const std::string oldSum = test::sha256Of(primary);
    test::shellOutput("truncate -s -20 " + primary);
    reindex(root, "repodata/primary.xml.gz", oldSum);
    SourceRepodata source(&repository, root, "", "", dir.file("target"), debian);
    error raised;
    const std::string text = test::failureOf([&] { source.ensureBrief(); }, &raised);
    EXPECT_NE(text.find("Unable to extract the file " + primary + ":"), std::string::npos) << text;
    EXPECT_EQ(raised.getClass(), error::e_system);
    EXPECT_FALSE(source.isBriefLoaded());
}

TEST_F(SourceRepodataTreeTest, MissingIndexFailsTheConstruction)
{
    const std::string root = dir.file("repo");
    tree.copyTo(root);
    fs::remove(root + "/repodata/repomd.xml");
    Served served(root);
    const std::string text = test::failureOf(
        [&] { SourceRepodata source(&repository, served.url(), "", "", dir.file("target"), debian); });
    EXPECT_NE(text.find("404"), std::string::npos) << text;
    EXPECT_EQ(repository.getSources().size(), 0u);
    EXPECT_FALSE(fs::exists(dir.file("target/repodata/repomd.xml")));
    EXPECT_FALSE(fs::exists(dir.file("target/repodata/repomd.xml.tmp")));
}

} // namespace
