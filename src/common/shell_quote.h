#ifndef BRIM_COMMON_SHELL_QUOTE_H
#define BRIM_COMMON_SHELL_QUOTE_H

#include <string>

// One word for /bin/sh that the shell takes literally: the text in single quotes,
// each single quote inside written as '\''. Nothing in it is expanded.
std::string quoteShell(const std::string& text);

#endif
