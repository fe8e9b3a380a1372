#ifndef BRIM_RESOLVER_DEPENDENCY_TEXT_H
#define BRIM_RESOLVER_DEPENDENCY_TEXT_H

#include <string>

class Dependency;

// The printed form of a dependency, for log lines and name tests.
std::string printed(const Dependency* dependency);

#endif
