#include "resolver/dependency_text.h"

#include <sstream>

#include "packages/dependency.h"
#include "packages/package.h"

std::string printed(const Dependency* dependency)
{
    std::ostringstream text;
    dependency->print(text);
    return text.str();
}

std::string printed(const Package* package)
{
    std::ostringstream text;
    text << *package;
    return text.str();
}

std::ostream& operator<<(std::ostream& out, const Dependency& dependency)
{
    dependency.print(out);
    return out;
}
