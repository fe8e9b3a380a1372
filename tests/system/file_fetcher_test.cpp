#include <gtest/gtest.h>

#include <cctype>
#include <sys/stat.h>
#include <unistd.h>
#include <string>

#include <boost/filesystem.hpp>

#include "common/error.h"
#include "common/fileops.h"
#include "common/md5.h"
#include "common/messages.h"
#include "support/failure.h"
#include "system/file_fetcher.h"
#include "system/http_error.h"
#include "download_fixture.h"

namespace {

const std::string helloSum = "5eb63bbbe01eeed093cb22bb8f5acdc3"; // MD5 of "hello world"

class FetchFromServer : public test::DownloadTest {
protected:
    FetchFromServer()
    {
        server.server.Get("/tree/(.*)", [](const httplib::Request& request, httplib::Response& response) {
            const std::string name = request.matches[1];
            if (name == "missing") {
                response.status = 404;
                return;
            }
            if (name == "other")
                response.set_content("something else", "text/plain");
            else
                response.set_content("hello world", "text/plain");
        });
    }

    FileFetcher fetcher() const { return FileFetcher(server.url("tree/products.inf3"), dir.file("target")); }
    std::string local(const std::string& name) const { return dir.file("target/" + name); }
};

TEST_F(FetchFromServer, DownloadsIntoTheTargetAndLeavesNoTemporaryFile)
{
    FileFetcher f = fetcher();
    EXPECT_EQ(server.url("tree/"), f.sourceUrls.at(0));
    EXPECT_EQ(local("a/b.rpm"), f.getFile("a/b.rpm", "", FileKind::package));
    EXPECT_EQ("hello world", test::TempDir::readFile(local("a/b.rpm")));
    EXPECT_FALSE(fileops::exists(local("a/b.rpm.tmp")));
    EXPECT_EQ(1, server.requests("/tree/a/b.rpm"));
}

TEST_F(FetchFromServer, AskedNamesKeepTheirCharactersLocalNamesDoNot)
{
    FileFetcher f = fetcher();
    EXPECT_EQ(local("x_y_z.txt"), f.getFile("x:y?z.txt", "", FileKind::package));
    EXPECT_EQ(1, server.requests("/tree/x:y"));
}

TEST_F(FetchFromServer, WithoutASumEveryFetchDownloadsAgain)
{
    FileFetcher f = fetcher();
    f.getFile("file", "", FileKind::package);
    f.getFile("file", "", FileKind::package);
    EXPECT_EQ(2, server.requests("/tree/file"));
}

// The console line opened for the download is closed by the percentages.
TEST_F(FetchFromServer, ShowsTheFileAndItsPercentagesUnlessQuiet)
{
    FileFetcher f = fetcher();
    test::LogCapture console(0);
    f.getFile("file", "", FileKind::package);
    const std::string lead = Messages::getMessage("download_file") + "file: ";
    const std::string done = "100% " + Messages::getMessage("download_done") + "\n";
    EXPECT_NE(std::string::npos, console.text().find(lead)) << console.text();
    EXPECT_EQ(done, console.text().substr(console.text().size() - done.size())) << console.text();

    console.clear();
    f.quiet = true;
    f.getFile("file", "", FileKind::package);
    EXPECT_EQ(std::string::npos, console.text().find(lead)) << console.text();
    EXPECT_EQ(std::string::npos, console.text().find("%..")) << console.text();
    EXPECT_EQ(std::string::npos, console.text().find(done)) << console.text();
}

TEST_F(FetchFromServer, AFileWithTheExpectedSumIsNotFetchedAgain)
{
    FileFetcher f = fetcher();
    fileops::create_directory(dir.file("target"));
    dir.write("target/kept", "hello world");
    test::LogCapture console(0);
    EXPECT_EQ(local("kept"), f.getFile("kept", helloSum, FileKind::package));
    EXPECT_EQ(0, server.requests());
    EXPECT_EQ(Messages::getMessage("download_file") + "kept: " + Messages::getMessage("download_completed") + "\n",
              console.text());
}

// Servers and descriptors write sums in either case.
TEST_F(FetchFromServer, SumsCompareWithoutRegardToCase)
{
    FileFetcher f = fetcher();
    std::string upper = helloSum;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(local("file"), f.getFile("file", upper, FileKind::package));
    EXPECT_EQ(local("file"), f.getFile("file", upper, FileKind::package));
    EXPECT_EQ(1, server.requests("/tree/file"));
}

TEST_F(FetchFromServer, AMismatchKeepsTheOldFileAndLeavesNoDownloadBehind)
{
    FileFetcher f = fetcher();
    fileops::create_directory(dir.file("target"));
    dir.write("target/other", "old copy");
    const std::string servedSum = md5File(dir.write("served", "something else"));
    error failure;
    EXPECT_EQ(formatMessage("err_mk5check", local("other.tmp")) + "\n",
              test::failureOf([&] { f.getFile("other", helloSum, FileKind::package); }, &failure));
    EXPECT_EQ(error::e_system, failure.getClass());
    EXPECT_EQ("old copy", test::TempDir::readFile(local("other")));
    EXPECT_FALSE(fileops::exists(local("other.tmp")));
    EXPECT_NE(std::string::npos, log.text().find("MD5 missmatch: " + servedSum + "\n"));

    // The good download moves into place.
    EXPECT_EQ(local("other"), f.getFile("other", servedSum, FileKind::package));
    EXPECT_EQ("something else", test::TempDir::readFile(local("other")));
    EXPECT_FALSE(fileops::exists(local("other.tmp")));
}

TEST_F(FetchFromServer, AFailedDownloadKeepsTheOldFile)
{
    FileFetcher f = fetcher();
    fileops::create_directory(dir.file("target"));
    dir.write("target/missing", "old copy");
    try {
        f.getFile("missing", "", FileKind::package);
        ADD_FAILURE() << "no failure";
    } catch (const http_error& e) {
        EXPECT_EQ(404, e.code);
    }
    EXPECT_EQ("old copy", test::TempDir::readFile(local("missing")));
    EXPECT_FALSE(fileops::exists(local("missing.tmp")));
}

// A name from a server or a descriptor must not lead out of the target directory.
TEST_F(FetchFromServer, NamesThatLeaveTheTargetAreRefused)
{
    const struct {
        const char* offset;
        const char* name;
    } refused[] = {
        {"", "/etc/passwd"}, {"", "../x"}, {"", "a/../../x"}, {"", ".."}, {"", "a/.."}, {"../", "x"}, {"a/../../", "x"},
        {"a/", "/etc/passwd"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.offset) + c.name);
        FileFetcher f = fetcher();
        f.setSubdirsOffset(c.offset);
        error failure;
        EXPECT_EQ(formatMessage("err_unsafe_file_name", std::string(c.offset) + c.name, dir.file("target/")) + "\n",
                  test::failureOf([&] { f.getFile(c.name, "", FileKind::package); }, &failure));
        EXPECT_EQ(error::e_repository, failure.getClass());
    }
    EXPECT_EQ(0, server.requests());

