#ifndef BRIM_MESSAGES_CHECKER_CHECK_DATA_H
#define BRIM_MESSAGES_CHECKER_CHECK_DATA_H

#include <map>
#include <set>
#include <string>
#include <vector>

#include "finding.h"

// What the checker reads beside the tables, from ROOT/ids/: one id list per
// area (main.txt, web.txt, errors.txt) and exceptions.txt, whose lines are
// "KIND LOCALE AREA ID  # reason" with KIND one of
//   gap      the locale's table leaves the id out (it shows English)
//   twice    the id may stand twice in the table, with the same text
//   lines    the locale gives the row leading/trailing line breaks of its own
//   markup   the locale places the web row's <br> tags its own way
//            (every other tag stays as in English)
//   blanks   the locale drops a blank at an end of the English text
//   same     the row is meant to equal its English text
//   english  the id is in the English table only (LOCALE is "-")
// Plain values, read once by the checker's one thread.
struct CheckData {
    std::map<std::string, std::vector<std::string>> lists; // area -> ids in list order
    std::map<std::string, std::set<std::string>> exceptions; // "kind locale area" -> ids

    bool listed(const std::string& kind, const std::string& locale, const std::string& area,
                const std::string& id) const;
    const std::set<std::string>& ids(const std::string& kind, const std::string& locale,
                                     const std::string& area) const;
};

// Faults in the data itself (unknown kind, short line) go to findings.
CheckData readCheckData(const std::string& idsDir, Findings& findings);

#endif
