#include "webfront/session_ids.h"

#include "common/random_letters.h"

namespace webfront {

std::string newSessionId()
{
    return randomLetters(sessionIdLength);
}

std::string newCsrfToken()
{
    return randomLetters(csrfTokenLength);
}

} // namespace webfront
