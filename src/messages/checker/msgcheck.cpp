// Checks every catalogue table before the build turns it into C++:
// msgcheck ROOT, where ROOT holds <locale>/{main,web,errors}.txt and ids/.
// Each breach prints "file:line: rule: explanation"; any breach exits 1.
#include <iostream>
#include <string>
#include <vector>

#include "check_data.h"
#include "table_file.h"
#include "text_rules.h"

namespace {

const char* const english = "en_US";
// Tables that carry their area's whole list (Polish less its gaps).
const std::vector<std::string> fullLocales = {"ja_JP", "nl_NL", "ru_RU", "zh_CN", "zh_TW", "pl_PL"};
// Tables still partial: they may lack list ids, never add others.
const std::vector<std::string> partialLocales = {"de_DE", "es_ES", "fr_FR", "it_IT"};
const std::vector<std::string> areas = {"main", "web", "errors"};
// Tables that keep the blank with which an English piece meets its neighbour;
// Japanese and Chinese set no blanks between words.
const std::vector<std::string> spacedLocales = {"nl_NL", "ru_RU", "pl_PL"};

bool contains(const std::vector<std::string>& v, const std::string& s)
{
    for (const std::string& x : v)
        if (x == s)
            return true;
    return false;
}

void checkIds(const std::string& locale, const std::string& area, const TableFile& table,
              const CheckData& data, Findings& findings)
{
    const std::vector<std::string>& list = data.lists.at(area);
    const std::set<std::string>& gaps = data.ids("gap", locale, area);
    const bool full = contains(fullLocales, locale);

    for (const std::string& id : list) {
        bool wanted = locale == english || (full && !gaps.count(id));
        if (wanted && !table.find(id))
            findings.push_back({table.path, 1, "ids", id + " of the " + area + " list is missing"});
    }
    const std::set<std::string>& englishOnly = data.ids("english", "-", area);
    if (locale == english) {
        for (const std::string& id : englishOnly)
            if (!table.find(id))
                findings.push_back({table.path, 1, "ids", "English-only " + id + " is missing"});
    }

    std::set<std::string> inList(list.begin(), list.end());
    for (const TableRow& row : table.rows) {
        const TableRow* first = table.find(row.id);
        if (first != &row) {
            bool allowed = data.listed("twice", locale, area, row.id) && first->text == row.text;
            if (!allowed)
                findings.push_back({table.path, row.line, "ids",
                                    row.id + " stands twice (first on line " + std::to_string(first->line) + ")"});
            continue;
        }
        // An English row the list lacks would silently show English in every
        // other language; only a marked one may.
        if (locale == english) {
            if (!inList.count(row.id) && !englishOnly.count(row.id))
                findings.push_back({table.path, row.line, "ids",
                                    row.id + " is in no id list and not marked English-only"});
            else if (inList.count(row.id) && englishOnly.count(row.id))
                findings.push_back({table.path, row.line, "ids",
                                    row.id + " is marked English-only but stands in the " + area + " list"});
            continue;
        }
        if (!inList.count(row.id))
            findings.push_back({table.path, row.line, "ids", row.id + " is not in the " + area + " list"});
        else if (gaps.count(row.id))
            findings.push_back({table.path, row.line, "ids", row.id + " is a gap of this language"});
    }
}

// A translation equal to English is usually a row left untranslated; the
// intended ones (names, empty texts, pieces that read the same) are listed.
void checkSameAsEnglish(const std::string& locale, const std::string& area, const TableFile& table,
                        const TableFile& englishTable, const CheckData& data, Findings& findings)
{
    for (const TableRow& row : table.rows) {
        const TableRow* e = englishTable.find(row.id);
        if (!e || table.find(row.id) != &row)
            continue;
        bool listed = data.listed("same", locale, area, row.id);
        if (row.text == e->text && !listed)
            findings.push_back({table.path, row.line, "same-as-english", row.id + " equals its English text"});
        else if (row.text != e->text && listed)
            findings.push_back({table.path, row.line, "same-as-english",
                                row.id + " is listed as equal to English but differs"});
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: msgcheck TABLE_ROOT" << std::endl;
        return 2;
    }
    const std::string root = argv[1];
    Findings findings;
    const CheckData data = readCheckData(root + "/ids", findings);
    if (!findings.empty()) {
        for (const Finding& f : findings)
            std::cerr << f.file << ":" << f.line << ": " << f.rule << ": " << f.why << std::endl;
        return 1;
    }

    std::vector<std::string> locales = {english};
    locales.insert(locales.end(), fullLocales.begin(), fullLocales.end());
    locales.insert(locales.end(), partialLocales.begin(), partialLocales.end());

    std::map<std::string, TableFile> englishTables;
    for (const std::string& area : areas)
        englishTables[area] = readTable(root + "/" + english + "/" + area + ".txt", findings);

    for (const std::string& locale : locales) {
        for (const std::string& area : areas) {
            const TableFile& englishTable = englishTables[area];
            TableFile own;
            if (locale != english)
                own = readTable(root + "/" + locale + "/" + area + ".txt", findings);
            const TableFile& table = locale == english ? englishTable : own;
            if (!table.present) {
                findings.push_back({table.path, 0, "ids", "the table cannot be read"});
                continue;
            }
            checkIds(locale, area, table, data, findings);
            if (contains(fullLocales, locale))
                checkSameAsEnglish(locale, area, table, englishTable, data, findings);
            for (const TableRow& row : table.rows) {
                RowContext context{table.path, area, englishTable.find(row.id),
                                   data.listed("markup", locale, area, row.id),
                                   data.listed("lines", locale, area, row.id),
                                   contains(spacedLocales, locale) && !data.listed("blanks", locale, area, row.id)};
                checkText(context, row, findings);
            }
        }
    }

    for (const Finding& f : findings)
        std::cerr << f.file << ":" << f.line << ": " << f.rule << ": " << f.why << std::endl;
    return findings.empty() ? 0 : 1;
}
