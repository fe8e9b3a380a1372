#include "webui/web_secret.h"

#include <cerrno>
#include <cstdlib>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/private_file.h"

namespace weblaunch {

std::string secretLetters(const RandomBytes& source)
{
    return randomLetters(webSecretLength, source);
}

void makeWebSecret()
{
    const std::string secret = secretLetters(kernelRandomBytes);
    if (::setenv("WEB_SECRET", secret.c_str(), 1) != 0) {
        const int why = errno;
        throw error(errkind::system) << "Cannot set WEB_SECRET: " << systemErrorText(why);
    }
}

} // namespace weblaunch
