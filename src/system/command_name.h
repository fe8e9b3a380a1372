#ifndef BRIM_SYSTEM_COMMAND_NAME_H
#define BRIM_SYSTEM_COMMAND_NAME_H

#include <string>

// The program name that command errors show: the first blank-separated word that
// is neither "env", "sh" nor "exec" and holds no '='; the whole command when none is.
std::string commandName(const std::string& command);

#endif
