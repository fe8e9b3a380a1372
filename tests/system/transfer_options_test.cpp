#include <gtest/gtest.h>

#include <string>

#include <curl/curl.h>

#include "system/transfer_options.h"
#include "download_fixture.h"

namespace {

size_t collect(char* data, size_t size, size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

class TransferOptions : public test::DownloadTest {};

// libcurl's own defaults already refuse a redirect to a local file; a handle
// that someone opened to every protocol shows that the safety options, not
// the defaults, do the refusing.
TEST_F(TransferOptions, RefuseARedirectToALocalFileOnAHandleOpenToEverything)
{
    const std::string secret = dir.write("secret", "local secret");
    server.server.Get("/to-file", [&](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("file://" + secret);
    });

    CURL* handle = curl_easy_init();
    ASSERT_NE(nullptr, handle);
    ASSERT_EQ(CURLE_OK, curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "all"));
    ASSERT_EQ(CURLE_OK, curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "all"));
    ASSERT_EQ(CURLE_OK, transfer::setSafetyOptions(handle));
    std::string body;
    curl_easy_setopt(handle, CURLOPT_URL, server.url("to-file").c_str());
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    const CURLcode result = curl_easy_perform(handle);
    curl_easy_cleanup(handle);

    EXPECT_EQ(CURLE_UNSUPPORTED_PROTOCOL, result) << curl_easy_strerror(result);
    EXPECT_EQ(std::string::npos, body.find("local secret")) << body;
    EXPECT_EQ(1, server.requests("/to-file"));
}

} // namespace
