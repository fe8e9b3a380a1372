#ifndef BRIM_COMMON_SPLIT_QUOTED_LIST_H
#define BRIM_COMMON_SPLIT_QUOTED_LIST_H

#include <string>
#include <vector>

// Splits an option value into comma-separated items. An item holding white space
// or commas is written in double quotes, with \" for a quote inside; an unclosed
// quote takes the rest of the text; text glued after a closing quote is dropped
// up to the next comma. Two blank-separated words without a comma between them
// throw `error` with err_csv_no_quote and all codes unset.
std::vector<std::string> splitQuotedList(const std::string& text);

#endif
