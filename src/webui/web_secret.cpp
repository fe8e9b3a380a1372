#include "webui/web_secret.h"

#include <cerrno>
#include <cstdlib>
#include <sys/random.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/private_file.h"

namespace weblaunch {

namespace {

const unsigned letterCount = 26;
// The largest multiple of 26 a byte reaches; bytes from here on are drawn again.
const unsigned fairLimit = 256 / letterCount * letterCount;

void kernelRandomBytes(unsigned char* buffer, std::size_t length)
{
    std::size_t filled = 0;
    while (filled < length) {
        const ssize_t got = ::getrandom(buffer + filled, length - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int why = errno;
            throw error(errkind::system) << "Cannot read random bytes for the web interface secret: "
                                         << systemErrorText(why);
        }
        filled += static_cast<std::size_t>(got);
    }
}

} // namespace

std::string secretLetters(const RandomBytes& source)
{
    std::string secret;
    unsigned char bytes[32];
    while (secret.size() < webSecretLength) {
        source(bytes, sizeof bytes);
        for (unsigned char byte : bytes) {
            if (byte >= fairLimit)
                continue;
            secret += static_cast<char>('a' + byte % letterCount);
            if (secret.size() == webSecretLength)
                break;
        }
    }
    return secret;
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
