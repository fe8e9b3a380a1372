#ifndef BRIM_WEBFRONT_INSTALLER_PASSWORD_H
#define BRIM_WEBFRONT_INSTALLER_PASSWORD_H

#include <string>

#include "webfront/password_check.h"

// The web login's password check: only the user the installer runs as may log
// in, with the password PAM accepts for that user.
//
// Any thread; the PAM part runs one at a time in the whole process (PAM's
// modules are not all safe side by side), a refusal's failure delay is handed
// back, not waited under that lock. Fails as password_check::authenticate.
namespace webfront {

password_check::Verdict checkInstallerPassword(const std::string& user, const std::string& password,
                                               const std::string& clientAddress,
                                               const std::string& serviceDir = password_check::defaultServiceDir);

} // namespace webfront

#endif
