#ifndef BRIM_COMMON_SHELL_PATH_H
#define BRIM_COMMON_SHELL_PATH_H

#include <string>

// A path as one word of a command line: quoted when the shell would read
// anything into it, and with "./" before a relative path so that a name
// starting with '-' is never taken for an option. Never raises.
std::string shellPath(const std::string& path);

// "cd DIR && exec " + `program`: the shell becomes the program, so that a
// stop's signal reaches it rather than only the shell.
std::string inDirectory(const std::string& directory, const std::string& program);

#endif
