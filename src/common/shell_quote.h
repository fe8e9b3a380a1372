#ifndef BRIM_COMMON_SHELL_QUOTE_H
#define BRIM_COMMON_SHELL_QUOTE_H

#include <string>

// One word for /bin/sh that the shell takes literally: the text in single quotes,
// each single quote inside written as '\''. Nothing in it is expanded.
std::string quoteShell(const std::string& text);

// The text itself when the shell takes it literally anyway (a non-empty run of
// letters, digits and "%+,-./:=@_"), else quoteShell(text): plain names keep
// their readable form in command lines and the log.
std::string quoteShellIfNeeded(const std::string& text);

#endif
