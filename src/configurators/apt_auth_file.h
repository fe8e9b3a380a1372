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

// How an installed APT names a repository in a "machine" entry of
// auth.conf.d: not at all (before 1.8, or unknown: ""), as "host[:port]/path"
// matched for http and https (1.8.0 to 1.9.4, which compare a token with a
// scheme as a host and never match it), or as "scheme://host[:port]/path"
// (1.9.5 on).
enum class AptAuthForm { none, hostPath, withScheme };
AptAuthForm aptAuthFormFor(const std::string& aptVersion);

// The machine token of a line's URI in that form; empty when the form cannot
// name it (none, or hostPath for a scheme other than http and https).
std::string aptMachineToken(const std::string& uri, AptAuthForm form);

// One "machine TOKEN login USER password PASS" line for each distinct token,
// in the order given.
std::string aptAuthText(const std::vector<std::string>& tokens, const std::string& login,
                        const std::string& secret);

#endif
