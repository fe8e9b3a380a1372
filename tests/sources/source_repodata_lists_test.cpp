#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "common/error.h"
#include "common/tinybind.h"
#include "packages/dependency_file.h"
#include "packages/package.h"
#include "resolver/repository.h"
#include "sources/repodata_fixture.h"
#include "sources/source_repodata.h"
#include "support/file_copy.h"
#include "support/failure.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

// Hand-written repodata metadata for the cases a real indexer never writes.

namespace {

namespace fs = boost::filesystem;

const Opsys debian("Linux", "Debian", "12", "x86_64", "");

// One primary entry; `body` goes inside "format" unless `format` is false.
std::string entry(const std::string& name, const std::string& epoch, const std::string& sum,
                  const std::string& body = "", const std::string& size = "10", bool format = true,
                  const std::string& href = "")
{
    return "<package type=\"rpm\"><name>" + name + "</name><arch>x86_64</arch><version epoch=\"" + epoch +
           "\" ver=\"1.2\" rel=\"3\"/><checksum type=\"sha256\" pkgid=\"YES\">" + sum +
           "</checksum><time file=\"7\" build=\"8\"/><size package=\"" + size + "\"/><location href=\"" +
           (href.empty() ? name + ".rpm" : href) + "\"/>" + (format ? "<format>" + body + "</format>" : "") +
           "</package>\n";
}

std::string primary(const std::string& entries)
{
    return "<?xml version=\"1.0\"?>\n<metadata xmlns:rpm=\"r\" packages=\"1\">\n" + entries + "</metadata>\n";
}

std::string fileList(const std::string& packages)
{
    return "<?xml version=\"1.0\"?>\n<filelists>\n" + packages + "</filelists>\n";
}

// A repository whose metadata a test writes: the primary list under `primaryName`
// (gzip-compressed when the name holds ".gz"), the file list plain, and an index
// with their sha256 sums.
class HandRepo {
public:
    std::string root() const { return dir_.file("repo"); }

    void write(const std::string& primaryText, const std::string& fileListText,
               const std::string& primaryName = "repodata/primary.xml.gz", const std::string& extraData = "")
    {
        fs::create_directories(root() + "/repodata");
        const std::string primaryPath = root() + "/" + primaryName;
        dir_.write("repo/repodata/primary.plain", primaryText);
        if (primaryName.find(".gz") != std::string::npos)
            test::shellOutput("gzip -n -c " + root() + "/repodata/primary.plain > " + primaryPath);
        else
            test::copyFile(root() + "/repodata/primary.plain", primaryPath);
        dir_.write("repo/repodata/filelists.xml", fileListText);
        writeIndex("<data type=\"primary\"><checksum type=\"sha256\">" + test::sha256Of(primaryPath) +
                   "</checksum><location href=\"" + primaryName + "\"/></data>\n" +
                   "<data type=\"filelists\"><checksum type=\"sha256\">" +
                   test::sha256Of(root() + "/repodata/filelists.xml") +
                   "</checksum><location href=\"repodata/filelists.xml\"/></data>\n" + extraData);
    }

    void writeIndex(const std::string& data) const
    {
        fs::create_directories(root() + "/repodata");
        dir_.write("repo/repodata/repomd.xml", "<?xml version=\"1.0\"?>\n<repomd>\n" + data + "</repomd>\n");
    }

    std::string file(const std::string& name) const { return dir_.file(name); }

private:
    test::TempDir dir_;
};

std::string xmlFailureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const tinybind::err& e) {
        return e.text;
    }
    return "no failure";
}

class SourceRepodataListsTest : public ::testing::Test {
protected:
    SourceRepodataListsTest() : log(3) {}

    std::string briefFailure(const std::string& primaryText)
    {
        repo.write(primaryText, fileList(""));
        SourceRepodata source(&repository, repo.root(), "", "", repo.file("target"), debian);
        return test::failureOf([&] { source.ensureBrief(); });
    }

    test::LogCapture log;
    HandRepo repo;
    Repository repository;
};

TEST_F(SourceRepodataListsTest, VersionTextsFollowTheEpochRuleOfTheGivenSystem)
{
    repo.write(primary(entry("samba", "0", "s1") + entry("samba-client", "2", "s2") + entry("tool", "1", "s3") +
                       entry("plain", "", "s4")),
               fileList(""));
    {
        SourceRepodata source(&repository, repo.root(), "", "", repo.file("t"), debian);
        source.ensureBrief();
        EXPECT_EQ(test::listedPackages(repository),
                  "samba-1.2-3.x86_64 samba-client-2:1.2-3.x86_64 tool-1:1.2-3.x86_64 plain-1.2-3.x86_64");
    }
    EXPECT_EQ(test::listedPackages(repository), "");
    SourceRepodata centos(&repository, repo.root(), "", "", repo.file("t"),
                          Opsys("Linux", "CentOS", "5.8", "x86_64", ""));
    centos.ensureBrief();
    EXPECT_EQ(test::listedPackages(repository),
              "samba-0:1.2-3.x86_64 samba-client-0:1.2-3.x86_64 tool-1:1.2-3.x86_64 plain-1.2-3.x86_64");
    const Package* samba = repository.getPackages().front();
    EXPECT_EQ(samba->getInstallTime(), 7);
    EXPECT_EQ(samba->getBuildTime(), 8u);
    EXPECT_EQ(samba->getSize(), 10);
}