    FileFetcher f = fetcher();
    EXPECT_EQ(local("a..b/..c/c.."), f.getFile("a..b/..c/c..", "", FileKind::package));
    EXPECT_EQ(local("./d"), f.getFile("./d", "", FileKind::package));
}

// Joined to a directory, these are the directory itself: the server would hand
// out its listing and the rename would meet the directory.
TEST_F(FetchFromServer, NamesOfNoFileAreRefusedBeforeAnyRequest)
{
    const struct {
        const char* offset;
        const char* name;
        const char* message;
    } refused[] = {
        {"", "", "err_no_file_name"},     {"", "dir/", "err_no_file_name"},     {"a/", "", "err_no_file_name"},
        {"", ".", "err_no_file_name"},    {"", "dir/.", "err_no_file_name"},    {"", "/", "err_unsafe_file_name"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.offset) + c.name);
        FileFetcher f = fetcher();
        f.setSubdirsOffset(c.offset);
        error failure;
        EXPECT_EQ(formatMessage(c.message, std::string(c.offset) + c.name, dir.file("target/")) + "\n",
                  test::failureOf([&] { f.getFile(c.name, "", FileKind::package); }, &failure));
        EXPECT_EQ(error::e_repository, failure.getClass());
    }
    EXPECT_EQ(0, server.requests());
    EXPECT_FALSE(fileops::exists(dir.file("target/.tmp")));
}

TEST_F(FetchFromServer, OffsetsAddUpAndACopyKeepsItsOwn)
{
    FileFetcher f = fetcher();
    f.setSubdirsOffset("one");
    f.setSubdirsOffset("two/");
    f.setSubdirsOffset("");
    EXPECT_EQ("one/two/", f.subdirsOffset);
    FileFetcher copy = f;
    copy.setSubdirsOffset("three");
    EXPECT_EQ("one/two/", f.subdirsOffset);
    EXPECT_EQ(local("one/two/three/file"), copy.getFile("file", "", FileKind::package));
    EXPECT_EQ(1, server.requests("/tree/one/two/three/file"));
}

