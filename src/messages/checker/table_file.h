#ifndef BRIM_MESSAGES_CHECKER_TABLE_FILE_H
#define BRIM_MESSAGES_CHECKER_TABLE_FILE_H

#include <map>
#include <string>
#include <vector>

#include "finding.h"

// One catalogue table as the generator reads it ("id<TAB>text", '#' comments,
// \n \t \\ escapes), kept with line numbers for the checker's reports.
// Plain values, one thread.
struct TableRow {
    std::string id;
    std::string text; // decoded: escapes turned into their characters
    int line;
};

struct TableFile {
    std::string path;
    bool present = false;
    std::vector<TableRow> rows;
    std::map<std::string, size_t> byId; // index of the first row of each id

    const TableRow* find(const std::string& id) const;
};

// Reads a table; encoding and notation faults go to findings and drop the row,
// since the later rules cannot judge a text that was not decoded.
TableFile readTable(const std::string& path, Findings& findings);

#endif
