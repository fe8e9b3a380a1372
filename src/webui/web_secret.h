#ifndef BRIM_WEBUI_WEB_SECRET_H
#define BRIM_WEBUI_WEB_SECRET_H

#include <cstddef>
#include <functional>
#include <string>

namespace weblaunch {

// Length of the one-time login secret, in lower-case letters.
const std::size_t webSecretLength = 20;

// Fills `length` bytes at `buffer` with random bytes, or throws `error`.
typedef std::function<void(unsigned char* buffer, std::size_t length)> RandomBytes;

// webSecretLength letters from a to z, each equally likely: bytes that would
// favour the first letters (256 is no multiple of 26) are drawn again.
// Failures of `source` pass unchanged.
std::string secretLetters(const RandomBytes& source);

// Puts a new secret from the kernel's random source (getrandom) into the
// environment as WEB_SECRET, replacing any earlier one; the secret is not
// logged. Throws `error` (system) when the kernel gives no random bytes.
// Main thread only: it changes the environment.
void makeWebSecret();

} // namespace weblaunch

#endif
