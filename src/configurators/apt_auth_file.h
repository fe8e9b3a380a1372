#ifndef BRIM_CONFIGURATORS_APT_AUTH_FILE_H
#define BRIM_CONFIGURATORS_APT_AUTH_FILE_H

#include <string>
#include <vector>

// The login APT takes from a file of its own rather than from the source
// lines, so that the lines can be read by everyone and the password by root
// alone. Pure functions; they never fail.

// The user and password of a URL's user part, percent-decoding undone, as the
// file's tokens; false when they cannot be tokens there (an empty user, a
// blank, a control character or a NUL in either), and the password must stay
// in the line.
bool aptAuthTokens(const std::string& user, const std::string& password, std::string& login,
                   std::string& secret);

// The URI of a "deb" line as the file's machine entry names it (scheme, host
// and path, as APT matches them): the word after "deb" and its options.
std::string aptLineUri(const std::string& line);

// One "machine URI login USER password PASS" line for each distinct URI, in
// the order given.
std::string aptAuthText(const std::vector<std::string>& uris, const std::string& login,
                        const std::string& secret);

#endif
