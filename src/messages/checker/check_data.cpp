#include "check_data.h"

#include <fstream>
#include <sstream>

namespace {

const char* const areas[] = {"main", "web", "errors"};

std::string key(const std::string& kind, const std::string& locale, const std::string& area)
{
    return kind + " " + locale + " " + area;
}

} // namespace

bool CheckData::listed(const std::string& kind, const std::string& locale, const std::string& area,
                       const std::string& id) const
{
    return ids(kind, locale, area).count(id) != 0;
}

const std::set<std::string>& CheckData::ids(const std::string& kind, const std::string& locale,
                                            const std::string& area) const
{
    static const std::set<std::string> none;
    auto it = exceptions.find(key(kind, locale, area));
    return it == exceptions.end() ? none : it->second;
}

CheckData readCheckData(const std::string& idsDir, Findings& findings)
{
    CheckData data;
    for (const char* area : areas) {
        const std::string path = idsDir + "/" + area + ".txt";
        std::ifstream in(path.c_str());
        if (!in) {
            findings.push_back({path, 1, "ids", "the id list cannot be read"});
            continue;
        }
        std::set<std::string> seen;
        std::string line;
        int lineNo = 0;
        while (std::getline(in, line)) {
            ++lineNo;
            if (line.empty() || line[0] == '#')
                continue;
            if (!seen.insert(line).second)
                findings.push_back({path, lineNo, "ids", line + " stands twice in the list"});
            data.lists[area].push_back(line);
        }
    }

    const std::string path = idsDir + "/exceptions.txt";
    std::ifstream in(path.c_str());
    if (!in) {
        findings.push_back({path, 1, "ids", "the exception list cannot be read"});
        return data;
    }
    static const std::set<std::string> kinds = {"gap", "twice", "lines", "markup", "blanks", "same", "english"};
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string kind, locale, area, id, extra;
        if (!(words >> kind))
            continue;
        if (!(words >> locale >> area >> id) || (words >> extra) || !kinds.count(kind)) {
            findings.push_back({path, lineNo, "ids", "expected KIND LOCALE AREA ID"});
            continue;
        }
        data.exceptions[key(kind, locale, area)].insert(id);
    }
    return data;
}
