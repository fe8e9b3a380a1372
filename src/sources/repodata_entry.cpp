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

void writeRepodataEntryText(std::string& out, const std::string& name, const std::string& flags,
                            const std::string& epoch, const std::string& ver, const std::string& rel,
                            const std::string& repository)
{
    if (name.empty())
        throw error(errkind::repository) << formatMessage("err_repodata_depname", repository);
    if (flags.empty()) {
        out.assign(name);
        return;
    }
    const char* op = operatorText(flags);
    if (!op)
        throw error(errkind::repository) << formatMessage("err_repodata_badcond", repository, flags);
    out.assign(name).append(op);
    if (!epoch.empty())
        out.append(epoch).append(1, ':');
    out.append(ver).append(1, '-').append(rel);
}

std::string repodataEntryText(const std::string& name, const std::string& flags, const std::string& epoch,
                              const std::string& ver, const std::string& rel, const std::string& repository)
{
    std::string text;
    writeRepodataEntryText(text, name, flags, epoch, ver, rel, repository);
    return text;
}
