#include "table_file.h"

#include <fstream>

#include <boost/locale/utf.hpp>

namespace {

bool validUtf8(const std::string& s)
{
    typedef boost::locale::utf::utf_traits<char> utf8;
    std::string::const_iterator p = s.begin();
    while (p != s.end()) {
        boost::locale::utf::code_point c = utf8::decode(p, s.end());
        if (c == boost::locale::utf::illegal || c == boost::locale::utf::incomplete)
            return false;
    }
    return true;
}

bool decode(const std::string& raw, std::string& text)
{
    text.clear();
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            text += raw[i];
            continue;
        }
        if (++i >= raw.size())
            return false;
        switch (raw[i]) {
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case '\\': text += '\\'; break;
        default: return false;
        }
    }
    return true;
}

} // namespace

const TableRow* TableFile::find(const std::string& id) const
{
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : &rows[it->second];
}

TableFile readTable(const std::string& path, Findings& findings)
{
    TableFile table;
    table.path = path;
    std::ifstream in(path.c_str(), std::ios::binary);
    if (!in)
        return table;
    table.present = true;

    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.find('\0') != std::string::npos) {
            findings.push_back({path, lineNo, "encoding", "NUL byte"});
            continue;
        }
        if (line.find('\r') != std::string::npos) {
            findings.push_back({path, lineNo, "encoding", "carriage return"});
            continue;
        }
        if (!validUtf8(line)) {
            findings.push_back({path, lineNo, "encoding", "not valid UTF-8"});
            continue;
        }
        if (line.empty() || line[0] == '#')
            continue;
        std::string::size_type tab = line.find('\t');
        if (tab == std::string::npos) {
            findings.push_back({path, lineNo, "notation", "no tab between id and text"});
            continue;
        }
        TableRow row;
        row.id = line.substr(0, tab);
        row.line = lineNo;
        if (!decode(line.substr(tab + 1), row.text)) {
            findings.push_back({path, lineNo, "notation", "escape other than \\n, \\t or \\\\ in " + row.id});
            continue;
        }
        table.rows.push_back(row);
    }
    for (size_t i = 0; i < table.rows.size(); ++i)
        table.byId.emplace(table.rows[i].id, i);
    return table;
}
