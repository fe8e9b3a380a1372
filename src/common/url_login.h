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
    // The text holds an '@' after the scheme's slashes (or anywhere, without
    // a scheme) that does not end the login libcurl read: a raw '#', '?', '/'
    // or blank in a password, an '@' in the path or query, or a form libcurl
    // refuses. Nothing may be made of it.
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

// Reads a location as libcurl's transfers do: a text without a scheme is
// read as "http://" + text ("joe:pw@host"; "http:joe:pw@host" has user
// "http"). A path (starting with '/') gives parsed == false. Never throws but
// for std::bad_alloc.
UrlLogin readUrlLogin(const std::string& location);

// Where the part after a scheme and its slashes starts when `text` starts
// with one ("http:/", "ftp:///"); 0 otherwise, where libcurl guesses the
// scheme and reads a login from the start. Never fails.
std::string::size_type loginStart(const std::string& text);

// `text` with its %XX escapes undone, as libcurl undoes them. Raises
// std::bad_alloc when libcurl cannot allocate.
std::string percentDecoded(const std::string& text);

#endif
