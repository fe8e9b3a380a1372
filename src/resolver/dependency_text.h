#ifndef BRIM_RESOLVER_DEPENDENCY_TEXT_H
#define BRIM_RESOLVER_DEPENDENCY_TEXT_H

#include <ostream>
#include <string>

class Dependency;
class Package;

// The printed form of a dependency, for log lines and name tests.
std::string printed(const Dependency* dependency);
// The printed form of a package (name, version, arch), for messages.
std::string printed(const Package* package);
// The same, streamed: a log record formats it only when a sink takes it.
std::ostream& operator<<(std::ostream& out, const Dependency& dependency);

#endif
