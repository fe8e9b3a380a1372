#ifndef BRIM_SYSTEM_CURL_DOWNLOADER_H
#define BRIM_SYSTEM_CURL_DOWNLOADER_H

#include <cstdint>
#include <cstdio>
#include <string>

#include <curl/curl.h>

#include "system/downloader.h"

// The downloader that transfers with libcurl: one easy handle, one URL straight
// into the target file, up to three retries with a pause, and a stop request
// honoured from the progress function. The body goes through a writer that
// counts it against the size bound. A final failure is an `http_error`.
class CurlDownloader : public Downloader {
public:
    // Throws err_curl_init when libcurl gives no handle.
    CurlDownloader(ExclusiveFile& targetFile, const std::string& relativePath, std::uint64_t maxBytes);
    ~CurlDownloader() override;

    // Runs once: later calls do nothing.
    void download() override;

    // Sets the transfer's options, the body going to the target file; the
    // result of the first setting that fails, else CURLE_OK.
    CURLcode setupHandle(const std::string& url);

    // libcurl's progress function, `clientData` being the downloader: feeds its
    // percentage when shown and answers 1 (abort) once a stop request is taken.
    static int curlProgress(void* clientData, curl_off_t downloadTotal, curl_off_t downloadDone,
                            curl_off_t uploadTotal, curl_off_t uploadDone);

    // libcurl's writer, `clientData` being the downloader: writes the chunk to
    // the target, or refuses it (0, the transfer fails) when it would take the
    // file past the bound, so an endless body without a length ends too.
    static std::size_t writeBody(char* chunk, std::size_t size, std::size_t count, void* clientData);

    // How the pause before a retry is spent; tests replace it.
    static void (*pauseBeforeRetry)(int seconds);
    static const int retryPauseSeconds = 15;
    static const int retries = 3;

private:
    // libcurl's text of a failed transfer; an empty buffer means libcurl left
    // it alone.
    std::string failureText(CURLcode result) const;
    // Whether a timed-out transfer had reached its server: then the rate or
    // the deadline stopped it, not the connection.
    bool connected() const;

    // Body bytes of the current transfer, and whether it went past the bound.
    std::uint64_t received;
    bool tooLarge;
    CURL* handle;
    // Where libcurl writes the text of a failure; cleared before each transfer.
    char errorText[CURL_ERROR_SIZE];
};

#endif
