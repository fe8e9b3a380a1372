#include "webfront/current_user.h"

#include <cerrno>
#include <vector>

#include <pwd.h>
#include <unistd.h>

#include "common/error.h"

namespace password_check {

std::string getCurrentUserName()
{
    const uid_t uid = ::getuid();
    // Reentrant: the password check asks it off the handlers' thread.
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd record{};
    passwd* entry = nullptr;
    while (::getpwuid_r(uid, &record, buffer.data(), buffer.size(), &entry) == ERANGE && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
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