TEST_F(FetchFromServer, CredentialsInTheSourceAreUsedButNeverShown)
{
    server.server.Get("/secure/(.*)", [](const httplib::Request& request, httplib::Response& response) {
        // "alice:s3cret" in Base64.
        if (request.get_header_value("Authorization") != "Basic YWxpY2U6czNjcmV0") {
            response.status = 401;
            return;
        }
        if (request.matches[1] == "missing")
            response.status = 404;
        else
            response.set_content("granted", "text/plain");
    });
    const std::string port = std::to_string(server.port());
    FileFetcher f("http://alice:s3cret@127.0.0.1:" + port + "/secure/", dir.file("target"));
    EXPECT_EQ(local("file"), f.getFile("file", "", FileKind::package));
    EXPECT_EQ("granted", test::TempDir::readFile(local("file")));

    const std::string text = test::failureOf([&] { f.getFile("missing", "", FileKind::package); });
    EXPECT_NE(std::string::npos, text.find("http://alice:***@127.0.0.1:" + port + "/secure/missing")) << text;
    EXPECT_EQ(std::string::npos, text.find("s3cret"));
    EXPECT_EQ(std::string::npos, log.text().find("s3cret")) << log.text();
    EXPECT_NE(std::string::npos, log.text().find("main_source_url=http://alice:***@127.0.0.1:" + port + "/secure/"))
        << log.text();
}

TEST_F(FetchFromServer, SetsTheUserOfTheFetcherButLogsNoPassword)
{
    server.server.Get("/auth/(.*)", [](const httplib::Request& request, httplib::Response& response) {
        if (request.get_header_value("Authorization") != "Basic YWxpY2U6czNjcmV0") {
            response.status = 401;
            response.set_header("WWW-Authenticate", "Basic realm=\"test\"");
            return;
        }
        response.set_content("granted", "text/plain");
    });
    FileFetcher f(server.url("auth/"), dir.file("target"));
    f.user = "alice";
    f.password = "s3cret";
    EXPECT_EQ(local("file"), f.getFile("file", "", FileKind::package));
    EXPECT_EQ("granted", test::TempDir::readFile(local("file")));
    EXPECT_NE(std::string::npos, log.text().find("FileFetcher: set auth for downloader: user=alice\n"));
    EXPECT_EQ(std::string::npos, log.text().find("s3cret"));
}

// A directory outside the target with a sentinel file and a mode of its own,
// standing where a local user would aim a link planted inside the target.
class OutsideDirectory {
public:
    explicit OutsideDirectory(const test::TempDir& dir) : path(dir.file("outside"))
    {
        fileops::create_directory(path);
        dir.write("outside/sentinel", "untouched");
        ::chmod(path.c_str(), 0700);
        ::chmod((path + "/sentinel").c_str(), 0600);
    }

    // Names and modes of the directory and of everything in it.
    std::string state() const
    {
        std::string text = mode(path);
        for (const auto& entry : boost::filesystem::directory_iterator(path))
            text += " " + entry.path().filename().string() + ":" + mode(entry.path().string());
        return text + " " + test::TempDir::readFile(path + "/sentinel");
    }

    const std::string path;

private:
    static std::string mode(const std::string& name)
    {
        struct stat st;
        return ::lstat(name.c_str(), &st) == 0 ? std::to_string(st.st_mode & 07777) : "missing";
    }
};

