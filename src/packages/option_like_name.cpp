#include "packages/option_like_name.h"

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"

bool isOptionLikeName(const std::string& name)
{
    return !name.empty() && name[0] == '-';
}

void refuseOptionLikeName(const std::string& name)
{
    if (isOptionLikeName(name))
        throw error(errkind::broken_data) << formatMessage("err_pkg_name_option", name);
}
