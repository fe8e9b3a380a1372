#ifndef BRIM_CONFIGURATORS_ZYPPER_CREDENTIALS_H
#define BRIM_CONFIGURATORS_ZYPPER_CREDENTIALS_H

#include <string>

// A repository location's password kept off zypper's command line and out of
// its repository file: zypper takes the user and password of a location whose
// query names "credentials=NAME" from the file NAME of its credentials
// directory ("username=" and "password=" lines), which only root reads.
//
// Plain values; thread-compatible. Failures raise `error`; no text raised or
// logged here holds the password.
struct ZypperCredentials {
    // What zypper is given: the location without its password, naming `name`
    // when there was one; the location unchanged otherwise.
    std::string location;
    // The credentials file's name; empty when the location holds no password.
    std::string name;
    // The user and password, percent-escapes undone.
    std::string user;
    std::string password;

    // Writes "<directory>/<name>" whole, the product's mark line first, mode
    // 0600 whatever stood there (a link is replaced, not followed); raises
    // err_filewrite1/2.
    void write(const std::string& directory) const;
};

// The start of every credentials file name the product writes; it tells a
// later run the file is the product's (configurators/zypper_product_files.h).
extern const char* const zypperCredentialsPrefix;

// Splits the password of `location` off for the repository `alias`; the
// password is found as the log's mask finds it (the last '@' of the authority
// ends the user part). A user or password holding a line break raises
// err_zypper_source_break, the location shown masked.
ZypperCredentials zypperCredentials(const std::string& location, const std::string& alias);

#endif
