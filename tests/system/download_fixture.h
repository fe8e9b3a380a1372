#ifndef BRIM_TESTS_SYSTEM_DOWNLOAD_FIXTURE_H
#define BRIM_TESTS_SYSTEM_DOWNLOAD_FIXTURE_H

#include <cstdlib>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "progress/cancellation.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "system/curl_downloader.h"
#include "system/download_bound.h"
#include "system/downloader.h"
#include "system/exclusive_file.h"
#include "system/transfer_options.h"
#include "http_test_server.h"

namespace test {

// The pauses that downloads asked for, instead of sleeping them.
inline std::vector<int>& retryPauses()
{
    static std::vector<int> pauses;
    return pauses;
}

inline void recordPause(int seconds)
{
    retryPauses().push_back(seconds);
}

// A loopback server, a scratch directory and a log capture; retries do not
// sleep, and no proxy of the environment or of an earlier test applies.
class DownloadTest : public ::testing::Test {
protected:
    DownloadTest() : log(3)
    {
        for (const char* name : {"http_proxy", "https_proxy", "ftp_proxy", "all_proxy", "no_proxy", "HTTP_PROXY",
                                 "HTTPS_PROXY", "FTP_PROXY", "ALL_PROXY", "NO_PROXY"})
            ::unsetenv(name);
        retryPauses().clear();
        CurlDownloader::pauseBeforeRetry = &recordPause;
    }
    ~DownloadTest() override
    {
        CurlDownloader::pauseBeforeRetry = savedPause;
        transfer::lowSpeedBytes = savedLowSpeedBytes;
        transfer::lowSpeedSeconds = savedLowSpeedSeconds;
        transfer::sizeCaps = savedSizeCaps;
        transfer::caBundle.clear();
        Downloader::setProxy("", 3128);
        Downloader::setProxyAuth("", "");
        cancellation::reset();
    }

    // A new file "target" in the scratch directory for a downloader to write;
    // it stays open until the next one is made or the test ends.
    ExclusiveFile& freshTarget()
    {
        targetFile.reset();
        targetFile.reset(new ExclusiveFile(dir.file("target")));
        return *targetFile;
    }

    void (*savedPause)(int) = CurlDownloader::pauseBeforeRetry;
    long savedLowSpeedBytes = transfer::lowSpeedBytes;
    long savedLowSpeedSeconds = transfer::lowSpeedSeconds;
    transfer::SizeCaps savedSizeCaps = transfer::sizeCaps;
    TempDir dir;
    HttpTestServer server;
    LogCapture log;
    std::unique_ptr<ExclusiveFile> targetFile;
};

} // namespace test

#endif
