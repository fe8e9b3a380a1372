#include "configurators/ports_site_login.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include <curl/curl.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "common/quoting.h"
#include "common/secret_mask.h"
#include "common/url_login.h"

namespace {

std::string schemeOf(const std::string& url)
{
    std::string scheme = url.substr(0, url.find(':'));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

// The host as libcurl reads it from the site it rebuilt itself (an IPv6
// literal keeps its brackets, as the site spells it); empty when it has none.
std::string hostOf(const std::string& site)
{
    struct Free {
        void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
    };
    std::unique_ptr<CURLU, Free> handle(curl_url());
    char* text = nullptr;
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, site.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK ||
        curl_url_get(handle.get(), CURLUPART_HOST, &text, 0) != CURLUE_OK || !text)
        return std::string();
    const std::string host(text);
    curl_free(text);
    return host;
}

// The fetch library splits the file at blanks and line ends and knows no
// quoting: a word has to be one run of printable bytes.
bool fitsAWord(const std::string& word)
{
    if (word.empty())
        return false;
    return std::none_of(word.begin(), word.end(), [](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

} // namespace

std::string portsSite(const std::string& location)
{
    return splitUrlCredentials(location).url;
}

std::optional<NetrcEntry> portsNetrcEntry(const std::string& location)
{
    const UrlCredentials credentials = splitUrlCredentials(location);
    if (credentials.password.empty())
        return std::nullopt;
    const std::string scheme = schemeOf(credentials.url);
    if (scheme != "http" && scheme != "https" && scheme != "ftp")
        return std::nullopt;
    NetrcEntry entry{hostOf(credentials.url), percentDecoded(credentials.user), percentDecoded(credentials.password)};
    if (!fitsAWord(entry.host) || !fitsAWord(entry.user) || !fitsAWord(entry.password))
        throw error(errkind::user) << formatMessage("err_ports_login_netrc", quoteC(maskUrlCredentials(location)));
    return entry;
}

std::string netrcLine(const NetrcEntry& entry)
{
    return "machine " + entry.host + " login " + entry.user + " password " + entry.password + "\n";
}
