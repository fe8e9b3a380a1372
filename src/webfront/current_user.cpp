#include "webfront/current_user.h"

#include <pwd.h>
#include <unistd.h>

#include "common/error.h"

namespace password_check {

std::string getCurrentUserName()
{
    const uid_t uid = ::getuid();
    const passwd* entry = ::getpwuid(uid);
    if (!entry)
        throw error(error::e_system, error::r_none, error::s_stable, error::su_need)
            << "Can't get user info for pid=" << uid;
    return entry->pw_name;
}

bool isCurrentUser(const char* name)
{
    return name && getCurrentUserName() == name;
}

} // namespace password_check
