#include "system/command_name.h"

std::string commandName(const std::string& command)
{
    std::string::size_type pos = 0;
    while (pos < command.size()) {
        std::string::size_type end = command.find(' ', pos);
        if (end == std::string::npos)
            end = command.size();
        if (end > pos) {
            std::string word = command.substr(pos, end - pos);
            if (word != "env" && word != "sh" && word != "exec" && word.find('=') == std::string::npos)
                return word;
        }
        pos = end + 1;
    }
    return command;
}
