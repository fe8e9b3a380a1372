#ifndef BRIM_WEBFRONT_SESSION_IDS_H
#define BRIM_WEBFRONT_SESSION_IDS_H

#include <cstddef>
#include <string>

// Session ids and form tokens, drawn from the kernel's random source so that
// two servers started in the same second never share them. Both throw
// `error` (system) when the kernel gives no random bytes. Any thread.
namespace webfront {

const std::size_t sessionIdLength = 24;
const std::size_t csrfTokenLength = 32;

// sessionIdLength lower-case letters.
std::string newSessionId();
// csrfTokenLength lower-case letters.
std::string newCsrfToken();

} // namespace webfront

#endif