TEST_F(SourceRepodataListsTest, PrimaryNamesWithGzAnywhereAreDecompressedOthersReadInPlace)
{
    for (const char* name : {"repodata/primary.xml.gz", "repodata/primary.gz.xml", "repodata/primary.xml"}) {
        HandRepo own;
        own.write(primary(entry("one", "", "s1")), fileList(""), name);
        Repository packages;
        SourceRepodata source(&packages, own.root(), "", "", own.file("t"), debian);
        source.ensureBrief();
        EXPECT_EQ(test::listedPackages(packages), "one-1.2-3.x86_64") << name;
    }
}

TEST_F(SourceRepodataListsTest, DependencySectionsAreOptionalButFormatIsRequired)
{
    repo.write(primary(entry("lone", "", "s1", "<rpm:requires><rpm:entry name=\"x\" flags=\"GE\" epoch=\"0\" "
                                               "ver=\"2.4\"/><rpm:entry name=\"rpmlib(Foo)\"/></rpm:requires>") +
                       entry("bare", "", "s2")),
               fileList(""));
    SourceRepodata source(&repository, repo.root(), "", "", repo.file("t"), debian);
    source.ensureBrief();
    ASSERT_EQ(repository.getPackages().size(), 2u);
    std::ostringstream require;
    repository.getPackages().front()->getRequire(0)->print(require);
    EXPECT_EQ(require.str(), "x >= 0:2.4");
    EXPECT_EQ(repository.getPackages().front()->getRequire(1), nullptr);

    EXPECT_EQ(xmlFailureOf([&] { briefFailure(primary(entry("nofmt", "", "s3", "", "1", false))); }),
              "There is no child element 'format' in tag 'package'");
}

