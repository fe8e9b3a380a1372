#ifndef BRIM_SOURCES_SHELL_WORDS_H
#define BRIM_SOURCES_SHELL_WORDS_H

#include <string>
#include <vector>

// Cuts a line into words as a shell does in simple cases: white space separates,
// a word that starts with a single or a double quote runs to the matching quote.
// Inside double quotes a backslash takes the next character literally; nothing
// else (variables, globs) is known. Text glued to a closing quote throws `error`
// with err_spsepval naming the whole line, class left unset for the caller.
// An opening quote at the very end gives an empty word; a backslash at the very
// end of a double-quoted word is dropped.
std::vector<std::string> splitShellWords(const std::string& line);

#endif
