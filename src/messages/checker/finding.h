#ifndef BRIM_MESSAGES_CHECKER_FINDING_H
#define BRIM_MESSAGES_CHECKER_FINDING_H

#include <string>
#include <vector>

// One breach of a table rule, printed as "file:line: rule: explanation".
struct Finding {
    std::string file;
    int line;
    std::string rule;
    std::string why;
};

typedef std::vector<Finding> Findings;

#endif