// Whoever can write somewhere inside the target tree must not be able to turn
// root's download, or its mode changes, to a directory elsewhere.
TEST_F(FetchFromServer, ALinkOrFilePlantedOnTheWayIsRefusedAndNothingOutsideChanges)
{
    const OutsideDirectory outside(dir);
    const std::string before = outside.state();
    const struct {
        const char* planted; // below the target: a link to the outside, or "file:" a plain file
        const char* name;
        const char* refused; // the path the error names, below the target
    } cases[] = {
        {"sub", "sub/file", "sub"},
        {"a/b", "a/b/c/file", "a/b"},
        {"file:plain", "plain/file", "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boost::filesystem::remove_all(dir.file("target"));
        const std::string planted = c.planted;
        const bool plainFile = planted.compare(0, 5, "file:") == 0;
        const std::string relative = plainFile ? planted.substr(5) : planted;
        const std::string where = local(relative);
        fileops::create_directory(where.substr(0, where.rfind('/')));
        if (plainFile)
            dir.write("target/" + relative, "in the way");
        else
            ASSERT_EQ(0, ::symlink(outside.path.c_str(), where.c_str()));

        FileFetcher f = fetcher();
        f.fileMode = 0644;
        f.directoryMode = 0755;
        error failure;
        EXPECT_EQ(formatMessage("err_unsafe_directory", local(c.refused)) + "\n",
                  test::failureOf([&] { f.getFile(c.name, "", FileKind::package); }, &failure));
        EXPECT_EQ(error::e_system, failure.getClass());
        EXPECT_EQ(before, outside.state());
    }
    EXPECT_EQ(0, server.requests());
}

// The copy in place is checked and given its mode through a descriptor that
// does not follow a link: a link there is replaced by the download.
TEST_F(FetchFromServer, ALinkAtTheFileNameIsReplacedNeverReadOrChangedThrough)
{
    const OutsideDirectory outside(dir);
    dir.write("outside/sentinel", "hello world");
    const std::string before = outside.state();
    fileops::create_directory(dir.file("target"));
    ASSERT_EQ(0, ::symlink((outside.path + "/sentinel").c_str(), local("kept").c_str()));

    FileFetcher f = fetcher();
    f.fileMode = 0644;
    EXPECT_EQ(local("kept"), f.getFile("kept", helloSum, FileKind::package));
    EXPECT_EQ(1, server.requests("/tree/kept"));
    EXPECT_EQ(before, outside.state());
    struct stat st;
    ASSERT_EQ(0, ::lstat(local("kept").c_str(), &st));
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(0644u, st.st_mode & 07777);
}

// The target itself is the operator's choice: a link on its own path is
// followed, and it is made when missing.
TEST_F(FetchFromServer, TheTargetIsTakenAsTheOperatorNamedIt)
{
    fileops::create_directory(dir.file("real"));
    ASSERT_EQ(0, ::symlink(dir.file("real").c_str(), dir.file("target").c_str()));
    FileFetcher f = fetcher();
    f.directoryMode = 0755;
    EXPECT_EQ(local("a/file"), f.getFile("a/file", helloSum, FileKind::package));
    EXPECT_EQ("hello world", dir.read("real/a/file"));

    FileFetcher deeper(server.url("tree/"), dir.file("new/one/two"));
    EXPECT_EQ(dir.file("new/one/two/file"), deeper.getFile("file", "", FileKind::package));
}

TEST_F(FetchFromServer, ATargetThatCannotBeMadeIsNamed)
{
    dir.write("plain", "not a directory");
    FileFetcher f(server.url("tree/"), dir.file("plain/sub"));
    error failure;
    const std::string text = test::failureOf([&] { f.getFile("file", "", FileKind::package); }, &failure);
    EXPECT_EQ(0u, text.find(formatMessage("err_download_mkdir", dir.file("plain/sub")) + "\n")) << text;
    EXPECT_EQ(error::e_system, failure.getClass());
    EXPECT_EQ(0, server.requests());
}

// A local source is used where it lies: nothing is copied or downloaded.
class FetchFromDirectory : public ::testing::Test {
protected:
    FetchFromDirectory() : log(3) {}

    test::TempDir source;
    test::TempDir target;
    test::LogCapture log;
};

TEST_F(FetchFromDirectory, GivesThePathInsideTheSourceTree)
{
    source.write("file.rpm", "package");
    FileFetcher f(source.path() + "/products.inf3", target.path());
    EXPECT_EQ(source.path() + "/file.rpm", f.getFile("file.rpm", "", FileKind::package));
    EXPECT_EQ(source.path() + "/file.rpm", f.getFile("file.rpm", md5File(source.file("file.rpm")), FileKind::package));
    EXPECT_EQ(std::string::npos, log.text().find(Messages::getMessage("download_file")));
    EXPECT_TRUE(boost::filesystem::is_empty(target.path()));
}

TEST_F(FetchFromDirectory, MissingFilesBadSumsAndEscapesFail)
{
    source.write("file.rpm", "package");
    FileFetcher f(source.path() + "/", target.path());
    EXPECT_EQ(formatMessage("err_misfile", source.path() + "/absent") + "\n",
              test::failureOf([&] { f.getFile("absent", "", FileKind::package); }));
    EXPECT_EQ(formatMessage("err_mk5check", source.path() + "/file.rpm") + "\n",
              test::failureOf([&] { f.getFile("file.rpm", helloSum, FileKind::package); }));
    EXPECT_EQ(formatMessage("err_unsafe_file_name", "../file.rpm", source.path() + "/") + "\n",
              test::failureOf([&] { f.getFile("../file.rpm", "", FileKind::package); }));
    EXPECT_EQ(formatMessage("err_no_file_name", "sub/", source.path() + "/") + "\n",
              test::failureOf([&] { f.getFile("sub/", "", FileKind::package); }));
}

} // namespace
