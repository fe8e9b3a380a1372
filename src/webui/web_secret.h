#ifndef BRIM_WEBUI_WEB_SECRET_H
#define BRIM_WEBUI_WEB_SECRET_H

#include <cstddef>
#include <string>

#include "common/random_letters.h"

namespace weblaunch {

// Length of the one-time login secret, in lower-case letters.
const std::size_t webSecretLength = 20;

typedef ::RandomBytes RandomBytes;

// webSecretLength letters from a to z, each equally likely (randomLetters).
// Failures of `source` pass unchanged.
std::string secretLetters(const RandomBytes& source);

// Puts a new secret from the kernel's random source (getrandom) into the
// environment as WEB_SECRET, replacing any earlier one; the secret is not
// logged. Throws `error` (system) when the kernel gives no random bytes.
// Main thread only: it changes the environment.
void makeWebSecret();

} // namespace weblaunch

#endif
