#include "common/random_letters.h"

#include <cerrno>
#include <sys/random.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/private_file.h"

namespace {

const unsigned letterCount = 26;
// The largest multiple of 26 a byte reaches; bytes from here on are drawn again.
const unsigned fairLimit = 256 / letterCount * letterCount;

} // namespace

void kernelRandomBytes(unsigned char* buffer, std::size_t length)
{
    std::size_t filled = 0;
    while (filled < length) {
        const ssize_t got = ::getrandom(buffer + filled, length - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int why = errno;
            throw error(errkind::system) << "Cannot read random bytes from the kernel: " << systemErrorText(why);
        }
        filled += static_cast<std::size_t>(got);
    }
}

std::string randomLetters(std::size_t count, const RandomBytes& source)
{
    std::string letters;
    unsigned char bytes[32];
    while (letters.size() < count) {
        source(bytes, sizeof bytes);
        for (unsigned char byte : bytes) {
            if (byte >= fairLimit)
                continue;
            letters += static_cast<char>('a' + byte % letterCount);
            if (letters.size() == count)
                break;
        }
    }
    return letters;
}
