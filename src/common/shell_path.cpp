#include "common/shell_path.h"

#include "common/shell_quote.h"

std::string shellPath(const std::string& path)
{
    if (!path.empty() && path[0] != '/')
        return quoteShellIfNeeded("./" + path);
    return quoteShellIfNeeded(path);
}

std::string inDirectory(const std::string& directory, const std::string& program)
{
    return "cd " + shellPath(directory) + " && exec " + program;
}
