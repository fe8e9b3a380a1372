#ifndef BRIM_WEBFRONT_CURRENT_USER_H
#define BRIM_WEBFRONT_CURRENT_USER_H

#include <string>

// The user the installer runs as: the only login the web interface admits.
// Asks the password database on every call; any thread.
namespace password_check {

// The login name of the real user id. Throws `error` (system) when the password
// database has no entry for it.
std::string getCurrentUserName();
// Whether `name` is exactly that login name (same bytes, no case folding).
// Throws as getCurrentUserName.
bool isCurrentUser(const char* name);

} // namespace password_check

#endif
