#include "progress/status_server.h"

#include <openssl/crypto.h>

#include "progress/progress_element.h"
#include "progress/progress_record.h"
#include "progress/status_request.h"

const char* const StatusServer::parseErrorAnswer = "<error text=\"error parse request\" />";
const char* const StatusServer::missingCookieAnswer = "<error text=\"not specified secure cookie in request\" />";
const char* const StatusServer::wrongCookieAnswer = "<error text=\"secure cookie don't match\" />";

namespace {

// Takes as long for a near miss as for a wild guess.
bool sameCookie(const std::string& given, const std::string& cookie)
{
    return given.size() == cookie.size() && CRYPTO_memcmp(given.data(), cookie.data(), cookie.size()) == 0;
}

} // namespace

std::string StatusServer::answer(const std::string& text, bool localPeer)
{
    const StatusRequest request = readStatusRequest(text);
    if (!request.readable)
        return parseErrorAnswer;

    ProgressShm shm;
    const ProgressRecord& record = *shm.data();
    const std::string cookie = fieldText(record.cookie);
    if (!cookie.empty() || !localPeer) {
        if (!request.hasCookie)
            return missingCookieAnswer;
        // No cookie at all matches nothing a remote peer could send.
        if (cookie.empty() || !sameCookie(request.cookie, cookie))
            return wrongCookieAnswer;
    }
    if (record.finished)
        stopRequested = 1;
    return compactXml(progressElement(record));
}
