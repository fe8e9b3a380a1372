#include "resolver/reason.h"

#include "packages/dependency.h"
#include "packages/package.h"
#include "resolver/dependency_text.h"

Reason::~Reason() {}

void ReasonUnresolved::print(std::ostream& out) const
{
    out << "dependency '" << printed(requirement) << "' is unresolved";
}

void ReasonClash::print(std::ostream& out) const
{
    out << *first << " is conflicting with newly installed " << *second;
}

std::ostream& operator<<(std::ostream& out, const Reason& reason)
{
    reason.print(out);
    return out;
}
