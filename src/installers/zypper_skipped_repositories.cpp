#include "installers/zypper_skipped_repositories.h"

#include <algorithm>

namespace {

const std::string opening = "Skipping repository '";
const std::string closing = "' because of the above error";

} // namespace

std::vector<std::string> skippedRepositories(const std::string& text)
{
    std::vector<std::string> aliases;
    for (std::string::size_type at = text.find(opening); at != std::string::npos; at = text.find(opening, at)) {
        at += opening.size();
        const std::string::size_type end = text.find(closing, at);
        const std::string::size_type lineEnd = text.find('\n', at);
        if (end == std::string::npos || (lineEnd != std::string::npos && lineEnd < end))
            continue;
        const std::string alias = text.substr(at, end - at);
        if (std::find(aliases.begin(), aliases.end(), alias) == aliases.end())
            aliases.push_back(alias);
        at = end;
    }
    return aliases;
}

std::string listedRepositories(const std::vector<std::string>& aliases)
{
    std::string text;
    for (const std::string& alias : aliases)
        text += (text.empty() ? "'" : ", '") + alias + "'";
    return text;
}
