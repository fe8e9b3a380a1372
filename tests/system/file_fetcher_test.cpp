#include <gtest/gtest.h>

#include <cctype>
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
    EXPECT_EQ(local("a/b.rpm"), f.getFile("a/b.rpm", ""));
    EXPECT_EQ("hello world", test::TempDir::readFile(local("a/b.rpm")));
    EXPECT_FALSE(fileops::exists(local("a/b.rpm.tmp")));
    EXPECT_EQ(1, server.requests("/tree/a/b.rpm"));
}

TEST_F(FetchFromServer, AskedNamesKeepTheirCharactersLocalNamesDoNot)
{
    FileFetcher f = fetcher();
    EXPECT_EQ(local("x_y_z.txt"), f.getFile("x:y?z.txt", ""));
    EXPECT_EQ(1, server.requests("/tree/x:y"));
}

TEST_F(FetchFromServer, WithoutASumEveryFetchDownloadsAgain)
{
    FileFetcher f = fetcher();
    f.getFile("file", "");
    f.getFile("file", "");
    EXPECT_EQ(2, server.requests("/tree/file"));
}

// The console line opened for the download is closed by the percentages.
TEST_F(FetchFromServer, ShowsTheFileAndItsPercentagesUnlessQuiet)
{
    FileFetcher f = fetcher();
    test::LogCapture console(0);
    f.getFile("file", "");
    const std::string lead = Messages::getMessage("download_file") + "file: ";
    const std::string done = "100% " + Messages::getMessage("download_done") + "\n";
    EXPECT_NE(std::string::npos, console.text().find(lead)) << console.text();
    EXPECT_EQ(done, console.text().substr(console.text().size() - done.size())) << console.text();

    console.clear();
    f.quiet = true;
    f.getFile("file", "");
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
    EXPECT_EQ(local("kept"), f.getFile("kept", helloSum));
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
    EXPECT_EQ(local("file"), f.getFile("file", upper));
    EXPECT_EQ(local("file"), f.getFile("file", upper));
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
              test::failureOf([&] { f.getFile("other", helloSum); }, &failure));
    EXPECT_EQ(error::e_system, failure.getClass());
    EXPECT_EQ("old copy", test::TempDir::readFile(local("other")));
    EXPECT_FALSE(fileops::exists(local("other.tmp")));
    EXPECT_NE(std::string::npos, log.text().find("MD5 missmatch: " + servedSum + "\n"));

    // The good download moves into place.
    EXPECT_EQ(local("other"), f.getFile("other", servedSum));
    EXPECT_EQ("something else", test::TempDir::readFile(local("other")));
    EXPECT_FALSE(fileops::exists(local("other.tmp")));
}

TEST_F(FetchFromServer, AFailedDownloadKeepsTheOldFile)
{
    FileFetcher f = fetcher();
    fileops::create_directory(dir.file("target"));
    dir.write("target/missing", "old copy");
    try {
        f.getFile("missing", "");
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
                  test::failureOf([&] { f.getFile(c.name, ""); }, &failure));
        EXPECT_EQ(error::e_repository, failure.getClass());
    }
    EXPECT_EQ(0, server.requests());

    FileFetcher f = fetcher();
    EXPECT_EQ(local("a..b/..c/c.."), f.getFile("a..b/..c/c..", ""));
    EXPECT_EQ(local("./d"), f.getFile("./d", ""));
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
                  test::failureOf([&] { f.getFile(c.name, ""); }, &failure));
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
    EXPECT_EQ(local("one/two/three/file"), copy.getFile("file", ""));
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
    EXPECT_EQ(local("file"), f.getFile("file", ""));
    EXPECT_EQ("granted", test::TempDir::readFile(local("file")));

    const std::string text = test::failureOf([&] { f.getFile("missing", ""); });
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
    EXPECT_EQ(local("file"), f.getFile("file", ""));
    EXPECT_EQ("granted", test::TempDir::readFile(local("file")));
    EXPECT_NE(std::string::npos, log.text().find("FileFetcher: set auth for downloader: user=alice\n"));
    EXPECT_EQ(std::string::npos, log.text().find("s3cret"));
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
    EXPECT_EQ(source.path() + "/file.rpm", f.getFile("file.rpm", ""));
    EXPECT_EQ(source.path() + "/file.rpm", f.getFile("file.rpm", md5File(source.file("file.rpm"))));
    EXPECT_EQ(std::string::npos, log.text().find(Messages::getMessage("download_file")));
    EXPECT_TRUE(boost::filesystem::is_empty(target.path()));
}

TEST_F(FetchFromDirectory, MissingFilesBadSumsAndEscapesFail)
{
    source.write("file.rpm", "package");
    FileFetcher f(source.path() + "/", target.path());
    EXPECT_EQ(formatMessage("err_misfile", source.path() + "/absent") + "\n",
              test::failureOf([&] { f.getFile("absent", ""); }));
    EXPECT_EQ(formatMessage("err_mk5check", source.path() + "/file.rpm") + "\n",
              test::failureOf([&] { f.getFile("file.rpm", helloSum); }));
    EXPECT_EQ(formatMessage("err_unsafe_file_name", "../file.rpm", source.path() + "/") + "\n",
              test::failureOf([&] { f.getFile("../file.rpm", ""); }));
    EXPECT_EQ(formatMessage("err_no_file_name", "sub/", source.path() + "/") + "\n",
              test::failureOf([&] { f.getFile("sub/", ""); }));
}

} // namespace
