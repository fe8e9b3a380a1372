#include "packages/zypper_package_word.h"

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "packages/option_like_name.h"

namespace {

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

bool zypperMisreadsName(const std::string& name)
{
    if (isOptionLikeName(name))
        return true;
    if (!name.empty() && (name[0] == '!' || name[0] == '~' || name[0] == '+'))
        return true;
    return name.find('/') != std::string::npos || endsWith(name, ".rpm");
}

void refuseZypperMisreadName(const std::string& name)
{
    if (zypperMisreadsName(name))
        throw error(errkind::broken_data) << formatMessage("err_pkg_name_option", name);
}
