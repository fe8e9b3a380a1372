#ifndef BRIM_COMMON_URL_LOGIN_H
#define BRIM_COMMON_URL_LOGIN_H

#include <string>

// The login of one location as libcurl reads it: the downloads use libcurl,
// APT and zypper read locations the same way, so what libcurl takes for the
// user and password is what must be kept apart and hidden. Pure functions of
// their argument; they never throw.

struct UrlLogin {
    // libcurl parsed the text as a URL with a scheme.
    bool parsed = false;
    // The text looks as if it held a login (the log's mask would hide a
    // password in it) but libcurl cannot read it: nothing may be made of it.
    bool unreadable = false;
    // As written, still percent-encoded; the password is empty when there is
    // none (also for "user:@host").
    std::string user;
    std::string password;
    // The location rebuilt by libcurl without user and password.
    std::string bare;
    // The location rebuilt by libcurl with the user but without the password
    // (what zypper is given beside its credentials file).
    std::string withUser;
    // The location rebuilt by libcurl with them ("http:/u:p@h" gives
    // "http://u:p@h/").
    std::string whole;
};

// Reads a location. Only a text with an explicit scheme is read as a URL; a
// path or a schemeless text gives parsed == false. Never throws but for
// std::bad_alloc.
UrlLogin readUrlLogin(const std::string& location);

// `text` with its %XX escapes undone, as libcurl undoes them. Raises
// std::bad_alloc when libcurl cannot allocate.
std::string percentDecoded(const std::string& text);

#endif
