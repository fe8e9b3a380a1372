#ifndef BRIM_SYSTEM_URL_MASK_H
#define BRIM_SYSTEM_URL_MASK_H

#include <string>

// The text with the password of every URL in it ("scheme://user:password@host")
// shown as "user:***@". Used for everything that a URL can reach besides the
// transfer itself: the log, error texts, names made from URLs.
std::string maskUrlCredentials(const std::string& text);

#endif
