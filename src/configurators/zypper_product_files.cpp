#include "configurators/zypper_product_files.h"

#include <boost/algorithm/string/trim.hpp>

#include "common/temporary_name.h"
#include "configurators/zypper_credentials.h"

const char* const zypperProductMark =
    "# Written by brimcore_installer for one run; removed when it ends or by the next run.";

namespace {

struct Section {
    std::string alias;
    std::string baseUrl;
};

// The sections of an ini-style repository file with their first baseurl;
// `marked` tells whether the mark line stands in it.
std::vector<Section> sectionsOf(const std::string& content, bool& marked)
{
    std::vector<Section> sections;
    marked = false;
    std::string::size_type start = 0;
    while (start < content.size()) {
        std::string::size_type end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        const std::string line = boost::algorithm::trim_copy(content.substr(start, end - start));
        start = end + 1;
        if (line == zypperProductMark) {
            marked = true;
            continue;
        }
        if (line.size() > 1 && line[0] == '[' && line[line.size() - 1] == ']') {
            sections.push_back(Section{line.substr(1, line.size() - 2), std::string()});
            continue;
        }
        const std::string::size_type equals = line.find('=');
        if (!sections.empty() && sections.back().baseUrl.empty() && equals != std::string::npos &&
            boost::algorithm::trim_copy(line.substr(0, equals)) == "baseurl")
            sections.back().baseUrl = boost::algorithm::trim_copy(line.substr(equals + 1));
    }
    return sections;
}

// Whether the query of `url` names a credentials file of the product.
bool namesProductsCredentials(const std::string& url)
{
    const std::string::size_type question = url.find('?');
    if (question == std::string::npos)
        return false;
    const std::string::size_type fragment = url.find('#', question);
    const std::string query =
        url.substr(question + 1, fragment == std::string::npos ? std::string::npos : fragment - question - 1);
    const std::string wanted = std::string("credentials=") + zypperCredentialsPrefix;
    std::string::size_type at = 0;
    while (at <= query.size()) {
        std::string::size_type amp = query.find('&', at);
        if (amp == std::string::npos)
            amp = query.size();
        const std::string parameter = query.substr(at, amp - at);
        if (parameter.size() > wanted.size() && parameter.compare(0, wanted.size(), wanted) == 0)
            return true;
        at = amp + 1;
    }
    return false;
}

} // namespace

std::vector<std::string> productsAliases(const std::string& content)
{
    bool marked = false;
    std::vector<std::string> aliases;
    for (const Section& section : sectionsOf(content, marked))
        if (marked || namesProductsCredentials(section.baseUrl))
            aliases.push_back(section.alias);
    return aliases;
}

std::vector<std::string> repoFileAliases(const std::string& content)
{
    bool marked = false;
    std::vector<std::string> aliases;
    for (const Section& section : sectionsOf(content, marked))
        aliases.push_back(section.alias);
    return aliases;
}

bool productsCredentialsEntry(const std::string& entry)
{
    const std::string prefix = zypperCredentialsPrefix;
    const std::string name = entry.compare(0, 1, ".") == 0 ? replacedNameOf(entry) : entry;
    return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

std::string replacedNameOf(const std::string& entry)
{
    // ".NAME.tmpXXXXXX": the replacer's prefix for NAME, then random letters.
    const std::string::size_type tmp = entry.rfind(".tmp");
    if (entry.size() < 2 || entry[0] != '.' || tmp == std::string::npos || tmp < 2)
        return std::string();
    const std::string name = entry.substr(1, tmp - 1);
    return isTemporaryName(temporaryPrefixFor(name), entry) ? name : std::string();
}