TEST_F(SourceRepodataListsTest, XmlFaultsKeepTheTextsOfTheXmlLayer)
{
    struct Case {
        std::string primaryText;
        std::string text;
    } const cases[] = {
        {"<?xml version=\"1.0\"?>\n<other/>\n", "Root element name not match"},
        {primary("<package><arch>a</arch></package>"), "There is no child element 'name' in tag 'package'"},
        {primary("<package>\n <name>a<x/>b</name></package>"),
         "There is not only text node in element 'name' (row:4 col:2)"},
        {primary("<package>\n  <name/></package>"), "Text node not found in element 'name' (row:4 col:3)"},
        {"<metadata>\n<package>\n</metadata>", "mismatched tag"},
        {"", "no element found"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xmlFailureOf([&] { briefFailure(c.primaryText); }), c.text);
}

TEST_F(SourceRepodataListsTest, BadNumbersNameTheFileAndThePlace)
{
    const std::string text = briefFailure(primary(entry("n", "", "s1", "", "12x")));
    EXPECT_NE(text.find("Invalid number format in the file " + repo.root() +
                        "/repodata/primary.xml.gz,   (line 3 column "),
              std::string::npos)
        << text;
}

TEST_F(SourceRepodataListsTest, FileListGivesFileProvidesWithDirectoryAndGhostModes)
{
    repo.write(primary(entry("one", "", "s1") + entry("two", "", "s2")),
               fileList("<package pkgid=\"s1\" name=\"one\" arch=\"x86_64\"><version/>"
                        "<file type=\"dir\">/opt/one</file><file>/opt/one/bin</file>"
                        "<file type=\"ghost\">/var/one.log</file><file type=\"other\">/opt/x</file></package>"));
    SourceRepodata source(&repository, repo.root(), "", "", repo.file("t"), debian);
    source.ensureFull();
    const Package* one = repository.getPackages().front();
    std::string files;
    for (unsigned i = 0; Dependency* dependency = one->getProvide(i); ++i)
        if (const DependencyFile* file = DependencyFile::cast(dependency)) {
            std::ostringstream line;
            file->print(line);
            line << ":" << std::hex << file->getMode() << " ";
            files += line.str();
        }
    EXPECT_EQ(files, "/opt/one:4000 /opt/one/bin:0 /var/one.log:a000 /opt/x:0 ");
    EXPECT_EQ(repository.getPackages().back()->getProvide(0), nullptr);
}

TEST_F(SourceRepodataListsTest, FileListsThatDoNotMatchThePrimaryListAreSyncErrors)
{
    const std::string expected = "The repodata configuration files repodata/primary.xml.gz and "
                                 "repodata/filelists.xml contain lists of packages that do not match.\n";
    struct Case {
        const char* packages;
    } const cases[] = {
        {"<package pkgid=\"unknown\" name=\"one\"/>"},
        {"<package pkgid=\"s1\" name=\"other\"/>"},
    };
    for (const Case& c : cases) {
        HandRepo own;
        own.write(primary(entry("one", "", "s1")), fileList(c.packages));
        Repository packages;
        SourceRepodata source(&packages, own.root(), "", "", own.file("t"), debian);
        error raised;
        EXPECT_EQ(test::failureOf([&] { source.ensureFull(); }, &raised), expected) << c.packages;
        EXPECT_EQ(raised.getClass(), error::e_repository);
        EXPECT_TRUE(source.isBriefLoaded());
        EXPECT_FALSE(source.isFullLoaded());
    }
}

TEST_F(SourceRepodataListsTest, IndexRecordsPrimaryAndFileListsOnly)
{
    repo.write(primary(entry("one", "", "s1")), fileList(""), "repodata/primary.xml.gz",
               "<data type=\"other\"><location href=\"repodata/other.xml.gz\"/></data>"
               "<data type=\"group\"><location href=\"comps.xml\"/></data>");
    SourceRepodata source(&repository, repo.root(), "", "", repo.file("t"), debian);
    EXPECT_EQ(source.primaryLocation(), "repodata/primary.xml.gz");
    EXPECT_EQ(source.fileListLocation(), "repodata/filelists.xml");
}

TEST_F(SourceRepodataListsTest, IndexFaultsFailTheConstruction)
{
    struct Case {
        const char* data;
        const char* text;
    } const cases[] = {
        {"<data type=\"group\"><checksum/></data>", "There is no child element 'location' in tag 'data'"},
        {"<data type=\"primary\">\n  <location/></data>", "There is no attribute 'href' in element location (row:4 col:3)"},
    };
    for (const Case& c : cases) {
        repo.writeIndex(c.data);
        EXPECT_EQ(xmlFailureOf([&] { SourceRepodata source(&repository, repo.root(), "", "", repo.file("t"), debian); }),
                  c.text);
        EXPECT_TRUE(repository.getSources().empty());
    }
}

TEST_F(SourceRepodataListsTest, UnknownChecksumTypeIsAClearError)
{
    repo.write(primary(entry("one", "", "s1")), fileList(""));
    test::shellOutput("sed -i '0,/sha256/s//crc32/' " + repo.root() + "/repodata/repomd.xml");
    SourceRepodata source(&repository, repo.root(), "", "", repo.file("t"), debian);
    EXPECT_EQ(test::failureOf([&] { source.ensureBrief(); }),
              "The repodata repository '" + repo.root() +
                  "/' gives the file repodata/primary.xml.gz a checksum of the unknown type 'crc32'.\n");
}

TEST_F(SourceRepodataListsTest, NamesLeadingOutsideTheRepositoryAreRefused)
{
    repo.write(primary(entry("esc", "", "s1", "", "0", true, "../../etc/passwd")), fileList(""));
    SourceRepodata source(&repository, repo.root(), "", "", repo.file("t"), debian);
    source.ensureBrief();
    Package* escape = repository.getPackages().front();
    EXPECT_NE(test::failureOf([&] { source.downloadPackage(escape); }).find("leads outside the directory"),
              std::string::npos);

    repo.writeIndex("<data type=\"primary\"><checksum type=\"sha256\">0</checksum>"
                    "<location href=\"../primary.xml\"/></data>");
    SourceRepodata outside(&repository, repo.root(), "", "", repo.file("t"), debian);
    EXPECT_NE(test::failureOf([&] { outside.ensureBrief(); }).find("leads outside the directory"),
              std::string::npos);
}

TEST_F(SourceRepodataListsTest, EmptyPackageFileIsStillFetchedAndChecked)
{
    const std::string emptySum = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    repo.write(primary(entry("void", "", emptySum, "", "0") + entry("liar", "", "00", "", "0")), fileList(""));
    std::ofstream(repo.root() + "/void.rpm").close();
    std::ofstream(repo.root() + "/liar.rpm").close();
    SourceRepodata source(&repository, repo.root(), "", "", repo.file("t"), debian);
    source.ensureBrief();
    Package* empty = repository.getPackages().front();
    source.downloadPackage(empty);
    EXPECT_EQ(empty->getFileName(), repo.root() + "/void.rpm");
    Package* liar = repository.getPackages().back();
    EXPECT_NE(test::failureOf([&] { source.downloadPackage(liar); }).find("expected 00, found " + emptySum),
              std::string::npos);
}

} // namespace
