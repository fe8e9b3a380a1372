#include <ostream>

#include "common/fileops.h"
#include "common/log.h"
#include "common/messages.h"
#include "params/param_types.h"
#include "params/value_pattern.h"

namespace {

// Whether the path has a root directory: it begins with "/", but "//name"
// without a further slash is a network name with none.
bool hasRootDirectory(const std::string& path)
{
    if (path.empty() || path[0] != '/')
        return false;
    if (path.size() >= 2 && path[1] == '/' && (path.size() == 2 || path[2] != '/'))
        return path.find('/', 2) != std::string::npos;
    return true;
}

} // namespace

ParamPath::ParamPath(QmComponent* owner, const std::string& id, bool mustExist_)
    : Param(owner, id), mustExist(mustExist_)
{
}

std::string ParamPath::getType() const
{
    return "path";
}

bool ParamPath::validate(const std::string& text)
{
    static const std::string allowed = "^/[[:alnum:]_[:blank:]()\\\\/-]+$";
    detail.clear();
    try {
        if (!hasRootDirectory(text)) {
            detail = Messages::getMessage("param_path_not_full");
            return false;
        }
        const bool exists = fileops::exists(text);
        if (exists && !fileops::is_directory(text)) {
            detail = Messages::getMessage("param_path_not_directory");
            return false;
        }
        if (!valueMatches(allowed, text)) {
            detail = Messages::getMessage("param_path_contains_invalid_characters");
            LogRecord(3) << "DEBUG: The regular expression " << allowed << std::endl
                         << "       did not match the pattern " + text << std::endl;
            return false;
        }
        if (mustExist && !exists) {
            detail = Messages::getMessage("param_path_not_exists");
            return false;
        }
        return true;
    } catch (...) {
        detail = Messages::getMessage("param_path_not_valid");
        return false;
    }
}

// Every trailing slash goes, not just one.
void ParamPath::assign(const std::string& text)
{
    const std::string::size_type last = text.find_last_not_of('/');
    value = last == std::string::npos ? std::string() : text.substr(0, last + 1);
}
