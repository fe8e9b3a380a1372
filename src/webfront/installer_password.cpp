#include "webfront/installer_password.h"

#include <mutex>

#include "webfront/current_user.h"

namespace webfront {

password_check::Verdict checkInstallerPassword(const std::string& user, const std::string& password,
                                               const std::string& clientAddress, const std::string& serviceDir)
{
    static std::mutex oneAtATime;
    const std::lock_guard<std::mutex> lock(oneAtATime);
    if (!password_check::isCurrentUser(user.c_str()))
        return false;
    return password_check::authenticate(user.c_str(), password.c_str(), clientAddress, serviceDir);
}

} // namespace webfront
