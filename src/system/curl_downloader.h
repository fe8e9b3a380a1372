#ifndef BRIM_SYSTEM_CURL_DOWNLOADER_H
#define BRIM_SYSTEM_CURL_DOWNLOADER_H

#include <cstdio>
#include <string>

#include <curl/curl.h>

#include "system/downloader.h"

// The downloader that transfers with libcurl: one easy handle, one URL straight
// into the target file, up to three retries with a pause, and a stop request
// honoured from the progress function. A final failure is an `http_error`.
class CurlDownloader : public Downloader {
public:
    // Throws err_curl_init when libcurl gives no handle.
    CurlDownloader(ExclusiveFile& targetFile, const std::string& relativePath);
    ~CurlDownloader() override;

    // Runs once: later calls do nothing.
    void download() override;

    // Sets the transfer's options; the result of the first setting that fails,
    // else CURLE_OK.
    CURLcode setupHandle(FILE* target, const std::string& url);

    // libcurl's progress function, `clientData` being the downloader: feeds its
    // percentage when shown and answers 1 (abort) once a stop request is taken.
    static int curlProgress(void* clientData, curl_off_t downloadTotal, curl_off_t downloadDone,
                            curl_off_t uploadTotal, curl_off_t uploadDone);

    // How the pause before a retry is spent; tests replace it.
    static void (*pauseBeforeRetry)(int seconds);
    static const int retryPauseSeconds = 15;
    static const int retries = 3;

private:
    // libcurl's text of a failed transfer; an empty buffer means libcurl left
    // it alone.
    std::string failureText(CURLcode result) const;

    CURL* handle;
    // Where libcurl writes the text of a failure; cleared before each transfer.
    char errorText[CURL_ERROR_SIZE];
};

#endif
