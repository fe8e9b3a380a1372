#ifndef BRIM_MESSAGES_CHECKER_TEXT_RULES_H
#define BRIM_MESSAGES_CHECKER_TEXT_RULES_H

#include <string>

#include "finding.h"
#include "table_file.h"

// The rules one decoded text obeys, alone and against the English text of its
// id: format directives, browser template marks, markup, script strings, line
// breaks and blanks at either end, console menus, answer words and prompts.
// Breaches are appended to findings; the context's English row is borrowed for
// the call only.
struct RowContext {
    std::string file;
    std::string area;      // main, web or errors
    const TableRow* english; // null when English lacks the id
    bool ownBreakTags;     // the language places the row's <br> tags its own way
    bool ownLines;         // the language gives the row line breaks of its own
    bool endBlanks;        // the row keeps the blanks at either end of its English text
};

void checkText(const RowContext& context, const TableRow& row, Findings& findings);

#endif
