#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <unistd.h>

#include "common/error.h"
#include "common/fileops.h"
#include "common/md5.h"
#include "common/messages.h"
#include "support/failure.h"
#include "system/file_fetcher.h"
#include "system/http_error.h"
#include "download_fixture.h"
#include "ftp_test_server.h"

// Downloads from a real FTP server on the loopback.
namespace {

class FtpDownload : public test::DownloadTest {
protected:
    FtpDownload() : ftp(dir) { ftp.put("pub/file", "over ftp"); }

    std::unique_ptr<Downloader> downloader(const std::string& base, const std::string& path,
                                           const std::string& user = "", const std::string& password = "")
    {
        std::unique_ptr<Downloader> d = Downloader::create(freshTarget(), path, transfer::sizeCaps.package);
        d->addSourceUrl(base);
        if (!user.empty())
            d->setAuth(user, password);
        return d;
    }
    std::string fetch(const std::string& base, const std::string& path, const std::string& user = "",
                      const std::string& password = "")
    {
        std::unique_ptr<Downloader> d = downloader(base, path, user, password);
        return test::failureOf([&] { d->download(); });
    }
    std::string sumOf(const std::string& content) { return md5File(dir.write("sum-input", content)); }

    test::FtpTestServer ftp;
};

TEST_F(FtpDownload, AnonymousAndNamedUsersGetTheWholeFile)
{
    struct Case {
        const char* how;
        std::string base;
        std::string user;
        std::string password;
    };
    const Case cases[] = {
        {"anonymous", ftp.base(), "", ""},
        {"the downloader's user", ftp.base(), test::FtpTestServer::user, test::FtpTestServer::password},
        {"user and password in the URL", ftp.baseWithUser(), "", ""},
    };
    int retrieved = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ::unlink(dir.file("target").c_str());
        EXPECT_EQ("no failure", fetch(c.base, "pub/file", c.user, c.password));
        EXPECT_EQ("over ftp", dir.read("target"));
        EXPECT_EQ(++retrieved, ftp.retrievals("/pub/file"));
    }
    EXPECT_EQ(std::string::npos, log.text().find("pass:word")) << log.text();
    EXPECT_EQ(std::string::npos, log.text().find("pass%3Aword")) << log.text();
}

// FTP has no HTTP status: a missing file is retried like any failure and
// ends without a response code.
TEST_F(FtpDownload, AMissingFileIsRetriedThreeTimesAndHasNoResponseCode)
{
    try {
        downloader(ftp.base(), "pub/missing")->download();
        ADD_FAILURE() << "no failure";
    } catch (const http_error& e) {
        EXPECT_EQ(0, e.code);
        EXPECT_EQ(ftp.base() + "pub/missing", e.url);
    }
    EXPECT_EQ(4, ftp.asked("SIZE", "/pub/missing"));
    EXPECT_EQ(3u, test::retryPauses().size());
}

TEST_F(FtpDownload, AWrongPasswordFailsWithoutShowingIt)
{
    const std::string text = fetch(ftp.base(), "pub/file", test::FtpTestServer::user, "not it");
    EXPECT_NE("no failure", text);
    EXPECT_EQ(0, ftp.retrievals("/pub/file"));
    EXPECT_EQ(3u, test::retryPauses().size());
    EXPECT_EQ(std::string::npos, text.find("not it")) << text;
    EXPECT_EQ(std::string::npos, log.text().find("not it")) << log.text();
}

class FtpFetch : public FtpDownload {
protected:
    FileFetcher fetcher() const { return FileFetcher(ftp.base() + "pub/products.inf3", dir.file("local")); }
    std::string local(const std::string& name) const { return dir.file("local/" + name); }
};

TEST_F(FtpFetch, SumsDecideWhetherTheServerIsAsked)
{
    FileFetcher f = fetcher();
    const std::string sum = sumOf("over ftp");
    EXPECT_EQ(local("file"), f.getFile("file", sum, FileKind::package));
    EXPECT_EQ(1, ftp.retrievals("/pub/file"));

    // The copy in place has the sum: the server is not asked at all.
    EXPECT_EQ(local("file"), f.getFile("file", sum, FileKind::package));
    EXPECT_EQ(1, ftp.retrievals("/pub/file"));
    EXPECT_EQ(1, ftp.asked("SIZE", "/pub/file"));

    // The server's file changed: the download is checked and refused; the
    // copy in place stays as it was, and the refused one is not kept.
    ftp.put("pub/file", "tampered");
    EXPECT_NE("no failure", test::failureOf([&] { f.getFile("file", sumOf("something else"), FileKind::package); }));
    EXPECT_EQ(2, ftp.retrievals("/pub/file"));
    EXPECT_EQ("over ftp", test::TempDir::readFile(local("file")));
    EXPECT_FALSE(fileops::exists(local("file.tmp")));
}

// A large file shows its progress in tens on the console line, ending with
// the completed line.
TEST_F(FtpFetch, ShowsRisingPercentagesUpToTheEnd)
{
    ftp.put("pub/large", std::string(8 * 1024 * 1024, 'x'));
    test::LogCapture console(0);
    FileFetcher f = fetcher();
    f.getFile("large", "", FileKind::package);
    const std::string lead = Messages::getMessage("download_file") + "large: ";
    const std::string done = "100% " + Messages::getMessage("download_done") + "\n";
    const std::string text = console.text();
    ASSERT_EQ(0u, text.find(lead)) << text;
    ASSERT_GE(text.size(), lead.size() + done.size()) << text;
    EXPECT_EQ(done, text.substr(text.size() - done.size())) << text;

    // Between them: "NN%.." steps, each in a higher tens than the last.
    std::string steps = text.substr(lead.size(), text.size() - lead.size() - done.size());
    int last = 0;
    while (!steps.empty()) {
        const std::size_t end = steps.find("%..");
        ASSERT_NE(std::string::npos, end) << text;
        const int percent = std::stoi(steps.substr(0, end));
        EXPECT_GT(percent / 10, last / 10) << text;
        EXPECT_LT(percent, 100) << text;
        last = percent;
        steps.erase(0, end + 3);
    }
    EXPECT_EQ(8u * 1024 * 1024, fileops::file_size(local("large")));
}

} // namespace
