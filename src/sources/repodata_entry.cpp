#include "sources/repodata_entry.h"

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"

namespace {

const char* operatorText(const std::string& flags)
{
    if (flags == "EQ")
        return " = ";
    if (flags == "LT")
        return " < ";
    if (flags == "LE")
        return " <= ";
    if (flags == "GT")
        return " > ";
    if (flags == "GE")
        return " >= ";
    return nullptr;
}

} // namespace

std::string repodataEntryText(const std::string& name, const std::string& flags, const std::string& epoch,
                              const std::string& ver, const std::string& rel, const std::string& repository)
{
    if (name.empty())
        throw error(errkind::repository) << formatMessage("err_repodata_depname", repository);
    if (flags.empty())
        return name;
    const char* op = operatorText(flags);
    if (!op)
        throw error(errkind::repository) << formatMessage("err_repodata_badcond", repository, flags);
    std::string text = name + op;
    if (!epoch.empty())
        text += epoch + ":";
    return text + ver + "-" + rel;
}
